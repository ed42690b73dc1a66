// The term browser's dialogs.
#include "BrowserDialogs.h"
#include "ui_newdlgtemplate.h"

#include <cstdio>
#include <cstdlib>

#include "BrowserIds.h"
#include "ui_app.h"
#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"
#include "ui_system.h"

namespace {

using K = UiControlKind;

// Registers a template once.
template <class Fill> void Register(UINT id, const char *caption, int cx, int cy, Fill fill) {
    // The dialog constructors call this from their bodies, after the base class has received the
    // template id, so the template is in place before the dialog is run.
    RegisterDialogTemplate(id, caption, cx, cy, [&](UiDlgTemplate &tpl) { fill(tpl); });
}

// Puts the value in place of the first %s as plain text, so a percent sign inside a term does no
// harm. A pattern without %s comes back unchanged.
std::string Format1(const char *pattern, const std::string &value) {
    std::string out = pattern;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

// The cast can give null, so callers test the pointer before they use it.
CComboBox *Combo(const CDialog &dlg, UINT id) {
    return DynamicDowncast<CComboBox>(dlg.GetDlgItem(id));
}

} // namespace

// ---- CAndOrDlg ----

CAndOrDlg::CAndOrDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    Register(kTemplateId, "Quick Retrieve Connector", 140, 60, [](UiDlgTemplate &t) {
        // Labels that no code looks up share the id 0xFFFF. WS_GROUP belongs on the first radio
        // button alone: checking one button clears the others of its group, and a second WS_GROUP
        // on kOr would split the pair.
        t.Add(K::GroupBox, 0xFFFF, "Connector", 6, 6, 70, 44)
            .Add(K::RadioButton, kAnd, "AND", 14, 18, 50, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
            .Add(K::RadioButton, kOr, "OR", 14, 32, 50, 10, BS_AUTORADIOBUTTON)
            .Add(K::DefPushButton, IDOK, "OK", 84, 8, 50, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Cancel", 84, 26, 50, 14, WS_TABSTOP);
    });
}

BOOL CAndOrDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckRadioButton(kAnd, kOr, kOr);
    return TRUE;
}

void CAndOrDlg::OnOK() {
    // Anything but a checked AND counts as OR. The choice is read before the base call, which
    // closes the dialog.
    m_connector = GetCheckedRadioButton(kAnd, kOr) == kAnd ? kAnd : kOr;
    CDialog::OnOK();
}

// ---- CPurgeTermDlg ----

CPurgeTermDlg::CPurgeTermDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    Register(kTemplateId, "Confirm Purge Term", 220, 110, [](UiDlgTemplate &t) {
        t.Add(K::Static, 0xFFFF, "Remove the term:", 6, 6, 150, 10)
            .Add(K::Edit, kTerm, "", 6, 18, 208, 12, ES_READONLY)
            .Add(K::Static, 0xFFFF, "and its synonyms from the database:", 6, 34, 150, 10)
            .Add(K::Edit, kSynonyms, "", 6, 46, 208, 30, ES_READONLY | ES_MULTILINE)
            .Add(K::DefPushButton, IDYES, "&Yes", 6, 88, 48, 14, WS_TABSTOP)
            .Add(K::PushButton, kYesToAll, "Yes to &All", 58, 88, 48, 14, WS_TABSTOP)
            .Add(K::PushButton, IDNO, "&No", 110, 88, 48, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "&Cancel", 162, 88, 48, 14, WS_TABSTOP);
    });
    // These buttons end the dialog with their own id, which the caller gets as the result of
    // DoModal. The id is captured by value because the loop variable is gone when the command
    // arrives, and the casts give the braced list a single element type.
    for (UINT id : {UINT(IDYES), UINT(IDNO), kYesToAll})
        MapCommand(id, [this, id] { EndDialog(int(id)); });
}

BOOL CPurgeTermDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Both texts are copied as the dialog opens, so the caller has to set them before running it.
    SetDlgItemText(kTerm, m_term);
    SetDlgItemText(kSynonyms, m_synonyms);
    return TRUE;
}

// ---- CGlobalEditDlg ----

CGlobalEditDlg::CGlobalEditDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    Register(kTemplateId, browser::kCaptionGlobalEdit, 230, 96, [](UiDlgTemplate &t) {
        t.Add(K::Static, 0xFFFF, "Find:", 6, 8, 50, 10)
            .Add(K::Edit, kFind, "", 60, 6, 164, 12, WS_TABSTOP)
            .Add(K::RadioButton, kReplace, "&Replace with:", 6, 26, 60, 10,
                 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
            .Add(K::Edit, kWith, "", 72, 24, 152, 12, WS_TABSTOP)
            .Add(K::RadioButton, kDelete, "&Delete the term from every reference", 6, 44, 160, 10,
                 BS_AUTORADIOBUTTON)
            .Add(K::Static, 0xFFFF, "A term ending in * names every term that begins so.", 6, 58, 218, 10)
            .Add(K::DefPushButton, IDOK, "OK", 118, 76, 50, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Cancel", 174, 76, 50, 14, WS_TABSTOP);
    });
}

BOOL CGlobalEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kFind, m_source);
    // When a term is being edited and no new text was supplied, the new text starts as a copy of
    // the old: source "cats" shows "cats" in both fields, ready to be altered. A supplied
    // destination takes precedence.
    SetDlgItemText(kWith, m_editTerm && m_destination.empty() ? m_source : m_destination);
    CheckRadioButton(kReplace, kDelete, m_delete ? kDelete : kReplace);
    if (auto *with = DynamicDowncast<CEdit>(GetDlgItem(kWith)); with && m_editTerm) {
        with->SetSel(0, -1); // selected before it takes the focus, so the screen shows it
        GotoDlgCtrl(with);
        return FALSE; // the focus is set
    }
    // TRUE leaves the focus to the dialog, which gives it to the first tab stop, here the Find
    // field.
    return TRUE;
}

void CGlobalEditDlg::OnOK() {
    // The members take the typed values before the check, so they can change even if the dialog is
    // cancelled after a refusal. Use them only when the result is IDOK.
    m_source = GetDlgItemText(kFind);
    m_destination = GetDlgItemText(kWith);
    m_delete = GetCheckedRadioButton(kReplace, kDelete) == kDelete;
    // Deleting needs no new term, so an empty second field is refused only when replacing.
    // Returning without the base call keeps the dialog open for another try.
    if (m_source.empty() || (!m_delete && m_destination.empty())) {
        UiMessageBox(m_source.empty() ? "Please enter the term to change." : "Please enter the new term.",
                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDialog::OnOK();
}

// ---- CListPrintOptions ----

CListPrintOptions::CListPrintOptions(CWnd *parent) : CDialog(kTemplateId, parent) {
    Register(kTemplateId, "Print Term List", 180, 126, [](UiDlgTemplate &t) {
        // CBS_DROPDOWN lets the user type a font or size that is not listed, so OnOK reads the
        // text of the fields rather than the selected entries.
        t.Add(K::Static, 0xFFFF, "Font:", 6, 8, 30, 10)
            .Add(K::ComboBox, kFont, "", 36, 6, 82, 90, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
            .Add(K::Static, 0xFFFF, "Size:", 6, 24, 30, 10)
            .Add(K::ComboBox, kSize, "", 36, 22, 40, 90, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP)
            .Add(K::RadioButton, kAll, "&All Items", 6, 42, 100, 10,
                 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
            .Add(K::RadioButton, kHighlighted, "&Highlighted Items Only", 6, 56, 100, 10, BS_AUTORADIOBUTTON)
            .Add(K::CheckBox, kCounts, "Include &Reference Count", 6, 74, 110, 10,
                 BS_AUTOCHECKBOX | WS_TABSTOP)
            .Add(K::CheckBox, kToFile, "Print To &File", 6, 88, 110, 10, BS_AUTOCHECKBOX | WS_TABSTOP)
            .Add(K::DefPushButton, IDOK, "&Print", 124, 6, 50, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Cancel", 124, 24, 50, 14, WS_TABSTOP);
    });
}

BOOL CListPrintOptions::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CComboBox *fonts = Combo(*this, kFont)) {
        // The exact search before adding keeps a face that is reported several times to one entry.
        for (const UiFontInfo &f : UiInstalledFonts())
            if (f.scalable && f.charSet != 2 && fonts->FindStringExact(-1, f.face) < 0)
                fonts->AddString(f.face);
        // Setting the text first lets a remembered font show even when it is not in the list. The
        // search waits until the list is complete, because CBS_SORT moves entries as faces are
        // added and an earlier index could point to another face.
        fonts->SetWindowText(m_font);
        const int at = fonts->FindStringExact(-1, m_font);
        if (at >= 0)
            fonts->SetCurSel(at);
    }
    if (CComboBox *sizes = Combo(*this, kSize)) {
        for (int points : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 56, 72})
            sizes->AddString(std::to_string(points));
        // A size of 0 or less shows an empty field. A size outside the list, such as 13, appears
        // as text with no entry selected.
        sizes->SetWindowText(m_size > 0 ? std::to_string(m_size) : std::string());
        const int at = sizes->FindStringExact(-1, std::to_string(m_size));
        if (at >= 0)
            sizes->SetCurSel(at);
    }
    CheckRadioButton(kAll, kHighlighted, m_highlightedOnly ? kHighlighted : kAll);
    CheckDlgButton(kCounts, m_withCounts);
    CheckDlgButton(kToFile, m_toFile);
    return TRUE;
}

void CListPrintOptions::OnOK() {
    // A size must be a number of points a printer can take.
    const std::string size = GetDlgItemText(kSize);
    // atoi gives 0 for text that does not start with a number, so "abc" is refused by the range
    // check. An empty field gives 0 as well but is let through, and the size and font already held
    // are then kept, since both are replaced only by a real entry.
    const int points = std::atoi(size.c_str());
    if (!size.empty() && (points < 1 || points > 1638)) {
        UiMessageBox("Please enter a size between 1 and 1638 points.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (points > 0)
        m_size = points;
    if (const std::string face = GetDlgItemText(kFont); !face.empty())
        m_font = face;
    m_highlightedOnly = GetCheckedRadioButton(kAll, kHighlighted) == kHighlighted;
    m_withCounts = IsDlgButtonChecked(kCounts) != 0;
    m_toFile = IsDlgButtonChecked(kToFile) != 0;
    CDialog::OnOK();
}

// ---- CCopyPeriodicalsDlg ----

CCopyPeriodicalsDlg::CCopyPeriodicalsDlg(const std::string &programFolder, CWnd *parent)
    : CDialog(kTemplateId, parent), m_folder(programFolder) {
    Register(kTemplateId, "Copy Periodicals", 220, 70, [](UiDlgTemplate &t) {
        // CBS_DROPDOWNLIST allows picking but no typing, so the chosen text is one of the listed
        // entries and can be compared with kDatabaseEntry.
        t.Add(K::Static, 0xFFFF, "Copy From:", 6, 8, 60, 10)
            .Add(K::ComboBox, kSource, "", 70, 6, 144, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .Add(K::Static, 14782, "Select Database:", 6, 26, 60, 10)
            .Add(K::Edit, kPath, "", 70, 24, 144, 12, WS_TABSTOP)
            .Add(K::DefPushButton, IDOK, "OK", 108, 48, 50, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Cancel", 164, 48, 50, 14, WS_TABSTOP);
    });
    // The path matters only for the database entry, so its field is enabled with that entry and
    // disabled for a term list. The selection is tested first because GetCurSel gives a negative
    // index when nothing is selected.
    MapNotify(kSource, CBN_SELCHANGE, [this] {
        CComboBox *box = Combo(*this, kSource);
        const bool database =
            box && box->GetCurSel() >= 0 && box->GetLBText(box->GetCurSel()) == kDatabaseEntry;
        if (CWnd *path = GetDlgItem(kPath))
            path->EnableWindow(database);
    });
}

BOOL CCopyPeriodicalsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CComboBox *box = Combo(*this, kSource)) {
        box->ResetContent();
        // Added first, this entry is the one SetCurSel(0) picks even when the folder holds no term
        // lists. The path field is created enabled, which already fits that choice.
        box->AddString(kDatabaseEntry);
        for (const std::string &name : ListPeriodicalTermLists(m_folder + "Term Lists"))
            box->AddString(name);
        box->SetCurSel(0);
    }
    return TRUE;
}

void CCopyPeriodicalsDlg::OnOK() {
    CComboBox *box = Combo(*this, kSource);
    // With nothing selected the entry is empty, and GetSourcePath then answers an empty path.
    m_entry = box && box->GetCurSel() >= 0 ? box->GetLBText(box->GetCurSel()) : std::string();
    m_path = GetDlgItemText(kPath);
    // A term list is found by its name, so a missing path stops only a copy from a database.
    if (m_entry == kDatabaseEntry && m_path.empty()) {
        UiMessageBox("Please enter the database to copy from.", MB_OK | MB_ICONERROR);
        return;
    }
    CDialog::OnOK();
}

// Works from the values OnOK stored, so call it after the dialog has closed with OK.
std::string CCopyPeriodicalsDlg::GetSourcePath() const {
    if (m_entry == kDatabaseEntry)
        return m_path;
    if (m_entry.empty())
        return {};
    // The folder is joined without a separator and has to end in one: "app/" with the entry
    // "Chemistry" gives "app/Term Lists/Chemistry.pst".
    return m_folder + "Term Lists/" + m_entry + ".pst";
}

// ---- CMrgJrnlDlg ----

CMrgJrnlDlg::CMrgJrnlDlg(const JournalForms &existing, const JournalForms &incoming, CWnd *parent)
    : CDialog(kTemplateId, parent), m_merge(existing, incoming) {
    Register(kTemplateId, browser::kCaptionGlobalEdit, 240, 120, [](UiDlgTemplate &t) {
        t.Add(K::Static, 3113,
              "Click \"Merge\" to accept the suggested merged synonym list OR click the arrows to make new "
              "selections then click \"Merge\" to accept.",
              6, 4, 228, 20);
        const struct {
            UINT id;
            const char *label;
        } rows[] = {{kFull, "Full:"}, {kStd, "Std. Abrev.:"}, {kUser1, "User One:"}, {kUser2, "User Two:"}};
        // Rows are 16 units apart and start at 28, 44, 60 and 76, which keeps the last one above
        // the buttons at 96. A fifth row would start at 92 and run into them.
        int y = 28;
        for (const auto &r : rows) {
            t.Add(K::Static, 0xFFFF, r.label, 6, y + 2, 50, 10)
                .Add(K::ComboBox, r.id, "", 60, y, 174, 80, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP);
            y += 16;
        }
        t.Add(K::DefPushButton, IDOK, "Merge", 62, 96, 50, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Skip", 118, 96, 50, 14, WS_TABSTOP)
            .Add(K::PushButton, kCancelAll, "Cancel All", 174, 96, 50, 14, WS_TABSTOP);
    });
    // The button's control id and the result code are separate constants. The dialog ends with the
    // code of TJournalMerge, which is the one Run looks for.
    MapCommand(kCancelAll, [this] { EndDialog(TJournalMerge::kCancelAll); });
}

BOOL CMrgJrnlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The order is that of the form slots 0 to 3. The same index picks the box here, its list in
    // Choices and, in OnOK, the place in the chosen forms, so both arrays must stay in step.
    const UINT ids[] = {kFull, kStd, kUser1, kUser2};
    for (int s = 0; s < 4; ++s) {
        CComboBox *box = Combo(*this, ids[s]);
        if (!box)
            continue;
        box->ResetContent();
        for (const std::string &name : m_merge.Choices(s))
            box->AddString(name);
        // The first choice of each form is preselected, so pressing Merge at once accepts the
        // suggestion. A form without choices is disabled, and OnOK passes over disabled boxes.
        if (box->GetCount() > 0)
            box->SetCurSel(0);
        box->EnableWindow(box->GetCount() > 0);
    }
    return TRUE;
}

void CMrgJrnlDlg::OnOK() {
    const UINT ids[] = {kFull, kStd, kUser1, kUser2};
    JournalForms chosen;
    // The text in the box counts, whether typed or picked. If it is empty while an entry is still
    // selected, that entry is used instead. A missing or disabled box leaves its form as
    // JournalForms creates it.
    for (int s = 0; s < 4; ++s)
        if (CComboBox *box = Combo(*this, ids[s]); box && box->IsWindowEnabled())
            chosen[size_t(s)] = box->GetWindowText().empty() && box->GetCurSel() >= 0
                                    ? box->GetLBText(box->GetCurSel())
                                    : box->GetWindowText();
    std::string duplicate;
    // A repeated form or an empty choice brings a message and leaves the dialog open with its
    // boxes as they are. The member is assigned after this switch, so a refused choice does not
    // reach it.
    switch (TJournalMerge::Validate(chosen, duplicate)) {
    case TJournalMerge::kDuplicate:
        UiMessageBox(Format1(browser::kMsgDuplicateForm, duplicate), MB_OK | MB_ICONEXCLAMATION);
        return;
    case TJournalMerge::kNothingChosen:
        UiMessageBox(browser::kMsgChooseOne, MB_OK | MB_ICONEXCLAMATION);
        return;
    case TJournalMerge::kOk:
        break;
    }
    m_chosen = chosen;
    CDialog::OnOK();
}

// Turns the dialog's result into a merge code. Whatever is neither OK nor Cancel All counts as a
// skip, including IDCANCEL from the button labelled Skip, so closing the dialog passes over this
// one journal without ending the whole copy.
int CMrgJrnlDlg::Run() {
    const auto r = DoModal();
    if (r == IDOK)
        return TJournalMerge::kMerge;
    return r == TJournalMerge::kCancelAll ? TJournalMerge::kCancelAll : TJournalMerge::kSkip;
}

// ---- CAddSynonymDlg ----

CAddSynonymDlg::CAddSynonymDlg(CWnd *parent, const char *caption)
    : CDialog(kTemplateId, parent), m_caption(caption) {
    // The registered template is shared by id and carries the general caption. A caption for one
    // particular use is set on the window in OnInitDialog.
    Register(kTemplateId, browser::kCaptionSynonyms, 200, 50, [](UiDlgTemplate &t) {
        t.Add(K::Static, 0xFFFF, "Text:", 6, 8, 40, 10)
            .Add(K::Edit, kText, "", 50, 6, 144, 12, WS_TABSTOP)
            .Add(K::DefPushButton, IDOK, "OK", 88, 28, 50, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Cancel", 144, 28, 50, 14, WS_TABSTOP);
    });
}

BOOL CAddSynonymDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The caption is held as a pointer and read only now, so its text must still exist when the
    // dialog opens. Null keeps the caption of the template.
    if (m_caption)
        SetWindowText(m_caption);
    return TRUE;
}

void CAddSynonymDlg::OnOK() {
    m_text = GetDlgItemText(kText);
    // Without text, OK does nothing and the dialog stays open, so a result of IDOK means that the
    // text is not empty.
    if (m_text.empty())
        return;
    CDialog::OnOK();
}

// The dialog answers with the merge model's codes, which the copy reads as its own.
static_assert(int(TJournalMerge::kMerge) == journalcopy::kMerge &&
              int(TJournalMerge::kSkip) == journalcopy::kSkip &&
              int(TJournalMerge::kCancelAll) == journalcopy::kCancelAll);

// Wraps the merge dialog as the callback a journal copy uses to ask about two sets of forms. The
// returned function keeps the parent pointer, so that window must exist for as long as the
// function may be called.
journalcopy::Merger MergeQuestion(CWnd *parent) {
    return [parent](const journalcopy::Forms &existing, const journalcopy::Forms &incoming,
                    journalcopy::Forms &merged) {
        CMrgJrnlDlg ask(existing, incoming, parent);
        const int answer = ask.Run();
        // The merged forms are written only when the user chose to merge. After a skip or Cancel
        // All the caller's object is left as it was, so the answer has to be checked before the
        // forms are used.
        if (answer == journalcopy::kMerge)
            merged = ask.GetResult();
        return answer;
    };
}
