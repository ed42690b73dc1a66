// The fixture of the tests that run the whole program on the headless window layer:
// the application started with all its parts, its main frame at hand.
#pragma once

#include "CMainFrame.h"
#include "CRetrieveServices.h"
#include "ProgramParts.h"
#include "ShellAppSupport.h"
#include "ui_menu.h"

// Adds every command of a menu and of its submenus to `out` (a vector, in menu order, or
// a set).
template <class Ids> void CollectCommands(const CMenu &menu, Ids &out) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (CMenu *sub = menu.GetSubMenu(i))
            CollectCommands(*sub, out);
        else if (UINT id = menu.GetMenuItemID(i); id != 0 && id != 0xFFFFFFFF)
            out.insert(out.end(), id);
    }
}

class ProgramTest : public ShellAppTest {
protected:
    // Starts the program with every part installed; its main frame in `frame`.
    void StartProgram(const CZorlStartOptions &options) {
        ASSERT_TRUE(StartApp(options, nullptr, [](CZorlApp &a) { InstallProgramParts(a); }));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        ShellAppTest::TearDown();
        // The windows' services outlive the application object: nothing of it stays there.
        RetrieveServices() = CRetrieveServices{};
    }

    CMainFrame *frame = nullptr;
};
