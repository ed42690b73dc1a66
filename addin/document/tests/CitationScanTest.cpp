// The citation scan over both backends: which citations join the group before them, where
// citations in notes sort and what they carry, and the fields the scan passes over.
#include "CitationScan.h"
#include "DocumentHostFixture.h"
#include "FieldObjects.h"
#include "WordFieldHosts.h"

#include <gtest/gtest.h>

#include <map>

namespace penroost {
namespace {

using namespace wordproc;

// Numbers the records upwards from firstRecord, so Cites(2, 2) gives records 2 and 3 and a test
// can tell citations apart by RecNum.
std::vector<WT::Citation> Cites(int n, int firstRecord) {
    std::vector<WT::Citation> out;
    for (int i = 0; i < n; ++i) {
        const std::string r = std::to_string(firstRecord + i);
        out.push_back(Cite(u"Author", u"2000", std::u16string(r.begin(), r.end())));
    }
    return out;
}

// A citation field of the citations at a position of a story; returns the position just
// after its end character.
int AddCitations(WTDocumentImp &obj, const Range &story, int offset, const std::vector<WT::Citation> &cites) {
    // Works on a copy, so the caller's range is not moved, and starts from the story's own range,
    // so the position lies in that story and not in the main text.
    auto at = story.Duplicate();
    at->SetRange(story.Start() + offset, story.Start() + offset);
    auto field = obj.InsertCitationField(*at, CStyledString(u"(c)"), cites);
    // The result ends at the field's end character, and the 1 steps over it. Taking off the
    // story's start gives an offset that can be passed straight back in to add a touching field.
    return field->Result()->End() + 1 - story.Start();
}

// One flag per citation: 1 where it joins the citation before it, 0 where it starts a group.
std::vector<int> Contiguous(const std::vector<ScannedCitation> &list) {
    std::vector<int> out;
    for (const auto &e : list)
        out.push_back(e.data.Contiguous);
    return out;
}

class RecordingProgress : public IScanProgress {
public:
    // cancelAt counts calls from 1, so the default of -1 never matches and the scan runs to its
    // end.
    explicit RecordingProgress(int cancelAt = -1) : m_cancelAt(cancelAt) {}
    void Begin(const std::vector<ScanStory> &stories) override { begun = stories; }
    // Counts first and compares after, so with cancelAt = 2 the first call goes on and the second
    // stops the scan.
    bool At(const ScanStory &) override { return ++calls != m_cancelAt; }
    std::vector<ScanStory> begun;
    int calls = 0;

private:
    int m_cancelAt;
};

TEST_P(DocumentHostTest, AdjacentFieldsJoinWhileTogetherAtMostFifty) {
    struct Case {
        const char *name;
        int first, second;
        std::u16string between; // text between the two fields
        int joins;              // Contiguous of the second field's first citation
    };
    // The limit is on the sum: 30 + 20 = 50 still joins, 30 + 21 = 51 does not. A single character
    // between the fields, even a blank, is enough to part them.
    const Case cases[] = {
        {"30 and 20 touching", 30, 20, u"", 1},
        {"30 and 21 touching", 30, 21, u"", 0},
        {"one blank between", 2, 2, u" ", 0},
        {"one letter between", 2, 2, u"x", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = NewDocument(u"See " + c.between + u".");
        {
            auto obj = Object(doc);
            auto main = doc->Content();
            // The later field goes in first; the other order would move its place by the whole
            // length of the first field.
            AddCitations(*obj, *main, 4 + static_cast<int>(c.between.size()), Cites(c.second, 100));
            AddCitations(*obj, *main, 4, Cites(c.first, 1));
        }
        doc = Reopen(doc);
        auto obj = Object(doc);
        ASSERT_TRUE(ScanCitations(*obj, obj->GetState().scanned));
        const auto &list = obj->GetState().scanned;
        ASSERT_EQ(list.size(), static_cast<size_t>(c.first + c.second));
        // Citations within one field join each other, so only the first of each field is in
        // question. For 30 and 20 that is one 0 followed by 49 ones.
        std::vector<int> expected(list.size(), 1);
        expected[0] = 0;
        expected[c.first] = c.joins;
        EXPECT_EQ(Contiguous(list), expected);
        // The second field's records start at 100, which proves that the scan returned the fields
        // in document order.
        EXPECT_EQ(list[c.first].data.RecNum, u"100");
        doc->Close();
    }
}

TEST_P(DocumentHostTest, ACitationWithANoteEndsItsGroup) {
    // Three touching fields: {a}, {b, c with a note}, {d}.
    auto doc = NewDocument(u"See .");
    {
        auto obj = Object(doc);
        auto main = doc->Content();
        auto second = Cites(2, 2);
        second[1].Note = u"compare";
        // Each call returns the offset just behind its field, so passing it on makes the three
        // fields touch.
        int at = AddCitations(*obj, *main, 4, Cites(1, 1));
        at = AddCitations(*obj, *main, at, second);
        AddCitations(*obj, *main, at, Cites(1, 4));
    }
    doc = Reopen(doc);
    auto obj = Object(doc);
    ASSERT_TRUE(ScanCitations(*obj, obj->GetState().scanned));
    // b joins a across the field border. c carries the note and does not join b, although they
    // share a field, and d does not join c.
    EXPECT_EQ(Contiguous(obj->GetState().scanned), (std::vector<int>{0, 1, 0, 0}));
}

TEST_P(DocumentHostTest, CitationsInNotesSortAtTheirReferenceMark) {
    auto doc = NewDocument(u"One two three four five.");
    auto main = doc->Content();
    for (int at : {18, 8, 4}) // from the end, so earlier offsets stay where they are
        doc->Footnotes()->Add(*At(*main, at), u"Note text ");
    {
        auto obj = Object(doc);
        main = doc->Content();
        // Notes are numbered by their place in the text, not by when they were added: the one put
        // in first, at 18, is the third.
        auto third = doc->Footnotes()->Item(3);
        const int markAt = third->Reference()->Start();
        // The citation after the mark goes in first and the one at offset 1 last, so that neither
        // insertion moves a position still to be used. The offset 10 is the length of "Note text
        // ".
        AddCitations(*obj, *main, markAt + 3, {Cite(u"After", u"2003", u"3")});
        AddCitations(*obj, *third->GetRange(), 10, {Cite(u"InNote", u"2002", u"2")});
        AddCitations(*obj, *main, 1, {Cite(u"Before", u"2001", u"1")});
    }
    doc = Reopen(doc);
    auto obj = Object(doc);
    ASSERT_TRUE(ScanCitations(*obj, obj->GetState().scanned));
    const auto &list = obj->GetState().scanned;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].data.Author, u"Before");
    EXPECT_EQ(list[1].data.Author, u"InNote");
    EXPECT_EQ(list[2].data.Author, u"After");
    EXPECT_EQ(list[1].data.Footnote, 1);
    // For a note NoteID is the number of the note; elsewhere it holds the story type, as checked
    // below.
    EXPECT_EQ(list[1].data.NoteID, 3);
    // The key is the place of the mark in the main text, not the place inside the note, which
    // makes it comparable with the keys of main text citations.
    EXPECT_EQ(list[1].sortKey, doc->Footnotes()->Item(3)->Reference()->Start());
    for (int i : {0, 2}) {
        EXPECT_EQ(list[i].data.Footnote, 0);
        EXPECT_EQ(list[i].data.NoteID, wdMainTextStory);
        EXPECT_EQ(list[i].sortKey, list[i].field->Result()->Start());
    }
}

TEST_P(DocumentHostTest, CitationsOutsideMainTextAndNotesCarryTheirStoryType) {
    auto doc = NewDocument(u"Body.");
    auto main = doc->Content();
    auto comment = doc->Comments()->Add(*doc->GetRange(0, 4), u"Remark ");
    auto frame = doc->AddTextFrame(*At(*main, 0), u"Boxed ");
    auto endnote = doc->Endnotes()->Add(*At(*doc->Content(), 4), u"End ");
    {
        auto obj = Object(doc);
        // The offsets 7, 6 and 4 are the lengths of the texts put in above, so each field stands
        // right behind its text.
        AddCitations(*obj, *comment->GetRange(), 7, {Cite(u"Commented", u"2001", u"1")});
        AddCitations(*obj, *frame, 6, {Cite(u"Framed", u"2002", u"2")});
        AddCitations(*obj, *endnote->GetRange(), 4, {Cite(u"Ended", u"2003", u"3")});
    }
    doc = Reopen(doc);
    auto obj = Object(doc);
    RecordingProgress progress;
    ASSERT_TRUE(ScanCitations(*obj, obj->GetState().scanned, &progress));
    // One call for each of the three citation fields.
    EXPECT_EQ(progress.calls, 3);
    // The document holds a main text, a comment, a frame and an endnote, and a backend may list
    // further stories.
    EXPECT_GE(progress.begun.size(), 4u);
    // Looked up by author, so the test does not depend on the order of citations from different
    // stories. The pointers hold only while the scanned list is left alone.
    std::map<std::u16string, const ScannedCitation *> by;
    for (const auto &e : obj->GetState().scanned)
        by[e.data.Author] = &e;
    ASSERT_EQ(by.size(), 3u);
    // Endnotes set the same flag as footnotes.
    EXPECT_EQ(by[u"Ended"]->data.Footnote, 1);
    EXPECT_EQ(by[u"Ended"]->data.NoteID, 1);
    EXPECT_EQ(by[u"Ended"]->sortKey, doc->Endnotes()->Item(1)->Reference()->Start());
    for (auto [name, story] :
         {std::pair{u"Commented", wdCommentsStory}, std::pair{u"Framed", wdTextFrameStory}}) {
        SCOPED_TRACE(story);
        const ScannedCitation &e = *by[name];
        EXPECT_EQ(e.data.Footnote, 0);
        EXPECT_EQ(e.data.NoteID, story);
        // With no reference mark to sort at, the key is the field's position in its own story.
        EXPECT_EQ(e.sortKey, e.field->Result()->Start());
    }
}

TEST_P(DocumentHostTest, ScanPassesOverFieldsThatHoldNoCitationOfThisProduct) {
    auto doc = NewDocument(u"A B C D.");
    {
        auto obj = Object(doc);
        auto main = doc->Content();
        // Filled from the end, at 7, 5, 3 and 1, so each offset still fits the original text.
        AddCitations(*obj, *main, 7, {Cite(u"Last", u"2004", u"4")});
        // The word processor's own citation, whose conversion the user refuses.
        auto own = doc->GetFields()->Add(*At(*main, 5), wdFieldCitation);
        own->Code()->SetText(u" CITATION Smi99 \\l 1033 ");
        // The sibling family's citation field.
        auto sibling = doc->GetFields()->Add(*At(*main, 3), wdFieldAddin);
        // The XML is complete, so only the prefix can be the reason for passing over this field.
        sibling->Code()->SetText(u" ADDIN QV.CITE <Quiverly><Cite><Author>Other</Author></Cite></Quiverly>");
        // A citation field of this product whose data cannot be read.
        auto empty = doc->GetFields()->Add(*At(*main, 1), wdFieldAddin);
        empty->Code()->SetText(u" ADDIN TOLVEX.CITE ");
    }
    int asked = 0;
    SetConvertPrompt([&](const std::u16string &) {
        ++asked;
        return int{kAnswerNo};
    });
    doc = Reopen(doc);
    auto obj = Object(doc);
    ASSERT_TRUE(ScanCitations(*obj, obj->GetState().scanned));
    // The prompt holds a reference to the local counter, so it is taken out once the scan is done.
    SetConvertPrompt({});
    const auto &list = obj->GetState().scanned;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].data.Author, u"Last");
    // Only the word processor's own citation leads to a question; the sibling's field and the
    // unreadable one are passed over silently.
    EXPECT_EQ(asked, 1);
    // Every field is still there, untouched.
    EXPECT_EQ(doc->GetFields()->Count(), 4);
    // Insertion went backwards, so the sibling's field at 3 is the second in the document.
    EXPECT_EQ(doc->GetFields()->Item(2)->Code()->Text().substr(0, 15), u" ADDIN QV.CITE ");
}

TEST_P(DocumentHostTest, EmptyDocumentScansToNothingAndACancelStopsAtOnce) {
    auto doc = NewDocument(u"Nothing cited.");
    auto obj = Object(doc);
    ASSERT_TRUE(ScanCitations(*obj, obj->GetState().scanned));
    EXPECT_TRUE(obj->GetState().scanned.empty());

    doc = NewDocument(u"See .");
    obj = Object(doc);
    int at = AddCitations(*obj, *doc->Content(), 4, Cites(2, 1));
    AddCitations(*obj, *doc->Content(), at, Cites(1, 3));
    RecordingProgress cancel(2);
    EXPECT_FALSE(ScanCitations(*obj, obj->GetState().scanned, &cancel));
    // The second call comes before the second field is read, so the list holds the two citations
    // of the first field and not record 3.
    EXPECT_EQ(obj->GetState().scanned.size(), 2u); // what was read before the cancel
}

} // namespace
} // namespace penroost
