// Import into a shared native database as the program opens every database (sharing mode 2,
// opened as allowed, no outer write bracket): a generated VUZ file of many references is
// stored whole, every reference reads back equal by its ID and the indexes pass the
// database's structure check.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CapParse.h"
#include "CapShippedFilters.h"
#include "CapStatus.h"
#include "CapWriteBatch.h"
#include "ImportTestEnv.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

using namespace importtest;

using namespace importtest;

namespace {

// References CI imports; the stress program under bench/ imports 10,000 and bench/import
// 100,000.
constexpr int kReferences = 500;

std::string Title(int i) {
    return "Shared import reference " + std::to_string(i);
}

std::string GeneratedVuz(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "TY  - JOUR\r\nID  - G" + std::to_string(i) + "\r\n";
        for (int a = 0; a <= i % 4; ++a)
            text += "A1  - Writer" + std::to_string(i * 3 + a) + ", Q.\r\n";
        text += "T1  - " + Title(i) + "\r\n";
        text += "JF  - Journal of Imports " + std::to_string(i % 40) + "\r\n";
        text += "Y1  - " + std::to_string(1900 + i % 120) + "///\r\n";
        text += "KW  - keyword" + std::to_string(i % 90) + "; subject " + std::to_string(i) + "\r\n";
        text += "ER  - \r\n\r\n";
    }
    return text;
}

class SharedImport : public ImportEnv {
protected:
    void TearDown() override {
        SetSharingMode(1);
        ImportEnv::TearDown();
    }
};

TEST_F(SharedImport, GeneratedFileIsStoredWholeAndReadsBack) {
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kVuzFilterFile)), 0);
    std::string base = Path("Shared");
    {
        SetSharingMode(1);
        TZorlDataBase made;
        made.SetPath(base);
        ASSERT_EQ(made.Create(TDBMDataBase::kReadWriteExclusive), 0);
        ASSERT_EQ(made.Close(), 0);
    }
    SetSharingMode(2);
    WriteFile(Path("many.vuz"), GeneratedVuz(kReferences));
    auto db = std::make_unique<TZorlDataBase>();
    db->SetPath(base);
    ASSERT_EQ(db->Open(TDBMDataBase::kAccessAsAllowed), 0);
    ASSERT_EQ(db->GetAccessMode(), TDBMDataBase::kReadWriteShared);
    CCapParse parse;
    parse.fSortKeywords = 0;
    ASSERT_EQ(parse.ImportFile(Path("many.vuz"), &filter, db.get()), 0);
    EXPECT_EQ(parse.Imported(), kReferences);
    std::string problem;
    EXPECT_EQ(db->VerifyFiles(&problem), 0) << problem;
    ASSERT_EQ(db->Close(), 0);

    db = std::make_unique<TZorlDataBase>();
    db->SetPath(base);
    ASSERT_EQ(db->Open(TDBMDataBase::kAccessAsAllowed), 0);
    EXPECT_EQ(db->GetRecordCount(), uint32_t(kReferences));
    EXPECT_EQ(db->VerifyFiles(&problem), 0) << problem;
    ASSERT_EQ(db->BeginRead(), 0);
    for (int i = 1; i <= kReferences; ++i) {
        TDBMRecNum rec;
        TDBMString id("G" + std::to_string(i));
        ASSERT_EQ(db->GetRefIDKey()->FindTermTextEqual(id, rec), 0) << i;
        TDBMReference ref;
        ASSERT_EQ(db->ReadWholeReference(rec, ref), 0) << i;
        std::string title;
        ref.GetField(3)->GetPlainText(title);
        ASSERT_EQ(title, Title(i));
    }
    EXPECT_EQ(db->EndRead(), 0);
    // The record order walks every reference too.
    int walked = 0;
    TDBMRecNum rec;
    for (int rc = db->GetFirstRecNum(rec, 1); rc == 0; rc = db->GetNextRecNum(rec, 1))
        ++walked;
    EXPECT_EQ(walked, kReferences);
    EXPECT_EQ(db->Close(), 0);
}

// An import target that records its write batches: every reference must be added inside
// one, no batch may stay open when the import answers, and a batch that cannot be stored
// must make the import fail.
class BatchRecorder : public CDBHMemoryDatabase {
public:
    BatchRecorder() : CDBHMemoryDatabase(kImportTarget) {}
    int BeginWriteBatch() override {
        ++begun;
        open = true;
        inBatch = 0;
        return 0;
    }
    int EndWriteBatch() override {
        open = false;
        ++ended;
        sizes.push_back(inBatch);
        return ended == failEnd ? 12047 : 0;
    }
    int AddReference(TDBMRecNum &recOut, TDBMReference &ref) override {
        addsOutside += open ? 0 : 1;
        ++added;
        largest = std::max(largest, ++inBatch);
        if (slow)
            std::this_thread::sleep_for(std::chrono::microseconds(600));
        return CDBHMemoryDatabase::AddReference(recOut, ref);
    }
    std::vector<int> sizes; // references of each batch ended
    bool slow = false;      // each reference takes a while to store
    int begun = 0, ended = 0, failEnd = 0, addsOutside = 0, added = 0, inBatch = 0, largest = 0;
    bool open = false;
};

// Asks to cancel once the target holds the given number of references (0: never).
class CancelAfter : public CCapDisplay {
public:
    CancelAfter(const BatchRecorder &target, int references) : fTarget(target), fReferences(references) {}
    int IsCancelRequested() override { return fReferences > 0 && fTarget.added >= fReferences; }

private:
    const BatchRecorder &fTarget;
    int fReferences;
};

TEST_F(SharedImport, ReferencesAreStoredInBatchesThatEndBeforeTheAnswer) {
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kVuzFilterFile)), 0);
    WriteFile(Path("batches.vuz"), GeneratedVuz(4500));
    struct Case {
        const char *name;
        int cancelAt; // cancel once this many references are stored (0 never)
        int failEnd;  // this end of a batch fails (0 none)
        int answer;
        int imported;
    };
    const Case cases[] = {
        {"whole file", 0, 0, 0, 4500},
        {"cancelled inside the second batch", 2700, 0, kCapCanceledByUser, 2700},
        {"a batch that cannot be stored", 0, 2, kCapAddReferenceFailed, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BatchRecorder target;
        target.failEnd = c.failEnd;
        CancelAfter display(target, c.cancelAt);
        CCapParse parse;
        parse.SetDisplay(&display);
        EXPECT_EQ(parse.ImportFile(Path("batches.vuz"), &filter, &target), c.answer);
        if (c.imported >= 0) {
            EXPECT_EQ(parse.Imported(), c.imported);
        }
        EXPECT_EQ(target.addsOutside, 0);
        EXPECT_FALSE(target.open);
        EXPECT_EQ(target.begun, target.ended);
        EXPECT_GT(target.begun, 1);
        EXPECT_LE(target.largest, CCapWriteBatch::kBatchReferences);
    }
}

// Where batches end decides what the files hold, so an import of the same file must end them
// at the same references however long storing takes: a slow target gets the same batches.
TEST_F(SharedImport, BatchesEndAtTheSameReferencesHoweverLongStoringTakes) {
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kVuzFilterFile)), 0);
    const int n = 2 * CCapWriteBatch::kBatchReferences + 300;
    WriteFile(Path("steady.vuz"), GeneratedVuz(n));
    for (bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow target" : "fast target");
        BatchRecorder target;
        target.slow = slow;
        CCapParse parse;
        EXPECT_EQ(parse.ImportFile(Path("steady.vuz"), &filter, &target), 0);
        EXPECT_EQ(target.sizes, (std::vector<int>{CCapWriteBatch::kBatchReferences,
                                                  CCapWriteBatch::kBatchReferences, 300}));
    }
}

} // namespace
