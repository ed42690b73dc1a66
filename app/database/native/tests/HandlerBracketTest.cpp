// The scoped bracket of the native transaction handler: ended when its scope is left, ended
// once only when the caller ends it early, inside a bracket begun by hand.
#include <gtest/gtest.h>

#include "database/native/TZorlTransaction.h"
#include "database/testsupport/ZorlTestReferences.h"

namespace {

class HandlerBracket : public ZorlOpenDatabase {
protected:
    TDBMFileTransactionHandler &Handler() { return *fDb->GetTransactionHandler(); }
};

TEST_F(HandlerBracket, EndsOnLeavingItsScopeAndOnlyOnce) {
    TDBMFileTransactionHandler &h = Handler();
    ASSERT_EQ(h.GetWriteDepth(), 0);
    {
        int rc = -1;
        TZorlHandlerBracket bracket(h, TZorlHandlerBracket::kWrite, rc);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(h.GetWriteDepth(), 1);
    }
    EXPECT_EQ(h.GetWriteDepth(), 0) << "leaving the scope ends the bracket";

    // Inside a bracket begun by hand, ending early and then leaving the scope must give back
    // one level only, or the outer bracket would be ended behind its owner's back.
    int outer = 0;
    h.BeginWrite(&outer);
    ASSERT_EQ(outer, 0);
    {
        int rc = 0;
        TZorlHandlerBracket bracket(h, TZorlHandlerBracket::kWrite, rc);
        ASSERT_EQ(h.GetWriteDepth(), 2);
        bracket.End(rc);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(h.GetWriteDepth(), 1);
    }
    EXPECT_EQ(h.GetWriteDepth(), 1);
    h.EndWrite(&outer);
    EXPECT_EQ(outer, 0);
    EXPECT_EQ(h.GetWriteDepth(), 0);
}

} // namespace
