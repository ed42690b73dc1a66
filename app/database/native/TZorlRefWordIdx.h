// TZorlRefWordIdx: the native database's word index, kept in the superfile members RefWord
// (one 255-byte entry per distinct word, position = word number, plus the stamp entry
// "Last modified Key Stamp" whose position is the index's time stamp) and WordHit (one
// 12-byte entry per word and reference: word number BE, field bits 32..63 BE, record number
// BE; position = field bits 0..31 with bit 0 set).
//
// Contract: operations answer 0 or a code (12015 no reference, 12016 no further reference,
// 11005 a refused delete, 11000 + engine code); the database's brackets surround each change.
// The index is current only while its stamp equals the header's modification time (low 32
// bits); the database drops a stale index at open. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/model/TDBMRefWordIdx.h"
#include "database/native/WordNumberMap.h"

class TZorlDBContext;

class TZorlRefWordIdx : public TDBMRefWordIdx {
    TDBM_DECLARE_CLASS(TZorlRefWordIdx)
public:
    static constexpr const char *kStampWord = "Last modified Key Stamp";

    TZorlRefWordIdx(TZorlDBContext *database, int refWordNo, int wordHitNo);

    int GetFirstPosting(uint32_t word, TDBMRecNum &rec, uint64_t &fields) override;
    int GetNextPosting(uint32_t word, TDBMRecNum &rec, uint64_t &fields) override;
    int AddPosting(uint32_t word, const TDBMRecNum &rec, uint64_t fields) override;
    int RemovePosting(uint32_t word, const TDBMRecNum &rec, uint64_t fields) override;
    int GetWordNumber(const std::string &word, uint32_t &number) override;
    const std::string &GetFirstWord(std::string &word, uint32_t &number) override;
    const std::string &GetNextWord(std::string &word, uint32_t &number) override;
    void BeginRead(int &result) override;
    void EndRead(int &result) override;
    void BeginWrite(int &result) override;
    void EndWrite(int &result) override;

    int WriteStamp(uint32_t stamp);
    // The stamp, 0 when there is none, or the read bracket's code.
    int64_t ReadStamp();
    // Writes the stamp entry into a RefWord member directly (no bracket).
    static int WriteStampTo(int refWordNo, uint32_t stamp);

protected:
    // From the copy of the vocabulary when it is current, else walking RefWord (and keeping
    // what the walk finds when it fits the cache share).
    void VisitWords(const WordVisitor &visit) override;
    // The copy of the vocabulary, when it is current.
    bool GetWordText(WordText &words) override;
    // A reference's words numbered and posted in one pass (additions; removals as the base).
    int PostWords(const std::vector<FieldWord> &words, const TDBMRecNum &rec, bool add) override;

private:
    TZorlDBContext *fDatabase;
    int fRefWord;
    int fWordHit;
    uint8_t fKey[256] = {};
    WordNumberMap fWordNumbers;    // words looked up before, held to a cache share
    std::vector<uint32_t> fHashes; // of the words PostWords numbers, room reused
    // Whether word numbers may be kept; drops those held when they may not, when the files
    // were opened again or when they outgrew their share.
    bool KeepWordNumbers();
    // Adds the word whose key fKey holds, numbered after the words there; code or 0.
    int AddWord(uint32_t &number);
    // Changes one posting of `word` in `rec` inside a write bracket: `change` is given the
    // posting's key and answers a code; the word index is then marked changed.
    template <class Change>
    int ChangePosting(uint32_t word, const TDBMRecNum &rec, uint64_t fields, Change change);
    // Whether every word of RefWord is held in fWordNumbers: set when the map began on an
    // index without words (NoWordsYet), kept while each word added is held.
    bool fAllWordsHeld = false;
    bool NoWordsYet();
    uint64_t fWordGeneration = 0; // files generation they belong to
    // The index words in key order as one text cut at `ends`, with their numbers: every
    // word search compares each word, and walking RefWord's nodes for it costs several times
    // the comparisons. Current while the files are as they were opened (`generation`) and
    // RefWord's nodes are unchanged (`stamp`: any word added or removed moves it on).
    struct Vocabulary {
        std::string text;
        std::vector<uint32_t> ends, numbers;
        uint64_t generation = 0, stamp = 0;
        bool current = false;
    };
    Vocabulary fVocabulary;
    bool VocabularyCurrent();
    size_t VocabularyBytes() const;
    // The postings of the word GetFirstPosting read, one per record in record order (of a
    // record listed under several high field words, the last in key order).
    struct Hit {
        uint32_t rec, low, high;
    };
    std::vector<Hit> fHits;
    size_t fHitAt = 0;
};
