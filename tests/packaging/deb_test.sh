#!/usr/bin/env bash
# The Debian package of this build tree, built by CPack as `make package` builds it: its name, its
# control fields (dependencies from dpkg-shlibdeps plus the fonts) and exactly the expected files
# under /usr. Leaves the package in OUT_DIR for apt_test.sh.
#
# usage: deb_test.sh BUILD_DIR APP_ID VERSION OUT_DIR
set -u
BUILD=$1
ID=$2
VERSION=$3
OUT=$4
source "$(dirname "$0")/packaging_common.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps file appstreamcli

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvanti-deb.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# ---- 1. The package and its name -------------------------------------------------------------------
(cd "$BUILD" && cpack -G DEB -B "$WORK") >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack failed"; }
NAME=orvanti_${VERSION}_amd64.deb
DEB=$WORK/$NAME
BUILT=$(cd "$WORK" && ls -- *.deb 2>/dev/null)
[[ "$BUILT" == "$NAME" ]] || fail "cpack wrote <$BUILT>, expected $NAME"
check "cpack built $NAME"

# ---- 2. Control fields -----------------------------------------------------------------------------
dpkg-deb --info "$DEB" >"$WORK/info" || fail "dpkg-deb --info cannot read the package"
field() {
    dpkg-deb --field "$DEB" "$1"
}
[[ $(field Package) == orvanti ]] || fail "Package is <$(field Package)>"
[[ $(field Version) == "$VERSION" ]] || fail "Version is <$(field Version)>"
[[ $(field Architecture) == amd64 ]] || fail "Architecture is <$(field Architecture)>"
[[ $(field Section) == games ]] || fail "Section is <$(field Section)>"
[[ $(field Priority) == optional ]] || fail "Priority is <$(field Priority)>"
[[ $(field Maintainer) == *"<"*"@"*">" ]] || fail "Maintainer <$(field Maintainer)> has no address"
[[ $(field Homepage) == https://* ]] || fail "Homepage is <$(field Homepage)>"
check "Package, Version, Architecture, Section games, Priority, Maintainer, Homepage"

DESCRIPTION=$(field Description)
SUMMARY=$(head -n 1 <<<"$DESCRIPTION")
[[ -n "$SUMMARY" && ${#SUMMARY} -le 80 ]] || fail "short description <$SUMMARY> is empty or too long"
LONG_LINES=$(tail -n +2 <<<"$DESCRIPTION" | grep -c .)
((LONG_LINES >= 3)) || fail "long description has only $LONG_LINES lines"
LONGEST=$(tail -n +2 <<<"$DESCRIPTION" | awk '{ if (length > n) n = length } END { print n + 0 }')
((LONGEST <= 80)) || fail "a long description line is $LONGEST columns wide"
check "short description \"$SUMMARY\" and $LONG_LINES lines of long description"

# Dependencies: the libraries the binary links (computed by dpkg-shlibdeps, so versioned) and the
# fonts the game asks fontconfig for by family.
DEPENDS=$(field Depends)
IFS=',' read -r -a DEPS <<<"$DEPENDS"
has_dep() { # NAME VERSIONED(yes|no)
    local d
    for d in "${DEPS[@]}"; do
        d=${d# }
        if [[ "$d" == "$1" || "$d" == "$1 ("* ]]; then
            [[ "$2" == no || "$d" == *"(>= "* ]] && return 0
        fi
    done
    return 1
}
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6; do
    has_dep "$lib" yes || fail "Depends lacks a versioned $lib: $DEPENDS"
done
for font in fonts-noto-core fonts-noto-color-emoji fonts-material-design-icons-iconfont; do
    has_dep "$font" no || fail "Depends lacks $font: $DEPENDS"
done
check "Depends: $DEPENDS"

# ---- 3. Contents -----------------------------------------------------------------------------------
dpkg-deb --contents "$DEB" >"$WORK/contents" || fail "dpkg-deb --contents cannot read the package"
awk '$1 !~ /^d/ { print $6 }' "$WORK/contents" | sed 's|^\./||' | LC_ALL=C sort >"$WORK/files"
expected_files "$ID" | sed 's|^|usr/|' >"$WORK/expected"
diff -u "$WORK/expected" "$WORK/files" || fail "the package holds other files than expected (diff above)"
awk '{ print $6 }' "$WORK/contents" | grep -v '^\./usr/' && fail "the package has entries outside /usr"
check "contents: $(wc -l <"$WORK/files") files under /usr, as expected"

dpkg-deb -x "$DEB" "$WORK/root" || fail "dpkg-deb -x failed"
[[ $(file -b "$WORK/root/usr/bin/orvanti") == *", stripped"* ]] || fail "the packaged program is not stripped"
check "the packaged program is stripped"
# The whole /usr tree as a software centre reads it: the AppStream data and the entry it launches.
appstreamcli validate-tree --no-net --strict "$WORK/root" || fail "appstreamcli validate-tree rejects the package"
check "appstreamcli validate-tree --no-net --strict accepts the package's tree"

mkdir -p "$OUT" && cp "$DEB" "$OUT/" || fail "cannot copy the package to $OUT"
echo "PASS"
