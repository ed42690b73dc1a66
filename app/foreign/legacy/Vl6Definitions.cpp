/*
 * Turns a definition file into tables in memory and back, and answers lookups on them. load and
 * save walk the same sequence: a header, a set of field bits per type, class bytes, part groups,
 * display orders, names, layouts and then the field definitions. The bits decide which definitions
 * the file holds, so a change of order or size in one of the two needs the same change in the
 * other. Setters that take a type or slot number do nothing when it is out of range.
 */
#include "foreign/legacy/Vl6Definitions.h"

#include "foreign/legacy/Vl6Bytes.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

namespace legacy {

namespace {

constexpr std::uint16_t kDefVersion = 101;
constexpr std::size_t kTypeNameBytes = 256;
constexpr std::size_t kLayoutEntryBytes = 5;
constexpr std::size_t kMaxDefinitionFile = 4u << 20;

// Reads the file's bytes in order; any read past the end fails.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t> &bytes) : b_(bytes) {}
    bool take(std::size_t n, const std::uint8_t *&p) {
        // at_ does not pass the size, so this subtraction cannot wrap, while at_ + n could for a
        // huge n. On failure p and at_ stay as they were.
        if (b_.size() - at_ < n)
            return false;
        p = b_.data() + at_;
        at_ += n;
        return true;
    }
    bool u16(std::uint16_t &v) {
        const std::uint8_t *p;
        if (!take(2, p))
            return false;
        v = getU16(p);
        return true;
    }
    bool u32(std::uint32_t &v) {
        const std::uint8_t *p;
        if (!take(4, p))
            return false;
        v = getU16(p) | (std::uint32_t{getU16(p + 2)} << 16);
        return true;
    }

private:
    const std::vector<std::uint8_t> &b_;
    std::size_t at_ = 0;
};

// Low byte first: 0x00020001 goes out as 01 00 02 00, and Reader::u32 takes the first two bytes as
// the low half.
void putU32(std::vector<std::uint8_t> &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU16(std::vector<std::uint8_t> &out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

bool readLayout(Reader &r, Vl6Layout &layout) {
    std::uint16_t n = 0;
    if (!r.u16(n) || !r.u16(layout.older))
        return false;
    // The count comes from the file but is 16 bits wide, so a damaged one asks for at most 65535
    // entries before take fails. A failure leaves the layout half filled; load then clears the
    // tables.
    layout.entries.resize(n);
    for (auto &e : layout.entries) {
        const std::uint8_t *p;
        if (!r.take(kLayoutEntryBytes, p))
            return false;
        e.kind = p[0];
        e.size = getU16(p + 1);
        e.partId = p[3] != 0;
        e.number = p[4];
    }
    return true;
}

void writeLayout(std::vector<std::uint8_t> &out, const Vl6Layout &layout) {
    putU16(out, static_cast<std::uint16_t>(layout.entries.size()));
    putU16(out, layout.older);
    for (const auto &e : layout.entries) {
        out.push_back(e.kind);
        putU16(out, e.size);
        out.push_back(e.partId ? 1 : 0);
        out.push_back(e.number);
    }
}

// partLayout returns a reference, so its empty answer has to outlive the call.
const Vl6Layout kNoLayout{};

} // namespace

void Vl6Definitions::clear() {
    *this = Vl6Definitions{};
}

int Vl6Definitions::load(const std::string &path) {
    clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return errno ? errno : kDefFileMissing;
    std::vector<std::uint8_t> bytes;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // tellg gives -1 on failure. The cap of 4 MiB bounds the buffer allocated below; an empty file
    // passes here and fails at the header.
    if (size < 0 || static_cast<std::size_t>(size) > kMaxDefinitionFile)
        return kDefShortRead;
    in.seekg(0);
    bytes.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char *>(bytes.data()), size))
        return kDefShortRead;

    Reader r(bytes);
    std::uint16_t version = 0, countA = 0, countB = 0, fourth = 0;
    if (!r.u16(version) || !r.u16(countA) || !r.u16(countB) || !r.u16(fourth))
        return kDefShortRead;
    if (version != kDefVersion)
        return kDefBadVersion;
    // The tables have room for 6 and 68 layouts: a file naming more is damaged.
    if (countA > kListASlots || countB > kListBSlots)
        return kDefShortRead;

    // Stays at kDefShortRead until the last table is read: an early return inside the lambda means
    // the bytes ran out, and the one check after it drops what was filled so far.
    int status = kDefShortRead;
    [&] {
        const std::uint8_t *p;
        for (int t = 1; t <= kTypes; ++t)
            if (!r.u32(fieldSets_[t]))
                return;
        if (!r.take(classBlocks_.size(), p))
            return;
        std::copy(p, p + classBlocks_.size(), classBlocks_.begin());
        if (!r.u32(fieldSets_[0]) || !r.u32(group1_) || !r.u32(group2_))
            return;
        if (!r.take(typeOrder_.size(), p))
            return;
        std::copy(p, p + typeOrder_.size(), typeOrder_.begin());
        for (int t = 1; t <= kTypes; ++t) {
            if (!r.take(62, p))
                return;
            std::copy(p, p + 62, fieldOrders_[t].begin());
        }
        for (int t = 1; t <= kTypes; ++t) {
            if (!r.take(kTypeNameBytes, p))
                return;
            // The first byte is the length: 4 followed by Book reads as a name of four characters,
            // and the rest of the 256-byte record is skipped. The longest length, 255, just fills
            // the record, and length 0 leaves the type without a name.
            if (p[0] != 0)
                typeNames_[t] = std::string(reinterpret_cast<const char *>(p + 1), p[0]);
        }
        for (std::size_t i = 0; i < countA; ++i)
            if (!readLayout(r, listA_[i]))
                return;
        for (std::size_t i = 0; i < countB; ++i)
            if (!readLayout(r, listB_[i]))
                return;
        for (int t = 1; t <= kTypes; ++t)
            for (int f = 1; f <= kFields; ++f)
                if (fieldSets_[t] & (1u << f)) {
                    // Definitions carry no number of their own in the file: their place follows
                    // from the bits read earlier, by type and then by field, so a wrong bit would
                    // shift the ones after it.
                    if (!r.take(kFieldDefBytes, p))
                        return;
                    Vl6FieldDef def;
                    std::copy(p, p + kFieldDefBytes, def.begin());
                    defs_[t][f] = def;
                }
        status = 0;
    }();
    if (status != 0) {
        clear();
        return status;
    }
    // Bit 0 never names a field.
    for (auto &set : fieldSets_)
        set &= ~1u;
    loaded_ = true;
    return 0;
}

int Vl6Definitions::save(const std::string &path) const {
    std::vector<std::uint8_t> out;
    putU16(out, kDefVersion);
    putU16(out, 3);
    putU16(out, 34);
    putU16(out, 34);
    for (int t = 1; t <= kTypes; ++t)
        putU32(out, fieldSets_[t]);
    out.insert(out.end(), classBlocks_.begin(), classBlocks_.end());
    putU32(out, fieldSets_[0]);
    putU32(out, group1_);
    putU32(out, group2_);
    out.insert(out.end(), typeOrder_.begin(), typeOrder_.end());
    for (int t = 1; t <= kTypes; ++t)
        out.insert(out.end(), fieldOrders_[t].begin(), fieldOrders_[t].end());
    for (int t = 1; t <= kTypes; ++t) {
        std::array<std::uint8_t, kTypeNameBytes> rec{};
        if (typeNames_[t]) {
            const std::string &n = *typeNames_[t];
            rec[0] = static_cast<std::uint8_t>(std::min<std::size_t>(n.size(), 255));
            std::copy(n.begin(), n.begin() + rec[0], rec.begin() + 1);
        }
        out.insert(out.end(), rec.begin(), rec.end());
    }
    for (std::size_t i = 0; i < 3; ++i)
        writeLayout(out, listA_[i]);
    for (std::size_t i = 0; i < 34; ++i)
        writeLayout(out, listB_[i]);
    for (int t = 1; t <= kTypes; ++t)
        for (int f = 1; f <= kFields; ++f)
            if (fieldSets_[t] & (1u << f)) {
                // A field bit needs its 31 bytes even without a definition, here as zeros, because
                // load counts the records by the bits.
                Vl6FieldDef def{};
                if (defs_[t][f])
                    def = *defs_[t][f];
                out.insert(out.end(), def.begin(), def.end());
            }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return errno ? errno : kDefShortWrite;
    file.write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(out.size()));
    // Flushed before the stream is tested, because a write error may show up only when the buffer
    // is written out.
    file.flush();
    return file ? 0 : kDefShortWrite;
}

bool Vl6Definitions::fieldPresent(int t, int f) const {
    return valid(t) && validField(f) && (fieldSets_[t] & (1u << f)) != 0;
}

// The pointer leads into the tables: load, clear or a setField on the same field changes what it
// points to.
const Vl6FieldDef *Vl6Definitions::fieldDefinition(int t, int f) const {
    if (!fieldPresent(t, f) || !defs_[t][f])
        return nullptr;
    return &*defs_[t][f];
}

std::uint8_t Vl6Definitions::fieldKind(int t, int f) const {
    const Vl6FieldDef *d = fieldDefinition(t, f);
    // 0 is no value of Vl6FieldKind, so it marks a field without a definition.
    return d ? (*d)[26] : 0;
}

bool Vl6Definitions::termListKey(int t, int f, int &key, std::uint8_t &flag) const {
    const Vl6FieldDef *d = fieldDefinition(t, f);
    if (!d)
        return false;
    key = getI16(d->data() + 27);
    flag = (*d)[29];
    return true;
}

std::uint8_t Vl6Definitions::dateKeyFlag(int t, int f) const {
    const Vl6FieldDef *d = fieldDefinition(t, f);
    return d ? (*d)[27] : 0;
}

std::string Vl6Definitions::typeName(int t) const {
    if (!valid(t) || !typeNames_[t])
        return {};
    return typeNames_[t]->substr(0, 80);
}

bool Vl6Definitions::typeInOrder(int t) const {
    // Unused places of the order hold 0, so a search for 0 would find them.
    if (t == 0)
        return false;
    return std::find(typeOrder_.begin(), typeOrder_.end(), t) != typeOrder_.end();
}

std::uint8_t Vl6Definitions::orderedType(int place) const {
    return place >= 0 && place < kTypes ? typeOrder_[place] : 0;
}

// To walk a type's fields, start with place 1 and call until the result is false, passing place
// back unchanged. Places filled with 0 and fields the type lacks are skipped. The pairs are
// packed, so place 3 is bytes 4 and 5.
bool Vl6Definitions::nextOrderedField(int t, int &place, int &field, std::uint8_t &attribute) const {
    field = 0;
    attribute = 0;
    if (!valid(t))
        return false;
    for (; place >= 1 && place <= kFields; ++place) {
        const std::uint8_t f = fieldOrders_[t][2 * (place - 1)];
        if (fieldPresent(t, f)) {
            field = f;
            attribute = fieldOrders_[t][2 * (place - 1) + 1];
            ++place;
            return true;
        }
    }
    return false;
}

std::uint8_t Vl6Definitions::fieldAttribute(int t, int f) const {
    if (!fieldPresent(t, f))
        return 0;
    for (int place = 0; place < kFields; ++place)
        if (fieldOrders_[t][2 * place] == f)
            return fieldOrders_[t][2 * place + 1];
    return 0;
}

const Vl6Layout &Vl6Definitions::partLayout(int part, int t) const {
    if (part >= 0 && part <= 2)
        return listA_[static_cast<std::size_t>(part)];
    if (part == 3 && t >= 0 && static_cast<std::size_t>(t) < kListBSlots)
        return listB_[static_cast<std::size_t>(t)];
    return kNoLayout;
}

int Vl6Definitions::partOfField(int f) const {
    // An invalid field gets an empty mask and ends as part 3, like a field in no group. Group 1 is
    // tested first, then group 2, then part 0. With the sets of standard(), field 4 gives 1, field
    // 6 gives 2, field 5 gives 0 and field 9 gives 3.
    const std::uint32_t bit = validField(f) ? 1u << f : 0;
    if (group1_ & bit)
        return 1;
    if (group2_ & bit)
        return 2;
    if (fieldSets_[0] & bit)
        return 0;
    return 3;
}

// Sets the bit and the definition together, because save writes a record per bit and
// fieldDefinition needs both.
void Vl6Definitions::setField(int t, int f, const Vl6FieldDef &def) {
    if (!valid(t) || !validField(f))
        return;
    fieldSets_[t] |= 1u << f;
    defs_[t][f] = def;
}

void Vl6Definitions::setTypeName(int t, std::string name) {
    if (!valid(t))
        return;
    if (name.empty())
        typeNames_[t].reset();
    else
        typeNames_[t] = name.substr(0, 255);
}

void Vl6Definitions::setTypeOrder(const std::vector<std::uint8_t> &types) {
    // Cleared first, so that a list shorter than 33 types ends in zeros; a longer one is cut.
    typeOrder_.fill(0);
    std::copy_n(types.begin(), std::min<std::size_t>(types.size(), kTypes), typeOrder_.begin());
}

void Vl6Definitions::setFieldOrder(int t, const std::vector<std::pair<std::uint8_t, std::uint8_t>> &pairs) {
    if (!valid(t))
        return;
    fieldOrders_[t].fill(0);
    for (std::size_t i = 0; i < pairs.size() && i < kFields; ++i) {
        fieldOrders_[t][2 * i] = pairs[i].first;
        fieldOrders_[t][2 * i + 1] = pairs[i].second;
    }
}

void Vl6Definitions::setGroupSets(std::uint32_t part0, std::uint32_t part1, std::uint32_t part2) {
    fieldSets_[0] = part0;
    group1_ = part1;
    group2_ = part2;
}

void Vl6Definitions::setLayoutA(int slot, Vl6Layout layout) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < kListASlots)
        listA_[static_cast<std::size_t>(slot)] = std::move(layout);
}

void Vl6Definitions::setLayoutB(int t, Vl6Layout layout) {
    if (t >= 0 && static_cast<std::size_t>(t) < kListBSlots)
        listB_[static_cast<std::size_t>(t)] = std::move(layout);
}

// Fills the 31 bytes by offset: label length at 0, up to 20 characters from 1, index class at 21,
// length at 23, kind at 26 and key at 27; the other bytes stay 0. The label Title with kKindText
// and length 255 gives 5 in byte 0, the letters in bytes 1 to 5 and 4 in byte 26.
Vl6FieldDef Vl6Definitions::makeFieldDef(std::string_view label, std::uint8_t kind, std::uint16_t key,
                                         std::uint8_t indexClass, std::int16_t length) {
    Vl6FieldDef d{};
    d[0] = static_cast<std::uint8_t>(std::min<std::size_t>(label.size(), 20));
    std::copy_n(label.begin(), d[0], d.begin() + 1);
    d[21] = indexClass;
    putI16(d.data() + 23, length);
    d[26] = kind;
    putU16(d.data() + 27, key);
    return d;
}

} // namespace legacy
