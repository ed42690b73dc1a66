// The add-in's own data-transfer records (namespace penroost::WT, apart from the main
// program's records of the same names in ::WT). Value types with the defaults given here;
// fields are declared in their order.
//
// Archive form (the class library's, as the sibling desktop program reads it): ints are
// 32-bit little-endian, strings the UTF-16 string form (8-bit Windows-1252 strings are
// read too), styled strings their own form (WideStyledString.h), string arrays a
// class-library count then the strings, vectors an int count then the elements. RecNum
// crosses as an int. A read past the bytes throws ::WT::WireError; a loaded record then
// holds what was read before.
#pragma once

#include "InterfaceTemplates.h"
#include "WideStyledString.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace penroost::WT {

struct FormatResult;
// A finished formatting result, held whole, and the sink that receives a request's progress
// and result.
using IFormatResult = TFormatResult<FormatResult>;
using IFormatSink = TFormatSink<IFormatResult>;

// One citation as a citation field stores it and a library resolves it. A non-empty Note
// makes it a note, not a reference. MDL is the embedded record's XML, kept verbatim.
struct Citation {
    std::u16string Author, Year, RecNum, IDText, Note;
    int32_t ExcludeAuth = 0, ExcludeYear = 0;
    std::u16string Prefix, Suffix, Pages, MDL;
    bool operator==(const Citation &) const = default;
};

struct FormattedCitation : Citation {
    int32_t Footnote = 0, Contiguous = 0, NoteID = 0;
    bool operator==(const FormattedCitation &) const = default;
};

// A request to format a document's citations and bibliography. The sink receives the
// progress and the result; it is not archived and the request does not own it here (the
// server link holds its reference).
struct FormatSpec {
    virtual ~FormatSpec() = default;
    std::u16string DocName;
    int32_t DocID = 0;
    std::u16string Style;
    int32_t StartingRefnum = 1;
    std::vector<FormattedCitation> Citations;
    IFormatSink *Sink = nullptr;
};

struct RecordID {
    int32_t ID = 0;
    bool operator==(const RecordID &) const = default;
};

struct RecordSetRow {
    RecordID ID;
    std::array<std::u16string, 4> Columns;
    bool operator==(const RecordSetRow &) const = default;
};

struct SearchSpec {
    std::u16string Text;
    int32_t Kind = 0;             // 0 references for citations, 1 figures
    int32_t UseCachedResults = 0; // not archived
    bool operator==(const SearchSpec &) const = default;
};

struct RefListItem {
    CStyledString Text;
    std::vector<int32_t> Indents; // offsets in Text of the paragraphs that take the hanging indent
    bool operator==(const RefListItem &) const = default;
};

struct FormatResult {
    std::vector<CStyledString> Citations;
    std::vector<std::u16string> ReferenceData;
    std::vector<RefListItem> References;
    std::vector<std::u16string> ExtraData;
    int32_t ExtraValue1 = 0, ExtraValue2 = 0; // not archived
    bool operator==(const FormatResult &) const = default;
};

struct FigureLayoutSpec {
    std::array<int32_t, 11> Values{};
    bool operator==(const FigureLayoutSpec &) const = default;
};

struct Figure {
    std::u16string XMLText, ImageFile;
    CStyledString Caption;
    int32_t Kind = 0; // 0 figure, 1 table
    bool operator==(const Figure &) const = default;
};

struct LayoutSpec {
    std::u16string Style, FontName;
    int32_t FontSize = 0;
    CStyledString ReflistTitle;
    int32_t StartingRefnum = 1, FirstLineIndent = 0, HangingIndent = 720, LineSpacing = 0, SpaceAfter = 0;
    std::u16string LeftDelim = u"{", RightDelim = u"}";
    int32_t ReflistOrder = 0, CitationOrder = 0, NumberReferences = 1;
    int32_t ShowRecordID = 0, ShowNotes = 1, ShowAbstract = 0, ShowReprint = 0, ShowKeywords = 0;
    bool operator==(const LayoutSpec &) const = default;
};

struct InstantFormatSpec {
    int32_t Enabled = 0, ScanUnformatted = 0, ScanChanges = 0;
    bool operator==(const InstantFormatSpec &) const = default;
};

struct LibrariesUsedSpec {
    std::vector<std::u16string> Libraries;
    bool operator==(const LibrariesUsedSpec &) const = default;
};

struct LayoutDefaultsSpec {
    CStyledString ReflistTitle;
    bool operator==(const LayoutDefaultsSpec &) const = default;
};

// The archive routines, one pair per archived record.
#define PENROOST_WT_RECORD(T)                                                                                \
    void Store(::WT::WireWriter &w, const T &v);                                                             \
    void Load(::WT::WireReader &r, T &v);
PENROOST_WT_RECORD(Citation)
PENROOST_WT_RECORD(FormattedCitation)
PENROOST_WT_RECORD(FormatSpec)
PENROOST_WT_RECORD(RecordID)
PENROOST_WT_RECORD(RecordSetRow)
PENROOST_WT_RECORD(SearchSpec)
PENROOST_WT_RECORD(RefListItem)
PENROOST_WT_RECORD(FormatResult)
PENROOST_WT_RECORD(FigureLayoutSpec)
PENROOST_WT_RECORD(std::u16string)
PENROOST_WT_RECORD(std::vector<int32_t>)
PENROOST_WT_RECORD(std::vector<Citation>)
PENROOST_WT_RECORD(std::vector<FormattedCitation>)
PENROOST_WT_RECORD(std::vector<RecordSetRow>)
PENROOST_WT_RECORD(std::vector<RefListItem>)
#undef PENROOST_WT_RECORD

// RecNum as it crosses: a plain decimal conversion (leading blanks, a sign, digits up to
// the first non-digit; none gives 0; clamped to 32 bits), and back as decimal text.
int32_t RecNumToInt(const std::u16string &text);
std::u16string RecNumFromInt(int32_t value);

} // namespace penroost::WT
