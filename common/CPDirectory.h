// CP::CDirectory: lists a folder's entries as full paths, files and folders
// alike, in the system's order, without filtering or sorting; "." and ".." are
// never returned (this system may list them anywhere, not only first). The
// directory owns the listings its iterators open and must outlive them.
#pragma once

#include "CPPath.h"

#include <deque>
#include <memory>

namespace vl::os {
class DirListing;
}

namespace Kestrelwood::CP {

class CDirectory {
public:
    class iterator {
    public:
        iterator() = default;
        // The full path of the current entry (empty at the end).
        const CPath &operator*() const { return m_entry; }
        const CPath *operator->() const { return &m_entry; }
        iterator &operator++() {
            Advance(1);
            return *this;
        }
        // Steps `count` entries (0 or less does nothing); at the end of the
        // listing the iterator becomes the end iterator.
        void Advance(int count);
        bool operator==(const iterator &other) const { return m_entry.Equals(other.m_entry); }
        bool operator!=(const iterator &other) const { return !(*this == other); }

    private:
        friend class CDirectory;
        vl::os::DirListing *m_listing = nullptr; // not owned
        const CPath *m_folder = nullptr;
        CPath m_entry;
    };

    explicit CDirectory(const CPath &folder);
    ~CDirectory();
    CDirectory(const CDirectory &) = delete;
    CDirectory &operator=(const CDirectory &) = delete;

    iterator begin();
    iterator end() const;

private:
    CPath m_folder;
    std::deque<std::unique_ptr<vl::os::DirListing>> m_listings;
};

} // namespace Kestrelwood::CP
