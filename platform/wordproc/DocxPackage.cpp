// Zip reading and writing through minizip, with raw copies of unchanged entries.
#include "DocxPackage.h"
#include "WordModel.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

namespace wordproc {

std::string FileUrlOf(const std::string &path) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    const std::string full = ec ? path : abs.lexically_normal().string();
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : full) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            url += static_cast<char>(c);
        else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string PathOfFileUrl(const std::string &url) {
    std::string rest;
    if (url.rfind("file://localhost/", 0) == 0)
        rest = url.substr(16);
    else if (url.rfind("file:///", 0) == 0)
        rest = url.substr(7);
    else
        return {};
    auto digit = [](char c) -> int {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && digit(rest[i + 1]) >= 0 && digit(rest[i + 2]) >= 0) {
            const char c = static_cast<char>(digit(rest[i + 1]) * 16 + digit(rest[i + 2]));
            if (c == '\0')
                return {};
            out += c;
            i += 2;
        } else
            out += rest[i];
    }
    return out;
}

namespace {

struct UnzCloser {
    void operator()(void *p) const { unzClose(p); }
};

bool ReadCurrent(unzFile uf, std::string &out, bool raw, int *method, int *level) {
    if (unzOpenCurrentFile2(uf, method, level, raw ? 1 : 0) != UNZ_OK)
        return false;
    char buf[65536];
    int n;
    while ((n = unzReadCurrentFile(uf, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    const int close = unzCloseCurrentFile(uf);
    return n == 0 && (raw || close == UNZ_OK);
}

} // namespace

bool DocxPackage::Read(const std::string &path, std::string &error) {
    m_path = path;
    m_entries.clear();
    std::unique_ptr<void, UnzCloser> uf(unzOpen64(path.c_str()));
    if (!uf) {
        error = "not a zip package";
        return false;
    }
    int rc = unzGoToFirstFile(uf.get());
    while (rc == UNZ_OK) {
        // The name's length comes first, then the name itself: minizip writes no terminator
        // when the name fills the buffer, so the buffer is sized from the length asked for.
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(uf.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            error = "damaged zip directory";
            return false;
        }
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(uf.get(), &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            name.find('\0') != std::string::npos) {
            error = "damaged zip directory";
            return false;
        }
        if (info.compressed_size > kMaxMemberSize || info.uncompressed_size > kMaxMemberSize) {
            error = "its member " + name + " is too large to open (" +
                    std::to_string(std::max(info.compressed_size, info.uncompressed_size) >> 20) +
                    " MB; a member may hold " + std::to_string(kMaxMemberSize >> 20) + " MB)";
            return false;
        }
        PackageEntry e;
        e.name = std::move(name);
        e.crc = static_cast<uint32_t>(info.crc);
        e.size = info.uncompressed_size;
        e.dosDate = static_cast<uint32_t>(info.dosDate);
        e.internalAttr = static_cast<uint32_t>(info.internal_fa);
        e.externalAttr = static_cast<uint32_t>(info.external_fa);
        if (!ReadCurrent(uf.get(), e.compressed, true, &e.method, &e.level)) {
            error = "damaged zip entry " + e.name;
            return false;
        }
        m_entries.push_back(std::move(e));
        rc = unzGoToNextFile(uf.get());
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        error = "damaged zip directory";
        return false;
    }
    return true;
}

bool DocxPackage::Has(const std::string &name) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto &e) { return e.name == name; });
}

std::optional<uint64_t> DocxPackage::PartSize(const std::string &name) const {
    for (const auto &e : m_entries)
        if (e.name == name)
            return e.method == 0 ? e.compressed.size() : e.size;
    return std::nullopt;
}

std::optional<std::string> DocxPackage::Part(const std::string &name, uint64_t maxSize) const {
    for (const auto &e : m_entries) {
        if (e.name != name)
            continue;
        if (e.method == 0)
            return e.compressed.size() <= maxSize ? std::optional<std::string>(e.compressed) : std::nullopt;
        // A part is unpacked in memory: a size past the bound is refused before anything is
        // allocated for it.
        if (e.method != Z_DEFLATED || e.size > maxSize)
            return std::nullopt;
        std::string out(e.size, '\0');
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return std::nullopt;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(e.compressed.data()));
        z.avail_in = static_cast<uInt>(e.compressed.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (rc != Z_STREAM_END || z.total_out != e.size ||
            crc32(0, reinterpret_cast<const Bytef *>(out.data()), static_cast<uInt>(out.size())) != e.crc)
            return std::nullopt;
        return out;
    }
    return std::nullopt;
}

namespace {

uint32_t DosNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<uint32_t>(((tm.tm_year - 80) << 25) | ((tm.tm_mon + 1) << 21) | (tm.tm_mday << 16) |
                                 (tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// The temporary file a package is written to before it is renamed over the document: made
// new in the same folder (never an existing file or link), with the document's mode and,
// where it may, its owner; flushed to disk when minizip closes it. Named "<document>.XXXXXX" +
// kTempSuffix and locked (an open-file lock, which the kernel drops when the saver dies) from
// its making until it is renamed or removed, so that a later save or open of the document
// knows a temporary copy no save holds for one an interrupted save left.
constexpr const char *kTempSuffix = ".vltmp";

struct TempFile {
    std::string path;
    FILE *stream = nullptr;
    int lockFd = -1; // a second descriptor of the file, holding the lock after the stream closes
    int error = 0;   // the first failed write's errno
    TempFile() = default;
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    ~TempFile() {
        if (stream)
            std::fclose(stream);
        if (lockFd >= 0)
            ::close(lockFd);
    }
    void Note(int e) {
        if (!error)
            error = e ? e : EIO;
    }
};

bool LockWhole(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

voidpf OpenTemp(voidpf opaque, const void *, int) {
    return static_cast<TempFile *>(opaque)->stream;
}

uLong WriteTemp(voidpf opaque, voidpf stream, const void *buffer, uLong size) {
    const size_t n = std::fwrite(buffer, 1, size, static_cast<FILE *>(stream));
    if (n != size)
        static_cast<TempFile *>(opaque)->Note(errno);
    return static_cast<uLong>(n);
}

int CloseTemp(voidpf opaque, voidpf stream) {
    auto *t = static_cast<TempFile *>(opaque);
    FILE *f = static_cast<FILE *>(stream);
    bool ok = std::fflush(f) == 0;
    if (!ok)
        t->Note(errno);
    if (ok && ::fsync(fileno(f)) != 0) {
        t->Note(errno);
        ok = false;
    }
    t->stream = nullptr;
    if (std::fclose(f) != 0 && ok) {
        t->Note(errno);
        ok = false;
    }
    return ok ? 0 : EOF;
}

void MakeTemp(const std::string &path, TempFile &t) {
    std::string name = path + ".XXXXXX" + kTempSuffix;
    const int fd = ::mkostemps(name.data(), static_cast<int>(std::strlen(kTempSuffix)),
                               O_CLOEXEC); // O_EXCL, mode 0600
    if (fd < 0) {
        const int saved = errno;
        throw WordError(kErrFile, "cannot create a file beside " + path + ": " + std::strerror(saved) +
                                      (saved == ENOSPC || saved == EDQUOT ? "; the disk is full" : "") +
                                      "; the document was not changed");
    }
    t.lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (t.lockFd >= 0)
        LockWhole(t.lockFd);
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        // Owner first: a change of owner clears the set-id bits the mode then gives back.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
            // kept as the saver's own: only the owner or root may give a file away
        }
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    FILE *f = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f) {
        const int saved = errno;
        ::close(fd);
        ::unlink(name.c_str());
        throw WordError(kErrFile, "cannot write " + path + ": " + std::strerror(saved));
    }
    t.path = std::move(name);
    t.stream = f;
}

// Ends a save that could not be written: the temporary file goes, and the message says why
// (a full disk by name) and that the document itself is as it was.
[[noreturn]] void FailSave(TempFile &t, const std::string &path, const std::string &what) {
    if (t.stream) {
        std::fclose(t.stream);
        t.stream = nullptr;
    }
    std::remove(t.path.c_str());
    if (t.error == ENOSPC || t.error == EDQUOT)
        throw WordError(kErrFile, "cannot save " + path + ": the disk is full (writing " + what +
                                      "); the document was not changed");
    throw WordError(kErrFile, "cannot write " + what +
                                  (t.error ? std::string(": ") + std::strerror(t.error) : "") + "; " + path +
                                  " was not changed");
}

void SyncFolder(const std::string &path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void AddEntry(zipFile zf, const std::string &name, const std::string &bytes, uint32_t dosDate, TempFile &temp,
              const std::string &path) {
    zip_fileinfo zi{};
    zi.dosDate = dosDate;
    if (zipOpenNewFileInZip64(zf, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0) != ZIP_OK ||
        zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zf) != ZIP_OK) {
        zipClose(zf, nullptr);
        FailSave(temp, path, name);
    }
}

// True for "<base>.XXXXXX" + kTempSuffix, the X six letters or digits.
bool IsTempName(const std::string &name, const std::string &base) {
    const size_t suffix = std::strlen(kTempSuffix);
    if (name.size() != base.size() + 1 + 6 + suffix || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != '.' || name.compare(name.size() - suffix, suffix, kTempSuffix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size() + 1),
                       name.end() - static_cast<std::ptrdiff_t>(suffix),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

void RemoveStaleTemporaries(const std::string &path) {
    const std::filesystem::path doc(path);
    const std::string base = doc.filename().string();
    if (base.empty())
        return;
    const std::filesystem::path folder =
        doc.has_parent_path() ? doc.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsTempName(name, base))
            continue;
        const std::string full = it->path().string();
        const int fd = ::open(full.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // Only a regular file of ours that no save holds: a save under way keeps its lock.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && LockWhole(fd))
            ::unlink(full.c_str());
        ::close(fd);
    }
}

void WritePackage(const std::string &path, const DocxPackage *original,
                  const std::vector<std::pair<std::string, std::optional<std::string>>> &parts) {
    RemoveStaleTemporaries(path);
    TempFile temp;
    MakeTemp(path, temp);
    const std::string &tmp = temp.path;
    zlib_filefunc64_def io;
    fill_fopen64_filefunc(&io);
    io.zopen64_file = OpenTemp;
    io.zwrite_file = WriteTemp;
    io.zclose_file = CloseTemp;
    io.opaque = &temp;
    zipFile zf = zipOpen2_64(tmp.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!zf)
        FailSave(temp, path, path);
    auto replacement =
        [&](const std::string &name) -> const std::pair<std::string, std::optional<std::string>> * {
        for (const auto &p : parts)
            if (p.first == name)
                return &p;
        return nullptr;
    };
    const uint32_t now = DosNow();
    if (original) {
        for (const auto &e : original->Entries()) {
            if (const auto *r = replacement(e.name)) {
                if (r->second)
                    AddEntry(zf, e.name, *r->second, e.dosDate, temp, path);
                continue;
            }
            zip_fileinfo zi{};
            zi.dosDate = e.dosDate;
            zi.internal_fa = e.internalAttr;
            zi.external_fa = e.externalAttr;
            if (zipOpenNewFileInZip2_64(zf, e.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, e.method,
                                        e.level, 1, e.size >= 0xFFFFFFFFull) != ZIP_OK ||
                zipWriteInFileInZip(zf, e.compressed.data(), static_cast<unsigned>(e.compressed.size())) !=
                    ZIP_OK ||
                zipCloseFileInZipRaw64(zf, e.size, e.crc) != ZIP_OK) {
                zipClose(zf, nullptr);
                FailSave(temp, path, e.name);
            }
        }
    }
    for (const auto &p : parts)
        if (p.second && (!original || !original->Has(p.first)))
            AddEntry(zf, p.first, *p.second, now, temp, path);
    if (zipClose(zf, nullptr) != ZIP_OK)
        FailSave(temp, path, path);
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        throw WordError(kErrFile, "cannot replace " + path + ": " + ec.message());
    }
    SyncFolder(path);
}

} // namespace wordproc
