#!/usr/bin/env bash
# penroost-run insert-figure and layout-figures on a small .docx made here with python's
# zipfile; the results are read back with doc list and opened by LibreOffice headless.
set -euo pipefail
run=$1
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$here" python3 - "$dir" <<'PY'
import struct, sys, zlib
from body_docx import write_body_docx
d = sys.argv[1]
def png(w, h, color):
    raw = b''.join(b'\x00' + bytes(color) * w for _ in range(h))
    def chunk(t, data):
        return struct.pack('>I', len(data)) + t + data + struct.pack('>I', zlib.crc32(t + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
open(d + '/map.png', 'wb').write(png(240, 120, (200, 30, 30)))
open(d + '/chart.png', 'wb').write(png(160, 160, (30, 30, 200)))
open(d + '/map.xml', 'w').write('<FIGURE CAPTION="A red map" IMAGE="map.png"/>\n')
open(d + '/chart.xml', 'w').write('<FIGURE CAPTION="A blue chart" IMAGE="chart.png"/>\n')
open(d + '/notes.xml', 'w').write('<FIGURE CAPTION="Notes" IMAGE="notes.txt"/>\n')
open(d + '/notes.txt', 'w').write('not a picture\n')
paras = ''.join('<w:p><w:r><w:t xml:space="preserve">%s</w:t></w:r></w:p>' % t for t in
                ['Alpha paragraph speaks of a chart.', 'Beta paragraph shows the map.', 'Gamma paragraph ends it.'])
write_body_docx(d + '/in.docx', paras)
PY

cd "$dir"
# Main text of `doc list` with field codes left out.
shown() { "$run" doc list "$1" | head -1 | python3 -c '
import re, sys
t = sys.stdin.read()
t = re.sub(r"\\x13.*?\\x14", "", t)
print(t.replace("\\x15", "").replace("\\x01", "#").replace("\\x0D", "|"))'; }

"$run" insert-figure in.docx map.xml -o one.docx --after "the map" >/dev/null || fail "insert map"
"$run" insert-figure one.docx chart.xml -o two.docx --after "a chart" >/dev/null || fail "insert chart"
# The chart, referred to first, comes first; the map is renumbered; both references follow.
got=$(shown two.docx)
grep -qF 'chart(Figure 1).|#|Figure 1. A blue chart|Beta paragraph shows the map(Figure 2).|#|Figure 2. A red map|Gamma' <<<"$got" ||
    fail "two figures: $got"
"$run" doc list two.docx | grep -F 'code " ADDIN QV.FIGURE <FIGURE CAPTION="A red map" IMAGE="map.png"/>"' >/dev/null ||
    fail "figure field code"
unzip -l two.docx | grep 'word/media/vlpicture.*\.png' >/dev/null || fail "no image part in the package"

# A record whose image file is no picture is refused and nothing is written.
if "$run" insert-figure in.docx notes.xml -o bad.docx 2>err.txt; then fail "a text file was placed"; fi
grep -q 'not a picture' err.txt || fail "refusal message: $(cat err.txt)"
[ ! -e bad.docx ] || fail "a refused figure still wrote a file"

# The chart's reference deleted: layout drops the chart, renumbers the map, keeps its reference.
python3 - two.docx three.docx <<'PY'
import re, sys, zipfile
src, dst = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == 'word/document.xml':
            text = data.decode()
            first = re.search(r'<w:fldChar w:fldCharType="begin"/><w:instrText xml:space="preserve"> REF .*?'
                              r'<w:fldChar w:fldCharType="end"/>', text)
            text = text[:first.start()] + text[first.end():]
            data = text.encode()
        zout.writestr(item, data)
PY
"$run" layout-figures three.docx -o four.docx >/dev/null || fail "layout"
got=$(shown four.docx)
grep -qF 'Alpha paragraph speaks of a chart().|Beta paragraph shows the map(Figure 1).|#|Figure 1. A red map|Gamma' <<<"$got" ||
    fail "after layout: $got"

# LibreOffice opens both results with pictures, captions and references in order.
if command -v soffice >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1; then
    timeout 180 soffice -env:UserInstallation="file://$dir/profile" --headless --norestore --convert-to pdf \
        --outdir "$dir/pdf" two.docx four.docx >soffice.log 2>&1 || fail "LibreOffice: $(cat soffice.log)"
    text=$(pdftotext pdf/two.pdf - | tr '\n' '|')
    # LibreOffice shows a reference to a caption with the caption's whole text.
    grep -qE 'chart\(Figure 1[^|]*\)\.\|.*Figure 1\. A blue chart\|.*map\(Figure 2[^|]*\)\.\|.*Figure 2\. A red map' \
        <<<"$text" || fail "LibreOffice text: $text"
    text=$(pdftotext pdf/four.pdf - | tr '\n' '|')
    grep -qE 'map\(Figure 1[^|]*\)\.\|.*Figure 1\. A red map' <<<"$text" || fail "LibreOffice after layout: $text"
    grep -q 'blue chart' <<<"$text" && fail "the dropped figure still shows"
    pdfimages -list pdf/two.pdf | grep -c image | grep -x 2 >/dev/null || fail "two pictures expected in the PDF"
fi
echo OK
