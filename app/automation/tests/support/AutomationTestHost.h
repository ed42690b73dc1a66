// AutomationTestHost: the program as the automation tests see it: a list of open in-memory
// databases whose references are posted in their Ref ID, author, keyword and year keys, the
// default definition, settings and recent styles in memory, and records of what the server
// asked of the program (errors shown, windows opened, close requests).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AutomationHost.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMDefinition.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

// Field number and text of one reference of a fixture.
using FixtureFields = std::vector<std::pair<int, std::string>>;

class AutomationTestHost : public IAutomationHost {
public:
    AutomationTestHost();
    ~AutomationTestHost() override;

    // Adds an open database named name (path "/memory/<name>"); its list id.
    CDBHMemoryDatabase *AddDatabase(const std::string &name);
    // Adds a reference (field 4 lines are authors, field 7 lines keywords) and posts its terms;
    // its record number in the database.
    uint32_t AddReference(CDBHMemoryDatabase &db, const FixtureFields &fields, int refType = 1);
    // Many references (read as AddReference reads them, type 1) at once, for large fixtures:
    // their terms are sorted into the keys once.
    void AddReferences(CDBHMemoryDatabase &db, const std::vector<FixtureFields> &references);
    // The record number of the all-databases view.
    uint32_t ViewNumber(CDBHMemoryDatabase &db, uint32_t local);

    CDBHDatabaseList *GetDatabaseList() override { return m_list.get(); }
    const TDBMDatabaseDef *GetDefaultDefinition() override { return m_definition.get(); }
    std::string GetSettingText(const std::string &section, const std::string &name,
                               const std::string &defaultValue) override;
    void SetSettingText(const std::string &section, const std::string &name,
                        const std::string &value) override;
    int GetSettingInt(const std::string &section, const std::string &name, int defaultValue) override;
    std::string GetStylesFolder() override { return stylesFolder; }
    std::vector<std::string> GetRecentStyles() override { return recentStyles; }
    void AddRecentStyle(const std::string &path) override;
    void WriteRecentStyles() override { ++recentStylesWritten; }
    void EditStyle(const std::string &path) override { editedStyles.push_back(path); }
    int OpenDatabaseFile(const std::string &path, int kind) override;
    int CreateDatabase(const std::string &path) override;
    int AddRecordToDatabase(const std::string &path, const VLDBRecord &record) override;
    int32_t GetMainWindowHandle() override { return 4242; }
    void PostCloseToMainWindow() override { ++closePosted; }
    void ShowHelp(int32_t topic) override { helpTopics.push_back(topic); }
    void ShowError(const std::string &text) override { errors.push_back(text); }
    void ShowRecordList(const std::vector<uint32_t> &records) override { shownRecords.push_back(records); }
    bool BringWindowToFront(int32_t) override { return true; }

    std::string stylesFolder;
    std::vector<std::string> recentStyles;
    std::map<std::string, std::string> settings;
    std::vector<std::string> editedStyles;
    std::vector<std::string> errors;
    std::vector<int32_t> helpTopics;
    std::vector<std::vector<uint32_t>> shownRecords;
    int closePosted = 0;
    int recentStylesWritten = 0;
    // Paths that OpenDatabaseFile and CreateDatabase accept (without extension).
    std::vector<std::string> openablePaths;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<TDBMDatabaseDef> m_definition;
    std::unique_ptr<CDBHDatabaseList> m_list;
};
