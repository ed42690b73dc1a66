#include "CBibliographyFormatter.h"

#include "database/model/VLDBRecord.h"

CStyledString CBibliographyFormatter::FormatOneCitation(VLDBRecord *record, int citationNumber,
                                                        const CCitationSpecifier &specifier, bool hidden) {
    if (!record || hidden)
        return {};
    const uint32_t recNum = static_cast<uint32_t>(record->GetRecNum());
    const bool subsequent = m_cited.Contains(recNum) != 0;
    if (!specifier.excludeAuthor)
        m_cited.Add(recNum);
    return ::FormatOneCitation(m_style, *record, citationNumber, !subsequent, &specifier, m_ambiguity);
}

void CBibliographyFormatter::FormatCitationList(std::vector<Citation> &citations, bool addToCited) {
    for (size_t i = 0; i < citations.size(); ++i) {
        Citation &c = citations[i];
        if (addToCited && c.record)
            m_cited.Add(static_cast<uint32_t>(c.record->GetRecNum()));
        c.text = FormatOneCitation(c.record, static_cast<int>(i + 1), c.specifier);
    }
}
