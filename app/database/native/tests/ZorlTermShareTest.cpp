// The room a key keeps for its terms' texts follows the number of terms it holds: a key with
// more terms than the fixed share holds keeps them all once read (within half the budget), and
// a budget of 0 keeps nothing.
#include <gtest/gtest.h>

#include <string>

#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/ZorlCacheBudget.h"
#include "database/native/ZorlEngine.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "kf_context.h"

namespace {

class ZorlTermShareTest : public ZorlOpenDatabase {
protected:
    void SetUp() override {
        fSavedBudget = ZorlCacheBudget();
        ZorlOpenDatabase::SetUp();
    }
    void TearDown() override {
        ZorlOpenDatabase::TearDown();
        SetZorlCacheBudget(fSavedBudget);
    }

    // Stores `count` authors and answers their term numbers.
    std::vector<TDBMRecNum> StoreAuthors(TDBMSimpKey *authors, int count) {
        std::vector<TDBMRecNum> numbers;
        EXPECT_EQ(fDb->BeginWrite(), 0);
        for (int i = 0; i < count; ++i) {
            TDBMRecNum stored;
            EXPECT_EQ(authors->AddTermText(TDBMString("Author" + std::to_string(i) + ",A."), stored, 0, 0),
                      0);
            numbers.push_back(stored);
        }
        EXPECT_EQ(fDb->EndWrite(), 0);
        return numbers;
    }

    // The index nodes and bytes the engine is asked for while every term's text is read.
    static uint64_t RequestsToReadAll(TDBMSimpKey *authors, const std::vector<TDBMRecNum> &numbers) {
        KfEngineContext *engine = ZorlEngineContext();
        const uint64_t before = engine->nodeRequests + engine->bytesRead;
        for (size_t i = 0; i < numbers.size(); ++i) {
            TDBMString text;
            TDBMRecNum number = numbers[i];
            EXPECT_EQ(authors->ReadTermText(text, number), 0);
            EXPECT_EQ(text.GetString(), "Author" + std::to_string(i) + ",A.");
        }
        return engine->nodeRequests + engine->bytesRead - before;
    }

    size_t fSavedBudget = 0;
};

TEST_F(ZorlTermShareTest, AKeyWithMoreTermsThanTheFixedShareKeepsThemAll) {
    // A 1 MB budget: an eighth (128 KB) holds the table of fewer than 4,000 terms, half the
    // budget well over the room of 6,000.
    SetZorlCacheBudget(size_t(1) << 20);
    TDBMSimpKey *authors = fDb->GetKey(TDBMDataBase::kKeyAllAuthors);
    const std::vector<TDBMRecNum> numbers = StoreAuthors(authors, 6000);
    EXPECT_GT(RequestsToReadAll(authors, numbers), 0u);
    EXPECT_EQ(RequestsToReadAll(authors, numbers), 0u) << "read again from the term records";
    EXPECT_EQ(RequestsToReadAll(authors, numbers), 0u);
}

TEST(ZorlKeyCacheShare, FollowsTheTermsBetweenTheShareAndHalfTheBudget) {
    const size_t saved = ZorlCacheBudget();
    SetZorlCacheBudget(size_t(64) << 20);
    const size_t share = ZorlCacheShare(), budget = ZorlCacheBudget();
    struct Case {
        size_t terms, share;
    } cases[] = {
        {0, share},
        {1000, share},
        {share / kZorlTermCacheBytesPerTerm * 2, share * 2},
        {budget / 2 / kZorlTermCacheBytesPerTerm, budget / 2},
        {budget, budget / 2}, // a key of more terms than fit stays within half the budget
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZorlKeyCacheShare(c.terms), c.share) << c.terms;
    SetZorlCacheBudget(0);
    EXPECT_EQ(ZorlKeyCacheShare(1000000), 0u) << "a budget of 0 keeps nothing";
    SetZorlCacheBudget(saved);
}

} // namespace
