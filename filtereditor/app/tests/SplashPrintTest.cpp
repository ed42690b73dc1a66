// The splash window (closed by a key, which goes no further, or after three
// quarters of a second), printing the filter report from the
// Databases page on the window layer's printer, and the database window's
// sample-record preview following the Preview box.
#include <gtest/gtest.h>

#include "../../tests/OstrelTestEnv.h"
#include "OstrelApp.h"
#include "OstrelSplash.h"
#include "ui_input.h"
#include "ui_print.h"

using namespace ostreltest;

namespace {

class Windows : public OstrelTest {
protected:
    void TearDown() override {
        CSplashWnd::Enable(false);
        if (app && app->m_pMainWnd && app->m_pMainWnd->IsWindow())
            app->m_pMainWnd->DestroyWindow();
        app.reset();
        OstrelTest::TearDown();
    }
    COstrelDoc *Start(const std::vector<std::string> &files) {
        app = std::make_unique<COstrelApp>();
        EXPECT_TRUE(app->Start(files));
        for (CDocTemplate *tpl : app->GetDocTemplates())
            for (CDocument *d : tpl->GetDocuments())
                return dynamic_cast<COstrelDoc *>(d);
        return nullptr;
    }
    std::unique_ptr<COstrelApp> app;
};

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
    COstrelDoc *doc = Start({CopyShipped("VUZ.cap")});
    ASSERT_NE(doc, nullptr);
    COstrelCapView *view = nullptr;
    for (CView *v : doc->GetViews())
        view = view ? view : DynamicDowncast<COstrelCapView>(v);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Sheet().SetActivePage(1));
    EXPECT_FALSE(view->QueryCommandState(ID_FILE_PRINT).enabled);
    ASSERT_TRUE(view->Sheet().SetActivePage(0));
    EXPECT_TRUE(view->QueryCommandState(ID_FILE_PRINT).enabled);

    UiPrinter::Instance().Clear();
    view->OnFilePrint();
    ASSERT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
    const CDC &job = UiPrinter::Instance().Jobs().back();
    ASSERT_GT(job.GetPages().size(), 1u) << "the whole report, page after page";
    std::string first;
    for (const UiDrawOp &op : job.GetPages().front().ops)
        if (op.kind == UiDrawOp::Text)
            first += op.text + "\n";
    EXPECT_NE(first.find("Service name:"), std::string::npos) << first;
    EXPECT_EQ(job.GetPages().front().ops.empty(), false);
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

} // namespace
