// The version-7 importer: its dialogs, the one-step transfer and the OEM copy.
#include "PombixVl7.h"

#include "BusContract.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <mutex>

#include "PombixFactory.h"
#include "VlCodePage.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "ui_context.h"
#include "ui_listctrls.h"
#include "ui_prompt.h"
#include "ui_strings.h"

namespace pombix {

namespace {

// Hands a tagged file to a version-7 database in one step. Connect loads the program path and the
// switches from the settings, the Choose methods ask and remember, the Set methods fill the
// importer, and ImportNext then does the whole transfer. It either calls the automation server or
// appends the file to a text file in the database's folder. The two dialogs at the end edit the
// stored options and pick a database, which is a folder with four data files. Failures are shown
// to the user where they occur and recorded with MarkFailed.
constexpr const char *kProgramFilter = "Programs (*.exe)|*.exe|All Files (*.*)|*.*||";
constexpr const char *kNotFoundText =
    "%1\nCannot find this file.\nPlease verify that the correct path and file name "
    "are given.";

std::string Lower(std::string s) {
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EndsWithNoCase(const std::string &text, const std::string &end) {
    // The length test comes first, or a short text would make the pointer start before its
    // beginning.
    return text.size() >= end.size() && strcasecmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

// Closes a descriptor when it goes.
struct Fd {
    // Negative means the open failed and there is nothing to close. Do not copy an Fd: both copies
    // would close the same descriptor.
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

// A write may take fewer bytes than offered, so the loop goes on from where it stopped, and an
// interrupted call is repeated. Callers read errno after a false answer, so nothing may disturb it
// before the return.
bool WriteAll(int fd, const unsigned char *data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w, n -= size_t(w);
    }
    return true;
}

// Gives 0 at the end of the file and a negative number on an error, with errno set. A short read
// is normal and does not mean the end.
ssize_t ReadSome(int fd, unsigned char *data, size_t n) {
    ssize_t r;
    do
        r = ::read(fd, data, n);
    while (r < 0 && errno == EINTR);
    return r;
}

} // namespace

// ---- database folders ----

bool IsVl7DatabaseName(const std::string &name) {
    const std::string lower = Lower(name);
    // The first ".vl" must also be the last three characters, with something before it. "Refs.VL"
    // passes (4 is 7 - 3); ".vl" alone and "a.vlx.vl" do not.
    return lower.size() > 3 && lower.find(".vl") == lower.size() - 3;
}

std::string Vl7DatabaseFolder(const std::string &path) {
    std::string p = path;
    // Closing slashes go before the test, or "/data/Refs.VL/" would not end in the extension and
    // would get a second one. "/data/refs" gains ".vl", while "/data/Refs.VL" has it at 10, which
    // is 13 - 3, and stays.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (Lower(p).find(".vl") != (p.size() >= 3 ? p.size() - 3 : std::string::npos))
        p += ".vl";
    return p;
}

bool IsValidVl7Database(const std::string &path) {
    if (path.empty())
        return false;
    // The path may come with or without the extension. Only the presence of all four files is
    // tested, not what is in them.
    const std::string folder = Vl7DatabaseFolder(path) + "/";
    for (const char *f : {"vellicor1.dat", "vellicor2.dat", "vellicor3.dat", "vellicor4.dat"})
        if (!vl::os::IsRegularFile(folder + f))
            return false;
    return true;
}

// ---- the OEM copy ----

const unsigned char *OemTable() {
    static unsigned char table[256];
    static std::once_flag once;
    // Built by the first caller; others arriving meanwhile wait until the table is complete.
    std::call_once(once, [] {
        for (int b = 0; b < 256; ++b) {
            const char in = char(b);
            std::u16string wide;
            std::string out;
            bool lossy = false;
            vl::os::NarrowToWide(vl::os::kCodePageAnsi, std::string_view(&in, 1), wide);
            vl::os::WideToNarrow(vl::os::kCodePageOem, wide, out, &lossy);
            // A byte with no exact counterpart, or with one of several bytes, becomes "?". One
            // byte in is thus always one byte out, and a chunk can be converted in place.
            table[b] = (lossy || out.size() != 1) ? '?' : static_cast<unsigned char>(out[0]);
        }
        // Passed through unchanged. This must follow the loop, which fills the same entry.
        table[0x87] = 0x87;
    });
    return table;
}

// Takes the error number as an argument, so a caller can save errno before its clean-up changes
// it. The disk-full text has no placeholder, so the path does not appear in it.
void ReportFileError(int error, const std::string &path, bool writing) {
    std::string text;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        text = kNotFoundText;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
        text = writing ? "Unable to write to %1, it is read-only or opened by someone else."
                       : "Unable to read from %1, it is opened by someone else.";
        break;
    case ENOSPC:
    case EDQUOT:
        text = "Destination disk drive is full.";
        break;
    default:
        text = writing ? "An unexpected error occurred while writing %1."
                       : "An unexpected error occurred while reading %1.";
    }
    ShowMessage(FormatPlaceholders(text, {path}), MB_OK | MB_ICONEXCLAMATION);
}

// Returns the path of a new temporary file that the caller must delete. Empty text means failure,
// and the user has already been told.
std::string CopyToOemCodePage(const std::string &source) {
    Fd in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        ReportFileError(errno, source, false);
        return {};
    }
    std::string copy = vl::os::TempFolder() + "tdXXXXXX";
    // mkostemp writes the name it chose over the six X's, so from here on `copy` is the real path.
    Fd out{::mkostemp(copy.data(), O_CLOEXEC)};
    if (out.fd < 0) {
        ReportFileError(errno, copy, true);
        return {};
    }
    const unsigned char *table = OemTable();
    std::vector<unsigned char> chunk(kCopyChunk);
    for (;;) {
        const ssize_t n = ReadSome(in.fd, chunk.data(), chunk.size());
        // An empty source ends here at once and still gives a valid path, to an empty copy.
        if (n == 0)
            return copy;
        // Saved for the case of a failed read. A failed write is reported from the errno that
        // WriteAll leaves.
        const int error = errno;
        if (n > 0) {
            std::transform(chunk.begin(), chunk.begin() + n, chunk.begin(),
                           [table](unsigned char c) { return table[c]; });
            if (WriteAll(out.fd, chunk.data(), size_t(n)))
                continue;
        }
        // A copy that stopped half-way would hand the server part of the file: none at all.
        ReportFileError(n < 0 ? error : errno, n < 0 ? source : copy, n >= 0);
        ::unlink(copy.c_str());
        return {};
    }
}

// ---- the importer ----

std::string AskForVl7Program(const std::string &folder, const std::string &fileName) {
    UiFileRequest req;
    req.kind = UiFileRequest::Open;
    req.title = "Locate Vellicor Program";
    req.fileName = fileName;
    req.filter = kProgramFilter;
    req.defaultExt = "exe";
    req.initialDir = folder;
    if (CWnd *owner = ForegroundWindow())
        req.owner = owner->GetSafeHwnd();
    UiFileAnswer a = UiContext::Get().Prompts().ChooseFile(req);
    // Cancel gives empty text: Connect then fails, and the options dialog keeps the path it had.
    return a.ok && !a.paths.empty() ? ShortForm(a.paths[0]) : std::string();
}

std::string CPombixVellicor7::ProgramFolder() const {
    // Reads the stored path rather than m_program, so the file questions find the folder even
    // before Connect.
    const std::string program = ReadSetting(kVl7Subkey, "Application Path");
    return !program.empty() && vl::os::IsRegularFile(program) ? FolderOf(program) : std::string();
}

int32_t CPombixVellicor7::Connect() {
    return Guarded<int32_t>(0, [this]() -> int32_t {
        m_program = ReadSetting(kVl7Subkey, "Application Path");
        // The user is asked only when no program is stored or the stored one is gone. Cancel ends
        // Connect with 0 and leaves the setting as it was.
        if (m_program.empty() || !vl::os::IsRegularFile(m_program)) {
            const std::string chosen = AskForVl7Program("", "Winvl.exe");
            if (chosen.empty())
                return 0;
            m_program = chosen;
            WriteSetting(kVl7Subkey, "Application Path", m_program);
        }
        // A switch that was never stored reads as 0 and is therefore off.
        m_edit = ReadSettingNumber(kVl7Subkey, "Edit References") != 0;
        m_show = ReadSettingNumber(kVl7Subkey, "Show Results") != 0;
        m_deferred = ReadSettingNumber(kVl7Subkey, "Use Deferred Storage") != 0;
        return 1;
    });
}

// On OK the dialog itself has written the settings and updated this importer, so only the answer
// is left to return.
int32_t CPombixVellicor7::EditOptions() {
    return Guarded<int32_t>(0, [this] {
        CExportOptionsDlg dlg(*this, ForegroundWindow());
        return dlg.DoModal() == IDOK ? 1 : 0;
    });
}

// Remembers the choice and fills the buffer, but leaves m_database alone; the caller must pass the
// path back through SetDatabase.
int32_t CPombixVellicor7::ChooseDatabase(char *buffer) {
    return Guarded<int32_t>(0, [this, buffer] {
        CVl7DatabaseFileDlg dlg(ReadSetting(kVl7Subkey, "Database"), ForegroundWindow());
        if (dlg.DoModal() != IDOK)
            return 0;
        WriteSetting(kVl7Subkey, "Database", dlg.Result());
        CopyToBuffer(buffer, kPathBufferSize, dlg.Result());
        return 1;
    });
}

// Null is kept as empty text. The path is not checked here, so a wrong one shows only during the
// import.
int32_t CPombixVellicor7::SetDatabase(const char *path) {
    m_database = ShortForm(path ? path : "");
    return 1;
}
int32_t CPombixVellicor7::SetDefinition(const char *path) {
    m_definition = ShortForm(path ? path : "");
    return 1;
}
int32_t CPombixVellicor7::SetTaggedFile(const char *path) {
    m_taggedFile = ShortForm(path ? path : "");
    return 1;
}

// Shares its work with ChooseTaggedFile, but under a setting of its own, so each question
// remembers its own last file.
int32_t CPombixVellicor7::ChooseDefinition(char *buffer) {
    return ChooseInCaptureFolder(buffer, "Capture Definition", "Select Capture Definition",
                                 "Capture Definitions (*.cap)|*.cap|All Files (*.*)|*.*||", "cap");
}

int32_t CPombixVellicor7::ChooseTaggedFile(char *buffer) {
    return ChooseInCaptureFolder(buffer, "Import File", "Select Tagged Import File",
                                 "Tagged Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", "txt");
}

int32_t CPombixVellicor7::ChooseInCaptureFolder(char *buffer, const char *value, const char *title,
                                                const char *filter, const char *ext) {
    return Guarded<int32_t>(0, [this, buffer, value, title, filter, ext] {
        FileQuestion q;
        q.subkey = kVl7Subkey, q.value = value, q.title = title;
        q.filter = filter, q.ext = ext;
        // Used only while nothing is stored for this question. The closing slash makes
        // StandardFileChoice take all of it as folder: a program in "/opt/v/" gives
        // "/opt/v/Capture/" and no suggested name.
        q.defaultFolder = ProgramFolder().empty() ? std::string() : ProgramFolder() + "Capture/";
        q.shortForm = true;
        return StandardFileChoice(q, buffer) ? 1 : 0;
    });
}

// Returns 0 whether or not the transfer worked, because no further step follows. A failure is
// known from MarkFailed alone, and no exception leaves this method.
int32_t CPombixVellicor7::ImportNext() {
    try {
        // The deferred file takes its data without a definition, so any definition but a bare
        // "merge.dat" goes to the server even when the switch is on. "/x/merge.dat" does not count
        // as bare.
        if (m_deferred && (m_definition.empty() || strcasecmp(m_definition.c_str(), "merge.dat") == 0))
            TransferDeferred();
        else
            TransferByServer();
    } catch (...) {
        ReportCurrentException();
        MarkFailed();
    }
    return 0;
}

void CPombixVellicor7::TransferByServer() {
    std::string tagged = m_taggedFile, oemCopy;
    // Definitions of the Z39.50 component read OEM text.
    if (EndsWithNoCase(m_definition, "\\frwg") || EndsWithNoCase(m_definition, "/frwg")) {
        oemCopy = CopyToOemCodePage(m_taggedFile);
        if (oemCopy.empty()) {
            MarkFailed();
            return;
        }
        tagged = oemCopy;
    }
    // Deletes the temporary copy on every way out, exceptions included, but only after the server
    // call has ended. It refers to oemCopy and so must be declared after it.
    struct RemoveCopy {
        const std::string &path;
        ~RemoveCopy() {
            if (!path.empty())
                ::unlink(path.c_str());
        }
    } removeCopy{oemCopy};

    CBasePtr<vlcom::IDispatch> obj;
    const HRESULT hr = vlcom::ComCreateInstance(kVl7Server, obj.Out());
    // A success status without an object counts as failure too.
    if (vlcom::Failed(hr) || !obj) {
        ShowMessage(DescribeStatus(hr), MB_OK | MB_ICONEXCLAMATION);
        MarkFailed();
        return;
    }
    vlcom::CDispatchDriver server;
    server.Attach(obj.Detach());
    // The arguments have no names, so their order is the contract: program, database, tagged file,
    // definition, then the two switches as 16-bit numbers.
    std::vector<vlcom::Variant> args = {
        vlcom::Variant::Str(ShortForm(m_program)), vlcom::Variant::Str(ShortForm(m_database)),
        vlcom::Variant::Str(ShortForm(tagged)),    vlcom::Variant::Str(ShortForm(m_definition)),
        vlcom::Variant::I2(m_edit ? 1 : 0),        vlcom::Variant::I2(m_show ? 1 : 0)};
    vlcom::Variant result;
    vlcom::ExcepInfo error;
    const HRESULT call =
        server.Invoke(vlbus::OlderImport::kImportTaggedFile, vlcom::DISPATCH_METHOD, args, &result, &error);
    // Tested before the general failure, which would match as well. Only this branch keeps the
    // server's own words, since ReportCurrentException shows the text of a ServerError but not of
    // a runtime_error.
    if (call == vlcom::DISP_E_EXCEPTION)
        throw ServerError(error.description.empty() ? DescribeStatus(error.scode) : error.description);
    if (vlcom::Failed(call))
        throw std::runtime_error(vlcom::HResultText(call));
}

void CPombixVellicor7::TransferDeferred() {
    Fd in{::open(m_taggedFile.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        ReportFileError(errno, m_taggedFile, false);
        MarkFailed();
        return;
    }
    const std::string deferred = Vl7DatabaseFolder(m_database) + "/auddrs.txt";
    // Opened without truncation, because exports from earlier transfers must stay. The file is
    // created when it is not there yet.
    Fd out{::open(deferred.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)};
    if (out.fd < 0) {
        ReportFileError(errno, deferred, true);
        MarkFailed();
        return;
    }
    // Moves to the end for appending and also notes the old length for undoing. If a file of 1000
    // bytes fails after 300 more, it is cut back to 1000.
    const off_t earlier = ::lseek(out.fd, 0, SEEK_END);
    std::vector<unsigned char> chunk(kCopyChunk);
    for (;;) {
        const ssize_t n = ReadSome(in.fd, chunk.data(), chunk.size());
        if (n == 0)
            break;
        if (n > 0 && WriteAll(out.fd, chunk.data(), size_t(n)))
            continue;
        // Saved before ftruncate, which can change errno.
        const int error = errno;
        // The file holds whole transfers only: what this one appended goes again.
        if (earlier >= 0)
            (void)!::ftruncate(out.fd, earlier);
        // A negative n means that reading the tagged file failed; otherwise it was the write to
        // the deferred file.
        ReportFileError(error, n < 0 ? m_taggedFile : deferred, n >= 0);
        MarkFailed();
        return;
    }
    ShowMessage(FormatPlaceholders("Successful export to deferred storage file : %1", {deferred}),
                MB_OK | MB_ICONINFORMATION);
}

// The create function in the "Vellicor 7" row of the destination table.
IPombixTarget *NewVl7() {
    return NewTarget<CPombixVellicor7>();
}

// ---- Export Options ----

void CExportOptionsDlg::RegisterTemplate() {
    // Each constructor calls this, so the template is registered only the first time.
    if (UiDialogTemplates::Instance().Find(IDD_EXPORT_OPTIONS))
        return;
    UiDlgTemplate t{.id = IDD_EXPORT_OPTIONS, .caption = "Export Options", .cx = 223, .cy = 86};
    t.Add(UiControlKind::CheckBox, IDC_EDIT_REFERENCES, "Ed&it References During Export", 7, 7, 150, 10,
          WS_TABSTOP)
        .Add(UiControlKind::CheckBox, IDC_SHOW_RESULTS, "&Show Export Results on Completion", 7, 21, 150, 10,
             WS_TABSTOP)
        .Add(UiControlKind::CheckBox, IDC_DEFERRED, "&Use Deferred Storage", 7, 35, 150, 10, WS_TABSTOP)
        .Add(UiControlKind::Static, 0xFFFF, "Program Location:", 7, 52, 80, 8)
        .Add(UiControlKind::Edit, IDC_PROGRAM_PATH, "", 7, 63, 185, 13, WS_TABSTOP | WS_BORDER)
        .Add(UiControlKind::PushButton, IDC_BROWSE, "...", 196, 63, 20, 13, WS_TABSTOP)
        .Add(UiControlKind::DefPushButton, IDOK, "OK", 166, 7, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 166, 25, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(t));
}

// Keeps a reference to the importer, which must outlive the dialog; EditOptions runs the dialog
// within one call on it.
CExportOptionsDlg::CExportOptionsDlg(CPombixVellicor7 &importer, CWnd *owner)
    : CDialog(IDD_EXPORT_OPTIONS, owner), m_importer(importer) {
    RegisterTemplate();
    MapCommand(IDC_BROWSE, [this] { OnBrowse(); });
}

BOOL CExportOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The stored values, not the importer's current ones.
    CheckDlgButton(IDC_EDIT_REFERENCES, ReadSettingNumber(kVl7Subkey, "Edit References") != 0);
    CheckDlgButton(IDC_SHOW_RESULTS, ReadSettingNumber(kVl7Subkey, "Show Results") != 0);
    CheckDlgButton(IDC_DEFERRED, ReadSettingNumber(kVl7Subkey, "Use Deferred Storage") != 0);
    // With a definition set the box cannot be changed, but it still shows the stored value, and
    // OnOK writes that value back.
    if (CWnd *deferred = GetDlgItem(IDC_DEFERRED))
        deferred->EnableWindow(!m_importer.HasDefinition());
    std::string program = ReadSetting(kVl7Subkey, "Application Path");
    if (program.size() > kPathBufferSize)
        program.resize(kPathBufferSize);
    SetDlgItemText(IDC_PROGRAM_PATH, program);
    return TRUE;
}

void CExportOptionsDlg::OnBrowse() {
    const std::string text = GetDlgItemText(IDC_PROGRAM_PATH);
    // A field without a slash gives an empty start folder. The choice only fills the field;
    // nothing is stored before OK.
    const std::string chosen = AskForVl7Program(FolderOf(text), "winvl.exe");
    if (!chosen.empty())
        SetDlgItemText(IDC_PROGRAM_PATH, chosen);
}

void CExportOptionsDlg::OnOK() {
    const std::string program = GetDlgItemText(IDC_PROGRAM_PATH);
    // Tested before anything is written, so a refused OK changes neither settings nor importer and
    // leaves the dialog open.
    if (program.empty() || !vl::os::IsRegularFile(program)) {
        ShowMessage(FormatPlaceholders(kNotFoundText, {program}), MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(IDC_PROGRAM_PATH));
        return;
    }
    const bool edit = IsDlgButtonChecked(IDC_EDIT_REFERENCES) != 0;
    const bool show = IsDlgButtonChecked(IDC_SHOW_RESULTS) != 0;
    const bool deferred = IsDlgButtonChecked(IDC_DEFERRED) != 0;
    WriteSettingNumber(kVl7Subkey, "Edit References", edit ? 1 : 0);
    WriteSettingNumber(kVl7Subkey, "Show Results", show ? 1 : 0);
    WriteSettingNumber(kVl7Subkey, "Use Deferred Storage", deferred ? 1 : 0);
    WriteSetting(kVl7Subkey, "Application Path", program);
    // Gives the importer the same values at once, so they apply without another Connect.
    m_importer.SetOptions(program, edit, show, deferred);
    EndDialog(IDOK);
}

// ---- the database picker ----

void CVl7DatabaseFileDlg::RegisterTemplate() {
    if (UiDialogTemplates::Instance().Find(IDD_VL7_DATABASE))
        return;
    UiDlgTemplate t{.id = IDD_VL7_DATABASE, .caption = "Select Vellicor Database", .cx = 250, .cy = 150};
    t.Add(UiControlKind::Static, IDC_DB_FOLDER, "", 7, 7, 236, 8)
        .Add(UiControlKind::Static, 0xFFFF, "Database &name:", 7, 20, 110, 8)
        .Add(UiControlKind::Edit, IDC_DB_NAME, "", 7, 30, 110, 13, WS_TABSTOP | WS_BORDER)
        .Add(UiControlKind::ListBox, IDC_DB_FILES, "", 7, 46, 110, 78,
             LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | WS_BORDER)
        .Add(UiControlKind::Static, 0xFFFF, "&Folders:", 125, 20, 60, 8)
        .Add(UiControlKind::ListBox, IDC_DB_FOLDERS, "", 125, 30, 118, 94,
             LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | WS_BORDER)
        .Add(UiControlKind::DefPushButton, IDOK, "OK", 137, 129, 50, 14, WS_TABSTOP)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 193, 129, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(t));
}

CVl7DatabaseFileDlg::CVl7DatabaseFileDlg(const std::string &stored, CWnd *owner)
    : CDialog(IDD_VL7_DATABASE, owner) {
    RegisterTemplate();
    std::string file;
    SplitPath(stored, m_folder, file);
    // A stored folder that has since gone is replaced by the current one, while the stored name is
    // still suggested.
    if (m_folder.empty() || !vl::os::IsFolder(m_folder))
        m_folder = vl::os::CurrentFolder();
    // The name without its extension.
    const size_t dot = file.find_last_of('.');
    m_initialName = dot == std::string::npos ? file : file.substr(0, dot);
    MapNotify(IDC_DB_FILES, LBN_SELCHANGE, [this] {
        auto *files = DynamicDowncast<CListBox>(GetDlgItem(IDC_DB_FILES));
        if (files && files->GetCurSel() >= 0)
            SetName(files->GetText(files->GetCurSel()));
    });
    // The selection change has already put the name into the edit field, which is where OnOK
    // looks.
    MapNotify(IDC_DB_FILES, LBN_DBLCLK, [this] { OnOK(); });
    MapNotify(IDC_DB_FOLDERS, LBN_DBLCLK, [this] {
        auto *folders = DynamicDowncast<CListBox>(GetDlgItem(IDC_DB_FOLDERS));
        if (!folders || folders->GetCurSel() < 0)
            return;
        const std::string name = folders->GetText(folders->GetCurSel());
        // Relies on OpenFolder having removed the closing slash: from "/data/refs" the parent is
        // "/data", but from "/data/refs/" it would be the same folder again.
        OpenFolder(name == ".." ? std::filesystem::path(m_folder).parent_path().string()
                                : m_folder + "/" + name);
    });
}

BOOL CVl7DatabaseFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Must follow the base call, since the lists it fills have to exist. The name is set
    // separately because OpenFolder does not touch it.
    OpenFolder(m_folder);
    SetName(m_initialName);
    return TRUE;
}

void CVl7DatabaseFileDlg::SetName(std::string text) {
    // One closing dot is dropped: "Refs." becomes "Refs".
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    SetDlgItemText(IDC_DB_NAME, text);
}

void CVl7DatabaseFileDlg::OpenFolder(const std::string &folder) {
    // The argument can be m_folder itself, as in OnInitDialog, so the work is done on a copy.
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    m_folder = f;
    SetDlgItemText(IDC_DB_FOLDER, m_folder);
    auto *files = DynamicDowncast<CListBox>(GetDlgItem(IDC_DB_FILES));
    auto *folders = DynamicDowncast<CListBox>(GetDlgItem(IDC_DB_FOLDERS));
    if (!files || !folders)
        return;
    files->ResetContent();
    folders->ResetContent();
    if (m_folder != "/")
        folders->AddString("..");
    std::error_code ec;
    // The error-code forms do not throw: an unreadable folder just leaves the lists short. Each
    // entry has its own error code, so one bad entry is skipped without ending the loop.
    for (auto it = std::filesystem::directory_iterator(m_folder, ec); !ec && it != std::filesystem::end(it);
         it.increment(ec)) {
        std::error_code dirEc;
        if (!it->is_directory(dirEc))
            continue;
        const std::string name = it->path().filename().string();
        // Database folders go to the name list without their extension, "Refs.vl" as "Refs"; other
        // folders are there to be opened.
        if (IsVl7DatabaseName(name))
            files->AddString(name.substr(0, name.size() - 3));
        else
            folders->AddString(name);
    }
}

void CVl7DatabaseFileDlg::OnOK() {
    const std::string text = GetDlgItemText(IDC_DB_NAME);
    if (text.empty())
        return;
    std::string candidate = text;
    // A name without a slash belongs to the folder shown: "Refs" in "/data" becomes
    // "/data/Refs.vl". Text with a slash is used as typed.
    if (text.find('/') == std::string::npos) {
        candidate = m_folder + (m_folder.back() == '/' ? "" : "/") + text;
        if (std::filesystem::path(text).extension().empty())
            candidate += ".vl";
    }
    if (IsValidVl7Database(candidate)) {
        // Stores the folder form with its extension, whichever way the name was typed;
        // ChooseDatabase passes this on.
        m_result = Vl7DatabaseFolder(candidate);
        EndDialog(IDOK);
        return;
    }
    // Not a database: a folder typed or chosen is opened instead.
    for (const std::string &folder : {candidate, text[0] == '/' ? text : m_folder + "/" + text}) {
        // The database form is tried first, then the text as typed: for "notes" in "/data",
        // "/data/notes.vl" and then "/data/notes". Opening one empties the name, and the dialog
        // stays for the next choice.
        if (vl::os::IsFolder(folder)) {
            OpenFolder(folder);
            SetName("");
            return;
        }
    }
    ShowMessage("Invalid Vellicor Database");
}

} // namespace pombix
