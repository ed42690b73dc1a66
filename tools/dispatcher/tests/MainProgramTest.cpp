// The "Vellicor" destination against the real main program: a headless program on a
// session bus of the test's own, started and stopped by the test, whose tagged-import
// object the dispatcher finds through the program's class registration and drives.
#include <fstream>

#include "DispatcherTestEnv.h"
#include "PombixFactory.h"
#include "PombixImport.h"
#include "VlPrivateBus.h"
// The shell tests' child-process helper; its database peer is not used here.
#define ZORL_PEER "zorl_peer"
#include "ProcessSupport.h"
#include "database/testsupport/StoredReferences.h"
#include "ui_listctrls.h"

using namespace pombix;
using vltest::StoredReferences;

namespace {

class MainProgramTest : public DispatcherTest {
protected:
    void StartCom() override {
        for (const char *sub : {"userdata", "state", "shared", "dbs"})
            std::filesystem::create_directories(dir / sub);
        env.emplace_back("VELLICOR_DATA_DIR", (dir / "userdata").c_str());
        env.emplace_back("VELLICOR_STATE_DIR", (dir / "state").c_str());
        env.emplace_back("VELLICOR_SHARED_DIR", (dir / "shared").c_str());
        std::string address;
        ASSERT_TRUE(vltest::StartPrivateBus(address, daemonPid));
        env.emplace_back("DBUS_SESSION_BUS_ADDRESS", address.c_str());
        ASSERT_TRUE(program.Start({VELLICOR_EXE, "--headless"}, dir / "program.log"));
        vlcom::InitOptions options;
        options.busAddress = address;
        options.callTimeoutMs = 60000;
        ASSERT_EQ(vlcom::ComInitialize(options), vlcom::S_OK);
        ASSERT_TRUE(vlcom::ComWaitForName("org.vellicor.Vellicor", true, 30000)) << program.Log();
    }
    void TearDown() override {
        DispatcherTest::TearDown();
        program.Signal(SIGTERM);
        program.WaitExit(20000);
        program.Kill();
        if (daemonPid > 0)
            kill(daemonPid, SIGTERM);
    }

    TestProcess program;
    pid_t daemonPid = -1;
};

TEST_F(MainProgramTest, ATaggedFileIsImportedIntoTheChosenDatabase) {
    std::string text;
    for (int i = 1; i <= 3; ++i)
        text += "TY  - JOUR\r\nA1  - Writer, A.\r\nT1  - Handed over " + std::to_string(i) +
                "\r\nJF  - Journal of Tests\r\nY1  - 2001\r\nER  - \r\n\r\n";
    const std::string tagged = dir / "files/refs.txt";
    std::ofstream(tagged, std::ios::binary) << text;
    const std::string filter = std::filesystem::path(VELLICOR_EXE).parent_path().string() + "/Import/VUZ.cap";
    const std::string db = dir / "dbs/Handed";

    CBasePtr<IPombixGenericImport> import(new CBaseObject<CPombixGenericImport>());
    import->AddRef();
    prompts->ExpectDialog(IDD_CHOOSE_DESTINATION, [](CDialog &d) {
        auto *list = DynamicDowncast<CListBox>(d.GetDlgItem(IDC_DESTINATIONS));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 1);
        EXPECT_EQ(list->GetText(0), "Vellicor");
        d.ClickButton(IDOK);
    });
    prompts->ExpectFile(Chosen(db + ".vld"), "Select Vellicor Database");
    EXPECT_EQ(import->ImportFile(tagged.c_str(), filter.c_str()), 1) << program.Log();
    // The database question starts in the program's folder.
    EXPECT_EQ(prompts->files.back().initialDir, std::filesystem::path(VELLICOR_EXE).parent_path().string())
        << "no stored database yet";
    import.Reset();
    vlcom::ComUninitialize();
    program.Signal(SIGTERM);
    ASSERT_EQ(program.WaitExit(30000), 0) << program.Log();
    vlcom::InitOptions options;
    options.connectBus = false;
    vlcom::ComInitialize(options); // for the fixture's own ending
    EXPECT_EQ(StoredReferences(db), 3u);
}

} // namespace
