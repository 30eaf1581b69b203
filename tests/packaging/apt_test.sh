#!/usr/bin/env bash
# In CI only (CI=true, as root, on the CI machine itself): apt installs the package that
# deb_test.sh built, with its dependencies; the installed game opens and closes with Ctrl+Q; apt
# removes it again and none of its files or folders stay behind. Elsewhere it skips (exit 77), so a
# developer's `make test` never changes the system.
#
# usage: apt_test.sh DEB_DIR APP_ID VERSION
set -u
DIR=$1
ID=$2
VERSION=$3
source "$(dirname "$0")/packaging_common.sh"

if [[ "${CI:-}" != true || $(id -u) -ne 0 ]]; then
    echo "SKIP: installs into the system, so it runs only in CI (CI=true) as root"
    exit 77
fi
require_tools apt-get dpkg dpkg-deb Xvfb xdotool xprop dbus-daemon dbus-send
DEB=$DIR/orvanti_${VERSION}_amd64.deb
[[ -f "$DEB" ]] || fail "no package $DEB (deb_test.sh builds it)"
export DEBIAN_FRONTEND=noninteractive

installed() {
    [[ $(dpkg-query -W -f='${Status}' orvanti 2>/dev/null) == "install ok installed" ]]
}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvanti-apt.XXXXXX")
cleanup() {
    stop_game_and_display
    installed && apt-get remove -y -qq orvanti >/dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT

# A copy that apt's unprivileged download user can read.
chmod 755 "$WORK"
cp "$DEB" "$WORK/" && chmod 644 "$WORK/${DEB##*/}"

# An earlier run that was cut short may have left the package installed.
if installed; then
    apt-get remove -y -qq orvanti >/dev/null || fail "cannot remove an earlier install"
fi
# Every path the package holds, and which of them existed before (shared folders like /usr/share).
dpkg-deb --contents "$DEB" | awk '{ print $6 }' | sed 's|^\.||; s|/$||' | grep . >"$WORK/paths"
while read -r p; do
    [[ -e "$p" ]] && echo "$p"
done <"$WORK/paths" >"$WORK/existed"

apt-get install -y -qq --no-install-recommends "$WORK/${DEB##*/}" >"$WORK/apt-install.log" 2>&1 ||
    { cat "$WORK/apt-install.log"; fail "apt-get install failed"; }
installed || fail "orvanti is not installed after apt-get install"
[[ $(dpkg-query -W -f='${Version}' orvanti) == "$VERSION" ]] || fail "installed version is not $VERSION"
while read -r p; do
    [[ -e "$p" ]] || fail "$p is missing after the install"
done <"$WORK/paths"
check "apt-get install put all $(wc -l <"$WORK/paths") paths in place"
WM_CLASS=$(desktop_key "/usr/share/applications/$ID.desktop" StartupWMClass)
run_window /usr/bin/orvanti "$WM_CLASS" "$WORK"

apt-get remove -y -qq orvanti >"$WORK/apt-remove.log" 2>&1 || { cat "$WORK/apt-remove.log"; fail "apt-get remove failed"; }
STATUS=$(dpkg-query -W -f='${Status}' orvanti 2>/dev/null)
[[ "$STATUS" != *" installed" && "$STATUS" != *"config-files" ]] || fail "dpkg still lists orvanti as <$STATUS>"
LEFT=0
while read -r p; do
    if [[ -e "$p" ]] && ! grep -qxF -- "$p" "$WORK/existed"; then
        echo "left behind: $p"
        LEFT=$((LEFT + 1))
    fi
done <"$WORK/paths"
((LEFT == 0)) || fail "apt-get remove left $LEFT paths behind"
check "apt-get remove took every file and folder of the package away"
echo "PASS"
