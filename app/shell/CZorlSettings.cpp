// The settings store over the per-user settings root: names by string id, typed values,
// window placements and the open-database entries.
#include "CZorlSettings.h"

#include <cstdlib>

#include "ShellFolders.h"
#include "ShellStrings.h"
#include "VlSettings.h"
#include "ui_strings.h"

using vl::settings::Key;
using vl::settings::Root;
using vl::settings::Value;
using vl::settings::ValueType;

namespace {
// Borrowed, never deleted here: whoever registers a store must keep it alive until another
// pointer, or null, is set. The free functions below accept null and then fall back to defaults or
// do nothing.
CZorlSettings *gAppSettings = nullptr;
}

CZorlSettings *GetAppSettings() {
    return gAppSettings;
}

void SetAppSettings(CZorlSettings *settings) {
    gAppSettings = settings;
}

// GetProfileInt leaves v untouched whenever it finds nothing, so its result code can be ignored
// and the fallback survives.
int GetAppSettingInt(unsigned sectionId, unsigned valueId, int fallback) {
    int v = fallback;
    if (gAppSettings)
        gAppSettings->GetProfileInt(sectionId, valueId, v);
    return v;
}

// Both texts are loaded into locals before m_root changes, so a failed call keeps the earlier
// root.
bool CZorlSettings::SetRegistryKey(unsigned companyId, unsigned appTitleId) {
    std::string company, title;
    if (!CStringTable::Instance().Load(companyId, company) ||
        !CStringTable::Instance().Load(appTitleId, title))
        return false;
    m_root = "Software\\" + company + "\\" + title;
    return true;
}

// The empty-root test makes every operation fail until SetRegistryKey has succeeded. The names
// land in m_section and m_value, where the next call overwrites them.
bool CZorlSettings::LoadNames(unsigned sectionId, unsigned valueId) {
    if (m_root.empty())
        return false;
    return CStringTable::Instance().Load(sectionId, m_section) &&
           CStringTable::Instance().Load(valueId, m_value);
}

std::string CZorlSettings::KeyPath() const {
    // Without a section the path is the root itself, with no trailing backslash.
    return m_section.empty() ? m_root : m_root + "\\" + m_section;
}

// The result is 0 even when the key or value does not exist; value then keeps the caller's
// default. kMissing only means that the names could not be loaded, so the code cannot tell a
// stored number from the default.
int CZorlSettings::GetProfileInt(unsigned sectionId, unsigned valueId, int &value) {
    if (!LoadNames(sectionId, valueId))
        return kMissing;
    Key key;
    if (Key::Open(Root::CurrentUser, KeyPath(), key) != 0)
        return 0;
    Value v;
    if (key.GetValue(m_value, v) != 0)
        return 0;
    // Any other value type leaves the default in place. Text goes through atoi, so "12abc" reads
    // as 12 and "abc" as 0, not as the default.
    if (v.type == ValueType::Number)
        value = static_cast<int>(v.number);
    else if (v.type == ValueType::String)
        value = std::atoi(v.text.c_str()); // a number kept as text reads like the old profile calls
    return 0;
}

int CZorlSettings::WriteProfileInt(unsigned sectionId, unsigned valueId, int value) {
    if (!LoadNames(sectionId, valueId))
        return kWriteFailed;
    Key key;
    if (Key::Create(Root::CurrentUser, KeyPath(), key) != 0)
        return kWriteFailed;
    // A negative number is stored as its unsigned 32-bit pattern: -1 becomes 4294967295, and the
    // cast to int in GetProfileInt turns it back into -1.
    return key.SetNumber(m_value, static_cast<uint32_t>(value)) == 0 ? 0 : kWriteFailed;
}

int CZorlSettings::ReadNamedString(std::string &value) {
    Key key;
    if (Key::Open(Root::CurrentUser, KeyPath(), key) == 0) {
        // Reading into a separate string protects the caller's default when the read fails. A
        // stored empty text does replace the default, and the result is then kMissing.
        std::string stored;
        if (key.GetString(m_value, stored) == 0)
            value = stored;
    }
    return value.empty() ? kMissing : 0;
}

int CZorlSettings::WriteNamedString(const char *text) {
    Key key;
    if (!text) {
        // Deleting opens the key instead of creating it, so removing an absent value leaves no new
        // key behind.
        if (Key::Open(Root::CurrentUser, KeyPath(), key) != 0)
            return 0; // nothing to delete
        int rc = key.DeleteValue(m_value);
        // Deleting twice succeeds, because a value that is already gone counts as deleted.
        return rc == 0 || rc == vl::settings::kNotFound ? 0 : kWriteFailed;
    }
    if (Key::Create(Root::CurrentUser, KeyPath(), key) != 0)
        return kWriteFailed;
    return key.SetString(m_value, std::string_view(text)) == 0 ? 0 : kWriteFailed;
}

int CZorlSettings::GetProfileString(unsigned sectionId, unsigned valueId, std::string &value) {
    if (!LoadNames(sectionId, valueId))
        return kMissing;
    return ReadNamedString(value);
}

int CZorlSettings::WriteProfileString(unsigned sectionId, unsigned valueId, const char *text) {
    if (!LoadNames(sectionId, valueId))
        return kWriteFailed;
    return WriteNamedString(text);
}

int CZorlSettings::WriteWindowPlacement(unsigned sectionId, unsigned valueId, const CRect *rect, int flags) {
    std::string text;
    // A null rect fails here, before the store is touched, so a placement saved earlier stays.
    if (!FormatWindowPlacement(rect, flags, text))
        return kWriteFailed;
    return WriteProfileString(sectionId, valueId, text.c_str());
}

int CZorlSettings::GetWindowPlacement(unsigned sectionId, unsigned valueId, CRect *rect, int *flags) {
    std::string text;
    if (GetProfileString(sectionId, valueId, text) != 0)
        return kMissing;
    // ParseWindowPlacement fills its outputs even when it rejects the text. The locals keep the
    // caller's rect and flags unchanged in that case. Either pointer may be null.
    CRect r;
    int f = 0;
    if (!ParseWindowPlacement(text, &r, &f))
        return kMissing;
    if (rect)
        *rect = r;
    if (flags)
        *flags = f;
    return 0;
}

int CZorlSettings::GetIndexedString(unsigned sectionId, unsigned formatId, int n, std::string &value) {
    if (!LoadNames(sectionId, formatId))
        return kMissing;
    // LoadNames has put the name format into m_value; the expanded name replaces it, since
    // ReadNamedString looks up whatever m_value holds. With "File%d" and n = 3 it reads "File3".
    std::string format = m_value;
    m_value = StringFormat(format.c_str(), n);
    return ReadNamedString(value);
}

int CZorlSettings::WriteIndexedString(unsigned sectionId, unsigned formatId, int n, const char *text) {
    if (!LoadNames(sectionId, formatId))
        return kWriteFailed;
    std::string format = m_value;
    m_value = StringFormat(format.c_str(), n);
    return WriteNamedString(text);
}

// Sets m_section but not m_value: each caller expands the format with its own n, and
// ClearOpenDatabaseEntries does so repeatedly.
bool CZorlSettings::LoadOpenEntryNames(std::string &format) {
    return CStringTable::Instance().Load(shellstr::kValOpenDBPath, format) && !m_root.empty() &&
           CStringTable::Instance().Load(shellstr::kSecDesktop, m_section);
}

int CZorlSettings::GetOpenDatabaseEntry(int n, std::string &path, int &kind) {
    std::string format;
    if (!LoadOpenEntryNames(format))
        return kWriteFailed;
    m_value = StringFormat(format.c_str(), n);
    std::string text;
    Key key;
    if (Key::Open(Root::CurrentUser, KeyPath(), key) == 0)
        key.GetString(m_value, text);
    if (text.empty())
        return kMissing;
    // The last blank separates the kind, because the path may contain blanks itself: "my refs.db
    // 2" splits at index 10 into "my refs.db" and 2.
    size_t blank = text.rfind(' ');
    if (blank == std::string::npos)
        return kMissing;
    path = text.substr(0, blank);
    kind = std::atoi(text.c_str() + blank + 1);
    return path.empty() ? kMissing : 0;
}

// n is not checked here. Keep it from 0 to kMaxOpenEntries - 1 (15), the range that
// ClearOpenDatabaseEntries deletes.
int CZorlSettings::SetOpenDatabaseEntry(int n, const std::string &path, int kind) {
    std::string format;
    if (!LoadOpenEntryNames(format))
        return kWriteFailed;
    m_value = StringFormat(format.c_str(), n);
    Key key;
    if (Key::Create(Root::CurrentUser, KeyPath(), key) != 0)
        return kWriteFailed;
    std::string text = path + " " + std::to_string(kind);
    return key.SetString(m_value, text) == 0 ? 0 : kWriteFailed;
}

int CZorlSettings::ClearOpenDatabaseEntries() {
    std::string format;
    if (!LoadOpenEntryNames(format))
        return kWriteFailed;
    Key key;
    if (Key::Open(Root::CurrentUser, KeyPath(), key) != 0)
        return 0;
    auto &store = key.GetStore();
    // The batch groups the deletions, and EndBatch alone decides the result. Single DeleteValue
    // codes are ignored because unused numbers are normal.
    store->BeginBatch();
    for (int n = 0; n < kMaxOpenEntries; ++n)
        key.DeleteValue(StringFormat(format.c_str(), n));
    return store->EndBatch() == 0 ? 0 : kWriteFailed;
}

BOOL FormatWindowPlacement(const CRect *rect, int flags, std::string &out) {
    out.clear();
    if (!rect)
        return FALSE;
    // Stores width and height, not right and bottom: left 10, top 20, right 110, bottom 220 with
    // flags 1 gives "10,20,100,200,1".
    out = StringFormat("%d,%d,%d,%d,%d", rect->left, rect->top, rect->right - rect->left,
                       rect->bottom - rect->top, flags);
    return TRUE;
}

BOOL ParseWindowPlacement(const std::string &text, CRect *rect, int *flags) {
    long fields[5] = {0, 0, 0, 0, 0};
    size_t pos = 0;
    // Fields that are missing or not numeric stay 0, so short text still parses. After a trailing
    // comma pos equals the text size, which substr accepts and answers with an empty field.
    for (int i = 0; i < 5 && pos <= text.size(); ++i) {
        size_t comma = text.find(',', pos);
        std::string field = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        fields[i] = std::strtol(field.c_str(), nullptr, 10);
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    // Turns width and height back into edges: "10,20,100,200,1" gives right 110 and bottom 220.
    CRect r{int(fields[0]), int(fields[1]), int(fields[0] + fields[2]), int(fields[1] + fields[3])};
    if (rect)
        *rect = r;
    if (flags)
        *flags = int(fields[4]);
    return r.right >= 0 && r.bottom >= 0;
}

// ---- the table's rows ----

namespace {

// A style file named by a setting; by default a shipped style of the styles folder.
std::string StyleNameSetting(unsigned sectionId, unsigned valueId, unsigned defaultStyleId) {
    // The default goes in first and stays when nothing is stored or no store is registered.
    std::string name = GetStylesFolder() + CStringTable::Instance().Get(defaultStyleId);
    if (gAppSettings)
        gAppSettings->GetProfileString(sectionId, valueId, name);
    return name;
}

void WriteStyleNameSetting(unsigned sectionId, unsigned valueId, const std::string &name) {
    // Without a registered store the new name is dropped silently.
    if (gAppSettings)
        gAppSettings->WriteProfileString(sectionId, valueId, name.c_str());
}

} // namespace

std::string GetReferenceViewStyleName() {
    // The third id names a text resource holding the default style's file name, which is appended
    // to the styles folder; it is not a settings value.
    return StyleNameSetting(shellstr::kSecReferenceList, shellstr::kValRefViewStyle,
                            shellstr::kValAllFieldsStyle);
}

void SetReferenceViewStyleName(const std::string &name) {
    WriteStyleNameSetting(shellstr::kSecReferenceList, shellstr::kValRefViewStyle, name);
}

int IsReferenceViewEditable() {
    // Editable unless a stored number says otherwise. The number is returned as stored, not
    // reduced to 0 or 1.
    int editable = 1;
    if (gAppSettings)
        gAppSettings->GetProfileInt(shellstr::kSecReferenceList, shellstr::kValRefViewEditable, editable);
    return editable;
}

void SetReferenceViewEditable(int editable) {
    if (gAppSettings)
        gAppSettings->WriteProfileInt(shellstr::kSecReferenceList, shellstr::kValRefViewEditable, editable);
}

std::string GetClipboardStyleName() {
    return StyleNameSetting(shellstr::kSecClipboard, shellstr::kValRefOSFileName, shellstr::kValClipRefStyle);
}

void SetClipboardStyleName(const std::string &name) {
    // Must use the same section and value ids as GetClipboardStyleName, or the saved name would
    // not be read back.
    WriteStyleNameSetting(shellstr::kSecClipboard, shellstr::kValRefOSFileName, name);
}
