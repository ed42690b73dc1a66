// New reference IDs through a handle on a real native database: the next free number,
// and IDs from the first author and the year with a letter suffix once taken.
#include <gtest/gtest.h>

#include "database/access/CDBHDatabase.h"
#include "database/testsupport/ZorlTestReferences.h"

namespace {

// Asks a handle for new reference IDs while the engine of the base fixture sits inside that
// handle. Each test picks the numbering mode through a process-wide source, stores references with
// chosen IDs and compares the next proposal. TearDown clears the mode source and the ID maker, and
// empties the handle before the base fixture cleans up.
class NativeRefID : public ZorlOpenDatabase {
protected:
    void SetUp() override {
        ZorlOpenDatabase::SetUp();
        RegisterNativeRefIDMaker();
        handle.SetDatabase(std::move(fDb));
    }
    void TearDown() override {
        SetRefIDModeSource({});
        SetRefIDMakerCreator({});
        handle.SetDatabase(nullptr);
        ZorlOpenDatabase::TearDown();
    }
    void Store(RefBuilder b) {
        TDBMRecNum rec;
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_EQ(handle.AddReference(rec, b.ref), 0);
    }
    // Proposes an ID without storing it, so a test that wants the ID taken has to call Store
    // itself.
    std::string Make(TDBMReference &ref) {
        TDBMBasicSimpKeyType out;
        EXPECT_EQ(handle.MakeReferenceID(ref, out), 0);
        return out.GetText().GetString();
    }
    CDBHDatabase handle;
};

TEST_F(NativeRefID, NumericIDsFollowTheHighestNumber) {
    SetRefIDModeSource([] { return 0; });
    TDBMReference ref(TDBMDataBase::kGenericType);
    EXPECT_EQ(Make(ref), "1") << "an empty database starts at 1";
    for (const char *id : {"7", "12", "ABC"})
        Store(RefBuilder().Id(id).Title(id));
    EXPECT_EQ(Make(ref), "13") << "text IDs do not count; 12 is the highest number";
    Store(RefBuilder().Id("13").Title("13"));
    EXPECT_EQ(Make(ref), "14");
}

TEST_F(NativeRefID, TextIDsTakeALetterWhenTaken) {
    SetRefIDModeSource([] { return 1; });
    struct Case {
        std::vector<std::string> authors;
        int year;
        std::string stored; // stored before asking ("" for none)
        std::string expected;
    };
    // The cases share one database and build on each other: by the third, SMITH1999 and SMITH1999A
    // are both stored, so B is next. A new year starts again without a letter.
    const Case cases[] = {
        {{"Smith, J."}, 1999, "", "SMITH1999"},
        {{"Smith, J."}, 1999, "SMITH1999", "SMITH1999A"},
        {{"Smith, J."}, 1999, "SMITH1999A", "SMITH1999B"},
        {{"Smith, J."}, 2001, "", "SMITH2001"},
        {{}, 1999, "", "ANON1999"},
    };
    for (const Case &c : cases) {
        if (!c.stored.empty())
            Store(RefBuilder().Id(c.stored).Title(c.stored));
        RefBuilder b;
        if (!c.authors.empty())
            b.Authors(c.authors);
        b.Year(c.year);
        EXPECT_EQ(Make(b.ref), c.expected) << (c.authors.empty() ? "" : c.authors[0]) << " " << c.year;
    }
}

} // namespace
