// The native word index: word numbers in RefWord, hits in WordHit, the time stamp that ties
// the index to the header's modification time.
#include "database/native/TZorlRefWordIdx.h"
#include "kf_header.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "DBMStrHandler.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCacheBudget.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlHeaderRecord.h"
#include "kf_engine.h"

TDBM_IMPLEMENT_CLASS(TZorlRefWordIdx, TDBMRefWordIdx)

namespace {

void WordKey(uint8_t key[256], std::string_view word) {
    std::memset(key, ' ', 256);
    std::memcpy(key, word.data(), word.size() < 255 ? word.size() : 255);
}

void HitKey(uint8_t key[12], uint32_t word, uint32_t high, uint32_t rec) {
    KfPutBE32(key, word);
    KfPutBE32(key + 4, high);
    KfPutBE32(key + 8, rec);
}

} // namespace

TZorlRefWordIdx::TZorlRefWordIdx(TZorlDBContext *database, int refWordNo, int wordHitNo)
    : TDBMRefWordIdx(database ? database->GetModelDatabase() : nullptr), fDatabase(database),
      fRefWord(refWordNo), fWordHit(wordHitNo) {}

namespace {
// Opens a bracket of the database's transaction handler, `result` cleared first; the
// database's engine is then the current one.
void BeginBracket(TZorlDBContext *db, void (TDBMFileTransactionHandler::*begin)(int *result), int &result) {
    result = 0;
    (db->GetTransactionHandler()->*begin)(&result);
    ZorlUseEngine();
}
} // namespace

void TZorlRefWordIdx::BeginRead(int &result) {
    BeginBracket(fDatabase, &TDBMFileTransactionHandler::BeginRead, result);
}
void TZorlRefWordIdx::EndRead(int &result) {
    fDatabase->GetTransactionHandler()->EndRead(&result);
}
void TZorlRefWordIdx::BeginWrite(int &result) {
    BeginBracket(fDatabase, &TDBMFileTransactionHandler::BeginWrite, result);
}
void TZorlRefWordIdx::EndWrite(int &result) {
    fDatabase->GetTransactionHandler()->EndWrite(&result);
}

bool TZorlRefWordIdx::KeepWordNumbers() {
    // Words keep their numbers while the files stay open as this process last saw them (a
    // bracket that found another writer's changes opened them again); nothing is kept while
    // a rebuild works on the files.
    const size_t share = ZorlCacheShare();
    const bool keep = !fDatabase->IsRebuilding() && share != 0;
    if (!keep || fWordGeneration != fDatabase->FilesGeneration() || fWordNumbers.MemoryBytes() > share) {
        fWordNumbers.Clear();
        fAllWordsHeld = false;
        fWordGeneration = fDatabase->FilesGeneration();
    }
    return keep;
}

bool TZorlRefWordIdx::NoWordsYet() {
    const uint32_t entries = KfGetEntryCount(fRefWord);
    if (entries > 1 || KfLastError() != 0)
        return false;
    uint8_t stamp[256];
    WordKey(stamp, kStampWord);
    return entries == 0 || KfGetEqualKey(fRefWord, stamp) != 0;
}

int TZorlRefWordIdx::AddWord(uint32_t &number) {
    number = KfGetEntryCount(fRefWord) + 1;
    const int add = KfAddKey(fRefWord, fKey, number, 0);
    if (add)
        fAllWordsHeld = false;
    return add ? DBMEngineResult(add) : 0;
}

int TZorlRefWordIdx::GetWordNumber(const std::string &word, uint32_t &number) {
    int rc = 0;
    BeginRead(rc);
    if (rc)
        return rc;
    const bool keep = KeepWordNumbers();
    const uint32_t known = fWordNumbers.Find(word);
    if (known) {
        number = known;
    } else {
        WordKey(fKey, word);
        number = KfGetEqualKey(fRefWord, fKey);
    }
    EndRead(rc);
    if (number || rc) {
        if (number && keep && rc == 0 && !known)
            fWordNumbers.Insert(word, number);
        return rc;
    }
    BeginWrite(rc);
    if (rc)
        return rc;
    rc = AddWord(number);
    EndWrite(rc);
    // A new word comes again in the same import: its number is known without a lookup.
    if (!(rc == 0 && keep && fWordGeneration == fDatabase->FilesGeneration() &&
          fWordNumbers.Insert(word, number)))
        fAllWordsHeld = false;
    return rc;
}

int TZorlRefWordIdx::PostWords(const std::vector<FieldWord> &words, const TDBMRecNum &rec, bool add) {
    if (!add || words.empty())
        return TDBMRefWordIdx::PostWords(words, rec, add);
    // The steps GetWordNumber and AddPosting take for each word, in the same order, inside the
    // bracket the caller holds: each word is hashed once, and the held numbers' table slots,
    // then their words, are fetched ahead of the lookups.
    ZorlUseEngine();
    fHashes.resize(words.size());
    for (size_t i = 0; i < words.size(); ++i)
        fWordNumbers.PrefetchSlot(fHashes[i] = WordNumberMap::Hash(words[i].word));
    for (uint32_t hash : fHashes)
        fWordNumbers.PrefetchWord(hash);
    if (TDBMChangeLogMgr *log = fDatabase->GetChangeLogMgr())
        log->MarkIndexChanged(0);
    // Numbers held from an index that had no words yet are all its words: a word not held is
    // new without a lookup (in a new database, most of an import's lookups).
    if (KeepWordNumbers() && fWordNumbers.Size() == 0 && !fAllWordsHeld)
        fAllWordsHeld = NoWordsYet();
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i].word;
        const bool keep = KeepWordNumbers();
        uint32_t number = fWordNumbers.Find(word, fHashes[i]);
        if (!number) {
            WordKey(fKey, word);
            // A key holds a word's first 255 bytes: a longer word may share its key with a
            // word held under another text; and no word may take the stamp's key.
            if (!fAllWordsHeld || word.size() > 255 || word == kStampWord)
                number = KfGetEqualKey(fRefWord, fKey);
            if (!number) {
                if (int rc = AddWord(number))
                    return rc;
                if (!keep || !fWordNumbers.Insert(word, number, fHashes[i]))
                    fAllWordsHeld = false;
            } else if (keep) {
                fWordNumbers.Insert(word, number, fHashes[i]);
            }
        }
        uint8_t key[12];
        HitKey(key, number, uint32_t(words[i].fields >> 32), rec.Get());
        if (int rc = PostingAddResult(KfAddKey(fWordHit, key, uint32_t(words[i].fields) | 1u, 0)))
            return rc;
    }
    return 0;
}

template <class Change>
int TZorlRefWordIdx::ChangePosting(uint32_t word, const TDBMRecNum &rec, uint64_t fields, Change change) {
    int rc = 0;
    BeginWrite(rc);
    if (rc)
        return rc;
    uint8_t key[12];
    HitKey(key, word, uint32_t(fields >> 32), rec.Get());
    rc = change(key);
    if (TDBMChangeLogMgr *log = fDatabase->GetChangeLogMgr())
        log->MarkIndexChanged(0);
    EndWrite(rc);
    return rc;
}

int TZorlRefWordIdx::AddPosting(uint32_t word, const TDBMRecNum &rec, uint64_t fields) {
    return ChangePosting(word, rec, fields, [&](const uint8_t *key) {
        return PostingAddResult(KfAddKey(fWordHit, key, uint32_t(fields) | 1u, 0));
    });
}

int TZorlRefWordIdx::RemovePosting(uint32_t word, const TDBMRecNum &rec, uint64_t fields) {
    return ChangePosting(word, rec, fields, [&](const uint8_t *key) {
        if (KfDeleteKey(fWordHit, key) == 0 && KfLastError() == KF_DELETE_DUPLICATES)
            return kDBMEngineBase + KF_DELETE_DUPLICATES;
        return 0;
    });
}

int TZorlRefWordIdx::GetFirstPosting(uint32_t word, TDBMRecNum &rec, uint64_t &fields) {
    fHits.clear();
    fHitAt = 0;
    int rc = 0;
    BeginRead(rc);
    if (rc)
        return rc;
    uint8_t start[12];
    HitKey(start, word, 0, 0);
    // The word's keys in one walk over their leaves.
    struct Walk {
        uint32_t word;
        std::vector<Hit> *hits;
    } walk{word, &fHits};
    const KfKeyVisitor take = [](void *context, const uint8_t *key, uint32_t pos) {
        auto &w = *static_cast<Walk *>(context);
        if (KfGetBE32(key) != w.word)
            return false;
        w.hits->push_back({KfGetBE32(key + 8), pos, KfGetBE32(key + 4)});
        return true;
    };
    if (const int code = KfVisitKeysFrom(fWordHit, start, take, &walk); code != 0 && rc == 0)
        rc = DBMEngineResult(code);
    EndRead(rc);
    if (rc) {
        fHits.clear();
        return rc;
    }
    if (fHits.empty())
        return kZorlNoFirstRecord;
    // Keys run by high field word first: only a word held in fields past 31 can list a
    // record out of order or twice.
    auto byRecord = [](const Hit &a, const Hit &b) { return a.rec < b.rec; };
    const auto notAfter = [](const Hit &a, const Hit &b) { return b.rec <= a.rec; };
    if (std::adjacent_find(fHits.begin(), fHits.end(), notAfter) != fHits.end()) {
        std::stable_sort(fHits.begin(), fHits.end(), byRecord);
        size_t kept = 0;
        for (size_t i = 0; i < fHits.size(); ++i) {
            if (i + 1 < fHits.size() && fHits[i + 1].rec == fHits[i].rec)
                continue;
            fHits[kept++] = fHits[i];
        }
        fHits.resize(kept);
    }
    return GetNextPosting(word, rec, fields);
}

int TZorlRefWordIdx::GetNextPosting(uint32_t, TDBMRecNum &rec, uint64_t &fields) {
    if (fHitAt >= fHits.size())
        return kZorlNoNextRecord;
    const Hit &h = fHits[fHitAt++];
    rec = h.rec;
    fields = uint64_t(h.high) << 32 | h.low;
    return 0;
}

namespace {

// The word of a 255-byte word key: the bytes before its first two blanks (all of them when
// there are none); empty when no key was found. A walk over the whole vocabulary passes
// here once a word, so the word's own room is reused.
void WordOfKey(const uint8_t *key, uint32_t number, std::string &word) {
    word.clear();
    if (!number)
        return;
    const char *text = reinterpret_cast<const char *>(key);
    size_t length = 255;
    for (const char *p = text;
         (p = static_cast<const char *>(std::memchr(p, ' ', size_t(text + 254 - p))));) {
        if (p[1] == ' ') {
            length = size_t(p - text);
            break;
        }
        ++p;
    }
    word.assign(text, length);
}

} // namespace

const std::string &TZorlRefWordIdx::GetFirstWord(std::string &word, uint32_t &number) {
    ZorlUseEngine();
    number = frskey(fRefWord, fKey);
    WordOfKey(fKey, number, word);
    return word;
}

const std::string &TZorlRefWordIdx::GetNextWord(std::string &word, uint32_t &number) {
    ZorlUseEngine();
    number = KfGetNextKey(fRefWord, fKey);
    WordOfKey(fKey, number, word);
    return word;
}

size_t TZorlRefWordIdx::VocabularyBytes() const {
    return fVocabulary.text.capacity() + (fVocabulary.ends.capacity() + fVocabulary.numbers.capacity()) * 4;
}

bool TZorlRefWordIdx::VocabularyCurrent() {
    const Vocabulary &v = fVocabulary;
    // The vocabulary and the word numbers share the word index's one share of the budget.
    const size_t share = ZorlCacheShare();
    return v.current && !fDatabase->IsRebuilding() && share != 0 &&
           VocabularyBytes() + fWordNumbers.MemoryBytes() <= share &&
           v.generation == fDatabase->FilesGeneration() && v.stamp == KfGetNodeStamp(fRefWord);
}

bool TZorlRefWordIdx::GetWordText(WordText &words) {
    if (!VocabularyCurrent())
        return false;
    words = WordText{fVocabulary.text, fVocabulary.ends.data(), fVocabulary.numbers.data(),
                     fVocabulary.numbers.size()};
    return true;
}

void TZorlRefWordIdx::VisitWords(const WordVisitor &visit) {
    Vocabulary &v = fVocabulary;
    const size_t share = ZorlCacheShare();
    const bool keep = !fDatabase->IsRebuilding() && share != 0;
    const uint64_t generation = fDatabase->FilesGeneration(), stamp = KfGetNodeStamp(fRefWord);
    if (VocabularyCurrent()) {
        std::string_view text(v.text);
        for (size_t i = 0, start = 0; i < v.numbers.size(); start = v.ends[i++])
            visit(text.substr(start, v.ends[i] - start), v.numbers[i]);
        return;
    }
    v = Vocabulary{};
    ZorlUseEngine();
    if (keep) {
        // The copy holds an entry for each RefWord key: its tables take their room at once.
        const size_t words = KfGetEntryCount(fRefWord);
        if ((sizeof(uint32_t) * 2) * words + fWordNumbers.MemoryBytes() <= share) {
            v.ends.reserve(words);
            v.numbers.reserve(words);
        }
    }
    // One pass over RefWord's leaves, each walked from its bytes by the engine.
    struct Walk {
        TZorlRefWordIdx *self;
        const WordVisitor &visit;
        size_t share;
        bool fits;
        std::string word;
    } walk{this, visit, share, keep, {}};
    const int rc = KfVisitKeys(
        fRefWord,
        [](void *context, const uint8_t *key, uint32_t number) {
            Walk &w = *static_cast<Walk *>(context);
            WordOfKey(key, number, w.word);
            if (w.word.empty())
                return false;
            w.visit(w.word, number);
            if (w.fits) {
                Vocabulary &v = w.self->fVocabulary;
                v.text += w.word;
                v.ends.push_back(uint32_t(v.text.size()));
                v.numbers.push_back(number);
                if ((w.fits = w.self->VocabularyBytes() + w.self->fWordNumbers.MemoryBytes() <= w.share) ==
                    false)
                    v = Vocabulary{};
            }
            return true;
        },
        &walk);
    // A walk an error cut short leaves no copy that looks whole.
    const bool fits = walk.fits && rc == 0;
    if (fits) {
        v.generation = generation;
        v.stamp = stamp;
        v.current = true;
    }
}

int TZorlRefWordIdx::WriteStampTo(int refWordNo, uint32_t stamp) {
    uint8_t key[256];
    WordKey(key, kStampWord);
    KfDeleteKey(refWordNo, key);
    int rc = KfAddKey(refWordNo, key, stamp ? stamp : 1, 0);
    return rc;
}

int TZorlRefWordIdx::WriteStamp(uint32_t stamp) {
    ZorlUseEngine();
    return WriteStampTo(fRefWord, stamp);
}

int64_t TZorlRefWordIdx::ReadStamp() {
    int rc = 0;
    BeginRead(rc);
    if (rc)
        return rc;
    uint8_t key[256];
    WordKey(key, kStampWord);
    uint32_t pos = KfGetEqualKey(fRefWord, key);
    EndRead(rc);
    return pos;
}
