#!/usr/bin/env bash
# The game started where no display can be opened says so in one plain line and exits with 1,
# instead of Qt's abort (a core file and advice to reinstall the application).
#
# usage: no_display_test.sh ORVANTI_BINARY
# Exit codes: 0 passed, 1 failed.
set -u

GAME=${1:-}
[[ -x "$GAME" ]] || { echo "usage: $0 ORVANTI_BINARY" >&2; exit 1; }
GAME=$(realpath "$GAME")
EXPECTED="Orvanti needs a graphical display: DISPLAY/WAYLAND_DISPLAY is not set or cannot be opened"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvanti-nodisplay.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
FAILED=0

# Each case: its name, then the environment changes for the game (env's -u NAME first, then
# NAME=VALUE).
CASES=(
    "no display at all|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
    "DISPLAY names no X server|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:65001"
    "WAYLAND_DISPLAY names no compositor|-u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=orvanti-none XDG_RUNTIME_DIR=$WORK"
    "X11 asked for, no DISPLAY|-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"
)
for entry in "${CASES[@]}"; do
    name=${entry%%|*}
    read -r -a changes <<<"${entry#*|}"
    mkdir -p "$WORK/run" && rm -rf "$WORK/run"/*
    # In its own folder with core files allowed, so an abort would leave one there.
    (cd "$WORK/run" && ulimit -c unlimited 2>/dev/null; exec env "${changes[@]}" timeout 120 "$GAME") \
        >"$WORK/out" 2>&1
    rc=$?
    out=$(<"$WORK/out")
    cores=$(find "$WORK/run" -name 'core*' | wc -l)
    if [[ $rc -eq 1 && "$out" == "$EXPECTED" && $cores -eq 0 ]]; then
        echo "ok: $name: exit code 1 and the one line"
    else
        echo "FAIL: $name: exit code $rc, $cores core files, output:"
        sed 's/^/    /' "$WORK/out"
        FAILED=1
    fi
done
((FAILED == 0)) && echo "PASS"
exit $FAILED
