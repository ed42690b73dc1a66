// Printing formatted text to a PDF file through the Qt backend: a job of two pages
// laid out by the print stream must come out as a PDF of two pages.
#include <QApplication>
#include <QString>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <string>

#include "CPrintStream.h"
#include "VlRunCommand.h"
#include "VlTestSupport.h"
#include "ui_qt_print.h"

namespace {

std::string RunCommand(const std::string &command) {
    return vltest::RunCommand(command).out;
}

TEST(PrintToPdf, TwoPagesOfReferencesGiveATwoPagePdf) {
    CPrintStream stream;
    CDC dc(CDC::Printer);
    CPrintInfo info;
    stream.BeginPrinting(&dc, &info);
    stream.BeginDocument();
    stream.BeginBody();
    // 60 one-line paragraphs: more than the 54 lines of a page.
    for (int i = 0; i < 60; ++i)
        stream.Write("Reference " + std::to_string(i + 1) + ". Smith, J. A title.\r");
    stream.EndBody();
    stream.EndDocument();
    ASSERT_EQ(stream.GetPageCount(), 2);

    ASSERT_GT(dc.StartDoc("references"), 0);
    for (UINT page = 1; page <= 2; ++page) {
        dc.StartPage();
        info.m_nCurPage = page;
        info.m_rectDraw = CRect{0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)};
        stream.PrintPage(&dc, &info);
        dc.EndPage();
    }
    dc.EndDoc();
    stream.EndPrinting();

    vltest::TempDir dir;
    std::string pdf = dir / "references.pdf";
    ASSERT_TRUE(UiQtPrintJobToPdf(dc, QString::fromStdString(pdf)));
    std::string report = RunCommand(std::string(PDFINFO) + " '" + pdf + "'");
    std::smatch pages;
    ASSERT_TRUE(std::regex_search(report, pages, std::regex(R"(Pages:\s+(\d+))"))) << report;
    EXPECT_EQ(pages[1].str(), "2") << report;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
