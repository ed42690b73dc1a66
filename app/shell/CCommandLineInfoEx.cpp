// Command-line parsing: the services-host switches on top of the framework's own flags.
#include "CCommandLineInfoEx.h"

#include <strings.h>

#include <cstring>
#include <string>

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
