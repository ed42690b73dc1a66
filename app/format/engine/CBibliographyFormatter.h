// In-text citations of one document: the first citation of a record uses the
// style's first-citation template, later ones the subsequent template, until the
// document's citations are read again (ResetInText).
//
// Contract: the style and the records are the caller's. User-interface thread.
#pragma once

#include <functional>

#include "Bibliography.h"
#include "CVlDbRecNumSet.h"

class CBibliographyFormatter {
public:
    CBibliographyFormatter(const COutputStyleDoc &style, CAmbiguityMap *ambiguity)
        : m_style(style), m_ambiguity(ambiguity) {}

    // Nothing for a hidden entry or one without a record. A citation that leaves
    // the author out does not count as the record's first citation.
    CStyledString FormatOneCitation(VLDBRecord *record, int citationNumber,
                                    const CCitationSpecifier &specifier, bool hidden = false);
    // One citation of a caller's list and the text formatted for it.
    struct Citation {
        VLDBRecord *record = nullptr;
        CCitationSpecifier specifier;
        CStyledString text;
    };
    // Formats each citation on its own, numbered by its place in the list (from 1);
    // with `addToCited` each record counts as cited before it is formatted.
    void FormatCitationList(std::vector<Citation> &citations, bool addToCited);

    // One citation of a document's list; `continuesGroup` joins it to the group of the
    // one before (adjacent citations formatted as one).
    struct Entry {
        int number = 0; // the reference's number in the list
        const CCitationSpecifier *cited = nullptr;
        bool hidden = false;
        bool continuesGroup = false;
        VLDBRecord *record = nullptr; // null for a note citation
    };
    // One text per group, at the index of the group's first entry; the group's other
    // outputs are empty. Numeric groups for a numeric style, author-date groups otherwise.
    // `progress` is told the index of each entry formatted.
    void FormatCitations(const std::vector<Entry> &list, std::vector<CStyledString> &outputs,
                         const std::function<void(int)> &progress = {});
    void ResetInText() { m_cited.RemoveAll(); }
    const CVlDbRecNumSet &Cited() const { return m_cited; }

private:
    CStyledString NumericGroup(const std::vector<Entry> &list, size_t first, size_t end,
                               const std::function<void(int)> &progress);
    CStyledString AuthorDateGroup(const std::vector<Entry> &list, size_t first, size_t end,
                                  const std::function<void(int)> &progress);

    const COutputStyleDoc &m_style;
    CAmbiguityMap *m_ambiguity;
    CVlDbRecNumSet m_cited;
};
