// Dialogs: a window built from a registered template, run modally (DoModal, whose
// loop the backend runs; headless: the prompt provider's script) or modelessly
// (Create). Data exchange (UpdateData / DoDataExchange) moves values between members
// and controls and may fail a validation, which puts the focus back on the control.
//
// Ownership: the dialog owns the controls it built from the template; a member control
// bound with DDX_Control or SubclassDlgItem replaces the built one. The caller owns
// the dialog object. Thread: user-interface thread.
#pragma once

#include "ui_dlgtemplate.h"
#include "ui_window.h"

#include <memory>
#include <vector>

class CDataExchange;
class UiDialogAnchors;

class CDialog : public CWnd {
    VL_DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT templateId = 0, CWnd *parent = nullptr);
    ~CDialog() override;

    UINT GetTemplateId() const { return m_templateId; }
    // Runs the dialog modally; returns the EndDialog result, or -1 when the dialog
    // could not be created (no template).
    virtual std::intptr_t DoModal();
    // Creates a modeless dialog; visible when the template's style says so.
    virtual BOOL Create(UINT templateId, CWnd *parent = nullptr);
    void EndDialog(int result);
    bool IsModalLoopRunning() const { return m_modalRunning; }
    int GetModalResult() const { return m_result; }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void SetDlgItemText(UINT id, const std::string &text);
    std::string GetDlgItemText(UINT id) const;
    void SetDlgItemInt(UINT id, int value);
    int GetDlgItemInt(UINT id, BOOL *ok = nullptr) const;
    void CheckDlgButton(UINT id, int check);
    int IsDlgButtonChecked(UINT id) const;
    void CheckRadioButton(UINT first, UINT last, UINT check);
    // The checked radio button between first and last, or 0.
    UINT GetCheckedRadioButton(UINT first, UINT last) const;
    void GotoDlgCtrl(CWnd *ctrl);
    // Moves the focus to the next (previous) control with WS_TABSTOP, as Tab does.
    void NextDlgCtrl(bool backwards = false);
    void MapDialogRect(CRect *rect) const;
    // The push button with the default style, else the OK button, or null.
    CWnd *GetDefaultButton() const;

    // --- Driving the dialog as a person would (scripts and screen backends) ---
    // Clicks the button with this id; FALSE when it is missing, hidden or disabled.
    BOOL ClickButton(UINT id);
    // Replaces the text of the control with this id as typing would (EN_CHANGE).
    BOOL TypeInto(UINT id, const std::string &text);

    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) override;
    BOOL PreTranslateMessage(const UiMsg &msg) override;
    // The dialog's own key handling (Enter, Escape) for a message; TRUE when taken.
    BOOL IsDialogMessage(const UiMsg &msg) { return PreTranslateMessage(msg); }

protected:
    // Builds the dialog's window and its controls from the template.
    virtual BOOL CreateDialogWindow(CWnd *parent, DWORD extraStyle);
    // Whether the dialog places its controls itself (a property sheet fits its pages),
    // so that a list among them does not give it a sizing border.
    virtual bool PlacesOwnControls() const { return false; }
    void OnClose() override { SendMessage(WM_COMMAND, IDCANCEL, 0); }
    void OnChildReplaced(CWnd *old) override;
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_templateId;
    HWND m_parentHwnd = 0;

private:
    std::vector<std::unique_ptr<CWnd>> m_built;
    // Set when the dialog was given a sizing border for its lists (ui_dlganchor.h).
    std::unique_ptr<UiDialogAnchors> m_anchors;
    bool m_modalRunning = false;
    int m_result = 0;
    friend class CPropertySheet; // builds its pages' windows
};

// A control object for a template entry (the dialog owns it and creates its window).
std::unique_ptr<CWnd> UiCreateControlFor(const UiDlgControl &ctl, DWORD &style, std::string &className);
// A one-line description of a dialog for logs and transcripts: template id, class, title.
std::string DescribeDialog(const CDialog &dlg);
