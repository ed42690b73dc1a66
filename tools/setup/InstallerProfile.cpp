#include "InstallerProfile.h"

#include "VlCodePage.h"
#include "VlFiles.h"

namespace {

char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t'))
        s.remove_suffix(1);
    return s;
}

constexpr const char16_t *kInstaller = u"Installer";
constexpr size_t kMaxValue = 8191;

} // namespace

CInstallerProfile::Section *CInstallerProfile::Find(std::u16string_view name) {
    for (Section &s : m_sections)
        if (SameName(s.name, name))
            return &s;
    return nullptr;
}

const CInstallerProfile::Section *CInstallerProfile::Find(std::u16string_view name) const {
    return const_cast<CInstallerProfile *>(this)->Find(name);
}

bool CInstallerProfile::Load(const std::string &path) {
    m_sections.clear();
    std::string bytes;
    if (!vl::os::IsRegularFile(path) || !vl::os::ReadWholeFile(path, bytes))
        return false;
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE || bytes.size() % 2 != 0)
        return false;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    Section *current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (!line.empty() && line.front() == u'[') {
            const size_t close = line.find(u']');
            if (close != std::u16string_view::npos) {
                const std::u16string_view name = Trim(line.substr(1, close - 1));
                current = Find(name);
                if (current == nullptr) {
                    m_sections.push_back({std::u16string(name), {}});
                    current = &m_sections.back();
                }
            }
        } else if (current != nullptr && !line.empty() && line.front() != u';') {
            const size_t eq = line.find(u'=');
            if (eq != std::u16string_view::npos && eq > 0) {
                const std::u16string_view key = Trim(line.substr(0, eq));
                const std::u16string_view value = Trim(line.substr(eq + 1));
                bool replaced = false;
                for (auto &kv : current->keys)
                    if (SameName(kv.first, key)) {
                        kv.second = value;
                        replaced = true;
                    }
                if (!replaced)
                    current->keys.emplace_back(key, value);
            }
        }
        start = end + 1;
    }
    return true;
}

bool CInstallerProfile::Save(const std::string &path) const {
    std::u16string text;
    for (const Section &s : m_sections) {
        text += u"[" + s.name + u"]\r\n";
        for (const auto &[key, value] : s.keys)
            text += key + u"=" + value + u"\r\n";
    }
    std::string bytes = EmptyFileBytes();
    bytes.reserve(2 + 2 * text.size());
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return vl::os::WriteFileAtomic(path, bytes);
}

std::u16string CInstallerProfile::Get(std::u16string_view section, std::u16string_view key) const {
    if (const Section *s = Find(section))
        for (const auto &kv : s->keys)
            if (SameName(kv.first, key))
                return kv.second;
    return {};
}

bool CInstallerProfile::Has(std::u16string_view section, std::u16string_view key) const {
    if (const Section *s = Find(section))
        for (const auto &kv : s->keys)
            if (SameName(kv.first, key))
                return true;
    return false;
}

void CInstallerProfile::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
    Section *s = Find(section);
    if (s == nullptr) {
        m_sections.push_back({std::u16string(section), {}});
        s = &m_sections.back();
    }
    for (auto &kv : s->keys)
        if (SameName(kv.first, key)) {
            kv.second = value;
            return;
        }
    s->keys.emplace_back(key, value);
}

std::string ReadInstallerValue(const std::string &path, const std::string &key) {
    if (path.empty())
        return {};
    CInstallerProfile profile;
    if (!profile.Load(path))
        return {};
    std::u16string value = profile.Get(kInstaller, vl::os::Utf8ToWide(key));
    if (value.size() > kMaxValue)
        value.resize(kMaxValue);
    return vl::os::WideToUtf8(value);
}

bool WriteInstallerValue(const std::string &path, const std::string &key, const std::string &value) {
    CInstallerProfile profile;
    if (vl::os::PathExists(path) && !profile.Load(path))
        return false; // not ours to overwrite
    profile.Set(kInstaller, vl::os::Utf8ToWide(key), vl::os::Utf8ToWide(value));
    return profile.Save(path);
}
