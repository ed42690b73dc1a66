// The find-citation dialog: finds references in the serving program's open libraries and
// hands back the ones picked, in list order. A citation group holds at most 50 citations,
// counting those already in the group at the insertion point. In match mode it resolves
// one temporary citation: the person picks the matching references or ignores it (results
// 133 "Ign&ore" and 132 "Ignore &All").
//
// Thread: user-interface thread.
#pragma once

#include "SearchDialog.h"

#include "ui_richedit.h"

namespace penroost {

class CCitationSearchDlg : public CSearchDlg {
public:
    enum : UINT { kTemplateId = 5009, kPreviewId = 1041 };

    // groupCount: the citations already in the group the chosen ones will join.
    explicit CCitationSearchDlg(int groupCount = 0, CWnd *parent = nullptr);
    static void RegisterTemplate();

    void OnOK() override;

    std::vector<WT::Citation> m_chosen;
    CRichEditCtrl &Preview() { return m_preview; }

protected:
    void CreatePanes() override;
    void ShowPreview(const WT::RecordID &id) override;
    void ClearPreview() override;
    int SearchKind() const override { return 0; }
    CWnd *PreviewWindow() override { return &m_preview; }

private:
    int m_groupCount;
    CRichEditCtrl m_preview;
};

// What the matching of temporary citations shows: the dialog in match mode over the
// serving program, its answer in the form the matcher takes.
struct CitationSearchRequest;
struct CitationSearchAnswer;
CitationSearchAnswer RunCitationSearchForMatch(const CitationSearchRequest &request);

} // namespace penroost
