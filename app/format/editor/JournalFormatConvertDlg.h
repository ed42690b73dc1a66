// Tools > Bibliography > Convert Journal Formats: the dialog that names a journal format of
// the program's versions 6 and 7 ("*.jft") and the output style to make of it, and the
// command that reads, converts and saves it (the reading and converting are JournalFormat.h's).
//
// Contract: user-interface thread. Messages go through the prompt provider.
#pragma once

#include <string>

#include "ui_dialog.h"

class CJournalFormatConvertDlg : public CDialog {
    VL_DECLARE_DYNAMIC(CJournalFormatConvertDlg)
public:
    static constexpr UINT kTemplateId = 7408;
    static constexpr UINT kJournalEdit = 7284, kJournalBrowse = 7285;
    static constexpr UINT kStyleEdit = 7283, kStyleBrowse = 7286;
    static constexpr const char *kReadError = "Error reading Journal Format file.";
    static constexpr const char *kConverted = "Journal Format successfully converted to Output Style.";
    static constexpr const char *kNoStyleName = "Name the Output Style to create.";

    explicit CJournalFormatConvertDlg(CWnd *parent = nullptr);
    void DoDataExchange(CDataExchange *pDX) override;

    // The whole command: the dialog, then the conversion and its message.
    static void Run(CWnd *parent = nullptr);

    std::string m_journalPath, m_stylePath;

private:
    void BrowseJournal();
    void BrowseStyle();
};
