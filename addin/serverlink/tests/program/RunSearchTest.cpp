// penroost-run search against the running program.
#include "ProgramLinkFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace penroost {
namespace {

class RunSearchTest : public test::ProgramLinkTest {
protected:
    // Runs penroost-run with the arguments; its standard output and exit code.
    int Run(const std::vector<std::string> &args, std::string &out) {
        std::vector<std::string> argv{PENROOST_RUN};
        argv.insert(argv.end(), args.begin(), args.end());
        TestProcess run;
        const std::string log = root + "/run.log";
        std::filesystem::remove(log);
        if (!run.Start(argv, log))
            return -1;
        const int code = run.WaitExit(60000);
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        out = s.str();
        return code;
    }
};

TEST_F(RunSearchTest, PrintsAuthorYearAndTitleOfEachReferenceFound) {
    {
        Kestrelwood::CBaseObject<CVLServer> server;
        FillLibrary(server);
    }
    std::string out;
    ASSERT_EQ(Run({"search", "smith"}, out), 0) << out << program.Log();
    EXPECT_NE(out.find("Smith,A.\t1999\tTides of the North Sea\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Smith,A.\t2003\tEstuaries revisited\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Jones"), std::string::npos) << out;
    ASSERT_EQ(Run({"search", "nobody"}, out), 0) << out;
    EXPECT_EQ(out, "");
}

} // namespace
} // namespace penroost
