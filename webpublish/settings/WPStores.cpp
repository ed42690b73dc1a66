/*
 * Reads and writes the values of one settings key in two places: the user's profile and the shared
 * settings file. Profile reads fall back to the table of defaults, while shared reads give "" or
 * "0" for a missing value. The shared functions get their store from SharedStore, which keeps one
 * object for the process, and they treat a null store as a failed write or a missing value. The
 * questions about owner and mode at the end combine both stores: the two service ids decide who
 * owns the service, and only then do the shared mode and the running server count.
 */
#include "WPStores.h"

#include "CPProtect.h"
#include "ProductSettings.h"
#include "ServerProcesses.h"
#include "VlCodePage.h"
#include "VlSettings.h"
#include "WPFolders.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/random.h>
#include <unistd.h>

namespace vl::webpublish {

using settings::Store;
using settings::Value;
using settings::ValueType;

// String rows use `text` and number rows use `count`, with a null `text`. A name without a row,
// such as the password, defaults to "" or 0. The search stops at the first match, so a name should
// stand here once.
const SoapDefault kSoapDefaults[] = {
    {value::kApachePath, false, "", 0},
    {value::kPort, false, "80", 0},
    {value::kUsedPorts, false, "", 0},
    {value::kLink, false, "http://localhost/", 0},
    {value::kAuthentication, true, nullptr, 0},
    {value::kUserName, false, "", 0},
    {value::kServerMode, true, nullptr, 1},
    {value::kCloseWp, true, nullptr, 0},
    {value::kClosedOnQuit, true, nullptr, 0},
    {value::kServiceId, false, "", 0},
    {"Output Style", false, "VL11WebPublisher", 0},
    {"Rec Count", false, "100", 0},
    {"Show Cites", true, nullptr, 0},
    {"Edit Only", true, nullptr, 0},
    {"Include Link", true, nullptr, 1},
    {"Show Abstract", true, nullptr, 1},
    {"Show Web URL", true, nullptr, 1},
    {"Show PDF URL", true, nullptr, 1},
    {"Show Full Text Field", true, nullptr, 0},
    {"Show Related", true, nullptr, 1},
    {"Show Notes", true, nullptr, 1},
    {"Show Custom", true, nullptr, 1},
    {"Show Empty", true, nullptr, 0},
    {"Web Name", false, "Vellicor Web Publisher", 0},
    {"Web Description", false, "", 0},
    {"About Text", false, "", 0},
    {"Graphic File", false, "Vellicor_Logo.gif", 0},
    {"External Link", false, "http://localhost/", 0},
    {"Last Published DB", false, "Sample.vld", 0},
    {"Access Permission", true, nullptr, 0},
    {value::kCensoredCount, true, nullptr, 0},
};
// The header declares the array without a size, so other files cannot work out the count
// themselves.
const int kSoapDefaultCount = sizeof(kSoapDefaults) / sizeof(kSoapDefaults[0]);

const SoapDefault *FindSoapDefault(const std::string &name) {
    for (const SoapDefault &d : kSoapDefaults)
        if (name == d.name)
            return &d;
    return nullptr;
}

std::string SoapKeyPath() {
    return settings::product::KeyOf(kSoapSection);
}

std::string Numbered(const char *base, int n) {
    return std::string(base) + std::to_string(n);
}

uint32_t FirstIpv4Address() {
    uint32_t found = 0x7F000001;
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return found;
    for (ifaddrs *a = list; a; a = a->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before the
        // family is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        uint32_t host = ntohl(reinterpret_cast<sockaddr_in *>(a->ifa_addr)->sin_addr.s_addr);
        if ((host >> 24) == 127)
            continue;
        // Leaving by break, not by return, lets the list be freed.
        found = host;
        break;
    }
    ::freeifaddrs(list);
    return found;
}

std::string DottedAddress(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return text;
}

// ---- user store

std::string ProfileString(const std::string &name) {
    // A stored empty text is returned as it is; the default serves only when the profile gives no
    // string.
    if (auto v = settings::product::GetString(kSoapSection, name))
        return *v;
    const SoapDefault *d = FindSoapDefault(name);
    return d && d->text ? d->text : "";
}

uint32_t ProfileNumber(const std::string &name) {
    uint32_t def = 0;
    // The default is worked out before the read, so the interfaces are listed even when an address
    // is stored.
    if (name == value::kIpAddress)
        def = FirstIpv4Address();
    else if (const SoapDefault *d = FindSoapDefault(name))
        def = d->count;
    return static_cast<uint32_t>(settings::product::GetInt(kSoapSection, name, static_cast<int32_t>(def)));
}

bool WriteProfileString(const std::string &name, const std::string &text) {
    return settings::product::WriteString(kSoapSection, name, text);
}

bool WriteProfileNumber(const std::string &name, uint32_t number) {
    return settings::product::WriteInt(kSoapSection, name, static_cast<int32_t>(number));
}

std::string ReadUserSoapValue(const std::string &name) {
    auto v = settings::product::GetString(kSoapSection, name);
    return v ? *v : std::string();
}

std::string ReadUserPassword() {
    std::string stored = ReadUserSoapValue(value::kPassword);
    if (stored.empty())
        return {};
    if (!Kestrelwood::CP::IsProtectedForm(stored))
        return stored; // an older password kept as it was typed
    std::u16string wide;
    // The opened text is UTF-16 and is converted, so that callers get UTF-8 whichever form was
    // stored.
    if (!Kestrelwood::CP::UnprotectString(stored.data(), stored.size(), wide))
        return {};
    return vl::os::WideToUtf8(wide);
}

bool WriteUserPassword(const std::string &password) {
    std::string sealed;
    // Sealing comes before the write, so a failure leaves the earlier password in place. An empty
    // seal counts as a failure too, because storing it would read back as no password.
    if (!password.empty() &&
        (!Kestrelwood::CP::ProtectString(vl::os::Utf8ToWide(password), sealed) || sealed.empty()))
        return false;
    return WriteProfileString(value::kPassword, sealed);
}

// ---- shared store

std::string SharedStorePath() {
    std::string tree = SharedTreeFolder();
    return tree.empty() ? std::string() : tree + "/" + kSharedStoreFile;
}

std::shared_ptr<Store> SharedStore() {
    static std::mutex mutex;
    static std::shared_ptr<Store> store;
    // The path is worked out on each call, and a changed path replaces the store. Callers still
    // holding the old one keep it alive through their shared pointer.
    std::string path = SharedStorePath();
    if (path.empty())
        return nullptr;
    std::lock_guard<std::mutex> hold(mutex);
    if (!store || store->FilePath() != path)
        store = std::make_shared<Store>(path, false, 0664); // the service group writes it
    return store;
}

std::string ReadSharedSoapValue(const std::string &name) {
    auto store = SharedStore();
    Value v;
    // A value of another type counts as missing, so a port stored as a number would read as "".
    if (!store || store->GetValue(SoapKeyPath(), name, v) != settings::kOk || v.type != ValueType::String)
        return {};
    return v.text;
}

std::string ReadSharedSoapNumber(const std::string &name) {
    auto store = SharedStore();
    Value v;
    if (!store || store->GetValue(SoapKeyPath(), name, v) != settings::kOk || v.type != ValueType::Number)
        return "0";
    // The number is shown as signed: 0xFFFFFFFF gives "-1".
    return std::to_string(static_cast<int32_t>(v.number));
}

bool WriteSharedString(const std::string &name, const std::string &text) {
    auto store = SharedStore();
    return store && store->SetValue(SoapKeyPath(), name, Value::String(text)) == settings::kOk;
}

bool WriteSharedNumber(const std::string &name, uint32_t number) {
    auto store = SharedStore();
    return store && store->SetValue(SoapKeyPath(), name, Value::Number(number)) == settings::kOk;
}

bool DeleteSharedValue(const std::string &name) {
    auto store = SharedStore();
    if (!store)
        return false;
    int rc = store->DeleteValue(SoapKeyPath(), name);
    // A value that was not there counts as deleted, so deleting twice succeeds.
    return rc == settings::kOk || rc == settings::kNotFound;
}

bool SharedKeyUsable() {
    auto store = SharedStore();
    if (!store)
        return false;
    // An existing key is not enough, as the file may be read-only for this user. In that case, or
    // without a key, the attempt to create it decides.
    if (store->KeyExists(SoapKeyPath()) && ::access(store->FilePath().c_str(), W_OK) == 0)
        return true;
    return store->CreateKey(SoapKeyPath()) == settings::kOk;
}

// ---- service owner and modes

std::string NewServiceId() {
    uint8_t b[16] = {};
    size_t got = 0;
    // getrandom can return fewer bytes than asked for, or -1 when a signal interrupts it, so only
    // positive counts move `got` on.
    while (got < sizeof b) {
        ssize_t n = ::getrandom(b + got, sizeof b - got, 0);
        if (n > 0)
            got += static_cast<size_t>(n);
    }
    // The masks keep the random low bits: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF in the
    // next line.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80); // variant 1
    char text[39];
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

bool IsServiceOwner() {
    // While the shared id is empty, every user counts as the owner; once it is set, a user without
    // an id does not.
    std::string shared = ReadSharedSoapValue(value::kServiceId);
    return shared.empty() || shared == ReadUserSoapValue(value::kServiceId);
}

bool IsSharedModeService() {
    return ReadSharedSoapNumber(value::kServerMode) == "1";
}

bool IsSharedPort(const std::string &port) {
    // The texts must match exactly, so "080" is not "80"; with no shared port stored, an empty
    // port matches.
    return ReadSharedSoapValue(value::kPort) == port;
}

int EffectiveServerMode() {
    int mode = static_cast<int>(ProfileNumber(value::kServerMode));
    bool owner = IsServiceOwner();
    // A profile that asks for the service shows it only to its owner and only while the shared
    // mode agrees: 1 with a shared 0 becomes 2.
    if (mode == kModeService)
        mode = owner && IsSharedModeService() ? kModeService : kModeDisabled;
    // This test comes last so that a running shared server overrides the result above: an owner
    // whose profile says 0 still gets 1. For other users the server is not even looked for.
    if (owner && IsSharedWebServerRunning())
        mode = kModeService;
    return mode;
}

} // namespace vl::webpublish
