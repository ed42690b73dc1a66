// Reference IDs of an old database: the text a user sees on a reference, kept in
// tree 1 of the reference-ID index (key form -> record id) beside the head key.
#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6Database.h"
#include "foreign/legacy/Vl6Text.h"

#include <algorithm>

namespace legacy {

namespace {

// A plain range test accepts ASCII digits only and, unlike std::isdigit, has no trouble with
// negative char values.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool allDigits(std::string_view s) {
    // all_of is true for an empty range, so the empty text has to be ruled out separately.
    return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

// Adds one to a decimal text; an empty text becomes "1".
std::string increment(std::string s) {
    if (s.empty())
        return "1";
    // The carry runs from the right: "199" becomes "190", then "100", then "200". When every digit
    // was 9, as in "99", the loop leaves "00" and the inserted 1 makes "100", one character
    // longer.
    for (std::size_t i = s.size(); i-- > 0;) {
        if (s[i] != '9') {
            ++s[i];
            return s;
        }
        s[i] = '0';
    }
    s.insert(s.begin(), '1');
    return s;
}

} // namespace

// Every key has the full width kRefIdKeyLength. Text starting with a digit is filled with zeros on
// the left, so that "9" sorts before "10"; other text is filled with spaces on the right. Empty
// text becomes all spaces. A key that is already padded keeps its padding, which matters because
// refIdInUse and addRefId are handed finished keys too.
std::string Vl6Database::refIdKeyForm(std::string_view text) {
    std::string s(text.substr(0, std::min(text.size(), kRefIdKeyLength)));
    if (!s.empty() && isDigit(s[0])) {
        // Trailing spaces must go before the zeros are put in front, or "12 " and "12" would give
        // different keys.
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        s.insert(0, kRefIdKeyLength - s.size(), '0');
    } else {
        s.append(kRefIdKeyLength - s.size(), ' ');
    }
    return upperKey(s);
}

// Undoes the padding for display: zeros followed by 42 show as "42". A key of zeros alone shows as
// an empty text, which increment then turns into "1". Zeros the user typed in front are dropped as
// well, so "007" shows as "7".
std::string Vl6Database::refIdDisplayForm(std::string_view key) {
    std::string s(key);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    std::size_t lead = 0;
    while (lead < s.size() && (s[lead] == ' ' || s[lead] == '0'))
        ++lead;
    return s.substr(lead);
}

// Any number of IDs may be reserved: a fixed list that dropped the 41st let two
// new references take the same ID.
void Vl6Database::reserveRefId(std::string_view text) {
    reserved_.push_back(idKey(text));
}

// Equal IDs may be reserved more than once, and one call gives back one reservation, the latest.
// Text that was never reserved changes nothing.
void Vl6Database::releaseRefId(std::string_view text) {
    const std::string key = idKey(text);
    auto it = std::find(reserved_.rbegin(), reserved_.rend(), key);
    if (it != reserved_.rend())
        reserved_.erase(std::next(it).base());
}

// IDs handed out but not yet stored exist only in reserved_, so that list is asked before the
// index.
bool Vl6Database::refIdInUse(std::string_view text) {
    const std::string key = idKey(text);
    if (std::find(reserved_.begin(), reserved_.end(), key) != reserved_.end())
        return true;
    std::uint32_t ref = 0;
    refIds_.selectTree(1);
    return refIds_.findKey(ref, key) == kOk;
}

// Reservations, lookups and entries must all get their key here, or the same ID could be compared
// in two different forms.
std::string Vl6Database::idKey(std::string_view text) const {
    return oldIdFormat_ ? refIdKey6(text) : refIdKeyForm(text);
}

std::string Vl6Database::idShown(std::string_view key) const {
    // The six-character IDs are shown as they are kept.
    return oldIdFormat_ ? std::string(key) : refIdDisplayForm(key);
}

// Six-character numeric IDs: one above the highest reserved ID, else above the highest
// key below "999999" (from the bottom when "999999" itself is taken).
int Vl6Database::nextFreeOldRefId(std::string &key) {
    constexpr std::size_t kWidth = 6;
    constexpr long kLimit = 999999;
    std::string s;
    for (const auto &r : reserved_)
        if (r > s)
            s = r;
    // The index is consulted only when nothing is reserved; otherwise the highest reservation is
    // the starting point.
    if (s.empty()) {
        const std::string top(kWidth, '9');
        std::string found = top;
        std::uint32_t ref = 0;
        refIds_.selectTree(1);
        int st = refIds_.searchKey(ref, found);
        if (st == kOk && found == top) {
            s = std::string(kWidth, '0');
        } else if (st == kOk || st == kNo) {
            if (st == kNo)
                refIds_.clearKey();
            std::string prev;
            int p = refIds_.prevKey(ref, prev);
            if (p == kOk)
                s = prev;
            else if (p == kNo)
                s = std::string(kWidth, '0');
            else
                return p;
        } else {
            return st;
        }
    }
    long value = 0;
    std::size_t i = s.find_first_not_of(' ');
    // Reading stops at the first character that is not a digit, so "12AB" counts as 12, and the
    // test against kLimit keeps value from overflowing. Text without leading digits gives 0.
    for (; i < s.size() && isDigit(s[i]) && value <= kLimit; ++i)
        value = value * 10 + (s[i] - '0');
    for (;;) {
        ++value;
        // key is written on each try, so it holds a text even when kNo is returned; only kOk makes
        // it usable.
        key = idKey(std::to_string(value));
        if (value > kLimit)
            return kNo;
        if (!refIdInUse(key))
            return kOk;
    }
}

// Tries base plus number, then letters behind it, then a shorter base. "SMITH" with 12 gives
// SMITH12, SMITH12A to SMITH12Z, SMITH12AA and so on while the width allows, then SMIT12. The old
// format ignores both text and number. The key found is not reserved here.
int Vl6Database::makeRefIdFromText(std::string_view text, std::int32_t number, std::string &key) {
    if (oldIdFormat_)
        return nextFreeRefId(key);
    constexpr std::size_t kBaseLength = 15;
    std::string base = upperKey(text.substr(0, std::min(text.size(), kBaseLength)));
    const std::string digits = std::to_string(number);
    for (;;) {
        const std::string candidate = (base + digits).substr(0, kRefIdKeyLength);
        key = idKey(candidate);
        if (!refIdInUse(key))
            return kOk;
        // Letters after the number: A to Z, then AA, AB and so on.
        std::string letters = "A";
        while (candidate.size() + letters.size() <= kRefIdKeyLength) {
            key = idKey(candidate + letters);
            if (!refIdInUse(key))
                return kOk;
            std::size_t at = letters.size();
            // Letters count like an odometer: "AZ" becomes "BA", while "ZZ" rolls over to "AA" and
            // gets one more letter, "AAA".
            while (at > 0 && letters[at - 1] == 'Z')
                letters[--at] = 'A';
            if (at == 0)
                letters.push_back('A');
            else
                ++letters[at - 1];
        }
        // An empty base has already been tried with the bare number and all its letters, so
        // nothing is left.
        if (base.empty())
            return kNo;
        base.pop_back();
    }
}

int Vl6Database::nextFreeRefId(std::string &key) {
    if (oldIdFormat_)
        return nextFreeOldRefId(key);
    std::string s;
    for (const auto &r : reserved_)
        if (allDigits(r) && (s.empty() || r > s))
            s = r;
    if (s.empty()) {
        // The highest all-digit key of the index: numeric keys sort below letters.
        std::string probe(kRefIdKeyLength, '9');
        std::uint32_t ref = 0;
        refIds_.selectTree(1);
        std::string found = probe;
        int st = refIds_.searchKey(ref, found);
        if (st == kOk && found == probe) {
            s = std::string(kRefIdKeyLength, '0'); // the top ID is taken: look from the bottom
        } else if (st == kOk || st == kNo) {
            if (st == kNo)
                refIds_.clearKey();
            // This start value stands if the walk down meets no all-digit key; the first ID tried
            // is then 1.
            s = std::string(kRefIdKeyLength, '0');
            std::string prev;
            int p;
            while ((p = refIds_.prevKey(ref, prev)) == kOk) {
                if (allDigits(prev)) {
                    s = prev;
                    break;
                }
            }
            if (p != kOk && p != kNo)
                return p;
        } else {
            return st;
        }
    }
    for (;;) {
        // A highest key ending in 0041 is shown as "41", raised to "42" and padded again. IDs in
        // use are skipped one by one, and kNo is returned once the number outgrows the key width.
        s = increment(idShown(s));
        if (s.size() > kRefIdKeyLength)
            return kNo;
        s = idKey(s);
        if (!refIdInUse(s)) {
            key = s;
            return kOk;
        }
    }
}

int Vl6Database::addRefId(std::string_view text, std::uint32_t recordId) {
    const std::string key = idKey(text);
    // The head key lives in the same tree and must not be taken by an ID; kNilId marks the absence
    // of a record and cannot be stored as one.
    if (key == kHeadKey || recordId >= kNilId)
        return kMalformed;
    refIds_.selectTree(1);
    return refIds_.addKey(recordId, key);
}

int Vl6Database::deleteRefId(std::string_view text) {
    refIds_.selectTree(1);
    std::uint32_t ref = 0;
    return refIds_.deleteKey(ref, idKey(text));
}

int Vl6Database::findRefId(std::string_view text, std::uint32_t &recordId) {
    refIds_.selectTree(1);
    return refIds_.findKey(recordId, idKey(text));
}

int Vl6Database::findRefIdNear(std::string &text, int dir, std::uint32_t &recordId, bool &found) {
    found = false;
    refIds_.selectTree(1);
    std::string key = idKey(text);
    std::uint32_t ref = 0;
    int s = refIds_.searchKey(ref, key);
    if (s == kOk && dir > 0)
        s = refIds_.nextKey(ref, key);
    else if (s == kOk && dir < 0)
        s = refIds_.prevKey(ref, key);
    // The header's entry is not an ID.
    while (s == kOk && key == kHeadKey)
        s = dir < 0 ? refIds_.prevKey(ref, key) : refIds_.nextKey(ref, key);
    if (s == kNo)
        return kOk;
    if (s)
        return s;
    found = true;
    recordId = ref;
    text = idShown(key);
    return kOk;
}

// Ordinals start at 0 and leave out the head key, as in ordinalOf. Each call walks from the first
// entry, so its cost grows with the ordinal; one past the last ID gives kIndexStepFailed.
int Vl6Database::refIdAt(std::uint32_t ordinal, std::string &text, std::uint32_t &recordId) {
    refIds_.selectTree(1);
    refIds_.clearKey();
    std::uint32_t ref = 0, at = 0;
    std::string key;
    int s;
    while ((s = refIds_.nextKey(ref, key)) == kOk) {
        if (key == kHeadKey)
            continue;
        if (at++ == ordinal) {
            text = idShown(key);
            recordId = ref;
            return kOk;
        }
    }
    return s == kNo ? kIndexStepFailed : s;
}

int Vl6Database::ordinalOf(int key, std::string_view text, std::uint32_t &ordinal) {
    Vl6Index &ix = key == kReferenceKey ? refIds_ : keys_;
    if (key < 1 || key > kReferenceKey)
        return kBadKeyNumber;
    const std::string target = key == kReferenceKey ? idKey(text) : upperKey(text);
    ix.selectTree(static_cast<std::uint16_t>(key == kReferenceKey ? 1 : key));
    ix.clearKey();
    std::uint32_t ref = 0;
    std::string entry;
    ordinal = 0;
    int s;
    // Counts the entries sorting before the target. The walk stops at the first entry not below
    // it, so an absent text gets the position it would take, and a text beyond the last entry gets
    // the number of entries.
    while ((s = ix.nextKey(ref, entry)) == kOk && entry < target)
        if (!(key == kReferenceKey && entry == kHeadKey))
            ++ordinal;
    return s == kOk || s == kNo ? kOk : s;
}

} // namespace legacy
