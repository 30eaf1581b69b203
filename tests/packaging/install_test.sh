#!/usr/bin/env bash
# An install of this build tree into a temporary DESTDIR: exactly the expected files, a launcher
# entry and AppStream data that the desktop's own validators accept and that point at each other,
# icons of the sizes their folders name, and an installed game that opens its window and closes
# with Ctrl+Q.
#
# usage: install_test.sh BUILD_DIR SOURCE_DIR APP_ID VERSION
set -u
BUILD=$1
SOURCE=$2
ID=$3
VERSION=$4
PREFIX=/usr/local
source "$(dirname "$0")/packaging_common.sh"
require_tools cmake desktop-file-validate appstreamcli identify Xvfb xdotool xprop dbus-daemon dbus-send

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvanti-install.XXXXXX")
trap 'stop_game_and_display; rm -rf "$WORK"' EXIT
STAGE=$WORK/stage
ROOT=$STAGE$PREFIX

# ---- 1. Exactly the expected files, all under the prefix ------------------------------------------
DESTDIR=$STAGE cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; fail "cmake --install failed"; }
(cd "$STAGE" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$WORK/installed"
expected_files "$ID" | sed "s|^|${PREFIX#/}/|" >"$WORK/expected"
diff -u "$WORK/expected" "$WORK/installed" || fail "the install laid out other files than expected (diff above)"
check "DESTDIR install under $PREFIX: $(wc -l <"$WORK/expected") files, as expected"
[[ -x "$ROOT/bin/orvanti" ]] || fail "bin/orvanti is not executable"

# ---- 2. The launcher entry -------------------------------------------------------------------------
DESKTOP=$ROOT/share/applications/$ID.desktop
desktop-file-validate "$DESKTOP" || fail "desktop-file-validate rejects $ID.desktop"
check "desktop-file-validate accepts $ID.desktop"
[[ $(desktop_key "$DESKTOP" Name) == "Orvanti" ]] || fail "Name is not Orvanti"
[[ $(desktop_key "$DESKTOP" GenericName) == "Mancala Board Game" ]] || fail "GenericName is wrong"
[[ $(desktop_key "$DESKTOP" Categories) == "Game;BoardGame;" ]] || fail "Categories are not Game;BoardGame;"
[[ -n $(desktop_key "$DESKTOP" Comment) && -n $(desktop_key "$DESKTOP" Keywords) ]] ||
    fail "Comment or Keywords missing"
EXEC=$(desktop_key "$DESKTOP" Exec)
[[ -x "$ROOT/bin/${EXEC%% *}" ]] || fail "Exec=$EXEC names no installed program"
[[ $(desktop_key "$DESKTOP" Icon) == "$ID" ]] || fail "Icon is not the installed icon name $ID"
WM_CLASS=$(desktop_key "$DESKTOP" StartupWMClass)
[[ -n "$WM_CLASS" ]] || fail "StartupWMClass missing"
check "entry starts the installed program with the installed icon"

# ---- 3. The AppStream data -------------------------------------------------------------------------
METAINFO=$ROOT/share/metainfo/$ID.metainfo.xml
appstreamcli validate --no-net --strict "$METAINFO" || fail "appstreamcli rejects $ID.metainfo.xml"
check "appstreamcli validate --no-net --strict accepts $ID.metainfo.xml"
grep -q "<id>$ID</id>" "$METAINFO" || fail "component id is not $ID"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$METAINFO" ||
    fail "launchable does not name $ID.desktop"
NEWEST=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$METAINFO" | head -n 1)
[[ "$NEWEST" == "$VERSION" ]] || fail "newest release is \"$NEWEST\", the project's version is $VERSION"
check "newest release is the project's version $VERSION"
# The screenshot's address ends in a path of this repository; the file there has the stated size.
IMAGE_LINE=$(grep '<image type="source"' "$METAINFO")
URL=$(sed -n 's|.*>\(https://[^<]*\)</image>.*|\1|p' <<<"$IMAGE_LINE")
W=$(sed -n 's/.*width="\([0-9]*\)".*/\1/p' <<<"$IMAGE_LINE")
H=$(sed -n 's/.*height="\([0-9]*\)".*/\1/p' <<<"$IMAGE_LINE")
SHOT=""
REST=${URL#https://}
while [[ "$REST" == */* ]]; do
    REST=${REST#*/}
    if [[ -f "$SOURCE/$REST" ]]; then
        SHOT=$REST
        break
    fi
done
[[ -n "$SHOT" ]] || fail "screenshot <$URL> names no file of the repository"
[[ $(identify -format '%m %w %h' "$SOURCE/$SHOT") == "PNG $W $H" ]] ||
    fail "$SHOT is not a ${W}x${H} PNG"
check "screenshot is the repository's ${W}x${H} PNG $SHOT"

# ---- 4. Icons of the sizes their folders name ------------------------------------------------------
for png in "$ROOT"/share/icons/hicolor/*x*/apps/"$ID".png; do
    dir=${png%/apps/*}
    size=${dir##*/}
    [[ $(identify -format '%m %wx%h' "$png") == "PNG $size" ]] || fail "$png is not a $size PNG"
done
grep -q '<svg' "$ROOT/share/icons/hicolor/scalable/apps/$ID.svg" || fail "the scalable icon is no SVG"
check "every hicolor PNG has its folder's size"

# ---- 5. The installed game opens its window and closes with Ctrl+Q --------------------------------
run_window "$ROOT/bin/orvanti" "$WM_CLASS" "$WORK"
echo "PASS"
