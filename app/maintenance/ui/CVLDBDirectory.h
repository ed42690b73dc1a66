// The file dialog through which the person picks databases. It knows the kinds of database
// files (native ".vld", the previous format's "vellicor1.dat" in a "<name>.vl" folder, the
// sibling products' ".tdt" and ".qvl"), builds its filter list from a mask of kinds, checks
// the chosen names before it closes (the dialog asks again after a refusal) and hands back a
// database base path and a kind instead of a file name.
//
// The chooser itself is the window layer's file prompt. The dialog's panel follows it once the
// names pass (CVLDBDirectoryPanel): the access choice in open mode (an index 0 "Read-Write
// Share", 1 "Read-Only Share", 2 "Read-Write Exclusive", starting at the "Default Access
// Rights" setting), "Advanced..." for the new-database options record in new mode, and the
// retain-IDs flag of the XML import in XML mode.
//
// Thread: user-interface thread.
#pragma once

#include "ui_types.h"

#include <string>
#include <vector>

class CWnd;
struct CNewDBOptions;

namespace dbfiles {
// Bits of the kind mask; 0 means every kind.
constexpr unsigned kMaskNative = 0x01, kMaskOldFormat = 0x04, kMaskTandrel = 0x08, kMaskQuiverly = 0x10;
// Help ids that change the dialog: the list window's save-as use.
constexpr unsigned kHelpSaveAs = 1123;
} // namespace dbfiles

// The XML record import's "Retain my Reference IDs": set by the XML-mode dialog, read and
// cleared by the import after each file.
extern bool RetainReferenceIds;

// Shared with the shell's upgrade path while it asks for an upgrade target.
struct CUpgradeTargetNaming {
    bool active = false;
    std::string currentPath; // base path of the database being upgraded
    std::string chosenPath;  // the chosen base path
    bool differentName = false;
};
extern CUpgradeTargetNaming UpgradeTargetNaming;

class CVLDBDirectory {
public:
    // `title` null: "Open Vellicor Database" or "New Vellicor Database"; "Open" selects the XML
    // mode (one "*.xml" filter, the retain-IDs flag).
    CVLDBDirectory(bool open, unsigned helpId, bool accessPanel, unsigned kindMask,
                   const char *title = nullptr, std::string initialFolder = {}, std::string fileName = {},
                   bool multiSelect = false, CWnd *parent = nullptr, CNewDBOptions *options = nullptr);

    // Asks until the chosen names pass the check, then shows the panel when the dialog has
    // one; IDOK, or IDCANCEL when the chooser or the panel is cancelled.
    int DoModal();
    // The base path of a chosen file (`path` empty: the first chosen file); false when the
    // file names no database of a known kind.
    bool Run(std::string &path);

    // The checks on OK; false keeps the dialog open (after telling the person why).
    bool CheckNames(const std::vector<std::string> &paths);

    const std::string &Title() const { return m_title; }
    const std::string &Filter() const { return m_filter; }
    const std::string &DefaultExtension() const { return m_defaultExt; }
    int GetKind() const { return m_kind; }
    // The filter picked (one-based position): sets the kind and default extension.
    void SelectFilter(int position);
    const std::vector<std::string> &GetPaths() const { return m_paths; }
    int GetAccessIndex() const { return m_accessIndex; }
    void SetAccessIndex(int index) { m_accessIndex = index; }
    bool IsXmlMode() const { return m_xml; }
    // The open mode of an access index: 2 shared, 3 read-only, 1 exclusive, else 4.
    static int OpenModeOfAccess(int index);
    // The kind a path's last three characters name ("vld" 3, "dat" 1, "tdt" 6, "qvl" 5), or
    // `otherwise`.
    static int KindOfPath(const std::string &path, int otherwise);

    // The panel's template (0 when the dialog has none).
    UINT PanelTemplate() const;

private:
    int RunPanel();

    bool m_open, m_xml = false, m_accessPanel, m_multi;
    unsigned m_helpId;
    std::string m_title, m_filter, m_defaultExt, m_initialFolder, m_fileName;
    std::vector<int> m_filterKinds; // kind of each filter position - 1
    int m_kind = 0;
    int m_accessIndex = 2;
    std::vector<std::string> m_paths;
    CWnd *m_parent;
    CNewDBOptions *m_options;
};

// The browse functions: each clears its output first and answers 0 when cancelled.
// Open mode, every kind; one base path, or with `multiSelect` every base path followed by '"';
// `access` (may be null) gets the open mode of the access choice. Answers the kind.
int BrowseForDatabaseFiles(std::string &out, unsigned helpId, int *access, bool multiSelect);
// New mode, native only: the chosen base path; 1, or 0 when cancelled.
int BrowseForDatabaseFile(std::string &out, unsigned helpId, const std::string &initialFolder = {},
                          CNewDBOptions *options = nullptr);
// As BrowseForDatabaseFile, with an initial file name; the path cut at ".VLD" or ".vld".
int BrowseForNewDatabaseFile(std::string &out, unsigned helpId, const std::string &initialFolder,
                             CNewDBOptions *options, const std::string &fileName);
// No dialog: classifies `path` by its last three characters (anything else native); `out`
// gets the path unchanged and `access` 2.
int BrowseForDatabaseFilesEx(std::string &out, unsigned helpId, int *access, bool multiSelect,
                             const std::string &path);
// New mode, native only (a save dialog for help id 1123): the chosen base path; 1 or 0.
int BrowseForRenameDatabase(std::string &out, unsigned helpId, const std::string &initialFolder,
                            const char *title);
// Open mode over the kinds of `kindMask`: the chosen database's base path; answers the kind.
int SelectDatabaseFile(std::string &out, unsigned helpId, unsigned kindMask, const char *title = nullptr,
                       const std::string &initialFolder = {});
