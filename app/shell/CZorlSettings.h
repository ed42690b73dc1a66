// CZorlSettings: the one way the program reads and writes its per-user settings. Every
// value is named by two string-resource ids (section, value name); the store loads both
// texts and reaches the per-user settings root under "Software\<company>\<application>".
// It also formats and parses the two composite values the shell writes itself: window
// placements and the list of databases open at the last exit.
//
// Contract:
// - Readers return 0 or kMissing (13000); writers 0 or kWriteFailed (13001). A missing
//   string resource never reaches the settings: readers answer 13000, writers 13001.
// - Until SetRegistryKey names the company key, every operation fails the same way.
// - Not re-entrant: the section and value texts of the call in progress are members.
//   User-interface thread only.
#pragma once

#include <string>

#include "ui_types.h"

class CZorlSettings {
public:
    static constexpr int kMissing = 13000;
    static constexpr int kWriteFailed = 13001;
    static constexpr int kMaxOpenEntries = 16;

    CZorlSettings() = default;

    // Makes "Software\" + string companyId + "\" + string appTitleId the settings root.
    // False when either string is missing.
    bool SetRegistryKey(unsigned companyId, unsigned appTitleId);
    bool IsRooted() const { return !m_root.empty(); }
    const std::string &GetRootPath() const { return m_root; }

    // The caller stores the default in value; a stored value replaces it.
    int GetProfileInt(unsigned sectionId, unsigned valueId, int &value);
    int WriteProfileInt(unsigned sectionId, unsigned valueId, int value);
    // value carries the default in and the result out; 13000 when the result is empty.
    int GetProfileString(unsigned sectionId, unsigned valueId, std::string &value);
    // A null text deletes the value.
    int WriteProfileString(unsigned sectionId, unsigned valueId, const char *text);

    int WriteWindowPlacement(unsigned sectionId, unsigned valueId, const CRect *rect, int flags);
    int GetWindowPlacement(unsigned sectionId, unsigned valueId, CRect *rect, int *flags);

    // A value whose name is a format string resource with a number ("File%d"); a null text
    // deletes it. Same codes as the plain readers and writers.
    int GetIndexedString(unsigned sectionId, unsigned formatId, int n, std::string &value);
    int WriteIndexedString(unsigned sectionId, unsigned formatId, int n, const char *text);

    // Desktop / "OpenDB<n>Path": "<path> <kind>".
    int GetOpenDatabaseEntry(int n, std::string &path, int &kind);
    int SetOpenDatabaseEntry(int n, const std::string &path, int kind);
    int ClearOpenDatabaseEntries();

private:
    bool LoadNames(unsigned sectionId, unsigned valueId);
    // The value named by m_value below the section: read (into value, which keeps its
    // default when none is stored) and written (a null text deletes it).
    int ReadNamedString(std::string &value);
    int WriteNamedString(const char *text);
    // The section ("Desktop") and the name format of the open-database entries.
    bool LoadOpenEntryNames(std::string &format);
    std::string KeyPath() const;

    std::string m_root;
    std::string m_section;
    std::string m_value;
};

// Left, top, width, height and flags as "%d,%d,%d,%d,%d"; FALSE (and empty text) for null.
BOOL FormatWindowPlacement(const CRect *rect, int flags, std::string &out);
// The reverse; TRUE when right and bottom are not negative.
BOOL ParseWindowPlacement(const std::string &text, CRect *rect, int *flags);

// The application's settings store (set by the application object; tests may set theirs).
CZorlSettings *GetAppSettings();
void SetAppSettings(CZorlSettings *settings);
// An integer of the application's settings; `fallback` when it is missing or there is no store.
int GetAppSettingInt(unsigned sectionId, unsigned valueId, int fallback);

// Rows of the settings table read and written through the application's store.
std::string GetReferenceViewStyleName();
void SetReferenceViewStyleName(const std::string &name);
int IsReferenceViewEditable();
void SetReferenceViewEditable(int editable);
std::string GetClipboardStyleName();
void SetClipboardStyleName(const std::string &name);
