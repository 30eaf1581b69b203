# Shared by the scripts that run the real game in a virtual X display. Sourced, not run.

XVFB_PID=""
GAME_PID=""

now_ms() {
    date +%s%3N
}
check() {
    echo "ok: $*"
}

# Skips the test (exit 77) when a program it needs is not installed.
skip_without_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}

# The EXIT trap of a script that runs the game: ends game and display, copies $WORK to
# $ORVANTI_E2E_KEEP when that is set, shows the game's last LINES lines after a failure.
finish_real_window() { # LINES
    local rc=$?
    trap - EXIT INT TERM
    if [[ $rc -ne 0 ]]; then
        describe_game
    fi
    stop_game_and_display
    wait 2>/dev/null
    if [[ -n "${ORVANTI_E2E_KEEP:-}" ]]; then
        mkdir -p "$ORVANTI_E2E_KEEP" && cp -r "$WORK"/. "$ORVANTI_E2E_KEEP"/
    fi
    if [[ $rc -ne 0 && -s "$WORK/game.log" ]]; then
        echo "--- game output (last lines) ---"
        tail -n "$1" "$WORK/game.log"
    fi
    rm -rf "$WORK"
    exit $rc
}

# A failed wait leaves the game as it was: say whether it still runs, what each of its threads is
# doing, and where each one stands when a debugger is at hand, so a hang shows its cause.
describe_game() {
    [[ -n "${GAME_PID:-}" ]] && kill -0 "$GAME_PID" 2>/dev/null || {
        echo "--- the game is not running"
        return
    }
    echo "--- the game's threads (name, state, utime+stime ticks)"
    local task stat
    for task in /proc/"$GAME_PID"/task/*; do
        stat=$(<"$task/stat") || continue
        stat=${stat##*) }
        set -- $stat
        echo "$(<"$task/comm") $1 $((${12} + ${13}))"
    done
    if command -v gdb >/dev/null; then
        echo "--- the game's threads' stacks"
        timeout 60 gdb -p "$GAME_PID" -batch -nx -ex "set pagination off" -ex "thread apply all bt 25" \
            2>/dev/null | grep -E '^(Thread|#)' | cut -c1-220
    fi
}

# Ends the game, then its display: asked first, then for sure.
stop_game_and_display() {
    if [[ -n "$GAME_PID" ]] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill "$GAME_PID" 2>/dev/null
        sleep 0.5
        kill -9 "$GAME_PID" 2>/dev/null
    fi
    if [[ -n "$XVFB_PID" ]] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        sleep 0.3
        kill -9 "$XVFB_PID" 2>/dev/null
    fi
    GAME_PID=""
    XVFB_PID=""
}

# Starts Xvfb at WxH on the first free display number from FIRST up to (not including) LAST,
# logging to $WORK/xvfb.log, and exports DISPLAY. Each script keeps to its own range so that
# tests running side by side never race for a number.
start_xvfb() { # FIRST LAST WxH
    local n
    for ((n = $1; n < $2; n++)); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 "$3x24" -nolisten tcp -nolisten unix-abstract >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        local deadline=$(($(now_ms) + 5000))
        while (($(now_ms) < deadline)); do
            kill -0 "$XVFB_PID" 2>/dev/null || break # lost the number to someone else
            if DISPLAY=":$n" timeout 2 xdotool getdisplaygeometry >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    done
    return 1
}
