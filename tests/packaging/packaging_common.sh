# Shared by the packaging tests: reporting, the file list an install lays out, and a run of an
# installed game binary in a virtual X display. Sourced, not run.

TITLE="Orvanti - Digital Heritage Board Game"
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/real_window_common.sh"

# A failure while the game runs also shows what it last reported, its threads and its output.
fail() {
    echo "FAIL: $*"
    if [[ -n "${GAME_PID:-}" ]]; then
        describe_game
        [[ -s "$WORK/game.log" ]] && { echo "--- game output (last lines)"; tail -n 20 "$WORK/game.log"; }
    fi
    exit 1
}
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps.sh installs it)"
    done
}

# Every file an install lays out, relative to the prefix, sorted.
expected_files() { # APP_ID
    local id=$1 size
    {
        echo "bin/orvanti"
        echo "share/applications/$id.desktop"
        echo "share/metainfo/$id.metainfo.xml"
        for size in 16 24 32 48 64 128 256 512; do
            echo "share/icons/hicolor/${size}x${size}/apps/$id.png"
        done
        echo "share/icons/hicolor/scalable/apps/$id.svg"
    } | LC_ALL=C sort
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_key() { # FILE KEY
    sed -n '/^\[Desktop Entry\]/,/^\[/p' "$1" | sed -n "s/^$2=//p" | head -n 1
}


# Starts BINARY in its own Xvfb display with a private AT-SPI bus, waits until the game reports
# its board at rest with player 1 to move (read over AT-SPI, as a screen reader reads it), checks
# that its window shows the title and carries WM_CLASS (what an X11 shell matches against the
# launcher's StartupWMClass), then closes it with Ctrl+Q and checks the exit code. The caller's
# EXIT trap must call stop_game_and_display.
run_window() { # BINARY WM_CLASS WORKDIR
    local bin=$1 wm_class=$2 wid classes rc missing
    WORK=$3
    missing=$(missing_for_atspi)
    [[ -z "$missing" ]] || fail "not installed: $missing (scripts/install-deps.sh installs them)"
    # Xvfb picks a free display number itself and writes it to fd 3.
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    xvfb_told() { [[ -s "$WORK/display" ]] || ! kill -0 "$XVFB_PID" 2>/dev/null; }
    wait_until "$GAME_WAIT_S" xvfb_told
    [[ -s "$WORK/display" ]] || fail "Xvfb did not start: $(tail -n 3 "$WORK/xvfb.log")"
    DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"
    export DISPLAY
    start_atspi_bus || fail "could not start a private D-Bus session with an AT-SPI bus"

    mkdir -p -m 700 "$WORK/xdg"
    XDG_RUNTIME_DIR="$WORK/xdg" QT_QPA_PLATFORM=xcb start_game_watched "$bin" || fail "could not start $bin"
    wid=$(timeout "$GAME_WAIT_S" xdotool search --sync --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -n 1)
    [[ -n "$wid" ]] || fail "$bin showed no window named \"$TITLE\" within $GAME_WAIT_S s"
    check "$bin shows its window \"$TITLE\""
    board_ready() {
        [[ "$S_BUSY" == 0 && "$S_TURN" == 1 && "$S_COUNTS" =~ ^[0-9x]+(,[0-9x]+){15}$ ]]
    }
    wait_for_game "its board at rest with player 1 to move" board_ready
    check "the game reports its board at rest with player 1 to move: $S_COUNTS"

    classes=$(timeout "$GAME_WAIT_S" xprop -id "$wid" WM_CLASS 2>/dev/null)
    [[ "$classes" == *"\"$wm_class\""* ]] || fail "window class is <$classes>, the launcher expects \"$wm_class\""
    check "window class matches the launcher's StartupWMClass \"$wm_class\""

    timeout "$GAME_WAIT_S" xdotool windowfocus --sync "$wid" 2>/dev/null
    timeout "$GAME_WAIT_S" xdotool key --clearmodifiers ctrl+q
    game_gone() { ! kill -0 "$GAME_PID" 2>/dev/null; }
    wait_until "$GAME_WAIT_S" game_gone || fail "$bin still runs $GAME_WAIT_S s after Ctrl+Q"
    wait "$GAME_PID"
    rc=$?
    GAME_PID=""
    ((rc == 0)) || fail "$bin exited with code $rc after Ctrl+Q"
    check "Ctrl+Q closed it with exit code 0"
    stop_game_and_display
}
