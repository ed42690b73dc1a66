// The native database's term key: normal and key forms, term records, lookups, positions,
// contains-search, storing and deleting terms, postings in RefSet.
#include "database/native/TZorlDBMSimpKey.h"
#include "kf_header.h"

#include <algorithm>
#include <cstring>

#include "DBMStrHandler.h"
#include "database/model/TDBMDataBase.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlTermRecord.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCacheBudget.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlHeaderRecord.h"
#include "database/native/ZorlRecords.h"
#include "kf_engine.h"

// Turns a term's text into a fixed-length key form, finds the term number in an index, and reads
// the term record that holds the term's synonyms. A term has one record and one index entry per
// synonym, all with the same number; StoreTerm, SetSynonymsOfNumber and DeleteTermNumber keep the
// two in step. Lookup asks the index, then MatchTermText picks the synonym that the entry stands
// for. Work on the files runs between Begin and End or inside InTransaction. fCache and fPrefixes
// keep earlier answers, so CacheCurrent comes before their use and changes must be reported to
// them. Postings, the records that use a term, are kept by fPostings.
TDBM_IMPLEMENT_CLASS(TZorlDBMSimpKey, TDBMSimpKey)

// ---- construction and binding ----

TZorlDBMSimpKey::TZorlDBMSimpKey(TZorlDBContext *database, int keyKind, int equalsHandling)
    : fDatabase(database), fKeyKind(keyKind), fEquals(equalsHandling != 0) {
    fFlagA = 1;
    fFlagB = 1;
    // The kind decides the type that term records are encoded and decoded with. A kind without a
    // case gets the author type; a derived class can set another in its own constructor, as the
    // reference-ID helper does for kind 7.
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
    // The key owns the buffer that record reads and writes share. It is freed as an array, so
    // whatever enlarges it must allocate it with new[].
    delete[] fBuffer;
}

// fPostings and fList hold file handles of their own. Handles must be changed through here, or the
// parts would work on different files.
void TZorlDBMSimpKey::Bind(int seqIndex, int dataFile, int termIndex, int refSet) {
    fSeqIndex = seqIndex;
    fDataFile = dataFile;
    fTermIndex = termIndex;
    fPostings.Bind(refSet);
    fList.Bind(termIndex);
}

// After a failure here the callers return without calling End; only a Begin that gave 0 is paired
// with one.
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

// write must have the value given to Begin, as reads and writes are closed by different calls.
void TZorlDBMSimpKey::End(bool write, int &rc) {
    TDBMFileTransactionHandler *h = fDatabase->GetTransactionHandler();
    if (write)
        h->EndWrite(&rc);
    else
        h->EndRead(&rc);
}

// To be called after the index has changed. A database without a change log is allowed, but the
// list's cursor is dropped either way, since term positions may have moved.
void TZorlDBMSimpKey::LogKeyChange() {
    if (TDBMChangeLogMgr *log = fDatabase->GetChangeLogMgr())
        log->MarkIndexChanged(fKeyKind);
    fList.DropCursor();
}

// ---- text forms ----

int TZorlDBMSimpKey::NormalKeyForm(const TDBMString &text, std::string &keyForm) {
    keyForm = ToCodes(text);
    ApplyNormalForm(keyForm);
    // Tested before MakeKeyForm, which would pad the empty text to full length and hide that there
    // was nothing in it.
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

// Unlike NormalKeyForm this accepts an empty text, so a comparison has a full-length form on both
// sides.
std::string TZorlDBMSimpKey::TermCompareForm(const TDBMString &text) {
    std::string form = ToCodes(text);
    ApplyNormalForm(form);
    MakeKeyForm(form);
    return form;
}

// Compares the first bytes of the two key forms, with the number held between 0 and
// kKeyFormLength. A count of 0 or less makes any two texts equal.
int TZorlDBMSimpKey::CompareTermTexts(TDBMString a, TDBMString b, int bytes) {
    const std::string ka = TermCompareForm(a), kb = TermCompareForm(b);
    int n = std::clamp(bytes, 0, kKeyFormLength);
    int c = std::memcmp(ka.data(), kb.data(), size_t(n));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- term records ----

bool TZorlDBMSimpKey::CacheCurrent() {
    // Brings the kept answers up to date and says whether new ones may be kept. It can clear or
    // age the cache, so pointers and iterators into the cache must be looked up again after a
    // call.
    const bool rebuilding = fDatabase->IsRebuilding();
    const size_t share = ZorlCacheShare();
    // The prefix answers keep at most half the share, in two generations (they are asked of
    // every word an import scans, so a vocabulary larger than they hold drops its rare words,
    // not the common ones); the terms and records the rest.
    fPrefixes.SetLimit();
    // Answers from another generation of the files are worthless. During a rebuild, or with no
    // memory share, the cache is emptied and false keeps it from being filled again.
    if (rebuilding || share == 0 || fCache.generation != fDatabase->FilesGeneration()) {
        if (!fCache.Empty())
            fCache.Clear();
        // Dropped on its own account, even when the cache holds nothing else.
        fCache.absentForm.clear();
        fCache.generation = fDatabase->FilesGeneration();
        fPrefixes.Reset();
    } else if (fCache.MemoryBytes() + fPrefixes.MemoryBytes() >
               ZorlKeyCacheShare(KfGetEntryCount(fTermIndex))) {
        // Too much kept: the terms read since the last time become the old generation (the
        // terms read again from it come back), the old one and the records read are dropped;
        // what the index answered still holds. The texts of the terms a library's references
        // name most stay however many terms it has.
        fCache.texts.Age();
        fCache.ClearRecords();
    }
    return !rebuilding && share != 0;
}

// Lookup remembers the last form that it did not find. The answer holds while the index's stamp is
// unchanged, and it spares StoreTerm a second search when a term is looked up, missed and then
// added.
bool TZorlDBMSimpKey::KnownAbsent(const std::string &form) {
    return CacheCurrent() && !fCache.absentForm.empty() && form == fCache.absentForm &&
           KfGetNodeStamp(fTermIndex) == fCache.absentStamp;
}

// Takes the record's bytes from the cache or from the files and decodes them. count and highest
// are 0 if the read fails.
int TZorlDBMSimpKey::ReadTermRecord(TDBMSimpSynonyms &synonyms, uint32_t term, int &count, int &highest) {
    count = 0;
    highest = 0;
    // Asked before the search below, so that a record from an earlier generation cannot be found.
    const bool keep = CacheCurrent();
    const uint8_t *p = nullptr;
    int length = 0;
    // p points into the cache or into fBuffer, so the bytes are decoded before anything can change
    // either.
    if (const TZorlTermCache::Record *cached = fCache.records.find(term)) {
        p = cached->bytes.data();
        length = int(cached->bytes.size());
    } else {
        ZorlUseEngine();
        if (ReadDataRecord(fSeqIndex, fDataFile, term, fBuffer, fBufferSize, length) != 0)
            return kZorlTermReadFailed;
        p = reinterpret_cast<const uint8_t *>(fBuffer);
        // ReadTerm switches fRememberRecords off while it reads a record whose text it keeps
        // itself.
        if (keep && fRememberRecords) {
            fCache.records[term] = TZorlTermCache::Record{std::vector<uint8_t>(p, p + length), {}, {}, 0};
            fCache.bytes += size_t(length);
        }
    }
    return TZorlTermRecord::Decode(p, length, term, fTermKind, fByAttribute, synonyms, count, highest);
}

// Encodes the synonyms into fBuffer and writes them as the term's record. The index entries are
// the caller's business.
int TZorlDBMSimpKey::WriteTermRecord(TDBMSimpSynonyms &synonyms, uint32_t term, int highest, bool justAdded) {
    // Done first, so that nothing kept about the old record survives, even if the write fails.
    fCache.ForgetTerm(term);
    const int room = TZorlTermRecord::Room(synonyms);
    if (EnsureBuffer(fBuffer, fBufferSize, room))
        return kZorlTermTooLarge;
    std::memset(fBuffer, 0, size_t(room));
    uint8_t *p = reinterpret_cast<uint8_t *>(fBuffer);
    int length = 0;
    if (int rc = TZorlTermRecord::Encode(synonyms, term, fTermKind, highest, fByAttribute, p, room, length))
        return rc;
    // A term just stored is usually looked up next: keep what is written (the write
    // scrambles the buffer in place).
    std::vector<uint8_t> written;
    if (CacheCurrent())
        written.assign(p, p + length);
    ZorlUseEngine();
    // A record that AddSerialRecord has just made is rewritten in the data file directly. An older
    // one is written with the sequence index at hand.
    if (justAdded ? RewriteAddedRecord(fDataFile, fBuffer, term, length)
                  : WriteDataRecord(fSeqIndex, fDataFile, fBuffer, term, length))
        return kZorlTermWriteFailed;
    // Kept only once the write has succeeded. The size is counted before the move empties the
    // vector.
    if (!written.empty()) {
        fCache.bytes += written.size();
        fCache.records[term] = TZorlTermCache::Record{std::move(written), {}, {}, 0};
    }
    return 0;
}

// Returns the slot of the first synonym that agrees with keyForm in its first n bytes, or -1. The
// record holds texts in normal form, so they need only be made into key forms.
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

// Takes an index entry's key form in text and replaces it with the full text of the synonym it
// stands for, which may be longer than the key form. A term number of 0 means that the index found
// nothing.
int TZorlDBMSimpKey::MatchTermText(TDBMRecNum &term, TDBMString &text, int &attribute, int n) {
    if (term.Get() == 0)
        return kZorlNoSuchTerm;
    std::string keyForm = text.GetString();
    keyForm.resize(kKeyFormLength, ' ');
    // A whole key form matched in this record before gives the same synonym again.
    const bool whole = n == kKeyFormLength;
    // A match on fewer bytes could fit several synonyms, so only a match over the whole length is
    // remembered.
    if (whole && CacheCurrent()) {
        const TZorlTermCache::Record *memo = fCache.records.find(term.Get());
        if (memo && !memo->matchForm.empty() && memo->matchForm == ZorlFormStem(keyForm)) {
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
        // The number is cleared, so the caller does not go on with a term that lacks this synonym.
        term = 0;
        return kZorlNoMatch;
    }
    text = FromCodes(synonyms.GetSlot(i)->GetText());
    attribute = synonyms.GetSlot(i)->GetTermAttribute();
    // Looked up afresh, because the read above may have added the record or cleared the cache. It
    // is null when the record was not kept.
    if (TZorlTermCache::Record *memo = whole ? fCache.records.find(term.Get()) : nullptr) {
        // Without its padding: the stem names the padded form, at a tenth of the room.
        memo->matchForm = std::string(ZorlFormStem(keyForm));
        fCache.bytes += memo->matchForm.size() + text.GetString().size();
        memo->matchText = text;
        memo->matchAttribute = attribute;
    }
    return 0;
}

// Fills the term with the synonym whose attribute the term asks for, or else with the first one
// that has a text. Number 0 leaves the term as it is and returns 0. The text is still in stored
// codes; ReadTerm converts it.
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
    // If attribute 2 is asked for and the record has 0 and 1, the term gets the text of the first
    // and its attribute, so the caller can see which one it was given.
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

// Called before the key is added. If the add then fails, the caller must call ForgetHeadForms,
// since the prefix answers already count the form.
void TZorlDBMSimpKey::FormAdded(const std::string &form) {
    fCache.ForgetForm(ZorlFormStem(form));
    fPrefixes.FormAdded(form);
}

void TZorlDBMSimpKey::FormDeleted(const std::string &form) {
    fPrefixes.FormDeleted();
    fCache.ForgetForm(ZorlFormStem(form));
}

// ---- positions and lookups ----

int TZorlDBMSimpKey::GetTermCount() {
    // A read that cannot begin also gives 0, so the result does not tell an empty key from a
    // failure.
    int rc = 0;
    Begin(false, rc);
    if (rc)
        return 0;
    int n = fList.Count();
    End(false, rc);
    return n;
}

// text and termNumber are left alone when the term cannot be read.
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
        // Where Seek finds no entry and number stays 0, MatchTermText turns that into
        // kZorlNoSuchTerm.
        fList.Seek(position, keyForm, number);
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

// Finds one index entry relative to the text: E the entry itself, G the first at or after it, H
// the first after it, N the last before it. On success text becomes the synonym as stored, and on
// failure it is given back as it came.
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
                // The end iterator stands for both "not kept" and "not to be kept", so the index
                // is asked in either case.
                auto cached = keep ? fCache.forms.find(ZorlFormStem(keyForm)) : fCache.forms.end();
                if (cached != fCache.forms.end()) {
                    number = cached->second.number;
                    // The number and the matched text age differently. After a term record has
                    // changed the number may still be used, but the text must be matched again.
                    if (cached->second.matchStamp == fCache.matchStamp) {
                        text = cached->second.text;
                        attribute = cached->second.attribute;
                        matched = true;
                    }
                } else {
                    number = KfGetEqualKey(fTermIndex, reinterpret_cast<const uint8_t *>(keyForm.data()));
                    // Bytes are counted only if the form was really inserted.
                    if (number && keep &&
                        fCache.forms.emplace(std::string(ZorlFormStem(keyForm)), TZorlTermCache::Form{number})
                            .second)
                        fCache.bytes += ZorlFormStem(keyForm).size();
                    // 0 can mean absent or failed. Only an answer without an engine error is
                    // remembered as absent.
                    if (!number && keep && KfLastError() == 0) {
                        fCache.absentForm = keyForm;
                        fCache.absentStamp = KfGetNodeStamp(fTermIndex);
                    }
                }
                termNumber = number;
                if (!matched) {
                    text = TDBMString(keyForm);
                    rc = MatchTermText(termNumber, text, attribute, kKeyFormLength);
                    // The match holds until a term record that may have been matched changes.
                    auto again = rc == 0 && keep && CacheCurrent() ? fCache.forms.find(ZorlFormStem(keyForm))
                                                                   : fCache.forms.end();
                    // The form was looked up again because MatchTermText may have cleared the
                    // cache. It must still name the term that was matched.
                    if (again != fCache.forms.end() && again->second.number == termNumber.Get()) {
                        again->second.matchStamp = fCache.matchStamp;
                        again->second.text = text;
                        fCache.bytes += text.GetString().size();
                        again->second.attribute = attribute;
                        fCache.highestMatched = std::max(fCache.highestMatched, termNumber.Get());
                    }
                }
            } else {
                number =
                    KfSearchKey(fTermIndex, found, reinterpret_cast<const uint8_t *>(keyForm.data()), mode);
                // The match needs the neighbour's own key form. If "smi" finds "smith", then
                // "smith" is what has to be looked for in that term's record.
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

// Collects term numbers from the index, starting at from. A text with an empty normal form
// collects nothing and still returns 0.
int TZorlDBMSimpKey::WalkTermIndex(const TDBMString &from,
                                   const std::function<bool(const uint8_t *form)> &inside,
                                   std::vector<uint32_t> &terms, size_t prefix) {
    return InTransaction(false, [&] {
        int rc = 0;
        std::string start;
        if (NormalKeyForm(from, start) == 0) {
            // Zero bytes sort before all others. With prefix 2, "smith" becomes "sm" and zeros, so
            // the walk starts ahead of the entries that begin with "sm"; the padding blanks would
            // start it after those with a control code there.
            if (prefix < start.size())
                std::fill(start.begin() + std::ptrdiff_t(prefix), start.end(), '\0');
            fList.Walk(start, inside, terms);
        }
        return rc;
    });
}

// length counts bytes of the key form, not characters of the text, and is held within the form's
// length. With length 0 the test accepts all entries.
int TZorlDBMSimpKey::CollectTermsBeginning(const TDBMString &text, int length, std::vector<uint32_t> &terms) {
    const std::string wanted = TermCompareForm(text);
    const size_t n = size_t(std::clamp(length, 0, kKeyFormLength));
    return WalkTermIndex(
        text, [&](const uint8_t *form) { return std::memcmp(form, wanted.data(), n) == 0; }, terms, n);
}

// A term equal to high belongs to the range, as the test accepts an equal form.
int TZorlDBMSimpKey::CollectTermsBetween(const TDBMString &low, const TDBMString &high,
                                         std::vector<uint32_t> &terms) {
    const std::string last = TermCompareForm(high);
    return WalkTermIndex(
        low, [&](const uint8_t *form) { return std::memcmp(form, last.data(), kKeyFormLength) <= 0; }, terms);
}

// Lookup for a whole term object. On failure its text, number and attribute stay and it is marked
// empty.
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

// A result of 0 says that a position was worked out, not that the term standing there equals the
// text.
int TZorlDBMSimpKey::FindTermText(const TDBMString &text, int &position) {
    return InTransaction(false, [&] {
        int rc = 0;
        std::string keyForm;
        rc = NormalKeyForm(text, keyForm);
        if (rc == 0)
            position = fList.PositionOf(keyForm);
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
    // Leaves before the result is touched, so earlier hits stay even if clear is set.
    if (codes.empty()) {
        rc = kZorlEmptyText;
        End(false, rc);
        return rc;
    }
    ApplyNormalForm(codes);
    // Removes the padding, then cuts at a byte 1 that has at least two characters before it:
    // "abc", byte 1 and "x" with blanks behind becomes "abc".
    auto cut = [](std::string &form) {
        size_t last = form.find_last_not_of(' ');
        form.resize(last == std::string::npos ? 0 : last + 1);
        size_t one = form.find(char(1));
        if (one != std::string::npos && one > 1)
            form.resize(one);
    };
    // Both texts pass through the key form because index entries have its length; what lies beyond
    // that could not be found in them.
    std::string plain = codes, withComma = codes + ",";
    MakeKeyForm(plain);
    MakeKeyForm(withComma);
    cut(plain);
    cut(withComma);
    // Without clear, the hits are added to those of earlier searches.
    if (clear)
        result.RemoveAll();
    fList.Containing(plain, withComma, anchored != 0, fEquals, max, result);
    End(false, rc);
    return 0;
}

// ---- reading, storing and deleting terms ----

int TZorlDBMSimpKey::ReadTerm(TDBMBasicSimpKeyType &term, const TDBMRecNum &termNumber) {
    int rc = 0;
    Begin(false, rc);
    if (rc)
        return rc;
    // After Begin: a bracket that opened the files again has moved the generation on.
    const bool keep = CacheCurrent();
    const uint32_t number = termNumber.Get();
    // Saved now because reading the record may change the attribute to the one found. The text is
    // kept under the attribute asked for, so that the same question finds it again.
    const int asked = term.GetTermAttribute();
    std::string_view text;
    int attribute = 0;
    if (number && keep && fCache.texts.Find(number, asked, text, attribute)) {
        // text is a view into the cache, so it is copied before anything else can change the
        // cache.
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
        // The old value is put back whether or not the read succeeds.
        fRememberRecords = false;
        rc = FillTermFromRecord(term, termNumber);
        fRememberRecords = remember;
    }
    if (rc == 0)
        term.SetText(FromCodes(term.GetText()));
    if (rc == 0 && number && keep)
        fCache.texts.Add(number, asked, term.GetTermAttribute(), term.GetText().GetString());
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

// Writes the synonyms as one term record and adds an index entry for each. With isNew a record
// number is drawn first; otherwise term's record is replaced, and its old index entries must be
// gone already, or the term's own forms would be refused as taken.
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
            // The same slot is used in both lists, so the stored forms can be copied back at the
            // end.
            auto &n = normal.GetSlot(i);
            n = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(codes));
            // In a new term the attributes are counted over the synonyms that have a text: three
            // of them get 0, 1 and 2, and highest becomes 2.
            n->SetTermAttribute(isNew ? next++ : s->GetTermAttribute());
            std::string form = codes;
            MakeKeyForm(form);
            // Key forms are compared, so two texts that differ only behind the key length count as
            // one synonym.
            if (std::find(forms.begin(), forms.end(), form) == forms.end())
                forms.push_back(form);
            else
                rc = kZorlSynonymTwice;
            // A form the last lookup missed need not be searched for again.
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
            // This creates the record and yields its number. WriteTermRecord then fills it.
            if (AddSerialRecord(fSeqIndex, fDataFile, number, fTermKind) != 0)
                rc = kZorlTermWriteFailed;
            term = number;
            highest = found - 1;
        }
        // The record is written before the index entries, so no entry is added for a term whose
        // record failed.
        if (rc == 0)
            rc = WriteTermRecord(normal, term, highest, isNew != 0);
        for (size_t i = 0; rc == 0 && i < forms.size(); ++i) {
            // Reported before the add, so that answers given while the form was absent are dropped
            // first.
            FormAdded(forms[i]);
            if (KfAddKey(fTermIndex, reinterpret_cast<const uint8_t *>(forms[i].data()), term, 0) != 0) {
                rc = kZorlKeyAddFailed;
                fPrefixes.ForgetHeadForms(); // they hold the form that was not added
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
        // Also needed after a failure, when some of the forms may already be in the index.
        fList.DropCursor();
        return rc;
    });
}

// Makes a new term with a single synonym. A text already in the index is refused with
// kZorlSynonymIsTerm, and termNumber is then left alone.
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
        // The only synonym of a new term has attribute 0.
        term.SetTermAttribute(0);
        term.SetEmpty(0);
    }
    return rc;
}

// Stores the synonyms as a new term. The number passed in is not read; the new one is written
// through the const reference, so the argument must be an object that may be changed.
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

// Replaces a term's synonyms under the same number. The tests come first, then the old index
// entries are deleted and StoreTerm writes the new state. If a step fails, the entries already
// deleted are added again.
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
            // A negative attribute marks a new synonym. Numbers go on from the record's highest:
            // after 4 come 5 and 6. 255 is the last one that can be given.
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
            // An entry that names this very term is no conflict: the synonym is being kept, or its
            // new text has the same form.
            if (owner && owner != termNumber.Get())
                rc = kZorlSynonymIsTerm;
        }
        std::vector<std::string> removed;
        for (int i = 0; rc == 0 && i < count; ++i) {
            auto &s = old.GetSlot(i);
            if (!s)
                continue;
            std::string form;
            // Lists a form only after its deletion succeeded, so the undo below adds back just
            // what was taken out.
            rc = DeleteIndexForm(s->GetText(), form);
            if (rc == 0)
                removed.push_back(form);
        }
        TDBMRecNum number = termNumber;
        // The old forms are out of the index by now, so StoreTerm does not take an unchanged
        // synonym for another term's.
        if (rc == 0)
            rc = StoreTerm(synonyms, number, highest, 0);
        if (rc != 0) {
            // Put the old synonyms' index entries back so the term stays findable.
            for (const std::string &form : removed) {
                FormAdded(form);
                if (KfAddKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data()), termNumber, 0) != 0)
                    fPrefixes.ForgetHeadForms();
            }
        }
        fList.DropCursor();
        return rc;
    });
}

// text must be in normal form already, as records hold it. form returns the key form, which the
// caller needs to undo the deletion.
int TZorlDBMSimpKey::DeleteIndexForm(const std::string &text, std::string &form) {
    form = text;
    MakeKeyForm(form);
    FormDeleted(form);
    // KfDeleteKey gives 0 on failure. If the engine names no error, KF_KEY_NOT_FOUND is used, so
    // the result still says what went wrong.
    if (KfDeleteKey(fTermIndex, reinterpret_cast<const uint8_t *>(form.data())) == 0)
        return kDBMEngineBase + (KfLastError() ? KfLastError() : KF_KEY_NOT_FOUND);
    return 0;
}

// The given text replaces all synonyms of the term. Attribute -1 lets SetSynonymsOfNumber assign
// the next free one.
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
        // The term takes over the text in its stored form and the attribute it was given.
        term.SetText(synonyms.GetSlot(0)->GetText());
        term.SetTermAttribute(synonyms.GetSlot(0)->GetTermAttribute());
    }
    return rc;
}

// Deletes the index entries first and the record last, because the record is where the forms to
// delete are read from.
int TZorlDBMSimpKey::DeleteTermNumber(const TDBMRecNum &termNumber) {
    return InTransaction(true, [&] {
        int rc = 0;
        TDBMRecNum first;
        // 0 means that a record was found, so the term is still used and is kept.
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
        // Forgotten even after a failure, when some of the index entries may be gone.
        fCache.ForgetTerm(termNumber.Get());
        if (rc == 0)
            rc = DeleteDataRecord(fSeqIndex, fDataFile, termNumber);
        if (rc == 0)
            LogKeyChange();
        fList.DropCursor();
        return rc;
    });
}

// ---- postings ----

int TZorlDBMSimpKey::AddPostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) {
    // Posts a record under a term number. The term itself is not looked up, so the number must be
    // a valid one.
    return InTransaction(true, [&] { return fPostings.Add(termNumber.Get(), recNum.Get()); });
}

int TZorlDBMSimpKey::RemovePostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) {
    return InTransaction(true, [&] { return fPostings.Remove(termNumber.Get(), recNum.Get()); });
}

// Gives the first record posted under the term and leaves recNum alone if there is none.
// DeleteTermNumber uses it to tell whether a term is in use.
int TZorlDBMSimpKey::GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) {
    return InTransaction(false, [&] {
        uint32_t record = 0;
        const int rc = fPostings.First(termNumber.Get(), record);
        if (rc == 0)
            recNum = record;
        return rc;
    });
}

// recNum is not read: the place in the run is kept on the side of fPostings. A run therefore
// starts with GetFirstRecordOfTermNumber.
int TZorlDBMSimpKey::GetNextRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) {
    return InTransaction(false, [&] {
        uint32_t record = 0;
        const int rc = fPostings.Next(termNumber.Get(), record);
        if (rc == 0)
            recNum = record;
        return rc;
    });
}

// Fetches the term's records inside one read transaction, where stepping with first and next opens
// one per record.
int TZorlDBMSimpKey::GetRecordsOfTermNumber(const TDBMRecNum &termNumber, std::vector<uint32_t> &records) {
    return InTransaction(false, [&] { return fPostings.All(termNumber.Get(), records); });
}
