"""The smallest .docx the add-in reads: a package holding only word/document.xml.

    from body_docx import W, write_body_docx
    write_body_docx(path, body_xml)   # body_xml: the paragraphs inside <w:body>
"""
import zipfile

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'

TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="' + R + '/officeDocument" Target="word/document.xml"/></Relationships>')


def write_body_docx(path, body_xml, compression=zipfile.ZIP_DEFLATED):
    doc = '<?xml version="1.0" encoding="UTF-8"?><w:document ' + W + '><w:body>' + body_xml + '</w:body></w:document>'
    with zipfile.ZipFile(path, 'w', compression) as z:
        z.writestr('[Content_Types].xml', TYPES)
        z.writestr('_rels/.rels', RELS)
        z.writestr('word/document.xml', doc)
