// A reference list: records ordered by the style's sort, numbered from the style's
// first number and written through a CRefFormatter into a stream, with the
// bibliography title first; and numeric in-text citation groups.
//
// Contract: records are the caller's; the stream is not owned. Returns the order
// in which the records were written (indexes into `records`). User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CRefFormatter.h"

class VLDBRecord;

struct BibliographyRun {
    const COutputStyleDoc *style = nullptr;
    CFormatStream *stream = nullptr;
    bool writeTitle = true;
    int abstractLimit = 0;
    // Year letters and the other ambiguity states of the records; null: the year
    // letters the style asks for are assigned over the records in list order.
    CAmbiguityMap *ambiguity = nullptr;
};

// Indexes of `records` in the style's reference-list order.
std::vector<uint32_t> SortRecordsForStyle(const std::vector<VLDBRecord *> &records,
                                          const COutputStyleDoc &style);
std::vector<uint32_t> FormatBibliography(const BibliographyRun &run,
                                         const std::vector<VLDBRecord *> &records);
// Writes a reference list already ordered: `count` entries (for the numbers' room), `next`
// giving each record in list order and null after the last. `letters` are the year letters
// when the run brings none.
void WriteBibliography(const BibliographyRun &run, int count, CAmbiguityMap &letters,
                       const std::function<VLDBRecord *()> &next);

// The order and year letters of a reference list made from its records one at a time, so
// that a list of any length is planned without holding its records: each leaves its record
// number, its sort key and, when year letters are asked for and the style adds them, its
// authors-and-year key. Gives what SortRecordsForStyle and YearLettersForStyle give.
class ReferenceListPlan {
public:
    // The fields a record's place and year letter are made of (with its type).
    static constexpr int kTitle = 3, kAuthors = 4, kYear = 5;

    ReferenceListPlan(const COutputStyleDoc &style, bool withYearLetters);
    // The next record of the list; its position is the number of records added before it.
    void Add(const VLDBRecord &record);
    size_t Size() const { return m_recNums.size(); }
    int32_t RecNumAt(size_t position) const { return m_recNums[position]; }
    // Positions in the style's reference-list order.
    std::vector<uint32_t> Order() const;
    // The year letters by record number, given the records in `order`; empty for styles
    // without them.
    CAmbiguityMap YearLetters(const std::vector<uint32_t> &order) const;
    CAmbiguityMap YearLetters() const;

private:
    const COutputStyleDoc &m_style;
    int m_sortType;
    bool m_letters;
    std::vector<int32_t> m_recNums;
    std::vector<std::string> m_sortKeys, m_letterKeys;
};

// One citation of a numeric group.
struct NumericCitation {
    int number = 0;
    std::string prefix;
    std::string suffix;
};
// "[1-3, 5]": numbers sorted, runs of three or more joined by the range separator
// when ranges are on; a citation with a prefix or suffix never joins a range.
std::string FormatNumericCitationGroup(const std::vector<NumericCitation> &group,
                                       const OSCitationLayout &layout);
// The same over styled texts: `text` is the number as the citation template writes it.
struct StyledNumericCitation {
    int number = 0;
    CStyledString prefix, text, suffix;
};
CStyledString JoinNumericCitationGroup(std::vector<StyledNumericCitation> group,
                                       const OSCitationLayout &layout);

// One citation through the style's first- or subsequent-citation template for the
// record's type; `number` is its number in the reference list.
CStyledString FormatOneCitation(const COutputStyleDoc &style, VLDBRecord &record, int number,
                                bool firstCitation, const CCitationSpecifier *specifier = nullptr,
                                CAmbiguityMap *ambiguity = nullptr);
struct CitedRecord {
    VLDBRecord *record = nullptr;
    int number = 0; // place in the reference list
};
// A citation group: numbers with ranges for numeric styles, else the formatted
// citations joined by the citation separator, inside the style's delimiters.
// Author-date groups are ordered by the style's in-text citation order; with the letter
// format "2000a, b" a work following one of the same authors and year is cited by its
// year letter alone: "(Smith, 2019a, b; Jones, 2020)".
std::string FormatCitationGroup(const COutputStyleDoc &style, const std::vector<CitedRecord> &group,
                                CAmbiguityMap *ambiguity = nullptr);
// One formatted citation of an author-date group; `record` null for a note.
struct AuthorDateCitation {
    VLDBRecord *record = nullptr;
    CStyledString text;
};
// The group's texts in the style's in-text citation order, joined by the citation
// separator inside the delimiters; empty when every text is empty.
CStyledString JoinAuthorDateCitationGroup(const COutputStyleDoc &style,
                                          const std::vector<AuthorDateCitation> &group,
                                          const CAmbiguityMap *ambiguity);
// Gives records with the same authors and year the letters a, b, ... in the order
// given (the reference-list order).
void AssignYearLetters(const std::vector<VLDBRecord *> &records, CAmbiguityMap &map);
// The year letters an author-date style with "Add a letter after the year" gives the
// records, in the style's reference-list order; empty for numeric styles.
// `order`: the list order when the caller has it (SortRecordsForStyle), else null.
CAmbiguityMap YearLettersForStyle(const std::vector<VLDBRecord *> &records, const COutputStyleDoc &style,
                                  const std::vector<uint32_t> *order = nullptr);
