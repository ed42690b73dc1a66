// The insert-symbol dialogs.
#include "CSymbolDialogs.h"
#include "ui_newdlgtemplate.h"

#include "ui_controls.h"
#include "ui_listctrls.h"

// Fills a list box with the 224 characters from 32 to 255 and passes the chosen one to a callback.
// The shared base class builds the list and handles Insert and double click alike in OnInsert,
// which calls the virtual InsertText; the two derived dialogs differ in their control ids,
// template and callback. Each derived constructor gives the same ids to the base and to
// RegisterTemplate, and they must agree or GetDlgItem will not find the controls.
VL_IMPLEMENT_DYNAMIC(CSymbolListDlg, CDialog)
VL_IMPLEMENT_DYNAMIC(CFmtInsertSymbolDlg, CSymbolListDlg)
VL_IMPLEMENT_DYNAMIC(CInsertSymbolDlg, CSymbolListDlg)

namespace {
constexpr int kRows = 8, kColumns = 28, kFirst = 32;

void RegisterTemplate(UINT id, UINT listId, UINT insertId, const char *closeText) {
    RegisterDialogTemplate(id, "Insert Symbol", 340, 140, [&](UiDlgTemplate &t) {
        t.Add(UiControlKind::ListBox, listId, "", 7, 7, 326, 104, LBS_NOTIFY | LBS_MULTICOLUMN | WS_TABSTOP)
            .Add(id == IDD_INSERT_SYMBOL ? UiControlKind::DefPushButton : UiControlKind::PushButton, insertId,
                 "&Insert", 120, 118, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, closeText, 176, 118, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, ID_HELP, "&Help", 283, 118, 50, 14, WS_TABSTOP);
    });
}
} // namespace

// The face name is copied, so the pointer need not outlive the constructor. A null pointer keeps
// the list's own font; m_hasFace tells that case from an empty name.
CSymbolListDlg::CSymbolListDlg(UINT templateId, UINT listId, UINT insertId, const std::string *faceName,
                               CWnd *parent)
    : CDialog(templateId, parent), m_listId(listId), m_insertId(insertId), m_face(faceName ? *faceName : ""),
      m_hasFace(faceName != nullptr) {
    MapCommand(insertId, [this] { OnInsert(); });
    MapNotify(listId, LBN_DBLCLK, [this] { OnInsert(); });
}

// Turns the list's column order into character codes that rise along each row. Item 1 is row 1,
// column 0: 32 + 28 = 60; item 8 is row 0, column 1: 33; the last, 223, is row 7, column 27: 32 +
// 196 + 27 = 255. The index must lie in 0 to 223.
char CSymbolListDlg::SymbolAt(int index) {
    // Items go in column by column, eight to a column: item i is row i % 8, column i / 8.
    int row = index % kRows, col = index / kRows;
    return static_cast<char>(kFirst + row * kColumns + col);
}

BOOL CSymbolListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(m_listId));
    if (!list)
        return TRUE;
    CSize base = GetDialogBaseUnits();
    if (m_hasFace) {
        m_font = UiFont{};
        m_font.face = m_face;
        m_font.height = base.cy - 2;
        m_font.weight = 400;
        m_font.charSet = 1;
        list->SetFont(m_font);
    } else {
        m_font = list->GetFont();
    }
    m_columnWidth = 2 * base.cx;
    list->ResetContent();
    // An item's position must equal i for the rows to read in order, so the list box must stay
    // without a sorting style.
    for (int i = 0; i < kRows * kColumns; ++i)
        list->AddString(std::string(1, SymbolAt(i)));
    return TRUE;
}

void CSymbolListDlg::OnInsert() {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(m_listId));
    std::string text;
    // With nothing selected the text stays empty and is still handed to InsertText, so callbacks
    // must accept an empty string.
    if (list && list->GetCurSel() >= 0)
        text = list->GetText(list->GetCurSel());
    InsertText(text);
    // Enter now closes the dialog; further symbols need a click on Insert.
    if (auto *insert = DynamicDowncast<CButton>(GetDlgItem(m_insertId)))
        insert->ModifyStyle(BS_DEFPUSHBUTTON, 0);
    if (auto *close = DynamicDowncast<CButton>(GetDlgItem(IDCANCEL))) {
        close->ModifyStyle(0, BS_DEFPUSHBUTTON);
        GotoDlgCtrl(close);
    }
}

CFmtInsertSymbolDlg::CFmtInsertSymbolDlg(const std::string *faceName, CWnd *bar, InsertFunction insert)
    : CSymbolListDlg(IDD_FMT_INSERT_SYMBOL, IDC_FMT_SYMBOL_LIST, IDC_FMT_SYMBOL_INSERT, faceName, bar),
      m_insert(std::move(insert)) {
    RegisterTemplate(IDD_FMT_INSERT_SYMBOL, IDC_FMT_SYMBOL_LIST, IDC_FMT_SYMBOL_INSERT, "&Close");
}

void CFmtInsertSymbolDlg::InsertText(const std::string &text) {
    if (m_insert)
        m_insert(text);
}

CInsertSymbolDlg::CInsertSymbolDlg(const std::string *faceName, InsertFunction insert, CWnd *target,
                                   CWnd *parent)
    : CSymbolListDlg(IDD_INSERT_SYMBOL, IDC_SYMBOL_LIST, IDC_SYMBOL_INSERT, faceName, parent),
      m_insert(std::move(insert)), m_target(target) {
    RegisterTemplate(IDD_INSERT_SYMBOL, IDC_SYMBOL_LIST, IDC_SYMBOL_INSERT, "Close");
}

// The target is only passed through to the callback; an empty callback is skipped, as calling it
// would throw.
void CInsertSymbolDlg::InsertText(const std::string &text) {
    if (m_insert)
        m_insert(text, m_target);
}
