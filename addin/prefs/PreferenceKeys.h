// Every preference the add-in keeps, with its section, value name and default: the
// process-wide objects (sections "Penroost", "Plugins\WebServices", "Preferences"), the
// record AddinPreferences ("Addin\Preferences") that code builds where it needs it, and the
// keyboard shortcuts (KeyCommandPrefs.h). DescribePreferenceKeys lists them all, for
// penroost-run and for people who look at a profile.
//
// Contract: the process-wide objects are made on first use of GlobalPrefs(); reading them
// follows AddinPrefs.h. User-interface thread only.
#pragma once

#include "AddinPrefs.h"

#include <string>
#include <vector>

namespace penroost {

// The user's documents folder + "/Quiverly/" + sub-folder.
std::string GetDefaultPreferenceFolder(const std::string &subFolder);

inline constexpr int kScanIntervalMin = 1, kScanIntervalMax = 3600;

// Section "Addin\Preferences". Construction clamps "ScanInterval" into 1..3600 and stores
// the corrected value, so a stored value outside the range is mended at the next use.
struct AddinPreferences {
    AddinPreferences();

    CProfileBool AutoStart;
    CProfileBool ShutDownQuiverly;
    CProfileBool AutoBringToFront;
    CProfileBool EnableInstantFormatting;
    CProfileBool ScanUnformatted;
    CProfileBool ScanChanges;
    CProfileInt ScanInterval;
    CProfileInt ResetFigurePositions;
};

// The process-wide objects.
struct GlobalPreferences {
    GlobalPreferences();

    // "Penroost" ("Active Application" itself is read afresh by GetActiveApplication).
    Common::CPrefInt ActiveApplication;
    CProfileWString DefaultLayout; // the document model's form: one-entry multi-string
    CProfileBool ShowCitationsAndBibliographyGroup;
    CProfileBool ShowPnrtPromoGroup;
    // "Plugins\WebServices"
    Common::CPrefBool DesktopServer;
    Common::CPrefString DefaultOutputStyle;
    // "Preferences": the sibling desktop program's names.
    Common::CPrefString PrefsString102, PrefsString003, PrefsString004, PrefsString033, PrefsString013,
        PrefsString032;
    Common::CPrefBool PrefsString035;
    Common::CPrefString PrefsString039, FileName006, FiltersFolder, ConnectionsFolder, PrefsString015,
        PrefsString030;
    Common::CPrefBool PrefsString029, PrefsString063;
    Common::CPrefInt PrefsString064, PrefsString065;
    Common::CPrefString FileList003, DefaultLibraries;
    Common::CPrefBool ShowGettingStarted;
    // 1 when "DefaultLibraries" or "FileList(003)" held text when the objects were made.
    Common::CPrefInt OpenLibsAtStarup;
    Common::CPrefInt GroupDisplayMode, FindFullTextMaxRecords;
    Common::CPrefBool PrefsString049, PrefsString038, PrefsString047;
};
GlobalPreferences &GlobalPrefs();

// One preference as a listing shows it.
struct PreferenceKeyInfo {
    std::string section;
    std::string name;
    std::string className;   // "CProfileBool", "Common::CPrefString", "KeyCommandPref" ...
    std::string defaultText; // the default as a person reads it
    std::string storedForm;  // the default as it is written: "REG_SZ \"T\"", "REG_DWORD 30" ...
    bool stored = false;     // a value of that name exists now
    std::string storedText;  // what is stored, in the same form (when stored)
};
// Every key, section by section, in the order the add-in declares them. Reads nothing
// through the objects and creates no key.
std::vector<PreferenceKeyInfo> DescribePreferenceKeys();

} // namespace penroost
