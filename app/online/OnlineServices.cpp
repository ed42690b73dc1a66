// The service list and the factory of online sessions.
#include "OnlineServices.h"

#include "OnlineStrings.h"
#include "Z3950Session.h"
#include "ui_app.h"

namespace online {

std::unique_ptr<COnLineService> CreateOnlineSession(const std::string &name, TDBMDataBase *target,
                                                    CFrameWnd *frame) {
    if (name != kServiceZ3950 && !name.empty())
        return nullptr;
    if (!IsZ3950LibraryPresent())
        return nullptr;
    auto session = std::make_unique<COnLineFarrowgate>(frame);
    if (!session->IsLoaded())
        return nullptr;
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

void RegisterOnlineServices() {
    SetOnlineServiceFactory(&CreateOnlineSession, {kServiceZ3950});
}

} // namespace online
