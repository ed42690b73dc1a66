// The database file dialog over the window layer's file prompt, and its browse functions.
#include "CVLDBDirectory.h"

#include "CVLDBDirectoryPanel.h"
#include "DatabaseFileNames.h"
#include "StringFormat.h"
#include "database/access/CDBHDatabase.h"
#include "database/native/TZorlDataBase.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <algorithm>
#include <cctype>

bool RetainReferenceIds = false;
CUpgradeTargetNaming UpgradeTargetNaming;

namespace {

struct FilterRow {
    unsigned bit; // 0: the combined filter, offered only for the mask 0
    const char *text;
    const char *ext;
    int kind;
};

const FilterRow kFilters[] = {
    {0, "Database (*.VLD;vellicor1.dat;*.TDT;*.QVL)|*.VLD;vellicor1.dat;*.TDT;*.QVL|", "", 0},
    {dbfiles::kMaskNative, "VL Databases (*.VLD)|*.VLD|", "vld", 3},
    {dbfiles::kMaskOldFormat, "VL 6/7 Databases (vellicor1.dat)|vellicor1.dat|", "dat", 1},
    {dbfiles::kMaskTandrel, "Tandrel 4 Databases (*.TDT)|*.TDT|", "tdt", 6},
    {dbfiles::kMaskQuiverly, "Quiverly 2/3/4 Libraries (*.QVL)|*.QVL|", "qvl", 5},
};

std::string Lower(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string FileNameOf(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path cut before the first ".vld" of its last component (any case).
std::string CutAtVld(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t vld = Lower(path).find(".vld", start);
    return vld == std::string::npos ? path : path.substr(0, vld);
}

} // namespace

CVLDBDirectory::CVLDBDirectory(bool open, unsigned helpId, bool accessPanel, unsigned kindMask,
                               const char *title, std::string initialFolder, std::string fileName,
                               bool multiSelect, CWnd *parent, CNewDBOptions *options)
    : m_open(open), m_accessPanel(accessPanel), m_multi(multiSelect), m_helpId(helpId),
      m_initialFolder(std::move(initialFolder)), m_fileName(std::move(fileName)), m_parent(parent),
      m_options(options) {
    // The access list starts at the access the user chose for opening databases.
    if (m_accessPanel)
        m_accessIndex = GetDefaultAccessRights();
    m_title = title ? title : open ? "Open Vellicor Database" : "New Vellicor Database";
    m_xml = title && std::string(title) == "Open";
    if (m_xml) {
        m_filter = "XML Files (*.xml)|*.xml|";
        return;
    }
    for (const FilterRow &row : kFilters) {
        const bool wanted = row.bit == 0 ? kindMask == 0 : (kindMask == 0 || (kindMask & row.bit) != 0);
        if (!wanted)
            continue;
        if (m_filterKinds.empty()) {
            m_defaultExt = row.ext;
            m_kind = row.kind;
        }
        m_filter += row.text;
        m_filterKinds.push_back(row.kind);
    }
}

void CVLDBDirectory::SelectFilter(int position) {
    if (position < 1 || position > int(m_filterKinds.size()))
        return;
    m_kind = m_filterKinds[size_t(position - 1)];
    for (const FilterRow &row : kFilters)
        if (row.kind == m_kind)
            m_defaultExt = row.ext;
}

int CVLDBDirectory::OpenModeOfAccess(int index) {
    switch (index) {
    case 0:
        return 2;
    case 1:
        return 3;
    case 2:
        return 1;
    default:
        return 4;
    }
}

int CVLDBDirectory::KindOfPath(const std::string &path, int otherwise) {
    const std::string tail = Lower(path.size() >= 3 ? path.substr(path.size() - 3) : path);
    if (tail == "vld")
        return 3;
    if (tail == "dat")
        return 1;
    if (tail == "tdt")
        return 6;
    if (tail == "qvl")
        return 5;
    return otherwise;
}

int CVLDBDirectory::DoModal() {
    for (;;) {
        UiFileRequest req;
        // New mode names a file that need not exist yet: the window layer's open chooser
        // only takes existing files, so every new-mode use asks as a save chooser.
        req.kind = m_open ? UiFileRequest::Open : UiFileRequest::Save;
        req.title = m_title;
        req.filter = m_filter + "|";
        req.defaultExt = m_defaultExt;
        req.fileName = m_fileName;
        req.initialDir = m_initialFolder;
        req.multiSelect = m_multi;
        const UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
        if (!answer.ok || answer.paths.empty()) {
            m_paths.clear();
            return IDCANCEL;
        }
        m_paths = answer.paths;
        if (!CheckNames(m_paths))
            continue;
        if (RunPanel() == IDOK)
            return IDOK;
        m_paths.clear();
        return IDCANCEL;
    }
}

UINT CVLDBDirectory::PanelTemplate() const {
    if (m_xml)
        return CVLDBDirectoryPanel::kXmlTemplate;
    if (m_open)
        return m_accessPanel ? CVLDBDirectoryPanel::kAccessTemplate : 0;
    return m_options ? CVLDBDirectoryPanel::kAdvancedTemplate : 0;
}

int CVLDBDirectory::RunPanel() {
    const UINT id = PanelTemplate();
    if (id == 0)
        return IDOK;
    std::string chosen;
    for (const std::string &path : m_paths)
        chosen += (chosen.empty() ? "" : ", ") + FileNameOf(path);
    CVLDBDirectoryPanel panel(id, m_title, chosen, m_open, &m_accessIndex, m_options, m_parent);
    return static_cast<int>(panel.DoModal());
}

bool CVLDBDirectory::CheckNames(const std::vector<std::string> &paths) {
    if (m_xml)
        return true;
    if (UpgradeTargetNaming.active) {
        const std::string chosen = CutAtVld(paths.front());
        UpgradeTargetNaming.chosenPath = chosen;
        if (chosen != UpgradeTargetNaming.currentPath) {
            UpgradeTargetNaming.differentName = true;
            return true;
        }
        if (UiMessageBox("This will overwrite the existing database. Do you want to overwrite?",
                         MB_OKCANCEL | MB_DEFBUTTON2) == IDOK) {
            UpgradeTargetNaming.differentName = false;
            return true;
        }
        UpgradeTargetNaming.differentName = true;
        return false;
    }
    if (m_open) {
        bool ok = true;
        for (size_t i = 0; i < paths.size(); ++i) {
            std::string path = paths[i];
            const std::string name = Lower(FileNameOf(path));
            std::string ext = DatabaseFileExtension(path);
            if (!ext.empty())
                ext.erase(0, 1);
            else if (!(ext = m_defaultExt).empty())
                m_paths[i] = path += "." + ext;
            else {
                m_paths[i] = path += ".vld";
                ext = "vld";
            }
            if (ext == "vld")
                m_kind = 3;
            else if (name == "vellicor1.dat")
                m_kind = 1;
            else if (ext == "tdt")
                m_kind = 6;
            else if (ext == "qvl")
                m_kind = 5;
            else {
                UiMessageBox(StringFormat("%s is not a valid database!", FileNameOf(paths[i]).c_str()),
                             MB_OK | MB_ICONERROR);
                ok = false;
            }
        }
        return ok;
    }
    const std::string base = CutAtVld(paths.front());
    m_paths.front() = base;
    TZorlDataBase probe;
    if (probe.Exists(base)) {
        UiMessageBox(
            StringFormat("The database %s already exists and cannot be overwritten.  Please enter a new "
                         "database name.",
                         base.c_str()),
            MB_OK | MB_ICONERROR);
        return false;
    }
    m_kind = 3;
    return true;
}

bool CVLDBDirectory::Run(std::string &path) {
    if (!path.empty())
        m_kind = KindOfPath(path, m_kind);
    else if (!m_paths.empty())
        path = m_paths.front();
    else
        return false;
    switch (m_kind) {
    case 3:
        // Only a database file's own extension goes: a dot elsewhere in the path stays.
        if (const std::string ext = DatabaseFileExtension(path); ext == ".vld")
            path = WithoutFileExtension(path);
        return true;
    case 1: {
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
        if (folder.size() < 3 || Lower(folder.substr(folder.size() - 3)) != ".vl")
            return false;
        path = folder.substr(0, folder.size() - 3);
        return true;
    }
    case 5:
    case 6:
        return true;
    default:
        return false;
    }
}

// ---- the browse functions ----

int BrowseForDatabaseFiles(std::string &out, unsigned helpId, int *access, bool multiSelect) {
    out.clear();
    CVLDBDirectory dlg(true, helpId, access != nullptr, 0, nullptr, {}, {}, multiSelect);
    if (dlg.DoModal() != IDOK)
        return 0;
    if (multiSelect) {
        for (const std::string &chosen : dlg.GetPaths()) {
            std::string path = chosen;
            if (dlg.Run(path))
                out += path + '"';
        }
    } else if (!dlg.Run(out)) {
        out.clear();
        return 0;
    }
    if (access)
        *access = CVLDBDirectory::OpenModeOfAccess(dlg.GetAccessIndex());
    return dlg.GetKind();
}

int BrowseForDatabaseFile(std::string &out, unsigned helpId, const std::string &initialFolder,
                          CNewDBOptions *options) {
    return BrowseForNewDatabaseFile(out, helpId, initialFolder, options, {});
}

int BrowseForNewDatabaseFile(std::string &out, unsigned helpId, const std::string &initialFolder,
                             CNewDBOptions *options, const std::string &fileName) {
    out.clear();
    CVLDBDirectory dlg(false, helpId, false, dbfiles::kMaskNative, nullptr, initialFolder, fileName, false,
                       nullptr, options);
    if (dlg.DoModal() != IDOK || !dlg.Run(out)) {
        out.clear();
        return 0;
    }
    return 1;
}

int BrowseForDatabaseFilesEx(std::string &out, unsigned, int *access, bool, const std::string &path) {
    out = path;
    if (access)
        *access = 2;
    return CVLDBDirectory::KindOfPath(path, 3);
}

int BrowseForRenameDatabase(std::string &out, unsigned helpId, const std::string &initialFolder,
                            const char *title) {
    out.clear();
    CVLDBDirectory dlg(false, helpId, false, dbfiles::kMaskNative, title, initialFolder);
    if (dlg.DoModal() != IDOK || !dlg.Run(out)) {
        out.clear();
        return 0;
    }
    return 1;
}

int SelectDatabaseFile(std::string &out, unsigned helpId, unsigned kindMask, const char *title,
                       const std::string &initialFolder) {
    out.clear();
    CVLDBDirectory dlg(true, helpId, false, kindMask, title ? title : "Select Vellicor Database",
                       initialFolder);
    if (dlg.DoModal() != IDOK || !dlg.Run(out)) {
        out.clear();
        return 0;
    }
    return dlg.GetKind();
}
