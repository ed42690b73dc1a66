// A plug-in built apart from the program, loaded by the host from a temporary plugins folder,
// works on a native database through the database, format, export and user-interface
// services and logs each call's status: the plug-in side of the slot contract.
#include "ServiceTestHost.h"
#include "plugins/PluginHost.h"
#include "plugins/UIService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace KWServices;
using Kestrelwood::CP::CPath;

// Lets a separately built plug-in do all its work inside "Init" and then compares its log, line by
// line, with the statuses the services must return. The database path and the log path travel
// through environment variables, so they are set before the host is built. The log is read once
// the host is gone, when the release and exit lines are in it too.
TEST(PluginServicesTest, PluginUsesTheServicesAndGetsTheirStatuses) {
    ServiceTestHost host;
    std::string database = host.MakeDatabase("Refs", SampleReferences());
    fs::path folder = fs::path(host.scratch.Dir()) / "plugins";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0755));
    fs::copy_file(VL_TEST_SERVICE_PLUGIN, folder / "libservices.so");
    // Fixed mode, since the host refuses libraries that the group or others may write.
    fs::permissions(folder / "libservices.so", fs::perms(0644));
    fs::path log = fs::path(host.scratch.Dir()) / "log.txt";
    ::setenv("VL_TEST_PLUGIN_LOG", log.c_str(), 1);
    ::setenv("VL_TEST_PLUGIN_DB", database.c_str(), 1);
    ::unsetenv("VL_TEST_PLUGIN_DECLINE");
    {
        CPluginHost plugins(CPath(folder.string()), kHostInteractive);
        EXPECT_EQ(plugins.GetCount(), 1);
        EXPECT_EQ(GetPluginCommandTexts(), (std::vector<std::string>{"Command 1"}));
        // Drops the callback while its library is still loaded, which puts "callback-released 1"
        // before "exit 1".
        ClearPluginCommands();
    }
    ::unsetenv("VL_TEST_PLUGIN_DB");
    ::unsetenv("VL_TEST_PLUGIN_LOG");
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The search finds two of the three samples. Id counts from zero, so "item 0" followed by
    // Id("Refs", 1) means that the first hit is the second sample, "Cellular structures".
    const std::vector<std::string> expected = {
        "init 1 mode 1",
        "services yes",
        "open-null 23000",
        "open-vl 23000",
        "open 0",
        "count 0 3",
        "list 0",
        "add 0",
        "search 0 2",
        "item 0 " + host.Id("Refs", 1),
        "item-past-end 23000",
        "database-of-record 0 same",
        "database-of-unknown 23000",
        "read-other-database 23000",
        "format-ids 0 2",
        "format-no-style 23000",
        "export 0 text",
        "export-no-path 23000",
        "new-record 0",
        "write-unstored 23001",
        "add-null 23000",
        "reserved 23004",
        "count-after-close 23000 -1",
        "ui yes",
        "add 0",
        "menu-null 23000",
        "callback-released 1",
        "exit 1",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
