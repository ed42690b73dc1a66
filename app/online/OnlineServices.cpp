// The service list and the factory of online sessions.
#include "OnlineServices.h"

#include "CapFolders.h"
#include "LibraryFolder.h"
#include "OnlineStrings.h"
#include "WebLibrary.h"
#include "OnlineWebSession.h"
#include "Z3950Session.h"
#include "ui_app.h"

#include <filesystem>

namespace online {

namespace {

// True when the definition of that name is in the definitions folder.
bool ServiceDefinitionExists(const std::string &name) {
    std::string path;
    // The path is looked up on disk only when the library could form one.
    return kelvane::definition_file_path(name, path) && std::filesystem::exists(path);
}

// Gives a session with at least one host selected, or null after a message. The host dialog opens
// only when SelectAllIfNone still left nothing selected, and a user who leaves it without a choice
// gets no session.
std::unique_ptr<COnLineService> CreateWebSession(const WebServiceInfo &service, CFrameWnd *frame) {
    auto session = std::make_unique<CHttpServiceManager>(frame, service);
    if (!session->IsLoaded()) {
        UiMessageBox(kMsgDefinitionsFailed, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    session->SelectAllIfNone();
    if (!session->HasSelectedHost())
        session->SelectHosts();
    if (!session->HasSelectedHost()) {
        UiMessageBox(kMsgNoWebHostForFields, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    return session;
}

} // namespace

void UseProgramDefinitionsFolder() {
    // The shipped definitions lie beside the program unless a folder was named already.
    if (!std::filesystem::exists(kelvane::definitions_folder()))
        kelvane::set_library_folder(GetProgramFolder());
}

std::unique_ptr<COnLineService> CreateOnlineSession(const std::string &name, TDBMDataBase *target,
                                                    CFrameWnd *frame) {
    if (name.empty() || name == kServicePubMed || name == kCitationServiceName) {
        if (!IsWebLibraryPresent())
            return nullptr;
        auto session =
            CreateWebSession(name == kCitationServiceName ? CitationService() : PubMedService(), frame);
        // The cast holds because CreateWebSession makes nothing but CHttpServiceManager objects.
        if (session && target)
            static_cast<CHttpServiceManager *>(session.get())->AttachDatabase(target);
        return session;
    }
    // An unknown name gives null without a message.
    if (name != kServiceZ3950)
        return nullptr;
    if (!IsZ3950LibraryPresent())
        return nullptr;
    auto session = std::make_unique<COnLineFarrowgate>(frame);
    if (!session->IsLoaded())
        return nullptr;
    // Unlike the web services, no host is selected on the user's behalf here; without an earlier
    // choice the user has to make one.
    if (!session->HasSelectedHost())
        session->SelectHosts();
    if (!session->HasSelectedHost()) {
        UiMessageBox(kMsgNoZ3950Host, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (target)
        session->AttachDatabase(target);
    return session;
}

// Z39.50 is listed without looking for a definition, so the list is never empty.
std::vector<std::string> GetOnlineServiceList() {
    std::vector<std::string> names;
    if (ServiceDefinitionExists(kDefinitionCitation))
        names.push_back(kCitationServiceName);
    if (ServiceDefinitionExists(kDefinitionPubMed))
        names.push_back(kServicePubMed);
    names.push_back(kServiceZ3950);
    return names;
}

void RegisterOnlineServices() {
    // The folder has to be set first, because the service list on the next line is built by
    // looking for definitions in it. The list is taken once, so definitions added later do not
    // appear until this runs again.
    UseProgramDefinitionsFolder();
    SetOnlineServiceFactory(&CreateOnlineSession, GetOnlineServiceList());
}

} // namespace online
