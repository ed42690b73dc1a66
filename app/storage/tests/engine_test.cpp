// Engine start and stop, the instance registry and the status log.
#include <fstream>
#include <regex>

#include "kf_test_support.h"

using EngineTest = KfTest;

TEST_F(EngineTest, StartParametersAreChecked) {
    // The two counts over the limit get different codes: 253 gives KF_FILE_COUNT_TOO_HIGH and 256
    // gives KF_FILE_COUNT_TOO_BIG. The largest count accepted here is 252, as the good start after
    // the loop shows.
    struct Case {
        int files, sectors, expected;
    } cases[] = {{253, 16, KF_FILE_COUNT_TOO_HIGH},
                 {256, 16, KF_FILE_COUNT_TOO_BIG},
                 {10, 0, KF_BAD_START_PARAMETER},
                 {-1, 16, KF_BAD_START_PARAMETER}};
    for (const Case &c : cases) {
        // A refused start must leave the engine stopped. Otherwise the next case would answer
        // KF_ALREADY_STARTED, as the second good start below does, and not its own code.
        EXPECT_EQ(KfInitEngine(120, c.files, c.sectors, 20, 641), c.expected) << c.files << " " << c.sectors;
        EXPECT_EQ(KfIsamError(), c.expected);
    }
    EXPECT_EQ(KfInitEngine(120, 252, 16, 20, 641), 0);
    // The page size is 128 bytes for each sector: 16 sectors give 2048 here, and 4 sectors give
    // 512 in the next test.
    EXPECT_EQ(KfCurrentContext()->pageSize, 2048u);
    EXPECT_EQ(KfCurrentContext()->memberNameLength, 255);
    EXPECT_EQ(KfInitEngine(120, 252, 16, 20, 641), KF_ALREADY_STARTED);
    EXPECT_EQ(KfStopEngine(), 0);
    EXPECT_EQ(KfStopEngine(), 0); // not started: nothing to do
}

TEST_F(EngineTest, SmallPagesShortenMemberNames) {
    Start(120, 252, 4);
    EXPECT_EQ(KfCurrentContext()->pageSize, 512u);
    EXPECT_EQ(KfCurrentContext()->memberNameLength, 128);
}

TEST_F(EngineTest, InstancesAreSeparate) {
    Start();
    ASSERT_EQ(KfCreateIndexFile(3, Path("a.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    // The entry at file number 3 marks this instance: the lookups below find 100 only while it is
    // current and its index is open.
    ASSERT_EQ(KfAddKey(3, PaddedKey("one", 8).data(), 100, 0), 0);

    // A second engine in the same process has its own file table.
    ASSERT_EQ(KfRegisterInstance("second"), 0);
    // Registering also makes the new instance current, so the start that follows applies to
    // "second" and leaves the fixture's engine running.
    EXPECT_STREQ(KfGetInstanceName(), "second");
    ASSERT_EQ(KfInitEngine(120, 252, 16, 20, 641), 0);
    EXPECT_EQ(KfGetEqualKey(3, PaddedKey("one", 8).data()), 0u);
    EXPECT_EQ(KfLastError(), KF_FILE_NOT_OPEN);
    // A duplicate name is refused and the current instance does not change.
    EXPECT_EQ(KfRegisterInstance("second"), KF_INSTANCE_EXISTS);
    EXPECT_STREQ(KfGetInstanceName(), "second");

    ASSERT_EQ(KfSwitchInstance(instance.c_str()), 0);
    EXPECT_EQ(KfGetEqualKey(3, PaddedKey("one", 8).data()), 100u);
    EXPECT_EQ(KfSwitchInstance("nobody"), KF_INSTANCE_NOT_FOUND);

    // Unregistering a running instance stops it; the one before it becomes current.
    ASSERT_EQ(KfSwitchInstance("second"), 0);
    // The instance is unregistered while it is current and started. The last lookup shows that
    // this stop leaves the other engine's file 3 open.
    ASSERT_EQ(KfUnregisterInstance("second"), 0);
    EXPECT_STREQ(KfGetInstanceName(), instance.c_str());
    EXPECT_EQ(KfUnregisterInstance("second"), KF_INSTANCE_NOT_FOUND);
    EXPECT_EQ(KfGetEqualKey(3, PaddedKey("one", 8).data()), 100u);
}

TEST_F(EngineTest, DefaultInstanceComesAndGoesWithTheEngine) {
    // With the fixture's instance gone there is no current context, so the start below has to make
    // an instance of its own under the default name.
    KfUnregisterInstance(instance.c_str());
    ASSERT_EQ(KfCurrentContext(), nullptr);
    ASSERT_EQ(KfInitEngine(120, 252, 16, 20, 641), 0);
    EXPECT_STREQ(KfGetInstanceName(), "qzREG_DEF_ID");
    KfCurrentContext()->statusLogPath = Path("QZSTATUS.DWS");
    EXPECT_EQ(KfStopEngine(), 0);
    // Stopping removes the default instance itself. With no instance left, unregistering answers
    // KF_NO_INSTANCE and not the KF_INSTANCE_NOT_FOUND given for an unknown name among others.
    EXPECT_EQ(KfFindInstance("qzREG_DEF_ID"), nullptr);
    EXPECT_EQ(KfUnregisterInstance("x"), KF_NO_INSTANCE);
}

TEST_F(EngineTest, StatusLogEntries) {
    Start();
    KfStatusLog("first", -199);
    KfStatusLog("second", 519);
    KfStatusLog("third", 0);
    std::string log = StatusLog();
    // An entry takes two lines: the first ends with the time and a four-digit year, the second
    // holds the user number, a tab and the text. The number follows the text for 519, but is left
    // out for -199 and 0.
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(\d\d:\d\d:\d\d \d{4}\n - User# 01\tfirst\n)"))) << log;
    EXPECT_NE(log.find("\tsecond: 519\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tthird\n"), std::string::npos);
    EXPECT_EQ(log.find("first:"), std::string::npos);
}

TEST_F(EngineTest, StatusLogPathNamedByTheProgramReachesEveryInstance) {
    ASSERT_EQ(KfRegisterInstance("fresh"), 0); // a tool that names none keeps the engine's default
    EXPECT_EQ(KfGetStatusLogPath(), "QZSTATUS.DWS");
    KfUnregisterInstance("fresh");
    KfSwitchInstance(instance.c_str());
    KfSetStatusLogPath(Path("state.log"));
    EXPECT_EQ(KfGetStatusLogPath(), Path("state.log"));
    ASSERT_EQ(KfRegisterInstance("later"), 0);
    EXPECT_EQ(KfGetStatusLogPath(), Path("state.log"));
    // This instance is registered but never started, so the entry also shows that logging needs no
    // running engine.
    KfStatusLog("from the later instance", 0);
    KfUnregisterInstance("later");
    KfSwitchInstance(instance.c_str());
    // Puts the default name back; a name set by the program would otherwise pass to instances
    // registered later in the same process.
    KfSetStatusLogPath("");
    EXPECT_EQ(KfGetStatusLogPath(), "QZSTATUS.DWS");
    std::ifstream in(Path("state.log"));
    std::string log(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(log.find("\tfrom the later instance\n"), std::string::npos) << log;
}

TEST_F(EngineTest, UnwritableStatusLogIsReportedNotFatal) {
    Start();
    KfCurrentContext()->statusLogPath = Path("missing/dir/QZSTATUS.DWS");
    // The caller gets its own code back even when the log cannot be written; the text and the code
    // go out as a message.
    EXPECT_EQ(KfStatusLog("lost", 5), 5);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("status log failure: lost (5)"), std::string::npos);
}

TEST_F(EngineTest, InternalErrorIsACodeNotAnExit) {
    Start();
    // The caller gets KF_FILE_DAMAGED, while the internal number 233 stays in fatalNumber and in
    // the log. KfNeedsRebuild accepts the returned code, so a caller can treat this like other
    // damage.
    EXPECT_EQ(KfFatal(233), KF_FILE_DAMAGED);
    EXPECT_EQ(KfCurrentContext()->fatalNumber, 233);
    EXPECT_NE(StatusLog().find("Unexpected internal Quenzel(R) error #233"), std::string::npos);
    EXPECT_TRUE(KfNeedsRebuild(KF_FILE_DAMAGED));
}
