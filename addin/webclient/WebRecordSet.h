// The web edition's search result: the records the service returned and, mixed in, the
// document's traveling-library records that match the same search text, each kept as its
// raw XML with the author, year and title shown in the list. Also the search-text syntax:
// how a text splits into terms, how the terms become the service's query, and how they
// are matched against the document's own records.
//
// Contract: a set is counted (Kestrelwood::CBaseObject); it is filled once by the search
// that makes it and then only reordered by Sort. Indexes and record ids outside 0..count-1
// and ranges with last < first are refused without effect (empty rows, default citation).
// User-interface thread only.
#pragma once

#include "ServerInterfaces.h"
#include "TravelingLibrary.h"

#include <optional>
#include <string>
#include <vector>

namespace penroost {

inline constexpr const char16_t kWebLibraryName[] = u"Quiverly Web";
inline constexpr const char16_t kTravelingLibraryName[] = u"Traveling Library";

struct CWebRecordEntry {
    int TravelingLibrary = 0; // 1 for a record taken from the document
    std::u16string Author, Year, Title;
    int RefType = 0;
    std::string RecordText; // UTF-8, line breaks between tags removed
    std::u16string SortKey; // empty until the set is sorted
};

class CQVWebRecordSet : public WT::IRecordSet {
public:
    void GetRow(int index, WT::RecordSetRow &row) override;
    void GetRange(int first, int last, std::vector<WT::RecordSetRow> &rows) override;
    // The first entry (in the current order) that does not come before the text under the
    // comparison of column `second`; the count when every entry does.
    int Find(int startRow, int second, const std::u16string &text) override;
    // Column 0 author, 1 year (by its number), 2 title; stable.
    void Sort(int16_t column, bool ascending) override;
    int GetCount() override { return int(m_entries.size()); }
    std::u16string GetDatabase(const WT::RecordID &id) override;
    void GetCitation(const WT::RecordID &id, WT::Citation &citation) override;
    void GetPreview(const WT::RecordID &id, std::vector<CStyledString> &lines) override;
    void GetFigure(const WT::RecordID &, WT::Figure &) override {}

    // Appends an entry; a text that does not parse still gives one, with empty columns.
    void AddRecordXml(const std::string &utf8, bool travelingLibrary);
    const std::vector<CWebRecordEntry> &Entries() const { return m_entries; }
    std::vector<CWebRecordEntry> &Entries() { return m_entries; }

protected:
    ~CQVWebRecordSet() = default;

private:
    const CWebRecordEntry *Entry(int index) const;

    std::vector<CWebRecordEntry> m_entries;
    int m_column = 0;
    bool m_ascending = true;
};

// A new empty set with one reference.
CQVWebRecordSet *NewWebRecordSet();

// Splits a search text at blanks, commas, tabs and line feeds; a quoted phrase (straight
// or typographic double quote, apostrophe, left single quotation mark) is one token with
// straight double quotes at both ends, an unclosed one runs to the end unchanged.
class CSearchTermTokenizer {
public:
    explicit CSearchTermTokenizer(std::u16string text) : m_text(std::move(text)) {}
    std::optional<std::u16string> NextToken();

private:
    std::u16string m_text;
    size_t m_pos = 0;
};
// The text between a token's quote marks, or the token unchanged.
std::u16string StripTermQuotes(const std::u16string &token);

// "+term*" per token in prefix mode ("+term" in exact mode, and for a quoted token in
// either), joined by blanks; tokens that begin with "#" are dropped. UTF-8.
std::string BuildWebSearchQuery(const std::u16string &text, bool prefixMode);
// Whether a field of the record holds the term at a word start ("immun*" a prefix,
// otherwise a whole word), ignoring case.
bool RecordContainsTerm(const std::u16string &term, const QVRecord &record);
// Every term of the text is contained; a record that does not parse never matches.
bool RecordMatchesSearchText(const std::u16string &text, const std::string &utf8Record);
// Adds the document's matching records as traveling-library entries; true when one was
// added. A null sink adds none.
bool AddMatchingTravelingLibraryRecords(const std::u16string &text, CQVWebRecordSet &set,
                                        WT::IMDLSink *document);
// Sorts by author and removes traveling-library entries equal (author, year, title and
// type) to the entry kept before them; web entries are never removed.
void SortAndRemoveDuplicates(CQVWebRecordSet &set);
// Leading white space skipped, lower-cased, one leading article removed.
std::u16string MakeTitleSortKey(const std::u16string &text);

} // namespace penroost
