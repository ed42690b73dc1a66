// CRISFontDlg ("Font Selection"): the face and the five character effects for the
// selection of a rich edit, with a preview that follows every change. The format bar
// runs it and applies the answer to its edit.
//
// Ownership: on the caller's stack for one modal run. Thread: user-interface thread.
#pragma once

#include "CRISEditExt.h"
#include "ui_dialog.h"

enum : UINT {
    IDD_RIS_FONT = 111,
    IDC_FONT_PREVIEW = 1001,
    IDC_FONT_FACE = 1003,
    IDC_FONT_BOLD = 1006,
    IDC_FONT_ITALIC,
    IDC_FONT_UNDERLINE,
    IDC_FONT_SUPERSCRIPT,
    IDC_FONT_SUBSCRIPT,
};

class CRISFontDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CRISFontDlg)
public:
    explicit CRISFontDlg(CWnd *parent = nullptr);

    CRISEditExt *m_edit = nullptr;
    std::string m_faceName;
    int m_subscript = 0, m_underline = 0, m_superscript = 0, m_bold = 0, m_italic = 0;

    // The preview's font as it stands.
    const UiFont &PreviewFont() const { return m_preview; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void OnFaceChanged();
    void OnScriptClicked(UINT id, UINT other);
    void RebuildPreview();

    UiFont m_preview;
};
