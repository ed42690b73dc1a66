#include "ServerConfigSave.h"

#include "ServerProcesses.h"
#include "WPPortList.h"
#include "WPStores.h"

namespace vl::webpublish {
namespace {

// Applies one list operation to the shared "Used Ports" and writes it back when it changed.
template <typename Op> void ChangeUsedPorts(Op op) {
    std::string list = ReadSharedSoapValue(value::kUsedPorts);
    if (op(list))
        WriteSharedString(value::kUsedPorts, list);
}

void FillRecord(const ServerConfig &c, CWPSiteSettings &record) {
    record.addressAndPort = AddressAndPort(c.ipAddress, c.port);
    record.authentication = c.authentication;
    record.userName = c.userName;
    record.password = c.password;
}

} // namespace

void KeepPortListForProfile(ServerConfig &c) {
    if (c.mode == kModeService || !SharedKeyUsable())
        return;
    if (c.mode == kModeProgram) {
        if (c.port != c.earlierPort)
            ChangeUsedPorts([&](std::string &l) { return PortListRemove(c.earlierPort, l); });
        ChangeUsedPorts([&](std::string &l) { return PortListAdd(c.port, l); });
        return;
    }
    std::string saved = ProfileString(value::kPort);
    ChangeUsedPorts([&](std::string &l) { return PortListRemove(saved, l); });
    if (PortListContains(c.port, ReadSharedSoapValue(value::kUsedPorts)))
        c.port = saved;
}

void KeepPortListForService(const ServerConfig &c) {
    if (!SharedKeyUsable())
        return;
    if (c.port != c.earlierPort)
        ChangeUsedPorts([&](std::string &l) { return PortListRemove(c.earlierPort, l); });
    std::string previous = ReadSharedSoapValue(value::kPort);
    ChangeUsedPorts([&](std::string &l) { return PortListRemove(previous, l); });
    ChangeUsedPorts([&](std::string &l) { return PortListAdd(c.port, l); });
}

bool SaveServerConfigToProfile(ServerConfig &c, CWPSiteSettings &record) {
    KeepPortListForProfile(c);
    bool ok = WriteProfileString(value::kPort, c.port);
    ok = WriteProfileString(value::kLink, c.link) && ok;
    ok = WriteProfileNumber(value::kAuthentication, c.authentication ? 1 : 0) && ok;
    ok = WriteProfileString(value::kUserName, c.userName) && ok;
    ok = WriteUserPassword(c.password) && ok;
    ok = WriteProfileNumber(value::kIpAddress, c.ipAddress) && ok;
    ok = WriteProfileNumber(value::kServerMode, static_cast<uint32_t>(c.mode)) && ok;
    ok = WriteProfileNumber(value::kCloseWp, c.closeWp ? 1 : 0) && ok;
    FillRecord(c, record);
    return ok;
}

bool SaveServerConfigToShared(const ServerConfig &c, CWPSiteSettings &record) {
    FillRecord(c, record);
    record.listenAddress = ListenAddressFromLink(c.link, c.port);
    if (!SharedKeyUsable())
        return false;
    KeepPortListForService(c);
    std::string apache = ReadUserSoapValue(value::kApachePath);
    std::string::size_type name = apache.rfind(kUserServerFile);
    if (name != std::string::npos && name + sizeof(kUserServerFile) - 1 == apache.size())
        apache.replace(name, sizeof(kUserServerFile) - 1, kServiceServerFile);
    bool ok = WriteSharedString(value::kPort, c.port);
    ok = WriteSharedString(value::kLink, c.link) && ok;
    ok = WriteSharedNumber(value::kAuthentication, c.authentication ? 1 : 0) && ok;
    ok = WriteSharedString(value::kUserName, c.userName) && ok;
    ok = DeleteSharedValue(value::kPassword) && ok; // left by an older save
    ok = WriteSharedNumber(value::kIpAddress, c.ipAddress) && ok;
    ok = WriteSharedNumber(value::kServerMode, static_cast<uint32_t>(c.mode)) && ok;
    ok = WriteSharedNumber(value::kCloseWp, c.closeWp ? 1 : 0) && ok;
    ok = WriteSharedString(value::kApachePath, apache) && ok;
    ok = WriteSharedString(value::kServiceId, c.newServiceId) && ok;
    ok = WriteProfileString(value::kServiceId, c.newServiceId) && ok;
    return ok;
}

bool ReleaseService(int mode) {
    bool ok = WriteSharedNumber(value::kServerMode, static_cast<uint32_t>(mode));
    ok = WriteSharedString(value::kServiceId, "") && ok;
    return WriteProfileString(value::kServiceId, "") && ok;
}

} // namespace vl::webpublish
