// Strategy files: listing, both readers, the writer and deletion.
#include "CRTEStrategiesLow.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "TString.h"
#include "database/model/TDBMString.h"

namespace {

// Size of the current header: a zero byte, the version from byte 1, the name from byte 7 and the
// line count in byte 28. The lines follow at once.
constexpr size_t kHeader = 29;
// In the older form the kind is in byte 21 and the count in bytes 22 and 23; the records start
// here.
constexpr size_t kOldFirst = 24;
// Older records have a fixed size, so the third one starts at 24 + 2 * 319 = 662.
constexpr size_t kOldRecord = 319;

// A NUL-terminated text within [at, end); false when no NUL stands there.
bool ReadText(const std::vector<uint8_t> &b, size_t at, size_t end, std::string &out, size_t &next) {
    // Both limits are needed, as end may lie beyond a file that was cut short. On success next is
    // the position just behind the NUL.
    for (size_t i = at; i < end && i < b.size(); ++i)
        if (b[i] == 0) {
            out.assign(reinterpret_cast<const char *>(b.data()) + at, i - at);
            next = i + 1;
            return true;
        }
    return false;
}

// Reads at most limit bytes. A file that cannot be opened gives an empty vector, so callers must
// check the size.
std::vector<uint8_t> ReadFile(const std::string &path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    char c;
    while (bytes.size() < limit && in.get(c))
        bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

} // namespace

// Accepts an existing directory that may be both read and written, and writes resolved only on
// success.
bool CRTEStrategiesLow::CheckFolder(const std::string &folder, std::string &resolved) const {
    char buffer[PATH_MAX];
    if (folder.empty() || !::realpath(folder.c_str(), buffer))
        return false;
    struct stat st {};
    if (::stat(buffer, &st) != 0 || !S_ISDIR(st.st_mode) || ::access(buffer, R_OK | W_OK) != 0)
        return false;
    resolved = buffer;
    // File names are appended directly to this path, so it must end in a slash; the root directory
    // already does.
    if (resolved.empty() || resolved.back() != '/')
        resolved += '/';
    return true;
}

// A refused folder leaves the former folder and its list in place.
bool CRTEStrategiesLow::SetFolder(const std::string &folder) {
    std::string resolved;
    if (!CheckFolder(folder, resolved))
        return false;
    fFolder = resolved;
    List();
    return true;
}

void CRTEStrategiesLow::List() {
    fNames.clear();
    fFiles.clear();
    DIR *dir = ::opendir(fFolder.c_str());
    if (!dir)
        return;
    while (dirent *e = ::readdir(dir)) {
        const std::string file = e->d_name;
        // Five characters are the least that leave a name in front of .prm.
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".prm") != 0)
            continue;
        CRTEStratFileInfo info;
        info.path = fFolder + file;
        std::string name;
        struct stat st {};
        if (::stat(info.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            info.length = static_cast<uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX));
            const std::vector<uint8_t> head = ReadFile(info.path, 50);
            size_t next = 0;
            // The first byte tells the forms apart: 0 starts the current header, while in the
            // older form it is the length of the version text. The older form stores no name that
            // is read here, so the file name without its ending serves.
            if (!head.empty() && head[0] == 0) {
                ReadText(head, 1, 7, info.version, next);
                ReadText(head, 7, kHeader - 1, name, next);
            } else if (!head.empty()) {
                // The length byte may claim more than was read: with 50 bytes in hand, a value of
                // 200 is cut to 49.
                const size_t m = std::min<size_t>(head[0], head.size() - 1);
                info.version.assign(reinterpret_cast<const char *>(head.data()) + 1, m);
                name = file.substr(0, file.size() - 4);
            }
        }
        // Two files can carry the same strategy name. The name is listed once and the file read
        // later takes its place in the map, which keeps names and map entries matched one to one,
        // as DeleteStrategy needs.
        if (!fFiles.count(name))
            fNames.push_back(name);
        fFiles[name] = info;
    }
    ::closedir(dir);
}

bool CRTEStrategiesLow::GetFirstName(std::string &name) {
    fNamePos = 0;
    return GetNextName(name);
}

bool CRTEStrategiesLow::GetNextName(std::string &name) {
    if (fNamePos >= fNames.size())
        return false;
    name = fNames[fNamePos++];
    return true;
}

// Ignores case and sees only the names gathered by List; SaveStrategy does not add to them.
bool CRTEStrategiesLow::IsNameFree(const std::string &name) const {
    for (const std::string &n : fNames)
        if (EqualsNoCase(n, name))
            return false;
    return true;
}

// The version text chooses the reader. On failure lines may hold the part read so far, so the
// result must be tested before they are used.
bool CRTEStrategiesLow::Decode(const std::vector<uint8_t> &b, const std::string &version,
                               std::vector<sRTESParamInfo> &lines) {
    lines.clear();
    if (version == kVersion) {
        // The size test protects the read of the line count in byte 28.
        if (b.size() < kHeader || b[0] != 0)
            return false;
        const size_t n = b[28];
        if (n > size_t(kMaxLines))
            return false;
        size_t at = kHeader;
        for (size_t i = 0; i < n; ++i) {
            if (at + 3 > b.size())
                return false;
            sRTESParamInfo line{b[at], b[at + 1], b[at + 2], {}};
            // Each line is three bytes and a NUL-terminated text. ReadText moves at behind the
            // NUL, which is where the next line starts.
            if (!ReadText(b, at + 3, b.size(), line.text, at))
                return false;
            lines.push_back(std::move(line));
        }
        return true;
    }
    if (b.size() < kOldFirst || b[0] == 0)
        return false;
    const uint8_t kind = b[21];
    // The count is stored low byte first and is signed: bytes 3 and 0 give 3, while two bytes of
    // 255 give -1 and are refused.
    const int n = static_cast<int16_t>(uint16_t(b[22] | b[23] << 8));
    if (n < 0 || n > kMaxLines)
        return false;
    for (int i = 0; i < n; ++i) {
        const size_t at = kOldFirst + size_t(i) * kOldRecord;
        if (at + 3 > b.size())
            return false;
        sRTESParamInfo line;
        // The older form numbers connectors 1 and 2 the other way round; 3 stays the same. Another
        // value makes the whole file invalid.
        switch (b[at]) {
        case 1:
            line.connector = 2;
            break;
        case 2:
            line.connector = 1;
            break;
        case 3:
            line.connector = 3;
            break;
        default:
            return false;
        }
        line.kind = kind;
        line.code = b[at + 1];
        if (kind == 1) {
            // Four codes of kind 1 turn into codes of kind 2. Only this line changes kind, because
            // each record starts again from the kind in the header.
            static const uint8_t kMoved[][2] = {{12, 4}, {13, 14}, {14, 24}, {15, 6}};
            for (const auto &m : kMoved)
                if (line.code == m[0]) {
                    line.kind = 2;
                    line.code = m[1];
                    // Without this stop a code could be moved twice: 13 becomes 14, which the next
                    // row would turn into 24.
                    break;
                }
        }
        size_t next = 0;
        // The text must end inside its own record, so a missing NUL cannot pull in bytes of the
        // next one.
        if (!ReadText(b, at + 3, at + kOldRecord, line.text, next))
            return false;
        TDBMString styled(line.text);
        styled.ConvertToRTF();
        line.text = styled;
        lines.push_back(std::move(line));
    }
    return true;
}

// The name must match exactly here, case included. An unknown name or a short read leaves the
// loaded lines alone, whereas a file that fails to decode empties them.
bool CRTEStrategiesLow::LoadStrategy(const std::string &name) {
    auto it = fFiles.find(name);
    if (it == fFiles.end())
        return false;
    const std::vector<uint8_t> bytes = ReadFile(it->second.path, it->second.length);
    // The length dates from the listing, so a file that has since become shorter is refused.
    if (bytes.size() != it->second.length)
        return false;
    std::vector<sRTESParamInfo> lines;
    const bool ok = Decode(bytes, it->second.version, lines);
    fLines = ok ? std::move(lines) : std::vector<sRTESParamInfo>{};
    fCursor = 0;
    return ok;
}

bool CRTEStrategiesLow::GetFirstLine(int &connector, int &kind, int &code, std::string &text) {
    fCursor = 0;
    return GetNextLine(connector, kind, code, text);
}

bool CRTEStrategiesLow::GetNextLine(int &connector, int &kind, int &code, std::string &text) {
    if (fCursor >= fLines.size() || fCursor >= size_t(kMaxLines - 1))
        return false;
    const sRTESParamInfo &l = fLines[fCursor++];
    connector = l.connector;
    kind = l.kind;
    code = l.code;
    text = l.text;
    return true;
}

// Starts a new strategy: the lines held so far are dropped, and AddLine then appends the rest.
void CRTEStrategiesLow::SetFirstLine(int connector, int kind, int code, const std::string &text) {
    fLines.clear();
    AddLine(connector, kind, code, text);
}

bool CRTEStrategiesLow::AddLine(int connector, int kind, int code, const std::string &text) {
    if (fLines.size() >= size_t(kMaxLines))
        return false;
    fLines.push_back({uint8_t(connector), uint8_t(kind), uint8_t(code), text});
    return true;
}

std::vector<uint8_t> CRTEStrategiesLow::Encode(const std::string &name,
                                               const std::vector<sRTESParamInfo> &lines) {
    // Filling the header with zeros supplies the leading 0 that marks this form and the NULs
    // behind the version and the name.
    std::vector<uint8_t> b(kHeader, 0);
    const std::string v = kVersion;
    std::copy(v.begin(), v.end(), b.begin() + 1);
    const std::string n = name.substr(0, kNameChars);
    std::copy(n.begin(), n.end(), b.begin() + 7);
    b[28] = uint8_t(lines.size());
    for (const sRTESParamInfo &l : lines) {
        b.insert(b.end(), {l.connector, l.kind, l.code});
        b.insert(b.end(), l.text.begin(), l.text.end());
        b.push_back(0);
    }
    return b;
}

// Keeps the first eight letters in upper case and drops digits, blanks and signs: "My search 2"
// gives MYSEARCH. A name without letters gives STRATEGY.
std::string CRTEStrategiesLow::BaseName(const std::string &name) {
    std::string base;
    for (char c : name)
        if (std::isalpha(static_cast<unsigned char>(c)) && base.size() < 8)
            base += char(std::toupper(static_cast<unsigned char>(c)));
    return base.empty() ? "STRATEGY" : base;
}

bool CRTEStrategiesLow::SaveStrategy(const std::string &name, std::string *path) {
    std::string resolved;
    // The folder is tested again, since it may have gone or become read-only after SetFolder.
    if (!CheckFolder(fFolder, resolved))
        return false;
    const std::vector<uint8_t> bytes = Encode(name, fLines);
    const std::string base = BaseName(name);
    std::string file = base;
    for (int counter = 1; counter < 100000; ++counter) {
        const std::string full = resolved + file + ".prm";
        // O_EXCL tests and creates in one step, so an existing strategy file is never overwritten.
        const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Only a taken name is worth another try; other errors would most likely come back
            // with the next name too.
            if (errno != EEXIST)
                return false;
            // Six letters leave room for a counter: after MYSEARCH come MYSEAR1 and MYSEAR2,
            // within eight characters up to 99.
            file = base.substr(0, 6) + std::to_string(counter);
            continue;
        }
        size_t done = 0;
        // write may take only part of the bytes, so the loop carries on from where it stopped.
        while (done < bytes.size()) {
            const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (w <= 0)
                break;
            done += size_t(w);
        }
        const bool ok = done == bytes.size() && ::fsync(fd) == 0;
        ::close(fd);
        // A file that was not written and synced in full is removed, so that a later List does not
        // offer a damaged strategy.
        if (!ok) {
            ::unlink(full.c_str());
            return false;
        }
        if (path)
            *path = full;
        return true;
    }
    return false;
}

bool CRTEStrategiesLow::DeleteStrategy(const std::string &name) {
    for (auto it = fFiles.begin(); it != fFiles.end(); ++it) {
        if (!EqualsNoCase(it->first, name))
            continue;
        // The file goes first; if that fails, the lists still show the strategy.
        if (::unlink(it->second.path.c_str()) != 0)
            return false;
        // The name must leave the list before the map entry is erased, because it->first belongs
        // to that entry.
        fNames.erase(std::find(fNames.begin(), fNames.end(), it->first));
        fFiles.erase(it);
        return true;
    }
    return false;
}
