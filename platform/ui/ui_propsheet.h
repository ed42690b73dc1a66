// Property sheets and wizards: a sheet holds pages (dialogs built from their own
// templates), shows one at a time on a tab control, and carries the OK, Cancel and
// Apply buttons (wizards: Back, Next, Finish, Cancel). Button presses are commands to
// the sheet, so a derived sheet's command handlers run before the default handling.
//
// Apply: the active page must give up the focus (OnKillActive, its validation), then
// every page that has been shown gets OnApply; a page that refuses becomes active and
// the sheet stays open. A page marks itself changed with SetModified, which enables
// the Apply button. Pages are not owned by the sheet. Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_dialog.h"

#include <vector>

class CPropertySheet;

class CPropertyPage : public CDialog {
    VL_DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    virtual BOOL OnSetActive() { return TRUE; }
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    virtual BOOL OnApply() {
        OnOK();
        return TRUE;
    }
    virtual void OnReset() { OnCancel(); }
    virtual BOOL OnQueryCancel() { return TRUE; }
    // Wizard: 0 goes to the next (previous) page, -1 stays, else a page's template id.
    virtual std::intptr_t OnWizardNext() { return 0; }
    virtual std::intptr_t OnWizardBack() { return 0; }
    virtual BOOL OnWizardFinish() { return TRUE; }
    // Page-level OK and Cancel only clear the changed state; the sheet ends itself.
    void OnOK() override { m_changed = false; }
    void OnCancel() override { m_changed = false; }
    // Enter and Escape belong to the sheet's buttons, not to the page.
    BOOL PreTranslateMessage(const UiMsg &) override { return FALSE; }

    void SetModified(BOOL changed = TRUE);
    bool IsChanged() const { return m_changed; }
    CPropertySheet *GetSheet() const { return m_sheet; }
    // The tab's text: the one set, else the caption string, else the template's caption.
    std::string GetCaption() const;
    // Sets the tab's text, on the sheet's tab at once when the page is on a shown sheet.
    void SetCaption(const std::string &caption);

private:
    friend class CPropertySheet;
    CPropertySheet *m_sheet = nullptr;
    UINT m_captionId;
    std::string m_caption;
    bool m_changed = false;
};

class CPropertySheet : public CDialog {
    VL_DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(std::string caption = {}, CWnd *parent = nullptr, UINT selectPage = 0);
    CPropertySheet(UINT captionId, CWnd *parent = nullptr, UINT selectPage = 0);

    void AddPage(CPropertyPage *page);
    void RemovePage(CPropertyPage *page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage *GetPage(int index) const;
    int GetPageIndex(const CPropertyPage *page) const;
    CPropertyPage *GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    // Before the sheet runs: the page shown first. While it runs: a page change, which
    // fails (FALSE) when the active page refuses to give up the focus.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage *page) { return SetActivePage(GetPageIndex(page)); }
    void SetTitle(const std::string &title) { m_caption = title; }

    void SetWizardMode() { m_wizard = true; }
    bool IsWizardMode() const { return m_wizard; }
    void SetWizardButtons(DWORD flags);
    DWORD GetWizardButtons() const { return m_wizButtons; }

    // Presses a button of the sheet (PSBTN_...), as a person's click does.
    BOOL PressButton(int button);
    bool IsApplyEnabled() const;
    // Recomputes the Apply button from the pages' changed state.
    void UpdateApplyButton();

    std::intptr_t DoModal() override;
    // A modeless sheet, for instance a child of a view (style WS_CHILD | WS_VISIBLE):
    // the tab control and the pages, without the OK, Cancel and Apply buttons.
    BOOL Create(CWnd *parent, DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    CTabCtrl *GetTabControl() { return m_tab.IsWindow() ? &m_tab : nullptr; }
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) override;

protected:
    BOOL CreateDialogWindow(CWnd *parent, DWORD extraStyle) override;
    bool PlacesOwnControls() const override { return true; }
    BOOL OnInitDialog() override;
    // Default handling of the buttons, run when no mapped handler took the command.
    virtual void OnSheetOK();
    virtual void OnSheetApply();
    virtual void OnSheetCancel();
    virtual void OnWizardButton(UINT id);

private:
    BOOL ApplyAll();
    BOOL ShowPage(int index);
    // The room the largest page needs (its template's size), never below the sheet's
    // usual page area, so that no page covers the tabs or the buttons.
    CSize PageAreaSize() const;
    std::vector<CPropertyPage *> m_pages;
    std::string m_caption;
    int m_active = 0;
    bool m_wizard = false;
    bool m_modal = false;
    DWORD m_wizButtons = PSWIZB_NEXT;
    CTabCtrl m_tab;
    CButton m_buttons[7];
    CRect m_pageRect; // where each page lies, in the sheet's client coordinates
};
