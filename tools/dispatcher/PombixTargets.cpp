// The destination table and its availability probes.
#include "PombixTargets.h"

#include <strings.h>

#include <fstream>

#include "ComRuntime.h"
#include "PombixImporters.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSettings.h"

namespace pombix {

namespace vs = vl::settings;

namespace {

// Decides which destination programs can be offered on this machine. Each table row joins a name
// and a create function with the kind of probe it needs, and IsAvailable runs that probe. The
// probes read the classes root, the automation layer's registrations or the machine's settings
// file afresh each time, so a program installed meanwhile is noticed at the next question.
std::string ClassesRootDefault(const std::string &key) {
    vs::Key k;
    std::string text;
    if (vs::Key::Open(vs::Root::ClassesRoot, key, k) != vs::kOk || k.GetString("", text) != vs::kOk)
        return {};
    // Read into a 260-byte buffer: a longer value does not fit and counts as none.
    return text.size() < kPathBufferSize ? text.substr(0, text.find('\0')) : std::string();
}

} // namespace

// Built at the first call and kept until the program ends, so references to its rows stay valid.
// Reordering the rows renumbers the destinations.
const std::vector<Destination> &Destinations() {
    static const std::vector<Destination> table = {
        {"Tandrel 3",
         Probe::Classes,
         {"{2434A7E0-A27F-11CE-9491-0000C0BCF075}", "{89172861-D7F5-11D0-B5A3-00609715DEB2}"},
         NewTd3},
        {"Tandrel 4",
         Probe::Classes,
         {"{AFF7CD7F-225C-11D1-BD71-0020AF8F8639}", "{497CAC12-233D-11D1-BD71-0020AF8F8639}"},
         NewTd4},
        {"Tandrel 5",
         Probe::Classes,
         {"{2D1B0DCB-2306-11D3-B799-006008A571B3}", "{2D1B0DC5-2306-11D3-B799-006008A571B3}"},
         NewTd5},
        {"Vellicor 7", Probe::SettingsFileThenClass, {"{89172863-D7F5-11D0-B5A3-00609715DEB2}"}, NewVl7},
        {"Vellicor 8", Probe::Classes, {"{6A36B8D1-9475-11D0-B5A3-00609715DEB2}"}, NewVl8},
        {"Vellicor", Probe::Classes, {"{5DF33161-A710-11D2-B798-006008A571B3}"}, NewVl9},
        {"Quiverly", Probe::ShellCommand, {}, NewQv4},
    };
    return table;
}

// One hit is enough. The registry keys are tried first, and the automation layer is asked only
// when none of them names a file.
bool IsTargetServerRegistered(const Guid &clsid) {
    const std::string base = "CLSID\\" + clsid.ToString() + "\\";
    for (const char *kind : {"InProcServer32", "LocalServer", "LocalServer32"}) {
        const std::string file = ClassesRootDefault(base + kind);
        if (!file.empty() && vl::os::IsRegularFile(file))
            return true;
    }
    vlcom::ServerClassRegistration reg;
    return vlcom::ComLookupServerClass(clsid.ToString(), reg) == vlcom::S_OK && !reg.command.empty() &&
           vl::os::IsRegularFile(reg.command[0]);
}

std::string SettingsFilePath() {
    return vl::os::MachineConfigFolder() + "/Pombix.INI";
}

bool Vl7SettingsFileNamesProgram() {
    std::ifstream in(SettingsFilePath());
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos)
            continue;
        line = line.substr(start);
        if (line[0] == '[') {
            const size_t end = line.find(']');
            // Each bracketed line decides anew, so another section or an unclosed bracket ends the
            // wanted one. For "[Vellicor 7]" the closing bracket is at 11, and the 10 characters
            // from 1 are compared.
            inSection =
                end != std::string::npos && strcasecmp(line.substr(1, end - 1).c_str(), "Vellicor 7") == 0;
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        if (strcasecmp(key.c_str(), "Application Path") != 0)
            continue;
        std::string value = line.substr(eq + 1);
        size_t v = value.find_first_not_of(" \t");
        // The first matching key settles the answer, even when its value is blank. Whether the
        // named file exists is not tested here.
        return v != std::string::npos;
    }
    return false;
}

std::string GetQuiverlyProgramPath() {
    std::string text = ClassesRootDefault("QuiverlyPlus.CIW\\Shell\\Open\\Command");
    if (text.empty())
        return {};
    std::string program;
    if (text[0] == '"') {
        // A quoted program may contain spaces: "/opt/q w/run" followed by arguments gives /opt/q
        // w/run. Without a closing quote the rest of the text is taken.
        const size_t end = text.find('"', 1);
        program = text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    } else {
        // Unquoted, the program ends at the first space, or at the end of the text if there is
        // none.
        program = text.substr(0, text.find(' '));
    }
    return !program.empty() && vl::os::IsRegularFile(program) ? program : std::string();
}

bool IsAvailable(const Destination &d) {
    // Has to return before the class loop: this row lists no class ids, and the loop would pass an
    // empty list.
    if (d.probe == Probe::ShellCommand)
        return !GetQuiverlyProgramPath().empty();
    // The settings file alone is not enough; when it names a program, the class test below must
    // pass too.
    if (d.probe == Probe::SettingsFileThenClass && !Vl7SettingsFileNamesProgram())
        return false;
    for (const char *id : d.clsids) {
        Guid g;
        if (!Guid::Parse(id, g) || !IsTargetServerRegistered(g))
            return false;
    }
    return true;
}

} // namespace pombix
