// Term keys of an old database: each key is a tree of the key index mapping the
// uppercased term to its term record, which leads to a chain of posting records
// listing the record ids of the references that carry the term.
#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6Database.h"

#include <algorithm>

namespace legacy {

namespace {

// The id count of a posting record, so a full record takes 5 + 3 * 255 = 770 bytes: two for the
// count, three for the link to the next record, three for each id.
constexpr std::size_t kPostingsPerRecord = 255;
constexpr std::size_t kMaxPostingRecord = 5 + 3 * kPostingsPerRecord;

// Posting chains keep record ids in the order of their three stored bytes.
std::uint32_t postingOrder(std::uint32_t id) {
    std::uint8_t b[3];
    putId3(b, id);
    return (std::uint32_t{b[0]} << 16) | (std::uint32_t{b[1]} << 8) | b[2];
}

bool postedBefore(std::uint32_t a, std::uint32_t b) {
    return postingOrder(a) < postingOrder(b);
}

} // namespace

// Steps over `texts` length-prefixed strings, keeps the first, then takes the three-byte id of the
// first posting record. The outputs are set only once the whole layout has fitted, so a malformed
// record leaves the caller's values alone.
int Vl6Database::readTerm(std::uint32_t termId, std::string &text, std::uint32_t &firstPosting, int texts) {
    std::vector<std::uint8_t> rec;
    if (int s = store_.read(termId, rec))
        return s;
    std::size_t at = 0;
    // A periodical record holds four texts before its first posting id; the first
    // one is its name.
    std::string first;
    for (int i = 0; i < texts; ++i) {
        // Both the length byte and the bytes it announces must lie inside the record; at the end
        // of the record there is no length byte to read.
        if (at >= rec.size() || at + 1 + rec[at] > rec.size())
            return kMalformed;
        if (i == 0)
            first.assign(reinterpret_cast<const char *>(rec.data() + at + 1), rec[at]);
        at += 1 + rec[at];
    }
    if (at + 3 > rec.size())
        return kMalformed;
    firstPosting = getId3(rec.data() + at);
    text = std::move(first);
    return kOk;
}

// Lays out a term with a single text: length, text, first posting id, the term's own id and a zero
// byte. "abc" takes 3 + 8 = 11 bytes, with the posting id at 4 to 6 and the term id at 7 to 9. The
// length is one byte, so callers must keep the text to 255 bytes.
int Vl6Database::writeTerm(std::uint32_t termId, const std::string &text, std::uint32_t firstPosting) {
    std::vector<std::uint8_t> rec(text.size() + 8, 0);
    rec[0] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), rec.begin() + 1);
    putId3(rec.data() + 1 + text.size(), firstPosting);
    putId3(rec.data() + 4 + text.size(), termId);
    return store_.update(termId, rec);
}

// Loads one record of a chain and rewinds the buffer to its first id. `hops` is left as it was,
// which lets nextPosting go on counting across records.
int Vl6Database::readPostings(std::uint32_t id, PostingBuffer &buffer) {
    std::vector<std::uint8_t> rec;
    if (int s = store_.read(id, rec))
        return s;
    if (rec.size() < 5 || rec.size() > kMaxPostingRecord)
        return kMalformed;
    std::size_t count = getU16(rec.data());
    // The stored count must fit the bytes present: two ids need 5 + 6 = 11. A longer record is
    // accepted and its surplus ignored.
    if (count > kPostingsPerRecord || 5 + 3 * count > rec.size())
        return kMalformed;
    buffer.next = getId3(rec.data() + 2);
    buffer.ids.clear();
    for (std::size_t i = 0; i < count; ++i)
        buffer.ids.push_back(getId3(rec.data() + 5 + 3 * i));
    buffer.pos = 0;
    return kOk;
}

// Sizes the record to the ids held, so it grows and shrinks with them. Callers keep the list to
// 255 ids, since readPostings refuses a larger count.
int Vl6Database::writePostings(std::uint32_t id, const PostingBuffer &buffer) {
    std::vector<std::uint8_t> rec(5 + 3 * buffer.ids.size());
    putU16(rec.data(), static_cast<std::uint16_t>(buffer.ids.size()));
    putId3(rec.data() + 2, buffer.next);
    for (std::size_t i = 0; i < buffer.ids.size(); ++i)
        putId3(rec.data() + 5 + 3 * i, buffer.ids[i]);
    return store_.update(id, rec);
}

int Vl6Database::termText(std::uint32_t termId, std::string &text) {
    std::uint32_t first = 0;
    return readTerm(termId, text, first);
}

namespace {
enum class Match { Exact, AtLeast };
}

// Looks the text's entry up in key `key`'s tree: the entry equal to it or the first at or
// after it, with its term in `ref`. kOk, kNo when there is none, or an error.
static int seekEntry(Vl6Index &keys, int key, Match match, const std::string &text, std::uint32_t &ref,
                     std::string &entry) {
    // All keys share one index object, so the tree has to be selected before each lookup;
    // otherwise the search would run in whichever tree was used last.
    keys.selectTree(static_cast<std::uint16_t>(key));
    entry = upperKey(text);
    return match == Match::Exact ? keys.findKey(ref, entry) : keys.searchKey(ref, entry);
}

// The term whose entry equals the text, or the first at or after it; the text
// becomes the stored term.
static int findStored(Vl6Database &db, Vl6Index &keys, int key, Match match, std::string &text,
                      std::uint32_t &termId, bool &found) {
    found = false;
    std::uint32_t ref = 0;
    std::string entry;
    // A missing entry is a normal outcome: the status is kOk and `found` stays false. Callers must
    // test `found` as well as the status.
    if (int s = seekEntry(keys, key, match, text, ref, entry))
        return s == kNo ? kOk : s;
    std::string stored;
    // If the term record cannot be read, the result is also "not found", and `text` and `termId`
    // keep the caller's values.
    if (db.termText(ref, stored) == kOk) {
        text = stored;
        termId = ref;
        found = true;
    }
    return kOk;
}

int Vl6Database::findTermExact(int key, std::string &text, std::uint32_t &termId, bool &found) {
    found = false;
    if (!validKey(key))
        return kBadKeyNumber;
    return findStored(*this, keys_, key, Match::Exact, text, termId, found);
}

int Vl6Database::findTermAtLeast(int key, std::string &text, std::uint32_t &termId, bool &found) {
    found = false;
    if (!validKey(key))
        return kBadKeyNumber;
    return findStored(*this, keys_, key, Match::AtLeast, text, termId, found);
}

namespace {
enum class Direction { After, Before };
}

static int findNeighbour(Vl6Database &db, Vl6Index &keys, int key, Direction dir, std::string &text,
                         std::uint32_t &termId, bool &found) {
    found = false;
    std::uint32_t ref = 0;
    std::string entry;
    int s = seekEntry(keys, key, Match::AtLeast, text, ref, entry);
    if (s)
        return s == kNo ? kOk : s;
    // The lookup has left the index positioned on an entry, and the step is taken relative to it.
    // For Before, a text that is absent lands on the first entry after it, so one step back gives
    // the greatest entry below the text.
    s = dir == Direction::After ? keys.nextKey(ref, entry) : keys.prevKey(ref, entry);
    if (s == kNo)
        return kOk;
    if (s)
        return s;
    std::string result = entry;
    // Key 6 holds dates, whose entry text is their display form.
    if (key != 6 && db.termText(ref, result) != kOk) {
        text = "Key Not Found";
        return kOk;
    }
    text = result;
    // The step yielded a reference and a text; the id handed out comes from a fresh exact lookup
    // of that text, so `found` is true only if the index holds an entry for it.
    keys.selectTree(static_cast<std::uint16_t>(key));
    s = keys.findKey(termId, upperKey(result));
    found = s == kOk;
    return s == kNo ? kOk : s;
}

int Vl6Database::findTermAfter(int key, std::string &text, std::uint32_t &termId, bool &found) {
    if (!validKey(key))
        return kBadKeyNumber;
    return findNeighbour(*this, keys_, key, Direction::After, text, termId, found);
}

int Vl6Database::findTermBefore(int key, std::string &text, std::uint32_t &termId, bool &found) {
    if (!validKey(key))
        return kBadKeyNumber;
    return findNeighbour(*this, keys_, key, Direction::Before, text, termId, found);
}

// Moves the index to the entry with the given zero-based ordinal, starting from the cursor or from
// the beginning of the tree. The caller must have selected the tree already.
int Vl6Database::stepToOrdinal(const KeyCursor &cur, std::uint32_t ordinal, std::string &entry) {
    std::uint32_t ref = 0;
    std::uint32_t at = 0;
    int s = kNo;
    // Starts from the cursor unless the beginning is nearer. With the cursor at 10, ordinal 4 is
    // six steps back but four from the start, so the walk restarts; ordinal 7 goes back three from
    // the cursor.
    if (cur.valid && ordinal >= cur.ordinal / 2) {
        entry = cur.text;
        s = keys_.searchKey(ref, entry);
        at = cur.ordinal;
        if (s == kOk && entry != cur.text)
            s = kNo; // the cursor's entry went away: start again
    }
    // Reached without a usable cursor, or when its entry is gone. After clearKey the first nextKey
    // gives entry 0, hence `at` is 0. Any other error skips the loops and is returned below.
    if (s == kNo) {
        keys_.clearKey();
        s = keys_.nextKey(ref, entry);
        at = 0;
    }
    while (s == kOk && at < ordinal) {
        s = keys_.nextKey(ref, entry);
        ++at;
    }
    while (s == kOk && at > ordinal) {
        s = keys_.prevKey(ref, entry);
        --at;
    }
    if (s == kNo)
        return kNoKeyTerm;
    return s;
}

// Ordinal access steps from the last position handed out, so walking a key in
// order, forward or back, takes one step per call.
int Vl6Database::getKeyTerm(int key, std::uint32_t ordinal, std::string &text, std::uint32_t &termId) {
    if (!validKey(key))
        return kBadKeyNumber;
    KeyCursor &cur = cursors_[key];
    keys_.selectTree(static_cast<std::uint16_t>(key));
    std::string entry;
    if (int s = stepToOrdinal(cur, ordinal, entry))
        return s;
    // The exact lookup replaces the uppercased entry with the term as stored. The cursor keeps
    // `entry` instead, because stepToOrdinal compares it with what the index returns.
    text = entry;
    bool found = false;
    if (int st = findTermExact(key, text, termId, found))
        return st;
    cur = {entry, ordinal, true};
    return found ? kOk : kNoKeyTerm;
}

// Starts a walk over a term's postings, which nextPosting continues. There is one buffer for each
// key, so starting another term of the same key abandons the earlier walk.
int Vl6Database::firstPosting(int key, std::uint32_t termId, std::uint32_t &recordId) {
    if (!validKey(key))
        return kBadKeyNumber;
    std::string text;
    std::uint32_t first = 0;
    if (int s = readTerm(termId, text, first, key == kPeriodicalKey ? 4 : 1))
        return s;
    PostingBuffer &buf = postings_[key];
    // A full reset is needed because readPostings does not clear `hops`; a count left from an
    // earlier walk would end this one too soon.
    buf = {};
    if (int s = readPostings(first, buf))
        return s;
    if (buf.ids.empty())
        return kNoPosting;
    buf.pos = 1;
    recordId = buf.ids[0];
    return kOk;
}

int Vl6Database::nextPosting(int key, std::uint32_t &recordId) {
    if (!validKey(key))
        return kBadKeyNumber;
    PostingBuffer &buf = postings_[key];
    if (buf.pos >= buf.ids.size()) {
        if (buf.next == kNilId)
            return kPostingsEnd;
        // A chain longer than the store has records links back into itself.
        std::size_t hops = buf.hops + 1;
        // A record that cannot be read or holds no ids ends the walk just as the end of the chain
        // does. Clearing the ids and the link makes further calls give kPostingsEnd again.
        if (hops > store_.idCount() || readPostings(buf.next, buf) != kOk || buf.ids.empty()) {
            buf.ids.clear();
            buf.next = kNilId;
            return kPostingsEnd;
        }
        buf.hops = hops;
    }
    recordId = buf.ids[buf.pos++];
    return kOk;
}

// Posts a record under a term, creating the term if its uppercased text is not in the index. An
// existing term keeps its stored spelling: adding "smith" where "Smith" exists only extends that
// term's chain.
int Vl6Database::addPosting(int key, const std::string &text, std::uint32_t recordId, std::uint32_t &termId) {
    if (!validKey(key))
        return kBadKeyNumber;
    if (readOnly_)
        return kNotOpen;
    // The text's length must fit one byte, and kNilId is the end-of-chain mark, so it and anything
    // above it cannot serve as a record id.
    if (text.empty() || text.size() > 255 || recordId >= kNilId)
        return kMalformed;
    if (int s = markOpen())
        return s;
    // A new entry shifts the ordinals of those after it, so the remembered position can no longer
    // be relied on.
    cursors_[key] = {};
    keys_.selectTree(static_cast<std::uint16_t>(key));
    std::uint32_t ref = 0;
    int s = keys_.findKey(ref, upperKey(text));
    if (s == kOk) {
        std::string stored;
        std::uint32_t first = 0;
        if (int st = readTerm(ref, stored, first))
            return st;
        termId = ref;
        return insertPosting(first, recordId);
    }
    if (s != kNo)
        return s;
    // A new term: its record id is taken first, since the index entry and the term
    // record name each other. A failure takes back whatever was stored.
    std::uint32_t placeholder = 0, postingId = 0;
    if (int st = store_.add(std::vector<std::uint8_t>(10, 0), placeholder))
        return st;
    keys_.selectTree(static_cast<std::uint16_t>(key));
    if (int st = keys_.addKey(placeholder, upperKey(text))) {
        store_.remove(placeholder);
        return st;
    }
    PostingBuffer buf;
    buf.ids.push_back(recordId);
    std::vector<std::uint8_t> rec(8, 0);
    putU16(rec.data(), 1);
    putId3(rec.data() + 2, kNilId);
    putId3(rec.data() + 5, recordId);
    int st = store_.add(rec, postingId);
    if (st == kOk) {
        st = writeTerm(placeholder, text, postingId);
        if (st != kOk)
            store_.remove(postingId);
    }
    // Undoes the steps in reverse: the index entry goes before the record it names. The posting
    // record, if it was stored, has already been removed above.
    if (st != kOk) {
        keys_.selectTree(static_cast<std::uint16_t>(key));
        std::uint32_t gone = 0;
        keys_.deleteKey(gone, upperKey(text));
        store_.remove(placeholder);
        return st;
    }
    // The count changes only after all parts of the new term are stored; adding to an existing
    // term leaves it alone.
    bumpCount(key, 1);
    termId = placeholder;
    return kOk;
}

// Reads a record while following a chain, refusing once more links have been followed than the
// store has ids. Without this limit a chain linked in a circle would keep the loops below running
// forever.
int Vl6Database::readChainPostings(std::size_t hops, std::uint32_t id, PostingBuffer &buffer) {
    if (hops > store_.idCount())
        return kMalformed;
    return readPostings(id, buffer);
}

// Adds an id in sorted position. The first record of the chain keeps its id whatever happens
// behind it, so the term record needs no rewriting.
int Vl6Database::insertPosting(std::uint32_t first, std::uint32_t recordId) {
    std::uint32_t id = first;
    PostingBuffer buf;
    for (std::size_t hops = 0;; ++hops) {
        if (int s = readChainPostings(hops, id, buf))
            return s;
        // Stops at the first record whose last id sorts after the new one, or at the end of the
        // chain. If ids sort as plain numbers, 25 passes a record ending in 20 and stops at one
        // ending in 40.
        if (buf.ids.empty() || postedBefore(recordId, buf.ids.back()) || buf.next == kNilId)
            break;
        id = buf.next;
    }
    // A full record passes its greatest id on to the front of the next record; the
    // last record of the chain gets a new record behind it.
    std::uint32_t carry = recordId;
    bool front = false;
    for (std::size_t hops = 0;; ++hops) {
        if (hops > store_.idCount())
            return kMalformed;
        // A carried id sorts no later than anything in the next record, so it goes to the front. A
        // new id goes behind any equal one; duplicates are not merged.
        auto place = front ? buf.ids.begin()
                     : buf.ids.empty() || postedBefore(buf.ids.back(), carry)
                         ? buf.ids.end()
                         : std::upper_bound(buf.ids.begin(), buf.ids.end(), carry, postedBefore);
        buf.ids.insert(place, carry);
        // Up to 255 ids the work ends here. A 256th pushes the greatest out, so one insertion can
        // rewrite every following full record until one has room.
        if (buf.ids.size() <= kPostingsPerRecord)
            return writePostings(id, buf);
        carry = buf.ids.back();
        buf.ids.pop_back();
        if (buf.next == kNilId) {
            PostingBuffer tail;
            tail.ids.push_back(carry);
            std::uint32_t added = 0;
            if (int s = store_.add(std::vector<std::uint8_t>(8, 0), added))
                return s;
            // The new record is written before the old last record links to it, so the chain does
            // not lead to a record still filled with zeros.
            if (int s = writePostings(added, tail))
                return s;
            buf.next = added;
            return writePostings(id, buf);
        }
        if (int s = writePostings(id, buf))
            return s;
        id = buf.next;
        if (int s = readPostings(id, buf))
            return s;
        front = true;
    }
}

// Takes a record id off a term. If it is the only posting, the index entry, posting record and
// term record all go and the key's count drops; otherwise the term stays and only its chain
// changes.
int Vl6Database::removePosting(int key, std::uint32_t termId, std::uint32_t recordId) {
    if (!validKey(key))
        return kBadKeyNumber;
    if (readOnly_)
        return kNotOpen;
    std::string text;
    std::uint32_t first = 0;
    if (int s = readTerm(termId, text, first))
        return s;
    PostingBuffer buf;
    if (int s = readPostings(first, buf))
        return s;
    if (int s = markOpen())
        return s;
    cursors_[key] = {};
    if (buf.ids.size() == 1 && buf.next == kNilId) {
        // The term's last posting: the whole term goes, but only for the record
        // that holds it.
        if (buf.ids[0] != recordId)
            return kNotPosted;
        keys_.selectTree(static_cast<std::uint16_t>(key));
        std::uint32_t ref = 0;
        if (keys_.deleteKey(ref, upperKey(text)) != kOk || ref != termId)
            return kMalformed;
        if (int s = store_.remove(first))
            return s;
        if (int s = store_.remove(termId))
            return s;
        bumpCount(key, -1);
        return kOk;
    }
    return erasePosting(first, recordId);
}

// Removes the first occurrence of the id, then closes the gap from the records behind it. For
// records of 255, 255 and 1 ids, a removal from the first pulls one id forward twice, leaving 255
// and 255, and the third record is deleted.
int Vl6Database::erasePosting(std::uint32_t first, std::uint32_t recordId) {
    std::uint32_t id = first;
    PostingBuffer cur;
    for (std::size_t hops = 0;; ++hops) {
        if (int s = readChainPostings(hops, id, cur))
            return s;
        auto it = std::find(cur.ids.begin(), cur.ids.end(), recordId);
        if (it != cur.ids.end()) {
            cur.ids.erase(it);
            break;
        }
        if (cur.next == kNilId)
            return kNotPosted;
        id = cur.next;
    }
    // Later records each hand their first id down, so every record but the last
    // stays full.
    for (std::size_t hops = 0; cur.next != kNilId; ++hops) {
        PostingBuffer nx;
        const std::uint32_t nxId = cur.next;
        if (int s = readChainPostings(hops, nxId, nx))
            return s;
        if (nx.ids.empty())
            return kMalformed;
        cur.ids.push_back(nx.ids.front());
        if (nx.ids.size() == 1) {
            // The next record's only id has just moved here. The link is cut and written before
            // that record is removed, so the stored chain does not name a deleted record.
            cur.next = kNilId;
            if (int s = writePostings(id, cur))
                return s;
            return store_.remove(nxId);
        }
        nx.ids.erase(nx.ids.begin());
        if (int s = writePostings(id, cur))
            return s;
        id = nxId;
        cur = std::move(nx);
    }
    return writePostings(id, cur);
}

// Changes a term's text but keeps its id and first posting, so its references stay attached. The
// old text is read first because it is needed to find the index entry to delete.
int Vl6Database::renameTerm(int key, const std::string &text, std::uint32_t termId) {
    if (!validKey(key))
        return kBadKeyNumber;
    if (readOnly_)
        return kNotOpen;
    if (text.empty() || text.size() > 255)
        return kMalformed;
    std::string old;
    std::uint32_t first = 0;
    if (int s = readTerm(termId, old, first))
        return s;
    keys_.selectTree(static_cast<std::uint16_t>(key));
    std::uint32_t ref = 0;
    int s = keys_.findKey(ref, upperKey(text));
    // Finding the term itself is allowed, which permits a change of case only: "Smith" to "SMITH"
    // has the same index entry, so just the term record is rewritten.
    if (s == kOk && ref != termId)
        return kNo; // another term already has this text
    if (s != kOk && s != kNo)
        return s;
    if (int st = markOpen())
        return st;
    cursors_[key] = {};
    if (int st = writeTerm(termId, text, first))
        return st;
    // An index entry is moved by deleting the old text and adding the new one under the same term
    // id. If the old entry is missing, index and records disagree, which is reported as
    // kMalformed.
    if (upperKey(old) != upperKey(text)) {
        keys_.selectTree(static_cast<std::uint16_t>(key));
        if (int st = keys_.deleteKey(ref, upperKey(old)))
            return st == kNo ? kMalformed : st;
        if (int st = keys_.addKey(termId, upperKey(text)))
            return st;
    }
    return kOk;
}

} // namespace legacy
