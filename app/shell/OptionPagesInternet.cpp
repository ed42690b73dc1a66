// The Attachments and Internet Search pages of the Options sheet: the default file
// attachment folder (tested for writing before it is taken), and the OpenURL resolver
// with the automatic display of Internet search results.

#include <filesystem>

#include "CFileAttachmentList.h"
#include "COptionsPropSheet.h"
#include "OptionPages.h"
#include "ShellFolders.h"
#include "VlFolders.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_ddx.h"

// Two pages edit the attachment folder and the link resolver settings. The attachments page works
// without an exchange step: OnControl and Browse update its members directly, and a second copy of
// the folder remembers what was last stored. The Internet page goes through DoDataExchange, which
// shortens long texts, normalises the result count and checks its range when automatic display is
// on. Both write to the settings store in ApplyChanges, and the attachments page can refuse there.
VL_IMPLEMENT_DYNAMIC(CFileAttachPage, COptionPages)
VL_IMPLEMENT_DYNAMIC(CInternetPage, COptionPages)

namespace {

const char kGeneral[] = "General";
const char kOpenUrl[] = "General\\OpenURL";
// This text and the next are names of stored settings, not messages; rewording them would lose the
// values already saved under them.
const char kAutoName[] = "The Internet Search auto display check box";
const char kCountName[] = "The Internet Search auto display Text box details";
const char kNoFolder[] = "Please select a folder for File Attachments.";

// Accepts 500 to 20000 and otherwise stores and returns 2000. A text such as "abc" parses as 0 and
// is therefore replaced as well.
int MaxTemplateLength() {
    std::string text = optset::GetString(kOpenUrl, "OpenURLMaxLength", "2000");
    long long n = ParseCountText(text);
    if (n < 500 || n > 20000) {
        optset::SetString(kOpenUrl, "OpenURLMaxLength", "2000");
        n = 2000;
    }
    return static_cast<int>(n);
}

// The program-wide auto-display switch and count that online searching starts from.
struct AutoDisplay {
    int enabled = 0;
    long long count = 0;
};
AutoDisplay &ProgramAutoDisplay() {
    static AutoDisplay value;
    return value;
}

} // namespace

// Reads leading digits and stops at the first other character: "12a" gives 12, while "-5" and an
// empty text give 0. Callers cannot tell those from a real 0 and must test for an empty text
// themselves.
long long ParseCountText(const std::string &text) {
    long long n = 0;
    for (char c : text) {
        // The bound stops the loop before overflow: the last step starts from at most
        // 100000000000, so the result stays at or below 1000000000009.
        if (c < '0' || c > '9' || n > 100000000000LL)
            break;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The built-in address applies only when no default is stored in the settings.
std::string DefaultOpenUrlPath() {
    return optset::GetString(kOpenUrl, "DefaultOpenURL", "https://resolver.example.org/openurl");
}

std::string DefaultOpenUrlParams() {
    return "?sid=Orvid:CVN&aufirst=AUFIRST&aulast=AULAST&issn=ISSN&isbn=ISBN&atitle=ATITLE&title=TITLE&"
           "volume=VOLUME&issue=ISSUE&date=DATE&spage=SPAGE&epage=EPAGE";
}

// ---- Attachments ----

CFileAttachPage::CFileAttachPage() : COptionPages(IDD_OPT_ATTACH) {}

BOOL CFileAttachPage::OnInitDialog() {
    COptionPages::OnInitDialog();
    m_enabled = optset::GetInt(kGeneral, "RepositoryEnabled", 0);
    m_stored = optset::GetString(kGeneral, "RepositoryPath", "");
    m_folder = m_stored;
    // This folder is only a proposal: m_stored stays empty until the user applies it.
    if (m_folder.empty()) {
        // The shared documents folder of all users, made when missing.
        std::string shared = vl::os::SharedDocumentsFolder();
        std::error_code ec;
        if (!shared.empty())
            std::filesystem::create_directories(shared, ec);
        // Creation may have failed, so the shared folder is tested again, and without it the box
        // stays empty. The attachments subfolder is named here but not created.
        if (!shared.empty() && std::filesystem::is_directory(shared, ec))
            m_folder = (std::filesystem::path(shared) / "Vellicor 12" / "Attachments").string();
    }
    SetDlgItemText(IDC_ATT_FOLDER, m_folder);
    CheckDlgButton(IDC_ATT_ENABLE, m_enabled);
    EnableFolder();
    return TRUE;
}

void CFileAttachPage::EnableFolder() {
    GetDlgItem(IDC_ATT_BROWSE)->EnableWindow(m_enabled);
    GetDlgItem(IDC_ATT_FOLDER)->EnableWindow(m_enabled);
}

// The current folder is replaced only after the answer has passed both tests, so a cancel or a
// refused folder leaves the page as it was.
void CFileAttachPage::Browse() {
    UiFileRequest req;
    req.kind = UiFileRequest::Folder;
    req.title = "Pick a Directory";
    req.initialDir = m_folder;
    req.owner = GetSafeHwnd();
    UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
    if (!answer.ok || answer.paths.empty())
        return;
    std::string folder = answer.paths.front();
    // Only an absolute path is accepted.
    if (folder.empty() || folder[0] != '/') {
        UiMessageBox(kNoFolder, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // An empty text means the write test found no problem; otherwise the text is shown to the
    // user.
    if (std::string problem = AttachmentFolderWriteProblem(folder); !problem.empty()) {
        UiMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Trailing slashes are dropped but a lone root is kept: "/data/files//" becomes "/data/files",
    // and "/" stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    m_folder = folder;
    SetDlgItemText(IDC_ATT_FOLDER, m_folder);
    MarkModified();
}

bool CFileAttachPage::OnControl(UINT id, int code) {
    if (code == BN_CLICKED) {
        if (id == IDC_ATT_ENABLE) {
            m_enabled = IsDlgButtonChecked(IDC_ATT_ENABLE);
            // Switching attachments off discards a folder that was picked but not applied. With
            // nothing stored yet, the proposal stays in the box.
            if (!m_enabled && !m_stored.empty()) {
                m_folder = m_stored;
                SetDlgItemText(IDC_ATT_FOLDER, m_folder);
            }
            EnableFolder();
            MarkModified();
            return true;
        }
        if (id == IDC_ATT_BROWSE) {
            Browse();
            return true;
        }
    }
    return false;
}

bool CFileAttachPage::ApplyChanges() {
    // Returning before any write keeps the stored settings unchanged when the page is refused.
    if (m_enabled && m_folder.empty()) {
        UiMessageBox(kNoFolder, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    optset::SetInt(kGeneral, "RepositoryEnabled", m_enabled);
    optset::SetString(kGeneral, "RepositoryPath", m_folder);
    // Keeps the copy in step, so switching off later brings back the folder just applied, not an
    // older one.
    m_stored = m_folder;
    return true;
}

// ---- Internet Search ----

CInternetPage::CInternetPage() : COptionPages(IDD_OPT_INTERNET) {
    m_readControlsFirst = true;
    m_applyUnchanged = true; // validates and writes on every apply
    MarkedBy(EN_CHANGE, {IDC_NET_PATH, IDC_NET_PARAMS, IDC_NET_COUNT});
}

BOOL CInternetPage::OnInitDialog() {
    COptionPages::OnInitDialog();
    m_path = optset::GetString(kOpenUrl, "OpenURL", DefaultOpenUrlPath());
    m_params = optset::GetString(kOpenUrl, "OpenURLParams", DefaultOpenUrlParams());
    m_enabled = optset::GetInt(kOpenUrl, "OpenURLEnabled", 0);
    m_auto = optset::GetInt(kOpenUrl, kAutoName, 0);
    m_count = optset::GetString(kOpenUrl, kCountName, "0");
    const long long n = ParseCountText(m_count);
    ProgramAutoDisplay() = {m_auto, n};
    if (n < 1 || n > 1000000)
        optset::SetString(kOpenUrl, kCountName, "100");
    // Must come before EnableFields, which reads the check boxes and not the members.
    UpdateData(FALSE);
    EnableFields();
    return TRUE;
}

// Path and parameters follow the resolver switch, while the count follows only the automatic
// display switch.
void CInternetPage::EnableFields() {
    const bool on = IsDlgButtonChecked(IDC_NET_ENABLE) != 0;
    GetDlgItem(IDC_NET_PATH)->EnableWindow(on);
    GetDlgItem(IDC_NET_PARAMS)->EnableWindow(on);
    GetDlgItem(IDC_NET_COUNT)->EnableWindow(IsDlgButtonChecked(IDC_NET_AUTO) != 0);
}

void CInternetPage::DoDataExchange(CDataExchange *pDX) {
    DDX_Check(pDX, IDC_NET_ENABLE, m_enabled);
    DDX_Check(pDX, IDC_NET_AUTO, m_auto);
    DDX_Text(pDX, IDC_NET_PATH, m_path);
    DDX_Text(pDX, IDC_NET_PARAMS, m_params);
    DDX_Text(pDX, IDC_NET_COUNT, m_count);
    if (pDX->m_bSaveAndValidate) {
        // Texts are cut without a message when saving: the path at 255 characters, the parameters
        // at the configured limit and the count at 10.
        if (m_path.size() > 255)
            m_path.resize(255);
        if (m_params.size() > size_t(MaxTemplateLength()))
            m_params.resize(size_t(MaxTemplateLength()));
        if (m_count.size() > 10)
            m_count.resize(10);
    }
    // Noted before parsing, because an empty text and "0" both give 0 but are handled differently
    // below.
    const bool empty = m_count.empty();
    const long long n = ParseCountText(m_count);
    // The box shows the number that was understood, so "007x" turns into "7". This happens when
    // loading as well as when saving.
    if (!empty)
        m_count = std::to_string(n);
    SetDlgItemText(IDC_NET_COUNT, m_count);
    if (!pDX->m_bSaveAndValidate)
        return;
    // With automatic display off the count is not checked against the range, and an empty one
    // becomes "0" so that a number is still stored.
    if (!m_auto) {
        if (empty) {
            m_count = "0";
            SetDlgItemText(IDC_NET_COUNT, m_count);
        }
        return;
    }
    pDX->PrepareCtrl(IDC_NET_COUNT);
    if (empty) {
        UiMessageBox("Please enter Integer value", MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // Both ends are allowed: 1 and 1000000 pass, 0 and 1000001 do not. The box is reset to "0"
    // before the exchange is failed.
    if (n < 1 || n > 1000000) {
        UiMessageBox("Please enter an integer from 1 and 1000000.", MB_OK | MB_ICONEXCLAMATION);
        m_count = "0";
        SetDlgItemText(IDC_NET_COUNT, m_count);
        pDX->Fail();
    }
}

// Changes only the controls; the members and the stored settings follow at the next save.
// EnableFields has to be called here because checking a box from code does not send a click.
void CInternetPage::RestoreDefaults() {
    CheckDlgButton(IDC_NET_ENABLE, 1);
    SetDlgItemText(IDC_NET_PATH, DefaultOpenUrlPath());
    SetDlgItemText(IDC_NET_PARAMS, DefaultOpenUrlParams());
    CheckDlgButton(IDC_NET_AUTO, 0);
    SetDlgItemText(IDC_NET_COUNT, "100");
    EnableFields();
}

bool CInternetPage::OnControl(UINT id, int code) {
    if (code == BN_CLICKED && (id == IDC_NET_ENABLE || id == IDC_NET_AUTO)) {
        EnableFields();
        if (id == IDC_NET_AUTO)
            MarkModified();
        return true;
    }
    if (code == BN_CLICKED && id == IDC_NET_RESTORE) {
        RestoreDefaults();
        return true;
    }
    return false;
}

bool CInternetPage::ApplyChanges() {
    // A path or parameter text the user has emptied is replaced by its default before it is
    // stored.
    if (m_path.empty())
        m_path = DefaultOpenUrlPath();
    if (m_params.empty())
        m_params = DefaultOpenUrlParams();
    optset::SetString(kOpenUrl, "OpenURL", m_path);
    optset::SetString(kOpenUrl, "OpenURLParams", m_params);
    optset::SetInt(kOpenUrl, "OpenURLEnabled", m_enabled);
    optset::SetInt(kOpenUrl, kAutoName, m_auto);
    // Stores the text as DoDataExchange normalised it, not as it was typed.
    optset::SetString(kOpenUrl, kCountName, m_count);
    return true;
}
