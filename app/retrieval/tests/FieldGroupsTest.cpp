// Field groups: indexed lines, key-kind walks by database, field walks and read marks.
#include <algorithm>

#include <gtest/gtest.h>

#include "TRTEFieldGroups.h"
#include "database/access/RTECodes.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMReference.h"

namespace {

// A database model with chosen keys and a definition whose field 4 names a key kind.
class KeyedDatabase : public TDBMDataBase {
public:
    // The keys are the kinds that HasKey reports, and authorKind is the kind named by field 4 of
    // the generic type. The two are independent, so a test can name a kind and choose which others
    // exist beside it. The base class gets a pointer to fDef, which is a member and so lives as
    // long as the model.
    KeyedDatabase(std::vector<int> keys, int authorKind) : fDef(true), fKeys(std::move(keys)) {
        auto type = std::make_unique<TDBMRefDefType>();
        TDBMFieldDefType *f = NewFieldDef(fDef.GetFieldDefPool());
        f->SetKeyKind(authorKind);
        type->SetField(4, f);
        fDef.SetRefType(kGenericType, std::move(type));
        SetDatabaseDef(&fDef);
    }
    int HasKey(int kind) const override { return std::find(fKeys.begin(), fKeys.end(), kind) != fKeys.end(); }

private:
    TDBMDatabaseDef fDef;
    std::vector<int> fKeys;
};

TEST(FieldGroups, IndexedLines) {
    // The group codes 1 to 12 are split between this list and the next, with none left out.
    for (int code : {1, 2, 3, 4, 9, 10, 11})
        EXPECT_TRUE(IsIndexed(1, code)) << code;
    for (int code : {5, 6, 7, 8, 12})
        EXPECT_FALSE(IsIndexed(1, code)) << code;
    for (int f = 1; f <= 37; ++f)
        EXPECT_EQ(IsIndexed(2, f), f == 2 || f == 4 || f == 5 || f == 7 || f == 11 || f == 14 || f == 24)
            << f;
    // A kind other than 1 or 2 is not indexed, even with a code that is indexed for groups.
    EXPECT_FALSE(IsIndexed(0, 1));
}

TEST(FieldGroups, KeyKindsFollowTheAuthorKeysOfTheDatabase) {
    using V = std::vector<int>;
    KeyedDatabase one(V{8, 2, 3, 6, 7}, 8);
    // Kind 8 serves the authors alone here, while a database with kinds 1 and 5 needs both walked.
    EXPECT_EQ(TRTEGeneralToSpecific::KeyKinds(&one, 1, 1), V({8}));
    EXPECT_EQ(TRTEGeneralToSpecific::KeyKinds(&one, 1, 11), V({8, 2, 3, 6, 7}));
    KeyedDatabase split(V{1, 5, 2}, 1);
    EXPECT_EQ(TRTEGeneralToSpecific::KeyKinds(&split, 1, 1), V({1, 5}));
    EXPECT_EQ(TRTEGeneralToSpecific::KeyKinds(&split, 1, 11), V({1, 5, 2, 3, 6, 7}));
    KeyedDatabase alone(V{1}, 1);
    // Without key 5 in the database, kind 5 drops out. Kinds 2, 3, 6 and 7 are listed all the
    // same, although this model has none of them.
    EXPECT_EQ(TRTEGeneralToSpecific::KeyKinds(&alone, 1, 11), V({1, 2, 3, 6, 7}));
    EXPECT_EQ(TRTEGeneralToSpecific::KeyKinds(&alone, 2, 4), V({1}));
    EXPECT_EQ(TRTEGeneralToSpecific::KeyKinds(&alone, 1, 9), V({0}));
}

TEST(FieldGroups, WalkerCodes) {
    TRTEGeneralToSpecific w;
    int k = 0, f = 0;
    // Before Init the walker answers with a code of its own, distinct from that for a missing code
    // or an empty walk.
    EXPECT_EQ(w.FirstKeyKind(k), rte::kWalkerNotInitialised);
    w.Init(nullptr, 1, 0);
    EXPECT_EQ(w.FirstField(f), rte::kWalkerNoCode);
    w.Init(nullptr, 1, 5);
    // Code 5 has no key kind but does have fields, so the two walks can end differently for one
    // line.
    EXPECT_EQ(w.FirstKeyKind(k), rte::kNoKeyKind);
    ASSERT_EQ(w.FirstField(f), 0);
    EXPECT_EQ(f, 3);
    ASSERT_EQ(w.NextField(f), 0);
    ASSERT_EQ(w.NextField(f), 0);
    // The group has three fields, from 3 to 23; the fourth call reports the end.
    EXPECT_EQ(f, 23);
    EXPECT_EQ(w.NextField(f), rte::kNoFurtherField);
    w.Init(nullptr, 1, 9);
    EXPECT_EQ(w.FirstField(f), rte::kNoFields);
    // For kind 2 the code is the field itself, so the walk has one step.
    w.Init(nullptr, 2, 4);
    ASSERT_EQ(w.FirstField(f), 0);
    EXPECT_EQ(w.NextField(f), rte::kNoFurtherField);
}

TEST(FieldGroups, AllIndexedAndNonIndexedFields) {
    using V = std::vector<int>;
    EXPECT_EQ(TRTEGeneralToSpecific::Fields(1, 11), V({2, 4, 5, 7, 11, 14, 24}));
    V non = TRTEGeneralToSpecific::Fields(1, 12);
    EXPECT_EQ(non.front(), 3);
    EXPECT_NE(std::find(non.begin(), non.end(), 8), non.end());
    EXPECT_NE(std::find(non.begin(), non.end(), 28), non.end());
    TDBMRefRequest req;
    TRTEGeneralToSpecific::MarkFieldsToRead(1, 12, req);
    EXPECT_EQ(req.Get(1), 0);
    // Fields 8 and 28 belong to the group, as checked above, yet are not marked for reading; field
    // 3 is marked as text.
    EXPECT_EQ(req.Get(8), 0);
    EXPECT_EQ(req.Get(28), 0);
    EXPECT_EQ(req.Get(3), rte::kReadText);
    EXPECT_EQ(req.Get(4), 0);
    TDBMRefRequest authors;
    TRTEGeneralToSpecific::MarkFieldsToRead(1, 1, authors);
    EXPECT_EQ(authors.Get(14), rte::kReadIndexed);
}

TEST(FieldGroups, WordIndexCoverage) {
    // One shared field is enough for an intersection.
    EXPECT_TRUE(TRTEGeneralToSpecific::FieldsIntersect(1, 5, uint64_t{1} << 13));
    EXPECT_FALSE(TRTEGeneralToSpecific::FieldsIntersect(1, 5, uint64_t{1} << 6));
    TDBMRefRequest titles;
    TRTEGeneralToSpecific::MarkFieldsToRead(1, 5, titles);
    EXPECT_TRUE(TRTEGeneralToSpecific::AllMarkedFieldsWordIndexed(titles));
    // Marking field 28 is enough to turn the answer to false.
    TRTEGeneralToSpecific::MarkFieldsToRead(2, 28, titles);
    EXPECT_FALSE(TRTEGeneralToSpecific::AllMarkedFieldsWordIndexed(titles));
    // With nothing marked, no field can fail the test, so the answer is true.
    EXPECT_TRUE(TRTEGeneralToSpecific::AllMarkedFieldsWordIndexed(TDBMRefRequest()));
}

} // namespace
