// CStyleEdit: the rich edit of the output style editor. Layout characters of a
// template (space, line break, new paragraph, page break, tab) are shown as visible
// symbols and exchanged as the real characters in a CStyledString. Every shown symbol
// carries the protected character effect, so that a user's own middle dot, pilcrow,
// not sign, ellipsis or dagger stays the character it is: only protected characters
// are read back as layout characters.
//
// Contract: the symbol conversion functions are pure; the control works on the
// user-interface thread. Init must follow the creation of the control's window.
#pragma once

#include <initializer_list>
#include <string>

#include "CRISEdit.h"
#include "CStyledString.h"
#include "ui_ddx.h"

// Layout symbol kinds, in the order the conversions run.
enum StyleSymbolKind : int {
    kSymSpace = 0,
    kSymLineBreak,
    kSymNewParagraph,
    kSymPageBreak,
    kSymTab,
    kSymCount,
};

// The stored character of a kind and its shown form in the rich text model (whose
// paragraph mark is '\r'): multi-line controls show breaks with a mark and a new line.
char StyleSymbolStored(int kind);
const std::string &StyleSymbolShown(int kind, bool multiLine);

// The shown model of a stored styled string: layout characters become protected
// symbols; other characters keep their runs. `base` is the control's default format.
UiRichText StyledToShownModel(const CStyledString &stored, bool multiLine, const CHARFORMAT &base);
// The stored styled string of [start, end) of a shown model: protected symbols become
// their layout characters, everything else stays as it is; with `trimBreaks` (a whole
// multi-line text) trailing breaks are dropped.
CStyledString ShownModelToStyled(const UiRichText &model, LONG start, LONG end, bool multiLine,
                                 const CHARFORMAT &base, bool trimBreaks);

class CStyleEdit : public CRISEdit {
    VL_DECLARE_DYNCREATE(CStyleEdit)
public:
    static constexpr UINT kSelectionTimer = 1;
    static constexpr DWORD kEditorCheckFlags = 0x310F;

    CStyleEdit();

    // Called by every owner once the window exists: character checks, options
    // (ES_READONLY among them), default font Courier New 10 points, change events.
    virtual void Init(DWORD checkFlags, DWORD options);
    virtual void NormalizeSelection();
    // Widens [start, end) of `text` so that no multi-character symbol is cut.
    virtual void ExtendSelection(const std::string &text, LONG &start, LONG &end) const;

    // Replaces the selection by the shown form of `kind`; 0 for an unknown kind.
    int InsertLayoutSymbol(int kind);
    void GetStyledText(CStyledString &out, bool selectionOnly = false) const;
    void SetStyledText(const CStyledString &text, bool selectionOnly = false);
    bool IsMultiLine() const { return m_multiLine; }
    // Enter reaches a multi-line edit even inside a dialog.
    BOOL PreTranslateMessage(const UiMsg &msg) override;

protected:
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnSelChange() override;
    void OnTimer(UINT id) override;
    // Text typed after a symbol must not take over its protection.
    void ClearInsertionProtection();

    bool m_multiLine = true;
    bool m_timerArmed = false;
    unsigned long long m_lastSelChange = 0;
    bool m_normalising = false;
};

// Data exchange of a styled string with the CStyleEdit of this id (a plain edit
// exchanges its text without runs).
void DDX_StyledText(CDataExchange *pDX, UINT id, CStyledString &value);
// An integer with the character style of its digits: saving takes the leading digits
// (0 when none) and the first run, sized to the text.
void DDX_StyledInt(CDataExchange *pDX, UINT id, int &value, CStyleRun &run);
// A styled string's text length check (the class library's message on failure).
void DDV_StyledMaxChars(CDataExchange *pDX, const CStyledString &value, int maxChars);
// The exchange of a styled string followed by its length check.
void DDX_StyledText(CDataExchange *pDX, UINT id, CStyledString &value, int maxChars);
// The same for a run of edits: `texts` go with the ids `firstId`, `firstId` + 1, ...
void DDX_StyledTexts(CDataExchange *pDX, UINT firstId, std::initializer_list<CStyledString *> texts,
                     int maxChars);
