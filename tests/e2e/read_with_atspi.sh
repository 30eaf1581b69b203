#!/usr/bin/env bash
# The running game read by a real assistive-technology client: a virtual X display, a private
# D-Bus session with the AT-SPI bus, the game with Qt's accessibility bridge switched on, and
# read_with_atspi.py reading its tree through pyatspi. Everything started here is stopped here.
#
# usage: read_with_atspi.sh ORVANTI_BINARY
# Exit codes: 0 passed, 1 failed, 77 skipped (a required tool is missing).
set -u

GAME=${1:-}
HERE=$(cd "$(dirname "$0")" && pwd)
TITLE="Orvanti - Digital Heritage Board Game"
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
# The system's Python, where Debian installs pyatspi (a python3 earlier on PATH may lack it).
PY=/usr/bin/python3
[[ -x "$PY" ]] || PY=python3

[[ -x "$GAME" ]] || { echo "usage: $0 ORVANTI_BINARY" >&2; exit 1; }
for tool in Xvfb xdotool dbus-run-session; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
[[ -x "$BUS_LAUNCHER" ]] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
"$PY" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }

# Inside the private session bus: the AT-SPI bus, the game, the reader.
if [[ "${1:-}" != "" && "${ORVANTI_ATSPI_INNER:-}" == 1 ]]; then
    WORK=$ORVANTI_ATSPI_WORK
    "$BUS_LAUNCHER" --launch-immediately >"$WORK/bus.log" 2>&1 &
    BUS_PID=$!
    GAME_PID=""
    stop() {
        [[ -n "$GAME_PID" ]] && kill "$GAME_PID" 2>/dev/null
        kill "$BUS_PID" 2>/dev/null
        wait 2>/dev/null
    }
    trap stop EXIT
    sleep 0.5
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/xdg" \
        "$GAME" >"$WORK/game.log" 2>&1 &
    GAME_PID=$!
    WID=$(timeout 30 xdotool search --sync --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -n 1)
    [[ -n "$WID" ]] || { echo "FAIL: no game window within 30 s"; exit 1; }
    timeout 150 "$PY" "$HERE/read_with_atspi.py" "$WID"
    exit $?
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvanti-atspi.XXXXXX")
mkdir -m 700 "$WORK/xdg"
XVFB_PID=""
cleanup() {
    local rc=$?
    [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    if [[ $rc -ne 0 ]]; then
        for f in game bus; do [[ -s "$WORK/$f.log" ]] && { echo "--- $f log ---"; tail -n 15 "$WORK/$f.log"; }; done
    fi
    rm -rf "$WORK"
    exit $rc
}
trap cleanup EXIT

for ((n = 140; n < 190; n++)); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do
        DISPLAY=":$n" timeout 2 xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
    if DISPLAY=":$n" timeout 2 xdotool getdisplaygeometry >/dev/null 2>&1; then
        export DISPLAY=":$n"
        break
    fi
    kill "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
done
[[ -n "$XVFB_PID" ]] || { echo "FAIL: could not start Xvfb"; exit 1; }

ORVANTI_ATSPI_INNER=1 ORVANTI_ATSPI_WORK="$WORK" XDG_RUNTIME_DIR="$WORK/xdg" \
    dbus-run-session -- bash "$0" "$GAME"
