// TDBMRefWordIdx: the word index of a database. Every distinct word of the text
// fields gets a word number; for each word the index keeps the references that
// contain it with the set of fields it occurs in. The base splits texts into
// words, indexes and unindexes whole references and runs the contains-search;
// concrete indexes supply storage and the read/write brackets.
//
// Words are upper-cased comparison forms (two bytes per character: class byte,
// character); letters, digits and bytes above 127 make words, everything else
// separates them. Words are cut at 255 characters.
//
// Contract: IndexReference, UnindexReference and FindWordsContaining answer 0 or
// the first failing code (bracket, word number, posting). User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/model/TDBMReference.h"

class TDBMDataBase;

class TDBMRefWordIdx : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMRefWordIdx)
public:
    // Longest word kept, in characters.
    static constexpr size_t kMaxWordChars = 255;

    // How a search word must match an index word.
    enum MatchMode : uint16_t {
        kEndsWith = 0,   // the first of several words
        kBeginsWith = 1, // the last of several words
        kContains = 2,   // a single search word
        kEquals = 3,     // a middle word
    };

    explicit TDBMRefWordIdx(TDBMDataBase *database);
    ~TDBMRefWordIdx() override = default;

    virtual int GetFirstPosting(uint32_t /*word*/, TDBMRecNum & /*rec*/, uint64_t & /*fields*/) { return 0; }
    virtual int GetNextPosting(uint32_t /*word*/, TDBMRecNum & /*rec*/, uint64_t & /*fields*/) { return 0; }
    virtual int FindWordsContaining(const TDBMString &text, TDBMContainsResultArray &results, int clear);
    virtual int IndexReference(const TDBMReference &ref);
    virtual int UnindexReference(const TDBMReference &ref);
    virtual int AddPosting(uint32_t word, const TDBMRecNum &rec, uint64_t fields) = 0;
    virtual int RemovePosting(uint32_t word, const TDBMRecNum &rec, uint64_t fields) = 0;
    // The number of a word (comparison form); a new word is given a number.
    virtual int GetWordNumber(const std::string &word, uint32_t &number) = 0;
    // Walks the index words; an empty text ends the walk.
    virtual const std::string &GetFirstWord(std::string &word, uint32_t &number) = 0;
    virtual const std::string &GetNextWord(std::string &word, uint32_t &number) = 0;
    virtual void BeginRead(int &result) = 0;
    virtual void EndRead(int &result) = 0;
    virtual void BeginWrite(int &result) = 0;
    virtual void EndWrite(int &result) = 0;

    // Word splitting: starts on a text, then answers one word per call (its
    // comparison form), an empty text when the text is used up.
    void BeginScan(const TDBMString &text);
    std::string NextWord();
    // The words of a text, in order.
    std::vector<std::string> SplitWords(const TDBMString &text);
    // The search words of the last FindWordsContaining and their modes.
    const std::vector<std::string> &GetSearchWords() const { return fSearchWords; }
    const std::vector<uint16_t> &GetSearchModes() const { return fSearchModes; }
    static bool Matches(std::string_view indexWord, std::string_view searchWord, int mode);
    // Index words held as one text, in the index's order: word i is
    // text[i ? ends[i - 1] : 0, ends[i]) and its number numbers[i].
    struct WordText {
        std::string_view text;
        const uint32_t *ends = nullptr;
        const uint32_t *numbers = nullptr;
        size_t count = 0;
    };
    // Adds the numbers of the words that hold `searchWord` at a character boundary, in order:
    // the words Matches(word, searchWord, kContains) accepts.
    static void ContainingWords(const WordText &words, std::string_view searchWord,
                                TDBMSimpkeyContainsResult &result);

    TDBMDataBase *GetDatabase() const { return fDatabase; }

protected:
    // Hands every index word (comparison form) and its number to `visit`, in the index's
    // order, inside the caller's read bracket; the default walks GetFirstWord/GetNextWord.
    using WordVisitor = std::function<void(std::string_view word, uint32_t number)>;
    virtual void VisitWords(const WordVisitor &visit);
    // An index that holds its words as one text (see WordText) fills `words` and answers
    // true; a single search word is then found in one pass over it.
    virtual bool GetWordText(WordText & /*words*/) { return false; }
    // One distinct word of the reference being indexed (comparison form) with the bits of the
    // fields it occurs in.
    struct FieldWord {
        std::string_view word;
        uint64_t fields;
    };
    // Adds (`add`) or removes the postings of `rec` for `words`, which are in word order, inside
    // the caller's write bracket; answers 0 or the first failing code. The default asks
    // GetWordNumber, then AddPosting or RemovePosting, for each word in turn; an index may do
    // the same steps in one pass (the same word numbers and postings, in the same order).
    virtual int PostWords(const std::vector<FieldWord> &words, const TDBMRecNum &rec, bool add);

private:
    int IndexOrUnindex(const TDBMReference &ref, bool add);

    TDBMDataBase *fDatabase;
    TDBMString fScanText;
    size_t fScanPos = 0;
    std::array<bool, 256> fWordChar{};
    std::vector<std::string> fSearchWords;
    std::vector<uint16_t> fSearchModes;
    // The next word of the scan as its place in the scanned form: false when it is used up.
    bool NextWordRange(size_t &start, size_t &length);
    // The words of the reference being indexed: their forms end to end in one text, each with
    // its place there and its field bit, sorted and merged; kept so that their room is reused
    // from one reference to the next. `head` is the word's first 8 bytes as one big-endian
    // number (zero-padded), so that most comparisons of the sort take one step.
    struct WordField {
        uint64_t head;
        uint32_t at, length;
        uint64_t fields;
    };
    std::string fWordText;
    std::vector<WordField> fWordFields;
    std::vector<FieldWord> fMergedWords;
    std::string fWord;
};
