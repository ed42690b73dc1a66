// The filter editor's single instance over the session bus.
#include "OstrelInstance.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

// Lets the first instance take a bus name and receive file paths from later ones, which call
// HandOver instead. Paths that arrive between Acquire and Serve wait in a list, which Serve then
// passes to the opener.
std::string COstrelInstance::DefaultName() {
    const char *env = std::getenv("VELLICOR_OSTREL_INSTANCE");
    if (env && *env)
        return env;
    return "org.vellicor.Ostrel.u" + std::to_string(static_cast<unsigned long>(::geteuid()));
}

COstrelInstance::COstrelInstance(std::string busName) : m_guard(std::move(busName)) {
    m_guard.SetArgumentLimits(kMaxHandOverFiles, kMaxHandOverBytes);
}

CSingleInstanceGuard::Result COstrelInstance::Acquire() {
    return m_guard.Acquire([this](const std::vector<std::string> &files) { Received(files); }, nullptr);
}

void COstrelInstance::Received(const std::vector<std::string> &files) {
    if (!m_open) {
        m_pending.insert(m_pending.end(), files.begin(), files.end());
        return;
    }
    for (const std::string &file : files)
        m_open(file);
}

void COstrelInstance::Serve(Opener open) {
    m_open = std::move(open);
    std::vector<std::string> pending;
    // Swapping empties the member list, so a second call to Serve does not open the same files
    // again.
    pending.swap(m_pending);
    Received(pending);
}

bool COstrelInstance::HandOver(const std::vector<std::string> &files, int timeoutMs) {
    std::vector<std::string> full;
    // Relative names are resolved here, against this process's working directory.
    for (const std::string &file : files)
        full.push_back(FullPathOf(file));
    return m_guard.HandOver(full, timeoutMs);
}

std::string FullPathOf(const std::string &name) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(name, ec);
    // A name that cannot be resolved stays as given; otherwise /a/./b/../c becomes /a/c.
    return ec ? name : full.lexically_normal().string();
}
