// Every dialog the main window's menus open, as a person first sees it: each command of the
// menus is run with a database open, and each dialog it shows (each page of a sheet too) is
// checked for controls outside it, drawn over each other or cut by a frame, at its default
// size and, when it can be sized, made as large as a screen.
#include <map>
#include <set>

#include "CMainFrame.h"
#include "ProgramParts.h"
#include "ProgramTest.h"
#include "ShellMenus.h"
#include "ui_dialog.h"
#include "ui_dlglayout.h"
#include "ui_menu.h"
#include "ui_propsheet.h"

namespace {

constexpr DWORD kSizingBorder = 0x00040000;
constexpr UINT kShowList = 1141, kShowTerms = 1142, kShowSearch = 1143;
// Exit, and the commands that close the database or the window the others need.
const std::set<UINT> kLeftOut = {57665, 57602, 40107};

// Answers every question the way that changes nothing and checks each dialog before it
// is cancelled; a dialog opened from a dialog is not reached (its button is not pressed).
class LayoutPrompts : public UiPromptProvider {
public:
    std::map<std::string, std::set<std::string>> faults; // by dialog caption
    std::set<std::string> seen;

    int MessageBox(const UiMessageBoxRequest &req) override {
        switch (req.type & 0xF) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
        }
    }
    UiFileAnswer ChooseFile(const UiFileRequest &) override { return {}; }
    bool ChoosePrinter(const std::string &) override { return false; }
    UINT TrackMenu(const CMenu &, HWND) override { return 0; }
    void RunDialog(CDialog &dlg) override {
        const std::string name = dlg.GetWindowText();
        seen.insert(name);
        Check(dlg, name);
        if (auto *sheet = DynamicDowncast<CPropertySheet>(&dlg))
            for (int i = 0; i < sheet->GetPageCount(); ++i)
                if (sheet->SetActivePage(i))
                    if (CPropertyPage *page = sheet->GetActivePage())
                        Check(*page, name + " / " + page->GetWindowText());
        if (dlg.GetStyle() & kSizingBorder) {
            dlg.UserSizeWindow(1580, 940);
            Check(dlg, name + " made large");
        }
        dlg.EndDialog(IDCANCEL);
    }

private:
    void Check(CWnd &w, const std::string &name) {
        for (std::string &f : UiLayoutFaults(w))
            faults[name].insert(std::move(f));
    }
};

class DialogLayoutTest : public ProgramTest {};

TEST_F(DialogLayoutTest, EveryDialogOfTheMenusShowsAllItsControls) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(Options()));
    // Open for exclusive use, so that the commands that need it are offered too.
    COpenDatabaseRequest r{CopySample("Sample"), 3, 0, 1};
    ASSERT_EQ(app->OpenDatabaseFile(r), 0);
    prompts = nullptr; // the scripted prompts go with the provider below
    auto owned = std::make_unique<LayoutPrompts>();
    LayoutPrompts &layout = *owned;
    UiContext::Get().SetPrompts(std::move(owned));

    // The menus of the main window with each of its windows in front: the reference list,
    // the term manager and the search window.
    auto *main = DynamicDowncast<CMainFrame>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    for (UINT show : {kShowList, kShowTerms, kShowSearch}) {
        ASSERT_TRUE(main->ExecuteCommand(show));
        std::vector<UINT> ids;
        if (const CMenu *menu = UiMenuTemplates::Instance().Find(IDR_MAINFRAME))
            CollectCommands(*menu, ids);
        if (CMDIChildWnd *active = main->MDIGetActive())
            if (const CMenu *own = UiMenuTemplates::Instance().Find(active->GetResourceId()))
                CollectCommands(*own, ids);
        for (UINT id : ids) {
            if (kLeftOut.count(id))
                continue;
            main->ExecuteCommand(show);
            if (main->GetCommandState(id).enabled)
                main->ExecuteCommand(id);
        }
    }
    for (const char *title : {"Database Properties", "Field and Type Edit - Sample"})
        EXPECT_TRUE(layout.seen.count(title)) << title << " was not reached";
    for (const auto &[name, list] : layout.faults)
        for (const std::string &f : list)
            ADD_FAILURE() << name << ": " << f;
}

} // namespace
