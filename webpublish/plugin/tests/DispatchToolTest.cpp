// brisklet-dispatch run as a command on a native database made in the test.
#include "FakeServices.h"
#include "ServiceTestHost.h"
#include "WireXml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>

namespace {

// Status holds an exit code from 0 to 255, or -1 when the command could not be started or did not
// exit normally.
struct ToolRun {
    int status;
    std::string out;
};

// The arguments are pasted into a shell command line, where spaces separate them. Stderr is
// discarded, so the result holds stdout only.
ToolRun RunTool(const std::string &arguments) {
    std::string command = std::string(BRISKLET_DISPATCH) + " " + arguments + " 2>/dev/null";
    FILE *pipe = ::popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    if (!pipe)
        return run;
    char buffer[4096];
    // The output is read to its end before pclose, which waits for the command to finish and
    // yields its wait status.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    int rc = ::pclose(pipe);
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return run;
}

TEST(DispatchToolTest, RunsOneRequestFileAgainstDatabases) {
    ServiceTestHost host;
    std::string path = host.MakeDatabase("Sample", SampleReferences());
    std::string request = host.scratch.Path("request.xml");
    // The temporary stream closes the file at the end of the statement, so the text is on disk
    // before the tool starts. Opening truncates, so the second request replaces the first.
    auto write = [&](const std::string &text) { std::ofstream(request, std::ios::binary) << text; };
    write(fakes::Envelope("SearchAndReturnIDs",
                          "<searchExpression>&lt;query&gt;&lt;term field=\"Authors\"&gt;Smith*&lt;/term&gt;"
                          "&lt;/query&gt;</searchExpression><databaseCount>1</databaseCount><sortKey/>"
                          "<maxRecords>0</maxRecords><databaseArray><item>Sample</item></databaseArray>"));
    ToolRun hits = RunTool(request + " " + path + ".vld");
    EXPECT_EQ(hits.status, 0) << hits.out;
    vl::wpwire::XmlDocument doc = vl::wpwire::ParseXml(hits.out);
    ASSERT_NE(doc.root, nullptr) << hits.out;
    EXPECT_EQ(vl::wpwire::SelectFirst(*doc.root, "//SOAPSDK4:count")->TextContent(), "2");

    write(fakes::Envelope("CreateRecord",
                          "<database>Sample</database><record xsi:type=\"xsd:string\">x</record>"));
    // A refused request still prints its error on stdout, but exits with 1. A missing request file
    // or an unknown option exits with 2.
    ToolRun refused = RunTool(request + " " + path + ".vld");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("Service Error: Database Is Read-Only"), std::string::npos) << refused.out;

    EXPECT_EQ(RunTool(host.scratch.Path("missing.xml")).status, 2);
    EXPECT_EQ(RunTool("--bogus " + request).status, 2);
}

} // namespace
