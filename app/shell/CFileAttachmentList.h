// File attachments of one reference: the link texts of its "File Attachments" field
// ("file://" + full path, joined with ";"), the planned copies into the default file
// attachment folder, and the files the window means to delete on save. Beside it the
// name helpers, the copy into the folder, the opening of links and the report after
// links were converted.
//
// Names: a path splits at "/" (and at "\" of links written on other systems). Copies
// stay inside the attachment folder: names are checked (no separators, ".", ".."),
// unique names also avoid files already on disk, and a file on disk that the list does
// not know is never overwritten.
//
// Thread: user-interface thread. The list belongs to the window that creates it.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CFileAttachmentList {
public:
    static constexpr int kMaxEntries = 45;
    static constexpr const char *kLinkPrefix = "file://";

    // ---- names ----
    // The part after the last separator; without extension cut before its last ".".
    static std::string GetFileNamePart(const std::string &path, bool withExtension);
    // From the file name's last "." on ("." included); empty without one.
    static std::string GetExtension(const std::string &path);
    // The text before the last separator (empty without one).
    static std::string GetFolder(const std::string &path);
    // A name typed by the user that may serve as a file name in the attachment folder.
    static bool IsValidFileName(const std::string &name);
    // The path of a link: every "file://" removed.
    static std::string PathOfLink(const std::string &link);

    // ---- field text ----
    // Empties the list and adds each non-empty ";" piece (at most 45); false for "".
    bool SetText(const std::string &text);
    std::string GetText() const;
    std::string GetEntry(int n) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const std::vector<std::string> &Entries() const { return m_entries; }
    // Appends (-1 when full) and takes the link off the removal list; the new count.
    int AddFile(const std::string &link);
    void RemoveAt(int n);
    // Position of the first entry equal to the link regardless of case, -1 when none.
    int IndexOf(const std::string &link) const;
    bool ContainsEntry(const std::string &link) const;
    // True when `count` more entries do not fit; with `warn` the user is told.
    bool CheckLimit(int count, bool warn) const;

    // ---- alias pairs and removal list ----
    void AddAlias(const std::string &first, const std::string &second);
    bool HasAlias(const std::string &link) const;
    void RemoveAlias(const std::string &link);
    // Entry n resolved through its alias pair (the chosen file or its planned copy);
    // empty when that file does not exist.
    std::string LookupAlias(int n, bool wantFirst) const;
    void AddToRemovalList(const std::string &link) { m_removals.push_back(link); }
    const std::vector<std::string> &GetRemovalList() const { return m_removals; }

    // ---- the default attachment folder ----
    void SetSubfolder(const std::string &subfolder) { m_subfolder = subfolder; }
    const std::string &GetSubfolder() const { return m_subfolder; }
    // "file://" + the folder when it is in use; answers "RepositoryEnabled", or 0 when
    // the stored folder is empty.
    static int GetRepositoryPath(std::string &link);
    // The link of a file named like `link`'s in this reference's part of the folder.
    std::string RepositoryLinkFor(const std::string &link) const;
    // True when the folder is in use and a copy of that name is known to the list (an
    // entry or a planned copy) or already on disk.
    bool HasRepositoryCopy(const std::string &link) const;
    // A file name (with extension) for a copy that is not taken.
    std::string MakeUniqueName(const std::string &link, bool restart) const;
    // Copies the source file to the target link in the folder. True when done, and when
    // the folder is not in use (nothing copied). The target must lie inside the folder;
    // an existing file there is replaced only when the list knows it.
    bool CopyIntoRepository(const std::string &source, const std::string &target) const;

private:
    static std::string SecondOf(const std::string &pair);
    static std::string FirstOf(const std::string &pair);
    std::vector<std::string> m_entries;
    std::vector<std::string> m_aliases;
    std::vector<std::string> m_removals;
    std::string m_subfolder;

public:
    std::string m_extra; // kept for the calling window
};

// Why a folder cannot take files (one of the three disk messages), or "" when a file of
// a unique name can be made and removed in it.
std::string AttachmentFolderWriteProblem(const std::string &folder);
// True when a file matching the link's path exists.
bool AttachmentFileExists(const std::string &link);
// The target of a symbolic link (the desktop's shortcut); false (and "") when it
// cannot be read.
bool ResolveShortcut(const std::string &shortcut, std::string &target);
// Checks a path chosen to be attached: folders are refused (a ".zip" is a file),
// shortcuts resolved in place, unreadable paths refused.
bool PrepareAttachmentPath(std::string &path);
// The message after links were converted (nothing for negative counts).
void ShowLinkConversionReport(int converted, int failed, int references);
// The text of that message and its icon (MB_ICON...); empty for negative counts.
std::string LinkConversionReportText(int converted, int failed, int references, unsigned &icon);

// Opens an attachment or a link from a reference. Web and mail addresses (http, https,
// ftp, mailto) and files that are not programs open at once; a program, a script or
// any other kind of link opens only after the user agrees. Started without a shell,
// with the link as its one argument.
enum class LinkOpenResult { Opened, Refused, Declined, Failed };
LinkOpenResult OpenLinkAsked(const std::string &link);
bool OpenAttachmentLink(const std::string &link);
// The starter of OpenAttachmentLink (the desktop's opener; tests install their own).
void SetLinkLauncher(std::function<bool(const std::string &)> launcher);
