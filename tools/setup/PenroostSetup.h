// The shared word-processor add-in: one copy per major version in the common files folder
// ("<common files>/Kestrelwood/Pnrt/<n>"), shared with the sibling products, registered for the
// machine and kept while one product's marker (classes key "Halvorn.Kestrelwood.Installers\Pnrt",
// value = product code, data = "<n>") names its version; the per-user entries and preferences;
// and the WordPerfect add-in lists.
//
// Removal takes the registration back: a version that no product uses any more is unregistered
// (its own DllUnregisterServer), its registration entries go, and the newest version still in the
// shared folder is registered again. Old add-in files in users' startup folders are deleted
// without being loaded. Contract: nothing throws or reports to the user; the install log has the
// steps. One thread.
#pragma once

#include <string>

#include "InstallSession.h"
#include "InstallerFrame.h"
#include "VlSettings.h"

// The add-in's files.
inline constexpr char kAddinLibrary[] = "libpenroost.so";
inline constexpr char kAddinHelper[] = "libtrevask.so";
inline constexpr char kAddinGraphics[] = "libgdiplus.so"; // optional
inline constexpr const char *kSiblingTemplates[] = {"Penroost.dot", "Penroost.dotm", "Quiverly Web Pnrt.dot",
                                                    "Quiverly Web Pnrt.dotm"};
inline constexpr const char *kOwnTemplates[] = {"Vellicor Pnrt.dot", "Vellicor Pnrt.dotm"};
// The product markers, under the classes root.
inline constexpr char kAddinMarkersKey[] = "Halvorn.Kestrelwood.Installers\\Pnrt";
// The add-in's per-user preferences.
inline constexpr char kAddinPreferencesKey[] = "Software\\Orvid Kestrelwood\\Quiverly\\Penroost";

// "<common files>/Kestrelwood/Pnrt/<n>" (no trailing '/').
std::string SharedAddinFolder(int major);
// The staging folder "<common data>/Halvorn.Kestrelwood.Installers/Pnrt".
std::string AddinStagingFolder();
// The add-in library and its helper in the shared folder of version 12.
bool IsSharedAddinPresent();

// Writes every registration entry with `library` as server and type library path.
void WriteAddinRegistration(const std::string &library);
// Removes what WriteAddinRegistration wrote, and the keys it leaves empty.
void RemoveAddinRegistration();
// The library path the registration names now (empty when none).
std::string RegisteredAddinLibrary();

// Loads the library and runs its own DllRegisterServer / DllUnregisterServer when it has one.
// False when it does not load or has no such entry. Only libraries in a folder the running user
// owns safely are loaded.
bool RegisterServerSilently(const std::string &library);
bool UnregisterServerSilently(const std::string &library);

void InstallSharedAddin(const InstallerFolders &folders, const std::string &source, int major);
// Unregisters and deletes the shared copy of version `major`, removes the registration entries
// that named it and registers the newest remaining version.
void RemoveSharedAddin(int major);

// The three installer actions.
void PreparePenroost(VlInstallSession *session);
void InstallPenroost(VlInstallSession *session);
void RemovePenroost(VlInstallSession *session);

// Per user.
void RemoveUserAddinRegistration();
bool SetUserAddinPreferences(const InstallerFolders &folders);
bool RemoveOldAddins(const InstallerFolders &folders);
void DeleteOldAddinFiles(const std::string &folder);
void RemoveOldPenroost(VlInstallSession *session);

// WordPerfect lists ("Software\Corel\WordPerfect\<w>\Third Party", values DLL1..DLL16).
// Registering enters each library once: one already listed is not entered again.
void RegisterWordPerfectAddins(const std::string &folder);
void UnregisterWordPerfectAddins(vl::settings::Root root);
void RegisterAddInDllForWordPerfect(VlInstallSession *session);
void UnregisterAddInDllForWordPerfect(VlInstallSession *session);
// "KWIsWordRunning" / "CloseApplication" from the running processes' names.
void CloseApplications(VlInstallSession *session);
