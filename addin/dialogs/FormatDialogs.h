// Two small modal dialogs: the text format of a selection in a bibliography title (font,
// size, bold, italic, underline), and the instant-formatting switches of the active
// document. The caller fills the fields before DoModal and reads them after IDOK; a font
// the system does not have stays the selection's font unless another one is picked.
//
// Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <string>

class CComboBox;

namespace penroost {

// Every installed font family once (case-insensitive), into an emptied combo box.
// False when the system lists no fonts.
bool FillFontCombo(CComboBox &combo);
// 8 .. 72 points as the size lists show them.
void FillFontSizeCombo(CComboBox &combo);

class CTextFormatDlg : public CDialog {
public:
    enum : UINT {
        kTemplateId = 5010,
        kFontId = 5055,
        kSizeId = 5042,
        kBoldId = 5023,
        kItalicId = 5036,
        kUnderlineId = 5040,
        kHelpId = 9,
    };
    static constexpr int kMaxFaceChars = 31;

    explicit CTextFormatDlg(CWnd *parent = nullptr);
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

    std::u16string m_faceName;
    double m_size = 0;
    int m_bold = 0, m_italic = 0, m_underline = 0;
};

class CInstantFormattingDlg : public CDialog {
public:
    enum : UINT {
        kTemplateId = 5260,
        kEnableId = 5072,
        kScanUnformattedId = 5053,
        kScanChangesId = 5054,
        kHelpId = 9,
    };

    explicit CInstantFormattingDlg(CWnd *parent = nullptr);
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

    int m_enabled = 0, m_scanUnformatted = 0, m_scanChanges = 0;

private:
    // The sub-options follow the "on" box; their own ticks stay.
    void EnableSubOptions();
};

} // namespace penroost
