// The application's commands for the program-wide services: the Options sheet, the
// three word lists, the term manager's switches and the update rule of the mark
// commands that the reference list handles.
#include "CListDlg.h"
#include "CMainFrame.h"
#include "COptionsPropSheet.h"
#include "CShellSubsystems.h"
#include "CZorlApp.h"
#include "CommandIds.h"

namespace {

// The term manager's two view switches, kept for its commands' check marks.
struct TermManagerSwitches {
    bool keptVisible = false;
    bool synonymsShown = false;
};

TermManagerSwitches &Switches() {
    static TermManagerSwitches switches;
    return switches;
}

constexpr UINT kCmdMarks[] = {kCmdToggleMark, kCmdMarkAll, kCmdClearMarks};

} // namespace

void CZorlApp::RegisterServiceCommands() {
    MapCommand(kCmdOptions, [this] {
        COptionsPropSheet sheet(GetMainFrame(), this);
        sheet.DoModal();
    });
    MapCommand(kCmdPhrases, [this] {
        if (CFileBasedPhraseList *glossary = m_subsystems->GetGlossary())
            glossary->DoModal();
    });
    MapCommand(kCmdPeriodicals, [this] {
        if (CPeriodicalDictionary *dict = m_subsystems->GetPeriodicalDictionary()) {
            CPerDictDlg dlg(*dict, GetMainFrame());
            dlg.DoModal();
        }
    });
    MapCommand(kCmdCasing, [this] {
        if (CCasingDictionary *dict = m_subsystems->GetCasingDictionary()) {
            CIgTermDlg dlg(*dict, GetMainFrame());
            dlg.DoModal();
        }
    });
    for (UINT id : {kCmdPhrases, kCmdPeriodicals, kCmdCasing})
        MapUpdate(id, [](CCmdUI *ui) { ui->Enable(TRUE); });

    // The term manager: to the front, with its view switches.
    auto front = [this] {
        if (m_pMainWnd)
            m_pMainWnd->SendMessage(WM_COMMAND, kCmdShowTermManager, 0);
    };
    MapCommand(kCmdKeepVisible, [front] {
        Switches().keptVisible = !Switches().keptVisible;
        front();
    });
    MapUpdate(kCmdKeepVisible, [](CCmdUI *ui) { ui->SetCheck(Switches().keptVisible); });
    MapCommand(kCmdSynonyms, [front] {
        Switches().synonymsShown = !Switches().synonymsShown;
        front();
    });
    MapUpdate(kCmdSynonyms, [](CCmdUI *ui) { ui->SetCheck(Switches().synonymsShown); });
    MapCommand(kCmdFollowEditor, [this] {
        const int on = optset::GetInt("Term Manager", "BrowserDynaLinkEnabled", 1) ? 0 : 1;
        optset::SetInt("Term Manager", "BrowserDynaLinkEnabled", on);
        BroadcastOptionMessage(m_pMainWnd, WM_OPT_POPUP_BROWSER, static_cast<WPARAM>(-1),
                               WM_OPT_POPUP_BROWSER);
    });
    MapUpdate(kCmdFollowEditor, [](CCmdUI *ui) {
        ui->SetCheck(optset::GetInt("Term Manager", "BrowserDynaLinkEnabled", 1) != 0);
    });

    // Mark commands: enabled while the reference list's active grid has rows.
    for (UINT id : kCmdMarks)
        MapUpdate(id, [this](CCmdUI *ui) { ui->Enable(m_markable && m_markable()); });
}
