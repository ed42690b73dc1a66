// CCapParse: the import engine. It reads tagged text from an input source,
// cuts it into references with an import filter, gives each reference a filter
// database and reference type, extracts and parses every tag's field text into
// field values, and stores the finished references in the target database,
// testing them for duplicates first. It reports through a display and an
// import log and holds no user interface itself. It owns the parts that do the
// work: the reference reader (CapReferenceReader.h), the field parsers
// (CapFieldParsers.h) and the field store (CapFieldStore.h), and answers their
// questions as their host (CapParseHost.h).
//
// Contract: one engine serves one import: construct, set options, display and
// log, then ImportFile, or BeginImport / ImportText, ImportNextReference,
// ProcessStream, ProcessStreamEx / EndImport. The filter, target, log, a
// caller-given display and a caller-given source are borrowed and must outlive
// the import. Calls return 0 or a 16-bit status (CapStatus.h); field-level
// problems go to the log only. Subclasses override the hooks to bind the
// program's databases, dictionaries and duplicate test. User-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CapDictionaries.h"
#include "CapDisplay.h"
#include "CapFieldParsers.h"
#include "CapFieldStore.h"
#include "CapModel.h"
#include "CapParseHost.h"
#include "CapParseOptions.h"
#include "CapReferenceReader.h"
#include "CapSource.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"

// The test of one reference against the existing references.
class ICapDuplicateCheck {
public:
    virtual ~ICapDuplicateCheck() = default;
    // Binds the test to the database it searches; 1 on success.
    virtual int Setup(TDBMDataBase *database) = 0;
    // Non-zero when at least one possible duplicate was found.
    virtual int CheckRecord(const TDBMReference &ref) = 0;
};

// Makes the program's duplicate test; the maintenance subsystem installs it, and
// GetDuplicateResults uses it unless a parser brings its own test.
using CapDuplicateCheckFactory = std::function<std::unique_ptr<ICapDuplicateCheck>()>;
void SetCapDuplicateCheckFactory(CapDuplicateCheckFactory factory);

class CCapParse : private ICapParseHost {
public:
    enum DuplicateHandling { kImportDuplicates = 0, kDiscardDuplicates = 1, kDuplicatesDatabase = 2 };

    CCapParse();
    CCapParse(const CCapParse &) = delete;
    CCapParse &operator=(const CCapParse &) = delete;
    ~CCapParse() override;

    // ---- hooks ----
    // The duplicate test, or null for none (then no duplicate test is made).
    virtual ICapDuplicateCheck *GetDuplicateResults();
    virtual void MatchDuplicatesDefinition(TDBMDataBase *target, TDBMDataBase *duplicates) {}
    virtual int OpenDuplicatesDatabase();
    virtual int CloseDuplicatesDatabase();
    virtual int IsDuplicatesDatabaseOpen() { return 0; }
    virtual TDBMDataBase *GetOpenDuplicatesDatabase() { return nullptr; }
    virtual std::string &GetDuplicatesDatabasePath();
    virtual int StoreReference();
    virtual TDBMDataBase *GetDuplicateCheckDatabase() { return fTarget; }
    virtual TDBMReprintType *GetReprintStatus(TDBMReprintType *value);
    virtual CPeriodicalDictionary *GetPeriodicalDictionary() { return nullptr; }
    virtual CCasingDictionary *GetCasingDictionary() { return nullptr; }
    virtual int GetFilterDatabaseIndex() { return fDatabaseIndex; }
    // A new, closed database object of the native kind for the duplicates
    // database; null when none can be made (the import then goes on without).
    virtual std::unique_ptr<TDBMDataBase> CreateDuplicatesDatabase() { return nullptr; }
    // Keeps a free reference ID, else gives the next free number or one made
    // from the first author and the year.
    virtual void AssignReferenceID(TDBMDataBase *database, TDBMReference &ref);

    // ---- set-up ----
    void SetDisplay(CCapDisplay *display);
    void SetLog(CCapLogFile *log) { fLog = log; }
    void SetAdditionalKeywords(const TDBMString keywords[5]) { fStore.SetAdditionalKeywords(keywords); }
    void SetRange(bool on, int from, int to) {
        fRangeOn = on ? 1 : 0;
        fRangeFrom = from;
        fRangeTo = to;
    }
    // A source for ImportNextReference (borrowed; the caller deletes it after
    // EndImport).
    void SetSource(CCapSourceData *source) { fReader.SetSource(source); }

    // ---- import calls ----
    int BeginImport(CCapService *filter, TDBMDataBase *target, int64_t sourceSize);
    void EndImport(int status);
    int ImportFile(const std::string &path, CCapService *filter, TDBMDataBase *target);
    int ImportText(const char *text);
    int ImportNextReference();
    int ProcessStream(const std::string *stream, int &position, bool holdBackLast);
    int ProcessStreamEx(const std::string *stream, int &position, int maximum, int &count);

    // ---- field level (also used by the subfields of a source field) ----
    int LoadTokens() { return fParsers.LoadTokens(); }
    int ProcessField(const CCapTagInfo &info, CCapBuffer &buffer, int tagLength) {
        return fParsers.ProcessField(info, buffer, tagLength);
    }
    void ParseFieldText(const CCapTagInfo &info, std::string text) {
        fParsers.ParseFieldText(info, std::move(text));
    }
    void StoreFieldValue(const CCapTagInfo &info, std::string text) {
        fStore.StoreFieldValue(info, std::move(text));
    }
    void StartReference(int type) override;
    void DiscardReference() override;

    int Processed() const { return fProcessed; }
    int Imported() const { return fImported; }
    int Duplicates() const { return fDuplicates; }
    CCapDisplay *GetDisplay() const { return fDisplay; }

    // Options; the caller sets them before the import.
    int fScanForKeywords = 1;
    int fCheckDuplicates = 1;
    int fNumericRefIDs = 1;
    int fSortKeywords = 1;
    int fDuplicateHandling = kDuplicatesDatabase;

protected:
    // Makes `stream` from `position` the source while `pass` reads it (its argument the
    // stream's size), with the reading position at `position`; the former source is put
    // back afterwards. Answers the pass's result, or the error that kept it from running.
    int OverStream(const std::string *stream, int position, const std::function<int(int64_t size)> &pass);
    void LogMessage(int code, const std::string &data = std::string()) override;
    // A message after a count on one line ("3 character(s) ...").
    void LogCountedMessage(int code, int count) override;
    void WriteLogHeader();
    void WriteSummary(int status);
    bool OutsideRange() const override;
    void ConvertCase(std::string &text, int code) { fParsers.ConvertCase(text, code); }

    int fProcessed = 0;
    int fImported = 0;
    int fDuplicates = 0;
    std::string fWorkText;
    std::string fDuplicatesPath;
    std::unique_ptr<TDBMDataBase> fOwnedDuplicates;
    TDBMDataBase *fDuplicatesDatabase = nullptr;
    int fDatabaseIndex = -1;
    CCapService *fFilter = nullptr;
    TDBMDataBase *fTarget = nullptr;
    CCapLogFile *fLog = nullptr;
    int fRefNotLogged = 0;
    CCapDisplay *fDisplay = nullptr;
    std::unique_ptr<CCapDisplay> fOwnedDisplay;
    int fRangeOn = 0;
    int fRangeFrom = 0;
    int fRangeTo = 0;
    ICapDuplicateCheck *fDuplicateTest = nullptr;
    std::unique_ptr<ICapDuplicateCheck> fInstalledDuplicateTest; // made by the installed factory

private:
    bool SkipBeforeRange() override;
    void CountReferenceWithoutValues() override;

    // The parts, each told of the ones it hands work to.
    CCapFieldStore fStore{*this};
    CCapFieldParsers fParsers{*this, fStore};
    CCapReferenceReader fReader{*this, fParsers, fStore};
};
