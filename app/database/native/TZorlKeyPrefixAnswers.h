// TZorlKeyPrefixAnswers: whether a key form of one term key's index begins with a prefix, as
// the keyword scan asks it of every word it reads: the answers remembered in two generations
// (counts and epochs telling their holders when an answer may have changed), the last index
// probes, the forms under a phrase's head and the filter of the forms' word starts, all kept
// in step as forms are added and dropped when one is removed or the files are opened again.
//
// Contract: every answer is exact (what a walk of the index would give); what is kept stays
// within the key's share of the cache budget (ZorlCacheBudget.h). User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/native/KeyStartFilter.h"
#include "database/native/ZorlTwoGenerationMemo.h"

class TZorlDBContext;

// A key form without the blanks that pad it to its full length: every padded form has one
// stem, so the stem names it in a cache at a fraction of the hashing.
inline std::string_view ZorlFormStem(const std::string &form) {
    // Eight blanks at a time: a form is mostly padding.
    size_t end = form.size();
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    while (end >= 8) {
        uint64_t word;
        std::memcpy(&word, form.data() + end - 8, 8);
        if (word != kBlanks)
            break;
        end -= 8;
    }
    while (end > 0 && form[end - 1] == ' ')
        --end;
    return std::string_view(form).substr(0, end);
}

class TZorlKeyPrefixAnswers {
public:
    static constexpr int kKeyFormLength = 255;

    // What the answers need of their key.
    class Owner {
    public:
        // Whether answers may be kept now (false while a rebuild runs or no budget is left);
        // forgets what the files opened again made stale.
        virtual bool KeepAnswers() = 0;
        // The engine number of the key's term index.
        virtual int TermIndexFile() const = 0;
        // A walk moved the index's current entry: the key's list position is lost.
        virtual void IndexWalked() = 0;

    protected:
        ~Owner() = default;
    };

    TZorlKeyPrefixAnswers(TZorlDBContext *database, Owner &owner);

    // The first key form of the term index at or after `keyForm` (false when none).
    bool FirstKeyFormAtLeast(const std::string &keyForm, std::string &found);
    // See TZorlDBMSimpKey: KeyFormBeginsWith, KeyFormsRefuse, KeyFormBeginsWithUnder,
    // KnownAbsentUnder, PrefixAnswersCount, PrefixStartCount, PrefixAnswersEpoch, ForgetProbes.
    bool KeyFormBeginsWith(const std::string &prefix, bool remember);
    bool KeyFormsRefuse(std::string_view prefix);
    bool KeyFormBeginsWithUnder(const std::string &prefix, size_t headLength);
    static constexpr size_t kHeadFormsMax = 256;
    bool KnownAbsentUnder(const std::string &prefix, size_t headLength);
    uint64_t PrefixAnswersCount();
    uint64_t PrefixAnswersEpoch();
    uint32_t StartCountAt(size_t slot) const { return fStartCounts.empty() ? 0 : fStartCounts[slot]; }
    static constexpr size_t kStartSlots = 1 << 16;
    static size_t StartSlot(std::string_view prefix) {
        // FNV-1a: prefixes are short and differ mostly in their last bytes.
        uint64_t h = 1469598103934665603ull;
        for (char c : prefix)
            h = (h ^ uint8_t(c)) * 1099511628211ull;
        return size_t(h ^ (h >> 29)) & (kStartSlots - 1);
    }
    static size_t PrefixAnswersPerGeneration();
    void ForgetProbes();

    // ---- for the key ----
    // The heap memory the answers keep (the start filter left out).
    size_t MemoryBytes() const;
    // Bounds the generations by the key's share of the budget.
    void SetLimit();
    // Forgets every answer (the files were opened again, or nothing may be kept).
    void Reset();
    // Before a key form is indexed, and before one is removed.
    void FormAdded(const std::string &form);
    void FormDeleted();
    // The head forms hold a form that was not added after all.
    void ForgetHeadForms();

private:
    // The first key form at or after `prefix`, from fProbes when one answers it.
    bool FirstKeyFormAtLeastMemo(const std::string &prefix, std::string &found);
    bool StartFilterCurrent();
    void ForgetPrefixAnswers();  // moves the count and the epoch on
    void PrefixAnswersDropped(); // moves the slots of the "no" answers dropped on

    TZorlDBContext *fDatabase;
    Owner &fOwner;
    static constexpr size_t kCacheNode = 48;   // a hash node and its bucket
    static constexpr size_t kPrefixEntry = 80; // a prefix answer: its node and a short key
    ZorlTwoGenerationMemo<bool> fPrefixCache;  // KeyFormBeginsWith
    size_t fLongestPrefix = 0;                 // of the prefixes ever cached
    uint64_t fPrefixAnswersCount = 0;          // see PrefixAnswersCount
    uint64_t fPrefixAnswersEpoch = 0;          // see PrefixAnswersEpoch
    // See PrefixStartCount: kStartSlots counts, empty until a term first moves one on.
    std::vector<uint32_t> fStartCounts;
    // The last index probes of KeyFormBeginsWith: the prefix, whether a key form lay at or
    // after it and which, and the index's node stamp then. A longer prefix that begins with a
    // probed one and is not after the form found has that same first form: the keyword scan
    // extends a candidate word by word, so most of its probes are answered here.
    struct Probe {
        std::string prefix;
        bool any = false;
        std::string found;
        uint64_t stamp = 0;
    };
    static constexpr size_t kProbeMemo = 16;
    std::array<Probe, kProbeMemo> fProbes;
    size_t fNextProbe = 0;
    std::string fFoundScratch;
    struct StemHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // The key forms beginning with a head (see KeyFormBeginsWithUnder): their stems
    // (ZorlFormStem) in index order, or `many` when the head begins more than kHeadFormsMax.
    // Dropped with the prefix answers; no more heads are kept once they hold their share of
    // the budget.
    struct HeadForms {
        bool many = false;
        std::vector<std::string> stems;
    };
    std::unordered_map<std::string, HeadForms, StemHash, std::equal_to<>> fHeadForms;
    std::string fLastHead;               // the head HeadFormsOf answered last
    HeadForms *fLastHeadForms = nullptr; // and its forms (null: none)
    size_t fHeadFormBytes = 0;
    size_t fLongestHead = 0;
    HeadForms *HeadFormsOf(std::string_view head);
    void HeadFormAdded(const std::string &form);
    // See KeyFormsRefuse: made from walks over the index, kept in step as forms are added,
    // made again when the files are opened again or it holds more starts than it was made for.
    KeyStartFilter fStartFilter;
    uint64_t fStartFilterGeneration = 0;
};
