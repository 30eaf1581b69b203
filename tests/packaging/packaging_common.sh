# Shared by the packaging tests: reporting, the file list an install lays out, and a run of an
# installed game binary in a virtual X display. Sourced, not run.

TITLE="Orvanti - Digital Heritage Board Game"
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/real_window_common.sh"

fail() {
    echo "FAIL: $*"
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


# Starts BINARY in its own Xvfb display, checks that its window shows the title and carries
# WM_CLASS (what an X11 shell matches against the launcher's StartupWMClass), then closes it with
# Ctrl+Q and checks the exit code. The caller's EXIT trap must call stop_game_and_display.
run_window() { # BINARY WM_CLASS WORKDIR
    local bin=$1 wm_class=$2 work=$3 deadline display wid classes rc
    # Xvfb picks a free display number itself and writes it to fd 3.
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    XVFB_PID=$!
    deadline=$(($(now_ms) + 10000))
    until [[ -s "$work/display" ]] || (($(now_ms) > deadline)); do
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    display=$(tr -d '[:space:]' <"$work/display")
    [[ -n "$display" ]] || fail "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
    export DISPLAY=":$display"

    mkdir -p -m 700 "$work/xdg"
    XDG_RUNTIME_DIR="$work/xdg" QT_QPA_PLATFORM=xcb "$bin" >"$work/game.log" 2>&1 &
    GAME_PID=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^${TITLE}\$" 2>/dev/null | head -n 1)
    if [[ -z "$wid" ]]; then
        tail -n 20 "$work/game.log"
        fail "$bin showed no window named \"$TITLE\" within 30 s"
    fi
    check "$bin shows its window \"$TITLE\""

    classes=$(timeout 5 xprop -id "$wid" WM_CLASS 2>/dev/null)
    [[ "$classes" == *"\"$wm_class\""* ]] || fail "window class is <$classes>, the launcher expects \"$wm_class\""
    check "window class matches the launcher's StartupWMClass \"$wm_class\""

    timeout 5 xdotool windowfocus --sync "$wid" 2>/dev/null
    timeout 5 xdotool key --clearmodifiers ctrl+q
    deadline=$(($(now_ms) + 10000))
    while kill -0 "$GAME_PID" 2>/dev/null && (($(now_ms) < deadline)); do
        sleep 0.1
    done
    kill -0 "$GAME_PID" 2>/dev/null && fail "$bin still runs 10 s after Ctrl+Q"
    wait "$GAME_PID"
    rc=$?
    GAME_PID=""
    ((rc == 0)) || fail "$bin exited with code $rc after Ctrl+Q"
    check "Ctrl+Q closed it with exit code 0"
    stop_game_and_display
}
