/*
 * Writes the add-in's records to a byte archive and reads them back, one Store and Load pair per
 * record. The archive carries no field names or tags, so each Load must read exactly the sequence
 * its Store wrote, and a change to one side has to be made to the other. Larger records are built
 * from the routines of the smaller ones, and variable-length lists carry a count first. Record
 * numbers are text in memory and integers in the archive, with two conversion functions between
 * them.
 */
#include "AddinRecords.h"

#include <limits>

namespace penroost::WT {

using ::WT::LoadFormatted;
using ::WT::LoadVec;
using ::WT::StoreFormatted;
using ::WT::StoreVec;
using ::WT::WireReader;
using ::WT::WireWriter;

namespace {

// The fewest bytes an element of each kind can take, to refuse counts the bytes cannot
// hold before anything is allocated.
constexpr size_t kMinString = 1;
constexpr size_t kMinCitation = 9 * kMinString + 3 * 4;

void StoreStringArray(WireWriter &w, const std::vector<std::u16string> &v) {
    w.Count(static_cast<uint32_t>(v.size()));
    for (const std::u16string &s : v)
        w.WideString(s);
}

// Clears first, so loading into a used record replaces its strings. If the bytes run out midway,
// the strings read so far stay in v.
void LoadStringArray(WireReader &r, std::vector<std::u16string> &v) {
    v.clear();
    const uint32_t n = r.Count(kMinString);
    for (uint32_t i = 0; i < n; ++i)
        v.push_back(r.WideString());
}

} // namespace

int32_t RecNumToInt(const std::u16string &text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    // Steps past either sign but takes only one: "+-5" stops at the second sign and gives 0.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Stopping here keeps the 64-bit value far from overflow however many digits follow. The +
        // 1 lets 2147483648 through, which is valid after a minus sign. "99999999999" stops at its
        // tenth digit and is clamped to 2147483647 below.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            break;
    }
    // Negated before clamping, so that "-2147483648" comes out exact instead of being cut to the
    // positive limit first.
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

std::u16string RecNumFromInt(int32_t value) {
    const std::string digits = std::to_string(value);
    // The digits and the minus sign are ASCII, so widening each char gives correct UTF-16.
    return std::u16string(digits.begin(), digits.end());
}

void Store(WireWriter &w, const std::u16string &v) {
    w.WideString(v);
}
void Load(WireReader &r, std::u16string &v) {
    v = r.WideString();
}

void Store(WireWriter &w, const Citation &v) {
    w.WideString(v.Author);
    w.WideString(v.Year);
    w.I32(RecNumToInt(v.RecNum));
    w.WideString(v.IDText);
    w.WideString(v.Note);
    w.I32(v.ExcludeAuth);
    w.I32(v.ExcludeYear);
    w.WideString(v.Prefix);
    w.WideString(v.Suffix);
    w.WideString(v.Pages);
    w.WideString(v.MDL);
}

void Load(WireReader &r, Citation &v) {
    v.Author = r.WideString();
    v.Year = r.WideString();
    // The text may differ from what was stored: "007" comes back as "7", "12a" as "12" and an
    // empty one as "0".
    v.RecNum = RecNumFromInt(r.I32());
    v.IDText = r.WideString();
    v.Note = r.WideString();
    v.ExcludeAuth = r.I32();
    v.ExcludeYear = r.I32();
    v.Prefix = r.WideString();
    v.Suffix = r.WideString();
    v.Pages = r.WideString();
    v.MDL = r.WideString();
}

WT_WIRE_FORMATTED(FormattedCitation, Citation)

void Store(WireWriter &w, const FormatSpec &v) {
    w.WideString(v.DocName);
    w.I32(v.DocID);
    w.WideString(v.Style);
    w.I32(v.StartingRefnum);
    StoreVec(w, v.Citations);
}

// Sink is left untouched, so a request that is loaded into keeps the pointer it had.
void Load(WireReader &r, FormatSpec &v) {
    v.DocName = r.WideString();
    v.DocID = r.I32();
    v.Style = r.WideString();
    v.StartingRefnum = r.I32();
    LoadVec(r, v.Citations, kMinCitation + 12);
}

void Store(WireWriter &w, const RecordID &v) {
    w.I32(v.ID);
}
void Load(WireReader &r, RecordID &v) {
    v.ID = r.I32();
}

// No count is written for the columns, as there are always four; another array size would change
// the archive's layout.
void Store(WireWriter &w, const RecordSetRow &v) {
    Store(w, v.ID);
    for (const std::u16string &c : v.Columns)
        w.WideString(c);
}

void Load(WireReader &r, RecordSetRow &v) {
    Load(r, v.ID);
    for (std::u16string &c : v.Columns)
        c = r.WideString();
}

void Store(WireWriter &w, const SearchSpec &v) {
    w.WideString(v.Text);
    w.I32(v.Kind);
}

void Load(WireReader &r, SearchSpec &v) {
    v.Text = r.WideString();
    v.Kind = r.I32(); // UseCachedResults is not in the archive and keeps its value
}

WT_WIRE_VECTOR(int32_t, 4)

void Store(WireWriter &w, const RefListItem &v) {
    v.Text.Store(w);
    Store(w, v.Indents);
}

void Load(WireReader &r, RefListItem &v) {
    v.Text.Load(r);
    Load(r, v.Indents);
}

void Store(WireWriter &w, const FormatResult &v) {
    StoreStyledVector(w, v.Citations);
    StoreStringArray(w, v.ReferenceData);
    StoreVec(w, v.References);
    StoreStringArray(w, v.ExtraData);
}

// ExtraValue1 and ExtraValue2 keep the values they had before the load.
void Load(WireReader &r, FormatResult &v) {
    LoadStyledVector(r, v.Citations);
    LoadStringArray(r, v.ReferenceData);
    LoadVec(r, v.References, 8);
    LoadStringArray(r, v.ExtraData);
    // Whatever the sender wrote after the fourth member is not read.
}

// Eleven ints without a count, 44 bytes in all; the array's size is part of the format.
void Store(WireWriter &w, const FigureLayoutSpec &v) {
    for (int32_t x : v.Values)
        w.I32(x);
}

void Load(WireReader &r, FigureLayoutSpec &v) {
    for (int32_t &x : v.Values)
        x = r.I32();
}

WT_WIRE_VECTOR(Citation, kMinCitation)
WT_WIRE_VECTOR(FormattedCitation, kMinCitation + 12)
WT_WIRE_VECTOR(RecordSetRow, 4 + 4 * kMinString)
WT_WIRE_VECTOR(RefListItem, 8)

} // namespace penroost::WT
