#include "DeferredRequests.h"

#include "CommandDispatcher.h"
#include "CommandTable.h"
#include "HostAccess.h"

namespace penroost {

namespace {

ChangedRecordHandler &ChangedRecord() {
    static ChangedRecordHandler handler;
    return handler;
}

ISearchRefreshTarget *g_searchDialog = nullptr;

// The action is looked up when it runs, so one installed after the request still serves it.
void QueueAction(CommandId id) {
    ScheduleCommand([id] { GetCommandAction(id)(); });
}

} // namespace

void SetChangedRecordHandler(ChangedRecordHandler handler) {
    ChangedRecord() = std::move(handler);
}

void SetOpenSearchDialog(ISearchRefreshTarget *dialog) {
    g_searchDialog = dialog;
}

ISearchRefreshTarget *OpenSearchDialog() {
    return g_searchDialog;
}

void QueueInsertCitations() {
    QueueAction(CommandId::InsertCitationsSilent);
}

void QueueFormatBibliography() {
    QueueAction(CommandId::FormatBibliographyDlg);
}

void QueueDisplayAddinPrefs() {
    QueueAction(CommandId::Preferences);
}

void QueueImportTravelingLibrary() {
    QueueAction(CommandId::ImportTravelingLibrary);
}

void QueueNotifyChangedRecord(std::vector<std::u16string> values, int matchFlag) {
    // Each request keeps its own copy; a second one never overwrites the first's values.
    ScheduleCommand([values = std::move(values), matchFlag] {
        if (ChangedRecord())
            ChangedRecord()(values, matchFlag);
    });
}

void QueueNotifyChangedStyles() {
    ScheduleCommand([] { InvalidateStyleList(); });
}

void QueueNotifyDBStatusChanged() {
    ScheduleCommand([] {
        if (ISearchRefreshTarget *dialog = OpenSearchDialog())
            dialog->RefreshSearch();
    });
}

} // namespace penroost
