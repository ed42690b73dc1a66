// The installer's share of the Web Publisher: the shared tree and the service, the user's
// own tree, and the question whether the installer shows its service prompt.
//
// The service is a systemd user unit ("vlwpservice.service") in the machine's user-unit
// folder, so it runs as the user who turns it on, never as root or a system account; it is
// installed not enabled (started on demand). No firewall is changed: the firewall steps only
// log that they leave the firewall alone. Every program run is waited for and its exit code
// checked; a step that failed is logged as an error, never as done, and recorded in the
// caller's `failures` (when given). A tree never saved gets the local-only first
// "Listen.conf" and "Auth.conf" (WriteUnsavedUserServerConfig and its shared twin). One thread.
#pragma once

#include <string>
#include <vector>

#include "ActionFailures.h"
#include "InstallSession.h"
#include "InstallerFrame.h"

// Installed files, each below the installation folder. The server configuration's home
// marker names kWpHomeFolder (the site's "htdocs" and the web service's "bin" are there).
inline constexpr char kWpHomeFolder[] = "WebPublisher";
inline constexpr char kWpBinFolder[] = "WebPublisher/thirdparty/Apache2/bin";
inline constexpr char kWpConfFolder[] = "WebPublisher/thirdparty/Apache2/conf";
inline constexpr char kWpBuildFolder[] = "WebPublisher/thirdparty/Apache2/wp/build";
inline constexpr char kWpUserServer[] = "WebPublisher/thirdparty/Apache2/bin/VLWP_Apache";
inline constexpr char kWpServiceServer[] = "WebPublisher/thirdparty/Apache2/bin/VLWP_Apache_Admin";
inline constexpr char kWpPerl[] = "WebPublisher/thirdparty/Perl/bin/perl";
inline constexpr char kWpServiceScript[] = "vlwpservice_config.pl";
inline constexpr char kWpUserScript[] = "configure.pl";
// The user unit's file name and the folder below the common files folder that holds it.
inline constexpr char kWpUnitFile[] = "vlwpservice.service";
inline constexpr char kWpUnitFolder[] = "systemd/user";

// "ShowServicePrompt": "yes" when the feature "VLWP" is about to be installed locally, or
// is installed locally and stays so; else "no".
void GetWebPublisherFeatureState(VlInstallSession *session);
// The machine's part after the files are installed (the product's INSTALLDIR).
void ConfigureWebPublisher(VlInstallSession *session, ActionFailures *failures = nullptr);
// Stops the running user's service and removes the unit.
void RemoveWebPublisherService(VlInstallSession *session, ActionFailures *failures = nullptr);

// True when the two servers and the three shipped configuration files exist; each missing
// one is logged. The configuration scripts are run when shipped, and are not required.
bool CheckWebPublisherFiles(const InstallerFolders &folders);
// The user's tree ("logs", "conf" and its three files, their markers filled in, and the
// first "Listen.conf" and "Auth.conf" where the tree has none), the user's configuration
// script when shipped, and the user's "Apache Path" / "Application Path".
bool ConfigureUserWebPublisher(const InstallerFolders &folders, ActionFailures *failures = nullptr);
// The shared tree, its "Auth.conf" and "Listen.conf" written afresh in the never-saved
// (local-only) forms, the service's script, the user unit and the shared "Apache Path" /
// "Application Path".
bool ConfigureSharedWebPublisher(const InstallerFolders &folders, ActionFailures *failures = nullptr);
// Stops the service of the running user (when a user manager runs) and deletes the unit.
bool RemoveWebPublisherUnit(const InstallerFolders &folders, ActionFailures *failures = nullptr);

// The unit's text for the service server and its configuration file.
std::string WebPublisherUnitText(const std::string &server, const std::string &config);
