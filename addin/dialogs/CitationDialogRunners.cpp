#include "CitationDialogRunners.h"

#include "CitationSearchDialog.h"
#include "EditNoteDialog.h"
#include "FigureSearchDialog.h"
#include "UnformattedCitations.h"

namespace penroost {

bool RunFindCitationsDialog(int groupCount, const std::u16string &searchText, WT::IMDLSink *documentSink,
                            std::vector<WT::Citation> &chosen) {
    CCitationSearchDlg dlg(groupCount);
    dlg.m_searchText = searchText;
    dlg.m_documentSink = documentSink;
    if (dlg.DoModal() != IDOK)
        return false;
    chosen = std::move(dlg.m_chosen);
    return true;
}

bool RunFindFiguresDialog(const std::u16string &searchText, WT::IMDLSink *documentSink,
                          std::vector<WT::Figure> &chosen) {
    CFigureSearchDlg dlg;
    dlg.m_searchText = searchText;
    dlg.m_documentSink = documentSink;
    if (dlg.DoModal() != IDOK)
        return false;
    chosen = std::move(dlg.m_chosen);
    return true;
}

bool RunEditCitationsDialog(int selected, std::vector<EditCitationItem> &items) {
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
    SetCitationChooser(&RunCitationSearchForMatch);
}

} // namespace penroost
