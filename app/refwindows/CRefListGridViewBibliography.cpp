// The list view's bibliography commands: Generate Bibliography with its set-up sheet,
// Print and Print Preview of the formatted references, and saving them to a file.
#include <algorithm>
#include <memory>

#include "BibliographySetup.h"
#include "CRefListGridView.h"
#include "CommandIds.h"
#include "EditorHooks.h"
#include "EditorIds.h"
#include "RefBibliography.h"
#include "RefListContext.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMString.h"
#include "ui_app.h"
#include "ui_strings.h"

namespace {

// Where the list's bibliography goes.
constexpr int kToPrinter = 0, kToPreview = 1, kToFile = 2;

} // namespace

void CRefListGridView::RegisterBibliographyHandlers() {
    MapCommand(kCmdPrint, [this] { PrintBibliography(); });
    MapCommand(kCmdPrintDirect, [this] { PrintBibliography(); });
    MapCommand(kCmdPrintPreview, [this] { PreviewBibliography(); });
    MapCommand(kCmdGenerateBibliography, [this] { GenerateBibliography(); });
    for (UINT id : {kCmdPrint, kCmdPrintDirect, kCmdPrintPreview, kCmdGenerateBibliography})
        MapUpdate(id, [this](CCmdUI *ui) { ui->Enable(m_rowCount > 0); });
}

void CRefListGridView::GenerateBibliography(int destination) {
    if (!RefDatabases(Services()))
        return;
    RegisterStyleEditorResources(); // the sheet's caption is one of its strings
    CBibliographySetupDlg dlg(7000, this);
    if (destination >= 0)
        dlg.m_general.m_destination = destination;
    // The sheet starts on the style last used for a bibliography (the first of the recent
    // styles); a person who never chose one starts from the style references are shown and
    // copied with, so that OK alone gives a bibliography.
    const StyleEditorHooks &hooks = GetStyleEditorHooks();
    const std::vector<std::string> recent =
        hooks.recentStyles ? hooks.recentStyles() : std::vector<std::string>{};
    const bool anyRecent =
        std::any_of(recent.begin(), recent.end(), [](const std::string &p) { return !p.empty(); });
    if (dlg.m_general.m_stylePath.empty() && !anyRecent)
        dlg.m_general.m_stylePath = ClipboardStylePath();
    for (;;) {
        if (dlg.DoModal() != IDOK)
            return;
        if (!dlg.m_general.m_stylePath.empty())
            break;
        UiMessageBox("An Output Style must be selected", MB_OK | MB_ICONEXCLAMATION);
    }
    RunBibliography(RequestFromSetup(dlg), dlg.m_general.m_destination);
}

void CRefListGridView::RunBibliography(const BibliographyRequest &request, int destination) {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list)
        return;
    auto content = std::make_shared<BibliographyContent>();
    if (!content->Load(*list, request.stylePath, ListReferences(*list, m_id, request.markedOnly))) {
        UiMessageBox("The output style " + request.stylePath + " cannot be opened.",
                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (destination == kToFile) {
        SaveBibliography(*content, request);
        return;
    }
    std::string title = "Bibliography";
    if (CDBHDatabase *db = GetListDatabase()) {
        TDBMString name;
        db->GetDisplayName(name);
        if (!std::string(name).empty())
            title = std::string(name) + " - Bibliography";
    }
    PrintOrPreview(MakeBibliographyPrintSource(content, request), destination == kToPreview, title);
}
