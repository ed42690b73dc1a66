#include "WebPublisherSetup.h"

#include <sys/stat.h>
#include <unistd.h>

#include "InstallLog.h"
#include "InstallerProfile.h"
#include "SetupFiles.h"
#include "TreeWriters.h"
#include "VlFiles.h"
#include "VlSpawn.h"
#include "WPFolders.h"
#include "WPStores.h"

namespace wp = vl::webpublish;

namespace {

std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string Quote(const std::string &text) {
    return "\"" + text + "\"";
}

std::string CommandText(const std::vector<std::string> &argv) {
    std::string text;
    for (const std::string &arg : argv)
        text += (text.empty() ? "" : " ") + Quote(arg);
    return text;
}

// Logs "ERROR: " + text and records it for the caller; false.
bool Error(const std::string &log, const std::string &text, ActionFailures *failures) {
    AppendLogLine(log, "ERROR: " + text);
    AddLoggedFailure(failures, text);
    return false;
}

// A folder of the tree: a file of its name goes first; then the folder is made when missing.
bool MakeTreeFolder(const std::string &log, const std::string &folder, bool logCreated,
                    ActionFailures *failures) {
    if (vl::os::IsRegularFile(folder) || (vl::os::PathExists(folder) && !FolderExists(folder)))
        DeletePathTree(folder);
    wp::CreateFolderPath(folder);
    if (!FolderExists(folder))
        return Error(log, "Cannot create directory " + folder + ".", failures);
    if (logCreated)
        AppendLogLine(log, "INFO: created directory " + folder + ".");
    return true;
}

// Replaces `target` (a file, or a folder with its contents) by a copy of `source`; a missing
// source leaves the target as it was.
const char *const kConfFiles[] = {"httpd.conf", "perl.conf", "WSDLAuth.conf"};

// Replaces `target` (a file, or a folder with its contents) by the shipped file `source` with
// the tree and the installation's Web Publisher folder in place of their markers; a missing
// source leaves the target as it was.
bool InstallConfFile(const std::string &source, const std::string &target, const std::string &tree,
                     const std::string &installDir) {
    if (!vl::os::IsRegularFile(source))
        return false;
    if (!vl::os::IsRegularFile(target))
        DeletePathTree(target);
    return wp::CopyServerConfigFile(source, target, tree, installDir + "/" + kWpHomeFolder);
}

// Runs one of the installation's Perl scripts with the installation folder; its result is
// logged, not acted on (the scripts belong to the web server installation). A web server
// installation that ships no script (the system's own server) needs none.
void RunPerlScript(const std::string &log, const std::string &installDir, const std::string &script,
                   ActionFailures *failures) {
    const std::vector<std::string> argv = {installDir + "/" + kWpPerl,
                                           installDir + "/" + kWpBuildFolder + "/" + script, installDir};
    if (!vl::os::IsRegularFile(argv[1])) {
        AppendLogLine(log, "INFO: No configuration script " + argv[1] + "; the web server needs none.");
        return;
    }
    AppendLogLine(log, "INFO: Current working directory: " + installDir);
    const int status = vl::os::RunProgram(argv, installDir);
    if (status == 0)
        AppendLogLine(log, "INFO: Executed " + CommandText(argv));
    else
        Error(log, CommandText(argv) + " failed (exit status " + std::to_string(status) + ").", failures);
}

// Whether this process can speak to a user service manager of its own: never as root, whose
// manager the service must not use, and only with the user's runtime folder.
bool HasUserManager() {
    const char *runtime = ::getenv("XDG_RUNTIME_DIR");
    return ::geteuid() != 0 && runtime && *runtime;
}

// Runs `systemctl --user ARGS` when a user manager runs; true when it succeeded or there is
// no user manager to tell.
bool TellUserManager(const std::string &log, std::vector<std::string> args, ActionFailures *failures) {
    if (!HasUserManager()) {
        AppendLogLine(log, "INFO: No user service manager is told to " + args.front() +
                               "; a user's manager reads the unit when it starts.");
        return true;
    }
    args.insert(args.begin(), {"systemctl", "--user"});
    const int status = vl::os::RunProgram(args);
    if (status != 0)
        return Error(log, CommandText(args) + " failed (exit status " + std::to_string(status) + ").",
                     failures);
    AppendLogLine(log, "INFO: Executed: " + CommandText(args));
    return true;
}

std::string UnitPath(const InstallerFolders &folders) {
    return folders.commonFilesFolder + kWpUnitFolder + "/" + kWpUnitFile;
}

// A path as one word of a unit's command line.
std::string UnitWord(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

// The product's INSTALLDIR from its hand-over file; empty when there is none.
std::string ProductInstallDir(VlInstallSession *session) {
    if (GetInstallerProperty(session, "ProductCode").empty())
        return {};
    const std::string ini = InstallerIniFor(session);
    return ini.empty() ? std::string() : ReadInstallerValue(ini, "INSTALLDIR");
}

void LogFirewallLeftAlone(const std::string &log, const std::string &program) {
    AppendLogLine(log, "INFO: The firewall is left unchanged for " + program + ".");
}

} // namespace

std::string WebPublisherUnitText(const std::string &server, const std::string &config) {
    return "[Unit]\n"
           "Description=Vellicor Web Publisher\n"
           "ConditionUser=!root\n"
           "\n"
           "[Service]\n"
           "Type=simple\n"
           "ExecStart=" +
           UnitWord(server) + " -f " + UnitWord(config) +
           "\n"
           "\n"
           "[Install]\n"
           "WantedBy=default.target\n";
}

void GetWebPublisherFeatureState(VlInstallSession *session) {
    int installed = kFeatureUnknown, action = kFeatureUnknown;
    const bool known = GetFeatureState(session, "VLWP", installed, action);
    const bool show = known && ((installed == kFeatureAbsent && action == kFeatureLocal) ||
                                (installed == kFeatureLocal && action == kFeatureUnknown));
    SetInstallerProperty(session, "ShowServicePrompt", show ? "yes" : "no");
}

void ConfigureWebPublisher(VlInstallSession *session, ActionFailures *failures) {
    const std::string installDir = ProductInstallDir(session);
    if (installDir.empty())
        return;
    InstallerFolders folders;
    folders.programFolder = WithSlash(installDir);
    const std::string dir = WithoutSlash(installDir);
    for (const char *program : {kWpUserServer, kWpServiceServer})
        LogFirewallLeftAlone(folders.logFileName, dir + "/" + program);
    ConfigureSharedWebPublisher(folders, failures);
}

void RemoveWebPublisherService(VlInstallSession *session, ActionFailures *failures) {
    const std::string installDir = ProductInstallDir(session);
    if (installDir.empty())
        return;
    InstallerFolders folders;
    folders.programFolder = WithSlash(installDir);
    RemoveWebPublisherUnit(folders, failures);
}

bool CheckWebPublisherFiles(const InstallerFolders &folders) {
    const std::string dir = WithoutSlash(folders.programFolder);
    if (dir.empty())
        return false;
    const std::string files[] = {kWpUserServer, kWpServiceServer, std::string(kWpConfFolder) + "/httpd.conf",
                                 std::string(kWpConfFolder) + "/perl.conf",
                                 std::string(kWpConfFolder) + "/WSDLAuth.conf"};
    bool all = true;
    for (const std::string &file : files) {
        if (!vl::os::IsRegularFile(dir + "/" + file)) {
            AppendLogLine(folders.logFileName, "INFO: Cannot find " + dir + "/" + file + ".");
            all = false;
        }
    }
    return all;
}

bool ConfigureUserWebPublisher(const InstallerFolders &folders, ActionFailures *failures) {
    const std::string &log = folders.logFileName;
    const std::string dir = WithoutSlash(folders.programFolder);
    const std::string logs = wp::UserTreeSub(wp::kLogs), conf = wp::UserTreeSub(wp::kConf);
    if (dir.empty())
        return false;
    if (logs.empty())
        return Error(log, "The user's data folder is not known.", failures);
    if (!MakeTreeFolder(log, logs, false, failures) || !MakeTreeFolder(log, conf, false, failures))
        return false;
    for (const char *name : kConfFiles) {
        const std::string target = conf + "/" + name;
        if (!InstallConfFile(dir + "/" + kWpConfFolder + "/" + name, target, wp::UserTreeFolder(), dir))
            return Error(log, "Could not copy " + target + ".", failures);
    }
    // The server reads both at its start: a tree never saved gets the local-only pair.
    if (!wp::WriteUnsavedUserServerConfig(false))
        return Error(log, "Cannot create file " + conf + "/" + wp::kListenConf + " or " + wp::kAuthConf + ".",
                     failures);
    RunPerlScript(log, dir, kWpUserScript, failures);
    if (!wp::WriteProfileString(wp::value::kApachePath, dir + "/" + kWpUserServer) ||
        !wp::WriteProfileString(wp::value::kApplicationPath, dir + "/"))
        return Error(log, "Cannot write the Web Publisher's settings.", failures);
    return true;
}

// The user's set-up's steps for the machine's tree, kept apart: other messages, every copy
// logged, the access files made anew and the service unit after them.
bool ConfigureSharedWebPublisher(const InstallerFolders &folders, ActionFailures *failures) {
    const std::string &log = folders.logFileName;
    const std::string dir = WithoutSlash(folders.programFolder);
    const std::string logs = wp::SharedTreeSub(wp::kLogs), conf = wp::SharedTreeSub(wp::kConf);
    if (dir.empty())
        return false;
    if (logs.empty())
        return Error(log, "The machine's data folder is not known.", failures);
    if (!MakeTreeFolder(log, logs, true, failures) || !MakeTreeFolder(log, conf, true, failures))
        return false;
    for (const char *name : kConfFiles) {
        const std::string source = dir + "/" + kWpConfFolder + "/" + name, target = conf + "/" + name;
        if (!InstallConfFile(source, target, wp::SharedTreeFolder(), dir))
            return Error(log, "Failed to copy file " + source + " to " + target + ".", failures);
        AppendLogLine(log, "INFO: Copied file " + source + " to " + target + ".");
    }
    // The service's first access rules: local clients only, on the loopback address, until
    // the Web Publisher sheet saves the service's own (an open site needs a person's choice).
    for (const char *name : {wp::kAuthConf, wp::kListenConf})
        DeletePathTree(conf + "/" + name);
    if (!wp::WriteUnsavedSharedServerConfig(true))
        return Error(log, "Cannot create file " + conf + "/" + wp::kListenConf + " or " + wp::kAuthConf + ".",
                     failures);
    for (const char *name : {wp::kAuthConf, wp::kListenConf})
        AppendLogLine(log, "INFO: Generated file " + conf + "/" + name + ".");
    RunPerlScript(log, dir, kWpServiceScript, failures);

    // The service: a user unit, written only when the service server is installed; an older
    // unit goes in any case, so a missing server leaves no service behind.
    const std::string server = dir + "/" + kWpServiceServer;
    const std::string unit = UnitPath(folders);
    if (vl::os::PathExists(unit)) {
        TellUserManager(log, {"stop", kWpUnitFile}, failures);
        if (!DeletePathTree(unit))
            return Error(log, "Cannot delete file " + unit + ".", failures);
    }
    if (vl::os::IsRegularFile(server)) {
        const std::string unitFolder = folders.commonFilesFolder + kWpUnitFolder;
        if (!wp::CreateFolderPath(unitFolder) ||
            !wp::WriteFileBytes(unit, WebPublisherUnitText(server, conf + "/httpd.conf")))
            return Error(log, "Cannot create file " + unit + ".", failures);
        AppendLogLine(log, "INFO: Generated service unit: " + unit);
    }
    if (!TellUserManager(log, {"daemon-reload"}, failures))
        return false;

    if (!wp::WriteSharedString(wp::value::kApachePath, server) ||
        !wp::WriteSharedString(wp::value::kApplicationPath, dir + "/"))
        return Error(log, "Cannot write the Web Publisher's shared settings.", failures);
    return true;
}

bool RemoveWebPublisherUnit(const InstallerFolders &folders, ActionFailures *failures) {
    const std::string &log = folders.logFileName;
    const std::string unit = UnitPath(folders);
    if (!vl::os::PathExists(unit))
        return true;
    // A service that does not run answers the stop with success too; a failure is logged
    // and the unit still goes, so no removed product leaves a service behind.
    TellUserManager(log, {"stop", kWpUnitFile}, failures);
    if (!DeletePathTree(unit))
        return Error(log, "Cannot delete file " + unit + ".", failures);
    AppendLogLine(log, "INFO: Removed service unit: " + unit);
    return TellUserManager(log, {"daemon-reload"}, failures);
}
