#!/usr/bin/env bash
# penroost-run --product web search against the mock web service: the words go out as prefix
# terms with the SearchLibrary action, and the rows list the service's records and the
# document's own (traveling-library) records that match, without the ones the service has.
set -euo pipefail
run=$1
mock=$2
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
mock_pid=
cleanup() {
    [ -n "$mock_pid" ] && kill "$mock_pid" 2>/dev/null && wait "$mock_pid" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

record() { # author year title
    printf '<record><ref-type>17</ref-type><contributors><authors><author>%s</author></authors></contributors><titles><title>%s</title></titles><dates><year>%s</year></dates></record>' "$1" "$3" "$2"
}
mkdir -p "$dir/rec" "$dir/log" "$dir/config" "$dir/run"
chmod 700 "$dir/run"
{ printf '<xml><records>'; record "Smith, J." 2001 "A study"; record "Smithson, K." 2001 "Cells"; printf '</records></xml>'; } \
    > "$dir/rec/SearchLibrary.result"

# A document whose citation fields carry records: one the service also has, one only here.
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$here" python3 - "$dir/cited.docx" "$(record 'Smith, J.' 2001 'A study')" "$(record 'Smith, A.' 2001 'Bones')" <<'PY'
import sys, zipfile
from xml.sax.saxutils import escape
from body_docx import write_body_docx
def field(author, rec):
    code = ' ADDIN QV.CITE <Quiverly><Cite><Author>%s</Author><Year>2001</Year>%s</Cite></Quiverly> ' % (author, rec)
    return '<w:fldSimple w:instr="%s"><w:r><w:t>(%s, 2001)</w:t></w:r></w:fldSimple>' % (escape(code, {'"': '&quot;'}), author)
write_body_docx(sys.argv[1], '<w:p><w:r><w:t xml:space="preserve">See </w:t></w:r>' + field('Smith', sys.argv[2]) +
                field('Smith', sys.argv[3]) + '</w:p>', zipfile.ZIP_STORED)
PY

"$mock" --recordings "$dir/rec" --log "$dir/log" > "$dir/mock.out" &
mock_pid=$!
for _ in $(seq 100); do grep -q '^port ' "$dir/mock.out" 2>/dev/null && break; sleep 0.05; done
port=$(sed -n 's/^port //p' "$dir/mock.out")
[ -n "$port" ] || fail "the mock service did not start"

export VELLICOR_CONFIG_DIR="$dir/config" XDG_RUNTIME_DIR="$dir/run"
out=$("$run" --product web --server "http://127.0.0.1:$port/" search --doc "$dir/cited.docx" smith 2001) \
    || fail "search failed: $out"
expected=$(printf 'Smith\t2001\tA study\tQuiverly Web\nSmith\t2001\tBones\tTraveling Library\nSmithson\t2001\tCells\tQuiverly Web')
[ "$out" = "$expected" ] || fail "rows: got
$out"
xml=$(cat "$dir"/log/*-SearchLibrary.xml)
[ "$xml" = "+smith* +2001*" ] || fail "query sent: $xml"
grep -q 'SOAPAction: "urn:quiverlyweb/soapservices/ztserver#SearchLibrary"' "$dir"/log/*-SearchLibrary.http \
    || fail "no SearchLibrary action in $(cat "$dir"/log/*-SearchLibrary.http | head -20)"

# A service that is not there: a message and a failure, no rows.
if "$run" --product web --server "http://127.0.0.1:1/" search smith > "$dir/none.out" 2> "$dir/none.err"; then
    fail "a search without a service succeeded"
fi
grep -q "could not connect to Quiverly Web" "$dir/none.err" || fail "message: $(cat "$dir/none.err")"
[ ! -s "$dir/none.out" ] || fail "rows without a service"
"$run" --product web search > /dev/null 2>&1 && fail "a search without words ran"
echo "ok"
