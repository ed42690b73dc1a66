// CP::CDirectory over the directory listing of platform/os.
#include "CPDirectory.h"

#include "VlCodePage.h"
#include "VlDirListing.h"

namespace Kestrelwood::CP {

CDirectory::CDirectory(const CPath &folder) : m_folder(folder) {}

CDirectory::~CDirectory() {
    // Newest first, like the listings were opened.
    while (!m_listings.empty())
        m_listings.pop_back();
}

CDirectory::iterator CDirectory::begin() {
    iterator it;
    if (m_folder.IsEmpty())
        return it;
    auto listing = std::make_unique<vl::os::DirListing>();
    if (!listing->Open(m_folder.GetUtf8()))
        return it;
    std::string name;
    bool found = false;
    while (listing->Next(name)) {
        if (name != "." && name != "..") {
            found = true;
            break;
        }
    }
    if (!found)
        return it; // the listing ran out: closed at once
    it.m_listing = listing.get();
    it.m_folder = &m_folder;
    it.m_entry = m_folder;
    it.m_entry.Append(vl::os::Utf8ToWide(name).c_str());
    m_listings.push_back(std::move(listing));
    return it;
}

CDirectory::iterator CDirectory::end() const {
    return iterator();
}

void CDirectory::iterator::Advance(int count) {
    if (count <= 0 || !m_listing)
        return;
    std::string name;
    for (int i = 0; i < count; ++i) {
        bool more;
        while ((more = m_listing->Next(name)) && (name == "." || name == ".."))
            ; // this system may list them anywhere, not only first
        if (!more) {
            m_listing = nullptr;
            m_folder = nullptr;
            m_entry = CPath();
            return;
        }
    }
    m_entry = *m_folder;
    m_entry.Append(vl::os::Utf8ToWide(name).c_str());
}

} // namespace Kestrelwood::CP
