// What the `.docx` reader keeps of a package for the writer: the zip entries and the XML
// trees of the parts it read into the model.
#pragma once

#include "Docx.h"
#include "DocxPackage.h"
#include "RawXml.h"

#include <set>
#include <string>
#include <vector>

namespace wordproc {

struct XmlPart {
    std::string name; // zip entry name, empty when the package has none
    XmlTree tree;
    bool Present() const { return !name.empty(); }
};

class DocxSource {
public:
    DocxPackage package;
    XmlPart document;
    XmlPart footnotes, endnotes, comments; // by story type 2, 3, 4
    std::vector<XmlPart> headers;          // the header and footer parts read, in reading order
    XmlPart settings;
    XmlPart sources;
    std::string documentRelsName;              // "word/_rels/document.xml.rels"
    std::set<const XmlNode *> boundParagraphs; // paragraphs read into a story
    std::set<const XmlNode *> boundNotes;      // note and comment elements read

    // The part read under a name (the main part, notes, headers and footers), or none.
    const XmlPart *PartNamed(const std::string &name) const {
        for (const XmlPart *p : {&document, &footnotes, &endnotes, &comments})
            if (p->Present() && p->name == name)
                return p;
        for (const XmlPart &p : headers)
            if (p.name == name)
                return &p;
        return nullptr;
    }
    XmlPart *NotesPart(int storyType) {
        return storyType == wdFootnotesStory  ? &footnotes
               : storyType == wdEndnotesStory ? &endnotes
                                              : &comments;
    }
};

// Base64 of field data.
std::string Base64Encode(const std::string &bytes);
std::string Base64Decode(std::string_view text);

// Namespaces of the main part.
constexpr const char *kNsMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char *kNsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char *kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char *kNsBibliography = "http://schemas.openxmlformats.org/officeDocument/2006/bibliography";

} // namespace wordproc
