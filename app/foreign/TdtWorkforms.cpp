// Workform files of the second sibling product and the folders they live in.
#include "foreign/TdtWorkforms.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "VLArchive.h"
#include "VlDirListing.h"
#include "VlFolders.h"
#include "foreign/ForeignCodes.h"
#include "foreign/TandrelSettings.h"

namespace tdt {

namespace {

// Turns a workform type code and a field number into a label. Folders are gathered from this
// program's own folder and the sibling's two settings sources, and the .pwf and .frm files in them
// are parsed and added to one set. The first workform with a given type code wins, so the order of
// folders, extensions and file names is an order of precedence. Files that fail to load are noted
// and passed over, and a code without a workform gets the default labels in this table.
constexpr const char *kDefaultLabels[kFieldCount] = {
    "Author, Analytic",
    "Author Role",
    "Author Affiliation",
    "Title, Analytic",
    "Medium Designator",
    "Connective Phrase",
    "Author, Monographic",
    "Author Role",
    "Title, Monographic",
    "Journal Title",
    "Title",
    "Date of Meeting",
    "Place of Meeting",
    "Medium Designator",
    "Edition",
    "Author, Subsidiary",
    "Author Role",
    "Place of Publication",
    "Publisher Name",
    "Date of Publication",
    "Date of Copyright",
    "Volume ID",
    "Report ID",
    "Issue ID",
    "Location in Work",
    "Extent of Work",
    "Packaging Method",
    "Size",
    "Reproduction Ratio",
    "Series Editor",
    "Series Editor Role",
    "Series Title",
    "Series Volume ID",
    "Series Issue ID",
    "Document Type",
    "Connective Phrase",
    "Availability",
    "Location/URL",
    "CODEN",
    "ISSN",
    "ISBN",
    "Notes",
    "Abstract",
    "Call Number",
    "Keywords",
};

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A folder from the sibling's settings: "\" separators become "/", and it ends with "/".
std::string NormaliseFolder(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Folders compare without regard to case, as the sibling's own platform does,
// but keep their case: this file system tells cases apart.
void AddFolderOnce(std::vector<std::string> &folders, const std::string &folder) {
    if (folder.empty())
        return;
    // Normalised before the comparison, so "C:\Forms" and "c:/forms/" count as one folder; the
    // spelling that came first stays.
    std::string normal = NormaliseFolder(folder);
    for (const std::string &f : folders)
        if (Lower(f) == Lower(normal))
            return;
    folders.push_back(normal);
}

void AddFolderList(std::vector<std::string> &folders, const std::string &list) {
    size_t from = 0;
    // With <=, a list ending in ";" runs once more with an empty part, which AddFolderOnce drops:
    // "A;B;" gives A and B.
    while (from <= list.size()) {
        size_t at = list.find(';', from);
        std::string part = list.substr(from, at == std::string::npos ? std::string::npos : at - from);
        AddFolderOnce(folders, part);
        if (at == std::string::npos)
            break;
        from = at + 1;
    }
}

// The folder part of a program path, then "Forms".
void AddFormsBeside(std::vector<std::string> &folders, const std::string &programPath) {
    if (programPath.empty())
        return;
    std::string path = programPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    // "C:\Apps\prog.exe" leads to "C:/Apps/Forms/"; a path without a separator leads to the
    // relative "Forms/".
    size_t slash = path.find_last_of('/');
    AddFolderOnce(folders,
                  (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "Forms");
}

// `extension` must be lower case and include its dot, as only the file name is lowered here. A
// folder that cannot be opened gives an empty list, not an error.
std::vector<std::string> FilesWithExtension(const std::string &folder, const std::string &extension) {
    std::vector<std::string> names;
    vl::os::DirListing listing;
    if (!listing.Open(folder))
        return names;
    std::string name;
    while (listing.Next(name))
        if (name.size() > extension.size() && Lower(name.substr(name.size() - extension.size())) == extension)
            names.push_back(name);
    // Sorting makes the choice between two files with the same type code independent of the
    // directory's listing order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

const CWorkform &DefaultWorkform() {
    static const CWorkform workform = [] {
        CWorkform w;
        w.name = "<Default>";
        w.typeCode = -1;
        // Labels go by position. The same text can stand at several, as "Author Role" does for
        // fields 2, 8 and 17, so a label does not identify a field.
        for (int i = 0; i < kFieldCount; ++i)
            w.labels[static_cast<size_t>(i)] = kDefaultLabels[i];
        return w;
    }();
    return workform;
}

// Works on a local workform and moves it out at the end, so `out` is unchanged on failure. Reads
// whose result is dropped still matter: they move the archive to the next value.
int ParseWorkformFile(const std::string &bytes, CWorkform &out) {
    try {
        VLArchive ar(bytes);
        if (ar.ReadDWord() != kMagic1 || ar.ReadDWord() != kMagic2)
            return foreign::kBadHeader;
        ar.ReadWord();
        ar.ReadWord();
        if (ar.ReadWord() != kWorkformKind || ar.ReadWord() > kWorkformVersion)
            return foreign::kBadHeader;
        CWorkform w;
        w.name = ar.ReadString();
        if (w.name.size() > kWorkformNameMax)
            w.name.resize(kWorkformNameMax);
        ar.ReadString();
        w.typeCode = static_cast<int16_t>(ar.ReadWord());
        uint8_t present[6];
        ar.ReadBytes(present, sizeof present);
        for (int n = 1; n <= kFieldCount; ++n) {
            // Read even for an unused field, or the next label would start at the wrong place. The
            // bitmap is indexed by n, counted from 1: field 10 is bit 2 of byte 1.
            std::string label = ar.ReadString();
            bool used = present[n / 8] & (1u << (n % 8));
            w.labels[static_cast<size_t>(n - 1)] = used ? label : "---";
        }
        out = std::move(w);
        return 0;
    } catch (const VLArchiveException &) {
        return foreign::kDamagedFile;
    }
}

void CWorkformSet::Add(const CWorkform &workform) {
    for (const CWorkform &w : fWorkforms)
        if (w.typeCode == workform.typeCode)
            return;
    fWorkforms.push_back(workform);
}

// An unknown code is not an error: the default workform answers for it.
const CWorkform &CWorkformSet::Find(int typeCode) const {
    for (const CWorkform &w : fWorkforms)
        if (w.typeCode == typeCode)
            return w;
    return DefaultWorkform();
}

void CWorkformSet::LoadFolders(const std::vector<std::string> &folders) {
    constexpr size_t kMaxFileBytes = 1 << 20; // a workform file is a few kilobytes
    // In each folder the .pwf files are loaded before the .frm files, so with equal type codes the
    // .pwf one is kept.
    for (const std::string &folder : folders)
        for (const char *extension : {".pwf", ".frm"})
            for (const std::string &name : FilesWithExtension(folder, extension)) {
                std::string path = NormaliseFolder(folder) + name;
                std::ifstream in(path, std::ios::binary);
                std::string bytes;
                if (in)
                    bytes.assign(std::istreambuf_iterator<char>(in), {});
                CWorkform w;
                // A file that cannot be opened leaves the stream failed but not at its end, which
                // gives kReadFailed. One above 1 MiB counts as damaged without being parsed.
                // Either way the loop goes on with the next file.
                int rc = !in && !in.eof()               ? foreign::kReadFailed
                         : bytes.size() > kMaxFileBytes ? foreign::kDamagedFile
                                                        : ParseWorkformFile(bytes, w);
                if (rc != 0)
                    fProblems.push_back(path + ": " +
                                        (rc == foreign::kBadHeader    ? "not a workform file"
                                         : rc == foreign::kReadFailed ? "cannot be read"
                                                                      : "damaged"));
                else
                    Add(w);
            }
}

std::vector<std::string> WorkformFolders() {
    std::vector<std::string> folders;
    std::string own = vl::os::ExecutableFolder();
    // Added first, so workforms beside this program take precedence over those in the sibling's
    // folders.
    if (!own.empty())
        AddFolderOnce(folders, own + "/Forms");
    AddFormsBeside(folders, ReadProfileString(kSettingsCompany, kSettingsProduct,
                                              "Application Settings\\Application Options",
                                              "Application Pathname", ""));
    AddFolderList(folders, ReadProfileString(kSettingsCompany, kSettingsProduct,
                                             "Application Settings\\Directories", "Workform File Path", ""));
    AddFormsBeside(folders, ReadIniString(kIniFileName, "Application Options", "Application Pathname", ""));
    AddFolderList(folders, ReadIniString(kIniFileName, "Directories", "Workform File Path", ""));
    return folders;
}

// Loaded on the first call and kept until the program ends, so later changes to settings, folders
// or files are not seen. Concurrent first calls wait for the one load.
const CWorkformSet &LoadAllWorkforms() {
    static const CWorkformSet set = [] {
        CWorkformSet s;
        s.LoadFolders(WorkformFolders());
        return s;
    }();
    return set;
}

// `n` counts from 1, so field 1 is labels[0]. An `n` of 0 becomes a huge index, which at() answers
// with std::out_of_range. The reference stays valid because the set is static.
const std::string &GetWorkformLabel(int typeCode, int n) {
    return LoadAllWorkforms().Find(typeCode).labels.at(static_cast<size_t>(n - 1));
}

} // namespace tdt
