// The rich edit control: a window over the rich text model with a selection, a text
// limit, read-only state, undo of the last change, RTF and text streaming (whole text
// or selection), the character-from-position query, clipboard transfer in RTF and
// text, and the change (EN_CHANGE) and selection-change (EN_SELCHANGE) notifications
// that the event mask switches on.
//
// Positions count characters; a paragraph mark ('\r') is one. Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_dataobject.h"
#include "ui_rtf.h"
#include "ui_window.h"

#include <optional>
#include <utility>

class CRichEditCtrl : public CWnd {
    VL_DECLARE_CONTROL(CRichEditCtrl, "RichEdit20A")
    // The text limit of a new control.
    static constexpr LONG kDefaultLimit = 65536;

    // --- Text ---
    // Plain text; paragraph marks come back as "\r\n".
    void SetWindowText(const std::string &text) override;
    std::string GetWindowText() const override;
    LONG GetTextLength() const { return m_model.Length(); }
    std::string GetTextRange(LONG start, LONG end) const { return m_model.GetRange(start, end); }
    const UiRichText &Model() const { return m_model; }

    // --- Selection ---
    void SetSel(LONG start, LONG end);
    void SetSel(const CHARRANGE &cr) { SetSel(cr.cpMin, cr.cpMax); }
    void GetSel(LONG &start, LONG &end) const { start = m_selStart, end = m_selEnd; }
    void GetSel(CHARRANGE &cr) const { cr.cpMin = m_selStart, cr.cpMax = m_selEnd; }
    std::string GetSelText() const { return m_model.GetRange(m_selStart, m_selEnd); }
    // Replaces the selection with plain text in the insertion format.
    void ReplaceSel(const std::string &text, BOOL canUndo = FALSE);

    // --- Formats ---
    // Fills cf for the selection; returns the mask of attributes uniform over it.
    DWORD GetSelectionCharFormat(CHARFORMAT &cf) const;
    // Applies the attributes in cf.dwMask to the selection (an empty selection: to
    // the next typed text).
    BOOL SetSelectionCharFormat(const CHARFORMAT &cf);
    DWORD GetDefaultCharFormat(CHARFORMAT &cf) const;
    BOOL SetDefaultCharFormat(const CHARFORMAT &cf);
    DWORD GetParaFormat(PARAFORMAT &pf) const;
    BOOL SetParaFormat(const PARAFORMAT &pf);

    // --- Limits and state ---
    void LimitText(LONG chars = 0) { m_limit = chars <= 0 ? kDefaultLimit : chars; }
    LONG GetLimitText() const { return m_limit; }
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL IsReadOnly() const;
    BOOL GetModify() const { return m_modified; }
    void SetModify(BOOL modified = TRUE) { m_modified = modified != FALSE; }
    DWORD SetEventMask(DWORD mask) { return std::exchange(m_eventMask, mask); }
    DWORD GetEventMask() const { return m_eventMask; }
    BOOL CanUndo() const { return m_undo.has_value(); }
    BOOL Undo();
    void EmptyUndoBuffer() { m_undo.reset(); }

    // --- Layout queries (fixed metrics) ---
    int CharFromPos(CPoint pt) const { return static_cast<int>(m_model.CharFromPos(pt)); }
    CPoint PosFromChar(UINT pos) const { return m_model.PosFromChar(static_cast<LONG>(pos)); }
    int LineFromChar(LONG pos) const { return m_model.ParagraphAt(pos < 0 ? m_selStart : pos); }
    int GetLineCount() const { return m_model.ParagraphCount(); }

    // --- Streaming ---
    // Reads text or RTF into the whole text or the selection; returns the characters
    // inserted, 0 when the data is not RTF and SF_RTF was asked (nothing changes).
    LONG StreamIn(DWORD format, const std::string &data);
    // The whole text or the selection as text or RTF.
    std::string StreamOut(DWORD format) const;

    // --- Clipboard ---
    void Copy();
    void Cut();
    void Paste();
    // Pastes RTF (preferred) or text from a data object at the selection, after
    // QueryAcceptData agrees; FALSE when nothing was inserted.
    BOOL PasteFrom(COleDataObject &data);
    // Whether the clipboard offers RTF or text (format 0) or the given format.
    BOOL CanPaste(UINT format = 0) const;

    void DumpState(std::string &out) const override;

protected:
    // Reflection of the selection change to the control itself, before the parent.
    virtual void OnSelChange() {}
    // Asked before data is pasted or dropped into the control (reallyInsert FALSE: a
    // query only). FALSE refuses; the default accepts.
    virtual BOOL QueryAcceptData(COleDataObject &data, BOOL reallyInsert) { return TRUE; }
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Inserts typed text at the selection within the limit; FALSE when refused.
    bool InsertTyped(const std::string &text);
    void Changed();
    void SelectionChanged();

private:
    struct Snapshot {
        UiRichText model;
        LONG selStart, selEnd;
    };
    void Remember();
    void InsertDocument(LONG start, LONG end, UiRtfDocument doc);

    UiRichText m_model;
    LONG m_selStart = 0, m_selEnd = 0;
    LONG m_limit = kDefaultLimit;
    bool m_modified = false;
    DWORD m_eventMask = ENM_NONE;
    std::optional<CHARFORMAT> m_pendingFormat; // set on an empty selection
    std::optional<Snapshot> m_undo;
};
