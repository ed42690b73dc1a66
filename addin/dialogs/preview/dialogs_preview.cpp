// dialogs_preview: the add-in's dialogs on screen, for looking at them by eye and for the
// on-screen tests.
//   dialogs_preview tempcites   the Temporary Citations page in a sheet; prints
//                               "ok FORMAT LEFT RIGHT PREFIX" after OK, else "cancel"
//   dialogs_preview textformat  the text format dialog on Arial 10.5 italic; prints
//                               "ok FACE SIZE BOLD ITALIC UNDERLINE" after OK, else "cancel"
//   dialogs_preview instant     the instant formatting switches, all on; prints
//                               "ok ON SCAN CHANGES" after OK, else "cancel"
//   dialogs_preview split       a resizable dialog with two panes under a splitter and
//                               anchored buttons; prints the panes' heights when it closes
//   dialogs_preview instantpage the Instant Formatting page, off, in a sheet; prints
//                               "ON SCAN CHANGES INTERVAL" when the sheet closes
//   dialogs_preview findcitation [TEXT] the find-citation dialog over a small library of
//                               birds; prints "ok AUTHOR;AUTHOR..." after Insert, else the result
//   dialogs_preview findfigure [TEXT] the find-figure dialog; prints "ok FILE;FILE..."
//   dialogs_preview editcitation the edit-citation dialog over two groups and a note;
//                               prints "ok" and one line per item after OK, else "cancel"
//   dialogs_preview note        the insert-note dialog; prints "ok NOTE" after OK
//   dialogs_preview prefs       the preference sheet of this product with two families
//                               loaded; prints "ok INSTANT INTERVAL FAMILY" and each
//                               command's shortcut after OK, else "cancel"
//   dialogs_preview stylebrowser the style browser of the sibling product over three
//                               styles; prints "ok STYLE" after OK, else "cancel"
//   dialogs_preview vlformat    this product's format sheet over the shipped styles;
//                               prints "ok STYLE|FONT|SIZE|HANGING|NOTES" after OK
//   dialogs_preview wtformat    the sibling products' format sheet over two documents;
//                               prints "ok DOCUMENT|STYLE|LEFT|RIGHT" after OK
#include "DialogSplitter.h"
#include "DialogState.h"
#include "FormatDialogs.h"
#include "LayoutManager.h"
#include "InstantFormatPage.h"
#include "TempCitesPage.h"
#include "PreviewLibrary.h"
#include "PreviewSheets.h"

#include "LinkText.h"
#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_qt_backend.h"

#include <cstdio>
#include <cstring>

namespace {

int TempCites() {
    penroost::CTempCitesPage page;
    page.m_citationFormat = 0;
    page.m_left = u"{";
    page.m_right = u"}";
    page.m_notePrefix = u"#";
    CPropertySheet sheet("Preferences");
    sheet.AddPage(&page);
    if (sheet.DoModal() != IDOK) {
        std::printf("cancel\n");
        return 0;
    }
    std::printf("ok %d %s %s %s\n", page.m_citationFormat, penroost::link::ToAnsi(page.m_left).c_str(),
                penroost::link::ToAnsi(page.m_right).c_str(), penroost::link::ToAnsi(page.m_notePrefix).c_str());
    return 0;
}

int TextFormat() {
    penroost::CTextFormatDlg dlg;
    dlg.m_faceName = u"Arial";
    dlg.m_size = 10.5;
    dlg.m_italic = 1;
    if (dlg.DoModal() != IDOK) {
        std::printf("cancel\n");
        return 0;
    }
    std::printf("ok %s %g %d %d %d\n", penroost::link::ToAnsi(dlg.m_faceName).c_str(), dlg.m_size, dlg.m_bold,
                dlg.m_italic, dlg.m_underline);
    return 0;
}

int InstantFormatting() {
    penroost::CInstantFormattingDlg dlg;
    dlg.m_enabled = dlg.m_scanUnformatted = dlg.m_scanChanges = 1;
    if (dlg.DoModal() != IDOK) {
        std::printf("cancel\n");
        return 0;
    }
    std::printf("ok %d %d %d\n", dlg.m_enabled, dlg.m_scanUnformatted, dlg.m_scanChanges);
    return 0;
}

int InstantPage() {
    penroost::CInstantFormatPage page;
    page.m_scanUnformatted = page.m_scanChanges = 1;
    page.m_scanInterval = 5;
    page.m_showInterval = 1;
    CPropertySheet sheet("Format Bibliography");
    sheet.AddPage(&page);
    sheet.DoModal();
    // The switch counts also after Cancel.
    std::printf("%d %d %d %d\n", page.m_enabled, page.m_scanUnformatted, page.m_scanChanges, page.m_scanInterval);
    return 0;
}

// The shape the search dialogs have: a list over a preview, both under a splitter, with the
// buttons on the right; everything follows the dialog's size.
class SplitDialog : public CDialog {
public:
    static constexpr UINT kTemplateId = 29001, kAreaId = 1100;
    SplitDialog() : CDialog(kTemplateId) {
        UiDlgTemplate tpl;
        tpl.id = kTemplateId;
        tpl.caption = "Splitter Preview";
        tpl.cx = 300;
        tpl.cy = 180;
        tpl.fontFace = "MS Shell Dlg";
        tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | 0x00040000;
        tpl.Add(UiControlKind::Static, kAreaId, "", 7, 7, 226, 166)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 240, 7, 53, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 240, 25, 53, 14, WS_TABSTOP);
        UiDialogTemplates::Instance().Register(tpl);
    }
    BOOL OnInitDialog() override {
        const BOOL result = CDialog::OnInitDialog();
        CRect area;
        CWnd *placeholder = GetDlgItem(kAreaId);
        placeholder->GetWindowRect(&area);
        CPoint a{area.left, area.top}, b{area.right, area.bottom};
        ScreenToClient(&a);
        ScreenToClient(&b);
        placeholder->ShowWindow(SW_HIDE);
        m_splitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, penroost::kFirstPaneId);
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, CRect{}, &m_splitter,
                      penroost::CDialogSplitterWnd::IdFromRowCol(0, 0));
        m_list.SetWindowText("Smith, 2000\r\nJones, 2001\r\nBrown, 2002");
        m_preview.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, CRect{}, &m_splitter,
                         penroost::CDialogSplitterWnd::IdFromRowCol(1, 0));
        m_preview.SetWindowText("Author: Smith\r\nYear: 2000");
        m_splitter.SetRowInfo(0, (b.y - a.y) / 2, 30);
        m_splitter.SetRowInfo(1, 0, 30);
        m_splitter.MoveWindow(CRect{a.x, a.y, b.x, b.y});
        m_layout.SetReference(this);
        m_layout.AddItem(penroost::kFirstPaneId, penroost::LayoutGrowWidth | penroost::LayoutGrowHeight);
        m_layout.AddItem(IDOK, penroost::LayoutMoveX);
        m_layout.AddItem(IDCANCEL, penroost::LayoutMoveX);
        return result;
    }
    void OnSize(UINT type, int cx, int cy) override {
        CDialog::OnSize(type, cx, cy);
        m_layout.Apply(cx, cy);
    }
    int RowHeight(int row) const {
        int current = 0, minimum = 0;
        m_splitter.GetRowInfo(row, current, minimum);
        return current;
    }

private:
    penroost::CDialogSplitterWnd m_splitter;
    CEdit m_list, m_preview;
    penroost::CLayoutManager m_layout;
};

int Split() {
    SplitDialog dlg;
    const auto result = dlg.DoModal();
    std::printf("%s %d %d\n", result == IDOK ? "ok" : "cancel", dlg.RowHeight(0), dlg.RowHeight(1));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (!UiInstallScreenBackend(argc, argv)) {
        std::fprintf(stderr, "dialogs_preview: no screen\n");
        return 2;
    }
    const char *what = argc > 1 ? argv[1] : "tempcites";
    int result = 1;
    if (std::strcmp(what, "tempcites") == 0)
        result = TempCites();
    else if (std::strcmp(what, "textformat") == 0)
        result = TextFormat();
    else if (std::strcmp(what, "instant") == 0)
        result = InstantFormatting();
    else if (std::strcmp(what, "split") == 0)
        result = Split();
    else if (std::strcmp(what, "instantpage") == 0)
        result = InstantPage();
    else if (int shown = penroost::preview::RunCitationDialog(what, argc > 2 ? argv[2] : ""); shown >= 0)
        result = shown;
    else if (int sheet = PreviewSheet(what); sheet >= 0)
        result = sheet;
    else
        std::fprintf(stderr, "dialogs_preview: unknown dialog %s\n", what);
    std::fflush(stdout);
    return result;
}
