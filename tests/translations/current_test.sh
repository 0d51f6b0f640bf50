#!/usr/bin/env bash
# The committed translation file holds the texts of the sources as lupdate finds them now: a text
# added, changed or removed without `ninja lupdate` fails here rather than showing in Chinese on
# an English desktop.
set -u
lupdate=$1
source=$2
IFS=';' read -r -a folders <<< "$3"
shift 3
copy=$(mktemp --suffix=.ts)
trap 'rm -f "$copy"' EXIT
cp "$source/translations/tessaly_en.ts" "$copy"
(cd "$source" && "$lupdate" "$@" "${folders[@]}" -extensions cpp,h -ts "$copy" >/dev/null) || exit 1
diff -u "$source/translations/tessaly_en.ts" "$copy" || { echo "tessaly_en.ts is not current: run ninja lupdate and translate"; exit 1; }
