// A bibliography printed from the reference list window into a PDF file through Qt's
// printer reads back, word for word, as the text vl-format writes for the same style
// and references.
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "CRefListGridFrame.h"
#include "CRefListGridView.h"
#include "RefBibliography.h"
#include "RefWindowsTestEnv.h"
#include "VlRunCommand.h"
#include "ui_print.h"
#include "ui_qt_print.h"
#include "ui_qt_printsetup.h"

#include <QPrinter>
#include <filesystem>

namespace {

std::string RunCommand(const std::string &command) {
    return vltest::RunCommand(command).out;
}

// The words of a text, one blank between them: page layout and line breaks aside.
std::string Words(const std::string &text) {
    std::istringstream in(text);
    std::string word, out;
    while (in >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

class BibliographyPdfTest : public RefWindowsTest {
protected:
    void TearDown() override {
        UiPrinter::Instance().Clear();
        CloseMainFrame();
        RefWindowsTest::TearDown();
    }
};

TEST_F(BibliographyPdfTest, ThePrintedPdfReadsAsVlFormatsText) {
    const std::string style = std::string(VL_SHIPPED_STYLES) + "/Author-Date.os";
    const uint16_t db = OpenDatabase("Printed");
    Add(db, "R1", "Quiet rivers of the north", {"Lindqvist, Maren"});
    Add(db, "R2", "Salt marsh birds", {"Okafor, Chidi"});
    Add(db, "R3", "Glaciers in retreat", {"Abernathy, Jo"});
    auto *tpl =
        new CMultiDocTemplate(shellstr::kTplRefList, VL_RUNTIME_CLASS(CZorlDoc),
                              VL_RUNTIME_CLASS(CRefListGridFrame), VL_RUNTIME_CLASS(CRefListGridView));
    auto *doc = DynamicDowncast<CZorlDoc>(OpenUnderMainFrame(tpl));
    ASSERT_NE(doc, nullptr);
    auto *frame = dynamic_cast<CRefListGridFrame *>(doc->GetListFrame());
    ASSERT_NE(frame, nullptr);
    CRefListGridView *view = frame->GetActiveGridView();
    ASSERT_NE(view, nullptr);
    // The marked references only: the second and the third row of the list.
    std::string marked;
    for (int position : {1, 2}) {
        list->SetMark(db, position, 1);
        TDBMRecNum rec;
        WORD_ID member = 0;
        ASSERT_EQ(ListRecordAt(*list, db, position, rec, member), 0);
        marked += " " + std::to_string(rec.Get());
    }
    const std::string unmarkedTitle = view->GetValueRowCol(1, 4);

    COutputStyleDoc styleDoc;
    int status = 0;
    ASSERT_TRUE(styleDoc.OpenFile(style, kOpenForFormatting, &status));
    BibliographyRequest request = RequestForStyle(styleDoc, style);
    request.markedOnly = true;
    UiPrinter::Instance().Clear();
    view->RunBibliography(request, 0);
    ASSERT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
    const std::string pdf = root + "/bibliography.pdf";
    ASSERT_TRUE(UiQtPrintJobToPdf(UiPrinter::Instance().Jobs().front(), QString::fromStdString(pdf)));
    const std::string printed = RunCommand(std::string(PDFTOTEXT) + " '" + pdf + "' -");

    CloseMainFrame();
    list->RemoveDatabase(db);
    const std::string expected =
        RunCommand(std::string(VL_FORMAT) + " --text '" + style + "' '" + root + "/dbs/Printed'" + marked);
    ASSERT_NE(Words(expected), "") << "vl-format wrote nothing";
    EXPECT_EQ(Words(printed), Words(expected));
    ASSERT_FALSE(unmarkedTitle.empty());
    EXPECT_EQ(printed.find(unmarkedTitle), std::string::npos) << printed;
    EXPECT_NE(Words(printed).find("Salt marsh birds"), std::string::npos) << printed;
}

// Printing goes where Print Setup says: with a PDF file chosen there, Print writes the
// bibliography into that file, and A4 landscape pages are what it holds.
TEST_F(BibliographyPdfTest, PrintGoesToThePdfFileChosenInPrintSetup) {
    const std::string style = std::string(VL_SHIPPED_STYLES) + "/Author-Date.os";
    const uint16_t db = OpenDatabase("SetUp");
    Add(db, "R1", "Tides of the inner sound", {"Mbeki, Thandi"});
    auto *tpl =
        new CMultiDocTemplate(shellstr::kTplRefList, VL_RUNTIME_CLASS(CZorlDoc),
                              VL_RUNTIME_CLASS(CRefListGridFrame), VL_RUNTIME_CLASS(CRefListGridView));
    auto *doc = DynamicDowncast<CZorlDoc>(OpenUnderMainFrame(tpl));
    ASSERT_NE(doc, nullptr);
    CRefListGridView *view = dynamic_cast<CRefListGridFrame *>(doc->GetListFrame())->GetActiveGridView();
    ASSERT_NE(view, nullptr);
    UiQtInstallPrintOutput();
    const std::string pdf = root + "/chosen.pdf";
    UiPageSetup setup;
    setup.pdfFile = pdf;
    setup.paper = "A4";
    setup.landscape = true;
    UiPrintSetup::Instance().Set(setup);
    EXPECT_EQ(UiQtCurrentPrinter().outputFileName().toStdString(), pdf);
    EXPECT_EQ(UiQtCurrentPrinter().pageLayout().orientation(), QPageLayout::Landscape);

    COutputStyleDoc styleDoc;
    int status = 0;
    ASSERT_TRUE(styleDoc.OpenFile(style, kOpenForFormatting, &status));
    view->RunBibliography(RequestForStyle(styleDoc, style), 0);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(Words(RunCommand(std::string(PDFTOTEXT) + " '" + pdf + "' -")).find("Tides of the inner sound"),
              std::string::npos);
    const std::string info = RunCommand("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("842 x 595"), std::string::npos) << info; // A4, landscape

    // Back to a printer: the PDF file is no longer written.
    UiPrintSetup::Instance().Set(UiPageSetup{});
    EXPECT_TRUE(UiQtCurrentPrinter().outputFileName().isEmpty());
    UiPrintSetup::Instance().SetListener({});
    UiPrinter::Instance().SetOutput({});
    UiPrintPreview::Instance().SetViewer({});
}

} // namespace
