// The duplicate check: per-field options and their settings form, the search
// lines made from one reference (at most nine, indexed fields first), the
// similarity test of free texts, and the check of one reference or of a range
// of a database's references.
//
// Contract: a check reads the database it was set up with and changes nothing.
// A reference whose included title is empty is not checked (kNotChecked); a
// database error is kFailed, never "no duplicates". Search texts are kept apart
// from the prefix flag (an author line matches names that begin with its text),
// so no stored character can act as a wildcard. One thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TDBMDataBase;
class TDBMReference;

struct CFieldDupCheckOptions {
    int Include = 0;
    int IgnoreIfEmpty = 1;
    int LastNameOnly = 0;
    int FirstInitial = 0;
    int IgnorePunctuation = 0;
    float Threshold = 0.87f;
};

// Options of generic fields 1..37 (element i holds field i + 1).
class CFieldsDupCheckInfo {
public:
    static constexpr int kFields = 37;
    static constexpr int kMaxIncluded = 9;

    CFieldDupCheckOptions &Field(int field) { return fFields.at(static_cast<size_t>(field - 1)); }
    const CFieldDupCheckOptions &Field(int field) const { return fFields.at(static_cast<size_t>(field - 1)); }
    void Reset() { fFields.fill(CFieldDupCheckOptions()); }
    bool operator==(const CFieldsDupCheckInfo &o) const;

private:
    std::array<CFieldDupCheckOptions, kFields> fFields{};
};

// The program-wide option table.
CFieldsDupCheckInfo &GetDupCheckFieldInfo();

// Where the settings values "FieldInclude1".."FieldInclude9" of section
// "DuplicateCheck" live.
class IDupCheckSettingsStore {
public:
    virtual ~IDupCheckSettingsStore() = default;
    // False when the value is absent.
    virtual bool Get(const std::string &name, std::string &value) = 0;
    virtual void Set(const std::string &name, const std::string &value) = 0;
    virtual void Remove(const std::string &name) = 0;
};

// Reads the table; a value naming a field outside 1..37 or a tenth field is
// ignored and written to `log` when given. No value at all includes 3, 4, 5, 11.
void LoadDupCheckFieldSettings(IDupCheckSettingsStore &store, CFieldsDupCheckInfo &info,
                               std::vector<std::string> *log = nullptr);
void SaveDupCheckFieldSettings(IDupCheckSettingsStore &store, const CFieldsDupCheckInfo &info);
// Makes the result holder's settings hook load the program-wide table from `store`.
void InstallDupCheckSettingsLoader(std::shared_ptr<IDupCheckSettingsStore> store);
// Installs the settings loader and makes the import engine test new references
// with the program-wide options (called once at start-up).
void InstallDuplicateCheck(std::shared_ptr<IDupCheckSettingsStore> store);

// The similarity of two free texts at threshold `threshold` (0..1).
bool DupTextsSimilar(const std::string &s, const std::string &t, float threshold);
// Removes the 23 punctuation characters the author options ignore.
std::string RemoveAuthorPunctuation(const std::string &text);

struct DupCheckLine {
    enum Kind { kAuthors = 1, kField = 2 };
    int kind = kField;
    int field = 0; // the field number (kAuthors: the authors group 1)
    std::string text;
    bool prefix = false;            // matches texts that begin with `text`
    std::vector<std::string> anyOf; // keywords line: any one of these
};

enum class DupCheckResult { kNoDuplicate = 0, kDuplicate, kNotChecked, kFailed };

// The interactive check's message for a result with `candidates` found (never
// counting the checked reference itself). A failed check says so.
std::string DuplicateCheckMessage(DupCheckResult result, int candidates);

class TDBMBasicSimpKeyType;

class CDupCheckProcess {
public:
    explicit CDupCheckProcess(const CFieldsDupCheckInfo &info = GetDupCheckFieldInfo());
    virtual ~CDupCheckProcess() = default;

    int Setup(TDBMDataBase *db);
    // The lines for `ref`; false when the check must stop (empty title).
    bool BuildStrategy(const TDBMReference &ref, std::vector<DupCheckLine> &lines) const;
    DupCheckResult CheckRecord(const TDBMReference &ref);
    // The record numbers (other than the reference's own) that met every line of the last check.
    const std::vector<uint32_t> &GetCandidates() const { return fCandidates; }
    int GetCandidateCount() const { return static_cast<int>(fCandidates.size()); }
    int GetDatabaseCode() const { return fCode; }
    // Off: every stored reference is tried against the lines, as when no line can be looked
    // up in an index. The indexes must find the same duplicates; this is the yardstick.
    void SetUseIndexes(bool on) { fUseIndexes = on; }

    // Checks the stored references whose IDs lie in [startId, endId] (empty ends
    // are open). Each group is a reference and the later ones that duplicate it;
    // a reference already in a group is not checked again. Unreadable records are
    // skipped and counted. Answers false when `cancel` stopped the run.
    struct RangeResult {
        std::vector<std::vector<uint32_t>> groups;
        int checked = 0;
        int readErrors = 0;
    };
    bool CheckKeyRange(const std::string &startId, const std::string &endId, RangeResult &out,
                       const std::function<bool(int checked)> &cancel = {});

private:
    bool Matches(const DupCheckLine &line, const TDBMReference &candidate) const;
    // Reads the references not kept yet and drops those deleted. A read error fails
    // it, unless readErrors is given, which counts them instead.
    int LoadCandidates(int *readErrors = nullptr);
    void Keep(std::unique_ptr<TDBMReference> ref);
    void ForgetStored();
    // Author names in the form Matches compares them.
    std::string AuthorCompareForm(const TDBMBasicSimpKeyType &term) const;
    // The kept references (by position in fStored) that can meet the strategy at all,
    // taken from the narrowest of the lead-letter and year indexes; null when no index
    // narrows it (every kept reference is tried).
    const std::vector<size_t> *NarrowCandidates(const std::vector<DupCheckLine> &lines);
    // The record numbers, ascending, that can meet the strategy, looked up in the database's
    // author and year indexes: a stored reference meets an author line only when one of its
    // author terms begins with the line's text, and a year line only when its year term is
    // the line's year. Answers false when no line can be looked up there; `code` gets a
    // database error.
    bool IndexCandidates(const std::vector<DupCheckLine> &lines, std::vector<uint32_t> &out, int &code);

    CFieldsDupCheckInfo fInfo; // a copy: the options stay fixed for the run
    TDBMDataBase *fDb = nullptr;
    // For checks that no index narrows: the database's references, each read once per run (a
    // batch, or an import's checks); a deleted one leaves a null entry so positions stay. Outside a batch a
    // kept reference that matches is read again before it counts; one changed by
    // another writer during the run so that it matches only now is not seen.
    std::vector<std::unique_ptr<TDBMReference>> fStored;
    std::unordered_map<uint32_t, size_t> fPosOf; // record number -> position in fStored
    std::vector<uint32_t> fCandidates;
    int fCode = 0;
    bool fInBatch = false;
    bool fUseIndexes = true;
    // Indexes over fStored: the first two characters of every author name, and the
    // year. A candidate must share both with the checked reference's lines.
    std::unordered_map<std::string, std::vector<size_t>> fByAuthorLead, fByYear;
    const std::vector<size_t> fNone;
};

// The import engine's duplicate test over CDupCheckProcess: references that were
// not checked (empty title) count as no duplicate and are counted apart.
class ICapDuplicateCheck;
std::unique_ptr<ICapDuplicateCheck>
MakeImportDuplicateCheck(const CFieldsDupCheckInfo &info = GetDupCheckFieldInfo());
