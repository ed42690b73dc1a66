// The attachment list model of the reference editor and its deferred file work.
#include "CEditorAttachments.h"

#include <algorithm>
#include <filesystem>

#include "RefLinks.h"

namespace fs = std::filesystem;

// Keeps the attachment entries of one reference together with the copies and deletions its next
// save has to carry out. Adding and removing only change lists in memory, and ApplyFileChanges
// later works through them on disk. A pending copy pairs the source link with its target; the
// target is the entry shown in the list, so removal and LookupAlias search by it.
std::string CEditorAttachments::RepositoryLinkFor(const std::string &fileName) const {
    if (m_root.empty())
        return std::string();
    return RepositoryLink(m_root, m_database, m_refId, fileName);
}

void CEditorAttachments::SetEntries(const std::string &field) {
    m_list.SetText(field);
    const std::vector<std::string> links = SplitLinks(field);
    // Relies on the list holding the first GetCount() links. With 47 links and 45 taken, the last
    // 2 go to the overflow; the min keeps the start iterator within the vector.
    m_overflow.assign(links.begin() + std::min<size_t>(links.size(), size_t(m_list.GetCount())), links.end());
}

void CEditorAttachments::SetFileList(const std::string &field) {
    SetEntries(field);
    m_copies.clear();
    m_deletions.clear();
}

void CEditorAttachments::UpdateEntries(const std::string &field) {
    SetEntries(field);
    // Must follow SetEntries, because the test looks at the new entries. Deletions already queued
    // stay.
    std::erase_if(m_copies, [this](const auto &c) { return !m_list.ContainsEntry(c.second); });
}

std::string CEditorAttachments::GetText() const {
    std::string text = m_list.GetText();
    for (const std::string &link : m_overflow)
        text += (text.empty() ? "" : ";") + link;
    return text;
}

bool CEditorAttachments::CheckLimit(bool warn) const {
    return !m_list.CheckLimit(1, warn);
}

void CEditorAttachments::AddFile(const std::string &entry) {
    m_list.AddFile(entry);
    // An entry that is listed again must not have its file deleted at the next save.
    m_deletions.erase(std::remove(m_deletions.begin(), m_deletions.end(), entry), m_deletions.end());
}

bool CEditorAttachments::AddAttachment(const std::string &link, bool copyToRepository) {
    if (!CheckLimit(true))
        return false;
    std::string entry = link;
    if (copyToRepository && IsRepositoryOn()) {
        entry = RepositoryLinkFor(LinkFileName(link));
        if (entry.empty())
            return false;
        m_copies.emplace_back(link, entry);
    }
    AddFile(entry);
    return true;
}

void CEditorAttachments::RemoveEntry(int index) {
    // GetCount leaves out the overflow links, so they cannot be removed here.
    if (index < 0 || index >= GetCount())
        return;
    const std::string entry = m_list.GetEntry(index);
    m_list.RemoveAt(index);
    const auto pending =
        std::find_if(m_copies.begin(), m_copies.end(), [&](const auto &c) { return c.second == entry; });
    if (pending != m_copies.end())
        m_copies.erase(pending); // never copied: nothing to delete
    else if (IsRepositoryOn() && entry == RepositoryLinkFor(LinkFileName(entry)))
        m_deletions.push_back(entry);
}

std::string CEditorAttachments::LookupAlias(const std::string &entry) const {
    for (const auto &[source, target] : m_copies)
        if (target == entry)
            return source;
    return entry;
}

bool CEditorAttachments::HasRepositoryCopy(const std::string &fileName) const {
    const std::string link = RepositoryLinkFor(fileName);
    if (link.empty())
        return false;
    return m_list.IndexOf(link) >= 0;
}

void CEditorAttachments::DiscardPending() {
    m_copies.clear();
    m_deletions.clear();
}

bool CEditorAttachments::InsideRepository(const std::string &path) const {
    if (m_root.empty())
        return false;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(m_root), ec);
    const fs::path p = fs::weakly_canonical(fs::path(path), ec);
    // Compares whole path components, so /data/repo2 does not count as inside /data/repo. The
    // second test excludes the root itself.
    const auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    return r == root.end() && q != p.end();
}

std::vector<std::string> CEditorAttachments::ApplyFileChanges() {
    std::vector<std::string> failed;
    for (const std::string &link : m_deletions) {
        const std::string path = LinkPath(link);
        std::error_code ec;
        // remove answers false without an error when the file is already gone, which counts as
        // done.
        if (!InsideRepository(path) || (!fs::remove(path, ec) && ec))
            failed.push_back(link);
    }
    for (const auto &[source, target] : m_copies) {
        const std::string to = LinkPath(target);
        std::error_code ec;
        if (!InsideRepository(to)) {
            failed.push_back(target);
            continue;
        }
        fs::create_directories(fs::path(to).parent_path(), ec);
        // When both links are equal the file is already in place, and copying it onto itself would
        // report an error.
        if (source != target)
            fs::copy_file(LinkPath(source), to, fs::copy_options::overwrite_existing, ec);
        if (ec)
            failed.push_back(target);
    }
    // The lists are emptied even after failures, so the next save does not retry them; the
    // returned links are the only record.
    m_copies.clear();
    m_deletions.clear();
    return failed;
}
