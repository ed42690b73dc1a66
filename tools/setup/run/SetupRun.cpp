// vl-setup-run: the installer stand-in. It loads the custom-action library, holds the
// property table and the feature states, and runs a list of actions one after another.
// It is the one program that writes machine-wide settings and folders, below --root.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "CustomActionNames.h"
#include "InstallLog.h"
#include "InstallSession.h"
#include "InstallerFrame.h"
#include "SetupRegistry.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlLibrary.h"
#include "VlSplit.h"
#ifdef VL_HAVE_QT
#include "ui_qt_backend.h"
#endif

namespace {

// Printed to standard output by --help, which ends with 0, and to standard error ahead of the
// message for an unknown option, which ends with 2.
constexpr const char kUsage[] =
    "usage: vl-setup-run [--library FILE] [--root DIR] [--property NAME=VALUE]... [--properties FILE]\n"
    "                    [--feature NAME=INSTALLED,REQUESTED]... [--actions FILE] [--print-properties]\n"
    "                    [--record-product] [--forget-product] [--screen] [ACTION...]\n"
    "Runs the installer actions in the order given (the file's first, one a line, '#' begins a comment).\n"
    "Every action runs; one that failed is named with its cause and the run ends with 1.\n"
    "Feature states: absent, local, source or unknown.\n"
    "--record-product writes the product's choices (INSTALLDIR, MOVECONTENT, CITATIONMGR, USERNAME,\n"
    "COMPANYNAME) to its installers key before the actions, as an installer package does;\n"
    "--forget-product deletes that key after them.\n"
    "--screen draws the actions' windows (the content progress with UILevel above 2) on the display.\n"
    "--root DIR puts the machine's settings, data, shared documents and program folders below DIR.\n";

// Returns 2 so that main can end with "return Fail(...)". Each use in main comes before the first
// action, so 2 means that nothing ran, while 1 means that at least one action failed.
int Fail(const std::string &message) {
    std::cerr << "vl-setup-run: " << message << "\n";
    return 2;
}

// The match is exact, upper and lower case included. main asks this for all names before it loads
// the library, so a mistyped name stops the run early.
bool IsKnownAction(const std::string &name) {
    for (std::string_view known : kCustomActionNames)
        if (known == name)
            return true;
    return false;
}

// Lines of a list file without comments and surrounding blanks. False when unreadable.
bool ReadLines(const std::string &path, std::vector<std::string> &lines) {
    std::string data;
    if (!vl::os::IsRegularFile(path) || !vl::os::ReadWholeFile(path, data))
        return false;
    for (std::string_view piece : vl::os::SplitAt(data, "\n")) {
        std::string line(piece);
        // A file with CRLF line ends leaves a '\r' on each piece. It has to go first, because the
        // trim below takes off blanks and tabs alone.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line of blanks gives npos here and is dropped. '#' begins a comment only as the first
        // character that is not blank, so "  A=#1 " is kept and becomes "A=#1".
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#')
            lines.push_back(line.substr(first, line.find_last_not_of(" \t") - first + 1));
    }
    return true;
}

// Takes the four words in lower case only. An unknown word leaves state as it was, so callers must
// look at the result first.
bool ParseState(const std::string &text, int &state) {
    static const std::pair<const char *, int> kStates[] = {{"absent", kFeatureAbsent},
                                                           {"local", kFeatureLocal},
                                                           {"source", kFeatureSource},
                                                           {"unknown", kFeatureUnknown}};
    for (const auto &[name, value] : kStates)
        if (text == name) {
            state = value;
            return true;
        }
    return false;
}

// "NAME=INSTALLED,REQUESTED".
bool SetFeature(CPropertyTable &table, const std::string &text) {
    const size_t eq = text.find('=');
    // The comma is looked for from the '=' on, so a comma in the feature's name does no harm:
    // "A,B=absent,local" has its '=' at 3 and the comma at 10, which gives the name "A,B" and the
    // states absent and local.
    const size_t comma = text.find(',', eq == std::string::npos ? 0 : eq);
    int installed = 0, requested = 0;
    // The position checks must stay ahead of the substr calls, which count on both signs having
    // been found. The second state runs to the end of the text, so "X=local,absent,source" is
    // refused. The table is not touched until both states have been read.
    if (eq == std::string::npos || eq == 0 || comma == std::string::npos ||
        !ParseState(text.substr(eq + 1, comma - eq - 1), installed) ||
        !ParseState(text.substr(comma + 1), requested))
        return false;
    table.SetFeature(text.substr(0, eq), installed, requested);
    return true;
}

// The machine-wide folders below `root`, for this process and the library it loads.
bool UseRoot(const std::string &root) {
    if (root.empty() || root[0] != '/' || !vl::os::IsFolder(root))
        return false;
    // "/" becomes an empty base, so the folders come out as "/opt" and not "//opt"; a root of
    // "/tmp/r" gives "/tmp/r/opt".
    const std::string base = root == "/" ? "" : root;
    static const std::pair<const char *, const char *> kFolders[] = {
        {"VELLICOR_MACHINE_CONFIG_DIR", "/etc/Vellicor"},
        {"VELLICOR_COMMON_DATA_DIR", "/var/lib/Vellicor"},
        {"VELLICOR_SHARED_DIR", "/usr/share/Vellicor"},
        {"VELLICOR_PROGRAM_FILES", "/opt"},
        {"VELLICOR_COMMON_FILES", "/usr/lib"}};
    // The last argument of setenv makes it replace a value that the caller's environment already
    // holds, so --root wins over variables set outside.
    for (const auto &[variable, folder] : kFolders)
        if (::setenv(variable, (base + folder).c_str(), 1) != 0)
            return false;
    return true;
}

// The installers key of the table's product, as the installer package keeps it.
std::string InstallersKey(const CPropertyTable &table) {
    const std::string code = table.Get("ProductCode");
    // A code for which StagingFolderFor has no folder gives an empty key, and main then refuses to
    // record or forget. Without this test an empty code would leave kInstallersFolder and a
    // backslash as the key to write to or delete.
    return StagingFolderFor(code).empty() ? std::string() : std::string(kInstallersFolder) + "\\" + code;
}

} // namespace

// Options, action names, the library's exports and the product key are all checked before the
// first setting is written and the first action runs, so a mistake on the command line leaves no
// half-done installation. New checks belong above the recording step for the same reason.
int main(int argc, char **argv) {
    std::string library = "libvlcustomactions.so";
    std::vector<std::string> actions;
    CPropertyTable table;
    bool printProperties = false, recordProduct = false, forgetProduct = false;
#ifdef VL_HAVE_QT
    // This needs a pass of its own, so that the screen backend is in place before the library is
    // loaded and an action can open a window. It is installed once, however often the option is
    // given. A build without Qt accepts --screen and does nothing for it.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screen") == 0) {
            UiInstallScreenBackend(argc, argv);
            break;
        }
#endif
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Hands out the argument after the current one and moves i on to it, so the main loop does
        // not read the value as an option again. False when the option is the last argument.
        const auto value = [&](std::string &out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--screen") {
            // taken before the options are read
        } else if (arg == "--record-product") {
            recordProduct = true;
        } else if (arg == "--forget-product") {
            forgetProduct = true;
        } else if (arg == "--print-properties") {
            printProperties = true;
        } else if (arg == "--library") {
            if (!value(library) || library.empty())
                return Fail("--library needs a file");
        } else if (arg == "--root") {
            if (!value(v) || !UseRoot(v))
                return Fail("--root needs an existing folder given by its full path");
        } else if (arg == "--property") {
            if (!value(v) || !table.SetFromText(v))
                return Fail("--property needs NAME=VALUE");
        } else if (arg == "--properties") {
            std::vector<std::string> lines;
            if (!value(v) || !ReadLines(v, lines))
                return Fail("cannot read the properties file " + v);
            for (const std::string &line : lines)
                if (!table.SetFromText(line))
                    return Fail("not a NAME=VALUE line in " + v + ": " + line);
        } else if (arg == "--feature") {
            if (!value(v) || !SetFeature(table, v))
                return Fail("--feature needs NAME=INSTALLED,REQUESTED with absent, local, source or unknown");
        } else if (arg == "--actions") {
            if (!value(v) || !ReadLines(v, actions))
                return Fail("cannot read the actions file " + v);
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << kUsage;
            return Fail("unknown option " + arg);
        } else {
            actions.push_back(arg);
        }
    }
    for (const std::string &name : actions)
        if (!IsKnownAction(name))
            return Fail("no installer action named " + name);

    std::string error;
    void *handle = vl::os::LoadSharedLibrary(library, &error);
    if (!handle)
        return Fail("cannot load " + library + ": " + error);
    std::vector<CustomActionFunction> functions;
    // functions[i] belongs to actions[i], and the run loop relies on that to name a failed action.
    // All exports are looked up before one is called, so a missing export cannot stop the run
    // halfway.
    for (const std::string &name : actions) {
        // The cast cannot check the signature: an export has to be declared exactly as
        // CustomActionFunction for the call below to be valid.
        auto function = reinterpret_cast<CustomActionFunction>(vl::os::FindSymbol(handle, name.c_str()));
        if (!function)
            return Fail(library + " does not export " + name);
        functions.push_back(function);
    }
    // Taken before the actions run, so the key that is recorded and the key that is forgotten stay
    // the same even if an action changes ProductCode.
    const std::string installersKey = InstallersKey(table);
    if ((recordProduct || forgetProduct) && installersKey.empty())
        return Fail("--record-product and --forget-product need a ProductCode that is one folder name");
    // A property that was never given is not written at all, whereas one given as "USERNAME="
    // exists in the table and is written with an empty value.
    if (recordProduct)
        for (const char *name : {"INSTALLDIR", "MOVECONTENT", "CITATIONMGR", "USERNAME", "COMPANYNAME"})
            if (table.Has(name))
                setup::WriteText(vl::settings::Root::ClassesRoot, installersKey, name, table.Get(name));
    // Every action runs, as in an installer; each failure an action hands back is reported
    // with its name, and any of them makes the run end with 1.
    int status = 0;
    for (size_t i = 0; i < functions.size(); ++i) {
        // Emptied before and erased after each action, so the cause of one failure is never
        // reported for the next action and the property does not turn up in the --print-properties
        // output.
        table.Set(kActionErrorProperty, "");
        const unsigned result = functions[i](table.Session());
        const std::string failure = table.Get(kActionErrorProperty);
        table.Erase(kActionErrorProperty);
        if (result != 0) {
            std::cerr << "vl-setup-run: " << actions[i] << " returned " << result << "\n";
            status = 1;
        }
        // An action can hand back a cause and still return 0, so the text counts as a failure by
        // itself. One that does both is reported on two lines.
        if (!failure.empty()) {
            std::cerr << "vl-setup-run: " << actions[i] << " failed: " << failure << "\n";
            status = 1;
        }
    }
    if (status != 0)
        std::cerr << "vl-setup-run: the install log is " << vl::os::TempFolder() << kInstallLogName << "\n";
    // Must come after the actions, since they may still read this key: a maintenance run takes the
    // first installation's choices from it.
    if (forgetProduct)
        vl::settings::Store::ForRoot(vl::settings::Root::ClassesRoot)->DeleteKey(installersKey, true);
    // Printed last, so the list shows the values as the actions left them.
    if (printProperties)
        for (const auto &[name, text] : table.Properties())
            std::cout << name << "=" << text << "\n";
    // The pointers in functions lead into the library, so it can be released only after the last
    // call through them.
    vl::os::UnloadSharedLibrary(handle);
    return status;
}
