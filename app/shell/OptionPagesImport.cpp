// The Import page of the Options sheet (section "Capture"): confirmation, the earlier
// import's tab, what becomes of duplicates, and the duplicates database chosen through
// the file dialog for the duplicates database.
#include <filesystem>

#include "CapFolders.h"
#include "OptionPages.h"
#include "ShellText.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_ddx.h"

// Import settings are read when the page is constructed, shown and checked through DoDataExchange,
// and stored by ApplyChanges. The duplicates path matters only when the third duplicates choice is
// selected, and that choice decides whether the path is enabled, checked and saved. A changed
// flag, set when the path box changes and cleared once the path has been accepted, limits the
// folder check to new paths.
VL_IMPLEMENT_DYNAMIC(CCapturePage, COptionPages)

namespace {

const char kSection[] = "Capture";

// The duplicates database chosen in the file dialog, lower case and without ".vld";
// empty when the user cancels.
std::string BrowseDuplicatesDatabase(CWnd *owner) {
    UiFileRequest req;
    req.kind = UiFileRequest::Open; // the file and its folder need not exist
    req.title = "Select or Specify Database for Duplicates";
    req.filter = "Vellicor Databases (*.vld)|*.vld||";
    req.owner = owner ? owner->GetSafeHwnd() : 0;
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return {};
    // Lowercasing first lets the search below find the extension in any case.
    std::string path = LowerAscii(answer.paths.front());
    if (size_t at = path.find(".vld"); at != std::string::npos)
        path.resize(at);
    return path;
}

} // namespace

// The settings are loaded here because OnInitDialog does nothing beyond the base class, so the
// members must hold their values before the dialog is built.
CCapturePage::CCapturePage() : COptionPages(IDD_OPT_CAPTURE) {
    m_readControlsFirst = true;
    MarkedBy(BN_CLICKED, {IDC_CAP_PROMPT, IDC_CAP_CLEAR, IDC_CAP_APPEND, IDC_CAP_CONFIRM});
    m_confirm = optset::GetInt(kSection, "ConfirmImport", 0);
    m_previous = optset::GetInt(kSection, "PreviousCapture", 0);
    m_duplicates = optset::GetInt(kSection, "DuplicateReference", 0);
    // Used when no duplicates database is stored; the call below puts the program data folder in
    // front of the name in place.
    std::string fallback = "ImprtDup";
    PrependProgramDataFolder(fallback);
    m_dupPath = optset::GetString(kSection, "DuplicateDatabase", fallback);
}

BOOL CCapturePage::OnInitDialog() {
    COptionPages::OnInitDialog();
    return TRUE;
}

void CCapturePage::DoDataExchange(CDataExchange *pDX) {
    DDX_Check(pDX, IDC_CAP_CONFIRM, m_confirm);
    DDX_Radio(pDX, IDC_CAP_PROMPT, m_previous);
    DDX_Radio(pDX, IDC_CAP_DUP_IMPORT, m_duplicates);
    DDX_Text(pDX, IDC_CAP_DUP_PATH, m_dupPath);
    // Value 2 is the third radio button, the duplicates database. Loading, or saving with another
    // choice, needs no path check.
    if (!pDX->m_bSaveAndValidate || m_duplicates != 2)
        return;
    pDX->PrepareCtrl(IDC_CAP_DUP_PATH);
    // Tested before the changed flag, so an empty path is refused even if nobody touched it.
    if (m_dupPath.empty()) {
        UiMessageBox("Need to specify the duplicates database.", MB_OK | MB_ICONINFORMATION);
        pDX->Fail();
    }
    // A folder the user has already accepted as missing is not asked about again until the path
    // changes.
    if (!m_pathChanged)
        return;
    std::error_code ec;
    // Makes the path absolute and removes "." and ".." by text alone: with "/home/u" current,
    // "x/../dup" becomes "/home/u/dup". On an error the typed path stays.
    std::filesystem::path full = std::filesystem::absolute(m_dupPath, ec);
    if (!ec)
        m_dupPath = full.lexically_normal().string();
    const std::filesystem::path folder = std::filesystem::path(m_dupPath).parent_path();
    if (!std::filesystem::is_directory(folder, ec) &&
        UiMessageBox("Duplicates database directory does not exist.  Accept anyway?",
                     MB_YESNO | MB_ICONQUESTION) == IDNO)
        pDX->Fail();
    SetDlgItemText(IDC_CAP_DUP_PATH, m_dupPath);
    // Cleared after the text is written back, because setting an edit control's text can raise
    // EN_CHANGE, and OnControl would then set the flag again.
    m_pathChanged = false;
}

// Reads the buttons on screen, since m_duplicates is not updated until the next exchange.
void CCapturePage::EnablePath() {
    const bool third = GetCheckedRadioButton(IDC_CAP_DUP_IMPORT, IDC_CAP_DUP_DB) == IDC_CAP_DUP_DB;
    GetDlgItem(IDC_CAP_DUP_PATH)->EnableWindow(third);
    GetDlgItem(IDC_CAP_DUP_BROWSE)->EnableWindow(third);
}

BOOL CCapturePage::OnSetActive() {
    // Read on each activation, so a change to this setting while the sheet is open shows when the
    // user returns to the page.
    const bool checking = optset::GetInt("ReferenceEdit", "TempDuplicateCheck", 1) != 0;
    for (UINT id : {IDC_CAP_DUP_GROUP, IDC_CAP_DUP_IMPORT, IDC_CAP_DUP_SKIP, IDC_CAP_DUP_DB})
        GetDlgItem(id)->EnableWindow(checking);
    EnablePath();
    return COptionPages::OnSetActive();
}

bool CCapturePage::OnControl(UINT id, int code) {
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_CAP_DUP_IMPORT:
        case IDC_CAP_DUP_SKIP:
        case IDC_CAP_DUP_DB:
            MarkModified();
            EnablePath();
            return true;
        case IDC_CAP_DUP_BROWSE:
            if (std::string chosen = BrowseDuplicatesDatabase(this); !chosen.empty())
                SetDlgItemText(IDC_CAP_DUP_PATH, chosen);
            return true;
        default:
            break;
        }
    } else if (code == EN_CHANGE && id == IDC_CAP_DUP_PATH) {
        m_pathChanged = true;
        MarkModified();
        return true;
    }
    return false;
}

bool CCapturePage::ApplyChanges() {
    optset::SetInt(kSection, "ConfirmImport", m_confirm);
    optset::SetInt(kSection, "PreviousCapture", m_previous);
    optset::SetInt(kSection, "DuplicateReference", m_duplicates);
    // The path is checked only for this choice, so otherwise the stored one is left as it was.
    if (m_duplicates == 2)
        optset::SetString(kSection, "DuplicateDatabase", m_dupPath);
    SetModified(FALSE);
    return true;
}
