// Configure Hosts of the Z39.50 library driven as a person would: adding hosts and
// databases with their checks, keeping or dropping the edits, the ports in use and
// Test All against yaz-ztest and a closed port.
#include "DataFolder.h"
#include "FrwgDialogs.h"
#include "HostChoicePages.h"
#include "HostConfigureDlg.h"
#include "HostFile.h"
#include "HostPages.h"
#include "HostsPageRows.h"
#include "SocketLink.h"
#include "TestSupport.h"
#include "VlScriptedPrompts.h"
#include "ui_context.h"
#include "ui_dlglayout.h"
#include "ui_prompt.h"
#include "ui_propsheet.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace ZFarrowgate;
using namespace ztest;
using namespace hosttest;

namespace {

// Runs the window layer's loop (its messages and timers) until done() holds; false after
// a minute.
bool RunWindowLoopUntil(const std::function<bool()> &done) {
    // The deadline turns a condition that stays false into a failed test. It is checked between
    // rounds, so it takes effect once WaitForWork returns.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The condition is tested before anything is pumped, so one that already holds returns at once
    // with no message handled.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        UiContext::Get().WaitForWork();
        UiContext::Get().PumpMessages();
    }
    return true;
}

// Gives each test a fresh prompt script, its own data folder and its own host list. A test queues
// the answer to a dialog or message box first and then presses the button that raises it, because
// the prompt is answered inside that press.
class Configure : public ::testing::Test {
protected:
    void SetUp() override {
        prompts = &vltest::FreshScriptedPrompts();
        dir = MakeTempDir();
        UseDataFolderIn(dir);
        SetModuleHostFileName("");
        hosts.m_ownsHosts = 1;
        InstallZ3950Dialogs();
    }
    void TearDown() override {
        // The script is checked while the window context still exists; the global dialog hooks and
        // the context are then put back so that nothing carries over to the next test.
        prompts->VerifyDone();
        FrwgDialogs() = FrwgDialogHooks();
        UiContext::Reset();
    }
    // Runs Configure Hosts as the object model does, with the driver on the dialog.
    int Run(const std::function<void(CHostConfigureDlg &)> &driver) {
        // The driver is queued before the call below because the dialog runs modally inside it.
        // The driver has to end the dialog itself, with OK or Cancel.
        prompts->ExpectDialog(IDD_Z_CONFIGURE,
                              [&](CDialog &d) { driver(static_cast<CHostConfigureDlg &>(d)); });
        return RunHostConfiguration(hosts);
    }
    // Selects the first row whose text starts with the prefix, looking at a host, then at its
    // databases, then at the next host. With several hosts, "Test database" therefore means the
    // first match from the top.
    static void Select(CHostConfigureDlg &d, const std::string &prefix) {
        auto *t = DynamicDowncast<CTreeCtrl>(d.GetDlgItem(IDC_Z_TREE));
        for (HTREEITEM h = t->GetRootItem(); h; h = t->GetNextSiblingItem(h)) {
            if (t->GetItemText(h).rfind(prefix, 0) == 0)
                return (void)t->SelectItem(h);
            for (HTREEITEM c = t->GetChildItem(h); c; c = t->GetNextSiblingItem(c))
                if (t->GetItemText(c).rfind(prefix, 0) == 0)
                    return (void)t->SelectItem(c);
        }
        // A missing row fails the test without stopping it, and the selection stays as it was.
        ADD_FAILURE() << "no row " << prefix;
    }
    // Reads the host file into a separate list, so a test compares what was written and not what
    // is in memory. Each entry is the name and the test status: in these tests -1 means no result,
    // 0 an answer and -2 a failure.
    std::vector<std::string> SavedHostNames() {
        CHostArray loaded;
        loaded.m_ownsHosts = 1;
        EXPECT_TRUE(LoadHosts(loaded));
        std::vector<std::string> names;
        for (CHost *h : loaded)
            names.push_back(h->m_name + ":" + std::to_string(h->m_testStatus));
        return names;
    }

    // Points at the shared script handed out in SetUp; the fixture does not own it.
    UiScriptedPrompts *prompts = nullptr;
    std::string dir;
    // The dialogs edit this list in place. A Cancel after a change fills it with new hosts, so
    // pointers taken before the run must not be used after one.
    CHostArray hosts;
};

// Every button of the dialog shows, none over another, as it opens and made larger.
TEST_F(Configure, EveryControlShowsAtTheDialogsSize) {
    MakeHost(hosts, "Somewhere", 210);
    Run([&](CHostConfigureDlg &d) {
        // Comparing with an empty list, instead of testing for emptiness, makes a failure print
        // the faults found.
        EXPECT_EQ(UiLayoutFaults(d), std::vector<std::string>{});
        d.UserSizeWindow(1200, 900);
        EXPECT_EQ(UiLayoutFaults(d), std::vector<std::string>{});
        d.ClickButton(IDCANCEL);
    });
}

// The drivers nest as the windows do: the host sheet runs inside the New Host click, and the
// database sheet inside the OK press that accepts the host.
TEST_F(Configure, NewHostIsCheckedThenAddedWithItsDatabaseAndSaved) {
    MakeHost(hosts, "Library", 210);
    int r = Run([&](CHostConfigureDlg &d) {
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &s) {
            auto &sheet = static_cast<CPropertySheet &>(s);
            CPropertyPage *page = sheet.GetActivePage();
            // Each case breaks one rule. "LIBRARY" against "Library" shows that host names are
            // compared without case, and the last case clashes with the address and port of the
            // existing host.
            struct {
                const char *name, *address, *port, *message;
            } refusals[] = {
                {"", "h", "210", "You must specify a host name."},
                {"LIBRARY", "h", "210",
                 "A host with the name LIBRARY already exists. Please specify a different host name."},
                {"Other", "", "210", "You must specify a host address."},
                {"Other", "127.0.0.1", "210",
                 "The address:port number combination (127.0.0.1:210) is currently assigned to Library. You "
                 "must "
                 "specify a unique address:port number combination."},
            };
            // All three fields are typed again in each round, so nothing left from the previous
            // case can cause the refusal.
            for (const auto &c : refusals) {
                page->TypeInto(IDC_Z_NAME, c.name);
                page->TypeInto(IDC_Z_ADDRESS, c.address);
                page->TypeInto(IDC_Z_PORT, c.port);
                prompts->ExpectMessageBox(c.message, IDOK);
                sheet.PressButton(PSBTN_OK);
                // A refused OK must leave the sheet open, or the next case would have no page to
                // type into.
                EXPECT_TRUE(sheet.IsModalLoopRunning());
            }
            // Name and address stay as the last refusal left them, so this shows that the same
            // address is accepted with another port.
            page->TypeInto(IDC_Z_PORT, "7090");
            // New Database follows at once.
            prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &s2) {
                auto &dbSheet = static_cast<CPropertySheet &>(s2);
                CPropertyPage *dbPage = dbSheet.GetActivePage();
                // The name is still empty at the first OK. The refusal keeps the sheet open, and
                // the same page is then filled in.
                prompts->ExpectMessageBox("You must specify a database name.", IDOK);
                dbSheet.PressButton(PSBTN_OK);
                dbPage->TypeInto(IDC_Z_DB_NAME, "Books");
                dbPage->TypeInto(IDC_Z_DB_DESCRIPTION, "All books");
                // Answering No ends the chain; the script holds no further database sheet.
                prompts->ExpectMessageBox("Add another database to Other ?", IDNO);
                dbSheet.PressButton(PSBTN_OK);
            });
            sheet.PressButton(PSBTN_OK);
        });
        d.ClickButton(IDC_Z_NEW_HOST);
        // The new host's port is listed before the dialog is closed with OK, so the addition is
        // already in the list. The space after the last number is part of the expected text.
        prompts->ExpectMessageBox("The following port numbers are being used: 210 7090 ", IDOK);
        d.ClickButton(IDC_Z_PORTS);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r, 1);
    // The size checks are assertions because the lines after them index into the lists.
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[1]->m_port, 7090);
    ASSERT_EQ(hosts[1]->size(), 1u);
    EXPECT_EQ((*hosts[1])[0]->m_name, "Books");
    // A database added by hand has search fields, so its searches have attributes to send.
    std::vector<std::string> fields;
    // The expected names and numbers are those of DefaultSearchAttributes, in its order.
    for (const SrchAttrItem &f : (*hosts[1])[0]->m_fields)
        fields.push_back(f.Name() + ":" + std::to_string(f.use));
    EXPECT_EQ(fields, (std::vector<std::string>{"Any:1016", "Author:1003", "Title:4", "Subject:21", "Year:31",
                                                "ISBN:7", "ISSN:8"}));
    EXPECT_EQ(SavedHostNames(), (std::vector<std::string>{"Library:-1", "Other:-1"}));
}

TEST_F(Configure, CancelAfterAChangeReadsTheFileAgain) {
    MakeHost(hosts, "Kept", 210);
    // The file has to exist with the host in it first, since Cancel restores the list from there.
    ASSERT_TRUE(SaveHosts(hosts));
    int r = Run([&](CHostConfigureDlg &d) {
        Select(d, "Kept");
        prompts->ExpectMessageBox("Are you sure you want to delete Kept?", IDYES);
        d.ClickButton(IDC_Z_DELETE);
        // The deletion must count as a change; a Cancel with nothing changed would not show that
        // the file is read again.
        EXPECT_TRUE(d.Changed());
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(r, 0);
    // The host is back in the same list object the dialog was given, not just in the file.
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0]->m_name, "Kept");
}

TEST_F(Configure, DatabaseNamesAreUniquePerHost) {
    CHost *h = MakeHost(hosts, "Library", 210);
    Run([&](CHostConfigureDlg &d) {
        Select(d, "Library");
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &s) {
            auto &sheet = static_cast<CPropertySheet &>(s);
            sheet.GetActivePage()->TypeInto(IDC_Z_DB_NAME, "default");
            prompts->ExpectMessageBox(
                "A database with the name default already exists. Please specify a different database name.",
                IDOK);
            sheet.PressButton(PSBTN_OK);
            // The refusal left the sheet open, so it has to be cancelled before the dialog can go
            // on.
            sheet.PressButton(PSBTN_CANCEL);
        });
        d.ClickButton(IDC_Z_NEW_DATABASE);
        // Neither the refused name nor the cancelled sheet counts as an edit. The use of h after
        // the run depends on this, because a Cancel after a change would replace the hosts.
        EXPECT_FALSE(d.Changed());
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(h->size(), 1u);
}

TEST_F(Configure, SearchFieldsAreEditedInTheDatabasesGrid) {
    CHost *h = MakeHost(hosts, "Library", 210);
    CDatabaseDef *db = (*h)[0];
    // Field 3 is shown in grid row 4 and field 2 in row 3, as row 0 holds the headings. Both
    // values are set before the page opens so that loading can be checked.
    db->m_fields[3].normaliser = 9; // a kind the grid does not know
    db->m_fields[2].relation = 3;
    Run([&](CHostConfigureDlg &d) {
        Select(d, "Test database");
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &s) {
            auto &sheet = static_cast<CPropertySheet &>(s);
            auto *page = static_cast<CHostDatabasePage *>(sheet.GetActivePage());
            CSrchAttrGrid *grid = page->AttributeGrid();
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(grid->GetRowCount(), 100u);
            // Kind 9 shows as "Generic" in row 4, the relation 3 appears in row 3, and the zero
            // relation of row 1 is an empty cell. Row 7 is blank because the test database has six
            // fields.
            const struct {
                ROWCOL row, col;
                const char *shown;
            } loaded[] = {{1, CSrchAttrGrid::kColName, "Any"},
                          {1, CSrchAttrGrid::kColType, "Generic"},
                          {1, 3, "1016"},
                          {1, 4, ""},
                          {4, CSrchAttrGrid::kColType, "Generic"},
                          {3, CSrchAttrGrid::kColType, "Author (Last FM)"},
                          {3, 4, "3"},
                          {7, CSrchAttrGrid::kColName, ""}};
            for (const auto &c : loaded)
                EXPECT_EQ(grid->GetValueRowCol(c.row, c.col), c.shown) << c.row << "," << c.col;
            // Row 2 emptied (a gap), a new field below the last one, numbers typed with a slip.
            EXPECT_TRUE(grid->UserEditCell(2, CSrchAttrGrid::kColName, ""));
            EXPECT_TRUE(grid->UserEditCell(9, CSrchAttrGrid::kColName, "Creator"));
            // Typed in lower case to show that the kind is found without regard to case; it is
            // stored as 2.
            EXPECT_TRUE(grid->UserEditCell(9, CSrchAttrGrid::kColType, "author (last fm)"));
            // The number cell drops the x, leaving 1003.
            EXPECT_TRUE(grid->UserEditCell(9, 3, "10x03"));
            // Nine digits are cut to the first seven, so 1234567 is stored.
            EXPECT_TRUE(grid->UserEditCell(9, 8, "123456789"));
            sheet.PressButton(PSBTN_OK);
        });
        d.ClickButton(IDC_Z_PROPERTIES);
        d.ClickButton(IDOK);
    });
    // The result is read through hosts again and not through the database pointer taken before the
    // run.
    ASSERT_EQ(hosts.size(), 1u);
    std::vector<std::string> fields;
    for (const SrchAttrItem &f : (*hosts[0])[0]->m_fields)
        fields.push_back(f.Name() + ":" + std::to_string(f.normaliser) + ":" + std::to_string(f.use) + ":" +
                         std::to_string(f.relation) + ":" + std::to_string(f.completeness));
    // Rows 1, 3, 4, 5, 6 and 9 have names, so six fields come back with the gaps closed. Year held
    // kind 9 but was shown as "Generic", so it is written back as 0; the relation 3 of the third
    // field survives the round trip.
    EXPECT_EQ(fields,
              (std::vector<std::string>{"Any:0:1016:0:0", "AuthorInitials:2:1003:3:0", "Year:0:31:0:0",
                                        "Title:4:4:0:0", "Subject:0:21:0:0", "Creator:2:1003:0:1234567"}));
}

TEST_F(Configure, ProxySettingsAreEditedAndThePasswordKeptProtected) {
    MakeHost(hosts, "Library", 210);
    Run([&](CHostConfigureDlg &d) {
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &s) {
            auto &sheet = static_cast<CPropertySheet &>(s);
            CPropertyPage *page = sheet.GetActivePage();
            // The fields follow the protocol: with none chosen the address is disabled, SOCKS4
            // enables the address but not the password, and SOCKS5 enables both.
            EXPECT_FALSE(page->GetDlgItem(IDC_PROXY_ADDRESS)->IsWindowEnabled());
            page->ClickButton(IDC_PROXY_SOCKS4);
            EXPECT_TRUE(page->GetDlgItem(IDC_PROXY_ADDRESS)->IsWindowEnabled());
            EXPECT_FALSE(page->GetDlgItem(IDC_PROXY_PASSWORD)->IsWindowEnabled());
            page->ClickButton(IDC_PROXY_SOCKS5);
            EXPECT_TRUE(page->GetDlgItem(IDC_PROXY_PASSWORD)->IsWindowEnabled());
            page->TypeInto(IDC_PROXY_ADDRESS, "proxy.example");
            // This port is outside the range the page accepts. The first OK is refused and the
            // sheet stays open for the values typed next.
            page->TypeInto(IDC_PROXY_PORT, "32768");
            prompts->ExpectMessageBox("", IDOK); // the range check of the port
            sheet.PressButton(PSBTN_OK);
            page->TypeInto(IDC_PROXY_PORT, "1081");
            page->TypeInto(IDC_PROXY_USER, "me");
            page->TypeInto(IDC_PROXY_PASSWORD, "proxy-secret");
            sheet.PressButton(PSBTN_OK);
        });
        d.ClickButton(IDC_Z_PROXY);
        EXPECT_FALSE(d.Changed()) << "the proxy lives in the settings, not in the host file";
        d.ClickButton(IDOK);
    });
    // Loads the settings afresh, so the values checked have been through storage and are not those
    // of the closed page.
    ProxySettings p = ProxySettings::Load();
    // Choosing SOCKS5 is stored as protocol 2.
    EXPECT_EQ(p.protocol, 2);
    EXPECT_EQ(p.address, "proxy.example");
    EXPECT_EQ(p.port, 1081);
    EXPECT_EQ(p.user, "me");
    EXPECT_EQ(p.password, "proxy-secret");
    // The password loads back as typed, yet its plain text must not appear anywhere in the stored
    // settings.
    EXPECT_EQ(UserSettingsText().find("proxy-secret"), std::string::npos);
}

TEST_F(Configure, TestHostShowsWhatTheServerSaid) {
    ZtestServer server;
    // Without the server program the test is skipped, not failed.
    if (!server.Start())
        GTEST_SKIP() << "yaz-ztest is not available";
    MakeHost(hosts, "Answers", server.port);
    Run([&](CHostConfigureDlg &d) {
        Select(d, "Answers");
        bool shown = false;
        // The sheet appears while the loop further down runs, so its driver is queued before the
        // test is started.
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &s) {
            auto &sheet = static_cast<CPropertySheet &>(s);
            EXPECT_EQ(sheet.GetWindowText(), "Answers");
            CPropertyPage *page = sheet.GetActivePage();
            EXPECT_EQ(page->GetDlgItemText(IDC_STATUS_RESULT), "SUCCESS: Server responding properly.");
            EXPECT_EQ(page->GetDlgItemText(IDC_STATUS_VERSION), "V3");
            EXPECT_FALSE(page->GetDlgItemText(IDC_STATUS_NAME).empty());
            // The state is read before the click and compared after it: a box that reacted would
            // have changed from 1 to 0.
            int search = page->IsDlgButtonChecked(kStatusOptionIds[0]);
            EXPECT_EQ(search, 1);
            page->ClickButton(kStatusOptionIds[0]);
            EXPECT_EQ(page->IsDlgButtonChecked(kStatusOptionIds[0]), search) << "the boxes only show";
            shown = true;
            sheet.PressButton(PSBTN_OK);
        });
        d.ClickButton(IDC_Z_TEST_HOST);
        // Only the window layer's own loop runs, as under a modal dialog of the program.
        EXPECT_TRUE(RunWindowLoopUntil([&] { return shown && !d.Testing(); }));
        EXPECT_TRUE(d.GetDlgItem(IDC_Z_TEST_HOST)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItem(IDC_Z_TEST_ALL)->GetWindowText(), "Test &All");
        d.ClickButton(IDCANCEL);
    });
    // The dialog was cancelled, yet the status stays 0: a test result by itself is not an edit
    // that Cancel takes back.
    EXPECT_EQ(hosts[0]->m_testStatus, 0);
}

// OK while a host's test is still running: the dialog ends, the test's late reports are
// taken without a window, and the edit made before is written.
TEST_F(Configure, OkWhileATestRunsKeepsTheEdits) {
    ZtestServer server;
    if (!server.Start())
        GTEST_SKIP() << "yaz-ztest is not available";
    MakeHost(hosts, "Answers", server.port);
    // The second host is there to be deleted, which gives OK an edit to write.
    MakeHost(hosts, "Second", server.port);
    int r = Run([&](CHostConfigureDlg &d) {
        Select(d, "Second");
        prompts->ExpectMessageBox("Are you sure you want to delete Second?", IDYES);
        d.ClickButton(IDC_Z_DELETE);
        Select(d, "Answers");
        d.ClickButton(IDC_Z_TEST_HOST);
        // No message loop has run since the click, so the test is still under way when it is
        // stopped and the dialog is closed.
        EXPECT_TRUE(d.Testing());
        EXPECT_EQ(d.GetDlgItem(IDC_Z_TEST_ALL)->GetWindowText(), "&Stop Testing");
        // The button that starts Test All is the stop button during a run. OK follows directly,
        // without waiting for the test to wind down.
        d.ClickButton(IDC_Z_TEST_ALL); // Stop Testing
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r, 1);
    // The deleted host is gone from the file, and the stopped test left no result on the other
    // one, hence -1.
    EXPECT_EQ(SavedHostNames(), (std::vector<std::string>{"Answers:-1"}));
}

TEST_F(Configure, TestAllRecordsWhichHostsAnswer) {
    ZtestServer server;
    if (!server.Start())
        GTEST_SKIP() << "yaz-ztest is not available";
    MakeHost(hosts, "Answers", server.port);
    // A free loopback port has no listener, so connecting to it fails and gives the second
    // outcome.
    MakeHost(hosts, "Silent", vltest::FreeLoopbackPort());
    int r = Run([&](CHostConfigureDlg &d) {
        EXPECT_EQ(d.GetDlgItem(IDC_Z_TEST_ALL)->GetWindowText(), "Test &All");
        d.ClickButton(IDC_Z_TEST_ALL);
        EXPECT_EQ(d.GetDlgItem(IDC_Z_TEST_ALL)->GetWindowText(), "&Stop Testing");
        // Hosts cannot be added while the run goes through the list.
        EXPECT_FALSE(d.GetDlgItem(IDC_Z_NEW_HOST)->IsWindowEnabled());
        // The statuses are read after the whole run has ended, as both hosts must have been tried.
        EXPECT_TRUE(RunWindowLoopUntil([&] { return !d.Testing(); }));
        EXPECT_EQ(d.StatusText(hosts[0]), "OK");
        EXPECT_EQ(d.StatusText(hosts[1]), "Failed");
        // An edit (a database goes without a question), so that OK writes the host
        // file with the test results.
        DynamicDowncast<CTreeCtrl>(d.GetDlgItem(IDC_Z_TREE))->SelectItem(0);
        // Both hosts have a row with this text; the first one found, under "Answers", is deleted.
        Select(d, "Test database");
        d.ClickButton(IDC_Z_DELETE);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r, 1);
    // The two outcomes as written to the file: 0 for the host that answered and -2 for the one
    // that did not.
    EXPECT_EQ(SavedHostNames(), (std::vector<std::string>{"Answers:0", "Silent:-2"}));
}

} // namespace

namespace {

// Copies the list into a plain vector of pointers, so a comparison checks that the very same
// database objects are there in the same order, not that their contents match.
std::vector<CDatabaseDef *> Pointers(const CDatabaseArray &list) {
    return {list.begin(), list.end()};
}

TEST_F(Configure, ChosenDatabasesAreTheMarkedRows) {
    MakeHost(hosts, "One", 210);
    CHost *two = MakeHost(hosts, "Two", 211);
    // The database is not added to the host by hand: the constructor is given the host, and the
    // rows checked below show the database under it.
    auto *second = new CDatabaseDef(two);
    second->m_name = "Second";
    second->m_description = "Second database";
    CDatabaseArray chosen;
    prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        auto *all = static_cast<CHostsPage *>(sheet.GetActivePage());
        // A host with one database is shown as a single joined row; with two, it gets a row of its
        // own and an indented row for each database.
        EXPECT_EQ(PageRows(*all), (std::vector<std::string>{"One - Test database", "Two", "  Test database",
                                                            "  Second database"}));
        TickRows(*all, "One - Test database");
        TickRows(*all, "Second database");
        // The timer handler is called directly, so the count is brought up to date without waiting
        // for a timer.
        all->OnTimer(1);
        EXPECT_EQ(all->GetDlgItemText(IDC_HOSTS_COUNT), "2 Hosts Marked");
        sheet.SetActivePage(1);
        auto *marked = static_cast<CHostsPage *>(sheet.GetActivePage());
        // The second page joins host and database name even for a host with several databases,
        // since the marked one stands there without its host's row.
        EXPECT_EQ(PageRows(*marked),
                  (std::vector<std::string>{"One - Test database", "Two - Second database"}));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(RunChooseDatabases(hosts, chosen), 1);
    // The chosen list must point at the databases of hosts themselves, in the order of the host
    // list.
    EXPECT_EQ(Pointers(chosen), (std::vector<CDatabaseDef *>{hosts[0]->front(), second}));
}

TEST_F(Configure, MarksSurviveTheHostFileBeingReadAgain) {
    MakeHost(hosts, "Kept", 210);
    MakeHost(hosts, "Deleted", 211);
    // Both hosts have to be in the file, because the cancelled configuration below reads the list
    // from it.
    ASSERT_TRUE(SaveHosts(hosts));
    CDatabaseArray chosen;
    // A database already in the list when the chooser opens starts out marked.
    chosen.push_back(hosts[0]->front());
    prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        auto *all = static_cast<CHostsPage *>(sheet.GetActivePage());
        // Run is not used here because the page's own button opens the configuration dialog; its
        // driver is queued inside the sheet's driver, just before the click.
        prompts->ExpectDialog(IDD_Z_CONFIGURE, [&](CDialog &c) {
            Select(static_cast<CHostConfigureDlg &>(c), "Deleted");
            prompts->ExpectMessageBox("Are you sure you want to delete Deleted?", IDYES);
            c.ClickButton(IDC_Z_DELETE);
            c.ClickButton(IDCANCEL); // the file is read again: every host is new
        });
        all->ClickButton(IDC_CONFIGURE_HOSTS);
        // Both rows are back: the deletion was undone by reading the file, and the tree was filled
        // again from the new hosts.
        EXPECT_EQ(PageRows(*all),
                  (std::vector<std::string>{"Kept - Test database", "Deleted - Test database"}));
        // The first row is the kept host. Its database is a new object after the reading, so a
        // mark tied to the old pointer would be lost here.
        EXPECT_TRUE(all->Tree()->GetCheck(all->Tree()->GetRootItem()));
        sheet.PressButton(PSBTN_CANCEL);
    });
    // Cancel returns 0, but chosen still has to be brought up to date, as the database it pointed
    // at belonged to the replaced hosts.
    EXPECT_EQ(RunChooseDatabases(hosts, chosen), 0);
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(Pointers(chosen), std::vector<CDatabaseDef *>{hosts[0]->front()})
        << "the choice names the databases read again";
}

} // namespace
