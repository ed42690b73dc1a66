// Unformatting citation fields and converting the sibling's older citation fields while
// the scan walks the document, over both backends.
#include "CitationScan.h"
#include "DocumentHostFixture.h"
#include "FieldObjects.h"
#include "OlderFieldConversion.h"
#include "OlderRecordBuilders.h"
#include "TempCitationParser.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

using namespace wordproc;

TEST_P(DocumentHostTest, UnformatLeavesTheFormattedOrTheTemporaryText) {
    // Bold marks the formatted text, so the test can tell a result that was kept from text newly
    // written in its place.
    CStyledString bold(u"(Smith, 1999)");
    bold.Runs()[0].flags = kStyleBold;
    Font base;
    base.Name = u"Garamond";
    struct Case {
        const char *name;
        // Without a value Unformat gets a null pointer, which keeps the text the field shows; a
        // value replaces that text.
        std::optional<std::u16string> text;
        std::u16string shown;
        bool bold;
        std::u16string face; // the result was written before the code took Garamond
    };
    // Kept text holds on to its own look, bold and with no font name. Written text takes the font
    // of the field's code instead: Garamond, not bold.
    const Case cases[] = {
        {"formatted text stays", std::nullopt, u"(Smith, 1999)", true, u""},
        {"temporary citation written", u"{Smith, 1999 #12}", u"{Smith, 1999 #12}", false, u"Garamond"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = NewDocument(u"See .");
        {
            auto obj = Object(doc);
            auto field =
                obj->InsertCitationField(*doc->GetRange(4, 4), bold, {Cite(u"Smith", u"1999", u"12")});
            field->Code()->SetFont(base);
        }
        doc = Reopen(doc);
        auto obj = Object(doc);
        auto cite = obj->GetFirstCitation(&WTDocumentImp::IsCitationField);
        ASSERT_TRUE(cite);
        cite->Unformat(c.text ? &*c.text : nullptr);
        // The citation object outlives its field, and asking it for the field now throws.
        EXPECT_THROW(cite->GetField(), WordError);
        doc = Reopen(doc);
        EXPECT_EQ(doc->GetFields()->Count(), 0);
        // The closing \r is the last paragraph's mark, which belongs to the content's text.
        EXPECT_EQ(doc->Content()->Text(), u"See " + c.shown + u".\r");
        // Position 4 is the first character after "See ", the opening bracket or brace of what
        // Unformat left.
        const Font font = doc->GetRange(4, 5)->GetFont();
        EXPECT_EQ(font.Bold, c.bold);
        EXPECT_EQ(font.Name, c.face);
        doc->Close();
    }
}

// A document with one older citation field (hex record in its data) after "See ".
std::shared_ptr<Document> WithOlderField(DocumentHostTest &, std::shared_ptr<Document> doc) {
    // The record sits in the field's data, not in its code. Its hex digits are ASCII, so widening
    // them one by one loses nothing.
    auto field = doc->GetFields()->Add(*doc->GetRange(4, 4), wdFieldAddin, u"QVRfu");
    const std::string hex = HexRecord(RecordProper("Smith, 1999 #12"));
    field->SetData(BytesOfBinaryString(std::u16string(hex.begin(), hex.end())));
    field->Result()->SetText(u"(Smith 1999)");
    return doc;
}

// The matcher's answer decides what becomes of the field: a match turns it into a citation field,
// while both kinds of skip leave its code, result and data alone.
TEST_P(DocumentHostTest, OlderCitationFieldsBecomeCitationFieldsWhenMatched) {
    const std::vector<WT::Citation> matched{Cite(u"Smith", u"1999", u"12")};
    struct Case {
        const char *name;
        int outcome;
        bool converted;
        int skipAll;
    };
    // The two skips differ only in the state they leave: "skip all" sets skipAll on the document
    // object, a single skip doesn't.
    const Case cases[] = {
        {"matched", kMatchAll, true, 0},
        {"skipped", kMatchSkipped, false, 0},
        {"skip all", kMatchSkipAll, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own document and object, since a match rewrites the field and
        // skipAll stays in the object's state.
        auto doc = Reopen(WithOlderField(*this, NewDocument(u"See .")));
        auto obj = Object(doc);
        std::u16string asked;
        SetCitationMatcher([&](WTDocumentImp &, const TempCitationParser &, const std::u16string &text,
                               std::vector<WT::Citation> &out, Range &where, int) {
            asked = text;
            // The range handed over starts where the older field was inserted, right after "See ".
            EXPECT_EQ(where.Start(), 4);
            if (c.outcome == kMatchAll)
                out = matched;
            return c.outcome;
        });
        ASSERT_TRUE(ScanCitations(*obj, obj->GetState().scanned));
        SetCitationMatcher({});
        // The text comes from the record in the field's data, without braces, and not from the
        // shown "(Smith 1999)".
        EXPECT_EQ(asked, u"Smith, 1999 #12");
        EXPECT_EQ(obj->GetState().skipAll, c.skipAll);
        ASSERT_EQ(obj->GetState().scanned.size(), c.converted ? 1u : 0u);
        doc = Reopen(doc);
        auto field = doc->GetFields()->Item(1);
        if (c.converted) {
            // It shows the temporary citation until the next formatting pass.
            EXPECT_TRUE(Object(doc)->IsCitationField(*field));
            EXPECT_EQ(field->Result()->Text(), FormatTempCitationGroup(matched));
            // Conversion also clears the older record from the field's data.
            EXPECT_TRUE(field->Data().empty());
        } else {
            EXPECT_EQ(field->Code()->Text(), u" ADDIN QVRfu ");
            EXPECT_EQ(field->Result()->Text(), u"(Smith 1999)");
            EXPECT_FALSE(field->Data().empty());
        }
        doc->Close();
    }
}

// With no matcher set, the scan succeeds and collects nothing. The field is left as it was, so the
// second scan over the same object meets it again, and there the cancelled match surfaces as
// UserCancelled.
TEST_P(DocumentHostTest, CancelledMatchEndsTheScanAndWithoutAMatcherNothingConverts) {
    auto doc = Reopen(WithOlderField(*this, NewDocument(u"See .")));
    auto obj = Object(doc);
    EXPECT_TRUE(ScanCitations(*obj, obj->GetState().scanned));
    EXPECT_TRUE(obj->GetState().scanned.empty());

    SetCitationMatcher([](WTDocumentImp &, const TempCitationParser &, const std::u16string &,
                          std::vector<WT::Citation> &, Range &, int) { return int{kMatchCancelled}; });
    EXPECT_THROW(ScanCitations(*obj, obj->GetState().scanned), UserCancelled);
    SetCitationMatcher({});
    // Cancelling leaves the older field's code in place.
    EXPECT_EQ(doc->GetFields()->Item(1)->Code()->Text(), u" ADDIN QVRfu ");
}

TEST_P(DocumentHostTest, ProbingAFieldForAnOlderCitationKeepsTheSelectionInItsStory) {
    // Any add-in field outside the family is read through the selection once per scan;
    // the user's selection, here in a footnote, is put back where it was.
    auto doc = NewDocument(u"Main text.");
    auto note = doc->Footnotes()->Add(*doc->GetRange(4, 4), u"Footnote text");
    doc->GetFields()->Add(*doc->GetRange(1, 1), wdFieldAddin, u"Other");
    // Reopening comes before the selection is made, because the selection and the ranges below
    // must belong to the document that is scanned.
    doc = Reopen(doc);
    auto noteStory = doc->GetStoryRanges()->Item(wdFootnotesStory);
    auto caret = noteStory->Duplicate();
    // Two characters, three into the footnote story: a selection collapsed or moved to the story's
    // start would fail the checks on its ends.
    caret->SetRange(noteStory->Start() + 3, noteStory->Start() + 5);
    caret->Select();
    auto obj = Object(doc);
    ASSERT_TRUE(ScanCitations(*obj, obj->GetState().scanned));
    auto sel = doc->Selection();
    EXPECT_EQ(sel->StoryType(), wdFootnotesStory);
    EXPECT_EQ(sel->Start(), caret->Start());
    EXPECT_EQ(sel->End(), caret->End());
}

} // namespace
} // namespace penroost
