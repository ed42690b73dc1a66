#!/usr/bin/env bash
# penroost-run archive dump on small archives written here byte by byte.
set -euo pipefail
run=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A citation: Author "Smith", Year "1999", RecNum 12, the rest empty (strings in UTF-16).
empty='\xff\xfe\xff\x00'
printf "\xff\xfe\xff\x05S\x00m\x00i\x00t\x00h\x00\xff\xfe\xff\x041\x009\x009\x009\x00\x0c\x00\x00\x00${empty}${empty}\x00\x00\x00\x00\x01\x00\x00\x00${empty}${empty}${empty}${empty}" >"$dir/cite.bin"
out=$("$run" archive dump Citation "$dir/cite.bin")
grep -qx 'Author: "Smith"' <<<"$out" || fail "author: $out"
grep -qx 'RecNum: "12"' <<<"$out" || fail "recnum: $out"
grep -qx 'ExcludeYear: 1' <<<"$out" || fail "exclude year: $out"
grep -qx 'MDL: ""' <<<"$out" || fail "mdl: $out"

# The same bytes cut short: a clear error and exit 1.
head -c 20 "$dir/cite.bin" >"$dir/cut.bin"
if "$run" archive dump Citation "$dir/cut.bin" 2>"$dir/err"; then fail "a cut archive was accepted"; fi
grep -q "does not hold a Citation record" "$dir/err" || fail "error text: $(cat "$dir/err")"

# A figure layout: eleven values, each on a line of its own numbered from 1.
printf '\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00\x04\x00\x00\x00\x05\x00\x00\x00\x06\x00\x00\x00\x07\x00\x00\x00\x08\x00\x00\x00\x09\x00\x00\x00\x0a\x00\x00\x00\xf5\xff\xff\xff' >"$dir/fig.bin"
out=$("$run" archive dump FigureLayoutSpec "$dir/fig.bin")
grep -qx 'Value 1: 1' <<<"$out" || fail "first value: $out"
grep -qx 'Value 11: -11' <<<"$out" || fail "last value: $out"
[ "$(grep -c '^Value ' <<<"$out")" = 11 ] || fail "values: $out"

# An unknown kind and a missing file.
if "$run" archive dump Nothing "$dir/cite.bin" 2>/dev/null; then fail "unknown kind accepted"; fi
if "$run" archive dump Citation "$dir/none.bin" 2>/dev/null; then fail "missing file accepted"; fi
"$run" archive kinds | grep -x 'VL.FormatResult' >/dev/null || fail "kinds"
echo "archive dump: all passed"
