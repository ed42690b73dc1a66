// File attachments of a reference: the field's links, the name helpers, unique names
// and copies inside the default attachment folder, and opening links safely.
#include "CFileAttachmentList.h"

#include "ShellText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "COptionsPropSheet.h"
#include "ShellRegistrations.h"
#include "ui_app.h"

namespace fs = std::filesystem;

namespace {

// These texts reach the person unchanged: DiskMessage picks one by errno,
// AttachmentFolderWriteProblem returns it and CopyIntoRepository puts it in a message box.
const char kDiskReadOnly[] = "Error: The disk is read-only.\n\nPlease select another location";
const char kDiskFull[] = "Error: The disk is full.\n\nPlease select another location";
const char kDiskError[] = "Error: A disk error has occurred.\n\nPlease select another location";

// Both slashes count as separators, so names are also cut correctly from paths written with
// backslashes.
size_t LastSeparator(const std::string &path) {
    return path.find_last_of("/\\");
}

std::string Join(const std::string &folder, const std::string &name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Any errno not listed, such as ENOENT for a folder that does not exist, falls to the general disk
// error.
const char *DiskMessage(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
        return kDiskReadOnly;
    case ENOSPC:
    case EDQUOT:
        return kDiskFull;
    default:
        return kDiskError;
    }
}

// Creates and removes a file of a unique name in the folder; 0 or the errno.
int WriteTest(const std::string &folder) {
    // mkstemp writes the unique name over the six X's in this buffer, so the string must be
    // modifiable, must end in them, and holds the real name for the unlink below.
    std::string name = Join(folder, "_temp.VL12XXXXXX");
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return errno;
    ::close(fd);
    return ::unlink(name.c_str()) == 0 ? 0 : errno;
}

// True when `inner` names something below `outer` (both absolute and normal).
bool IsInside(const fs::path &inner, const fs::path &outer) {
    // The test goes by whole path elements: "/a/b/c" against "/a/b" gives "c" and passes, while
    // "/a/bc" gives "../bc" and fails. The outer folder itself gives "." and does not count as
    // inside.
    const fs::path rel = inner.lexically_relative(outer);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

// One launcher is shared by the whole program. Being a local static, it is set up on first use,
// and the reference returned lets SetLinkLauncher replace it.
std::function<bool(const std::string &)> &Launcher() {
    static std::function<bool(const std::string &)> launcher = OpenFileWithShell;
    return launcher;
}

LinkOpenResult Launched(const std::string &target) {
    return Launcher()(target) ? LinkOpenResult::Opened : LinkOpenResult::Failed;
}

// Extensions of files that run when the desktop opens them.
bool IsProgramExtension(const std::string &ext) {
    static const char *const kPrograms[] = {".desktop",  ".sh",  ".bash", ".zsh", ".csh", ".py",  ".pl",
                                            ".rb",       ".jar", ".exe",  ".bat", ".cmd", ".com", ".msi",
                                            ".appimage", ".run", ".bin",  ".js",  ".vbs", ".ps1", ".scr",
                                            ".command",  ".lnk", ".pif",  ".wsf", ".hta", ".cpl"};
    // The list is in lower case and includes the dot, so ".SH" matches after lowering and an empty
    // extension matches nothing.
    const std::string e = LowerAscii(ext);
    return std::any_of(std::begin(kPrograms), std::end(kPrograms), [&](const char *p) { return e == p; });
}

// The scheme of a link ("http"), or "" when it has none (a path).
std::string SchemeOf(const std::string &link) {
    const size_t colon = link.find(':');
    // A single letter before the colon is taken as a drive, so "C:\x.pdf" is a path and not a link
    // with the scheme "c".
    if (colon == std::string::npos || colon < 2)
        return {};
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(link[i]);
        // A character that cannot stand in a scheme makes the whole text a path: in "dir/a:b" the
        // slash comes before the colon.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return LowerAscii(link.substr(0, colon));
}

} // namespace

// ---- names ----

std::string CFileAttachmentList::PathOfLink(const std::string &link) {
    std::string path = link;
    // The prefix is removed wherever it stands, not just at the front, and each search starts
    // again from the beginning, so one formed by joining the remains goes too. The 7 must stay
    // equal to the length of kLinkPrefix.
    for (size_t at; (at = path.find(kLinkPrefix)) != std::string::npos;)
        path.erase(at, 7);
    return path;
}

std::string CFileAttachmentList::GetFileNamePart(const std::string &path, bool withExtension) {
    const size_t sep = LastSeparator(path);
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    // Only the last extension is cut: "b.tar.gz" becomes "b.tar". A name whose only dot comes
    // first, such as ".pdf", becomes empty, which IsValidFileName relies on to refuse it.
    if (!withExtension)
        if (const size_t dot = name.rfind('.'); dot != std::string::npos)
            name.resize(dot);
    return name;
}

// The dot is searched in the name part alone, so a dot in a folder name is not mistaken for an
// extension. The result keeps its dot.
std::string CFileAttachmentList::GetExtension(const std::string &path) {
    const std::string name = GetFileNamePart(path, true);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string CFileAttachmentList::GetFolder(const std::string &path) {
    const size_t sep = LastSeparator(path);
    return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

bool CFileAttachmentList::IsValidFileName(const std::string &name) {
    // A name, not a path: no separator at all and not one of the folder names.
    if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        return false;
    const std::string base = GetFileNamePart(name, false);
    if (base.empty() || base.size() > 255 || name.size() > 255)
        return false;
    if (base.find_first_of("*/:<>?\\|") != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    // Device names are compared with the name without its extension and without regard to case, so
    // "con.txt" is refused like "CON".
    static const char *const kDevices[] = {"CLOCK$", "AUX",  "CON",  "NUL",  "PRN",  "COM1", "COM2", "COM3",
                                           "COM4",   "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2",
                                           "LPT3",   "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    return std::none_of(std::begin(kDevices), std::end(kDevices),
                        [&](const char *d) { return EqualNoCaseAscii(base, d); });
}

// ---- field text ----

bool CFileAttachmentList::SetText(const std::string &text) {
    // Only the entries are replaced here; the alias pairs stay as they are.
    m_entries.clear();
    if (text.empty())
        return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        // Empty pieces are skipped, so "a;;b;" gives the two entries "a" and "b", and GetText then
        // writes "a;b".
        if (end > start)
            AddFile(text.substr(start, end - start));
        // When no semicolon is left, end is the text's size, so start goes one past it and the
        // loop ends.
        start = end + 1;
    }
    return true;
}

std::string CFileAttachmentList::GetText() const {
    std::string out;
    for (size_t i = 0; i < m_entries.size(); ++i)
        out += (i ? ";" : "") + m_entries[i];
    return out;
}

std::string CFileAttachmentList::GetEntry(int n) const {
    return n >= 0 && n < GetCount() ? m_entries[size_t(n)] : std::string();
}

// Appends without looking for duplicates; a caller that wants none has to ask IndexOf or
// ContainsEntry first. Returns the new count, so the entry's index is one less, or -1 when the
// list is full.
int CFileAttachmentList::AddFile(const std::string &link) {
    if (GetCount() >= kMaxEntries)
        return -1;
    m_entries.push_back(link);
    // A link that is added again must no longer count as removed, whatever its case.
    std::erase_if(m_removals, [&](const std::string &r) { return EqualNoCaseAscii(r, link); });
    return GetCount();
}

// An index out of range does nothing. Later entries move down by one, so a loop that removes
// several should run from the end.
void CFileAttachmentList::RemoveAt(int n) {
    if (n >= 0 && n < GetCount())
        m_entries.erase(m_entries.begin() + n);
}

int CFileAttachmentList::IndexOf(const std::string &link) const {
    for (int i = 0; i < GetCount(); ++i)
        if (EqualNoCaseAscii(m_entries[size_t(i)], link))
            return i;
    return -1;
}

// Unlike IndexOf, this compares exactly: "A.pdf" and "a.pdf" are different entries here.
bool CFileAttachmentList::ContainsEntry(const std::string &link) const {
    return std::find(m_entries.begin(), m_entries.end(), link) != m_entries.end();
}

// True means that `count` more files do not fit; reaching exactly kMaxEntries is still allowed.
// The number in the message is written out, so it has to be changed together with the constant.
bool CFileAttachmentList::CheckLimit(int count, bool warn) const {
    if (GetCount() + count < kMaxEntries + 1)
        return false;
    if (warn)
        UiMessageBox("Vellicor cannot add more than 45 files to the \"File Attachments\" field.",
                     MB_OK | MB_ICONEXCLAMATION);
    return true;
}

// ---- alias pairs ----

std::string CFileAttachmentList::SecondOf(const std::string &pair) {
    // The last bar divides the pair, so the first half may hold bars itself: "a|b|c" gives "a|b"
    // and "c". Text without a bar counts as a second half with no first.
    const size_t bar = pair.rfind('|');
    return bar == std::string::npos ? pair : pair.substr(bar + 1);
}

std::string CFileAttachmentList::FirstOf(const std::string &pair) {
    const size_t bar = pair.rfind('|');
    return bar == std::string::npos ? std::string() : pair.substr(0, bar);
}

void CFileAttachmentList::AddAlias(const std::string &first, const std::string &second) {
    m_aliases.push_back(first + "|" + second);
}

bool CFileAttachmentList::HasAlias(const std::string &link) const {
    return std::any_of(m_aliases.begin(), m_aliases.end(),
                       [&](const std::string &p) { return EqualNoCaseAscii(SecondOf(p), link); });
}

// Removes just the first pair whose second half matches; a further pair for the same link stays.
void CFileAttachmentList::RemoveAlias(const std::string &link) {
    auto it = std::find_if(m_aliases.begin(), m_aliases.end(),
                           [&](const std::string &p) { return EqualNoCaseAscii(SecondOf(p), link); });
    if (it != m_aliases.end())
        m_aliases.erase(it);
}

// The first pair whose second half matches the entry decides. When the file of its first half is
// missing, the answer is empty, even if the entry's own file exists. With no such pair, the entry
// itself is returned if its file exists.
std::string CFileAttachmentList::LookupAlias(int n, bool wantFirst) const {
    const std::string entry = GetEntry(n);
    for (const std::string &p : m_aliases)
        if (EqualNoCaseAscii(SecondOf(p), entry)) {
            const std::string first = FirstOf(p);
            return AttachmentFileExists(first) ? (wantFirst ? first : SecondOf(p)) : std::string();
        }
    return AttachmentFileExists(entry) ? entry : std::string();
}

// ---- the default attachment folder ----

int CFileAttachmentList::GetRepositoryPath(std::string &link) {
    const int enabled = optset::GetInt("General", "RepositoryEnabled", 0);
    const std::string path = optset::GetString("General", "RepositoryPath", "");
    // `link` is written only when the folder is enabled; otherwise it keeps what the caller passed
    // in. An enabled setting with an empty path still returns 0, so callers should go by the
    // result and not by `link`.
    if (enabled)
        link = kLinkPrefix + path;
    return path.empty() ? 0 : enabled;
}

// Builds the link a file would have in the attachment folder, without touching the disk. With the
// folder "/home/att" and the subfolder "Sub", "/x/paper.pdf" becomes kLinkPrefix followed by
// "/home/att/Sub/paper.pdf".
std::string CFileAttachmentList::RepositoryLinkFor(const std::string &link) const {
    std::string folder;
    GetRepositoryPath(folder);
    if (!m_subfolder.empty())
        folder = Join(folder, m_subfolder);
    return Join(folder, GetFileNamePart(PathOfLink(link), true));
}

// A name is taken when the list, an alias or the disk has it. Only the file name of `link`
// matters, since RepositoryLinkFor replaces its folder. With no attachment folder in use, nothing
// is taken.
bool CFileAttachmentList::HasRepositoryCopy(const std::string &link) const {
    std::string folder;
    if (!GetRepositoryPath(folder))
        return false;
    const std::string copy = RepositoryLinkFor(link);
    if (ContainsEntry(copy) || HasAlias(copy))
        return true;
    std::error_code ec;
    return fs::exists(PathOfLink(copy), ec); // a file the list does not know is taken too
}

// The given name itself is not tried: the first candidate already differs from it. "paper.pdf"
// gives "paper_1.pdf" and, if that is taken, "paper_2.pdf". "paper_7.pdf" gives "paper_8.pdf", or
// "paper_1.pdf" with `restart`. If the rounds run out, the last candidate is returned although it
// is taken.
std::string CFileAttachmentList::MakeUniqueName(const std::string &link, bool restart) const {
    std::string candidate = link;
    bool first = true;
    // Each round moves the number on; a bounded walk ends even on a folder full of names.
    for (int round = 0; round < 100000; ++round) {
        const std::string base = GetFileNamePart(candidate, false);
        const std::string ext = GetExtension(candidate);
        const std::string folder = GetFolder(candidate);
        const size_t bar = base.rfind('_');
        std::string next;
        if (bar == std::string::npos) {
            next = base + "_1";
        } else {
            // What follows the last underscore decides: "paper_" becomes "paper_1", and "paper_x"
            // becomes "paper_x_1" because "x" is no number.
            const std::string suffix = base.substr(bar + 1);
            if (suffix.empty())
                next = base + "1";
            else if (suffix >= "0" && suffix <= "9")
                next = base.substr(0, bar + 1) +
                       std::to_string(first && restart ? 1 : std::strtoll(suffix.c_str(), nullptr, 10) + 1);
            else
                next = base + "_1";
        }
        candidate = (folder.empty() ? std::string() : folder + "/") + next + ext;
        // `restart` may act in the first round only; otherwise each round would produce number 1
        // again and the walk would not advance.
        first = false;
        if (!HasRepositoryCopy(candidate))
            break;
    }
    return GetFileNamePart(candidate, true);
}

bool CFileAttachmentList::CopyIntoRepository(const std::string &source, const std::string &target) const {
    std::string repositoryLink;
    // With no attachment folder in use there is nothing to copy, and that counts as success: true
    // does not prove that a file was written.
    if (!GetRepositoryPath(repositoryLink))
        return true;
    const fs::path from = PathOfLink(source);
    const fs::path to = fs::path(PathOfLink(target)).lexically_normal();
    std::string folder = PathOfLink(repositoryLink);
    // With a trailing slash, parent_path would give the folder itself instead of its parent, and
    // the write test below would look in the wrong place. A lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const fs::path repository = fs::path(folder).lexically_normal();

    // The folder's parent must take files (the folder itself may not exist yet).
    if (std::string problem = AttachmentFolderWriteProblem(repository.parent_path().string());
        !problem.empty()) {
        UiMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Because `to` is already normalized, ".." elements have been resolved: a target
    // "/att/../x.pdf" has become "/x.pdf" and fails IsInside for the repository "/att".
    if (!to.is_absolute() || !IsInside(to, repository) || !IsValidFileName(to.filename().string()))
        return false;
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (ec)
        return false;
    // Through links in the folder the copy could still land outside it.
    const fs::path realFolder = fs::weakly_canonical(to.parent_path(), ec);
    const fs::path realRepository = fs::weakly_canonical(repository, ec);
    // Equality is tested separately because IsInside is false for the folder itself, which is
    // where a copy without a subfolder goes.
    if (ec || !(realFolder == realRepository || IsInside(realFolder, realRepository)))
        return false;
    // The link is rebuilt from the normalized path, so that it is compared with the list in the
    // spelling the copy will really have.
    const std::string targetLink = kLinkPrefix + to.string();
    const bool known = ContainsEntry(targetLink) || HasAlias(targetLink);
    if (fs::exists(to, ec) && !known)
        return false; // a file the list does not know stays as it is
    // Only a file the list or an alias knows is overwritten. For the others, copy_options::none
    // makes the copy fail if the file has appeared since the check above.
    fs::copy_file(from, to, known ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
    return !ec;
}

// ---- free functions ----

std::string AttachmentFolderWriteProblem(const std::string &folder) {
    // The folder is tested by really creating a file in it, so it must exist already; an empty
    // result means that it can be written.
    const int err = WriteTest(folder);
    return err == 0 ? std::string() : DiskMessage(err);
}

// Takes a link with or without the prefix. Symbolic links are followed, and a folder does not
// count as a file.
bool AttachmentFileExists(const std::string &link) {
    std::error_code ec;
    const std::string path = CFileAttachmentList::PathOfLink(link);
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool ResolveShortcut(const std::string &shortcut, std::string &target) {
    target.clear();
    std::error_code ec;
    if (!fs::is_symlink(shortcut, ec))
        return false;
    fs::path to = fs::read_symlink(shortcut, ec);
    if (ec)
        return false;
    // A relative target is meant from the link's own folder, not the current one: "/a/b/l"
    // pointing to "../c" gives "/a/c". Only one level is followed, and the target need not exist.
    if (to.is_relative())
        to = fs::path(shortcut).parent_path() / to;
    target = to.lexically_normal().string();
    return true;
}

bool PrepareAttachmentPath(std::string &path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link with a missing target gets past this test
    // and is refused after ResolveShortcut.
    const fs::file_status link = fs::symlink_status(path, ec);
    if (ec || !fs::exists(link))
        return false;
    if (fs::is_symlink(link)) {
        std::string target;
        if (!ResolveShortcut(path, target) || !fs::exists(target, ec))
            return false;
        path = target;
    }
    // A folder is refused unless its name ends in ".zip". By now `path` may already hold the
    // link's target, even when the answer is false.
    if (fs::is_directory(path, ec) && LowerAscii(CFileAttachmentList::GetExtension(path)) != ".zip")
        return false;
    return true;
}

std::string LinkConversionReportText(int converted, int failed, int references, unsigned &icon) {
    // Negative counts give an empty text and leave `icon` untouched; ShowLinkConversionReport then
    // shows nothing.
    if (converted < 0 || failed < 0 || references < 0)
        return {};
    auto links = [](int n) { return n <= 1 ? " link" : " links"; };
    auto refs = [](int n) { return n <= 1 ? " reference" : " references"; };
    icon = failed > 0 ? MB_ICONEXCLAMATION : MB_ICONINFORMATION;
    std::string text;
    if (converted == 0) {
        if (failed == 0)
            return "No links were converted";
        return "No links were converted.\n\n" + std::to_string(failed) + links(failed) +
               " failed to convert.";
    }
    // For 3 converted, 1 failed and 2 references the text reads "3 links in 2 references were
    // converted to relative links.", then, after a blank line, "1 link failed to convert."
    text = std::to_string(converted) + links(converted);
    if (references != 0)
        text += " in " + std::to_string(references) + refs(references);
    text += std::string(" were converted to relative") + links(converted) + ".";
    if (failed > 0)
        text += "\n\n" + std::to_string(failed) + links(failed) + " failed to convert.";
    return text;
}

void ShowLinkConversionReport(int converted, int failed, int references) {
    unsigned icon = 0;
    const std::string text = LinkConversionReportText(converted, failed, references, icon);
    if (!text.empty())
        UiMessageBox(text, MB_OK | icon);
}

void SetLinkLauncher(std::function<bool(const std::string &)> launcher) {
    // An empty function brings back the default, so Launcher() holds something callable even after
    // a reset.
    Launcher() = launcher ? std::move(launcher) : std::function<bool(const std::string &)>(OpenFileWithShell);
}

LinkOpenResult OpenLinkAsked(const std::string &text) {
    std::string link = text;
    while (!link.empty() && std::isspace(static_cast<unsigned char>(link.front())))
        link.erase(link.begin());
    while (!link.empty() && std::isspace(static_cast<unsigned char>(link.back())))
        link.pop_back();
    // This test must follow the trimming, or a leading space would hide the dash.
    if (link.empty() || link.front() == '-') // never an option of the opener
        return LinkOpenResult::Refused;
    const std::string scheme = SchemeOf(link);
    if (scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto")
        return Launched(link);
    // "file" links and texts without a scheme go on to the path checks below; any other scheme
    // needs a yes, and the preselected button is No.
    if (!scheme.empty() && scheme != "file") {
        if (UiMessageBox("The link \"" + link +
                             "\" is not a web or mail address. Opening it may start a program.\n\nOpen it "
                             "anyway?",
                         MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return LinkOpenResult::Declined;
        return Launched(link);
    }
    std::error_code ec;
    // A relative path is completed from the current folder. The launcher thus gets a full path,
    // which cannot begin with a dash.
    const fs::path path = fs::absolute(CFileAttachmentList::PathOfLink(link), ec).lexically_normal();
    if (ec || !fs::exists(path, ec)) {
        UiMessageBox("The file \"" + path.string() + "\" cannot be found.", MB_OK | MB_ICONEXCLAMATION);
        return LinkOpenResult::Failed;
    }
    struct stat st {};
    // Folders usually carry execute bits too, hence the test for a regular file. stat follows
    // symbolic links, so the mode is that of the target, while the extension below is that of the
    // link's own name.
    const bool executable = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111);
    if ((executable || IsProgramExtension(path.extension().string())) &&
        UiMessageBox("\"" + path.string() +
                         "\" is a program or script: opening it runs it.\n\nOpen it anyway?",
                     MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return LinkOpenResult::Declined;
    return Launched(path.string());
}

bool OpenAttachmentLink(const std::string &link) {
    // Refused, declined and failed all become false here; a caller that has to tell them apart
    // needs OpenLinkAsked.
    return OpenLinkAsked(link) == LinkOpenResult::Opened;
}
