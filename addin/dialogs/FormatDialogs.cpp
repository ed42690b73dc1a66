#include "FormatDialogs.h"

#include "CommandRoutines.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "DialogTemplates.h"
#include "LinkText.h"

#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"
#include "ui_system.h"

namespace penroost {

bool FillFontCombo(CComboBox &combo) {
    combo.ResetContent();
    for (const UiFontInfo &font : UiInstalledFonts())
        if (combo.FindStringExact(-1, font.face) == CB_ERR)
            combo.AddString(font.face);
    return combo.GetCount() > 0;
}

void FillFontSizeCombo(CComboBox &combo) {
    combo.ResetContent();
    for (const std::string &size : FontSizeChoices())
        combo.AddString(size);
}

void CTextFormatDlg::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        UiDlgTemplate tpl = DialogTemplate(kTemplateId, "%ls Text Format", 230, 96);
        tpl.Add(UiControlKind::Static, 0xFFFF, "&Font:", 7, 9, 30, 8)
            .Add(UiControlKind::ComboBox, kFontId, "", 40, 7, 118, 120,
                 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "&Size:", 7, 28, 30, 8)
            .Add(UiControlKind::ComboBox, kSizeId, "", 40, 26, 40, 120,
                 CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP)
            .Add(UiControlKind::GroupBox, 0xFFFF, "Attributes", 7, 44, 151, 45)
            .Add(UiControlKind::CheckBox, kBoldId, "&Bold", 14, 56, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP)
            .Add(UiControlKind::CheckBox, kItalicId, "&Italic", 14, 70, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP)
            .Add(UiControlKind::CheckBox, kUnderlineId, "&Underline", 84, 56, 66, 10,
                 BS_AUTOCHECKBOX | WS_TABSTOP);
        AddOkCancelHelp(tpl, kHelpId, ButtonLine::Column, 170, 7);
        return tpl;
    });
}

CTextFormatDlg::CTextFormatDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
}

BOOL CTextFormatDlg::OnInitDialog() {
    ApplyProductNameToWindowText(*this);
    if (auto *fonts = DynamicDowncast<CComboBox>(GetDlgItem(kFontId)))
        FillFontCombo(*fonts);
    if (auto *sizes = DynamicDowncast<CComboBox>(GetDlgItem(kSizeId)))
        FillFontSizeCombo(*sizes);
    return CDialog::OnInitDialog();
}

void CTextFormatDlg::DoDataExchange(CDataExchange *pDX) {
    CDialog::DoDataExchange(pDX);
    std::string face = pDX->m_bSaveAndValidate ? std::string() : link::ToAnsi(m_faceName);
    DDX_CBString(pDX, kFontId, face);
    DDV_MaxChars(pDX, face, kMaxFaceChars);
    // A face this system does not have cannot be chosen in the list: it stays as it was
    // unless the person picks another.
    if (pDX->m_bSaveAndValidate && !face.empty())
        m_faceName = link::FromAnsi(face);
    DDX_Text(pDX, kSizeId, m_size);
    DDX_Check(pDX, kBoldId, m_bold);
    DDX_Check(pDX, kItalicId, m_italic);
    DDX_Check(pDX, kUnderlineId, m_underline);
}

void CInstantFormattingDlg::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        UiDlgTemplate tpl = DialogTemplate(kTemplateId, "Vellicor Instant Formatting", 250, 100);
        tpl.Add(
               UiControlKind::Static, 0xFFFF,
               "Instant Formatting automatically updates your reference list as new citations are added to a "
               "document. ",
               7, 7, 176, 26)
            .Add(UiControlKind::CheckBox, kEnableId, "&Enable Instant Formatting for this document", 7, 40,
                 176, 10, BS_AUTOCHECKBOX | WS_TABSTOP)
            .Add(UiControlKind::CheckBox, kScanUnformattedId, "&Scan for temporary citations", 19, 56, 164,
                 10, BS_AUTOCHECKBOX | WS_TABSTOP)
            .Add(UiControlKind::CheckBox, kScanChangesId, "&Check for citation changes", 19, 72, 164, 10,
                 BS_AUTOCHECKBOX | WS_TABSTOP);
        AddOkCancelHelp(tpl, kHelpId, ButtonLine::Column, 190, 7);
        return tpl;
    });
}

CInstantFormattingDlg::CInstantFormattingDlg(CWnd *parent) : CDialog(kTemplateId, parent) {
    RegisterTemplate();
    MapCommand(kEnableId, [this] { EnableSubOptions(); });
}

BOOL CInstantFormattingDlg::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    EnableSubOptions();
    return result;
}

void CInstantFormattingDlg::DoDataExchange(CDataExchange *pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kEnableId, m_enabled);
    DDX_Check(pDX, kScanUnformattedId, m_scanUnformatted);
    DDX_Check(pDX, kScanChangesId, m_scanChanges);
}

void CInstantFormattingDlg::EnableSubOptions() {
    EnableDlgItems(*this, {kScanUnformattedId, kScanChangesId}, IsDlgItemChecked(*this, kEnableId));
}

} // namespace penroost
