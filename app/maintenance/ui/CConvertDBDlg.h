// "Database Conversion": copies a database of another kind (the old format, a sibling
// product's, any database object) into a new native database: its definition, its sort
// order when one was chosen, the periodicals' synonyms, and every reference, with progress
// and time remaining.
//
// Every outcome is told: references that could not be read are counted and named in the
// closing message; a reference that cannot be written stops the run; a failed definition save
// stops it before the references. A cancel removes the new database's files; so does a quit
// of the program, which also stays pending for the program's own loop.
//
// Ownership: the dialog owns the source object (unopened when given) and its destination.
// Thread: user-interface thread.
#pragma once

#include "ConversionStop.h"
#include "ui_dialog.h"

#include <cstdint>
#include <memory>
#include <string>

class CDBSortGeneric;
class TDBMDataBase;
class TZorlDataBase;

class CConvertDBDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 14620;
    static constexpr UINT kSourceId = 1000, kDestinationId = 1001, kCopyDefinition = 1002,
                          kCopySynonyms = 1003;
    static constexpr UINT kProgressId = 1004, kBrowseId = 1005, kStatusId = 1006, kOfId = 1007,
                          kTimeId = 1008;
    static constexpr UINT kCountId = 1009, kTotalId = 1010, kSortOrderId = 14731, kHelpId = 57670;

    CConvertDBDlg(std::unique_ptr<TDBMDataBase> source, std::string sourcePath, std::string destinationPath,
                  CWnd *parent = nullptr);
    ~CConvertDBDlg() override;

    // The new database's base path after the dialog ended with OK.
    const std::string &GetDestinationPath() const { return m_destinationPath; }
    // What the last run did.
    long LastAdded() const { return m_added; }
    long LastReadFailures() const { return m_readFailures; }
    long LastSynonymFailures() const { return m_synonymFailures; }
    // The time text after `done` of `total` references took `elapsedMs`.
    static std::string FormatTimeRemaining(long total, long done, std::uint64_t elapsedMs);
    int LastResult() const { return m_lastResult; }
    // The sort dialog names fields with their numbers (the View > Field Numbers option).
    void SetShowFieldNumbers(bool numbered) { m_numbered = numbered; }

    BOOL OnInitDialog() override;
    void OnConvert();
    void OnOK() override { OnConvert(); }
    void OnCancel() override;

private:
    int Run();
    void CopySynonyms();
    void SetRunning(bool running);
    void RemoveDestination();

    std::unique_ptr<TDBMDataBase> m_source;
    std::unique_ptr<TZorlDataBase> m_destination;
    std::unique_ptr<CDBSortGeneric> m_sortDlg;
    std::string m_sourcePath, m_destinationPath;
    std::string m_browseFolder; // where "..." starts: the proposed destination's folder
    bool m_running = false;
    bool m_numbered = false;
    CConversionStop m_stop;
    long m_added = 0, m_readFailures = 0, m_synonymFailures = 0;
    int m_lastResult = -1;
};
