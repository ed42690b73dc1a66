/*
 * Builds and runs the controls that both format-bibliography pages have in common. Values travel
 * from the document's layout into page members, from there through the exchange functions to the
 * controls, and back the same way. A derived page calls the exchange helpers from its own
 * DoDataExchange, and may load a style's values without touching the font. Font changes and the
 * Text Format button act on the title box at once, outside the full page exchange.
 */
#include "BibliographyLayout.h"

#include "DialogExchange.h"
#include "FormatDialogs.h"
#include "StyledDdx.h"
#include "VlCodePage.h"

#include "ui_ddx.h"
#include "ui_listctrls.h"

namespace penroost {

namespace {

std::string Utf8(const std::u16string &s) {
    return vl::os::WideToUtf8(s);
}

void FillList(CComboBox &combo, std::initializer_list<const char *> items) {
    combo.ResetContent();
    for (const char *item : items)
        combo.AddString(item);
}

} // namespace

// Takes up 46 units below top: with top 28 the font row stands at 28, the title's label at 48 and
// the title box from 58 to 74. A page that adds controls beneath has to start after that.
void AddFontAndTitleControls(UiDlgTemplate &tpl, int top, const char *titleLabel) {
    using K = UiControlKind;
    tpl.Add(K::Static, 0xFFFF, "&Font:", 7, top + 2, 30, 8)
        .Add(K::ComboBox, CBibliographyLayoutBase::kFontId, "", 40, top, 120, 120,
             CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
        .Add(K::Static, 0xFFFF, "&Size:", 168, top + 2, 22, 8)
        .Add(K::ComboBox, CBibliographyLayoutBase::kSizeId, "", 192, top, 40, 120, WS_VSCROLL | WS_TABSTOP)
        .Add(K::Static, 0xFFFF, titleLabel, 7, top + 20, 120, 8)
        .Add(K::RichEdit, CBibliographyLayoutBase::kTitleId, "", 7, top + 30, 180, 16, WS_BORDER | WS_TABSTOP)
        .Add(K::PushButton, CBibliographyLayoutBase::kTextFormatId, "&Text Format...", 192, top + 31, 60, 14,
             WS_TABSTOP);
}

// Two rows, 18 units apart. With top 136 they stand at 136 and 154, and the lower edit boxes end
// at 167, so a page needs at least 31 units below top.
void AddSpacingControls(UiDlgTemplate &tpl, int top) {
    using K = UiControlKind;
    tpl.Add(K::Static, 0xFFFF, "F&irst line indent:", 7, top + 2, 70, 8)
        .Add(K::Edit, CBibliographyLayoutBase::kFirstIndentId, "", 80, top, 50, 13,
             ES_AUTOHSCROLL | WS_TABSTOP)
        .Add(K::Static, 0xFFFF, "&Line spacing:", 140, top + 2, 50, 8)
        .Add(K::ComboBox, CBibliographyLayoutBase::kLineSpacingId, "", 192, top, 60, 60,
             CBS_DROPDOWNLIST | WS_TABSTOP)
        .Add(K::Static, 0xFFFF, "&Hanging indent:", 7, top + 20, 70, 8)
        .Add(K::Edit, CBibliographyLayoutBase::kHangingIndentId, "", 80, top + 18, 50, 13,
             ES_AUTOHSCROLL | WS_TABSTOP)
        .Add(K::Static, 0xFFFF, "Sp&ace after:", 140, top + 20, 50, 8)
        .Add(K::ComboBox, CBibliographyLayoutBase::kSpaceAfterId, "", 192, top + 18, 60, 60,
             CBS_DROPDOWNLIST | WS_TABSTOP);
}

CBibliographyLayoutBase::CBibliographyLayoutBase(UINT templateId) : CPropertyPage(templateId) {
    MapNotify(kFontId, CBN_SELCHANGE, [this] { OnFontChanged(); });
    MapNotify(kSizeId, CBN_SELCHANGE, [this] { OnFontChanged(); });
    MapCommand(kTextFormatId, [this] { OnTextFormat(); });
}

namespace {

// The numbers a style brings: starting number, indents and spacing.
constexpr ShownLayoutNumber<CBibliographyLayoutBase> kStyleNumbers[] = {
    {&CBibliographyLayoutBase::m_startingNumber, &WT::LayoutSpec::StartingRefnum},
    {&CBibliographyLayoutBase::m_firstIndent, &WT::LayoutSpec::FirstLineIndent},
    {&CBibliographyLayoutBase::m_hangingIndent, &WT::LayoutSpec::HangingIndent},
    {&CBibliographyLayoutBase::m_lineSpacing, &WT::LayoutSpec::LineSpacing},
    {&CBibliographyLayoutBase::m_spaceAfter, &WT::LayoutSpec::SpaceAfter}};

} // namespace

// The font is copied here and the rest by LoadStyleLayout, so a field added there is loaded both
// for a document and for a newly chosen style.
void CBibliographyLayoutBase::LoadLayout(const WT::LayoutSpec &layout) {
    m_fontName = layout.FontName;
    m_fontSize = layout.FontSize;
    LoadStyleLayout(layout);
}

void CBibliographyLayoutBase::LoadStyleLayout(const WT::LayoutSpec &layout) {
    m_title = layout.ReflistTitle;
    ShowLayoutNumbers(*this, kStyleNumbers, layout);
}

// Writes just the fields LoadLayout reads; everything else in the given layout keeps its value.
// The members are current only after a saving exchange.
void CBibliographyLayoutBase::StoreLayout(WT::LayoutSpec &layout) const {
    layout.FontName = m_fontName;
    layout.FontSize = m_fontSize;
    layout.ReflistTitle = m_title;
    TakeLayoutNumbers(*this, kStyleNumbers, layout);
}

// Starts from a fresh CFontSpec, so nothing of the previous font lingers. A size of zero or less
// counts as not set and leaves the default size of CFontSpec.
void CBibliographyLayoutBase::SetTitleFont() {
    m_titleFont = CFontSpec{};
    m_titleFont.face = m_fontName;
    if (m_fontSize > 0)
        m_titleFont.size = m_fontSize;
}

// The title box is attached and the lists are filled before the base call, because the base class,
// as in MFC, makes the first exchange into the controls, and an index can be selected only in a
// list that already has its items.
BOOL CBibliographyLayoutBase::OnInitDialog() {
    m_titleEdit.SubclassDlgItem(kTitleId, this);
    SetTitleFont();
    if (auto *fonts = DynamicDowncast<CComboBox>(GetDlgItem(kFontId)))
        FillFontCombo(*fonts);
    if (auto *sizes = DynamicDowncast<CComboBox>(GetDlgItem(kSizeId)))
        FillFontSizeCombo(*sizes);
    // The position in the list is the stored number, so the order of the items must not change: 1
    // means 1.5 lines here, but Single in the space-after list below, which begins with None.
    if (auto *spacing = DynamicDowncast<CComboBox>(GetDlgItem(kLineSpacingId)))
        FillList(*spacing, {"Single", "1.5 Lines", "Double"});
    if (auto *after = DynamicDowncast<CComboBox>(GetDlgItem(kSpaceAfterId)))
        FillList(*after, {"None", "Single", "1.5 Lines", "Double"});
    return CPropertyPage::OnInitDialog();
}

void CBibliographyLayoutBase::ExchangeFontAndTitle(CDataExchange *pDX) {
    std::string face = Utf8(m_fontName);
    if (auto *fonts = DynamicDowncast<CComboBox>(GetDlgItem(kFontId));
        fonts && !pDX->m_bSaveAndValidate && !face.empty() && fonts->FindStringExact(-1, face) < 0)
        fonts->AddString(face); // a font this system lacks still shows as the document's
    if (!pDX->m_bSaveAndValidate && face.empty()) {
        // No font yet: none is shown (an empty prefix would pick the list's first).
        if (auto *fonts = DynamicDowncast<CComboBox>(pDX->PrepareCtrl(kFontId)))
            fonts->SetCurSel(-1);
    } else {
        // Runs when saving, and when loading a face that is not empty. By then a face missing from
        // the list has been added, so the lookup finds it.
        DDX_CBString(pDX, kFontId, face);
    }
    DDV_MaxChars(pDX, face, kMaxFaceChars);
    // Stored only after the length check, so a face that fails it leaves the member as it was.
    if (pDX->m_bSaveAndValidate)
        m_fontName = vl::os::Utf8ToWide(face);
    DDX_Text(pDX, kSizeId, m_fontSize);
    DDX_StyledString(pDX, kTitleId, m_title, m_titleFont);
}

// Without the start number, its control is not touched and m_startingNumber keeps its value, which
// suits a page that has no such box.
void CBibliographyLayoutBase::ExchangeNumbersAndSpacing(CDataExchange *pDX, bool withStartNumber) {
    if (withStartNumber)
        DDX_Text(pDX, kStartNumberId, m_startingNumber);
    DDX_Measurement(pDX, kFirstIndentId, m_firstIndent);
    // Each range check follows directly on the exchange of its own field, because a failed check
    // is reported against the control exchanged last.
    DDV_MeasurementRange(pDX, m_firstIndent, kFirstIndentMin, kFirstIndentMax);
    DDX_Measurement(pDX, kHangingIndentId, m_hangingIndent);
    DDV_MeasurementRange(pDX, m_hangingIndent, kHangingIndentMin, kHangingIndentMax);
    DDX_CBIndex(pDX, kLineSpacingId, m_lineSpacing);
    DDX_CBIndex(pDX, kSpaceAfterId, m_spaceAfter);
}

void CBibliographyLayoutBase::OnFontChanged() {
    auto *fonts = DynamicDowncast<CComboBox>(GetDlgItem(kFontId));
    auto *sizes = DynamicDowncast<CComboBox>(GetDlgItem(kSizeId));
    if (!fonts || !sizes)
        return;
    const std::string face = fonts->GetCurSel() >= 0 ? fonts->GetLBText(fonts->GetCurSel()) : std::string();
    // While a selection change is being notified, the edit part of a combo box can still show the
    // old text, so the selected item is preferred and the window text serves only when nothing is
    // selected.
    const std::string sizeText =
        sizes->GetCurSel() >= 0 ? sizes->GetLBText(sizes->GetCurSel()) : sizes->GetWindowText();
    // Text that does not begin with a number gives 0, as does an empty box; the title then keeps
    // its present font.
    const int size = std::atoi(sizeText.c_str());
    if (face.empty() || size == 0)
        return;
    CDataExchange save(this, TRUE), load(this, FALSE);
    try {
        // The order matters: the title is read back against the old font before SetTitleFont
        // replaces it, then shown against the new one. If reading fails, the exception skips the
        // assignments, so font name, size and title font still agree with each other.
        DDX_StyledString(&save, kTitleId, m_title, m_titleFont);
        m_fontName = vl::os::Utf8ToWide(face);
        m_fontSize = size;
        SetTitleFont();
        DDX_StyledString(&load, kTitleId, m_title, m_titleFont);
    } catch (const UiDataExchangeFailure &) {
        // The title stays as it is shown.
    }
}

void CBibliographyLayoutBase::OnTextFormat() {
    CHARFORMAT cf;
    m_titleEdit.GetSelectionCharFormat(cf);
    CTextFormatDlg dlg(this);
    dlg.m_faceName = vl::os::Utf8ToWide(cf.szFaceName);
    dlg.m_bold = (cf.dwEffects & CFE_BOLD) ? 1 : 0;
    dlg.m_italic = (cf.dwEffects & CFE_ITALIC) ? 1 : 0;
    dlg.m_underline = (cf.dwEffects & CFE_UNDERLINE) ? 1 : 0;
    // Rich edit heights are in twips, twenty to a point: a yHeight of 240 is shown as 12.0, and a
    // chosen 10.5 goes back as 210.
    dlg.m_size = cf.yHeight / 20.0;
    if (dlg.DoModal() != IDOK)
        return;
    CHARFORMAT out;
    // All five properties are in the mask, so the answer replaces each of them over the whole
    // selection; a cleared check box removes bold, italic or underline and does not leave it as it
    // was.
    out.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_FACE;
    out.dwEffects =
        (dlg.m_bold ? CFE_BOLD : 0) | (dlg.m_italic ? CFE_ITALIC : 0) | (dlg.m_underline ? CFE_UNDERLINE : 0);
    out.szFaceName = Utf8(dlg.m_faceName).substr(0, kMaxFaceChars);
    out.yHeight = static_cast<LONG>(dlg.m_size * 20);
    m_titleEdit.SetSelectionCharFormat(out);
    m_titleEdit.SetFocus();
}

} // namespace penroost
