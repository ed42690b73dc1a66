/*
 * Lets the user search for references, preview one and take the selected rows as citations. The
 * base dialog supplies the search and the list; this class adds the preview pane and turns rows
 * into citations on OK, within the limit for one group. It serves both the find command and the
 * matching of typed citations, which sets further members before running it.
 */
#include "CitationSearchDialog.h"

#include "DialogTemplates.h"
#include "InsertCitations.h"
#include "LinkText.h"
#include "UnformattedCitations.h"

#include "ui_app.h"
#include "ui_controls.h"

namespace penroost {

void CCitationSearchDlg::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [] {
        return MakeSearchTemplate(kTemplateId, "%ls Find Citation(s)\t%ls Select Matching Reference",
                                  "Library: %s\t%d items in list\tDatabase: %s\t%d items in list", true);
    });
}

CCitationSearchDlg::CCitationSearchDlg(int groupCount, CWnd *parent)
    : CSearchDlg(kTemplateId, {{"Author", 15}, {"Year", 10}, {"Title", 145}}, "Citations.Window",
                 "Citations.Grid", "Penroost\\Recent Searches", parent),
      m_groupCount(groupCount < 0 ? 0 : groupCount) {
    RegisterTemplate();
}

void CCitationSearchDlg::CreatePanes() {
    CreateSplitterPanes();
    // The preview is a child of the splitter, so the splitter panes have to exist first, and the
    // layout is recalculated once the new pane is in.
    m_preview.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, CRect{}, &m_splitter,
                     kSearchPreviewPaneId);
    m_splitter.RecalcLayout();
}

void CCitationSearchDlg::ShowPreview(const WT::RecordID &id) {
    std::vector<CStyledString> pairs;
    // Needs a record set in the list; unlike OnOK, this does not test for one.
    m_list.RecordSet()->GetPreview(id, pairs);
    WriteRecordPreview(m_preview, pairs);
    m_preview.EnableWindow(TRUE);
}

void CCitationSearchDlg::ClearPreview() {
    m_preview.SetWindowText({});
    m_preview.EnableWindow(FALSE);
}

void CCitationSearchDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Emptied first, so that pressing OK again after answering No does not keep or double earlier
    // choices.
    m_chosen.clear();
    std::vector<int> rows = m_list.RecordSet() ? SelectedRows() : std::vector<int>{};
    // Places left in the group, never below zero. With three left and five rows selected, the user
    // is asked, and Yes keeps the first three. In a full group Yes keeps none, and the dialog
    // still closes with OK and an empty choice.
    const int room = m_groupCount >= kGroupCitationLimit ? 0 : kGroupCitationLimit - m_groupCount;
    if (static_cast<int>(rows.size()) + m_groupCount > kGroupCitationLimit) {
        const std::u16string question = CutQuestion(static_cast<size_t>(room));
        if (UiMessageBox(link::ToAnsi(question), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        rows.resize(static_cast<size_t>(room));
    }
    for (int row : rows) {
        WT::Citation citation;
        m_list.RecordSet()->GetCitation(m_list.GetRowRecord(row), citation);
        m_chosen.push_back(std::move(citation));
    }
    EndDialog(IDOK);
}

CitationSearchAnswer RunCitationSearchForMatch(const CitationSearchRequest &request) {
    CCitationSearchDlg dlg(request.groupCount);
    dlg.m_searchText = request.searchText;
    dlg.m_matchMode = 1;
    dlg.m_hintRtf = request.contextRtf;
    CitationSearchAnswer answer;
    // The dialog's code is passed on as it is, so the caller can tell its ways of closing apart;
    // citations come along with IDOK only.
    answer.result = static_cast<int>(dlg.DoModal());
    if (answer.result == IDOK)
        answer.chosen = std::move(dlg.m_chosen);
    return answer;
}

} // namespace penroost
