// The Web Publisher's two settings stores.
//
// The user store is the program's profile section "Plugins\SOAP" in the user's own
// settings. The shared store belongs to the machine-wide service: a settings file of its
// own in the shared tree ("WebPublisher.settings"), writable by the group of users allowed
// to run the service, holding the same key (SoapKeyPath). It carries the service's
// configuration and the port list of all users, never a password: the service's password
// lives only as the hashed line of the shared "vl_passwd", readable by the service owner
// alone. The user store keeps "User Password" in the protected form (CPProtect.h).
//
// Missing values give the defaults of kSoapDefaults; failed writes answer false and
// change nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vl::settings {
class Store;
}

namespace vl::webpublish {

inline constexpr char kSoapSection[] = "Plugins\\SOAP";
inline constexpr char kSharedStoreFile[] = "WebPublisher.settings";

// Value names used by more than one caller.
namespace value {
inline constexpr char kApachePath[] = "Apache Path";
inline constexpr char kApplicationPath[] = "Application Path";
inline constexpr char kPort[] = "Port of Call";
inline constexpr char kUsedPorts[] = "Used Ports";
inline constexpr char kIpAddress[] = "IP Address";
inline constexpr char kLink[] = "Link to VL DB";
inline constexpr char kAuthentication[] = "Enable Authentication";
inline constexpr char kUserName[] = "User Name";
inline constexpr char kPassword[] = "User Password";
inline constexpr char kServerMode[] = "Web Server ON";
inline constexpr char kCloseWp[] = "Close WP";
inline constexpr char kClosedOnQuit[] = "Closed Server On Quit";
inline constexpr char kServiceId[] = "WP Service ID";
inline constexpr char kPublishedDb[] = "Published DB"; // + 0 .. 14
inline constexpr char kCensoredDb[] = "CensoredDB";    // + 0, 1, ..
inline constexpr char kCensoredCount[] = "Censored DB Count";
inline constexpr char kDbCombo[] = "DB Combo"; // + 0 .. 9
} // namespace value

inline constexpr int kPublishedSlots = 15;
inline constexpr int kDbComboSlots = 10;

// Server modes of "Web Server ON".
enum ServerMode : int { kModeProgram = 0, kModeService = 1, kModeDisabled = 2 };

// One value of the key with its profile default.
struct SoapDefault {
    const char *name;
    bool number;
    const char *text; // string default
    uint32_t count;   // number default
};
// Every value with a fixed default ("IP Address" is computed: FirstIpv4Address).
extern const SoapDefault kSoapDefaults[];
extern const int kSoapDefaultCount;
const SoapDefault *FindSoapDefault(const std::string &name);

// The key path of both stores.
std::string SoapKeyPath();
// A numbered value's name: "Published DB" and 3 give "Published DB3".
std::string Numbered(const char *base, int n);

// The machine's first IPv4 address that is not a loopback one (127.0.0.0/8, so never
// Debian's 127.0.1.1), as a number whose high byte is the first octet; 0x7F000001 when
// there is none.
uint32_t FirstIpv4Address();
// "%d.%d.%d.%d", first octet first.
std::string DottedAddress(uint32_t address);

// ---- user store (the profile section)
std::string ProfileString(const std::string &name); // with its default
uint32_t ProfileNumber(const std::string &name);    // with its default
bool WriteProfileString(const std::string &name, const std::string &text);
bool WriteProfileNumber(const std::string &name, uint32_t number);
// A string value read directly; empty when missing.
std::string ReadUserSoapValue(const std::string &name);

// "User Password" in clear text; empty when missing or when it cannot be opened (another
// user's key, a damaged value). An untagged value is an older clear password.
std::string ReadUserPassword();
// Seals and stores the password; an empty one is stored empty. False (nothing stored)
// when the user's protection key cannot be had.
bool WriteUserPassword(const std::string &password);

// ---- shared store
std::string SharedStorePath();
// The shared store opened for writing; null when the shared tree is unknown.
std::shared_ptr<settings::Store> SharedStore();
// A string value; empty when the key or value is missing.
std::string ReadSharedSoapValue(const std::string &name);
// A number as decimal text; "0" when missing.
std::string ReadSharedSoapNumber(const std::string &name);
bool WriteSharedString(const std::string &name, const std::string &text);
bool WriteSharedNumber(const std::string &name, uint32_t number);
bool DeleteSharedValue(const std::string &name);
// Whether the shared key exists or could be made (the shared file is writable).
bool SharedKeyUsable();

// ---- service owner and modes
// A new identity: 38 characters, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
std::string NewServiceId();
// True when the shared "WP Service ID" is empty or equals the user's (exact compare).
bool IsServiceOwner();
// True when the shared "Web Server ON" is 1.
bool IsSharedModeService();
// True when the shared "Port of Call" equals the port text.
bool IsSharedPort(const std::string &port);
// The mode the Configure page shows: the profile's "Web Server ON" when it is not 1;
// for 1, 2 unless this user owns the service and the shared mode is 1; then 1 whenever
// this user owns the service and the shared server runs.
int EffectiveServerMode();

} // namespace vl::webpublish
