#!/usr/bin/env bash
# penroost-run prefs dump on an empty home lists every preference with its default and
# stored form and writes nothing; penroost-run exports lists the library's 60 commands.
set -euo pipefail
run=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$(env -u VELLICOR_CONFIG_DIR HOME="$home" XDG_CONFIG_HOME="$home/.config" "$run" prefs dump)
[ -z "$(find "$home" -mindepth 1 -print -quit)" ] || fail "prefs dump wrote into the home: $(find "$home")"

keys=$(printf '%s\n' "$out" | grep -vc '^#')
[ "$keys" -eq 60 ] || fail "expected 60 keys, got $keys"
[ "$(printf '%s\n' "$out" | grep -v '^#' | cut -f1 | sort | uniq -d)" = "" ] || fail "a key is listed twice"
printf '%s\n' "$out" | grep -v '^#' | awk -F'\t' 'NF != 5 || $5 != "not stored" { bad = 1 } END { exit bad }' ||
    fail "every line has five fields and nothing is stored"

expect() {
    printf '%s\n' "$out" | grep -xF "$1" >/dev/null || fail "missing line: $1"
}
tab=$'\t'
expect "Penroost\\Active Application${tab}Common::CPrefInt${tab}0${tab}REG_DWORD 0${tab}not stored"
expect "Addin\\Preferences\\ScanInterval${tab}CProfileInt${tab}30${tab}REG_DWORD 30${tab}not stored"
expect "Addin\\Preferences\\AutoBringToFront${tab}CProfileBool${tab}true${tab}REG_SZ \"T\"${tab}not stored"
expect "Addin\\KeyCommands\\QVInsertNote${tab}KeyCommandPref${tab}Alt+0${tab}REG_SZ \"48 1024 0 0\"${tab}not stored"
expect "Addin\\KeyCommands\\InstantFormatting${tab}KeyCommandPref${tab}none${tab}REG_SZ \"00 0000 0 0\"${tab}not stored"
expect "Plugins\\WebServices\\Desktop Server${tab}Common::CPrefBool${tab}true${tab}REG_MULTI_SZ \"T\"${tab}not stored"
expect "Preferences\\PrefsString(033)${tab}Common::CPrefString${tab}\"NOTE:\"${tab}REG_MULTI_SZ \"NOTE:\"${tab}not stored"
expect "Preferences\\OpenLibsAtStarup${tab}Common::CPrefInt${tab}0${tab}REG_DWORD 0${tab}not stored"
expect "Preferences\\FindFullTextMaxRecords${tab}Common::CPrefInt${tab}1000${tab}REG_DWORD 1000${tab}not stored"

exports=$("$run" exports)
[ "$(printf '%s\n' "$exports" | wc -l)" -eq 60 ] || fail "expected 60 exports"
for family in QV:22 QVW:18 VL:20; do
    n=$(printf '%s\n' "$exports" | awk -F'\t' -v f="${family%%:*}" '$2 == f' | wc -l)
    [ "$n" -eq "${family##*:}" ] || fail "family ${family%%:*}: $n exports"
done
printf '%s\n' "$exports" | grep -xF "VLGotoVellicor${tab}VL${tab}GoToLibraryProgram" >/dev/null || fail "VLGotoVellicor"
printf '%s\n' "$exports" | grep -xF "QVPromo${tab}QV${tab}ShowPromo" >/dev/null || fail "QVPromo"

# A library that lacks the commands is reported, not listed.
if "$run" exports /nonexistent/libpenroost.so 2>/dev/null; then fail "a missing library succeeded"; fi
echo "prefs dump and exports: ok"
