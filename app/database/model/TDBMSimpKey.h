// TDBMSimpKey: the abstract term key of a database (authors, keywords,
// periodicals, years, reference IDs): a sorted list of terms, each with a term
// number, its postings (the references that use it) and up to 255 synonyms.
// Concrete keys supply the storage; the base supplies the operations that only
// combine others (record counts, duplicate synonyms) and forwards each term
// operation to its text or number form.
//
// Contract: operations answer 0 or a result code of the concrete key, which
// takes the database's read or write bracket around each one. User-interface
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "database/model/DBMCodes.h"
#include "database/model/TDBMReference.h"

class TDBMSimpKey : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMSimpKey)
public:
    static constexpr int kNoDuplicate = 32767;

    ~TDBMSimpKey() override = default;

    virtual int GetTermCount() = 0;
    virtual int GetTermAt(int position, TDBMBasicSimpKeyType &term);
    virtual int GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) = 0;
    virtual int FindTerm(const TDBMBasicSimpKeyType &term, int &position);
    virtual int FindTermText(const TDBMString &text, int &position) = 0;
    virtual int FindTermEqual(TDBMBasicSimpKeyType &term);
    virtual int FindTermTextEqual(TDBMString &text, TDBMRecNum &termNumber) = 0;
    virtual int FindTermAtLeast(TDBMBasicSimpKeyType &term);
    virtual int FindTermTextAtLeast(TDBMString &text, TDBMRecNum &termNumber) = 0;
    virtual int FindTermGreater(TDBMBasicSimpKeyType &term);
    virtual int FindTermTextGreater(TDBMString &text, TDBMRecNum &termNumber) = 0;
    virtual int FindTermLess(TDBMBasicSimpKeyType &term);
    virtual int FindTermTextLess(TDBMString &text, TDBMRecNum &termNumber) = 0;
    virtual int FindTermsContaining(const TDBMBasicSimpKeyType &term, TDBMSimpkeyContainsResult &result,
                                    int clear, int wholeWord, int limit);
    virtual int FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result, int clear,
                                        int wholeWord, int limit) = 0;
    virtual int ReadTerm(TDBMBasicSimpKeyType &term, const TDBMRecNum &termNumber);
    virtual int ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) = 0;
    virtual int AddTerm(TDBMBasicSimpKeyType &term, int unused, int flags);
    virtual int AddTermText(const TDBMString &text, TDBMRecNum &termNumber, int unused, int flags) = 0;
    virtual int RewriteTermAlone(TDBMBasicSimpKeyType &term) = 0;
    virtual int RewriteTermTextAlone(const TDBMString &text, int flags) = 0;
    virtual int DeleteTerm(const TDBMBasicSimpKeyType &term);
    virtual int DeleteTermNumber(const TDBMRecNum &termNumber) = 0;
    virtual int AddPosting(const TDBMBasicSimpKeyType &term, const TDBMRecNum &recNum);
    virtual int AddPostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) = 0;
    virtual int RemovePosting(const TDBMBasicSimpKeyType &term, const TDBMRecNum &recNum);
    virtual int RemovePostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) = 0;
    virtual int TermHasRecords(const TDBMBasicSimpKeyType &term);
    virtual int TermNumberHasRecords(const TDBMRecNum &termNumber);
    virtual int GetFirstRecordOfTerm(const TDBMBasicSimpKeyType &term, TDBMRecNum &recNum);
    virtual int GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) = 0;
    virtual int GetNextRecordOfTerm(const TDBMBasicSimpKeyType &term, TDBMRecNum &recNum);
    virtual int GetNextRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) = 0;
    // Appends the records of a term to `records` in the key's order: 0, or the first code
    // other than the end of the list.
    virtual int GetRecordsOfTermNumber(const TDBMRecNum &termNumber, std::vector<uint32_t> &records);
    virtual int CountRecordsOfTerm(const TDBMBasicSimpKeyType &term);
    virtual int CountRecordsOfTermNumber(const TDBMRecNum &termNumber);
    virtual void NormaliseTerm(TDBMBasicSimpKeyType &term);
    virtual void NormaliseTermText(TDBMString &text) = 0;
    virtual int GetSynonyms(const TDBMBasicSimpKeyType &term, TDBMSimpSynonyms &synonyms);
    virtual int GetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) = 0;
    virtual int WriteTermSynonyms(TDBMSimpSynonyms &synonyms, const TDBMBasicSimpKeyType &term,
                                  const TDBMRecNum &recNum, int flags);
    virtual int WriteTermNumberSynonyms(TDBMSimpSynonyms &synonyms, const TDBMRecNum &termNumber,
                                        const TDBMRecNum &recNum, int flags) = 0;
    virtual int SetSynonyms(const TDBMBasicSimpKeyType &term, TDBMSimpSynonyms &synonyms);
    virtual int SetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) = 0;
    // Index of the first synonym that equals a later one, or 32767.
    virtual int FindDuplicateSynonym(TDBMSimpSynonyms &synonyms);
    // Deletes every duplicate; answers 32767.
    virtual int RemoveDuplicateSynonyms(TDBMSimpSynonyms &synonyms);
    virtual int GetFlagA() const { return fFlagA; }
    // Synonym slots a term offers (the periodical key answers 4).
    virtual int GetSynonymCapacity() const { return TDBMSimpSynonyms::kSlots; }
    virtual int GetFlagB() const { return fFlagB; }
    // 0 when the normalised texts agree in `bytes` bytes.
    virtual int CompareTermTexts(TDBMString a, TDBMString b, int bytes) = 0;
    // 1 for a key whose synonyms sit in the slot their number names.
    virtual int GetKeyExtra() const { return 0; }
    // Appends, in key order, the numbers of the terms that FindTermTextAtLeast and
    // FindTermTextGreater step through from `text` while CompareTermTexts(text, term, length)
    // answers 0 (CollectTermsBeginning), or while CompareTermTexts(term, high, 255) is not
    // above 0 (CollectTermsBetween). A key that can walk its index without reading each
    // term answers 0; kDBMNotSupported tells the caller to step term by term itself.
    virtual int CollectTermsBeginning(const TDBMString & /*text*/, int /*length*/,
                                      std::vector<uint32_t> & /*terms*/) {
        return kDBMNotSupported;
    }
    virtual int CollectTermsBetween(const TDBMString & /*low*/, const TDBMString & /*high*/,
                                    std::vector<uint32_t> & /*terms*/) {
        return kDBMNotSupported;
    }

    // New reference IDs (see TDBMRefIDMaker.h): an unused ID into `out` (its text; term
    // number 0). The numeric form is the next free number; the other is made from a year text
    // and an author's text, with a letter added while it is taken. A key with a stored rule of
    // its own (the native reference-ID key) overrides both; this plain form counts terms and
    // uses the author's family name as written.
    virtual int ProposeNumericReferenceID(TDBMBasicSimpKeyType &out);
    virtual int ProposeReferenceID(const std::string &year, const TDBMString &author,
                                   TDBMBasicSimpKeyType &out);

protected:
    int32_t fFlagA = 0;
    int32_t fFlagB = 0;
};

// The process-wide holder of six folder paths, filled by the application.
class cZorlSysInfo : public TDBMObject {
    TDBM_DECLARE_CLASS(cZorlSysInfo)
public:
    static constexpr int kPaths = 6;
    static cZorlSysInfo &Get();
    const std::string &GetPath(int i) const { return fPaths.at(static_cast<size_t>(i)); }
    void SetPath(int i, const std::string &path) { fPaths.at(static_cast<size_t>(i)) = path; }

private:
    std::array<std::string, kPaths> fPaths;
};
