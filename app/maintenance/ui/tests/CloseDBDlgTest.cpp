#include <gtest/gtest.h>

#include "maintenance/ui/CCloseDBDlg.h"
#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"

#include <algorithm>
#include <set>

using namespace closedb;

namespace {

// The program side: open databases, windows that refuse some closes.
struct FakeProgram {
    std::vector<CCloseDBEntry> open{{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}};
    uint16_t current = 2;
    std::set<uint16_t> refusing;
    std::vector<uint16_t> closeRequests, activated;

    CCloseDBOps Ops() {
        CCloseDBOps ops;
        ops.listOpen = [this] { return open; };
        ops.currentId = [this] { return current; };
        ops.closeOne = [this](uint16_t id) {
            closeRequests.push_back(id);
            if (refusing.count(id))
                return;
            open.erase(std::remove_if(open.begin(), open.end(), [id](auto &e) { return e.id == id; }),
                       open.end());
        };
        ops.closeAll = [this] {
            if (!refusing.empty())
                return false;
            open.clear();
            return true;
        };
        ops.activate = [this](uint16_t id) { activated.push_back(id); };
        return ops;
    }
};

std::vector<std::string> ListTexts(CDialog &dlg) {
    std::vector<std::string> out;
    auto *list = DynamicDowncast<CListBox>(dlg.GetDlgItem(kListId));
    for (int i = 0; list && i < list->GetCount(); ++i)
        out.push_back(list->GetText(i));
    return out;
}

class CloseDBDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiContext::Reset();
        prompts = &UiContext::Get().UseScriptedPrompts();
    }
    void TearDown() override {
        EXPECT_TRUE(prompts->VerifyDone());
        UiContext::Reset();
    }
    UiScriptedPrompts *prompts = nullptr;
    FakeProgram program;
};

} // namespace

TEST_F(CloseDBDlgTest, ARefusedCloseKeepsTheEntryAndAnAcceptedOneRemovesIt) {
    program.refusing = {2};
    std::vector<std::string> afterRefusal, afterClose;
    int selAfterClose = -2;
    prompts->ExpectDialog(kTemplateId, [&](CDialog &d) {
        auto &dlg = static_cast<CCloseDBDlg &>(d);
        EXPECT_EQ(ListTexts(d), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
        EXPECT_EQ(dlg.Selected(), 1); // the current database
        d.ClickButton(kCloseId);      // Beta refuses
        afterRefusal = ListTexts(d);
        DynamicDowncast<CListBox>(d.GetDlgItem(kListId))->UserSelect(0);
        d.ClickButton(kCloseId); // Alpha closes
        afterClose = ListTexts(d);
        selAfterClose = DynamicDowncast<CListBox>(d.GetDlgItem(kListId))->GetCurSel();
        d.ClickButton(IDCANCEL);
    });
    CCloseDBDlg dlg(program.Ops());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(afterRefusal, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(afterClose, (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_EQ(selAfterClose, 1); // the last entry
    EXPECT_EQ(program.open.size(), 2u);
}

TEST_F(CloseDBDlgTest, ClosingTheLastEntryEndsTheDialog) {
    program.open = {{4, "Only"}};
    program.current = 4;
    prompts->ExpectDialog(kTemplateId, [](CDialog &d) { d.ClickButton(kCloseId); });
    CCloseDBDlg dlg(program.Ops());
    EXPECT_EQ(dlg.DoModal(), kNothingLeft);
    EXPECT_TRUE(program.open.empty());
}

TEST_F(CloseDBDlgTest, CloseAllEndsOnlyWhenNothingRefused) {
    program.refusing = {3};
    prompts->ExpectDialog(kTemplateId, [&](CDialog &d) {
        d.ClickButton(kCloseAllId);
        EXPECT_EQ(ListTexts(d).size(), 3u); // refused: still listed, dialog still up
        program.refusing.clear();
        d.ClickButton(kCloseAllId);
    });
    CCloseDBDlg dlg(program.Ops());
    EXPECT_EQ(dlg.DoModal(), kNothingLeft);
    EXPECT_TRUE(program.open.empty());
}

TEST_F(CloseDBDlgTest, ActivateMakesTheSelectedDatabaseCurrent) {
    prompts->ExpectDialog(kTemplateId, [](CDialog &d) {
        DynamicDowncast<CListBox>(d.GetDlgItem(kListId))->UserSelect(2);
        d.ClickButton(kActivateId);
    });
    CCloseDBDlg dlg(program.Ops());
    EXPECT_EQ(dlg.DoModal(), kActivated);
    EXPECT_EQ(program.activated, (std::vector<uint16_t>{3}));
    EXPECT_EQ(program.open.size(), 3u);
}

TEST_F(CloseDBDlgTest, SelectDatabaseWithoutShowingTheDialog) {
    CCloseDBDlg dlg(program.Ops());
    EXPECT_EQ(dlg.SelectDatabase(9), 0); // not open: nothing closes
    EXPECT_TRUE(program.closeRequests.empty());

    program.refusing = {1};
    EXPECT_EQ(dlg.SelectDatabase(1), 1);
    EXPECT_EQ(dlg.Entries().size(), 3u); // refused, still listed

    EXPECT_EQ(dlg.SelectDatabase(3), 1);
    ASSERT_EQ(dlg.Entries().size(), 2u);
    EXPECT_EQ(dlg.Entries().back().id, 2);
    EXPECT_EQ(program.closeRequests, (std::vector<uint16_t>{1, 3}));
}
