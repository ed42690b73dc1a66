// Builders of the shipped output styles. Each style has a reference template for
// every common reference type and a generic one for the rest. Punctuation that joins
// an optional part to what follows stays in that part's group ("{29} thesis,"), so
// that a thesis without a degree loses the degree and its comma together. Templates are written
// in a short form ("{4}" for field 4, "{P}" for the page numbers, "~" around italic
// text) that is expanded to displayed field names and turned into stored markers.
#include "ShippedStyles.h"

#include <cstdio>
#include <string>

#include "COutputStyleDoc.h"
#include "VlNameTable.h"
#include "StyleTemplates.h"

namespace {

// Reference types of the built-in database definition that have templates here.
enum : uint16_t {
    kJournal = 1,
    kBook = 2,
    kChapter = 3,
    kConference = 12,
    kMagazine = 16,
    kNewspaper = 20,
    kReport = 24,
    kEditedBook = 27,
    kThesis = 29,
    kOnline = 31,
    kElectronic = 34,
};

// Generic labels of the fields the templates use (index = field number).
constexpr vl::os::CodeRow<const char *> kFieldLabels[] = {
    {3, "Title, primary"}, {4, "Authors, primary"},  {5, "Date, primary"},       {11, "Periodical"},
    {12, "Volume"},        {13, "Title, secondary"}, {14, "Authors, secondary"}, {15, "Issue"},
    {16, "Pub Place"},     {17, "Publisher"},        {28, "Date, secondary"},    {29, "Misc 1"},
    {30, "Misc 2"},        {33, "Web/URL"}};

const char *FieldLabel(int field) {
    return vl::os::LookupCode(kFieldLabels, field, nullptr);
}

// The short form expanded to a displayed template with its italic runs.
CStyledString Expand(const char *shortForm) {
    CStyledString out;
    CStyleRun italic, plain;
    italic.flags = kStyleItalic;
    bool inItalic = false;
    auto add = [&](const std::string &piece) {
        out.AppendStyled(piece.data(), static_cast<int>(piece.size()), inItalic ? italic : plain);
    };
    for (const char *p = shortForm; *p; ++p) {
        if (*p == '~') {
            inItalic = !inItalic;
        } else if (*p == '{') {
            const char *end = p + 1;
            while (*end && *end != '}')
                ++end;
            const std::string name(p + 1, end);
            if (name == "P") {
                add("<Page Numbers>");
            } else {
                const int field = std::stoi(name);
                char number[8];
                std::snprintf(number, sizeof number, "%02d", field);
                add(std::string("<[") + number + "] " + FieldLabel(field) + ">");
            }
            p = *end ? end : end - 1;
        } else {
            add(std::string(1, *p));
        }
    }
    return out;
}

CStyledString Stored(const char *shortForm, bool forCitation) {
    CStyledString text = Expand(shortForm);
    ConvertDisplayToStored(text, forCitation);
    return text;
}

// Dates of reference templates: the year alone, or a status word ("In Press") or
// other text ("n.d.") where the field has no year.
void YearOnly(STYLDLG_Date &date) {
    date.SetYearOnly();
    date.m_yearFormat = 0;
    date.m_otherInfo = 1;
}

// A full date in the order and month form given ("March 3, 2020", "3 Mar. 2020",
// "2020 Mar 3").
enum DateOrder { kMonthDayYear, kDayMonthYear, kYearMonthDay };
void FullDate(STYLDLG_Date &date, DateOrder order, int monthFormat) {
    date.m_enabled = 1;
    date.m_yearFormat = 0;
    date.m_padZeros = 0;
    date.m_monthFormat = monthFormat;
    date.m_otherInfo = 1;
    switch (order) {
    case kMonthDayYear:
        date.m_first = 0, date.m_second = 1, date.m_third = 2;
        date.m_separator1 = CStyledString(" ");
        date.m_separator2 = CStyledString(", ");
        break;
    case kDayMonthYear:
        date.m_first = 1, date.m_second = 0, date.m_third = 2;
        date.m_separator1 = date.m_separator2 = CStyledString(" ");
        break;
    case kYearMonthDay:
        date.m_first = 2, date.m_second = 0, date.m_third = 1;
        date.m_separator1 = date.m_separator2 = CStyledString(" ");
        break;
    }
}

// How a style writes names, pages and dates in its reference list.
struct ReferenceRules {
    int firstOrder, otherOrder, initials;
    const char *betweenTwo, *betweenMany, *beforeLast;
    int listFirst, ifMoreThan; // lists of ifMoreThan names or more are shortened
    const char *etAl;
    int pageRange;
    const char *singlePage, *rangePages;
    DateOrder fullDateOrder;
    int fullDateMonth;
    const char *editorOne, *editorMany;       // after the names of editors standing first
    const char *secondaryOne, *secondaryMany; // after editors of a book title
    int journalPunctuation;                   // 0 "J Hydrol", 2 "J. Hydrol."
};

struct TypeTemplate {
    uint16_t type;
    const char *text;
    bool fullDate;     // the primary date as a full date (newspapers, magazines)
    bool editorsFirst; // field 4 holds editors (edited books)
};

CWorkformStyle MakeReference(const ReferenceRules &rules, const TypeTemplate &t) {
    CWorkformStyle style;
    style.m_template = Stored(t.text, false);
    for (size_t i = 0; i < style.m_authors.size(); ++i) {
        STYLDLG_Author &a = style.m_authors[i];
        const bool primary = i == 0;
        a.m_list.m_abbreviated = rules.listFirst > 0 ? 1 : 0;
        a.m_list.m_listFirst = rules.listFirst;
        a.m_list.m_ifMoreThan = rules.ifMoreThan;
        a.m_list.m_abbreviationText = CStyledString(rules.etAl);
        a.m_names.m_firstOrder = primary ? rules.firstOrder : rules.otherOrder;
        a.m_names.m_otherOrder = rules.otherOrder;
        a.m_names.m_firstInitials = a.m_names.m_otherInitials = rules.initials;
        a.m_separators.m_betweenTwo = CStyledString(rules.betweenTwo);
        a.m_separators.m_betweenMany = CStyledString(rules.betweenMany);
        a.m_separators.m_beforeLast = CStyledString(rules.beforeLast);
    }
    if (t.editorsFirst) {
        style.m_authors[0].m_text.m_singleAfter = CStyledString(rules.editorOne);
        style.m_authors[0].m_text.m_multipleAfter = CStyledString(rules.editorMany);
    }
    style.m_authors[1].m_text.m_singleAfter = CStyledString(rules.secondaryOne);
    style.m_authors[1].m_text.m_multipleAfter = CStyledString(rules.secondaryMany);
    if (t.fullDate)
        FullDate(style.m_dates[0], rules.fullDateOrder, rules.fullDateMonth);
    else
        YearOnly(style.m_dates[0]);
    FullDate(style.m_dates[1], rules.fullDateOrder, rules.fullDateMonth);
    style.m_journal.m_punctuation = rules.journalPunctuation;
    style.m_pages.m_rangeFormat = rules.pageRange;
    style.m_pages.m_singleBefore = CStyledString(rules.singlePage);
    style.m_pages.m_rangeBefore = CStyledString(rules.rangePages);
    return style;
}

void SetReferences(COutputStyleDoc &doc, const ReferenceRules &rules, const char *generic,
                   std::initializer_list<TypeTemplate> types) {
    doc.SetWorkformStyle(kGenericRefType, MakeReference(rules, {kGenericRefType, generic, false, false}));
    for (const TypeTemplate &t : types)
        doc.SetWorkformStyle(t.type, MakeReference(rules, t));
}

// Citations cite the full year, with "In Press" where the date has no year.
CCitationStyle FullYearCitation() {
    CCitationStyle style;
    for (STYLDLG_Date &d : style.m_dates) {
        d.m_yearFormat = 0;
        d.m_otherInfo = 1;
    }
    return style;
}

// Citations name the first author alone, with "et al.", from `ifMoreThan` authors on.
void SetAuthorCitation(COutputStyleDoc &doc, const char *display, int ifMoreThan) {
    CCitationStyle style = FullYearCitation();
    style.m_template = Stored(display, true);
    for (STYLDLG_Author_Manuscript &a : style.m_authors) {
        a.m_list.m_abbreviated = 1;
        a.m_list.m_listFirst = 1;
        a.m_list.m_ifMoreThan = ifMoreThan;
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

// Author-date: "Surname, Given and Given Surname. Year. Title. Journal ..."; book and
// journal titles in italics, chapter and article-like titles of books in quotes.
const ReferenceRules kAuthorDateRules = {1,       0,          0,  " and ", ", ", ", and ",      6,
                                         7,       ", et al.", 0,  "",      "",   kMonthDayYear, 0,
                                         ", ed.", ", eds.",   "", "",      2};

void BuildAuthorDate(COutputStyleDoc &doc) {
    SetReferences(
        doc, kAuthorDateRules, "|{4}|. {5}|. {3}|. ~{11}~| {12}|({15})|: {P}|\xAB. |{16}|: {17}\xBB|.|",
        {
            {kJournal, "|{4}|. {5}|. {3}|. ~{11}~| {12}|({15})|: {P}|.|", false, false},
            {kMagazine, "|{4}|. {5}|. \"{3}.\"| ~{11}~| {12}|, {P}|.|", false, false},
            {kNewspaper, "|{4}|. {5}|. \"{3}.\"| ~{11}~|, {30}|, {P}|.|", false, false},
            {kBook, "|{4}|. {5}|. ~{3}~|. Edited by {14}|. {12} ed.|\xAB. |{16}|: {17}\xBB|.|", false, false},
            {kEditedBook, "|{4}|. {5}|. ~{3}~|. {12} ed.|\xAB. |{16}|: {17}\xBB|.|", false, true},
            {kChapter, "|{4}|. {5}|. \"{3}.\"| In ~{13}~|, edited by {14}|, {P}|\xAB. |{16}|: {17}\xBB|.|",
             false, false},
            {kConference, "|{4}|. {5}|. \"{3}.\"| In ~{11}~|, edited by {14}|, {P}|\xAB. |{16}|: {17}\xBB|.|",
             false, false},
            {kThesis, "|{4}|. {5}|. \"{3}.\"| {29} thesis,| {17}|.|", false, false},
            {kReport, "|{4}|. {5}|. ~{3}~|. {29}| {12}|\xAB. |{16}|: {17}\xBB|.|", false, false},
            {kOnline, "|{4}|. {5}|. \"{3}.\"| ~{11}~|. Accessed {28}|. {33}|.|", false, false},
            {kElectronic, "|{4}|. {5}|. \"{3}.\"| ~{11}~|. Accessed {28}|. {33}|.|", false, false},
        });
    SetAuthorCitation(doc, "|<Any Author>|, <Any Date>|, <Page Numbers>|", 3);
    // "(Adams, 2004; Smith, 2019a, b)": citations by author and year, the works of one
    // author and year joined by their letters; pages only where the citation names them
    // ("(Smith, 2003, 45)"), never the reference's own page range.
    doc.m_citationLayout.m_citationOrder = 1;
    doc.m_citationLayout.m_citedPagesOnly = 1;
    OSReferenceLayout &list = doc.m_referenceListStyle;
    list.m_sortOrder = kSortAuthorDateTitle;
    list.m_numbering = 0;
    list.m_hangingIndent = 720;
}

// Numbered: "Surname AB, Surname C. Title. Journal. Year;Volume(Issue):Pages." with
// the last page shortened, nothing italic.
const ReferenceRules kNumberedRules = {
    2, 2,          5,           ", ",       ", ",        ", ", 6, 7, ", et al.", 1, "", "", kYearMonthDay,
    2, ", editor", ", editors", ", editor", ", editors", 0};

void BuildNumbered(COutputStyleDoc &doc, int sortOrder) {
    SetReferences(
        doc, kNumberedRules, "|{4}|. {3}|. {11}|. {5}|;{12}|({15})|:{P}|\xAB. |{16}|: {17}\xBB|.|",
        {
            {kJournal, "|{4}|. {3}|. {11}|. {5}|;{12}|({15})|:{P}|.|", false, false},
            {kMagazine, "|{4}|. {3}|. {11}|. {5}|;{12}|({15})|:{P}|.|", false, false},
            {kNewspaper, "|{4}|. {3}|. {11}|. {5}|; Sect. {30}|:{P}|.|", false, false},
            {kBook, "|{4}|. {3}|. {14}|. {12} ed.|\xAB. |{16}|: {17}\xBB|; {5}|.|", false, false},
            {kEditedBook, "|{4}|. {3}|. {12} ed.|\xAB. |{16}|: {17}\xBB|; {5}|.|", false, true},
            {kChapter, "|{4}|. {3}|. In: {14}|. {13}|. {12} ed.|\xAB. |{16}|: {17}\xBB|; {5}|. p. {P}|.|",
             false, false},
            {kConference, "|{4}|. {3}|. In: {14}|. {11}|\xAB. |{16}|: {17}\xBB|; {5}|. p. {P}|.|", false,
             false},
            {kThesis, "|{4}|. {3}| [{29} thesis]|\xAB. |{16}|: {17}\xBB|; {5}|.|", false, false},
            {kReport, "|{4}|. {3}|\xAB. |{16}|: {17}\xBB|; {5}|. {29}| {12}|.|", false, false},
            {kOnline, "|{4}|. {3}| [Internet]|. {11}|; {5}| [cited {28}]|. Available from: {33}|", false,
             false},
            {kElectronic, "|{4}|. {3}| [Internet]|. {11}|; {5}| [cited {28}]|. Available from: {33}|", false,
             false},
        });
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

// Footnote bibliography: "Surname, Given, and Given Surname. "Title." Journal 12, no. 3
// (1998): 101-8."; the year after the publisher; newspapers and magazines by full date.
const ReferenceRules kFootnoteRules = {1,       0,          0,  ", and ", ", ", ", and ",      7,
                                       11,      ", et al.", 2,  "",       "",   kMonthDayYear, 0,
                                       ", ed.", ", eds.",   "", "",       2};

void BuildFootnote(COutputStyleDoc &doc) {
    SetReferences(
        doc, kFootnoteRules, "|{4}|. {3}|. ~{11}~| {12}|, no. {15}| ({5})|: {P}|\xAB. |{16}|: {17}\xBB|.|",
        {
            {kJournal, "|{4}|. \"{3}.\"| ~{11}~| {12}|, no. {15}| ({5})|: {P}|.|", false, false},
            {kMagazine, "|{4}|. \"{3}.\"| ~{11}~|, {5}|, {P}|.|", false, false},
            {kNewspaper, "|{4}|. \"{3}.\"| ~{11}~|, {5}|.|", true, false},
            {kBook, "|{4}|. ~{3}~|. Edited by {14}|. {12} ed.|\xAB. |{16}|: {17}\xBB|, {5}|.|", false, false},
            {kEditedBook, "|{4}|. ~{3}~|. {12} ed.|\xAB. |{16}|: {17}\xBB|, {5}|.|", false, true},
            {kChapter, "|{4}|. \"{3}.\"| In ~{13}~|, edited by {14}|, {P}|\xAB. |{16}|: {17}\xBB|, {5}|.|",
             false, false},
            {kConference, "|{4}|. \"{3}.\"| In ~{11}~|, edited by {14}|, {P}|\xAB. |{16}|: {17}\xBB|, {5}|.|",
             false, false},
            {kThesis, "|{4}|. \"{3}.\"| {29} thesis,| {17},| {5}|.|", false, false},
            {kReport, "|{4}|. ~{3}~|. {29}| {12}|\xAB. |{16}|: {17}\xBB|, {5}|.|", false, false},
            {kOnline, "|{4}|. \"{3}.\"| ~{11}~|. {5}|. Accessed {28}|. {33}|.|", false, false},
            {kElectronic, "|{4}|. \"{3}.\"| ~{11}~|. {5}|. Accessed {28}|. {33}|.|", false, false},
        });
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

// Works cited: "Surname, Given, and Given Surname. "Title." Journal, vol. 12, no. 3,
// 1998, pp. 101-08."; three or more authors as the first and "et al."; containers in
// italics; newspapers and magazines by day, month and year.
const ReferenceRules kModernLanguageRules = {1,          0,           0,  ", and ", ", ",   ", and ",      1,
                                             3,          ", et al.",  3,  "p. ",    "pp. ", kDayMonthYear, 1,
                                             ", editor", ", editors", "", "",       2};

void BuildModernLanguage(COutputStyleDoc &doc) {
    SetReferences(
        doc, kModernLanguageRules,
        "|{4}|. {3}|. ~{11}~|, vol. {12}|, no. {15}|, {5}|, {P}|\xAB. |{16}|: {17}\xBB|.|",
        {
            {kJournal, "|{4}|. \"{3}.\"| ~{11}~|, vol. {12}|, no. {15}|, {5}|, {P}|.|", false, false},
            {kMagazine, "|{4}|. \"{3}.\"| ~{11}~|, {5}|, {P}|.|", true, false},
            {kNewspaper, "|{4}|. \"{3}.\"| ~{11}~|, {5}|, {P}|.|", true, false},
            {kBook, "|{4}|. ~{3}~|. Edited by {14}|. {12} ed.|. {17}|, {5}|.|", false, false},
            {kEditedBook, "|{4}|. ~{3}~|. {12} ed.|. {17}|, {5}|.|", false, true},
            {kChapter, "|{4}|. \"{3}.\"| ~{13}~|, edited by {14}|, {17}|, {5}|, {P}|.|", false, false},
            {kConference, "|{4}|. \"{3}.\"| ~{11}~|, edited by {14}|, {17}|, {5}|, {P}|.|", false, false},
            {kThesis, "|{4}|. ~{3}~|. {5}|. {17}|, {29} thesis|.|", false, false},
            {kReport, "|{4}|. ~{3}~|. {29}| {12}|. {17}|, {5}|.|", false, false},
            {kOnline, "|{4}|. \"{3}.\"| ~{11}~|, {5}|, {33}|. Accessed {28}|.|", false, false},
            {kElectronic, "|{4}|. \"{3}.\"| ~{11}~|, {5}|, {33}|. Accessed {28}|.|", false, false},
        });
    SetAuthorCitation(doc, "|<Any Author>| <Page Numbers>|", 3);
    doc.m_citationLayout.m_citationSeparator = "; ";
    // A citation names the page cited, never the work's page range.
    doc.m_citationLayout.m_citedPagesOnly = 1;
    OSReferenceLayout &list = doc.m_referenceListStyle;
    list.m_title = "Works Cited";
    list.m_sortOrder = kSortAuthorTitle;
    list.m_numbering = 0;
    list.m_hangingIndent = 720;
    list.m_lineSpacing = 2;
}

// Every field of the reference on a line of its own under its name: the reference view's
// style ("Allflds.os"), which shows what a reference holds rather than how a list prints it.
void BuildAllFields(COutputStyleDoc &doc) {
    CFieldNameTable names;
    BuildFieldNameTable(names, false);
    std::string display;
    for (int field = 1; field <= 37; ++field) {
        const std::string &name = names[static_cast<size_t>(field)];
        if (name.size() < 3)
            continue;
        // "<[03] Title, primary>" shown as "Title, primary: " before the field's text.
        std::string caption = name.substr(1, name.size() - 2);
        if (size_t close = caption.find("] "); caption[0] == '[' && close != std::string::npos)
            caption.erase(0, close + 2);
        display += "|" + caption + ": " + name + "\n";
    }
    display += "|";
    CWorkformStyle style = MakeReference(kAuthorDateRules, {kGenericRefType, "", false, false});
    style.m_template = CStyledString(display);
    ConvertDisplayToStored(style.m_template, false);
    for (STYLDLG_Author &a : style.m_authors) {
        // Every name, in the order stored, one after the other.
        a.m_list.m_abbreviated = 0;
        a.m_separators.m_betweenTwo = a.m_separators.m_betweenMany = a.m_separators.m_beforeLast =
            CStyledString("; ");
    }
    FullDate(style.m_dates[0], kYearMonthDay, 2);
    doc.SetWorkformStyle(kGenericRefType, style);
    SetAuthorCitation(doc, "|<Any Author>|, <Any Date>|", 3);
    OSReferenceLayout &list = doc.m_referenceListStyle;
    list.m_sortOrder = kSortAuthorDateTitle;
    list.m_numbering = 0;
    list.m_hangingIndent = 0;
}

} // namespace

const std::vector<ShippedStyle> &ShippedStyles() {
    static const std::vector<ShippedStyle> styles = {
        {"Author-Date.os", "Author-Date", BuildAuthorDate},
        {"Numbered Citation Order.os", "Numbered, Citation Order", BuildNumberedCitationOrder},
        {"Numbered Alphabetical.os", "Numbered, Alphabetical", BuildNumberedAlphabetical},
        {"Footnote.os", "Footnote", BuildFootnote},
        {"Modern Language Association.os", "Modern Language Association", BuildModernLanguage},
        // The styles the program asks for by name: references copied to the clipboard are
        // written in the author-date form, and the reference view shows every field.
        {"ClipRef.OS", "Copied References", BuildAuthorDate},
        {"Allflds.os", "All Fields", BuildAllFields},
        // The Web Publisher's site style until the person chooses another ("Output Style").
        {"VL11WebPublisher.os", "Web Publisher", BuildAuthorDate},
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
