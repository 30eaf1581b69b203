#!/usr/bin/env bash
# Measures the game's idle CPU use: starts the real binary in a virtual display (through the
# end-to-end script), leaves it alone for ten seconds after its first paint and prints the CPU
# time it used, then plays the script's one move and closes it.
# usage: idle_cpu.sh ORVANTI_BINARY GALLERY_BINARY [SECONDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
ORVANTI_E2E_IDLE_SECONDS=${3:-10} exec bash "$here/../../tests/e2e/play_one_move.sh" "${1:?orvanti binary}" "${2:?gallery binary}"
