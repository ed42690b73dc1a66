#include "InstallLog.h"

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
    struct Closer {
        void operator()(FILE *f) const { std::fclose(f); }
    };
    // "a" appends however many processes write; a new file gets the mark first.
    std::unique_ptr<FILE, Closer> f(std::fopen(path.c_str(), "ab"));
    if (!f)
        return false;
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
