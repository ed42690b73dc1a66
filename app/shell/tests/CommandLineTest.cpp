// The command line: the services-host switches over the framework's own flags.
#include "CCommandLineInfoEx.h"

#include <gtest/gtest.h>

namespace {

// One row: the arguments and what they must give. The plugin mode is 1 with neither switch, 2 with
// ServicesHelper and 0 with NoServicesHelper.
struct Case {
    std::vector<std::string> args;
    bool servicesHost;
    int pluginMode;
    bool embedded;
    bool automated;
    std::string file;
};

TEST(CommandLineTest, ServicesSwitchesAndFrameworkFlags) {
    // Letter case and the choice of slash or dash make no difference. NoServicesHelper wins in
    // either order: both rows that combine the switches expect no host and mode 0. A full path is
    // a file name although it starts with a slash.
    const Case cases[] = {
        {{}, false, 1, false, false, ""},
        {{"/ServicesHelper"}, true, 2, false, false, ""},
        {{"-servicEShelper"}, true, 2, false, false, ""},
        {{"/NoServicesHelper"}, false, 0, false, false, ""},
        {{"/ServicesHelper", "/NoServicesHelper"}, false, 0, false, false, ""},
        {{"/NOSERVICESHELPER", "-servicesHELPER"}, false, 0, false, false, ""},
        {{"/Embedding"}, false, 1, true, false, ""},
        {{"-Automation", "/ServicesHelper"}, true, 2, false, true, ""},
        {{"/home/me/Refs.vld"}, false, 1, false, false, "/home/me/Refs.vld"},
        {{"--headless", "/tmp/a b.vld"}, false, 1, false, false, "/tmp/a b.vld"},
    };
    for (const Case &c : cases) {
        // Both objects are made anew for each row, so a flag set by one row cannot carry over to
        // the next.
        CWinApp app;
        CCommandLineInfoEx info;
        app.ParseCommandLine(info, c.args);
        std::string name = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(info.IsServicesHost(), c.servicesHost) << name;
        EXPECT_EQ(info.PluginMode(), c.pluginMode) << name;
        EXPECT_EQ(info.m_bRunEmbedded != FALSE, c.embedded) << name;
        EXPECT_EQ(info.m_bRunAutomated != FALSE, c.automated) << name;
        EXPECT_EQ(info.m_strFileName, c.file) << name;
    }
}

TEST(CommandLineTest, UnknownSwitchesAreNamed) {
    // The first unrecognised switch is returned as typed, or an empty string if there is none.
    // "/home/me/Refs.vld" passes as a path, but "/Refs.vld" counts as a switch and is named ahead
    // of "-x". A lone dash is not reported.
    const struct {
        std::vector<std::string> args;
        std::string unknown;
    } cases[] = {
        {{}, ""},
        {{"/Automation", "-embedding", "/p", "Refs.vld"}, ""},
        {{"--headless", "/ServicesHelper", "/home/me/Refs.vld"}, ""},
        {{"--bogus"}, "--bogus"},
        {{"/Refs.vld", "-x"}, "/Refs.vld"},
        {{"Refs.vld", "-x"}, "-x"},
        {{"-"}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CCommandLineInfoEx::UnknownSwitch(c.args), c.unknown) << (c.args.empty() ? "" : c.args[0]);
}

TEST(CommandLineTest, HeadlessSwitchIsAccepted) {
    CWinApp app;
    CCommandLineInfoEx info;
    app.ParseCommandLine(info, {"--headless"});
    EXPECT_TRUE(info.m_headless);
    EXPECT_EQ(app.m_lpCmdLine, "--headless");
}

} // namespace
