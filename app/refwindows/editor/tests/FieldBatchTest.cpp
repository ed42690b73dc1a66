// Copy Field, Move Field, find and replace and pasting chosen fields over stored
// references: answers, limits, failures and the replacement loop.
#include "EditorTestEnv.h"
#include "RefBatch.h"
#include "RefFieldBatch.h"

using namespace refedit;

namespace {

// Fixture for operations that run over many stored references at once. A test stores references,
// passes a list of them to a run with its options, and compares the returned counts with the
// fields in the database. The helpers supply the usual inputs: every stored record, no open
// editors, and a search limited to the title.
class FieldBatchTest : public EditorTest {
protected:
    // Pairs the database with the number of each record stored at the time of the call, in storage
    // order. The tests rely on that order when they match answers to records.
    std::vector<ListEntry> All() {
        std::vector<ListEntry> out;
        for (const TDBMReference *ref : db->References())
            out.push_back({db.get(), ref->GetRecNum().Get()});
        return out;
    }
    FieldRunOptions NoEditors(FieldRunAsker ask = {}) {
        FieldRunOptions o;
        o.ask = std::move(ask);
        // The holder tells a run which open editor has a record. Returning null for each one sends
        // the changes to the database. Without an asker, the runs here change every match without
        // a question.
        o.holder = [](TDBMDataBase &, uint32_t) -> CRefEditDoc * { return nullptr; };
        return o;
    }
    FindReplaceRequest Request(const std::string &find, const std::string &replace, bool wholeWord = false) {
        FindReplaceRequest s;
        s.find = find;
        s.replace = replace;
        s.wholeWord = wholeWord;
        // Fields are chosen by number, and the title is the only one switched on. A test that
        // needs matchCase sets it on the returned request.
        s.fields[kFieldTitle] = true;
        return s;
    }
};

// The search goes on after the inserted text. Replacing "a" with "aa" in "banana" therefore
// doubles each of the three letters once, giving "baanaanaa"; searching the inserted text again
// would never end. Whole-word search leaves "catalog" alone, and matching case leaves "Smith"
// alone when "SMITH" is sought.
TEST_F(FieldBatchTest, ReplacementIsNeverSearchedAgain) {
    struct Case {
        const char *text, *find, *replace;
        bool matchCase, wholeWord;
        const char *result;
    } cases[] = {
        {"banana", "a", "aa", false, false, "baanaanaa"},
        {"banana", "an", "", false, false, "ba"},
        {"cat catalog cat", "cat", "dog", false, true, "dog catalog dog"},
        {"Smith", "SMITH", "Jones", false, false, "Jones"},
        {"Smith", "SMITH", "Jones", true, false, "Smith"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        FindReplaceRequest request = Request(c.find, c.replace, c.wholeWord);
        request.matchCase = c.matchCase;
        TDBMString text(c.text);
        ReplaceInText(text, request, nullptr);
        EXPECT_EQ(Plain(text), c.result);
    }
}

TEST_F(FieldBatchTest, FindReplaceWalksTheListAndWritesOnlyMatches) {
    Store(RefBuilder().Id("1").Title("banana"));
    Store(RefBuilder().Id("1").Title("apple")); // a shared Ref ID does not hide a reference
    Store(RefBuilder().Title("banana split"));  // nor does a missing one
    const FieldRunCounts c = RunFindReplace(All(), Request("banana", "baanaanaa"), NoEditors());
    EXPECT_EQ(c.modified, 2);
    EXPECT_EQ(c.skipped, 1);
    EXPECT_EQ(db->FieldText(0, kFieldTitle), "baanaanaa");
    EXPECT_EQ(db->FieldText(1, kFieldTitle), "apple");
    EXPECT_EQ(db->FieldText(2, kFieldTitle), "baanaanaa split");
}

TEST_F(FieldBatchTest, YesToAllAndNoToAll) {
    for (int i = 0; i < 4; ++i)
        Store(RefBuilder().Id("R" + std::to_string(i)).Title("cat"));
    // The first record gets No and the second Yes to All, which also covers the third and fourth.
    // That makes two questions and three changes, with record 0 still "cat".
    std::vector<int> answers{IDNO, kYesToAll};
    int asked = 0;
    FieldRunCounts c =
        RunFindReplace(All(), Request("cat", "dog"),
                       NoEditors([&](const std::string &) { return answers[static_cast<size_t>(asked++)]; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(c.modified, 3);
    EXPECT_EQ(db->FieldText(0, kFieldTitle), "cat");

    // The counter is also the index of the next answer, so it goes back to 0 together with the new
    // answers. Record 0 no longer matches and raises no question: record 1 gets Yes, and No to All
    // at record 2 also spares record 3.
    asked = 0;
    answers = {IDYES, kNoToAll};
    c = RunFindReplace(All(), Request("dog", "cow"),
                       NoEditors([&](const std::string &) { return answers[static_cast<size_t>(asked++)]; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(c.modified, 1);
    EXPECT_EQ(db->FieldText(1, kFieldTitle), "cow");
    EXPECT_EQ(db->FieldText(2, kFieldTitle), "dog");

    // Two titles still contain "dog". Cancelling at the first question ends the run before
    // anything is written.
    c = RunFindReplace(All(), Request("dog", "cow"),
                       NoEditors([](const std::string &) { return kCancelled; }));
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(c.modified, 0);
}

TEST_F(FieldBatchTest, WriteFailuresAndUnreadableReferencesAreReported) {
    Store(RefBuilder().Id("A").Title("cat"));
    Store(RefBuilder().Id("B").Title("cat"));
    // Every write now fails. The run must go on past the first failure, so both records are
    // counted as failed and none as modified.
    db->failWrites = 11023;
    FieldRunCounts c = RunFindReplace(All(), Request("cat", "dog"), NoEditors());
    EXPECT_EQ(c.modified, 0);
    EXPECT_EQ(c.failed, 2);
    db->failWrites = 0;
    db->failReads = 11007;
    c = RunFindReplace(All(), Request("cat", "dog"), NoEditors());
    // Reading is restored before the database is checked.
    db->failReads = 0;
    EXPECT_EQ(c.unreadable, 2);
    EXPECT_EQ(c.modified, 0);
    EXPECT_EQ(db->FieldText(0, kFieldTitle), "cat"); // never written back empty
    EXPECT_NE(DescribeRun("Find/Replace", c).find("could not be read"), std::string::npos);
}

TEST_F(FieldBatchTest, MoveKeepsTermsThatDoNotFit) {
    // The target starts with 255 terms and a field holds at most 256, so only one of the three
    // extra terms fits.
    std::vector<std::string> full, extra{"X1", "X2", "X3"};
    for (int i = 0; i < 255; ++i)
        full.push_back("K" + std::to_string(i));
    Store(RefBuilder().Id("A").Title("T").Terms(kFieldKeywords, full).Terms(14, extra));
    ASSERT_TRUE(FieldsCompatible(*db, 14, kFieldAuthors));
    // Secondary authors into keywords are not compatible; into primary authors they are.
    Store(RefBuilder().Id("B").Title("T").Terms(kFieldAuthors, full).Terms(14, extra));
    // Only the second record is in the list, so the first takes no part in this run.
    const FieldRunCounts c = RunMoveField({{db.get(), db->References()[1]->GetRecNum().Get()}}, 14,
                                          kFieldAuthors, false, NoEditors());
    EXPECT_EQ(c.modified, 1);
    const TDBMReference &after = *db->References()[1];
    const auto *to = dynamic_cast<const TDBMRepeatingSimpKeyType *>(after.GetField(kFieldAuthors));
    const auto *from = dynamic_cast<const TDBMRepeatingSimpKeyType *>(after.GetField(14));
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->GetLastIndex(), 255); // 256 terms: one moved
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->GetLastIndex(), 1); // two kept
    // Terms move from the front: X1 went across, and X2 and X3 stay in their order. Terms that do
    // not fit must remain in the source, or the move would lose them.
    EXPECT_EQ(Plain(from->GetTerm(0)->GetText()), "X2");
}

TEST_F(FieldBatchTest, MoveTextAppendsAfterALineBreakOnlyWhenVisible) {
    Store(RefBuilder().Id("A").Title("T").Text(9, "from").Text(10, "to"));
    Store(RefBuilder().Id("B").Title("T").Text(9, "from"));
    Store(RefBuilder().Id("C").Title("T")); // empty From: not counted
    ASSERT_TRUE(FieldsCompatible(*db, 9, 10));
    const FieldRunCounts c = RunMoveField(All(), 9, 10, true, NoEditors());
    // A has text in both fields and gets a line break between them. B has an empty target and gets
    // the text with no break in front. C has nothing to move and is the one skipped.
    EXPECT_EQ(c.modified, 2);
    EXPECT_EQ(c.skipped, 1);
    EXPECT_EQ(db->FieldText(0, 10), "to\r\nfrom");
    EXPECT_EQ(db->FieldText(1, 10), "from");
    EXPECT_EQ(db->FieldText(0, 9), "");
}

TEST_F(FieldBatchTest, CopyTermsStopsAt256AndGoesIntoTheHoldingEditor) {
    std::vector<std::string> full;
    for (int i = 0; i < 255; ++i)
        full.push_back("A" + std::to_string(i));
    const uint32_t held = Store(RefBuilder().Id("H").Title("T"));
    Store(RefBuilder().Id("F").Title("T").Authors(full));
    auto editor = Open(held);
    // The open editor already has an unsaved change, so its record must be altered in the editor
    // and not behind its back in the database.
    ASSERT_TRUE(Type(*editor, kFieldTitle, "unsaved"));
    TDBMRepeatingSimpKeyType value;
    for (const char *t : {"N1", "N2", "N3"})
        value.AddTerm(TDBMBasicSimpKeyType(TDBMString(t)));
    // The empty flag is cleared explicitly once the terms are in place.
    value.SetEmpty(0);
    FieldRunOptions options;
    options.holder = [&](TDBMDataBase &, uint32_t rec) -> CRefEditDoc * {
        return rec == held ? editor.get() : nullptr;
    };
    // The write counter is noted just before the run, so the later comparison counts only the
    // run's own writes.
    const int updates = db->updates;
    const FieldRunCounts c = RunCopyField(All(), kFieldAuthors, value, false, options);
    EXPECT_EQ(c.modified, 2);
    EXPECT_EQ(db->updates, updates + 1); // the held reference is not written
    const auto *copied =
        dynamic_cast<const TDBMRepeatingSimpKeyType *>(db->References()[1]->GetField(kFieldAuthors));
    // 255 authors plus N1 fill the 256 places, whose last index is 255; N2 and N3 are left out.
    EXPECT_EQ(copied->GetLastIndex(), 255);
    // FindRow counts rows from 1 and GetRow from 0, hence the subtraction. The row is marked as
    // changed in the editor, while the stored record has no authors until that editor saves.
    EXPECT_EQ(editor->GetRow(editor->FindRow(kFieldAuthors) - 1).changed, 1);
    EXPECT_EQ(db->FieldText(0, kFieldAuthors), "");
}

TEST_F(FieldBatchTest, PasteChosenFields) {
    RefBuilder source, target;
    source.Id("SRC").Title("Pasted").Authors({"Doe,J."});
    target.Id("KEEP").Title("Old").Text(9, "gone");
    // The Ref ID is among the chosen fields, yet the target keeps its own. Field 9 is empty in the
    // source, and choosing it empties the target's text as well.
    PasteChosenFields(target.ref, source.ref, {kFieldRefId, kFieldTitle, 9});
    EXPECT_EQ(RefIdText(target.ref), "KEEP");
    EXPECT_TRUE(target.ref.IsFieldEmpty(9));
    std::string title;
    target.ref.GetField(kFieldTitle)->GetPlainText(title);
    EXPECT_EQ(title, "Pasted");
    // The choice is stored as one digit per field number, counted from 0: fields 3 and 4 set the
    // fourth and fifth characters to 1. Reading the text back must give the same list.
    EXPECT_EQ(PasteChoiceText({3, 4}), "000110000000000000000000000000000000"
                                       "00");
    EXPECT_EQ(PasteChoiceFields(PasteChoiceText({3, 4})), (std::vector<int>{3, 4}));
}

} // namespace
