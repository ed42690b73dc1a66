// Cell controls of the grid: the editor a cell uses (plain edit, static text, check
// box, combo box, push button, rich edit). A control is registered once per grid under
// its id and serves whichever cell is current: Init loads the cell, SetValue is what
// typing does, Store writes the text back through the grid's StoreStyleRowCol.
//
// Ownership: the grid owns its registered controls. Thread: user-interface thread.
#pragma once

#include "ui_grid.h"
#include "ui_richedit.h"

#include <memory>
#include <string>

class CGXControl {
public:
    CGXControl(CGXGridCore *grid, UINT id) : m_grid(grid), m_id(id) {}
    virtual ~CGXControl() = default;

    UINT GetID() const { return m_id; }
    CGXGridCore *Grid() const { return m_grid; }
    ROWCOL GetRow() const { return m_nRow; }
    ROWCOL GetCol() const { return m_nCol; }

    // Binds the control to a cell and loads its value (not active yet).
    virtual void Init(ROWCOL row, ROWCOL col);
    virtual void SetActive(BOOL active) { m_active = active != FALSE; }
    virtual BOOL IsActive() const { return m_active; }
    virtual void SetValue(const std::string &text);
    virtual BOOL GetValue(std::string &text) const;
    virtual BOOL OnValidate() { return TRUE; }
    // Writes the control's value into its cell.
    virtual BOOL Store();
    virtual void Reset();
    // Whether a person can type into the cell through this control.
    virtual bool IsEditable() const { return true; }
    // The text a cell of this control shows for its composed style: by default its value.
    virtual std::string GetDisplayText(const CGXStyle &style) const { return style.GetValue(); }
    // A click on a cell of this control; TRUE when the control acted on it.
    virtual BOOL OnClick(ROWCOL row, ROWCOL col) { return FALSE; }
    // Whether typed characters (WM_CHAR) reach OnChar while the cell is edited.
    virtual bool TakesChars() const { return false; }
    // A character typed into the edited cell; TRUE when the control took it.
    virtual BOOL OnChar(UINT ch) { return FALSE; }
    // Whether the control keeps a key pressed while its cell is edited (its
    // character follows), so that neither the grid nor its dialog acts on it.
    virtual bool WantsKey(UINT vk) const { return false; }
    // Whether Return ends the entry in a cell of this control, even one whose text may
    // hold several lines (a screen editor then stores the cell instead of a line break).
    virtual bool EndsOnReturn() const { return false; }
    BOOL GetModify() const { return m_modified; }

protected:
    CGXGridCore *m_grid;
    UINT m_id;
    ROWCOL m_nRow = 0, m_nCol = 0;
    bool m_active = false;
    bool m_modified = false;
    std::string m_text;
};

class CGXEditControl : public CGXControl {
public:
    using CGXControl::CGXControl;
};

// An edit cell with a small button at its right. It keeps a selection, so text can
// be inserted at the caret, and takes typed characters while the cell is edited.
// A click on the button calls the grid's OnClickedButtonRowCol hook.
class CGXHotSpotEdit : public CGXEditControl {
public:
    using CGXEditControl::CGXEditControl;
    void Init(ROWCOL row, ROWCOL col) override;
    // Typing replaces the whole text; the caret goes to its end.
    void SetValue(const std::string &text) override;
    // The selection in bytes of the text; an end of -1 means the end of the text.
    void SetSel(int start, int end);
    void GetSel(int &start, int &end) const;
    // While the cell is edited (and may change), marks the editor modified and
    // replaces the selection with the text, the caret after it; otherwise the
    // cell's value becomes the text.
    virtual void ReplaceSel(const std::string &text);
    bool TakesChars() const override { return true; }
    // Inserts the character at the caret; Backspace removes the selection or the
    // character before the caret. Other control characters are not taken.
    BOOL OnChar(UINT ch) override;
    // A person clicks the cell's button: the cell becomes current and is edited,
    // then the grid's OnClickedButtonRowCol hook runs. FALSE when the cell cannot
    // be edited.
    BOOL ClickButton(ROWCOL row, ROWCOL col);

private:
    bool CanEdit() const;
    int m_selStart = 0, m_selEnd = 0;
};

class CGXStatic : public CGXControl {
public:
    using CGXControl::CGXControl;
    bool IsEditable() const override { return false; }
};

// A check box cell: the value "1" ticked, "0" (or empty) not; a click flips it.
class CGXCheckBox : public CGXControl {
public:
    using CGXControl::CGXControl;
    bool IsEditable() const override { return false; }
    BOOL OnClick(ROWCOL row, ROWCOL col) override;
};

// A combo box cell: with listOnly, only an entry of the style's choice list is taken.
class CGXComboBoxWnd : public CGXControl {
public:
    CGXComboBoxWnd(CGXGridCore *grid, UINT id, bool listOnly = false)
        : CGXControl(grid, id), m_listOnly(listOnly) {}
    BOOL OnValidate() override;
    // Whether only the items of the cell's choice list are taken.
    bool IsListOnly() const { return m_listOnly; }

private:
    bool m_listOnly;
};

// A push button cell: a click calls the grid's OnClickedButtonRowCol hook.
class CGXPushbutton : public CGXControl {
public:
    using CGXControl::CGXControl;
    bool IsEditable() const override { return false; }
    BOOL OnClick(ROWCOL row, ROWCOL col) override;
};

// A rich-text cell: the value is RTF ("{\rtf...") or plain text; editing goes through
// a rich edit control, so the cell has the control's formats, selection and limit.
class CGXRichEditCtrl : public CGXControl {
public:
    // A subclass may hand in its own kind of rich edit (null: a plain one).
    CGXRichEditCtrl(CGXGridCore *grid, UINT id, std::unique_ptr<CRichEditCtrl> edit = nullptr)
        : CGXControl(grid, id), m_edit(edit ? std::move(edit) : std::make_unique<CRichEditCtrl>()) {}
    void Init(ROWCOL row, ROWCOL col) override;
    void SetValue(const std::string &text) override;
    BOOL GetValue(std::string &text) const override;
    CRichEditCtrl &Edit() { return *m_edit; }

protected:
    std::unique_ptr<CRichEditCtrl> m_edit;
    bool m_rtf = false;
};
