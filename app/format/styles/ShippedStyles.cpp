// Builders of the shipped output styles. Templates are written in their displayed
// form (field names of the generic reference type) and turned into stored markers.
#include "ShippedStyles.h"

#include "COutputStyleDoc.h"

namespace {

CStyledString Stored(const char *display, bool forCitation) {
    CStyledString text(display);
    ConvertDisplayToStored(text, forCitation);
    return text;
}

// A new citation format starts from the year alone in two digits; the shipped
// styles cite the full year ("Smith, 1998"), as readers expect.
CCitationStyle FullYearCitation() {
    CCitationStyle style;
    for (STYLDLG_Date &d : style.m_dates)
        d.m_yearFormat = 0;
    return style;
}

// Italic for the characters of `part` wherever it first occurs in `text`.
void Italicize(CStyledString &text, const char *part) {
    size_t at = text.GetText().find(part);
    if (at == std::string::npos)
        return;
    CStyledString out = text.Left(static_cast<int>(at));
    CStyleRun italic;
    italic.flags = kStyleItalic;
    std::string piece = part;
    out.AppendStyled(piece.data(), static_cast<int>(piece.size()), italic);
    out += text.Mid(static_cast<int>(at + piece.size()));
    text = out;
}

void SetReference(COutputStyleDoc &doc, const char *display, const char *italicPart) {
    CWorkformStyle style;
    style.m_template = Stored(display, false);
    if (italicPart)
        Italicize(style.m_template, italicPart);
    for (STYLDLG_Author &a : style.m_authors) {
        a.m_list.m_abbreviated = 1;
        a.m_list.m_listFirst = 6;
        a.m_list.m_ifMoreThan = 7;
        a.m_list.m_abbreviationText = ", et al.";
        a.m_names.m_firstOrder = 1;
        a.m_names.m_otherOrder = 0;
    }
    doc.SetWorkformStyle(kGenericRefType, style);
}

void SetAuthorDateCitation(COutputStyleDoc &doc, const char *display) {
    CCitationStyle style = FullYearCitation();
    style.m_template = Stored(display, true);
    for (STYLDLG_Author_Manuscript &a : style.m_authors) {
        a.m_list.m_abbreviated = 1;
        a.m_list.m_listFirst = 1;
        a.m_list.m_ifMoreThan = 3;
        a.m_list.m_abbreviationText = " et al.";
        a.m_names.m_firstOrder = 3;
        a.m_names.m_otherOrder = 3;
    }
    doc.SetPrimaryCitationStyle(kGenericRefType, style);
}

void SetNumberCitation(COutputStyleDoc &doc) {
    CCitationStyle style = FullYearCitation();
    style.m_template = Stored("<Citation Number>", true);
    doc.SetPrimaryCitationStyle(kGenericRefType, style);
    doc.m_citationLayout.m_leftDelimiter = "[";
    doc.m_citationLayout.m_rightDelimiter = "]";
    doc.m_citationLayout.m_citationSeparator = ",";
    doc.UpdateNumericCitation();
}

const char *const kAuthorDateReference =
    "|<[04] Authors, primary>|. <[05] Date, primary>|. <[03] Title, primary>|. <[11] Periodical>|, "
    "<[12] Volume>|(<[15] Issue>)|, <Page Numbers>|. \xAB<[16] Pub Place>|: <[17] Publisher>|. \xBB|";

void BuildAuthorDate(COutputStyleDoc &doc) {
    SetReference(doc, kAuthorDateReference, nullptr);
    SetAuthorDateCitation(doc, "|<Any Author>|, <Any Date>|");
    OSReferenceLayout &list = doc.m_referenceListStyle;
    list.m_sortOrder = kSortAuthorDateTitle;
    list.m_numbering = 0;
    list.m_hangingIndent = 720;
}

const char *const kNumberedReference =
    "|<[04] Authors, primary>|. <[03] Title, primary>|. <[11] Periodical>| <[05] Date, primary>|;<[12] "
    "Volume>|(<[15] Issue>)|:<Page Numbers>|. \xAB<[16] Pub Place>|: <[17] Publisher>|. \xBB|";

void BuildNumbered(COutputStyleDoc &doc, int sortOrder) {
    SetReference(doc, kNumberedReference, nullptr);
    SetNumberCitation(doc);
    OSReferenceLayout &list = doc.m_referenceListStyle;
    list.m_sortOrder = sortOrder;
    list.m_numbering = 1;
    list.m_numberPrefix = "";
    list.m_numberSuffix = ". ";
    list.m_hangingIndent = 360;
}

void BuildNumberedCitationOrder(COutputStyleDoc &doc) {
    BuildNumbered(doc, kSortCitationOrder);
}

void BuildNumberedAlphabetical(COutputStyleDoc &doc) {
    BuildNumbered(doc, kSortAuthorDateTitle);
}

void BuildFootnote(COutputStyleDoc &doc) {
    SetReference(doc,
                 "|<[04] Authors, primary>|. <[03] Title, primary>|. <[11] Periodical>| <[12] Volume>|, "
                 "no. <[15] Issue>| (<[05] Date, primary>)|: <Page Numbers>|. \xAB<[16] Pub Place>|: <[17] "
                 "Publisher>|. \xBB|",
                 nullptr);
    CCitationStyle first = FullYearCitation();
    first.m_template = Stored("|<Any Author>|, <Any Title>|, <Any Date>|, <Page Numbers>|.|", true);
    doc.SetPrimaryCitationStyle(kGenericRefType, first);
    CCitationStyle later = FullYearCitation();
    later.m_template = Stored("|<Any Author>|, <Any Title>|, <Page Numbers>|.|", true);
    doc.SetAlternateCitationStyle(kGenericRefType, later);
    doc.m_citationLayout.m_leftDelimiter = "";
    doc.m_citationLayout.m_rightDelimiter = "";
    OSReferenceLayout &list = doc.m_referenceListStyle;
    list.m_title = "Bibliography";
    list.m_sortOrder = kSortAuthorTitle;
    list.m_numbering = 0;
    list.m_hangingIndent = 720;
}

void BuildModernLanguage(COutputStyleDoc &doc) {
    SetReference(
        doc,
        "|<[04] Authors, primary>|. \"<[03] Title, primary>|.\" <[11] Periodical>| <[12] Volume>|.<[15] "
        "Issue>| (<[05] Date, primary>)|: <Page Numbers>|. \xAB<[16] Pub Place>|: <[17] Publisher>|. "
        "\xBB|",
        nullptr);
    CCitationStyle style = FullYearCitation();
    style.m_template = Stored("|<Any Author>| <Page Numbers>|", true);
    for (STYLDLG_Author_Manuscript &a : style.m_authors) {
        a.m_list.m_abbreviated = 1;
        a.m_list.m_listFirst = 1;
        a.m_list.m_ifMoreThan = 4;
        a.m_list.m_abbreviationText = " et al.";
        a.m_names.m_firstOrder = 3;
        a.m_names.m_otherOrder = 3;
    }
    doc.SetPrimaryCitationStyle(kGenericRefType, style);
    doc.m_citationLayout.m_citationSeparator = "; ";
    OSReferenceLayout &list = doc.m_referenceListStyle;
    list.m_title = "Works Cited";
    list.m_sortOrder = kSortAuthorTitle;
    list.m_numbering = 0;
    list.m_hangingIndent = 720;
    list.m_lineSpacing = 2;
}

} // namespace

const std::vector<ShippedStyle> &ShippedStyles() {
    static const std::vector<ShippedStyle> styles = {
        {"Author-Date.os", "Author-Date", BuildAuthorDate},
        {"Numbered Citation Order.os", "Numbered, Citation Order", BuildNumberedCitationOrder},
        {"Numbered Alphabetical.os", "Numbered, Alphabetical", BuildNumberedAlphabetical},
        {"Footnote.os", "Footnote", BuildFootnote},
        {"Modern Language Association.os", "Modern Language Association", BuildModernLanguage},
    };
    return styles;
}

int WriteShippedStyles(const std::string &folder) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    for (const ShippedStyle &s : ShippedStyles()) {
        COutputStyleDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.OnNewDocument();
        doc.GetSummaryTitle() = s.title;
        s.build(doc);
        if (!doc.OnSaveDocument(base + s.fileName))
            return doc.LastStatus() != kStyleOk ? doc.LastStatus() : kStyleWriteFailed;
        doc.GetFile().Close();
    }
    return 0;
}
