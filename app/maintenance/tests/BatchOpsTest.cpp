// Batch operations: range checks, keyword list sort and scan, cancel, and the
// batch duplicate search handing its groups to the Duplicates list.
#include <gtest/gtest.h>

#include "BatchOps.h"
#include "DupCheck.h"
#include "ExportFixtures.h"
#include "database/model/DBMCodes.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

namespace {

// The pair "a", "B" shows that the comparison ignores case: by byte value 'B' (0x42) sorts before
// 'a' (0x61), which would give kStartAfterEnd. One empty bound leaves that side open, and only two
// empty bounds count as no range.
TEST(BatchRange, Validation) {
    EXPECT_EQ(ValidateBatchRange("", ""), BatchRangeCheck::kNoRange);
    EXPECT_EQ(ValidateBatchRange("b", "a"), BatchRangeCheck::kStartAfterEnd);
    EXPECT_EQ(ValidateBatchRange("a", "B"), BatchRangeCheck::kOk);
    EXPECT_EQ(ValidateBatchRange("a", ""), BatchRangeCheck::kOk);
    EXPECT_EQ(BatchRangeMessage(BatchRangeCheck::kNoRange), "No reference range specified.");
}

// The setting holds one character per field, and the position is the field number, so the '1' at
// index 3 of "0001" selects field 3. Text shorter than 38 characters is accepted when parsing,
// while formatting pads to the full 38.
TEST(BatchScanFields, SettingText) {
    std::string only25(38, '0');
    only25[25] = '1';
    EXPECT_EQ(ParseScanFields(only25), std::vector<int>{25});
    EXPECT_EQ(ParseScanFields("0001"), std::vector<int>{3});
    EXPECT_EQ(ParseScanFields("00"), std::vector<int>{});
    EXPECT_EQ(FormatScanFields({25}), only25);
}

using BatchOpsTest = ExportDatabase;

// Reference 2 is already in order, so it counts as processed but not as modified. The second run
// finds all three sorted and modifies none, so repeating the operation is harmless to the counts.
TEST_F(BatchOpsTest, KeywordSortWritesOnlyChangedReferences) {
    Add(RefBuilder().Id("1").Keywords({"beta", "alpha"}).ref);
    Add(RefBuilder().Id("2").Keywords({"alpha", "beta"}).ref);
    Add(RefBuilder().Id("3").Keywords({"zeta", "eta"}).ref);
    BatchResult r = RunBatch(*fDb, "1", "3", KeywordSortOperation());
    EXPECT_EQ(r.processed, 3);
    EXPECT_EQ(r.modified, 2);
    EXPECT_EQ(BatchResultMessage(r), "Batch process completed.  2 reference(s) modified.");
    BatchResult again = RunBatch(*fDb, "1", "3", KeywordSortOperation());
    EXPECT_EQ(again.modified, 0);
    std::vector<uint32_t> recs = RecordsInIdRange(*fDb, "1", "1");
    ASSERT_EQ(recs.size(), 1u);
    // Reading the reference back from the database proves that the sorted list was stored, not
    // just counted.
    TDBMReference ref;
    TDBMRecNum rec(recs[0]);
    ASSERT_EQ(fDb->ReadWholeReference(rec, ref), 0);
    EXPECT_EQ(TermsOf(ref, 7), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(BatchOpsTest, CancelStopsAfterTheCurrentReference) {
    Add(RefBuilder().Id("1").Keywords({"b", "a"}).ref);
    Add(RefBuilder().Id("2").Keywords({"b", "a"}).ref);
    // The callback returns true to cancel. With one reference done it stops the run, and the
    // change already made to that reference stays and is counted in the message.
    BatchResult r = RunBatch(*fDb, "", "9", KeywordSortOperation(),
                             [](int done, const std::string &) { return done >= 1; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.modified, 1);
    EXPECT_EQ(BatchResultMessage(r), "Batch process canceled at user's request.  1 reference(s) modified.");
}

TEST_F(BatchOpsTest, KeywordScanAddsKnownKeywords) {
    Add(RefBuilder().Id("1").Keywords({"genes"}).ref);
    uint32_t target = Add(RefBuilder().Id("2").Title("Where genes hide").ref);
    // The range covers reference 2 alone, yet the term it gains comes from reference 1: the known
    // keywords are not limited to the range being scanned.
    BatchResult r = RunBatch(*fDb, "2", "2", KeywordScanOperation({3}, false));
    EXPECT_EQ(r.modified, 1);
    TDBMReference ref;
    TDBMRecNum rec(target);
    ASSERT_EQ(fDb->ReadWholeReference(rec, ref), 0);
    EXPECT_EQ(TermsOf(ref, 7), std::vector<std::string>{"genes"});
}

TEST_F(BatchOpsTest, DuplicateSearchGroupsReachTheSink) {
    auto ref = [](const char *id) {
        RefBuilder b;
        b.Id(id).Authors({"Smith, John"}).Year(1999).Title("Same title here");
        return b.ref;
    };
    uint32_t a = Add(ref("A")), b = Add(ref("B"));
    Add(RefBuilder().Id("C").Authors({"Doe, Jane"}).Year(2001).Title("Other").ref);
    std::vector<std::vector<uint32_t>> shown;
    int shownDb = -1;
    // The sink outlives this call and captures locals by reference, so it has to be replaced
    // before the test returns.
    SetDuplicateGroupsSink([&](int dbId, const std::vector<std::vector<uint32_t>> &groups) {
        shownDb = dbId;
        shown = groups;
    });
    // Two empty bounds are accepted here and search the whole database, although
    // ValidateBatchRange reports them as kNoRange.
    BatchDuplicateResult r = RunBatchDuplicateSearch(*fDb, 3, "", "");
    SetDuplicateGroupsSink({});
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(shownDb, 3);
    EXPECT_EQ(shown, (std::vector<std::vector<uint32_t>>{{a, b}}));
}

} // namespace

namespace {

// A database whose record walk breaks off after the first reference, as a damaged index or a
// lost cursor ends one: the walkers say they could not see the whole database instead of
// working on the part they saw as if it were all.
TEST(WalkersOverAShortWalk, ReportAFailureAndChangeNothing) {
    CDBHMemoryDatabase db;
    for (const char *title : {"Neural networks in practice", "Neural networks in practice", "Other"})
        db.AddTitled(title, {"Smith, John"});
    // The walk now ends after one of the three records.
    db.walkEndsAfter = 1;

    BatchResult batch = RunBatch(db, "", "", KeywordSortOperation());
    EXPECT_EQ(batch.walkError, kDBMWalkIncomplete);
    // Zero, although one record was reached: a broken walk is detected before any reference is
    // worked on.
    EXPECT_EQ(batch.processed, 0);
    EXPECT_NE(BatchResultMessage(batch).find("could not all be read"), std::string::npos);
    int walkError = 0;
    // An empty list alone could also mean that nothing matched; the error code tells the two
    // apart.
    EXPECT_TRUE(RecordsInIdRange(db, "", "", nullptr, &walkError).empty());
    EXPECT_EQ(walkError, kDBMWalkIncomplete);

    CDupCheckProcess process;
    process.Setup(&db);
    TDBMReference probe(1);
    auto title = std::make_unique<TDBMFreeTextType>();
    title->SetText(TDBMString("Neural networks in practice"));
    probe.SetField(TDBMReference::kFieldTitle, std::move(title));
    // The first record already has the probe's title, but an incomplete walk still yields kFailed
    // rather than a verdict from partial data.
    EXPECT_EQ(process.CheckRecord(probe), DupCheckResult::kFailed);
    EXPECT_EQ(process.GetDatabaseCode(), kDBMWalkIncomplete);

    // A value of -1 lifts the limit. The same process object then finds the duplicate without a
    // second Setup, so the failure does not stick.
    db.walkEndsAfter = -1;
    EXPECT_EQ(RunBatch(db, "", "", KeywordSortOperation()).walkError, 0);
    EXPECT_EQ(process.CheckRecord(probe), DupCheckResult::kDuplicate);
}

} // namespace
