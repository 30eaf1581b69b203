# Shared by the scripts that run the real game in a virtual X display. Sourced, not run.

XVFB_PID=""
GAME_PID=""
BUS_PID=""
ATSPI_PID=""
WATCH_PID=""
# Every wait for the game ends after this many seconds: room for a slow, loaded machine, while a
# game that hangs still fails. ORVANTI_E2E_TIME_SCALE stretches it (a sanitized build is slower).
GAME_WAIT_S=$((${ORVANTI_E2E_WAIT_S:-120} * ${ORVANTI_E2E_TIME_SCALE:-1}))

# Under the sanitizers, a leak's stack is walked in full: Qt's libraries keep no frame pointers, so
# the fast walk stops inside them and the suppressions could not name a leak that is Qt's own.
if [[ -n "${ASAN_OPTIONS:-}" ]]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
fi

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

# A failed wait leaves the game as it was: say what it last reported about itself, whether it
# still runs, what each of its threads is doing, and where each one stands when a debugger is at
# hand, so a hang shows its cause.
describe_game() {
    if [[ -s "${WORK:-}/state" ]]; then
        echo "--- what the game last reported (when, busy, whose turn, focused child, counts, status line)"
        grep '^state ' "$WORK/state" | tail -n 4
        grep '^error ' "$WORK/state" | tail -n 2
    fi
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

# Ends PID: asked first, then for sure once it has had up to 5 s.
stop_pid() { # PID
    [[ -n "$1" ]] && kill -0 "$1" 2>/dev/null || return 0
    kill "$1" 2>/dev/null
    local i
    for ((i = 0; i < 50; i++)); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

# Ends the game, the state reader and the buses, then the display.
stop_game_and_display() {
    stop_pid "$GAME_PID"
    stop_pid "$WATCH_PID"
    stop_pid "$ATSPI_PID"
    stop_pid "$BUS_PID"
    stop_pid "$XVFB_PID"
    GAME_PID=""
    WATCH_PID=""
    ATSPI_PID=""
    BUS_PID=""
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

# ---- What the game says about itself, read over AT-SPI -------------------------------------------
# A private session bus with its own AT-SPI bus, the game with Qt's accessibility bridge switched
# on, and game_state.py writing each state the game reports to $WORK/state. The scripts wait for
# those facts (a move finished, the computer answered, the board at rest), never for a pause.

ATSPI_LAUNCHER=/usr/libexec/at-spi-bus-launcher
# The system's Python, where Debian installs pyatspi (a python3 earlier on PATH may lack it).
ATSPI_PY=/usr/bin/python3
[[ -x "$ATSPI_PY" ]] || ATSPI_PY=python3

# Names what reading the game over AT-SPI needs and is missing; prints nothing when all is there.
missing_for_atspi() {
    command -v dbus-daemon >/dev/null 2>&1 || echo "dbus-daemon"
    command -v dbus-send >/dev/null 2>&1 || echo "dbus-send"
    [[ -x "$ATSPI_LAUNCHER" ]] || echo "at-spi2-core"
    "$ATSPI_PY" -c 'import pyatspi' 2>/dev/null || echo "python3-pyatspi"
}
skip_without_atspi() {
    local missing
    missing=$(missing_for_atspi)
    [[ -z "$missing" ]] || { echo "SKIP: not installed: $missing"; exit 77; }
}

# Runs the command that follows until it succeeds; false after SECONDS.
wait_until() { # SECONDS command...
    local deadline=$(($(now_ms) + $1 * 1000))
    shift
    until "$@"; do
        (($(now_ms) < deadline)) || return 1
        sleep 0.1
    done
}
atspi_bus_ready() {
    timeout 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        2>/dev/null | grep -q 'string "[^"]'
}

# A private session bus and the AT-SPI bus on it, for the display already exported in DISPLAY.
start_atspi_bus() {
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/session-bus" --print-address=1 \
        >"$WORK/bus.address" 2>"$WORK/bus.log" &
    BUS_PID=$!
    wait_until "$GAME_WAIT_S" test -s "$WORK/bus.address" || return 1
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/bus.address")
    export DBUS_SESSION_BUS_ADDRESS
    "$ATSPI_LAUNCHER" --launch-immediately >"$WORK/atspi.log" 2>&1 &
    ATSPI_PID=$!
    wait_until "$GAME_WAIT_S" atspi_bus_ready
}

# Starts the game (the command line that follows, run with the caller's environment) with its
# accessibility bridge on and its output in $WORK/game.log, then the reader of its state, which
# also reads on each event the game sends unless STATE_READS=sync-only.
start_game_watched() { # command...
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" >"$WORK/game.log" 2>&1 &
    GAME_PID=$!
    : >"$WORK/state"
    mkfifo "$WORK/state.in" || return 1
    # Opened for reading and writing, so neither side blocks on the other's start.
    exec {STATE_IN}<>"$WORK/state.in"
    "$ATSPI_PY" "$(dirname "${BASH_SOURCE[0]}")/game_state.py" "$WORK/state" "$GAME_WAIT_S" \
        "${STATE_READS:-events}" <&"$STATE_IN" >>"$WORK/state.log" 2>&1 &
    WATCH_PID=$!
}

STATE_SYNCS=0
# Asks the reader for a fresh reading; true once it is in $WORK/state.
game_sync() {
    STATE_SYNCS=$((STATE_SYNCS + 1))
    echo "sync $STATE_SYNCS" >&"$STATE_IN"
    local deadline=$(($(now_ms) + GAME_WAIT_S * 1000))
    until grep -qx "sync $STATE_SYNCS" "$WORK/state"; do
        kill -0 "$WATCH_PID" 2>/dev/null && (($(now_ms) < deadline)) || return 1
        sleep 0.1
    done
}

# The parts of a state line: S_BUSY (0/1), S_TURN (1/2/-), S_FOCUS (board child or -), S_COUNTS
# (16 counts, comma-separated, pits in board order then the two stores), S_STATUS.
parse_state() { # LINE
    local seq when
    read -r seq when S_BUSY S_TURN S_FOCUS S_COUNTS S_STATUS <<<"${1#state }"
    S_BUSY=${S_BUSY#busy=}
    S_TURN=${S_TURN#turn=}
    S_FOCUS=${S_FOCUS#focus=}
    S_COUNTS=${S_COUNTS#counts=}
    S_STATUS=${S_STATUS#status=}
}
# Counts A..B (0-based board children) of S_COUNTS, space-separated.
counts_of() { # FIRST LAST [COUNTS]
    local -a c
    IFS=, read -r -a c <<<"${3:-$S_COUNTS}"
    echo "${c[*]:$1:$(($2 - $1 + 1))}"
}

STATE_SEEN=0 # state lines already offered to a predicate
# Offers each state the game reports, in order and from the first one not offered before, to
# PREDICATE (a function reading the S_ variables) until it holds; the S_ variables then describe
# that state. Fails with what the game last reported after SECONDS (default $GAME_WAIT_S).
wait_for_game() { # WHAT PREDICATE [SECONDS]
    local what=$1 predicate=$2 seconds=${3:-$GAME_WAIT_S}
    local deadline=$(($(now_ms) + seconds * 1000)) line n
    local -a lines
    while :; do
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited while waiting for $what"
        game_sync || fail "the game's state could not be read while waiting for $what"
        mapfile -t lines < <(grep '^state ' "$WORK/state")
        for ((n = STATE_SEEN; n < ${#lines[@]}; n++)); do
            parse_state "${lines[n]}"
            if "$predicate"; then
                STATE_SEEN=$((n + 1))
                return 0
            fi
        done
        STATE_SEEN=${#lines[@]}
        (($(now_ms) < deadline)) || fail "the game did not report $what within $seconds s"
        sleep 0.25
    done
}
# The state the game reports now (after a fresh reading), into the S_ variables.
read_game_now() {
    game_sync || fail "the game's state could not be read"
    parse_state "$(grep '^state ' "$WORK/state" | tail -n 1)"
}
