// Confirmation and progress dialogs of the batch commands on references.
#include "RefCommandDlgs.h"

#include "RefListIds.h"
#include "database/access/CDBHDatabase.h"
#include "database/model/TDBMDefinition.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"
#include "ui_strings.h"

// ---- CConfirmCopyRefDlg ----

void CConfirmCopyRefDlg::RegisterTemplate() {
    // The button ids double as the dialog's answers. The field label and list start disabled, and
    // OnInitDialog decides whether they are shown.
    RegisterDialogTemplate(kTemplateId, "Confirm Copy Reference", 300, 110, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, kTextId, "", 7, 7, 286, 40)
            .Add(UiControlKind::Static, kFieldLabelId, "&Field to copy old Ref ID:", 7, 52, 100, 10,
                 WS_DISABLED)
            .Add(UiControlKind::ComboBox, kFieldListId, "", 110, 50, 120, 80,
                 CBS_DROPDOWNLIST | WS_TABSTOP | WS_DISABLED)
            .Add(UiControlKind::DefPushButton, reflist::kYes, "&Yes", 7, 88, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, reflist::kYesToAll, "Yes to &All", 63, 88, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, reflist::kNo, "&No", 119, 88, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, reflist::kNoToAll, "N&o to All", 175, 88, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 231, 88, 50, 14, WS_TABSTOP);
    });
}

// The target is kept as a plain pointer and must outlive the dialog. It may be null, in which case
// "<None>" is the only field offered.
CConfirmCopyRefDlg::CConfirmCopyRefDlg(CDBHDatabase *target, CWnd *parent)
    : CDialog(kTemplateId, parent), m_target(target) {
    RegisterTemplate();
    // Cancel is not mapped here, so it stays with CDialog and leaves m_chosenField alone.
    for (int id : {reflist::kYes, reflist::kYesToAll, reflist::kNo, reflist::kNoToAll})
        MapCommand(static_cast<UINT>(id), [this, id] { Answer(id); });
}

// Showing the field forgets the earlier choice, so each such question starts at "<None>". Hiding
// it keeps the last chosen field readable.
void CConfirmCopyRefDlg::ShowOldRefIdField(int show) {
    m_showField = show;
    if (show)
        m_chosenField = m_pendingField = 0;
}

// Answers 0 when the target, its definition, the reference type or the field is missing.
int CConfirmCopyRefDlg::GetFieldKind(int field) const {
    const TDBMDatabaseDef *def = m_target ? m_target->GetDatabaseDef() : nullptr;
    const TDBMRefDefType *type = def ? def->GetRefType(33) : nullptr;
    const TDBMFieldDefType *f = type ? type->GetField(field) : nullptr;
    return f ? f->GetValueKind() : 0;
}

// Field 0 comes first and stands for "<None>". If field 2 is an author field of kind 3 and field 3
// is of kind 4, the list begins 0, 3.
std::vector<int> CConfirmCopyRefDlg::OfferedFields() const {
    std::vector<int> fields{0};
    const TDBMDatabaseDef *def = m_target ? m_target->GetDatabaseDef() : nullptr;
    const TDBMRefDefType *type = def ? def->GetRefType(33) : nullptr;
    for (int n = 2; type && n <= 37; ++n) {
        const TDBMFieldDefType *f = type->GetField(n);
        if (!f)
            continue;
        const int kind = f->GetValueKind();
        // Kind 3 is accepted only when the field is not an author field; kinds 4 and 5 are
        // accepted as they are.
        if ((kind == 3 && !f->GetIsAuthorField()) || kind == 4 || kind == 5)
            fields.push_back(n);
    }
    return fields;
}

BOOL CConfirmCopyRefDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd *text = GetDlgItem(kTextId))
        text->SetWindowText(m_text);
    for (int id : {reflist::kYesToAll, reflist::kNo, reflist::kNoToAll})
        if (CWnd *b = GetDlgItem(static_cast<UINT>(id)))
            b->EnableWindow(!m_singleChoice);
    // An id that is zero or absent from the string table leaves the template's title in place.
    if (m_captionId && CStringTable::Instance().Contains(m_captionId))
        SetWindowText(CStringTable::Instance().Get(m_captionId));
    for (UINT id : {kFieldLabelId, kFieldListId})
        if (CWnd *w = GetDlgItem(id)) {
            w->EnableWindow(m_showField);
            w->ShowWindow(m_showField ? SW_SHOW : SW_HIDE);
        }
    if (m_showField)
        if (auto *combo = dynamic_cast<CComboBox *>(GetDlgItem(kFieldListId))) {
            const TDBMDatabaseDef *def = m_target ? m_target->GetDatabaseDef() : nullptr;
            const TDBMRefDefType *type = def ? def->GetRefType(33) : nullptr;
            // Rows are added in the order of OfferedFields and the combo box has no sort style, so
            // row n stands for entry n of that list. Answer relies on the same list.
            for (int field : OfferedFields()) {
                const TDBMFieldDefType *f = type && field ? type->GetField(field) : nullptr;
                combo->AddString(f ? f->GetLabel() : std::string("<None>"));
            }
        }
    if (CWnd *b = GetDlgItem(reflist::kNoToAll))
        b->EnableWindow(m_noToAll);
    return TRUE;
}

// Copies the pending field to the chosen one only on Yes or Yes to All. A pending field that is
// not among the offered ones falls back to 0, so no old Ref ID is directed to a field of an
// unsuitable kind.
void CConfirmCopyRefDlg::Answer(int id) {
    if (m_showField && (id == reflist::kYes || id == reflist::kYesToAll)) {
        const auto offered = OfferedFields();
        m_chosenField = 0;
        for (int f : offered)
            if (f == m_pendingField)
                m_chosenField = f;
    }
    EndDialog(id);
}

// ---- CConfirmDelRefDlg ----

void CConfirmDelRefDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Confirm Delete Reference", 250, 80, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, 1018, "", 7, 7, 236, 40)
            .Add(UiControlKind::DefPushButton, reflist::kYes, "&Yes", 7, 58, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, reflist::kYesToAll, "Yes to &All", 63, 58, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, reflist::kNo, "&No", 119, 58, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 175, 58, 50, 14, WS_TABSTOP);
    });
}

// A null caption becomes an empty string, and OnInitDialog then keeps the template's title.
CConfirmDelRefDlg::CConfirmDelRefDlg(CWnd *parent, const char *caption)
    : CDialog(kTemplateId, parent), m_caption(caption ? caption : "") {
    RegisterTemplate();
    for (int id : {reflist::kYes, reflist::kYesToAll, reflist::kNo})
        MapCommand(static_cast<UINT>(id), [this, id] { EndDialog(id); });
}

BOOL CConfirmDelRefDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd *text = GetDlgItem(1018))
        text->SetWindowText(m_text);
    if (!m_caption.empty())
        SetWindowText(m_caption);
    return TRUE;
}

// ---- CDelRefProgressDlg ----

void CDelRefProgressDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Deleting References", 250, 70, [&](UiDlgTemplate &tpl) {
        // The dialog is created modeless, and such a window stays hidden unless its style makes it
        // visible.
        tpl.style |= WS_VISIBLE;
        tpl.Add(UiControlKind::Static, kMessageId, "", 7, 7, 236, 20)
            .Add(UiControlKind::Progress, kBarId, "", 7, 30, 180, 12)
            .Add(UiControlKind::Static, kPercentId, " 0 %", 192, 32, 40, 10)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 100, 50, 50, 14, WS_TABSTOP);
    });
}

CDelRefProgressDlg::CDelRefProgressDlg(int linksMode) : CDialog(kTemplateId, nullptr), m_links(linksMode) {
    RegisterTemplate();
}

// The owner is enabled before the window is destroyed; otherwise Windows could not activate it and
// might bring another program to the front.
CDelRefProgressDlg::~CDelRefProgressDlg() {
    if (m_disabledOwner)
        m_disabledOwner->EnableWindow(TRUE);
    if (IsWindow())
        DestroyWindow();
}

// Makes a modeless window behave modally by disabling its owner for the time of the run. Without a
// parent, the main window is disabled instead. Answers 1 on success and 0 on failure.
int CDelRefProgressDlg::Create(CWnd *parent, int compact) {
    CWnd *owner = parent ? parent->GetTopLevelParent() : nullptr;
    if (!owner && CWinApp::GetApp())
        owner = CWinApp::GetApp()->m_pMainWnd;
    // Only an owner that was enabled is disabled and remembered. One already disabled by another
    // dialog is left alone, so the destructor does not enable it too early.
    if (owner && owner->IsWindow() && owner->IsWindowEnabled()) {
        owner->EnableWindow(FALSE);
        m_disabledOwner = owner;
    }
    // A failed creation must give the owner back at once, or the program would stay without input
    // until this object is destroyed.
    if (!CDialog::Create(kTemplateId, parent)) {
        if (m_disabledOwner)
            m_disabledOwner->EnableWindow(TRUE);
        m_disabledOwner = nullptr;
        return 0;
    }
    if (m_links)
        SetWindowText("Converting Links...");
    if (compact)
        for (UINT id : {kPercentId, kMessageId})
            if (CWnd *w = GetDlgItem(id))
                w->ShowWindow(SW_HIDE);
    return 1;
}

// Applies a range that was set before the window existed.
BOOL CDelRefProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto *bar = dynamic_cast<CProgressCtrl *>(GetDlgItem(kBarId))) {
        bar->SetRange(m_low, m_high);
        bar->SetPos(m_low);
    }
    return TRUE;
}

// An empty range gives an empty text, which also avoids dividing by zero. The subtraction and
// product use 64 bits so that large positions do not overflow. Position 3 in the range 0 to 8
// gives 300 / 8, shown as 37%.
std::string CDelRefProgressDlg::PercentText(int pos, int low, int high) {
    if (high == low)
        return {};
    const int q = static_cast<int>((int64_t(pos) - low) * 100 / (int64_t(high) - low));
    return StringFormat("%d%c", q == 100 ? 100 : q % 100, '%');
}

// Updates the control only when the text changes, which spares repainting during long runs where
// many steps share one percentage.
void CDelRefProgressDlg::ShowPercent() {
    const std::string text = PercentText(m_pos, m_low, m_high);
    if (text.empty() || text == m_percent)
        return;
    m_percent = text;
    if (CWnd *w = GetDlgItem(kPercentId))
        w->SetWindowText(text);
}

// Also moves the stored position back to the low end, from which StepIt counts on.
void CDelRefProgressDlg::SetRange(int low, int high) {
    m_low = low, m_high = high, m_pos = low;
    if (auto *bar = dynamic_cast<CProgressCtrl *>(GetDlgItem(kBarId)))
        bar->SetRange(low, high);
}

void CDelRefProgressDlg::SetPos(int pos) {
    // The run occupies the user-interface thread, so this is where a click on Cancel gets handled.
    // That can destroy the window in links mode, which is why the controls are looked up only
    // afterwards.
    UiContext::Get().PumpMessages();
    m_pos = pos;
    if (auto *bar = dynamic_cast<CProgressCtrl *>(GetDlgItem(kBarId)))
        bar->SetPos(pos);
    ShowPercent();
}

void CDelRefProgressDlg::StepIt() {
    SetPos(m_pos + m_step);
}

void CDelRefProgressDlg::SetMessage(const std::string &text) {
    if (CWnd *w = GetDlgItem(kMessageId))
        w->SetWindowText(text);
}

// Reading the request clears it, so a cancel is reported once. The caller has to remember it, as
// CRefTransfer does in m_cancel.
int CDelRefProgressDlg::CheckCancelled() {
    UiContext::Get().PumpMessages();
    return std::exchange(m_cancel, 0);
}

void CDelRefProgressDlg::OnCancel() {
    // While a confirmed cancel waits to be collected by CheckCancelled, further clicks do not ask
    // again.
    if (m_cancel)
        return;
    const std::string q = StringFormat("Are you sure you want to cancel %s?", GetWindowText().c_str());
    if (UiMessageBox(q, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Normally this only sets the flag, and the window stays until the run notices it.
    m_cancel = 1;
    // In links mode the window closes at once, and m_closedByCancel records that the person closed
    // it.
    if (m_links) {
        m_closedByCancel = 1;
        DestroyWindow();
    }
}
