// What both format-bibliography sheets share on their layout page: the font and size of
// the reference list, its title (shown in that font), the starting number, the two
// indents, line spacing and space after, and the text format of the title's selection.
// A derived page adds its own controls to the template and exchanges them around these.
//
// Thread: user-interface thread.
#pragma once

#include "AddinRecords.h"
#include "RtfStreams.h"

#include "ui_dlgtemplate.h"
#include "ui_propsheet.h"
#include "ui_richedit.h"

#include <string>

namespace penroost {

inline constexpr int kFirstIndentMin = 0, kFirstIndentMax = 11520;
inline constexpr int kHangingIndentMin = -11520, kHangingIndentMax = 11520;

// A number of the document's layout and the page member that shows it; the pages list
// them once and copy them both ways.
template <class Page> struct ShownLayoutNumber {
    int Page::*page;
    int32_t WT::LayoutSpec::*layout;
};

// The layout's numbers into the page's members, and back.
template <class Page, size_t N>
void ShowLayoutNumbers(Page &page, const ShownLayoutNumber<Page> (&rows)[N], const WT::LayoutSpec &layout) {
    for (const ShownLayoutNumber<Page> &row : rows)
        page.*row.page = layout.*row.layout;
}
template <class Page, size_t N>
void TakeLayoutNumbers(const Page &page, const ShownLayoutNumber<Page> (&rows)[N], WT::LayoutSpec &layout) {
    for (const ShownLayoutNumber<Page> &row : rows)
        layout.*row.layout = page.*row.page;
}

class CBibliographyLayoutBase : public CPropertyPage {
public:
    enum : UINT {
        kFontId = 5055,
        kSizeId = 5042,
        kTitleId = 5080,
        kTextFormatId = 5057,
        kStartNumberId = 5058,
        kFirstIndentId = 5059,
        kHangingIndentId = 5043,
        kLineSpacingId = 1068,
        kSpaceAfterId = 1204,
    };
    static constexpr int kMaxFaceChars = 31;

    explicit CBibliographyLayoutBase(UINT templateId);

    BOOL OnInitDialog() override;

    // The layout fields this page shares with the document's layout.
    void LoadLayout(const WT::LayoutSpec &layout);
    void StoreLayout(WT::LayoutSpec &layout) const;
    // What a style brings of them: the title, starting number, indents and spacing (the
    // font stays the document's).
    void LoadStyleLayout(const WT::LayoutSpec &layout);

    std::u16string m_fontName;
    int m_fontSize = 0;
    CStyledString m_title;
    int m_startingNumber = 0, m_firstIndent = 0, m_hangingIndent = 0, m_lineSpacing = 0, m_spaceAfter = 0;
    // The font of the title's unformatted parts.
    CFontSpec m_titleFont;

protected:
    // The font, size and title fields, in exchange order.
    void ExchangeFontAndTitle(CDataExchange *pDX);
    // Starting number, indents, spacing.
    void ExchangeNumbersAndSpacing(CDataExchange *pDX, bool withStartNumber = true);
    // Shows the title in the chosen font when the font and size are usable.
    void OnFontChanged();
    void OnTextFormat();
    void SetTitleFont();

    CRichEditCtrl m_titleEdit;
};

// The shared controls at a template's place: font, size, title and Text Format from top,
// then the numbers and spacing rows from numbersTop.
void AddFontAndTitleControls(UiDlgTemplate &tpl, int top, const char *titleLabel);
void AddSpacingControls(UiDlgTemplate &tpl, int top);

} // namespace penroost
