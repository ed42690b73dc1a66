// Periodicals of an old database: records holding four name forms (full name,
// standard abbreviation, user forms one and two) and the chain of posting records
// of the references citing them. Key 3 holds one entry per non-empty form.
#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6Database.h"

namespace legacy {

namespace {

constexpr std::uint16_t kPeriodicalTree = 3;
// A search text of exactly this many characters takes the scanning path in findPeriodicalByName;
// every other length needs just one exact lookup.
constexpr std::size_t kLongName = 100;

// Takes a periodical's forms out of the periodical tree: only its own entries, as a
// form it shares with another periodical stays with its owner.
void unkeyForms(Vl6Index &keys, const Vl6PeriodicalForms &forms, std::uint32_t id) {
    keys.selectTree(kPeriodicalTree);
    for (const auto &form : forms)
        if (!form.empty()) {
            std::uint32_t ref = 0;
            // findKey fills ref with the owner of the entry, and the entry is deleted only when
            // that owner is id. If two forms of one periodical give the same key, the first pass
            // removes it and the second finds nothing left to remove.
            if (keys.findKey(ref, upperKey(form)) == kOk && ref == id)
                keys.deleteKey(ref, upperKey(form));
        }
}

} // namespace

// The record is four length-prefixed texts followed by the three-byte id of the first posting
// record. Forms "Nature", "Nat." and two empty ones take 7 + 5 + 1 + 1 = 14 bytes, so the id
// starts at offset 14. On kMalformed the forms read so far stay filled in.
int Vl6Database::readPeriodicalRecord(std::uint32_t id, Vl6PeriodicalForms &forms,
                                      std::uint32_t &firstPosting) {
    std::vector<std::uint8_t> rec;
    if (int s = store_.read(id, rec))
        return s;
    std::size_t at = 0;
    for (auto &form : forms) {
        // The length byte must lie inside the record, and so must the text it announces: in a
        // record of 5 bytes a first length of 4 just fits, while 5 would need 6 bytes.
        if (at >= rec.size() || at + 1 + rec[at] > rec.size())
            return kMalformed;
        form.assign(reinterpret_cast<const char *>(rec.data() + at + 1), rec[at]);
        at += 1u + rec[at];
    }
    if (at + 3 > rec.size())
        return kMalformed;
    firstPosting = getId3(rec.data() + at);
    return kOk;
}

int Vl6Database::writePeriodicalRecord(std::uint32_t id, const Vl6PeriodicalForms &forms,
                                       std::uint32_t firstPosting) {
    std::vector<std::uint8_t> rec;
    for (const auto &form : forms) {
        // The length has to fit the single byte pushed before the text, so a longer form is cut to
        // 255 characters.
        const std::size_t n = std::min<std::size_t>(form.size(), 255);
        rec.push_back(static_cast<std::uint8_t>(n));
        rec.insert(rec.end(), form.begin(), form.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The trailer is 7 bytes: the posting id at its start, the periodical's own id three bytes
    // later, and a last byte left zero. readPeriodicalRecord needs just the first three.
    rec.resize(rec.size() + 7, 0);
    putId3(rec.data() + rec.size() - 7, firstPosting);
    putId3(rec.data() + rec.size() - 4, id);
    return store_.update(id, rec);
}

int Vl6Database::readPeriodical(std::uint32_t id, Vl6PeriodicalForms &forms) {
    std::uint32_t first = 0;
    return readPeriodicalRecord(id, forms, first);
}

int Vl6Database::periodicalName(std::uint32_t id, std::string &text) {
    Vl6PeriodicalForms forms;
    if (int s = readPeriodical(id, forms))
        return s;
    text.clear();
    // The standard abbreviation is preferred, then the full name, then the user forms. If all four
    // are empty, text comes back empty with kOk; if the record cannot be read, text stays as it
    // was.
    for (int i : {1, 0, 2, 3})
        if (!forms[static_cast<std::size_t>(i)].empty()) {
            text = forms[static_cast<std::size_t>(i)];
            break;
        }
    return kOk;
}

// Tells which form a key entry came from and replaces the upper-case entry by the stored spelling:
// "NATURE" against a full name "Nature" gives index 0 and text "Nature". With no match, or an
// unreadable record, the index is also 0 and text stays in upper case.
int Vl6Database::matchForm(std::uint32_t id, std::string &text) {
    int index = 0;
    text = upperKey(text);
    Vl6PeriodicalForms forms;
    if (readPeriodical(id, forms) != kOk)
        return index;
    for (int i = 0; i < 4; ++i)
        if (upperKey(forms[static_cast<std::size_t>(i)]) == text) {
            index = i;
            text = forms[static_cast<std::size_t>(i)];
        }
    return index;
}

// The four lookups below differ only in how they place the index and whether they step once from
// there. name, id and form are written only when an entry is found; running off either end of the
// tree gives kOk with found false.
int Vl6Database::findPeriodicalBy(Lookup how, std::string &name, std::uint32_t &id, int &form, bool &found) {
    found = false;
    keys_.selectTree(kPeriodicalTree);
    std::uint32_t ref = 0;
    std::string entry = upperKey(name);
    int s = how == Lookup::Exact ? keys_.findKey(ref, entry) : keys_.searchKey(ref, entry);
    if (s == kOk && how == Lookup::After)
        s = keys_.nextKey(ref, entry);
    else if (s == kOk && how == Lookup::Before)
        s = keys_.prevKey(ref, entry);
    if (s == kNo)
        return kOk;
    if (s)
        return s;
    found = true;
    // matchForm turns entry from the key into the stored spelling, so it has to run before entry
    // is copied to name.
    form = matchForm(ref, entry);
    id = ref;
    name = entry;
    return kOk;
}

int Vl6Database::findPeriodicalExact(std::string &name, std::uint32_t &id, int &form, bool &found) {
    return findPeriodicalBy(Lookup::Exact, name, id, form, found);
}
int Vl6Database::findPeriodical(std::string &name, std::uint32_t &id, int &form, bool &found) {
    return findPeriodicalBy(Lookup::AtLeast, name, id, form, found);
}
int Vl6Database::findPeriodicalAfter(std::string &name, std::uint32_t &id, int &form, bool &found) {
    return findPeriodicalBy(Lookup::After, name, id, form, found);
}
int Vl6Database::findPeriodicalBefore(std::string &name, std::uint32_t &id, int &form, bool &found) {
    return findPeriodicalBy(Lookup::Before, name, id, form, found);
}

// Walks the whole tree, with clearKey making the walk start at the first entry. Entries are
// counted, so a periodical with a full name and a different abbreviation can add two.
int Vl6Database::countPeriodicals() {
    keys_.selectTree(kPeriodicalTree);
    keys_.clearKey();
    std::uint32_t ref = 0;
    std::string entry;
    std::int32_t n = 0;
    int s;
    while ((s = keys_.nextKey(ref, entry)) == kOk)
        ++n;
    periodicalCount_ = n;
    return s == kNo ? kOk : s;
}

int Vl6Database::getPeriodicalTerm(std::uint32_t ordinal, std::string &name, std::uint32_t &id, int &form) {
    KeyCursor &cur = cursors_[kPeriodicalKey];
    keys_.selectTree(kPeriodicalTree);
    std::string entry;
    if (int s = stepToOrdinal(cur, ordinal, entry))
        return s;
    // The lookup works on a copy: name receives the stored spelling, while the cursor below must
    // keep the raw key.
    std::string text = entry;
    bool found = false;
    if (int st = findPeriodicalExact(text, id, form, found))
        return st;
    if (!found)
        return kNoKeyTerm;
    name = text;
    cur = {entry, ordinal, true};
    return kOk;
}

int Vl6Database::beginPeriodicalChange() {
    if (readOnly_)
        return kNotOpen;
    // Adding or removing entries shifts the ordinals, so the place remembered by getPeriodicalTerm
    // is dropped before any change.
    cursors_[kPeriodicalKey] = {};
    markOpen();
    return kOk;
}

// Unlike beginPeriodicalChange this neither resets the term cursor nor calls markOpen;
// saveReference and eraseReference call markOpen before they reach the posting methods.
int Vl6Database::readPeriodicalForPostings(std::uint32_t id, Vl6PeriodicalForms &forms,
                                           std::uint32_t &firstPosting) {
    if (readOnly_)
        return kNotOpen;
    return readPeriodicalRecord(id, forms, firstPosting);
}

int Vl6Database::addPeriodical(const Vl6PeriodicalForms &given, std::uint32_t &id) {
    if (int s = beginPeriodicalChange())
        return s;
    Vl6PeriodicalForms forms;
    // The forms are cut before the keys are made, so that the keys come from the same text the
    // record will hold.
    for (std::size_t i = 0; i < 4; ++i)
        forms[i] = given[i].substr(0, std::min<std::size_t>(given[i].size(), 255));
    std::uint32_t postingId = 0, self = 0;
    std::vector<std::uint8_t> empty(5, 0);
    putId3(empty.data() + 2, kNilId);
    int status = store_.add(empty, postingId);
    if (status == kOk) {
        bumpCount(kPeriodicalKey, 1);
        // The entries need the periodical's id, so a zeroed record is stored first to obtain one
        // and is filled in afterwards. Its 11 bytes are the size of a periodical with four empty
        // forms: 4 length bytes plus the 7-byte trailer.
        status = store_.add(std::vector<std::uint8_t>(11, 0), self);
    }
    if (status == kOk) {
        keys_.selectTree(kPeriodicalTree);
        for (const auto &form : forms)
            if (!form.empty()) {
                // Two periodicals may share a form; the first keeps the entry.
                int s = keys_.addKey(self, upperKey(form));
                if (s != kOk && s != kNo) {
                    status = s;
                    break;
                }
            }
    }
    if (status == kOk)
        status = writePeriodicalRecord(self, forms, postingId);
    // flush runs after a failure too, but its error is reported only if nothing failed before it.
    if (int s = flush(); s && status == kOk)
        status = s;
    if (status != kOk)
        return status;
    // Every form must be found again; the id handed back is the new periodical's own,
    // also when one of its forms already belonged to another periodical.
    keys_.selectTree(kPeriodicalTree);
    bool any = false;
    for (const auto &form : forms) {
        if (form.empty())
            continue;
        std::uint32_t ref = kNilId;
        if (keys_.findKey(ref, upperKey(form)) != kOk)
            return kNoKeyTerm;
        any = true;
    }
    if (!any)
        return kNoKeyTerm;
    id = self;
    return kOk;
}

int Vl6Database::updatePeriodical(const Vl6PeriodicalForms &given, std::uint32_t id) {
    if (int s = beginPeriodicalChange())
        return s;
    Vl6PeriodicalForms old;
    std::uint32_t first = 0;
    int status = readPeriodicalRecord(id, old, first);
    if (status == kOk) {
        // unkeyForms needs the old forms, so they are read before the record is overwritten. The
        // posting id read with them is written back unchanged, which keeps the citing references
        // attached.
        unkeyForms(keys_, old, id);
        Vl6PeriodicalForms forms;
        for (std::size_t i = 0; i < 4; ++i)
            forms[i] = given[i].substr(0, std::min<std::size_t>(given[i].size(), 255));
        status = writePeriodicalRecord(id, forms, first);
        if (status == kOk) {
            keys_.selectTree(kPeriodicalTree);
            for (const auto &form : forms)
                if (!form.empty())
                    keys_.addKey(id, upperKey(form));
        }
    }
    if (int s = flush(); s && status == kOk)
        status = s;
    return status;
}

int Vl6Database::deletePeriodical(std::uint32_t id) {
    if (int s = beginPeriodicalChange())
        return s;
    Vl6PeriodicalForms forms;
    std::uint32_t first = 0;
    PostingBuffer buf;
    int status = readPeriodicalRecord(id, forms, first);
    if (status == kOk)
        status = readPostings(first, buf);
    // A periodical that is still cited is left whole, and the call returns kOk in that case as
    // well, so kOk alone does not prove a removal.
    if (status == kOk && buf.ids.empty()) {
        bumpCount(kPeriodicalKey, -1);
        status = store_.remove(first);
        unkeyForms(keys_, forms, id);
        if (int s = store_.remove(id); s && status == kOk)
            status = s;
    }
    if (int s = flush(); s && status == kOk)
        status = s;
    return status;
}

int Vl6Database::findPeriodicalByName(const std::string &text, std::uint32_t &ref, bool &found) {
    found = false;
    const std::string t = upperKey(text);
    keys_.selectTree(kPeriodicalTree);
    if (t.size() != kLongName) {
        int s = keys_.findKey(ref, t);
        found = s == kOk;
        return s == kNo ? kOk : s;
    }
    // Entries of long names may run past 100 characters: find the one that is exactly t.
    std::string entry = t;
    int s = keys_.searchKey(ref, entry);
    // Longer names that merely begin with t are stepped over, until an exact match or an entry
    // with another beginning ends the walk.
    while (s == kOk && entry != t && entry.compare(0, kLongName, t) == 0)
        s = keys_.nextKey(ref, entry);
    if (s != kOk && s != kNo)
        return s;
    // After the walk ref may belong to some other entry, so callers may use it only when found is
    // true.
    found = s == kOk && entry == t;
    return kOk;
}

int Vl6Database::addPeriodicalPosting(std::uint32_t id, std::uint32_t recordId) {
    Vl6PeriodicalForms forms;
    std::uint32_t first = 0;
    if (int s = readPeriodicalForPostings(id, forms, first))
        return s;
    const std::string *name = nullptr;
    for (const auto &form : forms)
        if (!form.empty()) {
            name = &form;
            break;
        }
    if (!name)
        return kNoKeyTerm;
    std::uint32_t ref = 0;
    bool found = false;
    if (int s = findPeriodicalByName(*name, ref, found))
        return s;
    if (!found)
        return kMalformed;
    // The entry may belong to another periodical that shares the form, and the posting goes to
    // that owner's chain. This read overwrites forms, into which name points, so name must not be
    // used from here on.
    if (int s = readPeriodicalRecord(ref, forms, first))
        return s;
    return insertPosting(first, recordId);
}

int Vl6Database::removePeriodicalPosting(std::uint32_t id, std::uint32_t recordId) {
    Vl6PeriodicalForms forms;
    std::uint32_t first = 0;
    if (int s = readPeriodicalForPostings(id, forms, first))
        return s;
    // The status is handed on as it is; removeFieldKeys is where kNotPosted becomes kOk.
    return erasePosting(first, recordId);
}

} // namespace legacy
