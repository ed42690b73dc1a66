// TString operations and the small text helpers beside it (path splitting,
// white space, case-blind prefix test, free disk space).
#include "TString.h"

#include <sys/statvfs.h>

#include <cctype>
#include <cstdio>
#include <cstring>

// Edits text held in fText and, in free functions, cuts paths, compares strings and queries free
// space. Path splitting works on views into the caller's string and copies each piece through
// Lowered, so results come back in lower case. Characters are cast to unsigned char before the C
// library calls, where a negative char would be undefined.
TString::TString(const char *text) : fText(text ? text : "") {}

TString::TString(const TString &source, size_t position, size_t extent) {
    // Keeps substr from throwing for a position past the end; the string then stays empty.
    if (position < source.fText.size())
        fText = source.fText.substr(position, extent);
}

TString::TString(char c) : fText(1, c) {}

void TString::Assign(const char *text) {
    if (!text || !*text)
        fText.clear();
    else
        fText.assign(text);
}

void TString::AssignInt(int value) {
    // Room for the longest 32-bit value, "-2147483648", and its terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    fText.assign(buf);
}

void TString::Append(const char *text) {
    if (text)
        fText.append(text);
}

void TString::Prepend(const char *text) {
    if (text)
        fText.insert(0, text);
}

void TString::ToLower() {
    for (char &c : fText)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

namespace {

TString Lowered(std::string_view part) {
    TString t(part);
    t.ToLower();
    return t;
}

} // namespace

// Null outputs are skipped. "C:\Docs\A.TXT" gives "c:", "\docs\", "a" and ".txt": the folder keeps
// its last separator and the extension its dot, so the parts join back without additions.
void SplitPathParts(const char *path, TString *drive, TString *folder, TString *name, TString *extension) {
    std::string_view p = path ? path : "";
    std::string_view d;
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        d = p.substr(0, 2);
        p.remove_prefix(2);
    }
    size_t slash = p.find_last_of("/\\");
    std::string_view dir = slash == std::string_view::npos ? std::string_view() : p.substr(0, slash + 1);
    std::string_view file = slash == std::string_view::npos ? p : p.substr(slash + 1);
    // Searched after the last separator only, so dots in folder names don't count. "a.tar.gz"
    // splits into "a.tar" and ".gz"; ".rc" has an empty name.
    size_t dot = file.find_last_of('.');
    std::string_view base = dot == std::string_view::npos ? file : file.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
    // The drive holds at most 3 bytes, the other parts at most 256.
    if (drive)
        *drive = Lowered(d.substr(0, 3));
    if (folder)
        *folder = Lowered(dir.substr(0, 256));
    if (name)
        *name = Lowered(base.substr(0, 256));
    if (extension)
        *extension = Lowered(ext.substr(0, 256));
}

void SplitFolderAndName(const char *path, TString *folder, TString *nameAndExtension) {
    TString drive, dir, name, ext;
    SplitPathParts(path, &drive, &dir, &name, &ext);
    if (folder) {
        *folder = drive;
        folder->Append(dir);
    }
    if (nameAndExtension) {
        *nameAndExtension = name;
        nameAndExtension->Append(ext);
    }
}

bool IsWhiteSpaceChar(int c) {
    return c == 32 || (c >= 9 && c <= 13);
}

bool EqualsNoCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Returns 0 on a match; a null or empty prefix matches any text.
int PrefixDiffersNoCase(const char *prefix, const char *text) {
    if (!prefix)
        return 0;
    if (!text)
        text = "";
    for (; *prefix; ++prefix, ++text) {
        // Text shorter than the prefix differs, and stopping here avoids reading past its
        // terminator.
        if (!*text)
            return 1;
        if (std::tolower(static_cast<unsigned char>(*prefix)) !=
            std::tolower(static_cast<unsigned char>(*text)))
            return 1;
    }
    return 0;
}

// A result of 0 can mean a failed query as well as a full disk.
int64_t GetDiskFreeBytes(const char *path) {
    struct statvfs st;
    if (!path || statvfs(path, &st) != 0)
        return 0;
    // Both factors are at most 64-bit; divide before multiplying to avoid overflow.
    const uint64_t cap = 2147483647;
    uint64_t blocks = st.f_bavail;
    uint64_t size = st.f_frsize ? st.f_frsize : st.f_bsize;
    if (size == 0)
        return 0;
    // With 4096-byte blocks, cap / size is 524287, so 524288 blocks or more return the cap.
    // Smaller counts cannot overflow the product below.
    if (blocks >= cap / size + 1)
        return static_cast<int64_t>(cap);
    uint64_t bytes = blocks * size;
    return static_cast<int64_t>(bytes > cap ? cap : bytes);
}
