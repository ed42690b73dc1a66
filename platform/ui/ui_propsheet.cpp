// Property sheets, pages and wizards.
#include "ui_propsheet.h"

#include "ui_strings.h"

#include <algorithm>

VL_IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
VL_IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {
// Button ids by PSBTN_ index.
const UINT kButtonIds[7] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
} // namespace

// --- CPropertyPage ---

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_captionId(captionId) {}

void CPropertyPage::SetModified(BOOL changed) {
    m_changed = changed != FALSE;
    if (m_sheet)
        m_sheet->UpdateApplyButton();
}

std::string CPropertyPage::GetCaption() const {
    if (!m_caption.empty())
        return m_caption;
    if (m_captionId)
        return CStringTable::Instance().Get(m_captionId);
    const UiDlgTemplate *tpl = UiDialogTemplates::Instance().Find(m_templateId);
    return tpl ? tpl->caption : std::string();
}

void CPropertyPage::SetCaption(const std::string &caption) {
    m_caption = caption;
    if (!m_sheet)
        return;
    const int index = m_sheet->GetPageIndex(this);
    if (CTabCtrl *tab = m_sheet->GetTabControl(); tab && index >= 0 && index < tab->GetItemCount())
        tab->SetItemText(index, GetCaption());
}

// --- CPropertySheet ---

CPropertySheet::CPropertySheet(std::string caption, CWnd *parent, UINT selectPage)
    : CDialog(0, parent), m_caption(std::move(caption)), m_active(static_cast<int>(selectPage)) {}

CPropertySheet::CPropertySheet(UINT captionId, CWnd *parent, UINT selectPage)
    : CPropertySheet(CStringTable::Instance().Get(captionId), parent, selectPage) {}

void CPropertySheet::AddPage(CPropertyPage *page) {
    page->m_sheet = this;
    m_pages.push_back(page);
    if (IsWindow())
        m_tab.InsertItem(GetPageCount() - 1, page->GetCaption());
}

void CPropertySheet::RemovePage(CPropertyPage *page) {
    int i = GetPageIndex(page);
    if (i < 0)
        return;
    if (page->IsWindow())
        page->DestroyWindow();
    page->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + i);
    if (m_tab.IsWindow())
        m_tab.DeleteItem(i);
    if (m_active >= GetPageCount())
        m_active = GetPageCount() - 1;
    if (IsWindow() && m_active >= 0)
        ShowPage(m_active);
}

CPropertyPage *CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage *page) const {
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)] == page)
            return i;
    return -1;
}

namespace {
// Sheet geometry in pixels: a margin round the tabs, the row of tab labels (the tallest a
// backend draws), the pad between the tab frame and a page, and the button row below.
constexpr int kMargin = 7;
constexpr int kTabRow = 30;
constexpr int kTabPad = 4;
constexpr int kButtonW = 70, kButtonH = 25, kButtonStep = 75, kButtonGap = 10;
// The page area of a sheet whose pages are all small.
constexpr int kMinPageW = 378, kMinPageH = 209;
} // namespace

CSize CPropertySheet::PageAreaSize() const {
    CSize size{kMinPageW, kMinPageH};
    for (const CPropertyPage *p : m_pages) {
        const UiDlgTemplate *tpl = UiDialogTemplates::Instance().Find(p->GetTemplateId());
        if (!tpl)
            continue;
        const CRect r = DialogUnitsToPixels(0, 0, tpl->cx, tpl->cy);
        size.cx = std::max<long>(size.cx, r.Width());
        size.cy = std::max<long>(size.cy, r.Height());
    }
    return size;
}

BOOL CPropertySheet::CreateDialogWindow(CWnd *parent, DWORD extraStyle) {
    // The sheet takes the size its largest page needs: pages lie inside the tab frame,
    // under the tab labels, and the buttons below the frame.
    const CSize area = PageAreaSize();
    const int top = m_wizard ? kMargin : kMargin + kTabRow;
    const int left = m_wizard ? kMargin : kMargin + kTabPad;
    m_pageRect = CRect{left, top, left + static_cast<int>(area.cx), top + static_cast<int>(area.cy)};
    const CRect tabRect{kMargin, kMargin, m_pageRect.right + (m_wizard ? 0 : kTabPad),
                        m_pageRect.bottom + (m_wizard ? 0 : kTabPad)};
    const int buttonTop = tabRect.bottom + kButtonGap;
    const bool buttons = m_modal;
    const int height = (buttons ? buttonTop + kButtonH : tabRect.bottom) + kMargin;
    if (!CreateEx(0, kUiDialogClass, m_caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | extraStyle,
                  CRect{0, 0, tabRect.right + kMargin, height}, parent, 0))
        return FALSE;
    // A wizard shows no tabs: its pages are reached only through Back and Next, which
    // ask the pages (a tab would skip their checks).
    m_tab.Create(WS_CHILD | (m_wizard ? 0 : WS_VISIBLE | WS_TABSTOP), tabRect, this, AFX_IDC_TAB_CONTROL);
    for (CPropertyPage *p : m_pages)
        m_tab.InsertItem(m_tab.GetItemCount(), p->GetCaption());
    static const char *labels[7] = {"< &Back", "&Next >", "Finish", "OK", "&Apply", "Cancel", "Help"};
    // Buttons sit right-aligned under the tabs, counted in places from the right;
    // Next and Finish share a place, since a wizard shows one of them at a time.
    static const int place[7] = {2, 1, 1, 2, 1, 0, 3};
    for (int b = 0; b < 7; ++b) {
        bool wizardButton = b <= PSBTN_FINISH;
        bool show = m_modal &&
                    (b == PSBTN_CANCEL || (m_wizard ? wizardButton : (b == PSBTN_OK || b == PSBTN_APPLYNOW)));
        const int right = tabRect.right - kButtonStep * place[b];
        m_buttons[b].Create(labels[b],
                            WS_CHILD | WS_TABSTOP | (show ? WS_VISIBLE : 0) |
                                (b == PSBTN_OK || b == PSBTN_NEXT ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                            CRect{right - kButtonW, buttonTop, right, buttonTop + kButtonH}, this,
                            kButtonIds[b]);
    }
    m_buttons[PSBTN_APPLYNOW].EnableWindow(FALSE);
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
    if (m_pages.empty())
        return TRUE;
    if (m_active < 0 || m_active >= GetPageCount())
        m_active = 0;
    ShowPage(m_active);
    if (m_wizard)
        SetWizardButtons(m_wizButtons);
    return TRUE;
}

BOOL CPropertySheet::Create(CWnd *parent, DWORD style) {
    m_modal = false;
    if (!CreateDialogWindow(parent, style & ~WS_VISIBLE))
        return FALSE;
    SendMessage(WM_INITDIALOG);
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

std::intptr_t CPropertySheet::DoModal() {
    m_modal = true;
    std::intptr_t r = CDialog::DoModal();
    m_modal = false;
    for (CPropertyPage *p : m_pages)
        if (p->IsWindow())
            p->DestroyWindow();
    return r;
}

BOOL CPropertySheet::ShowPage(int index) {
    CPropertyPage *page = GetPage(index);
    if (!page)
        return FALSE;
    if (!page->IsWindow()) {
        // A page gets its window the first time it is shown.
        if (!page->CreateDialogWindow(this, WS_CHILD))
            return FALSE;
        page->MoveWindow(m_pageRect, FALSE);
        page->SendMessage(WM_INITDIALOG);
    }
    for (CPropertyPage *p : m_pages)
        if (p != page && p->IsWindow())
            p->ShowWindow(SW_HIDE);
    m_active = index;
    m_tab.SetCurSel(index);
    page->ShowWindow(SW_SHOW);
    page->OnSetActive();
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    if (!IsWindow()) {
        m_active = index;
        return TRUE;
    }
    if (index == m_active)
        return TRUE;
    if (CPropertyPage *cur = GetActivePage(); cur && cur->IsWindow() && !cur->OnKillActive()) {
        m_tab.SetCurSel(m_active);
        return FALSE;
    }
    return ShowPage(index);
}

void CPropertySheet::SetWizardButtons(DWORD flags) {
    m_wizButtons = flags;
    if (!IsWindow())
        return;
    m_buttons[PSBTN_BACK].EnableWindow((flags & PSWIZB_BACK) != 0);
    m_buttons[PSBTN_NEXT].EnableWindow((flags & PSWIZB_NEXT) != 0);
    bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    m_buttons[PSBTN_FINISH].ShowWindow(finish ? SW_SHOW : SW_HIDE);
    m_buttons[PSBTN_NEXT].ShowWindow(finish ? SW_HIDE : SW_SHOW);
    m_buttons[PSBTN_FINISH].EnableWindow((flags & PSWIZB_FINISH) != 0);
}

BOOL CPropertySheet::PressButton(int button) {
    if (button < 0 || button > PSBTN_HELP || !IsWindow())
        return FALSE;
    return m_buttons[button].Click();
}

bool CPropertySheet::IsApplyEnabled() const {
    return m_buttons[PSBTN_APPLYNOW].IsWindow() && m_buttons[PSBTN_APPLYNOW].IsWindowEnabled();
}

void CPropertySheet::UpdateApplyButton() {
    if (!m_buttons[PSBTN_APPLYNOW].IsWindow())
        return;
    bool any = false;
    for (CPropertyPage *p : m_pages)
        any = any || p->IsChanged();
    m_buttons[PSBTN_APPLYNOW].EnableWindow(any);
}

BOOL CPropertySheet::OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) {
    // Mapped handlers (a derived sheet's) come first.
    if (DispatchOwnCmdMsg(nID, nCode, pCmdUI, pHasHandler))
        return TRUE;
    if (nCode == TCN_SELCHANGE && nID == AFX_IDC_TAB_CONTROL) {
        if (!pHasHandler)
            SetActivePage(m_tab.GetCurSel());
        return TRUE;
    }
    if (nCode != CN_COMMAND)
        return FALSE;
    bool known = nID == IDOK || nID == IDCANCEL || nID == ID_APPLY_NOW || nID == ID_WIZBACK ||
                 nID == ID_WIZNEXT || nID == ID_WIZFINISH;
    if (!known)
        return FALSE;
    if (pHasHandler) {
        *pHasHandler = true;
        return TRUE;
    }
    switch (nID) {
    case IDOK:
        OnSheetOK();
        break;
    case IDCANCEL:
        OnSheetCancel();
        break;
    case ID_APPLY_NOW:
        OnSheetApply();
        break;
    default:
        OnWizardButton(nID);
        break;
    }
    return TRUE;
}

BOOL CPropertySheet::ApplyAll() {
    CPropertyPage *cur = GetActivePage();
    if (cur && cur->IsWindow() && !cur->OnKillActive())
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage *p = GetPage(i);
        if (!p->IsWindow())
            continue; // never shown: keeps its constructor's state, not applied
        if (!p->OnApply()) {
            SetActivePage(i);
            return FALSE;
        }
    }
    if (cur && cur->IsWindow())
        cur->OnSetActive();
    return TRUE;
}

void CPropertySheet::OnSheetOK() {
    if (ApplyAll())
        EndDialog(IDOK);
}

void CPropertySheet::OnSheetApply() {
    if (!IsApplyEnabled())
        return;
    if (!ApplyAll())
        return;
    for (CPropertyPage *p : m_pages)
        p->m_changed = false;
    UpdateApplyButton();
}

void CPropertySheet::OnSheetCancel() {
    if (CPropertyPage *cur = GetActivePage(); cur && cur->IsWindow() && !cur->OnQueryCancel())
        return;
    for (CPropertyPage *p : m_pages)
        if (p->IsWindow())
            p->OnReset();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnWizardButton(UINT id) {
    CPropertyPage *cur = GetActivePage();
    if (!cur)
        return;
    if (id == ID_WIZFINISH) {
        if (cur->OnWizardFinish())
            EndDialog(ID_WIZFINISH);
        return;
    }
    std::intptr_t target = id == ID_WIZNEXT ? cur->OnWizardNext() : cur->OnWizardBack();
    if (target == -1)
        return;
    int index = m_active + (id == ID_WIZNEXT ? 1 : -1);
    if (target != 0) {
        index = -1;
        for (int i = 0; i < GetPageCount(); ++i)
            if (GetPage(i)->GetTemplateId() == static_cast<UINT>(target))
                index = i;
    }
    if (index >= 0 && index < GetPageCount())
        SetActivePage(index);
}
