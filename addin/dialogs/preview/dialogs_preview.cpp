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
//   dialogs_preview matchcitation [TEXT] the citation search as formatting offers a
//                               temporary citation that names no single reference; prints
//                               the result (1 OK, 132 Ignore All, 133 Ignore) and the authors
//   dialogs_preview findfigure [TEXT] the find-figure dialog; prints "ok FILE;FILE..."
//   dialogs_preview editcitation the edit-citation dialog over two groups and a note;
//                               prints "ok" and one line per item after OK, else "cancel"
//   dialogs_preview note        the insert-note dialog; prints "ok NOTE" after OK
//   dialogs_preview prefs       the preference sheet of this product with two families
//                               loaded; prints "ok INSTANT INTERVAL FAMILY" and each
//                               command's shortcut after OK, else "cancel"
//   dialogs_preview prefscommand the Preferences command: the sheet filled from the profile
//                               and stored after OK; prints "stored autostart A interval N"
//   dialogs_preview stylebrowser the style browser of the sibling product over three
//                               styles; prints "ok STYLE" after OK, else "cancel"
//   dialogs_preview vlformat    this product's format sheet over the shipped styles;
//                               prints "ok STYLE|FONT|SIZE|HANGING|NOTES" after OK
//   dialogs_preview wtformat    the sibling products' format sheet over two documents;
//                               prints "ok DOCUMENT|STYLE|LEFT|RIGHT" after OK
//   dialogs_preview export [MODE] the export library choice over two open libraries;
//                               prints "ok KIND PATH" after OK, else "cancel"
//   dialogs_preview unsaved     the unsaved-document warning; prints its answer (6, 7, 2)
//   dialogs_preview master      the master-document warning; prints its answer (1, 2)
//   dialogs_preview records     100,000 records in the record list over a preview pane,
//                               under a splitter whose pane heights are kept between runs;
//                               prints "ok|cancel TOP BOTTOM SELECTED FIRST RANGES" when it
//                               closes (RANGES: the range requests the list made)
#include "DialogSplitter.h"
#include "DialogState.h"
#include "DialogTemplates.h"
#include "FakeServer.h"
#include "FormatDialogs.h"
#include "IBaseKestrelwood.h"
#include "InstantFormatPage.h"
#include "LayoutManager.h"
#include "LibraryDialogs.h"
#include "PreviewLibrary.h"
#include "PreviewSheets.h"
#include "RecordList.h"
#include "TempCitesPage.h"

#include "LinkText.h"
#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_qt_backend.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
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

// A resizable preview dialog: an area for its content, OK and Cancel to its right.
void RegisterAreaDialog(UINT templateId, UINT areaId, const char *caption, int cx, int cy) {
    UiDlgTemplate tpl = penroost::DialogTemplate(templateId, caption, cx, cy);
    tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | 0x00040000;
    tpl.Add(UiControlKind::Static, areaId, "", 7, 7, cx - 74, cy - 14)
        .Add(UiControlKind::DefPushButton, IDOK, "OK", cx - 60, 7, 53, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", cx - 60, 25, 53, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(tpl);
}

// The shape the search dialogs have: a list over a preview, both under a splitter, with the
// buttons on the right; everything follows the dialog's size.
class SplitDialog : public CDialog {
public:
    static constexpr UINT kTemplateId = 29001, kAreaId = 1100;
    SplitDialog() : CDialog(kTemplateId) {
        RegisterAreaDialog(kTemplateId, kAreaId, "Splitter Preview", 300, 180);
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

// Generated records in a fixed order; a descending sort reverses it, a find matches an
// author's prefix.
class PreviewRecordsImpl : public penroost::WT::IRecordSet {
public:
    explicit PreviewRecordsImpl(int count) : m_count(count) {}
    void GetRow(int index, penroost::WT::RecordSetRow &row) override { row = Make(index); }
    void GetRange(int first, int last, std::vector<penroost::WT::RecordSetRow> &rows) override {
        ++ranges;
        rows.clear();
        for (int i = first; i <= last && i < m_count; ++i)
            rows.push_back(Make(i));
    }
    int Find(int start, int, const std::u16string &text) override {
        for (int i = std::max(start, 0); i < m_count; ++i)
            if (Make(i).Columns[0].compare(0, text.size(), text) == 0)
                return i;
        return -1;
    }
    void Sort(int16_t, bool ascending) override { m_ascending = ascending; }
    int GetCount() override { return m_count; }
    std::u16string GetDatabase(const penroost::WT::RecordID &) override { return u"Preview"; }
    void GetCitation(const penroost::WT::RecordID &, penroost::WT::Citation &) override {}
    void GetPreview(const penroost::WT::RecordID &, std::vector<penroost::CStyledString> &) override {}
    void GetFigure(const penroost::WT::RecordID &, penroost::WT::Figure &) override {}
    int ranges = 0;

private:
    static std::u16string Text(const std::string &s) { return std::u16string(s.begin(), s.end()); }
    penroost::WT::RecordSetRow Make(int i) const {
        static const char *const kNames[] = {"Adams", "Brown", "Clarke", "Dunn", "Evans", "Fisher", "Grant", "Hughes"};
        const int n = m_ascending ? i : m_count - 1 - i;
        penroost::WT::RecordSetRow row;
        row.ID.ID = n + 1;
        row.Columns = {Text(std::string(kNames[n % 8]) + ", " + std::to_string(n)), Text(std::to_string(1950 + n % 75)),
                       Text("Record number " + std::to_string(n)), Text("Journal " + std::to_string(n % 40))};
        return row;
    }
    int m_count;
    bool m_ascending = true;
};

using PreviewRecords = Kestrelwood::CBaseObject<PreviewRecordsImpl>;

// The search dialogs' result list drawn: the record list over a preview pane.
class RecordsDialog : public CDialog {
public:
    static constexpr UINT kTemplateId = 29002, kAreaId = 1100, kListId = penroost::kFirstPaneId;
    RecordsDialog() : CDialog(kTemplateId), m_records(new PreviewRecords(100000)), m_key("RecordsPreview"), m_columnsKey("RecordsPreviewColumns") {
        m_records->Retain();
        RegisterAreaDialog(kTemplateId, kAreaId, "Record List Preview", 360, 220);
        MapNotify(kListId, LVN_ITEMCHANGED, [this] { ShowPreview(); });
    }
    BOOL OnInitDialog() override {
        const BOOL result = CDialog::OnInitDialog();
        CWnd *placeholder = GetDlgItem(kAreaId);
        CRect area;
        placeholder->GetWindowRect(&area);
        CPoint a{area.left, area.top}, b{area.right, area.bottom};
        ScreenToClient(&a);
        ScreenToClient(&b);
        placeholder->ShowWindow(SW_HIDE);
        m_splitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, 1101);
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, CRect{},
                      &m_splitter, penroost::CDialogSplitterWnd::IdFromRowCol(0, 0));
        const penroost::ColumnLayout columns = m_columnsKey.LoadColumnLayout();
        const char *const heads[] = {"Author", "Year", "Title", "Journal"};
        const int widths[] = {150, 50, 200, 100};
        for (int c = 0; c < 4; ++c)
            m_list.InsertColumn(c, heads[c], c == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT,
                                c < static_cast<int>(columns.widths.size()) ? columns.widths[c] : widths[c]);
        if (columns.sortColumn >= 0 && columns.sortColumn < 4)
            m_list.SortByColumn(columns.sortColumn, columns.sortAscending != 0);
        m_preview.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, CRect{}, &m_splitter,
                         penroost::CDialogSplitterWnd::IdFromRowCol(1, 0));
        // The pane heights as the search dialogs keep them with their placement.
        const penroost::StoredPlacement stored = m_key.LoadPlacement(true);
        m_splitter.SetRowInfo(0, stored.paneHeights[0] > 0 ? stored.paneHeights[0] : (b.y - a.y) * 2 / 3, 30);
        m_splitter.SetRowInfo(1, 0, 30);
        m_splitter.MoveWindow(CRect{a.x, a.y, b.x, b.y});
        m_layout.SetReference(this);
        m_layout.AddItem(1101, penroost::LayoutGrowWidth | penroost::LayoutGrowHeight);
        m_layout.AddItem(IDOK, penroost::LayoutMoveX);
        m_layout.AddItem(IDCANCEL, penroost::LayoutMoveX);
        m_list.SetRecordSet(m_records);
        ShowPreview();
        m_list.SetFocus();
        return FALSE;
    }
    void OnSize(UINT type, int cx, int cy) override {
        CDialog::OnSize(type, cx, cy);
        m_layout.Apply(cx, cy);
    }
    void OnDestroy() override {
        const int32_t panes[2] = {RowHeight(0), RowHeight(1)};
        penroost::SaveWindowPlacement(*this, m_key, panes);
        penroost::ColumnLayout columns;
        for (int c = 0; c < m_list.GetColumnCount(); ++c)
            columns.widths.push_back(m_list.GetColumnWidth(c));
        penroost::StoreSortState(m_list, columns);
        m_columnsKey.SaveColumnLayout(columns);
        m_summary = std::to_string(RowHeight(0)) + " " + std::to_string(RowHeight(1)) + " " +
                    std::to_string(m_list.GetSelectedCount()) + " " + std::to_string(m_list.GetSelectedRow());
        m_list.SetRecordSet(nullptr);
        CDialog::OnDestroy();
    }
    ~RecordsDialog() override { m_records->Release(); }
    int RowHeight(int row) const {
        int current = 0, minimum = 0;
        m_splitter.GetRowInfo(row, current, minimum);
        return current;
    }
    std::string Summary() const { return m_summary + " " + std::to_string(m_records->ranges); }

private:
    void ShowPreview() {
        const int row = m_list.GetSelectedRow();
        std::string text;
        if (row >= 0)
            for (int c = 0; c < 4; ++c)
                text += penroost::link::ToAnsi(m_list.GetCellText(row, c)) + "\r\n";
        m_preview.SetWindowText(text);
    }
    PreviewRecords *m_records;
    penroost::DialogStateKey m_key, m_columnsKey;
    penroost::CDialogSplitterWnd m_splitter;
    penroost::CRecordListCtrl m_list;
    CEdit m_preview;
    penroost::CLayoutManager m_layout;
    std::string m_summary;
};

int Records() {
    RecordsDialog dlg;
    const auto result = dlg.DoModal();
    std::printf("%s %s\n", result == IDOK ? "ok" : "cancel", dlg.Summary().c_str());
    return 0;
}

// A server that has two libraries open.
class PreviewServerImpl : public penroost::test::FakeServerBase {
public:
    void GetLibList(std::vector<std::u16string> &libraries) override {
        libraries = {u"/home/user/Thesis.qvl", u"/home/user/papers/Archive.qvl"};
    }
    void GetRefTypes(std::u16string &) override {}
};

int Export(int mode) {
    auto *server = Kestrelwood::NewCounted<PreviewServerImpl>();
    int result = 0;
    {
        penroost::CExportMdlDlg dlg(mode, nullptr, server);
        if (dlg.DoModal() == IDOK)
            std::printf("ok %d %s\n", static_cast<int>(dlg.m_resultKind), penroost::link::ToAnsi(dlg.m_resultPath).c_str());
        else
            std::printf("cancel\n");
    }
    server->Release();
    return result;
}

template <class Dialog> int Warning() {
    Dialog dlg;
    std::printf("%d\n", static_cast<int>(dlg.DoModal()));
    return 0;
}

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
    else if (std::strcmp(what, "export") == 0)
        result = Export(argc > 2 ? std::atoi(argv[2]) : 0);
    else if (std::strcmp(what, "unsaved") == 0)
        result = Warning<penroost::CFieldCodesUnsavedDlg>();
    else if (std::strcmp(what, "master") == 0)
        result = Warning<penroost::CRemoveFieldCodes_Master>();
    else if (std::strcmp(what, "records") == 0)
        result = Records();
    else
        std::fprintf(stderr, "dialogs_preview: unknown dialog %s\n", what);
    std::fflush(stdout);
    return result;
}
