/*
 * Detects which parts of the product can be set up for the current user, then configures or
 * removes them and logs each run. Constructing the state fills in the folders and detections; the
 * caller or RunSilently then sets its switches, and RunConfiguration acts on them. Failures gather
 * in a local list that decides the result and is copied to the caller's list at the end. The WSDL
 * switch lives in a one-line file that is read for the starting state and rewritten whenever the
 * Web Publisher is configured.
 */
#include "ConfigActions.h"

#include <cctype>
#include <fstream>

#include "FileVersion.h"
#include "InstallLog.h"
#include "PenroostSetup.h"
#include "ProductSettings.h"
#include "SetupFiles.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSpawn.h"
#include "WPFolders.h"
#include "WebPublisherSetup.h"

namespace {

constexpr char kSection[] = "General";

const char *YesNo(bool value) { return value ? "Yes" : "No"; }

std::string Lower(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for the negative values that a
    // plain char above 127 can have.
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string WsdlAuthLine(bool on) { return std::string("PerlSetVar WSDL_AUTH \"") + (on ? "1" : "0") + "\""; }

// Order matters here: the log name is set before the first log line, and runningFrom before
// IsProductInstalled, which builds its path from it.
ConfigurationState::ConfigurationState() {
    titleFont.face = "Tahoma";
    titleFont.height = 16;
    titleFont.weight = 700;
    titleFont.charSet = 0; // ANSI
    folders.logFileName = kConfigLogName;
    runningFrom = vl::os::ExecutableFolder();
    // The size test keeps a lone "/" from being trimmed to an empty path.
    while (runningFrom.size() > 1 && runningFrom.back() == '/')
        runningFrom.pop_back();
    folders.programFolder = WithSlash(runningFrom);
    const std::string &log = folders.logFileName;
    AppendLogLine(log, "Running Vellicor Configuration Utility, version 12.0.0.2401.");
    AppendLogLine(log, "Running From: " + runningFrom + ".");
    AppendLogLine(log, std::string("Is Vellicor installed? ") + YesNo(IsProductInstalled()) + ".");
    AppendLogLine(log, std::string("Is Penroost configurable? ") + YesNo(IsAddinConfigurable()) + ".");
    AppendLogLine(log, "Is Word 2007 Installed? No.");
    AppendLogLine(log, std::string("Is Vellicor Web Publisher configurable? ") +
                           YesNo(IsWebPublisherConfigurable()) + ".");
    // Starting from the stored value means that a run which leaves the switch alone writes the
    // same setting back.
    wsdlAuthentication = IsWsdlAuthenticationOn();
    AppendLogLine(log, std::string("Is WSDL Authentication Status On? ") + YesNo(wsdlAuthentication) + ".");
}

// Needs a regular file with readable version data and major version 12; a program of another major
// version beside the utility counts as not installed.
bool ConfigurationState::IsProductInstalled() const {
    const std::string program = runningFrom + "/" + kMainProgram;
    CFileVersionInfo version;
    return vl::os::IsRegularFile(program) && version.Read(program) && version.major == 12;
}

// All four files must be in the shared add-in folder; the first one missing settles the answer.
bool ConfigurationState::IsAddinConfigurable() const {
    const std::string folder = SharedAddinFolder(12) + "/";
    for (const char *name : {kAddinLibrary, kAddinHelper, kOwnTemplates[0], kOwnTemplates[1]})
        if (!vl::os::IsRegularFile(folder + name))
            return false;
    return true;
}

bool ConfigurationState::IsWebPublisherConfigurable() const { return CheckWebPublisherFiles(folders); }

ConfigCommandLine ParseConfigCommandLine(const std::vector<std::string> &args) {
    ConfigCommandLine line;
    for (const std::string &arg : args) {
        // Skips plain words and a lone "/" or "-". For "-ExecRm" the prefix is dropped and the
        // rest lowered to "execrm", which matches below.
        if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-'))
            continue;
        const std::string flag = Lower(arg.substr(1));
        if (flag == "s")
            line.silent = true;
        else if (flag == "execrm")
            line.startMain = true;
    }
    return line;
}

// Empty when the user's tree gives no conf folder; both the reader and the writer of the switch
// test for that.
std::string WsdlAuthPath() {
    const std::string conf = vl::webpublish::UserTreeSub(vl::webpublish::kConf);
    return conf.empty() ? std::string() : conf + "/WSDLAuth.conf";
}

// Only a value of exactly 0 gives false. For PerlSetVar WSDL_AUTH "0" the key is found at 11, `at`
// becomes 20 and then 21 past the space, and the quotes are stripped from the word, leaving 0.
bool IsWsdlAuthenticationOn() {
    const std::string path = WsdlAuthPath();
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (path.empty() || !vl::os::IsRegularFile(path) || !in || !std::getline(in, line))
        return true;
    const size_t key = line.find("WSDL_AUTH");
    if (key == std::string::npos)
        return true;
    // 9 is the length of WSDL_AUTH.
    size_t at = key + 9;
    if (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])))
        return true; // another name that begins the same
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
        ++at;
    std::string word = line.substr(at);
    // Trailing space goes before the quote test, so a carriage return left by a CRLF line end does
    // not hide the closing quote.
    while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back())))
        word.pop_back();
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
        word = word.substr(1, word.size() - 2);
    return word != "0";
}

bool SetWsdlAuthentication(bool on) {
    const std::string path = WsdlAuthPath();
    if (path.empty())
        return false;
    const std::string conf = path.substr(0, path.rfind('/'));
    // A plain file standing where the conf folder belongs would block creating it, so it is
    // deleted first; an existing folder is kept with its contents.
    if (vl::os::PathExists(conf) && !FolderExists(conf))
        DeletePathTree(conf);
    vl::webpublish::CreateFolderPath(conf);
    if (vl::os::PathExists(path))
        DeletePathTree(path);
    return vl::webpublish::WriteFileBytes(path, WsdlAuthLine(on));
}

// No failure returns early: `fail` logs and records it, and the later steps still run.
bool RunConfiguration(ConfigurationState &state, ActionFailures *failures) {
    const std::string &log = state.folders.logFileName;
    ActionFailures met;
    const auto fail = [&log, &met](const std::string &text) {
        AppendLogLine(log, "ERROR: " + text);
        met.AddLogged(text);
    };
    // Each cause keeps its logged mark when copied, so the caller can tell which ones are already
    // in the log.
    const auto done = [&met, failures] {
        if (failures)
            for (const auto &[cause, logged] : met.Causes())
                logged ? failures->AddLogged(cause) : failures->Add(cause);
        return met.Empty();
    };
    // A failed delete counts as a failure only if the marker still reads non-zero; a marker that
    // was never there reads as the default 0 and passes.
    if (state.remove) {
        AppendLogLine(log, "Action: Remove Vellicor components for current user.");
        RemoveOldAddins(state.folders);
        RemoveUserAddinRegistration();
        // A marker that stays would keep the program from asking for the set-up again.
        if (!vl::settings::product::DeleteValue(kSection, "VellicorConfig") &&
            vl::settings::product::GetInt(kSection, "VellicorConfig", 0) != 0)
            fail("Cannot delete the setting VellicorConfig of the user's settings.");
        return done();
    }
    AppendLogLine(log, "Action: Configure Vellicor components for current user.");
    AppendLogLine(log, std::string("Configuring Default Citation Manager for Microsoft Word 2007...") +
                           YesNo(state.defaultCitationManager) + ".");
    // Old add-ins and their registration are cleared before the new preferences are written, so
    // configuring again starts from a clean state.
    RemoveOldAddins(state.folders);
    RemoveUserAddinRegistration();
    state.folders.defaultCitationManager = state.defaultCitationManager ? 1 : 0;
    SetUserAddinPreferences(state.folders);
    // When this is off, the WSDL file is left untouched.
    if (state.configureWebPublisher) {
        AppendLogLine(log, "Configuring Vellicor Web Publisher for current user...");
        ConfigureUserWebPublisher(state.folders, &met);
        AppendLogLine(log, state.wsdlAuthentication ? "Enabling WSDL Authentication..."
                                                    : "Disabling WSDL Authentication...");
        if (!SetWsdlAuthentication(state.wsdlAuthentication))
            fail("Cannot write " + WsdlAuthPath() + ".");
    }
    // Reached even after a Web Publisher failure, so the marker can be written although the
    // function returns false.
    if (!vl::settings::product::WriteInt(kSection, "VellicorConfig", 1) ||
        !vl::settings::product::WriteString(kSection, "Version", "12"))
        fail("Cannot write the settings VellicorConfig and Version of the user's settings.");
    return done();
}

// Overrides the caller's choice of removal, then sets the switches from what is detected now.
bool RunSilently(ConfigurationState &state, ActionFailures *failures) {
    state.remove = false;
    // The citation manager needs its word processor as well as the add-in; this system has none.
    state.defaultCitationManager = state.IsAddinConfigurable() && NoWordProcessor().CitationManagerHostInstalled();
    if (state.IsWebPublisherConfigurable()) {
        state.configureWebPublisher = true;
        // Read again from the file, so a silent run keeps the user's present setting.
        state.wsdlAuthentication = IsWsdlAuthenticationOn();
    }
    return RunConfiguration(state, failures);
}

bool StartMainProgram(const ConfigurationState &state) {
    const std::string program = state.runningFrom + "/" + kMainProgram;
    if (!vl::os::IsRegularFile(program))
        return false;
    return vl::os::StartProgram({program}, state.runningFrom) == 0;
}
