// The term browser's dialogs: the connector of a quick retrieval, the confirmation of each
// purged term, global edit, the print choices, the source of Copy Periodicals, merging two
// journals' names and adding a synonym.
//
// Ownership: callers own the dialogs. User-interface thread only.
#pragma once

#include <string>

#include "maintenance/ui/JournalCopy.h"
#include "termlists/TPeriodicalCopy.h"
#include "ui_dialog.h"

class CAndOrDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 3207, kAnd = 3116, kOr = 3117;
    explicit CAndOrDlg(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // 3116 (AND) or 3117 (OR, the proposal).
    UINT m_connector = kOr;
};

class CPurgeTermDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 3214, kTerm = 3165, kSynonyms = 3149, kYesToAll = 3164;
    explicit CPurgeTermDlg(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    std::string m_term, m_synonyms;
};

class CGlobalEditDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 3208, kFind = 3120, kReplace = 3121, kDelete = 3122, kWith = 3123;
    explicit CGlobalEditDlg(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    std::string m_source, m_destination;
    bool m_delete = false;
    // Opened to edit one term: the replacement starts as that term, selected, with the focus.
    bool m_editTerm = false;
};

// The choices of a term-list print: which rows, counts, a file, and the font the terms are
// printed in (the installed fonts; sizes 8 to 72 points, or one typed). The font starts as
// m_font and m_size (the caller gives the display font).
class CListPrintOptions : public CDialog {
public:
    static constexpr UINT kTemplateId = 3209, kAll = 3130, kHighlighted = 3131, kToFile = 3132,
                          kCounts = 3133, kFont = 3155, kSize = 3156;
    explicit CListPrintOptions(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool m_highlightedOnly = false, m_toFile = false, m_withCounts = false;
    std::string m_font;
    int m_size = 0;
};

class CCopyPeriodicalsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 3216, kSource = 14779, kPath = 1006;
    static constexpr const char *kDatabaseEntry = "Database";
    // `programFolder` ends with "/"; its "Term Lists" folder offers the ".pst" files.
    CCopyPeriodicalsDlg(const std::string &programFolder, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The chosen database path or term-list file; "" after Cancel.
    std::string GetSourcePath() const;

private:
    std::string m_folder, m_entry, m_path;
};

class CMrgJrnlDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 3203, kCancelAll = 3, kFull = 3105, kStd = 3107, kUser1 = 3109,
                          kUser2 = 3111;
    CMrgJrnlDlg(const JournalForms &existing, const JournalForms &incoming, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // 1 Merge, 2 Skip, 3 Cancel All (TJournalMerge::Answer).
    int Run();
    const JournalForms &GetResult() const { return m_chosen; }

private:
    TJournalMerge m_merge;
    JournalForms m_chosen;
};

// Asks for one text: a synonym of the current term, or a new term (Add Term).
class CAddSynonymDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 3210, kText = 3124;
    explicit CAddSynonymDlg(CWnd *parent = nullptr, const char *caption = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    std::string m_text;

private:
    const char *m_caption;
};

// The "Merge" question of a periodical copy, asked with CMrgJrnlDlg over `parent`.
journalcopy::Merger MergeQuestion(CWnd *parent);
