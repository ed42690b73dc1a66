// The main menu and its plug-in rule, the tool-bar menu of the main frame, and its
// tool bars: docked in one row, each button with a picture and a tool tip.
#include "COptionsPropSheet.h"
#include "ShellAppSupport.h"
#include "ShellMenus.h"
#include "ShellToolBars.h"
#include "ui_menu.h"
#include "ui_print.h"
#include "ui_strings.h"

#include <algorithm>
#include <functional>
#include <set>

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

std::string TextOf(const CMenu &menu, UINT id) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (const CMenu *sub = menu.GetSubMenu(i)) {
            if (std::string text = TextOf(*sub, id); !text.empty())
                return text;
        } else if (menu.GetMenuItemID(i) == id) {
            return menu.GetMenuString(UINT(i), MF_BYPOSITION);
        }
    }
    return {};
}

// Plug-ins, settings and the add-in send these numbers: a named command keeps its number
// and the shipped menu item of that number keeps its text.
TEST_F(MenusTest, NamedCommandsKeepTheShippedNumbers) {
    RegisterShellMenus();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    struct Case {
        unsigned named, shipped;
        const char *text;
    };
    for (const Case &c : std::initializer_list<Case>{
             {kCmdNewDatabase, 57600, "&New Database...\tCtrl+N"},
             {kCmdCloseDatabase, 57602, "&Close Database..."},
             {kCmdImportTextFile, 40036, "Import &Text File..."},
             {kCmdCopy, 57634, "&Copy\tCtrl+C"},
             {kCmdDuplicate, 40079, "Du&plicate...\tCtrl+D"},
             {kCmdSpellCheck, 40126, "&Spell Check"},
             {kCmdGenerateBibliography, 7116, "&Generate from Reference List...\tCtrl+L"},
             {kCmdShowSearch, 1143, "Search &References...\tF4"},
             {kCmdOptions, 1132, "&Options...\tF11"},
             {kCmdInsertMarked, 40210, "Insert Marked References(s)\tAlt-2"},
             {kCmdFormatBar, 1045, "&Format"},
             {kCmdAbout, 57664, "&About Vellicor..."},
         }) {
        EXPECT_EQ(c.named, c.shipped) << c.text;
        EXPECT_EQ(TextOf(menu, c.shipped), c.text) << c.shipped;
    }
    // Commands of the document windows, outside the main menu.
    EXPECT_EQ(kCmdNewReference, 40016u);
    EXPECT_EQ(kCmdSave, 57603u);
    EXPECT_EQ(kCmdCopyField, 40056u);
    EXPECT_EQ(kCmdCopyTemplateField, 7474u);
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
    EXPECT_FALSE(HasCommand(menu, kCmdPluginsPlaceholder));
    EXPECT_FALSE(ApplyPluginMenuRule(menu, {})); // runs once
}

TEST_F(MenusTest, PlugInCommandsTakeThePlaceholdersPlace) {
    RegisterShellMenus();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    ASSERT_TRUE(ApplyPluginMenuRule(menu, {"Publish", "Visualise"}));
    const CMenu *tools = FindPopup(menu, "&Tools");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetMenuString(kCmdFirstPlugin, MF_BYCOMMAND), "Publish");
    EXPECT_EQ(tools->GetMenuString(kCmdFirstPlugin + 1, MF_BYCOMMAND), "Visualise");
    EXPECT_FALSE(HasCommand(menu, kCmdPluginsPlaceholder));
}

// Every entry of the main menu: a command of a built feature never answers that it is not
// available. Only the subsystems built later keep that answer: text import (without its
// window), moving fields, the term manager, find and replace and internet search.
TEST_F(MenusTest, NoMenuEntryOfABuiltFeatureSaysItIsNotBuilt) {
    const std::set<unsigned> later = {40036, 40065, 40066, 40067, 40068, 40113, 40078, 40123, 40145};
    ASSERT_TRUE(StartApp(Options()));
    std::vector<unsigned> ids;
    std::function<void(const CMenu &)> walk = [&](const CMenu &menu) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            if (const CMenu *sub = menu.GetSubMenu(i))
                walk(*sub);
            else if (UINT id = menu.GetMenuItemID(i); id != 0 && id != UINT(-1))
                ids.push_back(id);
        }
    };
    walk(app->GetMainFrame()->GetMainMenu());
    ASSERT_GT(ids.size(), 40u);
    for (unsigned id : ids)
        EXPECT_TRUE(!IsNotBuiltCommand(id) || later.count(id))
            << "menu command " << id << " says it is not built";
    // The output commands of the reference list and its copy between databases are in the menu.
    for (unsigned id :
         {57607u, 57609u, 57606u, 40112u, 7116u, 57634u, 40079u, 40064u, 40126u, 40037u, 40110u, 40141u})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

// The start-up rule of the record links: the citation-index link is named; the OpenURL
// link stays only while OpenURL is enabled in the options.
TEST_F(MenusTest, TheOpenUrlLinkIsInTheMenuOnlyWhileEnabled) {
    RegisterShellMenus();
    for (int enabled : {0, 1}) {
        optset::SetInt("General\\OpenURL", "OpenURLEnabled", enabled);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
        ApplyLinkMenuRules(menu);
        EXPECT_EQ(HasCommand(menu, kCmdOpenUrlLink), enabled == 1);
        EXPECT_EQ(menu.GetMenuString(kCmdCitationIndexLink, MF_BYCOMMAND), "Orvid Hollisk Link");
    }
}

TEST_F(MenusTest, MainFrameCarriesTheMenuAndTheToolBarMenu) {
    ASSERT_TRUE(StartApp(Options()));
    CMainFrame *frame = app->GetMainFrame();
    EXPECT_TRUE(HasCommand(frame->GetMainMenu(), 57601));
    EXPECT_FALSE(HasCommand(frame->GetMainMenu(), kCmdPluginsPlaceholder));

    prompts->ExpectMenu(1045u);
    frame->SendMessage(WM_CONTEXTMENU, WPARAM(frame->FormatBar().GetSafeHwnd()), MakePointParam({20, 20}));
    EXPECT_FALSE(frame->FormatBar().IsWindowVisible());
    // Elsewhere than over a bar no menu opens.
    frame->SendMessage(WM_CONTEXTMENU, WPARAM(frame->GetSafeHwnd()), MakePointParam({20, 20}));
}

TEST_F(MenusTest, MainFrameShowsAndRunsTheInstalledPlugInCommands) {
    std::vector<unsigned> ran;
    SetPluginCommandSource({[] {
                                return std::vector<std::string>{"Publish", "Visualise"};
                            },
                            [&](unsigned id) {
                                ran.push_back(id);
                                return true;
                            }});
    bool started = StartApp(Options());
    if (started) {
        CMainFrame *frame = app->GetMainFrame();
        EXPECT_TRUE(HasCommand(frame->GetMainMenu(), kCmdFirstPlugin + 1));
        EXPECT_FALSE(HasCommand(frame->GetMainMenu(), kCmdPluginsPlaceholder));
        frame->ExecuteCommand(kCmdFirstPlugin + 1);
    }
    SetPluginCommandSource({});
    ASSERT_TRUE(started);
    EXPECT_EQ(ran, (std::vector<unsigned>{kCmdFirstPlugin + 1}));
}

TEST_F(MenusTest, ToolBarsDockInOneRowWithPicturesAndTips) {
    ASSERT_TRUE(StartApp(Options()));
    CMainFrame *frame = app->GetMainFrame();
    CToolBar *bars[] = {&frame->EditBar(), &frame->GeneralBar(), &frame->FormatBar()};
    for (int n = 0; n < 3; ++n) {
        CToolBar &bar = *bars[n];
        EXPECT_EQ(bar.GetDockingSides(), CBRS_ALIGN_ANY);
        EXPECT_EQ(bar.GetDockSide(), CBRS_ALIGN_TOP);
        EXPECT_EQ(bar.GetDockOrder(), n); // Edit, General, then Format
        for (int i = 0; i < bar.GetCount(); ++i) {
            UINT id = bar.GetItemID(i);
            if (id == ID_SEPARATOR)
                continue;
            SCOPED_TRACE(id);
            // A theme name or a shipped picture, and a tip after the status prompt.
            EXPECT_TRUE(!bar.GetButtonIconName(i).empty() || bar.GetButtonBitmap(i) != 0);
            std::string texts = CStringTable::Instance().Get(id);
            ASSERT_NE(texts.find('\n'), std::string::npos);
            EXPECT_FALSE(texts.substr(texts.find('\n') + 1).empty());
        }
    }
}

TEST_F(MenusTest, ToolBarsComeBackWhereTheyWereLeft) {
    ASSERT_TRUE(StartApp(Options()));
    CMainFrame *frame = app->GetMainFrame();
    ASSERT_TRUE(frame->FormatBar().Dock(CBRS_ALIGN_LEFT));
    frame->GeneralBar().Float(CPoint{50, 60});
    CloseApp();
    StopApp();
    ASSERT_TRUE(StartApp(Options()));
    frame = app->GetMainFrame();
    EXPECT_EQ(frame->FormatBar().GetDockSide(), CBRS_ALIGN_LEFT);
    EXPECT_FALSE(frame->FormatBar().IsFloating());
    EXPECT_TRUE(frame->GeneralBar().IsFloating());
    EXPECT_EQ(frame->GeneralBar().GetFloatPos(), (CPoint{50, 60}));
    EXPECT_EQ(frame->EditBar().GetDockSide(), CBRS_ALIGN_TOP);
    EXPECT_FALSE(frame->EditBar().IsFloating());
}

TEST(BarPlace, DamagedPlacesLeaveTheBarWhereItIs) {
    UiContext::Reset();
    CToolBar bar;
    ASSERT_TRUE(bar.Create(nullptr));
    bar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT);
    for (const char *bad : {"", "x", "8192", "8192 2 0 0", "32768 0 0 0", "0 0 0 0", "8192 1 999999 0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(RestoreBarPlace(bar, bad));
        EXPECT_EQ(bar.GetDockSide(), CBRS_ALIGN_TOP);
        EXPECT_FALSE(bar.IsFloating());
    }
    EXPECT_TRUE(RestoreBarPlace(bar, FormatBarPlace(bar)));
    EXPECT_TRUE(RestoreBarPlace(bar, "4096 0 0 0"));
    EXPECT_EQ(bar.GetDockSide(), CBRS_ALIGN_LEFT);
    bar.DestroyWindow();
    UiContext::Reset();
}

TEST(ShippedToolIcons, AreSixteenBySixteenPixmaps) {
    for (unsigned command : {40064u, 1141u, 40161u, 1036u, 1037u, 1038u}) {
        SCOPED_TRACE(command);
        UINT bitmap = ShippedToolIcon(command);
        ASSERT_NE(bitmap, 0u);
        const std::string *xpm = UiFindBitmap(bitmap);
        ASSERT_NE(xpm, nullptr);
        EXPECT_NE(xpm->find("\"16 16 5 1\""), std::string::npos);
        // Sixteen rows of sixteen pixels after the five colours.
        size_t rows = 0, pos = xpm->find("\"g c ");
        while ((pos = xpm->find("\n\"", pos + 1)) != std::string::npos) {
            size_t end = xpm->find('"', pos + 2);
            EXPECT_EQ(end - pos - 2, 16u);
            ++rows;
        }
        EXPECT_EQ(rows, 16u);
    }
    EXPECT_EQ(ShippedToolIcon(57600), 0u); // the theme has a standard icon for New
}

} // namespace
