// The main menu and its plug-in rule, and the tool-bar menu of the main frame.
#include "ShellAppSupport.h"
#include "ShellMenus.h"
#include "ui_menu.h"

namespace {

class MenusTest : public ShellAppTest {};

const CMenu *FindPopup(const CMenu &menu, const std::string &text) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        if (menu.GetMenuString(UINT(i), MF_BYPOSITION) == text)
            return menu.GetSubMenu(i);
    return nullptr;
}

bool HasCommand(const CMenu &menu, UINT id) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (const CMenu *sub = menu.GetSubMenu(i); sub && HasCommand(*sub, id))
            return true;
        if (menu.GetMenuItemID(i) == id)
            return true;
    }
    return false;
}

TEST_F(MenusTest, WithoutPlugInsToolsLosesThePlaceholderAndItsSeparator) {
    RegisterShellMenus();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    const CMenu *tools = FindPopup(menu, "&Tools");
    ASSERT_NE(tools, nullptr);
    int before = tools->GetMenuItemCount();
    ASSERT_TRUE(ApplyPluginMenuRule(menu, {}));
    EXPECT_EQ(tools->GetMenuItemCount(), before - 2);
    EXPECT_FALSE(HasCommand(menu, ID_PLUGIN_PLACEHOLDER));
    EXPECT_FALSE(ApplyPluginMenuRule(menu, {})); // runs once
}

TEST_F(MenusTest, PlugInCommandsTakeThePlaceholdersPlace) {
    RegisterShellMenus();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    ASSERT_TRUE(ApplyPluginMenuRule(menu, {"Publish", "Visualise"}));
    const CMenu *tools = FindPopup(menu, "&Tools");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetMenuString(ID_PLUGIN_FIRST, MF_BYCOMMAND), "Publish");
    EXPECT_EQ(tools->GetMenuString(ID_PLUGIN_FIRST + 1, MF_BYCOMMAND), "Visualise");
    EXPECT_FALSE(HasCommand(menu, ID_PLUGIN_PLACEHOLDER));
}

TEST_F(MenusTest, MainFrameCarriesTheMenuAndTheToolBarMenu) {
    ASSERT_TRUE(StartApp(Options()));
    CMainFrame *frame = app->GetMainFrame();
    EXPECT_TRUE(HasCommand(frame->GetMainMenu(), 57601));
    EXPECT_FALSE(HasCommand(frame->GetMainMenu(), ID_PLUGIN_PLACEHOLDER));

    prompts->ExpectMenu(1045u);
    frame->SendMessage(WM_CONTEXTMENU, WPARAM(frame->FormatBar().GetSafeHwnd()), MakePointParam({20, 20}));
    EXPECT_FALSE(frame->FormatBar().IsWindowVisible());
    // Elsewhere than over a bar no menu opens.
    frame->SendMessage(WM_CONTEXTMENU, WPARAM(frame->GetSafeHwnd()), MakePointParam({20, 20}));
}

} // namespace
