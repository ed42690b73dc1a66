// File types on a freedesktop system, the automation class table, the splash switch and
// shell opening.
#include "ShellRegistrations.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "CZorlSettings.h"
#include "ShellStrings.h"
#include "VlFiles.h"
#include "VlFolders.h"

extern char **environ;

std::string DataHomeFolder() {
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/')
        return xdg;
    return vl::os::HomeFolder() + "/.local/share";
}

std::string DesktopEntryPath() {
    return DataHomeFolder() + "/applications/vellicor.desktop";
}

std::string MimePackagePath() {
    return DataHomeFolder() + "/mime/packages/vellicor.xml";
}

namespace {

// A desktop-entry Exec argument: quoted, with the characters the format reserves escaped.
std::string QuoteExec(const std::string &path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

bool WriteWhenMissing(const std::string &path, const std::string &text) {
    if (vl::os::PathExists(path))
        return false;
    std::string folder = path.substr(0, path.rfind('/'));
    return vl::os::MakeFolders(folder, 0755) && vl::os::WriteFileAtomic(path, text, 0644);
}

} // namespace

namespace {

// The program's four file types: MIME type, glob and comment.
struct FileType {
    const char *mime, *glob, *comment;
};
const FileType kFileTypes[] = {
    {"application/x-vellicor-database", "*.vld", "Vellicor Data File"},
    {"application/x-vellicor-index", "*.vlx", "Vellicor Index File"},
    {"application/x-vellicor-import-filter", "*.cap", "Vellicor Import Filter"},
    {"application/x-vellicor-output-style", "*.os", "Vellicor Output Style"},
};

// The association files of the earlier build named only ".vld": those are replaced, a
// person's own files are not.
bool IsStale(const std::string &path, const std::string &oldMark, const std::string &newMark) {
    std::string text;
    return !vl::os::ReadWholeFile(path, text) ||
           (text.find(oldMark) != std::string::npos && text.find(newMark) == std::string::npos);
}

void WriteAssociation(const std::string &path, const std::string &text, const std::string &oldMark,
                      const std::string &newMark) {
    if (!vl::os::PathExists(path)) {
        WriteWhenMissing(path, text);
    } else if (IsStale(path, oldMark, newMark)) {
        vl::os::WriteFileAtomic(path, text, 0644);
    }
}

std::string DesktopEntry(const std::string &name, const std::string &comment, const std::string &program,
                         const std::string &mimeTypes) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           name + "\nComment=" + comment + "\nExec=" + QuoteExec(program) + " %f\nMimeType=" + mimeTypes +
           "\nCategories=Office;Education;\nTerminal=false\n";
}

} // namespace

int RegisterFileAssociations(CZorlSettings &settings) {
    settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle);

    const std::string program = vl::os::ExecutablePath();
    const std::string mainTypes =
        "application/x-vellicor-database;application/x-vellicor-index;application/x-vellicor-output-style;";
    WriteAssociation(DesktopEntryPath(), DesktopEntry("Vellicor", "Reference manager", program, mainTypes),
                     "MimeType=application/x-vellicor-database;\n", "x-vellicor-output-style");
    // Import filters open in the filter editor beside the program.
    const std::string editor = program.substr(0, program.rfind('/') + 1) + "ostrel";
    WriteWhenMissing(DataHomeFolder() + "/applications/ostrel.desktop",
                     DesktopEntry("Ostrel", "Vellicor import filter editor", editor,
                                  "application/x-vellicor-import-filter;"));
    std::string mime = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const FileType &t : kFileTypes)
        mime += std::string("  <mime-type type=\"") + t.mime + "\">\n    <comment>" + t.comment +
                "</comment>\n    <glob pattern=\"" + t.glob + "\"/>\n  </mime-type>\n";
    mime += "</mime-info>\n";
    WriteAssociation(MimePackagePath(), mime, "<glob pattern=\"*.vld\"/>", "*.os");

    settings.WriteProfileString(shellstr::kSecGeneral, shellstr::kValVersion, "12");
    settings.WriteProfileString(shellstr::kSecReferenceList, shellstr::kValLastDbDestination, "");
    return 0;
}

const std::vector<AutomationClassEntry> &AutomationClasses() {
    static const std::vector<AutomationClassEntry> classes = {
        {"WTServer", "{575B6FE5-477B-4595-A478-9B141A98D86B}", "Vellicor12.AddinServer"},
        {"PNRTMatchCitation", "{39656932-995D-11D0-B5A3-00609715DEB2}", "Vellicor9.MatchCitation"},
        {"PNRTGenerateBibliography", "{39656934-995D-11D0-B5A3-00609715DEB2}",
         "Vellicor9.GenerateBibliography"},
        {"PNRTDataExchange", "{39656936-995D-11D0-B5A3-00609715DEB2}", "Vellicor9.PNRTDataExchange"},
        {"CImportTaggedFile", "{5DF33161-A710-11D2-B798-006008A571B3}", "Vellicor9.ImportTaggedFile"},
        {"CImportTaggedReference", "{5DF33163-A710-11D2-B798-006008A571B3}",
         "Vellicor9.ImportTaggedReference"},
        {"CImportTaggedStream", "{5DF33165-A710-11D2-B798-006008A571B3}", "Vellicor9.ImportTaggedStream"},
    };
    return classes;
}

namespace {
std::vector<AutomationRegistrar> &Registrars() {
    static std::vector<AutomationRegistrar> registrars;
    return registrars;
}
} // namespace

void AddAutomationRegistrar(AutomationRegistrar registrar) {
    Registrars().push_back(std::move(registrar));
}

void RunAutomationRegistrars(const std::string &busName, const std::vector<std::string> &command) {
    for (const AutomationRegistrar &r : Registrars())
        r(busName, command);
}

bool OpenFileWithShell(const std::string &pathOrLink) {
    if (pathOrLink.empty())
        return false;
    // The text is one argument of its own: never parsed by a shell.
    std::string opener = "xdg-open";
    std::string arg = pathOrLink;
    char *argv[] = {opener.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
