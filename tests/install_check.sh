#!/bin/sh
# Installs the built game into a scratch prefix, moves the prefix, runs the installed game from
# another folder headless to a screenshot of the main menu, and builds the Debian package.
# Usage: install_check.sh BUILD_DIR
set -eu
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install check: $*"; exit 1; }

cmake --install "$build" --prefix "$tmp/first" >/dev/null || fail "cmake --install failed"
mv "$tmp/first" "$tmp/moved"   # the game must not depend on where it was installed
prefix=$tmp/moved
for f in bin/repairtown share/repairtown/assets/manifest.json share/repairtown/assets/fonts \
         share/applications/repairtown.desktop share/icons/hicolor/scalable/apps/repairtown.svg \
         share/icons/hicolor/256x256/apps/repairtown.png; do
    [ -e "$prefix/$f" ] || fail "missing $f"
done
grep -q '^Exec=repairtown$' "$prefix/share/applications/repairtown.desktop" || fail "desktop entry has no Exec"
grep -q '^Icon=repairtown$' "$prefix/share/applications/repairtown.desktop" || fail "desktop entry has no Icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/repairtown.desktop" || fail "desktop entry not valid"
fi

mkdir -p "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere"
HOME=$tmp/home XDG_DATA_HOME=$tmp/home/data "$prefix/bin/repairtown" --headless --seconds 2 \
    --screenshot menu.png --dump-state state.json >run.log 2>&1 || { cat run.log; fail "the installed game failed"; }
grep -q "assets from $prefix/bin/../share/repairtown/assets" run.log || { cat run.log; fail "assets not found beside the binary"; }
[ "$(head -c 8 menu.png | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no PNG screenshot"
[ "$(wc -c <menu.png)" -gt 20000 ] || fail "the screenshot is nearly empty"
grep -q '"scene": "1. Main Menu Scene"' state.json || fail "the installed game did not open the main menu"
[ -f "$tmp/home/data/RepairTown/RepairTown/settings.json" ] || fail "no settings in the preference folder"
[ ! -e settings.json ] || fail "settings written into the working folder"
echo "installed size: $(du -sk "$prefix" | cut -f1) KiB"

if command -v dpkg-deb >/dev/null && command -v cpack >/dev/null; then
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
        { cat "$tmp/cpack.log"; fail "the Debian package did not build"; }
    deb=$(ls "$tmp/pkg"/*.deb)
    dpkg-deb --contents "$deb" >"$tmp/contents"
    for f in ./usr/bin/repairtown ./usr/share/repairtown/assets/manifest.json \
             ./usr/share/applications/repairtown.desktop ./usr/share/icons/hicolor/scalable/apps/repairtown.svg; do
        grep -q " $f\$" "$tmp/contents" || fail "package lacks $f"
    done
    dpkg-deb --field "$deb" Package Depends Installed-Size
fi
echo "install check passed"
