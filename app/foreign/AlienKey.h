// TAlienKey: a term key that a read-only foreign-database adapter builds in
// memory from the records it reads (authors, keywords, journals, years,
// reference IDs). Each distinct term is one entry, found by its comparison form
// (the normalised text mapped through the adapter's collation and upper-case
// tables); an entry keeps its display text and the chain of records that use it.
// The handle of a term (its term number) is the entry's index in insertion
// order, stable while the database stays open.
//
// Contract: every write and synonym operation answers kNotSupported (12901);
// lookups answer kNoTerm (12013) when no term qualifies. The hit cursor of
// GetFirstRecordOfTermNumber / GetNextRecordOfTermNumber is per key.
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database/model/TDBMSimpKey.h"
#include "foreign/ForeignCodes.h"

class VLArchive;

namespace foreign {

// The collation rank and upper-case form of each byte value, built once from
// the user's locale (a locale object; the process-wide C locale is untouched).
struct CollationTables {
    std::array<uint8_t, 256> rank{};
    std::array<uint8_t, 256> upper{};
    // Tables of the named locale ("" the user's); the classic locale when that
    // cannot be made.
    static CollationTables FromLocale(const char *name = "");
};

// Removes the key control bytes (22, 19, 20, 25, 2, 4, 21, 23, 16, 17, 10, 3,
// 7) that do not follow a font marker (byte 5).
void StripKeyControlCodes(std::string &text);
// A stored text as the keys and the native reads hold it: RTF as its plain text, any
// other text as it stands.
std::string PlainText(const std::string &text);

} // namespace foreign

class TAlienKey : public TDBMSimpKey {
    TDBM_DECLARE_CLASS(TAlienKey)
public:
    enum Class { kSimple, kPeriodical, kYear, kRefID };

    struct Entry {
        std::string comparison; // normalised text in collation ranks
        std::string display;    // the term as the record holds it
        int32_t firstHit = -1;
        uint32_t firstRecord = 0; // record position of the record that fed it
        uint8_t termNumber = 0;
        uint8_t field = 0;
    };
    struct Hit {
        uint32_t position;
        int32_t next;
    };

    TAlienKey(Class keyClass, int wordFlag, const foreign::CollationTables &tables);

    Class GetClass() const { return fClass; }
    // Empties the key (on every open of the database).
    void Reset();
    // Adds one use of a term by the record at `position` (building only). A term
    // used twice by one record keeps one hit for it.
    void IndexTerm(const std::string &text, uint32_t position, int termNumber, int field);
    // The normalised text in collation ranks.
    std::string MakeComparisonForm(const std::string &text) const;
    // The class's normalisation of a plain or styled text (the result is plain).
    std::string Normalise(const std::string &text) const;
    const std::vector<Entry> &Entries() const { return fEntries; }
    const std::vector<Hit> &Hits() const { return fHits; }
    // Key-cache form. Load checks every index and answers false (the key then
    // empty) for inconsistent data.
    void Store(VLArchive &ar) const;
    bool Load(VLArchive &ar, uint32_t recordCount);

    int GetTermCount() override { return static_cast<int>(fEntries.size()); }
    int GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermText(const TDBMString &text, int &position) override;
    int FindTermTextEqual(TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermTextAtLeast(TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermTextGreater(TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermTextLess(TDBMString &, TDBMRecNum &) override { return foreign::kNotSupported; }
    int FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result, int clear,
                                int wholeWord, int limit) override;
    int ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) override;
    int AddTermText(const TDBMString &, TDBMRecNum &, int, int) override { return foreign::kNotSupported; }
    int RewriteTermAlone(TDBMBasicSimpKeyType &) override { return foreign::kNotSupported; }
    int RewriteTermTextAlone(const TDBMString &, int) override { return foreign::kNotSupported; }
    int DeleteTerm(const TDBMBasicSimpKeyType &) override { return foreign::kNotSupported; }
    int DeleteTermNumber(const TDBMRecNum &) override { return foreign::kNotSupported; }
    int AddPostingNumber(const TDBMRecNum &, const TDBMRecNum &) override { return foreign::kNotSupported; }
    int RemovePostingNumber(const TDBMRecNum &, const TDBMRecNum &) override {
        return foreign::kNotSupported;
    }
    int GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) override;
    int GetNextRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) override;
    void NormaliseTermText(TDBMString &text) override;
    int GetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) override;
    int WriteTermNumberSynonyms(TDBMSimpSynonyms &, const TDBMRecNum &, const TDBMRecNum &, int) override {
        return 0; // nothing is stored
    }
    int SetSynonymsOfNumber(const TDBMRecNum &, TDBMSimpSynonyms &) override {
        return foreign::kNotSupported;
    }
    int CompareTermTexts(TDBMString a, TDBMString b, int bytes) override;

private:
    // The entry index at a sorted position, and the sorted position of an index.
    void EnsureOrder();
    int FindAtLeast(const std::string &comparison);
    // Entry `index`'s display text and number; kNoTerm where index is -1 (none found).
    int EntryText(int32_t index, TDBMString &text, TDBMRecNum &termNumber) const;

    Class fClass;
    int fWordFlag;
    const foreign::CollationTables &fTables;
    std::vector<Entry> fEntries;
    std::vector<Hit> fHits;
    std::map<std::string, int32_t> fIndex; // comparison form -> entry index
    std::vector<int32_t> fOrder;           // entry indexes in term order
    bool fOrderValid = false;
    int32_t fCursor = -1; // hit cursor
};
