// Command-line parsing: the services-host switches on top of the framework's own flags.
#include "CCommandLineInfoEx.h"

#include <strings.h>

#include <cstring>
#include <string>

// Parses the command line's arguments one at a time and checks them beforehand for switches the
// program doesn't take. ParseParam gets a switch with its first character already removed:
// "/home/a.vld" comes in as "home/a.vld" with the flag set, so an inner slash marks a file and the
// slash is put back. The program's own switches set their fields and return before the framework's
// parser sees them; everything else goes on to it. UnknownSwitch works on the raw arguments
// instead, so its table has to be kept in step with ParseParam.
void CCommandLineInfoEx::ParseParam(const char *param, BOOL flag, BOOL last) {
    if (flag && std::strchr(param, '/')) {
        // An absolute path ("/home/...") is a file here, not a flag.
        std::string path = "/" + std::string(param);
        CCommandLineInfo::ParseParam(path.c_str(), FALSE, last);
        return;
    }
    if (flag) {
        if (strcasecmp(param, "ServicesHelper") == 0) {
            m_servicesHostRequest = 1;
            return;
        }
        if (strcasecmp(param, "NoServicesHelper") == 0) {
            m_servicesAllowed = 0;
            return;
        }
        if (strcasecmp(param, "headless") == 0 || strcasecmp(param, "-headless") == 0) {
            m_headless = true;
            return;
        }
    }
    CCommandLineInfo::ParseParam(param, flag, last);
}

// Stops at the first unknown argument and returns it as typed, prefix included, so that a message
// can quote it.
std::string CCommandLineInfoEx::UnknownSwitch(const std::vector<std::string> &args) {
    // The framework's switches and this program's own, as ParseParam reads them.
    static const char *const kKnown[] = {"Embedding",      "Automation",       "Unregister", "Unregserver",
                                         "Register",       "Regserver",        "p",          "dde",
                                         "ServicesHelper", "NoServicesHelper", "headless",   "-headless"};
    for (const std::string &a : args) {
        // A lone "-" or "/" and an empty argument name no switch and are passed over, as are plain
        // file names.
        if (a.size() < 2 || (a[0] != '-' && a[0] != '/'))
            continue;
        // Only one character is removed, so "--headless" becomes "-headless"; that is why the
        // table holds both spellings.
        const std::string name = a.substr(1);
        if (a[0] == '/' && name.find('/') != std::string::npos)
            continue; // "/home/..." is a file
        bool known = false;
        for (const char *k : kKnown)
            known = known || strcasecmp(name.c_str(), k) == 0;
        if (!known)
            return a;
    }
    return {};
}

// The text is a single literal with static lifetime, so callers don't free it. A switch added to
// ParseParam needs a line here too.
const char *CCommandLineInfoEx::UsageText() {
    return "Usage: vellicor [SWITCH]... [DATABASE]\n"
           "Opens the reference database named (a .vld file), or the databases of the last run.\n"
           "Switches start with '/' or '-' and do not depend on case.\n"
           "\n"
           "  -h, --help           show this help and exit\n"
           "      --version        show the version and exit\n"
           "      --headless       run without drawing windows on screen\n"
           "  /Automation          start for an automation client (window minimised)\n"
           "  /Embedding           start for an embedding client (no splash screen)\n"
           "  /Register, /Regserver      register the program's automation classes\n"
           "  /Unregister, /Unregserver  remove them again\n"
           "  /p DATABASE          print the database's references\n"
           "  /ServicesHelper      run as the plug-ins' services host\n"
           "  /NoServicesHelper    start without the plug-ins' services\n"
           "\n"
           "A second start hands its command line to the running program and ends.\n";
}
