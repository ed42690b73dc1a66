#!/bin/sh
# The ostrel command line end to end: edits a copy of the shipped VUZ filter
# with the test script, saves it, checks it, and lists it as expected; a bad
# script line fails without touching the filter.
# Usage: ostrel-cli.sh OSTREL SOURCE_DIR
set -eu
ostrel=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELLICOR_CONFIG_DIR="$work/config" HOME="$work"
cp "$src/content/Import/VUZ.cap" "$work/VUZ.cap"
sed "s|MEDLINE|\"$src/content/Import/Medline.cap\"|" "$src/testdata/filtereditor/vuz-edits.txt" >"$work/edits.txt"
"$ostrel" --edit "$work/edits.txt" "$work/VUZ.cap"
"$ostrel" --check "$work/VUZ.cap"
"$ostrel" --dump "$work/VUZ.cap" >"$work/dump.txt"
iconv -f CP1252 -t UTF-8 "$src/testdata/filtereditor/vuz-edited.dump" >"$work/expected.txt"
cmp "$work/dump.txt" "$work/expected.txt"
cp "$work/VUZ.cap" "$work/before.cap"
printf 'add-database\nno-such-edit\n' >"$work/bad.txt"
if "$ostrel" --edit "$work/bad.txt" "$work/VUZ.cap" 2>"$work/err.txt"; then
    echo "a bad script was accepted"; exit 1
fi
grep -q "line 2: unknown command: no-such-edit" "$work/err.txt"
cmp "$work/VUZ.cap" "$work/before.cap"
# A script that changes nothing still writes --output, and the copy reads back the same.
printf '# nothing to change\n' >"$work/nothing.txt"
"$ostrel" --edit "$work/nothing.txt" "$work/VUZ.cap" --output "$work/Same.cap"
"$ostrel" --dump "$work/Same.cap" >"$work/same-dump.txt"
"$ostrel" --dump "$work/VUZ.cap" >"$work/orig-dump.txt"
cmp "$work/same-dump.txt" "$work/orig-dump.txt"
# A script that is not UTF-8 (a Latin-1 e-acute), or that holds a character a filter cannot
# store, is refused with the line named, and the filter is left as it was.
for bad in 'name "Caf\351" "x"' 'name "\344\270\255" "x"'; do
    printf 'add-database\n'"$bad"'\n' >"$work/bad.txt"
    if "$ostrel" --edit "$work/bad.txt" "$work/VUZ.cap" 2>"$work/err.txt"; then
        echo "a script with text that cannot be stored was accepted"; exit 1
    fi
    grep -q "line 2 " "$work/err.txt"
    cmp "$work/VUZ.cap" "$work/before.cap"
done
# The window program without a screen: a filter that cannot be opened is reported
# and the program goes on with the next (a path with spaces, one argument).
cp "$src/content/Import/VUZ.cap" "$work/My Filter.cap"
"$ostrel" --headless "$work/missing.cap" "$work/My Filter.cap" 2>"$work/err.txt"
grep -q "missing.cap" "$work/err.txt"
echo "ostrel command line: ok"
