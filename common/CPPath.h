// CP::CPath: a path value held as wide (UTF-16) text, exactly as given, with its
// parts and the special folders of this system. Paths use '/' here; the part
// helpers and Append hide the separator, keep case, and compare extensions
// without regard to case. Nothing here throws: failures leave outputs unchanged.
#pragma once

#include "CPFileType.h"

#include <string>

namespace Kestrelwood::CP {

constexpr char16_t kPathSeparator = u'/';

class CPath {
public:
    // Special-folder kinds (constructor and GetFolderPath).
    enum FolderKind {
        kFolderProgram = 0,        // folder of the running program
        kFolderProgramFile,        // the running program's file
        kFolderAppData,            // per-user application data
        kFolderAppDataRoaming,     // the same as kFolderAppData
        kFolderCurrent,            // current directory
        kFolderTemp,               // temporary folder, ends with '/'
        kFolderProgramFiles,       // where programs are installed
        kFolderCommonProgramFiles, // shared program components
        kFolderDocuments,          // the user's documents
        kFolderCommonDocuments,    // documents shared by all users
        kFolderDesktop,            // the user's desktop
    };
    // Part kinds (GetPart).
    enum PartKind {
        kPartWhole = 0,
        kPartFileName,
        kPartFolder,
        kPartRoot,
        kPartExtensionWithDot,
        kPartExtension,
        kPartFileUrl,
    };

    CPath() = default;
    explicit CPath(const char *utf8);
    explicit CPath(const std::string &utf8);
    explicit CPath(const char16_t *wide);
    explicit CPath(const std::u16string &wide);
    CPath(const CPath &other) = default;
    // The special folder of the kind; an unknown kind gives the empty path.
    explicit CPath(int folderKind);
    ~CPath() = default;

    const std::u16string &GetString() const { return m_path; }
    // The path as the UTF-8 bytes the file system takes.
    std::string GetUtf8() const;
    bool IsEmpty() const { return m_path.empty(); }

    // A null pointer leaves the path unchanged; narrow text is UTF-8 and a failed
    // conversion also leaves the path unchanged.
    void Assign(const char16_t *wide);
    void Assign(const CPath &other);
    void Assign(const char *utf8);
    CPath &operator=(const CPath &other);

    // Appends one component, putting one '/' between when needed and dropping a
    // leading separator of the component. '\' inside the component is taken as a
    // separator too, so components written for other systems keep working.
    void Append(const char16_t *component);
    void Append(const CPath &component);
    void Append(const char *utf8Component);

    // False for the empty path.
    bool Exists() const;
    bool IsDirectory() const;
    // Identical strings (case and separators count).
    bool Equals(const CPath &other) const { return m_path == other.m_path; }

    // The part of the kind; the empty path gives the empty text for every kind;
    // an unknown kind, or a part the path lacks, leaves `out` unchanged.
    void GetPart(int kind, std::u16string &out) const;
    // The same into narrow text converted in the converter mode given (a failed
    // conversion gives empty text).
    void GetPart(int kind, std::string &out, int mode) const;

    // The file-type code of the path's extension.
    CFileType GetFileType() const;

private:
    // The part into `out`; false (and `out` untouched) when there is none.
    bool PartOf(int kind, std::u16string &out) const;

    std::u16string m_path;
};

// The special folder of the kind into `out`; an unknown kind or a failure leaves
// `out` unchanged. True when `out` was set.
bool GetFolderPath(int kind, std::u16string &out);

} // namespace Kestrelwood::CP
