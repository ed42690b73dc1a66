// The two insert-symbol dialogs: a list of the characters 32 to 255 of a face, eight
// rows of 28, from which "Insert" (or a double click) hands the selected character on
// and leaves the dialog open with "Close" as the default button.
// - CFmtInsertSymbolDlg: the format bar's dialog; symbols go to the bar.
// - CInsertSymbolDlg: the style editor's dialog; symbols go to a caller's function.
//
// Ownership: on the caller's stack for one modal run. Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <functional>
#include <string>

inline constexpr UINT IDD_FMT_INSERT_SYMBOL = 114;
inline constexpr UINT IDC_FMT_SYMBOL_LIST = 1083;
inline constexpr UINT IDC_FMT_SYMBOL_INSERT = 1011;
inline constexpr UINT IDD_INSERT_SYMBOL = 7051;
inline constexpr UINT IDC_SYMBOL_LIST = 7260;
inline constexpr UINT IDC_SYMBOL_INSERT = 7100;

class CSymbolListDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CSymbolListDlg)
public:
    BOOL OnInitDialog() override;
    // The list font (the dialog's own when no face was given) and column width.
    const UiFont &ListFont() const { return m_font; }
    int ColumnWidth() const { return m_columnWidth; }
    // The character the list item at index shows (row-major view: 8 rows of 28).
    static char SymbolAt(int index);

protected:
    CSymbolListDlg(UINT templateId, UINT listId, UINT insertId, const std::string *faceName, CWnd *parent);
    // Hands the selected item's text (empty when none is selected) on.
    virtual void InsertText(const std::string &text) = 0;

private:
    void OnInsert();
    UINT m_listId, m_insertId;
    std::string m_face;
    bool m_hasFace;
    UiFont m_font;
    int m_columnWidth = 0;
};

class CFmtInsertSymbolDlg : public CSymbolListDlg {
    VL_DECLARE_DYNAMIC(CFmtInsertSymbolDlg)
public:
    using InsertFunction = std::function<void(const std::string &text)>;
    // The owner is the format bar; `insert` hands it each chosen symbol.
    CFmtInsertSymbolDlg(const std::string *faceName, CWnd *bar, InsertFunction insert);

protected:
    void InsertText(const std::string &text) override;

private:
    InsertFunction m_insert;
};

class CInsertSymbolDlg : public CSymbolListDlg {
    VL_DECLARE_DYNAMIC(CInsertSymbolDlg)
public:
    using InsertFunction = std::function<void(const std::string &text, CWnd *target)>;
    CInsertSymbolDlg(const std::string *faceName, InsertFunction insert, CWnd *target, CWnd *parent);

protected:
    void InsertText(const std::string &text) override;

private:
    InsertFunction m_insert;
    CWnd *m_target;
};
