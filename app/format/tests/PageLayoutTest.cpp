// Page layout on the fixed-metrics printer: 12-point characters are 120 twips wide
// and lines 240 twips high; the text area of a Letter page with the default
// margins is 8640 twips wide (72 characters) and holds 54 lines.
#include <gtest/gtest.h>

#include "CPrintStream.h"
#include "ui_context.h"

namespace {

struct Layout {
    CDC dc{CDC::Printer};
    CTwipsDC twips{dc};
    CPageCache cache;
    CStreamParaFormat para;
    Layout(int width = 8640, int height = 12960) { cache.Begin(&twips, CTwipsRect{0, 0, width, height}); }
    void Add(const std::string &text) { cache.AddText(CStyledString(text), para); }
    std::vector<std::string> Lines(const CStyledPage &page) {
        std::vector<std::string> out;
        for (const CPageLine &l : page.m_lines) {
            std::string s;
            for (const CPageCell &c : l.cells)
                s += c.text.GetText();
            out.push_back(s);
        }
        return out;
    }
};

TEST(PageLayoutTest, DefaultTabStopsEvery720TwipsUpToTwenty) {
    Layout l;
    l.Add("a\tb\r");
    const CPageLine &line = l.cache.CurrentPage().m_lines.at(0);
    EXPECT_EQ(line.tabCount, 12); // 720 .. 8640
    EXPECT_EQ(line.tabPositions[0], 720);
    EXPECT_EQ(line.tabPositions[11], 8640);
    ASSERT_EQ(line.cells.size(), 2u);
    EXPECT_EQ(line.cells[1].rect.left, 720);
    Layout wide(30000);
    wide.Add("x\r");
    EXPECT_EQ(wide.cache.CurrentPage().m_lines.at(0).tabCount, 20);
}

TEST(PageLayoutTest, LinesWrapAtBlanksAndKeepTheSlash) {
    Layout l(1200); // 10 characters
    l.Add("aaaa bbbbbbb\r");
    l.Add("aaaa/bbbbbbb\r");
    l.Add("abcdefghijklmn\r");
    EXPECT_EQ(l.Lines(l.cache.CurrentPage()),
              (std::vector<std::string>{"aaaa", "bbbbbbb\r", "aaaa/", "bbbbbbb\r", "abcdefghij", "klmn\r"}));
    Layout narrow(60); // narrower than one character: it is still placed
    narrow.Add("ab\r");
    EXPECT_EQ(narrow.Lines(narrow.cache.CurrentPage()), (std::vector<std::string>{"a", "b\r"}));
}

TEST(PageLayoutTest, LineFeedContinuesAtTheLeftIndent) {
    Layout l;
    l.para.leftIndent = 720;
    l.para.firstIndent = 360;
    l.Add("one\ntwo\rthree\r");
    const auto &lines = l.cache.CurrentPage().m_lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].cells[0].rect.left, 1080);
    EXPECT_EQ(lines[1].cells[0].rect.left, 720);
    EXPECT_EQ(lines[2].cells[0].rect.left, 1080);
    EXPECT_EQ(lines[1].rect.top, 240);
}

TEST(PageLayoutTest, FormFeedEndsThePage) {
    Layout l;
    l.Add("first\f");
    l.Add("second\r");
    l.cache.FinishDocument();
    ASSERT_EQ(l.cache.GetPageCount(), 2);
    EXPECT_EQ(l.Lines(l.cache.GetPage(1)), (std::vector<std::string>{"second\r"}));
    EXPECT_THROW(l.cache.GetPage(2), std::out_of_range);
}

TEST(PageLayoutTest, AnOrphanFirstLineMovesToTheNextPage) {
    Layout l(1200, 2400); // 10 lines of 10 characters
    for (int i = 0; i < 9; ++i)
        l.Add("line\r");
    l.Add("aaaa bbbb cccc\r"); // its first line would be the last of page 1
    l.cache.FinishDocument();
    ASSERT_EQ(l.cache.GetPageCount(), 2);
    EXPECT_EQ(l.cache.GetPage(0).m_lines.size(), 9u);
    EXPECT_EQ(l.Lines(l.cache.GetPage(1)), (std::vector<std::string>{"aaaa bbbb", "cccc\r"}));
    EXPECT_EQ(l.cache.GetPage(1).m_lines[0].rect.top, 0);
}

TEST(PageLayoutTest, AWidowPullsTheLinesBeforeIt) {
    Layout l(1200, 2400);
    for (int i = 0; i < 8; ++i)
        l.Add("line\r");
    l.Add("aaaa bbbb cccc dddd eeee\r"); // three lines: the last would stand alone
    l.cache.FinishDocument();
    ASSERT_EQ(l.cache.GetPageCount(), 2);
    EXPECT_EQ(l.cache.GetPage(0).m_lines.size(), 8u);
    EXPECT_EQ(l.Lines(l.cache.GetPage(1)), (std::vector<std::string>{"aaaa bbbb", "cccc dddd", "eeee\r"}));
    const CStyledPage &second = l.cache.GetPage(1);
    ASSERT_GE(second.m_lines.size(), 2u);
    EXPECT_EQ(second.m_lines.back().end, kEndParagraph);
    EXPECT_EQ(second.m_lines[0].rect.top, 0);
}

// Prints through the window layer's print flow from a source of numbered lines.
class Lines : public CPrintSource {
public:
    explicit Lines(int count) : m_count(count) {}
    void Begin(CPrintStream &s) override {
        s.BeginDocument();
        s.BeginBody();
    }
    bool FormatNext(CPrintStream &s) override {
        if (m_made == m_count)
            return false;
        s.Write("Reference " + std::to_string(++m_made) + "\r");
        return true;
    }
    void End(CPrintStream &s) override {
        s.EndBody();
        s.EndDocument();
    }
    int m_made = 0;
    int m_count;
};

TEST(CPrintStreamTest, PagesAreFormattedOnDemandAndNumbered) {
    UiContext::Reset();
    UiPrinter::Instance().Clear();
    auto *source = new Lines(120);
    CPrintStreamView view{std::unique_ptr<CPrintSource>(source)};
    CPrintStreamView printed{std::make_unique<Lines>(120)};
    CPrintStream &s = printed.Stream();
    s.m_setup.pageNumbers = 1;
    s.m_setup.numberPlace = 1;
    s.m_setup.firstPageNumber = 5;
    s.m_setup.titlePage = 1;

    CDC dc(CDC::Printer);
    CPrintInfo info;
    view.OnBeginPrinting(&dc, &info);
    info.m_nCurPage = 1;
    view.OnPrepareDC(&dc, &info);
    EXPECT_EQ(view.Stream().GetPageCount(), 1);
    EXPECT_LT(source->m_made, 60); // only what page 1 needs
    view.OnEndPrinting(&dc, &info);

    printed.OnFilePrint();
    ASSERT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
    const CDC &job = UiPrinter::Instance().Jobs()[0];
    ASSERT_EQ(job.GetPages().size(), 3u); // 54 + 54 + 12 lines
    auto texts = [](const UiPage &page) {
        std::vector<std::string> out;
        for (const UiDrawOp &op : page.ops)
            out.push_back(op.text);
        return out;
    };
    std::vector<std::string> first = texts(job.GetPages()[0]);
    std::vector<std::string> second = texts(job.GetPages()[1]);
    EXPECT_EQ(first.front(), "Reference 1");
    EXPECT_EQ(first.size(), 54u); // no number on the title page
    EXPECT_EQ(second.back(), "6");
    // The footer number sits below the text area: its top is 720 twips above the
    // paper's bottom edge less the number's height (in 600-dpi device units).
    const UiDrawOp &number = job.GetPages()[1].ops.back();
    EXPECT_EQ(number.rect.top, (15840 - 240 - 720 - 240) * 600 / 1440);
    // A left margin of 1800 twips starts the text 1800 twips from the paper edge.
    EXPECT_EQ(job.GetPages()[0].ops.front().rect.left, (1800 - 240) * 600 / 1440);
    UiPrinter::Instance().Clear();
    UiContext::Reset();
}

TEST(CStyledFontTest, SuperscriptFontsAreAboutFiftyEightPercent) {
    CStyleRun run;
    run.Set(kStyleSuperscript, 10, "Arial", 0);
    CStyledFont f;
    f.Create(run);
    EXPECT_EQ(f.m_height, -116);
    run.Set(kStyleBold, 10, "Arial", 0);
    f.Create(run);
    EXPECT_EQ(f.m_height, -200);
    EXPECT_EQ(f.m_weight, 700);
}

} // namespace
