// The Penroost menu's commands as a person reaches them: each Alt key runs its command, the
// add-in gets the command's request only while it runs, Insert Marked References asks only
// when the list has marked references, and the tool-bar buttons carry their tips.
#include <utility>
#include <vector>

#include "AddinCommands.h"
#include "ShellAppSupport.h"
#include "ui_input.h"
#include "ui_strings.h"

namespace {

class RecordingAddin : public CShellSubsystems {
public:
    RecordingAddin(const bool &running, std::vector<AddinRequest> &asked)
        : m_running(running), m_asked(asked) {}
    bool IsAddinRunning() override { return m_running; }
    void AskAddin(AddinRequest request) override { m_asked.push_back(request); }

private:
    const bool &m_running;
    std::vector<AddinRequest> &m_asked;
};

class AddinCommandsTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        ASSERT_TRUE(StartApp(Options(), std::make_unique<RecordingAddin>(running, asked)));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }
    bool running = false;
    std::vector<AddinRequest> asked;
    CMainFrame *frame = nullptr;
};

TEST_F(AddinCommandsTest, EachAltKeyAsksTheAddinForItsCommandWhileTheAddinRuns) {
    const std::pair<char, AddinRequest> keys[] = {{'0', AddinRequest::ReturnToWordProcessor},
                                                  {'3', AddinRequest::FormatBibliography},
                                                  {'8', AddinRequest::ImportTravelingLibrary},
                                                  {'9', AddinRequest::Preferences}};
    for (const auto &[key, request] : keys)
        UiInput::PressKey(UINT(key), UI_MOD_ALT, frame);
    EXPECT_TRUE(asked.empty()) << "no add-in runs";
    running = true;
    for (const auto &[key, request] : keys) {
        asked.clear();
        UiInput::PressKey(UINT(key), UI_MOD_ALT, frame);
        EXPECT_EQ(asked, std::vector<AddinRequest>{request}) << key;
    }
    // Insert Marked References: no list has marked references, so nothing is asked.
    asked.clear();
    UiInput::PressKey('2', UI_MOD_ALT, frame);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(app->AddinCommands().CanInsertMarkedReferences());
}

TEST_F(AddinCommandsTest, TheToolBarButtonsCarryTheirPromptsAndTips) {
    CStringTable &s = CStringTable::Instance();
    EXPECT_EQ(s.Get(kCmdInsertMarked),
              "Insert the marked references into the document\nInsert Marked Reference(s)");
    EXPECT_EQ(s.Get(kCmdReturnToWordProcessor), "Go to the word processor\nGo To Word Processor");
}

} // namespace
