// The grids of the filter editor's pages: a common base that loads rows from the
// filter document, hands every edited cell back to it and moves rows as a drag
// does, and the databases, reference-types and tags grids built on it.
//
// Contract: rows count from 1 and match databases, reference types (from 1) and
// tags (from 0, row - 1). A filter that cannot be edited (a maker's filter) gives
// read-only grids. User-interface thread; the page owns its grid.
#pragma once

#include <functional>

#include <map>

#include "OstrelDoc.h"
#include "OstrelResourceIds.h"
#include "ui_gridctrl.h"
#include "ui_gridwnd.h"

// The cell editor of filter texts (tags, replace items, subfield delimiters):
// a typed line end, form feed, tab code (Ctrl+T) or space is shown as its glyph
// (¶ ¬ ·), and Enter puts a line end into the text instead of ending the
// editing. Its button opens the escape menu, whose items it inserts at the caret.
class CHiddenCharGxEdit : public CGXHotSpotEdit {
public:
    using CGXHotSpotEdit::CGXHotSpotEdit;
    BOOL OnChar(UINT ch) override;
    bool WantsKey(UINT vk) const override;
    // A stored text, shown, replaces the selection.
    void InsertStoredText(const std::string &stored);
};

class COstrelGrid : public CGXGridWnd {
public:
    COstrelGrid();
    void Attach(COstrelDoc *doc) { m_doc = doc; }
    COstrelDoc *Doc() const { return m_doc; }
    bool IsLoading() const { return m_loading; }
    // Fills the grid from the document.
    void Load();
    // Moves row `from` to `to` in the document, as dragging the row does.
    void MoveRow(ROWCOL from, ROWCOL to) { MoveRows(from, from, to); }
    // Moves the block of rows from..to so that its first row becomes row `dest`,
    // the other rows keeping their order, as dragging several rows does.
    void MoveRows(ROWCOL from, ROWCOL to, ROWCOL dest);
    // Whether rows may be reordered at all.
    virtual bool CanMoveRows() const { return true; }

    BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle &style, GXModifyType mode) override;
    // Fits the columns to the client width: the last two share what the others
    // and the row headers leave (the first of them half, rounded down); with
    // even columns all columns share it alike, the last taking the remainder.
    void SizeColumns();
    void SetEvenColumns(bool even) { m_evenColumns = even; }

    // The escape menu of a hidden-character cell: submenu `menu` of menu 117 for
    // the cell; its items go into the cell's editor at the caret. A click on the
    // button while the menu counts as open only closes it.
    void ShowEscapeMenu(int menu, ROWCOL row, ROWCOL col);
    // Inserts the visible form of escape item `item` into the cell editor.
    void InsertEscape(int item);
    // Builds a custom character set and puts it in place of the editor's selection.
    void OnCustomCharSet();
    // The button of a hidden-character cell shows its column's escape menu.
    void OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override;

protected:
    // Columns first..last edit with the hidden-character cell editor, in
    // "Courier"; the cell button shows submenu `menu` of the escape menu.
    void UseHiddenCharCells(ROWCOL first, ROWCOL last, int menu = 2);
    void OnSize(UINT type, int cx, int cy) override;
    // Column styles, set while the grid fills itself.
    virtual void StyleColumns() {}
    virtual int RowCount() = 0;
    virtual void LoadRow(ROWCOL row) = 0;
    virtual void StoreCell(ROWCOL row, ROWCOL col, const std::string &value) = 0;
    virtual void MoveInDocument(ROWCOL from, ROWCOL to) = 0;
    void Put(ROWCOL row, ROWCOL col, const std::string &value);

private:
    COstrelDoc *m_doc = nullptr;
    bool m_loading = false;
    bool m_evenColumns = false;
    std::map<ROWCOL, int> m_escapeMenus; // column -> submenu of its cells
    CHiddenCharGxEdit *m_escapeTarget = nullptr;
    bool m_escapeMenuOpen = false;
};

// Declares, in a grid's class body, the hooks by which COstrelGrid fills the grid
// from the document and hands edits and row moves back to it.
#define VL_DECLARE_OSTREL_GRID()                                                                             \
    void StyleColumns() override;                                                                            \
    int RowCount() override;                                                                                 \
    void LoadRow(ROWCOL row) override;                                                                       \
    void StoreCell(ROWCOL row, ROWCOL col, const std::string &value) override;                               \
    void MoveInDocument(ROWCOL from, ROWCOL to) override;

// Databases: identifier (a pattern, with every escape) and description.
class CDatabasesGrid : public COstrelGrid {
protected:
    VL_DECLARE_OSTREL_GRID()
};

// The reference types of one database: identifier and the reference type of the
// database definition it imports into, chosen by name.
class CRefTypesGrid : public COstrelGrid {
public:
    void SetDatabase(int database) { m_database = database; }
    BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle &style, GXModifyType mode) override;

protected:
    VL_DECLARE_OSTREL_GRID()

private:
    // The reference-type number the row imports into.
    int NumberOfRow(ROWCOL row);
    int m_database = 1;
};

// Tags at one position (common tags, or a reference type's own tags): whether
// the tag is included, its text in visible form and its destination field by
// name, chosen from the fields of the grid's reference type. The filter-wide
// common tags have no include column: tag and destination only. A destination
// change to or from "<Source>" is confirmed first, and one that changes the
// tag's parse method opens the tag editor (command 1009 to the page). A text
// that another row already has is reported and kept. At a reference type's
// entries for the common tags only the include flag belongs to the reference
// type: the text and the field are the common definition's, read-only, and the
// rows keep the common tags' order.
class CTagsGrid : public COstrelGrid {
public:
    void SetPosition(const CTagPosition &pos) { m_pos = pos; }
    const CTagPosition &Position() const { return m_pos; }
    bool IsCommonEntries() const { return m_pos.fCommon && m_pos.fDatabase >= 0; }
    bool HasIncludeColumn() const { return !m_pos.fCommon || m_pos.fDatabase >= 0; }
    ROWCOL TagColumn() const { return HasIncludeColumn() ? 2 : 1; }
    ROWCOL FieldColumn() const { return TagColumn() + 1; }
    // The reference-type number field names follow: the position's reference
    // type's, 33 for the filter-wide common tags or a number out of range.
    int RefTypeNumber();
    bool CanMoveRows() const override { return !IsCommonEntries(); }
    BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle &style, GXModifyType mode) override;
    // Called after the include flag of a row changed.
    void SetOnIncludeChanged(std::function<void()> f) { m_onIncludeChanged = std::move(f); }
    // Space on an "Incl" check box ticks or clears it, as a click does.
    BOOL ProcessKeys(UINT message, UINT key, UINT repeat, UINT flags) override;

protected:
    VL_DECLARE_OSTREL_GRID()

private:
    CTagPosition At(ROWCOL row) const;
    // Whether the destination of `row` may become the field named `name`.
    bool ConfirmDestination(ROWCOL row, const std::string &name);
    void WarnIfDuplicate(ROWCOL row);
    CTagPosition m_pos;
    std::function<void()> m_onIncludeChanged;
};
