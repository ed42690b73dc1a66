#include "InstallLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "VlCodePage.h"
#include "VlFolders.h"

std::string LogTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool AppendLogLine(const std::string &fileName, const std::string &message) {
    if (fileName.empty() || fileName.find('/') != std::string::npos)
        return false;
    const std::string path = vl::os::TempFolder() + fileName;
    // Appending (O_APPEND) is safe however many processes write. The installer may run as
    // root in a shared temporary folder: a link planted at the log's name is never followed
    // and a file of another user is not written to.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return false;
    }
    struct Closer {
        void operator()(FILE *f) const { std::fclose(f); }
    };
    std::unique_ptr<FILE, Closer> f(::fdopen(fd, "ab"));
    if (!f) {
        ::close(fd);
        return false;
    }
    std::string bytes;
    if (std::fseek(f.get(), 0, SEEK_END) != 0)
        return false;
    if (std::ftell(f.get()) == 0)
        bytes = "\xFF\xFE";
    for (char16_t c : vl::os::Utf8ToWide(LogTimeStamp() + "\t" + message + "\r\n")) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size() && std::fclose(f.release()) == 0;
}
