// In-memory term keys of the read-only foreign-database adapters.
#include "foreign/AlienKey.h"

#include <algorithm>
#include <locale>
#include <numeric>

#include "VLArchive.h"

// Turns record texts into sorted, searchable terms. IndexTerm sends each text through
// MakeComparisonForm, which calls Normalise, and the result is the key of fIndex; the value there
// is an index into fEntries, and the records using a term are chained through fHits. Lookups by
// text take the same path, so spellings that normalise alike meet in one entry. fOrder copies the
// order of the map for access by position and is rebuilt after a new term. Store writes entries
// and hits, and Load rebuilds fIndex from them.
TDBM_IMPLEMENT_CLASS(TAlienKey, TDBMSimpKey)

namespace foreign {

CollationTables CollationTables::FromLocale(const char *name) {
    std::locale loc = std::locale::classic();
    try {
        loc = std::locale(name);
    } catch (const std::runtime_error &) {
        // An unknown or unset user locale: byte order.
    }
    const auto &coll = std::use_facet<std::collate<char>>(loc);
    const auto &ctype = std::use_facet<std::ctype<char>>(loc);
    std::vector<int> bytes(256);
    std::iota(bytes.begin(), bytes.end(), 0);
    // The sort is stable so that bytes the locale collates as equal keep their numeric order and
    // the ranks come out the same on each run.
    std::stable_sort(bytes.begin(), bytes.end(), [&](int a, int b) {
        char ca = static_cast<char>(a), cb = static_cast<char>(b);
        return coll.compare(&ca, &ca + 1, &cb, &cb + 1) < 0;
    });
    CollationTables t;
    // From place 6 on, ranks move down by one to close the gap left by byte 5, which gets the top
    // rank below. In plain byte order 'A' (65) gets rank 64 and byte 255 gets rank 254, so 255 is
    // left to the marker.
    for (int i = 0; i < 256; ++i)
        t.rank[static_cast<size_t>(bytes[static_cast<size_t>(i)])] = static_cast<uint8_t>(i < 6 ? i : i - 1);
    t.rank[5] = 255; // the font marker sorts last
    for (int c = 1; c < 256; ++c)
        t.upper[static_cast<size_t>(c)] = static_cast<uint8_t>(ctype.toupper(static_cast<char>(c)));
    return t;
}

void StripKeyControlCodes(std::string &text) {
    static constexpr uint8_t kCodes[] = {22, 19, 20, 25, 2, 4, 21, 23, 16, 17, 10, 3, 7};
    for (uint8_t code : kCodes) {
        std::string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            // Only the byte directly behind a marker is protected: 5 2 2 becomes 5 2, as the
            // second 2 follows a 2 and not the marker.
            bool afterMarker = i > 0 && static_cast<uint8_t>(text[i - 1]) == 5;
            if (static_cast<uint8_t>(text[i]) == code && !afterMarker)
                continue;
            out += text[i];
        }
        text.swap(out);
    }
}

std::string PlainText(const std::string &text) {
    TDBMString t(text);
    if (!t.IsRTF())
        return text;
    TDBMString plain;
    t.GetPlainText(plain, 0, 0);
    return plain.GetString();
}

} // namespace foreign

namespace {

// ", " becomes "," (or ". " becomes "."), so that spacing after
// punctuation does not make another term.
void RemoveBlankAfter(std::string &s, const char *pair) {
    // One erased blank per pair is enough because Normalise collapses runs first. With both pairs
    // applied, "Smith, A. B." ends as "Smith,A.B.".
    for (size_t p = s.find(pair); p != std::string::npos; p = s.find(pair, p + 1))
        s.erase(p + 1, 1);
}

void CollapseBlanks(std::string &s) {
    // The search resumes at p and not p + 1, so a run of three or more blanks also shrinks to one.
    for (size_t p = s.find("  "); p != std::string::npos; p = s.find("  ", p))
        s.erase(p, 1);
}

void Trim(std::string &s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
}

} // namespace

// The tables are held by reference, so they must outlive the key.
TAlienKey::TAlienKey(Class keyClass, int wordFlag, const foreign::CollationTables &tables)
    : fClass(keyClass), fWordFlag(wordFlag), fTables(tables) {
    fFlagA = wordFlag;
}

// Term numbers start again at 0 after this, so a number kept from before may name another term or
// none.
void TAlienKey::Reset() {
    fEntries.clear();
    fHits.clear();
    fIndex.clear();
    fOrder.clear();
    fOrderValid = false;
    fCursor = -1;
}

std::string TAlienKey::Normalise(const std::string &text) const {
    std::string s = foreign::PlainText(text);
    CollapseBlanks(s);
    if (fClass != kPeriodical)
        RemoveBlankAfter(s, ", ");
    RemoveBlankAfter(s, ". ");
    foreign::StripKeyControlCodes(s);
    // Trimming follows the control codes because removing one can leave a blank at either end of
    // the text.
    Trim(s);
    // The sign is set aside while zeros fill up to four characters: "7" gives "0007" and "-50"
    // gives "-0050".
    if (fClass == kYear && !s.empty()) {
        bool minus = s[0] == '-';
        if (minus)
            s.erase(0, 1);
        if (s.size() < 4)
            s.insert(0, 4 - s.size(), '0');
        if (minus)
            s.insert(0, 1, '-');
    } else if (fClass == kRefID) {
        for (char &c : s)
            c = static_cast<char>(fTables.upper[static_cast<uint8_t>(c)]);
        // Leading zeros do not make another ID; numeric IDs sort by value.
        size_t z = 0;
        // The last character is kept even when it is a zero, so "000" becomes "0" and not an empty
        // ID.
        while (z + 1 < s.size() && s[z] == '0')
            ++z;
        s.erase(0, z);
        if (!s.empty() && s[0] >= '0' && s[0] <= '9') {
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            // Equal width makes byte order follow the number: "9" and "10" both grow to 234
            // characters, and 9 sorts first. An ID such as "12A" is padded too, since only its
            // first character is tested.
            if (s.size() < 234)
                s.insert(0, 234 - s.size(), '0');
        }
    }
    return s;
}

std::string TAlienKey::MakeComparisonForm(const std::string &text) const {
    std::string s = Normalise(text);
    if (fClass == kRefID)
        return s; // already upper-cased; IDs compare by their bytes
    // Upper-casing comes before ranking, so "a" and "A" share a rank. std::string compares its
    // characters as unsigned bytes, so the map keeps rank order above 127 as well.
    for (char &c : s)
        c = static_cast<char>(fTables.rank[fTables.upper[static_cast<uint8_t>(c)]]);
    return s;
}

void TAlienKey::IndexTerm(const std::string &text, uint32_t position, int termNumber, int field) {
    std::string comparison = MakeComparisonForm(text);
    // The stored value is the index the new entry is about to get, so the entry must be appended
    // before this call returns.
    auto [it, inserted] = fIndex.emplace(comparison, static_cast<int32_t>(fEntries.size()));
    if (inserted) {
        Entry e;
        e.comparison = std::move(comparison);
        e.display = text;
        e.firstRecord = position;
        e.termNumber = static_cast<uint8_t>(termNumber);
        e.field = static_cast<uint8_t>(field);
        e.firstHit = static_cast<int32_t>(fHits.size());
        fHits.push_back({position, -1});
        fEntries.push_back(std::move(e));
        fOrderValid = false;
        return;
    }
    Entry &e = fEntries[static_cast<size_t>(it->second)];
    int32_t last = -1;
    // The walk looks for this record and also finds the tail. Uses by records 3, 7 and 3 leave the
    // chain 3, 7. The display text stays that of the first use.
    for (int32_t h = e.firstHit; h >= 0; h = fHits[static_cast<size_t>(h)].next) {
        if (fHits[static_cast<size_t>(h)].position == position)
            return;
        last = h;
    }
    // Appending at the end keeps each link pointing to a higher index, which Load demands. The
    // tail exists because an entry is created together with its first hit.
    fHits.push_back({position, -1});
    fHits[static_cast<size_t>(last)].next = static_cast<int32_t>(fHits.size() - 1);
}

void TAlienKey::EnsureOrder() {
    // Only a new term makes the order stale; another record using a known term leaves it valid.
    if (fOrderValid)
        return;
    fOrder.clear();
    fOrder.reserve(fIndex.size());
    for (const auto &kv : fIndex)
        fOrder.push_back(kv.second);
    fOrderValid = true;
}

int TAlienKey::FindAtLeast(const std::string &comparison) {
    EnsureOrder();
    auto it = fIndex.lower_bound(comparison);
    return it == fIndex.end() ? -1 : it->second;
}

int TAlienKey::EntryText(int32_t index, TDBMString &text, TDBMRecNum &termNumber) const {
    // When nothing was found, the caller's text and number stay as they were. On success the text
    // is replaced by the display form of the entry.
    if (index < 0)
        return foreign::kNoTerm;
    text = fEntries[static_cast<size_t>(index)].display;
    termNumber = static_cast<uint32_t>(index);
    return 0;
}

int TAlienKey::GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) {
    EnsureOrder();
    if (position < 0 || position >= static_cast<int>(fOrder.size()))
        return foreign::kNoTerm;
    return EntryText(fOrder[static_cast<size_t>(position)], text, termNumber);
}

int TAlienKey::FindTermText(const TDBMString &text, int &position) {
    // Gives the sorted position of the first term not below the text, or the last position when
    // all terms are below it. An empty key gives -1, which GetTermTextAt refuses.
    auto it = fIndex.lower_bound(MakeComparisonForm(text));
    position = static_cast<int>(std::distance(fIndex.begin(), it));
    if (it == fIndex.end())
        position = static_cast<int>(fIndex.size()) - 1;
    return 0;
}

int TAlienKey::FindTermTextEqual(TDBMString &text, TDBMRecNum &termNumber) {
    auto it = fIndex.find(MakeComparisonForm(text));
    return EntryText(it == fIndex.end() ? -1 : it->second, text, termNumber);
}

int TAlienKey::FindTermTextAtLeast(TDBMString &text, TDBMRecNum &termNumber) {
    return EntryText(FindAtLeast(MakeComparisonForm(text)), text, termNumber);
}

int TAlienKey::FindTermTextGreater(TDBMString &text, TDBMRecNum &termNumber) {
    // The text found replaces the one passed in, so repeated calls with the same string step
    // through the terms in order.
    auto it = fIndex.upper_bound(MakeComparisonForm(text));
    return EntryText(it == fIndex.end() ? -1 : it->second, text, termNumber);
}

int TAlienKey::FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result, int clear,
                                       int wholeWord, int limit) {
    std::string needle = MakeComparisonForm(text);
    // This test comes before the clearing, so an empty search text leaves earlier results in
    // place.
    if (needle.empty())
        return foreign::kEmptySearchText;
    std::string wordPattern = needle + static_cast<char>(fTables.rank[fTables.upper[',']]);
    if (clear)
        result.RemoveAll();
    for (const auto &kv : fIndex) {
        // The limit counts down to 0, so a negative one does not stop the search. Results are
        // added in term order.
        if (limit == 0)
            break;
        const std::string &term = kv.first;
        bool accepted = false;
        for (size_t p = term.find(needle); p != std::string::npos; p = term.find(needle, p + 1)) {
            // For a whole word the match must end the term or, with the word flag set, be followed
            // by a comma: "smith" accepts "Smith, A." but not "Smithson". A failed match goes on
            // to the next occurrence in the same term.
            if (!wholeWord || p + needle.size() == term.size() ||
                (fWordFlag && term.compare(p, wordPattern.size(), wordPattern) == 0)) {
                accepted = true;
                break;
            }
        }
        if (accepted) {
            result.Add(static_cast<uint32_t>(kv.second));
            --limit;
        }
    }
    return 0;
}

int TAlienKey::ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) {
    if (termNumber.Get() >= fEntries.size())
        return foreign::kNoTerm;
    text = fEntries[termNumber.Get()].display;
    return 0;
}

int TAlienKey::GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) {
    if (termNumber.Get() >= fEntries.size())
        return foreign::kNoTerm;
    int32_t h = fEntries[termNumber.Get()].firstHit;
    if (h < 0)
        return foreign::kNoMoreHits;
    recNum = fHits[static_cast<size_t>(h)].position;
    // The cursor already points at the following hit. Starting on a second term abandons the walk
    // of the first, because GetNextRecordOfTermNumber ignores its term number and follows this
    // cursor alone.
    fCursor = fHits[static_cast<size_t>(h)].next;
    return 0;
}

int TAlienKey::GetNextRecordOfTermNumber(const TDBMRecNum &, TDBMRecNum &recNum) {
    if (fCursor < 0 || static_cast<size_t>(fCursor) >= fHits.size())
        return foreign::kNoMoreHits;
    recNum = fHits[static_cast<size_t>(fCursor)].position;
    fCursor = fHits[static_cast<size_t>(fCursor)].next;
    return 0;
}

void TAlienKey::NormaliseTermText(TDBMString &text) {
    std::string n = Normalise(text.GetString());
    // Normalise returns plain text, so a styled term has to be converted back to RTF.
    if (text.IsRTF()) {
        TDBMString t(n);
        t.ConvertToRTF();
        text = t;
    } else {
        text = n;
    }
}

int TAlienKey::GetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) {
    synonyms.DeleteAll();
    if (termNumber.Get() >= fEntries.size())
        return foreign::kNoTerm;
    auto term = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(fEntries[termNumber.Get()].display));
    term->SetTermNumber(termNumber.Get());
    synonyms.GetSlot(0) = std::move(term); // every term is its own only synonym
    return 0;
}

int TAlienKey::CompareTermTexts(TDBMString a, TDBMString b, int bytes) {
    std::string ca = MakeComparisonForm(a), cb = MakeComparisonForm(b);
    // The count applies to the comparison forms, not to the texts as passed. With 2, "Smith" and
    // "smythe" compare equal in a simple key; zero or a negative count compares nothing and gives
    // 0.
    size_t n = bytes < 0 ? 0 : static_cast<size_t>(bytes);
    int c = ca.substr(0, n).compare(cb.substr(0, n));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Load reads these values in exactly this order and width, so both must change together. A link of
// -1 survives the unsigned cast and is cast back there.
void TAlienKey::Store(VLArchive &ar) const {
    ar.WriteDWord(static_cast<uint32_t>(fEntries.size()));
    for (const Entry &e : fEntries) {
        ar.WriteString(e.comparison);
        ar.WriteString(e.display);
        ar.WriteDWord(static_cast<uint32_t>(e.firstHit));
        ar.WriteDWord(e.firstRecord);
        ar.WriteByte(e.termNumber);
        ar.WriteByte(e.field);
    }
    ar.WriteDWord(static_cast<uint32_t>(fHits.size()));
    for (const Hit &h : fHits) {
        ar.WriteDWord(h.position);
        ar.WriteDWord(static_cast<uint32_t>(h.next));
    }
}

bool TAlienKey::Load(VLArchive &ar, uint32_t recordCount) {
    Reset();
    size_t remaining = ar.Buffer().size() - ar.Position();
    uint32_t entries = ar.ReadDWord();
    if (entries > remaining / 12) // an entry takes at least 12 bytes
        return false;
    fEntries.resize(entries);
    for (Entry &e : fEntries) {
        e.comparison = ar.ReadString();
        e.display = ar.ReadString();
        e.firstHit = static_cast<int32_t>(ar.ReadDWord());
        e.firstRecord = ar.ReadDWord();
        e.termNumber = ar.ReadByte();
        e.field = ar.ReadByte();
    }
    uint32_t hits = ar.ReadDWord();
    // A hit is two 4-byte values. Checking the count against the bytes left keeps a damaged one
    // from causing a huge allocation in resize.
    if (hits > (ar.Buffer().size() - ar.Position()) / 8)
        return false;
    fHits.resize(hits);
    for (uint32_t i = 0; i < hits; ++i) {
        Hit &h = fHits[i];
        h.position = ar.ReadDWord();
        h.next = static_cast<int32_t>(ar.ReadDWord());
        // A chain only links forward (hits are appended), so it cannot loop.
        bool nextOk =
            h.next == -1 || (h.next > static_cast<int32_t>(i) && h.next < static_cast<int32_t>(hits));
        // Record positions run from 1 to recordCount. With five hits, hit 2 may link to 3, 4 or
        // -1.
        if (h.position == 0 || h.position > recordCount || !nextOk)
            return false;
    }
    // Rebuilds the index and refuses a comparison form that occurs twice, since one form must lead
    // to one entry. The sorted order is left for EnsureOrder, as Reset has cleared its flag.
    for (size_t i = 0; i < fEntries.size(); ++i) {
        const Entry &e = fEntries[i];
        if (e.firstHit < 0 || e.firstHit >= static_cast<int32_t>(hits) || e.firstRecord > recordCount ||
            !fIndex.emplace(e.comparison, static_cast<int32_t>(i)).second)
            return false;
    }
    return true;
}
