// The filter editor drawn by the Qt backend (offscreen): a filter opened at start-up
// shows its sheet and grids as widgets, an edit in the databases grid reaches the
// filter, and the filter saves from the window and reloads with the change; the
// print preview paints its page with the report's text on it; a tag cell edits
// with the hidden-character editor and its escape button.
// The filter model's headers come before Qt's, whose "slots" keyword is a macro.
#include "../OstrelAppTestEnv.h"

#include "CapModel.h"
#include "OstrelPrintPreview.h"
#include "ui_qt_backend.h"
#include "ui_qt_peer.h"
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ostreltest;

namespace {

class OstrelQt : public OstrelAppTest {
protected:
    void TearDown() override {
        OstrelAppTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Starts with a copy of the shipped VUZ.cap (at `path`) as the one filter open; its
    // filter window once drawn, null without one.
    COstrelCapView *StartWithFilter() {
        path = CopyShipped("VUZ.cap");
        if (!StartApp({path}))
            return nullptr;
        QCoreApplication::processEvents();
        const std::vector<COstrelDoc *> docs = Docs();
        return docs.size() == 1 ? ViewOf<COstrelCapView>(docs.front()) : nullptr;
    }
    std::string path;
};

TEST_F(OstrelQt, APersonEditsADatabaseInTheWindowAndSaves) {
    COstrelCapView *view = StartWithFilter();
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
    ASSERT_TRUE(Docs().front()->DoFileSave());
    CCapService reloaded;
    ASSERT_EQ(reloaded.Load(path), 0);
    EXPECT_EQ(reloaded.fDatabases.front()->fName, "Edited in the window");
    EXPECT_EQ(reloaded.fProperties.fDescription, "Described in the window");
}

TEST_F(OstrelQt, ThePrintPreviewPaintsThePageWithItsText) {
    COstrelCapView *view = StartWithFilter();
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

TEST_F(OstrelQt, APersonTypesGlyphsAndUsesTheEscapeButtonInATagCell) {
    COstrelCapView *view = StartWithFilter();
    ASSERT_NE(view, nullptr);
    CTagsPropPage &page = view->Sheet().CommonTagsPage();
    ASSERT_TRUE(view->Sheet().SetActivePage(&page));
    QCoreApplication::processEvents();
    auto *table = qobject_cast<QTableView *>(UiQtPeer::Of(&page.Grid())->Widget());
    ASSERT_NE(table, nullptr);
    const QModelIndex cell = table->model()->index(0, 0);
    table->setCurrentIndex(cell);
    table->edit(cell);
    QCoreApplication::processEvents();
    QPointer<QLineEdit> line = table->findChild<QLineEdit *>();
    ASSERT_TRUE(line);
    line->selectAll();
    QTest::keyClicks(line, "A B");
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(line) << "Enter does not end the editing";
    EXPECT_EQ(line->text(), QString::fromUtf8("A\u00B7B\u00B6"));

    // The cell's button: End of Line goes in at the caret.
    prompts->ExpectMenu(32800);
    ASSERT_FALSE(line->actions().isEmpty());
    line->actions().front()->trigger();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), QString::fromUtf8("A\u00B7B\u00B6\u00B6"));

    // Tab leaves the cell: the tag is stored in its stored form.
    QTest::keyClick(line, Qt::Key_Tab);
    QCoreApplication::processEvents();
    int include = 0, field = 0;
    std::string text;
    COstrelDoc *doc = Docs().front();
    doc->GetTag(CTagPosition{}, include, text, field);
    EXPECT_EQ(text, "A B\r\r");
    doc->SetModifiedFlag(FALSE);
}

} // namespace
