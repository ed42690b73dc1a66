// What every installer action shares: the folder set it builds, the staging folder that
// hands the installer's properties to the actions working on the file system (its
// Installer.ini), and the three actions that fill them.
//
// Contract: nothing here throws or reports to the user. The staging folder lies below the
// machine's common data folder in "Halvorn.Kestrelwood.Installers", a folder that must be
// the running user's (root's for a machine install) and writable by no one else; when it is
// not, nothing is written or deleted there. One thread.
#pragma once

#include <string>

#include "ActionFailures.h"
#include "InstallSession.h"

inline constexpr const char *kInstallersFolder = "Halvorn.Kestrelwood.Installers";
inline constexpr const char *kInstallerIni = "Installer.ini";

// The folders an action works with, built at its start.
struct InstallerFolders {
    InstallerFolders();
    std::string programFolder;     // the running program's folder, with '/'
    std::string userDataFolder;    // the user's application data, with '/'
    std::string commonFilesFolder; // shared program components, with '/'
    std::string commonDataFolder;  // the machine's application data, with '/'
    std::string logFileName;       // the install log's name
    unsigned char defaultCitationManager = 0;
};

// Whether the word processor that can take the add-in as its citation manager is installed.
class IWordProcessorDetector {
public:
    virtual ~IWordProcessorDetector() = default;
    virtual bool CitationManagerHostInstalled() const = 0;
};
// This system has no such word processor: always false.
const IWordProcessorDetector &NoWordProcessor();

// "<common data>/Halvorn.Kestrelwood.Installers"; the folder of every product's staging.
std::string StagingRoot();
// The product's staging folder (no trailing '/'), or empty when the code is empty or is not
// a single folder name (a '/', "." or "..").
std::string StagingFolderFor(const std::string &productCode);
// The staging folder made available for writing: the root created or checked, a file or link
// at the folder's path removed, the folder created. Empty when it cannot be had; then
// `cause` (when given) says why.
std::string PrepareStagingFolder(const std::string &productCode, std::string *cause = nullptr);
// The product's staging folder when it and the root are the running user's own and writable
// by no one else, so what lies there was handed over by this installer; else empty.
std::string TrustedStagingFolder(const std::string &productCode);
// The Installer.ini of the session's product in its trusted staging folder, or empty.
std::string InstallerIniFor(VlInstallSession *session);

void InitializeInstallerForUI(VlInstallSession *session, const IWordProcessorDetector &detector);
// A staging folder that cannot be had or a hand-over file that cannot be written is a
// failure (recorded in `failures` when given); an empty product code is nothing to do.
void GatherRequiredInformation(VlInstallSession *session, ActionFailures *failures = nullptr);
