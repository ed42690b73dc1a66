// CFormatBar: the tool bar that shows and changes the character formatting of the
// focused rich edit without taking the focus from it. Its eight buttons (font dialog,
// bold, italic, underline, superscript, subscript, Greek, insert symbol) follow the
// attached edit's selection and allowed formats; a press and release over the same
// enabled button runs the command on the edit and gives the focus back to it.
//
// CRichComboBox: a combo box whose items are RTF texts drawn with their formatting.
//
// Ownership: the bar is a frame member; the one live bar is reachable through
// Instance(), which the bar clears when it goes. The bar and its edit are linked both
// ways and unlink themselves on destruction. Thread: user-interface thread.
#pragma once

#include "CRISEditExt.h"
#include "CRISToolBar.h"
#include "ui_listctrls.h"
#include "ui_print.h"

#include <array>

// The format bar's commands.
enum : UINT {
    ID_FMT_FONT = 1032,
    ID_FMT_BOLD,
    ID_FMT_ITALIC,
    ID_FMT_UNDERLINE,
    ID_FMT_SUPERSCRIPT,
    ID_FMT_SUBSCRIPT,
    ID_FMT_GREEK,
    ID_FMT_INSERT_SYMBOL = 40010,
};

class CFormatBar : public CRISToolBar {
    VL_DECLARE_DYNAMIC(CFormatBar)
public:
    static constexpr std::array<UINT, 8> kCommands = {ID_FMT_FONT,      ID_FMT_BOLD,         ID_FMT_ITALIC,
                                                      ID_FMT_UNDERLINE, ID_FMT_SUPERSCRIPT,  ID_FMT_SUBSCRIPT,
                                                      ID_FMT_GREEK,     ID_FMT_INSERT_SYMBOL};
    CFormatBar();
    ~CFormatBar() override;

    // The live format bar of the program, or null.
    static CFormatBar *Instance();

    BOOL Create(CWnd *parent, DWORD style, UINT id);
    // Attaches the edit whose selection the bar shows (null detaches).
    void SetEdit(CRISEditExt *edit);
    CRISEditExt *GetEdit() const { return m_edit; }
    // Whether a window that receives the focus belongs to the bar (or one of its dialogs).
    BOOL OwnsFocusWindow(CWnd *wnd) const;
    // FALSE when the record equals the current one; otherwise stores it and derives
    // the bar's view of the selection.
    BOOL SyncFromSelection(const CFormatRecord &record);
    // Runs one of the bar's commands on the attached edit; returns 1.
    int ExecuteCommand(UINT id);
    // The insert-symbol dialog hands each chosen symbol here.
    void InsertSymbolText(const std::string &text);

    // A person's press on one button and release on another (indexes; -1 off a button).
    void UserPressRelease(int downIndex, int upIndex);
    BOOL ClickButton(int index) override;
    void UpdateButtons(CCmdTarget &target) override;
    // Recomputes each button's enabled and checked state from the attached edit.
    void RefreshButtons();

    bool IsDialogOpen() const { return m_dialogOpen; }
    const CFormatRecord &CurrentRecord() const { return m_record; }
    // The bar's view of the selection (bold, italic, underline, super, sub, Greek).
    bool ViewFlag(UINT id) const;

private:
    void ApplyChar(const CHARFORMAT &cf);
    // Turns a character effect over: `state` flips and the edit takes the effect or loses it.
    void ToggleEffect(int &state, DWORD mask, DWORD effect);
    void RunFontDialog();
    void RunInsertSymbol();
    void FocusEdit();

    CRISEditExt *m_edit = nullptr;
    bool m_dialogOpen = false;
    int m_bold = 0, m_italic = 0, m_underline = 0, m_super = 0, m_sub = 0, m_greek = 0;
    int m_pressed = -1;
    CFormatRecord m_record = CFormatRecord::Cleared();
    CHARRANGE m_savedSel;
    CWnd *m_dialog = nullptr; // the bar's open dialog, while one runs
};

class CRichComboBox : public CComboBox {
    VL_DECLARE_DYNAMIC(CRichComboBox)
public:
    // Adds an item showing the RTF text; the caller keeps the text alive.
    int AddRtfItem(const std::string *rtf);
    // Draws an item (focus: highlight colours) into the device context.
    void DrawItem(CDC &dc, int index, const CRect &rect, bool focus);
    // Height of an item: the text height of the display font.
    int MeasureItem() const;
};
