// cScanKey: finds, in a free-text value, the phrases that are already keywords of a native
// database and adds them to a keyword list. The text is cut into words (marks and trailing
// punctuation stripped, brackets and quotes making phrase boundaries); every word that can
// begin a keyword starts candidates of one to five words (at most 255 characters), and each
// candidate is tried with spelling variants (plural and singular endings, hyphens and blanks)
// against the keyword key.
//
// Contract: Scan answers the number of keywords added to the target list; a keyword whose
// comparison form is already in the found list is not added again; at most 255 keywords are
// in the found list. One program-wide scanner; scans must not overlap (user-interface thread).
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/model/TDBMReference.h"
#include "database/native/ZorlTwoGenerationMemo.h"

class TZorlDBMSimpKey;
class TZorlDBContext;

class cScanKey {
public:
    static cScanKey &Get();

    // Scans `value` (a text value) into `target`. `found` holds the comparison forms of the
    // keywords already in the list; when empty on entry, it is filled from `target` first.
    int Scan(TZorlDBContext &db, TZorlDBMSimpKey &key, const TDBMBaseRefFieldType &value,
             TDBMRepeatingSimpKeyType &target, std::vector<std::string> &found);

    // The suffix table applied to the end of a word; true when the word changed.
    static bool ApplySuffix(std::string &word);

private:
    enum Token { kWord, kBoundary, kEnd };
    Token NextToken(std::string &word);
    void FillBuffer();
    std::string NextCandidate();
    // The key form of a text's normal form, cut to the normal form's length (empty when
    // nothing is left of the text).
    std::string KeyFormPrefix(const std::string &text);
    // Whether a key form of the keyword key begins with a prefix, answered by the key.
    bool Begins(const std::string &prefix, bool remember);
    // The count a "no" answer for the prefixes is kept under: the key's PrefixAnswersCount
    // at this scan's start and the PrefixStartCount of each. A term added moves it on only
    // for the prefixes in the slots of its forms' prefixes answered "no", so the other words
    // keep their answers from scan to scan.
    uint64_t CountOf(const std::string &prefix) const;
    uint64_t CountOf(const std::vector<std::string> &prefixes) const;
    static constexpr uint64_t kNotAsked = ~uint64_t(0);
    // Whether a phrase (or a spelling of one) begins a keyword; not remembered. `inPlace`:
    // whether its key form keys each character in place (it begins with the key form of any
    // start of the phrase).
    bool PhraseBegins(const std::string &phrase, bool &inPlace);
    // The prefix of Variants::equalPrefixes for a spelling (empty: none).
    std::string EqualPrefix(const std::string &spelling);
    struct Word;
    // Tries a candidate's spelling variants; false when no longer candidate can match.
    bool TryCandidate(const std::string &candidate);
    bool TryVariants(const std::string &candidate, Word *word);
    // True when no spelling of a phrase can begin a keyword, told from its first word's
    // heads alone (false: not known so).
    bool NoSpellingBegins(const std::string &phrase);
    std::string fSuffixScratch, fHyphenScratch;
    std::vector<std::string> fVariantScratch; // VariantsOf's spellings
    // Whether a phrase's spelling is known to be no term, from the forms under its head.
    bool PhraseAbsent(const std::string &spelling);
    // Adds a term an equal lookup found, unless its comparison form is in the found list.
    void AddFound(const TDBMBasicSimpKeyType &term, const std::string &form);
    // A candidate's spelling variants that begin a keyword, in the order they are tried, and
    // whether an unsuffixed one does (a longer candidate can still match).
    struct Variants {
        bool extensible = false;
        bool all = false;   // every variant begins a keyword: holds while the epoch does
        uint64_t count = 0; // CountOf(others) when taken
        std::vector<std::string> beginning;
        // A word's: for each spelling in `beginning`, the start of the key form an equal
        // lookup of it would look for, one byte past the text (the whole form when longer):
        // while no key form begins with it the term is absent and the lookup is not made.
        // Empty when the lookup is always made.
        std::vector<std::string> equalPrefixes;
        // A word's: for each spelling in `beginning`, the term an equal lookup found and its
        // comparison form, while the key's MatchStamp is `stamp` (0: not known).
        struct Found {
            uint64_t stamp = 0;
            TDBMBasicSimpKeyType term;
            std::string form;
        };
        std::vector<Found> found;
        // The key-form prefixes of the variants that began no keyword then: asked again
        // when the count moved on, the answer holds as long as none of them begins one now
        // (the "yes" answers hold while the epoch does), so the variants need not be made
        // again.
        std::vector<std::string> others;
    };
    // A phrase's head (see fHeads): whether its key-form prefix begins a keyword, kept
    // like a word's answers (`prefix` asked again when a "no" is stale; empty when the head
    // cannot answer for its phrases).
    struct Head {
        bool made = false;
        bool begins = false;
        uint64_t count = 0;
        std::string prefix;
    };
    // What is known of one word, kept from scan to scan under the word itself: one memo
    // lookup answers whether the word starts a candidate, what its spellings find and
    // whether its phrases can begin a keyword. Whether it starts one (its part before a
    // hyphen, or that with the suffix table applied, begins a keyword) holds, when yes,
    // while the epoch does and, when no, while the count is `startCount`; then the key is
    // asked again for `startPrefixes` alone.
    struct Word {
        bool starts = false;
        uint64_t startCount = 0;
        std::vector<std::string> startPrefixes;
        bool hasVariants = false;
        Variants variants;
        Head heads[2];          // the word followed by a blank, by a hyphen
        uint64_t triedScan = 0; // the scan that tried the word as a candidate, and its answer
        bool triedExtensible = false;
    };
    Word &WordOf(const std::string &word);
    // A word that starts no keyword, kept apart (fNoStart) at a fraction of a Word's room:
    // the count its answer was taken at and the start slots of its prefixes (one or two).
    struct NoStart {
        uint64_t count = 0;
        uint32_t slot[2] = {};
        uint8_t slots = 0;
    };
    uint64_t CountOf(const NoStart &n) const;
    ZorlTwoGenerationMemo<NoStart> fNoStart;
    bool StartsKeyword(const std::string &word);
    // True when the key's filter tells that no keyword begins with the word's start prefixes.
    bool NoKeywordStarts(const std::string &word);
    std::string fStartScratch, fStartPrefix;
    // The first word of the candidates being tried (its entry stays put while they are:
    // nothing else asks the word memo meanwhile), and the number of this scan.
    Word *fStartWord = nullptr;
    uint64_t fScanNumber = 0;
    // `word`: the candidate's entry when it is a single word, else null.
    const Variants &VariantsOf(const std::string &candidate, Word *word);
    Variants fPhraseVariants;   // a phrase's, which are not kept (see Phrase)
    std::string fPrefixScratch; // a phrase's key-form prefix (kept: no allocation a phrase)
    void DropCandidate();
    // The length of the buffered words joined by blanks.
    size_t BufferTextSize() const { return fBuffer.empty() ? 0 : fBufferChars + fBuffer.size() - 1; }
    void PushBack(std::string word);
    void PushFront(std::string word);
    std::string PopFront();
    // Keeps the memos from scan to scan while nothing they depend on changed.
    void KeepOrForgetPrefixes();

    TZorlDBContext *fDb = nullptr;
    TZorlDBMSimpKey *fKey = nullptr;
    TDBMRepeatingSimpKeyType *fTarget = nullptr;
    std::vector<std::string> *fFound = nullptr;
    std::string fText;
    size_t fPos = 0;
    int fAdded = 0;
    bool fEnd = false;
    bool fPendingBoundary = false;
    bool fHasPendingWord = false;
    std::string fPendingWord;
    std::deque<std::string> fBuffer;
    size_t fBufferChars = 0; // the characters of the buffered words
    // Phrases (candidates of more than one word) seldom come again, so what is learnt of them
    // is not kept: the memos hold single words, as many as the vocabulary has.
    static bool Phrase(const std::string &text) { return text.find(' ') != std::string::npos; }
    // The words, kept from scan to scan (see Word). A "yes" holds while the key's
    // PrefixAnswersEpoch stays fBeginsEpoch, a "no" while its CountOf is the one the answer
    // was taken at (fBeginsCount is the key's PrefixAnswersCount at this scan's start). A
    // term added to the key so only sends the "no" answers of words beginning like it back
    // to the key's own prefix memo, which forgets just the prefixes the new term begins: the
    // memos are never emptied for an addition, and a word costs the same however many terms
    // exist.
    ZorlTwoGenerationMemo<Word> fWords;
    uint64_t fBeginsCount = 0;
    uint64_t fBeginsEpoch = 0;
    // With the per-character collation, every spelling of a phrase begins with the text of
    // its first word (or the part of it before a hyphen) and the blank or hyphen after it,
    // and its key form with that head's: a phrase can begin a keyword only when its head
    // does, and most phrases are then answered without an index probe. The heads of the
    // first word are kept in its entry, the others (parts before a hyphen) here.
    ZorlTwoGenerationMemo<Head> fHeads;
    std::string fHeadKey; // the key of the last fHeads lookup
    bool HeadBegins(std::string_view head, char separator);
    bool HeadBegins(Head &h, std::string_view head, char separator);
    // Within one scan: whether a phrase tried before can be extended (trying it again adds
    // nothing: what it found is in the found list); a word keeps its own (Word::triedScan).
    std::unordered_map<std::string, bool> fTried;
    struct PrefixSource {
        const TZorlDBMSimpKey *key = nullptr;
        uint64_t files = 0;
        uint64_t fonts = 0;
        int16_t version = 0;
        int16_t setting1 = 0;
        int16_t setting2 = 0;
        uint64_t tables = 0; // a hash of the collation and case tables
        bool operator==(const PrefixSource &) const = default;
    } fPrefixSource;
    std::vector<std::string> fCandidate;
    bool fHasHeld = false;
    std::string fHeld;
    int fState = 0; // 0 open, 1 stopped at a boundary, 2 end of text
    bool fCandidateDead = false;
};
