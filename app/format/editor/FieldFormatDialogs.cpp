// Field-format dialogs: each edits a copy of its record and writes it back on OK.
#include "FieldFormatDialogs.h"

#include <memory>

#include "CAuthor.h"
#include "EditorIds.h"
#include "EditorLists.h"
#include "FormatItems.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_strings.h"

using namespace osed;

// Turns a field code into the matching modal editor and reports whether the user confirmed it.
// RunFor picks the record inside the style and opens a one-record dialog or, for authors, a
// four-page sheet whose pages share one working copy. Combos are filled and styled edits bound
// before the base initialisation, since that step moves record values into the controls. The names
// page also feeds its current settings to FormatSampleAuthors for a live preview. The field picker
// at the end stands apart: it touches no style and hands back the chosen entry as text.
VL_IMPLEMENT_DYNAMIC(STYLDLG_InsertField, CDialog)

namespace {

// The entry order in these lists is part of the saved data, because DDX_CBIndex exchanges the
// selected index and not the text. In the title combo, for example, "Lowercase" is stored as 2.
// Inserting or reordering entries would change what existing records mean.
const char *const kCases[] = {"Unchanged", "Uppercase", "Lowercase", "Headline"};
const char *const kNameOrders[] = {"First Middle Last", "Last, First Middle", "Last First Middle", "Last"};
// The initials forms, a middle dot standing for a space.
const char *const kInitials[] = {
    "First\xB7Middle",         "First\xB7M.",          "F.\xB7M.", "F.M.", "F\xB7M", "FM",
    "F.M.\xB7(after a space)", "FM\xB7(after a space)"};
// Shared by the three position combos of the date dialog, so "--None--" (3) can be picked in any
// position.
const char *const kDateParts[] = {"Month", "Day", "Year", "--None--"};
const char *const kMonths[] = {"Full", "Abbr.  (Sept.)", "3 ch., no period (Sep)", "Numeric (9)",
                               "Roman (IX)"};
const char *const kDays[] = {"Numeric (18)", "Roman (xviii)"};
const char *const kYears[] = {"4 digit (1995)", "2 digit (95)", "Roman (MCMXCV)"};
const char *const kOtherInfo[] = {"No", "Only if date proper is missing", "Yes, before the date",
                                  "Yes, after the date"};
const char *const kSynonyms[] = {"Full Journal Name", "Abbreviation 1", "Abbreviation 2", "Abbreviation 3"};
const char *const kPunctuation[] = {"Space only (Intl J History)", "Period only (Intl.J.History)",
                                    "Period/space (Intl. J. History)"};

// Binds CStyleEdit objects to the styled text controls of a dialog.
class StyledControls {
public:
    // The controls must already exist, so this is called from dialog initialisation. An id that
    // cannot be subclassed is skipped and its edit object destroyed at the end of the iteration,
    // which lets one id list serve templates that lack some of the controls.
    void Bind(CWnd *dlg, std::initializer_list<UINT> ids) {
        for (UINT id : ids) {
            auto edit = std::make_unique<CStyleEdit>();
            if (edit->SubclassDlgItem(id, dlg)) {
                edit->Init(CStyleEdit::kEditorCheckFlags, 0);
                m_edits.push_back(std::move(edit));
            }
        }
    }

private:
    // Held by pointer because a subclassed window stays tied to its object's address; growing the
    // vector moves the pointers, not the edits.
    std::vector<std::unique_ptr<CStyleEdit>> m_edits;
};

// A nonzero string-table id wins over the literal caption, which wins over the caller's label.
// When all three are absent the window keeps the title it already has.
void Caption(CWnd *dlg, const StyleCaption &caption, const std::string &fallback) {
    if (caption.m_captionId)
        dlg->SetWindowText(CStringTable::Instance().Get(static_cast<unsigned>(caption.m_captionId)));
    else if (!caption.m_caption.empty())
        dlg->SetWindowText(caption.m_caption);
    else if (!fallback.empty())
        dlg->SetWindowText(fallback);
}

// A one-record dialog: the record is copied in and written back on OK.
template <class Record> class FormatDialog : public CDialog {
public:
    // The target is held by reference until OK, so the record must outlive the dialog.
    FormatDialog(UINT tpl, Record &target, std::string label, CWnd *parent)
        : CDialog(tpl, parent), m_value(target), m_target(target), m_label(std::move(label)) {}
    BOOL OnInitDialog() override {
        // Must precede the base call, which loads the record into the controls: a combo that is
        // still empty has no entry to select.
        Prepare();
        CDialog::OnInitDialog();
        Caption(this, m_value.m_caption, m_label);
        return TRUE;
    }
    void OnOK() override {
        // A failed exchange or validation keeps the dialog open with the target unchanged, though
        // m_value may already hold some of the new entries.
        if (!UpdateData(TRUE))
            return;
        m_target = m_value;
        EndDialog(IDOK);
    }

protected:
    // Hook for filling combos and binding styled edits; it runs once the control windows exist but
    // before they receive values.
    virtual void Prepare() {}
    Record m_value;
    Record &m_target;
    std::string m_label;
    StyledControls m_styled;
};

class TitleDialog : public FormatDialog<STYLDLG_Title> {
public:
    using FormatDialog::FormatDialog;
    void Prepare() override { FillCombo(this, 7212, kCases); }
    void DoDataExchange(CDataExchange *pDX) override { DDX_CBIndex(pDX, 7212, m_value.m_titleCase); }
};

class JournalDialog : public FormatDialog<STYLDLG_Journal> {
public:
    using FormatDialog::FormatDialog;
    void Prepare() override {
        FillCombo(this, 7212, kCases);
        FillCombo(this, 7267, kSynonyms);
        FillCombo(this, 7268, kSynonyms, "None");
        FillCombo(this, 7301, kPunctuation);
    }
    void DoDataExchange(CDataExchange *pDX) override {
        DDX_CBIndex(pDX, 7212, m_value.m_nameCase);
        DDX_CBIndex(pDX, 7267, m_value.m_synonym);
        DDX_CBIndex(pDX, 7268, m_value.m_secondChoice);
        DDX_CBIndex(pDX, 7301, m_value.m_punctuation);
    }
};

class DateDialog : public FormatDialog<STYLDLG_Date> {
public:
    using FormatDialog::FormatDialog;
    void Prepare() override {
        // Each combo stores the date part for one position, so first, second and third values of
        // 1, 0, 2 give Day, Month, Year.
        for (UINT id : {7212u, 7213u, 7214u})
            FillCombo(this, id, kDateParts);
        FillCombo(this, 7215, kMonths);
        FillCombo(this, 7216, kDays);
        FillCombo(this, 7217, kYears);
        FillCombo(this, 7331, kOtherInfo);
        m_styled.Bind(this, {7200, 7201, 7202});
    }
    void DoDataExchange(CDataExchange *pDX) override {
        DDX_Check(pDX, 7218, m_value.m_enabled);
        DDX_CBIndex(pDX, 7212, m_value.m_first);
        DDX_StyledText(pDX, 7200, m_value.m_separator1, 63);
        DDX_CBIndex(pDX, 7213, m_value.m_second);
        DDX_StyledText(pDX, 7201, m_value.m_separator2, 63);
        DDX_CBIndex(pDX, 7214, m_value.m_third);
        DDX_CBIndex(pDX, 7215, m_value.m_monthFormat);
        DDX_CBIndex(pDX, 7216, m_value.m_dayFormat);
        DDX_CBIndex(pDX, 7217, m_value.m_yearFormat);
        DDX_Check(pDX, 7219, m_value.m_padZeros);
        DDX_CBIndex(pDX, 7331, m_value.m_otherInfo);
        DDX_StyledText(pDX, 7202, m_value.m_otherSeparator, 63);
    }
};

class KeywordDialog : public FormatDialog<STYLDLG_Keyword> {
public:
    using FormatDialog::FormatDialog;
    void Prepare() override { m_styled.Bind(this, {7200}); }
    void DoDataExchange(CDataExchange *pDX) override { DDX_StyledText(pDX, 7200, m_value.m_separator, 63); }
};

class PageNumberDialog : public FormatDialog<STYLDLG_PageNumber> {
public:
    using FormatDialog::FormatDialog;
    void Prepare() override { m_styled.Bind(this, {7200, 7201, 7202, 7203}); }
    void DoDataExchange(CDataExchange *pDX) override {
        DDX_StyledTexts(
            pDX, 7200,
            {&m_value.m_singleBefore, &m_value.m_singleAfter, &m_value.m_rangeBefore, &m_value.m_rangeAfter},
            63);
        // The radio buttons run 7206, 7207, 7208, 7210, 7209 for the formats 0 to 4.
        static const UINT kIds[] = {7206, 7207, 7208, 7210, 7209};
        // The ids are matched through the table because 7210 comes before 7209; an exchange that
        // counts buttons by rising id would swap formats 3 and 4. With 7209 checked, i is 4 and
        // that is stored. If no button is checked the old format stays.
        if (pDX->m_bSaveAndValidate) {
            for (int i = 0; i < 5; ++i)
                if (IsDlgButtonChecked(kIds[i]))
                    m_value.m_rangeFormat = i;
        } else {
            // An out-of-range stored format still gets a button: 9 is shown as 4, which checks
            // 7209. The record itself changes only when the controls are next read back.
            int f = std::clamp(m_value.m_rangeFormat, 0, 4);
            for (int i = 0; i < 5; ++i)
                CheckDlgButton(kIds[i], i == f);
        }
    }
};

// ---- author format sheet ----

template <class List> class AuthorListPage : public CPropertyPage {
public:
    // The list belongs to the working copy in RunAuthorSheet, so page edits reach the style only
    // if the whole sheet is confirmed.
    AuthorListPage(UINT tpl, List &list) : CPropertyPage(tpl), m_list(list) {}
    BOOL OnInitDialog() override {
        m_styled.Bind(this, {7202, 7203, 7204});
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange *pDX) override {
        DDX_Check(pDX, 7218, m_list.m_abbreviated);
        DDX_Text(pDX, 7200, m_list.m_ifMoreThan);
        // The check directly follows the exchange of the same control, so a failure is reported
        // against that edit. The upper limit comes from the list type, so workform and citation
        // lists can differ.
        DDV_MinMaxInt(pDX, m_list.m_ifMoreThan, 0, List::kMaxCount);
        DDX_Text(pDX, 7201, m_list.m_listFirst);
        DDV_MinMaxInt(pDX, m_list.m_listFirst, 0, List::kMaxCount);
        DDX_StyledText(pDX, 7202, m_list.m_abbreviationText, 255);
        DDX_Radio(pDX, 7206, m_list.m_ifEmpty);
        DDX_StyledText(pDX, 7203, m_list.m_substituteText, 255);
        // A template without control 7209 skips both settings and leaves their stored values as
        // they were. Every List type must still declare both members, since this is compiled for
        // each one.
        if (GetDlgItem(7209)) {
            DDX_Radio(pDX, 7209, m_list.m_subsequentWorks);
            DDX_StyledText(pDX, 7204, m_list.m_replacementText, 255);
        }
    }

private:
    List &m_list;
    StyledControls m_styled;
};

class AuthorSeparatorsPage : public CPropertyPage {
public:
    explicit AuthorSeparatorsPage(STYLDLG_AuthorSeparators &s)
        : CPropertyPage(kTplAuthorSeparators), m_s(s) {}
    BOOL OnInitDialog() override {
        m_styled.Bind(this, {7200, 7201, 7202});
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange *pDX) override {
        DDX_StyledTexts(pDX, 7200, {&m_s.m_betweenTwo, &m_s.m_betweenMany, &m_s.m_beforeLast}, 63);
    }

private:
    STYLDLG_AuthorSeparators &m_s;
    StyledControls m_styled;
};

class AuthorNamesPage : public CPropertyPage {
public:
    explicit AuthorNamesPage(STYLDLG_AuthorNames &n) : CPropertyPage(kTplAuthorNames), m_n(n) {
        // Any change of order or initials redraws the sample at once.
        for (UINT id : {7212u, 7213u, 7214u, 7215u})
            MapNotify(id, CBN_SELCHANGE, [this] { RefreshSample(); });
        // Covers both radio groups, which start at 7206 and 7209. A click notifies for the clicked
        // button alone, so each one needs its own handler.
        for (UINT id = 7206; id <= 7211; ++id)
            MapNotify(id, BN_CLICKED, [this] { RefreshSample(); });
    }
    BOOL OnInitDialog() override {
        FillCombo(this, 7212, kNameOrders);
        FillCombo(this, 7214, kNameOrders);
        FillCombo(this, 7213, kInitials);
        FillCombo(this, 7215, kInitials);
        CPropertyPage::OnInitDialog();
        // Has to come after the base call: RefreshSample reads the controls back into the record,
        // and before they are loaded it would overwrite the stored values with blank selections.
        RefreshSample();
        return TRUE;
    }
    void DoDataExchange(CDataExchange *pDX) override {
        DDX_CBIndex(pDX, 7212, m_n.m_firstOrder);
        DDX_CBIndex(pDX, 7213, m_n.m_firstInitials);
        DDX_Radio(pDX, 7206, m_n.m_firstCase);
        DDX_CBIndex(pDX, 7214, m_n.m_otherOrder);
        DDX_CBIndex(pDX, 7215, m_n.m_otherInitials);
        DDX_Radio(pDX, 7209, m_n.m_otherCase);
    }
    void RefreshSample() {
        // Writes the current choices into m_n, the sheet's working copy, so Cancel still discards
        // them. When the exchange fails the previous sample stays on display.
        if (UpdateData(TRUE))
            SetDlgItemText(7341, FormatSampleAuthors(m_n));
    }

private:
    STYLDLG_AuthorNames &m_n;
};

class AuthorTextPage : public CPropertyPage {
public:
    explicit AuthorTextPage(STYLDLG_AuthorText &t) : CPropertyPage(kTplAuthorText), m_t(t) {}
    BOOL OnInitDialog() override {
        m_styled.Bind(this, {7200, 7201, 7202, 7203});
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange *pDX) override {
        DDX_StyledTexts(
            pDX, 7200, {&m_t.m_singleBefore, &m_t.m_singleAfter, &m_t.m_multipleBefore, &m_t.m_multipleAfter},
            63);
    }

private:
    STYLDLG_AuthorText &m_t;
    StyledControls m_styled;
};

template <class Sheet>
bool RunAuthorSheet(Sheet &target, UINT listTemplate, const std::string &label, CWnd *parent) {
    // The four pages keep references into this copy, so it is declared before them and destroyed
    // after them.
    Sheet value = target;
    CPropertySheet sheet(label, parent);
    // The page's list type is deduced from the sheet record, which lets one function serve both
    // kinds of style.
    AuthorListPage<std::remove_reference_t<decltype(value.m_list)>> list(listTemplate, value.m_list);
    AuthorSeparatorsPage separators(value.m_separators);
    AuthorNamesPage names(value.m_names);
    AuthorTextPage text(value.m_text);
    sheet.AddPage(&list);
    sheet.AddPage(&separators);
    sheet.AddPage(&names);
    sheet.AddPage(&text);
    if (sheet.DoModal() != IDOK)
        return false;
    target = value;
    return true;
}

template <class Style>
bool RunFor(Style &style, int field, const std::string &label, CWnd *parent, UINT listTpl) {
    // Done before any dialog below is constructed, as they are created from templates named by id.
    RegisterStyleEditorResources();
    // Gives the position of a code in its table, or -1 when absent: 14 in the authors table gives
    // 1, so m_authors[1] is edited.
    auto slot = [](int f, const int(&codes)[3]) {
        for (int i = 0; i < 3; ++i)
            if (codes[i] == f)
                return i;
        return -1;
    };
    static const int kAuthors[3] = {4, 14, 24}, kTitles[3] = {3, 13, 23};
    if (int i = slot(field, kAuthors); i >= 0)
        return RunAuthorSheet(style.m_authors[static_cast<size_t>(i)], listTpl, label, parent);
    if (int i = slot(field, kTitles); i >= 0)
        return TitleDialog(kTplTitle, style.m_titles[static_cast<size_t>(i)], label, parent).DoModal() ==
               IDOK;
    // Two date records exist: code 5 edits m_dates[0] and code 28 edits m_dates[1].
    if (field == 5 || field == 28)
        return DateDialog(kTplDate, style.m_dates[field == 5 ? 0 : 1], label, parent).DoModal() == IDOK;
    if (field == 11)
        return JournalDialog(kTplJournal, style.m_journal, label, parent).DoModal() == IDOK;
    if (field == 7)
        return KeywordDialog(kTplKeyword, style.m_keyword, label, parent).DoModal() == IDOK;
    if (field == 43)
        return PageNumberDialog(kTplPageNumber, style.m_pages, label, parent).DoModal() == IDOK;
    // A field without a format dialog returns the same false as a cancelled one, so callers cannot
    // tell the two apart.
    return false;
}

} // namespace

// The overloads differ in the style type and in the template of the author list page; everything
// else is shared in RunFor.
bool RunFieldFormatDialog(CWorkformStyle &style, int field, const std::string &label, CWnd *parent) {
    return RunFor(style, field, label, parent, kTplAuthorList);
}

bool RunFieldFormatDialog(CCitationStyle &style, int field, const std::string &label, CWnd *parent) {
    return RunFor(style, field, label, parent, kTplAuthorListCitation);
}

std::string FormatSampleAuthors(const STYLDLG_AuthorNames &names) {
    // Repeated here because this function can be called without going through RunFor, and the
    // sample text is read from the string table next.
    RegisterStyleEditorResources();
    std::string sample = CStringTable::Instance().Get(kStrSampleAuthors);
    CAuthorList list;
    list.Parse(CStyledString(sample));
    PNCFldAuthor item;
    item.m_authors.firstOrder = names.m_firstOrder;
    item.m_authors.firstInitials = names.m_firstInitials;
    item.m_authors.firstCase = names.m_firstCase;
    item.m_authors.otherOrder = names.m_otherOrder;
    item.m_authors.otherInitials = names.m_otherInitials;
    item.m_authors.otherCase = names.m_otherCase;
    CStyledString out;
    // The separator is a fixed "; " rather than the one set on the separators page, so the sample
    // reflects the six name settings alone.
    item.FormatAuthorList(out, list, true, list.GetSize(), CStyledString("; "), CStyledString(), nullptr);
    return out.GetText();
}

// ---- Insert Field ----

STYLDLG_InsertField::STYLDLG_InsertField(std::vector<std::string> names, bool forCitation, CWnd *parent)
    : CDialog(kTplInsertField, parent) {
    RegisterStyleEditorResources();
    // The fixed entries come first and the caller's names last. With one name passed, the list has
    // six entries, or seven for a citation, where "Citation Number" sits between "Any Title" and
    // "Any Date".
    m_entries = {"Any Author", "Any Author-Title", "Any Title"};
    if (forCitation)
        m_entries.push_back("Citation Number");
    m_entries.push_back("Any Date");
    m_entries.push_back("Page Numbers");
    m_entries.insert(m_entries.end(), names.begin(), names.end());
    // A double-click on an entry selects it and confirms in one step.
    MapNotify(7222, LBN_DBLCLK, [this] { OnOK(); });
}

BOOL STYLDLG_InsertField::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto *list = DynamicDowncast<CListBox>(GetDlgItem(7222))) {
        for (const std::string &e : m_entries)
            list->AddString(e);
        // Index 0 is there even when the caller passes no names, because the constructor adds at
        // least five fixed entries.
        list->SetCurSel(0);
    }
    return TRUE;
}

void STYLDLG_InsertField::OnOK() {
    // The result is the text of the selected row, not an index into m_entries. With nothing
    // selected, m_result keeps its earlier value, which is empty at first, and the dialog still
    // closes with IDOK.
    if (auto *list = DynamicDowncast<CListBox>(GetDlgItem(7222)); list && list->GetCurSel() >= 0)
        m_result = list->GetText(list->GetCurSel());
    EndDialog(IDOK);
}
