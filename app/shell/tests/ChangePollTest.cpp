// The change-log poll of the main frame: another process writes to a shared database and
// the next tick of timer 1108 sends the change message to the windows below the frame; the
// list-update switch absorbs changes silently; a tick during a broadcast skips the database.
#include "ProcessSupport.h"
#include "ShellAppSupport.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBView.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlTransaction.h"

namespace {

// A window below the main frame that records the change messages it gets.
class Recorder : public CWnd {
public:
    struct Got {
        UINT msg;
        WPARAM w;
        LPARAM l;
    };
    Recorder() {
        for (UINT m : {WM_VL_RECORD_ADDED, WM_VL_RECORD_DELETED, WM_VL_RECORD_CHANGED, WM_VL_TERMS_CHANGED,
                       WM_VL_DATABASE_CHANGED, WM_VL_REFRESH})
            MapMessage(m, [this, m](WPARAM w, LPARAM l) -> LRESULT {
                got.push_back({m, w, l});
                if (onMessage)
                    onMessage();
                return 0;
            });
    }
    std::vector<Got> got;
    std::function<void()> onMessage;
};

class ChangePollTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        TZorlDBMChangeLogMgr::SetPollIntervalMs(0);
        ASSERT_TRUE(StartApp(Options()));
        base = CopySample("Shared");
        COpenDatabaseRequest r{base, 3, 0, 2};
        ASSERT_EQ(app->OpenDatabaseFile(r), CZorlApp::kOpenOk);
        frame = app->GetMainFrame();
        recorder = new Recorder;
        ASSERT_TRUE(recorder->CreateEx(0, "Recorder", {}, WS_CHILD, CRect{}, frame, 4711));
        CDBHDatabase *h = nullptr;
        uint16_t id = 0;
        app->GetDatabaseList()->BeginEnum(0);
        ASSERT_EQ(app->GetDatabaseList()->GetNext(id, h), 0);
        dbId = id;
    }
    void TearDown() override {
        if (recorder && recorder->IsWindow())
            recorder->DestroyWindow();
        delete recorder;
        recorder = nullptr;
        TZorlDBMChangeLogMgr::SetPollIntervalMs(5000);
        ShellAppTest::TearDown();
    }
    void Tick() {
        UiContext::Get().AdvanceClock(kChangePollPeriodMs);
        UiContext::Get().PumpMessages();
    }
    std::string base;
    CMainFrame *frame = nullptr;
    Recorder *recorder = nullptr;
    uint16_t dbId = 0;
};

TEST_F(ChangePollTest, AnotherProcessesWriteIsBroadcastOnTheNextTick) {
    DatabasePeer peer;
    ASSERT_EQ(peer.Ask("open " + base + " 2 2"), "0");
    ASSERT_EQ(peer.Ask("write changed elsewhere"), "0");
    Tick();
    ASSERT_FALSE(recorder->got.empty());
    bool added = false;
    for (const auto &g : recorder->got)
        if (g.msg == WM_VL_RECORD_ADDED) {
            added = true;
            EXPECT_EQ(g.w, (WPARAM(1) << 16) | dbId); // value 1: a change of another instance
            EXPECT_EQ(g.l, 4242);
        }
    EXPECT_TRUE(added);
    recorder->got.clear();
    Tick();
    EXPECT_TRUE(recorder->got.empty()); // each change is sent once
    EXPECT_EQ(peer.Ask("close"), "0");
}

TEST_F(ChangePollTest, SwitchedOffListUpdatesAbsorbChangesSilently) {
    DatabasePeer peer;
    ASSERT_EQ(peer.Ask("open " + base + " 2 2"), "0");
    EXPECT_EQ(frame->EnableListUpdates(0), 1);
    ASSERT_EQ(peer.Ask("write quiet"), "0");
    Tick();
    EXPECT_TRUE(recorder->got.empty());
    EXPECT_EQ(frame->EnableListUpdates(1), 0);
    Tick();
    EXPECT_TRUE(recorder->got.empty());
    EXPECT_EQ(peer.Ask("close"), "0");
}

TEST_F(ChangePollTest, ATickDuringABroadcastSkipsTheDatabase) {
    CDBHDatabase *h = nullptr;
    ASSERT_EQ(app->GetDatabaseList()->GetDatabase(dbId, h), 0);
    h->GetChangeLogMgr()->AddRecordChange(7, TDBMChangeLogType::kUpdated, 0);
    int nested = 0;
    recorder->onMessage = [&] {
        if (nested++ == 0)
            frame->PollDatabaseChanges(); // the buffer is still taken: nothing happens
    };
    Tick();
    ASSERT_EQ(recorder->got.size(), 1u);
    EXPECT_EQ(recorder->got[0].msg, WM_VL_RECORD_CHANGED);
    EXPECT_EQ(recorder->got[0].w, WPARAM(dbId));
    EXPECT_EQ(recorder->got[0].l, 7);
}

TEST_F(ChangePollTest, TermAndWholeDatabaseChanges) {
    CDBHDatabase *h = nullptr;
    ASSERT_EQ(app->GetDatabaseList()->GetDatabase(dbId, h), 0);
    h->GetChangeLogMgr()->MarkIndexChanged(2);
    h->GetChangeLogMgr()->MarkDatabaseChanged();
    frame->PollDatabaseChanges();
    ASSERT_EQ(recorder->got.size(), 2u);
    EXPECT_EQ(recorder->got[0].msg, WM_VL_TERMS_CHANGED);
    EXPECT_EQ(recorder->got[0].l, 2);
    EXPECT_EQ(recorder->got[1].msg, WM_VL_DATABASE_CHANGED);
}

TEST_F(ChangePollTest, FieldNumbersToggleIsStoredAndRefreshesTheWindows) {
    frame->ExecuteCommand(40131);
    EXPECT_EQ(frame->GetShowFieldNumbers(), 1);
    ASSERT_FALSE(recorder->got.empty());
    EXPECT_EQ(recorder->got.back().msg, WM_VL_REFRESH);
    int stored = 0;
    app->GetSettings().GetProfileInt(shellstr::kSecGeneral, shellstr::kValViewFieldNumber, stored);
    EXPECT_EQ(stored, 1);
}

} // namespace

// The all-databases view's merged term keys remember where their last positional lookup
// ended. A term added in a member moves every later position by one; the next tick must
// make the view forget, so that a lookup answers the term now at that position.
class AllDatabasesTermsTest : public ChangePollTest {
protected:
    static constexpr int kKeywords = 2;
    std::vector<std::string> ReadAll(TDBMSimpKey &key) {
        std::vector<std::string> out;
        for (int i = 0, n = key.GetTermCount(); i < n; ++i)
            out.push_back(TermAt(key, i));
        return out;
    }
    static void AddTerm(TDBMDataBase &db, const std::string &text) {
        TDBMWriteBracket bracket(db);
        ASSERT_EQ(bracket.BeginResult(), 0);
        TDBMRecNum number;
        ASSERT_EQ(db.GetKey(kKeywords)->AddTermText(TDBMString(text), number, 0, 0), 0);
    }
    static std::string TermAt(TDBMSimpKey &key, int position) {
        TDBMString text;
        TDBMRecNum number;
        EXPECT_EQ(key.GetTermTextAt(position, text, number), 0) << position;
        return std::string(text);
    }
};

TEST_F(AllDatabasesTermsTest, TheViewIsNamedAndLookupsAreNotShiftedAfterATermIsAdded) {
    COpenDatabaseRequest second{CopySample("Second"), 3, 0, 1};
    ASSERT_EQ(app->OpenDatabaseFile(second), CZorlApp::kOpenOk);
    CDBHDatabaseList *list = app->GetDatabaseList();
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetDatabaseName(CDBHDatabaseList::kAllDatabases, 0), "All Databases");

    CDBHDatabase *h = nullptr;
    ASSERT_EQ(list->GetDatabase(dbId, h), 0);
    TDBMDataBase *member = h->GetDatabase();
    CDBHDatabase *h2 = nullptr;
    ASSERT_EQ(list->GetDatabase(list->GetCurrentDatabaseId() == dbId ? 2 : list->GetCurrentDatabaseId(), h2),
              0);
    ASSERT_NE(h2, h);
    for (int i = 10; i < 30; ++i) {
        AddTerm(*member, "alpha " + std::to_string(i));
        AddTerm(*h2->GetDatabase(), "beta " + std::to_string(i));
    }
    frame->PollDatabaseChanges();

    TDBMDataBase *view = list->GetAllDatabasesView();
    ASSERT_NE(view, nullptr);
    TDBMSimpKey *merged = view->GetKey(kKeywords);
    ASSERT_NE(merged, nullptr);
    const std::vector<std::string> before = ReadAll(*merged);
    ASSERT_GT(before.size(), 4u);
    const int p = int(before.size()) / 2;
    ASSERT_EQ(TermAt(*merged, p), before[size_t(p)]); // the view now remembers position p

    // A term that sorts first, added in one member.
    AddTerm(*member, "0000 first of all");
    h->GetChangeLogMgr()->MarkIndexChanged(kKeywords);
    frame->PollDatabaseChanges();

    EXPECT_EQ(merged->GetTermCount(), int(before.size()) + 1);
    EXPECT_EQ(TermAt(*merged, p + 1), before[size_t(p)]);
    EXPECT_EQ(TermAt(*merged, p), before[size_t(p - 1)]);
    EXPECT_EQ(TermAt(*merged, 0), "0000 first of all");
}
