// The whole program on the headless window layer: each window kind closed with its close
// box as a person does, with the state of every menu and tool-bar command compared before
// and after, and the window that takes over checked.
#include <map>
#include <set>

#include "CBrowserDoc.h"
#include "CBrowserFrame.h"
#include "CBrowserView.h"
#include "CMainFrame.h"
#include "CRefListGridFrame.h"
#include "CRetrieveFrame.h"
#include "CRetrieveServices.h"
#include "ProgramParts.h"
#include "ProgramTest.h"
#include "ShellDocuments.h"
#include "ShellMenus.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "ui_controls.h"
#include "ui_input.h"
#include "ui_menu.h"

namespace {

// A command's state as its menu item or button shows it.
struct Shown {
    bool enabled;
    int check;
    std::string text;
    bool operator==(const Shown &) const = default;
};

class ProgramWindowsTest : public ProgramTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartProgram(Options()));
        COpenDatabaseRequest r{CopySample("Sample"), 3, 0, 2};
        ASSERT_EQ(app->OpenDatabaseFile(r), 0);
    }
    // The frame of a template's first document.
    CMDIChildWnd *FrameOf(CDocTemplate *tpl) {
        if (!tpl || tpl->GetDocuments().empty() || tpl->GetDocuments().front()->GetViews().empty())
            return nullptr;
        return DynamicDowncast<CMDIChildWnd>(
            tpl->GetDocuments().front()->GetViews().front()->GetParentFrame());
    }
    // Every command of the menu bar shown now (the active window's menu, else the main
    // one), of the main menu and of the main frame's tool bars.
    std::map<UINT, Shown> Commands() {
        std::set<UINT> ids;
        if (const CMenu *main = UiMenuTemplates::Instance().Find(IDR_MAINFRAME))
            CollectCommands(*main, ids);
        if (CMDIChildWnd *active = frame->MDIGetActive())
            if (const CMenu *own = UiMenuTemplates::Instance().Find(active->GetResourceId()))
                CollectCommands(*own, ids);
        for (CWnd *c : frame->GetChildren())
            if (auto *bar = DynamicDowncast<CToolBar>(c))
                for (int i = 0; i < bar->GetCount(); ++i)
                    if (UINT id = bar->GetItemID(i))
                        ids.insert(id);
        std::map<UINT, Shown> out;
        for (UINT id : ids) {
            UiCommandState st = frame->GetCommandState(id);
            out[id] = Shown{st.enabled, st.check, st.textSet ? st.text : std::string()};
        }
        return out;
    }
    // The commands whose state differs between two snapshots.
    static std::string Differences(const std::map<UINT, Shown> &before, const std::map<UINT, Shown> &after) {
        std::string out;
        for (const auto &[id, st] : before)
            if (auto it = after.find(id); it == after.end() || !(it->second == st))
                out += std::to_string(id) + (st.enabled ? " was enabled; " : " was grey; ");
        return out;
    }
};

// The search window and the term manager hide on their close box and come back with their
// command, with every command as it was; the window used before takes over meanwhile.
// The first run, with no placement stored yet, shows the search window minimized; its
// command brings it up, and a later run puts it back where and as it was left.
TEST_F(ProgramWindowsTest, TheSearchWindowFirstAppearsMinimized) {
    CMDIChildWnd *search = FrameOf(app->m_pRetrieveTemplate);
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->IsIconic());
    EXPECT_FALSE(FrameOf(app->m_pRefListTemplate)->IsIconic());
    search->ShowWindow(SW_RESTORE);
    ASSERT_FALSE(search->IsIconic());

    CloseApp();
    StopApp();
    RetrieveServices() = CRetrieveServices{};
    ASSERT_NO_FATAL_FAILURE(StartProgram(Options()));
    search = FrameOf(app->m_pRetrieveTemplate);
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->IsIconic()) << "its stored place and state";
}

TEST_F(ProgramWindowsTest, CloseBoxHidesAWindowAndItsCommandBringsItBack) {
    struct Case {
        const char *name;
        CMultiDocTemplate *CZorlApp::*tpl;
        UINT show;
    };
    const Case cases[] = {{"search window", &CZorlApp::m_pRetrieveTemplate, 1143},
                          {"term manager", &CZorlApp::m_pBrowserTemplate, 1142}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CMDIChildWnd *list = FrameOf(app->m_pRefListTemplate);
        CMDIChildWnd *window = FrameOf((*app).*c.tpl);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(window, nullptr);
        // The list is used, then the window: closing the window hands back to the list.
        ASSERT_TRUE(frame->ExecuteCommand(1141));
        ASSERT_EQ(frame->MDIGetActive(), list) << "F2 brings the list forward";
        ASSERT_TRUE(frame->ExecuteCommand(c.show));
        ASSERT_EQ(frame->MDIGetActive(), window);
        const auto before = Commands();

        window->ClickCloseBox(); // no question is asked: the scripted prompts have none

        EXPECT_FALSE(window->IsWindowVisible());
        EXPECT_TRUE(window->IsWindow());
        EXPECT_EQ(frame->MDIGetActive(), list) << "the window used before comes forward";
        EXPECT_TRUE(frame->GetCommandState(c.show).enabled);

        ASSERT_TRUE(frame->ExecuteCommand(c.show));
        EXPECT_TRUE(window->IsWindowVisible());
        EXPECT_EQ(frame->MDIGetActive(), window);
        EXPECT_EQ(Differences(before, Commands()), "");
    }
}

// With no other window visible, a hidden window is no longer active: its commands are not
// offered while nobody sees it.
TEST_F(ProgramWindowsTest, AHiddenWindowTakesNoCommands) {
    CMDIChildWnd *list = FrameOf(app->m_pRefListTemplate);
    CMDIChildWnd *search = FrameOf(app->m_pRetrieveTemplate);
    CMDIChildWnd *browser = FrameOf(app->m_pBrowserTemplate);
    ASSERT_TRUE(list && search && browser);
    list->ShowWindow(SW_HIDE);
    browser->ClickCloseBox();
    ASSERT_TRUE(frame->ExecuteCommand(1143));
    search->ClickCloseBox();
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_TRUE(frame->GetCommandState(1143).enabled);
    EXPECT_TRUE(frame->GetCommandState(1142).enabled);
}

// The first visible window of a kind below a window.
template <class T> T *FindBelow(CWnd *w) {
    for (CWnd *c : w->GetChildren()) {
        if (auto *t = DynamicDowncast<T>(c); t && t->IsWindowVisible())
            return t;
        if (T *t = FindBelow<T>(c))
            return t;
    }
    return nullptr;
}

// Edit > Undo (Ctrl+Z) takes back the typing of the edit that has the focus; in the term
// manager it stays grey, as do Cut: its renames and combined terms are not undone.
TEST_F(ProgramWindowsTest, UndoTakesBackTypingAndIsGreyInTheTermManager) {
    const CMenu *main = UiMenuTemplates::Instance().Find(IDR_MAINFRAME);
    ASSERT_NE(main, nullptr);
    std::string undoText;
    for (int i = 0; i < main->GetMenuItemCount(); ++i)
        if (const CMenu *sub = main->GetSubMenu(i); sub && main->GetMenuString(i, MF_BYPOSITION) == "&Edit")
            for (int j = 0; j < sub->GetMenuItemCount(); ++j)
                if (sub->GetMenuItemID(j) == ID_EDIT_UNDO)
                    undoText = sub->GetMenuString(j, MF_BYPOSITION);
    EXPECT_EQ(undoText, "&Undo\tCtrl+Z");

    // An edit of the list window (as a dialog's or a bar's edit would be).
    ASSERT_TRUE(frame->ExecuteCommand(1141));
    CMDIChildWnd *list = FrameOf(app->m_pRefListTemplate);
    ASSERT_EQ(frame->MDIGetActive(), list);
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect{4, 4, 200, 24}, list, 999));
    edit.SetFocus();
    EXPECT_FALSE(frame->GetCommandState(ID_EDIT_UNDO).enabled) << "nothing typed yet";
    UiInput::TypeText("smith", &edit);
    ASSERT_EQ(edit.GetWindowText(), "smith");
    EXPECT_TRUE(frame->GetCommandState(ID_EDIT_UNDO).enabled);
    UiInput::PressKey('Z', UI_MOD_CONTROL, &edit);
    EXPECT_NE(edit.GetWindowText(), "smith");
    edit.DestroyWindow();

    ASSERT_TRUE(frame->ExecuteCommand(1142));
    CMDIChildWnd *browser = FrameOf(app->m_pBrowserTemplate);
    ASSERT_EQ(frame->MDIGetActive(), browser);
    auto *box = FindBelow<CEdit>(browser);
    ASSERT_NE(box, nullptr);
    box->SetFocus();
    UiInput::TypeText("x", box);
    EXPECT_FALSE(frame->GetCommandState(ID_EDIT_UNDO).enabled);
    EXPECT_FALSE(frame->GetCommandState(ID_EDIT_CUT).enabled);
}

// A term list open on a database follows its changes, also those of a bulk run (an
// import) whose changes are absorbed when list updates come back on.
TEST_F(ProgramWindowsTest, TheTermManagerFollowsAnImportIntoItsDatabase) {
    ASSERT_TRUE(frame->ExecuteCommand(1142));
    auto *browser = DynamicDowncast<CBrowserFrame>(FrameOf(app->m_pBrowserTemplate));
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->GetKind(), TDBMDataBase::kKeyAllAuthors);
    CBrowserView *terms = browser->GetListView();
    ASSERT_NE(terms, nullptr);
    const int before = terms->GetRowCount();
    CDBHDatabaseList *list = app->GetDatabaseList();
    CDBHDatabase *sample = nullptr;
    ASSERT_EQ(list->GetDatabase(list->GetCurrentId(), sample), 0);

    struct Case {
        const char *how;
        bool updatesOff; // the bulk runs' way: list updates off, absorbed when back on
        const char *author;
    };
    const Case cases[] = {{"an import", true, "Zwingli,Q."}, {"a single save", false, "Aaberg,K."}};
    int expected = before;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        const int updates = c.updatesOff ? frame->EnableListUpdates(0) : 1;
        RefBuilder ref;
        ref.Title(std::string("Brought in by ") + c.how).Authors({c.author});
        TDBMRecNum rec;
        ASSERT_EQ(sample->BeginWrite(), 0);
        ASSERT_EQ(sample->AddReference(rec, ref.ref), 0);
        sample->EndWrite();
        if (c.updatesOff)
            frame->EnableListUpdates(updates);
        else
            frame->PollDatabaseChanges();
        ++expected;
        EXPECT_EQ(terms->GetRowCount(), expected);
        bool listed = false;
        for (int row = 0; row < terms->GetRowCount(); ++row)
            listed = listed || terms->GetRowText(row) == c.author;
        EXPECT_TRUE(listed) << c.author;
    }
}

// The term manager's command shows the database of the list tab the person works in, not
// the one opened last: choosing a tab does not tell the other windows, the command does.
TEST_F(ProgramWindowsTest, TheTermManagerCommandShowsTheDatabaseOfTheActiveTab) {
    CDBHDatabaseList *list = app->GetDatabaseList();
    const uint16_t sample = list->GetCurrentId();
    COpenDatabaseRequest second{CopySample("Second"), 3, 0, 2};
    ASSERT_EQ(app->OpenDatabaseFile(second), 0);
    ASSERT_NE(list->GetCurrentId(), sample);
    ASSERT_TRUE(frame->ExecuteCommand(1142));
    auto *browser = DynamicDowncast<CBrowserFrame>(FrameOf(app->m_pBrowserTemplate));
    ASSERT_NE(browser, nullptr);
    CBrowserDoc *doc = DynamicDowncast<CBrowserDoc>(browser->GetListView()->GetDocument());
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_databaseId, list->GetCurrentId()) << "the database opened last, while current";

    ASSERT_TRUE(frame->ExecuteCommand(1141));
    auto *refList = DynamicDowncast<CRefListGridFrame>(FrameOf(app->m_pRefListTemplate));
    ASSERT_NE(refList, nullptr);
    CRISGXTabWnd *tabs = refList->GetTabWnd();
    ASSERT_NE(tabs, nullptr);
    const int sampleTab = tabs->FindTab(sample);
    ASSERT_GE(sampleTab, 0);
    tabs->Beam().UserSelect(sampleTab);
    ASSERT_EQ(list->GetCurrentId(), sample) << "the tab chosen makes its database current";

    ASSERT_TRUE(frame->ExecuteCommand(1142));
    EXPECT_EQ(frame->MDIGetActive(), browser);
    EXPECT_EQ(doc->m_databaseId, sample);
    CComboBox &box = browser->DatabaseBox();
    ASSERT_GE(box.GetCurSel(), 0);
    EXPECT_EQ(box.GetLBText(box.GetCurSel()), "Sample");
}

// The Window menu ends with the open windows, numbered, the active one checked; choosing
// one brings it forward (restored when minimized), and a hidden window is not listed.
TEST_F(ProgramWindowsTest, TheWindowMenuListsTheOpenWindowsAndChoosingOneActivatesIt) {
    CMenu *menu = const_cast<CMenu *>(UiMenuTemplates::Instance().ShownMenu(frame->GetSafeHwnd()));
    ASSERT_NE(menu, nullptr);
    CMenu *window = nullptr;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i)
        if (menu->GetMenuString(UINT(i), MF_BYPOSITION) == "&Window")
            window = menu->GetSubMenu(i);
    ASSERT_NE(window, nullptr);
    const int fixed = window->GetMenuItemCount();
    // The list as the menu shows it when it opens: texts, with "*" on the checked entry.
    auto shown = [&] {
        menu->UpdateItems(*frame);
        std::vector<std::string> out;
        for (int i = fixed; i < window->GetMenuItemCount(); ++i)
            out.push_back(window->GetMenuString(UINT(i), MF_BYPOSITION) +
                          (window->GetMenuState(UINT(i), MF_BYPOSITION) & MF_CHECKED ? "*" : ""));
        return out;
    };
    CMDIChildWnd *list = FrameOf(app->m_pRefListTemplate);
    CMDIChildWnd *search = FrameOf(app->m_pRetrieveTemplate);
    CMDIChildWnd *browser = FrameOf(app->m_pBrowserTemplate);
    ASSERT_TRUE(list && search && browser);
    ASSERT_TRUE(frame->ExecuteCommand(1141));
    ASSERT_TRUE(search->IsIconic());

    std::vector<std::string> entries = shown();
    ASSERT_EQ(entries.size(), 4u) << "a separator and the three windows";
    EXPECT_EQ(entries[0], "");
    std::string searchEntry;
    UINT searchId = 0;
    for (size_t i = 1; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].rfind("&" + std::to_string(i) + " ", 0), 0u) << entries[i];
        const UINT id = window->GetMenuItemID(fixed + int(i));
        if (entries[i].find(search->GetWindowText()) != std::string::npos)
            searchEntry = entries[i], searchId = id;
        EXPECT_EQ(entries[i].back() == '*', entries[i].find(list->GetWindowText()) != std::string::npos)
            << "only the active window is checked: " << entries[i];
    }
    ASSERT_NE(searchId, 0u) << "the search window is listed while minimized";

    ASSERT_TRUE(frame->ExecuteCommand(searchId));
    EXPECT_EQ(frame->MDIGetActive(), search);
    EXPECT_FALSE(search->IsIconic());
    entries = shown();
    EXPECT_EQ(entries.size(), 4u) << "the list is replaced, not appended to";
    EXPECT_NE(std::find(entries.begin(), entries.end(), searchEntry + "*"), entries.end());

    browser->ClickCloseBox();
    entries = shown();
    EXPECT_EQ(entries.size(), 3u);
    for (const std::string &e : entries)
        EXPECT_EQ(e.find(browser->GetWindowText()), std::string::npos) << "a hidden window: " << e;
}

// The search window's database box follows the open databases: one opened later is
// listed at once (and chosen, being current), and one closed leaves it.
TEST_F(ProgramWindowsTest, TheSearchWindowListsTheDatabasesOpenedLater) {
    ASSERT_TRUE(frame->ExecuteCommand(1143));
    auto *search = DynamicDowncast<CRetrieveFrame>(FrameOf(app->m_pRetrieveTemplate));
    ASSERT_NE(search, nullptr);
    CComboBoxDB &box = search->DatabaseCombo();
    auto names = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < box.GetCount(); ++i)
            out.push_back(box.GetLBText(i));
        return out;
    };
    ASSERT_EQ(names(), std::vector<std::string>{"Sample"});

    COpenDatabaseRequest second{CopySample("Second"), 3, 0, 2};
    ASSERT_EQ(app->OpenDatabaseFile(second), 0);
    auto listed = [&](const std::string &name) {
        const std::vector<std::string> now = names();
        return std::find(now.begin(), now.end(), name) != now.end();
    };
    EXPECT_TRUE(listed("Second")) << "listed while the list window is in front";
    EXPECT_TRUE(listed("Sample"));
    ASSERT_GE(box.GetCurSel(), 0);
    EXPECT_EQ(box.GetLBText(box.GetCurSel()), "Second");
    const size_t both = names().size(); // with the view of all databases
    ASSERT_TRUE(frame->ExecuteCommand(1143));
    EXPECT_EQ(names().size(), both);

    app->Closer().CloseDatabaseById(app->GetDatabaseList()->GetCurrentId());
    EXPECT_EQ(names(), std::vector<std::string>{"Sample"});
}

} // namespace
