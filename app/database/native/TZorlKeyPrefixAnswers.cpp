// The answers to whether a key form of a term key begins with a prefix, as the keyword scan
// asks them: remembered in two generations, kept in step as forms are added, and the probes,
// head forms and start filter that answer most of them without an index walk.
#include "database/native/TZorlKeyPrefixAnswers.h"

#include <algorithm>
#include <cstring>

#include "database/native/TZorlDBContext.h"
#include "database/native/ZorlCacheBudget.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlHeaderRecord.h"
#include "kf_engine.h"

TZorlKeyPrefixAnswers::TZorlKeyPrefixAnswers(TZorlDBContext *database, Owner &owner)
    : fDatabase(database), fOwner(owner) {
    fPrefixCache.KeepDropped(true); // see PrefixAnswersDropped
}

size_t TZorlKeyPrefixAnswers::MemoryBytes() const {
    // The start filter is not counted: a byte or two for each start of the key's forms, it
    // is what makes the other answers cheap, and going past the share forgets them all.
    return fPrefixCache.size() * kPrefixEntry + fPrefixCache.bucket_count() * sizeof(void *) +
           fStartCounts.capacity() * sizeof(uint32_t);
}

size_t TZorlKeyPrefixAnswers::PrefixAnswersPerGeneration() {
    return ZorlCacheShare() / 4 / kPrefixEntry;
}

void TZorlKeyPrefixAnswers::SetLimit() {
    fPrefixCache.SetLimit(PrefixAnswersPerGeneration());
}

void TZorlKeyPrefixAnswers::Reset() {
    fPrefixCache.Clear();
    ForgetPrefixAnswers();
}

bool TZorlKeyPrefixAnswers::FirstKeyFormAtLeast(const std::string &keyForm, std::string &found) {
    // Zero bytes after the prefix: every key form that begins with it is at or after it.
    uint8_t probe[kKeyFormLength + 1] = {};
    std::memcpy(probe, keyForm.data(), std::min<size_t>(keyForm.size(), kKeyFormLength));
    uint8_t key[kKeyFormLength + 1] = {};
    ZorlUseEngine();
    if (!KfGetKeyGreaterOrEqual(fOwner.TermIndexFile(), probe, key))
        return false;
    found.assign(reinterpret_cast<char *>(key), kKeyFormLength);
    return true;
}

void TZorlKeyPrefixAnswers::ForgetProbes() {
    for (Probe &p : fProbes)
        p.prefix.clear();
}

bool TZorlKeyPrefixAnswers::FirstKeyFormAtLeastMemo(const std::string &prefix, std::string &found) {
    if (!fOwner.KeepAnswers())
        return FirstKeyFormAtLeast(prefix, found);
    const uint64_t stamp = KfGetNodeStamp(fOwner.TermIndexFile());
    for (const Probe &p : fProbes) {
        if (p.stamp != stamp || p.prefix.empty() || p.prefix.size() > prefix.size() ||
            prefix.compare(0, p.prefix.size(), p.prefix) != 0)
            continue;
        // Nothing lies between the probed prefix and its first form; the longer prefix is at
        // or after the probed one, so when it is not after that form, that form is its first.
        if (!p.any)
            return false;
        if (p.found.compare(0, prefix.size(), prefix) >= 0) {
            found = p.found;
            return true;
        }
    }
    Probe &p = fProbes[fNextProbe];
    fNextProbe = (fNextProbe + 1) % kProbeMemo;
    p.any = FirstKeyFormAtLeast(prefix, found);
    p.prefix = KfLastError() == 0 ? prefix : std::string();
    p.found = found;
    p.stamp = stamp;
    return p.any;
}

bool TZorlKeyPrefixAnswers::StartFilterCurrent() {
    if (fDatabase->IsRebuilding() || ZorlCacheShare() == 0) {
        fStartFilter.Clear();
        fStartFilterGeneration = 0;
        return false;
    }
    if (fStartFilterGeneration == fDatabase->FilesGeneration() && !fStartFilter.Full())
        return !fStartFilter.Empty(); // empty: the walk failed, not tried again until reopened
    // The end bytes: those a blank and a hyphen key to, the padding and the end of a form.
    const TZorlHeaderBlock &h = fDatabase->Header();
    std::array<bool, 256> ends{};
    ends[0] = ends[uint8_t(' ')] = true;
    for (uint8_t c : {uint8_t(' '), uint8_t('-')})
        ends[h.collation[h.caseTable[c]]] = true;
    // Two walks over the index: one counts the starts, which the filter is sized for (with
    // room for as many again as the library grows), the other adds them.
    uint8_t probe[kKeyFormLength + 1] = {};
    uint8_t key[kKeyFormLength + 1] = {};
    auto walk = [&](auto &&each) {
        ZorlUseEngine();
        for (uint32_t n = KfGetKeyGreaterOrEqual(fOwner.TermIndexFile(), probe, key); n;
             n = KfGetNextKey(fOwner.TermIndexFile(), key))
            each(std::string_view(reinterpret_cast<const char *>(key), kKeyFormLength));
        return KfLastError() == 0;
    };
    fStartFilter.Reset(ends, 0);
    size_t starts = 0;
    bool ok = walk([&](std::string_view form) { starts += fStartFilter.StartsOf(form); });
    fStartFilter.Reset(ends, 2 * starts);
    ok = ok && walk([&](std::string_view form) { fStartFilter.Add(form); });
    fOwner.IndexWalked();
    fStartFilterGeneration = fDatabase->FilesGeneration();
    if (!ok)
        fStartFilter.Clear();
    return ok;
}

bool TZorlKeyPrefixAnswers::KeyFormsRefuse(std::string_view prefix) {
    return StartFilterCurrent() && fStartFilter.Refuses(prefix);
}

bool TZorlKeyPrefixAnswers::KeyFormBeginsWith(const std::string &prefix, bool remember) {
    const bool keep = fOwner.KeepAnswers() && remember;
    if (keep) {
        // An answer found in the old generation moves to the young one, which can drop the
        // old generation as an addition does.
        const uint64_t rotations = fPrefixCache.Rotations();
        const bool *known = fPrefixCache.Find(prefix);
        if (fPrefixCache.Rotations() != rotations)
            PrefixAnswersDropped();
        if (known)
            return *known;
    }
    std::string &found = fFoundScratch; // kept: a probe then allocates nothing
    bool begins = !KeyFormsRefuse(prefix) && FirstKeyFormAtLeastMemo(prefix, found) &&
                  found.compare(0, prefix.size(), prefix) == 0;
    if (keep) {
        const uint64_t rotations = fPrefixCache.Rotations();
        fPrefixCache.Emplace(prefix, begins);
        if (fPrefixCache.Rotations() != rotations)
            PrefixAnswersDropped();
        fLongestPrefix = std::max(fLongestPrefix, prefix.size());
    }
    return begins;
}

namespace {

// Compares a stem, as the blank-padded form it stands for, with `prefix` over the prefix's
// length: below 0 when the form's start sorts before the prefix, 0 when it begins with it.
int CompareStemStart(std::string_view stem, std::string_view prefix) {
    const size_t common = std::min(stem.size(), prefix.size());
    if (int c = std::memcmp(stem.data(), prefix.data(), common))
        return c;
    for (size_t i = common; i < prefix.size(); ++i)
        if (uint8_t(prefix[i]) != uint8_t(' '))
            return uint8_t(' ') < uint8_t(prefix[i]) ? -1 : 1;
    return 0;
}

// Index order of two stems: that of the padded forms.
bool StemBefore(std::string_view a, std::string_view b) {
    const int c = a.size() <= b.size() ? CompareStemStart(a, b) : -CompareStemStart(b, a);
    return c < 0;
}

} // namespace

TZorlKeyPrefixAnswers::HeadForms *TZorlKeyPrefixAnswers::HeadFormsOf(std::string_view head) {
    // The phrases of one first word, and the spellings of one phrase, ask under the same
    // head one after the other.
    if (fLastHeadForms && head == fLastHead)
        return fLastHeadForms;
    if (auto it = fHeadForms.find(head); it != fHeadForms.end()) {
        fLastHead = head;
        return fLastHeadForms = &it->second;
    }
    // One walk over the forms that begin with the head, stopped once there are too many.
    HeadForms forms;
    uint8_t probe[kKeyFormLength + 1] = {};
    std::memcpy(probe, head.data(), std::min<size_t>(head.size(), kKeyFormLength));
    uint8_t key[kKeyFormLength + 1] = {};
    ZorlUseEngine();
    for (uint32_t number = KfGetKeyGreaterOrEqual(fOwner.TermIndexFile(), probe, key);
         number && std::memcmp(key, head.data(), head.size()) == 0;
         number = KfGetNextKey(fOwner.TermIndexFile(), key)) {
        if (forms.stems.size() == kHeadFormsMax) {
            forms.many = true;
            forms.stems = {};
            break;
        }
        const std::string form(reinterpret_cast<const char *>(key), kKeyFormLength);
        forms.stems.emplace_back(ZorlFormStem(form));
    }
    if (KfLastError() != 0)
        return nullptr;
    size_t bytes = kCacheNode + head.size();
    for (const std::string &stem : forms.stems)
        bytes += sizeof(std::string) + (stem.size() > 15 ? stem.size() + 1 : 0);
    // Past their share the heads held stay and a new one is asked of the index: dropping
    // them all would have each read again from the index at every turn.
    if (fHeadFormBytes + bytes > ZorlCacheShare() / 8)
        return nullptr;
    fHeadFormBytes += bytes;
    fLongestHead = std::max(fLongestHead, head.size());
    fLastHead = head;
    return fLastHeadForms = &fHeadForms.emplace(std::string(head), std::move(forms)).first->second;
}

bool TZorlKeyPrefixAnswers::KeyFormBeginsWithUnder(const std::string &prefix, size_t headLength) {
    if (KeyFormsRefuse(prefix))
        return false;
    if (headLength == 0 || headLength > prefix.size() || !fOwner.KeepAnswers())
        return KeyFormBeginsWith(prefix, false);
    const HeadForms *forms = HeadFormsOf(std::string_view(prefix).substr(0, headLength));
    if (!forms || forms->many)
        return KeyFormBeginsWith(prefix, false);
    auto at = std::lower_bound(
        forms->stems.begin(), forms->stems.end(), prefix,
        [](const std::string &stem, const std::string &p) { return CompareStemStart(stem, p) < 0; });
    return at != forms->stems.end() && CompareStemStart(*at, prefix) == 0;
}

bool TZorlKeyPrefixAnswers::KnownAbsentUnder(const std::string &prefix, size_t headLength) {
    if (headLength == 0 || headLength > prefix.size() || !fOwner.KeepAnswers())
        return false;
    const HeadForms *forms = HeadFormsOf(std::string_view(prefix).substr(0, headLength));
    if (!forms || forms->many)
        return false;
    std::string_view stem(prefix);
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    auto at = std::lower_bound(forms->stems.begin(), forms->stems.end(), stem,
                               [](const std::string &a, std::string_view b) { return StemBefore(a, b); });
    return at == forms->stems.end() || *at != stem;
}

void TZorlKeyPrefixAnswers::HeadFormAdded(const std::string &form) {
    if (fHeadForms.empty())
        return;
    const std::string_view stem = ZorlFormStem(form);
    for (size_t n = 1, last = std::min(form.size(), fLongestHead); n <= last; ++n) {
        auto it = fHeadForms.find(std::string_view(form).substr(0, n));
        if (it == fHeadForms.end() || it->second.many)
            continue;
        std::vector<std::string> &stems = it->second.stems;
        auto at = std::lower_bound(stems.begin(), stems.end(), stem,
                                   [](const std::string &a, std::string_view b) { return StemBefore(a, b); });
        if (at != stems.end() && *at == stem)
            continue;
        if (stems.size() == kHeadFormsMax) {
            it->second.many = true;
            for (const std::string &gone : stems)
                fHeadFormBytes -= sizeof(std::string) + (gone.size() > 15 ? gone.size() + 1 : 0);
            stems = {};
            continue;
        }
        stems.emplace(at, stem);
        fHeadFormBytes += sizeof(std::string) + (stem.size() > 15 ? stem.size() + 1 : 0);
    }
}

void TZorlKeyPrefixAnswers::ForgetHeadForms() {
    fHeadForms = {};
    fLastHeadForms = nullptr;
    fHeadFormBytes = 0;
    fLongestHead = 0;
}

uint64_t TZorlKeyPrefixAnswers::PrefixAnswersCount() {
    if (!fOwner.KeepAnswers())
        ForgetPrefixAnswers();
    return fPrefixAnswersCount;
}

uint64_t TZorlKeyPrefixAnswers::PrefixAnswersEpoch() {
    if (!fOwner.KeepAnswers())
        ForgetPrefixAnswers();
    return fPrefixAnswersEpoch;
}

void TZorlKeyPrefixAnswers::ForgetPrefixAnswers() {
    ++fPrefixAnswersCount;
    ++fPrefixAnswersEpoch;
    ForgetHeadForms();
}

void TZorlKeyPrefixAnswers::PrefixAnswersDropped() {
    // A "no" answer dropped is no longer followed by FormAdded: the answers others took from
    // it must be asked again, and its slot's count says so (the other slots' answers hold).
    for (const auto &[prefix, begins] : fPrefixCache.TakeDropped()) {
        if (begins)
            continue;
        if (fStartCounts.empty())
            fStartCounts.assign(kStartSlots, 0);
        ++fStartCounts[StartSlot(prefix)];
    }
}

void TZorlKeyPrefixAnswers::FormAdded(const std::string &form) {
    HeadFormAdded(form);
    fStartFilter.Add(form);
    if (fPrefixCache.empty())
        return;
    // The prefixes of the new form that had no key form now have one (none is longer than
    // the longest prefix asked about). Answers taken from the others still hold.
    for (size_t n = 1, last = std::min(form.size(), fLongestPrefix); n <= last; ++n) {
        const std::string_view prefix = std::string_view(form).substr(0, n);
        if (const bool *known = fPrefixCache.Peek(prefix); known && !*known) {
            fPrefixCache.Erase(prefix);
            if (fStartCounts.empty())
                fStartCounts.assign(kStartSlots, 0);
            ++fStartCounts[StartSlot(prefix)];
        }
    }
}

void TZorlKeyPrefixAnswers::FormDeleted() {
    ForgetPrefixAnswers();
    fPrefixCache.Clear();
}
