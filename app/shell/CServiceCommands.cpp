// The application's commands for the program-wide services: the Options sheet, the
// three word lists, the term manager's switches and the update rule of the mark
// commands that the reference list handles.
#include "CServiceCommands.h"

#include "CListDlg.h"
#include "CMainFrame.h"
#include "COptionsPropSheet.h"
#include "CShellSubsystems.h"
#include "CommandIds.h"
#include "ShellServices.h"

namespace {

constexpr UINT kCmdMarks[] = {kCmdToggleMark, kCmdMarkAll, kCmdClearMarks};

} // namespace

void CServiceCommands::Register(CCmdTarget &commands) {
    commands.MapCommand(kCmdOptions, [this] {
        COptionsPropSheet sheet(m_services.GetMainFrame(), &m_services);
        sheet.DoModal();
    });
    commands.MapCommand(kCmdPhrases, [this] {
        if (CFileBasedPhraseList *glossary = m_services.Subsystems().GetGlossary())
            glossary->DoModal();
    });
    commands.MapCommand(kCmdPeriodicals, [this] {
        if (CPeriodicalDictionary *dict = m_services.Subsystems().GetPeriodicalDictionary()) {
            CPerDictDlg dlg(*dict, m_services.GetMainFrame());
            dlg.DoModal();
        }
    });
    commands.MapCommand(kCmdCasing, [this] {
        if (CCasingDictionary *dict = m_services.Subsystems().GetCasingDictionary()) {
            CIgTermDlg dlg(*dict, m_services.GetMainFrame());
            dlg.DoModal();
        }
    });
    for (UINT id : {kCmdPhrases, kCmdPeriodicals, kCmdCasing})
        commands.MapUpdate(id, [](CCmdUI *ui) { ui->Enable(TRUE); });

    // The term manager: to the front, with its view switches.
    auto front = [this] {
        if (CMainFrame *main = m_services.GetMainFrame())
            main->SendMessage(WM_COMMAND, kCmdShowTermManager, 0);
    };
    commands.MapCommand(kCmdKeepVisible, [this, front] {
        m_keptVisible = !m_keptVisible;
        front();
    });
    commands.MapUpdate(kCmdKeepVisible, [this](CCmdUI *ui) { ui->SetCheck(m_keptVisible); });
    commands.MapCommand(kCmdSynonyms, [this, front] {
        m_synonymsShown = !m_synonymsShown;
        front();
    });
    commands.MapUpdate(kCmdSynonyms, [this](CCmdUI *ui) { ui->SetCheck(m_synonymsShown); });
    commands.MapCommand(kCmdFollowEditor, [this] {
        const int on = optset::GetInt("Term Manager", "BrowserDynaLinkEnabled", 1) ? 0 : 1;
        optset::SetInt("Term Manager", "BrowserDynaLinkEnabled", on);
        BroadcastOptionMessage(m_services.GetMainFrame(), WM_OPT_POPUP_BROWSER, static_cast<WPARAM>(-1),
                               WM_OPT_POPUP_BROWSER);
    });
    commands.MapUpdate(kCmdFollowEditor, [](CCmdUI *ui) {
        ui->SetCheck(optset::GetInt("Term Manager", "BrowserDynaLinkEnabled", 1) != 0);
    });

    // Mark commands: enabled while the reference list's active grid has rows.
    for (UINT id : kCmdMarks)
        commands.MapUpdate(id, [this](CCmdUI *ui) { ui->Enable(m_markable && m_markable()); });
}
