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
