#include "ZipReader.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <ios>
#include <memory>
#include <vector>

#include <minizip/unzip.h>
#include <sys/stat.h>
#include <utime.h>

#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSplit.h"

namespace {

// File access handed to the zip library: plain 64-bit stdio, so that any path the system
// can name opens. Nothing is thrown through the library's C code: a failed open is noted
// here and raised once the library has returned.
thread_local bool t_openFailed = false;

voidpf ZipOpen(voidpf, const void *name, int mode) {
    const char *how = nullptr;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        how = "rb";
    else if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
        how = "r+b";
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        how = "wb";
    if (how == nullptr || name == nullptr)
        return nullptr;
    FILE *f = std::fopen(static_cast<const char *>(name), how);
    t_openFailed = f == nullptr;
    return f;
}
uLong ZipRead(voidpf, voidpf stream, void *buf, uLong size) {
    return static_cast<uLong>(std::fread(buf, 1, size, static_cast<FILE *>(stream)));
}
uLong ZipWrite(voidpf, voidpf stream, const void *buf, uLong size) {
    return static_cast<uLong>(std::fwrite(buf, 1, size, static_cast<FILE *>(stream)));
}
ZPOS64_T ZipTell(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(ftello(static_cast<FILE *>(stream)));
}
long ZipSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    int whence;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        whence = SEEK_SET;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        whence = SEEK_CUR;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        whence = SEEK_END;
        break;
    default:
        return -1;
    }
    return fseeko(static_cast<FILE *>(stream), static_cast<off_t>(offset), whence);
}
int ZipClose(voidpf, voidpf stream) {
    return std::fclose(static_cast<FILE *>(stream));
}
int ZipError(voidpf, voidpf stream) {
    return std::ferror(static_cast<FILE *>(stream));
}

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};

[[noreturn]] void Raise(const std::string &text) {
    throw std::ios_base::failure(text);
}

} // namespace

CZipReader::~CZipReader() {
    try {
        Close();
    } catch (...) {
        // Closing while unwinding: nothing more can be done with the archive.
    }
}

std::string CZipReader::ErrorText(int code) {
    switch (code) {
    case UNZ_INTERNALERROR: // -104
        return "Out of memory.";
    case UNZ_BADZIPFILE: // -103
        return "This is not a valid compressed file.";
    case UNZ_PARAMERROR: // -102
        return "Parameter validation error.";
    default:
        return "An error occurred while accessing this file.";
    }
}

void CZipReader::Check(int result) const {
    if (result >= 0)
        return;
    std::string text = ErrorText(result);
    if (!m_path.empty())
        text += "\r(" + m_path + ")";
    Raise(text);
}

bool CZipReader::IsSafeEntryName(const std::string &name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':') // a drive form ("C:x", "C:\x")
        return false;
    for (std::string_view piece : vl::os::SplitAt(name, "/\\"))
        if (piece == "..")
            return false;
    return name.find('\0') == std::string::npos;
}

bool CZipReader::Open(const std::string &path) {
    Close();
    zlib_filefunc64_def access{};
    access.zopen64_file = ZipOpen;
    access.zread_file = ZipRead;
    access.zwrite_file = ZipWrite;
    access.ztell64_file = ZipTell;
    access.zseek64_file = ZipSeek;
    access.zclose_file = ZipClose;
    access.zerror_file = ZipError;
    t_openFailed = false;
    m_zip = unzOpen2_64(path.c_str(), &access);
    if (m_zip == nullptr && t_openFailed && vl::os::PathExists(path))
        Raise("Quiverly cannot save or create this file. Make sure the disk you want to save the file on "
              "is not full, write-protected, or damaged.\r(" +
              path + ")");
    if (m_zip == nullptr) {
        // The library says only that it failed: a file that opens but is no archive.
        if (vl::os::IsRegularFile(path)) {
            m_path = path;
            Check(UNZ_BADZIPFILE);
        }
        return false;
    }
    m_path = path;
    return true;
}

void CZipReader::Close() {
    if (m_zip == nullptr)
        return;
    void *zip = m_zip;
    m_zip = nullptr;
    Check(unzClose(zip));
}

bool CZipReader::ExtractAll(const std::string &destination) {
    if (m_zip == nullptr)
        Check(UNZ_PARAMERROR);
    unz_global_info64 info;
    Check(unzGetGlobalInfo64(m_zip, &info));
    int result = unzGoToFirstFile(m_zip);
    while (result != UNZ_END_OF_LIST_OF_FILE) {
        Check(result);
        if (m_pump)
            m_pump();
        ExtractCurrent(destination);
        result = unzGoToNextFile(m_zip);
    }
    return true;
}

void CZipReader::ExtractCurrent(const std::string &destination) {
    unz_file_info64 info;
    Check(unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0));
    // The name at its own length: no fixed buffer cuts a long name short.
    std::string name(info.size_filename, '\0');
    Check(unzGetCurrentFileInfo64(m_zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                  nullptr, 0));
    if (name.empty())
        return;
    if (!IsSafeEntryName(name))
        Raise("This compressed file holds an entry whose name is not allowed.\r(" + m_path + ")");
    for (char &c : name)
        if (c == '\\')
            c = '/';
    const std::string full = destination + "/" + name;
    const bool folderEntry = name.back() == '/';
    if (!vl::os::PathExists(full)) {
        const std::string parent = folderEntry ? full : full.substr(0, full.find_last_of('/'));
        if (!vl::os::MakeFolders(parent))
            Raise("Unable to create directory \"" + parent + "\".");
    }
    if (vl::os::IsFolder(full))
        return;

    Check(unzOpenCurrentFile(m_zip));
    struct EntryCloser {
        void *zip;
        bool closed = false;
        ~EntryCloser() {
            if (!closed)
                unzCloseCurrentFile(zip);
        }
    } entry{m_zip};
    std::unique_ptr<FILE, FileCloser> out(std::fopen(full.c_str(), "wb"));
    if (!out)
        Raise("Unable to open file \"" + full + "\".");
    std::vector<char> buffer(32768);
    for (;;) {
        const int n = unzReadCurrentFile(m_zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        Check(n);
        if (n == 0)
            break;
        if (std::fwrite(buffer.data(), 1, static_cast<size_t>(n), out.get()) != static_cast<size_t>(n))
            Raise("Error writing to file \"" + full + "\".");
    }
    if (std::fclose(out.release()) != 0)
        Raise("Error writing to file \"" + full + "\".");
    // The entry's date and time as local time.
    std::tm when{};
    when.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
    when.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
    when.tm_year = static_cast<int>(info.tmu_date.tm_year);
    if (when.tm_year > 1900)
        when.tm_year -= 1900;
    when.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
    when.tm_min = static_cast<int>(info.tmu_date.tm_min);
    when.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
    when.tm_isdst = -1;
    const std::time_t t = std::mktime(&when);
    if (t != static_cast<std::time_t>(-1)) {
        struct utimbuf times{t, t};
        utime(full.c_str(), &times);
    }
    entry.closed = true;
    Check(unzCloseCurrentFile(m_zip)); // raises on a CRC that does not match what was read
    m_verified[full] = static_cast<uint32_t>(info.crc);
}
