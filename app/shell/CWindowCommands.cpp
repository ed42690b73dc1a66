// The window commands: each of the three database windows brought forward or switched
// between shown and hidden, and the commands that need one of them open.
#include "CWindowCommands.h"

#include "CMainFrame.h"
#include "CommandIds.h"
#include "ProgramHelpers.h"
#include "ShellDocuments.h"
#include "ShellServices.h"

namespace {

// The frame of a window kind's first view, also when the view sits in a splitter pane (the
// reference list); null when the kind has no window.
CFrameWnd *FrameOf(const IShellServices &app, ShellWindow kind) {
    CView *view = GetDocFirstView(GetFirstOf(app, kind));
    return view ? view->GetParentFrame() : nullptr;
}

void Activate(const IShellServices &app, ShellWindow kind) {
    CFrameWnd *frame = FrameOf(app, kind);
    if (!frame)
        return;
    if (auto *child = DynamicDowncast<CMDIChildWnd>(frame)) {
        ActivateChildForCommand(child);
    } else {
        if (frame->IsIconic())
            frame->ShowWindow(SW_RESTORE);
        frame->ShowWindow(SW_SHOW);
    }
}

// A visible window is hidden, a hidden one shown and brought forward.
void Toggle(const IShellServices &app, ShellWindow kind) {
    CView *view = GetDocFirstView(GetFirstOf(app, kind));
    CWnd *frame = view ? view->GetParent() : nullptr;
    if (!frame)
        return;
    frame->ShowWindow(frame->IsWindowVisible() ? SW_HIDE : SW_SHOW);
    if (frame->IsWindowVisible())
        if (auto *child = DynamicDowncast<CMDIChildWnd>(frame))
            ActivateChildForCommand(child);
}

bool IsOpen(const IShellServices &app, ShellWindow kind) {
    return !app.GetDocuments(kind).empty();
}

} // namespace

void CWindowCommands::Register(CCmdTarget &commands) {
    IShellServices &app = m_services;
    struct Window {
        ShellWindow kind;
        UINT show, toggle;
    };
    const Window windows[] = {{ShellWindow::RefList, kCmdShowReferenceList, kCmdToggleReferenceList},
                              {ShellWindow::TermBrowser, kCmdShowTermManager, kCmdToggleTermManager},
                              {ShellWindow::Search, kCmdShowSearch, kCmdToggleSearch}};
    for (const Window &w : windows) {
        const ShellWindow kind = w.kind;
        commands.MapCommand(w.show, [&app, kind] { Activate(app, kind); });
        commands.MapUpdate(w.show, [&app, kind](CCmdUI *ui) { ui->Enable(IsOpen(app, kind)); });
        commands.MapCommand(w.toggle, [&app, kind] { Toggle(app, kind); });
    }
    // (Mapped again here:) the term manager comes forward showing the current database, the one of the list
    // tab worked in last: choosing a tab makes its database current without telling the windows.
    commands.MapCommand(kCmdShowTermManager, [&app] {
        Activate(app, ShellWindow::TermBrowser);
        if (CFrameWnd *browser = FrameOf(app, ShellWindow::TermBrowser))
            browser->SendMessage(WM_VL_CURRENT_DB_CHANGED, 0, 0);
    });
    // Tools > Internet Search: the search window, switched to online searching.
    commands.MapCommand(kCmdOnlineSearch, [&app] {
        Activate(app, ShellWindow::Search);
        if (CFrameWnd *frame = FrameOf(app, ShellWindow::Search))
            frame->SendMessage(kMsgSetInternetSearch, 1, 0);
    });
    commands.MapUpdate(kCmdImportTextFile,
                       [&app](CCmdUI *ui) { ui->Enable(IsOpen(app, ShellWindow::TermBrowser)); });
    for (UINT id : {40145u, 40127u})
        commands.MapUpdate(id, [&app](CCmdUI *ui) { ui->Enable(IsOpen(app, ShellWindow::Search)); });

    // Spell Check of the term and text context menus: the whole active list.
    commands.MapCommand(kCmdSpellCheckField, [&app] {
        if (IRefListFrame *frame = GetRefListFrame(app))
            frame->SpellCheckActiveList();
    });
}
