#!/usr/bin/env bash
# The running game read by a real assistive-technology client: a virtual X display, a private
# D-Bus session with the AT-SPI bus, the game with Qt's accessibility bridge switched on, and
# read_with_atspi.py reading its tree through pyatspi. Everything started here is stopped here.
#
# usage: read_with_atspi.sh ORVANTI_BINARY [READER]
# READER: the Python script beside this one that reads and drives the game (default
# read_with_atspi.py; review_by_keys.py plays a short match and steps through its review)
# env:   ORVANTI_E2E_WAIT_S  seconds each wait for the game may take (default 120)
# Exit codes: 0 passed, 1 failed, 77 skipped (a required tool is missing).
set -u

GAME=${1:-}
READER=${2:-read_with_atspi.py}
HERE=$(cd "$(dirname "$0")" && pwd)
TITLE="Orvanti - Digital Heritage Board Game"

[[ -x "$GAME" ]] || { echo "usage: $0 ORVANTI_BINARY" >&2; exit 1; }
source "$HERE/real_window_common.sh"
skip_without_tools Xvfb xdotool timeout
skip_without_atspi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvanti-atspi.XXXXXX")
trap 'finish_real_window 15' EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*"
    exit 1
}

start_xvfb 140 190 1280x720 || fail "could not start Xvfb on any display from :140 to :189"
start_atspi_bus || fail "could not start a private D-Bus session with an AT-SPI bus"
mkdir -m 700 "$WORK/xdg"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/xdg" "$GAME" >"$WORK/game.log" 2>&1 &
GAME_PID=$!
WID=$(timeout "$GAME_WAIT_S" xdotool search --sync --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -n 1)
[[ -n "$WID" ]] || fail "no game window within $GAME_WAIT_S s"
"$ATSPI_PY" "$HERE/$READER" "$WID" "$GAME_WAIT_S"
