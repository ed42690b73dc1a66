// The XML records document: the DOM tree that the XML export builds record by
// record and serialises in UTF-8, and that the XML import parses and reads back.
//
// Contract: the XML library is initialised once per process, on first use, and
// stays so (documents may live on other objects meanwhile). Parsing reads a document
// type declaration but never its external subset, refuses entity declarations and
// external entities, bounds the document's size, its nesting and the attributes of one
// element (a first linear pass refuses what is past them, so reading stays linear in the
// text), and reports the library's first error with its line. Text crosses between the
// program's Windows-1252 text and the library's UTF-16 strings. One thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <xercesc/dom/DOM.hpp>

#include "CStyledString.h"

class TDBMBaseRefFieldType;
class TDBMDataBase;
class TDBMString;
class TVuzDate;
class TDBMReference;
class VLDBRecord;

// True when the XML library is ready; initialises it on the first call.
bool EnsureXmlLibrary();

// Windows-1252 text <-> UTF-16 (unmappable characters become "?").
std::u16string ToXmlText(const std::string &narrow);
std::string FromXmlText(const XMLCh *wide);

// A field text as a styled string (stored RTF read, plain text one plain run).
CStyledString StyledOf(const TDBMString &text);
// Dates in the records document: "1999/3/15=other", "500 BC", "45 AD".
std::string XmlDateText(const TVuzDate &date);
bool ParseXmlDateText(const std::string &text, TVuzDate &out);

// Deletes control characters that XML cannot carry; keeps tab, CR and LF.
std::string &RemoveNonPrintable(std::string &text);
// The bullet 0x95 becomes "*", the long dashes 0x96 and 0x97 become "-".
std::string &ReplaceTypographicDashes(std::string &text);

struct XmlStyleAttributes {
    std::string face, font, size;
};
XmlStyleAttributes StyleRunToAttributes(const CStyleRun &run, uint16_t &previousFlags);
CStyleRun AttributesToStyleRun(const std::string &font, const std::string &face, const std::string &size);

// Reference types between the program's numbering and the XML numbering.
int RefTypeToXml(int refType);
int RefTypeFromXml(int xmlType);

class WRT_Document {
public:
    virtual ~WRT_Document();
    WRT_Document(const WRT_Document &) = delete;
    WRT_Document &operator=(const WRT_Document &) = delete;

    xercesc::DOMElement *CreateElement(const char *name);
    xercesc::DOMElement *CreateTextElement(const char *name, std::string text);
    xercesc::DOMElement *CreateStyledElement(const char *name, const CStyledString &text);
    void SetAttribute(xercesc::DOMElement *element, const char *name, const std::string &value);
    void AppendChild(xercesc::DOMNode *parent, xercesc::DOMNode *child);

    CStyledString ReadStyledText(const xercesc::DOMNode *node) const;
    void ReadStyledElement(CStyledString &out, const xercesc::DOMNode *node) const;
    static std::string GetElementText(const xercesc::DOMNode *element);
    static std::string GetAttribute(const xercesc::DOMNode *element, const char *name);
    static std::string NodeName(const xercesc::DOMNode *node);

    // The whole document as UTF-8 text with the XML declaration; empty without a document.
    std::string Serialize() const;
    xercesc::DOMDocument *GetDocument() const { return fDoc; }

protected:
    WRT_Document() = default;
    xercesc::DOMDocument *fDoc = nullptr;
    uint16_t fPreviousFlags = 0; // flags of the last style run written
};

class QVWRT_Document : public WRT_Document {
public:
    static constexpr const char *kFormatName = "QuiverlyXML";

    // An empty records document: <xml><records/></xml>.
    void CreateNewDocument();
    void AddRecord(xercesc::DOMElement *record);
    // Builds the "record" element of a reference of `db` and adds it.
    void AddReference(TDBMDataBase *db, const TDBMReference &ref);
    // The first "records" element below the document element, or null.
    xercesc::DOMElement *GetRecords() const;

    // Parses a document; false with a message when the text is not a usable
    // records document.
    bool Parse(const void *bytes, size_t length, std::string &error);

private:
    friend std::unique_ptr<QVWRT_Document> CreateXmlRecordsDocument();
    friend std::unique_ptr<QVWRT_Document> OpenXmlRecordsBuffer(const void *, size_t, std::string &);
    QVWRT_Document() = default;
    xercesc::DOMElement *BuildRecord(TDBMDataBase *db, const TDBMReference &ref, VLDBRecord &rec);
    void AddList(xercesc::DOMElement *group, const char *groupName, const char *itemName,
                 const TDBMBaseRefFieldType *value);
    void AddUrls(xercesc::DOMElement *group, const char *groupName, const CStyledString &text);
};

std::unique_ptr<QVWRT_Document> CreateXmlRecordsDocument();
// Null with `error` set when the bytes or file are no usable records document.
std::unique_ptr<QVWRT_Document> OpenXmlRecordsBuffer(const void *bytes, size_t length, std::string &error);
std::unique_ptr<QVWRT_Document> OpenXmlRecordsFile(const std::string &path, std::string &error);
