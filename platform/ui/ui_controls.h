// The basic controls: static text, edit fields and buttons (push, check box, radio
// button, group box). Each holds its state as a plain object; the methods named
// User... and the keyboard messages are what a person's input does (a screen backend
// calls them; tests call them to drive a dialog) and send the notifications the
// parent expects.
//
// Text is Windows-1252 bytes. Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_window.h"

class CStatic : public CWnd {
    VL_DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(const std::string &text, DWORD style, const CRect &rect, CWnd *parent, UINT id = 0xFFFF) {
        return CreateEx(0, "Static", text, style, rect, parent, id);
    }
};

class CEdit : public CWnd {
    VL_DECLARE_CONTROL(CEdit, "Edit")
    // Replaces the text; a single-line edit notifies EN_CHANGE, as typing does.
    void SetWindowText(const std::string &text) override;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int &start, int &end) const {
        start = m_selStart;
        end = m_selEnd;
    }
    void ReplaceSel(const std::string &text, BOOL canUndo = FALSE);
    void Clear() { ReplaceSel({}, TRUE); }
    void Copy();
    void Cut();
    void Paste();
    BOOL Undo();
    BOOL CanUndo() const { return m_hasUndo; }
    void EmptyUndoBuffer() { m_hasUndo = false; }
    void LimitText(int chars = 0) { m_limit = chars <= 0 ? kDefaultLimit : chars; }
    int GetLimitText() const { return m_limit; }
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    BOOL GetModify() const { return m_modified; }
    void SetModify(BOOL modified = TRUE) { m_modified = modified != FALSE; }

    void DumpState(std::string &out) const override;
    static constexpr int kDefaultLimit = 30000;

protected:
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd *) override { NotifyParent(EN_SETFOCUS); }
    void OnKillFocus(CWnd *) override { NotifyParent(EN_KILLFOCUS); }
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Inserts typed or pasted text at the selection within the limit; notifies.
    bool InsertUserText(std::string text);

    int m_selStart = 0, m_selEnd = 0;
    int m_limit = kDefaultLimit;
    bool m_modified = false;
    bool m_hasUndo = false;
    std::string m_undoText;
};

class CButton : public CWnd {
    VL_DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(const std::string &text, DWORD style, const CRect &rect, CWnd *parent, UINT id) {
        return CreateEx(0, "Button", text, style, rect, parent, id);
    }
    UINT GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }
    int GetCheck() const { return m_check; }
    void SetCheck(int check);
    // A person's click: ignored on a hidden or disabled button; auto check boxes flip,
    // auto radio buttons check themselves and clear the rest of their group; then the
    // parent gets BN_CLICKED. Returns whether the click happened.
    BOOL Click();

    void DumpState(std::string &out) const override;

protected:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnLButtonUp(UINT flags, CPoint pt) override { Click(); }

private:
    int m_check = BST_UNCHECKED;
};

// The radio buttons of the group that contains button: from the sibling that starts
// the group (WS_GROUP) to the one before the next group start.
std::vector<CButton *> RadioGroupOf(CButton *button);
