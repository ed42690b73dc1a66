// The option records of the field formats an output style template carries: author
// lists (list, separators, names, text), titles, the periodical, dates, keywords and
// page numbers. In the style editor each record is also the model of its dialog; here
// they are the options and their archive forms inside a template's stored form.
//
// Contract: Serialize(ar, version) reads or writes the record; `version` is the style
// document's version word (kNoDocument: the newest form). Data that ends early throws
// VLArchiveException(kEndOfFile) with the members read so far kept. Value types.
#pragma once

#include <string>

#include "CStyledString.h"
#include "StyleCodes.h"
#include "VLArchive.h"

// Title of a format's dialog: a string id, or (id 0) the caption text.
struct StyleCaption {
    int m_captionId = 0;
    std::string m_caption;
};

// Author list of bibliography templates.
class STYLDLG_AuthorList {
public:
    static constexpr int kMaxCount = 32768;
    STYLDLG_AuthorList();
    void Serialize(VLArchive &ar, int version);

    int m_abbreviated = 0;
    int m_listFirst = 1;
    int m_ifMoreThan = 4;
    CStyledString m_abbreviationText;
    int m_ifEmpty = 0; // 0 no substitution, 1 move the title, 2 print the text
    CStyledString m_substituteText;
    int m_subsequentWorks = 0; // 0 print, 1 replace with the text, 2 suppress
    CStyledString m_replacementText;
};

// Author list of citation templates: a second abbreviation group, kept for the
// subsequent citations of older style files, and no subsequent-works rule.
class STYLDLG_AuthorList_Manuscript : public STYLDLG_AuthorList {
public:
    static constexpr int kMaxCount = 32000;
    void Serialize(VLArchive &ar, int version);
    // Whether the second group holds settings the first does not.
    bool SecondGroupDiffers() const;
    void CopySecondGroupToFirst();

    int m_abbreviated2 = 0;
    int m_listFirst2 = 0;
    int m_ifMoreThan2 = 0;
    CStyledString m_abbreviationText2;
};

class STYLDLG_AuthorSeparators {
public:
    STYLDLG_AuthorSeparators();
    void Serialize(VLArchive &ar, int version);

    CStyledString m_betweenTwo;  // " and "
    CStyledString m_betweenMany; // ", "
    CStyledString m_beforeLast;  // ", and "
};

// Name order: 0 "First Middle Last", 1 "Last, First Middle", 2 "Last First Middle",
// 3 "Last". Initials 0 to 7; uppercasing 0 none, 1 last name, 2 entire name.
class STYLDLG_AuthorNames {
public:
    void Serialize(VLArchive &ar, int version);

    int m_firstOrder = 1;
    int m_firstInitials = 0;
    int m_firstCase = 0;
    int m_otherOrder = 1;
    int m_otherInitials = 0;
    int m_otherCase = 0;
};

class STYLDLG_AuthorText {
public:
    void Serialize(VLArchive &ar, int version);

    CStyledString m_singleBefore;
    CStyledString m_singleAfter;
    CStyledString m_multipleBefore;
    CStyledString m_multipleAfter;
};

// The author format: list, separators, names and text, archived in that order.
template <class ListPage> class STYLDLG_AuthorSheet {
public:
    void Serialize(VLArchive &ar, int version) {
        m_list.Serialize(ar, version);
        m_separators.Serialize(ar, version);
        m_names.Serialize(ar, version);
        m_text.Serialize(ar, version);
    }

    StyleCaption m_caption;
    ListPage m_list;
    STYLDLG_AuthorSeparators m_separators;
    STYLDLG_AuthorNames m_names;
    STYLDLG_AuthorText m_text;
};
using STYLDLG_Author = STYLDLG_AuthorSheet<STYLDLG_AuthorList>;
using STYLDLG_Author_Manuscript = STYLDLG_AuthorSheet<STYLDLG_AuthorList_Manuscript>;

// Case of titles and periodical names: 0 unchanged, 1 upper, 2 lower, 3 headline.
class STYLDLG_Title {
public:
    void Serialize(VLArchive &ar, int version);

    StyleCaption m_caption;
    int m_titleCase = 0;
};

class STYLDLG_Journal {
public:
    void Serialize(VLArchive &ar, int version);

    StyleCaption m_caption;
    int m_firstValue = 1;
    int m_nameCase = 0;
    int m_synonym = 0;      // journal-name form 0 to 3
    int m_secondChoice = 1; // form 0 to 3, or 4 "None"
    int m_punctuation = 1;  // 0 space only, 1 period only, 2 period and space
};

// Date components: 0 month, 1 day, 2 year, 3 none.
class STYLDLG_Date {
public:
    STYLDLG_Date();
    void Serialize(VLArchive &ar, int version);
    // What citation templates start from: enabled, year only.
    void SetYearOnly();

    StyleCaption m_caption;
    int m_enabled = 0;
    int m_first = 0;
    CStyledString m_separator1;
    int m_second = 1;
    CStyledString m_separator2;
    int m_third = 2;
    int m_monthFormat = 3; // 0 full, 1 abbreviated, 2 three letters, 3 numeric, 4 roman
    int m_dayFormat = 0;   // 0 numeric, 1 roman
    int m_yearFormat = 1;  // 0 four digits, 1 two digits, 2 roman
    int m_padZeros = 0;
    int m_otherInfo = 0; // 0 no, 1 only without a date, 2 before, 3 after
    CStyledString m_otherSeparator;
};

class STYLDLG_Keyword {
public:
    STYLDLG_Keyword();
    void Serialize(VLArchive &ar, int version);

    StyleCaption m_caption;
    CStyledString m_separator;
};

// Range formats: 0 full, 1 abbreviated, 2 Chicago, 3 MLA, 4 start page only.
class STYLDLG_PageNumber {
public:
    void Serialize(VLArchive &ar, int version);

    StyleCaption m_caption;
    CStyledString m_singleBefore;
    CStyledString m_singleAfter;
    CStyledString m_rangeBefore;
    CStyledString m_rangeAfter;
    int m_rangeFormat = 0;
};
