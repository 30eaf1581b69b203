#!/usr/bin/env bash
# What a blind player hears: the real game under Xvfb, read by Orca (the screen reader) over a
# private AT-SPI bus, its speech sent to speech-dispatcher with a silent output. Keys play a move,
# wait for the computer's answer, take the move back, ask for a hint, open the settings (their
# title, the apply button, the pace slider, a group, an option chosen) and the rules (read by line);
# the test then reads what Orca said from its debug log ("SPEECH OUTPUT" lines).
#
# usage: orca_speaks.sh ORVANTI_BINARY
# env:   ORVANTI_E2E_KEEP        directory to copy the logs into (optional)
#        ORVANTI_E2E_TIME_SCALE  whole factor on every bounded wait (default 1)
# Exit codes: 0 passed, 1 failed, 77 skipped (a required tool is missing).
set -u

GAME=${1:-}
HERE=$(cd "$(dirname "$0")" && pwd)
TITLE="Orvanti - Digital Heritage Board Game"
BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
SCALE=${ORVANTI_E2E_TIME_SCALE:-1}
PY=/usr/bin/python3

[[ -x "$GAME" ]] || { echo "usage: $0 ORVANTI_BINARY" >&2; exit 1; }
source "$HERE/real_window_common.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}

# What Orca has said so far, one utterance a line.
spoken() {
    sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)'{'established.*$/\1/p" "$WORK/orca.log" 2>/dev/null
}
# Waits up to SECONDS for Orca to say something matching the extended regular expression PATTERN
# after its first AFTER utterances; prints the line number of the first such utterance.
wait_spoken() { # PATTERN SECONDS AFTER
    local deadline=$(($(now_ms) + $2 * 1000 * SCALE)) n
    while (($(now_ms) < deadline)); do
        n=$(spoken | tail -n +"$(($3 + 1))" | grep -n -m1 -E -- "$1" | cut -d: -f1)
        [[ -n "$n" ]] && { echo $(($3 + n)); return 0; }
        kill -0 "$GAME_PID" 2>/dev/null || return 1
        kill -0 "$ORCA_PID" 2>/dev/null || return 2
        sleep 0.1
    done
    return 1
}
said() { # PATTERN SECONDS: waits for PATTERN after everything said so far was read
    local at rc
    at=$(wait_spoken "$1" "$2" "$HEARD")
    rc=$?
    ((rc == 2)) && fail "Orca exited while /$1/ was awaited: $(tail -n 3 "$WORK/orca.out" | tr '\n' '|')"
    ((rc == 0)) || fail "Orca did not say /$1/ within $2 s; it said: $(spoken | tail -n +$((HEARD + 1)) | tr '\n' '|')"
    HEARD=$at
    check "Orca said: $(spoken | sed -n "${at}p")"
}
# Waits up to SECONDS for a line of Orca's debug log after its first AFTER lines to match the
# extended regular expression PATTERN.
wait_logged() { # PATTERN SECONDS AFTER
    local deadline=$(($(now_ms) + $2 * 1000 * SCALE))
    while (($(now_ms) < deadline)); do
        tail -n +"$(($3 + 1))" "$WORK/orca.log" | grep -q -E -- "$1" && return 0
        sleep 0.05
    done
    fail "Orca's log did not show /$1/ within $2 s"
}
press() {
    timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null
    timeout 5 xdotool key --clearmodifiers "$@" || fail "xdotool could not press $*"
}

# ---- Inside the private session bus: AT-SPI, speech, the game, Orca --------------------------------
if [[ "${ORVANTI_ORCA_INNER:-}" == 1 ]]; then
    WORK=$ORVANTI_ORCA_WORK
    BUS_PID=""
    ORCA_PID=""
    stop_all() {
        local rc=$?
        trap - EXIT
        [[ $rc -ne 0 ]] && describe_game
        if [[ -n "$ORCA_PID" ]]; then
            # Orca answers a signal only between events: with the game idle it may never see it.
            kill "$ORCA_PID" 2>/dev/null
            for _ in $(seq 30); do kill -0 "$ORCA_PID" 2>/dev/null || break; sleep 0.1; done
            kill -KILL "$ORCA_PID" 2>/dev/null
        fi
        [[ -n "$GAME_PID" ]] && kill "$GAME_PID" 2>/dev/null
        local speechd
        speechd=$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid" 2>/dev/null)
        [[ -n "$speechd" ]] && kill "$speechd" 2>/dev/null
        [[ -n "$BUS_PID" ]] && kill "$BUS_PID" 2>/dev/null
        wait 2>/dev/null
        exit $rc
    }
    trap stop_all EXIT
    "$BUS_LAUNCHER" --launch-immediately >"$WORK/bus.log" 2>&1 &
    BUS_PID=$!

    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$GAME" >"$WORK/game.log" 2>&1 &
    GAME_PID=$!
    WID=$(timeout $((30 * SCALE)) xdotool search --sync --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -n 1)
    [[ -n "$WID" ]] || fail "no game window within $((30 * SCALE)) s"
    timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null

    # Orca writes its debug log in blocks; the launcher makes it write line by line, so the test
    # can follow it while Orca runs. Orca's calls into the game wait as many times longer as the
    # test's waits (800 ms, Orca's own, in a plain build).
    ORVANTI_ORCA_ATSPI_TIMEOUT_MS=$((800 * SCALE)) "$PY" "$HERE/orca_line_log.py" -u "$WORK/orca-prefs" --debug-file "$WORK/orca.log" \
        >"$WORK/orca.out" 2>&1 &
    ORCA_PID=$!
    HEARD=0
    said "^Screen reader on" 120

    # A move of player 1 by keys: Right shows the ring, the digit 3 sows pit 3.
    press Right
    press 3
    said "^You sowed pit 3" 120
    [[ "$(spoken | sed -n "${HEARD}p")" == *"Computer's turn"* ]] || fail "the move's summary does not hand the turn over"
    said "^Computer sowed pit (8|9|1[0-4])[:,.].*Your turn" 120

    press ctrl+z
    said "^Move taken back" 120
    press h
    said "^Hint: pit [1-7] " 120
    press s
    said "^Your turn\. Round 1\. You [0-9]+, computer [0-9]+ in stores\. 0 seeds in hand\." 120
    # A dialog is read once as it opens: its title and its first text, not every text in it.
    press ctrl+comma
    said "^Game Settings & Rules dialog Game Mode\.?$" 120
    press shift+Tab
    said "^Apply & Save push button" 120
    # The pace slider (before the five pace chips) speaks milliseconds.
    press shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
    said "^Sowing pace, milliseconds per pit slider 600" 120
    # Entering a group names it; an option just chosen reads so.
    press Tab Tab Tab Tab Tab Tab Tab Tab
    said "^Game Mode panel" 120
    said "^2 Players \(Pass & Play\)" 120
    press space
    said "^selected" 120
    press Escape
    said "^Board" 120

    # The rules open on their first control. A Tab pressed while Orca is still reading the
    # dialog's opening reaches the game before Orca takes it: the control it moves to is still said.
    logged=$(wc -l <"$WORK/orca.log")
    press F1
    wait_logged "ORCA: Changing locusOfFocus from \[list item \| " 120 "$logged"
    press Tab
    said "^Orvanti: Rules & Cultural Lore dialog 1\. Heritage & Cultural Significance" 120
    said "Learn to Play \(L\).*push button" 30
    # The rules read line by line as a text.
    press Tab
    said "^1\. Heritage & Cultural Significance panel" 120
    said "^read only text" 120
    said "^Orvanti is an ancient South Indian" 120
    line=$HEARD
    press Down
    said "^[^ ]" 120
    [[ $(spoken | sed -n "${HEARD}p") != *"Orvanti is an ancient"* ]] || fail "Down did not read the next line"
    (($(spoken | sed -n "${HEARD}p" | wc -c) < 120)) || fail "Down read more than a line"
    ((HEARD > line)) || fail "no new line"
    press Escape
    said "^Board" 120
    spoken >"$WORK/spoken.txt"
    echo "--- what Orca said"
    cat "$WORK/spoken.txt"
    echo PASS
    exit 0
fi

# ---- Outside: the display, the private bus, the speech server's silent configuration ---------------
skip_without_tools Xvfb xdotool dbus-run-session orca speech-dispatcher timeout
[[ -x "$BUS_LAUNCHER" ]] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
"$PY" -c 'import pyatspi, speechd' 2>/dev/null || { echo "SKIP: Orca's Python modules are missing"; exit 77; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvanti-orca.XXXXXX")
trap 'finish_real_window 20' EXIT
trap 'exit 130' INT TERM
mkdir -m 700 "$WORK/xdg"
mkdir -p "$WORK/config/speech-dispatcher/modules" "$WORK/orca-prefs"
# Speech goes to a module that discards it, playing into ALSA's null device.
cat >"$WORK/config/speech-dispatcher/speechd.conf" <<EOF
AddModule "silent" "sd_generic" "silent.conf"
DefaultModule silent
AudioOutputMethod "alsa"
AudioALSADevice "null"
LogDir "$WORK"
EOF
cat >"$WORK/config/speech-dispatcher/modules/silent.conf" <<EOF
GenericExecuteSynth "true"
AddVoice "en" "MALE1" "silent"
EOF

start_xvfb 190 230 1280x720 || fail "could not start Xvfb on any display from :190 to :229"
GAME_PID=""
ORVANTI_ORCA_INNER=1 ORVANTI_ORCA_WORK="$WORK" XDG_RUNTIME_DIR="$WORK/xdg" XDG_CONFIG_HOME="$WORK/config" \
    HOME="$WORK" dbus-run-session -- bash "$0" "$GAME"
rc=$?
[[ $rc -ne 0 && -s "$WORK/orca.log" ]] && { echo "--- Orca's speech"; sed -n "s/^[0-9:.]* - SPEECH OUTPUT: //p" "$WORK/orca.log" | tail -n 40; }
exit $rc
