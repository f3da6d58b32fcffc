#!/usr/bin/env bash
# Installs the build into a scratch root and checks that it holds exactly what
# a desktop needs to list the program in its menu, show its icon and start it.
#
#   install_tree.sh BUILD_DIR
set -euo pipefail

build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

sizes="32 48 64 128 256"
expected=(usr/bin/gearcalc usr/bin/gearcalc-cli usr/share/applications/gearcalc.desktop
          usr/share/icons/hicolor/scalable/apps/gearcalc.svg)
for s in $sizes; do
    expected+=("usr/share/icons/hicolor/${s}x${s}/apps/gearcalc.png")
done
want=$(printf '%s\n' "${expected[@]}" | sort)
got=$(cd "$root" && find . -type f -printf '%P\n' | sort)
if [ "$got" != "$want" ]; then
    fail "installed files differ from the expected ones:"
    diff <(echo "$want") <(echo "$got") >&2 || true
fi

[ -x "$root/usr/bin/gearcalc" ] || fail "usr/bin/gearcalc is not executable"

entry=$root/usr/share/applications/gearcalc.desktop
if [ -f "$entry" ]; then
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not installed in usr/bin"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "Icon=$icon has no scalable image"
fi

for s in $sizes; do
    png=$root/usr/share/icons/hicolor/${s}x${s}/apps/gearcalc.png
    [ -f "$png" ] || continue
    file -b "$png" | grep -q "^PNG image data, $s x $s, 8-bit/color RGBA" ||
        fail "${s}x${s} icon is $(file -b "$png")"
done
svg=$root/usr/share/icons/hicolor/scalable/apps/gearcalc.svg
if [ -f "$svg" ]; then
    file -b "$svg" | grep -q '^SVG' || fail "the scalable icon is $(file -b "$svg")"
fi

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "installed tree complete: ${#expected[@]} files"
