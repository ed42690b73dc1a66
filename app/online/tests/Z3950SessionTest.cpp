// The Z39.50 session end to end: the library loaded from its file, a yaz-ztest server on
// a free port, search lines turned into the library's query, records converted and
// imported through the shipped USMARC filter into a search database; and the session's
// failures: no hits, a missing filter, subparameters, a cancel in the middle.
#include "Z3950Session.h"
#include "CRetrieveDoc.h"
#include "CRetrieveFrame.h"
#include "CRetrieveServices.h"
#include "CRetrieveView.h"
#include "CZorlSettings.h"
#include "DataFolder.h"
#include "FrwgArchive.h"
#include "HostFile.h"
#include "OnlineDialogs.h"
#include "OnlineServices.h"
#include "OnlineStrings.h"
#include "OnlineWindowEnv.h"
#include "RetSettings.h"
#include "RetrieveIds.h"
#include "SessionTestEnv.h"
#include "ShellStrings.h"
#include "TRTEParameters.h"
#include "TestSupport.h"
#include "VlSettings.h"
#include "Z3950Fields.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMSimpKey.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_doctemplate.h"
#include "ui_frame.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using online::COnLineFarrowgate;
namespace fs = std::filesystem;

namespace {

// The tests share one yaz-ztest server and one settings folder, made once for the suite. The
// session environment, the chosen database and db are new for each test.
class Z3950Session : public ztest::ZtestSuite {
protected:
    static void SetUpTestSuite() {
        s_dir = ztest::MakeTempDir();
        ztest::UseSettingsIn(s_dir);
        for (const char *sub : {"data/FrwgAPI", "tmp", "prog"})
            fs::create_directories(s_dir + "/" + sub);
        // Points the data folder at the temporary one, where the next copy puts the USMARC filter.
        vl::settings::Store::ForMachineInstall()->SetValue("SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0",
                                                           "CFDIR",
                                                           vl::settings::Value::String(s_dir + "/data"));
        fs::copy_file(std::string(VL_SOURCE_DIR) + "/content/Import/USMarc.cap",
                      s_dir + "/data/FrwgAPI/USMarc.cap");
        fs::copy_file(std::string(VL_SOURCE_DIR) + "/app/import/captoken.dat", s_dir + "/prog/captoken.dat");
        s_server = ztest::StartedZtest();
        // Without a server there is no port to write into the hosts. s_server stays null, which
        // TearDown checks.
        if (!s_server)
            return;
        CHostArray hosts;
        ztest::MakeHost(hosts, "ztest", s_server->port);
        CHost *other = ztest::MakeHost(hosts, "nofilter", s_server->port);
        // This host uses the same server but names a format that has no .cap file here, for the
        // test of the missing filter.
        other->front()->m_format = "NoSuchFormat";
        SetModuleHostFileName("FrwgAPI");
        ASSERT_TRUE(SaveHosts(hosts));
        online::SetZ3950LibraryPath(FRWGAPI_SO);
    }
    void SetUp() override {
        ZtestSuite::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before anything is opened.
        if (IsSkipped())
            return;
        testEnv.Open(s_dir);
        prompts = testEnv.prompts;
        Choose("ztest");
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp as well, so a run without a server
        // leaves here early.
        if (!s_server)
            return;
        testEnv.Close();
    }

    // Makes the host's database the only chosen one, as the host sheet would.
    void Choose(const std::string &host) {
        // The setting holds host name, address, port and database name, joined by semicolons. A
        // session has its host as soon as it is constructed, so Choose has to come before the
        // session is made.
        ASSERT_TRUE(retset::SetString(online::kSecZ3950, "_v0910_Host/Database0",
                                      host + ";127.0.0.1;" + std::to_string(s_server->port) + ";Default"));
    }

    // One search line: its connector, field name and text.
    bool Query(COnLineFarrowgate &session, std::vector<std::tuple<int, std::string, std::string>> lines) {
        return BuildSearchLines(session, lines);
    }

    // Pumps the library until the search and its import are over.
    bool RunToEnd(COnLineFarrowgate &session, const std::function<void()> &each = {}) {
        return RunSessionToEnd(session, each);
    }

    static std::string s_dir;
    SessionTestEnv testEnv;
    UiScriptedPrompts *prompts = nullptr;
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
};

std::string Z3950Session::s_dir;

TEST_F(Z3950Session, ChosenDatabaseGivesItsFieldsAndCaption) {
    COnLineFarrowgate session(nullptr);
    ASSERT_TRUE(session.IsLoaded());
    EXPECT_TRUE(session.HasSelectedHost());
    EXPECT_EQ(session.GetDisplayFieldList(),
              (std::vector<std::string>{"Any", "Author", "AuthorInitials", "Subject", "Title", "Year"}));
    EXPECT_EQ(session.GetFieldCode("Author"), online::kFieldKindAuthor);
    EXPECT_EQ(session.GetHostsLabel(), "Hosts:  ztest: Test database");
    // Saving writes the choice back in the same form.
    session.SaveSelection();
    EXPECT_EQ(retset::GetString(online::kSecZ3950, "_v0910_Host/Database0"),
              "ztest;127.0.0.1;" + std::to_string(s_server->port) + ";Default");
}

TEST_F(Z3950Session, AuthorSearchImportsTheRecordsIntoTheSearchDatabase) {
    COnLineFarrowgate session(nullptr);
    ASSERT_TRUE(Query(session, {{2, "Author", "Smith J"}}));
    ASSERT_TRUE(session.AttachDatabase(&db));
    ASSERT_TRUE(session.RunSearch());
    // RunSearch only starts the search and returns; the records arrive while RunToEnd pumps the
    // library.
    EXPECT_TRUE(session.IsSearching());
    ASSERT_TRUE(RunToEnd(session));
    const int hits = session.GetRecordCount();
    // The test fixes no number of hits, but it must be above zero, or the comparison and the loop
    // below would pass with nothing imported.
    ASSERT_GT(hits, 0);
    ASSERT_EQ(db.References().size(), size_t(hits));
    for (size_t i = 0; i < db.References().size(); ++i)
        EXPECT_FALSE(db.FieldText(i, 3).empty()) << "title of reference " << i;
    EXPECT_EQ(session.GetImportedCount(), 0); // the engine is released at the end
    EXPECT_EQ(session.QueuedCount(), 0u);
    const std::string log = vltest::ReadWholeFile(s_server->log);
    // The field name is sent as a use attribute, here 1003 for Author, and the text is quoted
    // because of its space.
    EXPECT_NE(log.find("@attr 1=1003 \"Smith J\""), std::string::npos) << log;
    EXPECT_NE(session.GetStatusLog().ReadAll().find("ztest: Search finished"), std::string::npos);
    EXPECT_NE(session.GetRecordLog().ReadAll().find("245a\t"), std::string::npos);
}

TEST_F(Z3950Session, CancelInTheMiddleKeepsWhatCameAndEnds) {
    COnLineFarrowgate session(nullptr);
    // yaz-ztest takes a number as search text for the number of hits to report, so 200 gives a
    // search long enough to be cancelled on the way.
    ASSERT_TRUE(Query(session, {{2, "Any", "200"}}));
    ASSERT_TRUE(session.AttachDatabase(&db));
    ASSERT_TRUE(session.RunSearch());
    prompts->ExpectMessageBox(online::kMsgConfirmCancel, IDYES);
    bool asked = false;
    ASSERT_TRUE(RunToEnd(session, [&] {
        if (!asked && db.References().size() >= 10) {
            asked = true;
            EXPECT_TRUE(session.ConfirmCancel());
            session.ConfirmCancel(); // the search has ended: no second question
        }
    }));
    EXPECT_TRUE(asked);
    // At least the 10 references seen at the cancel are kept, and fewer than 200 shows that the
    // search did stop. The exact number depends on timing, so only the limits are tested.
    EXPECT_GE(db.References().size(), 10u);
    EXPECT_LT(db.References().size(), 200u);
    EXPECT_FALSE(session.IsBusy());
}

TEST_F(Z3950Session, ClosingDuringTheSearchKeepsWhatCame) {
    size_t kept = 0;
    {
        // The inner block ends the session's life while it is still searching. db is a member of
        // the fixture and outlives it, so what the session does on closing can still reach the
        // database.
        COnLineFarrowgate session(nullptr);
        ASSERT_TRUE(Query(session, {{2, "Any", "200"}}));
        ASSERT_TRUE(session.AttachDatabase(&db));
        ASSERT_TRUE(session.RunSearch());
        // The time limit makes a server that sends nothing lead to a failed assertion and not to
        // an endless wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (db.References().size() < 10 && std::chrono::steady_clock::now() < end)
            session.PumpLibrary(50);
        kept = db.References().size();
        ASSERT_GE(kept, 10u);
    }
    // The count may grow past kept if closing still imports records already received, but it must
    // not fall.
    EXPECT_GE(db.References().size(), kept);
    EXPECT_LT(db.References().size(), 200u);
}

TEST_F(Z3950Session, NoHitsIsReportedAndImportsNothing) {
    COnLineFarrowgate session(nullptr);
    ASSERT_TRUE(Query(session, {{2, "Any", "0"}}));
    ASSERT_TRUE(session.AttachDatabase(&db));
    prompts->ExpectMessageBox(online::kMsgNoDocuments, IDOK);
    ASSERT_TRUE(session.RunSearch());
    ASSERT_TRUE(RunToEnd(session));
    EXPECT_TRUE(db.References().empty());
}

TEST_F(Z3950Session, MissingFilterStopsBeforeTheSearch) {
    Choose("nofilter");
    COnLineFarrowgate session(nullptr);
    ASSERT_TRUE(session.HasSelectedHost());
    prompts->ExpectMessageBox("Can't find capture filter", IDOK);
    // The filter is looked for when the database is attached, so the failure comes before
    // RunSearch could be called.
    EXPECT_FALSE(session.AttachDatabase(&db));
    // back() on an empty transcript would be undefined, hence the test first. The last message
    // must name the filter file, built from the format, and the host with its database.
    const std::string shown = prompts->Transcript().empty() ? "" : prompts->Transcript().back();
    EXPECT_NE(shown.find("NoSuchFormat.cap"), std::string::npos) << shown;
    EXPECT_NE(shown.find("nofilter/Test database"), std::string::npos) << shown;
}

TEST_F(Z3950Session, SubparametersAreRefused) {
    COnLineFarrowgate session(nullptr);
    prompts->ExpectMessageBox("Subparameters not supported", IDOK);
    // Text in braces counts as subparameters. The refusal comes while the search lines are built,
    // so no database is needed here.
    EXPECT_FALSE(Query(session, {{2, "Title", "{cancer} AND {mice}"}}));
}

TEST_F(Z3950Session, ConnectorsAndWildcardsReachTheServer) {
    COnLineFarrowgate session(nullptr);
    ASSERT_TRUE(Query(session, {{2, "Title", "computer*"}, {3, "Year", "1991"}}));
    ASSERT_TRUE(session.AttachDatabase(&db));
    ASSERT_TRUE(session.RunSearch());
    ASSERT_TRUE(RunToEnd(session, [&] {
        // ztest answers every search with hits; whatever it sends is imported.
    }));
    const std::string log = vltest::ReadWholeFile(s_server->log);
    // The query is in prefix form, with the operator before both operands. Connector 3 gives @not,
    // and the connector of the first line leaves no trace. computer* loses its star and gains 5=1,
    // which asks for right truncation. Title goes out as 1=4 and Year as 1=31.
    EXPECT_NE(log.find("@not @attr 1=4 @attr 5=1 computer @attr 1=31 1991"), std::string::npos) << log;
}

// The shipped host file reads whole, and every database it lists has its import filter.
TEST(ShippedHostFile, ReadsWholeWithAFilterForEveryDatabase) {
    const std::string bytes =
        vltest::ReadWholeFile(std::string(VL_SOURCE_DIR) + "/content/FrwgAPI/FrwgAPI.z39");
    ASSERT_FALSE(bytes.empty());
    CHostArray hosts;
    EXPECT_TRUE(ztest::ReadHostBytes(bytes, hosts));
    ASSERT_GE(hosts.size(), 2u);
    for (CHost *h : hosts) {
        EXPECT_FALSE(h->m_address.empty()) << h->m_name;
        // A host without databases would pass the inner loop unchecked, so an empty one ends the
        // test.
        ASSERT_FALSE(h->empty()) << h->m_name;
        for (CDatabaseDef *d : *h) {
            EXPECT_TRUE(fs::exists(std::string(VL_SOURCE_DIR) + "/content/Import/" + d->m_format + ".cap"))
                << h->m_name << "/" << d->m_name << ": " << d->m_format;
            EXPECT_FALSE(d->m_fields.empty()) << h->m_name;
        }
    }
}

// The whole road as a person takes it: the retrieval window switched to online mode,
// a search line typed, Start Search, and the references kept in a new search database.
class Z3950Window : public Z3950Session {
protected:
    void SetUp() override {
        Z3950Session::SetUp();
        // Leaving the base SetUp early does not leave this one, so the server is tested again
        // before the window opens.
        if (s_server)
            env.Open(s_dir, online::kServiceZ3950);
        doc = env.doc;
        list = env.list.get();
    }
    void TearDown() override {
        env.Close();
        Z3950Session::TearDown();
    }
    OnlineWindowEnv env;
    CRetrieveDoc *doc = nullptr;
    CDBHDatabaseList *list = nullptr;
};

TEST_F(Z3950Window, SearchFromTheWindowKeepsTheReferences) {
    CRetrieveFrame *frame = doc->GetFrame();
    CRetrieveView *view = doc->GetView();
    ASSERT_TRUE(frame && view);
    frame->SendMessage(WM_COMMAND, kCmdInternetSearch);
    ASSERT_TRUE(doc->IsOnlineMode());
    auto *session = dynamic_cast<COnLineFarrowgate *>(doc->GetOnlineService());
    ASSERT_NE(session, nullptr);
    const int before = list->GetCount();
    ASSERT_TRUE(view->UserEditCell(1, retwin::kColField, "Author"));
    ASSERT_TRUE(view->UserEditCell(1, retwin::kColParam, "Smith J"));
    ASSERT_TRUE(view->TransferCurrentCell(TRUE));
    frame->SendMessage(WM_COMMAND, kCmdStartSearch);
    // The database is made by the command itself, before RunToEnd pumps the library for the
    // records.
    ASSERT_EQ(list->GetCount(), before + 1) << "a search database was made; " << doc->GetLastError();
    const uint16_t id = uint16_t(session->GetTargetDatabaseId());
    ASSERT_TRUE(RunToEnd(*session));
    EXPECT_GT(session->GetRecordCount(), 0);
    // What the session counted and what the list says the new database holds must agree.
    EXPECT_EQ(list->GetRecordCount(id), session->GetRecordCount());
    EXPECT_TRUE(doc->GetOnlineService()->IsNotBusy());
}

} // namespace
