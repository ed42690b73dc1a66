// WTRecords.cpp: positional store and load of the exchanged records (layout in WTRecords.h).
#include "WTRecords.h"

namespace WT {

namespace {
// The fewest bytes one element can take, so that a count can be bounded before reading.
constexpr size_t kMinString = 1;
constexpr size_t kMinStyled = 4;
constexpr size_t kMinCitation = 9 * kMinString + 8;
constexpr size_t kMinFormattedCitation = kMinCitation + 12;
constexpr size_t kMinRow = 4 + 3 * kMinString;
constexpr size_t kMinRefListItem = kMinStyled + 4;
constexpr size_t kMinDbRecordID = kMinString + 2 + kMinString;
constexpr size_t kMinRecordInfo = kMinDbRecordID + 4 * kMinStyled;

// cl: a class-library count, then the elements; loading sizes the array first.
template <class T> void StoreArray(WireWriter &w, const std::vector<T> &v) {
    w.Count(static_cast<uint32_t>(v.size()));
    for (const T &e : v)
        Store(w, e);
}
template <class T> void LoadArray(WireReader &r, std::vector<T> &v, size_t minBytes) {
    const uint32_t n = r.Count(minBytes);
    v.resize(n);
    for (T &e : v)
        Load(r, e);
}
} // namespace

void Store(WireWriter &w, const std::string &v) {
    w.String(v);
}
void Load(WireReader &r, std::string &v) {
    v = r.String();
}
void Store(WireWriter &w, const StyledText &v) {
    w.Styled(v);
}
void Load(WireReader &r, StyledText &v) {
    v = r.Styled();
}

void Store(WireWriter &w, const Citation &v) {
    for (const std::string *s : {&v.Author, &v.Year, &v.RecNum, &v.IDText, &v.Note})
        w.String(*s);
    w.I32(v.ExcludeAuth);
    w.I32(v.ExcludeYear);
    for (const std::string *s : {&v.Prefix, &v.Suffix, &v.Pages, &v.EmbeddedRecord})
        w.String(*s);
}
void Load(WireReader &r, Citation &v) {
    for (std::string *s : {&v.Author, &v.Year, &v.RecNum, &v.IDText, &v.Note})
        *s = r.String();
    v.ExcludeAuth = r.I32();
    v.ExcludeYear = r.I32();
    for (std::string *s : {&v.Prefix, &v.Suffix, &v.Pages, &v.EmbeddedRecord})
        *s = r.String();
}

WT_WIRE_FORMATTED(FormattedCitation, Citation)

void Store(WireWriter &w, const RecordID &v) {
    w.U16(v.High);
    w.U16(v.Low);
}
void Load(WireReader &r, RecordID &v) {
    v.High = r.U16();
    v.Low = r.U16();
}

void Store(WireWriter &w, const RecordSetRow &v) {
    Store(w, v.ID);
    w.String(v.Author);
    w.String(v.Year);
    w.String(v.Title);
}
void Load(WireReader &r, RecordSetRow &v) {
    Load(r, v.ID);
    v.Author = r.String();
    v.Year = r.String();
    v.Title = r.String();
}

void Store(WireWriter &w, const SearchSpec &v) {
    w.String(v.Text);
}
void Load(WireReader &r, SearchSpec &v) {
    v.Text = r.String();
}

void Store(WireWriter &w, const LayoutSpec &v) {
    w.String(v.Style);
    w.String(v.FontName);
    w.I32(v.FontSize);
    w.Styled(v.ReflistTitle);
    for (int32_t n : {v.ReflistOrder, v.CitationOrder, v.NumberReferences, v.StartingRefnum,
                      v.FirstLineIndent, v.HangingIndent, v.LineSpacing, v.SpaceAfter, v.ShowRecordID,
                      v.ShowNotes, v.ShowAbstract, v.ShowReprint, v.ShowKeywords})
        w.I32(n);
}
void Load(WireReader &r, LayoutSpec &v) {
    v.Style = r.String();
    v.FontName = r.String();
    v.FontSize = r.I32();
    v.ReflistTitle = r.Styled();
    for (int32_t *n : {&v.ReflistOrder, &v.CitationOrder, &v.NumberReferences, &v.StartingRefnum,
                       &v.FirstLineIndent, &v.HangingIndent, &v.LineSpacing, &v.SpaceAfter, &v.ShowRecordID,
                       &v.ShowNotes, &v.ShowAbstract, &v.ShowReprint, &v.ShowKeywords})
        *n = r.I32();
}

void Store(WireWriter &w, const FormatSpec &v) {
    w.String(v.DocName);
    w.I32(v.DocID);
    w.String(v.Style);
    for (int32_t n : {v.ReflistOrder, v.CitationOrder, v.NumberReferences, v.StartingRefnum, v.ShowRecordID,
                      v.ShowNotes, v.ShowAbstract, v.ShowReprint, v.ShowKeywords})
        w.I32(n);
    StoreVec(w, v.Citations);
}
void Load(WireReader &r, FormatSpec &v) {
    v.DocName = r.String();
    v.DocID = r.I32();
    v.Style = r.String();
    for (int32_t *n : {&v.ReflistOrder, &v.CitationOrder, &v.NumberReferences, &v.StartingRefnum,
                       &v.ShowRecordID, &v.ShowNotes, &v.ShowAbstract, &v.ShowReprint, &v.ShowKeywords})
        *n = r.I32();
    LoadVec(r, v.Citations, kMinFormattedCitation);
}

WT_WIRE_VECTOR(int32_t, 4)

void Store(WireWriter &w, const RefListItem &v) {
    w.Styled(v.Text);
    Store(w, v.RecordNumbers);
}
void Load(WireReader &r, RefListItem &v) {
    v.Text = r.Styled();
    Load(r, v.RecordNumbers);
}

void Store(WireWriter &w, const StringArray &v) {
    StoreArray(w, v);
}
void Load(WireReader &r, StringArray &v) {
    LoadArray(r, v, kMinString);
}
void Store(WireWriter &w, const StyledArray &v) {
    StoreArray(w, v);
}
void Load(WireReader &r, StyledArray &v) {
    LoadArray(r, v, kMinStyled);
}

void Store(WireWriter &w, const FormatResult &v) {
    Store(w, v.FormattedCitations);
    Store(w, v.EmbeddedRecords);
    StoreVec(w, v.ReferenceList);
    Store(w, v.DatabaseNames);
    w.I32(v.TabPositions[0]);
    w.I32(v.TabPositions[1]);
}
void Load(WireReader &r, FormatResult &v) {
    Load(r, v.FormattedCitations);
    Load(r, v.EmbeddedRecords);
    LoadVec(r, v.ReferenceList, kMinRefListItem);
    Load(r, v.DatabaseNames);
    v.TabPositions[0] = r.I32();
    v.TabPositions[1] = r.I32();
}

WT_WIRE_VECTOR(Citation, kMinCitation)
WT_WIRE_VECTOR(FormattedCitation, kMinFormattedCitation)
WT_WIRE_VECTOR(RecordSetRow, kMinRow)
WT_WIRE_VECTOR(RefListItem, kMinRefListItem)

void Store(WireWriter &w, const DatabaseDesignator &v) {
    w.String(v.Name);
    w.U16(static_cast<uint16_t>(v.Kind));
}
void Load(WireReader &r, DatabaseDesignator &v) {
    v.Name = r.String();
    v.Kind = r.U16(); // zero-extended
}

void Store(WireWriter &w, const DesignatorArray &v) {
    w.U16(static_cast<uint16_t>(v.Highest));
    for (const DatabaseDesignator &d : v.Slots)
        Store(w, d);
}
void Load(WireReader &r, DesignatorArray &v) {
    const uint16_t highest = r.U16();
    v.Highest = highest == 0xFFFF ? -1 : highest;
    for (DatabaseDesignator &d : v.Slots)
        Load(r, d);
}

void Store(WireWriter &w, const DbRecordID &v) {
    Store(w, v.Database);
    w.String(v.RefID);
}
void Load(WireReader &r, DbRecordID &v) {
    Load(r, v.Database);
    v.RefID = r.String();
}

void Store(WireWriter &w, const std::vector<DbRecordID> &v) {
    StoreArray(w, v);
}
void Load(WireReader &r, std::vector<DbRecordID> &v) {
    LoadArray(r, v, kMinDbRecordID);
}

void Store(WireWriter &w, const RecordInfo &v) {
    Store(w, v.ID);
    for (const StyledText *s : {&v.RefID, &v.Authors, &v.Title, &v.Date})
        w.Styled(*s);
}
void Load(WireReader &r, RecordInfo &v) {
    Load(r, v.ID);
    for (StyledText *s : {&v.RefID, &v.Authors, &v.Title, &v.Date})
        *s = r.Styled();
}

void Store(WireWriter &w, const RecordInfoArray &v) {
    w.U16(static_cast<uint16_t>(v.TooMany));
    StoreArray(w, v.Items);
}
void Load(WireReader &r, RecordInfoArray &v) {
    v.TooMany = r.U16();
    LoadArray(r, v.Items, kMinRecordInfo);
}

} // namespace WT
