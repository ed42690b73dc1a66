/*
 * Checks that each lock object changes a display setting when it is built and puts the earlier
 * value back when it is destroyed, also when an exception ends the command. The inner braces in
 * the tests decide when a lock is destroyed, so checks inside them see the locked state and checks
 * after them the restored one. The fixture supplies a file-based application as the host, which
 * the wait cursor lock needs even though it takes no document.
 */
#include "ScopedLocks.h"
#include "CommandsFixture.h"
#include "DocumentObject.h"
#include "HostAccess.h"

#include <stdexcept>

using namespace penroost;

namespace {

class ScopedLocksTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        app = wordproc::CreateFileApplication();
        app->SetVersion(u"12.0");
        SetHostApplication(app);
        doc = app->GetDocuments()->Add();
        object = std::make_shared<WTDocumentImp>(app, doc);
    }
    void TearDown() override {
        // The document object is released while the host is still set; the host is cleared
        // afterwards so that the next test does not inherit it.
        object.reset();
        SetHostApplication(nullptr);
        CommandsTest::TearDown();
    }
    std::shared_ptr<wordproc::Application> app;
    std::shared_ptr<wordproc::Document> doc;
    std::shared_ptr<WTDocumentImp> object;
};

TEST_F(ScopedLocksTest, ScreenUpdatingIsRestoredAsItWas) {
    {
        CScreenUpdatingLock lock(*object);
        EXPECT_FALSE(app->ScreenUpdating());
    }
    EXPECT_TRUE(app->ScreenUpdating());

    app->SetScreenUpdating(false); // already off before the command
    {
        // Updating is already off here, so the outer lock must end with off and not simply switch
        // it on. The forced lock turns it on for a dialog and returns to off, and the whole
        // nesting costs one screen refresh.
        CScreenUpdatingLock lock(*object);
        {
            CForceScreenUpdatingLock dialog(*object, true);
            EXPECT_TRUE(app->ScreenUpdating());
        }
        EXPECT_FALSE(app->ScreenUpdating());
    }
    EXPECT_FALSE(app->ScreenUpdating());
    EXPECT_EQ(app->ScreenRefreshes(), 1);
}

TEST_F(ScopedLocksTest, RevisionsViewOnNewerHostsLeavesTheUsersViewAsItWas) {
    doc->SetViewRevisionsView(1); // original, not final
    try {
        CRevisionsViewLock lock(*object);
        EXPECT_FALSE(doc->ViewShowRevisionsAndComments());
        EXPECT_EQ(doc->ViewRevisionsView(), 0);
        // What was shown before is kept in the document's state, where code running under the lock
        // can read it.
        EXPECT_TRUE(object->GetState().revisionsWereShown);
        // Leaves the block by exception, so the lock is undone by stack unwinding and not by a
        // normal end of scope.
        throw std::runtime_error("the command failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(doc->ViewShowRevisionsAndComments());
    EXPECT_EQ(doc->ViewRevisionsView(), 1);
    EXPECT_TRUE(doc->ShowRevisions()); // the document's own setting is not touched
}

TEST_F(ScopedLocksTest, RevisionsViewOnOlderHostsUsesTheDocument) {
    app->SetVersion(u"9.0");
    SetHostApplication(app); // the version is read afresh
    // A view value of 1 that stays 1 under the lock shows that on this version only the document's
    // own setting is switched.
    doc->SetViewRevisionsView(1);
    {
        CRevisionsViewLock lock(*object);
        EXPECT_FALSE(doc->ShowRevisions());
        EXPECT_EQ(doc->ViewRevisionsView(), 1);
    }
    EXPECT_TRUE(doc->ShowRevisions());
    // With revisions already hidden, the lock must record false and must not turn them on when it
    // ends.
    doc->SetShowRevisions(false);
    { CRevisionsViewLock lock(*object); }
    EXPECT_FALSE(object->GetState().revisionsWereShown);
    EXPECT_FALSE(doc->ShowRevisions());
}

TEST_F(ScopedLocksTest, WaitCursorAndMissingHost) {
    app->SetSystemCursor(1);
    {
        CWaitCursorLock wait;
        EXPECT_EQ(app->SystemCursor(), 0);
    }
    EXPECT_EQ(app->SystemCursor(), 1);
    SetHostApplication(nullptr);
    // The constructor itself throws when there is no host, so no destructor runs and no cursor is
    // left to restore.
    EXPECT_THROW(CWaitCursorLock(), vlcom::CComError);
}

} // namespace
