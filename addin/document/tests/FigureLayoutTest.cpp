// Figures and tables placed in a document, on both backends: where each goes, its caption
// and in-text reference, and the layout pass that moves, drops and renumbers them.
#include "FigureLayout.h"
#include "BibliographyFields.h"
#include "DocumentHostFixture.h"
#include "FieldObjects.h"
#include "FigureTestFiles.h"
#include "TextModel.h"
#include "VlCodePage.h"

#include <gtest/gtest.h>

using namespace wordproc;

namespace penroost {
namespace {

// The text as it shows: field codes and structure characters left out, a picture as "#".
std::u16string Visible(Range &range) {
    const std::u16string text = range.Text();
    std::u16string out;
    FieldCodeTracker fields;
    for (char16_t c : text) {
        // Step must see each character, so it stands first in the condition: it moves the tracker
        // on and reports field marks, while InCode covers the code text between them. Of a
        // reference, " REF _Ref1 \h " drops out and "Figure 1" stays.
        if (fields.Step(c) || fields.InCode())
            continue;
        if (c == kObjectChar)
            out.push_back(u'#');
        else
            out.push_back(c);
    }
    return out;
}

class FigureLayoutTest : public DocumentHostTest {
protected:
    std::string png;
    // GoogleTest makes a new fixture object for each test, so a test can change this copy before
    // inserting or laying out and no other test sees the change.
    WT::FigureLayoutSpec layout = DefaultFigureLayout();

    void SetUp() override {
        DocumentHostTest::SetUp();
        png = figuretest::WriteFile(DocPath("red.png"), figuretest::RedPng());
    }
    // The XML text is built from the caption alone, so two calls with the same caption and kind
    // give equal records. Tests use that to find a placed figure or to refer to it again.
    WT::Figure Fig(const std::u16string &caption, int kind = kFigure) {
        WT::Figure f;
        f.Kind = kind;
        f.Caption = CStyledString(caption);
        f.ImageFile = vl::os::Utf8ToWide(png);
        f.XMLText = u"<FIGURE CAPTION=\"" + caption + u"\" IMAGE=\"red.png\"/>";
        return f;
    }
    // Inserts figures with the caret at a position of the main text.
    void InsertAt(WTDocumentImp &doc, int pos, const std::vector<WT::Figure> &figures) {
        auto at = doc.GetWordDocument()->GetRange(pos, pos);
        // InsertFigures is given no position: it works at the document's selection, so the empty
        // range has to be selected first.
        at->Select();
        InsertFigures(doc, figures, layout, false);
    }
    std::u16string Text(Document &doc) { return Visible(*doc.Content()); }
    // The figures with their in-text references, and the references without a figure.
    struct References {
        bool found = false;
        std::vector<FigureReference> pairs;
        std::vector<std::shared_ptr<Field>> unreferenced;
    };
    References Collect(WTDocumentImp &doc) {
        References r;
        r.found = CollectFigureReferences(doc, kFigure, r.pairs, r.unreferenced);
        return r;
    }
    // Searches the raw text, field codes included, so the result can serve as a document position,
    // which an index into the Visible text could not. It goes stale with the next insertion before
    // it. Text that is absent gives -1.
    int Find(Document &doc, const std::u16string &what) {
        return static_cast<int>(doc.Content()->Text().find(what));
    }
};

TEST_P(FigureLayoutTest, InsertedFigureHasPictureCaptionAndReference) {
    auto word = NewDocument(u"See the map here.\rThe end.");
    auto doc = Object(word);
    // Position 11 is the end of "See the map", where the bracketed reference goes in; picture and
    // caption get paragraphs of their own after the referring one.
    InsertAt(*doc, 11, {Fig(u"A red map")});
    Reopen(word, doc);
    EXPECT_EQ(Text(*word), u"See the map(Figure 1) here.\r#\rFigure 1. A red map\rThe end.\r");

    auto [found, pairs, unreferenced] = Collect(*doc);
    ASSERT_TRUE(found);
    ASSERT_EQ(pairs.size(), 1u);
    ASSERT_TRUE(pairs[0].figure);
    EXPECT_TRUE(unreferenced.empty());
    // With start position 0, rfind can match at the beginning and nowhere else, so this tests a
    // prefix: the code must open with a space, REF and a bookmark name starting with _Ref.
    EXPECT_EQ(pairs[0].reference->Code()->Text().rfind(u" REF _Ref", 0), 0u);
    EXPECT_EQ(GetSinglePicture(*pairs[0].figure->Result()) != nullptr, true);
    // The picture is linked to its image file, saved in the document too.
    EXPECT_EQ(GetSinglePicture(*pairs[0].figure->Result())->LinkedPath(), png);
    auto seq = FindFirstSequenceField(*pairs[0].figure->Result());
    ASSERT_TRUE(seq);
    EXPECT_EQ(seq->Code()->Text(), u" SEQ Figure \\* ARABIC ");
    // The caption paragraph is in the caption style and spaced by the layout's two lines.
    auto caption = seq->Result();
    EXPECT_EQ(caption->Style(), word->BuiltinStyleName(wdStyleCaption));
    // (the caption style's own 10 points after and two lines of 12).
    EXPECT_EQ(caption->GetParagraphFormat().SpaceAfter,
              word->BuiltinStyleName(wdStyleCaption) == u"caption" ? 34 : 24);
    // With the caption below, the gap above the figure belongs to the picture's paragraph and the
    // gap below to the caption's: two lines of 12 points make the 24.
    EXPECT_EQ(GetSinglePicture(*pairs[0].figure->Result())->GetRange()->GetParagraphFormat().SpaceBefore, 24);
}

TEST_P(FigureLayoutTest, FigureReferredBeforeStaysAndOneReferredLaterMoves) {
    auto word = NewDocument(u"First paragraph.\rSecond paragraph.\rThird.");
    auto doc = Object(word);
    const WT::Figure map = Fig(u"Map");
    // Referred to in the second paragraph first: it stands after the second paragraph.
    InsertAt(*doc, 23, {map});
    EXPECT_EQ(Text(*word), u"First paragraph.\rSecond(Figure 1) paragraph.\r#\rFigure 1. Map\rThird.\r");
    // A reference in the third paragraph leaves it where it is and still names it.
    auto inserter = CreateFigureInserter(*doc, kFigure, layout);
    auto third = word->Content();
    third->SetRange(Find(*word, u"Third") + 5, Find(*word, u"Third") + 5);
    EXPECT_EQ(inserter->Insert(*third, map), 1);
    // The record equals the one already placed, so a reference is added but no second picture, and
    // since an earlier paragraph refers to the figure it is not moved.
    InsertAt(*doc, Find(*word, u"Third") + 5, {map});
    EXPECT_EQ(Text(*word),
              u"First paragraph.\rSecond(Figure 1) paragraph.\r#\rFigure 1. Map\rThird(Figure 1).\r");
    // A reference in the first paragraph moves it there with its bookmark.
    InsertAt(*doc, 5, {map});
    Reopen(word, doc);
    FormatFiguresAndTables(*doc, layout, false);
    EXPECT_EQ(Text(*word), u"First(Figure 1) paragraph.\r#\rFigure 1. Map\rSecond(Figure 1) paragraph.\r"
                           u"Third(Figure 1).\r");
    auto [found, pairs, unreferenced] = Collect(*doc);
    ASSERT_TRUE(found);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_TRUE(pairs[0].figure);
    EXPECT_TRUE(unreferenced.empty());
}

TEST_P(FigureLayoutTest, NewFigureGoesBeforeOrAfterByItsReferenceInTheParagraph) {
    struct Case {
        const char16_t *first, *second; // after which words the two figures are referred to
        const char16_t *expected;
    };
    const Case cases[] = {
        {u"alpha", u"beta",
         u"A alpha(Figure 1) B beta(Figure 2) C.\r#\rFigure 1. One\r#\rFigure 2. Two\rEnd.\r"},
        {u"beta", u"alpha",
         u"A alpha(Figure 1) B beta(Figure 2) C.\r#\rFigure 1. Two\r#\rFigure 2. One\rEnd.\r"},
    };
    for (const Case &c : cases) {
        auto word = NewDocument(u"A alpha B beta C.\rEnd.");
        auto doc = Object(word);
        const std::u16string first = c.first, marker = c.second;
        InsertAt(*doc, Find(*word, first) + static_cast<int>(first.size()), {Fig(u"One")});
        // The first insertion has lengthened the text, so this position is looked up afresh. In
        // the second row One is cited after "beta" and Two after "alpha"; Two then comes first in
        // reading order and becomes Figure 1.
        InsertAt(*doc, Find(*word, marker) + static_cast<int>(marker.size()), {Fig(u"Two")});
        Reopen(word, doc);
        FormatFiguresAndTables(*doc, layout, false);
        EXPECT_EQ(Text(*word), c.expected) << std::string(marker.begin(), marker.end());
    }
}

TEST_P(FigureLayoutTest, ResetFigurePositionsKeepsAMovedFigureWhereItStands) {
    struct Case {
        int reset;
        const char16_t *expected;
    };
    const Case cases[] = {
        {1, u"Alpha(Figure 1).\rBeta.\r#\rFigure 1. One\rEnd.\r"},
        {0, u"Alpha(Figure 1).\r#\rFigure 1. One\rBeta.\rEnd.\r"},
    };
    for (const Case &c : cases) {
        // The preference decides which place wins in the layout pass: 1 leaves the figure after
        // "Beta.", where it was moved, and 0 takes it back to just after the paragraph that refers
        // to it. The rows run 1 then 0, so the loop ends with the preference at 0.
        Common::CPrefInt("Addin\\Preferences", "ResetFigurePositions", 0).SetValue(c.reset);
        auto word = NewDocument(u"Alpha.\rBeta.\rEnd.");
        auto doc = Object(word);
        InsertAt(*doc, 5, {Fig(u"One")});
        // The user moves the figure after the second paragraph.
        auto figure = FindFigureField(*doc, Fig(u"One"));
        auto target = word->Content();
        target->SetRange(Find(*word, u"End"), Find(*word, u"End"));
        MoveFigure(*word, figure, *target);
        Reopen(word, doc);
        FormatFiguresAndTables(*doc, layout, false);
        EXPECT_EQ(Text(*word), c.expected) << c.reset;
    }
}

TEST_P(FigureLayoutTest, CaptionTextFollowsTheLayout) {
    struct Case {
        const char16_t *caption;
        int numberPeriod, captionPeriod, newLine;
        const char16_t *expected;
    };
    // The expected text is what follows the number: the number's period, then a space or, with
    // newLine, a paragraph mark, then the caption. The caption period is added unless the caption
    // is empty or already ends in a mark, so "A map" becomes ". A map." while "Why?" stays as it
    // is.
    const Case cases[] = {
        {u"", 1, 1, 0, u"."},
        {u"", 0, 1, 0, u""},
        {u"Why?", 1, 1, 0, u". Why?"},
        {u"A map", 1, 1, 0, u". A map."},
        {u"A map.", 1, 1, 0, u". A map."},
        {u"A map", 0, 0, 0, u" A map"},
        {u"A map", 1, 0, 1, u".\rA map"},
    };
    for (const Case &c : cases) {
        WT::FigureLayoutSpec l = DefaultFigureLayout();
        l.Values[kNumberPeriod] = c.numberPeriod;
        l.Values[kCaptionPeriod] = c.captionPeriod;
        l.Values[kFigureCaptionNewLine] = c.newLine;
        EXPECT_EQ(BuildCaptionText(Fig(c.caption), l).Text(), c.expected);
    }
    // Tables take their own new-line setting.
    WT::FigureLayoutSpec l = DefaultFigureLayout();
    l.Values[kTableCaptionNewLine] = 1;
    EXPECT_EQ(BuildCaptionText(Fig(u"Rates", kTable), l).Text(), u".\rRates");
}

TEST_P(FigureLayoutTest, EmptyCaptionAndCaptionAboveForTables) {
    auto word = NewDocument(u"Some text.\rEnd.");
    auto doc = Object(word);
    // Both go in with one call at one caret, yet each kind counts on its own, so both get number
    // 1. The empty caption leaves "Figure 1." with no text and no space after the period.
    InsertAt(*doc, 4, {Fig(u""), Fig(u"Rates", kTable)});
    word = Reopen(word);
    // Figures are typed before tables; the table's caption stands above its picture, and
    // the table goes right after the paragraph, before the figure placed there.
    EXPECT_EQ(Text(*word), u"Some(Figure 1)(Table 1) text.\rTable 1. Rates\r#\r#\rFigure 1.\rEnd.\r");
}

TEST_P(FigureLayoutTest, SelectionIsCollapsedToItsEnd) {
    auto word = NewDocument(u"Keep these words.\rEnd.");
    auto doc = Object(word);
    // The range from 5 to 10 covers "these". The reference must go in at 10 and leave the word
    // standing; replacing the selection would lose it.
    word->GetRange(5, 10)->Select();
    InsertFigures(*doc, {Fig(u"One")}, layout, false);
    EXPECT_EQ(Text(*word), u"Keep these(Figure 1) words.\r#\rFigure 1. One\rEnd.\r");
}

TEST_P(FigureLayoutTest, ReferenceInTheLastParagraphGetsANewParagraph) {
    auto word = NewDocument(u"Only paragraph.");
    auto doc = Object(word);
    InsertAt(*doc, 4, {Fig(u"One")});
    word = Reopen(word);
    // The figure has to stand in a paragraph after the referring one, so the text ends with two
    // marks: the caption's and that of an empty last paragraph.
    EXPECT_EQ(Text(*word), u"Only(Figure 1) paragraph.\r#\rFigure 1. One\r\r");
}

TEST_P(FigureLayoutTest, ImageFilesThatAreNoPicturesAreRefused) {
    const std::string text = figuretest::WriteFile(DocPath("notes.txt"), "plain text");
    const std::string link = figuretest::WriteFile(DocPath("map.png.lnk"), "shortcut");
    std::filesystem::create_directories(DocPath("folder.png"));
    // The paths fail for different reasons: no such file, a file that is no picture, a shortcut, a
    // folder with a picture's extension, a name of 304 characters, longer than common file systems
    // allow, and an empty path.
    const std::string cases[] = {DocPath("missing.png"),
                                 text,
                                 link,
                                 DocPath("folder.png"),
                                 DocPath("map.png"), // no ".lnk" lookup
                                 DocPath(std::string(300, 'x') + ".png"),
                                 ""};
    for (const std::string &file : cases) {
        auto word = NewDocument(u"Some text.\rEnd.");
        auto doc = Object(word);
        WT::Figure f = Fig(u"Bad");
        f.ImageFile = vl::os::Utf8ToWide(file);
        const std::u16string before = word->Content()->Text();
        try {
            InsertAt(*doc, 4, {f});
            ADD_FAILURE() << file << " was placed";
        } catch (const WordError &e) {
            EXPECT_EQ(e.Code(), kErrFile) << file;
        }
        // Compares the raw text, field codes included: a refused file may leave no reference,
        // field or paragraph behind.
        EXPECT_EQ(word->Content()->Text(), before) << file;
    }
}

TEST_P(FigureLayoutTest, FigureWithoutReferencesDisappearsAndOthersRenumber) {
    auto word = NewDocument(u"Alpha.\rBeta.\rEnd.");
    auto doc = Object(word);
    InsertAt(*doc, 5, {Fig(u"One")});
    InsertAt(*doc, Find(*word, u"Beta") + 4, {Fig(u"Two")});
    EXPECT_EQ(Text(*word), u"Alpha(Figure 1).\r#\rFigure 1. One\rBeta(Figure 2).\r#\rFigure 2. Two\rEnd.\r");
    // The user deletes the first reference.
    auto [found, pairs, unreferenced] = Collect(*doc);
    ASSERT_TRUE(found);
    auto whole = GetWholeFieldRange(*pairs[0].reference);
    // The field's range is widened by one character at each end to take in the brackets around the
    // reference; otherwise "Alpha()." would be left.
    whole->SetRange(whole->Start() - 1, whole->End() + 1);
    whole->Delete();
    Reopen(word, doc);
    FormatFiguresAndTables(*doc, layout, true);
    EXPECT_EQ(Text(*word), u"Alpha.\rBeta(Figure 1).\r#\rFigure 1. Two\rEnd.\r");
}

TEST_P(FigureLayoutTest, TablesWithoutFiguresLayOutOnlyTheTables) {
    auto word = NewDocument(u"Alpha.\rEnd.");
    auto doc = Object(word);
    InsertAt(*doc, 5, {Fig(u"Rates", kTable)});
    const std::u16string before = Text(*word);
    Reopen(word, doc);
    FormatFiguresAndTables(*doc, layout, true);
    EXPECT_EQ(Text(*word), before);
    EXPECT_EQ(doc->GetListField(kFigure), nullptr);
}

TEST_P(FigureLayoutTest, ListPlacementOrdersTheListByFirstReference) {
    layout.Values[kFigurePlacement] = 1;
    auto word = NewDocument(u"Alpha.\rBeta.\rEnd.");
    auto doc = Object(word);
    InsertAt(*doc, Find(*word, u"Beta") + 4, {Fig(u"One")});
    InsertAt(*doc, 5, {Fig(u"Two")});
    // In the list "One" came first; its first reference is now the later one.
    Reopen(word, doc);
    FormatFiguresAndTables(*doc, layout, true);
    const std::u16string text = Text(*word);
    // Cutting at the heading separates the body from the list. The body holds just the references,
    // numbered in reading order, so Two, cited after "Alpha", is Figure 1 although it was inserted
    // second.
    EXPECT_EQ(text.substr(0, text.find(u"List of Figures")), u"Alpha(Figure 1).\rBeta(Figure 2).\rEnd.\r\r");
    EXPECT_NE(text.find(u"List of Figures\r#\rFigure 1. Two\r#\rFigure 2. One\r"), std::u16string::npos)
        << vl::os::WideToUtf8(text);
    // Visible does not look at fonts, so a hidden list would pass the text checks above; this line
    // requires that it really shows.
    EXPECT_FALSE(doc->GetListField(kFigure)->Result()->GetFont().Hidden);
}

TEST_P(FigureLayoutTest, TableListGoesBeforeTheFiguresList) {
    layout.Values[kFigurePlacement] = 1;
    layout.Values[kTablePlacement] = 1;
    auto word = NewDocument(u"Alpha.\rEnd.");
    auto doc = Object(word);
    InsertAt(*doc, 5, {Fig(u"One"), Fig(u"Rates", kTable)});
    word = Reopen(word);
    const std::u16string text = Text(*word);
    // The tables list comes first although the figure was given first. Inside the lists the
    // caption keeps its side: above the picture for a table, below it for a figure.
    EXPECT_NE(text.find(u"List of Tables\rTable 1. Rates\r#\r\r\rList of Figures\r#\rFigure 1. One\r"),
              std::u16string::npos)
        << vl::os::WideToUtf8(text);
}

TEST_P(FigureLayoutTest, CaptionRefreshKeepsReferencesWorking) {
    auto word = NewDocument(u"Alpha.\rBeta.\rEnd.");
    auto doc = Object(word);
    InsertAt(*doc, 5, {Fig(u"One")});
    InsertAt(*doc, Find(*word, u"Beta") + 4, {Fig(u"Two")});
    // The layout changes: captions above, text on a new line, no number period.
    layout.Values[kFigureCaptionBelow] = 0;
    layout.Values[kFigureCaptionNewLine] = 1;
    layout.Values[kNumberPeriod] = 0;
    Reopen(word, doc);
    FormatFiguresAndTables(*doc, layout, true);
    Reopen(word, doc);
    EXPECT_EQ(Text(*word), u"Alpha(Figure 1).\rFigure 1\rOne\r#\rBeta(Figure 2).\rFigure 2\rTwo\r#\rEnd.\r");
    // Moving the second reference first renumbers both through the refreshed bookmarks.
    auto [found, pairs, unreferenced] = Collect(*doc);
    ASSERT_TRUE(found);
    ASSERT_EQ(pairs.size(), 2u);
    // Rebuilding a caption replaces the text that its bookmark covers, so both references can find
    // their figures here only if the refresh put the bookmarks back over the new numbers.
    EXPECT_TRUE(pairs[0].figure && pairs[1].figure);
}

TEST_P(FigureLayoutTest, PictureWithoutCaptionNumberStopsTheRefresh) {
    auto word = NewDocument(u"Alpha.\rBeta.\rGamma.\rEnd.");
    auto doc = Object(word);
    InsertAt(*doc, 5, {Fig(u"One")});
    InsertAt(*doc, Find(*word, u"Beta") + 4, {Fig(u"Two")});
    InsertAt(*doc, Find(*word, u"Gamma") + 5, {Fig(u"Three")});
    // The second caption's number is deleted.
    auto [found, pairs, unreferenced] = Collect(*doc);
    ASSERT_TRUE(found);
    // Unlink turns the SEQ field into plain text, so the caption still reads "Figure 2" but no
    // longer holds a field that numbers it.
    FindFirstSequenceField(*pairs[1].figure->Result())->Unlink();
    layout.Values[kCaptionPeriod] = 1;
    Reopen(word, doc);
    FormatFiguresAndTables(*doc, layout, true);
    const std::u16string text = Text(*word);
    // The new caption period shows how far the refresh came: One has it, Two and Three do not. SEQ
    // fields count only one another, so with Two's number now plain text, Three becomes 2 as well.
    EXPECT_NE(text.find(u"Figure 1. One."), std::u16string::npos) << vl::os::WideToUtf8(text);
    EXPECT_NE(text.find(u"Figure 2. Two\r"), std::u16string::npos);
    EXPECT_NE(text.find(u"Figure 2. Three\r"), std::u16string::npos);
}

TEST_P(FigureLayoutTest, ReferencesInAndBeforeTablesKeepFiguresInTheirPlace) {
    struct Case {
        const char16_t *after; // the reference follows this text
        const char16_t *expected;
        bool inTable; // the figure stands in the referring cell
    };
    // A cell's paragraphs, then the next cell's: "Cell first.", "Cell last." | "Other cell.".
    const Case cases[] = {
        {u"Cell last",
         u"Before the table.\rCell first.\rCell last(Figure 1).\r#\rFigure 1. One\r\rOther cell.\rAfter.\r",
         true},
        {u"Cell first",
         u"Before the table.\rCell first(Figure 1).\r#\rFigure 1. One\rCell last.\rOther cell.\rAfter.\r",
         true},
        {u"Before the",
         u"Before the(Figure 1) table.\r#\rFigure 1. One\r\rCell first.\rCell last.\rOther cell.\rAfter.\r",
         false},
    };
    for (const Case &c : cases) {
        auto word = app->GetDocuments()->Open(ADDIN_DOCUMENT_FIXTURES "/TableCells.docx");
        auto doc = Object(word);
        const std::u16string after = c.after;
        InsertAt(*doc, Find(*word, after) + static_cast<int>(after.size()), {Fig(u"One")});
        word = Reopen(word);
        // A reference in a cell's last paragraph, or in the paragraph just before the table,
        // leaves an empty paragraph after the figure, seen as the double \r. After "Cell first"
        // none is needed, since another paragraph of the cell follows.
        EXPECT_EQ(Text(*word), c.expected) << vl::os::WideToUtf8(after);
        auto figure = word->Content();
        figure->SetRange(Find(*word, u"\x01"), Find(*word, u"\x01"));
        EXPECT_EQ(figure->InTable(), c.inTable) << vl::os::WideToUtf8(after);
        auto other = word->Content();
        other->SetRange(Find(*word, u"Other"), Find(*word, u"Other"));
        EXPECT_TRUE(other->InTable());
        if (c.inTable) {
            auto reference = word->Content();
            reference->SetRange(Find(*word, after), Find(*word, after));
            // InTable would hold in the neighbouring cell too; comparing with the cell of the
            // referring text ties the figure to that one cell.
            EXPECT_TRUE(figure->InRange(*reference->FirstCell())) << vl::os::WideToUtf8(after);
        }
        word->Close();
    }
}

// Runs each test of the fixture twice, once on the memory backend and once on the docx one. An
// expected value has to hold on both or be chosen by a condition, as the caption's SpaceAfter is
// by style name.
INSTANTIATE_TEST_SUITE_P(Backends, FigureLayoutTest, ::testing::Values(Backend::Memory, Backend::Docx),
                         BackendName);

} // namespace
} // namespace penroost
