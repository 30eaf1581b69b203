#!/usr/bin/env bash
# Smoke test of the real game binary in a virtual X display: the window appears, a tap on one of
# player 1's pits changes the board, the computer answers on its own, and Ctrl+Q closes the game
# with exit code 0. Also measures the game's CPU use while it waits for the player, right after the
# start and again once the computer has answered; the second must be (nearly) nothing.
#
# With the third argument "keys" the move is played from the keyboard alone: Right shows the
# board's focus ring, Right and Enter sow pit 2.
#
# usage: play_one_move.sh ORVANTI_BINARY GALLERY_BINARY [keys]
# Prints the CPU share of the first move's playback too, and with ORVANTI_E2E_QT_SCALE=2 plays on
# a high-density screen: a 2560x1440 display with the game at QT_SCALE_FACTOR=2.
#
# env:   ORVANTI_E2E_IDLE_SECONDS  length of each idle span measured (default 5; 0 skips both)
#        ORVANTI_E2E_QT_SCALE      whole device pixel ratio of the game (default 1)
#        ORVANTI_E2E_PLAY_SECONDS  span of the playback whose CPU is reported (default 8; 0 skips)
#        ORVANTI_E2E_KEEP          directory to copy the screenshots and logs into (optional)
#        ORVANTI_E2E_TIME_SCALE    whole factor on every bounded wait (default 1; a sanitized build
#                                  paints and searches several times slower)
#
# Exit codes: 0 passed, 1 failed, 77 skipped (a required tool is missing).
set -u

GAME=${1:-}
GALLERY=${2:-}
MODE=${3:-mouse}
IDLE_SECONDS=${ORVANTI_E2E_IDLE_SECONDS:-5}
PLAY_SECONDS=${ORVANTI_E2E_PLAY_SECONDS:-8}
SCALE=${ORVANTI_E2E_TIME_SCALE:-1}
QT_SCALE=${ORVANTI_E2E_QT_SCALE:-1}
[[ "$QT_SCALE" =~ ^[1-4]$ ]] || { echo "ORVANTI_E2E_QT_SCALE must be 1 to 4" >&2; exit 1; }
TITLE="Orvanti - Digital Heritage Board Game"

if [[ -z "$GAME" || -z "$GALLERY" || ! -x "$GAME" || ! -x "$GALLERY" ]]; then
    echo "usage: $0 ORVANTI_BINARY GALLERY_BINARY (both executable)" >&2
    exit 1
fi
source "$(dirname "${BASH_SOURCE[0]}")/real_window_common.sh"
skip_without_tools Xvfb xdotool import compare timeout

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvanti-e2e.XXXXXX")
trap 'finish_real_window 20' EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*"
    exit 1
}

# ---- 1. A virtual display on a free number -------------------------------------------------------
start_xvfb 90 140 $((1280 * QT_SCALE))x$((720 * QT_SCALE)) ||
    fail "could not start Xvfb on any display from :90 to :139"
check "Xvfb runs on $DISPLAY ($((1280 * QT_SCALE))x$((720 * QT_SCALE))x24)"

# ---- 2. The real game -----------------------------------------------------------------------------
mkdir -m 700 "$WORK/xdg"
XDG_RUNTIME_DIR="$WORK/xdg" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$QT_SCALE "$GAME" >"$WORK/game.log" 2>&1 &
GAME_PID=$!

WID=$(timeout $((30 * SCALE)) xdotool search --sync --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -n 1)
[[ -n "$WID" ]] || fail "no window named \"$TITLE\" within $((30 * SCALE)) s"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early"
check "window \"$TITLE\" exists (id $WID)"

eval "$(xdotool getwindowgeometry --shell "$WID")" # X Y WIDTH HEIGHT
WIN_X=$X
WIN_Y=$Y
WIN_W=$WIDTH
WIN_H=$HEIGHT
((WIN_W >= 640 && WIN_H >= 360)) || fail "window is only ${WIN_W}x${WIN_H}"
check "window geometry ${WIN_W}x${WIN_H} at ${WIN_X},${WIN_Y}"

# Pit centres of the same layout, computed by the screen itself offscreen (in logical pixels, so
# scaled to the display's).
declare -a PX PY
while read -r pit x y; do
    PX[$pit]=$((x * QT_SCALE))
    PY[$pit]=$((y * QT_SCALE))
done < <(XDG_RUNTIME_DIR="$WORK/xdg" QT_QPA_PLATFORM=offscreen timeout 60 "$GALLERY" --pit-centres \
    "$((WIN_W / QT_SCALE))x$((WIN_H / QT_SCALE))")
[[ ${#PX[@]} -eq 14 ]] || fail "gallery --pit-centres gave ${#PX[@]} pits instead of 14"

# The board as a screen rectangle, and within it player 1's row (pits 0-6, below) and player 2's
# (7-13, above).
PITCH=$(((PX[6] - PX[0]) / 6))
((PITCH > 10)) || fail "implausible pit spacing $PITCH"
HALF=$((PITCH * 45 / 100))

# Shots cover the board alone (a third of the display, so a shot at 2x takes some 0.3 s) and are
# plain PPM, fast to write; the rows are given within the board. Intermediate shots are removed as
# the waits go on.
row_in_board() { # first-pit last-pit -> WxH+X+Y within the board's shot
    local a=$1 b=$2
    local left=$((PX[a] < PX[b] ? PX[a] : PX[b]))
    local right=$((PX[a] > PX[b] ? PX[a] : PX[b]))
    echo "$((right - left + 2 * HALF))x$((2 * HALF))+$((left - PX[0]))+$((PY[a] - PY[7]))"
}
BOARD="$(((PX[6] - PX[0]) + 2 * HALF))x$(((PY[0] - PY[7]) + 2 * HALF))+$((WIN_X + PX[0] - HALF))+$((WIN_Y + PY[7] - HALF))"
LOWER_ROW=$(row_in_board 0 6)
UPPER_ROW=$(row_in_board 7 13)
WHOLE_BOARD="${BOARD%%+*}+0+0"

shoot() { # -> path of a new shot of the board, named after the moment it was asked for
    local path
    path=$(mktemp --suffix=.ppm "$WORK/shot-$(now_ms)-XXXX") || return 1
    timeout 10 import -window root -crop "$BOARD" +repage "$path" 2>>"$WORK/import.log" || return 1
    echo "$path"
}
# Number of differing pixels of two shots within a region of the board.
diff_pixels() { # a b geometry
    local n
    n=$(timeout 10 compare -metric AE -fuzz 3% -extract "$3" "$1" "$2" null: 2>&1)
    n=${n%% *}
    printf '%.0f' "$n" 2>/dev/null || echo 999999
}
shot_ms() { # path -> the moment the shot was asked for
    local name=${1##*/shot-}
    echo "${name%%-*}"
}
same_shot() { # a b: the very same pixels
    [[ "$(md5sum <"$1")" == "$(md5sum <"$2")" ]]
}
# Waits until the board shows the very same pixels over `settle_ms`, counted between the moments
# the shots were taken (not when they were compared, which at 2x lags by a shot's time); prints
# a shot of it. The computer's pause before it lights its pit (1.75 s, and the board is still a
# little longer) holds a settle of 1 s with room for shots of up to 0.6 s apart.
wait_still() { # settle_ms timeout_ms
    local settle=$1 deadline=$(($(now_ms) + $2))
    local first cur first_ms
    first=$(shoot) || return 1
    first_ms=$(shot_ms "$first")
    while (($(now_ms) < deadline)); do
        sleep 0.05
        cur=$(shoot) || return 1
        if same_shot "$first" "$cur"; then
            rm -f "$cur"
            if (($(shot_ms "$cur") - first_ms >= settle)); then
                echo "$first"
                return 0
            fi
        else
            rm -f "$first"
            first=$cur
            first_ms=$(shot_ms "$cur")
        fi
    done
    return 1
}
# Waits until the region differs from `reference` by more than `min` pixels; prints the shot.
wait_changed() { # reference region min timeout_ms
    local deadline=$(($(now_ms) + $4)) cur
    while (($(now_ms) < deadline)); do
        cur=$(shoot) || return 1
        if (($(diff_pixels "$1" "$cur" "$2") > $3)); then
            echo "$cur"
            return 0
        fi
        rm -f "$cur"
        sleep 0.2
    done
    return 1
}

# The first paint, settled.
START=$(wait_still 1000 $((30000 * SCALE))) || fail "the board did not settle after the start"
check "board drawn and still at the start"

# ---- Idle cost: CPU time of the game over a span with nothing to play ------------------------------
cpu_ticks() {
    # utime + stime: fields 14 and 15, counted after the command name in brackets.
    local stat
    stat=$(<"/proc/$GAME_PID/stat") || return 1
    stat=${stat##*) }
    set -- $stat
    echo $((${12} + ${13}))
}
# Prints "<ticks> <cpu ms> <wall ms>" of the game over IDLE_SECONDS of waiting.
measure_idle() {
    local t0 t1 w0 w1 hz
    t0=$(cpu_ticks) || return 1
    w0=$(now_ms)
    sleep "$IDLE_SECONDS"
    t1=$(cpu_ticks) || return 1
    w1=$(now_ms)
    hz=$(getconf CLK_TCK)
    echo "$((t1 - t0)) $(((t1 - t0) * 1000 / hz)) $((w1 - w0))"
}
report_idle() { # label ticks cpu_ms wall_ms
    echo "idle $1: $2 ticks = $3 ms CPU over $4 ms wall ($(awk -v c="$3" -v w="$4" 'BEGIN { printf "%.1f", 100 * c / w }') % of one core)"
}
if ((IDLE_SECONDS > 0)); then
    read -r START_TICKS START_CPU START_WALL < <(measure_idle) || fail "could not read the game's CPU time"
    report_idle "right after the start" "$START_TICKS" "$START_CPU" "$START_WALL"
fi

# ---- 3. Player 1 taps a pit; the board changes; the computer answers ----------------------------
PIT=2
if [[ "$MODE" == keys ]]; then
    # The board has the keyboard from the start; the first key shows its ring on pit 1.
    timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null
    timeout 5 xdotool key --clearmodifiers Right || fail "xdotool could not press Right"
    RING=$(wait_changed "$START" "$LOWER_ROW" 50 5000) || fail "no focus ring on player 1's row after Right"
    cp "$RING" "$WORK/focus-ring.ppm"
    check "Right shows the focus ring on player 1's row"
    START=$(wait_still 500 5000) || fail "the ring did not stay still"
    timeout 5 xdotool key --clearmodifiers Right Return || fail "xdotool could not press Right and Return"
    check "pressed Right and Return to sow pit $PIT"
else
    xdotool mousemove --sync $((WIN_X + PX[PIT])) $((WIN_Y + PY[PIT])) click 1 ||
        fail "xdotool could not click"
    check "clicked pit $PIT at window position ${PX[PIT]},${PY[PIT]}"
fi

# The playback's cost: the game's CPU over the first PLAY_SECONDS after the tap (an opening move
# plays for some 21 s, so the span lies within it). A figure to report beside the 1x one, not a
# check: speed is measured by the benchmarks.
if ((PLAY_SECONDS > 0)); then
    TAP_TICKS=$(cpu_ticks) || fail "could not read the game's CPU time"
    TAP_MS=$(now_ms)
    sleep "$PLAY_SECONDS"
    PLAY_TICKS=$(cpu_ticks) || fail "could not read the game's CPU time"
    PLAY_CPU=$(((PLAY_TICKS - TAP_TICKS) * 1000 / $(getconf CLK_TCK)))
    PLAY_WALL=$(($(now_ms) - TAP_MS))
    echo "playback of the first move at ${QT_SCALE}x (${WIN_W}x${WIN_H}): $PLAY_CPU ms CPU over $PLAY_WALL ms" \
        "wall ($(awk -v c="$PLAY_CPU" -v w="$PLAY_WALL" 'BEGIN { printf "%.1f", 100 * c / w }') % of one core)"
fi
wait_changed "$START" "$LOWER_ROW" 50 $((8000 * SCALE)) >/dev/null ||
    fail "player 1's row did not change within $((8 * SCALE)) s of the tap"
check "player 1's row changed after the tap"

# The playback animates the board until the move is played (an opening move chains through about
# 34 steps, some 21 s at the default pace); then the computer waits 2.5 s before it plays: 1.75 s
# of stillness, its pit lit, 0.75 s more. No pause of a playback lasts 1 s, so a board still for
# 1 s is a finished move, and the first such moment comes inside the computer's 1.75 s.
AFTER_PLAYER=$(wait_still 1000 $((60000 * SCALE))) ||
    fail "the board did not settle within $((60 * SCALE)) s of player 1's move"
(($(diff_pixels "$START" "$AFTER_PLAYER" "$WHOLE_BOARD") > 50)) || fail "the settled board equals the start"
check "player 1's move settled"

ANSWER_S=$((15 * SCALE))
wait_changed "$AFTER_PLAYER" "$UPPER_ROW" 50 $((ANSWER_S * 1000)) >/dev/null ||
    fail "the computer did not answer within $ANSWER_S s (upper row unchanged)"
AFTER_COMPUTER=$(wait_still 1000 $((60000 * SCALE))) ||
    fail "the board did not settle within $((60 * SCALE)) s of the computer's move"
N=$(diff_pixels "$AFTER_PLAYER" "$AFTER_COMPUTER" "$UPPER_ROW")
((N > 50)) || fail "the computer's move left its row as it was"
check "the computer answered ($N pixels of its row changed) and the board settled"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited during play"

# Player 1's turn: nothing animates (the robot froze when the computer finished), no timer ticks.
# A frame loop costs several per cent of a core; 2 % leaves room for the odd stray event.
if ((IDLE_SECONDS > 0)); then
    read -r AFTER_TICKS AFTER_CPU AFTER_WALL < <(measure_idle) || fail "could not read the game's CPU time"
    report_idle "after the computer's answer" "$AFTER_TICKS" "$AFTER_CPU" "$AFTER_WALL"
    ((AFTER_CPU * 100 <= 2 * AFTER_WALL)) ||
        fail "the game uses $AFTER_CPU ms CPU over $AFTER_WALL ms while it waits for the player"
    check "idle while it waits for the player"
fi

# ---- 4. Ctrl+Q closes the window; the process exits with 0 -----------------------------------------
timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null
timeout 5 xdotool key --clearmodifiers ctrl+q
deadline=$(($(now_ms) + 10000 * SCALE))
while kill -0 "$GAME_PID" 2>/dev/null && (($(now_ms) < deadline)); do
    sleep 0.1
done
if kill -0 "$GAME_PID" 2>/dev/null; then
    fail "the game still runs $((10 * SCALE)) s after Ctrl+Q"
fi
wait "$GAME_PID"
GAME_RC=$?
GAME_PID=""
((GAME_RC == 0)) || fail "the game exited with code $GAME_RC"
check "Ctrl+Q closed the game with exit code 0"
echo "PASS"
