// The clipboard blocks of references and term lists: one writer and one bounded reader
// over the layouts in the header.
#include "database/access/RefClipboardBlocks.h"

#include <array>
#include <memory>
#include <optional>

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMReference.h"

namespace refclip {

namespace {

// Appends values in little-endian order, whatever the byte order of the machine. The buffer is
// public because EncodeReference also presets, cuts back and patches it.
class Writer {
public:
    Bytes bytes;
    // Takes 64 bits so that signed values, record numbers and sizes all fit the parameter; only
    // the low 32 bits are written. 258 becomes 02 01 00 00 and -1 becomes FF FF FF FF.
    void I32(int64_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void I16(int v) {
        const auto u = static_cast<uint16_t>(v);
        bytes.push_back(static_cast<uint8_t>(u));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    // The length comes first and no terminator follows, so a text may hold zero bytes. "abc" takes
    // 7 bytes: 03 00 00 00 and the three characters.
    void Text(const std::string &s) {
        I32(static_cast<int64_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // Overwrites four bytes that must exist already; nothing is appended or checked.
    void PutI32At(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
};

// A read cursor that never passes the block's end: every read answers nothing once a
// count, length or offset reaches beyond it.
class Reader {
public:
    // Keeps a reference, so the block must outlive the reader.
    explicit Reader(const Bytes &b) : fBytes(b) {}
    size_t Pos() const { return fPos; }
    // The end itself is a valid position with nothing left to read. A refused seek leaves the
    // cursor where it was.
    bool Seek(uint64_t at) {
        if (at > fBytes.size())
            return false;
        fPos = static_cast<size_t>(at);
        return true;
    }
    // Cannot wrap below zero, because no method moves fPos beyond the size.
    size_t Left() const { return fBytes.size() - fPos; }
    std::optional<uint32_t> U32() {
        if (Left() < 4)
            return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(fBytes[fPos + size_t(i)]) << (8 * i);
        fPos += 4;
        return v;
    }
    std::optional<int16_t> I16() {
        if (Left() < 2)
            return std::nullopt;
        auto v = static_cast<uint16_t>(fBytes[fPos] | (fBytes[fPos + 1] << 8));
        fPos += 2;
        // The cast restores the sign: FF FF is read as 65535 and answered as -1.
        return static_cast<int16_t>(v);
    }
    std::optional<std::string> Text() {
        auto n = U32();
        // The length is compared with what is left after its own four bytes. When it is too large
        // those four bytes stay consumed, so callers give up on the block instead of reading on.
        if (!n || *n > Left())
            return std::nullopt;
        std::string s(reinterpret_cast<const char *>(fBytes.data() + fPos), *n);
        fPos += *n;
        return s;
    }
    // True when nothing but zero-fill follows.
    bool OnlySlackLeft() const {
        // Accepts a block that is longer than its data as long as the rest is zero; a single other
        // byte makes the decoders refuse it.
        for (size_t i = fPos; i < fBytes.size(); ++i)
            if (fBytes[i] != 0)
                return false;
        return true;
    }

private:
    const Bytes &fBytes;
    size_t fPos = 0;
};

// Null when the database has no definition or the type is not found. EncodeReference then writes
// no field but the type, while DecodeReference refuses the block.
const TDBMRefDefType *TypeDef(const TDBMDataBase &db, int refType) {
    const TDBMDatabaseDef *def = db.GetDatabaseDef();
    return def ? def->GetRefType(refType) : nullptr;
}

// Three 16-bit numbers and a text, so at least 10 bytes. ReadDate must read them in this same
// order.
void WriteDate(Writer &w, const TVuzDate &d) {
    w.I16(d.GetDay());
    w.I16(d.GetMonth());
    w.I16(d.GetYear());
    w.Text(d.GetOtherInfo().str());
}

std::optional<TVuzDate> ReadDate(Reader &r) {
    // The declarators are evaluated from left to right, which keeps the reads in block order.
    auto day = r.I16(), month = r.I16(), year = r.I16();
    if (!day || !month || !year)
        return std::nullopt;
    auto other = r.Text();
    if (!other)
        return std::nullopt;
    TVuzDate d;
    d.SetDay(*day);
    d.SetMonth(*month);
    d.SetYearWithCentury(*year, 0); // the year as the block holds it
    d.SetOtherInfo(other->c_str());
    return d;
}

// Runs `write` on `value` as a T; false when the value is not one.
template <class T, class Write> bool WriteAs(const TDBMBaseRefFieldType &value, Write write) {
    // The class is checked at run time, so a value that does not match its field's kind writes
    // nothing and its caller leaves the field out.
    auto *v = dynamic_cast<const T *>(&value);
    if (!v)
        return false;
    write(*v);
    return true;
}

// Writes one value by its field's kind; false when the value is not of that kind.
bool WriteValue(Writer &w, int kind, int keyKind, const TDBMBaseRefFieldType &value) {
    // Each case has its counterpart in ReadValue; a layout changed in one must be changed in the
    // other, or the offsets and the trailer no longer line up.
    switch (kind) {
    case TDBMBaseRefFieldType::kKindRefType:
        return WriteAs<TDBMRefTypeFieldType>(value, [&](const auto &v) { w.I32(v.GetRefType()); });
    case TDBMBaseRefFieldType::kKindRefLabel:
    case TDBMBaseRefFieldType::kKindJournal:
        return WriteAs<TDBMBasicSimpKeyType>(value, [&](const auto &v) { w.Text(v.GetText()); });
    case TDBMBaseRefFieldType::kKindTermList:
        return WriteAs<TDBMRepeatingSimpKeyType>(value, [&](const auto &v) {
            // The terms are collected first because their count precedes them. Gaps are skipped:
            // terms at 0 and 2 with none at 1 give a count of 2, matching the texts that follow.
            std::vector<const TDBMBasicSimpKeyType *> terms;
            for (int i = 0; i <= v.GetLastIndex(); ++i)
                if (const TDBMBasicSimpKeyType *t = v.GetTerm(i))
                    terms.push_back(t);
            w.I32(keyKind);
            w.I32(static_cast<int64_t>(terms.size()));
            for (auto *t : terms)
                w.Text(t->GetText());
        });
    case TDBMBaseRefFieldType::kKindString:
    case TDBMBaseRefFieldType::kKindFreeText:
        return WriteAs<TDBMStrFieldType>(value, [&](const auto &v) { w.Text(v.GetText()); });
    case TDBMBaseRefFieldType::kKindPubDate:
        return WriteAs<TDBMPubDateType>(value, [&](const auto &v) { WriteDate(w, v.GetDate()); });
    case TDBMBaseRefFieldType::kKindReprint:
        return WriteAs<TDBMReprintType>(value, [&](const auto &v) {
            w.I32(v.GetStatus());
            WriteDate(w, v.GetRequestDate());
        });
    default:
        return true; // kind 7: no bytes, the offset slot is still set
    }
}

// Reads a text into `value` as a T; false for damage.
template <class T> bool ReadTextInto(Reader &r, TDBMBaseRefFieldType &value) {
    auto s = r.Text();
    if (!s)
        return false;
    // An unchecked cast: T must be the class that CreateOfKind makes for the kind being read.
    static_cast<T &>(value).SetText(*s);
    return true;
}

// Reads one value of `kind` into a new value object; null for damage.
std::unique_ptr<TDBMBaseRefFieldType> ReadValue(Reader &r, int kind, int refType) {
    auto value = TDBMBaseRefFieldType::CreateOfKind(kind, refType);
    switch (kind) {
    case TDBMBaseRefFieldType::kKindRefType: {
        auto t = r.U32();
        if (!t)
            return nullptr;
        static_cast<TDBMRefTypeFieldType &>(*value).SetRefType(static_cast<int32_t>(*t));
        break;
    }
    case TDBMBaseRefFieldType::kKindRefLabel:
    case TDBMBaseRefFieldType::kKindJournal:
        if (!ReadTextInto<TDBMBasicSimpKeyType>(r, *value))
            return nullptr;
        break;
    case TDBMBaseRefFieldType::kKindTermList: {
        // The key kind has to be present but its value is not used; the field definition decides
        // the kind. The count is tested before the loop, so 1000 terms with 100 bytes left are
        // refused at once (4000 > 100).
        auto keyKind = r.U32(), n = r.U32();
        // Each term needs at least its 4-byte length.
        if (!keyKind || !n || *n > kMaxFieldTerms || uint64_t(*n) * 4 > r.Left())
            return nullptr;
        auto &list = static_cast<TDBMRepeatingSimpKeyType &>(*value);
        for (uint32_t i = 0; i < *n; ++i) {
            auto s = r.Text();
            if (!s)
                return nullptr;
            list.AddTerm(TDBMBasicSimpKeyType(*s));
        }
        break;
    }
    case TDBMBaseRefFieldType::kKindString:
    case TDBMBaseRefFieldType::kKindFreeText:
        if (!ReadTextInto<TDBMStrFieldType>(r, *value))
            return nullptr;
        break;
    case TDBMBaseRefFieldType::kKindPubDate: {
        auto d = ReadDate(r);
        if (!d)
            return nullptr;
        static_cast<TDBMPubDateType &>(*value).SetDate(*d);
        break;
    }
    case TDBMBaseRefFieldType::kKindReprint: {
        auto status = r.U32();
        if (!status)
            return nullptr;
        auto d = ReadDate(r);
        if (!d)
            return nullptr;
        auto &v = static_cast<TDBMReprintType &>(*value);
        v.SetStatus(static_cast<int32_t>(*status));
        v.SetRequestDate(*d);
        break;
    }
    default:
        return std::make_unique<TDBMBaseRefFieldType>(); // kind 7 reads nothing
    }
    // A value found in the block counts as filled even if its text has length zero, since
    // EncodeReference leaves out the empty ones. Kind 7 returns before this.
    value->SetEmpty(0);
    return value;
}

} // namespace

Bytes EncodeIndex(int32_t keyKind, const std::vector<std::string> &terms) {
    Writer w;
    w.I32(keyKind);
    w.I32(static_cast<int64_t>(terms.size()));
    for (const std::string &t : terms)
        w.Text(t);
    // A member of a local object is not moved on return by itself; without the move the whole
    // buffer would be copied.
    return std::move(w.bytes);
}

// Appends to terms and keeps what they held, unlike DecodeRefList, which replaces its list. On
// false both outputs are unchanged.
bool DecodeIndex(const Bytes &block, int32_t &keyKind, std::vector<std::string> &terms) {
    Reader r(block);
    auto kind = r.U32(), n = r.U32();
    // Multiplied in 64 bits: in 32 bits a count of 0x40000000 times 4 would wrap to 0 and pass.
    // The test also bounds the reserve below to a quarter of the bytes left.
    if (!kind || !n || uint64_t(*n) * 4 > r.Left())
        return false;
    std::vector<std::string> read;
    read.reserve(*n);
    for (uint32_t i = 0; i < *n; ++i) {
        auto s = r.Text();
        if (!s)
            return false;
        read.push_back(std::move(*s));
    }
    if (!r.OnlySlackLeft())
        return false;
    keyKind = static_cast<int32_t>(*kind);
    terms.insert(terms.end(), read.begin(), read.end());
    return true;
}

// Records 5 and 300 give 12 bytes: 02 00 00 00, 05 00 00 00, 2C 01 00 00.
Bytes EncodeRefList(const std::vector<uint32_t> &records) {
    Writer w;
    w.bytes.reserve(4 + 4 * records.size());
    w.I32(static_cast<int64_t>(records.size()));
    for (uint32_t rec : records)
        w.I32(rec);
    return std::move(w.bytes);
}

bool DecodeRefList(const Bytes &block, std::vector<uint32_t> &records) {
    // Cleared before any test, so a refused block leaves an empty list and not the former one.
    records.clear();
    Reader r(block);
    auto n = r.U32();
    if (!n || uint64_t(*n) * 4 > r.Left())
        return false;
    std::vector<uint32_t> read;
    read.reserve(*n);
    // Each read is certain to succeed, because the count was checked against the bytes left.
    for (uint32_t i = 0; i < *n; ++i)
        read.push_back(*r.U32());
    if (!r.OnlySlackLeft())
        return false;
    records = std::move(read);
    return true;
}

// Builds a table of offsets, then the values in field order, then a trailer with the source record
// and database path. The slot of field n lies at byte 4 * n, so the first four bytes stay zero.
Bytes EncodeReference(const TDBMDataBase &db, const TDBMReference &ref) {
    Writer w;
    // The zeros matter: an offset of 0 tells the reader that the field has no value.
    w.bytes.assign(kValuesStart, 0);
    const int refType = ref.GetRefType();
    const TDBMRefDefType *type = TypeDef(db, refType);
    for (int field = 1; field <= kFieldSlots; ++field) {
        const size_t at = w.bytes.size();
        if (field == TDBMReference::kFieldRefType) {
            w.I32(refType); // every block carries the type first: the reader needs it
            w.PutI32At(4 * size_t(field), static_cast<uint32_t>(at));
            continue;
        }
        const TDBMFieldDefType *def = type ? type->GetField(field) : nullptr;
        const TDBMBaseRefFieldType *value = ref.GetField(field);
        // A field that is undefined, not in use or empty keeps its zero offset and takes no bytes.
        if (!def || !def->GetInUse() || !value || value->IsEmpty())
            continue;
        if (WriteValue(w, def->GetValueKind(), def->GetKeyKind(), *value))
            w.PutI32At(4 * size_t(field), static_cast<uint32_t>(at));
        else
            w.bytes.resize(at);
    }
    const uint32_t number = ref.GetRecNum().Get();
    // The database id goes into the top 4 bits and the record number into the low 28: id 2 and
    // record 5 give 0x20000005.
    w.I32((uint32_t(db.GetId()) << 28) | (number & 0x0FFFFFFFu));
    w.Text(db.GetPathString());
    return std::move(w.bytes);
}

// Reads and checks the whole block into local values before it touches ref, so a refused block
// leaves both ref and source as they were.
bool DecodeReference(const Bytes &block, const TDBMDataBase &db, TDBMReference &ref, RefSource *source) {
    Reader r(block);
    if (block.size() < kValuesStart)
        return false;
    std::array<uint32_t, kFieldSlots + 1> offsets{};
    uint32_t previous = 0;
    r.Seek(4);
    for (int field = 1; field <= kFieldSlots; ++field) {
        // The size test above covers the table, so these reads cannot fail.
        offsets[size_t(field)] = *r.U32();
        const uint32_t at = offsets[size_t(field)];
        if (at == 0)
            continue;
        // Values follow the offset table in field order (a value of no bytes shares
        // its offset with the next one).
        if (at < kValuesStart || at >= block.size() || at < previous)
            return false;
        previous = at;
    }
    if (offsets[TDBMReference::kFieldRefType] == 0)
        return false; // without the type the field definitions are unknown
    // The type is read ahead of the other values because its definition tells the kind, and with
    // it the length, of each of them.
    r.Seek(offsets[TDBMReference::kFieldRefType]);
    auto refTypeRead = r.U32();
    if (!refTypeRead)
        return false;
    const int refType = static_cast<int32_t>(*refTypeRead);
    const TDBMRefDefType *type = TypeDef(db, refType);
    if (!type)
        return false;

    std::array<std::unique_ptr<TDBMBaseRefFieldType>, kFieldSlots + 1> values;
    size_t end = 0; // where the last value read ends; values may not overlap
    bool trailerKnown = true;
    for (int field = 1; field <= kFieldSlots; ++field) {
        const uint32_t at = offsets[size_t(field)];
        const TDBMFieldDefType *def = type->GetField(field);
        if (at == 0)
            continue;
        // The cursor cannot be placed behind such a value, so the trailer is lost for now, but the
        // block is not refused.
        if (!def) {
            trailerKnown = false; // a value this definition cannot measure
            continue;
        }
        // If a value runs from 400 to 410, a next offset of 405 is refused and 410 accepted.
        if (at < end)
            return false;
        r.Seek(at);
        auto value = ReadValue(r, def->GetValueKind(), refType);
        if (!value)
            return false;
        end = r.Pos();
        // Offsets never decrease, so a value read after an unmeasured one ends behind it and the
        // trailer can be located again.
        trailerKnown = true;
        // The type is read here once more so that its bytes count towards the end, but it is not
        // stored with the others.
        if (field != TDBMReference::kFieldRefType) // the type is set on its own
            values[size_t(field)] = std::move(value);
    }

    RefSource from;
    // When the last value could not be measured, the source keeps its defaults and the rest of the
    // block goes unchecked.
    if (trailerKnown) {
        r.Seek(end);
        auto number = r.U32();
        auto path = number ? r.Text() : std::nullopt;
        if (!number || !path || !r.OnlySlackLeft())
            return false;
        // Handed on as stored, with the database id still in the top 4 bits.
        from.recordNumber = *number;
        from.path = std::move(*path);
    }

    // Accepted: copy the values in; an existing Reference ID is never overwritten.
    if (ref.GetRefType() != refType)
        ref.SetRefType(refType);
    for (int field = 2; field <= kFieldSlots; ++field) {
        auto &value = values[size_t(field)];
        // A null entry means the block has no value to set, so ref keeps its own content there:
        // decoding merges into ref and does not clear it first.
        if (!value || (field == TDBMReference::kFieldRefID && !ref.IsFieldEmpty(field)))
            continue;
        ref.SetField(field, std::move(value));
    }
    // A caller that does not need the origin passes null.
    if (source)
        *source = std::move(from);
    return true;
}

} // namespace refclip
