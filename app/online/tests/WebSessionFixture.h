// The web session's test fixture: a local web server answering as the E-utilities do,
// the shipped PubMed definition pointed at it, the web-database library loaded from its
// file, settings of each test's own, and helpers that type search lines, answer the
// range dialog, run a search to its end and read the requests the server saw.
#pragma once

#include "CZorlSettings.h"
#include "DataFolder.h"
#include "EutilsServer.h"
#include "LibraryFolder.h"
#include "OnlineDialogs.h"
#include "OnlineWebSession.h"
#include "RetSettings.h"
#include "SessionTestEnv.h"
#include "ShellStrings.h"
#include "TRTEParameters.h"
#include "WebTestSupport.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

class WebSession : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        webtest::LocalWebServer &server = webtest::LocalWebServer::Get();
        if (!server.Running())
            return;
        s_dir = webtest::MakeTempDir();
        for (const char *sub : {"xmlConfigFiles", "tmp", "prog", "data", "import"})
            std::filesystem::create_directories(s_dir + "/" + sub);
        WriteEutilsScripts(server.Root());
        WriteLocalPubMedDefinition(VL_SOURCE_DIR, s_dir, server.Http("/pm/"));
        std::filesystem::copy_file(std::string(VL_SOURCE_DIR) + "/content/Import/Medline.cap",
                                   s_dir + "/import/Medline.cap");
        std::filesystem::copy_file(std::string(VL_SOURCE_DIR) + "/app/import/captoken.dat",
                                   s_dir + "/prog/captoken.dat");
        online::SetWebLibraryPath(MORAVEL_SO);
        s_ready = true;
    }

    void SetUp() override {
        if (!s_ready)
            GTEST_SKIP() << "lighttpd is not available";
        webtest::UseSettingsIn(s_dir + "/settings-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        kelvane::set_library_folder(s_dir);
        testEnv.Open(s_dir);
        prompts = testEnv.prompts;
        const std::string root = webtest::LocalWebServer::Get().Root();
        vltest::WriteWholeFile(root + "/www/pm/total", "25");
        std::filesystem::remove(root + "/www/pm/slow");
        std::filesystem::remove(root + "/requests.log");
    }
    void TearDown() override {
        if (!s_ready)
            return;
        online::SetSessionClock(nullptr);
        testEnv.Close();
        kelvane::set_library_folder("");
    }

    static void SetTotal(int n) {
        vltest::WriteWholeFile(webtest::LocalWebServer::Get().Root() + "/www/pm/total", std::to_string(n));
    }
    static void SlowFrom(int id) {
        vltest::WriteWholeFile(webtest::LocalWebServer::Get().Root() + "/www/pm/slow", std::to_string(id));
    }
    // The requests of a kind ("search", "fetch") the server noted in the log file named.
    static std::vector<std::string> Requests(const std::string &kind,
                                             const std::string &log = "requests.log") {
        std::vector<std::string> out;
        const std::string all = vltest::ReadWholeFile(webtest::LocalWebServer::Get().Root() + "/" + log);
        size_t at = 0;
        while (at < all.size()) {
            const size_t end = all.find('\n', at);
            const std::string line = all.substr(at, end - at);
            if (line.rfind(kind + " ", 0) == 0)
                out.push_back(line.substr(kind.size() + 1));
            at = end == std::string::npos ? all.size() : end + 1;
        }
        return out;
    }

    std::unique_ptr<online::CHttpServiceManager> Session() {
        auto session = std::make_unique<online::CHttpServiceManager>(nullptr, online::PubMedService());
        EXPECT_TRUE(session->IsLoaded());
        session->SelectAllIfNone();
        EXPECT_TRUE(session->HasSelectedHost());
        return session;
    }

    bool Query(online::CHttpServiceManager &session,
               std::vector<std::tuple<int, std::string, std::string>> lines) {
        return BuildSearchLines(session, lines);
    }

    // The range dialog answered with the numbers given (empty: as it opens).
    void AnswerRange(const std::string &from = {}, const std::string &through = {}) {
        prompts->ExpectDialog(online::CDlgMaxNumber::kTemplateId, [from, through](CDialog &d) {
            if (!from.empty())
                d.TypeInto(online::CDlgMaxNumber::kFromId, from);
            if (!through.empty())
                d.TypeInto(online::CDlgMaxNumber::kThroughId, through);
            d.ClickButton(IDOK);
        });
    }

    bool Search(online::CHttpServiceManager &session) {
        return session.AttachDatabase(&db) && session.RunSearch();
    }

    bool RunToEnd(online::CHttpServiceManager &session, const std::function<void()> &each = {}) {
        return RunSessionToEnd(session, each);
    }

    // Searches for `lines`, answers the range dialog as AnswerRange does and runs the search
    // and its import to the end; false at the first step that fails.
    bool SearchAndImport(online::CHttpServiceManager &session,
                         std::vector<std::tuple<int, std::string, std::string>> lines,
                         const std::string &from = {}, const std::string &through = {}) {
        if (!Query(session, std::move(lines)))
            return false;
        AnswerRange(from, through);
        return Search(session) && RunToEnd(session);
    }

    std::vector<std::string> Titles() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < db.References().size(); ++i)
            out.push_back(db.FieldText(i, 3));
        return out;
    }

    // The search brought `count` references, whose titles sort from `first` to `last`.
    void ExpectSortedTitles(size_t count, const std::string &first, const std::string &last) const {
        std::vector<std::string> titles = Titles();
        std::sort(titles.begin(), titles.end());
        ASSERT_EQ(titles.size(), count);
        EXPECT_EQ(titles.front(), first);
        EXPECT_EQ(titles.back(), last);
    }

    static inline std::string s_dir;
    static inline bool s_ready = false;
    SessionTestEnv testEnv;
    UiScriptedPrompts *prompts = nullptr;
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
};
