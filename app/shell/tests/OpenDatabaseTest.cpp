// Opening databases from real files: the results of the opening operation, the previous
// run's entries written on close and reopened at the next start, and the command-line
// opener.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "CMainFrame.h"
#include "CPopupBrowser.h"
#include "CStaticBrowser.h"
#include "ShellAppSupport.h"
#include "ShellDocuments.h"
#include "VlSettings.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMEvents.h"
#include "database/native/TZorlDataBase.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "foreign/legacy/Vl6Database.h"
#include "foreign/tests/ForeignTestSupport.h"
#include "kf_engine.h"
#include "maintenance/ui/OldDatabaseConversion.h"
#include "maintenance/ui/SiblingConversion.h"

namespace {

class OpenDatabaseTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        ASSERT_TRUE(StartApp(Options()));
    }
    int Open(const std::string &path, int mode = 2, int kind = 3, int silent = 0) {
        COpenDatabaseRequest r;
        r.path = path;
        r.kind = kind;
        r.mode = mode;
        r.silent = silent;
        return app->OpenDatabaseFile(r);
    }
    int Count() { return app->GetDatabaseList()->GetCount(); }
    void Publish(const std::string &path) {
        vl::settings::Key key;
        ASSERT_EQ(vl::settings::Key::Create(vl::settings::Root::CurrentUser,
                                            "Software\\Orvid Kestrelwood\\Vellicor 12.0\\Plugins\\SOAP", key),
                  0);
        key.SetString("Published DB3", path);
    }
    std::string Entry(int n) {
        std::string path;
        int kind = 0;
        if (app->GetSettings().GetOpenDatabaseEntry(n, path, kind) != 0)
            return "";
        return path + " " + std::to_string(kind);
    }
};

TEST_F(OpenDatabaseTest, OpensARealDatabaseAndRefusesASecondOpen) {
    std::string a = CopySample("A");
    EXPECT_EQ(Open(a), CZorlApp::kOpenOk);
    EXPECT_EQ(Count(), 1);
    prompts->ExpectMessageBox("This database is already open!", IDOK);
    EXPECT_EQ(Open(a), CZorlApp::kOpenOk);
    EXPECT_EQ(Count(), 1);
    // A reference-list, term-browser and search window now exist.
    EXPECT_EQ(app->m_pRefListTemplate->GetDocuments().size(), 1u);
    EXPECT_EQ(app->m_pBrowserTemplate->GetDocuments().size(), 1u);
    EXPECT_EQ(app->m_pRetrieveTemplate->GetDocuments().size(), 1u);
    EXPECT_EQ(app->GetRecentFiles().front(), a + ".vld");
}

TEST_F(OpenDatabaseTest, MissingFilesGiveResult10) {
    prompts->ExpectMessageBox("Unable to find the specified database", IDOK);
    EXPECT_EQ(Open(root + "/nowhere"), CZorlApp::kOpenNotFound);
    EXPECT_EQ(Open(root + "/nowhere", 2, 3, 1), CZorlApp::kOpenNotFound); // silent: no message
    EXPECT_EQ(Count(), 0);
}

TEST_F(OpenDatabaseTest, PreviousFormatFoldersOpenOneAtATime) {
    const legacy::Vl6Definitions defs = legacy::Vl6Definitions::standard();
    ASSERT_EQ(legacy::Vl6Database::create(root + "/Old.Vl", &defs), 0);
    ASSERT_EQ(legacy::Vl6Database::create(root + "/Older.Vl", &defs), 0);
    // Asked whether to convert it, the person opens the folder as it is.
    prompts->ExpectDialog(CConversionWarningDlg::kTemplateId,
                          [](CDialog &d) { d.ClickButton(CConversionWarningDlg::kReadOnlyId); });
    EXPECT_EQ(Open(root + "/Old", 3, 1), CZorlApp::kOpenOk);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(app->GetRecentFiles().front(), root + "/Old.vl");
    // One old-format database at a time: a second folder is refused, named as either old kind.
    for (int kind : {1, 2}) {
        prompts->ExpectMessageBox("A database of this type is already open", IDOK);
        EXPECT_EQ(Open(root + "/Older", 3, kind), CZorlApp::kOpenTypeOpen) << kind;
    }
    EXPECT_EQ(Count(), 1);
}

TEST_F(OpenDatabaseTest, KindsOutsideTheTableGiveResult9) {
    std::string a = CopySample("A");
    for (int kind : {0, 4, 7, 42})
        EXPECT_EQ(Open(a, 2, kind), CZorlApp::kOpenBadKind) << kind;
    EXPECT_EQ(Count(), 0);
}

TEST_F(OpenDatabaseTest, DamagedFilesGiveResult3AndTheEngineMessage) {
    std::string bad = root + "/dbs/Bad";
    std::filesystem::create_directories(root + "/dbs");
    for (const char *ext : {".vld", ".vlx"}) {
        std::ofstream out(bad + ext, std::ios::binary);
        out << std::string(3000, 'x');
    }
    // The files are called damaged and the rebuild offered; declined, nothing is touched.
    prompts->ExpectMessageBox("The database Bad is damaged", IDNO);
    EXPECT_EQ(Open(bad), CZorlApp::kOpenFailed);
    EXPECT_EQ(Count(), 0);
    // The damaged files are left as they were.
    EXPECT_EQ(std::filesystem::file_size(bad + ".vld"), 3000u);
    EXPECT_EQ(std::filesystem::file_size(bad + ".vlx"), 3000u);
}

// One reference ID per reference.
uint32_t ReferenceCount(TZorlDataBase &db) {
    TZorlDataBase::UseEngine();
    return KfGetEntryCount(db.GetFileNumber(TZorlDataBase::kRefID));
}

// A cut or missing index is never shown as an empty database: the open says what is wrong,
// offers the rebuild, and after it every reference is back.
TEST_F(OpenDatabaseTest, DamagedOrMissingIndexOffersTheRebuildThatBringsTheReferencesBack) {
    struct Case {
        const char *name;
        void (*damage)(const std::string &base);
        const char *question;
    };
    const Case cases[] = {
        {"Cut",
         [](const std::string &base) {
             std::filesystem::resize_file(base + ".vlx", std::filesystem::file_size(base + ".vlx") / 4);
         },
         "is damaged"},
        {"Missing", [](const std::string &base) { std::filesystem::remove(base + ".vlx"); },
         "index file of the database Missing is missing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string base = CopySample(c.name);
        uint32_t before = 0;
        {
            TZorlDataBase db;
            db.SetPath(TDBMString(base));
            ASSERT_EQ(db.Open(1), 0);
            for (int i = 0; i < 5; ++i) {
                TDBMRecNum rec;
                TDBMReference ref =
                    RefBuilder().Id("S" + std::to_string(i)).Title("Kept " + std::to_string(i)).ref;
                ASSERT_EQ(db.AddReference(rec, ref), 0);
            }
            before = ReferenceCount(db);
            ASSERT_GT(before, 0u);
        }
        c.damage(base);
        prompts->ExpectMessageBox(c.question, IDYES);
        prompts->ExpectMessageBox("reference(s) recovered", IDOK);
        ASSERT_EQ(Open(base, 2, 3, 1), CZorlApp::kOpenOk);
        CDBHDatabase *open = app->GetDatabaseList()->GetCurrentDatabase();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(ReferenceCount(*static_cast<TZorlDataBase *>(open->GetDatabase())), before);
        app->GetDatabaseList()->RemoveAllDatabases();
    }
}

// The message after a rebuild names the lost references database and the recovery file
// even when the rebuild's report is longer than the screenful it shows.
TEST_F(OpenDatabaseTest, TheRebuildMessageNamesTheLostReferencesDatabase) {
    CDBHRebuildReport report;
    report.code = 12207;
    report.written = 301;
    report.lostDatabase = "/data/Refs.lost.vld";
    report.recoveryFile = "/data/Refs.vld.rejected";
    report.lines.assign(500, "Record 7: a term could not be indexed\r\n");
    const std::string text = RebuildDoneText("Refs", report);
    EXPECT_NE(text.find("301 reference(s) recovered"), std::string::npos) << text;
    EXPECT_NE(text.find("could not keep are in the database /data/Refs.lost.vld"), std::string::npos);
    EXPECT_NE(text.find("/data/Refs.vld.rejected"), std::string::npos);
    EXPECT_LT(text.size(), 5000u);
    // Nothing lost: neither file is named.
    CDBHRebuildReport whole;
    whole.written = 5;
    const std::string plain = RebuildDoneText("Refs", whole);
    EXPECT_EQ(plain.find("could not keep"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("kept in"), std::string::npos) << plain;
}

TEST_F(OpenDatabaseTest, WebPublishedDatabaseIsRefusedOnlyForExclusiveUse) {
    std::string a = CopySample("Pub");
    Publish(a);
    EXPECT_EQ(Open(a, 1), CZorlApp::kOpenWebPublished);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Open(a, 2), CZorlApp::kOpenOk);
    EXPECT_EQ(Count(), 1);
}

TEST_F(OpenDatabaseTest, FifteenOpenDatabasesRefuseASixteenth) {
    std::vector<std::string> bases;
    for (int i = 0; i < 16; ++i)
        bases.push_back(CopySample("D" + std::to_string(i)));
    for (int i = 0; i < 15; ++i)
        ASSERT_EQ(Open(bases[size_t(i)]), CZorlApp::kOpenOk) << i;
    EXPECT_EQ(Count(), 15);
    prompts->ExpectMessageBox("You must close an open database", IDOK);
    EXPECT_EQ(Open(bases[15]), CZorlApp::kOpenTooMany);
    prompts->ExpectMessageBox("already open", IDOK);
    EXPECT_EQ(Open(bases[3]), CZorlApp::kOpenOk); // the already-open test comes first
}

TEST_F(OpenDatabaseTest, EngineErrorTexts) {
    struct Row {
        int code;
        const char *text;
    } rows[] = {
        {11012, " Error (11012) The database must be opened"},
        {11013, "is not internally a Vellicor Database"},
        {11500, "Database Error (11500) has occurred while attempting to access"},
        {12600, "Database Error (12600) has occurred while attempting to read this version 6/7"},
        {12950, "Error (12950) occurred attempting  to search across"},
        // The limits a write or a rebuild met are named, and no rebuild is advised for them.
        {12035, "Error (12035) not enough disk space to save this change to disk"},
        {12052, "the database file has reached its largest size, 4 GB; start a new database"},
        {12209, "cannot be rebuilt: its file has reached its largest size, 4 GB"},
        {12210, "cannot be rebuilt: there is not enough disk space"},
    };
    for (const Row &r : rows)
        EXPECT_NE(EngineErrorText(r.code).find(r.text), std::string::npos) << r.code;
    prompts->ExpectMessageBox("The Following Error has occurred :42", IDOK);
    ShowErrorMessage(42);
}

TEST_F(OpenDatabaseTest, CloseWritesTheOpenListAndTheNextStartReopensIt) {
    std::string a = CopySample("A"), b = CopySample("B"), c = CopySample("C");
    for (const std::string &p : {a, b, c})
        ASSERT_EQ(Open(p), CZorlApp::kOpenOk);
    CDBHDatabaseList *list = app->GetDatabaseList();
    uint16_t idB = 0;
    for (uint16_t id = 1; id <= 3; ++id) {
        CDBHDatabase *h = nullptr;
        if (list->GetDatabase(id, h) == 0 && h->GetPathString() == b)
            idB = id;
    }
    ASSERT_NE(idB, 0);
    list->SelectDatabase(idB);
    app->GetSettings().SetOpenDatabaseEntry(9, "/stale", 3); // cleared first

    CloseApp();
    EXPECT_EQ(Entry(3), c + " 3");
    EXPECT_EQ(Entry(2), b + " 3");
    EXPECT_EQ(Entry(1), a + " 3");
    EXPECT_EQ(Entry(0), b + " 3");
    EXPECT_EQ(Entry(9), "");
    app->ExitInstance();
    app.reset();

    ASSERT_TRUE(StartApp(Options()));
    list = app->GetDatabaseList();
    ASSERT_EQ(list->GetCount(), 3);
    ASSERT_NE(list->GetCurrentDatabase(), nullptr);
    EXPECT_EQ(list->GetCurrentDatabase()->GetPathString(), b);
    // The reopened databases stand for the list again, the current one first.
    EXPECT_EQ(Entry(0), b + " 3");
    EXPECT_NE(Entry(3), "");
}

// A run that ends without its closing steps (a crash) still leaves the next start the
// databases it had open: the list is written at every open, close and change of the
// current database, not only when the program closes.
TEST_F(OpenDatabaseTest, TheOpenListIsKeptAsTheProgramGoes) {
    std::string a = CopySample("A"), b = CopySample("B");
    ASSERT_EQ(Open(a), CZorlApp::kOpenOk);
    EXPECT_EQ(Entry(0), a + " 3");
    EXPECT_EQ(Entry(1), a + " 3");
    ASSERT_EQ(Open(b), CZorlApp::kOpenOk);
    EXPECT_EQ(Entry(0), b + " 3") << "the current database";
    std::vector<std::string> both{Entry(1), Entry(2)};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<std::string>{a + " 3", b + " 3"}));

    CDBHDatabaseList *list = app->GetDatabaseList();
    uint16_t idA = 0, idB = 0;
    for (uint16_t id = 1; id <= 2; ++id) {
        CDBHDatabase *h = nullptr;
        if (list->GetDatabase(id, h) == 0)
            (h->GetPathString() == a ? idA : idB) = id;
    }
    ASSERT_NE(idA, 0);
    app->Closer().SetActiveDatabase(idA, 0);
    EXPECT_EQ(Entry(0), a + " 3");
    app->Closer().CloseDatabaseById(idA);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Entry(0), b + " 3");
    EXPECT_EQ(Entry(1), b + " 3");
    EXPECT_EQ(Entry(2), "");
}

TEST_F(OpenDatabaseTest, TheReferenceListIsTitledAfterTheCurrentDatabase) {
    auto title = [this] {
        const auto &docs = app->m_pRefListTemplate->GetDocuments();
        return docs.empty() ? std::string() : docs.front()->GetTitle();
    };
    std::string a = CopySample("Physics");
    ASSERT_EQ(Open(a), CZorlApp::kOpenOk);
    EXPECT_EQ(title(), "Reference List - Physics Database") << "opened by the user";

    CloseApp();
    app->ExitInstance();
    app.reset();
    ASSERT_TRUE(StartApp(Options()));
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(title(), "Reference List - Physics Database") << "reopened from the previous run";
}

TEST_F(OpenDatabaseTest, ReopenReportsMissingAndPublishedDatabases) {
    std::string a = CopySample("A"), p1 = CopySample("P1");
    Publish(p1);
    CZorlSettings &s = app->GetSettings();
    s.SetOpenDatabaseEntry(1, root + "/gone", 3);
    s.SetOpenDatabaseEntry(2, p1, 3);
    s.SetOpenDatabaseEntry(3, a, 3);
    StopApp();
    prompts->ExpectMessageBox("Unable to find the specified database", IDOK);
    prompts->ExpectMessageBox("The database 'P1.vld' is set up for Web publishing access", IDOK);
    ASSERT_TRUE(StartApp(Options()));
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 1);
    EXPECT_EQ(app->GetDatabaseList()->GetCurrentDatabase()->GetPathString(), a);
}

TEST_F(OpenDatabaseTest, CommandLineOpensDatabasesAndKeepsTheirCase) {
    std::string a = CopySample("Mixed Case");
    std::string b = CopySample("Other");
    std::vector<std::string> args{"--headless", a + ".VLD", "/Automation", b + ".vlx"};
    // The extension may be written in capitals; the path before it keeps its own case.
    app->OpenCommandLineFile(&args);
    ASSERT_EQ(Count(), 2);
    CDBHDatabase *h = nullptr;
    ASSERT_EQ(app->GetDatabaseList()->GetDatabase(1, h), 0);
    EXPECT_EQ(h->GetPathString(), a);
    std::vector<std::string> nothing{"--headless"};
    app->OpenCommandLineFile(&nothing);
    EXPECT_EQ(Count(), 2);
}

TEST_F(OpenDatabaseTest, ACommandLineArgumentIsOnePathWhateverItHolds) {
    // Blanks followed by a dash, a leading slash and words that look like switches are all
    // part of the one path an argument names.
    std::string a = CopySample("Physics", root + "/refs -old");
    std::string b = CopySample("Notes -Automation", root + "/x -y.vld z");
    std::vector<std::string> args{a + ".vld", "-headless", b + ".vld"};
    app->OpenCommandLineFile(&args);
    ASSERT_EQ(Count(), 2);
    CDBHDatabase *h = nullptr;
    ASSERT_EQ(app->GetDatabaseList()->GetDatabase(1, h), 0);
    EXPECT_EQ(h->GetPathString(), a);
    ASSERT_EQ(app->GetDatabaseList()->GetDatabase(2, h), 0);
    EXPECT_EQ(h->GetPathString(), b);
}

TEST_F(OpenDatabaseTest, TheAccessRightsSettingChoosesHowCommandLineDatabasesOpen) {
    // The setting is the index of the user's choice of access: 0 "Read-Write Share",
    // 1 "Read-Only Share", 2 "Read-Write Exclusive" (also when it is missing); a number
    // kept as text counts too.
    struct Case {
        const char *setting; // null: missing
        int mode;
    };
    const std::string keyPath = "Software\\Orvid Kestrelwood\\Vellicor 12.0\\General";
    std::string db = CopySample("Access");
    for (const Case c : {Case{nullptr, 1}, Case{"0", 2}, Case{"1", 3}, Case{"2", 1}, Case{"text 0", 2}}) {
        vl::settings::Key key;
        ASSERT_EQ(vl::settings::Key::Create(vl::settings::Root::CurrentUser, keyPath, key), 0);
        key.DeleteValue("Default Access Rights");
        if (c.setting && std::string(c.setting).starts_with("text ")) {
            key.SetString("Default Access Rights", c.setting + 5);
        } else if (c.setting) {
            ASSERT_EQ(SetDefaultAccessRights(std::atoi(c.setting)), 0);
        }
        std::vector<std::string> args{db + ".vld"};
        app->OpenCommandLineFile(&args);
        ASSERT_EQ(Count(), 1) << (c.setting ? c.setting : "missing");
        EXPECT_EQ(app->GetDatabaseList()->GetCurrentDatabase()->GetAccessMode(), c.mode)
            << (c.setting ? c.setting : "missing");
        ASSERT_TRUE(app->CloseAllDatabases());
    }
}

// The first open database brings the poll and the frame's two term browsers (hidden until
// used); closing the last one takes them away.
TEST_F(OpenDatabaseTest, ClosingTheLastDatabaseStopsThePollAndTakesTheTermBrowsers) {
    CMainFrame *frame = app->GetMainFrame();
    EXPECT_EQ(frame->GetPopupBrowser(), nullptr);
    EXPECT_EQ(frame->GetDockedBrowser(), nullptr);
    std::string a = CopySample("A");
    ASSERT_EQ(Open(a), CZorlApp::kOpenOk);
    EXPECT_TRUE(UiContext::Get().HasTimer(frame->GetSafeHwnd(), kChangePollTimer));
    ASSERT_NE(frame->GetPopupBrowser(), nullptr);
    ASSERT_NE(frame->GetDockedBrowser(), nullptr);
    EXPECT_TRUE(frame->GetPopupBrowser()->IsWindow());
    EXPECT_FALSE(frame->GetDockedBrowser()->IsWindowVisible());
    frame->ExecuteCommand(57602);
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(UiContext::Get().HasTimer(frame->GetSafeHwnd(), kChangePollTimer));
    EXPECT_EQ(frame->GetPopupBrowser(), nullptr);
    EXPECT_EQ(frame->GetDockedBrowser(), nullptr);
}

} // namespace

namespace {

struct OpenedCounter : IDatabaseEventClient {
    std::vector<TDBMDataBase *> opened;
    void OnDatabaseOpened(TDBMDataBase *db) override { opened.push_back(db); }
};

TEST_F(OpenDatabaseTest, OpeningBroadcastsTheOpenedEventOncePerOperation) {
    OpenedCounter counter; // clients register themselves
    std::string a = CopySample("A"), b = CopySample("B");
    ASSERT_EQ(Open(a), 0);
    ASSERT_EQ(counter.opened.size(), 1u);
    EXPECT_EQ(counter.opened[0], app->GetDatabaseList()->GetCurrentDatabase());
    ASSERT_EQ(Open(b), 0);
    CloseApp();
    app->ExitInstance();
    app.reset();
    counter.opened.clear();
    ASSERT_TRUE(StartApp(Options()));
    EXPECT_EQ(counter.opened.size(), 1u); // the reopening tells once, with the last database
}

} // namespace

namespace {

TEST_F(OpenDatabaseTest, PreviousRunEntriesThatCannotOpenSaySoAndTheRestOpen) {
    std::string a = CopySample("A");
    app->GetSettings().SetOpenDatabaseEntry(1, root + "/other/Refs.qvl", 5); // gone since
    app->GetSettings().SetOpenDatabaseEntry(2, a, 3);
    StopApp();
    prompts->ExpectMessageBox("Unable to find the specified database", IDOK);
    ASSERT_TRUE(StartApp(Options()));
    EXPECT_EQ(app->GetDatabaseList()->GetCount(), 1);
}

bool OpenedBehindThePleaseWaitWindow(const std::vector<std::string> &steps, const std::string &path) {
    const std::string line = "database opened behind the please-wait window: " + path + ",";
    return std::any_of(steps.begin(), steps.end(),
                       [&](const std::string &s) { return s.rfind(line, 0) == 0; });
}

// The other products' databases open read-only by their kind, whatever the mode asked; their
// slow open runs on a worker thread behind the please-wait window, a native one's does not.
TEST_F(OpenDatabaseTest, OtherProductsDatabasesOpenReadOnly) {
    Set("XDG_CACHE_HOME", root + "/cache");
    std::filesystem::create_directories(root + "/dbs");
    const std::pair<int, const char *> kinds[] = {{5, "one_record.qvl"}, {6, "one_record.tdt"}};
    for (auto [kind, name] : kinds) {
        std::string path = root + "/dbs/" + name;
        std::string bytes = foreigntest::ReadHexFixture(std::string(VL_SOURCE_DIR) +
                                                        "/app/foreign/fixtures/" + name + ".hex");
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Asked whether to convert, the person opens the file as it is.
        using Q = CSiblingConversionQueryDlg;
        const bool tandrel = kind == 6;
        prompts->ExpectDialog(tandrel ? Q::kTandrelTemplate : Q::kQuiverlyTemplate, [tandrel](CDialog &d) {
            d.ClickButton(tandrel ? Q::kTandrelReadOnly : Q::kQuiverlyReadOnly);
        });
        ASSERT_EQ(Open(path, 1, kind), CZorlApp::kOpenOk) << name;
        TDBMDataBase *db = app->GetDatabaseList()->GetCurrentDatabase()->GetDatabase();
        EXPECT_EQ(db->GetType(), kind);
        EXPECT_EQ(db->GetAccessMode(), 3);
        EXPECT_EQ(db->GetRecordCount(), 1u);
        EXPECT_EQ(app->GetRecentFiles().front(), path);
        EXPECT_TRUE(OpenedBehindThePleaseWaitWindow(steps, path)) << name;
    }
    EXPECT_EQ(Count(), 2);
    std::string a = CopySample("A");
    ASSERT_EQ(Open(a), CZorlApp::kOpenOk);
    EXPECT_FALSE(OpenedBehindThePleaseWaitWindow(steps, a));
}

} // namespace
