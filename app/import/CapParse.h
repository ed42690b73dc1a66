// CCapParse: the import engine. It reads tagged text from an input source,
// cuts it into references with an import filter, gives each reference a filter
// database and reference type, extracts and parses every tag's field text into
// field values, and stores the finished references in the target database,
// testing them for duplicates first. It reports through a display and an
// import log and holds no user interface itself.
//
// Contract: one engine serves one import: construct, set options, display and
// log, then ImportFile, or BeginImport / ImportText, ImportNextReference,
// ProcessStream, ProcessStreamEx / EndImport. The filter, target, log, a
// caller-given display and a caller-given source are borrowed and must outlive
// the import. Calls return 0 or a 16-bit status (CapStatus.h); field-level
// problems go to the log only. Subclasses override the hooks to bind the
// program's databases, dictionaries and duplicate test. User-interface thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "CapDictionaries.h"
#include "CapDisplay.h"
#include "CapModel.h"
#include "CapParseOptions.h"
#include "CapSource.h"
#include "TTxPatternLib.h"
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

class CCapParse {
public:
    enum DuplicateHandling { kImportDuplicates = 0, kDiscardDuplicates = 1, kDuplicatesDatabase = 2 };

    CCapParse();
    CCapParse(const CCapParse &) = delete;
    CCapParse &operator=(const CCapParse &) = delete;
    virtual ~CCapParse();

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
    void SetAdditionalKeywords(const TDBMString keywords[5]);
    void SetRange(bool on, int from, int to) {
        fRangeOn = on ? 1 : 0;
        fRangeFrom = from;
        fRangeTo = to;
    }
    // A source for ImportNextReference (borrowed; the caller deletes it after
    // EndImport).
    void SetSource(CCapSourceData *source) { fSource = source; }

    // ---- import calls ----
    int BeginImport(CCapService *filter, TDBMDataBase *target, int64_t sourceSize);
    void EndImport(int status);
    int ImportFile(const std::string &path, CCapService *filter, TDBMDataBase *target);
    int ImportText(const char *text);
    int ImportNextReference();
    int ProcessStream(const std::string *stream, int &position, bool holdBackLast);
    int ProcessStreamEx(const std::string *stream, int &position, int maximum, int &count);

    // ---- field level (also used by the subfields of a source field) ----
    int LoadTokens();
    int ProcessField(const CCapTagInfo &info, CCapBuffer &buffer, int tagLength);
    void ParseFieldText(const CCapTagInfo &info, std::string text);
    void StoreFieldValue(const CCapTagInfo &info, std::string text);
    void StartReference(int type);
    void DiscardReference();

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
    void FindNextReference();
    void ShowReferenceText();
    int ParseReference();
    void ProcessTagText(int64_t start, int64_t end, int tagLength);
    // Shows how far the input is read; positions are scaled to the display's int range.
    void ShowProgress(int64_t position);
    int ApplyReplaceList(const CCapReplaceList &list, CCapBuffer &buffer, int &end);
    void LogMessage(int code, const std::string &data = std::string());
    // A message after a count on one line ("3 character(s) ...").
    void LogCountedMessage(int code, int count);
    // A tag at the very start of the input, where the tag format's opening
    // line break has nothing to match: its length, 0 for none.
    int TagAtInputStart();
    void WriteLogHeader();
    void WriteSummary(int status);
    bool OutsideRange() const;

    // field parsers (CapFieldParsers.cpp)
    void CleanText(std::string &text);
    void ConvertCase(std::string &text, int code);
    std::string PartText(const TTxParsing *tree, const std::string &text, const char *name) const;
    TTxPattern *SelectPattern(const char *name) const;
    std::string BuildAuthorName(const std::string &piece, const TTxParsing *tree);
    std::string DateForm(const std::string &text, const TTxParsing *tree);
    // True when `name`, from another tag than the author stored just before
    // in the same field, is that author's short form ("Mangalam,H." after
    // "Mangalam,Harry"): formats that give each author twice, written out and
    // with initials, then keep the fuller form only.
    bool IsShortFormOfLastAuthor(const CCapTagInfo &info, const std::string &name) const;
    void NoteAuthor(const CCapTagInfo &info, const std::string &name);
    std::string ParseDateText(const std::string &text);

    // value stores (CapFieldStore.cpp)
    TDBMBaseRefFieldType *FieldValue(int field, const TDBMFieldDefType *def);
    int PrepareText(TDBMString &value, const TDBMFieldDefType *def);
    void ApplyTextStyles(TDBMString &value);
    int StoreText(int field, const std::string &text, const TDBMFieldDefType *def);
    int StoreKeyword(int field, const std::string &text, const TDBMFieldDefType *def, bool convert);
    int StorePeriodical(int field, const std::string &text, const TDBMFieldDefType *def, int synonymType);
    void StoreDateForm(TVuzDate &date, const std::string &form);
    void CompleteReference();

    int fProcessed = 0;
    int fImported = 0;
    int fDuplicates = 0;
    CCapSourceData *fSource = nullptr;
    std::string fWorkText;
    std::string fDuplicatesPath;
    std::unique_ptr<TDBMDataBase> fOwnedDuplicates;
    TDBMDataBase *fDuplicatesDatabase = nullptr;
    int fDatabaseIndex = -1;
    CCapService *fFilter = nullptr;
    int64_t fRefStart = 0;
    int64_t fRefEnd = 0;
    int fProgressShift = 0; // input positions >> this = display progress
    int fSeparatorLength = 1;
    int fChosenDatabase = 0;
    CCapRefTypeDefinition *fRefTypeDef = nullptr;
    std::unique_ptr<TTxPatternLib> fTokens;
    TDBMDataBase *fTarget = nullptr;
    std::unique_ptr<TDBMReference> fReference;
    std::unique_ptr<uint8_t[]> fFieldStore; // the storage lent to each field's buffer
    TDBMDatabaseDef *fDatabaseDef = nullptr;
    TDBMRefDefType *fTypeDef = nullptr;
    int fRefType = 0;
    int fHasData = 0;
    int fTagsSeen = 0; // tags of the current reference that a tag info took
    // The author stored last in the current reference: its field, tag and name.
    int fLastAuthorField = 0;
    const CCapTagDefinition *fLastAuthorTag = nullptr;
    std::string fLastAuthorName;
    CCapLogFile *fLog = nullptr;
    int fRefNotLogged = 0;
    CCapDisplay *fDisplay = nullptr;
    std::unique_ptr<CCapDisplay> fOwnedDisplay;
    int fRangeOn = 0;
    int fRangeFrom = 0;
    int fRangeTo = 0;
    ICapDuplicateCheck *fDuplicateTest = nullptr;
    std::unique_ptr<ICapDuplicateCheck> fInstalledDuplicateTest; // made by the installed factory
    std::array<TDBMString, 5> fAdditionalKeywords;
};
