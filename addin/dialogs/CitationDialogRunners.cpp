/*
 * Opens each citation dialog modally and turns its outcome into a bool with an output argument.
 * Whatever the dialog, the caller's output is written only after OK, so a cancelled run leaves it
 * untouched. The search dialogs share one template, which relies on both having the same input and
 * result members.
 */
#include "CitationDialogRunners.h"

#include "CitationSearchDialog.h"
#include "EditNoteDialog.h"
#include "FigureSearchDialog.h"
#include "UnformattedCitations.h"

namespace penroost {

namespace {

// Runs a search dialog from the text, with the document's own records; its choice on OK.
template <class Dialog, class Chosen>
bool RunSearch(Dialog &dlg, const std::u16string &searchText, WT::IMDLSink *documentSink, Chosen &chosen) {
    dlg.m_searchText = searchText;
    dlg.m_documentSink = documentSink;
    if (dlg.DoModal() != IDOK)
        return false;
    // Replaces whatever the caller's vector held; moving is fine because the dialog is not used
    // again.
    chosen = std::move(dlg.m_chosen);
    return true;
}

} // namespace

bool RunFindCitationsDialog(int groupCount, const std::u16string &searchText, WT::IMDLSink *documentSink,
                            std::vector<WT::Citation> &chosen) {
    CCitationSearchDlg dlg(groupCount);
    return RunSearch(dlg, searchText, documentSink, chosen);
}

bool RunFindFiguresDialog(const std::u16string &searchText, WT::IMDLSink *documentSink,
                          std::vector<WT::Figure> &chosen) {
    CFigureSearchDlg dlg;
    return RunSearch(dlg, searchText, documentSink, chosen);
}

bool RunEditCitationsDialog(int selected, std::vector<EditCitationItem> &items) {
    // A negative selection, meaning none, opens the first item.
    CEditCitationDlg dlg(items, selected < 0 ? 0 : selected);
    if (dlg.DoModal() != IDOK)
        return false;
    items = dlg.TakeItems();
    return true;
}

bool RunInsertNoteDialog(std::u16string &note) {
    CEditNoteDlg dlg;
    if (dlg.DoModal() != IDOK)
        return false;
    note = dlg.m_note;
    return true;
}

void InstallCitationChooser() {
    // Citation matching calls back through this function pointer, so the installation has to come
    // before matching needs to ask.
    SetCitationChooser(&RunCitationSearchForMatch);
}

} // namespace penroost
