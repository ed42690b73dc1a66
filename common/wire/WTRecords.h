// WTRecords: the records that cross between the main program and the word-processor add-in
// in byte arrays, and the records of the older citation objects. Each archives its members
// positionally, in the order declared here; both sides must keep that order.
//
// Layout (all numbers little-endian; "str" the counted string, "styled" a styled text,
// "vec" an int32 count then elements, "cl" a class-library count then elements):
//   Citation           Author Year RecNum IDText Note (str), ExcludeAuth ExcludeYear (int32),
//                      Prefix Suffix Pages EmbeddedRecord (str)
//   FormattedCitation  Citation, Footnote Contiguous NoteID (int32)
//   RecordID           high word, low word (u16) of the row key
//   RecordSetRow       RecordID, Author Year Title (str)
//   SearchSpec         Text (str); a single string has the same form
//   LayoutSpec         Style FontName (str), FontSize (int32), ReflistTitle (styled),
//                      13 int32 (ReflistOrder ... ShowKeywords)
//   FormatSpec         DocName (str), DocID (int32), Style (str), 9 int32, vec FormattedCitation
//   RefListItem        Text (styled), vec int32
//   FormatResult       cl styled, cl str, vec RefListItem, cl str, 2 int32
//   DatabaseDesignator name (str), kind (u16)
//   DesignatorArray    highest slot in use (u16, 0xFFFF none), exactly 16 designators
//   DbRecordID         DatabaseDesignator, Ref ID (str)
//   DbRecordIDArray    cl DbRecordID
//   RecordInfo         DbRecordID, 4 styled (Ref ID, authors, title, date)
//   RecordInfoArray    too-many flag (u16), cl RecordInfo
//
// Contract: Load throws WireError when the bytes end early or hold an impossible count; the
// record then keeps what was read. Strings are Windows-1252 text. Single thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "WireArchive.h"

namespace WT {

struct Citation {
    std::string Author, Year, RecNum, IDText, Note;
    int32_t ExcludeAuth = 0, ExcludeYear = 0;
    std::string Prefix, Suffix, Pages, EmbeddedRecord;
    bool operator==(const Citation &) const = default;
};

struct FormattedCitation : Citation {
    int32_t Footnote = 0, Contiguous = 0, NoteID = 0;
    bool operator==(const FormattedCitation &) const = default;
};

struct RecordID {
    uint16_t High = 0, Low = 0;
    static RecordID FromKey(uint32_t key) {
        return {static_cast<uint16_t>(key >> 16), static_cast<uint16_t>(key)};
    }
    uint32_t Key() const { return (static_cast<uint32_t>(High) << 16) | Low; }
    bool operator==(const RecordID &) const = default;
};

struct RecordSetRow {
    RecordID ID;
    std::string Author, Year, Title;
    bool operator==(const RecordSetRow &) const = default;
};

struct SearchSpec {
    std::string Text;
    bool operator==(const SearchSpec &) const = default;
};

struct LayoutSpec {
    std::string Style, FontName;
    int32_t FontSize = 0;
    StyledText ReflistTitle;
    int32_t ReflistOrder = 0, CitationOrder = 0, NumberReferences = 0, StartingRefnum = 1;
    int32_t FirstLineIndent = 0, HangingIndent = 720, LineSpacing = 0, SpaceAfter = 0;
    int32_t ShowRecordID = 0, ShowNotes = 0, ShowAbstract = 0, ShowReprint = 0, ShowKeywords = 0;
    bool operator==(const LayoutSpec &) const = default;
};

// A formatting request as it travels; the main program pairs it with the format sink.
struct FormatSpec {
    std::string DocName;
    int32_t DocID = 0;
    std::string Style;
    int32_t ReflistOrder = 0, CitationOrder = 0, NumberReferences = 0, StartingRefnum = 1;
    int32_t ShowRecordID = 0, ShowNotes = 0, ShowAbstract = 0, ShowReprint = 0, ShowKeywords = 0;
    std::vector<FormattedCitation> Citations;
    bool operator==(const FormatSpec &) const = default;
};

struct RefListItem {
    StyledText Text;
    std::vector<int32_t> RecordNumbers;
    bool operator==(const RefListItem &) const = default;
};

struct FormatResult {
    std::vector<StyledText> FormattedCitations;
    std::vector<std::string> EmbeddedRecords;
    std::vector<RefListItem> ReferenceList;
    std::vector<std::string> DatabaseNames;
    std::array<int32_t, 2> TabPositions{0, 0};
    bool operator==(const FormatResult &) const = default;
};

// The records of the older citation objects.
struct DatabaseDesignator {
    std::string Name; // path without extension
    int32_t Kind = 0;
    bool operator==(const DatabaseDesignator &) const = default;
};

struct DesignatorArray {
    static constexpr int kSlots = 16;
    int32_t Highest = -1; // -1: no slot in use
    std::array<DatabaseDesignator, kSlots> Slots;
    bool operator==(const DesignatorArray &) const = default;
};

struct DbRecordID {
    DatabaseDesignator Database;
    std::string RefID;
    bool operator==(const DbRecordID &) const = default;
};

struct RecordInfo {
    DbRecordID ID;
    StyledText RefID, Authors, Title, Date;
    bool operator==(const RecordInfo &) const = default;
};

struct RecordInfoArray {
    int32_t TooMany = 0;
    std::vector<RecordInfo> Items;
    bool operator==(const RecordInfoArray &) const = default;
};

using StringArray = std::vector<std::string>;
using StyledArray = std::vector<StyledText>;

// Positional store and load of each record. Vectors of records use the int32 count; the
// string and styled arrays use the class-library count.
#define VL_WT_RECORD(T)                                                                                      \
    void Store(WireWriter &w, const T &v);                                                                   \
    void Load(WireReader &r, T &v);
VL_WT_RECORD(Citation)
VL_WT_RECORD(FormattedCitation)
VL_WT_RECORD(RecordID)
VL_WT_RECORD(RecordSetRow)
VL_WT_RECORD(SearchSpec)
VL_WT_RECORD(LayoutSpec)
VL_WT_RECORD(FormatSpec)
VL_WT_RECORD(RefListItem)
VL_WT_RECORD(FormatResult)
VL_WT_RECORD(DatabaseDesignator)
VL_WT_RECORD(DesignatorArray)
VL_WT_RECORD(DbRecordID)
VL_WT_RECORD(RecordInfo)
VL_WT_RECORD(RecordInfoArray)
VL_WT_RECORD(std::string)
VL_WT_RECORD(StringArray)
VL_WT_RECORD(StyledText)
VL_WT_RECORD(StyledArray)
VL_WT_RECORD(std::vector<Citation>)
VL_WT_RECORD(std::vector<FormattedCitation>)
VL_WT_RECORD(std::vector<RecordSetRow>)
VL_WT_RECORD(std::vector<RefListItem>)
VL_WT_RECORD(std::vector<int32_t>)
VL_WT_RECORD(std::vector<DbRecordID>)
#undef VL_WT_RECORD

// The archive bytes of a record, and a record from its bytes (WireError on bad bytes).
template <class T> std::string ToBytes(const T &v) {
    WireWriter w;
    Store(w, v);
    return w.Bytes();
}
template <class T> void FromBytes(std::string_view bytes, T &v) {
    WireReader r(bytes);
    Load(r, v);
}

} // namespace WT
