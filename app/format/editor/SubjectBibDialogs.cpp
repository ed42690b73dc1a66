// The subject bibliography windows.
#include "SubjectBibDialogs.h"
#include "ui_newdlgtemplate.h"

#include <algorithm>

#include "EditorIds.h"
#include "SaveFormatted.h"
#include "SubjectBibSetup.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"
#include "ui_richedit.h"

using namespace osed;

VL_IMPLEMENT_DYNAMIC(CSBFieldsDlog, CDialog)
VL_IMPLEMENT_DYNAMIC(CSBTermsDlog, CDialog)
VL_IMPLEMENT_DYNAMIC(SBDisplayDlog, CDialog)

namespace {

void RegisterTemplates() {
    using K = UiControlKind;
    std::optional<UiDlgTemplate> f = NewDialogTemplate(kTplSBFields, "Subject Fields", 260, 200);
    if (!f)
        return;
    f->Add(K::Static, 0, "Selected Fields:", 7, 7, 120, 8)
        .Add(K::ListBox, 7256, "", 7, 18, 170, 120, WS_TABSTOP | WS_VSCROLL | 0x0008)
        .Add(K::CheckBox, 7, "List each author separately ", 7, 142, 240, 10, WS_TABSTOP)
        .Add(K::CheckBox, 8,
             "In other fields, list each entry that is separated by slash, carriage return, or line feed. "
             "(Keywords entries are always listed separately.)",
             7, 154, 246, 24, WS_TABSTOP)
        .Add(K::DefPushButton, IDOK, "OK", 190, 18, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, IDCANCEL, "Cancel", 190, 36, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 9, "Help", 190, 54, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 15, "Select All", 190, 80, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 16, "Clear Selection(s)", 190, 98, 60, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(*f));

    UiDlgTemplate t = MakeDialogTemplate(kTplSBTerms, "Subject Terms", 300, 200);
    t.Add(K::ListView, 7256, "", 7, 7, 220, 170, WS_TABSTOP | 0x0001)
        .Add(K::Static, 18, "0", 7, 182, 30, 8)
        .Add(K::Static, 0, "Term(s) Selected", 40, 182, 100, 8)
        .Add(K::DefPushButton, IDOK, "OK", 234, 7, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, IDCANCEL, "Cancel", 234, 25, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 9, "Help", 234, 43, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 15, "Select All", 234, 70, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 16, "Clear Selection(s)", 234, 88, 60, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(t));

    UiDlgTemplate d = MakeDialogTemplate(kTplSBDisplay, "Subject Bibliography", 360, 240);
    d.Add(K::RichEdit, 4, "", 7, 7, 280, 226, ES_MULTILINE | ES_READONLY | WS_VSCROLL)
        .Add(K::PushButton, 1, "Save...", 294, 7, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 2, "Close", 294, 25, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 9, "Help", 294, 43, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 7, "Layout...", 294, 70, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 10, "Terms...", 294, 88, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 12, "Print Preview...", 294, 115, 60, 14, WS_TABSTOP)
        .Add(K::PushButton, 14, "Print...", 294, 133, 60, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(d));
}

} // namespace

// ---- Subject Fields ----

CSBFieldsDlog::CSBFieldsDlog(CSBFieldsModel &model) : CDialog(kTplSBFields), m_model(model) {
    RegisterTemplates();
    // Select All and Clear: the model and the list both change.
    auto selectAll = [this](bool on) {
        if (on)
            m_model.SelectAll();
        else
            m_model.ClearSelection();
        if (auto *l = DynamicDowncast<CListBox>(GetDlgItem(7256)))
            for (int i = 0; i < l->GetCount(); ++i)
                l->SetSel(i, on);
        UpdateOk();
    };
    MapNotify(15, BN_CLICKED, [selectAll] { selectAll(true); });
    MapNotify(16, BN_CLICKED, [selectAll] { selectAll(false); });
    MapNotify(7256, LBN_SELCHANGE, [this] {
        Take();
        UpdateOk();
    });
    MapNotify(7256, LBN_DBLCLK, [this] { OnOK(); });
}

BOOL CSBFieldsDlog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto *l = DynamicDowncast<CListBox>(GetDlgItem(7256)))
        for (size_t i = 0; i < m_model.Labels().size(); ++i) {
            l->AddString(m_model.Labels()[i]);
            l->SetSel(static_cast<int>(i), m_model.IsSelected(static_cast<int>(i)));
        }
    CheckDlgButton(7, m_model.m_splitAuthors);
    CheckDlgButton(8, m_model.m_splitOtherFields);
    UpdateOk();
    return TRUE;
}

void CSBFieldsDlog::Take() {
    if (auto *l = DynamicDowncast<CListBox>(GetDlgItem(7256)))
        for (int i = 0; i < l->GetCount(); ++i)
            m_model.SetSelected(i, l->GetSel(i) > 0);
}

void CSBFieldsDlog::UpdateOk() {
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_model.OkEnabled());
}

void CSBFieldsDlog::OnOK() {
    Take();
    m_model.m_splitAuthors = IsDlgButtonChecked(7) != 0;
    m_model.m_splitOtherFields = IsDlgButtonChecked(8) != 0;
    EndDialog(IDOK);
    m_model.Accept();
}

void CSBFieldsDlog::OnCancel() {
    EndDialog(IDCANCEL);
    m_model.Cancel();
}

// ---- Subject Terms ----

CSBTermsDlog::CSBTermsDlog(CSBTermsModel &model, CWnd *parent)
    : CDialog(kTplSBTerms, parent), m_model(model) {
    RegisterTemplates();
    MapNotify(15, BN_CLICKED, [this] {
        m_model.SelectAll();
        FillTermList();
    });
    MapNotify(16, BN_CLICKED, [this] {
        m_model.ClearSelection();
        FillTermList();
    });
    MapNotify(7256, LVN_ITEMCHANGED, [this] {
        Take();
        UpdateCount();
    });
    MapNotify(7256, NM_DBLCLK, [this] { OnOK(); });
}

BOOL CSBTermsDlog::OnInitDialog() {
    CDialog::OnInitDialog();
    FillTermList();
    return TRUE;
}

void CSBTermsDlog::FillTermList() {
    auto *list = DynamicDowncast<CListCtrl>(GetDlgItem(7256));
    if (!list)
        return;
    while (list->GetColumnCount() > 0)
        list->DeleteColumn(0);
    list->InsertColumn(0, "Selected Terms", LVCFMT_LEFT, 325);
    list->InsertColumn(1, "# Records", LVCFMT_LEFT, 75);
    list->DeleteAllItems();
    const auto &rows = m_model.Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        int item = list->InsertItem(static_cast<int>(i), rows[i].term);
        list->SetItemText(item, 1, rows[i].count);
        if (rows[i].selected)
            list->SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    }
    UpdateCount();
}

void CSBTermsDlog::Take() {
    auto *list = DynamicDowncast<CListCtrl>(GetDlgItem(7256));
    const auto &rows = m_model.Rows();
    for (int i = 0; list && i < list->GetItemCount() && i < static_cast<int>(rows.size()); ++i) {
        bool selected = (list->GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        if (selected != rows[static_cast<size_t>(i)].selected)
            m_model.Toggle(i);
    }
}

void CSBTermsDlog::UpdateCount() {
    SetDlgItemText(18, m_model.SelectedCountText());
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_model.OkEnabled());
}

void CSBTermsDlog::OnOK() {
    Take();
    EndDialog(IDOK);
    m_model.Accept();
}

void CSBTermsDlog::OnCancel() {
    EndDialog(IDCANCEL);
    m_model.Cancel();
}

// ---- Subject Bibliography ----

SBDisplayDlog::SBDisplayDlog(CSBDisplayModel &model) : CDialog(kTplSBDisplay), m_model(model) {
    RegisterTemplates();
    MapNotify(7, BN_CLICKED, [this] {
        m_model.Layout();
        m_shown = 0;
        ShowFragments();
    });
    MapNotify(10, BN_CLICKED, [this] {
        m_model.Terms();
        m_shown = 0;
        ShowFragments();
    });
    MapNotify(14, BN_CLICKED, [this] { m_model.Print(false); });
    MapNotify(12, BN_CLICKED, [this] { m_model.Print(true); });
    MapNotify(1, BN_CLICKED, [this] {
        std::unique_ptr<CFileBasedStream> stream;
        try {
            if (!CreateFormatStreamFromUser(stream) || !stream)
                return;
        } catch (const std::exception &e) {
            UiMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        EndDialog(IDOK);
        m_model.Save(*stream);
    });
}

BOOL SBDisplayDlog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_model.Caption());
    if (auto *edit = DynamicDowncast<CRichEditCtrl>(GetDlgItem(4)))
        edit->LimitText(0x7FFFFFFF);
    SetTimer(kStartTimer, 1000);
    return TRUE;
}

void SBDisplayDlog::OnTimer(UINT id) {
    if (id != kStartTimer)
        return;
    KillTimer(kStartTimer);
    m_model.StartPass();
    m_shown = 0;
    // One term a step; the window stays responsive between steps.
    while (IsWindow() && m_model.Step()) {
        ShowFragments();
        UiContext::Get().PumpMessages();
    }
    if (IsWindow())
        ShowFragments();
}

void SBDisplayDlog::ShowFragments() {
    auto *edit = DynamicDowncast<CRichEditCtrl>(GetDlgItem(4));
    const auto &fragments = m_model.Fragments();
    if (!edit)
        return;
    if (m_shown > fragments.size())
        m_shown = 0;
    for (; m_shown < fragments.size(); ++m_shown) {
        if (m_shown == 0)
            edit->StreamIn(SF_RTF, "{\\rtf}");
        LONG s, e;
        edit->GetSel(s, e);
        edit->SetSel(edit->GetTextLength(), edit->GetTextLength());
        edit->StreamIn(SF_RTF | SFF_SELECTION, fragments[m_shown]);
        edit->SetSel(s, e);
    }
}

void SBDisplayDlog::OnCancel() {
    EndDialog(IDCANCEL);
    m_model.Close();
}

// ---- the windows ----

bool CSubjectBibDialogWindows::ShowSetup(SubjectBibSetup &setup) {
    CSubjectBibliographySetupDlg sheet;
    sheet.FromSetup(setup);
    if (sheet.DoModal() != IDOK)
        return false;
    sheet.ToSetup(setup);
    return true;
}

void CSubjectBibDialogWindows::ShowFields(CSBFieldsModel &fields) {
    CSBFieldsDlog dlg(fields);
    m_open.push_back({&fields, &dlg});
    dlg.DoModal();
    m_open.pop_back();
}

void CSubjectBibDialogWindows::ShowTerms(CSBTermsModel &terms) {
    CSBTermsDlog dlg(terms);
    m_open.push_back({&terms, &dlg});
    dlg.DoModal();
    m_open.pop_back();
}

void CSubjectBibDialogWindows::ShowDisplay(CSBDisplayModel &display) {
    SBDisplayDlog dlg(display);
    m_open.push_back({&display, &dlg});
    dlg.DoModal();
    m_open.pop_back();
}

void CSubjectBibDialogWindows::Print(std::unique_ptr<CPrintSource> source, bool preview) {
    (void)preview; // the preview prints to the same view; the window layer shows it
    CPrintStreamView view(std::move(source));
    view.OnFilePrint();
}

void CSubjectBibDialogWindows::Close(const void *model) {
    for (auto &[m, dlg] : m_open)
        if (m == model && dlg->IsWindow() && dlg->IsModalLoopRunning())
            dlg->EndDialog(IDCANCEL);
}
