// CP::CPath: path parts, joining and special folders over platform/os. The path
// text is kept as given; only Append and the part helpers know the separator.
#include "CPPath.h"

#include "CPStringConverter.h"
#include "VlCodePage.h"
#include "VlFiles.h"
#include "VlFolders.h"

namespace Kestrelwood::CP {
namespace {

bool IsSeparator(char16_t c) {
    return c == kPathSeparator;
}

// Strict UTF-8 -> UTF-16; false for bytes that are not UTF-8, so that callers can
// leave the path unchanged instead of storing replacement characters.
bool FromUtf8(const char *utf8, std::u16string &out) {
    try {
        std::string text(utf8);
        std::u16string wide = vl::os::Utf8ToWide(text);
        if (vl::os::WideToUtf8(wide) != text)
            return false;
        out = std::move(wide);
        return true;
    } catch (...) {
        return false;
    }
}

// The file name: the text after the last separator that is not the final
// character (so "dir/" names "dir/").
std::u16string FileNameOf(const std::u16string &path) {
    if (path.size() <= 1)
        return path;
    size_t pos = path.find_last_of(kPathSeparator, path.size() - 2);
    return pos == std::u16string::npos ? path : path.substr(pos + 1);
}

bool IsUrlSafe(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '/':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
        return true;
    default:
        return false;
    }
}

} // namespace

bool GetFolderPath(int kind, std::u16string &out) {
    // The folder each kind names: both application-data kinds are the user's data folder.
    static constexpr struct {
        int kind;
        std::string (*folder)();
    } kFolders[] = {
        {CPath::kFolderProgram, vl::os::ExecutableFolder},
        {CPath::kFolderProgramFile, vl::os::ExecutablePath},
        {CPath::kFolderAppData, vl::os::UserDataFolder},
        {CPath::kFolderAppDataRoaming, vl::os::UserDataFolder},
        {CPath::kFolderCurrent, vl::os::CurrentFolder},
        {CPath::kFolderTemp, vl::os::TempFolder},
        {CPath::kFolderProgramFiles, vl::os::ProgramFilesFolder},
        {CPath::kFolderCommonProgramFiles, vl::os::CommonProgramFilesFolder},
        {CPath::kFolderDocuments, vl::os::DocumentsFolder},
        {CPath::kFolderCommonDocuments, vl::os::SharedDocumentsFolder},
        {CPath::kFolderDesktop, vl::os::DesktopFolder},
    };
    for (const auto &entry : kFolders) {
        if (entry.kind != kind)
            continue;
        const std::string folder = entry.folder();
        if (folder.empty())
            return false;
        out = vl::os::Utf8ToWide(folder);
        return true;
    }
    return false;
}

CPath::CPath(const char *utf8) {
    Assign(utf8);
}
CPath::CPath(const std::string &utf8) {
    Assign(utf8.c_str());
}
CPath::CPath(const char16_t *wide) {
    Assign(wide);
}
CPath::CPath(const std::u16string &wide) : m_path(wide) {}
CPath::CPath(int folderKind) {
    GetFolderPath(folderKind, m_path);
}

std::string CPath::GetUtf8() const {
    return vl::os::WideToUtf8(m_path);
}

void CPath::Assign(const char16_t *wide) {
    if (wide)
        m_path = wide;
}

void CPath::Assign(const CPath &other) {
    m_path = other.m_path;
}

void CPath::Assign(const char *utf8) {
    if (!utf8)
        return;
    std::u16string wide;
    if (FromUtf8(utf8, wide))
        m_path = std::move(wide);
}

CPath &CPath::operator=(const CPath &other) {
    Assign(other);
    return *this;
}

void CPath::Append(const char16_t *component) {
    if (!component)
        return;
    std::u16string part(component);
    for (char16_t &c : part)
        if (c == u'\\')
            c = kPathSeparator;
    size_t start = 0;
    while (start < part.size() && IsSeparator(part[start]))
        ++start;
    part.erase(0, start);
    if (part.empty())
        return;
    if (!m_path.empty() && !IsSeparator(m_path.back()))
        m_path.push_back(kPathSeparator);
    m_path += part;
}

void CPath::Append(const CPath &component) {
    Append(component.m_path.c_str());
}

void CPath::Append(const char *utf8Component) {
    if (!utf8Component)
        return;
    std::u16string wide;
    if (FromUtf8(utf8Component, wide))
        Append(wide.c_str());
}

bool CPath::Exists() const {
    return !m_path.empty() && vl::os::PathExists(GetUtf8());
}

bool CPath::IsDirectory() const {
    return !m_path.empty() && vl::os::IsFolder(GetUtf8());
}

bool CPath::PartOf(int kind, std::u16string &out) const {
    if (kind < kPartWhole || kind > kPartFileUrl)
        return false;
    if (m_path.empty()) {
        out.clear();
        return true;
    }
    switch (kind) {
    case kPartWhole:
        out = m_path;
        return true;
    case kPartFileName:
        out = FileNameOf(m_path);
        return true;
    case kPartFolder: {
        size_t pos = m_path.rfind(kPathSeparator);
        if (pos == std::u16string::npos)
            out.clear();
        else
            out = pos == 0 ? std::u16string(1, kPathSeparator) : m_path.substr(0, pos);
        return true;
    }
    case kPartRoot:
        out = IsSeparator(m_path[0]) ? std::u16string(1, kPathSeparator) : std::u16string();
        return true;
    case kPartExtensionWithDot:
    case kPartExtension: {
        std::u16string name = FileNameOf(m_path);
        size_t dot = name.rfind(u'.');
        if (dot == std::u16string::npos)
            return false;
        out = name.substr(kind == kPartExtension ? dot + 1 : dot);
        return true;
    }
    default: { // kPartFileUrl
        if (!IsSeparator(m_path[0]))
            return false; // only absolute paths name a file URL
        std::string url = "file://";
        static const char hex[] = "0123456789ABCDEF";
        for (unsigned char c : GetUtf8()) {
            if (IsUrlSafe(c)) {
                url.push_back(static_cast<char>(c));
            } else {
                url.push_back('%');
                url.push_back(hex[c >> 4]);
                url.push_back(hex[c & 15]);
            }
        }
        if (url.size() > 2084)
            return false; // longer than the longest URL callers accept
        out = vl::os::Utf8ToWide(url);
        return true;
    }
    }
}

void CPath::GetPart(int kind, std::u16string &out) const {
    PartOf(kind, out);
}

void CPath::GetPart(int kind, std::string &out, int mode) const {
    try {
        std::u16string wide;
        if (!PartOf(kind, wide))
            return; // unknown kind or missing part: the output stays as it was
        CStringConverter converter(wide, mode);
        out = converter.GetNarrow();
    } catch (...) {
        // The converter's exceptions leave the output unchanged.
    }
}

CFileType CPath::GetFileType() const {
    CFileType type;
    std::u16string ext;
    GetPart(kPartExtensionWithDot, ext);
    type.SetFromExtension(ext.c_str());
    return type;
}

} // namespace Kestrelwood::CP
