// A database of the previous native format: the folder "<name>.Vl" with its record
// store ("Vellicor1.Dat", "Vellicor2.Dat"), key index ("Vellicor3.Dat": one tree per
// term key), reference-ID index ("Vellicor4.Dat") and record-number index
// ("Vellicor5.dat"). One object holds one open database; its header record (found
// through the head key in the reference-ID index) keeps the version, the entry count
// of every key and whether the last session ended cleanly.
#pragma once

#include "foreign/legacy/Vl6Definitions.h"
#include "foreign/legacy/Vl6Index.h"
#include "foreign/legacy/Vl6Record.h"
#include "foreign/legacy/Vl6RecordStore.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace legacy {

constexpr int kTermKeys = 7; // keys 1 to 7; trees 1 to 6 of the key index
constexpr std::uint8_t kEngineKind = 6;
constexpr std::size_t kHeaderRecordBytes = 128;
constexpr std::size_t kRefIdKeyLength = 20;
// The key of the header record in the reference-ID index: six characters 0xE1.
inline const std::string kHeadKey(6, '\xE1');
constexpr int kPeriodicalKey = 3;
constexpr int kDateKey = 6;
constexpr int kReferenceKey = 7;
// Statuses of reference reads and writes besides those of the store.
constexpr int kDamaged = -1; // a stored part is damaged; the values read so far stay
constexpr int kIndexStepFailed = 255;

// The four name forms of a periodical: full, standard abbreviation, user one, user two.
using Vl6PeriodicalForms = std::array<std::string, 4>;

class Vl6Database {
public:
    Vl6Database();
    ~Vl6Database();
    Vl6Database(const Vl6Database &) = delete;
    Vl6Database &operator=(const Vl6Database &) = delete;

    // Creates an empty version "1993a" database in the folder (made when missing),
    // with the given definitions when there are any.
    static int create(const std::string &folder, const Vl6Definitions *definitions = nullptr);
    // The folder of a database: directory / name + ".Vl".
    static std::string folderOf(const std::string &directory, const std::string &name);

    // Asked when the header says the last session did not end cleanly; no refuses
    // the open with kOpenFailed. The default answers yes.
    std::function<bool()> openAnyway = [] { return true; };

    // Asked when a folder holds the alternate file set ("Ref.dat", "RefID.dat",
    // "Key.Idx", "RefID.IDX") as well as the main set and the caller did not allow
    // the alternate set: yes opens the main set, no refuses with kAltSetPresent.
    std::function<bool()> useMainSet = [] { return false; };

    // Opens the folder's main set; with allowAlternate a folder that holds the
    // alternate set is opened on that set, read-only.
    int open(const std::string &folder, bool allowAlternate = false);
    // True when the four files of the alternate set can all be opened.
    static bool alternateSetPresent(const std::string &folder);
    // Upgrades a database of version "1988" or "1990a" to "1993a", with the engine's
    // definition file from definitionsDir when there is one. The work is done on a
    // copy that replaces the folder only once it opens with all its references and
    // IDs; on failure the folder is as it was. A negative status: that many kilobytes
    // of disk space are missing.
    static int upgrade(const std::string &folder, const std::string &definitionsDir);
    int close();
    // Makes every change durable: index pages, header (open flag cleared, close time
    // set) and store. Returns kOpenFailed when any part did not reach the disk.
    int flush();
    // Notes in the header that the database has unflushed changes.
    int markOpen();

    bool isOpen() const { return open_; }
    bool readOnly() const { return readOnly_; }
    // The alternate file set is open (always read-only).
    bool alternateSet() const { return alternate_; }
    // IDs follow the six-character rules of older databases: a version "1990a" or
    // "1988" header, or a folder holding "Ref.dat".
    bool oldIdFormat() const { return oldIdFormat_; }
    // The 32-bit number the header keeps after the entry counts.
    std::int32_t headerNumber() const;
    std::string version() const;
    bool headerOpenFlag() const { return header_[51] != 0; }
    std::uint8_t modeByte() const { return header_[58]; }
    std::int32_t entryCount(int key) const;
    // Free bytes on the folder's file system, or -1.
    static std::int64_t freeSpace(const std::string &folder);

    // ---- term keys (1, 2, 4, 5, 6) and posting lists ----
    int findTermExact(int key, std::string &text, std::uint32_t &termId, bool &found);
    int findTermAtLeast(int key, std::string &text, std::uint32_t &termId, bool &found);
    int findTermAfter(int key, std::string &text, std::uint32_t &termId, bool &found);
    int findTermBefore(int key, std::string &text, std::uint32_t &termId, bool &found);
    int getKeyTerm(int key, std::uint32_t ordinal, std::string &text, std::uint32_t &termId);
    int termText(std::uint32_t termId, std::string &text);
    int firstPosting(int key, std::uint32_t termId, std::uint32_t &recordId);
    int nextPosting(int key, std::uint32_t &recordId);
    int addPosting(int key, const std::string &text, std::uint32_t recordId, std::uint32_t &termId);
    int removePosting(int key, std::uint32_t termId, std::uint32_t recordId);
    int renameTerm(int key, const std::string &text, std::uint32_t termId);

    // ---- reference IDs (tree 1 of the reference-ID index) ----
    // Key form: 20 characters, numeric IDs zero-padded on the left, others blank-padded
    // on the right, letters uppercased. Display form: without the padding.
    static std::string refIdKeyForm(std::string_view text);
    static std::string refIdDisplayForm(std::string_view key);
    // The key and display forms under the rules of the open database (the six-
    // character rules keep the key form for display).
    std::string idKey(std::string_view text) const;
    std::string idShown(std::string_view key) const;
    // Reserved IDs count as in use before any reference carries them.
    void reserveRefId(std::string_view text);
    void releaseRefId(std::string_view text);
    bool refIdInUse(std::string_view text);
    // The next numeric ID above the highest in use or reserved, in key form.
    int nextFreeRefId(std::string &key);
    // A free ID made of the text's first 15 characters uppercased and the number,
    // followed by letters (A to Z, AA, ...) when that is taken; with the six-character
    // rules, the next free ID.
    int makeRefIdFromText(std::string_view text, std::int32_t number, std::string &key);
    int addRefId(std::string_view text, std::uint32_t recordId);
    int deleteRefId(std::string_view text);
    int findRefId(std::string_view text, std::uint32_t &recordId);
    // The ID at or after (dir 0), after (1) or before (-1) the text; text becomes its
    // display form.
    int findRefIdNear(std::string &text, int dir, std::uint32_t &recordId, bool &found);
    // The ID at a 0-based place of the ID order, in display form.
    int refIdAt(std::uint32_t ordinal, std::string &text, std::uint32_t &recordId);
    // How many entries of key 1 to 7 (7: the reference IDs) sort below the text.
    int ordinalOf(int key, std::string_view text, std::uint32_t &ordinal);

    // ---- record-number index ----
    int addRecordNumber(std::uint32_t recordId);
    int deleteRecordNumber(std::uint32_t recordId);
    // Every record id in number order.
    int recordIds(std::vector<std::uint32_t> &out);
    int rebuildRecordNumbers();

    // ---- definitions: the folder's own, else the engine's file in this folder ----
    std::string definitionsFolder;
    const Vl6Definitions &definitions() const { return defs_; }

    // ---- stored references ----
    static Vl6Selection fullSelection();
    // Reads a whole reference and gives every field of its type a value.
    int loadReference(Vl6RefRecord &record, std::uint32_t recordId);
    int loadReferenceParts(const Vl6Selection &selection, Vl6RefRecord &record, std::uint32_t recordId);
    // Stores a new reference; its record number becomes record.parts[0].
    int storeNewReference(Vl6RefRecord &record);
    // Stores the record over the reference numbered record.parts[0].
    int storeChangedReference(Vl6RefRecord &record);
    int eraseReference(std::uint32_t recordId);
    // Gives every field of type t that has no value its initial value.
    void completeRecord(Vl6RefRecord &record, int t);
    void initFieldValue(std::optional<Vl6FieldValue> &cell, int t, int f);
    // Takes the record's reference ID off the reserved list and empties it.
    void releaseRecord(Vl6RefRecord &record);
    // The reference-ID field of a stored reference, in display form.
    int recordRefId(std::uint32_t recordId, std::string &text);

    // ---- the current record, which record reads fill and record writes store ----
    Vl6RefRecord &current() { return current_; }
    void clearRecord() { releaseRecord(current_); }
    int readRecord(std::uint32_t recordId);
    int readRecordParts(std::uint32_t recordId, const Vl6Selection &request);
    int addRecord(std::uint32_t &recordId);
    int rewriteRecord(std::uint32_t recordId);
    int deleteRecord(std::uint32_t recordId);

    // ---- periodicals (key 3) ----
    std::int32_t periodicalCount() const { return periodicalCount_; }
    int readPeriodical(std::uint32_t id, Vl6PeriodicalForms &forms);
    // The name shown for a periodical: abbreviation, else full name, else a user form.
    int periodicalName(std::uint32_t id, std::string &text);
    // Lookups of the uppercased name; on success the name becomes the matched form
    // as stored and form its index.
    int findPeriodicalExact(std::string &name, std::uint32_t &id, int &form, bool &found);
    int findPeriodical(std::string &name, std::uint32_t &id, int &form, bool &found);
    int findPeriodicalAfter(std::string &name, std::uint32_t &id, int &form, bool &found);
    int findPeriodicalBefore(std::string &name, std::uint32_t &id, int &form, bool &found);
    int getPeriodicalTerm(std::uint32_t ordinal, std::string &name, std::uint32_t &id, int &form);
    int addPeriodical(const Vl6PeriodicalForms &forms, std::uint32_t &id);
    int updatePeriodical(const Vl6PeriodicalForms &forms, std::uint32_t id);
    // Deletes a periodical that no reference cites; one still cited stays (status 0).
    int deletePeriodical(std::uint32_t id);
    int addPeriodicalPosting(std::uint32_t id, std::uint32_t recordId);
    int removePeriodicalPosting(std::uint32_t id, std::uint32_t recordId);

    Vl6RecordStore &store() { return store_; }
    Vl6Index &refIdIndex() { return refIds_; }

private:
    struct KeyCursor {
        std::string text;
        std::uint32_t ordinal = 0;
        bool valid = false;
    };
    struct PostingBuffer {
        std::vector<std::uint32_t> ids;
        std::uint32_t next = 0xFFFFFF;
        std::size_t pos = 0;
        std::size_t hops = 0; // records read in this walk
    };

    enum class Lookup { Exact, AtLeast, After, Before };
    friend class Vl6DatabaseResolver;

    // The entry at `ordinal` of the selected key tree, stepped to from the cursor when it
    // lies at or after half the cursor's place, else from the start: kNoKeyTerm past the end.
    int stepToOrdinal(const KeyCursor &cur, std::uint32_t ordinal, std::string &entry);
    int closeFiles(int status);
    int openAlternate(const std::string &folder);
    // The last step of every open: definitions, cursors and the periodical count; a failed
    // count closes the files again.
    int finishOpen(const std::string &folder);
    int nextFreeOldRefId(std::string &key);
    int loadDefinitions(const std::string &folder);
    int readPeriodicalRecord(std::uint32_t id, Vl6PeriodicalForms &forms, std::uint32_t &firstPosting);
    // The start of a change of the periodicals: kNotOpen on a read-only database, else the
    // periodical cursor is forgotten and the database marked open.
    int beginPeriodicalChange();
    // A periodical's record read for a change of its postings: kNotOpen on a read-only database.
    int readPeriodicalForPostings(std::uint32_t id, Vl6PeriodicalForms &forms, std::uint32_t &firstPosting);
    int writePeriodicalRecord(std::uint32_t id, const Vl6PeriodicalForms &forms, std::uint32_t firstPosting);
    int matchForm(std::uint32_t id, std::string &text);
    int findPeriodicalBy(Lookup how, std::string &name, std::uint32_t &id, int &form, bool &found);
    int findPeriodicalByName(const std::string &text, std::uint32_t &ref, bool &found);
    int countPeriodicals();
    int saveReference(Vl6RefRecord *old, Vl6RefRecord &record);
    int updateFieldKeys(int t, std::uint32_t recordId, std::optional<Vl6FieldValue> *old,
                        std::optional<Vl6FieldValue> &cell, int f);
    int removeFieldKeys(int t, std::uint32_t recordId, std::optional<Vl6FieldValue> &cell, int f);
    int updateTermListPostings(int key, std::uint32_t recordId, const Vl6FieldValue *old, Vl6FieldValue *now);
    int removeTermListPostings(int key, std::uint32_t recordId, const Vl6FieldValue &list);
    int yearPosting(std::int16_t year, std::uint32_t recordId, bool add);
    bool twoByteYears() const { return version() == "1988"; }
    int widenYearTerms();
    // The header record, checked for its size.
    int readHeaderRecord(std::vector<std::uint8_t> &rec);
    int readHeader();
    int writeHeader();
    void stampCloseTime();
    void setEntryCount(int key, std::int32_t value);
    void bumpCount(int key, int delta);
    bool validKey(int key) const { return key >= 1 && key <= 6; }

    int readTerm(std::uint32_t termId, std::string &text, std::uint32_t &firstPosting, int texts = 1);
    int writeTerm(std::uint32_t termId, const std::string &text, std::uint32_t firstPosting);
    int readPostings(std::uint32_t id, PostingBuffer &buffer);
    // Reads the postings record `id`, the `hops`-th of its chain: kMalformed once the chain
    // is longer than the store has records (it links back into itself).
    int readChainPostings(std::size_t hops, std::uint32_t id, PostingBuffer &buffer);
    int writePostings(std::uint32_t id, const PostingBuffer &buffer);
    int insertPosting(std::uint32_t first, std::uint32_t recordId);
    int erasePosting(std::uint32_t first, std::uint32_t recordId);

    Vl6PageCache cache_;
    Vl6RecordStore store_;
    Vl6Index keys_, refIds_, recNums_;
    bool open_ = false;
    bool readOnly_ = false;
    bool alternate_ = false;
    bool oldIdFormat_ = false;
    std::uint32_t headerId_ = 0;
    std::array<std::uint8_t, kHeaderRecordBytes> header_{};
    std::array<KeyCursor, kTermKeys + 1> cursors_{};
    std::array<PostingBuffer, kTermKeys + 1> postings_{};
    std::vector<std::string> reserved_; // key forms, in reservation order
    Vl6Definitions defs_;
    Vl6RefRecord current_;
    std::int32_t periodicalCount_ = 0;
    bool autoRefIds_ = true;
};

} // namespace legacy
