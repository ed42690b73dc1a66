// The filter editor drawn by the Qt backend (offscreen): a filter opened at start-up
// shows its sheet and grids as widgets, an edit in the databases grid reaches the
// filter, and the filter saves from the window and reloads with the change; the
// print preview paints its page with the report's text on it.
// The filter model's headers come before Qt's, whose "slots" keyword is a macro.
#include "../../../tests/OstrelTestEnv.h"

#include "CapModel.h"
#include "OstrelApp.h"
#include "OstrelPrintPreview.h"
#include "ui_qt_backend.h"
#include "ui_qt_peer.h"
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ostreltest;

namespace {

class OstrelQt : public OstrelTest {
protected:
    void TearDown() override {
        if (app && app->m_pMainWnd && app->m_pMainWnd->IsWindow())
            app->m_pMainWnd->DestroyWindow();
        app.reset();
        OstrelTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<COstrelApp> app;
};

TEST_F(OstrelQt, APersonEditsADatabaseInTheWindowAndSaves) {
    std::string path = CopyShipped("VUZ.cap");
    app = std::make_unique<COstrelApp>();
    ASSERT_TRUE(app->Start({path}));
    QCoreApplication::processEvents();
    CDocument *doc = nullptr;
    for (CDocTemplate *tpl : app->GetDocTemplates())
        for (CDocument *d : tpl->GetDocuments())
            doc = d;
    ASSERT_NE(doc, nullptr);
    COstrelCapView *view = nullptr;
    for (CView *v : doc->GetViews())
        view = view ? view : DynamicDowncast<COstrelCapView>(v);
    ASSERT_NE(view, nullptr);
    COstrelGrid &grid = view->Sheet().DatabasesPage().Grid();
    ASSERT_TRUE(grid.IsWindow());
    UiQtPeer *peer = UiQtPeer::Of(&grid);
    ASSERT_NE(peer, nullptr);
    EXPECT_NE(peer->Widget(), nullptr);
    ASSERT_GE(grid.GetRowCount(), 1u);

    grid.SetValueRange(CGXRange::Cell(1, 2), "Edited in the window");
    QCoreApplication::processEvents();

    // Every page of the filter window draws its controls, and a description typed on
    // the Properties page reaches the filter when the page is left.
    CServicePropSheet &sheet = view->Sheet();
    for (int i = 1; i < sheet.GetPageCount(); ++i) {
        ASSERT_TRUE(sheet.SetActivePage(i));
        QCoreApplication::processEvents();
        ASSERT_TRUE(sheet.GetActivePage()->IsWindow());
        EXPECT_NE(UiQtPeer::Of(sheet.GetActivePage()), nullptr) << i;
    }
    sheet.PropertiesPage().TypeInto(kCtlDescription, "Described in the window");
    ASSERT_TRUE(sheet.SetActivePage(0));
    ASSERT_TRUE(doc->DoFileSave());
    CCapService reloaded;
    ASSERT_EQ(reloaded.Load(path), 0);
    EXPECT_EQ(reloaded.fDatabases.front()->fName, "Edited in the window");
    EXPECT_EQ(reloaded.fProperties.fDescription, "Described in the window");
}

TEST_F(OstrelQt, ThePrintPreviewPaintsThePageWithItsText) {
    std::string path = CopyShipped("VUZ.cap");
    app = std::make_unique<COstrelApp>();
    ASSERT_TRUE(app->Start({path}));
    QCoreApplication::processEvents();
    COstrelCapView *view = nullptr;
    for (CDocTemplate *tpl : app->GetDocTemplates())
        for (CDocument *d : tpl->GetDocuments())
            for (CView *v : d->GetViews())
                view = view ? view : DynamicDowncast<COstrelCapView>(v);
    ASSERT_NE(view, nullptr);
    COstrelPrintPreview *preview = COstrelPrintPreview::Open(*view, app->m_pMainWnd);
    ASSERT_NE(preview, nullptr);
    QCoreApplication::processEvents();
    UiQtPeer *peer = UiQtPeer::Of(preview);
    ASSERT_NE(peer, nullptr);
    ASSERT_NE(peer->Widget(), nullptr);
    const QImage image = peer->Widget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Inside the page: white paper with dark text on it.
    const QRect page = peer->ToScreen(preview->PageRect());
    int paper = 0, ink = 0;
    for (int y = page.top(); y < page.bottom() && y < image.height(); y += 2)
        for (int x = page.left(); x < page.right() && x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() > 240)
                ++paper;
            else if (c.lightness() < 128)
                ++ink;
        }
    EXPECT_GT(paper, ink);
    EXPECT_GT(ink, 0) << "the report's text is drawn";
    preview->Close();
    QCoreApplication::processEvents();
    UiContext::Get().PumpMessages();
}

} // namespace
