// The web-edition server against the mock service: searches, exports, styles, sign-in and
// cancelling, each through the real SOAP thread and session.
#include "WebServer.h"

#include "AddinTestEnv.h"
#include "ComTypes.h"
#include "DocumentObject.h"
#include "MockService.h"
#include "VlCodePage.h"
#include "WebAddress.h"
#include "WebLogin.h"
#include "WebPrefs.h"
#include "WebSession.h"

#include "ui_context.h"
#include "ui_prompt.h"

#include "WebRuntimeFixture.h"
#include "WebTestDocument.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using namespace penroost;

namespace {

using webtest::Record;
using webtest::TestDocument;

// Pumps nothing; says "cancel" after a given number of pumps.
struct TestProgress : ISoapProgress {
    // The session builds its own progress objects through makeProgress, so a test cannot reach the
    // instance. The settings are therefore static and shared, and SetUp resets them before each
    // test.
    static inline int cancelAfter = -1;
    static inline std::vector<int> statuses;
    int pumps = 0;
    void SetStatus(int type) override { statuses.push_back(type); }
    // A negative cancelAfter never cancels. With 3, the first two calls return true and the third
    // returns false, which asks for the cancel.
    bool ContinueWait() override { return cancelAfter < 0 || ++pumps < cancelAfter; }
};

// Gives each test a running mock service, a server object that talks to it and scripted prompts in
// place of real dialogs. A test records the answers it wants, calls the server and then reads the
// mock's log to see what was sent. A dialog or message box has to be queued on prompts before the
// call that opens it.
class WebServerMock : public WebRuntimeTest {
protected:
    void SetUp() override {
        WebRuntimeTest::SetUp();
        ASSERT_TRUE(mock.Start()) << "the mock service did not start";
        // Base() is read only once the mock runs, here and again after a restart.
        CWebServicePrefs().ServerAddress.SetValue(vl::os::Utf8ToWide(mock.Base()));
        WebSessionOptions options;
        // The mock is reached over plain HTTP on the loopback address, which the session has to be
        // told to accept.
        options.allowPlainHttpLoopback = true;
        // This is longer than the 2500 ms that the cancel test allows, so a cancelled call that
        // sat out the whole grace time would fail there.
        options.thread.cancelGrace = std::chrono::milliseconds(5000);
        options.makeProgress = [] { return std::make_unique<TestProgress>(); };
        // The options are in place before the server object exists and before the first call can
        // start a session with other settings.
        SetWebSessionOptions(std::move(options));
        TestProgress::cancelAfter = -1;
        TestProgress::statuses.clear();
        prompts = &UiContext::Get().UseScriptedPrompts();
        // Turns a mismatch between the script and the prompts that really appear into a failure of
        // the running test.
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
        server = penroost::WT::TCounted<penroost::WT::IServer>::Adopt(CreateQVWebServer());
    }
    void TearDown() override {
        // The server goes first, then the SOAP thread, then the cached searches, so that the next
        // test starts with none of them. The mock and the settings sandbox are still there while
        // the thread shuts down.
        server.Reset();
        ShutdownWebSoapServer();
        ClearWebSearchCache();
        // Fails the test if a queued dialog or message box never appeared. It has to come before
        // SetPrompts, which replaces the object that prompts points to.
        EXPECT_TRUE(prompts->VerifyDone());
        UiContext::Get().SetPrompts(std::make_unique<UiDefaultPrompts>());
        WebRuntimeTest::TearDown();
    }

    std::vector<penroost::WT::RecordSetRow> Rows(penroost::WT::IRecordSet *set) {
        std::vector<penroost::WT::RecordSetRow> rows;
        // GetRange takes an inclusive last row, so an empty set would ask for 0 to -1; the check
        // leaves the vector empty instead.
        if (set->GetCount() > 0)
            set->GetRange(0, set->GetCount() - 1, rows);
        return rows;
    }
    // The message of the failure the call ends with ("" when it succeeds).
    template <class F> std::string FailureOf(F &&f) {
        // Only CComError becomes text; an exception of an unrelated type passes through and fails
        // the test.
        try {
            f();
        } catch (const vlcom::CComError &e) {
            return e.Text();
        }
        return {};
    }
    // The mock reads its credentials when it starts.
    void RestartWithCredentials(const std::string &user, const std::string &password) {
        // The mock is stopped before its log files are removed and started again only after the
        // new credentials are recorded. Since the log is emptied, counts of logged requests after
        // this call cover only what the restarted mock received.
        mock.Stop();
        for (const std::string &name : mock.Logged(""))
            std::filesystem::remove(mock.Log() + "/" + name); // its numbering starts again
        mock.Record("credentials", user + "\n" + password + "\n");
        ASSERT_TRUE(mock.Start());
        CWebServicePrefs().ServerAddress.SetValue(vl::os::Utf8ToWide(mock.Base()));
    }
    // Queues one sign-in dialog that types both entries and then presses OK, or Cancel when ok is
    // false. The lambda copies its arguments because it runs later, when the server call opens the
    // dialog and the parameters of this function are gone.
    void ExpectLogin(const std::string &user, const std::string &password, bool ok = true) {
        prompts->ExpectDialog(CLoginDlg::kTemplateId, [=](CDialog &d) {
            EXPECT_EQ(d.GetWindowText(), "Quiverly Web Login");
            d.TypeInto(CLoginDlg::kUserId, user);
            d.TypeInto(CLoginDlg::kPasswordId, password);
            d.ClickButton(ok ? IDOK : IDCANCEL);
        });
    }

    websoaptest::MockService mock{WEBSOAP_MOCK};
    UiScriptedPrompts *prompts = nullptr;
    penroost::WT::TCounted<penroost::WT::IServer> server;
};

TEST_F(WebServerMock, SearchSendsPrefixQueryAndMixesInTheDocumentsRecords) {
    // The service answers with two records, and the document adds three candidates. One repeats a
    // web record and one does not match, so three rows remain: two from the web and one from the
    // document.
    mock.Record("SearchLibrary.result", "<xml><records>" + Record("Smith", "2001", "A study") +
                                            Record("Smithers", "2001", "Cells") + "</records></xml>");
    TestDocument doc;
    doc.Cite(Record("Smith", "2001", "A study"));       // the same as a web record: hidden
    doc.Cite(Record("Smith", "2001", "Bones"));         // only in the document: listed
    doc.Cite(Record("Jones", "1990", "Nothing to do")); // does not match
    penroost::WT::SearchSpec spec;
    spec.Text = u"smith 2001";
    penroost::WT::TCounted<penroost::WT::IRecordSet> set;
    ASSERT_TRUE(server->SearchLibrary(spec, set.Out(), &doc));

    // Each typed word is required and matches as a prefix, which is why Smithers belongs in the
    // answer.
    EXPECT_EQ(mock.LastPart("SearchLibrary", "xml"), "+smith* +2001*");
    EXPECT_EQ(mock.LastPart("SearchLibrary", "version"), "1.00");
    const std::string http = mock.LastRequest("SearchLibrary");
    EXPECT_NE(http.find("urn:quiverlyweb/soapservices/ztserver#SearchLibrary"), std::string::npos);

    const std::vector<penroost::WT::RecordSetRow> rows = Rows(set.Get());
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::u16string> titles, databases;
    for (const penroost::WT::RecordSetRow &r : rows) {
        titles.push_back(r.Columns[2]);
        databases.push_back(set->GetDatabase(r.ID));
    }
    // The document's record stands between the two web records, so the list is put in order as a
    // whole rather than being web records with the others appended.
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"A study", u"Bones", u"Cells"}));
    EXPECT_EQ(databases,
              (std::vector<std::u16string>{kWebLibraryName, kTravelingLibraryName, kWebLibraryName}));
}

// The answer as the web edition writes it: the records document of an XML export, with its
// declaration, CRLF between records, styled field texts and a long real record.
TEST_F(WebServerMock, SearchAnswerInTheFormTheServiceWritesIt) {
    const std::string style = "<style face=\"normal\" font=\"default\" size=\"100%\">";
    // Wraps a field text in the style element. The titles checked at the end come without it, so
    // reading a column has to look through that element.
    auto styled = [&](const std::string &text) { return style + text + "</style>"; };
    const std::string abstract =
        "BACKGROUND: Benchmarking algorithms in structural bioinformatics often involves the construction of "
        "datasets of proteins with given sequence and structural properties. The SCOP database is a manually "
        "curated structural classification which groups together proteins on the basis of structural "
        "similarity. The ASTRAL compendium provides non redundant subsets of SCOP domains on the basis of "
        "sequence similarity such that no two domains in a given subset share more than a defined degree of "
        "sequence similarity. CONCLUSION: The modules make the analysis and generation of datasets for use "
        "in "
        "structural genomics easier and more principled.";
    // The last title is split into two literals because the letter d is also a hex digit: written
    // in one piece, the escape before it would take it in.
    const std::string answer =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<xml><records>\r\n"
        "<record><database name=\"My Web Library.vld\" path=\"My Web Library.vld\">My Web "
        "Library.vld</database>"
        "<source-app name=\"Vellicor\" version=\"12.0\">Vellicor</source-app><rec-number>4</rec-number>"
        "<ref-type name=\"Journal Article\">17</ref-type><contributors><authors><author>" +
        styled("Casbon, James A.") + "</author><author>" + styled("Crooks, Gavin E.") + "</author><author>" +
        styled("Saqi, Mansoor A. S.") + "</author></authors></contributors><auth-address>" +
        styled("Bioinformatics, Institute of Cell and Molecular Science, Queen Mary, University of London, "
               "London EC1 6BQ, UK.") +
        "</auth-address><titles><title>" +
        styled("A high level interface to SCOP and ASTRAL implemented in python") +
        "</title><secondary-title>" + styled("BMC Bioinformatics") +
        "</secondary-title></titles><periodical>"
        "<full-title>" +
        styled("BMC Bioinformatics") + "</full-title></periodical><pages>" + styled("10") +
        "</pages><volume>" + styled("7") + "</volume><keywords><keyword>" + styled("*Databases, Protein") +
        "</keyword><keyword>" + styled("Sequence Alignment/*methods") + "</keyword></keywords><dates><year>" +
        styled("2006") + "</year><pub-dates><date>" + styled("Jan 10") + "</date></pub-dates></dates><isbn>" +
        styled("1471-2105 (Electronic)") + "</isbn><accession-num>" + styled("16403221") +
        "</accession-num><abstract>" + styled(abstract) + "</abstract><electronic-resource-num>" +
        styled("10.1186/1471-2105-7-10") + "</electronic-resource-num><language>" + styled("eng") +
        "</language></record>\r\n" + Record("Smith", "2001", "Caf\xC3\xA9 \xC5\x81\xC3\xB3" "d\xC5\xBA") +
        "\r\n</records></xml>\r\n";
    mock.Record("SearchLibrary.result", answer);
    penroost::WT::SearchSpec spec;
    // The long record contains no 2001 and is still listed. Records from the service are taken as
    // answered and not matched against the text again.
    spec.Text = u"2001 2006";
    penroost::WT::TCounted<penroost::WT::IRecordSet> set;
    ASSERT_TRUE(server->SearchLibrary(spec, set.Out(), nullptr));
    const std::vector<penroost::WT::RecordSetRow> rows = Rows(set.Get());
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::u16string> titles;
    for (const penroost::WT::RecordSetRow &r : rows)
        titles.push_back(r.Columns[2]);
    // Sorting the titles here keeps the test independent of the order in which the set lists them.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles,
              (std::vector<std::u16string>{u"A high level interface to SCOP and ASTRAL implemented in python",
                                           u"Caf\u00E9 \u0141\u00F3d\u017A"}));
}

TEST_F(WebServerMock, CachedSearchAnswersWithoutTheService) {
    // The records element may also be the root, without the xml element around it that other tests
    // use.
    mock.Record("SearchLibrary.result", "<records>" + Record("Smith", "2001", "A study") + "</records>");
    penroost::WT::SearchSpec spec;
    spec.Text = u"smith";
    penroost::WT::TCounted<penroost::WT::IRecordSet> first;
    ASSERT_TRUE(server->SearchLibrary(spec, first.Out(), nullptr));
    // Remembers how many searches the service has seen; the count must be the same after all the
    // cached ones below.
    const size_t calls = mock.Logged("-SearchLibrary.http").size();

    // From here on a search is answered from the cache or not at all. A miss still returns true,
    // but with an empty set, so a caller cannot tell it from a search that found nothing by the
    // return value.
    spec.UseCachedResults = 1;
    penroost::WT::TCounted<penroost::WT::IRecordSet> again, otherCase, otherServer;
    ASSERT_TRUE(server->SearchLibrary(spec, again.Out(), nullptr));
    EXPECT_EQ(again.Get(), first.Get()); // the same object, in the order of its last sort
    // The cached text is compared with its case: "Smith" does not find the result of "smith". The
    // next steps put the text back and change the user, then the address, so each miss has one
    // cause.
    spec.Text = u"Smith";
    ASSERT_TRUE(server->SearchLibrary(spec, otherCase.Out(), nullptr));
    EXPECT_EQ(otherCase->GetCount(), 0);
    spec.Text = u"smith";
    SetWebCredentials({"someone.else@example.org", "pw"}); // signed in as another user
    penroost::WT::TCounted<penroost::WT::IRecordSet> otherUser;
    ASSERT_TRUE(server->SearchLibrary(spec, otherUser.Out(), nullptr));
    EXPECT_EQ(otherUser->GetCount(), 0);
    // Signing the other user out again leaves the server address as the only difference for the
    // last lookup.
    SetWebCredentials({});
    CWebServicePrefs().ServerAddress.SetValue(u"https://elsewhere.example/");
    ASSERT_TRUE(server->SearchLibrary(spec, otherServer.Out(), nullptr));
    EXPECT_EQ(otherServer->GetCount(), 0);
    EXPECT_EQ(mock.Logged("-SearchLibrary.http").size(), calls);
}

TEST_F(WebServerMock, MalformedAnswersAreReported) {
    // The first answer breaks off in the middle. The second has a good record before a broken one,
    // and still the whole answer is refused instead of listing the part that could be read.
    struct Case {
        const char *answer;
    } cases[] = {{"<records><record>"},
                 {"<records><record><title>A</title></record><record><x></record></records>"}};
    for (const Case &c : cases) {
        mock.Record("SearchLibrary.result", c.answer);
        penroost::WT::SearchSpec spec;
        spec.Text = u"a";
        penroost::WT::TCounted<penroost::WT::IRecordSet> set;
        const std::string message = FailureOf([&] { server->SearchLibrary(spec, set.Out(), nullptr); });
        EXPECT_NE(message.find("(10004)"), std::string::npos) << c.answer << ": " << message;
        // The failed search leaves the caller's pointer empty, so there is no half-filled set to
        // release or show.
        EXPECT_FALSE(set);
    }
    mock.Record("FormatBibliography.result", "<manuscript><citations>");
    penroost::WT::FormatSpec spec;
    EXPECT_NE(FailureOf([&] { server->FormatBibliography(spec); }), "");
}

TEST_F(WebServerMock, ResolveFindsExactlyOneRecord) {
    // A number in the name ties an answer to one call: the first search finds a single record, the
    // second finds two.
    mock.Record("SearchLibrary.1.result", "<records>" + Record("Smith", "2001", "A") + "</records>");
    mock.Record("SearchLibrary.2.result",
                "<records>" + Record("Smith", "2001", "A") + Record("Smith", "2001", "B") + "</records>");
    penroost::WT::Citation one;
    ASSERT_TRUE(server->ResolveUnformatted(u"Smith, 2001", one, nullptr, 0));
    // Resolving asks for exact words, so there are no stars here, and the comma separates the
    // terms without being sent.
    EXPECT_EQ(mock.LastPart("SearchLibrary", "xml"), "+Smith +2001");
    EXPECT_EQ(one.Author, u"Smith");
    EXPECT_TRUE(one.RecNum.empty());
    EXPECT_NE(one.MDL.find(u"<title>A</title>"), std::u16string::npos);
    penroost::WT::Citation two;
    // Two hits are as good as none: the citation stays unresolved instead of being given the first
    // match.
    EXPECT_FALSE(server->ResolveUnformatted(u"Smith, 2001", two, nullptr, 0));
    penroost::WT::Citation note;
    EXPECT_TRUE(server->ResolveUnformatted(u"NOTE: see", note, nullptr, 0));
    EXPECT_EQ(mock.Logged("-SearchLibrary.http").size(), 2u); // a note is not searched
}

TEST_F(WebServerMock, ExportSendsTheRecordsAndReportsTheAnswer) {
    // An empty list is still sent, as a document with no records in it.
    ASSERT_TRUE(server->ExportToLibrary(0, u"", {}));
    EXPECT_EQ(mock.LastPart("ExportTravelingLibrary", "xml"), "<xml><records></records></xml>");

    penroost::WT::Citation a, b, empty, damaged;
    a.MDL = vl::os::Utf8ToWide(Record("Smith", "2001", "A &amp; B"));
    b.MDL = vl::os::Utf8ToWide(Record("Jones", "1999", "C"));
    // The citation without a record in the middle is left out, while the other two keep their
    // order and their escaped text, so &amp; is neither decoded nor escaped twice.
    ASSERT_TRUE(server->ExportToLibrary(0, u"", {a, empty, b}));
    EXPECT_EQ(mock.LastPart("ExportTravelingLibrary", "xml"),
              "<xml><records>" + Record("Smith", "2001", "A &amp; B") + Record("Jones", "1999", "C") +
                  "</records></xml>");

    const size_t sent = mock.Logged("-ExportTravelingLibrary.http").size();
    // This text would close the records element early and change the structure of the request. One
    // such citation stops the whole export, including the good one before it.
    damaged.MDL = u"</records><injected/>";
    EXPECT_FALSE(server->ExportToLibrary(0, u"", {a, damaged}));
    EXPECT_EQ(mock.Logged("-ExportTravelingLibrary.http").size(), sent); // nothing was sent

    // The call itself succeeds here; it is the negative number in the answer that makes the export
    // fail.
    mock.Record("ExportTravelingLibrary.result", "-1");
    EXPECT_FALSE(server->ExportToLibrary(0, u"", {a}));
}

TEST_F(WebServerMock, StylesComeFromTheServiceOnce) {
    mock.Record("GetOutputStyles.result", "APA 6th\nChicago\nNature\n");
    // A stored style that the service does not list gives way to the first one listed, APA 6th.
    CWebServicePrefs().DefaultOutputStyle.SetValue(u"Vancouver"); // no longer listed
    EXPECT_EQ(server->GetCurrentStyle(), u"APA 6th");
    EXPECT_TRUE(server->ValidateStyle(u"Chicago"));
    // Style names are compared with their case.
    EXPECT_FALSE(server->ValidateStyle(u"chicago"));
    std::u16string folder;
    // GetStylePaths appends: the entry already in names stays first, and categories receives one
    // entry for each of the three styles from the service.
    std::vector<std::u16string> names{u"kept"}, categories;
    server->GetStylePaths(folder, names, categories);
    EXPECT_EQ(folder, kWebLibraryName);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"kept", u"APA 6th", u"Chicago", u"Nature"}));
    EXPECT_EQ(categories.size(), 3u);
    CWebServicePrefs().DefaultOutputStyle.SetValue(u"Nature");
    EXPECT_EQ(server->GetCurrentStyle(), u"Nature");
    // Five calls needed the list and one request served them. The stored preference is read each
    // time, though, which is why the change to Nature took effect at once.
    EXPECT_EQ(mock.Logged("-GetOutputStyles.http").size(), 1u);
}

TEST_F(WebServerMock, FormatBibliographyCompletesTheSink) {
    // The sink lives on the stack, so Retain and Release do not count and DeleteThis does nothing;
    // it must not be deleted through its interface.
    struct Sink : penroost::WT::IFormatSink {
        penroost::WT::FormatResult result;
        bool complete = false;
        bool OnUpdate(const std::u16string &, int, int, int) override { return true; }
        void OnAbort() override {}
        void OnComplete(penroost::WT::IFormatResult *r) override {
            complete = true;
            // Copies the result so that the test can look at it after FormatBibliography has
            // returned.
            result = r->Result;
        }
        int Retain() override { return 1; }
        int Release() override { return 1; }
        void DeleteThis() override {}
    } sink;
    mock.Record(
        "FormatBibliography.result",
        "<manuscript><citations><citation><display-text>Smith 2001</display-text><reference-data>"
        "<record>&#xA;  <title>A</title></record></reference-data></citation></citations></manuscript>");
    penroost::WT::FormatSpec spec;
    spec.Style = u"Nature";
    spec.Sink = &sink;
    server->FormatBibliography(spec);
    ASSERT_TRUE(sink.complete);
    ASSERT_EQ(sink.result.Citations.size(), 1u);
    EXPECT_EQ(sink.result.Citations[0].Text(), u"Smith 2001");
    // Formatting with a style also stores it as the default for the next time.
    EXPECT_EQ(CWebServicePrefs().DefaultOutputStyle.GetValue(), u"Nature");
    EXPECT_NE(mock.LastPart("FormatBibliography", "xml").find("<Style>Nature</Style>"), std::string::npos);
}

TEST_F(WebServerMock, ExpiredLoginSignsInSilentlyThenAsks) {
    // The password has a space and an ampersand, which have to be encoded to survive as one form
    // value.
    RestartWithCredentials("ann@example.org", "secret pw&1");
    CWebServicePrefs prefs;
    // These three preferences together are the remembered login that the silent sign-in uses.
    prefs.UserCredentials.SetValue(true);
    prefs.EmailAddress.SetValue(u"ann@example.org");
    prefs.UserPassword.SetValue(u"secret pw&1");
    penroost::WT::SearchSpec spec;
    spec.Text = u"x";
    penroost::WT::TCounted<penroost::WT::IRecordSet> set;
    ASSERT_TRUE(server->SearchLibrary(spec, set.Out(), nullptr)); // no dialog: the remembered login
    ASSERT_EQ(mock.Logged("-SignIn.http").size(), 1u);
    const std::string signIn = mock.LogFile(mock.Logged("-SignIn.http")[0]);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // request begins with the POST.
    EXPECT_EQ(signIn.rfind("POST /app", 0), 0u) << signIn;
    EXPECT_EQ(mock.LastPart("SignIn", "username"), "ann@example.org");
    for (const std::string &name : mock.Logged())
        EXPECT_EQ(mock.LogFile(name).find("secret"), std::string::npos) << name; // never in a query

    // The remembered password is wrong now: the silent sign-in fails, then the dialog asks.
    prefs.UserPassword.SetValue(u"stale");
    // The restart also empties the log, so the two sign-ins counted below both belong to this
    // second half.
    RestartWithCredentials("ann@example.org", "new one");
    // Only one dialog is queued: a second one, or one during the first search above, would be
    // reported as a failure.
    ExpectLogin("ann@example.org", "new one");
    ASSERT_TRUE(server->SearchLibrary(spec, set.Out(), nullptr));
    EXPECT_EQ(mock.Logged("-SignIn.http").size(), 2u); // the silent one failed, the dialog's worked
    EXPECT_EQ(CWebServicePrefs().UserPassword.GetValue(), u"new one"); // remembered, as the user asked
    const std::string settings =
        websoaptest::ReadText(vl::settings::Store::DefaultFilePath(vl::settings::Root::CurrentUser));
    EXPECT_NE(settings.find("ann@example.org"), std::string::npos);
    EXPECT_EQ(settings.find("new one"), std::string::npos); // only in the protected form
}

TEST_F(WebServerMock, CancelledLoginAndInactiveSessionAreReported) {
    mock.Record("IsSessionUserActive.result", "0"); // the service says: not active
    // The user name and password are typed but the dialog is cancelled, so they must not be used.
    ExpectLogin("bob@example.org", "pw", false);
    penroost::WT::SearchSpec spec;
    spec.Text = u"x";
    penroost::WT::TCounted<penroost::WT::IRecordSet> set;
    // Cancelling the login ends in an error with a message, unlike cancelling a wait, which ends
    // with UserCancelled.
    const std::string message = FailureOf([&] { server->SearchLibrary(spec, set.Out(), nullptr); });
    EXPECT_NE(message.find("e-mail address and password"), std::string::npos) << message;
    EXPECT_TRUE(mock.Logged("-SearchLibrary.http").empty()); // not skipped silently, not run either
}

TEST_F(WebServerMock, DialogLoginIsNotRememberedUnlessAsked) {
    RestartWithCredentials("cy@example.org", "pw");
    ExpectLogin("cy@example.org", "pw");
    std::vector<std::u16string> styles;
    // Any call that needs the service can bring up the login; the list of styles is just the
    // simplest.
    server->GetStyleList(styles);
    // Without UserCredentials set, the login is held for the session only and the stored
    // preferences stay empty.
    EXPECT_EQ(WebCredentials().user, "cy@example.org");
    EXPECT_EQ(CWebServicePrefs().EmailAddress.GetValue(), u"");
    EXPECT_EQ(CWebServicePrefs().UserPassword.GetValue(), u"");
}

TEST_F(WebServerMock, LoginDialogEntries) {
    // An empty user name sends no sign-in: the session is still invalid and the dialog returns.
    RestartWithCredentials("eve@example.org", "pw");
    // The prompts are used up in the order they are queued: this empty login, the dialog with the
    // long entries, its message box and the last dialog, which is cancelled.
    ExpectLogin("", "");
    // Entries of more than 100 characters are refused; 100 non-ASCII characters are not.
    prompts->ExpectDialog(CLoginDlg::kTemplateId, [](CDialog &d) {
        // One character over the limit brings up the message box queued below and leaves the
        // dialog open for another try.
        d.TypeInto(CLoginDlg::kUserId, std::string(101, 'a'));
        d.ClickButton(IDOK);
        EXPECT_TRUE(d.IsModalLoopRunning());
        // Each of these characters takes two bytes in UTF-8, so the entry is 200 bytes long. It is
        // accepted, which shows that the limit counts characters and not bytes.
        std::string hundred;
        for (int i = 0; i < 100; ++i)
            hundred += "\xC3\xA9";
        d.TypeInto(CLoginDlg::kUserId, hundred);
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsModalLoopRunning());
    });
    prompts->ExpectMessageBox("no more than 100 characters", IDOK);
    ExpectLogin("eve@example.org", "pw", false); // that sign-in failed: asked again
    std::vector<std::u16string> styles;
    const std::string message = FailureOf([&] { server->GetStyleList(styles); });
    EXPECT_NE(message.find("e-mail address and password"), std::string::npos) << message;
    // Of the three dialogs only the one with the long name led to a request; the empty and the
    // cancelled one sent nothing.
    ASSERT_EQ(mock.Logged("-SignIn.http").size(), 1u);
    EXPECT_EQ(vl::os::Utf8ToWide(mock.LastPart("SignIn", "username")).size(), 100u);
}

TEST_F(WebServerMock, SignUpOpensTheServerAddress) {
    std::vector<std::string> opened;
    // Takes the place of the browser: the address is the second argument, after the program, and 0
    // reports success.
    SetBrowserLauncher([&opened](const std::vector<std::string> &argv) {
        opened.push_back(argv.at(1));
        return 0;
    });
    prompts->ExpectDialog(CLoginDlg::kTemplateId, [](CDialog &d) {
        // Signing up leaves the dialog open, so it still has to be closed with Cancel.
        d.ClickButton(CLoginDlg::kSignUpId);
        d.ClickButton(IDCANCEL);
    });
    std::string user = "u", password = "p";
    // The password comes first and the user second; both are strings, so the compiler would not
    // notice them swapped.
    EXPECT_FALSE(ShowLoginDialog(password, user));
    EXPECT_EQ(user, "u"); // Cancel leaves both
    // The launcher holds a reference to the local vector and must be removed before the test ends.
    SetBrowserLauncher({});
    EXPECT_EQ(opened, (std::vector<std::string>{mock.Base()}));
}

TEST_F(WebServerMock, CancelledWaitEndsTheCommandSilently) {
    mock.Record("SearchLibrary.delay", "3000");
    // The wait is given up at the third pump, long before the delayed answer is due after 3000 ms.
    TestProgress::cancelAfter = 3;
    penroost::WT::SearchSpec spec;
    spec.Text = u"slow";
    penroost::WT::TCounted<penroost::WT::IRecordSet> set;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(server->SearchLibrary(spec, set.Out(), nullptr), UserCancelled);
    // The limit lies below the delay of the mock, so passing means that the call returned without
    // waiting for the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_FALSE(set);
}

TEST_F(WebServerMock, UnusableServerAddressesSayWhy) {
    // The first address is well formed but nothing answers there; the second has a port that is
    // not a number. Each needs its own message so that the user knows what to correct.
    struct Case {
        std::u16string address;
        const char *message;
    } cases[] = {
        {u"http://127.0.0.1:1/", "could not connect"},
        {u"http://h:x/", "URL is correct"},
    };
    for (const Case &c : cases) {
        // Drops the running session so that the next call starts afresh with the new address.
        ShutdownWebSoapServer();
        CWebServicePrefs().ServerAddress.SetValue(c.address);
        const std::string message = FailureOf([&] {
            std::vector<std::u16string> styles;
            server->GetStyleList(styles);
        });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    ShutdownWebSoapServer();
    CWebServicePrefs().ServerAddress.SetValue(vl::os::Utf8ToWide(mock.Base()));
    // The service can be reached this time, but its description names no address to call.
    mock.Record("service.wsdl", "<wsdl:definitions/>");
    const std::string noEndpoint = FailureOf([&] {
        std::vector<std::u16string> styles;
        server->GetStyleList(styles);
    });
    EXPECT_NE(noEndpoint.find("does not currently support"), std::string::npos) << noEndpoint;
}

TEST_F(WebServerMock, ServiceDescriptionIsFetchedOncePerServerAddress) {
    std::vector<std::u16string> styles;
    server->GetStyleList(styles);
    penroost::WT::SearchSpec spec;
    spec.Text = u"a";
    penroost::WT::TCounted<penroost::WT::IRecordSet> set;
    server->SearchLibrary(spec, set.Out(), nullptr);
    // Two different operations share one description.
    EXPECT_EQ(mock.Logged("-GetWsdl.http").size(), 1u);
    // The same service under another spelling of its address: found again.
    CWebServicePrefs().ServerAddress.SetValue(
        vl::os::Utf8ToWide("127.0.0.1:" + std::to_string(mock.Port()) + "/x"));
    server->SearchLibrary(spec, set.Out(), nullptr);
    EXPECT_EQ(mock.Logged("-GetWsdl.http").size(), 2u);
    // The spelling without a scheme is accepted and its path is dropped: the request goes to the
    // root of the server, not below /x.
    EXPECT_EQ(mock.LogFile(mock.Logged("-GetWsdl.http")[1]).rfind("GET /wsdl?service=ztserver ", 0), 0u);
}

TEST_F(WebServerMock, HelpAndHomePageOpenOnlyWebAddresses) {
    std::vector<std::string> opened;
    SetBrowserLauncher([&opened](const std::vector<std::string> &argv) {
        opened.push_back(argv.at(1));
        return 0;
    });
    server->Help(12); // no help address: the home page instead
    mock.Record("HelpUrl.result", "https://help.example.org/topic?id=12");
    server->Help(12);
    // An address that is not a web address is never handed to the launcher; the home page opens in
    // its place, as it does without an answer.
    mock.Record("HelpUrl.result", "file:///etc/passwd");
    server->Help(12);
    EXPECT_EQ(server->GetMainWnd(), 0u);
    SetBrowserLauncher({});
    EXPECT_EQ(opened, (std::vector<std::string>{mock.Base() + "/app", "https://help.example.org/topic?id=12",
                                                mock.Base() + "/app"}));
    EXPECT_EQ(mock.LastPart("HelpUrl", "parameters"), "1.00\n1\n");
}

TEST(WebServerRules, DelimitersAndSearchText) {
    penroost::WT::TCounted<penroost::WT::IServer> server =
        penroost::WT::TCounted<penroost::WT::IServer>::Adopt(CreateQVWebServer());
    // Delimiters are refused when they are empty, equal to each other, or contain a letter, a
    // digit, a comma with a space, or the @ sign. More than one character is fine.
    struct Case {
        const char16_t *left, *right;
        bool ok;
    } cases[] = {{u"[", u"]", true},   {u"(", u"(", false},  {u"a", u"]", false}, {u"", u"]", false},
                 {u", ", u"]", false}, {u"<<", u">>", true}, {u"[", u"7", false}, {u"@", u"]", false}};
    for (const Case &c : cases)
        EXPECT_EQ(server->ValidateDelimiterPrefs(c.left, c.right), c.ok);
    std::vector<std::u16string> libs{u"Mine"};
    server->GetLibList(libs);
    EXPECT_EQ(libs, (std::vector<std::u16string>{u"Mine", kWebLibraryName}));

    penroost::WT::Citation c;
    c.Author = u"van Dijk";
    c.Year = u"2001";
    c.IDText = u"cells,bones";
    // An author of two words is quoted so that it stays one phrase. The comma in the last field
    // would split it into two terms, so it is quoted as well, while the year needs nothing.
    EXPECT_EQ(BuildCitationSearchText(c), u"\"van Dijk\" 2001 \"cells,bones\"");
    EXPECT_EQ(BuildCitationSearchText(penroost::WT::Citation()), u"");
}

} // namespace
