// The single-instance guard over a real session bus: a second program hands its command line
// to the first and ends with 0, also while the first is still starting; the running program
// closes on a terminate request and on SIGTERM. The second program is the real executable.
#include <filesystem>

#include "BusTestSupport.h"
#include "CSingleInstanceGuard.h"
#include "ComRuntime.h"
#include "ProcessSupport.h"
#include "ShellAppSupport.h"
#include "VlFolders.h"
#include "database/access/CDBHDatabaseList.h"

namespace {

// Runs the first instance inside the test process and lets the tests start further instances as
// real child processes. Both sides must agree on one guard name: the in-process instance gets it
// through its options, the children through the environment. The name is made anew for each test,
// so one test's instance does not answer another's.
class GuardTest : public ShellAppTest {
protected:
    void SetUp() override {
        vltest::EnsureTestBus();
        ShellAppTest::SetUp();
        guardName = vltest::UniqueBusName("Guard");
        Set("VELLICOR_INSTANCE_NAME", guardName);
    }
    CZorlStartOptions BusOptions() {
        CZorlStartOptions o = Options();
        o.connectBus = true;
        o.guardName = guardName;
        return o;
    }
    // The first instance shares this process with the test, so it can answer a bus call only while
    // the test pumps. Waiting for a child that calls it therefore takes this as the idle step.
    static void Pump() { vlcom::ComPump(20); }
    std::string guardName;
};

// Runs a second instance at the plug-in step, while the first is not ready yet.
class SecondInstanceDuringStartUp : public CShellSubsystems {
public:
    // Must be set before the object is moved into StartApp, since the test gives up its pointer
    // there.
    std::function<void()> during;
    int LoadPlugins(const std::string &folder, int mode) override {
        if (during)
            during();
        return 0;
    }
};

TEST_F(GuardTest, SecondInstanceHandsItsCommandLineOverAndEndsWithZero) {
    ASSERT_TRUE(StartApp(BusOptions()));
    std::string db = CopySample("Handed Over");
    TestProcess second;
    ASSERT_TRUE(second.Start({VELLICOR_EXE, "--headless", db + ".vld"}, root + "/second.log"));
    EXPECT_EQ(second.WaitExit(20000, Pump), 0) << second.Log();
    EXPECT_NE(second.Log().find("handing the command line over"), std::string::npos) << second.Log();
    // The call has been handled before the second instance ended.
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 1);
    EXPECT_EQ(app->GetDatabaseList()->GetCurrentDatabase()->GetPathString(), db);
}

TEST_F(GuardTest, CommandLineHandedOverBeforeTheFirstIsReadyIsQueued) {
    std::string db = CopySample("Early");
    auto seam = std::make_unique<SecondInstanceDuringStartUp>();
    // A start value other than 0 makes the check below fail if the callback never ran or returned
    // early: an ASSERT inside the lambda leaves only the lambda, not the test.
    int exitCode = -2;
    bool queued = false;
    seam->during = [&] {
        TestProcess second;
        ASSERT_TRUE(second.Start({VELLICOR_EXE, db + ".vld"}, root + "/early.log"));
        exitCode = second.WaitExit(20000, [] { vlcom::ComPump(20); });
        // Taken at the moment the second instance has ended, while the first is still inside its
        // plug-in step; after StartApp returns this state could no longer be seen.
        queued = app && !app->IsReady() && LogHas("command line handed over");
    };
    ASSERT_TRUE(StartApp(BusOptions(), std::move(seam)));
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(queued);
    // Nothing pumps between StartApp and this check, so the queued command line has to be worked
    // off during the start itself.
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 1);
    EXPECT_EQ(app->GetDatabaseList()->GetCurrentDatabase()->GetPathString(), db);
}

TEST_F(GuardTest, TerminateRequestClosesTheRunningProgram) {
    ASSERT_TRUE(StartApp(BusOptions()));
    std::string db = CopySample("Kept");
    COpenDatabaseRequest r{db, 3, 0, 2};
    ASSERT_EQ(app->OpenDatabaseFile(r), 0);
    TestProcess caller;
    std::string id = CSingleInstanceGuard::HandOverId(guardName).ToString();
    std::string name = vlcom::ComRunningObjectBusName(CSingleInstanceGuard::HandOverId(guardName));
    // The call comes from a separate tool, as from any other program on the bus. The id serves
    // twice: the bus name is derived from it, and it is passed again as the first argument, before
    // the method name and an empty argument list.
    ASSERT_TRUE(caller.Start({"/usr/bin/gdbus", "call", "--session", "--dest", name, "--object-path",
                              "/org/vellicor/Com", "--method", "org.vellicor.Com1.CallActive", id,
                              "TerminateRequest", "[]"},
                             root + "/gdbus.log"));
    EXPECT_EQ(caller.WaitExit(20000, Pump), 0) << caller.Log();
    // The main frame got WM_CLOSE: its closing steps record the open database and end.
    ASSERT_NO_FATAL_FAILURE(ExpectQuitRecording(db));
}

TEST_F(GuardTest, WithoutABusEveryInstanceRunsAloneAndSaysSoOnce) {
    ASSERT_TRUE(StartApp(Options()));
    int said = 0;
    // Counts the lines instead of looking for one, so a repeated message fails as well.
    for (const auto &l : steps)
        if (l.find("runs alone") != std::string::npos)
            ++said;
    EXPECT_EQ(said, 1);
}

// The program as a person starts it: first instance in the background, a second one that
// hands over a database, then a terminate request from the command line, then SIGTERM.
TEST_F(GuardTest, TheProgramServesUntilAskedToQuit) {
    std::string db = CopySample("Real");
    Set("VELLICOR_CONFIG_DIR", root + "/config");
    TestProcess first;
    ASSERT_TRUE(first.Start({VELLICOR_EXE, "--headless"}, root + "/first.log"));
    // The second program must not start earlier: with no instance holding the name yet, it could
    // become the first one itself.
    ASSERT_TRUE(first.WaitForLog("step 33: ready", 20000)) << first.Log();

    TestProcess second;
    ASSERT_TRUE(second.Start({VELLICOR_EXE, db + ".vld"}, root + "/second.log"));
    // No pump is needed here, because both instances are processes of their own.
    EXPECT_EQ(second.WaitExit(20000), 0) << second.Log();
    EXPECT_TRUE(first.WaitForLog("database opened: id 1, " + db, 10000)) << first.Log();

    first.Signal(SIGTERM);
    // An exit code of 0 together with the final log line shows an orderly shutdown; a process
    // killed by the signal would have no exit code of its own.
    EXPECT_EQ(first.WaitExit(20000), 0) << first.Log();
    EXPECT_NE(first.Log().find("shutdown: done"), std::string::npos);

    // The database open at the end is reopened by the next start.
    TestProcess again;
    // Started without a file name, so the database can only come from what the first run recorded.
    ASSERT_TRUE(again.Start({VELLICOR_EXE}, root + "/again.log"));
    EXPECT_TRUE(again.WaitForLog("database reopened: id 1, " + db, 20000)) << again.Log();
    std::string id = CSingleInstanceGuard::HandOverId(guardName).ToString();
    std::string name = vlcom::ComRunningObjectBusName(CSingleInstanceGuard::HandOverId(guardName));
    TestProcess caller;
    ASSERT_TRUE(caller.Start({"/usr/bin/gdbus", "call", "--session", "--dest", name, "--object-path",
                              "/org/vellicor/Com", "--method", "org.vellicor.Com1.CallActive", id,
                              "TerminateRequest", "[]"},
                             root + "/gdbus2.log"));
    EXPECT_EQ(caller.WaitExit(20000), 0) << caller.Log();
    EXPECT_EQ(again.WaitExit(20000), 0) << again.Log();
}

} // namespace

namespace {

TEST_F(GuardTest, ALongCommandLineArrivesWhole) {
    ASSERT_TRUE(StartApp(BusOptions()));
    std::string folder = root + "/" + std::string(100, 'd');
    std::string a = CopySample("First " + std::string(20, 'n'), folder);
    std::string b = CopySample("Second " + std::string(20, 'n'), folder);
    std::vector<std::string> argv{VELLICOR_EXE, "--headless", a + ".vld", b + ".vld"};
    // Checks the premise of the test. The folder names give 200 characters, the runs of "n" 40,
    // the two extensions 8, the switch 10 and the joining blanks 2, which makes 260; the rest of
    // the paths takes it over.
    ASSERT_GT(argv[1].size() + argv[2].size() + argv[3].size() + 2, 260u);
    TestProcess second;
    ASSERT_TRUE(second.Start(argv, root + "/long.log"));
    EXPECT_EQ(second.WaitExit(20000, Pump), 0) << second.Log();
    EXPECT_EQ(app->GetDatabaseList()->GetCount(), 2);
}

TEST_F(GuardTest, AnotherUsersHandOverIsRefused) {
    // The first instance takes calls only from a user id that is not the caller's.
    CZorlStartOptions options = BusOptions();
    // Widened before adding, so the highest user id does not wrap round to 0.
    options.allowedUid = int64_t(::getuid()) + 1;
    ASSERT_TRUE(StartApp(options));
    std::string db = CopySample("Foreign");
    TestProcess second;
    ASSERT_TRUE(second.Start({VELLICOR_EXE, db + ".vld"}, root + "/foreign.log"));
    // A refused second instance also ends with 0, so the refusal shows only in its log and in the
    // empty database list.
    EXPECT_EQ(second.WaitExit(20000, Pump), 0) << second.Log();
    EXPECT_NE(second.Log().find("did not take the command line"), std::string::npos) << second.Log();
    EXPECT_EQ(app->GetDatabaseList()->GetCount(), 0);
}

} // namespace

namespace {

TEST_F(GuardTest, ARelativeFileNameIsResolvedWhereTheSecondInstanceStarted) {
    ASSERT_TRUE(StartApp(BusOptions()));
    std::string db = CopySample("Relative", root + "/elsewhere");
    std::string cwd = vl::os::CurrentFolder();
    ASSERT_EQ(::chdir((root + "/elsewhere").c_str()), 0);
    TestProcess second;
    bool started = second.Start({VELLICOR_EXE, "Relative.vld"}, root + "/relative.log");
    // The working folder belongs to the whole process and the child inherits it at its start. It
    // is put back before the start is checked, so a failed start does not leave later tests in the
    // wrong folder.
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    ASSERT_TRUE(started);
    EXPECT_EQ(second.WaitExit(20000, Pump), 0) << second.Log();
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 1);
    // The first instance is back in another folder, so the bare name leads to this path only if it
    // was made absolute before the hand-over.
    EXPECT_EQ(app->GetDatabaseList()->GetCurrentDatabase()->GetPathString(), db);
}

TEST(HandOverTest, SwitchesAndAbsolutePathsStayAsTheyAre) {
    std::string cwd = vl::os::CurrentFolder();
    // Only "b c.vld" gets the current folder in front. "/Automation" begins with a slash like an
    // absolute path and stays, as does the argument with the leading dash.
    EXPECT_EQ(HandedOverArguments({"--headless", "/data/A.vld", "b c.vld", "/Automation"}),
              (std::vector<std::string>{"--headless", "/data/A.vld", cwd + "/b c.vld", "/Automation"}));
}

TEST_F(GuardTest, APathWithABlankAndADashArrivesAsOneArgument) {
    ASSERT_TRUE(StartApp(BusOptions()));
    // The folder name holds " -", so a command line joined with blanks and split again without
    // care would break into ".../refs" and "-old/Physics.vld".
    std::string physics = CopySample("Physics", root + "/refs -old");
    std::string other = CopySample("Other", root + "/refs -old");
    TestProcess second;
    ASSERT_TRUE(
        second.Start({VELLICOR_EXE, "--headless", physics + ".vld", other + ".vld"}, root + "/dash.log"));
    EXPECT_EQ(second.WaitExit(20000, Pump), 0) << second.Log();
    ASSERT_EQ(app->GetDatabaseList()->GetCount(), 2);
    CDBHDatabase *h = nullptr;
    // Positions in the list count from 1, and the databases stand in the order of the command
    // line.
    ASSERT_EQ(app->GetDatabaseList()->GetDatabase(1, h), 0);
    EXPECT_EQ(h->GetPathString(), physics);
    ASSERT_EQ(app->GetDatabaseList()->GetDatabase(2, h), 0);
    EXPECT_EQ(h->GetPathString(), other);
}

} // namespace
