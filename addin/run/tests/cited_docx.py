#!/usr/bin/env python3
"""Small .docx documents with temporary citations, for penroost-run format's tests and benchmark.

  cited_docx.py fixture OUT.docx
      the end-to-end fixture: a title, citations in the body (one group of two, one with
      pages) and one in a footnote, and a paragraph that is not a citation.
  cited_docx.py tables OUT.docx
      citations before, in and after a table (one cell holds a citation with pages), in a
      footnote and in an endnote, for the round trips of formatting, unformatting and restyling on both backends.
  cited_docx.py scripts OUT.docx
      notes, prefixes and suffixes in Polish, Greek and Japanese, in the body and a footnote,
      for the round trip of every character through the main program.
  cited_docx.py bench DIR CITATIONS REFERENCES PAGES
      DIR/bench.docx with temporary citations of REFERENCES references spread over PAGES pages
      of text, DIR/bench.md with the same text and citations for pandoc, DIR/refs.json (CSL JSON)
      and DIR/records.tsv (author, year, title of each reference, for the library).

A paragraph is written as text in which ^[...] marks a footnote; a list of texts is a table of
one row, one cell for each.
"""
import json
import os
import random
import sys
import zipfile
from xml.sax.saxutils import escape

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'


def run(text):
    return '<w:r><w:t xml:space="preserve">%s</w:t></w:r>' % escape(text)


ENDNOTES = []


def paragraph(text, notes):
    """The body paragraph's XML; each ^[...] becomes a footnote appended to `notes`, each
    ^e[...] an endnote appended to ENDNOTES."""
    out, i = [], 0
    while True:
        j = text.find('^', i)
        if j < 0:
            out.append(run(text[i:]))
            break
        endnote = text.startswith('^e[', j)
        k = text.index(']', j)  # notes hold no bracket of their own
        out.append(run(text[i:j]))
        (ENDNOTES if endnote else notes).append(text[j + (3 if endnote else 2):k])
        kind = 'endnote' if endnote else 'footnote'
        out.append('<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:%sReference w:id="%d"/></w:r>'
                   % (kind, len(ENDNOTES if endnote else notes) + 1))
        i = k + 1
    return '<w:p>%s</w:p>' % ''.join(out)


def table(cells, notes):
    """A table of one row; each cell holds one paragraph."""
    return ('<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid>%s</w:tblGrid><w:tr>%s</w:tr></w:tbl>'
            % (''.join('<w:gridCol w:w="4000"/>' for _ in cells),
               ''.join('<w:tc><w:tcPr><w:tcW w:w="4000" w:type="dxa"/></w:tcPr>%s</w:tc>' % paragraph(c, notes)
                       for c in cells)))


def write_docx(path, paragraphs, title=None):
    notes = []
    body = []
    if title:
        body.append('<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>%s</w:t></w:r></w:p>'
                    % escape(title))
    body += [table(p, notes) if isinstance(p, list) else paragraph(p, notes) for p in paragraphs]
    document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document %s><w:body>%s'
                '<w:sectPr><w:pgSz w:w="12240" w:h="15840"/></w:sectPr></w:body></w:document>' % (W, ''.join(body)))
    sep = ('<w:footnote w:type="separator" w:id="0"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>'
           '<w:footnote w:type="continuationSeparator" w:id="1"><w:p><w:r><w:continuationSeparator/></w:r></w:p>'
           '</w:footnote>')
    footnotes = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:footnotes %s>%s%s</w:footnotes>'
                 % (W, sep, ''.join('<w:footnote w:id="%d"><w:p><w:r><w:footnoteRef/></w:r>%s</w:p></w:footnote>'
                                    % (n + 2, run(' ' + t)) for n, t in enumerate(notes))))
    types = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/word/document.xml" ContentType="application/'
             'vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
             '<Override PartName="/word/footnotes.xml" ContentType="application/'
             'vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"/></Types>')
    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="%s/officeDocument" Target="word/document.xml"/></Relationships>' % R)
    docrels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
               '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="%s/footnotes" Target="footnotes.xml"/></Relationships>' % R)
    if ENDNOTES:
        esep = sep.replace('w:footnote', 'w:endnote')
        endnotes = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:endnotes %s>%s%s</w:endnotes>'
                    % (W, esep, ''.join('<w:endnote w:id="%d"><w:p><w:r><w:endnoteRef/></w:r>%s</w:p></w:endnote>'
                                        % (n + 2, run(' ' + t)) for n, t in enumerate(ENDNOTES))))
        types = types.replace('</Types>', '<Override PartName="/word/endnotes.xml" ContentType="application/'
                              'vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml"/></Types>')
        docrels = docrels.replace('</Relationships>', '<Relationship Id="rId2" Type="%s/endnotes" '
                                  'Target="endnotes.xml"/></Relationships>' % R)
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', types)
        z.writestr('_rels/.rels', rels)
        z.writestr('word/_rels/document.xml.rels', docrels)
        z.writestr('word/document.xml', document)
        z.writestr('word/footnotes.xml', footnotes)
        if ENDNOTES:
            z.writestr('word/endnotes.xml', endnotes)


FIXTURE = [
    'Tides shape the coast {Smith, 1999} and the birds follow them {Jones, 2001; Smith, 2003}.',
    'The estuary was mapped twice {Smith, 2003@45}.^[As the survey showed {Jones, 2001}.]',
    'Braces around {Nobody, 1066} stay as typed.',
]

TABLES = [
    'Before the table {Jones, 2001} and {Smith, 1999; Smith, 2003} and again {Jones, 2001}.',
    ['The cell cites {Smith, 2003@12}', 'A cell without one'],
    'After the table {Jones, 2001}.^[The note cites {Smith, 1999}.]^e[The endnote cites {Smith, 2003}.]',
]

SCRIPTS = [
    'Counts were taken {NOTE:Counts in \u0141\u00f3d\u017a, 2020 \u2014 \u2265 5} on the marsh.',
    'The birds {Smith, 1999 1 /id /pt "see \u0141\u00f3d\u017a" /ft "\u03ba\u03b1\u03b9 \u03b1\u03bb\u03bb\u03ac"@12} '
    'come back {Jones, 2001 3 /id /pt "\u53c2\u7167" /ft "\u307b\u304b"}.',
    'The tide {NOTE:\u03c3\u03b7\u03bc\u03b5\u03af\u03c9\u03c3\u03b7 \u03b1}'
    '^[The note says {NOTE:\u6f6e\u306e\u8a18\u9332 \u4e2d\u6587}.]',
]

WORDS = ('salt marsh estuary tide sediment heron channel flood plain survey sample season current '
         'dune shore wetland reed mud basin inlet delta').split()


def bench(folder, citations, references, pages):
    rnd = random.Random(7)
    refs = [('Author%03d' % i, str(1950 + i % 70), 'Study of %s number %d' % (WORDS[i % len(WORDS)], i))
            for i in range(references)]
    # Every reference is cited at least once; the rest at random.
    cited = list(range(references)) + [rnd.randrange(references) for _ in range(citations - references)]
    rnd.shuffle(cited)
    per_page = 6
    paragraphs, md = [], []
    k = 0
    total = pages * per_page
    for p in range(total):
        words = ' '.join(rnd.choice(WORDS) for _ in range(70))
        text, mdtext = words.capitalize(), words.capitalize()
        while k < citations and k * total // citations <= p:
            a, y, _ = refs[cited[k]]
            text += ' {%s, %s}' % (a, y)
            mdtext += ' [@r%03d]' % cited[k]
            k += 1
        paragraphs.append(text + '.')
        md.append(mdtext + '.')
    write_docx(os.path.join(folder, 'bench.docx'), paragraphs)
    with open(os.path.join(folder, 'bench.md'), 'w') as f:
        f.write('\n\n'.join(md) + '\n\n# References\n')
    csl = [{'id': 'r%03d' % i, 'type': 'article-journal', 'title': t,
            'author': [{'family': a, 'given': 'A.'}], 'issued': {'date-parts': [[int(y)]]}}
           for i, (a, y, t) in enumerate(refs)]
    with open(os.path.join(folder, 'refs.json'), 'w') as f:
        json.dump(csl, f)
    with open(os.path.join(folder, 'records.tsv'), 'w') as f:
        for a, y, t in refs:
            f.write('%s\t%s\t%s\n' % (a, y, t))


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == 'fixture':
        write_docx(sys.argv[2], FIXTURE, title='Coastal notes')
    elif len(sys.argv) == 3 and sys.argv[1] == 'tables':
        write_docx(sys.argv[2], TABLES, title='Tables and notes')
    elif len(sys.argv) == 3 and sys.argv[1] == 'scripts':
        write_docx(sys.argv[2], SCRIPTS, title='Notes in every script')
    elif len(sys.argv) == 6 and sys.argv[1] == 'bench':
        bench(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
    else:
        sys.exit(__doc__)
