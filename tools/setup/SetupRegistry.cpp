#include "SetupRegistry.h"

#include <vector>

namespace setup {

using vl::settings::Root;
using vl::settings::Value;
using vl::settings::ValueType;

std::shared_ptr<vl::settings::Store> StoreFor(Root root) {
    return root == Root::LocalMachine ? vl::settings::Store::ForMachineInstall()
                                      : vl::settings::Store::ForRoot(root);
}

std::string ReadText(Root root, const std::string &key, const std::string &name) {
    Value value;
    if (StoreFor(root)->GetValue(key, name, value) != vl::settings::kOk)
        return {};
    if (value.type == ValueType::String)
        return value.text;
    if (value.type != ValueType::MultiString)
        return {};
    std::string joined;
    for (size_t i = 0; i < value.strings.size(); ++i)
        joined += (i ? "\n" : "") + value.strings[i];
    return joined;
}

bool WriteText(Root root, const std::string &key, const std::string &name, const std::string &text) {
    return StoreFor(root)->SetValue(key, name, Value::String(text)) == vl::settings::kOk;
}

bool WriteNumber(Root root, const std::string &key, const std::string &name, uint32_t number) {
    return StoreFor(root)->SetValue(key, name, Value::Number(number)) == vl::settings::kOk;
}

bool DeleteValueOrKey(Root root, const std::string &key, const std::string &name) {
    auto store = StoreFor(root);
    if (!store->KeyExists(key))
        return false;
    if (store->DeleteValue(key, name) == vl::settings::kOk)
        return true;
    return !name.empty() && store->DeleteKey(key + "\\" + name, false) == vl::settings::kOk;
}

int CountValuesEqual(Root root, const std::string &key, const std::string &text) {
    auto store = StoreFor(root);
    std::vector<std::string> names;
    if (store->EnumValues(key, names) != vl::settings::kOk)
        return 0;
    int count = 0;
    for (const std::string &name : names) {
        Value value;
        if (store->GetValue(key, name, value) == vl::settings::kOk &&
            (value.type == ValueType::String || value.type == ValueType::MultiString) &&
            ReadText(root, key, name) == text)
            ++count;
    }
    return count;
}

void PruneEmptyKeys(Root root, std::string key, const std::string &stop) {
    auto store = StoreFor(root);
    while (key.size() > stop.size() && key.compare(0, stop.size(), stop) == 0) {
        std::vector<std::string> values, subkeys;
        if (store->KeyExists(key) &&
            (store->EnumValues(key, values) != vl::settings::kOk || !values.empty() ||
                 store->EnumSubKeys(key, subkeys) != vl::settings::kOk || !subkeys.empty() ||
                 store->DeleteKey(key, false) != vl::settings::kOk))
            return;
        const size_t cut = key.rfind('\\');
        if (cut == std::string::npos)
            return;
        key.resize(cut);
    }
}

} // namespace setup
