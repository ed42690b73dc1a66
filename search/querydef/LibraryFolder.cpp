// The library's folder, the definitions folder, name confinement and the message
// reporter (see LibraryFolder.h).

#include "LibraryFolder.h"

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace kelvane {
namespace {

std::string g_folder_override;
MessageReporter g_reporter = nullptr;

std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string GetModuleFolder(const void *address_in_module) {
    if (!address_in_module) {
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
        if (n <= 0)
            return {};
        return folder_of(std::string(buf, static_cast<size_t>(n)));
    }
    Dl_info info{};
    if (!dladdr(address_in_module, &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    // The main program's own entry may come back as a bare name.
    if (path.find('/') == std::string::npos)
        return GetModuleFolder(nullptr);
    if (path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)))
            path = std::string(cwd) + "/" + path;
    }
    return folder_of(path);
}

std::string library_folder() {
    if (!g_folder_override.empty())
        return g_folder_override;
    return GetModuleFolder(reinterpret_cast<const void *>(&library_folder));
}

void set_library_folder(const std::string &folder) {
    g_folder_override = folder;
    if (!g_folder_override.empty() && g_folder_override.back() != '/')
        g_folder_override += '/';
}

std::string definitions_folder() {
    return library_folder() + "xmlConfigFiles/";
}

bool is_safe_definition_name(const std::string &name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool definition_file_path(const std::string &name, std::string &path) {
    if (!is_safe_definition_name(name))
        return false;
    path = definitions_folder() + name + ".xml";
    return true;
}

void set_message_reporter(MessageReporter reporter) {
    g_reporter = reporter;
}

void report_message(const std::string &message) {
    if (g_reporter)
        g_reporter(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

} // namespace kelvane
