// The splash window (closed by a key, which goes no further, or after three
// quarters of a second), printing and previewing the filter report from the
// Databases page on the window layer's printer, the database window's
// sample-record preview following the Preview box, the pages' layout as their
// windows change size, the windows' placement kept between runs, the about box
// and the help commands.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "OstrelAbout.h"
#include "OstrelAppTestEnv.h"
#include "OstrelPrintPreview.h"
#include "OstrelSettings.h"
#include "OstrelSplash.h"
#include "VlFolders.h"
#include "ui_controls.h"
#include "ui_input.h"
#include "ui_print.h"

using namespace ostreltest;

namespace {

class Windows : public OstrelAppTest {
protected:
    void TearDown() override {
        CSplashWnd::Enable(false);
        SetOstrelHelpOpener(nullptr);
        OstrelAppTest::TearDown();
    }
    COstrelDoc *Start(const std::vector<std::string> &files) {
        EXPECT_TRUE(StartApp(files));
        std::vector<COstrelDoc *> docs = Docs();
        return docs.empty() ? nullptr : docs.front();
    }
    COstrelCapView *FilterView(COstrelDoc *doc) { return ViewOf<COstrelCapView>(doc); }
    // The filter window of the shipped VUZ.cap, left on its Databases page once `command`
    // was found greyed on the next page and offered there.
    COstrelCapView *OnDatabasesPage(UINT command) {
        COstrelDoc *doc = Start({CopyShipped("VUZ.cap")});
        COstrelCapView *view = doc ? FilterView(doc) : nullptr;
        if (!view || !view->Sheet().SetActivePage(1)) {
            ADD_FAILURE() << "no filter window with a second page";
            return nullptr;
        }
        EXPECT_FALSE(view->QueryCommandState(command).enabled) << "on the second page";
        EXPECT_TRUE(view->Sheet().SetActivePage(0));
        EXPECT_TRUE(view->QueryCommandState(command).enabled) << "on the Databases page";
        return view;
    }
    // The pages of the one print job that printing the window's report makes.
    static std::vector<UiPage> PrintReport(COstrelCapView &view) {
        UiPrinter::Instance().Clear();
        view.OnFilePrint();
        std::vector<UiPage> pages;
        EXPECT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
        if (!UiPrinter::Instance().Jobs().empty())
            pages = UiPrinter::Instance().Jobs().back().GetPages();
        UiPrinter::Instance().Clear();
        return pages;
    }
    // The control's rectangle in the page's client area.
    CRect RectOf(CWnd &parent, UINT id) {
        CRect rc;
        if (CWnd *w = parent.GetDlgItem(id)) {
            w->GetWindowRect(&rc);
            CPoint corner{rc.left, rc.top};
            parent.ScreenToClient(&corner);
            rc.Offset(corner.x - rc.left, corner.y - rc.top);
        }
        return rc;
    }
};

std::string PageText(const UiPage &page) {
    std::string out;
    for (const UiDrawOp &op : page.ops)
        if (op.kind == UiDrawOp::Text)
            out += op.text + "\n";
    return out;
}

TEST_F(Windows, SplashGoesAtTheFirstKeyOrAfterThreeQuartersOfASecond) {
    UiContext::Get().UseManualClock();
    RegisterSplashBitmap();
    CSplashWnd::Enable(true);
    Start({});
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    UiInput::PressKey('A', 0, app->m_pMainWnd);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);

    CSplashWnd::ShowIfEnabled(app->m_pMainWnd);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    CSplashWnd::ShowIfEnabled(app->m_pMainWnd);
    UiContext::Get().AdvanceClock(kSplashMs - 1);
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    UiContext::Get().AdvanceClock(1);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);

    // Disabled (a run without a screen): none.
    CSplashWnd::Enable(false);
    CSplashWnd::ShowIfEnabled(app->m_pMainWnd);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(Windows, TheReportPrintsFromTheDatabasesPageOnly) {
    COstrelCapView *view = OnDatabasesPage(ID_FILE_PRINT);
    ASSERT_NE(view, nullptr);
    const std::vector<UiPage> pages = PrintReport(*view);
    ASSERT_GT(pages.size(), 1u) << "the whole report, page after page";
    const std::string first = PageText(pages.front());
    EXPECT_NE(first.find("Service name:"), std::string::npos) << first;
    EXPECT_EQ(pages.front().ops.empty(), false);
}

TEST_F(Windows, ThePreviewBoxShowsTheSampleRecordInEveryDatabaseWindow) {
    COstrelDoc *doc = Start({CopyShipped("VUZ.cap")});
    ASSERT_NE(doc, nullptr);
    COstrelDbView *view = OpenDatabaseView(doc, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->Sheet().PreviewPane().IsWindow() && view->Sheet().PreviewPane().IsWindowVisible());
    CRefTypesPropPage &page = view->Sheet().RefTypesPage();
    ASSERT_TRUE(page.ClickButton(kCtlPreview));
    EXPECT_TRUE(IsPreviewOn());
    ASSERT_TRUE(view->Sheet().PreviewPane().IsWindowVisible());
    EXPECT_NE(view->Sheet().PreviewPane().GetWindowText(), "");

    // A database window opened afterwards starts with the pane.
    doc->AddDatabase();
    doc->AddRefType(2);
    COstrelDbView *second = OpenDatabaseView(doc, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->Sheet().PreviewPane().IsWindowVisible());
    ASSERT_TRUE(page.ClickButton(kCtlPreview));
    EXPECT_FALSE(IsPreviewOn());
    doc->SetModifiedFlag(FALSE);
}

TEST_F(Windows, PrintPreviewShowsWhatPrintingPrintsWithoutPrinting) {
    COstrelCapView *view = OnDatabasesPage(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(view, nullptr);
    const std::vector<UiPage> printed = PrintReport(*view);

    COstrelPrintPreview *preview = COstrelPrintPreview::Open(*view, app->m_pMainWnd);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(UiPrinter::Instance().Jobs().empty()) << "a preview prints nothing";
    ASSERT_EQ(static_cast<size_t>(preview->PageCount()), printed.size());
    ASSERT_GT(preview->PageCount(), 1);
    for (int p = 1; p <= preview->PageCount(); ++p)
        EXPECT_EQ(PageText(preview->Page(p)), PageText(printed[static_cast<size_t>(p - 1)])) << p;

    // Paging: Prev is greyed on the first page, Next on the last.
    auto button = [&](UINT id) { return static_cast<CButton *>(preview->GetDlgItem(id)); };
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_FALSE(button(kCtlPreviewPrev)->IsWindowEnabled());
    EXPECT_FALSE(button(kCtlPreviewPrev)->Click());
    for (int p = 2; p <= preview->PageCount(); ++p) {
        ASSERT_TRUE(button(kCtlPreviewNext)->Click());
        EXPECT_EQ(preview->CurrentPage(), p);
    }
    EXPECT_FALSE(button(kCtlPreviewNext)->IsWindowEnabled());
    EXPECT_EQ(preview->GetDlgItem(kCtlPreviewPageText)->GetWindowText(),
              "Page " + std::to_string(preview->PageCount()) + " of " + std::to_string(preview->PageCount()));
    ASSERT_TRUE(button(kCtlPreviewPrev)->Click());
    EXPECT_EQ(preview->CurrentPage(), preview->PageCount() - 1);

    // The page is drawn whole inside the window, its text scaled down with it.
    CDC screen(CDC::Screen);
    preview->DrawPage(&screen);
    const CRect page = preview->PageRect();
    CRect client;
    preview->GetClientRect(&client);
    EXPECT_TRUE(page.left >= 0 && page.right <= client.right && page.bottom <= client.bottom);
    std::string drawn;
    for (const UiDrawOp &op : screen.GetPages().front().ops)
        if (op.kind == UiDrawOp::Text) {
            drawn += op.text + "\n";
            EXPECT_TRUE(op.rect.left >= page.left && op.rect.top >= page.top && op.rect.top < page.bottom)
                << op.text;
            EXPECT_LT(std::abs(op.font.height), std::abs(printed.front().ops.back().font.height));
        }
    EXPECT_EQ(drawn, PageText(preview->Page(preview->CurrentPage())));

    // Print closes the preview and prints the filter.
    const HWND handle = preview->GetSafeHwnd();
    ASSERT_TRUE(button(kCtlPreviewPrint)->Click());
    UiContext::Get().PumpMessages();
    EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
    EXPECT_EQ(UiPrinter::Instance().Jobs().size(), 1u);

    // The command opens a preview too; a view whose report cannot print opens none.
    auto previews = [] {
        int n = 0;
        for (CWnd *w : UiContext::Get().TopLevelWindows())
            n += w->GetClassName() == "OstrelPrintPreview" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(previews(), 0);
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(previews(), 1);
    for (CWnd *w : UiContext::Get().TopLevelWindows())
        if (w->GetClassName() == "OstrelPrintPreview")
            static_cast<COstrelPrintPreview *>(w)->Close();
    UiContext::Get().PumpMessages();
    EXPECT_EQ(previews(), 0);
    ASSERT_TRUE(view->Sheet().SetActivePage(1));
    EXPECT_EQ(COstrelPrintPreview::Open(*view, app->m_pMainWnd), nullptr);
}

TEST_F(Windows, PagesKeepTheirButtonsRightAndShareTheRoomBetweenTheirGrids) {
    COstrelDoc *doc = Start({CopyShipped("VUZ.cap")});
    ASSERT_NE(doc, nullptr);
    COstrelDbView *view = OpenDatabaseView(doc, 1);
    ASSERT_NE(view, nullptr);
    CDatabasePropSheet &sheet = view->Sheet();
    ASSERT_GE(sheet.TagsPageCount(), 1);
    CTagsPropPage &tags = sheet.TagsPage(0);
    ASSERT_TRUE(sheet.SetActivePage(&tags));
    const int w = RectOf(tags, kCtlReturnToDatabases).Width();
    const int top = RectOf(tags, kCtlGrid).top;
    const int l = RectOf(tags, kCtlCommonEntriesLabel).Height();
    for (auto [cx, cy] : {std::pair{700, 500}, std::pair{641, 401}}) {
        tags.MoveWindow(CRect{0, 0, cx, cy});
        for (UINT id : {kCtlPageEdit, kCtlPageNew, kCtlPageDelete, kCtlPageCopy, kCtlReturnToDatabases})
            EXPECT_EQ(RectOf(tags, id).right, cx - 11) << id;
        EXPECT_EQ(RectOf(tags, kCtlPreview).left, cx - w - 11);
        const int h = (cy - top - l - 19) / 2;
        const CRect own = RectOf(tags, kCtlGrid), common = RectOf(tags, kCtlCommonEntriesGrid);
        const CRect label = RectOf(tags, kCtlCommonEntriesLabel);
        EXPECT_EQ(own, (CRect{own.left, top, cx - w - 18, cy - h - l - 19})) << cy;
        EXPECT_EQ(label.top, cy - h - l - 15) << cy;
        EXPECT_EQ(common, (CRect{common.left, cy - h - 11, cx - w - 18, cy - 11})) << cy;
        EXPECT_GE(own.Height(), common.Height()) << "the lower grid takes the smaller half";
        // The tag and field columns share what the check box column leaves.
        COstrelGrid &grid = tags.Grid();
        CRect client;
        grid.GetClientRect(&client);
        const int room = client.Width() - grid.GetColWidth(0) - grid.GetColWidth(1) - 1;
        EXPECT_EQ(grid.GetColWidth(2), room / 2);
        EXPECT_EQ(grid.GetColWidth(3), room - room / 2);
    }

    // The reference types page: one grid down to the bottom.
    CRefTypesPropPage &types = sheet.RefTypesPage();
    ASSERT_TRUE(sheet.SetActivePage(&types));
    types.MoveWindow(CRect{0, 0, 600, 300});
    const int tw = RectOf(types, kCtlReturnToDatabases).Width();
    EXPECT_EQ(RectOf(types, kCtlGrid).right, 600 - tw - 18);
    EXPECT_EQ(RectOf(types, kCtlGrid).bottom, 300 - 11);
    EXPECT_EQ(RectOf(types, kCtlPageSetDefault).right, 600 - 11);

    // The sheet follows its window; with the preview shown, the pane takes the lower third.
    sheet.MoveWindow(CRect{0, 0, 600, 300});
    CRect page;
    types.GetWindowRect(&page);
    EXPECT_EQ((CSize{page.Width(), page.Height()}), (CSize{586, 268}));
    sheet.ShowPreviewPane(true);
    types.GetWindowRect(&page);
    EXPECT_EQ((CSize{page.Width(), page.Height()}), (CSize{586, 168}));
    CRect pane;
    sheet.PreviewPane().GetWindowRect(&pane);
    EXPECT_EQ(pane, (CRect{7, 207, 593, 293}));
    // A page shown later takes the same size.
    ASSERT_TRUE(sheet.SetActivePage(&tags));
    tags.GetWindowRect(&page);
    EXPECT_EQ((CSize{page.Width(), page.Height()}), (CSize{586, 168}));
}

TEST_F(Windows, TheMainWindowComesBackWhereItWasLeft) {
    Start({});
    WINDOWPLACEMENT platform;
    ASSERT_TRUE(app->m_pMainWnd->GetWindowPlacement(&platform));
    app->m_pMainWnd->MoveWindow(CRect{10, 20, 810, 620});
    app->m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    app->m_pMainWnd->DestroyWindow();
    using namespace ostrelsettings;
    EXPECT_EQ(GetOstrelWindowInt(kMainLeft), 10);
    EXPECT_EQ(GetOstrelWindowInt(kMainBottom), 620);
    EXPECT_EQ(GetOstrelWindowInt(kMainShow), SW_SHOWMAXIMIZED);

    const CRect p = platform.rcNormalPosition;
    struct Case {
        int left, top, right, bottom, show;
        CRect expected;
        bool maximized;
    };
    for (const Case &c :
         {Case{10, 20, 810, 620, 3, {10, 20, 810, 620}, true},
          Case{0, 50, 0, 700, 2, {p.left, 50, p.right, 700}, false},
          Case{-30, 0, 900, 0, 1, {-30, p.top, 900, p.bottom}, false}, Case{0, 0, 0, 0, 0, p, false},
          // Edges that cross leave the platform's position.
          Case{900, 0, 100, 0, 0, p, false}}) {
        WriteOstrelWindowInt(kMainLeft, c.left);
        WriteOstrelWindowInt(kMainTop, c.top);
        WriteOstrelWindowInt(kMainRight, c.right);
        WriteOstrelWindowInt(kMainBottom, c.bottom);
        WriteOstrelWindowInt(kMainShow, c.show);
        Start({});
        WINDOWPLACEMENT wp;
        ASSERT_TRUE(app->m_pMainWnd->GetWindowPlacement(&wp));
        EXPECT_EQ(wp.rcNormalPosition, c.expected) << c.left << "," << c.top;
        EXPECT_EQ(app->m_pMainWnd->IsZoomed() != FALSE, c.maximized) << c.show;
        EXPECT_EQ(app->m_nCmdShow, c.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        app->m_pMainWnd->DestroyWindow();
    }
}

TEST_F(Windows, AChildWindowOpensMaximizedWhenTheLastOneClosedWas) {
    const std::string path = CopyShipped("VUZ.cap");
    COstrelDoc *doc = Start({path});
    ASSERT_NE(doc, nullptr);
    CFrameWnd *frame = FilterView(doc)->GetParentFrame();
    EXPECT_FALSE(frame->IsZoomed());
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    doc->OnCloseDocument();
    EXPECT_EQ(GetOstrelWindowInt(ostrelsettings::kChildMaximized), 1);

    doc = dynamic_cast<COstrelDoc *>(app->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    frame = FilterView(doc)->GetParentFrame();
    EXPECT_TRUE(frame->IsZoomed());
    // A window opened beside it keeps its own state; one brought forward again too.
    COstrelDbView *db = OpenDatabaseView(doc, 1);
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(db->GetParentFrame()->IsZoomed());
    OpenDatabaseView(doc, 1);
    EXPECT_FALSE(db->GetParentFrame()->IsZoomed());

    frame->ShowWindow(SW_RESTORE);
    db->GetParentFrame()->DestroyWindow();
    doc->OnCloseDocument();
    EXPECT_EQ(GetOstrelWindowInt(ostrelsettings::kChildMaximized), 0);
    doc = dynamic_cast<COstrelDoc *>(app->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(FilterView(doc)->GetParentFrame()->IsZoomed());
}

TEST(AboutBox, TheDateCodeIsMonthDayAndTwoDigitYear) {
    struct Case {
        int year, month, day;
        const char *code;
    };
    for (const Case &c : {Case{2010, 1, 5, "010510"}, Case{1999, 12, 31, "123199"},
                          Case{2008, 8, 25, "082508"}, Case{2000, 10, 1, "100100"}}) {
        std::tm tm{};
        tm.tm_year = c.year - 1900, tm.tm_mon = c.month - 1, tm.tm_mday = c.day, tm.tm_hour = 12;
        tm.tm_isdst = -1;
        EXPECT_EQ(AboutDateCode(std::mktime(&tm)), c.code);
    }
}

TEST_F(Windows, HelpAboutShowsTheTitleVersionAndTheProgramsDateCode) {
    Start({});
    struct stat st {};
    ASSERT_EQ(::stat(vl::os::ExecutablePath().c_str(), &st), 0);
    bool shown = false;
    prompts->ExpectDialogClass("CAboutDlg", [&](CDialog &d) {
        shown = true;
        EXPECT_EQ(d.GetDlgItemText(kCtlAboutTitle), "Ostrel Version 1.2");
        EXPECT_EQ(d.GetDlgItemText(kCtlAboutCode), AboutDateCode(st.st_mtime));
        EXPECT_NE(d.GetDlgItemText(kCtlAboutNotice), "");
        d.ClickButton(IDOK);
    });
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    EXPECT_TRUE(shown);
}

TEST_F(Windows, HelpCommandsOpenTheHelpFileBesideTheProgram) {
    EXPECT_EQ(OstrelHelpFilePath("/opt/vellicor/bin/ostrel"), "/opt/vellicor/bin/Ostrel.chm");
    Start({});
    EXPECT_EQ(app->m_pszHelpFilePath, OstrelHelpFilePath(vl::os::ExecutablePath()));
    std::vector<std::string> opened;
    bool opens = true;
    SetOstrelHelpOpener([&](const std::string &path) {
        opened.push_back(path);
        return opens;
    });
    // A help file that is missing is reported, not handed on.
    app->m_pszHelpFilePath = std::string(dir / "prog") + "/Ostrel.chm";
    prompts->ExpectMessageBox("could not be opened", IDOK);
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_HELP_FINDER);
    EXPECT_TRUE(opened.empty());

    WriteWholeFile(app->m_pszHelpFilePath, "help");
    for (UINT id : {ID_HELP_FINDER, ID_HELP, 57669u, 57671u})
        app->m_pMainWnd->SendMessage(WM_COMMAND, id);
    EXPECT_EQ(opened, std::vector<std::string>(4, app->m_pszHelpFilePath));
    // A viewer that fails is reported too.
    opens = false;
    prompts->ExpectMessageBox("could not be opened", IDOK);
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_HELP);
}

} // namespace
