#include "ProductSettings.h"

#include "VlSettings.h"

#include <cstdlib>

namespace vl::settings::product {
namespace {

std::shared_ptr<Store> User() {
    return Store::ForRoot(Root::CurrentUser);
}

} // namespace

std::string KeyOf(const std::string &section) {
    return std::string(kProductKey) + "\\" + section;
}

std::optional<std::string> GetString(const std::string &section, const std::string &name) {
    Value v;
    auto store = User();
    if (!store || store->GetValue(KeyOf(section), name, v) != kOk)
        return std::nullopt;
    if (v.type == ValueType::Number)
        return std::to_string(v.number);
    return v.text;
}

std::string GetText(const std::string &section, const std::string &name) {
    return GetString(section, name).value_or(std::string());
}

bool WriteString(const std::string &section, const std::string &name, const std::string &value) {
    auto store = User();
    return store && store->SetValue(KeyOf(section), name, Value::String(value)) == kOk;
}

int32_t GetInt(const std::string &section, const std::string &name, int32_t def) {
    Value v;
    auto store = User();
    if (!store || store->GetValue(KeyOf(section), name, v) != kOk)
        return def;
    if (v.type == ValueType::Number)
        return static_cast<int32_t>(v.number);
    if (v.type == ValueType::String && !v.text.empty())
        return static_cast<int32_t>(std::strtol(v.text.c_str(), nullptr, 10));
    return def;
}

bool WriteInt(const std::string &section, const std::string &name, int32_t value) {
    auto store = User();
    return store && store->SetValue(KeyOf(section), name, Value::Number(static_cast<uint32_t>(value))) == kOk;
}

bool DeleteValue(const std::string &section, const std::string &name) {
    auto store = User();
    return store && store->DeleteValue(KeyOf(section), name) == kOk;
}

int DeleteTree(const std::string &section) {
    if (section.empty())
        return 1010;
    auto store = User();
    if (!store)
        return 1010;
    int rc = store->DeleteKey(KeyOf(section), true);
    return rc == kNotFound ? 0 : rc;
}

std::optional<std::string> GetMachineString(const std::string &key, const std::string &name) {
    Value v;
    auto store = Store::ForRoot(Root::LocalMachine);
    if (!store || store->GetValue(key, name, v) != kOk || v.type != ValueType::String)
        return std::nullopt;
    return v.text;
}

} // namespace vl::settings::product
