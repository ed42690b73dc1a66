/*
 * Checks that write and read brackets end exactly what they began. The tests open brackets on a
 * database that counts them: a successful begin adds one and an end takes one away, so 0
 * afterwards means the calls were paired. Its two codes choose what a begin and a write end
 * answer.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "database/model/TDBMBracket.h"

namespace {

// Counts the brackets begun and ended; a begin can be made to fail.
class CountingDatabase : public TDBMDataBase {
public:
    // A failing begin leaves the count alone, so an end wrongly called after it would show as -1.
    int BeginWrite() override { return beginCode ? beginCode : (++writes, 0); }
    int EndWrite() override { return --writes, endCode; }
    int BeginRead() override { return beginCode ? beginCode : (++reads, 0); }
    int EndRead() override { return --reads, 0; }
    int writes = 0, reads = 0, beginCode = 0, endCode = 0;
};

TEST(Bracket, EndsOnEveryPathOut) {
    CountingDatabase db;
    {
        TDBMWriteBracket write(db);
        TDBMReadBracket read(db);
        EXPECT_TRUE(write.IsOpen());
        EXPECT_EQ(db.writes, 1);
        EXPECT_EQ(db.reads, 1);
    }
    EXPECT_EQ(db.writes, 0);
    EXPECT_EQ(db.reads, 0);
    try {
        TDBMWriteBracket write(db);
        // Unwinding destroys the bracket before the handler runs.
        throw std::runtime_error("out");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(db.writes, 0);
}

TEST(Bracket, EndAnswersTheEndsCodeOnce) {
    CountingDatabase db;
    db.endCode = 11012;
    TDBMWriteBracket write(db);
    EXPECT_EQ(write.End(), 11012);
    EXPECT_EQ(write.End(), 0); // already ended: nothing more
    EXPECT_EQ(db.writes, 0);
}

TEST(Bracket, AFailedBeginIsNeverEnded) {
    CountingDatabase db;
    db.beginCode = 12003;
    {
        TDBMWriteBracket write(db);
        EXPECT_FALSE(write.IsOpen());
        EXPECT_EQ(write.BeginResult(), 12003);
    }
    EXPECT_EQ(db.writes, 0); // EndWrite was not called
}

} // namespace
