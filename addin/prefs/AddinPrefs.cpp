/*
 * Reads and writes the add-in's per-user settings, which lie in sections below one branch.
 * Preference objects load their value on first use, answer from a cache afterwards and write only
 * when a new value differs from it. The free helpers turn the stored types into text, numbers and
 * flags, and fall back to the caller's default when a value is missing or of an unsuitable type.
 * The active application is cached for the whole process instead, tied to the settings file's
 * stamp, and a scoped override takes precedence over it.
 */
#include "AddinPrefs.h"

#include "CPProtect.h"
#include "VlCodePage.h"
#include "VlSettings.h"

#include <cstring>
#include <mutex>
#include <optional>

namespace penroost {

using vl::settings::Key;
using vl::settings::Root;
using vl::settings::Value;
using vl::settings::ValueType;

std::string AddinBranch() {
    return std::string("Software\\") + kAddinRegistryKey + "\\" + kAddinProfileName;
}

namespace {

// The section's key, created when missing (reads create keys too, as the profile does).
bool SectionKey(const std::string &section, Key &key) {
    std::string path = AddinBranch();
    // An empty section stands for the branch itself.
    if (!section.empty())
        path += "\\" + section;
    return Key::Create(Root::CurrentUser, path, key) == vl::settings::kOk;
}

// A key that cannot be had and a missing value both give false, so callers use their default in
// either case.
bool ReadValue(const std::string &section, const std::string &name, Value &out) {
    Key key;
    return SectionKey(section, key) && key.GetValue(name, out) == vl::settings::kOk;
}

bool WriteValue(const std::string &section, const std::string &name, const Value &value) {
    Key key;
    return SectionKey(section, key) && key.SetValue(name, value) == vl::settings::kOk;
}

// A stored string may carry a terminator or more behind it: "ab", NUL, "c" becomes "ab".
std::string CutAtNul(const std::string &s) {
    return s.substr(0, std::strlen(s.c_str()));
}

// The text of a string-like value; false when the value holds no text.
bool TextOf(const Value &v, std::u16string &out) {
    switch (v.type) {
    case ValueType::String:
        out = vl::os::Utf8ToWide(CutAtNul(v.text));
        return true;
    case ValueType::MultiString:
        // Only the first string counts. An empty list is still a text, the empty one, so the
        // caller does not fall back to its default.
        out = v.strings.empty() ? std::u16string() : vl::os::Utf8ToWide(CutAtNul(v.strings.front()));
        return true;
    case ValueType::Binary: {
        // UTF-16 needs whole pairs of bytes, so an odd length is not text.
        if (v.bytes.size() % 2 != 0)
            return false;
        std::u16string text;
        for (size_t i = 0; i + 1 < v.bytes.size(); i += 2) {
            // The low byte comes first: 41 00 gives 0x0041, the letter A. A zero unit ends the
            // text even when more bytes follow.
            const char16_t c = static_cast<char16_t>(v.bytes[i] | (v.bytes[i + 1] << 8));
            if (c == 0)
                break;
            text.push_back(c);
        }
        out = std::move(text);
        return true;
    }
    case ValueType::Number:
        return false;
    }
    return false;
}

// Stores `value` by `write` unless the cache holds it already; the cache takes the value only
// once it is stored, so a failed write leaves the old one.
template <class Cache, class Write> bool WriteIfChanged(Cache &cache, const Cache &value, Write write) {
    // The comparison is with the cache, not the store. When nothing is stored the cache holds the
    // default, so setting that same value succeeds without writing anything.
    if (cache == value)
        return true;
    if (!write())
        return false;
    cache = value;
    return true;
}

// A list of one string, which TextOf reads back through its first element.
Value OneString(const std::u16string &text) {
    return Value::MultiString({vl::os::WideToUtf8(text)});
}

bool ReadBoolText(const std::string &section, const std::string &name, bool def) {
    Value v;
    std::u16string text;
    if (!ReadValue(section, name, v) || !TextOf(v, text))
        return def;
    // Only an exact "T" is true. Any other text, such as "t", "1" or an empty one, is false and
    // does not bring in the default.
    return text == u"T";
}

int32_t ReadNumber(const std::string &section, const std::string &name, int32_t def) {
    Value v;
    // Numbers kept as text are not parsed; they give the default.
    if (!ReadValue(section, name, v) || v.type != ValueType::Number)
        return def;
    // Undoes the cast in WriteNumber: -1 is stored as 0xFFFFFFFF and comes back as -1.
    return static_cast<int32_t>(v.number);
}

// A number is stored as the settings' 32-bit number, a negative one in two's complement.
bool WriteNumber(const std::string &section, const std::string &name, int32_t value) {
    return WriteValue(section, name, Value::Number(static_cast<uint32_t>(value)));
}

} // namespace

// The default stands in for a missing or textless value only; a stored empty text is returned as
// empty.
std::u16string ReadProfileStringRaw(const std::string &section, const std::string &entry,
                                    const std::u16string &def) {
    Value v;
    std::u16string text;
    if (!ReadValue(section, entry, v) || !TextOf(v, text))
        return def;
    return text;
}

// Does one of three things: an empty entry deletes the whole section, a null text deletes the one
// value, and otherwise the text is stored as a list of one string.
bool WriteProfileMultiString(const std::string &section, const std::string &entry,
                             const std::u16string *text) {
    Key key;
    // Handled before SectionKey, which would create the very section that is to go.
    if (entry.empty()) {
        if (section.empty())
            return false; // never the whole branch
        Key branch;
        if (Key::Open(Root::CurrentUser, AddinBranch(), branch) != vl::settings::kOk)
            return true;
        const int rc = branch.DeleteSubKey(section, true);
        // A section that is already gone counts as success, so deleting twice does no harm.
        return rc == vl::settings::kOk || rc == vl::settings::kNotFound;
    }
    if (!SectionKey(section, key))
        return false;
    if (!text) {
        const int rc = key.DeleteValue(entry);
        return rc == vl::settings::kOk || rc == vl::settings::kNotFound;
    }
    return key.SetValue(entry, OneString(*text)) == vl::settings::kOk;
}

// Stores a plain string where WriteProfileMultiString stores a list; TextOf reads both, so readers
// need not know which one wrote the value.
bool WriteProfileString(const std::string &section, const std::string &entry, const std::string &text) {
    return WriteValue(section, entry, Value::String(text));
}

// Opens the key instead of using SectionKey, so that merely asking does not create the section.
// The value's type plays no part.
bool IsProfileValueStored(const std::string &section, const std::string &entry) {
    Key key;
    Value v;
    return Key::Open(Root::CurrentUser, AddinBranch() + "\\" + section, key) == vl::settings::kOk &&
           key.GetValue(entry, v) == vl::settings::kOk;
}

namespace Common {

// The reference is to the cache itself, so a later SetValue changes what the caller sees through
// it.
const std::u16string &CPrefString::GetValue() {
    EnsureRead();
    return m_cache;
}

bool CPrefString::SetValue(const std::u16string &value) {
    // The cache must be filled first, or the new value would be compared with one that was not
    // read yet.
    EnsureRead();
    return WriteIfChanged(m_cache, value, [&] { return Write(value); });
}

void CPrefString::Read() {
    m_cache = ReadProfileStringRaw(m_section, m_name, m_default);
}

bool CPrefString::Write(const std::u16string &value) {
    return WriteValue(m_section, m_name, OneString(value));
}

void CEncryptedPrefString::Read() {
    Value v;
    if (!ReadValue(m_section, m_name, v)) {
        m_cache = m_default;
        return;
    }
    std::string raw;
    // The bytes are taken whole from either type, without the cut at NUL that plain texts get.
    // Other types leave `raw` empty, which leads to the default.
    if (v.type == ValueType::Binary)
        raw.assign(v.bytes.begin(), v.bytes.end());
    else if (v.type == ValueType::String)
        raw = v.text;
    std::u16string clear;
    // Whatever a failed call left in `clear` is dropped, so that no partial text reaches the
    // cache.
    if (raw.empty() || !Kestrelwood::CP::UnprotectString(raw.data(), raw.size(), clear))
        clear.clear();
    m_cache = clear.empty() ? m_default : clear;
}

bool CEncryptedPrefString::Write(const std::u16string &value) {
    std::string sealed;
    // An empty value skips the sealing and is stored as zero bytes, which Read turns into the
    // default.
    if (!value.empty() && !Kestrelwood::CP::ProtectString(value, sealed))
        return false; // no key: nothing is stored, and never the clear text
    return WriteValue(m_section, m_name, Value::Binary({sealed.begin(), sealed.end()}));
}

int32_t CPrefInt::GetValue() {
    EnsureRead();
    return m_cache;
}

bool CPrefInt::SetValue(int32_t value) {
    EnsureRead();
    return WriteIfChanged(m_cache, value, [&] { return WriteNumber(m_section, m_name, value); });
}

void CPrefInt::Read() {
    m_cache = ReadNumber(m_section, m_name, m_default);
}

bool CPrefBool::GetValue() {
    EnsureRead();
    // The cache is a number, 1 for true and 0 for false.
    return m_cache == 1;
}

bool CPrefBool::SetValue(bool value) {
    EnsureRead();
    return WriteIfChanged(m_cache, value ? 1 : 0,
                          [&] { return WriteValue(m_section, m_name, OneString(value ? u"T" : u"F")); });
}

void CPrefBool::Read() {
    m_cache = ReadBoolText(m_section, m_name, m_default) ? 1 : 0;
}

} // namespace Common

int32_t CProfileInt::GetValue() {
    // -1 marks a value not read yet. A setting that really is -1 is still returned correctly, but
    // is read again at each call.
    if (m_cache == -1)
        m_cache = ReadNumber(m_section, m_entry, m_default);
    return m_cache;
}

bool CProfileInt::SetValue(int32_t value) {
    GetValue();
    return WriteIfChanged(m_cache, value, [&] { return WriteNumber(m_section, m_entry, value); });
}

bool CProfileBool::GetValue() {
    if (m_cache == -1)
        m_cache = ReadBoolText(m_section, m_entry, m_default) ? 1 : 0;
    return m_cache == 1;
}

bool CProfileBool::SetValue(bool value) {
    GetValue();
    // Written as a plain string, unlike CPrefBool's list; ReadBoolText accepts both.
    return WriteIfChanged(m_cache, value ? 1 : 0,
                          [&] { return WriteValue(m_section, m_entry, Value::String(value ? "T" : "F")); });
}

const std::string &CProfileString::GetValue() {
    // An empty cache means not read yet, so an empty setting is looked up again at each call.
    if (m_cache.empty()) {
        Value v;
        std::u16string text;
        m_cache = ReadValue(m_section, m_entry, v) && TextOf(v, text) ? vl::os::WideToUtf8(text) : m_default;
    }
    return m_cache;
}

bool CProfileString::SetValue(const std::string &value) {
    GetValue();
    return WriteIfChanged(m_cache, value,
                          [&] { return WriteValue(m_section, m_entry, Value::String(value)); });
}

const std::u16string &CProfileWString::GetValue() {
    if (m_cache.empty())
        m_cache = ReadProfileStringRaw(m_section, m_entry, m_default);
    return m_cache;
}

bool CProfileWString::SetValue(const std::u16string &value) {
    GetValue();
    // The entry must not be empty here, since WriteProfileMultiString would then delete the
    // section instead of storing the text.
    return WriteIfChanged(m_cache, value,
                          [&] { return WriteProfileMultiString(m_section, m_entry, &value); });
}

namespace {
// As -1 means no override, it cannot itself be forced as the active application.
constexpr int32_t kNoOverride = -1;
int32_t g_activeOverride = kNoOverride;

// The settings file as it stood when the active application was last read: the value is
// read again only when the file is another or has changed.
struct ActiveRead {
    std::string path;
    vl::settings::Store::Stamp stamp;
    int32_t value = kSiblingDesktop;
};
// Guards g_activeRead and is held during the read as well, so threads that arrive together do not
// each read the file.
std::mutex g_activeMutex;
std::optional<ActiveRead> g_activeRead;
} // namespace

int32_t GetActiveApplication() {
    if (g_activeOverride != kNoOverride)
        return g_activeOverride;
    // A format pass asks at every citation: one look at the file in place of a full read.
    using vl::settings::Store;
    std::string path = Store::DefaultFilePath(Root::CurrentUser);
    std::lock_guard lock(g_activeMutex);
    // Taken before the read: a stamp taken only afterwards could pair an old value with a newer
    // file and keep it in use.
    const Store::Stamp before = Store::StampOf(path);
    if (g_activeRead && g_activeRead->path == path && g_activeRead->stamp == before)
        return g_activeRead->value;
    // A temporary object has no cache from earlier calls, so this really goes to the settings.
    const int32_t value = Common::CPrefInt("Penroost", "Active Application", kSiblingDesktop).GetValue();
    // Kept only when the file did not change while it was read (the read may create the
    // section, and another process may write meanwhile).
    if (Store::StampOf(path) == before)
        g_activeRead = ActiveRead{std::move(path), before, value};
    else
        g_activeRead.reset();
    return value;
}

// Saves the previous override before setting its own, so scopes can nest: 2 outside and 3 inside
// gives 3, then 2 again. They must end in reverse order.
ScopedActiveApplication::ScopedActiveApplication(int32_t value) : m_previous(g_activeOverride) {
    g_activeOverride = value;
}

ScopedActiveApplication::~ScopedActiveApplication() {
    g_activeOverride = m_previous;
}

// Leaves g_activeRead alone; the changed stamp of the file makes the next GetActiveApplication
// read again. An override in force still hides the new value.
bool SetActiveApplication(int32_t value) {
    return Common::CPrefInt("Penroost", "Active Application", kSiblingDesktop).SetValue(value);
}

bool IsThisProductActive() {
    return GetActiveApplication() == kThisProduct;
}

} // namespace penroost
