// Closing databases with every window asked first, the current database handed on, and the
// Close Database dialog wired to File > Close Database.
#include "ShellAppSupport.h"
#include "ShellDocuments.h"
#include "database/access/CDBHDatabaseList.h"
#include "maintenance/ui/CCloseDBDlg.h"
#include "maintenance/ui/OnlineSearchState.h"
#include "ui_listctrls.h"

#include <set>

namespace {

// A window that listens to the database messages and refuses the close of some ids.
class Listener : public CWnd {
public:
    // The handlers capture this, so the Listener must stay at one address while its window exists;
    // as a fixture member it does.
    Listener() {
        MapMessage(WM_VL_MAY_CLOSE_DB, [this](WPARAM w, LPARAM l) -> LRESULT {
            asked.push_back(static_cast<uint16_t>(w));
            // The answer travels through the array behind LPARAM: clearing element 1 refuses the
            // close, while the return value is 0 either way.
            if (refusing.count(static_cast<uint16_t>(w)))
                reinterpret_cast<int32_t *>(l)[1] = 0;
            return 0;
        });
        MapMessage(WM_VL_CLOSE_DB_EDITORS, [this](WPARAM w, LPARAM) -> LRESULT {
            closing.push_back(static_cast<uint16_t>(w));
            return 0;
        });
        MapMessage(WM_APP + 0x65, [this](WPARAM, LPARAM) -> LRESULT {
            ++currentChanged;
            return 0;
        });
    }
    // Looked up on each question, so a test can change the answer between two closes.
    std::set<uint16_t> refusing;
    std::vector<uint16_t> asked, closing;
    int currentChanged = 0;
};

class CloseDatabasesTest : public StartedShellTest {
protected:
    void SetUp() override {
        StartedShellTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the window would be created on a frame that may not be set.
        if (HasFatalFailure())
            return;
        listener.CreateEx(0, "Static", {}, WS_CHILD, CRect{0, 0, 10, 10}, frame, 5999);
    }
    void TearDown() override {
        // A test may end with a database open and its id still refused. The refusal is dropped and
        // the window destroyed before the base class tears the shell down, so neither can hold
        // that up.
        listener.refusing.clear();
        if (listener.GetSafeHwnd())
            listener.DestroyWindow();
        StartedShellTest::TearDown();
    }
    // Returns the id that is current after the open, which relies on a newly opened database
    // becoming the current one. The check is EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    uint16_t Open(const std::string &name) {
        COpenDatabaseRequest r{CopySample(name), 3, 0, 2};
        EXPECT_EQ(app->OpenDatabaseFile(r), 0);
        return app->GetDatabaseList()->GetCurrentDatabaseId();
    }
    CDBHDatabaseList &List() { return *app->GetDatabaseList(); }
    bool IsOpen(uint16_t id) {
        CDBHDatabase *h = nullptr;
        return List().GetDatabase(id, h) == 0;
    }
    Listener listener;
};

TEST_F(CloseDatabasesTest, ARefusingWindowKeepsTheDatabaseOpenAndNothingIsToldItCloses) {
    const uint16_t a = Open("A");
    const uint16_t b = Open("B");
    listener.refusing = {a};
    app->Closer().CloseDatabaseById(a);
    EXPECT_TRUE(IsOpen(a));
    // Only the database being closed is asked about; B gets no question.
    EXPECT_EQ(listener.asked, std::vector<uint16_t>{a});
    EXPECT_TRUE(listener.closing.empty());

    // Closing all is refused as a whole.
    EXPECT_EQ(app->Closer().CloseDatabaseCommand(), 0);
    EXPECT_TRUE(IsOpen(a));
    // B does not refuse, yet the refusal for A keeps it open too.
    EXPECT_TRUE(IsOpen(b));
    EXPECT_EQ(frame->EnableListUpdates(1), 1); // the update switch is as it was
}

TEST_F(CloseDatabasesTest, ARunningOnlineSearchBlocksClosingAll) {
    struct Probe : COnlineSearchProbe {
        bool running = true;
        bool IsOnlineSearchRunning() const override { return running; }
    } probe;
    const uint16_t a = Open("A");
    {
        // Registered in an inner block, so the registration ends before the probe it refers to
        // goes away.
        COnlineSearchProbeRegistration registered(probe);
        prompts->ExpectMessageBox("while an online search is processing", IDOK);
        EXPECT_EQ(app->Closer().CloseDatabaseCommand(), 0);
        EXPECT_TRUE(IsOpen(a));
        // The search is checked before the windows are asked, so a blocked close leaves the
        // listener without a question.
        EXPECT_TRUE(listener.asked.empty());
        probe.running = false;
        EXPECT_EQ(app->Closer().CloseDatabaseCommand(), 1);
    }
    EXPECT_FALSE(IsOpen(a));
}

TEST_F(CloseDatabasesTest, ClosingTheCurrentDatabaseMakesTheOtherCurrentOnce) {
    const uint16_t a = Open("A");
    const uint16_t b = Open("B");
    // If B were not current here, closing it would show nothing about handing the current database
    // on.
    ASSERT_EQ(List().GetCurrentDatabaseId(), b);
    // Opening the databases can change the current one as well, so counting starts from here.
    listener.currentChanged = 0;
    app->Closer().CloseDatabaseById(b);
    EXPECT_FALSE(IsOpen(b));
    EXPECT_EQ(List().GetCurrentDatabaseId(), a);
    EXPECT_EQ(listener.currentChanged, 1);
    EXPECT_EQ(listener.closing, std::vector<uint16_t>{b});
}

TEST_F(CloseDatabasesTest, ClosingTheLastDatabaseClosesEveryDocumentAndAsksOnce) {
    const uint16_t a = Open("A");
    app->Closer().CloseDatabaseById(a);
    EXPECT_EQ(List().GetCount(), 0);
    EXPECT_TRUE(app->m_pRefListTemplate->GetDocuments().empty());
    EXPECT_EQ(listener.asked, std::vector<uint16_t>{a});
}

TEST_F(CloseDatabasesTest, TheCloseDialogKeepsARefusedDatabaseListedAndOpen) {
    const uint16_t a = Open("A");
    const uint16_t b = Open("B");
    frame->ShowWindow(SW_SHOW);
    listener.refusing = {b};
    std::vector<std::string> afterRefusal;
    prompts->ExpectDialog(closedb::kTemplateId, [&](CDialog &d) {
        d.ClickButton(closedb::kCloseId); // the current one, B, refuses
        auto *list = DynamicDowncast<CListBox>(d.GetDlgItem(closedb::kListId));
        // A failed cast leaves the list null and the loop is skipped; the size check after the
        // command then fails instead of the test crashing.
        for (int i = 0; list && i < list->GetCount(); ++i)
            afterRefusal.push_back(list->GetText(i));
        // The refused close leaves the dialog open, so it has to be ended here for the command to
        // return.
        d.ClickButton(IDCANCEL);
    });
    frame->ExecuteCommand(57602);
    EXPECT_EQ(afterRefusal.size(), 2u);
    EXPECT_TRUE(IsOpen(a));
    EXPECT_TRUE(IsOpen(b));

    // Close Reference List goes the dialog's way without showing it.
    listener.refusing.clear();
    app->Closer().CloseDatabaseOfList(a);
    EXPECT_FALSE(IsOpen(a));
    EXPECT_TRUE(IsOpen(b));
}

TEST_F(CloseDatabasesTest, WithOneDatabaseFileCloseClosesItWithoutTheDialog) {
    Open("A");
    frame->ShowWindow(SW_SHOW);
    frame->ExecuteCommand(57602);
    EXPECT_EQ(List().GetCount(), 0);
}

} // namespace
