#!/usr/bin/env bash
# penroost-run as the word processor: the ribbon it is handed, a custom ribbon that is
# refused, the manifest beside the library, registration in a settings folder of its own,
# citation smart tags of a document, and the add-in's life on a document.
set -euo pipefail
run=$1
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export VELLICOR_CONFIG_DIR=$dir/config XDG_DATA_HOME=$dir/data
fail() { echo "FAIL: $*"; exit 1; }
has() { printf '%s\n' "$1" | grep -F -- "$2" >/dev/null || fail "missing '$2' in: $1"; }

# The built-in ribbon: this product's groups shown, the others hidden, buttons with their commands.
out=$("$run" dump-ribbon)
has "$out" "  group VL.FormatGroup label=\"Bibliography\""
has "$out" "  group QV.FormatGroup label=\"Bibliography\" hidden"
has "$out" "button VLFindDefault label=\"Insert Citation\" image=R_FIND_CITATION-LG.PNG runs=VLFindCitations"
has "$out" "button VLGotoVellicor label=\"Go to Vellicor\" image=r_gotoVL.png runs=VLGotoVellicor"
[ "$(printf '%s\n' "$out" | grep -c ' runs=')" -eq 49 ] || fail "not 49 buttons with commands"
out=$("$run" dump-ribbon --product web)
has "$out" "  group QVW.FormatGroup label=\"Bibliography\""
has "$out" "  group QV.PromoGroup hidden"
"$run" dump-ribbon --xml | python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parseString(sys.stdin.buffer.read())' \
    || fail "the ribbon XML does not parse"

# A custom ribbon naming a library entry point instead of a command is refused.
cat >"$dir/custom.xml" <<'XML'
<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui"><ribbon><tabs><tab id="T">
<group id="VL.G"><button id="Bad" tag="DllUnregisterServer" onAction="OnButtonPressed"/>
<button id="VLHelp" onAction="system"/></group></tab></tabs></ribbon></customUI>
XML
set +e
err=$("$run" dump-ribbon "$dir/custom.xml" 2>&1 >/dev/null)
code=$?
set -e
[ "$code" -eq 1 ] || fail "custom ribbon gave $code"
has "$err" "'DllUnregisterServer' is not a command of the add-in"
has "$err" "'system' is not a call-back of the add-in"

# The manifest the build wrote names the connection class.
manifest=$(dirname "$run")/penroost-manifest.json
python3 - "$manifest" <<'PY'
import json, sys
m = json.load(open(sys.argv[1]))
classes = {c["class"]: c for c in m["classes"]}
assert classes["CConnect"]["clsid"] == "{C7E89D1A-C877-426B-AE98-27E86872622E}", classes
assert m["typeLibrary"]["libid"] == "{8A22A50D-10C5-40C7-8A41-2A401DDBB797}"
assert m["wordAddin"]["LoadBehavior"] == 3 and len(m["ribbonCallbacks"]) == 19
PY

# A host makes each class through the library the manifest names; the library may not be
# unloaded while one of its objects lives.
out=$("$run" classes)
has "$out" "Quiverly.Penroost.Connect {C7E89D1A-C877-426B-AE98-27E86872622E}: made; unload refused while it lives, allowed after"
has "$out" "Quiverly.Penroost.CiteRecognizer {15FF99BC-4177-4E86-A751-60A1B0BE6BB1}: made;"

# Registration through the library's own entries, into this run's settings only.
has "$("$run" register)" "registered"
grep -F "Quiverly.Penroost.Connect" "$dir/config/classes.settings" >/dev/null || fail "no class registered"
grep -F "LoadBehavior" "$dir/config/user.settings" >/dev/null || fail "no add-in key"
has "$("$run" unregister)" "unregistered"
if grep -F "Quiverly.Penroost.Connect" "$dir/config/classes.settings" >/dev/null; then fail "class left registered"; fi

# Smart tags of each paragraph's temporary citations.
out=$("$run" smarttags "$here/fixtures/TempCitations.docx")
has "$out" "paragraph 2: (23, 13) {Smith, 1999}"
has "$out" "paragraph 3: (30, 16) {Smith, 2003@45}"

# The add-in's life on a document: presence, this product's groups and shortcuts, a button,
# a refused entry point, shut-down; the document is saved unchanged.
mkdir -p "$dir/addin"
echo template >"$dir/addin/Vellicor Pnrt.dotm"
out=$("$run" connect "$here/fixtures/TempCitations.docx" --addin-folder "$dir/addin" \
    --press DllUnregisterServer --quit -o "$dir/out.docx" 2>&1)
has "$out" "add-in: Penroost Quiverly.Penroost.Connect {C7E89D1A-C877-426B-AE98-27E86872622E} load behaviour 3"
has "$out" "presence: org.vellicor.Presence.Vellicor_20Pnrt"
has "$out" "group shown: VL.FormatGroup"
has "$out" "key Alt+1: VLGotoVellicor"
has "$out" "pressed DllUnregisterServer: no such command"
if printf '%s\n' "$out" | grep -F "group shown: QV.FormatGroup" >/dev/null; then fail "sibling group shown"; fi
[ -s "$dir/out.docx" ] || fail "no document saved"
out=$("$run" connect "$here/fixtures/TempCitations.docx" --product qv --addin-folder "$dir/addin" 2>&1)
# Only this product's template lies beside the library: the add-in settles on it.
has "$out" "presence: org.vellicor.Presence.Vellicor_20Pnrt"
echo OK
