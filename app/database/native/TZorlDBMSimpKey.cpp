// Term keys of the native database: normal and key forms, term records, lookups, positions,
// contains-search, storing and deleting terms, postings in RefSet.
#include "database/native/TZorlDBMSimpKey.h"
#include "kf_header.h"

#include <algorithm>
#include <cstring>

#include "DBMStrHandler.h"
#include "database/model/TDBMDataBase.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCacheBudget.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlHeaderRecord.h"
#include "database/native/ZorlRecords.h"
#include "kf_engine.h"

TDBM_IMPLEMENT_CLASS(TZorlDBMSimpKey, TDBMSimpKey)
TDBM_IMPLEMENT_CLASS(TZorlDBMJournalSimpKey, TZorlDBMSimpKey)
TDBM_IMPLEMENT_CLASS(TZorlDBMPubDateSimpKey, TZorlDBMSimpKey)

bool IsKeyStyleCode(uint8_t c) {
    switch (c) {
    case 22:
    case 19:
    case 20:
    case 25:
    case 2:
    case 4:
    case 21:
    case 23:
    case 16:
    case 17:
    case 10:
    case 3:
    case 7:
        return true;
    default:
        return false;
    }
}

namespace {

// Removes the style codes (not font switches) unless they follow a code 5.
void RemoveControlCodes(std::string &s) {
    if (std::none_of(s.begin(), s.end(), [](char c) { return IsKeyStyleCode(uint8_t(c)); }))
        return;
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        uint8_t c = uint8_t(s[i]);
        if (IsKeyStyleCode(c) && !(i > 0 && uint8_t(s[i - 1]) == 5))
            continue;
        out.push_back(char(c));
    }
    s.swap(out);
}

void Trim(std::string &s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    size_t e = s.find_last_not_of(' ');
    s = s.substr(b, e - b + 1);
}

void CollapseAll(std::string &s, const char *from, const char *to) {
    size_t n = std::strlen(from);
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p))
        s.replace(p, n, to);
}

bool HasStyleCodes(const std::string &codes) {
    for (char ch : codes) {
        uint8_t c = uint8_t(ch);
        if (c == 5 || c == 6 || (IsKeyStyleCode(c) && c != 10))
            return true;
    }
    return false;
}

} // namespace

// ---- construction and binding ----

TZorlDBMSimpKey::TZorlDBMSimpKey(TZorlDBContext *database, int keyKind, int equalsHandling)
    : fDatabase(database), fKeyKind(keyKind), fEquals(equalsHandling != 0) {
    fPrefixCache.KeepDropped(true); // see PrefixAnswersDropped
    fFlagA = 1;
    fFlagB = 1;
    switch (keyKind) {
    case 8:
        fTermKind = kZorlRecAuthorTerm;
        break;
    case 2:
        fTermKind = kZorlRecKeywordTerm;
        break;
    case 3:
        fTermKind = kZorlRecJournalTerm;
        break;
    case 6:
        fTermKind = kZorlRecPubYearTerm;
        break;
    default:
        fTermKind = kZorlRecAuthorTerm;
    }
}

TZorlDBMSimpKey::~TZorlDBMSimpKey() {
    delete[] fBuffer;
}

void TZorlDBMSimpKey::Bind(int seqIndex, int dataFile, int termIndex, int refSet) {
    fSeqIndex = seqIndex;
    fDataFile = dataFile;
    fTermIndex = termIndex;
    fRefSet = refSet;
    fCursorPos = -1;
}

void TZorlDBMSimpKey::Begin(bool write, int &rc) {
    rc = 0;
    TDBMFileTransactionHandler *h = fDatabase->GetTransactionHandler();
    if (write)
        h->BeginWrite(&rc);
    else
        h->BeginRead(&rc);
    if (rc == 0)
        ZorlUseEngine();
}

void TZorlDBMSimpKey::End(bool write, int &rc) {
    TDBMFileTransactionHandler *h = fDatabase->GetTransactionHandler();
    if (write)
        h->EndWrite(&rc);
    else
        h->EndRead(&rc);
}

void TZorlDBMSimpKey::LogKeyChange() {
    if (TDBMChangeLogMgr *log = fDatabase->GetChangeLogMgr())
        log->MarkIndexChanged(fKeyKind);
    fCursorPos = -1;
}

// ---- text forms ----

std::string TZorlDBMSimpKey::ToCodes(const TDBMString &text) {
    std::string s = text.GetString();
    return fDatabase->GetStrHandler().RTFToCodes(s, 1);
}

TDBMString TZorlDBMSimpKey::FromCodes(const std::string &codes) {
    if (!HasStyleCodes(codes))
        return TDBMString(codes);
    std::string out;
    fDatabase->GetStrHandler().CodesToRTF(codes, out);
    return TDBMString(out);
}

void TZorlDBMSimpKey::ApplyNormalForm(std::string &s) {
    bool keepPunctuation = false;
    if (fEquals) {
        RemoveControlCodes(s);
        Trim(s);
        keepPunctuation = !s.empty() && s[0] == '=';
    }
    // Collapsing starts only where a blank follows a full stop, a blank or (when commas
    // collapse) a comma.
    auto collapsible = [&] {
        for (size_t i = 1; i < s.size(); ++i)
            if (s[i] == ' ' && (s[i - 1] == '.' || s[i - 1] == ' ' || (fCollapseCommas && s[i - 1] == ',')))
                return true;
        return false;
    };
    if (!keepPunctuation && collapsible()) {
        for (bool changed = true; changed;) {
            std::string before = s;
            if (fCollapseCommas)
                CollapseAll(s, ", ", ",");
            CollapseAll(s, ". ", ".");
            CollapseAll(s, "  ", " ");
            changed = before != s;
        }
    }
    // Font switches to fonts the table no longer names are dropped with their end code.
    const DBMStrHandler &strings = fDatabase->GetStrHandler();
    for (size_t i = s.find(char(5)); i != std::string::npos && i + 1 < s.size(); ++i) {
        if (uint8_t(s[i]) != 5 || (i > 0 && uint8_t(s[i - 1]) == 5))
            continue;
        int font = int(uint8_t(s[i + 1])) - 1;
        bool empty =
            font < 0 || font >= strings.GetFontCount() || strings.FontTable().At(font).faceName.empty();
        if (!empty)
            continue;
        s.erase(i, 2);
        size_t end = s.find(char(6), i);
        if (end != std::string::npos)
            s.erase(end, 1);
        --i;
    }
    RemoveControlCodes(s);
    Trim(s);
}

void TZorlDBMSimpKey::MakeKeyForm(std::string &s) {
    const TZorlHeaderBlock &h = fDatabase->Header();
    std::string text = s;
    if (h.version > 899 && fEquals && !text.empty() && text[0] == '=')
        text.erase(0, 1);
    char buffer[1100];
    size_t n = std::min<size_t>(text.size(), kKeyFormLength);
    std::memcpy(buffer, text.data(), n);
    // The per-character collation keys in place; the others write a key of their own length.
    std::memset(buffer + n, 0, h.setting1 == 0 ? 1 : sizeof buffer - n);
    MakeSortKey(buffer, 1024, h);
    size_t len = strnlen(buffer, kKeyFormLength);
    std::string form(buffer, len);
    if (h.setting1 != 0) {
        for (int i = 0; i < 2 && form.size() < size_t(kKeyFormLength); ++i)
            form.push_back(char(1));
    }
    form.resize(kKeyFormLength, ' ');
    s.swap(form);
}

bool TZorlDBMSimpKey::InPlaceKeyPrefix(std::string_view text, std::string &prefix) {
    const TZorlHeaderBlock &h = fDatabase->Header();
    if (h.setting1 != 0 || text.empty() || text.front() == ' ' || text.back() == ' ' || text.front() == '=')
        return false;
    // What ApplyNormalForm would change: codes (all below a blank), and a blank after a full
    // stop, a blank or (when commas collapse) a comma.
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = uint8_t(text[i]);
        if (c < 0x20)
            return false;
        if (c == ' ' && (text[i - 1] == '.' || text[i - 1] == ' ' || (fCollapseCommas && text[i - 1] == ',')))
            return false;
    }
    // MakeKeyForm: each byte through the case and collation tables, the form ending at the
    // first zero the tables give and padded with blanks.
    const size_t n = std::min<size_t>(text.size(), kKeyFormLength);
    prefix.resize(n);
    bool ended = false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t key = h.collation[h.caseTable[uint8_t(text[i])]];
        ended = ended || key == 0;
        prefix[i] = ended ? ' ' : char(key);
    }
    return true;
}

int TZorlDBMSimpKey::NormalKeyForm(const TDBMString &text, std::string &keyForm) {
    keyForm = ToCodes(text);
    ApplyNormalForm(keyForm);
    if (keyForm.empty())
        return kZorlEmptyText;
    MakeKeyForm(keyForm);
    return 0;
}

void TZorlDBMSimpKey::NormaliseTermText(TDBMString &text) {
    std::string codes = ToCodes(text);
    ApplyNormalForm(codes);
    text = FromCodes(codes);
}

std::string TZorlDBMSimpKey::TermCompareForm(const TDBMString &text) {
    std::string form = ToCodes(text);
    ApplyNormalForm(form);
    MakeKeyForm(form);
    return form;
}

int TZorlDBMSimpKey::CompareTermTexts(TDBMString a, TDBMString b, int bytes) {
    const std::string ka = TermCompareForm(a), kb = TermCompareForm(b);
    int n = std::clamp(bytes, 0, kKeyFormLength);
    int c = std::memcmp(ka.data(), kb.data(), size_t(n));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- term records ----

namespace {

// A key form without the blanks that pad it to its full length: every padded form has one
// stem, so the stem names it in the form cache at a fraction of the hashing.
std::string_view FormStem(const std::string &form) {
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

} // namespace

size_t TZorlDBMSimpKey::CacheBytes() const {
    // The values' own heap memory as charged when they were kept, and the room of the maps.
    return fCacheBytes + fTermTexts.MemoryBytes() + fRecordCache.MemoryBytes() +
           fFormCache.size() * kCacheNode + fFormCache.bucket_count() * sizeof(void *) + PrefixCacheBytes();
}

size_t TZorlDBMSimpKey::PrefixCacheBytes() const {
    // The start filter is not counted: a byte or two for each start of the key's forms, it
    // is what makes the other answers cheap, and going past the share forgets them all.
    return fPrefixCache.size() * kPrefixEntry + fPrefixCache.bucket_count() * sizeof(void *) +
           fStartCounts.capacity() * sizeof(uint32_t);
}

size_t TZorlDBMSimpKey::PrefixAnswersPerGeneration() {
    return ZorlCacheShare() / 4 / kPrefixEntry;
}

bool TZorlDBMSimpKey::CacheCurrent() {
    const bool rebuilding = fDatabase->IsRebuilding();
    const size_t share = ZorlCacheShare();
    // The prefix answers keep at most half the share, in two generations (they are asked of
    // every word an import scans, so a vocabulary larger than they hold drops its rare words,
    // not the common ones); the terms and records the rest.
    fPrefixCache.SetLimit(PrefixAnswersPerGeneration());
    if (rebuilding || share == 0 || fTermCacheGeneration != fDatabase->FilesGeneration()) {
        if (fCacheBytes || fTermTexts.size() || fRecordCache.size() || !fFormCache.empty())
            ForgetTermCaches();
        fPrefixCache.Clear();
        fAbsentForm.clear();
        fTermCacheGeneration = fDatabase->FilesGeneration();
        ForgetPrefixAnswers();
    } else if (CacheBytes() > ZorlKeyCacheShare(KfGetEntryCount(fTermIndex))) {
        // Too much kept: the terms read since the last time become the old generation (the
        // terms read again from it come back), the old one and the records read are dropped;
        // what the index answered still holds. The texts of the terms a library's references
        // name most stay however many terms it has.
        fTermTexts.Age();
        ForgetRecordCaches();
    }
    return !rebuilding && share != 0;
}

void TZorlDBMSimpKey::ForgetTermCaches() {
    fTermTexts.Clear();
    ForgetRecordCaches();
}

void TZorlDBMSimpKey::ForgetRecordCaches() {
    fRecordCache.clear();
    // Assigning an empty map gives its buckets back as well.
    fFormCache = {};
    fCacheBytes = 0;
    fAbsentForm.clear();
}

bool TZorlDBMSimpKey::KnownAbsent(const std::string &form) {
    return CacheCurrent() && !fAbsentForm.empty() && form == fAbsentForm &&
           KfGetNodeStamp(fTermIndex) == fAbsentStamp;
}

int TZorlDBMSimpKey::ReadTermRecord(TDBMSimpSynonyms &synonyms, uint32_t term, int &count, int &highest) {
    count = 0;
    highest = 0;
    const bool keep = CacheCurrent();
    const uint8_t *p = nullptr;
    int length = 0;
    if (const CachedRecord *cached = fRecordCache.find(term)) {
        p = cached->bytes.data();
        length = int(cached->bytes.size());
    } else {
        ZorlUseEngine();
        if (ReadDataRecord(fSeqIndex, fDataFile, term, fBuffer, fBufferSize, length) != 0)
            return kZorlTermReadFailed;
        p = reinterpret_cast<const uint8_t *>(fBuffer);
        if (keep && fRememberRecords) {
            fRecordCache[term] = CachedRecord{std::vector<uint8_t>(p, p + length), {}, {}, 0};
            fCacheBytes += size_t(length);
        }
    }
    if (length < 7)
        return kZorlNotTermRecord;
    uint32_t number = KfGet32(p);
    if (number != term || p[4] != fTermKind)
        return kZorlNotTermRecord;
    int n = p[5];
    highest = p[6];
    int pos = 7;
    synonyms.DeleteAll();
    int slot = 0;
    for (int i = 0; i < n; ++i) {
        if (pos >= length)
            return kZorlNotTermRecord;
        int attribute = p[pos++];
        const void *zero = std::memchr(p + pos, 0, size_t(length - pos));
        if (!zero)
            return kZorlNotTermRecord;
        size_t len = size_t(static_cast<const uint8_t *>(zero) - (p + pos));
        std::string text(reinterpret_cast<const char *>(p + pos), len);
        pos += int(len) + 1;
        int target = fByAttribute ? attribute : slot++;
        if (text.empty() || target >= TDBMSimpSynonyms::kSlots)
            continue;
        auto &s = synonyms.GetSlot(target);
        if (!s)
            s = std::make_unique<TDBMBasicSimpKeyType>();
        s->SetText(TDBMString(text));
        s->SetTermAttribute(attribute);
        s->SetTermNumber(term);
        s->SetEmpty(0);
        count = std::max(count, target + 1);
    }
    return 0;
}

int TZorlDBMSimpKey::WriteTermRecord(TDBMSimpSynonyms &synonyms, uint32_t term, int highest, bool justAdded) {
    ForgetTerm(term);
    int budget = 74;
    for (int i = 0; i < synonyms.GetSlotEnd(); ++i)
        if (auto &s = synonyms.GetSlot(i))
            budget += int(s->GetText().size()) + 2;
    if (EnsureBuffer(fBuffer, fBufferSize, budget))
        return kZorlTermTooLarge;
    std::memset(fBuffer, 0, size_t(budget));
    uint8_t *p = reinterpret_cast<uint8_t *>(fBuffer);
    KfPut32(p, term);
    p[4] = fTermKind;
    p[6] = uint8_t(highest);
    int pos = 7, n = 0;
    for (int i = 0; i < synonyms.GetSlotEnd(); ++i) {
        auto &s = synonyms.GetSlot(i);
        if (!s || s->GetText().empty())
            continue;
        const std::string &t = s->GetText();
        if (pos + int(t.size()) + 2 >= budget)
            return kZorlTermTooLarge;
        p[pos++] = uint8_t(fByAttribute ? i : s->GetTermAttribute());
        std::memcpy(p + pos, t.data(), t.size());
        pos += int(t.size()) + 1;
        ++n;
    }
    if (n > 255)
        return kZorlTermTooLarge;
    p[5] = uint8_t(n);
    // A term just stored is usually looked up next: keep what is written (the write
    // scrambles the buffer in place).
    std::vector<uint8_t> written;
    if (CacheCurrent())
        written.assign(p, p + pos + 1);
    ZorlUseEngine();
    if (justAdded ? RewriteAddedRecord(fDataFile, fBuffer, term, pos + 1)
                  : WriteDataRecord(fSeqIndex, fDataFile, fBuffer, term, pos + 1))
        return kZorlTermWriteFailed;
    if (!written.empty()) {
        fCacheBytes += written.size();
        fRecordCache[term] = CachedRecord{std::move(written), {}, {}, 0};
    }
    return 0;
}

int TZorlDBMSimpKey::MatchSynonym(TDBMSimpSynonyms &synonyms, int count, const std::string &keyForm, int n) {
    for (int i = 0; i < count && i < synonyms.GetSlotEnd(); ++i) {
        auto &s = synonyms.GetSlot(i);
        if (!s || s->GetText().empty())
            continue;
        std::string form = s->GetText();
        MakeKeyForm(form);
        if (std::memcmp(form.data(), keyForm.data(), size_t(std::min(n, kKeyFormLength))) == 0)
            return i;
    }
    return -1;
}

int TZorlDBMSimpKey::MatchTermText(TDBMRecNum &term, TDBMString &text, int &attribute, int n) {
    if (term.Get() == 0)
        return kZorlNoSuchTerm;
    std::string keyForm = text.GetString();
    keyForm.resize(kKeyFormLength, ' ');
    // A whole key form matched in this record before gives the same synonym again.
    const bool whole = n == kKeyFormLength;
    if (whole && CacheCurrent()) {
        const CachedRecord *memo = fRecordCache.find(term.Get());
        if (memo && !memo->matchForm.empty() && memo->matchForm == FormStem(keyForm)) {
            text = memo->matchText;
            attribute = memo->matchAttribute;
            return 0;
        }
    }
    TDBMSimpSynonyms synonyms;
    int count = 0, highest = 0;
    if (int rc = ReadTermRecord(synonyms, term, count, highest)) {
        return rc;
    }
    int i = MatchSynonym(synonyms, count, keyForm, n);
    if (i < 0) {
        term = 0;
        return kZorlNoMatch;
    }
    text = FromCodes(synonyms.GetSlot(i)->GetText());
    attribute = synonyms.GetSlot(i)->GetTermAttribute();
    if (CachedRecord *memo = whole ? fRecordCache.find(term.Get()) : nullptr) {
        // Without its padding: the stem names the padded form, at a tenth of the room.
        memo->matchForm = std::string(FormStem(keyForm));
        fCacheBytes += memo->matchForm.size() + text.GetString().size();
        memo->matchText = text;
        memo->matchAttribute = attribute;
    }
    return 0;
}

int TZorlDBMSimpKey::FillTermFromRecord(TDBMBasicSimpKeyType &term, const TDBMRecNum &termNumber) {
    if (termNumber.Get() == 0)
        return 0;
    TDBMSimpSynonyms synonyms;
    int count = 0, highest = 0;
    int rc = ReadTermRecord(synonyms, termNumber, count, highest);
    if (rc) {
        term.SetEmpty(1);
        return rc;
    }
    TDBMBasicSimpKeyType *found = nullptr;
    for (int i = 0; i < synonyms.GetSlotEnd() && !found; ++i) {
        auto &s = synonyms.GetSlot(i);
        if (s && s->GetTermAttribute() == term.GetTermAttribute())
            found = s.get();
    }
    for (int i = 0; i < synonyms.GetSlotEnd() && !found; ++i)
        if (auto &s = synonyms.GetSlot(i); s && !s->GetText().empty())
            found = s.get();
    if (!found) {
        term.SetEmpty(1);
        return kZorlNoMatch;
    }
    term.SetText(found->GetText());
    term.SetTermAttribute(found->GetTermAttribute());
    term.SetTermNumber(termNumber);
    term.SetEmpty(0);
    return 0;
}

bool TZorlDBMSimpKey::FirstKeyFormAtLeast(const std::string &keyForm, std::string &found) {
    // Zero bytes after the prefix: every key form that begins with it is at or after it.
    uint8_t probe[kKeyFormLength + 1] = {};
    std::memcpy(probe, keyForm.data(), std::min<size_t>(keyForm.size(), kKeyFormLength));
    uint8_t key[kKeyFormLength + 1] = {};
    ZorlUseEngine();
    if (!KfGetKeyGreaterOrEqual(fTermIndex, probe, key))
        return false;
    found.assign(reinterpret_cast<char *>(key), kKeyFormLength);
    return true;
}

void TZorlDBMSimpKey::ForgetProbes() {
    for (Probe &p : fProbes)
        p.prefix.clear();
}

bool TZorlDBMSimpKey::FirstKeyFormAtLeastMemo(const std::string &prefix, std::string &found) {
    if (!CacheCurrent())
        return FirstKeyFormAtLeast(prefix, found);
    const uint64_t stamp = KfGetNodeStamp(fTermIndex);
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

bool TZorlDBMSimpKey::StartFilterCurrent() {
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
        for (uint32_t n = KfGetKeyGreaterOrEqual(fTermIndex, probe, key); n;
             n = KfGetNextKey(fTermIndex, key))
            each(std::string_view(reinterpret_cast<const char *>(key), kKeyFormLength));
        return KfLastError() == 0;
    };
    fStartFilter.Reset(ends, 0);
    size_t starts = 0;
    bool ok = walk([&](std::string_view form) { starts += fStartFilter.StartsOf(form); });
    fStartFilter.Reset(ends, 2 * starts);
    ok = ok && walk([&](std::string_view form) { fStartFilter.Add(form); });
    fCursorPos = -1;
    fStartFilterGeneration = fDatabase->FilesGeneration();
    if (!ok)
        fStartFilter.Clear();
    return ok;
}

bool TZorlDBMSimpKey::KeyFormsRefuse(std::string_view prefix) {
    return StartFilterCurrent() && fStartFilter.Refuses(prefix);
}

bool TZorlDBMSimpKey::KeyFormBeginsWith(const std::string &prefix, bool remember) {
    const bool keep = CacheCurrent() && remember;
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

TZorlDBMSimpKey::HeadForms *TZorlDBMSimpKey::HeadFormsOf(std::string_view head) {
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
    for (uint32_t number = KfGetKeyGreaterOrEqual(fTermIndex, probe, key);
         number && std::memcmp(key, head.data(), head.size()) == 0; number = KfGetNextKey(fTermIndex, key)) {
        if (forms.stems.size() == kHeadFormsMax) {
            forms.many = true;
            forms.stems = {};
            break;
        }
        const std::string form(reinterpret_cast<const char *>(key), kKeyFormLength);
        forms.stems.emplace_back(FormStem(form));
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

bool TZorlDBMSimpKey::KeyFormBeginsWithUnder(const std::string &prefix, size_t headLength) {
    if (KeyFormsRefuse(prefix))
        return false;
    if (headLength == 0 || headLength > prefix.size() || !CacheCurrent())
        return KeyFormBeginsWith(prefix, false);
    const HeadForms *forms = HeadFormsOf(std::string_view(prefix).substr(0, headLength));
    if (!forms || forms->many)
        return KeyFormBeginsWith(prefix, false);
    auto at = std::lower_bound(
        forms->stems.begin(), forms->stems.end(), prefix,
        [](const std::string &stem, const std::string &p) { return CompareStemStart(stem, p) < 0; });
    return at != forms->stems.end() && CompareStemStart(*at, prefix) == 0;
}

bool TZorlDBMSimpKey::KnownAbsentUnder(const std::string &prefix, size_t headLength) {
    if (headLength == 0 || headLength > prefix.size() || !CacheCurrent())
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

void TZorlDBMSimpKey::HeadFormAdded(const std::string &form) {
    if (fHeadForms.empty())
        return;
    const std::string_view stem = FormStem(form);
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

void TZorlDBMSimpKey::ForgetHeadForms() {
    fHeadForms = {};
    fLastHeadForms = nullptr;
    fHeadFormBytes = 0;
    fLongestHead = 0;
}

void TZorlDBMSimpKey::ForgetForm(const std::string &form) {
    if (auto it = fFormCache.find(FormStem(form)); it != fFormCache.end())
        fFormCache.erase(it);
}

uint64_t TZorlDBMSimpKey::PrefixAnswersCount() {
    if (!CacheCurrent())
        ForgetPrefixAnswers();
    return fPrefixAnswersCount;
}

uint64_t TZorlDBMSimpKey::PrefixAnswersEpoch() {
    if (!CacheCurrent())
        ForgetPrefixAnswers();
    return fPrefixAnswersEpoch;
}

void TZorlDBMSimpKey::ForgetPrefixAnswers() {
    ++fPrefixAnswersCount;
    ++fPrefixAnswersEpoch;
    ForgetHeadForms();
}

void TZorlDBMSimpKey::PrefixAnswersDropped() {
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

void TZorlDBMSimpKey::FormAdded(const std::string &form) {
    ForgetForm(form);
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

void TZorlDBMSimpKey::FormDeleted(const std::string &form) {
    ForgetPrefixAnswers();
    ForgetForm(form);
    fPrefixCache.Clear();
}

// ---- positions and lookups ----

int TZorlDBMSimpKey::GetTermCount() {
    int rc = 0;
    Begin(false, rc);
    if (rc)
        return 0;
    int n = int(KfGetEntryCount(fTermIndex));
    End(false, rc);
    return n;
}

void TZorlDBMSimpKey::SeekPosition(int position, std::string &keyForm, uint32_t &term) {
    uint8_t key[kKeyFormLength + 1] = {};
    uint32_t found = 0;
    if (fCursorPos < 0 || std::abs(position - fCursorPos) > 50) {
        uint8_t start[kKeyFormLength + 1] = {};
        found = KfGetKeyAtOffset(fTermIndex, start, position, key);
    } else {
        std::memcpy(key, fCursorKey.data(), kKeyFormLength);
        found = 1;
        for (int at = fCursorPos; at != position && found;) {
            uint8_t next[kKeyFormLength + 1] = {};
            found =
                at < position ? KfGetKeyGreater(fTermIndex, key, next) : KfGetKeyLess(fTermIndex, key, next);
            if (found) {
                std::memcpy(key, next, kKeyFormLength);
                at += at < position ? 1 : -1;
            }
        }
        if (fCursorPos == position)
            found = KfGetEqualKey(fTermIndex, key);
    }
    if (found) {
        keyForm.assign(reinterpret_cast<char *>(key), kKeyFormLength);
        term = found;
        fCursorPos = position;
        fCursorKey = keyForm;
    } else {
        term = 0;
        fCursorPos = -1;
    }
}

int TZorlDBMSimpKey::GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) {
    TDBMBasicSimpKeyType term;
    int rc = GetTermAt(position, term);
    if (rc == 0) {
        text = term.GetText();
        termNumber = term.GetTermNumber();
    }
    return rc;
}

int TZorlDBMSimpKey::GetTermAt(int position, TDBMBasicSimpKeyType &term) {
    return InTransaction(false, [&] {
        int rc = 0;
        std::string keyForm;
        uint32_t number = 0;
        SeekPosition(position, keyForm, number);
        TDBMRecNum n(number);
        TDBMString text(keyForm);
        int attribute = 0;
        rc = MatchTermText(n, text, attribute, kKeyFormLength);
        if (rc == 0) {
            term.SetText(text);
            term.SetTermNumber(n);
            term.SetTermAttribute(attribute);
        }
        term.SetEmpty(rc != 0);
        return rc;
    });
}

int TZorlDBMSimpKey::Lookup(TDBMString &text, TDBMRecNum &termNumber, int &attribute, char mode) {
    return InTransaction(false, [&] {
        int rc = 0;
        TDBMString original = text;
        std::string keyForm;
        rc = NormalKeyForm(text, keyForm);
        if (rc == 0) {
            uint8_t found[kKeyFormLength + 1] = {};
            uint32_t number = 0;
            bool matched = false;
            if (mode == 'E') {
                // Reference IDs keep their index entries in step with the references themselves,
                // past this class: only term lists remember their forms.
                const bool keep = CacheCurrent() && fKeyKind != TDBMDataBase::kKeyRefIDs;
                auto cached = keep ? fFormCache.find(FormStem(keyForm)) : fFormCache.end();
                if (cached != fFormCache.end()) {
                    number = cached->second.number;
                    if (cached->second.matchStamp == fMatchStamp) {
                        text = cached->second.text;
                        attribute = cached->second.attribute;
                        matched = true;
                    }
                } else {
                    number = KfGetEqualKey(fTermIndex, reinterpret_cast<const uint8_t *>(keyForm.data()));
                    if (number && keep &&
                        fFormCache.emplace(std::string(FormStem(keyForm)), CachedForm{number}).second)
                        fCacheBytes += FormStem(keyForm).size();
                    if (!number && keep && KfLastError() == 0) {
                        fAbsentForm = keyForm;
                        fAbsentStamp = KfGetNodeStamp(fTermIndex);
                    }
                }
                termNumber = number;
                if (!matched) {
                    text = TDBMString(keyForm);
                    rc = MatchTermText(termNumber, text, attribute, kKeyFormLength);
                    // The match holds until a term record that may have been matched changes.
                    auto again = rc == 0 && keep && CacheCurrent() ? fFormCache.find(FormStem(keyForm))
                                                                   : fFormCache.end();
                    if (again != fFormCache.end() && again->second.number == termNumber.Get()) {
                        again->second.matchStamp = fMatchStamp;
                        again->second.text = text;
                        fCacheBytes += text.GetString().size();
                        again->second.attribute = attribute;
                        fHighestMatched = std::max(fHighestMatched, termNumber.Get());
                    }
                }
            } else {
                number =
                    KfSearchKey(fTermIndex, found, reinterpret_cast<const uint8_t *>(keyForm.data()), mode);
                if (number)
                    keyForm.assign(reinterpret_cast<char *>(found), kKeyFormLength);
                termNumber = number;
                text = TDBMString(keyForm);
                rc = MatchTermText(termNumber, text, attribute, kKeyFormLength);
            }
        }
        if (rc)
            text = original;
        return rc;
    });
}

int TZorlDBMSimpKey::WalkTermIndex(const TDBMString &from,
                                   const std::function<bool(const uint8_t *form)> &inside,
                                   std::vector<uint32_t> &terms, size_t prefix) {
    return InTransaction(false, [&] {
        int rc = 0;
        std::string start;
        if (NormalKeyForm(from, start) == 0) {
            if (prefix < start.size())
                std::fill(start.begin() + std::ptrdiff_t(prefix), start.end(), '\0');
            uint8_t found[kKeyFormLength + 1] = {};
            for (uint32_t number = KfGetKeyGreaterOrEqual(
                     fTermIndex, reinterpret_cast<const uint8_t *>(start.data()), found);
                 number && inside(found); number = KfGetNextKey(fTermIndex, found))
                terms.push_back(number);
        }
        return rc;
    });
}

int TZorlDBMSimpKey::CollectTermsBeginning(const TDBMString &text, int length, std::vector<uint32_t> &terms) {
    const std::string wanted = TermCompareForm(text);
    const size_t n = size_t(std::clamp(length, 0, kKeyFormLength));
    return WalkTermIndex(
        text, [&](const uint8_t *form) { return std::memcmp(form, wanted.data(), n) == 0; }, terms, n);
}

int TZorlDBMSimpKey::CollectTermsBetween(const TDBMString &low, const TDBMString &high,
                                         std::vector<uint32_t> &terms) {
    const std::string last = TermCompareForm(high);
    return WalkTermIndex(
        low, [&](const uint8_t *form) { return std::memcmp(form, last.data(), kKeyFormLength) <= 0; }, terms);
}

int TZorlDBMSimpKey::LookupTerm(TDBMBasicSimpKeyType &term, char mode) {
    TDBMString text = term.GetText();
    TDBMRecNum number;
    int attribute = 0;
    int rc = Lookup(text, number, attribute, mode);
    if (rc == 0) {
        term.SetText(text);
        term.SetTermNumber(number);
        term.SetTermAttribute(attribute);
    }
    term.SetEmpty(rc != 0);
    return rc;
}

int TZorlDBMSimpKey::FindTermEqual(TDBMBasicSimpKeyType &term) {
    return LookupTerm(term, 'E');
}
int TZorlDBMSimpKey::FindTermAtLeast(TDBMBasicSimpKeyType &term) {
    return LookupTerm(term, 'G');
}
int TZorlDBMSimpKey::FindTermGreater(TDBMBasicSimpKeyType &term) {
    return LookupTerm(term, 'H');
}
int TZorlDBMSimpKey::FindTermLess(TDBMBasicSimpKeyType &term) {
    return LookupTerm(term, 'N');
}
int TZorlDBMSimpKey::FindTermTextEqual(TDBMString &text, TDBMRecNum &n) {
    int a = 0;
    return Lookup(text, n, a, 'E');
}
int TZorlDBMSimpKey::FindTermTextAtLeast(TDBMString &text, TDBMRecNum &n) {
    int a = 0;
    return Lookup(text, n, a, 'G');
}
int TZorlDBMSimpKey::FindTermTextGreater(TDBMString &text, TDBMRecNum &n) {
    int a = 0;
    return Lookup(text, n, a, 'H');
}
int TZorlDBMSimpKey::FindTermTextLess(TDBMString &text, TDBMRecNum &n) {
    int a = 0;
    return Lookup(text, n, a, 'N');
}

int TZorlDBMSimpKey::FindTermText(const TDBMString &text, int &position) {
    return InTransaction(false, [&] {
        int rc = 0;
        std::string keyForm;
        rc = NormalKeyForm(text, keyForm);
        if (rc == 0) {
            uint8_t low[kKeyFormLength + 1] = {};
            long c = KfCountKeyRange(fTermIndex, low, reinterpret_cast<const uint8_t *>(keyForm.data()));
            position = int(c);
            if (c >= 1) {
                uint8_t key[kKeyFormLength + 1] = {};
                if (KfGetKeyAtOffset(fTermIndex, low, c - 1, key) &&
                    std::memcmp(key, keyForm.data(), kKeyFormLength) == 0)
                    position = int(c - 1);
            }
        }
        return rc;
    });
}

int TZorlDBMSimpKey::FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result,
                                             int clear, int anchored, int max) {
    int rc = 0;
    Begin(false, rc);
    if (rc)
        return rc;
    std::string codes = ToCodes(text);
    if (codes.empty()) {
        rc = kZorlEmptyText;
        End(false, rc);
        return rc;
    }
    ApplyNormalForm(codes);
    auto cut = [](std::string &form) {
        size_t last = form.find_last_not_of(' ');
        form.resize(last == std::string::npos ? 0 : last + 1);
        size_t one = form.find(char(1));
        if (one != std::string::npos && one > 1)
            form.resize(one);
    };
    std::string plain = codes, withComma = codes + ",";
    MakeKeyForm(plain);
    MakeKeyForm(withComma);
    cut(plain);
    cut(withComma);
    if (clear)
        result.RemoveAll();
    uint8_t key[kKeyFormLength + 1] = {};
    uint32_t number = frskey(fTermIndex, key);
    while (number && max > 0 && !plain.empty()) {
        std::string entry(reinterpret_cast<char *>(key), kKeyFormLength);
        size_t last = entry.find_last_not_of(' ');
        entry.resize(last == std::string::npos ? 0 : last + 1);
        size_t one = entry.find(char(1));
        if (one != std::string::npos)
            entry.resize(one);
        bool match = false;
        for (size_t p = entry.find(plain); p != std::string::npos && !match; p = entry.find(plain, p + 1)) {
            if (!anchored)
                match = true;
            else if (p + plain.size() == entry.size())
                match = true;
            else if (fEquals && entry.compare(p, withComma.size(), withComma) == 0)
                match = true;
        }
        if (match) {
            result.Add(number);
            --max;
        }
        number = KfGetNextKey(fTermIndex, key);
    }
    End(false, rc);
    return 0;
}

// ---- reading, storing and deleting terms ----

void TZorlDBMSimpKey::ForgetTerm(uint32_t term) {
    // New terms take numbers above every stored one: only a change to a term that may have
    // been matched before ends the remembered matches.
    if (term <= fHighestMatched)
        ++fMatchStamp;
    fTermTexts.Forget(term);
    fRecordCache.erase(term);
}

int TZorlDBMSimpKey::ReadTerm(TDBMBasicSimpKeyType &term, const TDBMRecNum &termNumber) {
    int rc = 0;
    Begin(false, rc);
    if (rc)
        return rc;
    // After Begin: a bracket that opened the files again has moved the generation on.
    const bool keep = CacheCurrent();
    const uint32_t number = termNumber.Get();
    const int asked = term.GetTermAttribute();
    std::string_view text;
    int attribute = 0;
    if (number && keep && fTermTexts.Find(number, asked, text, attribute)) {
        term.GetText().assign(text);
        term.SetTermAttribute(attribute);
        term.SetTermNumber(termNumber);
        term.SetEmpty(0);
        End(false, rc);
        return rc;
    }
    {
        // The record read for a text kept here is not kept as well: it would take the room
        // of other terms' texts.
        const bool remember = fRememberRecords;
        fRememberRecords = false;
        rc = FillTermFromRecord(term, termNumber);
        fRememberRecords = remember;
    }
    if (rc == 0)
        term.SetText(FromCodes(term.GetText()));
    if (rc == 0 && number && keep)
        fTermTexts.Add(number, asked, term.GetTermAttribute(), term.GetText().GetString());
    End(false, rc);
    return rc;
}

int TZorlDBMSimpKey::ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) {
    TDBMBasicSimpKeyType term;
    int rc = ReadTerm(term, termNumber);
    if (rc == 0)
        text = term.GetText();
    return rc;
}

int TZorlDBMSimpKey::StoreTerm(TDBMSimpSynonyms &synonyms, TDBMRecNum &term, int highest, int isNew) {
    return InTransaction(true, [&] {
        int rc = 0;
        TDBMSimpSynonyms normal;
        std::vector<std::string> forms;
        int next = 0, found = 0;
        bool indexed = false;
        for (int i = 0; i < synonyms.GetSlotEnd() && !indexed; ++i) {
            auto &s = synonyms.GetSlot(i);
            if (!s)
                continue;
            std::string codes = ToCodes(s->GetText());
            ApplyNormalForm(codes);
            if (codes.empty())
                continue;
            auto &n = normal.GetSlot(i);
            n = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(codes));
            n->SetTermAttribute(isNew ? next++ : s->GetTermAttribute());
            std::string form = codes;
            MakeKeyForm(form);
            if (std::find(forms.begin(), forms.end(), form) == forms.end())
                forms.push_back(form);
            else
                rc = kZorlSynonymTwice;
            if (!KnownAbsent(form) &&
                KfGetEqualKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data())))
                indexed = true;
            ++found;
        }
        if (rc == 0 && found == 0)
            rc = kZorlNoSynonymText;
        if (rc == 0 && indexed)
            rc = kZorlSynonymIsTerm;
        if (rc == 0 && isNew) {
            uint32_t number = 0;
            if (AddSerialRecord(fSeqIndex, fDataFile, number, fTermKind) != 0)
                rc = kZorlTermWriteFailed;
            term = number;
            highest = found - 1;
        }
        if (rc == 0)
            rc = WriteTermRecord(normal, term, highest, isNew != 0);
        for (size_t i = 0; rc == 0 && i < forms.size(); ++i) {
            FormAdded(forms[i]);
            if (KfAddKey(fTermIndex, reinterpret_cast<const uint8_t *>(forms[i].data()), term, 0) != 0) {
                rc = kZorlKeyAddFailed;
                ForgetHeadForms(); // they hold the form that was not added
            }
        }
        if (rc == 0) {
            // The caller's synonyms take the stored (normalised) forms and attributes.
            for (int i = 0; i < normal.GetSlotEnd(); ++i) {
                auto &n = normal.GetSlot(i);
                auto &s = synonyms.GetSlot(i);
                if (n && s) {
                    s->SetText(FromCodes(n->GetText()));
                    s->SetTermAttribute(n->GetTermAttribute());
                    s->SetTermNumber(term);
                }
            }
            LogKeyChange();
        }
        fCursorPos = -1;
        return rc;
    });
}

int TZorlDBMSimpKey::AddTermText(const TDBMString &text, TDBMRecNum &termNumber, int, int) {
    TDBMSimpSynonyms synonyms;
    synonyms.GetSlot(0) = std::make_unique<TDBMBasicSimpKeyType>(text);
    TDBMRecNum number;
    int rc = StoreTerm(synonyms, number, 0, 1);
    if (rc == 0)
        termNumber = number;
    return rc;
}

int TZorlDBMSimpKey::AddTerm(TDBMBasicSimpKeyType &term, int, int) {
    TDBMSimpSynonyms synonyms;
    synonyms.GetSlot(0) = std::make_unique<TDBMBasicSimpKeyType>(term.GetText());
    TDBMRecNum number;
    int rc = StoreTerm(synonyms, number, 0, 1);
    if (rc == 0) {
        term.SetTermNumber(number);
        term.SetText(synonyms.GetSlot(0)->GetText());
        term.SetTermAttribute(0);
        term.SetEmpty(0);
    }
    return rc;
}

int TZorlDBMSimpKey::WriteTermNumberSynonyms(TDBMSimpSynonyms &synonyms, const TDBMRecNum &termNumber,
                                             const TDBMRecNum &, int) {
    TDBMRecNum number;
    int rc = StoreTerm(synonyms, number, 0, 1);
    if (rc == 0)
        const_cast<TDBMRecNum &>(termNumber) = number;
    return rc;
}

int TZorlDBMSimpKey::GetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) {
    return InTransaction(false, [&] {
        int rc = 0;
        int count = 0, highest = 0;
        rc = ReadTermRecord(synonyms, termNumber, count, highest);
        if (rc == 0)
            for (int i = 0; i < count; ++i)
                if (auto &s = synonyms.GetSlot(i))
                    s->SetText(FromCodes(s->GetText()));
        return rc;
    });
}

int TZorlDBMSimpKey::SetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) {
    return InTransaction(true, [&] {
        int rc = 0;
        for (int i = 0; i < synonyms.GetSlotEnd(); ++i)
            if (auto &s = synonyms.GetSlot(i))
                NormaliseTermText(s->GetText());
        if (FindDuplicateSynonym(synonyms) != kNoDuplicate)
            rc = kZorlSynonymTwice;
        TDBMSimpSynonyms old;
        int count = 0, highest = 0;
        if (rc == 0)
            rc = ReadTermRecord(old, termNumber, count, highest);
        for (int i = 0; rc == 0 && i < synonyms.GetSlotEnd(); ++i) {
            auto &s = synonyms.GetSlot(i);
            if (s && s->GetTermAttribute() < 0) {
                if (++highest > 255)
                    rc = kZorlNoAttributeLeft;
                else
                    s->SetTermAttribute(highest);
            }
        }
        // A new text that is already another term's synonym is refused before anything changes.
        for (int i = 0; rc == 0 && i < synonyms.GetSlotEnd(); ++i) {
            auto &s = synonyms.GetSlot(i);
            if (!s || s->GetText().empty())
                continue;
            std::string form = ToCodes(s->GetText());
            ApplyNormalForm(form);
            MakeKeyForm(form);
            uint32_t owner = KfGetEqualKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data()));
            if (owner && owner != termNumber.Get())
                rc = kZorlSynonymIsTerm;
        }
        std::vector<std::string> removed;
        for (int i = 0; rc == 0 && i < count; ++i) {
            auto &s = old.GetSlot(i);
            if (!s)
                continue;
            std::string form;
            rc = DeleteIndexForm(s->GetText(), form);
            if (rc == 0)
                removed.push_back(form);
        }
        TDBMRecNum number = termNumber;
        if (rc == 0)
            rc = StoreTerm(synonyms, number, highest, 0);
        if (rc != 0) {
            // Put the old synonyms' index entries back so the term stays findable.
            for (const std::string &form : removed) {
                FormAdded(form);
                if (KfAddKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data()), termNumber, 0) != 0)
                    ForgetHeadForms();
            }
        }
        fCursorPos = -1;
        return rc;
    });
}

int TZorlDBMSimpKey::DeleteIndexForm(const std::string &text, std::string &form) {
    form = text;
    MakeKeyForm(form);
    FormDeleted(form);
    if (KfDeleteKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data())) == 0)
        return kDBMEngineBase + (KfLastError() ? KfLastError() : KF_KEY_NOT_FOUND);
    return 0;
}

int TZorlDBMSimpKey::RewriteTermTextAlone(const TDBMString &text, int termNumber) {
    TDBMSimpSynonyms synonyms;
    synonyms.GetSlot(0) = std::make_unique<TDBMBasicSimpKeyType>(text);
    synonyms.GetSlot(0)->SetTermAttribute(-1);
    return SetSynonymsOfNumber(TDBMRecNum(uint32_t(termNumber)), synonyms);
}

int TZorlDBMSimpKey::RewriteTermAlone(TDBMBasicSimpKeyType &term) {
    TDBMSimpSynonyms synonyms;
    synonyms.GetSlot(0) = std::make_unique<TDBMBasicSimpKeyType>(term.GetText());
    synonyms.GetSlot(0)->SetTermAttribute(-1);
    int rc = SetSynonymsOfNumber(term.GetTermNumber(), synonyms);
    if (rc == 0) {
        term.SetText(synonyms.GetSlot(0)->GetText());
        term.SetTermAttribute(synonyms.GetSlot(0)->GetTermAttribute());
    }
    return rc;
}

int TZorlDBMSimpKey::DeleteTermNumber(const TDBMRecNum &termNumber) {
    return InTransaction(true, [&] {
        int rc = 0;
        TDBMRecNum first;
        if (GetFirstRecordOfTermNumber(termNumber, first) == 0)
            rc = kZorlTermInUse;
        TDBMSimpSynonyms synonyms;
        int count = 0, highest = 0;
        if (rc == 0)
            rc = ReadTermRecord(synonyms, termNumber, count, highest);
        for (int i = 0; rc == 0 && i < count; ++i) {
            auto &s = synonyms.GetSlot(i);
            if (!s)
                continue;
            std::string form;
            rc = DeleteIndexForm(s->GetText(), form);
        }
        ForgetTerm(termNumber.Get());
        if (rc == 0)
            rc = DeleteDataRecord(fSeqIndex, fDataFile, termNumber);
        if (rc == 0)
            LogKeyChange();
        fCursorPos = -1;
        return rc;
    });
}

// ---- postings ----

namespace {
// A posting's key in the reference set: the term number, then the record number, both big-endian
// so that one term's postings sort together in record order.
void PostingKey(uint8_t key[8], uint32_t term, uint32_t record) {
    KfPutBE32(key, term);
    KfPutBE32(key + 4, record);
}
} // namespace

int TZorlDBMSimpKey::AddPostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) {
    return InTransaction(true, [&] {
        uint8_t key[8];
        PostingKey(key, termNumber.Get(), recNum.Get());
        return PostingAddResult(KfAddKey(fRefSet, key, recNum.Get(), 0));
    });
}

int TZorlDBMSimpKey::RemovePostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) {
    return InTransaction(true, [&] {
        uint8_t key[8];
        PostingKey(key, termNumber.Get(), recNum.Get());
        if (KfDeleteKey(fRefSet, key) == 0 && KfLastError() == KF_DELETE_DUPLICATES)
            return kDBMEngineBase + KF_DELETE_DUPLICATES;
        return 0;
    });
}

int TZorlDBMSimpKey::GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) {
    return InTransaction(false, [&] {
        uint8_t key[8];
        PostingKey(key, termNumber.Get(), 0);
        const uint32_t pos = KfGetKeyGreaterOrEqual(fRefSet, key, fRefSetKey);
        if (!pos || KfGetBE32(fRefSetKey) != termNumber.Get())
            return kZorlNoFirstRecord;
        recNum = KfGetBE32(fRefSetKey + 4);
        return 0;
    });
}

int TZorlDBMSimpKey::GetNextRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) {
    return InTransaction(false, [&] {
        uint8_t key[8];
        const uint32_t pos = KfGetNextKey(fRefSet, key);
        if (!pos || KfGetBE32(key) != termNumber.Get())
            return kZorlNoNextRecord;
        recNum = KfGetBE32(key + 4);
        std::memcpy(fRefSetKey, key, 8);
        return 0;
    });
}

namespace {
struct PostingWalk {
    uint32_t term;
    std::vector<uint32_t> *records;
    const uint8_t *last = nullptr;
};
bool TakePosting(void *context, const uint8_t *key, uint32_t) {
    auto &walk = *static_cast<PostingWalk *>(context);
    if (KfGetBE32(key) != walk.term)
        return false;
    walk.records->push_back(KfGetBE32(key + 4));
    return true;
}
} // namespace

int TZorlDBMSimpKey::GetRecordsOfTermNumber(const TDBMRecNum &termNumber, std::vector<uint32_t> &records) {
    return InTransaction(false, [&] {
        uint8_t key[8];
        PostingKey(key, termNumber.Get(), 0);
        PostingWalk walk{termNumber.Get(), &records};
        const int code = KfVisitKeysFrom(fRefSet, key, TakePosting, &walk);
        return code != 0 ? DBMEngineResult(code) : 0;
    });
}

// ---- journal and publication-year keys ----

TZorlDBMJournalSimpKey::TZorlDBMJournalSimpKey(TZorlDBContext *database) : TZorlDBMSimpKey(database, 3, 0) {
    fByAttribute = true;
    fCollapseCommas = false;
}

TZorlDBMPubDateSimpKey::TZorlDBMPubDateSimpKey(TZorlDBContext *database) : TZorlDBMSimpKey(database, 6, 0) {
    fFlagA = 0;
    fFlagB = 1;
}

void TZorlDBMPubDateSimpKey::ApplyNormalForm(std::string &codes) {
    TZorlDBMSimpKey::ApplyNormalForm(codes);
    if (codes.empty())
        return;
    bool minus = codes[0] == '-';
    if (minus)
        codes.erase(0, 1);
    if (codes.size() < 4)
        codes.insert(0, 4 - codes.size(), '0');
    if (minus)
        codes.insert(0, 1, '-');
}

namespace {
void UnpadYear(std::string &t) {
    bool minus = !t.empty() && t[0] == '-';
    if (minus)
        t.erase(0, 1);
    size_t nz = t.find_first_not_of('0');
    t.erase(0, nz == std::string::npos ? t.size() : nz);
    if (minus)
        t.insert(0, 1, '-');
}
} // namespace

int TZorlDBMPubDateSimpKey::MatchTermText(TDBMRecNum &term, TDBMString &text, int &attribute, int n) {
    int rc = TZorlDBMSimpKey::MatchTermText(term, text, attribute, n);
    if (rc == 0)
        UnpadYear(text);
    return rc;
}

int TZorlDBMPubDateSimpKey::FillTermFromRecord(TDBMBasicSimpKeyType &term, const TDBMRecNum &termNumber) {
    int rc = TZorlDBMSimpKey::FillTermFromRecord(term, termNumber);
    if (rc == 0)
        UnpadYear(term.GetText());
    return rc;
}
