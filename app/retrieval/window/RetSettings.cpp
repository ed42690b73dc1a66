// Named sections of the per-user settings, reached below the application's root.
#include "RetSettings.h"

#include "CZorlSettings.h"
#include "VlSettings.h"

using vl::settings::Key;
using vl::settings::Root;
using vl::settings::Value;
using vl::settings::ValueType;

namespace retset {
namespace {

// Puts the section below the settings root, so "Retrieval\Custom" becomes the root path, a
// backslash and that text. Without a rooted store it returns false and leaves path untouched; the
// other functions here test that first and then touch no key.
bool PathOf(const std::string &section, std::string &path) {
    CZorlSettings *s = GetAppSettings();
    if (!s || !s->IsRooted())
        return false;
    path = s->GetRootPath() + "\\" + section;
    return true;
}

bool Read(const std::string &section, const std::string &name, Value &v) {
    std::string path;
    Key key;
    return PathOf(section, path) && Key::Open(Root::CurrentUser, path, key) == 0 &&
           key.GetValue(name, v) == 0;
}

} // namespace

int GetInt(const std::string &section, const std::string &name, int def) {
    Value v;
    if (!Read(section, name, v))
        return def;
    // SetInt stores the value as an unsigned 32-bit number, and this cast brings the sign back: -1
    // is written as 4294967295 and read as -1.
    if (v.type == ValueType::Number)
        return static_cast<int>(v.number);
    if (v.type == ValueType::String) {
        // std::stoi throws on text without a leading number and on values outside int, and both
        // end in the default. Trailing text is accepted, so "12abc" gives 12.
        try {
            return std::stoi(v.text);
        } catch (...) {
            return def;
        }
    }
    return def;
}

std::string GetString(const std::string &section, const std::string &name, const std::string &def) {
    Value v;
    if (!Read(section, name, v))
        return def;
    if (v.type == ValueType::String)
        return v.text;
    if (v.type == ValueType::Number)
        return std::to_string(v.number);
    return def;
}

bool SetInt(const std::string &section, const std::string &name, int value) {
    std::string path;
    Key key;
    // Create is used here where the readers use Open, so that a section can be written before it
    // exists.
    return PathOf(section, path) && Key::Create(Root::CurrentUser, path, key) == 0 &&
           key.SetNumber(name, static_cast<uint32_t>(value)) == 0;
}

bool SetString(const std::string &section, const std::string &name, const std::string &value) {
    std::string path;
    Key key;
    return PathOf(section, path) && Key::Create(Root::CurrentUser, path, key) == 0 &&
           key.SetString(name, value) == 0;
}

bool DeleteSection(const std::string &section) {
    std::string path;
    if (!PathOf(section, path))
        return false;
    // A key is deleted through its parent, so the path is split at the last backslash:
    // "Retrieval\Custom" opens the parent ending in "Retrieval" and deletes "Custom". PathOf puts
    // in a backslash, so the search finds one.
    const size_t cut = path.rfind('\\');
    Key parent;
    if (Key::Open(Root::CurrentUser, path.substr(0, cut), parent) != 0)
        return true; // no parent: nothing to remove
    const int code = parent.DeleteSubKey(path.substr(cut + 1), true);
    // A section that was not there counts as removed, so a repeated delete still returns true.
    return code == 0 || code == vl::settings::kNotFound;
}

bool SectionExists(const std::string &section) {
    std::string path;
    Key key;
    return PathOf(section, path) && Key::Open(Root::CurrentUser, path, key) == 0;
}

} // namespace retset
