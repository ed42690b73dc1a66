// The Insert Note dialog: asks for the text of a new note citation. OK is enabled only
// while the note holds at least one character.
//
// Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <string>

namespace penroost {

// What a text box of a dialog gives back for `text`, which it was filled with: the window
// layer holds Windows-1252, so a box left as it showed the text gives the text whole (with the
// characters the layer cannot hold); an edited box gives what it holds.
std::u16string TextUnlessEdited(const std::u16string &text, const std::string &shown);

class CEditNoteDlg : public CDialog {
public:
    enum : UINT { kTemplateId = 5006, kNoteId = 5039, kHelpId = 57670 };

    explicit CEditNoteDlg(CWnd *parent = nullptr);
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

    std::u16string m_note;
    int m_captionIndex = 0; // the caption's tab-separated part: 0 "%ls Insert Note"

private:
    void EnableOK();
};

} // namespace penroost
