// Insert Figure and Format Figures up to the library program's figure layout.
#include "DocumentCommandsFixture.h"
#include "FormatBibliographyCommand.h"
#include "FormatDocument.h"
#include "LinkProgressDlg.h"
#include "Progress.h"

namespace penroost {
namespace {

using test::LibraryServer;
using test::Record;

struct StyleChooser : IFormatBibliographyDialog {
    std::u16string choose; // empty: Cancel
    int runs = 0;
    bool Run(WT::LayoutSpec &layout, WT::InstantFormatSpec &instant, const std::vector<std::u16string> &) override {
        ++runs;
        instant.ScanChanges = 0; // an edit on the sheet's instant-formatting page
        if (choose.empty())
            return false;
        layout.Style = choose;
        return true;
    }
};

class FigureCommandsTest : public test::DocumentCommandsTest {
protected:
    void TearDown() override {
        SetFormatBibliographyDialog(nullptr);
        DocumentCommandsTest::TearDown();
    }
};

TEST_F(FigureCommandsTest, AMissingStyleIsReplacedThroughTheFormatSheet) {
    Open(u"Text.\r");
    WT::LayoutSpec layout = object->GetLayoutSpec();
    layout.Style = u"Gone Style";
    object->SetLayoutSpec(layout);
    LibraryServer::missingStyle = u"Gone Style";
    auto chooser = std::make_shared<StyleChooser>();
    SetFormatBibliographyDialog(chooser);

    // Cancel: the sheet's instant-formatting edit is kept, nothing else.
    prompts->ExpectMessageBox("The output style specified in this document, Gone Style, is not available", IDOK);
    Press(FormatFiguresCommand);
    EXPECT_EQ(chooser->runs, 1);
    EXPECT_TRUE(LibraryServer::figureStyles.empty());
    EXPECT_EQ(object->GetInstantFormatSpec().ScanChanges, 0);
    EXPECT_EQ(object->GetLayoutSpec().Style, u"Gone Style");

    chooser->choose = u"Author-Date";
    prompts->ExpectMessageBox("Gone Style, is not available", IDOK);
    Press(FormatFiguresCommand);
    EXPECT_EQ(object->GetLayoutSpec().Style, u"Author-Date");
    EXPECT_FALSE(LibraryServer::delimiters.empty());
    ASSERT_EQ(LibraryServer::figureStyles, (std::vector<std::u16string>{u"Author-Date"}));
    EXPECT_EQ(LibraryServer::startLayout.Values, (std::array<int32_t, 11>{1, 0, 2, 2, 0, 0, 1, 0, 0, 0, 0}));
}

// The ribbon's Bibliography Preferences: the sheet on the document's layout, then the pass.
TEST_F(FigureCommandsTest, TheFormatSheetCommandFormatsWithWhatTheSheetChose) {
    Open(u"One .\r");
    Cite(4, {Record(u"Ames", u"2001", u"1")});
    auto chooser = std::make_shared<StyleChooser>();
    SetFormatBibliographyDialog(chooser);
    LibraryServer::requests = 0;

    // Cancel: the instant-formatting edit is kept, nothing is formatted.
    Press(FormatBibliographyDlgCommand);
    EXPECT_EQ(chooser->runs, 1);
    EXPECT_EQ(LibraryServer::requests, 0);
    EXPECT_EQ(object->GetInstantFormatSpec().ScanChanges, 0);
    EXPECT_FALSE(object->HasReferenceList());

    chooser->choose = u"Author-Date";
    Press(FormatBibliographyDlgCommand);
    EXPECT_EQ(object->GetLayoutSpec().Style, u"Author-Date");
    EXPECT_EQ(LibraryServer::requests, 1);
    EXPECT_TRUE(object->HasReferenceList());
    EXPECT_NE(doc->Content()->Text().find(u"Ames. 2001."), std::u16string::npos);
}

// Three figures inserted: the progress window names figures 1, 2 and 3 of 3 as they come, its
// bar follows those done, and its Cancel stops the insertion.
TEST_F(FigureCommandsTest, FigureProgressGoesIntoTheProgressWindow) {
    EXPECT_EQ(FormatFigureProgressText(2, 3), u"Inserting figure 2 of 3...");
    const FigureProgress progress = FigureProgressInDialog();
    EXPECT_TRUE(progress(0, 3, {})); // no window: nothing to show, nothing cancelled
    BeginProgress(true);
    ProgressSetPhaseRange(0, 3, 0, 100);
    ASSERT_NE(CurrentProgress(), nullptr);
    CProgressDlg &dialog = CurrentProgress()->Dialog();
    std::vector<std::string> texts;
    for (int done = 0; done < 3; ++done) {
        EXPECT_TRUE(progress(done, 3, {}));
        texts.push_back(dialog.GetDlgItemText(CProgressDlg::kStatusId));
        EXPECT_EQ(dialog.BarPos(), done * CProgressDlg::kBarUnits / 3);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Inserting figure 1 of 3...", "Inserting figure 2 of 3...",
                                               "Inserting figure 3 of 3..."}));
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(progress(3, 3, {}));
    EndProgress();
    EXPECT_EQ(CurrentProgress(), nullptr);
}

TEST_F(FigureCommandsTest, InsertFigureRefusesACitationBeforeAnyDialog) {
    Open(u"Text .\r");
    const auto cite = Cite(5, {Record(u"Ames", u"2001", u"1")});
    Caret(GetWholeFieldRange(*cite)->Start() + 2);
    struct Search : IFigureSearchDialog {
        int runs = 0;
        bool Run(const std::u16string &, std::vector<WT::Figure> &chosen) override {
            ++runs;
            chosen.resize(1);
            return true;
        }
    };
    auto search = std::make_shared<Search>();
    CommandDialogs dialogs;
    dialogs.figureSearch = search;
    SetCommandDialogs(dialogs);
    prompts->ExpectMessageBox("outside of any in-text citations", IDOK);
    Press(InsertFigureCommand);
    EXPECT_EQ(search->runs, 0);

    // Elsewhere the dialog runs; this product's library program has no figure layout, so the
    // command ends there and the document is left as it was.
    Caret(0);
    const std::u16string text = doc->Content()->Text();
    Press(InsertFigureCommand);
    EXPECT_EQ(search->runs, 1);
    EXPECT_EQ(LibraryServer::figureStyles.size(), 1u);
    EXPECT_EQ(doc->Content()->Text(), text);
    EXPECT_EQ(pauses, 1); // the refused press stopped before the pause
    EXPECT_EQ(resumes, 1);
}

} // namespace
} // namespace penroost
