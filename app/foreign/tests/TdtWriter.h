// Test-only writer of the second sibling product's ".tdt" files, built from
// the file layout: header, 2048-byte pages, leaves packed in key order with
// index levels above them, records cut into 200-byte pieces, record sets
// run-length compressed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "VLArchive.h"
#include "foreign/TdtFile.h"

namespace tdttest {

struct FieldValue {
    int field; // 1..45
    CStyledString text;
};

// The archived record (the current form, or the older one).
inline std::string ArchiveRecord(uint16_t workform, uint32_t serial, const std::vector<FieldValue> &fields,
                                 bool olderForm = false) {
    VLArchive ar;
    // The current form puts 2 + 2 + 4 + 4 = 12 bytes ahead of the workform number; the older form
    // starts with that number directly.
    if (!olderForm) {
        ar.WriteWord(0x8888);
        ar.WriteWord(1);
        ar.WriteDWord(0);
        ar.WriteDWord(0);
    }
    ar.WriteWord(workform);
    ar.WriteDWord(serial);
    for (const FieldValue &f : fields) {
        // Fields 1 to 45 are stored as 0 to 44, which cannot be mistaken for the 0xFF that ends
        // the record.
        ar.WriteByte(static_cast<uint8_t>(f.field - 1));
        ar << f.text;
    }
    ar.WriteByte(0xFF);
    return ar.Buffer();
}

// Run-length compression of one 128-byte block; empty when it would not save.
inline std::string CompressBlock(const uint8_t *block) {
    // A byte equal to the one before it is written once more and followed by a count that includes
    // it. Five zeros become 0, 0, 4, and a block of 128 zeros becomes 0, 0, 127. A pair standing
    // alone grows to three bytes, so the output can outgrow the block.
    std::string out;
    for (int i = 0; i < tdt::kBlockBytes;) {
        out += static_cast<char>(block[i]);
        if (i > 0 && block[i] == block[i - 1]) {
            int run = 0;
            while (i + run < tdt::kBlockBytes && block[i + run] == block[i])
                ++run;
            out += static_cast<char>(run);
            i += run;
        } else {
            ++i;
        }
        // Giving up at 128 bytes keeps a packed size within 1 to 127. It then fits the length byte
        // and differs from the 0 that marks a raw block.
        if (out.size() >= 128)
            return std::string();
    }
    return out;
}

inline std::string ArchiveRecordSet(const std::vector<uint32_t> &ids, const char *name = "All") {
    // top is one past the highest id, so the block count rounds up to cover it. With 1024 bits a
    // block, id 1500 gives top 1501 and two blocks; its bit is in block 1, byte 476 / 8 = 59, bit
    // 4. An empty list gives no blocks.
    uint32_t top = 0;
    for (uint32_t id : ids)
        top = std::max(top, id + 1);
    std::vector<std::array<uint8_t, tdt::kBlockBytes>> blocks((top + tdt::kBlockBits - 1) / tdt::kBlockBits);
    for (auto &b : blocks)
        b.fill(0);
    for (uint32_t id : ids)
        blocks[id / tdt::kBlockBits][(id % tdt::kBlockBits) / 8] |= static_cast<uint8_t>(1u << (id % 8));
    VLArchive ar;
    ar << CStyledString(name);
    // This counts the entries of the list, so the ids should be distinct: a repeated id would
    // count twice but set one bit.
    ar.WriteDWord(static_cast<uint32_t>(ids.size()));
    ar.WriteWord(static_cast<uint16_t>(blocks.size()));
    for (const auto &b : blocks) {
        std::string packed = CompressBlock(b.data());
        if (packed.empty()) {
            ar.WriteByte(0);
            ar.WriteBytes(b.data(), b.size());
        } else {
            ar.WriteByte(static_cast<uint8_t>(packed.size()));
            ar.WriteBytes(packed.data(), packed.size());
        }
    }
    return ar.Buffer();
}

class TdtWriter {
public:
    void AddObject(int tree, uint32_t a, uint32_t b, const std::string &bytes) {
        // Tree 0 has short keys without a second number, so b is stored as 0 there. Other trees
        // share fTyped, but Build() takes their object count from tree 2.
        auto &entries = tree == 0 ? fIds : fTyped;
        uint16_t seq = 0;
        // The bytes are cut into pieces numbered from 0, so 450 bytes become 200, 200 and 50. The
        // test on seq gives an empty object one empty piece, without which it would have no entry
        // in the tree.
        for (size_t at = 0; at < bytes.size() || seq == 0; at += tdt::kPieceBytes)
            entries[{a, tree == 0 ? 0 : b, seq++}] = bytes.substr(at, tdt::kPieceBytes);
        ++fObjects[tree];
    }
    void AddRecord(uint32_t id, const std::string &archived) { AddObject(0, id, 0, archived); }
    void AddRecordSet(uint32_t n, const std::vector<uint32_t> &ids) {
        AddObject(2, tdt::kTagRecordSet, n, ArchiveRecordSet(ids));
    }

    std::string Build(uint16_t version = tdt::kDatabaseVersion, uint16_t kind = tdt::kDatabaseKind) {
        // Clearing the pages lets Build() run more than once on the same writer. The trees are
        // built before the header because the header holds their page offsets.
        fPages.clear();
        tdt::TreeDescriptor ids = BuildTree(fIds, false, fObjects[0]);
        tdt::TreeDescriptor typed = BuildTree(fTyped, true, fObjects[2]);
        VLArchive ar;
        ar.WriteDWord(tdt::kMagic1);
        ar.WriteDWord(tdt::kMagic2);
        ar.WriteWord(0);
        ar.WriteWord(0);
        ar.WriteWord(kind);
        ar.WriteWord(version);
        ar.WriteString("Title");
        ar.WriteString("Comments");
        ar.WriteDWord(0);
        ar.WriteDWord(0);
        // Three descriptors are written, the middle one empty. Each takes five 32-bit values and a
        // 16-bit height, 22 bytes in total.
        for (const tdt::TreeDescriptor &d : {ids, tdt::TreeDescriptor{}, typed}) {
            for (uint32_t v : {d.root, d.firstLeaf, d.lastLeaf, d.entries, d.objects})
                ar.WriteDWord(v);
            ar.WriteWord(d.height);
        }
        std::string file = ar.Buffer();
        // Padding to the fixed header size puts page 0 exactly where Offset(0) says it is. The
        // header must stay shorter than that area, since resize would cut off the excess.
        file.resize(tdt::kHeaderArea, '\0');
        for (const std::string &p : fPages)
            file += p;
        return file;
    }

private:
    using Entries = std::map<tdt::Key, std::string>;

    // Numbers are stored low byte first, and bits above the sixteenth are dropped.
    static void Put16(std::string &p, size_t at, uint32_t v) {
        p[at] = static_cast<char>(v);
        p[at + 1] = static_cast<char>(v >> 8);
    }
    static void Put32(std::string &p, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    }
    static std::string KeyBytes(const tdt::Key &k, bool typed) {
        // A typed key takes 4 + 4 + 2 bytes and a plain one 4 + 2. The sequence number fills the
        // last two bytes in both.
        std::string s(typed ? 10 : 6, '\0');
        Put32(s, 0, k.a);
        if (typed)
            Put32(s, 4, k.b);
        Put16(s, s.size() - 2, k.sequence);
        return s;
    }
    uint32_t Offset(size_t page) const {
        return tdt::kHeaderArea + static_cast<uint32_t>(page) * tdt::kPageSize;
    }

    // One level of pages from (last key, entry bytes, child) items; returns
    // (page index, last key) of each page.
    std::vector<std::pair<size_t, tdt::Key>> Level(const std::vector<std::pair<tdt::Key, std::string>> &items,
                                                   bool leaf, const std::vector<uint32_t> &children) {
        std::vector<std::pair<size_t, tdt::Key>> made;
        // The page header holds the page kind, entry count, free space and two sibling links in 14
        // bytes. Index pages add the rightmost child's offset at 14, so their entries start at 18.
        size_t start = leaf ? 14 : 18;
        size_t i = 0;
        while (i < items.size()) {
            std::string page(tdt::kPageSize, '\0');
            page[0] = static_cast<char>(leaf ? tdt::kLeafPage : tdt::kIndexPage);
            size_t used = start, n = 0;
            // The slots hold the start of each entry and the end of the last one, so n entries
            // need n + 1 slots.
            std::vector<size_t> slots{start};
            while (i < items.size()) {
                bool lastOfPage = !leaf && (i + 1 == items.size());
                if (!leaf && lastOfPage)
                    break; // the last child becomes the rightmost child
                size_t size = items[i].second.size();
                // Taking this entry would make n + 1 entries and n + 2 two-byte slots. With full
                // 200-byte pieces in the plain tree an entry is 6 + 2 + 200 = 208 bytes, so nine
                // fit: 14 + 9 * 208 + 20 = 1906. A tenth would pass 2048.
                if (used + size + 2 * (n + 2) > tdt::kPageSize)
                    break;
                // An index page that already has an entry also keeps 14 bytes in reserve, the size
                // of a typed index entry (10-byte key and 4-byte child).
                if (!leaf && n > 0 && used + size + 2 * (n + 2) + 14 > tdt::kPageSize)
                    break;
                page.replace(used, size, items[i].second);
                used += size;
                slots.push_back(used);
                ++n;
                ++i;
            }
            if (!leaf) {
                // The next item's child is this page's rightmost child.
                Put32(page, 14, children[i]);
                ++i;
            }
            Put16(page, 2, static_cast<uint32_t>(n));
            // Free space is what lies between the last entry and the slots. Nine 208-byte entries
            // end at 1886, leaving 2048 - 2 - 1886 - 18 = 142 bytes.
            Put16(page, 4, static_cast<uint32_t>(tdt::kPageSize - 2 - used - 2 * n));
            // Slots grow downwards from the end of the page, with the first entry's slot in the
            // last two bytes.
            for (size_t s = 0; s < slots.size(); ++s)
                Put16(page, tdt::kPageSize - 2 - 2 * s, static_cast<uint32_t>(slots[s]));
            // The page's index is the size of fPages before the push, so this has to come first.
            // For an index page, i has already moved past the rightmost child, so the key recorded
            // is that child's last key.
            made.emplace_back(fPages.size(), items[i - 1].first);
            fPages.push_back(page);
        }
        // Sibling links of the level.
        for (size_t k = 0; k < made.size(); ++k) {
            std::string &p = fPages[made[k].first];
            // An offset of 0 means no neighbour; no page can start there because the header area
            // comes first.
            Put32(p, 6, k > 0 ? Offset(made[k - 1].first) : 0);
            Put32(p, 10, k + 1 < made.size() ? Offset(made[k + 1].first) : 0);
        }
        return made;
    }

    tdt::TreeDescriptor BuildTree(const Entries &entries, bool typed, uint32_t objects) {
        tdt::TreeDescriptor d;
        if (entries.empty())
            return d;
        std::vector<std::pair<tdt::Key, std::string>> items;
        // The map hands out its entries in key order, which Level() relies on for packing. A leaf
        // entry is the key, a 16-bit length and the piece.
        for (const auto &[key, data] : entries) {
            std::string e = KeyBytes(key, typed);
            std::string len(2, '\0');
            Put16(len, 0, static_cast<uint32_t>(data.size()));
            items.emplace_back(key, e + len + data);
        }
        auto level = Level(items, true, {});
        d.firstLeaf = Offset(level.front().first);
        d.lastLeaf = Offset(level.back().first);
        d.height = 1;
        // Index levels are added until one page remains. For example, 100 full pieces fill 12
        // leaves, whose offsets fit one index page, so the height is 2. A single leaf is its own
        // root at height 1.
        while (level.size() > 1) {
            std::vector<std::pair<tdt::Key, std::string>> up;
            std::vector<uint32_t> children;
            for (const auto &[page, last] : level) {
                std::string e = KeyBytes(last, typed);
                std::string child(4, '\0');
                Put32(child, 0, Offset(page));
                up.emplace_back(last, e + child);
                children.push_back(Offset(page));
            }
            level = Level(up, false, children);
            ++d.height;
        }
        d.root = Offset(level.front().first);
        // This counts pieces, while objects counts whole records or sets: one record of 450 bytes
        // is three entries but one object.
        d.entries = static_cast<uint32_t>(entries.size());
        d.objects = objects;
        return d;
    }

    Entries fIds, fTyped;
    uint32_t fObjects[3] = {0, 0, 0};
    std::vector<std::string> fPages;
};

} // namespace tdttest
