// A web service with several hosts: the field lists merged from their definitions, the
// search fields the user chose (kept in the settings and offered by the retrieval
// window), fields marked as shared, and the import
// of batches of two local hosts taking turns.
#include "WebSessionFixture.h"

#include "CFieldTypeList.h"
#include "OnlineServices.h"
#include "OnlineStrings.h"
#include "OnlineWindowEnv.h"
#include "Query.h"
#include "QueryArrays.h"
#include "RetrieveIds.h"
#include "WebFields.h"

#include <algorithm>

using online::CHttpServiceManager;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const std::vector<COnLineField> &fields) {
    std::vector<std::string> out;
    for (const COnLineField &f : fields)
        out.push_back(f.name);
    return out;
}

// ---- the full list, built field by field ----

TEST(WebFieldList, SharedFieldsMergeAndTheOthersSortByName) {
    online::WebFieldListBuilder list;
    list.AddField("Publication Date", "[DP]", 6, "Year", "A");
    list.AddField("Author", "[AU]", 2, "Author", "A");
    list.AddField("Title", "[TI]", 3, "Title", "A");
    list.AddField("Writer", "au", 1, "Author", "B");    // the same element: merged
    list.AddField("Title", "ti", 2, "TitleWords", "B"); // the same name, another element: left out
    list.AddField("Abstract", "ab", 3, "Abstract", "B");
    std::vector<std::string> names;
    for (const auto &e : list.Entries())
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Abstract", "Author", "Publication Date", "Title"}));
    const online::WebFieldEntry *author = list.FindElement("Author");
    ASSERT_NE(author, nullptr);
    EXPECT_TRUE(author->merged);
    EXPECT_EQ(author->second, "Duplicate");
    EXPECT_EQ(author->index, -1);
    EXPECT_TRUE(author->host.empty());
    EXPECT_EQ(list.FindElement("Abstract")->host, "B");
    EXPECT_EQ(list.FindElement("TitleWords"), nullptr);

    // The fields searched with: a saved field of either host selects a merged entry; an
    // entry of one host only by that host's saved field.
    const std::vector<online::SavedSearchField> saved = {{"Author", "", -1, "Author", "B"},
                                                         {"Abstract", "", -1, "Abstract", "A"},
                                                         {"Title", "", -1, "Title", "A"}};
    std::vector<std::string> common;
    for (const auto *e : online::CommonFieldEntries(list.Entries(), saved, false))
        common.push_back(e->name);
    EXPECT_EQ(common, (std::vector<std::string>{"Author", "Title"}));
    common.clear();
    for (const auto *e : online::CommonFieldEntries(list.Entries(), saved, true))
        common.push_back(e->name);
    EXPECT_EQ(common, (std::vector<std::string>{"Title"}));
}

// ---- two hosts: PubMed and a second service on another local origin ----

class TwoHosts : public WebSession {
protected:
    void SetUp() override {
        WebSession::SetUp();
        if (!s_ready)
            return;
        auto &server = webtest::LocalWebServer::Get();
        WriteEutilsScripts(server.Root(), "pm2", 2001);
        vltest::WriteWholeFile(server.Root() + "/www/pm2/total", "25");
        fs::remove(server.Root() + "/requests-pm2.log");
        dir = s_dir + "/two-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        WriteDefinition(VL_SOURCE_DIR, dir, "PMQuery", "PubMed", "PubMed", server.Http("/pm/"));
        WriteDefinition(VL_SOURCE_DIR, dir, "PMQueryB", "PubMed B", "PubMed B", server.Other("/pm2/"),
                        "    <Author short=\"[AU]\" index=\"1\">Author</Author>\n"
                        "    <Title short=\"[TI]\" index=\"2\">Title</Title>\n"
                        "    <Extra short=\"[EX]\" index=\"3\">Extra field</Extra>\n");
        kelvane::set_library_folder(dir);
    }

    static online::SavedSearchField Field(const std::string &element, const std::string &host) {
        return {element, "", -1, element, host};
    }

    // A batch as the workers queue it: the filter's and the host's lines, then records.
    void Queue(CHttpServiceManager &session, const std::string &host, int firstId, int count) {
        std::string text = "Capture_Format: Medline\nHost: " + host + "\n";
        for (int id = firstId; id < firstId + count; ++id)
            text +=
                "\nPMID- " + std::to_string(id) + "\nTI  - Study " + std::to_string(id) + "\nAU  - Smith J\n";
        auto file = session.ReceivedBuffers().TakeEmptyFile();
        file->Write(text.data(), text.size());
        session.ReceivedBuffers().AddTail(std::move(file));
    }

    // A session of both hosts importing into the test's database, as after a search
    // that found `found` records, with host A's two batches and then B's queued.
    std::unique_ptr<CHttpServiceManager> ImportingSession(int found) {
        auto session = Session();
        EXPECT_TRUE(Query(*session, {{2, "Author", "Smith J"}}));
        EXPECT_TRUE(session->AttachDatabase(&db));
        EXPECT_TRUE(session->BeginImport());
        session->OnRecordCount(found);
        Queue(*session, "PubMed", 1001, 2);
        Queue(*session, "PubMed", 1003, 2);
        Queue(*session, "PubMed B", 2001, 2);
        return session;
    }

    std::string dir;
};

TEST_F(TwoHosts, FieldListMergesWhatBothDefinitionsHave) {
    auto session = Session();
    EXPECT_EQ(session->GetHostsLabel(), "Hosts:  PubMed: PubMed; PubMed B: PubMed");
    const auto &full = session->FullFieldList();
    auto find = [&](const std::string &name) {
        return std::find_if(full.begin(), full.end(), [&](const auto &e) { return e.name == name; });
    };
    ASSERT_NE(find("Author"), full.end());
    EXPECT_TRUE(find("Author")->merged);
    ASSERT_NE(find("Extra field"), full.end());
    EXPECT_EQ(find("Extra field")->host, "PubMed B");
    EXPECT_EQ(find("Journal")->host, "PubMed");
    EXPECT_TRUE(std::is_sorted(full.begin(), full.end(),
                               [](const auto &a, const auto &b) { return a.name < b.name; }));
    EXPECT_EQ(Names(session->GetFieldList()).size(), full.size());
    // Nothing chosen yet: every field is offered.
    EXPECT_EQ(Names(session->GetSearchFieldList()), Names(session->GetFieldList()));
}

TEST_F(TwoHosts, ChosenSearchFieldsAreKeptAndOffered) {
    auto session = Session();
    online::CHttpServiceProxy proxy(session.get());
    FieldInfoArray chosen;
    online::AppendToFieldInfoArray({{"Author", "[AU]", 2, "Author", "PubMed"},
                                    {"Title", "[TI]", 2, "Title", "PubMed B"},
                                    {"Extra field", "[EX]", 3, "Extra", "PubMed B"},
                                    {"Journal", "[TA]", 5, "Journal", "PubMed"}},
                                   chosen);
    proxy.SaveSearchFields(&chosen);
    // One value per run of one host's fields.
    EXPECT_EQ(retset::GetString(online::kSecSearchFields, "Host0"), "PubMed;Author");
    EXPECT_EQ(retset::GetString(online::kSecSearchFields, "Host1"), "PubMed B;Title;Extra");
    EXPECT_EQ(retset::GetString(online::kSecSearchFields, "Host2"), "PubMed;Journal");
    EXPECT_EQ(retset::GetString(online::kSecSearchFields, "Host3"), "");
    const std::vector<std::string> offered = {"Author", "Extra field", "Journal", "Title"};
    EXPECT_EQ(Names(session->GetSearchFieldList()), offered);
    // A field that is not offered can still be named in a line.
    EXPECT_GE(session->GetFieldIndex("Publication Date"), 0);

    // A new session reads the choice from the settings, and so does the dialog.
    CHttpServiceManager again(nullptr, online::PubMedService());
    EXPECT_EQ(Names(again.GetSearchFieldList()), offered);
    FieldInfoArray loaded;
    online::CHttpServiceProxy(&again).LoadSearchFields(&loaded);
    ASSERT_EQ(loaded.GetSize(), 4);
    EXPECT_EQ(loaded.get_field(1)->field_name, "Title");
    EXPECT_EQ(loaded.get_field(1)->host_name, "PubMed B");

    // Saved fields of no chosen host: every field is offered again.
    FieldInfoArray elsewhere;
    online::AppendToFieldInfoArray({Field("Extra", "Nowhere")}, elsewhere);
    proxy.SaveSearchFields(&elsewhere);
    EXPECT_EQ(Names(session->GetSearchFieldList()), Names(session->GetFieldList()));
}

TEST_F(TwoHosts, RetrievalWindowOffersTheChosenFields) {
    online::WriteSavedSearchFields({Field("Author", "PubMed"), Field("Title", "PubMed B")});
    OnlineWindowEnv env;
    env.Open(dir, online::kServicePubMed);
    ASSERT_NE(env.doc, nullptr);
    env.doc->GetFrame()->SendMessage(WM_COMMAND, kCmdInternetSearch);
    ASSERT_TRUE(env.doc->IsOnlineMode());
    CFieldTypeList &fields = env.doc->GetFieldList();
    std::vector<std::string> names;
    for (int i = 0; i < fields.GetSize(); ++i)
        names.push_back(fields.GetName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Author", "Title"}));
    env.Close();
}

TEST_F(TwoHosts, SharedFieldsAreMarkedWhicheverHostsAreChosen) {
    {
        auto all = Session(); // both hosts chosen, and the choice kept
    }
    retset::SetString(online::kSecPubMedChoices, "_v0910_Host/Database1", "");
    CHttpServiceManager session(nullptr, online::PubMedService());
    ASSERT_EQ(session.ChosenCount(), 1);
    const auto &full = session.FullFieldList();
    EXPECT_TRUE(std::none_of(full.begin(), full.end(), [](const auto &e) { return e.merged; }));
    FieldInfoArray fields;
    online::AppendToFieldInfoArray(
        {Field("Author", "PubMed"), Field("Journal", "PubMed"), Field("Title", "PubMed")}, fields);
    EXPECT_EQ(online::CHttpServiceProxy(&session).MarkDuplicateFields(&fields), 3);
    EXPECT_TRUE(fields.get_field(0)->duplicate);
    EXPECT_FALSE(fields.get_field(1)->duplicate);
    EXPECT_TRUE(fields.get_field(2)->duplicate);
    // The session still offers the chosen host's fields alone.
    EXPECT_TRUE(std::none_of(session.FullFieldList().begin(), session.FullFieldList().end(),
                             [](const auto &e) { return e.merged; }));
}

TEST_F(TwoHosts, HostsTakeTurnsAtTheImport) {
    int64_t now = 1000;
    online::SetSessionClock([&now] { return now; });
    auto session = ImportingSession(100);
    // The first batch; then host A waits for B's batch; then A's second.
    for (size_t expected : {2u, 4u, 6u}) {
        session->ProcessReceived();
        EXPECT_EQ(db.References().size(), expected);
    }
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Study 1001", "Study 1002", "Study 2001", "Study 2002",
                                                  "Study 1003", "Study 1004"}));
    // After 15 quiet seconds the host imported last does not wait for its turn.
    Queue(*session, "PubMed", 1005, 1);
    Queue(*session, "PubMed", 1006, 1);
    Queue(*session, "PubMed B", 2003, 1);
    now += 15;
    for (size_t expected : {7u, 8u, 9u}) {
        session->ProcessReceived();
        EXPECT_EQ(db.References().size(), expected);
    }
    EXPECT_EQ(Titles()[6], "Study 1005");
    EXPECT_EQ(Titles()[7], "Study 2003");
    // With one host left delivering, batches go in arrival order.
    session->OnRecord(0);
    Queue(*session, "PubMed B", 2004, 1);
    Queue(*session, "PubMed B", 2005, 1);
    session->ProcessReceived();
    EXPECT_EQ(db.References().size(), 11u);
}

TEST_F(TwoHosts, BatchesHeldBackAreKeptWhenTheImportEnds) {
    online::SetSessionClock([] { return int64_t(1000); });
    {
        auto session = ImportingSession(100);
        session->ProcessReceived();
        ASSERT_EQ(db.References().size(), 2u);
    }
    EXPECT_EQ(db.References().size(), 6u);
}

TEST_F(TwoHosts, SearchOfBothHostsImportsEverything) {
    auto session = Session();
    ASSERT_TRUE(Query(*session, {{2, "Author", "Smith J"}}));
    // No range question with several hosts; the session log is shown at the end.
    prompts->ExpectDialog(4282, [](CDialog &d) { d.ClickButton(IDOK); });
    ASSERT_TRUE(Search(*session));
    ASSERT_TRUE(RunToEnd(*session));
    ASSERT_NO_FATAL_FAILURE(ExpectSortedTitles(50, "Heart failure study 1001", "Heart failure study 2025"));
    EXPECT_EQ(Requests("fetch").size(), 2u);
    EXPECT_EQ(Requests("fetch", "requests-pm2.log").size(), 2u);
    EXPECT_NE(session->GetRecordLog().ReadAll().find("Host: PubMed B\n"), std::string::npos);
    EXPECT_FALSE(session->IsBusy());
}

// ---- the citation service: its main host, its user hosts, other hosts ----

class CitationHosts : public WebSession {
protected:
    // Definitions of the citation service's main host and the hosts named, in a folder of
    // their own, and a session of the citation service with every host chosen.
    std::unique_ptr<CHttpServiceManager>
    SessionWith(const std::vector<std::pair<std::string, std::string>> &others) {
        const std::string folder = s_dir + "/citation-" + std::to_string(++m_folders) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string base = webtest::LocalWebServer::Get().Http("/pm/");
        const std::string fields = "    <Title short=\"ti\" index=\"1\">Title</Title>\n"
                                   "    <Topic short=\"tp\" index=\"2\">Topic</Topic>\n"
                                   "    <Author short=\"au\" index=\"3\">Author</Author>\n";
        WriteDefinition(VL_SOURCE_DIR, folder, "HSQuery", online::kCitationRecordName,
                        online::kCitationHostName, base, fields);
        for (const auto &[record, host] : others)
            WriteDefinition(VL_SOURCE_DIR, folder, host, record, host, base, fields);
        kelvane::set_library_folder(folder);
        retset::DeleteSection(online::kSecCitationChoices);
        auto session = std::make_unique<CHttpServiceManager>(nullptr, online::CitationService());
        EXPECT_TRUE(session->IsLoaded());
        session->SelectAllIfNone();
        return session;
    }
    int m_folders = 0;
};

TEST_F(CitationHosts, MainHostAloneOffersItsOwnLinesAndNoFieldChoice) {
    auto session = SessionWith({});
    EXPECT_EQ(online::GetOnlineServiceList(), (std::vector<std::string>{"Orvid Hollisk", "Z39.50 sites"}));
    EXPECT_EQ(session->GetHostsLabel(), "Hosts:  Orvid Hollisk: PubMed");
    // The choice is kept: a new session finds it again.
    EXPECT_EQ(CHttpServiceManager(nullptr, online::CitationService()).ChosenCount(), 1);
    EXPECT_TRUE(online::CHttpServiceProxy(session.get()).CitationHostsOnly());
    EXPECT_EQ(Names(session->GetSearchFieldList()), (std::vector<std::string>{"Title", "Topic"}));
    ASSERT_TRUE(session->OffersParameterTemplates());
    std::vector<CRTEParameterTemplate> lines;
    session->GetParameterTemplates(lines);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].fieldName, "Topic");
    EXPECT_EQ(lines[0].fieldLocked, 0);
    EXPECT_EQ(lines[4].fieldName, "Year");
    EXPECT_EQ(lines[4].fieldLocked, 1);
    EXPECT_EQ(lines[4].connector, 1);
    EXPECT_FALSE(session->UsesSubParameterBraces());
}

TEST_F(CitationHosts, OtherHostsOfferTheFieldChoice) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> others;
        bool several;        // more than one host of the citation service
        bool titleTopicOnly; // no user host of the service chosen
    };
    const std::vector<Case> cases = {
        {{{online::kCitationRecordName, "NEWHOST"}}, true, false},
        {{{"Other", "Other"}}, false, true},
    };
    for (const Case &c : cases) {
        auto session = SessionWith(c.others);
        ASSERT_EQ(session->ChosenCount(), 2) << c.others[0].second;
        bool titleTopicOnly = false;
        EXPECT_EQ(session->CountCitationHosts(&titleTopicOnly), c.several) << c.others[0].second;
        EXPECT_EQ(titleTopicOnly, c.titleTopicOnly) << c.others[0].second;
        EXPECT_FALSE(session->CitationHostsOnly()) << c.others[0].second;
        EXPECT_EQ(session->OffersParameterTemplates(), c.titleTopicOnly) << c.others[0].second;
    }
}

} // namespace
