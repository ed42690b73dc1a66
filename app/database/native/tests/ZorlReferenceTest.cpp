// Stored references of the native database: the record codec, reading with requests, adds,
// changes and deletes with their keys, undo of failed writes, sort order, list lines,
// positions, the word index and a large database read back after reopening.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "database/model/TDBMEvents.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlRecordStore.h"
#include "database/native/TZorlRefWordIdx.h"
#include "database/native/ZorlRecords.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "kf_engine.h"

namespace {

// How many references the word index lists for `word`; -1 without an index or the word.
int PostingCount(TDBMRefWordIdx *words, const char *word) {
    // SplitWords turns the text into the form the index stores, so the lookup uses the same form
    // as the words of stored references. `word` must hold at least one word, because at(0) throws
    // on an empty result. The null test comes first and keeps the call through `words` from
    // running without an index.
    uint32_t number = 0;
    if (!words || words->GetWordNumber(words->SplitWords(TDBMString(word)).at(0), number))
        return -1;
    TDBMRecNum hit;
    uint64_t fields = 0;
    int n = 0;
    // The walk ends at the first nonzero return. A word that has a number but no postings
    // therefore gives 0, which callers can tell apart from -1.
    for (int rc = words->GetFirstPosting(number, hit, fields); rc == 0;
         rc = words->GetNextPosting(number, hit, fields))
        ++n;
    return n;
}

using ZorlReferenceTest = ZorlOpenDatabase;

// Counts of everything a write touches, to see that a failed write left nothing behind.
struct Footprint {
    // These are numbers of entries, not contents. Swapping one author for another leaves a
    // footprint equal, so tests of a failed replace also read the reference back.
    uint32_t records, canon, quick, refSet, refID, authors, keywords;
    bool operator==(const Footprint &) const = default;
};

// KfGetEntryCount talks to the engine directly rather than through a database method, so UseEngine
// has to run first, as before the other direct engine calls in these tests.
Footprint FootprintOf(TZorlDataBase &db) {
    TZorlDataBase::UseEngine();
    // The values are matched to the Footprint members by position. All seven are uint32_t, so a
    // changed order would still compile and only mislabel the counts.
    return {KfGetEntryCount(db.GetFileNumber(TZorlDataBase::kSeqIndex)),
            KfGetEntryCount(db.GetFileNumber(TZorlDataBase::kCanon)),
            KfGetEntryCount(db.GetFileNumber(TZorlDataBase::kQuickSort)),
            KfGetEntryCount(db.GetFileNumber(TZorlDataBase::kRefSet)),
            KfGetEntryCount(db.GetFileNumber(TZorlDataBase::kRefID)),
            KfGetEntryCount(db.GetFileNumber(TZorlDataBase::kAuthors)),
            KfGetEntryCount(db.GetFileNumber(TZorlDataBase::kKeywords))};
}

TEST_F(ZorlReferenceTest, TypeOnlyReferenceIsNineBytes) {
    TDBMReference ref(TDBMDataBase::kGenericType);
    ref.GetRecNum() = 0x01020304;
    char buffer[64];
    int length = 0;
    ASSERT_EQ(fDb->Store().SerializeReference(ref, buffer, sizeof buffer, length), 0);
    // The record number 0x01020304 comes first, low byte first: 4, 3, 2, 1. Next is the header
    // kind 1, then a 1 with the single field present, then field number 1 with its value 33 from
    // kGenericType, and the closing zero.
    const uint8_t expected[9] = {4, 3, 2, 1, 1, 1, 1, 33, 0};
    ASSERT_EQ(length, 9);
    EXPECT_EQ(std::memcmp(buffer, expected, 9), 0);
    // A buffer one byte short overflows.
    EXPECT_EQ(fDb->Store().SerializeReference(ref, buffer, 8, length), 12020);
}

TEST_F(ZorlReferenceTest, TermsWithAttributesTakeFiveBytes) {
    TDBMReference ref(TDBMDataBase::kGenericType);
    auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
    TDBMBasicSimpKeyType a(TDBMString("A")), b(TDBMString("B"));
    // The record holds term numbers, not term texts. Setting the numbers by hand lets the codec be
    // tested without adding A and B to a key.
    a.SetTermNumber(7);
    b.SetTermNumber(8);
    b.SetTermAttribute(2);
    list->AddTerm(a);
    list->AddTerm(b);
    ref.SetField(7, std::move(list));
    char buffer[64];
    int length = 0;
    ASSERT_EQ(fDb->Store().SerializeReference(ref, buffer, sizeof buffer, length), 0);
    // 6 header bytes, field 1 (2), field 7: number, count 2, 4 + 5 bytes, closing zero.
    EXPECT_EQ(length, 6 + 2 + 1 + 1 + 4 + 5 + 1);
    // Offsets follow from the sizes: the header fills 0 to 5, field 1 takes 6 and 7, the field
    // number 7 is at 8 and the term count at 9. Term A then fills 10 to 13, term B 14 to 18, and
    // the closing zero is at 19.
    EXPECT_EQ(uint8_t(buffer[9]), 2) << "the count counts terms";
    // A term with an attribute is stored as its negated number, 8 becoming -8, followed by one
    // attribute byte. The sign tells a reader whether that fifth byte is there. The uint8_t casts
    // keep a negative char from spreading its sign over the higher bytes when they are joined.
    EXPECT_EQ(int32_t(uint8_t(buffer[14]) | uint8_t(buffer[15]) << 8 | uint8_t(buffer[16]) << 16 |
                      uint8_t(buffer[17]) << 24),
              -8);
    EXPECT_EQ(uint8_t(buffer[18]), 2);
}

TEST_F(ZorlReferenceTest, StoredRecordsThatAreNotReferences) {
    // Each row starts with record number 1 in four bytes and then breaks one rule: a header kind
    // of 5 instead of 1, a field number below 1 or above 37, a record that stops before its
    // closing zero, or a text in field 3 whose bytes run to the end of the record without a zero.
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"header kind", {1, 0, 0, 0, 5, 0, 0}},
        {"field 0", {1, 0, 0, 0, 1, 1, 0, 0}},
        {"field 38", {1, 0, 0, 0, 1, 1, 38, 0}},
        {"cut short", {1, 0, 0, 0, 1, 2, 1, 33}},
        {"text without end", {1, 0, 0, 0, 1, 1, 3, 'a', 'b'}},
    };
    // Every field from 1 to 37 is requested at the highest byte value, so a rejection cannot
    // depend on a field having been left out of the request.
    TDBMRefRequest all;
    for (int f = 1; f <= 37; ++f)
        all.Set(f, 255);
    // Damaged records give 12020, the same code that the serializer returns for a buffer that is
    // too small. The reference is made anew for each row so that nothing carries over.
    for (Case &c : cases) {
        TDBMReference ref;
        EXPECT_EQ(fDb->Store().DeserializeReference(ref, reinterpret_cast<const char *>(c.bytes.data()),
                                                    int(c.bytes.size()), all),
                  12020)
            << c.what;
    }
}

TEST_F(ZorlReferenceTest, AddReadUpdateDeleteRoundTrip) {
    // The input is untidy on purpose. The ID has blanks around it and a small letter and comes
    // back as "A1"; the blanks after commas and full stops in names and in the journal are
    // dropped, so "Jones,  K." becomes "Jones,K."; the five keywords differ only in case and
    // shrink to two.
    TDBMRecNum rec;
    TDBMReference ref = RefBuilder()
                            .Id("  a1 ")
                            .Title("Deep learning of ions")
                            .Authors({"Smith, J.", "Jones,  K."})
                            .Keywords({"Ions", "ions", "Learning", "IONS", "learning"})
                            .Year(1999, std::string(200, 'n'))
                            .Journal("J. Chem.")
                            .Text(9, "101")
                            .ref;
    ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    // The add reports the new number in `rec` and also stores it in the reference. UpdateReference
    // takes no separate number, so a reference just added can be passed to it as it is.
    EXPECT_EQ(ref.GetRecNum().Get(), rec.Get());
    // The add changes the caller's object: the list is already reduced here, before anything is
    // read back. The first spelling of each keyword stays, "Ions" rather than "ions" or "IONS".
    EXPECT_EQ(TermsOf(ref, 7), (std::vector<std::string>{"Ions", "Learning"}))
        << "repeated keywords collapse";

    // Closing and opening again makes the following reads depend on what reached the files, not on
    // values held by the session that wrote them.
    Reopen();
    TDBMReference back;
    ASSERT_EQ(fDb->ReadWholeReference(rec, back), 0);
    EXPECT_EQ(TextOf(back, 2), "A1");
    EXPECT_EQ(TextOf(back, 3), "Deep learning of ions");
    EXPECT_EQ(TermsOf(back, 4), (std::vector<std::string>{"Smith,J.", "Jones,K."}));
    EXPECT_EQ(TermsOf(back, 7), (std::vector<std::string>{"Ions", "Learning"}));
    EXPECT_EQ(TextOf(back, 9), "101");
    auto *date = dynamic_cast<TDBMPubDateType *>(back.GetField(5));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->GetDate().GetYear(), 1999);
    EXPECT_EQ(date->GetDate().GetOtherInfo().str(), std::string(200, 'n')) << "a long date note fits";
    auto *journal = dynamic_cast<TDBMJournalType *>(back.GetField(11));
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->GetText().GetString(), "J.Chem.");

    // A request byte of 1 fills only the first author; later fields still decode.
    TDBMRefRequest some;
    // The stored author list has two terms and only one is wanted. The decoder still has to step
    // over the second to find where the next field starts; field 9 coming back as "101" shows that
    // it does.
    some.Set(4, 1);
    some.Set(9, 1);
    TDBMReference part;
    ASSERT_EQ(fDb->ReadReference(rec, part, some, 0), 0);
    EXPECT_EQ(TermsOf(part, 4), (std::vector<std::string>{"Smith,J."}));
    EXPECT_EQ(TextOf(part, 9), "101");

    TDBMSimpKey *authors = fDb->GetKey(TDBMDataBase::kKeyAllAuthors);
    TDBMBasicSimpKeyType jones(TDBMString("Jones, K."));
    // FindTermEqual also puts the term number into `jones`, so it has to run before the object is
    // used for counting. The same object serves again after the update, when the count must have
    // dropped to 0.
    ASSERT_EQ(authors->FindTermEqual(jones), 0);
    EXPECT_EQ(authors->CountRecordsOfTerm(jones), 1);

    // The old author list is removed before the copy is made, so the builder starts without
    // authors. The copy keeps the record number and the other fields, which makes the update
    // replace this record with only its authors changed.
    back.SetField(4, nullptr);
    RefBuilder b;
    b.ref = back;
    b.Authors({"Brown, A."});
    ASSERT_EQ(fDb->UpdateReference(b.ref), 0);
    EXPECT_EQ(authors->CountRecordsOfTerm(jones), 0);
    TDBMReference changed;
    ASSERT_EQ(fDb->ReadWholeReference(rec, changed), 0);
    EXPECT_EQ(TermsOf(changed, 4), (std::vector<std::string>{"Brown,A."}));

    ASSERT_EQ(fDb->DeleteReference(rec), 0);
    EXPECT_EQ(fDb->GetRecordCount(), 0u);
    TDBMReference gone;
    // Deleting frees more than the record: reading the number now gives 12023, and the ID "A1" is
    // no longer in the ID key, so another reference could take it.
    EXPECT_EQ(fDb->ReadWholeReference(rec, gone), 12023);
    EXPECT_EQ(fDb->GetZorlRefIDKey()->IDExists(TDBMString("A1")), 0);
}

TEST_F(ZorlReferenceTest, StyledTextIsStoredInInternalCodeAndComesBackStyled) {
    std::string rtf;
    // The literal is split after \x02 because a hex escape takes in every hex digit that follows,
    // and the b of "bold" is one. Written in one piece, \x02b would be read as a single escape.
    fDb->GetStrHandler().CodesToRTF(std::string("A \x02"
                                                "bold\x04 word  "),
                                    rtf);
    TDBMRecNum rec;
    TDBMReference ref = RefBuilder().Id("S1").ref;
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString(rtf)));
    ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    // The stored record holds the compact codes, trailing blanks dropped.
    TZorlDataBase::UseEngine();
    int length = 0;
    ASSERT_EQ(ReadDataRecord(fDb->GetFileNumber(TZorlDataBase::kSeqIndex),
                             fDb->GetFileNumber(TZorlDataBase::kDataFile), rec, fDb->RecordBuffer(),
                             fDb->RecordBufferSize(), length),
              0);
    // The length is passed explicitly because the record contains zero bytes, the first of them in
    // its record number. A string built from the bare pointer would end there and the searches
    // would never reach the title.
    std::string stored(fDb->RecordBuffer(), size_t(length));
    EXPECT_NE(stored.find("A \x02"
                          "bold\x04 word"),
              std::string::npos);
    EXPECT_EQ(stored.find("word "), std::string::npos);
    TDBMReference back;
    ASSERT_EQ(fDb->ReadWholeReference(rec, back), 0);
    auto *title = dynamic_cast<TDBMStrFieldType *>(back.GetField(3));
    ASSERT_NE(title, nullptr);
    // The whole read turns the stored codes back into RTF, so the title is styled again, while
    // TextOf compares its wording without the styling.
    EXPECT_TRUE(title->GetText().IsRTF());
    EXPECT_EQ(TextOf(back, 3), "A bold word");
    // The quick form is plain text.
    TDBMRefRequest request;
    request.Set(3, 1);
    TDBMReference quick;
    // The last argument chooses the form: 1 asks for the quick one, where the round trip test
    // passes 0 with its partial request.
    ASSERT_EQ(fDb->ReadReference(rec, quick, request, 1), 0);
    EXPECT_EQ(static_cast<TDBMStrFieldType *>(quick.GetField(3))->GetText().GetString(), "A bold word");
}

TEST_F(ZorlReferenceTest, TooManyTermsAreRefusedBeforeAnythingIsWritten) {
    std::vector<std::string> many;
    // The names all differ, so the collapsing of repeated keywords cannot bring the list under the
    // limit. The count is stored in one byte, which makes 255 terms the most that fit and 256 the
    // first number refused.
    for (int i = 0; i < 256; ++i)
        many.push_back("Author" + std::to_string(i));
    TDBMReference ref = RefBuilder().Id("X").Keywords(many).ref;
    Footprint before = FootprintOf(*fDb);
    TDBMRecNum rec;
    EXPECT_EQ(fDb->AddReference(rec, ref), 12020);
    EXPECT_EQ(FootprintOf(*fDb), before);
    // Dropping one keyword gives exactly 255. The ID "X" is used again on purpose: had the refused
    // add left it in the ID key, this add would fail as a duplicate.
    many.pop_back();
    TDBMReference fits = RefBuilder().Id("X").Keywords(many).ref;
    ASSERT_EQ(fDb->AddReference(rec, fits), 0);
    TDBMReference back;
    ASSERT_EQ(fDb->ReadWholeReference(rec, back), 0);
    EXPECT_EQ(TermsOf(back, 7).size(), 255u);
}

// A value of another kind than its field's definition is refused with its own code
// before anything is written; stored, it would make the reference unreadable.
TEST_F(ZorlReferenceTest, ValueOfAnotherKindThanItsFieldIsRefused) {
    struct Case {
        const char *what;
        int field;
        // The value can only be moved, and the loop moves it into the reference, so each row
        // serves for one add. An `rc` of 0 marks the row that must be accepted and be readable
        // afterwards.
        std::unique_ptr<TDBMBaseRefFieldType> value;
        int rc;
    };
    std::vector<Case> cases;
    cases.push_back({"free text in the keywords", 7,
                     std::make_unique<TDBMStrFieldType>(TDBMString("Abstract text")), 12051});
    auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
    list->AddTerm(TDBMBasicSimpKeyType(TDBMString("heart")));
    cases.push_back({"keywords in the abstract", 25, std::move(list), 12051});
    cases.push_back(
        {"plain text in the abstract", 25, std::make_unique<TDBMStrFieldType>(TDBMString("Fine")), 0});
    for (Case &c : cases) {
        TDBMReference ref = RefBuilder().Id(c.what).Title("T").ref;
        // The value is marked as filled before it goes into the field, so the add meets real
        // content of the given kind and not an empty field.
        c.value->SetEmpty(0);
        ref.SetField(c.field, std::move(c.value));
        Footprint before = FootprintOf(*fDb);
        TDBMRecNum rec;
        EXPECT_EQ(fDb->AddReference(rec, ref), c.rc) << c.what;
        if (c.rc != 0) {
            EXPECT_EQ(FootprintOf(*fDb), before) << c.what;
            continue;
        }
        TDBMReference back;
        EXPECT_EQ(fDb->ReadWholeReference(rec, back), 0) << c.what;
    }
}

TEST_F(ZorlReferenceTest, FailedAddLeavesTheDatabaseAsItWas) {
    TDBMRecNum rec;
    // The stored ID "A1" and the later "a1" count as the same ID, since IDs are kept in capitals.
    // That is what makes the first case a duplicate.
    TDBMReference first = RefBuilder().Id("A1").Authors({"Old, A."}).ref;
    ASSERT_EQ(fDb->AddReference(rec, first), 0);
    Footprint before = FootprintOf(*fDb);
    size_t changes = 0;
    struct Case {
        const char *what;
        TDBMReference ref;
        int rc;
    } cases[] = {
        // The ID is taken: fails before the other keys.
        {"duplicate ID", RefBuilder().Id("a1").Authors({"New, B."}).ref, 12012},
        // An ID too long for the quick-sort entry: fails after terms, postings and the sort entry.
        {"long ID", RefBuilder().Id(std::string(240, 'Q')).Authors({"New, B."}).Keywords({"Fresh"}).ref,
         12032},
    };
    for (Case &c : cases) {
        TDBMRecNum out;
        EXPECT_EQ(fDb->AddReference(out, c.ref), c.rc) << c.what;
        EXPECT_EQ(FootprintOf(*fDb), before) << c.what;
        // Equal counts do not show which terms exist, so the author is also looked up by name.
        // Both rows bring the same new author, and a term left behind by either would be found
        // here.
        TDBMString text("New, B.");
        TDBMRecNum n;
        EXPECT_NE(fDb->GetKey(TDBMDataBase::kKeyAllAuthors)->FindTermTextEqual(text, n), 0) << c.what;
    }
    (void)changes;
    EXPECT_EQ(fDb->GetRecordCount(), 1u);
}

TEST_F(ZorlReferenceTest, DamagedTermRecordFailsTheAddInsteadOfDroppingTheTerm) {
    TDBMRecNum term;
    // The term is stored through the key alone, before any reference uses it, which gives its
    // record number for the overwrite below.
    ASSERT_EQ(fDb->GetKey(TDBMDataBase::kKeyKeywords)->AddTermText(TDBMString("Broken"), term, 0, 0), 0);
    // The term record now claims to be of another kind.
    char image[16] = {
        char(term.Get()), char(term.Get() >> 8), char(term.Get() >> 16), char(term.Get() >> 24), 9, 0};
    TZorlDataBase::UseEngine();
    ASSERT_EQ(WriteDataRecord(fDb->GetFileNumber(TZorlDataBase::kSeqIndex),
                              fDb->GetFileNumber(TZorlDataBase::kDataFile), image, term.Get(), 8),
              0);
    // The session that stored the term keeps what it wrote; the next one reads the damage.
    Reopen();
    // The baseline is taken after the damage and the reopening, so the "Broken" term already
    // counts in it. "Fine" is new, and whatever the add had stored for it must be gone again when
    // "Broken" fails.
    Footprint before = FootprintOf(*fDb);
    TDBMRecNum rec;
    TDBMReference ref = RefBuilder().Id("D1").Keywords({"Fine", "Broken"}).ref;
    EXPECT_EQ(fDb->AddReference(rec, ref), 12007);
    EXPECT_EQ(FootprintOf(*fDb), before);
}

TEST_F(ZorlReferenceTest, FailedReplaceKeepsTheStoredReference) {
    TDBMRecNum rec;
    TDBMReference ref = RefBuilder().Id("A1").Authors({"Old, A."}).Keywords({"Kept"}).Title("T").ref;
    ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    Footprint before = FootprintOf(*fDb);
    TDBMReference changed = RefBuilder().Id(std::string(240, 'Q')).Authors({"New, B."}).ref;
    // The replacement is built from scratch and has no record number yet. Without this line the
    // update would not be aimed at the stored reference.
    changed.GetRecNum() = rec;
    EXPECT_EQ(fDb->UpdateReference(changed), 12032);
    EXPECT_EQ(FootprintOf(*fDb), before);
    TDBMReference back;
    // Counts could match even if new terms had taken the place of old ones. The test therefore
    // also checks the fields, the ID key and the sort position, each of which must still belong to
    // the old version.
    ASSERT_EQ(fDb->ReadWholeReference(rec, back), 0);
    EXPECT_EQ(TextOf(back, 2), "A1");
    EXPECT_EQ(TermsOf(back, 4), (std::vector<std::string>{"Old,A."}));
    EXPECT_EQ(fDb->GetZorlRefIDKey()->IDExists(TDBMString("A1")), 1);
    TDBMRecNum at;
    ASSERT_EQ(fDb->GetRecNumAtPosition(0, at, 1), 0);
    EXPECT_EQ(at.Get(), rec.Get());
}

// ---- sort order and positions ----

std::vector<uint32_t> InSortOrder(TZorlDataBase &db) {
    std::vector<uint32_t> out;
    TDBMRecNum rec;
    for (int rc = db.GetFirstRecNum(rec, 1); rc == 0; rc = db.GetNextRecNum(rec, 1))
        out.push_back(rec.Get());
    return out;
}

TEST_F(ZorlReferenceTest, AuthorsAscendingYearsDescendingTiesByRecordNumber) {
    // The six numbers are three pairs of field and direction, 1 for ascending and 0 for
    // descending: field 4 (authors) ascending, field 5 (year) descending, and field 0 for an
    // unused third level.
    const int32_t order[6] = {4, 1, 5, 0, 0, 1};
    // The order is set while the database is still empty, so every sort entry made by the adds
    // below is built for it.
    fDb->SetStoredSortOrder(order);
    struct Row {
        const char *author;
        int year;
    } rows[] = {{"Brown", 2001}, {"Adams", 1990}, {"Brown", 2010}, {"Adams", 2005}, {"Brown", 2010}};
    std::vector<uint32_t> recs;
    for (const Row &r : rows) {
        TDBMRecNum rec;
        TDBMReference ref = RefBuilder().Authors({r.author}).Year(r.year).ref;
        ASSERT_EQ(fDb->AddReference(rec, ref), 0);
        recs.push_back(rec.Get());
    }
    TDBMRecNum rec;
    TDBMReference noAuthor = RefBuilder().Year(1950).ref;
    ASSERT_EQ(fDb->AddReference(rec, noAuthor), 0);
    // After the reference without an author come Adams 2005 (row 3) and Adams 1990 (row 1), later
    // years first. The two Browns of 2010 (rows 2 and 4) tie and follow their record numbers, and
    // Brown 2001 (row 0) is last.
    std::vector<uint32_t> expected = {rec.Get(), recs[3], recs[1], recs[2], recs[4], recs[0]};
    EXPECT_EQ(InSortOrder(*fDb), expected) << "a reference without the field comes first";
    Reopen();
    EXPECT_EQ(InSortOrder(*fDb), expected);
    // The rebuilt order is the same.
    ASSERT_EQ(fDb->RebuildSortOrderIndex(nullptr, nullptr), 0);
    EXPECT_EQ(InSortOrder(*fDb), expected);
}

TEST_F(ZorlReferenceTest, LongTitlesKeepTheirRecordNumbers) {
    const int32_t order[6] = {3, 1, 0, 1, 0, 1};
    fDb->SetStoredSortOrder(order);
    // Both titles are the same 300 letters, so the record numbers alone tell the two sort entries
    // apart. They decide the order here, and they let the delete below remove the entry of `a` and
    // leave that of `b`.
    std::string title(300, 'T');
    TDBMRecNum a, b;
    TDBMReference ra = RefBuilder().Title(title).ref, rb = RefBuilder().Title(title).ref;
    ASSERT_EQ(fDb->AddReference(a, ra), 0);
    ASSERT_EQ(fDb->AddReference(b, rb), 0);
    EXPECT_EQ(InSortOrder(*fDb), (std::vector<uint32_t>{a.Get(), b.Get()}));
    ASSERT_EQ(fDb->DeleteReference(a), 0);
    EXPECT_EQ(InSortOrder(*fDb), (std::vector<uint32_t>{b.Get()}));
}

TEST_F(ZorlReferenceTest, PositionsInBothOrders) {
    TDBMRecNum rec;
    EXPECT_EQ(fDb->GetRecordCount(), 0u);
    // An empty database answers with two different codes: 12022 for a position outside the list
    // and 12015 for a walk that has no first record.
    EXPECT_EQ(fDb->GetRecNumAtPosition(0, rec, 1), 12022);
    EXPECT_EQ(fDb->GetRecNumAtPosition(0, rec, 0), 12022);
    EXPECT_EQ(fDb->GetFirstRecNum(rec, 0), 12015);
    ASSERT_EQ(fDb->BeginWrite(), 0);
    std::vector<uint32_t> byNumber;
    for (int i = 0; i < 150; ++i) {
        // Authors in reverse so sort order and record order differ.
        char name[16];
        // Zero padding makes text order equal number order. The first reference gets A149 and the
        // last A000, so sort position `pos` belongs to byNumber[149 - pos]; position 9, for
        // example, is A009, the reference added at i = 140.
        std::snprintf(name, sizeof name, "A%03d", 149 - i);
        TDBMReference ref = RefBuilder().Authors({name}).ref;
        ASSERT_EQ(fDb->AddReference(rec, ref), 0);
        byNumber.push_back(rec.Get());
    }
    ASSERT_EQ(fDb->EndWrite(), 0);
    EXPECT_EQ(fDb->GetRecordCount(), 150u);
    // The list mixes single steps (9 to 12), long jumps forward and jumps back, and each round
    // asks in both orders. A place remembered from one request must not lead the next one, or the
    // other order, to a wrong record.
    for (uint32_t pos : {9u, 10u, 11u, 12u, 100u, 149u, 55u, 5u, 0u, 120u}) {
        ASSERT_EQ(fDb->GetRecNumAtPosition(pos, rec, 1), 0) << pos;
        EXPECT_EQ(rec.Get(), byNumber[149 - pos]) << pos;
        ASSERT_EQ(fDb->GetRecNumAtPosition(pos, rec, 0), 0) << pos;
        EXPECT_EQ(rec.Get(), byNumber[pos]) << pos;
    }
    EXPECT_EQ(fDb->GetRecNumAtPosition(150, rec, 1), 12022);
    ASSERT_EQ(fDb->GetRecNumAtPosition(3, rec, 1), 0) << "after a miss the next request seeks afresh";
    EXPECT_EQ(rec.Get(), byNumber[146]);
    std::vector<uint32_t> walked;
    for (int rc = fDb->GetFirstRecNum(rec, 0); rc == 0; rc = fDb->GetNextRecNum(rec, 0))
        walked.push_back(rec.Get());
    EXPECT_EQ(walked, byNumber);
}

TEST_F(ZorlReferenceTest, ListLinesFastAndSlow) {
    TDBMRecNum a, b;
    TDBMReference ra = RefBuilder().Id("2").Authors({"Zed"}).Year(2001).Title("beta").ref;
    TDBMReference rb = RefBuilder().Id("10").Authors({"Abel"}).Year(1999).Title("alpha").ref;
    ASSERT_EQ(fDb->AddReference(a, ra), 0);
    ASSERT_EQ(fDb->AddReference(b, rb), 0);
    char la[703], lb[703];
    // In these rows `a` is Zed, 2001, "beta" with ID 2, and `b` is Abel, 1999, "alpha" with ID 10.
    // Ascending orders by author, year or title put `b` first, and the descending ones put `a`
    // first. The ID row expects 2 before 10, so IDs go by number; plain text would put "10" first.
    struct Case {
        int32_t sortOrder[6];
        bool aFirst;
    } cases[] = {
        {{4, 1, 0, 1, 0, 1}, false}, {{4, 0, 0, 1, 0, 1}, true},  {{5, 1, 0, 1, 0, 1}, false},
        {{2, 1, 0, 1, 0, 1}, true},  {{3, 1, 0, 1, 0, 1}, false}, {{3, 0, 4, 1, 0, 1}, true},
    };
    for (const Case &c : cases) {
        // Lines are built for the order in force, so the order is applied before both are fetched.
        // Since memcmp compares them as bytes, the direction has to be worked into the line
        // itself: for a descending field the larger value must give the smaller bytes.
        fDb->ApplySortOrder(c.sortOrder);
        fDb->GetListLine(a, la);
        fDb->GetListLine(b, lb);
        ASSERT_NE(la[0], 0);
        EXPECT_EQ(std::memcmp(la, lb, 702) < 0, c.aFirst) << c.sortOrder[0] << "/" << c.sortOrder[1];
    }
    // The buffer starts with an x, so the zero found afterwards must have been written by the call
    // for a record number that does not exist.
    char none[703] = "x";
    const int32_t byAuthor[6] = {4, 1, 0, 1, 0, 1};
    fDb->ApplySortOrder(byAuthor);
    fDb->GetListLine(9999, none);
    EXPECT_EQ(none[0], 0);
}

TEST_F(ZorlReferenceTest, SortKeyTextUsesAuthorsYearAndTitle) {
    TDBMRecNum rec;
    TDBMReference ref = RefBuilder().Authors({"Abel", "Baker", "Cole"}).Year(1999).Title("Gamma").ref;
    ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    TDBMString all, first;
    fDb->SetSortKeyOptions(255, 255);
    fDb->GetSortKeyText(rec, all);
    // GetSortKeyText works with the options set last, so each text is fetched right after its own
    // setting. Only the lengths are compared; the exact text is left open apart from the two
    // closing \x01 bytes.
    fDb->SetSortKeyOptions(3, 1);
    fDb->GetSortKeyText(rec, first);
    EXPECT_GT(all.size(), first.size());
    EXPECT_EQ(all.substr(all.size() - 2), "\x01\x01");
}

// ---- word index ----

TEST_F(ZorlReferenceTest, WordIndexFollowsReferencesAndItsStamp) {
    TDBMRefWordIdx *words = fDb->GetWordIndex();
    ASSERT_NE(words, nullptr);
    TDBMRecNum rec;
    TDBMReference ref = RefBuilder().Title("Quantum dots").Text(33, "quantum").ref;
    ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    Reopen();
    // The pointer is fetched again after Reopen instead of keeping the one from before the close.
    words = fDb->GetWordIndex();
    ASSERT_NE(words, nullptr) << "the stamp matches after a clean close";
    std::string quantum = words->SplitWords(TDBMString("quantum")).at(0);
    uint32_t number = 0;
    ASSERT_EQ(words->GetWordNumber(quantum, number), 0);
    TDBMRecNum hit;
    uint64_t fields = 0;
    ASSERT_EQ(words->GetFirstPosting(number, hit, fields), 0);
    EXPECT_EQ(hit.Get(), rec.Get());
    // Bit n stands for field n: the title sets bit 3 and field 33 sets bit 33. Bit 0 is set as
    // well. The 64-bit type is needed because bit 33 lies beyond a 32-bit integer. "Quantum" and
    // "quantum" are one word, so there is a single posting and the next call returns 12016.
    EXPECT_EQ(fields, (uint64_t{1} << 3 | uint64_t{1} << 33 | 1u));
    EXPECT_EQ(words->GetNextPosting(number, hit, fields), 12016);
    ASSERT_EQ(fDb->DeleteReference(rec), 0);
    // The number found before the delete can still be asked for, but it has no postings left. A
    // first call then returns 12015, where running past the last posting gave 12016.
    EXPECT_EQ(words->GetFirstPosting(number, hit, fields), 12015);

    // A stamp that no longer matches the header drops the index at the next open.
    fDb->GetZorlWordIndex()->WriteStamp(12345);
    ASSERT_EQ(fDb->Close(), 0);
    // A fatal failure inside a helper only leaves the helper. The wrapper makes it end this test
    // too, before the database is used unopened.
    ASSERT_NO_FATAL_FAILURE(OpenAfresh());
    EXPECT_EQ(fDb->HasKey(TDBMDataBase::kKeyWordIndex), 0);
}

// Each reference's distinct words, in word order, take the next numbers when new, and every
// word lists the reference with the bits of all the fields it occurs in; words met again keep
// their numbers, whether held from earlier in the session or found after a reopen. A word key
// holds a word's first 255 bytes: two longer words that share them share a number.
TEST_F(ZorlReferenceTest, WordsAreNumberedInOrderAndPostedWithTheirFields) {
    const std::string stem(130, 'a'); // 260 bytes of comparison form
    struct Stored {
        std::string title, notes; // field 3, field 33
        bool reopenFirst;
    };
    const Stored table[] = {
        {"beta alpha beta", "alpha gamma", false},
        {"gamma delta " + stem + "b", "", false}, // one word met before, one new
        {"epsilon " + stem + "c", "zeta", false}, // shares the key of the long word before
        {"epsilon alpha", "epsilon eta", true},   // after a reopen, the held numbers gone
        {"eta theta", "iota " + stem + "d", false},
    };
    TZorlDataBase::UseEngine();
    // Numbers start at 1 and are given without gaps, so the next one is the present count of words
    // plus one. It is read before the first add and then kept up by hand.
    uint32_t next = KfGetEntryCount(fDb->GetFileNumber(TZorlDataBase::kRefWord)) + 1;
    std::map<std::string, uint32_t> numbers;                   // word key -> number
    std::map<uint32_t, std::map<uint32_t, uint64_t>> postings; // number -> rec -> fields
    std::vector<std::string> seen;
    for (const Stored &s : table) {
        if (s.reopenFirst)
            ASSERT_NO_FATAL_FAILURE(Reopen());
        // The index is fetched in each round because a reopen may just have come before it.
        TDBMRefWordIdx *words = fDb->GetWordIndex();
        ASSERT_NE(words, nullptr);
        RefBuilder b;
        b.Title(s.title);
        if (!s.notes.empty())
            b.Text(33, s.notes);
        TDBMRecNum rec;
        ASSERT_EQ(fDb->AddReference(rec, b.ref), 0) << s.title;
        // The map does two jobs: it sorts the words, which is the order in which new ones get
        // their numbers, and it joins the bits of a word found in both fields. In the first row
        // alpha has bits 3 and 33, beta only bit 3 and gamma only bit 33.
        std::map<std::string, uint64_t> fields;
        for (const std::string &w : words->SplitWords(TDBMString(s.title)))
            fields[w] |= uint64_t{1} << 3;
        for (const std::string &w : words->SplitWords(TDBMString(s.notes)))
            fields[w] |= uint64_t{1} << 33;
        for (const auto &[w, f] : fields) {
            // emplace leaves an existing entry alone and returns it, so `next` moves on only for a
            // new key. The long words ending in b, c and d are equal in their first 255 bytes and
            // all get the number of the first.
            auto [at, added] = numbers.emplace(w.substr(0, 255), next);
            next += added ? 1 : 0;
            // A plain assignment is enough because no row holds two words with the same key. If
            // one did, their bits would have to be joined here.
            postings[at->second][rec.Get()] = f | 1u;
            seen.push_back(w);
        }
    }
    TDBMRefWordIdx *words = fDb->GetWordIndex();
    // The check runs after all rows, so it also catches a later add that disturbed the postings of
    // an earlier one. Whole maps are compared, which makes an extra posting fail as well as a lost
    // one.
    for (const std::string &w : seen) {
        uint32_t number = 0;
        ASSERT_EQ(words->GetWordNumber(w, number), 0);
        EXPECT_EQ(number, numbers[w.substr(0, 255)]);
        std::map<uint32_t, uint64_t> found;
        TDBMRecNum hit;
        uint64_t f = 0;
        for (int rc = words->GetFirstPosting(number, hit, f); rc == 0;
             rc = words->GetNextPosting(number, hit, f))
            found[hit.Get()] = f;
        EXPECT_EQ(found, postings[number]) << "word number " << number;
    }
}

TEST_F(ZorlReferenceTest, WordIndexRebuildAndCancel) {
    TDBMRecNum rec;
    for (int i = 0; i < 25; ++i) {
        TDBMReference ref = RefBuilder().Title("alpha beta " + std::to_string(i)).ref;
        ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    }
    // The lambda asks the database for the index on every call, so it stays usable after the
    // rebuild and the reopening below.
    auto hitsOf = [&](const char *word) { return PostingCount(fDb->GetWordIndex(), word); };
    ASSERT_EQ(hitsOf("beta"), 25);
    ASSERT_EQ(fDb->RebuildWordIndex(nullptr, nullptr), 0);
    EXPECT_EQ(hitsOf("beta"), 25);
    Reopen();
    EXPECT_EQ(hitsOf("alpha"), 25) << "the rebuilt index is current after reopening";
    // A nonzero return stops the rebuild. With 25 references stored, the 20 is reached before the
    // work is done. The cancelled rebuild reports 12050 and leaves no word index at all, not a
    // half-filled one.
    auto cancelAt20 = [](void *, long done) { return done >= 20 ? 1 : 0; };
    EXPECT_EQ(fDb->RebuildWordIndex(cancelAt20, nullptr), 12050);
    EXPECT_EQ(fDb->HasKey(TDBMDataBase::kKeyWordIndex), 0);
}

// ---- a large database ----

TEST_F(ZorlReferenceTest, TenThousandReferencesComeBackAfterReopening) {
    constexpr int kCount = 10000;
    std::vector<uint32_t> recs;
    ASSERT_EQ(fDb->BeginWrite(), 0);
    // Every field is computed from i, so any record can be checked later from its index alone. The
    // different divisors keep authors, keywords, years and title words from repeating in step.
    for (int i = 0; i < kCount; ++i) {
        TDBMRecNum rec;
        TDBMReference ref =
            RefBuilder()
                .Id(std::to_string(i + 1))
                .Authors({"Author" + std::to_string(i % 97), "Second" + std::to_string(i % 13)})
                .Keywords({"kw" + std::to_string(i % 31)})
                .Year(1900 + i % 120)
                .Title("Title number " + std::to_string(i) + " word" + std::to_string(i % 50))
                .ref;
        ASSERT_EQ(fDb->AddReference(rec, ref), 0) << i;
        recs.push_back(rec.Get());
    }
    ASSERT_EQ(fDb->EndWrite(), 0);
    Reopen();
    EXPECT_EQ(fDb->GetRecordCount(), uint32_t(kCount));
    // The step of 37 reads 271 of the records, spread over the whole range, and shares no factor
    // with the divisors 97, 13, 31 and 50, so the samples vary in each of those fields.
    for (int i = 0; i < kCount; i += 37) {
        TDBMReference back;
        TDBMRecNum rec(recs[size_t(i)]);
        ASSERT_EQ(fDb->ReadWholeReference(rec, back), 0);
        EXPECT_EQ(TextOf(back, 2), std::to_string(i + 1));
        EXPECT_EQ(TermsOf(back, 4), (std::vector<std::string>{"Author" + std::to_string(i % 97),
                                                              "Second" + std::to_string(i % 13)}));
        EXPECT_EQ(TermsOf(back, 7), (std::vector<std::string>{"kw" + std::to_string(i % 31)}));
        EXPECT_EQ(TextOf(back, 3), "Title number " + std::to_string(i) + " word" + std::to_string(i % 50));
    }
    // Sort order: authors ascending, then year ascending (the default stored order).
    std::vector<uint32_t> order = InSortOrder(*fDb);
    ASSERT_EQ(order.size(), size_t(kCount));
    std::string lastAuthor;
    for (size_t p = 0; p < order.size(); p += 211) {
        TDBMReference back;
        TDBMRecNum rec(order[p]);
        ASSERT_EQ(fDb->ReadWholeReference(rec, back), 0);
        std::string author = TermsOf(back, 4).at(0);
        // Many references share a first author, so neighbours in the sample may be equal. The
        // comparison is by text, in which Author10 comes before Author2. The years are not checked
        // here.
        EXPECT_LE(lastAuthor, author);
        lastAuthor = author;
    }
    // By term and by word.
    TDBMBasicSimpKeyType kw(TDBMString("kw5"));
    ASSERT_EQ(fDb->GetKey(TDBMDataBase::kKeyKeywords)->FindTermEqual(kw), 0);
    // Keyword kw5 belongs to i = 5, 36, 67 and so on. The count is (10000 - 5) / 31 rounded up,
    // which the added 30 does in integer arithmetic: 10025 / 31 = 323.
    EXPECT_EQ(fDb->GetKey(TDBMDataBase::kKeyKeywords)->CountRecordsOfTerm(kw), (kCount - 5 + 30) / 31);
    // "word7" occurs where i % 50 is 7, which is 200 times. "word17" and the like are words of
    // their own and do not count.
    EXPECT_EQ(PostingCount(fDb->GetWordIndex(), "word7"), kCount / 50);
}

TEST_F(ZorlReferenceTest, RenamedTermKeepsTheSortOrderInStep) {
    TDBMRecNum a, b;
    TDBMReference ra = RefBuilder().Id("A").Authors({"Smith"}).ref,
                  rb = RefBuilder().Id("B").Authors({"Brown"}).ref;
    ASSERT_EQ(fDb->AddReference(a, ra), 0);
    ASSERT_EQ(fDb->AddReference(b, rb), 0);
    ASSERT_EQ(InSortOrder(*fDb), (std::vector<uint32_t>{b.Get(), a.Get()}));
    TDBMSimpKey *authors = fDb->GetKey(TDBMDataBase::kKeyAllAuthors);
    TDBMBasicSimpKeyType smith(TDBMString("Smith"));
    ASSERT_EQ(authors->FindTermEqual(smith), 0);
    TDBMBasicSimpKeyType renamed(TDBMString("Adams"));
    // The new text goes under the old term number. References store the number, so `a` shows
    // "Adams" on its next read without its own record being rewritten.
    renamed.SetTermNumber(smith.GetTermNumber());
    ASSERT_EQ(authors->RewriteTermAlone(renamed), 0);
    TDBMReference current;
    ASSERT_EQ(fDb->ReadWholeReference(a, current), 0);
    EXPECT_EQ(TermsOf(current, 4), (std::vector<std::string>{"Adams"}));
    // Renaming the term alone does not move the sort entry, which was built from "Smith". The call
    // therefore gets the reference as it reads now and the term with its old text. Reference `a`
    // then moves from behind Brown to the front.
    ASSERT_EQ(fDb->UpdateReferenceForTerm(current, smith, TDBMDataBase::kKeyAllAuthors), 0);
    EXPECT_EQ(InSortOrder(*fDb), (std::vector<uint32_t>{a.Get(), b.Get()}));
    EXPECT_EQ(fDb->GetRecordCount(), 2u);
}

TEST_F(ZorlReferenceTest, QuickReadsRefillTheSameValues) {
    TDBMRecNum a, b;
    TDBMReference ra = RefBuilder().Title("First title").Authors({"One"}).ref;
    TDBMReference rb = RefBuilder().Authors({"Two"}).ref;
    ASSERT_EQ(fDb->AddReference(a, ra), 0);
    ASSERT_EQ(fDb->AddReference(b, rb), 0);
    TDBMRefRequest request;
    request.Set(3, 1);
    request.Set(4, 255);
    TDBMReference ref;
    ASSERT_EQ(fDb->ReadReference(a, ref, request, 1), 0);
    // The pointer is kept to see that the second read fills the same object. Reference `b` has no
    // title, so the object must be marked empty; otherwise "First title" would seem to belong to
    // `b`.
    TDBMBaseRefFieldType *title = ref.GetField(3);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(TextOf(ref, 3), "First title");
    ASSERT_EQ(fDb->ReadReference(b, ref, request, 1), 0);
    EXPECT_EQ(ref.GetField(3), title) << "the value object is kept";
    EXPECT_TRUE(ref.GetField(3)->IsEmpty());
    EXPECT_EQ(TermsOf(ref, 4), (std::vector<std::string>{"Two"}));
    EXPECT_EQ(ref.GetRecNum().Get(), b.Get());
}

// ---- events ----

struct EventCounter : IDatabaseEventClient {
    int added = 0, updated = 0, deleted = 0;
    void OnReferenceAdded(TDBMDataBase *, TDBMReference *) override { ++added; }
    void OnReferenceUpdated(TDBMDataBase *, TDBMReference *, TDBMReference *) override { ++updated; }
    void OnReferenceDeleted(TDBMDataBase *, TDBMReference *) override { ++deleted; }
};

TEST_F(ZorlReferenceTest, EventsOnlyForSuccessfulWrites) {
    // The counter has to exist before the first write to see its event. Of the five writes, the
    // add with a taken ID and the second delete fail, which leaves one event of each kind.
    EventCounter counter; // a client registers itself for its lifetime
    TDBMRecNum rec, other;
    TDBMReference ref = RefBuilder().Id("E1").ref;
    ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    TDBMReference taken = RefBuilder().Id("E1").ref;
    EXPECT_NE(fDb->AddReference(other, taken), 0);
    ASSERT_EQ(fDb->UpdateReference(ref), 0);
    ASSERT_EQ(fDb->DeleteReference(rec), 0);
    EXPECT_NE(fDb->DeleteReference(rec), 0);
    EXPECT_EQ(counter.added, 1);
    EXPECT_EQ(counter.updated, 1);
    EXPECT_EQ(counter.deleted, 1);
}

TEST_F(ZorlReferenceTest, ChangeLogEntriesForEachWrite) {
    TDBMChangeLogMgr *log = fDb->GetChangeLogMgr();
    TDBMRecNum rec;
    TDBMReference ref = RefBuilder().Id("E1").ref;
    ASSERT_EQ(fDb->BeginWrite(), 0);
    ASSERT_EQ(fDb->AddReference(rec, ref), 0);
    ASSERT_EQ(fDb->UpdateReference(ref), 0);
    ASSERT_EQ(fDb->DeleteReference(rec), 0);
    // The entries are looked at before EndWrite, while the three writes of this group are still in
    // the current buffer. The entry for the delete must keep the record number, although the
    // record itself is gone by then.
    const TDBMChangeLogType &buffer = log->CurrentBuffer();
    ASSERT_EQ(buffer.GetCount(), 3);
    EXPECT_EQ(buffer.GetEntry(0).kind, TDBMChangeLogType::kAdded);
    EXPECT_EQ(buffer.GetEntry(1).kind, TDBMChangeLogType::kUpdated);
    EXPECT_EQ(buffer.GetEntry(2).kind, TDBMChangeLogType::kDeleted);
    EXPECT_EQ(buffer.GetEntry(2).recNum, rec.Get());
    ASSERT_EQ(fDb->EndWrite(), 0);
}

} // namespace

namespace {

// Every record number in one pass is the record-order walk's list, with deletions.
TEST_F(ZorlReferenceTest, AllRecordNumbersInOnePassAreTheWalksOwn) {
    std::vector<uint32_t> none;
    ASSERT_EQ(fDb->GetAllRecNums(none), 0);
    EXPECT_TRUE(none.empty());
    std::vector<uint32_t> made;
    for (int i = 0; i < 30; ++i) {
        TDBMReference ref = RefBuilder().Id("P" + std::to_string(i)).Title("T").ref;
        TDBMRecNum rec;
        ASSERT_EQ(fDb->AddReference(rec, ref), 0);
        made.push_back(rec.Get());
    }
    // The first, one inner and the last record are deleted, so the numbers have a gap inside and
    // are missing at both ends. Of the 30 made, 27 remain.
    for (size_t i : {0u, 7u, 29u}) {
        TDBMRecNum gone(made[i]);
        ASSERT_EQ(fDb->DeleteReference(gone), 0);
    }
    // The list starts with a 42 that is no result of the call, to show that GetAllRecNums adds to
    // the vector and does not clear it.
    std::vector<uint32_t> walked, listed{42};
    TDBMRecNum rec;
    for (int rc = fDb->GetFirstRecNum(rec, 0); rc == 0; rc = fDb->GetNextRecNum(rec, 0))
        walked.push_back(rec.Get());
    ASSERT_EQ(fDb->GetAllRecNums(listed), 0);
    ASSERT_EQ(walked.size(), 27u);
    walked.insert(walked.begin(), 42); // appended after what the list held
    EXPECT_EQ(listed, walked);
}

} // namespace
