// The find-figure dialog: finds figures and tables in the serving program's libraries and
// hands back the ones picked, in list order, with a picture of the one selected.
//
// Thread: user-interface thread.
#pragma once

#include "ImagePreviewCtrl.h"
#include "SearchDialog.h"

namespace penroost {

class CFigureSearchDlg : public CSearchDlg {
public:
    enum : UINT { kTemplateId = 5020, kPreviewId = 5097 };

    explicit CFigureSearchDlg(CWnd *parent = nullptr);
    static void RegisterTemplate();

    void OnOK() override;

    std::vector<WT::Figure> m_chosen;
    // The image file of the figure the preview shows (empty: none).
    const std::u16string &PreviewedImage() const { return m_previewedImage; }

protected:
    void CreatePanes() override;
    void ShowPreview(const WT::RecordID &id) override;
    void ClearPreview() override;
    int SearchKind() const override { return 1; }
    CWnd *PreviewWindow() override { return &m_image; }

private:
    CImagePreviewCtrl m_image;
    std::u16string m_previewedImage;
};

} // namespace penroost
