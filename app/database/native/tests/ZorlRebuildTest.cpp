// The native database rebuild: repaired IDs with their report lines and codes, removed records
// kept in the recovery file, progress, cancel and the marker an interrupted rebuild leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlDBRebuilder.h"
#include "database/native/TZorlRecordStore.h"
#include "database/native/ZorlRecords.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "kf_engine.h"

namespace {

// Damages a database on purpose, rebuilds it and checks the answer code, the report, the recovery
// file and the reopened contents. The tests fill the open database, in some cases spoil records in
// its data file, close it and hand its base path to a TZorlDBRebuilder. They then open it again to
// see what the rebuild stored. Rebuild answers 0 when it had nothing to repair, 12207 when it
// finished with repairs and 12206 when it was cancelled.
class ZorlRebuildTest : public ZorlOpenDatabase {
protected:
    // A gtest ASSERT needs a function returning void, so a failed add is only recorded here and
    // the test goes on with whatever number rec holds.
    uint32_t Add(TDBMReference ref) {
        TDBMRecNum rec;
        EXPECT_EQ(fDb->AddReference(rec, ref), 0);
        return rec.Get();
    }
    // Rewrites a stored reference record behind the keys' back, as damage would.
    void Overwrite(uint32_t recNum, TDBMReference ref) {
        // The image must carry the number of the record it replaces, whatever number the reference
        // had before.
        ref.GetRecNum() = recNum;
        char buffer[4096];
        int length = 0;
        ASSERT_EQ(fDb->Store().SerializeReference(ref, buffer, sizeof buffer, length), 0);
        TZorlDataBase::UseEngine();
        // Replaces the data record only. The keys still list the old values, and this disagreement
        // is the damage the rebuild has to settle. The call also leaves buffer in its scrambled
        // form.
        ASSERT_EQ(WriteDataRecord(fDb->GetFileNumber(TZorlDataBase::kSeqIndex),
                                  fDb->GetFileNumber(TZorlDataBase::kDataFile), buffer, recNum, length),
                  0);
    }
    // The lines are joined without a separator, so the line breaks the tests look for come from
    // the lines themselves and one search may span several of them.
    std::string Report(const TZorlDBRebuilder &r) {
        std::string all;
        for (const std::string &line : r.GetReportLines())
            all += line;
        return all;
    }
};

TEST_F(ZorlRebuildTest, DuplicateIDIsReassignedAndReported) {
    uint32_t first = Add(RefBuilder().Id("A1").Authors({"Smith, J."}).Title("First").ref);
    uint32_t second = Add(RefBuilder().Id("B2").Authors({"Jones, K."}).Title("Second").ref);
    TDBMReference stored;
    TDBMRecNum rec(second);
    ASSERT_EQ(fDb->ReadWholeReference(rec, stored), 0);
    // Field 2 is the reference ID. Once this is stored, two records say A1 while the ID key was
    // built for A1 and B2.
    static_cast<TDBMBasicSimpKeyType *>(stored.GetField(2))->SetText(TDBMString("A1"));
    Overwrite(second, stored);
    ASSERT_EQ(fDb->Close(), 0);

    TZorlDBRebuilder rebuilder;
    // A rebuilder that has not started yet answers 100, so 100 alone does not show that a rebuild
    // has run.
    EXPECT_EQ(rebuilder.GetProgressPercent(), 100);
    int lastPercent = -1;
    bool monotonic = true;
    // Called from inside Rebuild, where it samples the progress. Starting lastPercent at -1 lets a
    // first value of 0 pass; after that a percentage may stay or rise, up to 100.
    rebuilder.SetMessagePump([&] {
        int p = rebuilder.GetProgressPercent();
        monotonic = monotonic && p >= lastPercent && p <= 100;
        lastPercent = p;
    });
    ASSERT_EQ(rebuilder.Rebuild(TDBMString(fBase)), 12207);
    EXPECT_TRUE(monotonic);
    // The new ID is built from the record number: record 301 would become REASSIGNED301. The
    // reference added first keeps A1.
    std::string reassigned = "REASSIGNED" + std::to_string(second);
    EXPECT_NE(
        Report(rebuilder).find("\r\nReference " + reassigned + ":\r\n\tWas given a new Reference ID\r\n"),
        std::string::npos)
        << Report(rebuilder);
    // A duplicate ID costs no record: both references are written again and none counts as
    // unreadable.
    EXPECT_EQ(rebuilder.GetWrittenCount(), 2);
    EXPECT_EQ(rebuilder.GetUnreadableCount(), 0);
    // The replaced ID is kept in the recovery file that the report names.
    ASSERT_FALSE(rebuilder.GetRecoveryFile().empty());
    EXPECT_NE(Report(rebuilder).find(rebuilder.GetRecoveryFile()), std::string::npos);
    std::ifstream lost(rebuilder.GetRecoveryFile());
    std::stringstream kept;
    kept << lost.rdbuf();
    EXPECT_NE(kept.str().find("\"A1\""), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(OpenAfresh());
    TDBMReference a, b;
    // Records keep their numbers through a rebuild, so the numbers from before it still find both
    // references.
    TDBMRecNum ra(first), rb(second);
    ASSERT_EQ(fDb->ReadWholeReference(ra, a), 0);
    ASSERT_EQ(fDb->ReadWholeReference(rb, b), 0);
    EXPECT_EQ(TextOf(a, 2), "A1");
    EXPECT_EQ(TextOf(b, 2), reassigned);
    EXPECT_EQ(fDb->GetRecordCount(), 2u);
    EXPECT_EQ(fDb->GetZorlRefIDKey()->IDExists(TDBMString(reassigned)), 1);
    TDBMBasicSimpKeyType jones(TDBMString("Jones, K."));
    // FindTermEqual comes first because it fills in the term number of jones, which the count then
    // works from.
    ASSERT_EQ(fDb->GetKey(TDBMDataBase::kKeyAllAuthors)->FindTermEqual(jones), 0);
    EXPECT_EQ(fDb->GetKey(TDBMDataBase::kKeyAllAuthors)->CountRecordsOfTerm(jones), 1);
    ASSERT_NE(fDb->GetWordIndex(), nullptr);
    std::string subject;
    EXPECT_EQ(fDb->GetDatabaseSubject(subject), "") << "the marker is gone after a finished rebuild";
}

TEST_F(ZorlRebuildTest, CleanDatabaseRebuildsWithoutReport) {
    Add(RefBuilder().Id("A1").Authors({"Smith, J."}).Keywords({"Ions"}).Year(2001).ref);
    ASSERT_EQ(fDb->Close(), 0);
    TZorlDBRebuilder rebuilder;
    // Nothing was repaired, so the answer is 0 and not 12207, and no recovery file is named.
    EXPECT_EQ(rebuilder.Rebuild(TDBMString(fBase)), 0) << Report(rebuilder);
    EXPECT_TRUE(rebuilder.GetRecoveryFile().empty());
    ASSERT_NO_FATAL_FAILURE(OpenAfresh());
    EXPECT_EQ(fDb->GetRecordCount(), 1u);
    TDBMBasicSimpKeyType ions(TDBMString("Ions"));
    ASSERT_EQ(fDb->GetKey(TDBMDataBase::kKeyKeywords)->FindTermEqual(ions), 0);
    EXPECT_EQ(fDb->GetKey(TDBMDataBase::kKeyKeywords)->CountRecordsOfTerm(ions), 1);
}

TEST_F(ZorlRebuildTest, RemovedRecordsAreKeptInTheRecoveryFile) {
    uint32_t keep = Add(RefBuilder().Id("A1").ref);
    // A record of a kind no version writes.
    uint32_t odd = 0;
    TZorlDataBase::UseEngine();
    // Puts the new record's number into odd, with 9 as its kind. No key refers to this record; it
    // stands in the data file alone.
    ASSERT_EQ(AddSerialRecord(fDb->GetFileNumber(TZorlDataBase::kSeqIndex),
                              fDb->GetFileNumber(TZorlDataBase::kDataFile), odd, 9),
              0);
    ASSERT_EQ(fDb->Close(), 0);
    TZorlDBRebuilder rebuilder;
    EXPECT_EQ(rebuilder.Rebuild(TDBMString(fBase)), 12207);
    ASSERT_FALSE(rebuilder.GetRecoveryFile().empty());
    std::ifstream lost(rebuilder.GetRecoveryFile());
    std::stringstream kept;
    kept << lost.rdbuf();
    EXPECT_NE(kept.str().find("Record " + std::to_string(odd) + ": record of unknown kind 9"),
              std::string::npos);
    ASSERT_NO_FATAL_FAILURE(OpenAfresh());
    TDBMReference ref;
    TDBMRecNum rec(keep);
    // Removing the odd record must leave the sound reference readable under its old number.
    EXPECT_EQ(fDb->ReadWholeReference(rec, ref), 0);
}

TEST_F(ZorlRebuildTest, LostTermsAndMissingIDs) {
    uint32_t withTerm = Add(RefBuilder().Id("L1").Keywords({"Gone"}).ref);
    uint32_t noId = Add(RefBuilder().Title("No ID here").ref);
    TDBMBasicSimpKeyType gone(TDBMString("Gone"));
    ASSERT_EQ(fDb->GetKey(TDBMDataBase::kKeyKeywords)->FindTermEqual(gone), 0);
    uint32_t term = gone.GetTermNumber().Get();
    // A record image starts with its number, lowest byte first, then its kind. For term 300
    // (0x12C) this gives 2C 01 00 00 09 and three zero bytes.
    char image[8] = {char(term), char(term >> 8), char(term >> 16), char(term >> 24), 9, 0, 0, 0};
    TZorlDataBase::UseEngine();
    // The keyword's own record is now of an unknown kind, while reference L1 still points to its
    // number.
    ASSERT_EQ(WriteDataRecord(fDb->GetFileNumber(TZorlDataBase::kSeqIndex),
                              fDb->GetFileNumber(TZorlDataBase::kDataFile), image, term, 8),
              0);
    ASSERT_EQ(fDb->Close(), 0);
    TZorlDBRebuilder rebuilder;
    ASSERT_EQ(rebuilder.Rebuild(TDBMString(fBase)), 12207);
    std::string report = Report(rebuilder);
    EXPECT_NE(report.find("\r\nReference L1:\r\n\tPortions of this reference were lost\r\n"),
              std::string::npos)
        << report;
    // A missing ID is repaired in the same way as a duplicate one, with the record number in the
    // new ID.
    std::string reassigned = "REASSIGNED" + std::to_string(noId);
    EXPECT_NE(report.find("\r\nReference " + reassigned + ":\r\n\tWas given a new Reference ID\r\n"),
              std::string::npos)
        << report;
    ASSERT_NO_FATAL_FAILURE(OpenAfresh());
    TDBMReference back;
    TDBMRecNum rec(withTerm);
    ASSERT_EQ(fDb->ReadWholeReference(rec, back), 0);
    // Field 7 holds the keywords. The lost term leaves a kLostData entry in its place, so the
    // reader can see that something was there.
    EXPECT_EQ(TermsOf(back, 7), (std::vector<std::string>{TZorlDBRebuilder::kLostData}));
    TDBMRecNum other(noId);
    ASSERT_EQ(fDb->ReadWholeReference(other, back), 0);
    EXPECT_EQ(TextOf(back, 2), reassigned);
}

// A cancelled rebuild worked on a copy: the database's files are as they were and open as before.
TEST_F(ZorlRebuildTest, CancelLeavesTheDatabaseAsItWas) {
    for (int i = 0; i < 5; ++i)
        Add(RefBuilder().Id("C" + std::to_string(i)).ref);
    ASSERT_EQ(fDb->Close(), 0);
    // Taken after Close, when this session has finished writing, so that any later difference
    // comes from the rebuild.
    const std::vector<uint8_t> data = ReadAll(fBase + ".vld"), index = ReadAll(fBase + ".vlx");
    TZorlDBRebuilder rebuilder;
    int calls = 0;
    // Cancels at the second call, with the rebuild already under way. Were the pump called only
    // once, the rebuild would run to its end and the check for 12206 would fail.
    rebuilder.SetMessagePump([&] {
        if (++calls == 2)
            rebuilder.Cancel();
    });
    EXPECT_EQ(rebuilder.Rebuild(TDBMString(fBase)), 12206);
    EXPECT_TRUE(ReadAll(fBase + ".vld") == data);
    EXPECT_TRUE(ReadAll(fBase + ".vlx") == index);
    // The working copy has to go as well after a cancel.
    EXPECT_FALSE(std::filesystem::exists(fBase + ".rebuilding.vld"));
    ASSERT_NO_FATAL_FAILURE(OpenAfresh());
    EXPECT_EQ(fDb->GetRecordCount(), 5u);
    ASSERT_EQ(fDb->Close(), 0);
    TZorlDBRebuilder again;
    // Answering 0 shows that the cancelled run left nothing behind that needs repair.
    EXPECT_EQ(again.Rebuild(TDBMString(fBase)), 0) << Report(again);
    ASSERT_EQ(fDb->Open(1), 0);
    EXPECT_EQ(fDb->GetRecordCount(), 5u);
}

} // namespace
