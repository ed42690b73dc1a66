// The automation import objects: in this process through their dispatch interface, and
// from a second program over the session bus as the tagged file dispatcher calls them.

#include "BusTestSupport.h"
#include "ComRuntime.h"
#include "ImportAutomation.h"
#include "ImportUITestEnv.h"
#include "ShellDocuments.h"
#include "VlTestSupport.h"
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>

using namespace vlcom;
using namespace capui;

extern char **environ;

namespace {

// Runs a program with its output in `logPath` while this process serves the bus; its
// exit code, or -1 when it did not end in time (it is then killed).
int RunServing(const std::vector<std::string> &argv, const std::string &logPath, int timeoutMs) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<std::string> copy = argv;
    std::vector<char *> args;
    for (auto &a : copy)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        ComPump(20);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class AutomationTest : public ImportUITest {
protected:
    template <class T> CDispatchDriver Make() {
        IDispatch *obj = new CBaseObject<T>();
        obj->AddRef();
        CDispatchDriver d;
        d.Attach(obj);
        return d;
    }
    // Initialize, target, filter: the calls before BeginImport.
    void Prepare(CDispatchDriver &d, const std::string &db, const std::string &filter) {
        EXPECT_TRUE(d.Call("Initialize").GetBool());
        EXPECT_TRUE(d.Call("SetTargetDatabase", {Variant::Str(db + ".vld")}).GetBool());
        EXPECT_TRUE(d.Call("SetImportFormat", {Variant::Str(filter)}).GetBool());
    }
    std::string ReadSample(const std::string &name) { return vltest::ReadWholeFile(Sample(name)); }
};

TEST_F(AutomationTest, StreamFedInPiecesStoresEveryReference) {
    ASSERT_TRUE(Start());
    const std::string text = ReadSample("six.vuz");
    // Pieces that end inside references, inside tags and exactly between references.
    for (size_t piece : {7u, 100u, 333u, 4096u}) {
        SCOPED_TRACE(piece);
        const std::string db = OpenNewDatabase("Stream" + std::to_string(piece));
        SetCapture(kValPreviousCapture, 1);
        CDispatchDriver d = Make<CImportTaggedStream>();
        Prepare(d, db, root + "/program/Import/VUZ.cap");
        ASSERT_TRUE(d.Call("BeginImport").GetBool());
        size_t storedBeforeEnd = 0;
        for (size_t at = 0; at < text.size(); at += piece) {
            std::string part = text.substr(at, piece);
            EXPECT_TRUE(d.Call("ProcessData", {Variant::Bytes({part.begin(), part.end()})}).GetBool());
            storedBeforeEnd = Titles(db).size();
        }
        // The last reference waits for its end until EndImport.
        EXPECT_EQ(storedBeforeEnd, 5u);
        d.Call("EndImport");
        const std::vector<std::string> titles = Titles(db);
        ASSERT_EQ(titles.size(), 6u);
        EXPECT_EQ(titles.front(), "THE EFFECT OF HEAT ON DNA");
    }
}

TEST_F(AutomationTest, CallsOutOfOrderAreRefused) {
    ASSERT_TRUE(Start());
    const std::string db = OpenNewDatabase("Order");
    CDispatchDriver d = Make<CImportTaggedReference>();
    // Nothing set: no import can begin, processing and ending do nothing.
    EXPECT_FALSE(d.Call("BeginImport").GetBool());
    EXPECT_FALSE(d.Call("ProcessReference", {Variant::Str("TY  - JOUR\r\nT1  - X\r\nER  - \r\n")}).GetBool());
    d.Call("EndImport");
    // A filter that does not resolve: the reference object takes the name as it stands.
    EXPECT_FALSE(d.Call("SetImportFormat", {Variant::Str("VUZ")}).GetBool());
    Prepare(d, db, root + "/program/Import/VUZ.cap");
    ASSERT_TRUE(d.Call("BeginImport").GetBool());
    EXPECT_FALSE(d.Call("BeginImport").GetBool()); // the first import goes on
    EXPECT_FALSE(d.Call("SetTargetDatabase", {Variant::Str(db)}).GetBool());
    EXPECT_TRUE(
        d.Call("ProcessReference", {Variant::Str(u"TY  - JOUR\r\nT1  - Caf\u00e9 \u4e2d\r\nER  - \r\n")})
            .GetBool());
    d.Call("EndImport");
    const std::vector<std::string> titles = Titles(db);
    ASSERT_EQ(titles.size(), 1u);
    // Converted to the program's code page; what it cannot hold became '?'.
    EXPECT_EQ(titles[0], "Caf\xE9 ?");
    // A failed SetTargetDatabase leaves no target behind.
    EXPECT_FALSE(d.Call("SetTargetDatabase", {Variant::Str(root + "/no/such/folder/db")}).GetBool());
    EXPECT_FALSE(d.Call("BeginImport").GetBool());
}

TEST_F(AutomationTest, TargetThatDoesNotExistIsCreated) {
    ASSERT_TRUE(Start());
    CDispatchDriver d = Make<CImportTaggedFile>();
    const std::string db = root + "/dbs/Fresh";
    EXPECT_TRUE(d.Call("SetTargetDatabase", {Variant::Str(db + ".VLD")}).GetBool());
    EXPECT_TRUE(d.Call("SetTargetDatabase", {Variant::Str(db)}).GetBool()); // already open: fine
    EXPECT_NE(Engine(db), nullptr);
    // The file object finds a filter by name in the import folder.
    EXPECT_TRUE(d.Call("SetImportFormat", {Variant::Str("VUZ")}).GetBool());
}

TEST_F(AutomationTest, ObjectReleasedMidImportLeavesTheDatabaseUsable) {
    ASSERT_TRUE(Start());
    const std::string db = OpenNewDatabase("Released");
    {
        CDispatchDriver d = Make<CImportTaggedFile>();
        Prepare(d, db, "VUZ");
        ASSERT_TRUE(d.Call("SetImportFile", {Variant::Str(Sample("six.vuz"))}).GetBool());
        ASSERT_TRUE(d.Call("BeginImport").GetBool());
        EXPECT_EQ(app->GetMainFrame()->EnableListUpdates(0), 0); // off during the import
        ASSERT_TRUE(d.Call("ProcessFile").GetBool());
        ASSERT_TRUE(d.Call("ProcessFile").GetBool());
    } // released without EndImport
    EXPECT_EQ(app->GetMainFrame()->EnableListUpdates(1), 1);
    EXPECT_EQ(Titles(db).size(), 2u);
    // The write bracket is closed: another import runs to its end.
    CDispatchDriver again = Make<CImportTaggedFile>();
    Prepare(again, db, "VUZ");
    SetCapture(kValPreviousCapture, 2);
    ASSERT_TRUE(again.Call("SetImportFile", {Variant::Str(Sample("six.vuz"))}).GetBool());
    ASSERT_TRUE(again.Call("BeginImport").GetBool());
    while (again.Call("ProcessFile").GetBool()) {
    }
    again.Call("EndImport");
    EXPECT_EQ(again.Call("GetProgressValue").GetI4(), again.Call("GetProgressMax").GetI4());
    EXPECT_EQ(Titles(db).size(), 8u);
    EXPECT_EQ(ImportedCount(), 8); // appended to the released import's two
}

TEST_F(AutomationTest, DialogOpenRefusesInitialize) {
    ASSERT_TRUE(Start());
    CDispatchDriver d = Make<CImportTaggedReference>();
    app->m_pMainWnd->EnableWindow(FALSE);
    try {
        d.Call("Initialize");
        ADD_FAILURE() << "no exception";
    } catch (const CComError &e) {
        EXPECT_NE(e.Text().find("because a dialog is open"), std::string::npos) << e.Text();
    }
    app->m_pMainWnd->EnableWindow(TRUE);
    EXPECT_TRUE(d.Call("Initialize").GetBool());
}

namespace {

// A reference list window with a tab and a docked editor whose user answers the question
// about the edit in progress as the test says.
int gEditorAnswers = 0; // times the editor was asked
bool gEditorAgrees = true;

class TestDockedEditor : public CRefEditDocBase {
public:
    bool EndEditForOtherProgram() override {
        ++gEditorAnswers;
        return gEditorAgrees;
    }
};

} // namespace

class TestListFrame : public CRefListBareFrame, public IRefListFrame {
    VL_DECLARE_DYNCREATE(TestListFrame)
public:
    void ShowDatabaseTab(uint16_t) override {}
    int AddDatabaseTab(uint16_t) override { return 1; }
    int RemoveDatabaseTab(uint16_t) override { return 0; }
    uint16_t GetActiveListId() override { return 1; }
    void SelectFirstRow() override {}
};
VL_IMPLEMENT_DYNCREATE(TestListFrame, CRefListBareFrame)

// An edit in progress in the reference list window ends before an import from another
// program; when its user keeps editing, Initialize raises "Export to Vellicor canceled."
TEST_F(AutomationTest, EditInProgressEndsFirstOrCancelsInitialize) {
    struct Classes {
        Classes() {
            SetRefListWindowClasses(VL_RUNTIME_CLASS(TestListFrame), nullptr);
            SetRefEditWindowClasses(nullptr, nullptr, nullptr,
                                    [] { return std::unique_ptr<CRefEditDocBase>(new TestDockedEditor); });
        }
        ~Classes() {
            SetRefListWindowClasses(nullptr, nullptr);
            SetRefEditWindowClasses(nullptr, nullptr, nullptr, nullptr);
        }
    } classes;
    ASSERT_TRUE(Start());
    OpenNewDatabase("Edited");
    CDispatchDriver d = Make<CImportTaggedReference>();
    gEditorAnswers = 0;
    gEditorAgrees = true;
    EXPECT_TRUE(d.Call("Initialize").GetBool());
    EXPECT_EQ(gEditorAnswers, 1) << "the list window's editor was asked";
    gEditorAgrees = false;
    try {
        d.Call("Initialize");
        ADD_FAILURE() << "no exception";
    } catch (const CComError &e) {
        EXPECT_EQ(e.Text(), "Export to Vellicor canceled.");
    }
    EXPECT_EQ(gEditorAnswers, 2);
}

// A second program imports over the session bus while this one serves the objects.
class AutomationBusTest : public AutomationTest {
protected:
    void SetUp() override {
        AutomationTest::SetUp();
        vltest::EnsureTestBus();
    }
};

TEST_F(AutomationBusTest, SecondProcessImportsTaggedFile) {
    ASSERT_TRUE(Start(true));
    ASSERT_TRUE(ComBusAvailable());
    const std::string busName = vltest::UniqueBusName("Import");
    ASSERT_EQ(RegisterImportAutomation(busName, {"/bin/false"}), 3);
    ASSERT_EQ(ComRequestBusName(busName), S_OK);
    const std::string db = OpenNewDatabase("FromBus");

    const std::string log = root + "/client.log";
    const int code =
        RunServing({IMPORTUI_CLIENT, "--db", db + ".vld", "--file", Sample("six.vuz")}, log, 30000);
    RevokeImportAutomation();
    ComReleaseBusName(busName);
    const std::string out = vltest::ReadWholeFile(log);
    EXPECT_EQ(code, 0) << out;
    const auto size = std::filesystem::file_size(Sample("six.vuz"));
    EXPECT_NE(out.find("begin 1"), std::string::npos) << out;
    EXPECT_NE(out.find("max " + std::to_string(size)), std::string::npos) << out;
    EXPECT_NE(out.find("processed 6"), std::string::npos) << out;
    EXPECT_NE(out.find("ended " + std::to_string(size)), std::string::npos) << out;
    EXPECT_EQ(Titles(db).size(), 6u);
    EXPECT_EQ(ImportedCount(), 6);
}
