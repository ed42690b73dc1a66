#!/usr/bin/env bash
# penroost-run doc list and doc setvar on a small .docx made here with python's zipfile.
set -euo pipefail
run=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

python3 - "$dir/cite.docx" <<'PY'
import base64, sys, zipfile
XML = b'<Vellicor><Cite><Author>Smith</Author><Year>1999</Year><RecNum>12</RecNum></Cite></Vellicor>'
DATA = base64.b64encode(XML + b'\0' * (len(XML) % 2)).decode()
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
doc = ('<?xml version="1.0" encoding="UTF-8"?><w:document ' + W + '><w:body><w:p>'
       '<w:r><w:t xml:space="preserve">See </w:t></w:r>'
       '<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> ADDIN TOLVEX.CITE </w:instrText></w:r>'
       '<w:r><w:fldChar w:fldCharType="begin"><w:fldData>' + DATA + '</w:fldData></w:fldChar></w:r>'
       '<w:r><w:instrText xml:space="preserve"> ADDIN QV.CITE.DATA </w:instrText></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>'
       '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>(Smith, 1999)</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>'
       '<w:r><w:footnoteReference w:id="1"/></w:r></w:p>'
       '<w:p><w:fldSimple w:instr=" ADDIN TOLVEX.REFLIST "><w:r><w:t>Smith, J. (1999).</w:t></w:r></w:fldSimple></w:p>'
       '<w:p><w:fldSimple w:instr=" ADDIN QV.CITE &lt;Quiverly&gt;&lt;Cite&gt;&lt;Author&gt;Jones&lt;/Author&gt;'
       '&lt;Year&gt;2003&lt;/Year&gt;&lt;RecNum&gt;7&lt;/RecNum&gt;&lt;/Cite&gt;&lt;Cite&gt;&lt;Author&gt;Brown&lt;/Author&gt;'
       '&lt;/Cite&gt;&lt;/Quiverly&gt; "><w:r><w:t>(Jones, 2003; Brown)</w:t></w:r></w:fldSimple></w:p>'
       '</w:body></w:document>')
notes = ('<?xml version="1.0" encoding="UTF-8"?><w:footnotes ' + W + '><w:footnote w:id="1"><w:p>'
         '<w:r><w:footnoteRef/></w:r><w:r><w:t xml:space="preserve"> Noted.</w:t></w:r></w:p></w:footnote></w:footnotes>')
settings = ('<?xml version="1.0" encoding="UTF-8"?><w:settings ' + W + '><w:docVars>'
            '<w:docVar w:name="TOLVEX.Layout" w:val="&lt;QVLayout/&gt;"/></w:docVars></w:settings>')
types = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
         '<Override PartName="/word/footnotes.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"/>'
         '<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/></Types>')
rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="' + R + '/officeDocument" Target="word/document.xml"/></Relationships>')
docrels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
           '<Relationship Id="rId1" Type="' + R + '/footnotes" Target="footnotes.xml"/>'
           '<Relationship Id="rId2" Type="' + R + '/settings" Target="settings.xml"/></Relationships>')
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name, text in [('[Content_Types].xml', types), ('_rels/.rels', rels), ('word/_rels/document.xml.rels', docrels),
                       ('word/document.xml', doc), ('word/footnotes.xml', notes), ('word/settings.xml', settings)]:
        z.writestr(name, text)
PY

out=$("$run" doc list "$dir/cite.docx")
grep -q '^story 1 main .*See \\x13 ADDIN TOLVEX.CITE ' <<<"$out" || fail "main story: $out"
grep -q '^story 2 footnotes .*Noted\.' <<<"$out" || fail "footnotes story: $out"
grep -qF '  field 1 type 81 code " ADDIN TOLVEX.CITE \x13 ADDIN QV.CITE.DATA \x15" result "(Smith, 1999)"' <<<"$out" || fail "citation field: $out"
grep -qF '    field 2 type 81 code " ADDIN QV.CITE.DATA " result "" data 92 bytes' <<<"$out" || fail "data field: $out"
grep -qF '  field 3 type 81 code " ADDIN TOLVEX.REFLIST " result "Smith, J. (1999)."' <<<"$out" || fail "bibliography: $out"
# Each citation field's citations, decoded from its data fields or inline code, of either family.
grep -A1 -F 'result "(Smith, 1999)"' <<<"$out" | grep -xF '    citation 1 author "Smith" year "1999" record "12"' >/dev/null || fail "chunked citation: $out"
grep -A1 -F 'result "Smith, J. (1999)."' <<<"$out" | grep -xF '    bibliography' >/dev/null || fail "bibliography mark: $out"
grep -A2 -F 'result "(Jones, 2003; Brown)"' <<<"$out" | tr '\n' '|' |
    grep -qF '    citation 1 author "Jones" year "2003" record "7"|    citation 2 author "Brown" year "" record ""|' ||
    fail "inline citations: $out"
grep -qxF 'variable "TOLVEX.Layout" = "<QVLayout/>"' <<<"$out" || fail "variable: $out"

# setvar changes an existing variable, adds one that differs only in case, and keeps the rest.
"$run" doc setvar "$dir/cite.docx" TOLVEX.Layout '<QVLayout Style="APA 6th"/>'
"$run" doc setvar "$dir/cite.docx" tolvex.layout 'second & "quoted"'
out2=$("$run" doc list "$dir/cite.docx")
grep -qxF 'variable "TOLVEX.Layout" = "<QVLayout Style="APA 6th"/>"' <<<"$out2" || fail "changed variable: $out2"
grep -qxF 'variable "tolvex.layout" = "second & "quoted""' <<<"$out2" || fail "added variable: $out2"
[ "$(grep -v '^variable' <<<"$out")" = "$(grep -v '^variable' <<<"$out2")" ] || fail "setvar changed more than variables"
python3 - "$dir/cite.docx" <<'PY' || fail "document.xml changed by setvar"
import base64, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
xml = b'<Vellicor><Cite><Author>Smith</Author><Year>1999</Year><RecNum>12</RecNum></Cite></Vellicor>'
assert b'<w:fldData>' + base64.b64encode(xml) + b'</w:fldData>' in z.read('word/document.xml')
assert b'w:name="tolvex.layout"' in z.read('word/settings.xml')
PY

# A long document: 5,000 citations, each with a field nested in its code, then 5,000 field
# begins that never end. Each field is listed once at its depth; the begins are no fields.
python3 - "$dir/long.docx" <<'PY'
import sys, zipfile
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
fld = lambda t: '<w:r><w:fldChar w:fldCharType="' + t + '"/></w:r>'
code = lambda t: '<w:r><w:instrText xml:space="preserve">' + t + '</w:instrText></w:r>'
cite = (fld('begin') + code(' ADDIN TOLVEX.CITE ') + fld('begin') + code(' ADDIN QV.CITE.DATA ') + fld('end') +
        fld('separate') + '<w:r><w:t>(Smith, 1999)</w:t></w:r>' + fld('end'))
body = ''.join('<w:p>' + cite + '</w:p>' for _ in range(5000))
body += '<w:p>' + (fld('begin') + code(' X ')) * 5000 + '</w:p>'
doc = '<?xml version="1.0" encoding="UTF-8"?><w:document ' + W + '><w:body>' + body + '</w:body></w:document>'
rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="' + R + '/officeDocument" Target="word/document.xml"/></Relationships>')
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('_rels/.rels', rels)
    z.writestr('word/document.xml', doc)
PY
"$run" doc list "$dir/long.docx" >"$dir/long.txt" || fail "long document not listed"
[ "$(grep -c '^  field [0-9]* type 81 code " ADDIN TOLVEX.CITE' "$dir/long.txt")" = 5000 ] || fail "citations: $(grep -c field "$dir/long.txt")"
[ "$(grep -c '^    field [0-9]* type 81 code " ADDIN QV.CITE.DATA "' "$dir/long.txt")" = 5000 ] || fail "nested fields"
grep -q '^  field 9999 type 81 code " ADDIN TOLVEX.CITE' "$dir/long.txt" || fail "numbering"
grep -q '^    field 10000 ' "$dir/long.txt" || fail "last field"
if grep -q '^ *field 10001 ' "$dir/long.txt"; then fail "an unended begin was listed as a field"; fi

# Errors: a missing file, a file that is no package, a wrong argument count.
if "$run" doc list "$dir/none.docx" 2>"$dir/err"; then fail "missing file listed"; fi
grep -q "penroost-run:" "$dir/err" || fail "error text: $(cat "$dir/err")"
echo "plain text" >"$dir/plain.docx"
if "$run" doc setvar "$dir/plain.docx" A B 2>/dev/null; then fail "text file accepted"; fi
[ "$(cat "$dir/plain.docx")" = "plain text" ] || fail "a refused file was changed"
set +e
"$run" doc list 2>/dev/null
[ $? -eq 2 ] || fail "usage exit code"
set -e
echo "doc commands: all passed"
