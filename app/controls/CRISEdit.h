// CRISEdit: the program's rich edit window: a rich edit control carrying the
// CRISEditExt mix-in (character policy, formatting keys, clipboard, format bar).
// Cut, Copy and Paste go through the mix-in; a read-only edit refuses all three and
// shows no context menu. Subclasses (browser, import, glossary and style edits) add
// their own keys through the keystroke listener or by overriding.
//
// Ownership: as any window; the mix-in lives inside the edit. Thread: UI thread.
#pragma once

#include "CRISEditExt.h"

class CRISEdit : public CRichEditCtrl {
    VL_DECLARE_DYNAMIC(CRISEdit)
public:
    CRISEdit();

    CRISEditExt &Ext() { return m_ext; }
    const CRISEditExt &Ext() const { return m_ext; }

    // The clipboard commands (Ctrl+X/C/V come here too); a cell may take them over.
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();

    BOOL PreTranslateMessage(const UiMsg &msg) override;
    // Return and Escape stay with the edit while its term browser wants them.
    BOOL WantsDialogKey(UINT vk) override;

protected:
    int OnCreate() override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd *oldWnd) override;
    void OnKillFocus(CWnd *newWnd) override;
    void OnSelChange() override;
    void OnContextMenu(CWnd *wnd, CPoint pt) override;
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL QueryAcceptData(COleDataObject &data, BOOL reallyInsert) override;

private:
    CRISEditExt m_ext;
};

// A rich edit of a top-level dialog with a system menu selects its whole text when it
// gets the focus (by keyboard or mouse); an empty one keeps its caret.
void ApplyDialogFocusRule(CRichEditCtrl &edit);
