// The import flow of ImportFile and the automation importers, driving stand-in import
// servers served in this process under the destinations' class identifiers.
#include <cstring>

#include "DispatcherTestEnv.h"
#include "PombixFactory.h"
#include "PombixImport.h"
#include "PombixImporters.h"
#include "PombixProgress.h"
#include "ui_listctrls.h"

using namespace pombix;

namespace {

// Runs imports from the destination chooser to the last server call, with the servers played by
// scripts in this process. A test fills in the answers for each method number, queues the prompts
// it expects, then calls ImportFile or one method of a single target. It then compares the
// recorded calls, the stored settings and sometimes the live object count. Answers to one method
// are used up in order, one per call. Prompts must be queued before the call that raises them,
// because the whole flow runs inside that call.
class FlowTest : public DispatcherTest {
protected:
    // The import object is created once the base fixture is up and released before it goes down,
    // so its calls and its release both run while that environment stands.
    void SetUp() override {
        DispatcherTest::SetUp();
        import.Reset(new CBaseObject<CPombixGenericImport>());
        import->AddRef();
    }
    void TearDown() override {
        import.Reset();
        DispatcherTest::TearDown();
    }
    // The chooser picks `name`.
    void ExpectChooser(const std::string &name) {
        // The handler runs later, inside ImportFile, so `name` is captured by value; a captured
        // reference could outlive the caller's string.
        prompts->ExpectDialog(IDD_CHOOSE_DESTINATION, [name](CDialog &d) {
            auto *list = DynamicDowncast<CListBox>(d.GetDlgItem(IDC_DESTINATIONS));
            ASSERT_NE(list, nullptr);
            // Starting at -1 searches the list from its first entry, and the whole text must
            // match, not just its beginning.
            list->UserSelect(list->FindStringExact(-1, name));
            d.ClickButton(IDOK);
        });
    }
    // "Tandrel 4" installed and served here.
    std::shared_ptr<CStandInServer::Script> Tandrel4() {
        // Both class identifiers are registered, but calls are served under the first alone. The
        // server shares the returned script, so a test can still set answers after this returns.
        RegisterInstalled(ids::kTd4a);
        RegisterInstalled(ids::kTd4b);
        return Serve(ids::kTd4a);
    }

    CBasePtr<IPombixGenericImport> import;
};

TEST_F(FlowTest, AcceptedFilesLeaveOnlyTheChooserAndTheDatabaseQuestion) {
    auto server = Tandrel4();
    server->answers[8] = {vlcom::Variant::I4(3)};
    // Method 6 is the step. After true the flow calls 9 for the position and steps again; after
    // false it goes straight to 7. True, true, false therefore gives 6, 9, 6, 9, 6, 7.
    server->answers[6] = {vlcom::Variant::Bool(true), vlcom::Variant::Bool(true),
                          vlcom::Variant::Bool(false)};
    ExpectChooser("Tandrel 4");
    prompts->ExpectFile(Chosen("/data/refs.tdt"), "Select Tandrel Database");
    EXPECT_EQ(import->ImportFile("/in/tagged.txt", "/cfg/medline.cfg"), 1);
    EXPECT_EQ(Methods(*server), (std::vector<int>{1, 4, 3, 2, 5, 8, 6, 9, 6, 9, 6, 7}));
    // Record 0 is the start call, so the tagged file, the configuration file and the database sit
    // in records 1 to 3, in the order they are handed over.
    EXPECT_EQ(server->calls[1].args, std::vector<std::string>{"/in/tagged.txt"});
    EXPECT_EQ(server->calls[2].args, std::vector<std::string>{"/cfg/medline.cfg"});
    EXPECT_EQ(server->calls[3].args, std::vector<std::string>{"/data/refs.tdt"});
    EXPECT_EQ(Setting("Tandrel 4", "Database"), "/data/refs.tdt");
    EXPECT_EQ(LiveObjectCount(), 1); // the generic import object alone
}

TEST_F(FlowTest, MissingOrRefusedFilesAreAskedFor) {
    auto server = Tandrel4();
    // False from method 4 means the server refused the file. The flow then asks for another and
    // calls 4 again, while the null configuration path is asked for without a call first.
    server->answers[4] = {vlcom::Variant::Bool(false), vlcom::Variant::Bool(true)};
    server->answers[6] = {vlcom::Variant::Bool(false)};
    ExpectChooser("Tandrel 4");
    prompts->ExpectFile(Chosen("/in/other.txt"), "Select Tagged Import File");
    prompts->ExpectFile(Chosen("/cfg/a.cfg"), "Select Configuration File");
    prompts->ExpectFile(Chosen("/data/refs.tdt"), "Select Tandrel Database");
    EXPECT_EQ(import->ImportFile("/in/refused.txt", nullptr), 1);
    // The repeated 4 shifts the later records by one, so record 2 holds the second try. A first
    // step answering false skips 9, still reaches 7 and counts as success.
    EXPECT_EQ(Methods(*server), (std::vector<int>{1, 4, 4, 3, 2, 5, 8, 6, 7}));
    EXPECT_EQ(server->calls[2].args, std::vector<std::string>{"/in/other.txt"});
    EXPECT_EQ(Setting("Tandrel 4", "Import File"), "/in/other.txt");
}

TEST_F(FlowTest, ACancelledQuestionEndsWithZeroAndKeepsWhatWasWritten) {
    auto server = Tandrel4();
    ExpectChooser("Tandrel 4");
    prompts->ExpectFile(Chosen("/in/a.txt"), "Select Tagged Import File");
    prompts->ExpectFile(Chosen("/cfg/a.cfg"), "Select Configuration File");
    prompts->ExpectFile(Cancelled(), "Select Tandrel Database");
    // Empty paths are asked for like null ones and are not offered to the server first, hence a
    // single 4 and a single 3. Cancelling the database question stops before method 2, and no
    // closing call 7 follows. The target and paths already stored stay.
    EXPECT_EQ(import->ImportFile("", ""), 0);
    EXPECT_EQ(Methods(*server), (std::vector<int>{1, 4, 3}));
    EXPECT_EQ(Setting("", kValTarget), "Tandrel 4");
    EXPECT_EQ(Setting("Tandrel 4", "Configuration File"), "/cfg/a.cfg");
    EXPECT_EQ(LiveObjectCount(), 1);
}

TEST_F(FlowTest, StopEndsTheLoopCallsFinishAndAnswersZero) {
    auto server = Tandrel4();
    // No answers are scripted for method 6, so the steps go on until Stop is clicked.
    server->answers[8] = {vlcom::Variant::I4(1000)};
    int steps = 0;
    server->handler = [&](int method) {
        if (method != 6)
            return;
        if (++steps == 1) // a slow transfer: the window comes up at the first step
            UiContext::Get().AdvanceClock(kShowDelayMs);
        // The click happens inside the server's third step call, when the window is already up
        // from step 1. The flow still calls 9 for that step before it notices the stop and calls
        // 7.
        if (steps != 3)
            return;
        for (CWnd *w : UiContext::Get().TopLevelWindows())
            if (auto *d = DynamicDowncast<CDialog>(w); d && d->GetTemplateId() == IDD_EXPORT_PROGRESS)
                d->ClickButton(IDCANCEL);
    };
    ExpectChooser("Tandrel 4");
    prompts->ExpectFile(Chosen("/data/refs.tdt"));
    EXPECT_EQ(import->ImportFile("/in/a.txt", "/cfg/a.cfg"), 0);
    // Step 3's window check comes after its position: the loop stops there.
    EXPECT_EQ(Methods(*server), (std::vector<int>{1, 4, 3, 2, 5, 8, 6, 9, 6, 9, 6, 9, 7}));
    // The progress window must be gone when ImportFile returns, also after a stop.
    for (CWnd *w : UiContext::Get().TopLevelWindows())
        EXPECT_EQ(DynamicDowncast<CExportProgressDlg>(w), nullptr);
}

TEST_F(FlowTest, ServerFailuresAreShownAndEndWithZero) {
    struct Case {
        const char *what;
        int failingMethod; // 0: the server cannot be created
        // A raised start call ends the flow at once, whereas a raised step is still followed by 7,
        // without a 9 in between.
        std::vector<int> methods;
        const char *message;
    } cases[] = {
        {"no server", 0, {}, "not registered"},
        {"start call raises", 1, {1}, "The server refused call 1."},
        {"a step raises", 6, {1, 4, 3, 2, 5, 8, 6, 7}, "The server refused call 6."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Registered even in the row without a server: the chooser has to list the destination
        // before creating its server can fail.
        RegisterInstalled(ids::kTd4a);
        RegisterInstalled(ids::kTd4b);
        std::shared_ptr<CStandInServer::Script> server;
        if (c.failingMethod) {
            server = Serve(ids::kTd4a);
            server->answers[c.failingMethod] = {vlcom::Variant::Error(vlcom::E_FAIL)};
        }
        ExpectChooser("Tandrel 4");
        // The other rows fail before the database question, so a file prompt queued there would be
        // left unused.
        if (c.failingMethod == 6)
            prompts->ExpectFile(Chosen("/data/refs.tdt"));
        prompts->ExpectMessageBox(c.message, IDOK);
        EXPECT_EQ(import->ImportFile("/in/a.txt", "/cfg/a.cfg"), 0);
        if (server) {
            EXPECT_EQ(Methods(*server), c.methods);
        }
        // The server is withdrawn after each row, or the next row could still reach it. Clearing
        // the list keeps the same cookies from being revoked twice.
        for (uint32_t cookie : cookies)
            vlcom::ComRevokeClassObject(cookie);
        cookies.clear();
        prompts->VerifyDone();
    }
}

TEST_F(FlowTest, AStartCallAnsweringFalseFailsConnectSilently) {
    auto server = Tandrel4();
    // False is a plain refusal, unlike the raised error of the table above: Connect answers 0 and
    // no message box appears.
    server->answers[1] = {vlcom::Variant::Bool(false)};
    CBasePtr<IPombixTarget> t(NewTd4());
    EXPECT_EQ(t->Connect(), 0); // no message expected
}

TEST_F(FlowTest, DatabaseQuestionsOfTheVellicorRowsStoreTheFullPathAndHandOverTheBase) {
    RegisterClass(ids::kVl9, "LocalServer32", ProgramFile("vl/vellicor"));
    struct Case {
        // The .vld ending is dropped from what is handed over, while the setting keeps the path as
        // chosen. A dot in a folder name is no ending, so /my.data/Refs stays whole.
        std::string chosen, handed;
    } cases[] = {
        {"/data/Refs.vld", "/data/Refs"}, {"/data/Refs", "/data/Refs"}, {"/my.data/Refs", "/my.data/Refs"}};
    // The setting carries over between rows, so their order matters: rows 2 and 3 start in /data
    // because rows 1 and 2 stored paths there. A row added at the end would start in /my.data.
    for (const Case &c : cases) {
        CBasePtr<IPombixTarget> t(NewVl9());
        char buffer[kPathBufferSize];
        // Read before the question, which overwrites the setting.
        const std::string stored = Setting("Vellicor 9", "Database");
        prompts->ExpectFile(Chosen(c.chosen), "Select Vellicor Database");
        ASSERT_EQ(t->ChooseDatabase(buffer), 1);
        EXPECT_STREQ(buffer, c.handed.c_str());
        EXPECT_EQ(Setting("Vellicor 9", "Database"), c.chosen);
        EXPECT_EQ(prompts->files.back().kind, UiFileRequest::Save) << "a new database may be named";
        // The first question starts in the program's folder, later ones where the last ended.
        EXPECT_EQ(prompts->files.back().initialDir, stored == "<missing>" ? dir / "programs/vl" : "/data");
    }
}

TEST_F(FlowTest, QuestionsStartFromTheStoredPathOrTheProgramFolder) {
    struct Case {
        const char *stored; // null: nothing stored
        bool programKnown;
        // The stored path is split at its last slash: /data/filters/medline.cap gives the folder
        // /data/filters and the file medline.cap. The root keeps its slash. A bare file name gives
        // an empty folder, even when the program's folder is known.
        std::string folder, file;
    } cases[] = {
        {nullptr, true, dir / "programs/vl/Import", ""},
        {nullptr, false, "", ""},
        {"/data/filters/", true, "/data/filters", ""},
        {"/data/filters/medline.cap", true, "/data/filters", "medline.cap"},
        {"/", true, "/", ""},
        {"medline.cap", true, "", "medline.cap"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "-");
        // The rows share one settings store, so the class key and the stored value are set or
        // removed for each row. Otherwise row 2 would still find the program registered by row 1.
        vl::settings::Store::ForRoot(vl::settings::Root::ClassesRoot)->DeleteKey("CLSID", true);
        if (c.programKnown)
            RegisterClass(ids::kVl9, "LocalServer32", ProgramFile("vl/vellicor"));
        if (c.stored)
            WriteSetting("Vellicor 9", "Capture Definition", c.stored);
        else
            vl::settings::Store::ForRoot(vl::settings::Root::CurrentUser)
                ->DeleteValue(std::string(kSettingsKey) + "\\Vellicor 9", "Capture Definition");
        CBasePtr<IPombixTarget> t(NewVl9());
        char buffer[kPathBufferSize];
        prompts->ExpectFile(Cancelled(), "Select Capture Definition");
        EXPECT_EQ(t->ChooseDefinition(buffer), 0);
        EXPECT_EQ(prompts->files.back().initialDir, c.folder);
        EXPECT_EQ(prompts->files.back().fileName, c.file);
        EXPECT_EQ(prompts->files.back().kind, UiFileRequest::Open);
    }
}

TEST_F(FlowTest, BuffersGetBoundedCopies) {
    CBasePtr<IPombixTarget> t(NewTd4());
    // 405 characters, longer than the buffer can take.
    const std::string chosen = "/" + std::string(400, 'x') + ".txt";
    char buffer[kPathBufferSize + 8];
    // The eight bytes past the stated size act as a guard: they must still be '#' afterwards. The
    // copy is cut to leave room for the terminator, while the setting keeps the full path.
    std::memset(buffer, '#', sizeof buffer);
    prompts->ExpectFile(Chosen(chosen));
    ASSERT_EQ(t->ChooseTaggedFile(buffer), 1);
    EXPECT_EQ(std::strlen(buffer), kPathBufferSize - 1);
    EXPECT_EQ(std::string(buffer + kPathBufferSize, 8), std::string(8, '#'));
    EXPECT_EQ(Setting("Tandrel 4", "Import File"), chosen);
}

TEST_F(FlowTest, TheVellicorRowCallsTheMainProgramInItsOrder) {
    RegisterInstalled(ids::kVl9);
    auto server = Serve(ids::kVl9);
    server->answers[8] = {vlcom::Variant::I4(2)};
    server->answers[6] = {vlcom::Variant::Bool(true), vlcom::Variant::Bool(false)};
    ExpectChooser("Vellicor");
    prompts->ExpectFile(Chosen("/data/Refs.vld"), "Select Vellicor Database");
    // The bare name VUZ goes to the server without a file question; only the database is asked
    // for.
    EXPECT_EQ(import->ImportFile("/in/a.txt", "VUZ"), 1);
    EXPECT_EQ(Methods(*server), (std::vector<int>{1, 4, 3, 2, 5, 8, 6, 9, 6, 7}));
    EXPECT_EQ(server->calls[3].args, std::vector<std::string>{"/data/Refs"});
}

TEST_F(FlowTest, ConnectGivesTheFocusBackToTheCaller) {
    auto server = Serve(ids::kVl9);
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, "Frame", "Caller", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    UiContext::Get().SetFocusWindow(&owner);
    int delivered = 0;
    // Counts deliveries, to show that Connect lets waiting messages through before it returns.
    owner.MapMessage(WM_APP + 1, [&](WPARAM, LPARAM) -> LRESULT { return ++delivered; });
    server->handler = [&](int method) {
        if (method != 1)
            return;
        // The program takes the focus while it starts, and something arrives meanwhile.
        UiContext::Get().SetFocusWindow(nullptr);
        UiContext::Get().Post(owner.GetSafeHwnd(), WM_APP + 1, 0, 0);
    };
    CBasePtr<IPombixTarget> t(NewVl9());
    EXPECT_EQ(t->Connect(), 1);
    EXPECT_EQ(UiContext::Get().GetFocus(), &owner);
    EXPECT_EQ(delivered, 1);
    // Nothing may stay queued: the message posted during the start call was delivered by Connect
    // itself, not by a later pump.
    EXPECT_FALSE(UiContext::Get().HasPostedMessages());
    // Tandrel 4 has no focus hand-back.
    auto td4 = Serve(ids::kTd4a);
    // The same handler takes the focus away again, but here it stays lost after Connect.
    td4->handler = server->handler;
    UiContext::Get().SetFocusWindow(&owner);
    CBasePtr<IPombixTarget> t4(NewTd4());
    EXPECT_EQ(t4->Connect(), 1);
    EXPECT_EQ(UiContext::Get().GetFocus(), nullptr);
    // Handles what the second start call posted to `owner` before that window is destroyed.
    UiContext::Get().PumpMessages();
    owner.DestroyWindow();
}

TEST_F(FlowTest, QuiverlyGetsThePathAsItsOneArgumentAndAMissingProgramFails) {
    const std::string out = dir / "qv-args.txt";
    const std::string program = dir / "programs/Quiverly Plus/qvplus";
    std::filesystem::create_directories(std::filesystem::path(program).parent_path());
    // The script writes the argument count and then each argument. It fills a .part file and
    // renames it, so once the final name exists its content is complete.
    vltest::WriteWholeFile(program, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" +
                                        out + ".part'\nmv '" + out + ".part' '" + out + "'\n");
    ::chmod(program.c_str(), 0755);
    // Both the program path and %1 are quoted because both can contain spaces. The imported path
    // also has quotes of its own, which must arrive unchanged and not split the argument.
    vl::settings::Store::ForRoot(vl::settings::Root::ClassesRoot)
        ->SetValue("QuiverlyPlus.CIW\\Shell\\Open\\Command", "",
                   vl::settings::Value::String("\"" + program + "\" \"%1\""));
    ExpectChooser("Quiverly");
    EXPECT_EQ(import->ImportFile("/My Refs/a \"b\".txt", nullptr), 1);
    // The program runs on its own and may finish after ImportFile returns, so the test waits up to
    // 500 times 10 ms, about five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        vl::os::SleepMs(10);
    EXPECT_EQ(vltest::ReadWholeFile(out), "1\n/My Refs/a \"b\".txt\n");

    // The program went away after the chooser saw it: the hand-over fails.
    CBasePtr<IPombixTarget> t(NewQv4());
    std::filesystem::remove(program);
    t->SetTaggedFile("/My Refs/a.txt");
    EXPECT_EQ(t->ImportNext(), 0);
    // ImportNext answers 0, and this second interface tells that the transfer failed. The query
    // hands out a reference, which is released below.
    auto *result = vlcom::QueryAs<IPombixTransferResult>(t.Get(), IID_IPombixTransferResult);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->TransferFailed(), 1);
    result->Release();
}

} // namespace
