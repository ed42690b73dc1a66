// Settings sections of the web-database library on the shared settings store.
#include "WebProfile.h"

#include "CPProtect.h"
#include "VlSettings.h"

#include <cstdlib>

namespace {

const char kProductKey[] = "Software\\Orvid Kestrelwood\\Vellicor 12.0\\";

std::string KeyOf(const std::string &section) {
    return kProductKey + section;
}

std::shared_ptr<vl::settings::Store> User() {
    return vl::settings::Store::ForRoot(vl::settings::Root::CurrentUser);
}

} // namespace

namespace WebProfile {

std::string GetString(const std::string &section, const std::string &name) {
    vl::settings::Value v;
    if (User()->GetValue(KeyOf(section), name, v) != vl::settings::kOk)
        return {};
    if (v.type == vl::settings::ValueType::Number)
        return std::to_string(v.number);
    return v.text;
}

bool WriteString(const std::string &section, const std::string &name, const std::string &value) {
    return User()->SetValue(KeyOf(section), name, vl::settings::Value::String(value)) == vl::settings::kOk;
}

int32_t GetInt(const std::string &section, const std::string &name, int32_t def) {
    vl::settings::Value v;
    if (User()->GetValue(KeyOf(section), name, v) != vl::settings::kOk)
        return def;
    if (v.type == vl::settings::ValueType::Number)
        return static_cast<int32_t>(v.number);
    if (v.type == vl::settings::ValueType::String && !v.text.empty())
        return static_cast<int32_t>(std::strtol(v.text.c_str(), nullptr, 10));
    return def;
}

bool WriteInt(const std::string &section, const std::string &name, int32_t value) {
    return User()->SetValue(KeyOf(section), name,
                            vl::settings::Value::Number(static_cast<uint32_t>(value))) == vl::settings::kOk;
}

bool DeleteValue(const std::string &section, const std::string &name) {
    return User()->DeleteValue(KeyOf(section), name) == vl::settings::kOk;
}

void DeleteTree(const std::string &section) {
    User()->DeleteKey(KeyOf(section), true);
}

std::string Protect(const std::string &plain) {
    std::u16string wide;
    for (char c : plain)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    std::string out;
    if (!Kestrelwood::CP::ProtectString(wide, out))
        return {};
    return out;
}

std::optional<std::string> Unprotect(const std::string &stored) {
    if (stored.empty())
        return std::nullopt;
    std::u16string wide;
    if (!Kestrelwood::CP::UnprotectString(stored.data(), stored.size(), wide))
        return std::nullopt;
    std::string plain;
    for (char16_t c : wide)
        plain += static_cast<char>(c & 0xFF);
    return plain;
}

} // namespace WebProfile
