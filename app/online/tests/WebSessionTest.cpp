// The web session end to end against a local web server that answers as the
// E-utilities do (CGI scripts reading the request): the shipped PubMed definition
// pointed at that server, the web-database library loaded from its file, search lines
// turned into the query, records fetched in batches and imported through the shipped
// MEDLINE filter into a search database; the range dialog, cancel in the middle and the
// question after a quiet spell (on a test clock).
#include "CZorlSettings.h"
#include "DataFolder.h"
#include "EutilsServer.h"
#include "LibraryFolder.h"
#include "OnlineDialogs.h"
#include "OnlineServices.h"
#include "OnlineStrings.h"
#include "OnlineText.h"
#include "OnlineWindowEnv.h"
#include "Query.h"
#include "RetSettings.h"
#include "RetrieveIds.h"
#include "ShellStrings.h"
#include "TRTEParameters.h"
#include "TestSupport.h"
#include "WebConversion.h"
#include "WebSessionFixture.h"
#include "WebTestSupport.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

using online::CHttpServiceManager;
namespace fs = std::filesystem;

namespace {

// The first session comes from the fixture with PubMed already chosen, and the vector comparison
// makes the order of the services count as well as their names.
TEST_F(WebSession, ShippedDefinitionGivesItsFieldsAndCaption) {
    auto session = Session();
    EXPECT_EQ(session->GetHostsLabel(), "Hosts:  PubMed: PubMed");
    EXPECT_GE(session->GetFieldIndex("Author"), 0);
    EXPECT_GE(session->GetFieldIndex("Title"), 0);
    EXPECT_EQ(online::GetOnlineServiceList(), (std::vector<std::string>{"PubMed", "Z39.50 sites"}));
    // The choice is kept: a new session finds it without choosing again.
    CHttpServiceManager again(nullptr, online::PubMedService());
    EXPECT_TRUE(again.HasSelectedHost());
}

TEST_F(WebSession, AuthorSearchImportsTheReferences) {
    auto session = Session();
    ASSERT_TRUE(SearchAndImport(*session, {{2, "Author", "Smith J"}}));
    ASSERT_NO_FATAL_FAILURE(ExpectSortedTitles(25, "Heart failure study 1001", "Heart failure study 1025"));
    EXPECT_EQ(session->QueuedCount(), 0u);
    EXPECT_FALSE(session->IsBusy());

    // The author's term with its field code, and the records fetched 20 ids at a time.
    const auto searches = Requests("search");
    // The size is asserted because the next lines index the list. The first search asks only for
    // the number of hits; the second asks for the ids, once the range is known.
    ASSERT_GE(searches.size(), 2u);
    EXPECT_NE(searches[0].find("term=Smith%20J%5BAU%5D"), std::string::npos) << searches[0];
    EXPECT_NE(searches[0].find("rettype=count"), std::string::npos) << searches[0];
    EXPECT_NE(searches[1].find("retmax=25&retstart=0"), std::string::npos) << searches[1];
    const auto fetches = Requests("fetch");
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_NE(fetches[0].find("id=1001,1002,"), std::string::npos) << fetches[0];
    // 25 ids at 20 a request make two fetches. The id list closes the request, so its last five
    // characters are the comma and the last id of the batch.
    EXPECT_EQ(fetches[0].substr(fetches[0].size() - 5), ",1020") << fetches[0];
    EXPECT_NE(fetches[1].find("id=1021,1022,1023,1024,1025"), std::string::npos) << fetches[1];
    EXPECT_NE(session->GetStatusLog().ReadAll().find(": 25 records matched."), std::string::npos)
        << session->GetStatusLog().ReadAll();
    EXPECT_NE(session->GetRecordLog().ReadAll().find("Host: "), std::string::npos);
}

TEST_F(WebSession, ChosenRangeFetchesOnlyThatRange) {
    auto session = Session();
    // Both ends of the range are included, which gives 12 - 5 + 1 = 8 records, ids 1005 to 1012.
    ASSERT_TRUE(SearchAndImport(*session, {{2, "Title", "heart failure"}}, "5", "12"));
    ASSERT_NO_FATAL_FAILURE(ExpectSortedTitles(8, "Heart failure study 1005", "Heart failure study 1012"));
    const auto searches = Requests("search");
    ASSERT_GE(searches.size(), 2u);
    // A phrase goes in quotes.
    EXPECT_NE(searches[0].find("term=%22heart%20failure%22%5BTI%5D"), std::string::npos) << searches[0];
    // The dialog counts from one and the request from zero, so position 5 is sent as retstart=4
    // with retmax=8.
    EXPECT_NE(searches[1].find("retmax=8&retstart=4"), std::string::npos) << searches[1];
    EXPECT_EQ(Requests("fetch").size(), 1u);
}

TEST_F(WebSession, RefusedRangeFetchesNothing) {
    auto session = Session();
    ASSERT_TRUE(Query(*session, {{2, "Author", "Smith J"}}));
    // The answer is scripted before Search, because the dialog comes up while the session is
    // working. Cancel is a normal outcome here: Search and RunToEnd must still return true.
    prompts->ExpectDialog(online::CDlgMaxNumber::kTemplateId, [](CDialog &d) { d.ClickButton(IDCANCEL); });
    ASSERT_TRUE(Search(*session));
    ASSERT_TRUE(RunToEnd(*session));
    EXPECT_TRUE(db.References().empty());
    EXPECT_TRUE(Requests("fetch").empty());
}

TEST_F(WebSession, NoHitsIsReported) {
    SetTotal(0);
    auto session = Session();
    ASSERT_TRUE(Query(*session, {{2, "Author", "Nobody X"}}));
    prompts->ExpectMessageBox(online::kMsgNoDocuments, IDOK);
    ASSERT_TRUE(Search(*session));
    ASSERT_TRUE(RunToEnd(*session));
    EXPECT_TRUE(db.References().empty());
}

// Sixty ids make three batches: 1001 to 1020, 1021 to 1040 and 1041 to 1060. Answers from id 1041
// on are slow, so 40 references are in while the third request hangs, which gives the cancel a
// fixed moment to happen.
TEST_F(WebSession, CancelInTheMiddleKeepsWhatCame) {
    SetTotal(60);
    SlowFrom(1041);
    auto session = Session();
    ASSERT_TRUE(Query(*session, {{2, "Author", "Smith J"}}));
    AnswerRange();
    ASSERT_TRUE(Search(*session));
    prompts->ExpectMessageBox(online::kMsgConfirmCancel, IDYES);
    // The callback runs again and again during the search, but only one answer is scripted, so the
    // flag lets the question be asked once.
    bool asked = false;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunToEnd(*session, [&] {
        if (!asked && db.References().size() >= 40) {
            asked = true;
            EXPECT_TRUE(session->ConfirmCancel());
        }
    }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(db.References().size(), 40u);
    EXPECT_FALSE(session->IsBusy());
    // The slow request was dropped, not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
}

TEST_F(WebSession, QuietSpellAsksWhetherToWaitOn) {
    SetTotal(60);
    SlowFrom(1041);
    int64_t now = 1000;
    // The lambda holds now by reference, so adding to now moves the session's time at once and the
    // test needs no real waiting.
    online::SetSessionClock([&now] { return now; });
    auto session = Session();
    ASSERT_TRUE(Query(*session, {{2, "Author", "Smith J"}}));
    AnswerRange();
    ASSERT_TRUE(Search(*session));
    prompts->ExpectMessageBox("No references have arrived for 15 seconds", IDYES);
    prompts->ExpectMessageBox("No references have arrived for 15 seconds", IDNO);
    int spells = 0;
    ASSERT_TRUE(RunToEnd(*session, [&] {
        // Until the two quick batches are in, the clock stands still, so no quiet spell can build
        // up while records arrive.
        if (db.References().size() < 40)
            return;
        // The first spell takes the clock from 1000 to 1014, where ProcessReceived runs with the
        // limit not yet reached, then to 1015, where the next pass asks and gets Yes. The second
        // goes over 1029 to 1030 and gets No, which ends the search. After that the clock is left
        // alone, as no third answer is scripted.
        if (spells < 2) {
            // 14 seconds are not enough; 15 are.
            now += 14;
            session->ProcessReceived();
            now += 1;
            ++spells;
        }
    }));
    EXPECT_EQ(spells, 2);
    EXPECT_EQ(db.References().size(), 40u);
    EXPECT_FALSE(session->IsBusy());
}

TEST_F(WebSession, IdsAreFetchedTwentyAtATime) {
    auto session = Session();
    online::KelvaneBinding binding;
    ASSERT_TRUE(binding.Load("PMQuery"));
    ASSERT_EQ(binding.Definitions().GetSize(), 1);
    CQuery *def = binding.Definitions().get_element(0);
    struct Case {
        int ids;
        std::vector<int> batches;
    };
    // Exactly 20 ids must not leave an empty second request, 21 must send the odd one by itself,
    // and 45 must end with a short batch of 5.
    for (const Case &c : {Case{20, {20}}, Case{21, {20, 1}}, Case{45, {20, 20, 5}}}) {
        WebSearchIds ids;
        for (int i = 0; i < c.ids; ++i)
            ids.push_back(std::to_string(1001 + i));
        // BuildRequestUrl takes the position by pointer and moves it past the ids it has used.
        // With 45 ids it goes 0, 20, 40, 45, and the loop ends when it reaches the number of ids.
        int position = 0;
        std::vector<int> batches;
        // The limit of 10 batches keeps the loop from running forever if the position stops
        // moving.
        while (position < c.ids && batches.size() < 10) {
            const std::string url = session->BuildRequestUrl(def, c.ids, &position, ids);
            const std::string list = url.substr(url.find("id=") + 3);
            // The ids are the last parameter, so the commas after id= stand between ids: 20 ids
            // have 19 of them.
            batches.push_back(int(std::count(list.begin(), list.end(), ',')) + 1);
        }
        EXPECT_EQ(batches, c.batches) << c.ids << " ids";
    }
    // Ids that are not plain numbers cannot add parameters of their own.
    int position = 0;
    const std::string url = session->BuildRequestUrl(def, 1, &position, {"1&db=other"});
    EXPECT_NE(url.find("id=1%26db%3Dother"), std::string::npos) << url;
}

// PubMed as it answers: replies recorded in the service's own form (each eSearch answer
// opens with the declaration that names the esearch DTD, eInfo's with the einfo DTD) and
// real MEDLINE records, the shipped definition sent to them.
class RecordedPubMed : public WebSession {
protected:
    // This function hides the one of the base class, so the base setup runs only through the
    // explicit call. It has to come first, because the lines below write into s_dir and the
    // server's folder.
    static void SetUpTestSuite() {
        WebSession::SetUpTestSuite();
        if (!s_ready)
            return;
        webtest::LocalWebServer &server = webtest::LocalWebServer::Get();
        WriteRecordedEutils(VL_SOURCE_DIR, server.Root());
        WriteDefinition(VL_SOURCE_DIR, s_dir, "PMQuery", "PubMed", "PubMed", server.Http("/real/"), {},
                        "einfo.sh");
    }
};

TEST_F(RecordedPubMed, SearchFindsAndImportsTheRealRecords) {
    auto session = Session();
    ASSERT_TRUE(SearchAndImport(*session, {{2, "Title", "python"}}));
    const auto fetches = Requests("fetch", "requests-real.log");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_NE(fetches[0].find("id=16403221,16377612,14871861,14630660,12230038"), std::string::npos)
        << fetches[0];
    EXPECT_NE(session->GetStatusLog().ReadAll().find(": 5 records matched."), std::string::npos)
        << session->GetStatusLog().ReadAll();

    // Each record field by field, as its MEDLINE text gives it.
    std::map<std::string, size_t> byId;
    // Field 18 holds the PubMed id. Indexing by it keeps the checks independent of the order of
    // import. Two records with the same id would share an entry, so five entries mean five
    // different ids.
    for (size_t i = 0; i < db.References().size(); ++i)
        byId[db.FieldText(i, 18)] = i;
    ASSERT_EQ(byId.size(), 5u);
    struct Field {
        const char *pmid;
        int field;
        const char *text;
    };
    // Field 3 is the title, 4 the authors joined by a semicolon and a space, 5 the date with the
    // year before its slashes, 9 and 10 the first and last page, and 11 the journal.
    const Field fields[] = {
        {"16403221", 3, "A high level interface to SCOP and ASTRAL implemented in python"},
        {"16403221", 4, "Casbon,James A.; Crooks,Gavin E.; Saqi,Mansoor A. S."},
        {"16403221", 11, "BMC Bioinformatics"},
        {"16403221", 5, "2006///"},
        {"16377612", 9, "616"},
        {"16377612", 10, "617"},
        {"14871861", 3, "Open source clustering software"},
        {"12230038", 3, "The Bio* toolkits--a brief overview"},
        {"12230038", 4, "Mangalam,Harry"},
    };
    for (const Field &f : fields) {
        // operator[] would add a missing id with index 0 and the check would then read the wrong
        // record, so presence is asserted first.
        ASSERT_TRUE(byId.count(f.pmid)) << f.pmid;
        EXPECT_EQ(db.FieldText(byId[f.pmid], f.field), f.text) << f.pmid << " field " << f.field;
    }
    const std::string abstract = db.FieldText(byId["16403221"], 25);
    EXPECT_EQ(abstract.rfind("BACKGROUND: Benchmarking algorithms", 0), 0u) << abstract;
    EXPECT_NE(abstract.find("easier and more principled."), std::string::npos) << abstract;
}

TEST_F(WebSession, DefinitionFilesAreDeletedOnlyInTheirFolder) {
    auto session = Session();
    online::CHttpServiceProxy proxy(session.get());
    // One file lies in the definition folder and one beside it. With the folder in front and .xml
    // behind, ../outside would lead exactly to the second file.
    vltest::WriteWholeFile(s_dir + "/xmlConfigFiles/NEWHOST.xml", "<REC/>");
    vltest::WriteWholeFile(s_dir + "/outside.xml", "<REC/>");
    for (const char *name : {"../outside", "/tmp/outside", "", ".."})
        EXPECT_FALSE(proxy.DeleteDefinitionFile(name)) << name;
    EXPECT_TRUE(fs::exists(s_dir + "/outside.xml"));
    EXPECT_TRUE(proxy.DeleteDefinitionFile("NEWHOST"));
    EXPECT_FALSE(fs::exists(s_dir + "/xmlConfigFiles/NEWHOST.xml"));
    EXPECT_FALSE(proxy.DeleteDefinitionFile("NEWHOST")); // gone already
}

// The whole road from the retrieval window: PubMed chosen, a search line typed, Start
// Search, and the references kept in a new search database.
class WebWindow : public WebSession {
protected:
    void SetUp() override {
        // The base goes first, since env opens on s_dir. Leaving the base SetUp early does not
        // leave this one, hence the test on s_ready.
        WebSession::SetUp();
        if (s_ready)
            env.Open(s_dir, online::kServicePubMed);
    }
    void TearDown() override {
        env.Close();
        WebSession::TearDown();
    }
    OnlineWindowEnv env;
};

TEST_F(WebWindow, SearchFromTheWindowKeepsTheReferences) {
    ASSERT_NE(env.doc, nullptr);
    CRetrieveFrame *frame = env.doc->GetFrame();
    CRetrieveView *view = env.doc->GetView();
    ASSERT_TRUE(frame && view);
    frame->SendMessage(WM_COMMAND, kCmdInternetSearch);
    ASSERT_TRUE(env.doc->IsOnlineMode());
    auto *session = dynamic_cast<CHttpServiceManager *>(env.doc->GetOnlineService());
    ASSERT_NE(session, nullptr);
    const int before = env.list->GetCount();
    ASSERT_TRUE(view->UserEditCell(1, retwin::kColField, "Author"));
    ASSERT_TRUE(view->UserEditCell(1, retwin::kColParam, "Smith J"));
    ASSERT_TRUE(view->TransferCurrentCell(TRUE));
    // SendMessage returns only after the command is handled, so the answer to the range dialog has
    // to be ready beforehand.
    AnswerRange();
    frame->SendMessage(WM_COMMAND, kCmdStartSearch);
    ASSERT_EQ(env.list->GetCount(), before + 1) << env.doc->GetLastError();
    const uint16_t id = uint16_t(session->GetTargetDatabaseId());
    ASSERT_TRUE(RunToEnd(*session));
    EXPECT_EQ(env.list->GetRecordCount(id), 25);
    EXPECT_TRUE(env.doc->GetOnlineService()->IsNotBusy());
}

// ---- answers read by their kind of data ----

class DataStream : public ::testing::Test {
protected:
    void SetUp() override {
        // The definition is loaded once and shared by the tests of this class, because binding and
        // s_loaded are static. After a failed load s_loaded stays false, so the next test tries
        // again with a new folder.
        if (!s_loaded) {
            const std::string dir = webtest::MakeTempDir();
            fs::create_directories(dir + "/xmlConfigFiles");
            fs::copy_file(std::string(VL_SOURCE_DIR) + "/content/xmlConfigFiles/PMQuery.xml",
                          dir + "/xmlConfigFiles/PMQuery.xml");
            kelvane::set_library_folder(dir);
            s_loaded = binding.Load("PMQuery");
            kelvane::set_library_folder("");
        }
        ASSERT_TRUE(s_loaded);
        def = binding.Definitions().get_element(0);
    }
    static online::KelvaneBinding binding;
    static bool s_loaded;
    CQuery *def = nullptr;
};
online::KelvaneBinding DataStream::binding;
bool DataStream::s_loaded = false;

TEST_F(DataStream, PubMedSearchAnswerGivesCountAndIds) {
    online::CDataStreamHandler handler(def);
    // The count says 1234 but only three ids are listed: the result must come from Count and not
    // from the number of ids.
    const std::string answer = "<?xml version=\"1.0\"?><eSearchResult><Count>1234</Count><IdList>"
                               "<Id>11</Id><Id>22</Id><Id>33</Id></IdList></eSearchResult>";
    EXPECT_EQ(handler.ParseSearchResult(answer), 1234);
    EXPECT_EQ(handler.GetIds(), (std::vector<std::string>{"11", "22", "33"}));
    EXPECT_EQ(handler.GetResultCount(answer), 1234);
    // A cut-off answer reads as nothing.
    online::CDataStreamHandler cut(def);
    // Cutting 20 characters takes the whole closing eSearchResult tag and the last four characters
    // of the IdList one. Count and the three ids are still intact, yet none of them may be used.
    EXPECT_EQ(cut.ParseSearchResult(answer.substr(0, answer.size() - 20)), 0);
    EXPECT_TRUE(cut.GetIds().empty());
}

TEST_F(DataStream, PubMedRecordsPassAsTheyCame) {
    online::CDataStreamHandler handler(def);
    std::string out = "unchanged";
    // Empty input returns false and leaves out alone, while a real record replaces the old text
    // and is not appended to it.
    EXPECT_FALSE(handler.ConvertRecords("", out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_TRUE(handler.ConvertRecords("PMID- 1\nTI  - A\n", out));
    EXPECT_EQ(out, "PMID- 1\nTI  - A\n");
}

TEST(AuthorNames, AreWrittenAsServicesIndexThem) {
    // Without a comma the name keeps its form. With one, the given names shrink to initials
    // written together, so Smith, John Robert becomes Smith JR. Blanks at both ends are dropped.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Smith J", "Smith J"},
        {"Smith, John", "Smith J"},
        {"Smith, John Robert", "Smith JR"},
        {"  Smith  ", "Smith"},
    };
    for (const auto &[given, expected] : cases) {
        std::string name = given;
        online::NormaliseAuthor(name);
        EXPECT_EQ(name, expected) << given;
    }
}

} // namespace
