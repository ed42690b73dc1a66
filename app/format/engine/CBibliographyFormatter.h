// In-text citations of one document: the first citation of a record uses the
// style's first-citation template, later ones the subsequent template, until the
// document's citations are read again (ResetInText).
//
// Contract: the style and the records are the caller's. User-interface thread.
#pragma once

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
    void ResetInText() { m_cited.RemoveAll(); }
    const CVlDbRecNumSet &Cited() const { return m_cited; }

private:
    const COutputStyleDoc &m_style;
    CAmbiguityMap *m_ambiguity;
    CVlDbRecNumSet m_cited;
};
