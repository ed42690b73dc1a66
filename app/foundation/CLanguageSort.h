// Language sort keys: CLanguageSort selects one of the per-language weight
// tables (CLanguageSortLow and its subclasses) by language number and builds
// byte-comparable sort keys of text in lead-byte form; MakeCollationKey builds
// the index keys of a database by its sort method.
//
// Lead-byte form: every character above 127 is two bytes, a lead byte naming
// its character set (0x81 Windows-1252, 0x82 Macintosh Roman, 0x83 Symbol, ...)
// and its code in that set; Symbol-font text carries 0x83 before every
// character. Keys are NUL-terminated and never longer than the size given.
//
// Contract: the language tables and the registry are built once (thread-safe)
// on first need and are read-only afterwards. gLanguageSort, gSortMethod and
// gSortLanguage are program-wide and changed on the user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Four-byte entry of a character table: primary prefix, primary, secondary,
// tertiary (0x81 in the tertiary byte marks an expansion into two components).
struct TSortEntry {
    uint8_t fPrefix;
    uint8_t fPrimary;
    uint8_t fSecondary;
    uint8_t fTertiary;
};
using TSortTable = TSortEntry[256];

// Weight tables of one language (base: no tables, no contractions).
class CLanguageSortLow {
public:
    CLanguageSortLow() = default;
    CLanguageSortLow(const CLanguageSortLow &) = delete;
    CLanguageSortLow &operator=(const CLanguageSortLow &) = delete;
    virtual ~CLanguageSortLow() = default;

    virtual int IsAvailable() const { return fAvailable; }
    // Weight of a two-letter contraction starting at text[*position] (the
    // position then moves past it), or 0 when there is none.
    virtual int GetContraction(const char *text, int *position) const { return 0; }

    uint16_t fVersion = 0;
    int fAvailable = 1;
    const TSortEntry *fTables[256] = {}; // by lead byte; index 0 for codes below 128
    int fReverseSecondary = 0;

private:
    friend struct LanguageSortAccess;
    std::vector<std::vector<TSortEntry>> fOwned; // storage behind fTables
};

class CLanguageSortNull : public CLanguageSortLow {};
class CLanguageSortDefaultRoman : public CLanguageSortLow {};
class CLanguageSortCzech : public CLanguageSortLow {
public:
    int GetContraction(const char *text, int *position) const override;
};
class CLanguageSortDanishNorwegian : public CLanguageSortLow {};
class CLanguageSortFinnishSwedish : public CLanguageSortLow {};
class CLanguageSortFrench : public CLanguageSortLow {};
class CLanguageSortPolish : public CLanguageSortLow {};
class CLanguageSortRussian : public CLanguageSortLow {};
class CLanguageSortSpanish : public CLanguageSortLow {
public:
    int GetContraction(const char *text, int *position) const override;
};

class CLanguageSort {
public:
    static constexpr int kPlainCopy = 255;
    static constexpr int kLocaleSort = 254;

    explicit CLanguageSort(int language = kPlainCopy);
    virtual ~CLanguageSort() = default;

    // 254/255: that number, no tables, 1. A registered and available number:
    // its tables, 1. Otherwise: number 255, no tables, 0.
    int SetLanguage(int language);
    // 2 for number 254, else the current table's version (0 without tables).
    uint16_t GetVersion() const;
    int GetLanguage() const { return fLanguage; }
    // The version the object was made with or loaded with.
    uint16_t GetStoredVersion() const { return fVersion; }

    // Archive form: language number and version, two 16-bit little-endian values.
    void Serialize(std::vector<uint8_t> &out) const;
    // Loading: sets the language from the stored number and keeps the stored
    // version. False when fewer than 4 bytes are given (nothing changes).
    bool Serialize(const uint8_t *in, size_t size);

    // Writes the NUL-terminated key of `source` (lead-byte form) into dest[0..n).
    // flags bit 0: omit the secondary level; bit 1: omit the tertiary level.
    void MakeSortKey(char *dest, int n, const char *source, int flags) const;

    // Builds the language instances and the registry, once.
    static void InitStaticSorts();
    // The registry, in the order the database dialogs show it.
    static int GetLanguageCount();
    static const char *GetLanguageName(int index);
    static int GetLanguageNumber(int index);

private:
    int fLanguage = kPlainCopy;
    uint16_t fVersion = 0;
    const CLanguageSortLow *fTable = nullptr;
};

// Style run of a styled text, as the formatting engine keeps it.
struct TFontRun {
    uint16_t fLength = 0; // characters
    uint16_t fFlags = 0;
    uint16_t fSize = 0;
    char fFaceName[32] = {};
};

// Program-wide sort state.
extern CLanguageSort *gLanguageSort;
extern uint16_t gSortMethod;
extern uint16_t gSortLanguage;
extern uint8_t gLocaleCollationRanks[256];
extern uint8_t gLocaleUpperCase[256];
extern const uint8_t *gWordCharClasses[256];

// Start-up: makes gLanguageSort for language 1 and builds the locale tables
// from the user's collation locale (LC_COLLATE of the environment).
void InitLanguageSorting();
// Exit: deletes gLanguageSort.
void FreeLanguageSorting();
// Rebuilds the locale tables and the locale keys for a named locale (tests pin
// "C.UTF-8" this way); false when the locale is not installed.
bool SetSortLocale(const char *localeName);

// Builds an index key in place in text[0..size). Method 0: byte-wise collation
// rank of the upper-case form through the two tables (returns the bytes
// handled); 1: locale transform of the upper-cased text (returns 0); 2: the
// language key of gLanguageSort with flags 2 (returns 0); other methods: nothing
// done, returns method - 2. Callers add the two bytes 1, 1 after the key.
int MakeCollationKey(char *text, int size, int method, int language, const uint8_t *rankTable,
                     const uint8_t *upperTable);

// Sort key of the locale (language 254) for text in lead-byte form.
void MakeLocaleSortKey(char *dest, int n, const char *source, int flags);

// Text with embedded font codes (5 1: Symbol, 5 x: Western, 6: back to Western)
// into lead-byte form in dest[0..size).
void EncodeFontCodesAsBytes(char *dest, int size, const char *source);
// Styled text (text plus runs) into lead-byte form in dest[0..size).
void EncodeFontRunsAsBytes(char *dest, int size, const std::string &text, const std::vector<TFontRun> &runs);
// Windows character set number of a face name (2 for symbol faces, the
// script suffixes " CE", " CYR", " Greek", " TUR", " Baltic" ...), else 0.
int GetFontCharset(const char *faceName);
// Lead byte of a Windows character set number.
uint8_t LeadByteForCharset(int charset);
// Offset of the first word character, and the offset just after that word.
void MeasureSortablePrefix(const char *text, int *wordStart, int *wordEnd);
