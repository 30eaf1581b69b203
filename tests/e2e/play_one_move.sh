#!/usr/bin/env bash
# Smoke test of the real game binary in a virtual X display: the window appears, a tap on one of
# player 1's pits changes the board, the computer answers on its own, and Ctrl+Q closes the game
# with exit code 0. Also measures the game's CPU use while it waits for the player, right after the
# start and again once the computer has answered; the second must be (nearly) nothing.
#
# What the game is doing (a move playing, whose turn it is, the counts) is read from the game
# itself over AT-SPI; the screenshots check what the player sees: the board drawn, and changed by
# each move.
#
# With the third argument "keys" the move is played from the keyboard alone: Right shows the
# board's focus ring, Right and Enter sow pit 2.
#
# Then it measures the game while a hint (H) and a manual sowing prompt (A, and a tap) wait: only
# their rings pulse, and that must cost nearly nothing too.
#
# usage: play_one_move.sh ORVANTI_BINARY GALLERY_BINARY [keys]
# Prints the CPU share of the first move's playback too, and with ORVANTI_E2E_QT_SCALE=2 plays on
# a high-density screen: a 2560x1440 display with the game at QT_SCALE_FACTOR=2.
#
# env:   ORVANTI_E2E_IDLE_SECONDS  length of each idle span measured (default 5; 0 skips them all)
#        ORVANTI_E2E_QT_SCALE      whole device pixel ratio of the game (default 1)
#        ORVANTI_E2E_PLAY_SECONDS  span of the playback whose CPU is reported (default 8; 0 skips)
#        ORVANTI_E2E_KEEP          directory to copy the screenshots and logs into (optional)
#        ORVANTI_E2E_WAIT_S        seconds each wait for the game may take (default 120)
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
QT_SCALE=${ORVANTI_E2E_QT_SCALE:-1}
[[ "$QT_SCALE" =~ ^[1-4]$ ]] || { echo "ORVANTI_E2E_QT_SCALE must be 1 to 4" >&2; exit 1; }
TITLE="Orvanti - Digital Heritage Board Game"

if [[ -z "$GAME" || -z "$GALLERY" || ! -x "$GAME" || ! -x "$GALLERY" ]]; then
    echo "usage: $0 ORVANTI_BINARY GALLERY_BINARY (both executable)" >&2
    exit 1
fi
source "$(dirname "${BASH_SOURCE[0]}")/real_window_common.sh"
skip_without_tools Xvfb xdotool import compare identify timeout
skip_without_atspi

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

# ---- 2. The real game, read over a private AT-SPI bus ------------------------------------------------
start_atspi_bus || fail "could not start a private D-Bus session with an AT-SPI bus"
mkdir -m 700 "$WORK/xdg"
XDG_RUNTIME_DIR="$WORK/xdg" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$QT_SCALE start_game_watched "$GAME" ||
    fail "could not start the game"

WID=$(timeout "$GAME_WAIT_S" xdotool search --sync --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -n 1)
[[ -n "$WID" ]] || fail "no window named \"$TITLE\" within $GAME_WAIT_S s"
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
done < <(XDG_RUNTIME_DIR="$WORK/xdg" QT_QPA_PLATFORM=offscreen timeout "$GAME_WAIT_S" "$GALLERY" --pit-centres \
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

shoot() { # -> path of a new shot of the board
    local path
    path=$(mktemp --suffix=.ppm "$WORK/shot-XXXX") || return 1
    timeout "$GAME_WAIT_S" import -window root -crop "$BOARD" +repage "$path" 2>>"$WORK/import.log" || return 1
    echo "$path"
}
# Number of differing pixels of two shots within a region of the board.
diff_pixels() { # a b geometry
    local n
    n=$(timeout "$GAME_WAIT_S" compare -metric AE -fuzz 3% -extract "$3" "$1" "$2" null: 2>&1)
    n=${n%% *}
    printf '%.0f' "$n" 2>/dev/null || echo 999999
}
same_shot() { # a b: the very same pixels
    [[ "$(md5sum <"$1")" == "$(md5sum <"$2")" ]]
}
# A shot of the board once two shots in a row agree: called when the game says it is at rest, it
# lets the last paint of that state reach the screen. Prints the shot.
shoot_at_rest() {
    local first cur deadline=$(($(now_ms) + GAME_WAIT_S * 1000))
    first=$(shoot) || return 1
    while (($(now_ms) < deadline)); do
        cur=$(shoot) || return 1
        if same_shot "$first" "$cur"; then
            rm -f "$cur"
            echo "$first"
            return 0
        fi
        rm -f "$first"
        first=$cur
    done
    return 1
}
# Waits until the region differs from `reference` by more than `min` pixels; prints the shot.
wait_changed() { # reference region min
    local deadline=$(($(now_ms) + GAME_WAIT_S * 1000)) cur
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

# ---- What the game reports ---------------------------------------------------------------------------
# At rest with player 1 to move and every count read. A move that has started reads busy or other
# counts; player 1's is over once the turn has passed with the board at rest; the computer has
# answered once the turn has come back and the board rests again.
INITIAL=""
at_rest_for_player1() {
    [[ "$S_BUSY" == 0 && "$S_TURN" == 1 && "$S_COUNTS" =~ ^[0-9x]+(,[0-9x]+){15}$ ]]
}
move_started() {
    [[ "$S_BUSY" == 1 || "$S_COUNTS" != "$INITIAL" ]]
}
SEEN_COMPUTER_TURN=0
# The computer has had its turn when a reading shows it to move, or when the status line says the
# turn has come back to player 1 after the board changed: a reader slowed by a loaded machine may
# not read at all while the computer plays.
note_computer_turn() {
    if [[ "$S_TURN" == 2 ]] ||
        [[ "$S_TURN" == 1 && "$S_COUNTS" != "$INITIAL" && "$S_STATUS" == "Player 1's turn to move." ]]; then
        SEEN_COMPUTER_TURN=1
    fi
}
player1_done() {
    note_computer_turn
    [[ "$S_BUSY" == 0 && "$S_COUNTS" != "$INITIAL" ]] || return 1
    [[ "$S_TURN" == 2 ]] || ((SEEN_COMPUTER_TURN))
}
computer_done() {
    note_computer_turn
    ((SEEN_COMPUTER_TURN)) && at_rest_for_player1
}

wait_for_game "the board at rest with player 1 to move" at_rest_for_player1
INITIAL=$S_COUNTS
check "the game reports player 1 to move and reads the board: $INITIAL"
START=$(shoot_at_rest) || fail "the board did not show one picture twice in a row after the start"
COLOURS=$(identify -format '%k' "$START")
((COLOURS > 200)) || fail "the board's shot has only $COLOURS colours: it is not drawn"
check "board drawn ($COLOURS colours) at the start"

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
focus_on() { # CHILD
    [[ "$S_FOCUS" == "$1" ]]
}
focus_on_1() { focus_on 1; }
focus_on_pit() { focus_on "$PIT"; }
if [[ "$MODE" == keys ]]; then
    # The board has the keyboard from the start; the first key shows its ring, on pit 1.
    timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null
    timeout 5 xdotool key --clearmodifiers Right || fail "xdotool could not press Right"
    wait_for_game "the focus on pit 1 after Right" focus_on_1
    RING=$(wait_changed "$START" "$LOWER_ROW" 50) || fail "no focus ring on player 1's row after Right"
    cp "$RING" "$WORK/focus-ring.ppm"
    check "Right shows the focus ring on player 1's row"
    timeout 5 xdotool key --clearmodifiers Right || fail "xdotool could not press Right"
    wait_for_game "the focus on pit $PIT after the second Right" focus_on_pit
    timeout 5 xdotool key --clearmodifiers Return || fail "xdotool could not press Return"
    check "pressed Right, Right and Return to sow pit $PIT"
else
    xdotool mousemove --sync $((WIN_X + PX[PIT])) $((WIN_Y + PY[PIT])) click 1 ||
        fail "xdotool could not click"
    check "clicked pit $PIT at window position ${PX[PIT]},${PY[PIT]}"
fi
wait_for_game "a move started after the $([[ "$MODE" == keys ]] && echo "key press" || echo tap)" move_started
check "the game reports the move playing: $S_STATUS"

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

# Player 1's move is over when the game says so. A shot of that board is taken while the computer
# is still about to play; whether it was is read from the game after the shot, and when the
# computer was quicker than the shot (a loaded machine), its row is compared by the counts alone.
wait_for_game "player 1's move finished" player1_done
AFTER_PLAYER_COUNTS=""
AFTER_PLAYER=""
if [[ "$S_TURN" == 2 ]]; then
    AFTER_PLAYER_COUNTS=$S_COUNTS
    AFTER_PLAYER=$(shoot) || fail "could not take a shot of the board"
    read_game_now
    if [[ "$S_BUSY" != 0 || "$S_TURN" != 2 || "$S_COUNTS" != "$AFTER_PLAYER_COUNTS" ]]; then
        # A reading is not one instant: its counts may already hold the computer's first seeds.
        echo "note: the computer moved before the shot after player 1's move was taken"
        AFTER_PLAYER=""
        AFTER_PLAYER_COUNTS=""
    fi
    check "player 1's move finished${AFTER_PLAYER_COUNTS:+: $AFTER_PLAYER_COUNTS}"
else
    echo "note: the computer had answered before player 1's finished move was read"
fi
STATE_SEEN=0 # the computer's answer is looked for from the start of the history again
SEEN_COMPUTER_TURN=0
wait_for_game "the computer's answer, with the board at rest and player 1 to move" computer_done
AFTER_COMPUTER_COUNTS=$S_COUNTS
check "the game reports the computer's answer: $AFTER_COMPUTER_COUNTS"
AFTER_COMPUTER=$(shoot_at_rest) || fail "the board did not show one picture twice in a row after the computer's move"

N=$(diff_pixels "$START" "$AFTER_COMPUTER" "$LOWER_ROW")
((N > 50)) || fail "player 1's row looks as at the start after both moves ($N pixels differ)"
check "player 1's row changed on the screen ($N pixels)"
if [[ -n "$AFTER_PLAYER_COUNTS" ]]; then
    [[ "$(counts_of 7 13 "$AFTER_PLAYER_COUNTS")" != "$(counts_of 7 13 "$AFTER_COMPUTER_COUNTS")" ]] ||
        fail "the computer's move left the counts of its row as they were"
fi
if [[ -n "$AFTER_PLAYER" ]]; then
    N=$(diff_pixels "$AFTER_PLAYER" "$AFTER_COMPUTER" "$UPPER_ROW")
    ((N > 50)) || fail "the computer's move left its row as it was on the screen"
    check "the computer answered ($N pixels of its row changed) and the board is at rest"
else
    N=$(diff_pixels "$START" "$AFTER_COMPUTER" "$UPPER_ROW")
    ((N > 50)) || fail "the computer's row looks as at the start after both moves"
    check "the computer's row changed on the screen ($N pixels) and the board is at rest"
fi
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

# ---- A waiting hint and a waiting manual prompt: only their rings pulse -----------------------------
# The ring's pulse repaints its square 30 times a second and nothing else; the first cycle paints
# each of its poses once, later ones copy them over: the spans measured begin after it. Measured by the threads' own run time (the
# hint shows for three seconds only, too short a span for the clock ticks above).
cpu_ns() {
    local task ns total=0
    for task in /proc/"$GAME_PID"/task/*; do
        read -r ns _ <"$task/schedstat" 2>/dev/null && total=$((total + ns))
    done
    echo "$total"
}
# Prints "<cpu ms> <wall ms>" of the game over SECONDS.
measure_waiting() { # SECONDS
    local c0 c1 w0 w1
    c0=$(cpu_ns)
    w0=$(now_ms)
    sleep "$1"
    c1=$(cpu_ns)
    w1=$(now_ms)
    echo "$(((c1 - c0) / 1000000)) $((w1 - w0))"
}
check_waiting() { # label seconds
    local cpu wall
    read -r cpu wall < <(measure_waiting "$2")
    echo "idle $1: $cpu ms CPU over $wall ms wall ($(awk -v c="$cpu" -v w="$wall" 'BEGIN { printf "%.1f", 100 * c / w }') % of one core)"
    # On a high-density screen each frame copies four times the pixels, and a sanitized build spends
    # several times the CPU on each: there it is a figure to report beside the plain 1x one's, as the
    # playback's is.
    pulse_checked || return 0
    local limit=${ORVANTI_E2E_PULSE_LIMIT:-2}
    ((cpu * 100 <= limit * wall)) || fail "the game uses $cpu ms CPU over $wall ms $1 (limit $limit %)"
}
pulse_checked() {
    ((QT_SCALE == 1 && ${ORVANTI_E2E_TIME_SCALE:-1} == 1))
}
hint_shown() {
    [[ "$S_STATUS" == Hint:* ]]
}
prompt_waits() {
    [[ "$S_STATUS" == *"Tap Pit"* || "$S_STATUS" == *"Tap highlighted Pit"* ]]
}
if ((IDLE_SECONDS > 0)); then
    timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null
    timeout 5 xdotool key --clearmodifiers h || fail "xdotool could not press H"
    wait_for_game "a hint after H" hint_shown
    check "H shows a hint: $S_STATUS"
    # Past the first cycle, within the hint's three seconds.
    sleep 1.2
    check_waiting "while a hint shows" 1.5
    ! pulse_checked || check "a hint costs nearly nothing while it waits"

    # Manual sowing (A), then a tap on one of player 1's pits that holds seeds: the first drop
    # waits for its tap.
    timeout 5 xdotool key --clearmodifiers a || fail "xdotool could not press A"
    MANUAL_PIT=""
    for pit in 0 1 2 3 4 5 6; do
        c=$(counts_of "$pit" "$pit" "$AFTER_COMPUTER_COUNTS")
        if [[ "$c" =~ ^[0-9]+$ ]] && ((c > 0)); then
            MANUAL_PIT=$pit
            break
        fi
    done
    [[ -n "$MANUAL_PIT" ]] || fail "player 1 has no pit to sow: $AFTER_COMPUTER_COUNTS"
    xdotool mousemove --sync $((WIN_X + PX[MANUAL_PIT])) $((WIN_Y + PY[MANUAL_PIT])) click 1 ||
        fail "xdotool could not click"
    wait_for_game "a manual prompt after a tap on pit $MANUAL_PIT" prompt_waits
    check "manual sowing waits for a tap: $S_STATUS"
    # Past the first cycle of its ring (1.2 s).
    sleep 1.3
    check_waiting "while a manual prompt waits" "$IDLE_SECONDS"
    ! pulse_checked || check "a manual prompt costs nearly nothing while it waits"
fi

# ---- 4. Ctrl+Q closes the window; the process exits with 0 -----------------------------------------
timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null
timeout 5 xdotool key --clearmodifiers ctrl+q
game_gone() { ! kill -0 "$GAME_PID" 2>/dev/null; }
wait_until "$GAME_WAIT_S" game_gone || fail "the game still runs $GAME_WAIT_S s after Ctrl+Q"
wait "$GAME_PID"
GAME_RC=$?
GAME_PID=""
((GAME_RC == 0)) || fail "the game exited with code $GAME_RC"
check "Ctrl+Q closed the game with exit code 0"
echo "PASS"
