// The main program's Penroost menu against an add-in on a session bus of the test's own: the
// program runs whole in this process, a stand-in add-in runs as another process and holds the
// add-in's presence name and object. The menu's items follow the add-in's presence; Insert
// Marked References sends the marks of the list the person is in; Return to Word raises the
// window the add-in names; the other three commands reach the add-in's own commands.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "VlPrivateBus.h"
#include "AutomationCodes.h"
#include "CFieldDialogs.h"
#include "CMainFrame.h"
#include "CRefListGridFrame.h"
#include "CRefListGridView.h"
#include "CRefListSettingsDlg.h"
#include "CRetrieveServices.h"
#include "CVLFindReplaceDialog.h"
#include "ComRuntime.h"
#include "ProcessSupport.h"
#include "ProgramParts.h"
#include "ProgramTest.h"
#include "ShellMenus.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/CDBHResultSet.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "ui_backend.h"

namespace {

constexpr UINT kReturn = 40200, kInsert = 40210, kFormat = 40205, kTraveling = 40206, kPrefs = 40207;

class PenroostMenuTest : public ProgramTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        // A bus of this test's own: the add-in's presence name and object meet no other test.
        std::string address;
        ASSERT_TRUE(vltest::StartPrivateBus(address, daemonPid));
        Set("DBUS_SESSION_BUS_ADDRESS", address);
        CZorlStartOptions options = Options();
        options.connectBus = true;
        options.busAddress = address;
        ASSERT_NO_FATAL_FAILURE(StartProgram(options));
        list = app->GetDatabaseList();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        addin.Signal(SIGTERM);
        addin.WaitExit(20000, [] { vlcom::ComRunUntil([] { return false; }, 10); });
        addin.Kill();
        ProgramTest::TearDown();
        if (daemonPid > 0)
            kill(daemonPid, SIGTERM);
    }
    // Serves the bus (the add-in's calls into the program) until `done` holds; `done` may
    // change without any event here (another process's output), so it is asked between
    // short turns of the loop.
    bool Serve(const std::function<bool()> &done, int timeoutMs = 90000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            vlcom::ComRunUntil([] { return false; }, 20);
        }
        return true;
    }
    std::string AddinLog() const {
        std::ifstream in(root + "/addin.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool AddinSaid(const std::string &line) const {
        return AddinLog().find(line + "\n") != std::string::npos;
    }
    void StartAddin() {
        ASSERT_TRUE(addin.Start({ADDIN_STAND_IN}, root + "/addin.log"));
        ASSERT_TRUE(Serve([this] { return AddinSaid("ready"); })) << AddinLog();
    }
    bool Enabled(UINT id) { return frame->GetCommandState(id).enabled; }

    // A native database of `count` references "R1".. (authors "Author1"..), open in the
    // program with its tab active.
    uint16_t OpenDatabase(int count) {
        const std::string path = root + "/dbs/Cited";
        std::filesystem::create_directories(root + "/dbs");
        {
            std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
            db->SetPath(path);
            EXPECT_EQ(db->Create(TDBMDataBase::kReadWriteExclusive), 0);
            for (int i = 1; i <= count; ++i) {
                TDBMRecNum rec;
                RefBuilder b;
                b.Authors({"Author" + std::to_string(i) + ", A."}).Title("Title " + std::to_string(i));
                EXPECT_EQ(db->AddReference(rec, b.ref), 0);
            }
            db->Close();
        }
        COpenDatabaseRequest r{path, 3, 0, 1};
        EXPECT_EQ(app->OpenDatabaseFile(r), 0);
        const uint16_t id = list->GetCurrentId();
        listFrame = GetRefListGridFrame(app.get());
        EXPECT_NE(listFrame, nullptr);
        if (listFrame)
            listFrame->ShowDatabaseTab(id);
        EXPECT_TRUE(frame->ExecuteCommand(1141));
        return id;
    }
    // The person clicks a row's mark cell.
    static void Mark(CRefListGridView *view, int row) { view->UserClick(static_cast<ROWCOL>(row), 1); }

    CDBHDatabaseList *list = nullptr;
    CRefListGridFrame *listFrame = nullptr;
    TestProcess addin;
    pid_t daemonPid = -1;
};

TEST_F(PenroostMenuTest, TheItemsAreEnabledExactlyWhileTheAddinRuns) {
    const uint16_t id = OpenDatabase(3);
    CRefListGridView *view = listFrame->FindDatabaseTab(id);
    ASSERT_NE(view, nullptr);
    Mark(view, 1);
    ASSERT_EQ(list->GetMarkedCount(id, 1), 1);
    for (UINT cmd : {kReturn, kInsert, kFormat, kTraveling, kPrefs})
        EXPECT_FALSE(Enabled(cmd)) << cmd << " without an add-in";
    StartAddin();
    for (UINT cmd : {kReturn, kInsert, kFormat, kTraveling, kPrefs})
        EXPECT_TRUE(Enabled(cmd)) << cmd << " while the add-in runs";
    // Without marks there is nothing to insert; the other items stay.
    Mark(view, 1);
    ASSERT_EQ(list->GetMarkedCount(id, 1), 0);
    EXPECT_FALSE(Enabled(kInsert));
    EXPECT_TRUE(Enabled(kReturn));
    // The add-in ends: every item is disabled again.
    addin.Signal(SIGTERM);
    ASSERT_EQ(addin.WaitExit(30000, [] { vlcom::ComRunUntil([] { return false; }, 10); }), 0) << AddinLog();
    ASSERT_TRUE(Serve([this] { return !Enabled(kReturn); })) << "the presence name was not let go";
    for (UINT cmd : {kReturn, kInsert, kFormat, kTraveling, kPrefs})
        EXPECT_FALSE(Enabled(cmd)) << cmd << " after the add-in ended";
}

TEST_F(PenroostMenuTest, InsertSendsTheMarksOfTheTabThePersonIsIn) {
    const uint16_t id = OpenDatabase(3);
    CRefListGridView *dbView = listFrame->FindDatabaseTab(id);
    ASSERT_NE(dbView, nullptr);
    // Two marks in the database's own tab.
    Mark(dbView, 1);
    Mark(dbView, 3);
    ASSERT_EQ(list->GetMarkedCount(id, 1), 2);
    // A search finds the second reference; its result tab gets one mark.
    TDBMRecNum second;
    ASSERT_EQ(list->GetRecNumAt(id, 1, second, 1), 0);
    ASSERT_EQ(list->SetRetrievalDatabase(id), 0);
    list->GetRetrievalResults()->AddHit(second.Get());
    ASSERT_EQ(list->GetRetrievalResults()->Refresh(0), 0);
    list->SetCurrentDatabase(CDBHDatabaseList::kRetrievalId);
    listFrame->ShowDatabaseTab(CDBHDatabaseList::kRetrievalId);
    CRefListGridView *results = listFrame->FindDatabaseTab(CDBHDatabaseList::kRetrievalId);
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(listFrame->GetActiveGridView(), results);
    Mark(results, 1);
    ASSERT_EQ(list->GetMarkedCount(CDBHDatabaseList::kRetrievalId, 1), 1);
    StartAddin();

    // `elsewhere`: the program's current list is moved to the other list after the person
    // chose the tab, as a search step does while the list window shows another tab.
    struct Case {
        const char *where;
        uint16_t tab;
        uint16_t elsewhere;
        std::vector<std::string> cited;
    } cases[] = {
        {"in the result tab", CDBHDatabaseList::kRetrievalId, 0, {"Author2"}},
        {"back in the database tab", id, 0, {"Author1", "Author3"}},
        {"in the result tab again", CDBHDatabaseList::kRetrievalId, 0, {"Author2"}},
        {"in the database tab, the results current",
         id,
         CDBHDatabaseList::kRetrievalId,
         {"Author1", "Author3"}},
        {"in the result tab, the database current", CDBHDatabaseList::kRetrievalId, id, {"Author2"}},
    };
    int inserted = 0;
    for (const Case &c : cases) {
        listFrame->ActivateTab(listFrame->GetTabWnd()->FindTab(c.tab));
        if (c.elsewhere != 0)
            list->SetCurrentDatabase(c.elsewhere);
        ASSERT_EQ(listFrame->GetActiveListId(), c.tab) << c.where;
        ASSERT_TRUE(Enabled(kInsert)) << c.where;
        const std::string before = AddinLog();
        ASSERT_TRUE(frame->ExecuteCommand(kInsert)) << c.where;
        ++inserted;
        ASSERT_TRUE(Serve([&] {
            const std::string log = AddinLog();
            return log.size() > before.size() && log.find("inserted ", before.size()) != std::string::npos;
        })) << AddinLog();
        std::vector<std::string> cited;
        std::istringstream lines(AddinLog().substr(before.size()));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("cite ", 0) == 0)
                cited.push_back(line.substr(line.find(' ', 5) + 1, 7));
        EXPECT_EQ(cited, c.cited) << c.where << "\n" << AddinLog();
    }
    EXPECT_EQ(inserted, 5);
}

TEST_F(PenroostMenuTest, ReturnRaisesTheAddinsWindowAndTheOtherItemsReachItsCommands) {
    StartAddin();
    auto *headless = dynamic_cast<UiHeadlessBackend *>(&UiContext::Get().Backend());
    ASSERT_NE(headless, nullptr);
    ASSERT_TRUE(frame->ExecuteCommand(kReturn));
    ASSERT_TRUE(Serve([this] { return AddinSaid("GetMainWnd"); })) << AddinLog();
    EXPECT_EQ(headless->RaisedForeignWindows(), std::vector<int64_t>{4242});

    const struct {
        UINT command;
        const char *call;
    } cases[] = {{kFormat, "FormatBibliography"},
                 {kTraveling, "ImportTravelingLibrary"},
                 {kPrefs, "DisplayAddinPrefs"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(Enabled(c.command)) << c.call;
        ASSERT_TRUE(frame->ExecuteCommand(c.command)) << c.call;
        EXPECT_TRUE(Serve([&] { return AddinSaid(c.call); })) << c.call << "\n" << AddinLog();
    }
    // The three bring the word processor forward first, as Return does.
    EXPECT_EQ(headless->RaisedForeignWindows().size(), 4u);
}

TEST_F(PenroostMenuTest, WithoutAnAddinTheCommandsDoNothing) {
    for (UINT cmd : {kReturn, kFormat, kTraveling, kPrefs})
        frame->ExecuteCommand(cmd);
    auto *headless = dynamic_cast<UiHeadlessBackend *>(&UiContext::Get().Backend());
    ASSERT_NE(headless, nullptr);
    EXPECT_TRUE(headless->RaisedForeignWindows().empty());
    for (const std::string &line : log)
        EXPECT_EQ(line.find("not available"), std::string::npos) << line;
}

// Every command of the main menu reaches a built feature: the shell's stand-ins of text
// import (40036), Move Field (40065), Find/Replace (40123) and Reference List Display
// (40078) are replaced by the program's windows.
TEST_F(PenroostMenuTest, NoCommandOfTheMainMenuSaysItIsNotAvailable) {
    const std::set<unsigned> replaced = {40036, 40065, 40123, 40078};
    std::vector<unsigned> ids;
    std::function<void(const CMenu &)> walk = [&](const CMenu &menu) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            if (const CMenu *sub = menu.GetSubMenu(i))
                walk(*sub);
            else if (UINT cmd = menu.GetMenuItemID(i); cmd != 0 && cmd != UINT(-1))
                ids.push_back(cmd);
        }
    };
    walk(frame->GetMainMenu());
    ASSERT_GT(ids.size(), 40u);
    for (unsigned cmd : ids)
        EXPECT_TRUE(!IsNotBuiltCommand(cmd) || replaced.count(cmd))
            << "menu command " << cmd << " is not built";

    // With the list window's grid in front (no editor takes the command), the list dialogs
    // open from the main menu.
    OpenDatabase(2);
    const struct {
        UINT command, dialog;
    } dialogs[] = {{40065, CFieldMoveDlg::kTemplateId},
                   {40123, CVLFindReplaceDialog::kTemplateId},
                   {40078, CRefListSettingsDlg::kTemplateId}};
    for (const auto &c : dialogs) {
        bool shown = false;
        prompts->ExpectDialog(c.dialog, [&](CDialog &d) {
            shown = true;
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        ASSERT_TRUE(frame->ExecuteCommand(c.command)) << c.command;
        prompts->VerifyDone();
        EXPECT_TRUE(shown) << c.command;
    }
    for (const std::string &line : steps)
        EXPECT_EQ(line.find("not available"), std::string::npos) << line;
}

} // namespace
