// Directory listing over opendir/readdir.
#include "VlDirListing.h"

#include <dirent.h>
#include <utility>

namespace vl::os {

DirListing::~DirListing() {
    Close();
}

// Nulling the source leaves one owner, so the handle is closed once.
DirListing::DirListing(DirListing &&other) noexcept : m_dir(std::exchange(other.m_dir, nullptr)) {}

DirListing &DirListing::operator=(DirListing &&other) noexcept {
    // Without this check, self-assignment would close the very handle it should keep.
    if (this != &other) {
        Close();
        m_dir = std::exchange(other.m_dir, nullptr);
    }
    return *this;
}

bool DirListing::Open(const std::string &folder) {
    Close();
    if (folder.empty())
        return false;
    m_dir = ::opendir(folder.c_str());
    return m_dir != nullptr;
}

bool DirListing::Next(std::string &name) {
    if (!m_dir)
        return false;
    struct dirent *entry = ::readdir(static_cast<DIR *>(m_dir));
    if (!entry)
        return false;
    // Copied at once, because a later readdir or closedir may invalidate the entry.
    name = entry->d_name;
    return true;
}

void DirListing::Close() {
    if (m_dir) {
        ::closedir(static_cast<DIR *>(m_dir));
        // Makes a repeated Close, such as the destructor's, harmless.
        m_dir = nullptr;
    }
}

} // namespace vl::os
