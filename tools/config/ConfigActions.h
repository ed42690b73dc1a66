// The configuration utility's state and actions: what it detects at start, configuring or
// removing the per-user parts of the product for the user who runs it, and the Web
// Publisher's WSDL authentication switch in that user's tree.
//
// Everything is logged to "Vellicor 12 Config.log" in the user's temporary folder (the
// install log's format); nothing is shown. A step that fails is logged as an "ERROR: " line
// and recorded, so the utility can end with a failing status. One thread.
#pragma once

#include <string>
#include <vector>

#include "ActionFailures.h"
#include "InstallerFrame.h"
#include "WorkstationSetup.h"
#include "ui_types.h"

inline constexpr char kConfigLogName[] = "Vellicor 12 Config.log";
// The main program beside the utility.
inline constexpr const char *kMainProgram = kMainProgramFile;
// "PerlSetVar WSDL_AUTH \"1\"": 24 bytes, no line end.
std::string WsdlAuthLine(bool on);

struct ConfigurationState {
    // Builds the folders and logs the start lines with the detections.
    ConfigurationState();
    InstallerFolders folders;
    std::string runningFrom; // the utility's folder, no trailing '/'
    bool remove = false;
    bool defaultCitationManager = false;
    bool configureWebPublisher = false;
    bool wsdlAuthentication = true;
    // The title text of every wizard page: Tahoma, 16 units high, bold.
    UiFont titleFont;

    bool IsProductInstalled() const;
    bool IsAddinConfigurable() const;
    bool IsWebPublisherConfigurable() const;
};

struct ConfigCommandLine {
    bool silent = false;    // "/s"
    bool startMain = false; // "/execrm"
};
// Flags begin with '/' or '-' and are compared ignoring case; others are ignored.
ConfigCommandLine ParseConfigCommandLine(const std::vector<std::string> &args);

// The user's "WSDLAuth.conf". A missing, unreadable or unclear file reads as on, so a
// web server is never opened to everyone by a file that is not there; the value is the
// quoted (or bare) word after "WSDL_AUTH" on the first line, "0" off and "1" on.
std::string WsdlAuthPath();
bool IsWsdlAuthenticationOn();
// Writes the file (a folder of its name goes first); false when it cannot be written.
bool SetWsdlAuthentication(bool on);

// Configures or removes as the state says and records it in the user's settings. Every step
// is tried; false when one failed (the Web Publisher's tree, the WSDL switch, the settings),
// each cause then in `failures` when given.
bool RunConfiguration(ConfigurationState &state, ActionFailures *failures = nullptr);
// The silent run: configure everything that can be configured. False as RunConfiguration.
bool RunSilently(ConfigurationState &state, ActionFailures *failures = nullptr);
// Starts the main program beside the utility when it is there; false when it is not.
bool StartMainProgram(const ConfigurationState &state);
