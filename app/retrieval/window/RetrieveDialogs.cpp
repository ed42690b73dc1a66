// The connector dialog, the search cancel dialog and the error window.
#include "RetrieveDialogs.h"
#include "ui_newdlgtemplate.h"

#include "RetrieveIds.h"
#include "TRTETerm.h"
#include "database/access/CDBHResultSet.h"
#include "ui_app.h"
#include "ui_controls.h"
#include "ui_docview.h"
#include "ui_frame.h"
#include "ui_richedit.h"

using namespace retwin;

// ---- CRETSubParamConnDlg ----

void CRETSubParamConnDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Logical Connector", 150, 70, [&](UiDlgTemplate &tpl) {
        // WS_GROUP on the first button starts the radio group, in which checking one button clears
        // the others.
        tpl.Add(UiControlKind::RadioButton, kAnd, "AND", 10, 10, 50, 10,
                BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
            .Add(UiControlKind::RadioButton, kOr, "OR", 10, 24, 50, 10, BS_AUTORADIOBUTTON)
            .Add(UiControlKind::RadioButton, kNot, "NOT", 10, 38, 50, 10, BS_AUTORADIOBUTTON)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 90, 10, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 90, 28, 50, 14, WS_TABSTOP);
    });
}

CRETSubParamConnDlg::CRETSubParamConnDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
}

BOOL CRETSubParamConnDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // OR is preselected. Both radio calls take kAnd to kNot as an id range, so the id of kOr must
    // stay between them.
    CheckRadioButton(kAnd, kNot, kOr);
    return TRUE;
}

void CRETSubParamConnDlg::OnOK() {
    switch (GetCheckedRadioButton(kAnd, kNot)) {
    case kAnd:
        // Within the class the plain kAnd is the button's id; the qualified name is the connector
        // text that JoinTerms inserts.
        m_connector = retwin::kAnd;
        break;
    case kNot:
        m_connector = retwin::kNot;
        break;
    default:
        m_connector = retwin::kOr;
    }
    // Ends the modal loop, so the connector has to be stored before this call for JoinTerms to
    // read it.
    CDialog::OnOK();
}

// Asks for the connector, then appends the braced terms to text. With the connector OR, the terms
// a and b add "{a} OR {b}". Returns 2 on cancel, with text unchanged, and 1 otherwise.
int CRETSubParamConnDlg::JoinTerms(const std::vector<std::string> &terms, std::string &text) {
    if (DoModal() != IDOK)
        return 2;
    const std::string joiner = "} " + m_connector + " {";
    text += "{";
    int added = 0;
    for (size_t i = 0; i < terms.size() && added < kMaxTerms; ++i) {
        // A term from a list is literal text: its braces, backslashes and asterisks are
        // written in their escaped form so that they stay characters of the term.
        text += TRTETerm(terms[i]).Display();
        ++added;
        // The count is already raised here, so the last term taken gets the closing brace and not
        // a joiner. With a limit of 3 and five terms, the third one closes the text.
        text += (i + 1 < terms.size() && added < kMaxTerms) ? joiner : "}";
    }
    // Terms above the limit are dropped with a message, while those already joined stay in text
    // and the result is still 1.
    if (terms.size() > size_t(kMaxTerms))
        UiMessageBox(kMsgTooManyItems, MB_OK);
    return 1;
}

// ---- CRETCancelDlg ----

void CRETCancelDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Search Process", 120, 40, [&](UiDlgTemplate &tpl) {
        // The dialog is created modeless, and such a window stays hidden unless it has this style
        // or is shown explicitly.
        tpl.style |= WS_VISIBLE;
        tpl.Add(UiControlKind::DefPushButton, IDCANCEL, "Cancel", 35, 12, 50, 14, WS_TABSTOP);
    });
}

// The result set is borrowed and may be null. It must outlive the dialog, because the destructor
// still writes its cancel flag through DestroyWindow.
CRETCancelDlg::CRETCancelDlg(CDBHResultSet *results) : CDialog(kTemplateId), m_results(results) {
    RegisterTemplate();
}

CRETCancelDlg::~CRETCancelDlg() {
    DestroyWindow();
}

BOOL CRETCancelDlg::CreateOver(CWnd *parent) {
    if (m_results)
        m_results->SetCancel(0);
    return Create(kTemplateId, parent);
}

// Only sets the flag from the answer, 1 for Yes and 0 for No. The base handler is not called, so
// the dialog stays up until DestroyWindow.
void CRETCancelDlg::OnCancel() {
    const int answer = UiMessageBox(kMsgCancelSearch, MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
    if (m_results)
        m_results->SetCancel(answer == IDYES ? 1 : 0);
}

// Resets the cancel flag as well, so whoever needs to know about a cancelled search must read it
// before this call. It can be called again after the window is gone and then returns TRUE.
BOOL CRETCancelDlg::DestroyWindow() {
    if (m_results)
        m_results->SetCancel(0);
    return IsWindow() ? CDialog::DestroyWindow() : TRUE;
}

// ---- CRETErrorWnd ----

CRETErrorWnd::CRETErrorWnd() = default;
CRETErrorWnd::~CRETErrorWnd() {
    DestroyWindow();
}

BOOL CRETErrorWnd::CreatePopup(CWnd *owner) {
    // A child of the search window, laid over the grid beside the line it is about: it takes
    // no focus, so typing goes on in the cell while it is shown.
    CView *view = DynamicDowncast<CView>(owner);
    CWnd *host = view ? view->GetParentFrame() : nullptr;
    const BOOL ok = CreateEx(0, "RetrievalError", "Retrieval Error", host ? WS_CHILD | WS_BORDER : WS_POPUP,
                             CRect{0, 0, 300, 24}, host ? host : owner, 0);
    // The parent may be the frame, so the owner is set separately to keep the link to the window
    // passed in.
    if (ok)
        SetOwner(owner);
    return ok;
}

int CRETErrorWnd::OnCreate() {
    m_edit = std::make_unique<CRichEditCtrl>();
    CRect client;
    GetClientRect(&client);
    // Returning -1 makes the window creation fail, and CreatePopup then reports that to its
    // caller.
    if (!m_edit->Create(WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE, client, this, kEditId))
        return -1;
    m_edit->SetReadOnly(TRUE);
    return 0;
}

void CRETErrorWnd::OnSize(UINT, int cx, int cy) {
    if (m_edit && m_edit->IsWindow())
        m_edit->MoveWindow(CRect{0, 0, cx, cy});
}

void CRETErrorWnd::OnSetFocus(CWnd *) {
    // A click into the shown message dismisses it.
    if (m_visible) {
        ShowWindow(SW_HIDE);
        m_visible = false;
    }
}

void CRETErrorWnd::ShowText(const std::string &text) {
    m_text = text;
    if (!m_edit)
        return;
    m_edit->SetWindowText("  " + text);
    // The format applies to the selection, so the whole text is selected, coloured and then
    // deselected. CFM_EFFECTS with no effects set also clears the automatic colour, which would
    // otherwise override the red.
    m_edit->SetSel(0, -1);
    CHARFORMAT cf{};
    cf.dwMask = CFM_COLOR | CFM_EFFECTS;
    cf.crTextColor = MakeRgb(255, 0, 0);
    m_edit->SetSelectionCharFormat(cf);
    m_edit->SetSel(0, 0);
}

void CRETErrorWnd::Show(bool show) {
    if (!show && !m_visible)
        return;
    // SW_SHOWNOACTIVATE leaves the focus in the cell; taking it could run OnSetFocus, which hides
    // a visible message.
    if (IsWindow())
        ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    m_visible = show;
}
