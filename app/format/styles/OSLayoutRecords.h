// The layout records of output styles and formatting runs: reference-list layout,
// optional fields, page margins, bibliography settings, citation layouts and the
// subject-bibliography layout, each with its defaults and its archive form.
//
// Contract: every archive form starts with a 16-bit schema (written 0) and a 16-bit
// flags word. Serialize reads or writes depending on the archive's direction; a schema
// other than 0 throws VLArchiveException(kBadSchema) (the extended citation layout
// skips instead), and data that ends early throws kEndOfFile with the fields read so
// far kept. `version` is the version word of the style document the record belongs
// to, or kNoDocument. Value types; not thread-safe per object.
#pragma once

#include <string>

#include "CStyledString.h"
#include "StyleCodes.h"
#include "VLArchive.h"

// Reads the schema and flags words of a record (throwing on a schema other than 0)
// or writes schema 0 and `flags`; answers the flags word.
uint16_t SerializeRecordHead(VLArchive &ar, uint16_t flags);

// Sort orders of the reference list and of references within a citation.
enum OSSortOrder : int {
    kSortCitationOrder = 0,
    kSortAuthorDate = 1,
    kSortAuthorDateTitle = 2,
    kSortAuthorTitle = 3,
    kSortAuthorTitleDate = 4,
    kSortDateAscending = 5,
    kSortDateDescending = 6,
};

class OSReferenceLayout {
public:
    OSReferenceLayout();
    void Serialize(VLArchive &ar);

    CStyledString m_title;
    int m_sortOrder = kSortCitationOrder;
    int m_numbering = 1;
    int m_firstNumber = 1;
    CStyleRun m_numberFormat;
    CStyledString m_numberPrefix;
    CStyledString m_numberSuffix;
    int m_numberAlignment = 0; // 0 left, 1 right, 2 none
    int m_firstLineIndent = 0; // twips
    int m_hangingIndent = 0;   // twips
    int m_lineSpacing = 0;     // 0 single, 1 1.5 lines, 2 double
    int m_spaceAfter = 0;      // 0 none, 1 single, 2 1.5 lines, 3 double, 4 page break
    int m_unstored = 0;        // copied, never written
};

// The reference-list layout of an output style, with its own defaults and the compact
// 16-bit form of style versions 0 and 1.
class CReferenceListStyle : public OSReferenceLayout {
public:
    CReferenceListStyle();
    void Serialize(VLArchive &ar, int version);
};

class OSFieldsLayout {
public:
    void Serialize(VLArchive &ar);
    bool operator==(const OSFieldsLayout &) const = default;

    int m_showRefId = 0;    // field 2
    int m_showNotes = 0;    // field 6
    int m_showAbstract = 0; // field 25
    int m_showReprint = 0;  // field 8
    int m_showKeywords = 0; // field 7
};

class OSPageLayout {
public:
    void Serialize(VLArchive &ar);
    bool operator==(const OSPageLayout &) const = default;

    int m_left = 1440;
    int m_top = 1440;
    int m_right = 1440;
    int m_bottom = 1440;
};

// Formatting options handed to the sample renderer.
class COSBibFormatOptions {
public:
    COSBibFormatOptions(std::string fontName, int fontSize, int showRefId, int showNotes, int showAbstract,
                        int showReprint, int showKeywords, int numberAlignment)
        : m_fontName(std::move(fontName)), m_fontSize(fontSize), m_showRefId(showRefId),
          m_showNotes(showNotes), m_showAbstract(showAbstract), m_showReprint(showReprint),
          m_showKeywords(showKeywords), m_numberAlignment(numberAlignment) {}

    std::string m_fontName;
    int m_fontSize;
    int m_showRefId, m_showNotes, m_showAbstract, m_showReprint, m_showKeywords;
    int m_numberAlignment;
};

class COutputStyleDoc;

class OSBibliographySpec {
public:
    void Serialize(VLArchive &ar);
    // Font and show flags from the options; the whole reference layout from the style
    // when one is given (so the style's alignment wins), else the options' alignment.
    void ApplyFormatOptions(const COSBibFormatOptions &options, const COutputStyleDoc *style);

    std::string m_text;
    std::string m_fontName = "Times New Roman";
    int m_fontSize = 10;
    OSReferenceLayout m_referenceLayout;
    OSFieldsLayout m_fieldsLayout;
    OSPageLayout m_pageLayout;
};

class OSCitationLayout {
public:
    OSCitationLayout();
    void Serialize(VLArchive &ar);
    bool operator==(const OSCitationLayout &) const = default;

    int m_citationOrder = kSortCitationOrder;
    int m_secondValue = 0;
    CStyledString m_leftDelimiter;
    CStyledString m_rightDelimiter;
    CStyledString m_citationSeparator;
    int m_numberRanges = 1;
    CStyledString m_rangeSeparator;
    int m_citedPagesOnly = 0;
};

class OSCitationLayoutEx {
public:
    OSCitationLayoutEx();
    void Serialize(VLArchive &ar);
    bool operator==(const OSCitationLayoutEx &) const = default;

    CStyledString m_groupedSeparator;
    int m_groupedCitations = 0; // always 0: forced on reading and writing
    int m_authorNames = 0;
    int m_nameFormat = 0; // 0 full name, 1 "A. B.", 2 "A.B.", 3 "A B", 4 "AB"
    int m_moreAuthors = 0;
    int m_addTitle = 0;
    int m_addLetter = 1;
    int m_letterFormat = 0; // 0 "2000a, b", 1 "2000a, 2000b"
};

class OSReferenceListSpec : public OSBibliographySpec {
public:
    void Serialize(VLArchive &ar);

    OSCitationLayout m_citationLayout;
    OSCitationLayoutEx m_citationLayoutEx;
};

class OSSubjectBibliographyLayout {
public:
    OSSubjectBibliographyLayout();
    void Serialize(VLArchive &ar);
    bool operator==(const OSSubjectBibliographyLayout &) const = default;

    int m_values[7] = {0, 0, 1, 0, 0, 0, 0};
    CStyledString m_text1;
    CStyledString m_text2;
    uint16_t m_word1 = 0;
    int m_int1 = 0;
    uint16_t m_word2 = 0;
    uint16_t m_word3 = 0;
};
