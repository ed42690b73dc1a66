// brisklet-dispatch: runs one internal Web Publisher request file against databases and
// prints the reply, as the program would answer it for the web server. The databases are
// published for this run only (in memory; the user's settings are not read or changed).
//
//   brisklet-dispatch [--writable] [--style NAME] [--program-folder DIR] REQUEST.xml DB...
//
// Exit status: 0 a reply (the empty reply prints nothing), 1 a fault, 2 a usage or file
// error.
#include "CSOAPDispatch.h"
#include "WPStores.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "plugins/ServiceRequest.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using namespace vl::wpplugin;

int Usage() {
    std::fprintf(stderr, "usage: brisklet-dispatch [--writable] [--style NAME] [--program-folder DIR] "
                         "REQUEST.xml DATABASE...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    CMemoryPublishSettings settings;
    std::string programFolder = ".";
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (std::strcmp(argv[i], "--writable") == 0)
            settings.instance[value::kAccessPermission] = "1";
        else if (std::strcmp(argv[i], "--style") == 0 && i + 1 < argc)
            settings.instance[value::kOutputStyle] = argv[++i];
        else if (std::strcmp(argv[i], "--program-folder") == 0 && i + 1 < argc)
            programFolder = argv[++i];
        else
            return Usage();
    }
    if (i >= argc)
        return Usage();
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "brisklet-dispatch: cannot read %s\n", argv[i]);
        return 2;
    }
    std::ostringstream request;
    request << in.rdbuf();
    int slot = 0;
    for (++i; i < argc; ++i) {
        if (slot == vl::webpublish::kPublishedSlots) {
            std::fprintf(stderr, "brisklet-dispatch: at most %d databases\n",
                         vl::webpublish::kPublishedSlots);
            return 2;
        }
        settings.instance[vl::webpublish::Numbered(vl::webpublish::value::kPublishedDb, slot++)] = argv[i];
    }

    RegisterNativeDatabaseAccess();
    SetDatabaseSharingMode(1);
    KWServices::CServiceRequestImp services(1, KWServices::kHostServicesHelper);
    std::string reply;
    {
        SoapEnvironment env;
        env.services.databases = static_cast<KWServices::IDatabaseService *>(services.GetService(0));
        env.services.formats = static_cast<KWServices::IFormatService *>(services.GetService(2));
        env.services.exports = static_cast<KWServices::IExportService *>(services.GetService(3));
        env.settings = &settings;
        env.programFolder = programFolder;
        CSOAPDispatch dispatch(env);
        reply = dispatch.SoapHandler(request.str());
    }
    std::cout << reply;
    if (!reply.empty())
        std::cout << '\n';
    return reply.find("<SOAP-ENV:Fault>") != std::string::npos ? 1 : 0;
}
