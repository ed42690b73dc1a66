// CEditorAttachments: the attachments of the edited reference (field 34) with what the
// next save must do on disk: files to copy into the attachment repository (source and
// target link) and repository copies to delete. Nothing touches the disk before
// ApplyFileChanges, which the editor calls only after the reference was written.
//
// Repository links are made by RepositoryLink (RefLinks.h): the database name and the
// Ref ID each become one safe path component, and a link that would leave the
// repository is refused. ApplyFileChanges deletes and copies only inside the repository.
//
// The entries themselves, their limit and its message are the attachment list's
// (CFileAttachmentList), which the shell's windows use too.
//
// Thread: user-interface thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CFileAttachmentList.h"

class CEditorAttachments {
public:
    static constexpr int kLimit = CFileAttachmentList::kMaxEntries;

    // The repository ("" when off) and the reference's folder names.
    void SetRepository(const std::string &root) { m_root = root; }
    const std::string &GetRepositoryRoot() const { return m_root; }
    bool IsRepositoryOn() const { return !m_root.empty(); }
    void SetReferenceFolder(const std::string &databaseName, const std::string &refId) {
        m_database = databaseName;
        m_refId = refId;
    }
    // "file://" + the repository path, or "" when the repository is off.
    std::string GetRepositoryPath() const { return m_root.empty() ? std::string() : "file://" + m_root; }
    // The repository link a file of this name gets in the reference's folder ("" when off
    // or refused).
    std::string RepositoryLinkFor(const std::string &fileName) const;

    // The entries from a field text (";"-separated); pending work is dropped.
    void SetFileList(const std::string &field);
    // The entries from an edited field text: pending copies whose entry is still there
    // stay, the others are dropped (their files were never copied).
    void UpdateEntries(const std::string &field);
    std::string GetText() const;
    const std::vector<std::string> &Entries() const { return m_list.Entries(); }
    int GetCount() const { return m_list.GetCount(); }
    // True while another entry fits; with warn, the limit message is shown when not.
    bool CheckLimit(bool warn) const;

    // Adds an entry (the caller checked the limit); the same path leaves the deletion list.
    void AddFile(const std::string &entry);
    // Adds a file; with copyToRepository (and the repository on) the entry is its
    // repository link and the copy waits for the save. False when nothing was added
    // (limit reached or a refused link).
    bool AddAttachment(const std::string &link, bool copyToRepository);
    // Removes an entry; a repository copy of the reference goes on the deletion list and
    // its pending copy is dropped.
    void RemoveEntry(int index);
    // The file to open for an entry: the source of a pending copy, else the entry.
    std::string LookupAlias(const std::string &entry) const;
    bool HasRepositoryCopy(const std::string &fileName) const;

    const std::vector<std::pair<std::string, std::string>> &PendingCopies() const { return m_copies; }
    const std::vector<std::string> &Deletions() const { return m_deletions; }
    // Forgets the pending copies and deletions (edits dropped).
    void DiscardPending();
    // Deletes the listed repository files, then makes the pending copies (folders made,
    // targets overwritten); both lists are emptied. Answers the links whose copy or
    // deletion failed.
    std::vector<std::string> ApplyFileChanges();

private:
    void SetEntries(const std::string &field);
    bool InsideRepository(const std::string &path) const;

    std::string m_root, m_database, m_refId;
    CFileAttachmentList m_list;
    // Links of a stored field beyond the list's 45, kept so that saving loses none.
    std::vector<std::string> m_overflow;
    std::vector<std::pair<std::string, std::string>> m_copies;
    std::vector<std::string> m_deletions;
};
