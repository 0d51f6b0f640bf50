#!/usr/bin/env bash
# Installs the build into a temporary prefix as a user's install does, and checks the tree: the
# program in a folder of its own with its English translation beside it and the command linked to
# it, the menu entry, the icon and the metadata (through the desktop's validators where they are
# installed), the manual page (read by groff without a warning, its name line found by lexgrog,
# where they are installed); that the installed program starts from its link; and that removing
# what the install manifest lists leaves nothing behind.
set -u
build=$1
prefix=$(mktemp -d)
manifest="$build/install_manifest.txt"
kept=$(mktemp)
[ -f "$manifest" ] && cp "$manifest" "$kept" # a real install's manifest is the user's way to uninstall
trap 'rm -rf "$prefix"; if [ -s "$kept" ]; then mv "$kept" "$manifest"; else rm -f "$kept"; fi' EXIT
fail() { echo "$*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
id=example.tessaly.tessaly
for file in lib/tessaly/tessaly lib/tessaly/tessaly_en.qm share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$id.png \
  share/man/man1/tessaly.1.gz share/doc/tessaly/copyright share/doc/tessaly/changelog.gz; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/lib/tessaly/tessaly" ] || fail "the program is not executable"
[ "$(readlink "$prefix/bin/tessaly")" = ../lib/tessaly/tessaly ] || fail "bin/tessaly is not a link to ../lib/tessaly/tessaly"
grep -qx "Exec=tessaly %f" "$prefix/share/applications/$id.desktop" || fail "the menu entry does not start tessaly with the file opened"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the menu entry is not valid"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null \
    || fail "the metadata is not valid: $(appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml")"
fi
manual="$prefix/share/man/man1/tessaly.1.gz"
if command -v groff >/dev/null; then
  warnings=$(zcat "$manual" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
fi
if command -v lexgrog >/dev/null; then
  lexgrog "$manual" | grep -q ': "tessaly - ' || fail "lexgrog finds no name line in the manual page: $(lexgrog "$manual")"
fi

# Still running after a second: it started, found its styles and opened its window.
QT_QPA_PLATFORM=offscreen timeout 2 "$prefix/bin/tessaly" 2>"$prefix/run.log"
[ $? = 124 ] || fail "the installed program did not start: $(cat "$prefix/run.log")"
rm -f "$prefix/run.log"

xargs -d '\n' rm -f < "$manifest"
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "left after removing what the manifest lists: $left"
echo "installed tree checked and removed by its manifest"
