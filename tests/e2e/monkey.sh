#!/usr/bin/env bash
# Seeded random input on the real game window in a virtual X display.
#
#   events:        EVENTS random events (default 1500): clicks (mostly on the board and the top
#                  bar), wheel turns, drags, keys and resizes, the minimum size among them. Every
#                  100 events the game must still run, its GUI thread must answer a key press and
#                  report its state over AT-SPI within a bounded wait; at the end Ctrl+Q must close
#                  it with exit code 0.
#   resize-storm:  RESIZES random window sizes (default 2000), nothing else; prints the game's
#                  resident memory every 100 sizes (a measurement run: no memory limit is
#                  asserted unless ORVANTI_MONKEY_RSS_LIMIT_MB is set). Ends with Ctrl+Q too.
#
# The same seed gives the same sequence of events. The resident memory is printed in both modes.
#
# usage: monkey.sh ORVANTI_BINARY [events|resize-storm]
# env:   ORVANTI_MONKEY_SEED (default 15), ORVANTI_MONKEY_EVENTS (1500), ORVANTI_MONKEY_RESIZES (2000),
#        ORVANTI_MONKEY_RSS_LIMIT_MB (unset), ORVANTI_MONKEY_ANSWER_S (seconds the GUI thread may
#        take to answer, default 120: a loaded machine or a sanitized build is slow)
#
# Exit codes: 0 passed, 1 failed, 77 skipped (a required tool is missing).
set -u

GAME=${1:-}
MODE=${2:-events}
SEED=${ORVANTI_MONKEY_SEED:-15}
EVENTS=${ORVANTI_MONKEY_EVENTS:-1500}
RESIZES=${ORVANTI_MONKEY_RESIZES:-2000}
ANSWER_S=${ORVANTI_MONKEY_ANSWER_S:-120}
TITLE="Orvanti - Digital Heritage Board Game"
SCREEN_W=1920
SCREEN_H=1080
MIN_W=640
MIN_H=360

if [[ -z "$GAME" || ! -x "$GAME" ]]; then
    echo "usage: $0 ORVANTI_BINARY [events|resize-storm]" >&2
    exit 1
fi
case "$MODE" in events | resize-storm) ;; *)
    echo "unknown mode $MODE" >&2
    exit 1
    ;;
esac
source "$(dirname "${BASH_SOURCE[0]}")/real_window_common.sh"
skip_without_tools Xvfb xdotool xprop awk timeout
skip_without_atspi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvanti-monkey.XXXXXX")
trap 'finish_real_window 40' EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL (seed $SEED): $*"
    exit 1
}

# ---- A virtual display on a free number ------------------------------------------------------------
start_xvfb 140 190 ${SCREEN_W}x${SCREEN_H} || fail "could not start Xvfb on any display from :140 to :189"

# ---- The real game (no sound server: its private runtime dir has none), read over AT-SPI -------------
GAME_WAIT_S=$ANSWER_S
# Read at the checkpoints only: a reading on each of the random events' echoes would slow the game.
STATE_READS=sync-only
start_atspi_bus || fail "could not start a private D-Bus session with an AT-SPI bus"
mkdir -m 700 "$WORK/xdg"
XDG_RUNTIME_DIR="$WORK/xdg" QT_QPA_PLATFORM=xcb start_game_watched "$GAME" || fail "could not start the game"
WID=$(timeout "$ANSWER_S" xdotool search --sync --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -n 1)
[[ -n "$WID" ]] || fail "no window named \"$TITLE\" within $ANSWER_S s"
echo "ok: window $WID, seed $SEED, mode $MODE"

rss_kb() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$GAME_PID/status" 2>/dev/null
}
RSS_CURVE=""
record_rss() { # label
    local kb
    kb=$(rss_kb)
    RSS_CURVE+="$1:$((${kb:-0} / 1024)) "
    echo "rss after $1: $((${kb:-0} / 1024)) MB"
}

# The GUI thread stamps the window's _NET_WM_USER_TIME with the time of each key or button press it
# handles, so a newer stamp after a key press shows the event loop ran; a fresh reading of its state
# over AT-SPI (answered on the same thread) shows what it was doing.
user_time() {
    xprop -id "$WID" _NET_WM_USER_TIME 2>/dev/null | awk -F' = ' 'NF == 2 { print $2 }'
}
expect_answer() { # context
    local before after deadline
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game died ($1)"
    before=$(user_time)
    timeout 10 xdotool windowfocus "$WID" mousemove --window "$WID" 5 5 key shift 2>/dev/null
    deadline=$(($(now_ms) + ANSWER_S * 1000))
    while (($(now_ms) < deadline)); do
        after=$(user_time)
        if [[ -n "$after" && "$after" != "$before" ]]; then
            return 0
        fi
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game died ($1)"
        sleep 0.2
    done
    fail "the GUI thread did not answer a key press within $ANSWER_S s ($1)"
}
report_state() { # context
    game_sync || fail "the game's state could not be read within $ANSWER_S s ($1)"
    local line
    line=$(grep '^state ' "$WORK/state" | tail -n 1)
    [[ -n "$line" ]] || line=$(grep '^error ' "$WORK/state" | tail -n 1)
    echo "state after $1: ${line:-(nothing read yet)}" | cut -c1-220
}

# ---- The plan: one xdotool command line per event, from a seeded generator -------------------------
# Positions are fractions of the current window, so they follow the resizes. The top bar is the
# window's top 64 pixels; the board fills the middle of the window.
awk -v seed="$SEED" -v mode="$MODE" -v events="$EVENTS" -v resizes="$RESIZES" -v wid="$WID" \
    -v sw="$SCREEN_W" -v sh="$SCREEN_H" -v minw="$MIN_W" -v minh="$MIN_H" -v w0=1280 -v h0=720 '
function ri(a, b) { return a + int(rand() * (b - a + 1)) }
function resize() {
    if (rand() < 0.15) { w = minw; h = minh } else { w = ri(minw, sw - 20); h = ri(minh, sh - 20) }
    return "windowsize " wid " " w " " h
}
function at(fx0, fx1, fy0, fy1) { return "mousemove --window " wid " " ri(int(w * fx0), int(w * fx1)) " " ri(int(h * fy0), int(h * fy1)) }
function topbar() { return "mousemove --window " wid " " ri(4, w - 4) " " ri(2, 62) }
BEGIN {
    srand(seed); w = w0; h = h0
    split("Escape Return space Tab Left Right Up Down 1 2 3 4 5 6 7 a z BackSpace F1 ctrl+z ctrl+n plus minus Home End", keys, " ")
    nkeys = 25
    if (mode == "resize-storm") {
        for (i = 1; i <= resizes; i++) print resize() " sleep 0.03"
        exit
    }
    for (i = 1; i <= events; i++) {
        r = rand()
        if (r < 0.34)      print at(0.1, 0.9, 0.2, 0.95) " click 1"
        else if (r < 0.52) print topbar() " click 1"
        else if (r < 0.57) print at(0, 1, 0, 1) " click " (rand() < 0.8 ? 1 : 3)
        else if (r < 0.67) print at(0, 1, 0, 1) " click --repeat " ri(1, 4) " " (rand() < 0.5 ? 4 : 5)
        else if (r < 0.77) print at(0.05, 0.95, 0.1, 0.95) " mousedown 1 " at(0.05, 0.95, 0.1, 0.95) " " at(0.05, 0.95, 0.1, 0.95) " mouseup 1"
        else if (r < 0.90) print at(0.2, 0.8, 0.3, 0.8) " key " keys[ri(1, nkeys)]
        else               print resize()
    }
}' >"$WORK/plan.txt"
TOTAL=$(wc -l <"$WORK/plan.txt")

# ---- Play the plan in chunks of 100, with a pause after each event ---------------------------------
# Without a window manager the keyboard focus stays where it is set: on the game's window.
timeout 10 xdotool windowfocus --sync "$WID" 2>/dev/null
record_rss start
done_count=0
while ((done_count < TOTAL)); do
    chunk=$(sed -n "$((done_count + 1)),$((done_count + 100))p" "$WORK/plan.txt")
    args=()
    while read -r line; do
        # shellcheck disable=SC2206  # each plan line is a list of xdotool words
        args+=($line sleep 0.02)
    done <<<"$chunk"
    timeout 300 xdotool "${args[@]}" 2>>"$WORK/xdotool.log" || fail "xdotool failed in events $((done_count + 1))-$((done_count + 100))"
    done_count=$((done_count + $(wc -l <<<"$chunk")))
    expect_answer "after $done_count events"
    report_state "$done_count events"
    record_rss "$done_count"
done
echo "ok: $TOTAL events played; the game ran and answered throughout"
echo "rss curve (events:MB): $RSS_CURVE"
if [[ -n "${ORVANTI_MONKEY_RSS_LIMIT_MB:-}" ]]; then
    kb=$(rss_kb)
    ((${kb:-0} / 1024 < ORVANTI_MONKEY_RSS_LIMIT_MB)) || fail "resident memory $((${kb:-0} / 1024)) MB is not below $ORVANTI_MONKEY_RSS_LIMIT_MB MB"
fi

# ---- Ctrl+Q closes the game with exit code 0 -------------------------------------------------------
timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null
timeout 5 xdotool mousemove --window "$WID" 5 5 key --clearmodifiers ctrl+q
game_gone() { ! kill -0 "$GAME_PID" 2>/dev/null; }
wait_until "$ANSWER_S" game_gone || fail "the game still runs $ANSWER_S s after Ctrl+Q"
wait "$GAME_PID"
GAME_RC=$?
GAME_PID=""
((GAME_RC == 0)) || fail "the game exited with code $GAME_RC"
echo "ok: Ctrl+Q closed the game with exit code 0"
echo "PASS"
