// Term keys of the native database: the author, keyword, journal and publication-year term
// lists, and the reference-ID key with its helper. A term is a record of the data file (its
// record number is the term number); each synonym of a term has one entry in the key's own
// term-index member; RefSet, shared by all keys of a database, holds the postings.
//
// Stored forms:
//   term record   0 4 record number   4 1 kind (2 authors, 3 keywords, 4 journals, 7 years)
//                 5 1 synonym entries n   6 1 highest attribute handed out
//                 7 . n x (1 byte attribute, text in internal code, zero byte)   end 1 zero
//   term index    255-byte key form of a synonym, record position = term number
//   RefSet        8 bytes: term number BE, record number BE; position = record number
//   RefID         255-byte ID key form, position = record number (0xFFFFFFFF: reserved)
//
// Contract: operations answer 0 or a code (12006..12019, 12024..12027, 12033, 12037, 11000 +
// an engine code); each runs inside the database's read or write bracket. Texts handed in
// and out are styled or plain texts; term texts are stored in the database's internal code.
// A key does nothing until Bind gives it its files (every open does). User-interface thread.
#pragma once

#include <array>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/model/TDBMSimpKey.h"
#include "database/native/TZorlKeyPrefixAnswers.h"
#include "database/native/TZorlPostings.h"
#include "database/native/TZorlTermCache.h"
#include "database/native/TZorlTermForms.h"
#include "database/native/TZorlTermIndexList.h"
#include "database/native/TermNumberMap.h"
#include "database/native/TermTextCache.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlTwoGenerationMemo.h"

class TZorlDBContext;

// The ordered look-ups (equal, at least, greater, less; by term and by text) that both
// native term keys answer from their own index.
#define ZORL_DECLARE_ORDERED_TERM_LOOKUPS                                                                    \
    int FindTermEqual(TDBMBasicSimpKeyType &term) override;                                                  \
    int FindTermTextEqual(TDBMString &text, TDBMRecNum &termNumber) override;                                \
    int FindTermAtLeast(TDBMBasicSimpKeyType &term) override;                                                \
    int FindTermTextAtLeast(TDBMString &text, TDBMRecNum &termNumber) override;                              \
    int FindTermGreater(TDBMBasicSimpKeyType &term) override;                                                \
    int FindTermTextGreater(TDBMString &text, TDBMRecNum &termNumber) override;                              \
    int FindTermLess(TDBMBasicSimpKeyType &term) override;                                                   \
    int FindTermTextLess(TDBMString &text, TDBMRecNum &termNumber) override;

class TZorlDBMSimpKey : public TDBMSimpKey {
    TDBM_DECLARE_CLASS(TZorlDBMSimpKey)
public:
    static constexpr int kKeyFormLength = 255;
    static constexpr uint32_t kAllReferences = 0xFFFFFFFFu;

    TZorlDBMSimpKey(TZorlDBContext *database, int keyKind, int equalsHandling);
    ~TZorlDBMSimpKey() override;

    // Engine numbers of the record-number index, the data file, the term index and RefSet
    // (-1 unbinds).
    void Bind(int seqIndex, int dataFile, int termIndex, int refSet);
    int GetKeyKind() const { return fKeyKind; }

    int GetTermCount() override;
    int GetTermAt(int position, TDBMBasicSimpKeyType &term) override;
    int GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermText(const TDBMString &text, int &position) override;
    ZORL_DECLARE_ORDERED_TERM_LOOKUPS
    int FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result, int clear,
                                int anchored, int max) override;
    int ReadTerm(TDBMBasicSimpKeyType &term, const TDBMRecNum &termNumber) override;
    // A hint that ReadTerm will soon be asked for `number`: its cache entry is fetched ahead.
    void PrefetchTerm(uint32_t number) const { fCache.texts.Prefetch(number); }
    int ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) override;
    int AddTerm(TDBMBasicSimpKeyType &term, int unused, int flags) override;
    int AddTermText(const TDBMString &text, TDBMRecNum &termNumber, int unused, int flags) override;
    int RewriteTermAlone(TDBMBasicSimpKeyType &term) override;
    // `termNumber` names the term whose synonyms become the one text.
    int RewriteTermTextAlone(const TDBMString &text, int termNumber) override;
    int DeleteTermNumber(const TDBMRecNum &termNumber) override;
    int AddPostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) override;
    int RemovePostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) override;
    int GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) override;
    int GetNextRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) override;
    // The term's postings in one walk over their leaves.
    int GetRecordsOfTermNumber(const TDBMRecNum &termNumber, std::vector<uint32_t> &records) override;
    void NormaliseTermText(TDBMString &text) override;
    int GetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) override;
    // Stores a new term; its number is written back into `termNumber`.
    int WriteTermNumberSynonyms(TDBMSimpSynonyms &synonyms, const TDBMRecNum &termNumber,
                                const TDBMRecNum &recNum, int flags) override;
    int SetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) override;
    int GetSynonymCapacity() const override { return fByAttribute ? 4 : TDBMSimpSynonyms::kSlots; }
    int CompareTermTexts(TDBMString a, TDBMString b, int bytes) override;
    // The key form CompareTermTexts compares: the text's codes in normal form, made a key
    // form. Equal over n bytes exactly when CompareTermTexts answers 0 for n.
    std::string TermCompareForm(const TDBMString &text);
    int GetKeyExtra() const override { return fByAttribute ? 1 : 0; }
    // Walk the term index from the start's key form and read no term record: an entry's
    // position is its term number, and its key form is the compare form of its text.
    int CollectTermsBeginning(const TDBMString &text, int length, std::vector<uint32_t> &terms) override;
    int CollectTermsBetween(const TDBMString &low, const TDBMString &high,
                            std::vector<uint32_t> &terms) override;

    // The term's text for the value's attribute (first synonym when none), no bracket; the
    // text stays in internal code.
    virtual int FillTermFromRecord(TDBMBasicSimpKeyType &term, const TDBMRecNum &termNumber);
    // Normal form of a text in internal code, by class.
    virtual void ApplyNormalForm(std::string &codes) { fForms.ApplyNormalForm(codes); }
    // The 255-byte key form of a normalised text in internal code.
    virtual void MakeKeyForm(std::string &codes) { fForms.MakeKeyForm(codes); }
    // Writes a term record and its index entries; for a new term `term` receives the number.
    virtual int StoreTerm(TDBMSimpSynonyms &synonyms, TDBMRecNum &term, int highest, int isNew);
    // The synonym of the term whose key form equals `keyForm` over n bytes: text (styled)
    // and attribute.
    virtual int MatchTermText(TDBMRecNum &term, TDBMString &text, int &attribute, int n);

    // The key form of a text's normal form cut to the normal form's length, as the keyword
    // scan asks for it, made straight from the collation tables when the text is its own
    // normal form and the collation keys each character in place (no codes, no blank to trim
    // or collapse, no leading "="): false, with nothing made, for any other text.
    bool InPlaceKeyPrefix(std::string_view text, std::string &prefix) const {
        return fForms.InPlaceKeyPrefix(text, prefix);
    }

    int ReadTermRecord(TDBMSimpSynonyms &synonyms, uint32_t term, int &count, int &highest);
    // `justAdded`: the term's record was added just before (still current, not found again).
    int WriteTermRecord(TDBMSimpSynonyms &synonyms, uint32_t term, int highest, bool justAdded = false);
    int MatchSynonym(TDBMSimpSynonyms &synonyms, int count, const std::string &keyForm, int n);
    void DropCursor() { fList.DropCursor(); }
    // The first key form of the term index at or after `keyForm` (false when none).
    bool FirstKeyFormAtLeast(const std::string &keyForm, std::string &found) {
        return fPrefixes.FirstKeyFormAtLeast(keyForm, found);
    }
    // True when a key form of the term index begins with the bytes of `prefix` (remembered
    // like the other lookups: an import's keyword scan asks the same prefixes again and again).
    // `remember` false answers without keeping the answer (a phrase seldom asked twice).
    bool KeyFormBeginsWith(const std::string &prefix, bool remember = true) {
        return fPrefixes.KeyFormBeginsWith(prefix, remember);
    }
    // True when no key form of the term index begins with `prefix`, told in constant time
    // from the starts of the forms' first words (see KeyStartFilter); false when not known so.
    // Exact: a "no" that KeyFormBeginsWith would give for the same prefix.
    bool KeyFormsRefuse(std::string_view prefix) { return fPrefixes.KeyFormsRefuse(prefix); }
    // The same for a prefix whose first `headLength` bytes are a head many prefixes are asked
    // under (the keyword scan's first word of a phrase with the blank or hyphen after it):
    // answered from the key forms that begin with the head, read from the index once and kept
    // in step as forms are added, while there are at most kHeadFormsMax of them; a head with
    // more is asked of the index as KeyFormBeginsWith(prefix, false).
    bool KeyFormBeginsWithUnder(const std::string &prefix, size_t headLength) {
        return fPrefixes.KeyFormBeginsWithUnder(prefix, headLength);
    }
    static constexpr size_t kHeadFormsMax = TZorlKeyPrefixAnswers::kHeadFormsMax;
    // True when the head's forms are held (see KeyFormBeginsWithUnder) and none is the key
    // form that `prefix` (a whole key form without its padding) stands for: an equal lookup
    // of that form would find nothing.
    bool KnownAbsentUnder(const std::string &prefix, size_t headLength) {
        return fPrefixes.KnownAbsentUnder(prefix, headLength);
    }
    // Moves on whenever answers of KeyFormBeginsWith may have changed other than by a term
    // added (see PrefixStartCount): a key form removed, the files opened again, and at every
    // call while the key is rebuilt ("no" answers dropped for room move their slots' counts).
    // A "no" taken at one count (with its PrefixStartCount) still holds while the count is
    // the same.
    uint64_t PrefixAnswersCount() { return fPrefixes.PrefixAnswersCount(); }
    // What moves on, beside PrefixAnswersCount, when an answer for `prefix` may have changed
    // by a term added: the count of the prefix's slot (a hash of the whole prefix), which a new
    // key form moves on only when it begins a prefix of that slot that was answered "no". A
    // "no" for `prefix` holds while the sum of both stays: a term added so leaves the answers
    // for other prefixes as they were (but for the few that share its slot).
    uint32_t PrefixStartCount(std::string_view prefix) const { return StartCountAt(StartSlot(prefix)); }
    // How many prefix answers each of the two generations of KeyFormBeginsWith's memo holds.
    static size_t PrefixAnswersPerGeneration() { return TZorlKeyPrefixAnswers::PrefixAnswersPerGeneration(); }
    // The same by the slot of a prefix (StartSlot), for holders that keep the slot rather than
    // the prefix.
    uint32_t StartCountAt(size_t slot) const { return fPrefixes.StartCountAt(slot); }
    static constexpr size_t kStartSlots = TZorlKeyPrefixAnswers::kStartSlots;
    static size_t StartSlot(std::string_view prefix) { return TZorlKeyPrefixAnswers::StartSlot(prefix); }
    // Moves on only when a "yes" may have turned to "no" or every answer was forgotten (a key
    // form removed, the files opened again, the caches dropped, a rebuild): a "yes" taken at
    // one epoch holds while the epoch is the same, whatever terms were added since.
    uint64_t PrefixAnswersEpoch() { return fPrefixes.PrefixAnswersEpoch(); }
    // Moves on when a term an equal lookup may have answered with is written again: what
    // FindTermEqual gave for a term numbered at most HighestMatched() holds while the stamp
    // stays (and the epoch of PrefixAnswersEpoch, which a form removed moves on).
    uint64_t MatchStamp() const { return fCache.matchStamp; }
    uint32_t HighestMatched() const { return fCache.highestMatched; }
    // Forgets the last index probes; the keyword scan starts each scan with it, so that they
    // serve only within one read bracket.
    void ForgetProbes() { fPrefixes.ForgetProbes(); }

    // Text conversions between the database's internal code and styled or plain text.
    std::string ToCodes(const TDBMString &text) const { return fForms.ToCodes(text); }
    TDBMString FromCodes(const std::string &codes) const { return fForms.FromCodes(codes); }

protected:
    // Lookup by mode: 'E' equal, 'G' at least, 'H' greater, 'N' less.
    int Lookup(TDBMString &text, TDBMRecNum &termNumber, int &attribute, char mode);
    int LookupTerm(TDBMBasicSimpKeyType &term, char mode);
    int NormalKeyForm(const TDBMString &text, std::string &keyForm);
    // Appends the term numbers of the index entries from the first at or after `from`'s key
    // form while `inside` accepts the entry's key form. With `prefix` bytes, the walk starts at
    // the first entry whose form begins with those bytes of `from`'s form (a blank inside a
    // term may collate below the blanks that pad a form).
    int WalkTermIndex(const TDBMString &from, const std::function<bool(const uint8_t *form)> &inside,
                      std::vector<uint32_t> &terms, size_t prefix = kKeyFormLength);
    void LogKeyChange();
    // Takes a stored text's entry out of the term index; `form` is left holding its key form.
    int DeleteIndexForm(const std::string &text, std::string &form);
    void Begin(bool write, int &rc);
    void End(bool write, int &rc);
    // Runs `body` inside a read or write transaction and returns its code; a failed start
    // skips the body, and a failed close replaces a clean result with its own code.
    template <class Body> int InTransaction(bool write, Body &&body) {
        int rc = 0;
        Begin(write, rc);
        if (rc)
            return rc;
        rc = body();
        End(write, rc);
        return rc;
    }

    TZorlDBContext *fDatabase;
    int fSeqIndex = -1;
    int fDataFile = -1;
    int fTermIndex = -1;
    TZorlPostings fPostings;
    uint8_t fTermKind = 0;
    int fKeyKind;
    bool fEquals;
    bool fByAttribute = false;
    // The key's text rules (what ApplyNormalForm and MakeKeyForm do unless a key kind has
    // its own).
    TZorlTermForms fForms{fDatabase, fEquals};
    char *fBuffer = nullptr;
    int fBufferSize = -1;
    // The term index as a list (positions, walks, the contains search).
    TZorlTermIndexList fList;

    // What the key remembers of its terms (valid while the files stay open as they were:
    // TZorlDBContext::FilesGeneration).
    TZorlTermCache fCache;
    bool fRememberRecords = true; // ReadTermRecord keeps what it read (off while ReadTerm reads)
    // See KeyFormBeginsWith and the other prefix answers, which ask the key whether they may
    // keep what they learn (CacheCurrent) and walk its term index.
    struct PrefixOwner final : TZorlKeyPrefixAnswers::Owner {
        explicit PrefixOwner(TZorlDBMSimpKey &key) : fKey(key) {}
        bool KeepAnswers() override { return fKey.CacheCurrent(); }
        int TermIndexFile() const override { return fKey.fTermIndex; }
        void IndexWalked() override { fKey.fList.DropCursor(); }
        TZorlDBMSimpKey &fKey;
    } fPrefixOwner{*this};
    TZorlKeyPrefixAnswers fPrefixes{fDatabase, fPrefixOwner};
    void FormAdded(const std::string &form);   // before a key form is indexed
    void FormDeleted(const std::string &form); // before a key form is removed
    // Forgets everything read before the files were opened again, and everything when the
    // caches hold more than their share of the budget (ZorlCacheBudget.h); false while
    // nothing may be kept (a rebuild, or no budget).
    bool CacheCurrent();
    bool KnownAbsent(const std::string &form);
};

class TZorlDBMJournalSimpKey : public TZorlDBMSimpKey {
    TDBM_DECLARE_CLASS(TZorlDBMJournalSimpKey)
public:
    explicit TZorlDBMJournalSimpKey(TZorlDBContext *database);
};

class TZorlDBMPubDateSimpKey : public TZorlDBMSimpKey {
    TDBM_DECLARE_CLASS(TZorlDBMPubDateSimpKey)
public:
    explicit TZorlDBMPubDateSimpKey(TZorlDBContext *database);
    void ApplyNormalForm(std::string &codes) override;
    int MatchTermText(TDBMRecNum &term, TDBMString &text, int &attribute, int n) override;
    int FillTermFromRecord(TDBMBasicSimpKeyType &term, const TDBMRecNum &termNumber) override;
};

// The reference-ID term key: IDs lead straight to their reference (the "term number" of an
// ID is its reference's record number); there are no term records.
class TZorlDBMRefIDSimpKeyHelper : public TZorlDBMSimpKey {
    TDBM_DECLARE_CLASS(TZorlDBMRefIDSimpKeyHelper)
public:
    static constexpr int kMaxIDLength = 234;

    explicit TZorlDBMRefIDSimpKeyHelper(TZorlDBContext *database);

    int AddTerm(TDBMBasicSimpKeyType &term, int unused, int recNum) override;
    // Stores the ID for the reference whose record number is `recNum`.
    int AddTermText(const TDBMString &text, TDBMRecNum &termNumber, int unused, int recNum) override;
    int DeleteTerm(const TDBMBasicSimpKeyType &term) override;
    // Removes the ID only when it belongs to the reference `recNum` (12024 otherwise).
    int DeleteIDOf(const TDBMString &text, uint32_t recNum);
    void ApplyNormalForm(std::string &codes) override;
    void MakeKeyForm(std::string &codes) override;
    int MatchTermText(TDBMRecNum &term, TDBMString &text, int &attribute, int n) override;
    int ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) override;

    void NormaliseTextOf(TDBMBasicSimpKeyType &term) { NormaliseTermText(term.GetText()); }
    void NormaliseText(TDBMString &text) { NormaliseTermText(text); }
    void NormaliseIDTextOf(TDBMBasicSimpKeyType &term) { NormaliseIDText(term.GetText()); }
    void NormaliseIDText(TDBMString &text);
    int ReserveID(const TDBMString &text);
    int DropReservation(const TDBMString &text);
    // Upper case through the database's case table.
    void Upper(std::string &codes);
};

class TZorlDBMRefIDSimpKey : public TDBMSimpKey {
    TDBM_DECLARE_CLASS(TZorlDBMRefIDSimpKey)
public:
    TZorlDBMRefIDSimpKey(TZorlDBContext *database, int keyKind);
    ~TZorlDBMRefIDSimpKey() override;
    TZorlDBMRefIDSimpKeyHelper *GetHelper() const { return fHelper.get(); }

    int GetTermCount() override;
    int GetTermAt(int position, TDBMBasicSimpKeyType &term) override;
    int GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTerm(const TDBMBasicSimpKeyType &term, int &position) override;
    int FindTermText(const TDBMString &text, int &position) override;
    ZORL_DECLARE_ORDERED_TERM_LOOKUPS
    int FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result, int clear,
                                int anchored, int max) override;
    int ReadTerm(TDBMBasicSimpKeyType &term, const TDBMRecNum &termNumber) override;
    int ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) override;
    int AddTerm(TDBMBasicSimpKeyType &term, int unused, int recNum) override;
    int AddTermText(const TDBMString &text, TDBMRecNum &termNumber, int unused, int recNum) override;
    int RewriteTermAlone(TDBMBasicSimpKeyType &) override { return kZorlIDNotSupported; }
    int RewriteTermTextAlone(const TDBMString &, int) override { return kZorlIDNotSupported; }
    int DeleteTerm(const TDBMBasicSimpKeyType &term) override;
    int DeleteTermNumber(const TDBMRecNum &) override { return kZorlIDNotSupported; }
    int AddPosting(const TDBMBasicSimpKeyType &term, const TDBMRecNum &recNum) override;
    int AddPostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) override;
    int RemovePosting(const TDBMBasicSimpKeyType &term, const TDBMRecNum &recNum) override;
    int RemovePostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) override;
    int TermHasRecords(const TDBMBasicSimpKeyType &term) override;
    int TermNumberHasRecords(const TDBMRecNum &termNumber) override;
    int GetFirstRecordOfTerm(const TDBMBasicSimpKeyType &term, TDBMRecNum &recNum) override;
    int GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) override;
    int GetNextRecordOfTerm(const TDBMBasicSimpKeyType &, TDBMRecNum &) override { return kZorlNoNextRecord; }
    int GetNextRecordOfTermNumber(const TDBMRecNum &, TDBMRecNum &) override { return kZorlNoNextRecord; }
    void NormaliseTerm(TDBMBasicSimpKeyType &term) override { fHelper->NormaliseTextOf(term); }
    void NormaliseTermText(TDBMString &text) override { fHelper->NormaliseText(text); }
    int GetSynonyms(const TDBMBasicSimpKeyType &, TDBMSimpSynonyms &) override { return kZorlIDNotSupported; }
    int GetSynonymsOfNumber(const TDBMRecNum &, TDBMSimpSynonyms &) override { return kZorlIDNotSupported; }
    int WriteTermSynonyms(TDBMSimpSynonyms &, const TDBMBasicSimpKeyType &, const TDBMRecNum &,
                          int) override {
        return kZorlIDNotSupported;
    }
    int WriteTermNumberSynonyms(TDBMSimpSynonyms &, const TDBMRecNum &, const TDBMRecNum &, int) override {
        return kZorlIDNotSupported;
    }
    int SetSynonyms(const TDBMBasicSimpKeyType &, TDBMSimpSynonyms &) override { return kZorlIDNotSupported; }
    int SetSynonymsOfNumber(const TDBMRecNum &, TDBMSimpSynonyms &) override { return kZorlIDNotSupported; }
    int CompareTermTexts(TDBMString a, TDBMString b, int bytes) override;
    int GetKeyExtra() const override { return 0; }

    void NormaliseIDTextOf(TDBMBasicSimpKeyType &term) { fHelper->NormaliseIDTextOf(term); }
    void NormaliseIDText(TDBMString &text) { fHelper->NormaliseIDText(text); }
    void NormaliseTextOf(TDBMBasicSimpKeyType &term) { fHelper->NormaliseTextOf(term); }
    void NormaliseText(TDBMString &text) { fHelper->NormaliseText(text); }

    virtual int IDExistsOf(const TDBMBasicSimpKeyType &term) { return IDExists(term.GetText()); }
    // 1 when the ID is stored or reserved.
    virtual int IDExists(const TDBMString &text);
    int ProposeNumericReferenceID(TDBMBasicSimpKeyType &out) override;
    int ProposeReferenceID(const std::string &year, const TDBMString &author,
                           TDBMBasicSimpKeyType &out) override;
    virtual TDBMBasicSimpKeyType &ProposeNumericIDOf(TDBMBasicSimpKeyType &term);
    // The next free decimal ID (empty when none of at most 234 digits is free).
    virtual TDBMString &ProposeNumericID(TDBMString &out);
    // An ID from the author's family name and the suffix, with letters when taken.
    virtual TDBMBasicSimpKeyType &ProposeID(const std::string &suffix, TDBMString &author,
                                            TDBMBasicSimpKeyType &out);
    virtual int ReserveIDOf(const TDBMBasicSimpKeyType &term) { return ReserveID(term.GetText()); }
    virtual int ReserveID(const TDBMString &text);
    virtual int DropReservationOf(const TDBMBasicSimpKeyType &term) {
        return DropReservation(term.GetText());
    }
    virtual int DropReservation(const TDBMString &text);

private:
    bool NextLetterSuffix(std::string &candidate, size_t baseLength);

    TZorlDBContext *fDatabase;
    std::unique_ptr<TZorlDBMRefIDSimpKeyHelper> fHelper;
};
