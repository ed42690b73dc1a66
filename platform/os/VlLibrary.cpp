// Shared-library loading with dlopen, mapping the ".dll" names callers use to
// the "lib*.so" files of this system.
#include "VlLibrary.h"

#include "VlFiles.h"
#include "VlFolders.h"

#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vl::os {

std::string NativeLibraryName(const std::string &path) {
    if (path.size() < 4)
        return path;
    std::string ext = path.substr(path.size() - 4);
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".dll")
        return path;
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string stem = path.substr(nameStart, path.size() - 4 - nameStart);
    if (stem.empty())
        return path;
    return path.substr(0, nameStart) + "lib" + stem + ".so";
}

namespace {

// The file to open for a path: the path itself, or its "lib*.so" twin when the
// path names a ".dll" that is not there.
std::string PickFile(const std::string &path) {
    std::string native = NativeLibraryName(path);
    return (native != path && !PathExists(path)) ? native : path;
}

// The ELF machine this program is built for (EM_NONE: not checked).
#if defined(__x86_64__)
constexpr int kOwnMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kOwnMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kOwnMachine = EM_386;
#elif defined(__arm__)
constexpr int kOwnMachine = EM_ARM;
#else
constexpr int kOwnMachine = EM_NONE;
#endif

// Reads `n` bytes at `offset`; false when the file ends first.
bool ReadAt(int fd, uint64_t offset, void *out, size_t n) {
    auto *p = static_cast<char *>(out);
    while (n > 0) {
        ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        p += got, n -= static_cast<size_t>(got), offset += static_cast<uint64_t>(got);
    }
    return true;
}

// True when [offset, offset + length) lies inside a file of `size` bytes.
bool Inside(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool CheckSharedLibraryFile(const std::string &file, std::string &error) {
    using Ehdr = ElfW(Ehdr);
    using Phdr = ElfW(Phdr);
    using Shdr = ElfW(Shdr);
    Fd f{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0) {
        error = file + ": cannot be read";
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    Ehdr h{};
    if (!ReadAt(f.fd, 0, &h, sizeof h) || std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) {
        error = file + ": not a shared library (no ELF header)";
        return false;
    }
    const unsigned char ownClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
    const unsigned char ownData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (h.e_ident[EI_CLASS] != ownClass || h.e_ident[EI_DATA] != ownData ||
        (kOwnMachine != EM_NONE && h.e_machine != kOwnMachine)) {
        error = file + ": a library for another kind of machine";
        return false;
    }
    if (h.e_type != ET_DYN) {
        error = file + ": not a shared library";
        return false;
    }
    if (h.e_phnum == 0 || h.e_phentsize != sizeof(Phdr) ||
        !Inside(h.e_phoff, uint64_t(h.e_phnum) * sizeof(Phdr), size)) {
        error = file + ": damaged or cut short (its program headers lie outside the file of " +
                std::to_string(size) + " bytes)";
        return false;
    }
    std::vector<Phdr> ph(h.e_phnum);
    if (!ReadAt(f.fd, h.e_phoff, ph.data(), ph.size() * sizeof(Phdr))) {
        error = file + ": cannot be read";
        return false;
    }
    for (const Phdr &p : ph) {
        if ((p.p_type == PT_LOAD || p.p_type == PT_DYNAMIC || p.p_type == PT_INTERP) &&
            !Inside(p.p_offset, p.p_filesz, size)) {
            error = file + ": damaged or cut short (a segment ends at byte " +
                    std::to_string(uint64_t(p.p_offset) + p.p_filesz) + ", the file has " +
                    std::to_string(size) + ")";
            return false;
        }
    }
    if (h.e_shoff != 0 &&
        (h.e_shentsize != sizeof(Shdr) || !Inside(h.e_shoff, uint64_t(h.e_shnum) * sizeof(Shdr), size))) {
        error = file + ": damaged or cut short (its section headers lie outside the file of " +
                std::to_string(size) + " bytes)";
        return false;
    }
    return true;
}

void *LoadSharedLibrary(const std::string &path, std::string *error) {
    if (path.empty()) {
        if (error)
            *error = "empty library path";
        return nullptr;
    }
    std::string file;
    if (path.find('/') == std::string::npos) {
        // A bare name: the program's own folder first (never the current
        // folder, which another user may control), then the system's paths.
        std::string local = ExecutableFolder() + "/" + path;
        file = PickFile(local);
        if (!PathExists(file))
            file = NativeLibraryName(path);
    } else {
        file = PickFile(path);
    }
    // A bare name left to the system's paths is the loader's to find; a file is checked.
    if (file.find('/') != std::string::npos && PathExists(file)) {
        std::string why;
        if (!CheckSharedLibraryFile(file, why)) {
            if (error)
                *error = why;
            return nullptr;
        }
    }
    ::dlerror();
    void *handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        const char *message = ::dlerror();
        *error = message ? message : "cannot load library";
    }
    return handle;
}

void *FindSymbol(void *handle, const char *name) {
    if (!handle || !name)
        return nullptr;
    return ::dlsym(handle, name);
}

bool UnloadSharedLibrary(void *handle) {
    return handle && ::dlclose(handle) == 0;
}

} // namespace vl::os
