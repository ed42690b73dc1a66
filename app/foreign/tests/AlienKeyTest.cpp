// The in-memory term keys and the adapter's record numbering and refusals.
#include <cstring>

#include "ForeignTestSupport.h"
#include "TdtWriter.h"
#include "foreign/AlienKey.h"
#include "foreign/TTandrelDatabase.h"

namespace {

// The tables are built once, on the first call, and live until the program ends, so the returned
// reference stays valid for every key made from it. Naming the "C" locale keeps the expected term
// order the same whatever locale the machine uses.
const foreign::CollationTables &Tables() {
    static const foreign::CollationTables t = foreign::CollationTables::FromLocale("C");
    return t;
}

// Walks the positions from 0 upwards, so the result is in the key's sorted order, not in the order
// of insertion. It uses EXPECT because a failing ASSERT returns without a value, which does not
// compile in a function that returns a vector.
std::vector<std::string> Terms(TAlienKey &key) {
    std::vector<std::string> out;
    for (int i = 0; i < key.GetTermCount(); ++i) {
        TDBMString text;
        TDBMRecNum handle;
        EXPECT_EQ(key.GetTermTextAt(i, text, handle), 0);
        out.push_back(text);
    }
    return out;
}

// The three spellings differ only in case and in the space after the comma, so they fold into one
// term. Record 1 supplies it from fields 4 and 14 but is listed once; record 3 follows, and then
// the hits run out.
TEST(AlienKey, TermUsedTwiceByOneRecordHasOneHit) {
    TAlienKey key(TAlienKey::kSimple, 1, Tables());
    key.IndexTerm("Smith, J.", 1, 0, 4);
    key.IndexTerm("Smith,J.", 1, 0, 14);
    key.IndexTerm("SMITH, J.", 3, 1, 4);
    ASSERT_EQ(key.GetTermCount(), 1);
    // Handle 0 is the first term inserted. The walk has to start with GetFirstRecordOfTermNumber;
    // each later call moves on from the record before.
    TDBMRecNum handle(0), rec;
    ASSERT_EQ(key.GetFirstRecordOfTermNumber(handle, rec), 0);
    EXPECT_EQ(rec.Get(), 1u);
    ASSERT_EQ(key.GetNextRecordOfTermNumber(handle, rec), 0);
    EXPECT_EQ(rec.Get(), 3u);
    EXPECT_EQ(key.GetNextRecordOfTermNumber(handle, rec), foreign::kNoMoreHits);
}

TEST(AlienKey, PositionsAndLookups) {
    TAlienKey key(TAlienKey::kSimple, 0, Tables());
    // Inserted out of alphabetical order so that handles and positions differ: "pear" has handle 0
    // but position 2, "apple" handle 1 and position 0, "fig" handle 2 and position 1.
    for (const char *t : {"pear", "apple", "fig"})
        key.IndexTerm(t, 1, 0, 7);
    EXPECT_EQ(Terms(key), (std::vector<std::string>{"apple", "fig", "pear"}));
    TDBMString text;
    TDBMRecNum handle;
    // Three terms fill positions 0 to 2, so 3 is the first invalid one.
    EXPECT_EQ(key.GetTermTextAt(3, text, handle), foreign::kNoTerm);
    int position = -1;
    // For absent text the position is that of the first term not below it, held to the last term.
    // "zebra" would belong at 3 but gives 2; "b" falls between "apple" and "fig" and gives 1.
    key.FindTermText("zebra", position);
    EXPECT_EQ(position, 2);
    key.FindTermText("b", position);
    EXPECT_EQ(position, 1);
    text = "FIG";
    ASSERT_EQ(key.FindTermTextEqual(text, handle), 0);
    EXPECT_EQ(handle.Get(), 2u); // handles are insertion order
    // The search is strict, so "fig" itself is passed over. The text argument is both input and
    // output: the found term overwrites it, which is why it is set again before each lookup.
    text = "fig";
    ASSERT_EQ(key.FindTermTextGreater(text, handle), 0);
    EXPECT_EQ(text, "pear");
    text = "q";
    EXPECT_EQ(key.FindTermTextAtLeast(text, handle), foreign::kNoTerm);
}

// Simple keys trim the ends and drop blanks after a comma or full stop, while periodical keys keep
// the blank after a comma. Years are padded to four digits behind the sign. All-digit reference
// IDs are padded with zeros to 234 characters, so "12" and "0012" become the same term; other IDs
// are put in upper case. In the last row the 0x16 after "a" is dropped but the one directly after
// 0x05 stays. Its literal is split because "\x16b" would be read as one longer hex escape.
TEST(AlienKey, NormalisedForms) {
    struct Case {
        TAlienKey::Class keyClass;
        const char *in;
        std::string out;
    } cases[] = {
        {TAlienKey::kSimple, "  Smith,  J. K.  ", "Smith,J.K."},
        {TAlienKey::kPeriodical, "J. Biol, Chem", "J.Biol, Chem"},
        {TAlienKey::kYear, "-5", "-0005"},
        {TAlienKey::kYear, "1999", "1999"},
        {TAlienKey::kRefID, "12", std::string(232, '0') + "12"},
        {TAlienKey::kRefID, "0012", std::string(232, '0') + "12"},
        {TAlienKey::kRefID, "ab7", "AB7"},
        {TAlienKey::kSimple,
         "a\x16"
         "b\x05\x16",
         "ab\x05\x16"},
    };
    // The input is added to the message because the line number alone would not tell which row
    // failed.
    for (const Case &c : cases)
        EXPECT_EQ(TAlienKey(c.keyClass, 0, Tables()).Normalise(c.in), c.out) << c.in;
}

// The fourth argument of the search asks for whole words and the fifth limits the number of
// results. Only the end of a match is tested, never its start, which is why "Goldsmith" counts as
// a whole-word hit for "smith".
TEST(AlienKey, WholeWordSearch) {
    TAlienKey authors(TAlienKey::kSimple, 1, Tables());
    for (const char *t : {"Smith, J.", "Smithson, A.", "Goldsmith"})
        authors.IndexTerm(t, 1, 0, 4);
    TDBMSimpkeyContainsResult found;
    ASSERT_EQ(authors.FindTermsContainingText("smith", found, 1, 1, 100), 0);
    ASSERT_EQ(found.GetSize(), 2); // "Smith, J." (match then comma) and "Goldsmith" (at the end)
    ASSERT_EQ(authors.FindTermsContainingText("smith", found, 1, 0, 100), 0);
    EXPECT_EQ(found.GetSize(), 3);
    // Reaching the limit is not an error: the call still returns 0. The result is replaced, not
    // added to, so the size falls from 3 to 1.
    ASSERT_EQ(authors.FindTermsContainingText("smith", found, 1, 0, 1), 0);
    EXPECT_EQ(found.GetSize(), 1);
    EXPECT_EQ(authors.FindTermsContainingText("  ", found, 1, 0, 5), foreign::kEmptySearchText);

    // This key is made with 0 as its second argument where the authors' key has 1, and a comma no
    // longer ends a word: "tea,green" is not a hit, "black tea" is.
    TAlienKey keywords(TAlienKey::kSimple, 0, Tables());
    keywords.IndexTerm("tea,green", 1, 0, 7);
    keywords.IndexTerm("black tea", 1, 1, 7);
    ASSERT_EQ(keywords.FindTermsContainingText("tea", found, 1, 1, 100), 0);
    EXPECT_EQ(found.GetSize(), 1); // only a match at the end counts
}

// Every call that would change the key answers kNotSupported, even with a valid handle, and so
// does the backward search FindTermTextLess, although it only reads.
TEST(AlienKey, WritesAndSynonymChangesAreRefused) {
    TAlienKey key(TAlienKey::kSimple, 0, Tables());
    key.IndexTerm("tea", 1, 0, 7);
    TDBMRecNum handle(0), rec(1);
    TDBMBasicSimpKeyType term(TDBMString("tea"));
    EXPECT_EQ(key.AddTermText("x", handle, 0, 0), foreign::kNotSupported);
    EXPECT_EQ(key.DeleteTermNumber(handle), foreign::kNotSupported);
    EXPECT_EQ(key.AddPostingNumber(handle, rec), foreign::kNotSupported);
    EXPECT_EQ(key.RewriteTermAlone(term), foreign::kNotSupported);
    TDBMString text("t");
    EXPECT_EQ(key.FindTermTextLess(text, handle), foreign::kNotSupported);
    TDBMSimpSynonyms synonyms;
    // Reading synonyms does work: slot 0 holds the term's own text. The slot is asserted first
    // because the next check dereferences it.
    ASSERT_EQ(key.GetSynonymsOfNumber(handle, synonyms), 0);
    ASSERT_TRUE(synonyms.GetSlot(0));
    EXPECT_EQ(synonyms.GetSlot(0)->GetText(), "tea");
    EXPECT_EQ(key.SetSynonymsOfNumber(handle, synonyms), foreign::kNotSupported);
}

// Adds nothing of its own; it gives the adapter tests a temporary folder and a key cache inside
// it, under their own suite name.
class AlienAdapterTest : public foreigntest::TempFolder {};

TEST_F(AlienAdapterTest, EmptyDatabaseAndRecordPositions) {
    tdttest::TdtWriter empty;
    empty.AddRecordSet(0, {});
    TTandrelDatabase db;
    db.SetPath(Write("empty.tdt", empty.Build()));
    ASSERT_EQ(db.Open(TDBMDataBase::kReadOnly), 0);
    TDBMRecNum rec;
    EXPECT_EQ(db.GetRecordCount(), 0u);
    EXPECT_EQ(db.GetFirstRecNum(rec, 0), foreign::kNoFirstRecord);
    // The same adapter object is pointed at a second file next, so it is closed first.
    db.Close();

    tdttest::TdtWriter two;
    two.AddRecord(0, tdttest::ArchiveRecord(2, 1, {{4, "A"}}));
    // The ids in the file, 0 and 9, leave a gap, so a record number cannot be mistaken for an id:
    // record 2 has native id 9.
    two.AddRecord(9, tdttest::ArchiveRecord(2, 2, {{4, "B"}}));
    two.AddRecordSet(0, {0, 9});
    db.SetPath(Write("two.tdt", two.Build()));
    ASSERT_EQ(db.Open(TDBMDataBase::kReadOnly), 0);
    // Positions count from 0 but record numbers from 1: position 0 gives record 1, and with two
    // records position 2 is already out of range.
    EXPECT_EQ(db.GetRecNumAtPosition(0, rec, 0), 0);
    EXPECT_EQ(rec.Get(), 1u);
    EXPECT_EQ(db.GetRecNumAtPosition(2, rec, 0), foreign::kBadPosition);
    rec = 2;
    EXPECT_EQ(db.GetNextRecNum(rec, 0), foreign::kPastLastRecord);
    EXPECT_EQ(db.NativeId(2), 9u);
    TDBMReference ref;
    // Record 3 is one past the end. It stays in use for the writing calls below, which answer
    // kNotSupported, not kBadRecordPosition.
    rec = 3;
    EXPECT_EQ(db.ReadWholeReference(rec, ref), foreign::kBadRecordPosition);
    EXPECT_EQ(db.AddReference(rec, ref), foreign::kNotSupported);
    EXPECT_EQ(db.UpdateReference(ref), foreign::kNotSupported);
    EXPECT_EQ(db.DeleteReference(rec), foreign::kNotSupported);
    EXPECT_EQ(db.DeleteFiles(), foreign::kNotSupported);
    EXPECT_TRUE(db.IsReadOnly());
    TDBMString name;
    EXPECT_EQ(db.GetDisplayName(name), "two.tdt");
}

TEST_F(AlienAdapterTest, ListLinesSortByTheChosenColumns) {
    tdttest::TdtWriter w;
    // Author and title order disagree on purpose: record 1 has the later author but the earlier
    // title, so each sort order gives a result the other could not.
    w.AddRecord(0, tdttest::ArchiveRecord(2, 1, {{1, "Zed, A."}, {4, "Alpha"}}));
    w.AddRecord(1, tdttest::ArchiveRecord(2, 2, {{1, "Abe, B."}, {4, "Beta"}}));
    w.AddRecordSet(0, {0, 1});
    TTandrelDatabase db;
    db.SetPath(Write("list.tdt", w.Build()));
    ASSERT_EQ(db.Open(TDBMDataBase::kReadOnly), 0);
    // The array holds pairs of a field number of the converted reference, 4 for authors and 3 for
    // the title, and a direction, 1 ascending or 0 descending.
    const int32_t byAuthor[6] = {4, 1, 3, 1, 0, 1};
    db.ApplySortOrder(byAuthor);
    char a[TDBMDataBase::kListLineSize], b[TDBMDataBase::kListLineSize];
    db.GetListLine(1, a);
    db.GetListLine(2, b);
    // The sort columns sit at the front of the line, encoded so that a plain byte comparison gives
    // the order.
    EXPECT_GT(std::memcmp(a, b, TAlienFrame::kColumnBytes), 0); // "Zed" after "Abe"
    const int32_t byTitleDescending[6] = {3, 0, 0, 1, 0, 1};
    db.ApplySortOrder(byTitleDescending);
    // The lines are fetched again because the buffers still hold columns made for the previous
    // order.
    db.GetListLine(1, a);
    db.GetListLine(2, b);
    EXPECT_GT(std::memcmp(a, b, TAlienFrame::kColumnBytes), 0); // negated: "Alpha" after "Beta"
}

TEST(TandrelConverter, TableRowsNotesDatesAndPages) {
    CTandrelReferenceConverter conv;
    tdt::Record rec;
    rec.id = 0;
    rec.workformType = 2;
    rec.serial = 9;
    rec.fields[1] = "caption me"; // field 2 of workform 2 goes to the notes with its label
    rec.fields[9] = "J Tea";      // field 10: dropped into the notes before version 1024
    rec.fields[19] = "1999=spring issue";
    rec.fields[24] = "12-19";
    TDBMRefRequest all;
    for (int f = 1; f <= 37; ++f)
        all.Set(f, 255);
    TDBMReference ref;
    // 1023 and 1024 are the two sides of the version limit. The version must be set before
    // Convert, which uses it to choose the target of field 10.
    conv.SetFileVersion(1023);
    conv.Convert(rec, ref, all, 2, 2, 1);
    std::string notes, journal;
    ASSERT_TRUE(ref.GetField(6));
    ref.GetField(6)->GetPlainText(notes);
    EXPECT_NE(notes.find("Tandrel field [10]: J Tea"), std::string::npos) << notes;
    EXPECT_NE(notes.find("Author Role: caption me"), std::string::npos) << notes;
    // The cast gives null for a missing field or one of another type, so it is asserted before
    // use. "1999=spring issue" is split at the equals sign into the year and the other
    // information.
    auto *date = dynamic_cast<TDBMPubDateType *>(ref.GetField(5));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->GetDate().GetYear(), 1999);
    EXPECT_EQ(date->GetDate().GetOtherInfo().str(), "spring issue");
    std::string first, last;
    // "12-19" is split at the hyphen: field 9 gets the first page, field 10 the last.
    ASSERT_TRUE(ref.GetField(9) && ref.GetField(10));
    ref.GetField(9)->GetPlainText(first);
    ref.GetField(10)->GetPlainText(last);
    EXPECT_EQ(first + "|" + last, "12|19");

    conv.SetFileVersion(1024);
    conv.Convert(rec, ref, all, 2, 2, 1);
    ASSERT_TRUE(ref.GetField(11));
    ref.GetField(11)->GetPlainText(journal);
    EXPECT_EQ(journal, "J Tea");

    // Text without a year is not lost: the whole of it becomes the other information.
    rec.fields[19] = "no year here";
    conv.Convert(rec, ref, all, 2, 2, 1);
    date = dynamic_cast<TDBMPubDateType *>(ref.GetField(5));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->GetDate().GetOtherInfo().str(), "no year here");
}

// Mode 2 gives plain text, mode 0 RTF, and mode 1 upper-case letters, each behind a byte that
// depends on the face: 0x02 for plain text, 0x04 for Symbol. Mode 2 also turns to RTF for Symbol
// text, since plain text cannot carry the face. The literals are split because A and B are hex
// digits and would join the escape before them.
TEST(TandrelConverter, TextModes) {
    CTandrelReferenceConverter conv;
    CStyledString plain("ab");
    EXPECT_EQ(conv.ConvertText(plain, 2), "ab");
    EXPECT_EQ(conv.ConvertText(plain, 1), std::string("\x02"
                                                      "A\x02"
                                                      "B"));
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(conv.ConvertText(plain, 0).rfind("{\\rtf", 0), 0u);
    CStyledString symbol("a");
    symbol.SetRunFace(0, "Symbol");
    EXPECT_EQ(conv.ConvertText(symbol, 1), std::string("\x04"
                                                       "A"));
    EXPECT_EQ(conv.ConvertText(symbol, 2).rfind("{\\rtf", 0), 0u);
}

} // namespace
