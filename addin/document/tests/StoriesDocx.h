// A small `.docx` written part by part: a body, footnotes, and one section's header and footer,
// each given as the XML of its paragraphs (an empty story is left out of the package).
#pragma once

#include "DocxPackage.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace penroost::test {

// Every story part carries these declarations on its root element, so the XML fragments handed in
// can use the w:, r: and v: prefixes without declaring them. The v: one serves bodies with a VML
// text box. The space that ends the first two pieces keeps the joined attributes apart.
inline constexpr const char kWordNs[] =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\"";

// The tests fill this by position, so the order of the fields matters: {opening, "", header, ""}
// gives a body and a primary header, and the omitted firstHeader stays empty.
struct StoriesDocx {
    std::string body;        // paragraphs (and tables) of the main text
    // The w:id of a note has to match a w:footnoteReference in the body, since nothing here links
    // the two.
    std::string footnotes;   // <w:footnote w:id="1">...</w:footnote> elements
    std::string header;      // paragraphs of the section's primary header
    std::string footer;      // paragraphs of its primary footer
    std::string firstHeader; // paragraphs of its first page's own header (the section then has one)
};

// A paragraph of one run of text.
inline std::string Para(const std::string &text) {
    // The text goes in as it stands, so a caller must already have escaped & and <. Without
    // xml:space, a blank at either end of the text could be dropped, and character positions would
    // shift.
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// Each non-empty story is entered in step in the content types, the document's relationships and
// the list of parts, and headers and footers in the section properties too. The strings stay open
// until all stories are in.
inline void WriteStoriesDocx(const std::string &path, const StoriesDocx &d) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    const std::string ct = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string types = decl +
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" "
                        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Override PartName=\"/word/document.xml\" ContentType=\"" +
                        ct + "document.main+xml\"/>";
    // These relationships belong to word/document.xml, so their targets are relative to word/:
    // "header1.xml" means word/header1.xml. Each id is fixed for its story, so leaving one out
    // only makes a gap.
    std::string rels =
        decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::string sect = "<w:sectPr>";
    std::vector<std::pair<std::string, std::optional<std::string>>> parts;
    // Footnotes need no entry in the section properties; the body refers to them note by note.
    if (!d.footnotes.empty()) {
        types += "<Override PartName=\"/word/footnotes.xml\" ContentType=\"" + ct + "footnotes+xml\"/>";
        rels += "<Relationship Id=\"rId1\" Type=\"" + rel + "footnotes\" Target=\"footnotes.xml\"/>";
        parts.push_back(
            {"word/footnotes.xml", decl + "<w:footnotes " + kWordNs + ">" + d.footnotes + "</w:footnotes>"});
    }
    if (!d.header.empty()) {
        types += "<Override PartName=\"/word/header1.xml\" ContentType=\"" + ct + "header+xml\"/>";
        rels += "<Relationship Id=\"rId2\" Type=\"" + rel + "header\" Target=\"header1.xml\"/>";
        sect += "<w:headerReference w:type=\"default\" r:id=\"rId2\"/>";
        parts.push_back({"word/header1.xml", decl + "<w:hdr " + kWordNs + ">" + d.header + "</w:hdr>"});
    }
    if (!d.footer.empty()) {
        types += "<Override PartName=\"/word/footer1.xml\" ContentType=\"" + ct + "footer+xml\"/>";
        rels += "<Relationship Id=\"rId3\" Type=\"" + rel + "footer\" Target=\"footer1.xml\"/>";
        sect += "<w:footerReference w:type=\"default\" r:id=\"rId3\"/>";
        parts.push_back({"word/footer1.xml", decl + "<w:ftr " + kWordNs + ">" + d.footer + "</w:ftr>"});
    }
    if (!d.firstHeader.empty()) {
        types += "<Override PartName=\"/word/header2.xml\" ContentType=\"" + ct + "header+xml\"/>";
        rels += "<Relationship Id=\"rId4\" Type=\"" + rel + "header\" Target=\"header2.xml\"/>";
        sect += "<w:headerReference w:type=\"first\" r:id=\"rId4\"/>";
        parts.push_back({"word/header2.xml", decl + "<w:hdr " + kWordNs + ">" + d.firstHeader + "</w:hdr>"});
    }
    // The schema wants the header and footer references before the page size and titlePg after the
    // margins. Without titlePg the "first" header would be in the package but not used for the
    // first page. The page is A4, in twentieths of a point.
    sect += "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" "
            "w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>" +
            std::string(d.firstHeader.empty() ? "" : "<w:titlePg/>") + "</w:sectPr>";
    // The fixed parts go in front, but only now, when the strings they close are complete. With
    // only a header set, the package has five parts: these four and word/header1.xml. The rId1 in
    // _rels/.rels doesn't clash with the footnotes' rId1, as ids are unique only within one
    // relationships part.
    parts.insert(
        parts.begin(),
        {{"[Content_Types].xml", types + "</Types>"},
         {"_rels/.rels", decl +
                             "<Relationships "
                             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" Type=\"" +
                             rel + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
         {"word/_rels/document.xml.rels", rels + "</Relationships>"},
         {"word/document.xml",
          decl + "<w:document " + kWordNs + "><w:body>" + d.body + sect + "</w:body></w:document>"}});
    wordproc::WritePackage(path, nullptr, parts);
}

} // namespace penroost::test
