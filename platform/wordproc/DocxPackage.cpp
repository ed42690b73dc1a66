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
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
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
// where it may, its owner; flushed to disk when minizip closes it.
struct TempFile {
    std::string path;
    FILE *stream = nullptr;
};

voidpf OpenTemp(voidpf opaque, const void *, int) {
    return static_cast<TempFile *>(opaque)->stream;
}

int CloseTemp(voidpf opaque, voidpf stream) {
    auto *t = static_cast<TempFile *>(opaque);
    FILE *f = static_cast<FILE *>(stream);
    const bool ok = std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
    t->stream = nullptr;
    return std::fclose(f) == 0 && ok ? 0 : EOF;
}

void MakeTemp(const std::string &path, TempFile &t) {
    std::string name = path + ".XXXXXX.vltmp";
    const int fd = ::mkostemps(name.data(), 6, O_CLOEXEC); // O_EXCL, mode 0600
    if (fd < 0)
        throw WordError(kErrFile, "cannot create a file beside " + path + ": " + std::strerror(errno));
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

void SyncFolder(const std::string &path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void AddEntry(zipFile zf, const std::string &name, const std::string &bytes, uint32_t dosDate,
              const std::string &tmp) {
    zip_fileinfo zi{};
    zi.dosDate = dosDate;
    if (zipOpenNewFileInZip64(zf, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0) != ZIP_OK ||
        zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zf) != ZIP_OK) {
        zipClose(zf, nullptr);
        std::remove(tmp.c_str());
        throw WordError(kErrFile, "cannot write " + name);
    }
}

} // namespace

void WritePackage(const std::string &path, const DocxPackage *original,
                  const std::vector<std::pair<std::string, std::optional<std::string>>> &parts) {
    TempFile temp;
    MakeTemp(path, temp);
    const std::string &tmp = temp.path;
    zlib_filefunc64_def io;
    fill_fopen64_filefunc(&io);
    io.zopen64_file = OpenTemp;
    io.zclose_file = CloseTemp;
    io.opaque = &temp;
    zipFile zf = zipOpen2_64(tmp.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!zf) {
        std::fclose(temp.stream);
        std::remove(tmp.c_str());
        throw WordError(kErrFile, "cannot create " + path);
    }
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
                    AddEntry(zf, e.name, *r->second, e.dosDate, tmp);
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
                std::remove(tmp.c_str());
                throw WordError(kErrFile, "cannot write " + e.name);
            }
        }
    }
    for (const auto &p : parts)
        if (p.second && (!original || !original->Has(p.first)))
            AddEntry(zf, p.first, *p.second, now, tmp);
    if (zipClose(zf, nullptr) != ZIP_OK) {
        std::remove(tmp.c_str());
        throw WordError(kErrFile, "cannot write " + path);
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        throw WordError(kErrFile, "cannot replace " + path + ": " + ec.message());
    }
    SyncFolder(path);
}

} // namespace wordproc
