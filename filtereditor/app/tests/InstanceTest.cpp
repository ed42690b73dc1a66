// One filter editor per user over a real session bus: a second `ostrel` (the real
// program) hands the filter named on its command line to the running one and
// ends with 0; a hand-over beyond the bounds is refused and opens nothing.
#include <gtest/gtest.h>

#include "../../tests/OstrelTestEnv.h"
#include "BusTestSupport.h"
#include "ComRuntime.h"
#include "OstrelApp.h"
#include "OstrelInstance.h"

using namespace ostreltest;

namespace {

class Instance : public OstrelTest {
protected:
    void SetUp() override {
        OstrelTest::SetUp();
        vltest::EnsureTestBus();
        ASSERT_TRUE(vlcom::Succeeded(vlcom::ComInitialize()));
        ASSERT_TRUE(vlcom::ComBusAvailable());
        name = vltest::UniqueBusName("Ostrel");
        env = std::make_unique<vltest::ScopedEnv>("VELLICOR_OSTREL_INSTANCE", name.c_str());
        app = std::make_unique<COstrelApp>();
        ASSERT_TRUE(app->Start({}));
        first = std::make_unique<COstrelInstance>(name);
        ASSERT_EQ(first->Acquire(), CSingleInstanceGuard::kFirst);
        first->Serve([this](const std::string &path) { opened.push_back(app->OpenDocumentFile(path)); });
    }
    void TearDown() override {
        first.reset();
        if (app && app->m_pMainWnd && app->m_pMainWnd->IsWindow())
            app->m_pMainWnd->DestroyWindow();
        app.reset();
        vlcom::ComUninitialize();
        OstrelTest::TearDown();
    }
    std::string name;
    std::unique_ptr<vltest::ScopedEnv> env;
    std::unique_ptr<COstrelApp> app;
    std::unique_ptr<COstrelInstance> first;
    std::vector<CDocument *> opened;
};

TEST_F(Instance, ASecondOstrelHandsItsFilterToTheFirstAndEnds) {
    const std::string path = CopyShipped("VUZ.cap");
    // Without a display the second instance would have nothing to show either.
    vltest::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        qpa("QT_QPA_PLATFORM", nullptr);
    vltest::ChildProcess second;
    ASSERT_TRUE(second.Start({OSTREL_EXE, path}));
    int code = -1;
    for (int i = 0; i < 1000 && code == -1; ++i) {
        vlcom::ComPump(20);
        code = second.WaitExit(0);
    }
    EXPECT_EQ(code, 0);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_NE(opened[0], nullptr);
    EXPECT_EQ(opened[0]->GetPathName(), path);
}

TEST_F(Instance, AHandOverBeyondTheBoundsIsRefusedAndOpensNothing) {
    COstrelInstance second(name); // reaches the first through the running-object table
    EXPECT_FALSE(second.HandOver(std::vector<std::string>(kMaxHandOverFiles + 1, "/tmp/a.cap"), 5000));
    EXPECT_FALSE(second.HandOver({"/" + std::string(kMaxHandOverBytes, 'x')}, 5000));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(second.HandOver({}, 5000)) << "within the bounds the call is answered";
}

} // namespace
