// Merged keys of the all-databases view. TMultiSimpKey combines, at the moment of each
// call, the term keys of one kind of every member: a k-way merge for walks from a text
// (FindTermAtLeast, then FindTermGreater), and a selection over the members' sorted term
// lists for a term at a position (GetTermAt), which never walks from the start.
// TMultiRefIDHelper is the same merge over reference-ID keys, skipping entries whose
// term number is -1; TMultiRefIDKey wraps it as the view's reference-ID key;
// TMultiRefWordIdx merges word searches. Term and record numbers carry the member id in
// their top four bits, like the view's record numbers.
//
// Exact terms: FindTermTextEqual asks every member for the term and answers the number of
// the lowest member holding it. The records of that number are those of every member that
// holds the term (in member order), so that an exact search over the view finds them all.
//
// Merge order: every term is compared in a 255-byte form (the member key's normalised
// text, blank-padded), byte by byte; equal forms are ordered by member id.
//
// Contract:
// - Codes: 12901 writing and other operations the view does not offer, 12902 the merge
//   is exhausted, 12903 a member's term could not be read during a positional request,
//   9005 an operation routed to an empty member slot; member keys' codes pass unchanged.
// - Member keys are not owned. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/access/TReadOnlySimpKey.h"
#include "database/model/DBMCodes.h"
#include "database/model/TDBMRefWordIdx.h"
#include "database/model/TDBMSimpKey.h"

class TAllDBMembers;

class TMultiSimpKey : public TReadOnlySimpKey<kDBMNotSupported> {
    TDBM_DECLARE_CLASS(TMultiSimpKey)
public:
    static constexpr int kSlots = 16;
    static constexpr int kFormSize = 255;
    static constexpr int kExhausted = kDBMMergeExhausted;
    static constexpr int kReadFailed = kDBMMergeReadFailed;
    static constexpr int kNearDistance = 100;
    static constexpr int kNotSupported = kDBMNotSupported;

    explicit TMultiSimpKey(TAllDBMembers *view);
    ~TMultiSimpKey() override = default;

    void SetMemberKey(int id, TDBMSimpKey *key);
    TDBMSimpKey *GetMemberKey(int id) const {
        return id >= 0 && id < kSlots ? fMembers[static_cast<size_t>(id)] : nullptr;
    }
    // Forgets the cached position of the last positional request.
    void ResetPosition() { fCachedTarget = -1; }
    int GetCachedTarget() const { return fCachedTarget; }
    // Term reads of the last positional request (for tests and benchmarks of its cost).
    int GetLastReadCount() const { return fReads; }

    int GetTermCount() override;
    int GetTermAt(int position, TDBMBasicSimpKeyType &term) override;
    int GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermText(const TDBMString &text, int &position) override;
    int FindTermTextEqual(TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermTextAtLeast(TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermTextGreater(TDBMString &text, TDBMRecNum &termNumber) override;
    int FindTermTextLess(TDBMString &, TDBMRecNum &) override { return kNotSupported; }
    int FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result, int clear,
                                int wholeWord, int limit) override;
    int ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) override;
    int ReadTerm(TDBMBasicSimpKeyType &, const TDBMRecNum &) override { return kNotSupported; }
    int AddTerm(TDBMBasicSimpKeyType &, int, int) override { return kNotSupported; }
    int DeleteTerm(const TDBMBasicSimpKeyType &) override { return kNotSupported; }
    int AddPosting(const TDBMBasicSimpKeyType &, const TDBMRecNum &) override { return kNotSupported; }
    int RemovePosting(const TDBMBasicSimpKeyType &, const TDBMRecNum &) override { return kNotSupported; }
    int TermHasRecords(const TDBMBasicSimpKeyType &) override { return kNotSupported; }
    int TermNumberHasRecords(const TDBMRecNum &) override { return kNotSupported; }
    int GetFirstRecordOfTerm(const TDBMBasicSimpKeyType &term, TDBMRecNum &recNum) override;
    int GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) override;
    int GetNextRecordOfTerm(const TDBMBasicSimpKeyType &term, TDBMRecNum &recNum) override;
    int GetNextRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) override;
    // The records the first and next steps give, each member's in one walk of its own.
    int GetRecordsOfTermNumber(const TDBMRecNum &termNumber, std::vector<uint32_t> &records) override;
    void NormaliseTermText(TDBMString &text) override;
    int GetSynonyms(const TDBMBasicSimpKeyType &term, TDBMSimpSynonyms &synonyms) override;
    int GetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) override;
    int WriteTermSynonyms(TDBMSimpSynonyms &, const TDBMBasicSimpKeyType &, const TDBMRecNum &,
                          int) override {
        return kNotSupported;
    }
    int SetSynonyms(const TDBMBasicSimpKeyType &, TDBMSimpSynonyms &) override { return kNotSupported; }
    int CompareTermTexts(TDBMString a, TDBMString b, int bytes) override;
    int GetKeyExtra() const override { return 0; }

    // The member's own key that holds its terms.
    virtual TDBMSimpKey *GetTreeKey(TDBMSimpKey *memberKey) { return memberKey; }
    // The 255-byte merge-comparison form of a member's term.
    virtual std::string NormaliseForMerge(TDBMSimpKey *memberKey, const TDBMString &term, int memberType);
    // The member key's index-file number in the storage engine; -1 when it has none.
    virtual int GetKeyFileNumber(TDBMSimpKey *) { return -1; }

protected:
    // Whether the merge skips a term with this number (the reference-ID merge skips -1).
    virtual bool SkipInMerge(uint32_t) const { return false; }

    TAllDBMembers *fView;

private:
    struct Cursor {
        int count = 0;        // terms taken from the member
        std::string taken;    // form of the last taken term (LOW when none)
        TDBMString takenText; // that term as the member answered it
        uint32_t takenNumber = 0;
        std::string next; // form of the first term not taken (HIGH when none)
        TDBMString nextText;
        uint32_t nextNumber = 0;
    };
    struct MergeCursor {
        bool exhausted = true;
        TDBMString text;
        uint32_t number = 0;
        std::string form;
    };

    int MemberType(int id) const;
    // Reads the member's term of 0-based rank into text, number and form.
    int ReadRank(int id, int rank, TDBMString &text, uint32_t &number, std::string &form);
    int LoadCursor(int id);
    // Sets the counts for target n (1-based) and loads the cursors.
    int SeekPosition(int n);
    // true when (form a of member ia) sorts before (form b of member ib).
    static bool Before(const std::string &a, int ia, const std::string &b, int ib);
    int AdvanceMerge(int id);
    int MemberCount() const;
    // The first record of a member's term (tagged number) into recNum.
    int FirstRecordInMember(uint32_t termNumber, TDBMRecNum &recNum);

    std::array<TDBMSimpKey *, kSlots> fMembers{};
    std::array<Cursor, kSlots> fSel;
    std::array<MergeCursor, kSlots> fMerge;
    int fCurrentMember = -1;
    int fCachedTarget = -1;
    int fReads = 0;
    std::string fLow, fHigh;
    // The tagged numbers of one exact term in every member holding it, by the number
    // FindTermTextEqual answered (its first); kept until the members change.
    std::map<uint32_t, std::vector<uint32_t>> fEqualTerms;
};

class TMultiRefIDHelper : public TMultiSimpKey {
    TDBM_DECLARE_CLASS(TMultiRefIDHelper)
public:
    using TMultiSimpKey::TMultiSimpKey;

protected:
    bool SkipInMerge(uint32_t number) const override { return number == 0xFFFFFFFFu; }
};

class TMultiRefIDKey : public TReadOnlySimpKey<kDBMNotSupported> {
    TDBM_DECLARE_CLASS(TMultiRefIDKey)
public:
    static constexpr int kNotSupported = kDBMNotSupported;

    explicit TMultiRefIDKey(TAllDBMembers *view);
    ~TMultiRefIDKey() override;
    TMultiRefIDHelper *GetInner() const { return fInner.get(); }

    int GetTermCount() override { return fInner->GetTermCount(); }
    int GetTermAt(int position, TDBMBasicSimpKeyType &term) override {
        return fInner->GetTermAt(position, term);
    }
    int GetTermTextAt(int position, TDBMString &text, TDBMRecNum &n) override {
        return fInner->GetTermTextAt(position, text, n);
    }
    int FindTermText(const TDBMString &text, int &position) override {
        return fInner->FindTermText(text, position);
    }
    int FindTermTextEqual(TDBMString &text, TDBMRecNum &n) override {
        return fInner->FindTermTextEqual(text, n);
    }
    int FindTermTextAtLeast(TDBMString &text, TDBMRecNum &n) override {
        return fInner->FindTermTextAtLeast(text, n);
    }
    int FindTermTextGreater(TDBMString &text, TDBMRecNum &n) override {
        return fInner->FindTermTextGreater(text, n);
    }
    int FindTermTextLess(TDBMString &, TDBMRecNum &) override { return kNotSupported; }
    int FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result, int clear,
                                int wholeWord, int limit) override {
        return fInner->FindTermsContainingText(text, result, clear, wholeWord, limit);
    }
    int ReadTermText(TDBMString &text, const TDBMRecNum &n) override { return fInner->ReadTermText(text, n); }
    int GetFirstRecordOfTermNumber(const TDBMRecNum &t, TDBMRecNum &r) override {
        return fInner->GetFirstRecordOfTermNumber(t, r);
    }
    int GetNextRecordOfTermNumber(const TDBMRecNum &t, TDBMRecNum &r) override {
        return fInner->GetNextRecordOfTermNumber(t, r);
    }
    void NormaliseTermText(TDBMString &text) override { fInner->NormaliseTermText(text); }
    int GetSynonymsOfNumber(const TDBMRecNum &t, TDBMSimpSynonyms &s) override {
        return fInner->GetSynonymsOfNumber(t, s);
    }
    int CompareTermTexts(TDBMString a, TDBMString b, int bytes) override {
        return fInner->CompareTermTexts(a, b, bytes);
    }

private:
    std::unique_ptr<TMultiRefIDHelper> fInner;
};

class TMultiRefWordIdx : public TDBMRefWordIdx {
    TDBM_DECLARE_CLASS(TMultiRefWordIdx)
public:
    explicit TMultiRefWordIdx(TAllDBMembers *view);

    int GetFirstPosting(uint32_t word, TDBMRecNum &rec, uint64_t &fields) override;
    int GetNextPosting(uint32_t word, TDBMRecNum &rec, uint64_t &fields) override;
    int FindWordsContaining(const TDBMString &text, TDBMContainsResultArray &results, int clear) override;
    int AddPosting(uint32_t, const TDBMRecNum &, uint64_t) override { return kNotSupported; }
    int RemovePosting(uint32_t, const TDBMRecNum &, uint64_t) override { return kNotSupported; }
    int GetWordNumber(const std::string &, uint32_t &) override { return kNotSupported; }
    const std::string &GetFirstWord(std::string &word, uint32_t &) override { return word; }
    const std::string &GetNextWord(std::string &word, uint32_t &) override { return word; }
    void BeginRead(int &) override {}
    void EndRead(int &) override {}
    void BeginWrite(int &) override {}
    void EndWrite(int &) override {}

private:
    static constexpr int kNotSupported = kDBMNotSupported;
    // The word index of member `id`, or null where the slot is empty.
    TDBMRefWordIdx *MemberIndex(int id) const;
    TAllDBMembers *fView;
};
