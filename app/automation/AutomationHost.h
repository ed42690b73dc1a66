// AutomationHost: what the automation server needs of the running program: its list of open
// databases and default definition, settings, the styles folder and the recent-styles list,
// opening and creating databases, and its main window. The shell installs the one host at
// start-up; tests install their own.
//
// Contract: the host outlives every automation object. All calls on the automation thread
// (the program's user-interface thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDBHDatabaseList;
class TDBMDatabaseDef;
class VLDBRecord;

class IAutomationHost {
public:
    virtual ~IAutomationHost() = default;

    virtual CDBHDatabaseList *GetDatabaseList() = 0;
    virtual const TDBMDatabaseDef *GetDefaultDefinition() = 0;

    // Per-user settings (the settings object of the program).
    virtual std::string GetSettingText(const std::string &section, const std::string &name,
                                       const std::string &defaultValue) = 0;
    virtual void SetSettingText(const std::string &section, const std::string &name,
                                const std::string &value) = 0;
    virtual int GetSettingInt(const std::string &section, const std::string &name, int defaultValue) = 0;

    // Output styles: the folder (ends with '/') and the recently used style paths, newest first.
    virtual std::string GetStylesFolder() = 0;
    virtual std::vector<std::string> GetRecentStyles() = 0;
    virtual void AddRecentStyle(const std::string &path) = 0;
    // Writes the recent-styles list to the settings so that the add-in can read it.
    virtual void WriteRecentStyles() = 0;
    // Opens the style in the style editor.
    virtual void EditStyle(const std::string &path) = 0;

    // Opens a database through the program (kind 3: native); 0 or the program's status.
    virtual int OpenDatabaseFile(const std::string &path, int kind) = 0;
    // Creates a new native database at path (without extension); 0 or a status.
    virtual int CreateDatabase(const std::string &path) = 0;
    // Stores a record as a new reference of the open database at path (a Ref ID already in use
    // gets a new one); 0 or the database's status.
    virtual int AddRecordToDatabase(const std::string &path, const VLDBRecord &record) = 0;

    virtual int32_t GetMainWindowHandle() = 0;
    // Posts the close message to the main window (the add-in asked the program to end).
    virtual void PostCloseToMainWindow() = 0;
    virtual void ShowHelp(int32_t topic) = 0;
    // Shows an error to the person at the screen.
    virtual void ShowError(const std::string &text) = 0;
    // Opens these references (numbers of the all-databases view) in reference editors.
    virtual void ShowRecordList(const std::vector<uint32_t> &recordNumbers) = 0;
    // Restores (when minimised) and raises a window of another program; true when raised.
    virtual bool BringWindowToFront(int32_t windowHandle) = 0;
    // The id of the list the person works in (the reference list window's active tab);
    // 0xFFFF when there is no such window, and the current database's list counts.
    virtual uint16_t GetActiveListId() { return 0xFFFF; }
};

// The program's host; null until one is installed.
IAutomationHost *GetAutomationHost();
void SetAutomationHost(IAutomationHost *host);
