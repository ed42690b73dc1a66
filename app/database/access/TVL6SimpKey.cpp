/*
 * Answers term-key calls by forwarding them to the legacy engine, with fIndex choosing between its
 * reference ID, periodical and plain term functions. Lookups convert text with ToOld on the way in
 * and FromOld on the way out, while the containing search and the comparison work on upperKey
 * forms instead. Term numbers returned by one call feed the reading, record and synonym calls. The
 * engine keeps the place in a term's record list, so GetFirstRecordOfTermNumber must come before
 * GetNextRecordOfTermNumber.
 */
#include "database/access/TVL6DataBase.h"

#include "database/model/TAlienDataBase.h"
#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Text.h"

using namespace legacy;

namespace {

// The engine's nil ID becomes 0, the number that ReadTermText, GetFirstRecordOfTermNumber and
// GetSynonymsOfNumber refuse.
std::uint32_t ModelNumber(std::uint32_t id) {
    return id == kNilId ? 0 : id;
}

// Term normalisation on old-coded text: the old control characters go, then the blanks
// (periodicals keep the blank after a comma).
std::string NormaliseOld(std::string text, bool periodical) {
    // Control characters go first, so blanks on either side of one are neighbours when the spacing
    // is handled. An author "Smith, J. A." ends as "Smith,J.A.".
    StripLegacyControlChars(text);
    normalizeSpacing(text, periodical);
    return text;
}

} // namespace

// The key holds a reference to the database, which must therefore outlive it.
TVL6SimpKey::TVL6SimpKey(TVL6DataBase &db, int index, bool authors)
    : fDb(db), fIndex(index), fAuthors(authors) {
    fFlagA = fFlagB = index == kPeriodicalKey ? 1 : 0;
}

// With `anchored`, a term matches only where the text ends it, or, in an authors key,
// where the text is followed by a comma (the text is a whole family name).
int TVL6SimpKey::FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result, int clear,
                                         int anchored, int limit) {
    // Without clear, earlier entries stay and count towards the limit: with 3 present and a limit
    // of 5, at most 2 are added.
    if (clear)
        result.RemoveAll();
    const std::string needle = upperKey(text.GetString());
    const int count = GetTermCount();
    for (int i = 0; i < count && result.GetSize() < limit; ++i) {
        TDBMString term;
        TDBMRecNum n;
        // A term that can't be read ends the scan, and the matches gathered so far are still
        // returned with 0.
        if (GetTermTextAt(i, term, n) != 0)
            break;
        const std::string hay = upperKey(term.GetString());
        bool match = false;
        // The search resumes one character on, so later and overlapping occurrences get their
        // chance: anchored "ANA" in "BANANA" fails at 1 but matches at 3, where 3 + 3 is the
        // length. An empty text matches every term.
        for (size_t p = hay.find(needle); p != std::string::npos && !match; p = hay.find(needle, p + 1))
            match = !anchored || p + needle.size() == hay.size() ||
                    (fAuthors && hay.compare(p, needle.size() + 1, needle + ",") == 0);
        if (match)
            result.Add(n.Get());
    }
    return 0;
}

int TVL6SimpKey::GetTermCount() {
    Vl6Database &e = fDb.Engine();
    if (!e.isOpen())
        return 0;
    if (fIndex == kPeriodicalKey)
        return e.periodicalCount();
    // A negative count from the engine becomes 0, so loops over positions simply don't run.
    return std::max(0, e.entryCount(fIndex));
}

int TVL6SimpKey::GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) {
    Vl6Database &e = fDb.Engine();
    // Negative positions must be refused before the casts below, which would turn -1 into a huge
    // unsigned position. The upper end is left to the engine's status.
    if (position < 0 || !e.isOpen())
        return kVL6NotFound;
    std::string t;
    std::uint32_t id = 0;
    int s;
    if (fIndex == kReferenceKey) {
        s = e.refIdAt(static_cast<std::uint32_t>(position), t, id);
    } else if (fIndex == kPeriodicalKey) {
        int form = 0;
        s = e.getPeriodicalTerm(static_cast<std::uint32_t>(position), t, id, form);
    } else {
        s = e.getKeyTerm(fIndex, static_cast<std::uint32_t>(position), t, id);
    }
    if (s != kOk)
        return kVL6NotFound;
    text = TDBMString(fDb.FromOld(t));
    termNumber = ModelNumber(id);
    return 0;
}

// The position is written only on success; any engine failure comes back as kVL6NotFound.
int TVL6SimpKey::FindTermText(const TDBMString &text, int &position) {
    std::uint32_t ordinal = 0;
    if (fDb.Engine().ordinalOf(fIndex, fDb.ToOld(text.GetString()), ordinal) != kOk)
        return kVL6NotFound;
    position = static_cast<int>(ordinal);
    return 0;
}

// Serves the four public text lookups. The text is both the starting point and the result, so
// passing a found term back with Step::Greater walks the key forwards. Both outputs stay unchanged
// unless a term is found.
int TVL6SimpKey::Find(Step step, TDBMString &text, TDBMRecNum &termNumber) {
    Vl6Database &e = fDb.Engine();
    if (!e.isOpen())
        return kVL6NotFound;
    std::string t = fDb.ToOld(text.GetString());
    std::uint32_t id = 0;
    bool found = false;
    int s;
    if (fIndex == kReferenceKey) {
        if (step == Step::Equal) {
            s = e.findRefId(t, id);
            found = s == kOk;
            // The text handed back is rebuilt from the ID's key rather than echoed as the caller
            // typed it.
            t = e.idShown(e.idKey(t));
            // A plain miss (kNo) becomes kOk with found still false, the way the other branches
            // report one.
            s = found || s == kNo ? kOk : s;
        } else {
            const int dir = step == Step::AtLeast ? 0 : step == Step::Greater ? 1 : -1;
            s = e.findRefIdNear(t, dir, id, found);
        }
    } else if (fIndex == kPeriodicalKey) {
        int form = 0;
        s = step == Step::Equal     ? e.findPeriodicalExact(t, id, form, found)
            : step == Step::AtLeast ? e.findPeriodical(t, id, form, found)
            : step == Step::Greater ? e.findPeriodicalAfter(t, id, form, found)
                                    : e.findPeriodicalBefore(t, id, form, found);
    } else {
        s = step == Step::Equal     ? e.findTermExact(fIndex, t, id, found)
            : step == Step::AtLeast ? e.findTermAtLeast(fIndex, t, id, found)
            : step == Step::Greater ? e.findTermAfter(fIndex, t, id, found)
                                    : e.findTermBefore(fIndex, t, id, found);
    }
    if (s != kOk || !found)
        return kVL6NotFound;
    text = TDBMString(fDb.FromOld(t));
    termNumber = ModelNumber(id);
    return 0;
}

int TVL6SimpKey::FindTermTextEqual(TDBMString &text, TDBMRecNum &termNumber) {
    return Find(Step::Equal, text, termNumber);
}
int TVL6SimpKey::FindTermTextAtLeast(TDBMString &text, TDBMRecNum &termNumber) {
    return Find(Step::AtLeast, text, termNumber);
}
int TVL6SimpKey::FindTermTextGreater(TDBMString &text, TDBMRecNum &termNumber) {
    return Find(Step::Greater, text, termNumber);
}
int TVL6SimpKey::FindTermTextLess(TDBMString &text, TDBMRecNum &termNumber) {
    return Find(Step::Less, text, termNumber);
}

int TVL6SimpKey::ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) {
    Vl6Database &e = fDb.Engine();
    if (!e.isOpen() || termNumber.Get() == 0)
        return kVL6NotFound;
    std::string t;
    // Numbers are masked with kNilId before reaching the engine, here and in the record and
    // synonym calls.
    const std::uint32_t id = termNumber.Get() & kNilId;
    const int s = fIndex == kReferenceKey    ? e.recordRefId(id, t)
                  : fIndex == kPeriodicalKey ? e.periodicalName(id, t)
                                             : e.termText(id, t);
    // Unlike the text lookups, this keeps the engine's status: status 1 gives 12501, status 2
    // gives 12502.
    if (s != kOk)
        return kVL6ErrorBase + s;
    text = TDBMString(fDb.FromOld(t));
    return 0;
}

int TVL6SimpKey::GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) {
    Vl6Database &e = fDb.Engine();
    if (!e.isOpen() || termNumber.Get() == 0)
        return kVL6NotFound;
    if (fIndex == kReferenceKey) {
        // A reference ID's one record is the term number itself.
        recNum = termNumber.Get();
        fRefIdWalked = true;
        return 0;
    }
    // This call also sets the engine's place in the index, from which GetNextRecordOfTermNumber
    // continues.
    std::uint32_t rec = 0;
    if (e.firstPosting(fIndex, termNumber.Get() & kNilId, rec) != kOk)
        return kVL6NotFound;
    recNum = rec;
    return 0;
}

// The term number is ignored because the engine continues its current walk of this index, so walks
// of two terms on one key must not be interleaved. A reference ID has one record, so its walk ends
// here at once.
int TVL6SimpKey::GetNextRecordOfTermNumber(const TDBMRecNum &, TDBMRecNum &recNum) {
    Vl6Database &e = fDb.Engine();
    if (!e.isOpen() || fIndex == kReferenceKey)
        return kVL6NotFound;
    std::uint32_t rec = 0;
    if (e.nextPosting(fIndex, rec) != kOk)
        return kVL6NotFound;
    recNum = rec;
    return 0;
}

void TVL6SimpKey::NormaliseTermText(TDBMString &text) {
    text = TDBMString(fDb.FromOld(NormaliseOld(fDb.ToOld(text.GetString()), fIndex == kPeriodicalKey)));
}

int TVL6SimpKey::GetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) {
    // Emptied before any check, so a failed call leaves no synonyms from an earlier term.
    synonyms.DeleteAll();
    Vl6Database &e = fDb.Engine();
    if (fIndex != kPeriodicalKey || !e.isOpen() || termNumber.Get() == 0)
        return kVL6NotFound;
    Vl6PeriodicalForms forms;
    if (const int s = e.readPeriodical(termNumber.Get() & kNilId, forms); s != kOk)
        return kVL6ErrorBase + s;
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (!forms[i].empty())
            synonyms.GetSlot(static_cast<int>(i)) =
                std::make_unique<TDBMBasicSimpKeyType>(TDBMString(fDb.FromOld(forms[i])));
    return 0;
}

int TVL6SimpKey::CompareTermTexts(TDBMString a, TDBMString b, int bytes) {
    std::string x = upperKey(a.GetString()), y = upperKey(b.GetString());
    // The cut comes after upperKey, so bytes counts in the converted text. "SMITHSON" and "SMITH"
    // are equal with 5 bytes, but give 1 with 0, which compares whole texts.
    if (bytes > 0) {
        x = x.substr(0, static_cast<std::size_t>(bytes));
        y = y.substr(0, static_cast<std::size_t>(bytes));
    }
    return x.compare(y) < 0 ? -1 : x == y ? 0 : 1;
}
