// The small dialogs the field-code and traveling-library commands run first: the library
// that records are exported into (an open one, another file, or a new one), the file
// choosers behind that choice, and the two warnings of removing field codes. Wording and
// templates follow the active product (this product or the sibling desktop one).
//
// Thread: user-interface thread.
#pragma once

#include "ServerInterfaces.h"
#include "ui_dialog.h"
#include "ui_listctrls.h"

#include <string>
#include <vector>

namespace penroost {

// What the export dialog chose.
enum class ExportTarget : int {
    None = 0,        // nothing chosen; empty path
    NewLibrary = 1,  // a file to be created
    OpenLibrary = 2, // one of the server's open libraries
    LibraryFile = 3, // an existing file, chosen by browsing
};

class CExportMdlDlg : public CDialog {
public:
    enum : UINT {
        kTemplateId = 5022,
        kThisProductTemplateId = 5261,
        kGroupId = 5096,
        kExistingId = 5092,
        kNewId = 5093,
        kListId = 5094,
        kBrowseId = 5095,
        kHelpId = 57670,
    };
    // mode 0 export traveling library, 1 import it, 2 export citations, 3 export the
    // master list. server: the active server (one reference taken while the dialog lives);
    // null asks the current server factory.
    explicit CExportMdlDlg(int mode, CWnd *parent = nullptr, WT::IServer *server = nullptr);
    ~CExportMdlDlg() override;
    static void RegisterTemplates();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;

    ExportTarget m_resultKind = ExportTarget::None;
    std::u16string m_resultPath;

private:
    void EnableChoice(bool existing);
    void OnBrowse();
    int m_mode;
    WT::IServer *m_server;
    std::vector<std::u16string> m_libraries;
    CComboBox m_libraryCombo;
};

// The save chooser of a new library file: refuses a name that exists and asks again.
class CCreateLibDialog {
public:
    // IDOK with the chosen full path, or IDCANCEL.
    std::intptr_t DoModal();
    std::u16string GetPathName() const { return m_path; }
    static const char *ExistsMessage() {
        return "That file already exists.  Please enter a different filename.";
    }

private:
    std::u16string m_path;
};

// The open chooser of an existing library file.
class COpenExistingLibDialog {
public:
    std::intptr_t DoModal();
    std::u16string GetPathName() const { return m_path; }

private:
    std::u16string m_path;
};

// "Save first?" before removing field codes from an unsaved document: 6 save, then
// continue; 7 continue without saving; 2 cancel.
class CFieldCodesUnsavedDlg : public CDialog {
public:
    enum : UINT {
        kTemplateId = 5019,
        kThisProductTemplateId = 5264,
        kIconId = 5119,
        kYes = 6,
        kContinue = 7
    };
    explicit CFieldCodesUnsavedDlg(CWnd *parent = nullptr);
    static void RegisterTemplates();
    BOOL OnInitDialog() override;
};

// The warning that master and subdocuments get no backup: 1 continue, 2 cancel.
class CRemoveFieldCodes_Master : public CDialog {
public:
    enum : UINT { kTemplateId = 5017, kIconId = 5119 };
    explicit CRemoveFieldCodes_Master(CWnd *parent = nullptr);
    static void RegisterTemplates();
    BOOL OnInitDialog() override;
};

} // namespace penroost
