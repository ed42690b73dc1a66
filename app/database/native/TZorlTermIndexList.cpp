// A term key's index as a list: length, positions, walks and the contains search.
#include "database/native/TZorlTermIndexList.h"

#include <cstdlib>
#include <cstring>

#include "database/model/TDBMReference.h"
#include "kf_engine.h"

// Presents a term index as a numbered list, using the engine's counts, offsets and neighbouring
// keys. PositionOf turns a key form into a position, and Seek turns a position back into a key
// form and term number. Seek keeps its last hit as a cursor, a position and key that belong
// together, so the cursor must be dropped once the index changes. Walk and Containing go through
// the index without touching it.
int TZorlTermIndexList::Count() const {
    return int(KfGetEntryCount(fTermIndex));
}

int TZorlTermIndexList::PositionOf(const std::string &keyForm) const {
    uint8_t low[kKeyFormLength + 1] = {};
    long c = KfCountKeyRange(fTermIndex, low, reinterpret_cast<const uint8_t *>(keyForm.data()));
    int position = int(c);
    // The counted range can include the key form itself: with three entries below it and an equal
    // one, the count is 4 and the match at offset 3 gives position 3. Without an equal entry, the
    // count of 3 is already the position.
    if (c >= 1) {
        uint8_t key[kKeyFormLength + 1] = {};
        if (KfGetKeyAtOffset(fTermIndex, low, c - 1, key) &&
            std::memcmp(key, keyForm.data(), kKeyFormLength) == 0)
            position = int(c - 1);
    }
    return position;
}

void TZorlTermIndexList::Seek(int position, std::string &keyForm, uint32_t &term) {
    uint8_t key[kKeyFormLength + 1] = {};
    uint32_t found = 0;
    // From a cursor at 100, position 150 is reached by stepping and 151 by offset.
    if (fCursorPos < 0 || std::abs(position - fCursorPos) > 50) {
        uint8_t start[kKeyFormLength + 1] = {};
        found = KfGetKeyAtOffset(fTermIndex, start, position, key);
    } else {
        std::memcpy(key, fCursorKey.data(), kKeyFormLength);
        // Any non-zero value lets the loop start; each step replaces it with a term number.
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
        // No step was made, so the term number still has to be read.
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

void TZorlTermIndexList::Walk(const std::string &start,
                              const std::function<bool(const uint8_t *form)> &inside,
                              std::vector<uint32_t> &terms) const {
    uint8_t found[kKeyFormLength + 1] = {};
    for (uint32_t number =
             KfGetKeyGreaterOrEqual(fTermIndex, reinterpret_cast<const uint8_t *>(start.data()), found);
         number && inside(found); number = KfGetNextKey(fTermIndex, found))
        terms.push_back(number);
}

void TZorlTermIndexList::Containing(const std::string &plain, const std::string &withComma, bool anchored,
                                    bool commaEnds, int max, TDBMSimpkeyContainsResult &result) const {
    uint8_t key[kKeyFormLength + 1] = {};
    uint32_t number = frskey(fTermIndex, key);
    while (number && max > 0 && !plain.empty()) {
        std::string entry(reinterpret_cast<char *>(key), kKeyFormLength);
        size_t last = entry.find_last_not_of(' ');
        entry.resize(last == std::string::npos ? 0 : last + 1);
        // Key forms made with a non-zero setting1 can carry bytes 1 after the text, which would
        // hide its end from an anchored match.
        size_t one = entry.find(char(1));
        if (one != std::string::npos)
            entry.resize(one);
        bool match = false;
        // Later occurrences are tried too: anchored "ab" in "abcab" fails at 0 and matches at 3.
        for (size_t p = entry.find(plain); p != std::string::npos && !match; p = entry.find(plain, p + 1)) {
            if (!anchored)
                match = true;
            else if (p + plain.size() == entry.size())
                match = true;
            else if (commaEnds && entry.compare(p, withComma.size(), withComma) == 0)
                match = true;
        }
        if (match) {
            result.Add(number);
            --max;
        }
        number = KfGetNextKey(fTermIndex, key);
    }
}
