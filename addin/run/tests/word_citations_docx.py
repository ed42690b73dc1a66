#!/usr/bin/env python3
"""A small .docx with the word processor's own citations, as a person writing with them has it.

  word_citations_docx.py OUT.docx [--missing-source]

A paragraph of text with two CITATION fields in citation content controls (one citing two
sources with pages, one suppressing the author), the word processor's bibliography field, and
the document's sources part (customXml/item1.xml, root b:Sources) with two book sources.
With --missing-source a third CITATION field names a source the part does not hold (the
person deleted it from the word processor's source manager).
"""
import sys
import zipfile
from xml.sax.saxutils import escape

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
B = 'http://schemas.openxmlformats.org/officeDocument/2006/bibliography'


def run(text):
    return '<w:r><w:t xml:space="preserve">%s</w:t></w:r>' % escape(text)


def citation(cid, code, shown):
    return ('<w:sdt><w:sdtPr><w:id w:val="%d"/><w:citation/></w:sdtPr><w:sdtContent>'
            '<w:r><w:fldChar w:fldCharType="begin"/></w:r>'
            '<w:r><w:instrText xml:space="preserve">%s</w:instrText></w:r>'
            '<w:r><w:fldChar w:fldCharType="separate"/></w:r>%s'
            '<w:r><w:fldChar w:fldCharType="end"/></w:r></w:sdtContent></w:sdt>') % (cid, escape(code), run(shown))


def source(tag, last, first, year, title, city, publisher):
    return ('<b:Source><b:Tag>%s</b:Tag><b:SourceType>Book</b:SourceType><b:Guid>{%s}</b:Guid>'
            '<b:Author><b:Author><b:NameList><b:Person><b:Last>%s</b:Last><b:First>%s</b:First>'
            '</b:Person></b:NameList></b:Author></b:Author><b:Title>%s</b:Title><b:Year>%s</b:Year>'
            '<b:City>%s</b:City><b:Publisher>%s</b:Publisher><b:RefOrder>1</b:RefOrder></b:Source>'
            % (tag, '6A1C0F3E-2B44-4D0A-9C1E-%012d' % len(tag + year), last, first, title, year, city, publisher))


body = ''.join([
    '<w:p><w:pPr><w:pStyle w:val="Title"/></w:pPr>%s</w:p>' % run('Coastal notes'),
    '<w:p>%s%s%s%s%s%s</w:p>' % (
        run('Tides shape the coast '),
        citation(101, ' CITATION Smi99 \\p 12 \\m Jon03 \\p 4-5 \\l 1033 ', '(Smith, 1999, p. 12; Jones, 2003, pp. 4-5)'),
        run(' and, as Jones found '),
        citation(102, ' CITATION Jon03 \\n  \\l 1033 ', '(2003)'),
        run(', the birds follow them.'),
        (run(' Ghosts walk the shore ') + citation(103, ' CITATION Gho07 \\l 1033 ', '(Ghost, 2007)')
         if '--missing-source' in sys.argv[2:] else '')),
    '<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> BIBLIOGRAPHY </w:instrText></w:r>'
    '<w:r><w:fldChar w:fldCharType="separate"/></w:r>%s<w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>'
    % run('Jones, A. (2003). Salt marshes. Leith: Firth Press.'),
    '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/></w:sectPr>',
])
document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document %s><w:body>%s</w:body></w:document>'
            % (W, body))
sources = ('<?xml version="1.0" encoding="UTF-8" standalone="no"?><b:Sources SelectedStyle="\\APASixthEditionOfficeOnline.xsl" '
           'StyleName="APA" Version="6" xmlns:b="%s" xmlns="%s">%s%s</b:Sources>'
           % (B, B, source('Smi99', 'Smith', 'Ann', '1999', 'Tides of the North Sea', 'Aberdeen', 'Granite Books'),
              source('Jon03', 'Jones', 'Alan', '2003', 'Salt marshes', 'Leith', 'Firth Press')))
item_props = ('<?xml version="1.0" encoding="UTF-8" standalone="no"?><ds:datastoreItem ds:itemID="{5C2B1E0A-6F7D-4E8B-9A3C-1D2E3F405162}" '
              'xmlns:ds="http://schemas.openxmlformats.org/officeDocument/2006/customXml"><ds:schemaRefs>'
              '<ds:schemaRef ds:uri="%s"/></ds:schemaRefs></ds:datastoreItem>' % B)
types = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
         '<Override PartName="/customXml/itemProps1.xml" ContentType="application/vnd.openxmlformats-officedocument.customXmlProperties+xml"/>'
         '</Types>')
rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="%s/officeDocument" Target="word/document.xml"/></Relationships>' % R)
doc_rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="%s/customXml" Target="../customXml/item1.xml"/></Relationships>' % R)
item_rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
             '<Relationship Id="rId1" Type="%s/customXmlProps" Target="itemProps1.xml"/></Relationships>' % R)

with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name, text in [('[Content_Types].xml', types), ('_rels/.rels', rels), ('word/_rels/document.xml.rels', doc_rels),
                       ('word/document.xml', document), ('customXml/item1.xml', sources),
                       ('customXml/_rels/item1.xml.rels', item_rels), ('customXml/itemProps1.xml', item_props)]:
        z.writestr(name, text)
