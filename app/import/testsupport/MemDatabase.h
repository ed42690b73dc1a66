// An in-memory reference database for the import engine's tests and benchmark:
// the default definition's 35 reference types and 37 fields, term keys for
// keywords, periodicals, authors and reference IDs, references kept in memory,
// and a read-only switch. It stands in for the native database where only the
// abstract database interface matters.
//
// Contract: the database owns its keys and definition. AddReference copies the
// reference, posts its terms in the keys and answers 0, or 12000 while
// fFailAdds is set. Single thread.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMSimpKey.h"

// A term key: terms with numbers, up to four forms per term (slots 1-4), and
// the records that use each term. Every form of a term finds the term.
class MemKey : public TDBMSimpKey {
public:
    struct Term {
        std::string text;
        std::map<int, std::string> forms;
        std::set<uint32_t> records;
    };

    int GetTermCount() override { return static_cast<int>(fTerms.size()); }
    int GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermText(const TDBMString &text, int &position) override;
    int FindTermTextEqual(TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermTextAtLeast(TDBMString &text, TDBMRecNum &termNumber) override { return 1; }
    int FindTermTextGreater(TDBMString &text, TDBMRecNum &termNumber) override { return 1; }
    int FindTermTextLess(TDBMString &text, TDBMRecNum &termNumber) override { return 1; }
    int FindTermsContainingText(const TDBMString &, TDBMSimpkeyContainsResult &, int, int, int) override {
        return 1;
    }
    int ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) override;
    int AddTermText(const TDBMString &text, TDBMRecNum &termNumber, int unused, int flags) override;
    int RewriteTermAlone(TDBMBasicSimpKeyType &) override { return 0; }
    int RewriteTermTextAlone(const TDBMString &, int) override { return 0; }
    int DeleteTermNumber(const TDBMRecNum &termNumber) override;
    int AddPostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) override;
    int RemovePostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) override;
    int GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) override;
    int GetNextRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) override;
    void NormaliseTermText(TDBMString &) override {}
    int GetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) override;
    int WriteTermNumberSynonyms(TDBMSimpSynonyms &synonyms, const TDBMRecNum &termNumber, const TDBMRecNum &,
                                int) override {
        return SetSynonymsOfNumber(termNumber, synonyms);
    }
    int SetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) override;
    int CompareTermTexts(TDBMString a, TDBMString b, int bytes) override {
        return a.compare(0, bytes, b, 0, bytes);
    }

    // Posts a term text for a record, adding the term when it is new.
    void Post(const std::string &text, uint32_t rec);
    const std::map<uint32_t, Term> &Terms() const { return fTerms; }

private:
    std::map<uint32_t, Term> fTerms;
    uint32_t fNext = 1;
};

class MemDatabase : public TDBMDataBase {
public:
    MemDatabase();
    ~MemDatabase() override;

    int AddReference(TDBMRecNum &recOut, TDBMReference &ref) override;
    uint32_t GetRecordCount() override { return static_cast<uint32_t>(fRefs.size()); }
    int SortKeywordField(TDBMReference &ref) override;
    int ScanReferenceKeywords(TDBMReference &ref) override { return 0; }

    void SetReadOnly(bool readOnly) { fAccessMode = readOnly ? kReadOnly : kReadWriteExclusive; }
    void SetPathText(const std::string &path) { fPath = path; }
    // Stored references in the order added.
    const std::vector<std::unique_ptr<TDBMReference>> &References() const { return fRefs; }
    MemKey &Key(int kind) { return *fOwnedKeys.at(static_cast<size_t>(kind)); }
    // Plain text of a field of a stored reference ("" when absent); term lists
    // are joined with "; ".
    std::string FieldText(size_t index, int field) const;

    bool fFailAdds = false;
    bool fKeepRefs = true;

private:
    std::unique_ptr<TDBMDatabaseDef> fDef;
    std::vector<std::unique_ptr<TDBMReference>> fRefs;
    std::vector<std::unique_ptr<MemKey>> fOwnedKeys;
    uint32_t fAdded = 0;
};

// Builds the default definition: 35 types, 37 fields each, with the value
// kinds, key kinds and labels of the program's built-in definition.
std::unique_ptr<TDBMDatabaseDef> MakeDefaultDefinition();
