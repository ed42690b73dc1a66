/*
 * Supplies the figure form of the search dialog: its own columns and stored-state names, an image
 * pane as preview, and full figure records, fetched for the selected rows on OK, as the result in
 * m_chosen.
 */
#include "FigureSearchDialog.h"

#include "DialogTemplates.h"
#include "LinkText.h"

namespace penroost {

void CFigureSearchDlg::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [] {
        return MakeSearchTemplate(kTemplateId, "%ls Find Figure(s)", "Library: %s\t%d items in list", false);
    });
}

CFigureSearchDlg::CFigureSearchDlg(CWnd *parent)
    : CSearchDlg(kTemplateId, {{"Author", 15}, {"Year", 10}, {"Title", 40}, {"Caption", 110}},
                 "Figures.Window", "Figures.Grid", "Penroost\\Recent Figures Searches", parent) {
    RegisterTemplate();
}

void CFigureSearchDlg::CreatePanes() {
    CreateSplitterPanes();
    m_image.CreateEx(0, CImagePreviewCtrl::kClassName, {}, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect{},
                     &m_splitter, kSearchPreviewPaneId);
    // The layout is recalculated once the image pane has joined the splitter.
    m_splitter.RecalcLayout();
}

void CFigureSearchDlg::ShowPreview(const WT::RecordID &id) {
    WT::Figure figure;
    m_list.RecordSet()->GetFigure(id, figure);
    m_previewedImage = figure.ImageFile;
    m_image.SetImage(link::ToAnsi(figure.ImageFile));
    m_image.Invalidate();
}

void CFigureSearchDlg::ClearPreview() {
    m_previewedImage.clear();
    m_image.Invalidate();
}

void CFigureSearchDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    // Cleared first, so that figures from an earlier OK are not returned again. Without a record
    // set the dialog still closes with IDOK, and m_chosen is empty.
    m_chosen.clear();
    if (!m_list.RecordSet()) {
        EndDialog(IDOK);
        return;
    }
    for (int row : SelectedRows()) {
        WT::Figure figure;
        m_list.RecordSet()->GetFigure(m_list.GetRowRecord(row), figure);
        m_chosen.push_back(std::move(figure));
    }
    EndDialog(IDOK);
}

} // namespace penroost
