// The stored form of a native database's term records.
#include "database/native/TZorlTermRecord.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "database/model/TDBMReference.h"
#include "database/native/ZorlCodes.h"
#include "kf_header.h"

// Packs a term's synonyms into one byte record and unpacks them again. The caller sizes a zeroed
// buffer with Room, Encode fills it, and Decode checks term number and kind before rebuilding the
// slots. For keys by attribute the attribute byte picks the slot; for the others slots follow
// stored order, so gaps Encode skipped close up on reading.
int TZorlTermRecord::Decode(const uint8_t *p, int length, uint32_t term, uint8_t kind, bool byAttribute,
                            TDBMSimpSynonyms &synonyms, int &count, int &highest) {
    count = 0;
    highest = 0;
    if (length < 7)
        return kZorlNotTermRecord;
    uint32_t number = KfGet32(p);
    if (number != term || p[4] != kind)
        return kZorlNotTermRecord;
    int n = p[5];
    highest = p[6];
    int pos = 7;
    // From here on, a record found cut short leaves the synonyms read so far in place.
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
        // An empty text still uses up a slot here: "A", "", "C" without byAttribute fill slots 0
        // and 2, and count becomes 3.
        int target = byAttribute ? attribute : slot++;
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

int TZorlTermRecord::Room(TDBMSimpSynonyms &synonyms) {
    // Each synonym adds 2 for its attribute and zero byte; the 74 covers the 7 leading bytes and
    // the closing one.
    int room = 74;
    for (int i = 0; i < synonyms.GetSlotEnd(); ++i)
        if (auto &s = synonyms.GetSlot(i))
            room += int(s->GetText().size()) + 2;
    return room;
}

int TZorlTermRecord::Encode(TDBMSimpSynonyms &synonyms, uint32_t term, uint8_t kind, int highest,
                            bool byAttribute, uint8_t *p, int room, int &length) {
    KfPut32(p, term);
    p[4] = kind;
    p[6] = uint8_t(highest);
    int pos = 7, n = 0;
    for (int i = 0; i < synonyms.GetSlotEnd(); ++i) {
        auto &s = synonyms.GetSlot(i);
        if (!s || s->GetText().empty())
            continue;
        const std::string &t = s->GetText();
        // The strict bound keeps a byte for the closing zero: "Nature" alone moves pos from 7 to
        // 15 and gives length 16.
        if (pos + int(t.size()) + 2 >= room)
            return kZorlTermTooLarge;
        p[pos++] = uint8_t(byAttribute ? i : s->GetTermAttribute());
        std::memcpy(p + pos, t.data(), t.size());
        // Steps over the text's zero byte, which is there because the buffer came zeroed.
        pos += int(t.size()) + 1;
        ++n;
    }
    if (n > 255)
        return kZorlTermTooLarge;
    p[5] = uint8_t(n);
    length = pos + 1;
    return 0;
}
