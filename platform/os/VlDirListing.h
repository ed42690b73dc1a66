// Directory listing: names of a folder's entries in the system's order, "." and
// ".." included, no filtering or sorting. RAII over opendir/readdir.
#pragma once

#include <string>

namespace vl::os {

class DirListing {
public:
    DirListing() = default;
    ~DirListing();
    DirListing(const DirListing &) = delete;
    DirListing &operator=(const DirListing &) = delete;
    DirListing(DirListing &&other) noexcept;
    DirListing &operator=(DirListing &&other) noexcept;

    // Opens the folder; false when it cannot be listed (the listing stays closed).
    bool Open(const std::string &folder);
    bool IsOpen() const { return m_dir != nullptr; }
    // Next entry name; false at the end or on error.
    bool Next(std::string &name);
    void Close();

private:
    void *m_dir = nullptr; // DIR*
};

} // namespace vl::os
