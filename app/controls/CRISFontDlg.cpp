// The font selection dialog of the format bar.
#include "CRISFontDlg.h"
#include "ui_newdlgtemplate.h"

#include "RTFFontTable.h"
#include "ui_ddx.h"
#include "ui_listctrls.h"
#include "ui_system.h"

// Lets the user pick a face and effects while a sample text shows the result. The caller sets
// m_edit before the run; OnInitDialog reads the selection's state from it into the controls and
// m_preview. Each click then changes m_preview, and RebuildPreview puts it on the sample. The
// answer reaches the caller through the public members that DoDataExchange fills; the dialog
// itself does not change the edit.
VL_IMPLEMENT_DYNAMIC(CRISFontDlg, CDialog)

namespace {
void RegisterTemplate() {
    RegisterDialogTemplate(IDD_RIS_FONT, "Font Selection", 220, 130, [&](UiDlgTemplate &t) {
        t.Add(UiControlKind::Static, 0, "&Font:", 7, 7, 100, 8)
            .Add(UiControlKind::ComboBox, IDC_FONT_FACE, "", 7, 17, 120, 80, 0x0003 | WS_TABSTOP | WS_VSCROLL)
            .Add(UiControlKind::CheckBox, IDC_FONT_BOLD, "&Bold", 140, 17, 70, 10, WS_TABSTOP)
            .Add(UiControlKind::CheckBox, IDC_FONT_ITALIC, "&Italic", 140, 30, 70, 10, WS_TABSTOP)
            .Add(UiControlKind::CheckBox, IDC_FONT_UNDERLINE, "&Underline", 140, 43, 70, 10, WS_TABSTOP)
            .Add(UiControlKind::CheckBox, IDC_FONT_SUPERSCRIPT, "Su&perscript", 140, 56, 70, 10, WS_TABSTOP)
            .Add(UiControlKind::CheckBox, IDC_FONT_SUBSCRIPT, "&Subscript", 140, 69, 70, 10, WS_TABSTOP)
            .Add(UiControlKind::Static, IDC_FONT_PREVIEW, "AaBbCcXxYyZz", 7, 40, 120, 50)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 50, 108, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 110, 108, 50, 14, WS_TABSTOP);
    });
}
// Preview heights are negative, so adding the step makes the text smaller: -16 becomes -14.
constexpr int kScriptStep = 2;
} // namespace

CRISFontDlg::CRISFontDlg(CWnd *parent) : CDialog(IDD_RIS_FONT, parent) {
    RegisterTemplate();
    MapNotify(IDC_FONT_FACE, CBN_SELCHANGE, [this] { OnFaceChanged(); });
    MapNotify(IDC_FONT_BOLD, BN_CLICKED, [this] {
        m_preview.weight = IsDlgButtonChecked(IDC_FONT_BOLD) ? 700 : 400;
        RebuildPreview();
    });
    MapNotify(IDC_FONT_ITALIC, BN_CLICKED, [this] {
        // Flipped without looking at the box, which is right as long as both start equal;
        // OnInitDialog sets both from the same query. Underline works the same way.
        m_preview.italic = !m_preview.italic;
        RebuildPreview();
    });
    MapNotify(IDC_FONT_UNDERLINE, BN_CLICKED, [this] {
        m_preview.underline = !m_preview.underline;
        RebuildPreview();
    });
    MapNotify(IDC_FONT_SUPERSCRIPT, BN_CLICKED,
              [this] { OnScriptClicked(IDC_FONT_SUPERSCRIPT, IDC_FONT_SUBSCRIPT); });
    MapNotify(IDC_FONT_SUBSCRIPT, BN_CLICKED,
              [this] { OnScriptClicked(IDC_FONT_SUBSCRIPT, IDC_FONT_SUPERSCRIPT); });
}

void CRISFontDlg::DoDataExchange(CDataExchange *pDX) {
    DDX_CBString(pDX, IDC_FONT_FACE, m_faceName);
    DDX_Check(pDX, IDC_FONT_SUBSCRIPT, m_subscript);
    DDX_Check(pDX, IDC_FONT_UNDERLINE, m_underline);
    DDX_Check(pDX, IDC_FONT_SUPERSCRIPT, m_superscript);
    DDX_Check(pDX, IDC_FONT_BOLD, m_bold);
    DDX_Check(pDX, IDC_FONT_ITALIC, m_italic);
}

BOOL CRISFontDlg::OnInitDialog() {
    // The base class comes first because it loads the controls from the members; the state of the
    // edit then replaces those values.
    CDialog::OnInitDialog();
    auto *faces = DynamicDowncast<CComboBox>(GetDlgItem(IDC_FONT_FACE));
    if (!faces || !m_edit)
        return TRUE;
    faces->ResetContent();
    // With a character table, the installed faces of the table's character sets.
    if (const CRTFValidChars *table = m_edit->GetValidChars()) {
        for (const UiFontInfo &f : UiInstalledFonts()) {
            BYTE cs = InstalledFontCharSet(f.face);
            for (int i = 0; i < table->GetCount(); ++i) {
                // No character set equals -1, so an entry whose kind is not filled in matches no
                // font.
                int kind = -1;
                table->GetEntry(i, nullptr, &kind, nullptr);
                // Fonts that cannot be scaled are left out. Leaving the loop at the first match
                // adds a face once even if several table entries share its character set.
                if (f.scalable && kind == cs) {
                    faces->AddString(f.face);
                    break;
                }
            }
        }
    }
    std::string face = m_edit->GetFontName(false);
    // The selection's own face is offered even if the table rules it out, as otherwise the list
    // could not show the present state.
    if (!face.empty() && faces->FindStringExact(-1, face) < 0)
        faces->AddString(face);
    int sel = face.empty() ? 0 : faces->FindStringExact(-1, face);
    // Mixed faces give an empty name, and the first entry is then selected.
    faces->SetCurSel(sel < 0 ? 0 : sel);

    LONG twips = m_edit->GetFontSize(false);
    // A selection of mixed sizes reports 0, which would leave the preview without a height.
    if (twips == 0)
        twips = m_edit->GetFontSize(true);
    m_preview = UiFont{};
    m_preview.face = faces->GetLBText(faces->GetCurSel());
    // Twips become points (20 each) and then pixels at 96 to the inch: 240 twips are 12 points,
    // giving -16. The minus sign asks for character height without the internal leading.
    m_preview.height = -(twips / 20) * 96 / 72;
    m_preview.weight = m_edit->IsBold() ? 700 : 400;
    m_preview.italic = m_edit->IsItalic();
    m_preview.underline = m_edit->IsUnderline();
    CheckDlgButton(IDC_FONT_BOLD, m_edit->IsBold());
    CheckDlgButton(IDC_FONT_ITALIC, m_edit->IsItalic());
    CheckDlgButton(IDC_FONT_UNDERLINE, m_edit->IsUnderline());
    CheckDlgButton(IDC_FONT_SUPERSCRIPT, m_edit->IsSuperscript());
    CheckDlgButton(IDC_FONT_SUBSCRIPT, m_edit->IsSubscript());
    if (m_edit->IsSuperscript() || m_edit->IsSubscript())
        m_preview.height += kScriptStep;
    RebuildPreview();
    return TRUE;
}

void CRISFontDlg::OnFaceChanged() {
    if (auto *faces = DynamicDowncast<CComboBox>(GetDlgItem(IDC_FONT_FACE)); faces && faces->GetCurSel() >= 0)
        m_preview.face = faces->GetLBText(faces->GetCurSel());
    RebuildPreview();
}

// Raised and lowered text exclude each other; the preview is two units smaller while
// either is checked.
void CRISFontDlg::OnScriptClicked(UINT id, UINT other) {
    // Switching from one script to the other leaves the height alone, because the first click
    // already reduced it. From -16, checking one box gives -14, checking the other keeps -14, and
    // unchecking that one returns to -16.
    if (!IsDlgButtonChecked(id))
        m_preview.height -= kScriptStep;
    else if (IsDlgButtonChecked(other))
        CheckDlgButton(other, 0);
    else
        m_preview.height += kScriptStep;
    RebuildPreview();
}

void CRISFontDlg::RebuildPreview() {
    if (auto *faces = DynamicDowncast<CComboBox>(GetDlgItem(IDC_FONT_FACE)); faces && faces->GetCurSel() >= 0)
        m_preview.face = faces->GetLBText(faces->GetCurSel());
    if (CWnd *preview = GetDlgItem(IDC_FONT_PREVIEW)) {
        preview->SetFont(m_preview);
        preview->Invalidate();
    }
}
