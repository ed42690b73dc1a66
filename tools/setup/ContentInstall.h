// Installing the content sets (filters, styles, samples, the sample database, the Z39.50
// files) from their archives, keeping every file the user changed.
//
// For each set a CRC list remembers the files the installer put in place with their CRC-32;
// a later run replaces or removes only files whose CRC is still the recorded one, and
// installs new files only where nothing is yet. What the user edited stays.
//
// Contract: nothing here throws. A set whose archive is unreadable, whose extraction fails
// or whose CRC list does not read whole is left as it was (no file changed, the list kept).
// A CRC is recorded only for a copy read back with the CRC of its source. Deletes never
// follow a symbolic link and touch only regular files owned by the running user. One thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ActionFailures.h"

struct ContentSet {
    const char *displayName;
    const char *folder; // names the archive, the CRC list, the target folder and the link
};
// The five sets, in the order they are installed.
extern const ContentSet kContentSets[5];

// Target path -> CRC text ("%lld"); an entry with an empty CRC counts as dropped.
using CrcList = std::map<std::string, std::string>;

// CRC-32 of a regular file's bytes (zlib's), or -1 when it is missing, a folder, a link or
// unreadable.
int64_t FileCrc(const std::string &path);

// Reads "path::crc" lines. False when the file is missing or does not read to its end; then
// the caller must not save the list (entries read so far are in `list`).
bool LoadCrcList(CrcList &list, const std::string &path);
// Writes the list whole (entries with an empty path or CRC left out). False on failure.
bool SaveCrcList(const CrcList &list, const std::string &path);

// Adds every file below `source` as target (`targetPrefix` + "/" + relative path) -> source,
// skipping "Thumbs.db" and ".DS_Store". False when an argument is empty or `source` is no
// folder.
bool ScanFolder(std::map<std::string, std::string> &newFiles, const std::string &source,
                const std::string &targetPrefix);

// CRC-32 of extracted files (full path) that the archive reader verified as it wrote them.
using VerifiedCrcs = std::map<std::string, uint32_t>;

// Brings `targetRoot` up to date from the extracted tree `sourceRoot` and updates `list`.
// `pump` (may be empty) runs between files. A source file named in `verified` takes its CRC
// from there instead of being read again. False when a shipped file that belongs in place
// could not be put there (its folder could not be made, or the copy failed); the first such
// target is in `unplaced` when given.
bool UpdateContent(const std::string &sourceRoot, const std::string &targetRoot, CrcList &list,
                   const std::function<void()> &pump = {}, const VerifiedCrcs *verified = nullptr,
                   std::string *unplaced = nullptr);

// What a run of the content installation reports as it goes (a progress window, or nothing).
class IContentProgress {
public:
    virtual ~IContentProgress() = default;
    virtual void SetStatus(const std::string &text) = 0;
    virtual void SetCurrent(int position, int upper) = 0;
    virtual void SetOverall(int position, int upper) = 0;
    virtual void Pump() = 0;
};

struct ContentPlaces {
    std::string installDir;      // the installation folder ("INSTALLDIR"), with or without '/'
    bool moveContent = false;    // "MOVECONTENT" "1": content in the shared documents folder
    std::string sharedDocuments; // where moved content goes (one folder per set)
    std::string stagingFolder;   // the installer's staging folder (extraction happens below it)
};

enum class ContentOutcome {
    kInstalled, // the set was brought up to date
    kNoInstallFolder,
    kLeftAsItWas, // unreadable archive, failed extraction or unreadable CRC list: nothing changed
    kIncomplete,  // brought up to date except for shipped files that could not be put in place
};

// `cause` (when given) says in words what kept a set from kInstalled.
ContentOutcome InstallContentSet(const ContentPlaces &places, const ContentSet &set,
                                 IContentProgress *progress = nullptr, std::string *cause = nullptr);

// The installer's action: every set in order, the places read from the staging folder's
// Installer.ini ("INSTALLDIR", "MOVECONTENT", "UILevel"). `progress` only when "UILevel" is
// above 2. Every set is tried; each one that was not installed whole is a failure, named
// with its cause in `failures` (when given). Returns 0 always, as every installer action does.
int InstallContentFiles(const std::string &stagingFolder, const std::string &sharedDocuments,
                        IContentProgress *progress = nullptr, ActionFailures *failures = nullptr);
