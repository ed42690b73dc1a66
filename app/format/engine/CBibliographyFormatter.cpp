/*
 * Formats a document's in-text citations and remembers in m_cited which record numbers have been
 * cited. FormatCitations cuts the list into groups, and each group formats its records through the
 * member FormatOneCitation before passing the pieces to the shared join functions. Because that
 * call both reads and updates m_cited, the result depends on call order: entries must come in
 * document order, and a repeated pass needs ResetInText first.
 */
#include "CBibliographyFormatter.h"

#include <string>

#include "COutputStyleDoc.h"
#include "database/model/VLDBRecord.h"

CStyledString CBibliographyFormatter::FormatOneCitation(VLDBRecord *record, int citationNumber,
                                                        const CCitationSpecifier &specifier, bool hidden) {
    // Returning here leaves m_cited untouched, so a hidden citation does not use up the record's
    // first citation.
    if (!record || hidden)
        return {};
    const uint32_t recNum = static_cast<uint32_t>(record->GetRecNum());
    // Must be read before the Add below, or the first citation would already find itself in the
    // set.
    const bool subsequent = m_cited.Contains(recNum) != 0;
    if (!specifier.excludeAuthor)
        m_cited.Add(recNum);
    return ::FormatOneCitation(m_style, *record, citationNumber, !subsequent, &specifier, m_ambiguity);
}

void CBibliographyFormatter::FormatCitationList(std::vector<Citation> &citations, bool addToCited) {
    for (size_t i = 0; i < citations.size(); ++i) {
        Citation &c = citations[i];
        // Adding the record beforehand makes even its first mention here use the subsequent
        // template.
        if (addToCited && c.record)
            m_cited.Add(static_cast<uint32_t>(c.record->GetRecNum()));
        c.text = FormatOneCitation(c.record, static_cast<int>(i + 1), c.specifier);
    }
}

void CBibliographyFormatter::FormatCitations(const std::vector<Entry> &list, std::vector<CStyledString> &outputs,
                                             const std::function<void(int)> &progress) {
    outputs.assign(list.size(), CStyledString());
    for (size_t first = 0; first < list.size();) {
        // The group's first entry is taken whatever its own continuesGroup says. Flags false,
        // true, false give groups 0-1 and 2, with texts at outputs 0 and 2.
        size_t end = first + 1;
        while (end < list.size() && list[end].continuesGroup)
            ++end;
        outputs[first] = m_style.m_numericCitation ? NumericGroup(list, first, end, progress)
                                                   : AuthorDateGroup(list, first, end, progress);
        first = end;
    }
}

CStyledString CBibliographyFormatter::NumericGroup(const std::vector<Entry> &list, size_t first, size_t end,
                                                   const std::function<void(int)> &progress) {
    std::vector<StyledNumericCitation> group;
    for (size_t i = first; i < end; ++i) {
        const Entry &e = list[i];
        const bool note = e.record == nullptr && e.cited && !e.cited->note.empty();
        if (!e.hidden && (e.record || note)) {
            StyledNumericCitation c;
            c.number = e.number;
            const std::string digits = std::to_string(e.number);
            // The plain digits remain the text for a note, and for a record whose template writes
            // nothing.
            c.text = CStyledString(digits);
            if (e.cited) {
                c.prefix = e.cited->prefix;
                c.suffix = e.cited->suffix;
            }
            if (e.record) {
                // The number as the citation template writes it (its character format);
                // what the template adds after it, such as cited pages, keeps the citation
                // out of a range like a suffix does.
                CCitationSpecifier bare;
                if (e.cited) {
                    bare = *e.cited;
                    // The join adds prefix and suffix itself; left in, they would appear twice,
                    // and a prefix would hide the digits from the test below.
                    bare.prefix.Empty();
                    bare.suffix.Empty();
                }
                const CStyledString body = FormatOneCitation(e.record, e.number, bare);
                const std::string &text = body.GetText();
                // For number 12 and body "12, p. 5" the text becomes "12" and ", p. 5" goes in
                // front of the suffix. A body that starts otherwise is kept whole as the text.
                if (text.compare(0, digits.size(), digits) == 0) {
                    c.text = body.Left(static_cast<int>(digits.size()));
                    CStyledString rest = body.Mid(static_cast<int>(digits.size()));
                    rest += c.suffix;
                    c.suffix = std::move(rest);
                } else if (!text.empty()) {
                    c.text = body;
                }
            }
            group.push_back(std::move(c));
        }
        if (progress)
            progress(static_cast<int>(i));
    }
    // The join would return bare delimiters for a group whose entries are all hidden.
    if (group.empty())
        return {};
    return JoinNumericCitationGroup(std::move(group), m_style.m_citationLayout);
}

CStyledString CBibliographyFormatter::AuthorDateGroup(const std::vector<Entry> &list, size_t first, size_t end,
                                                      const std::function<void(int)> &progress) {
    std::vector<AuthorDateCitation> group;
    for (size_t i = first; i < end; ++i) {
        const Entry &e = list[i];
        AuthorDateCitation c;
        c.record = e.record;
        if (e.record) {
            static const CCitationSpecifier kNone;
            c.text = FormatOneCitation(e.record, e.number, e.cited ? *e.cited : kNone, e.hidden);
        } else if (e.cited && !e.cited->note.empty() && !e.hidden) {
            c.text = CStyledString(e.cited->note);
        }
        // Hidden entries are added with an empty text, which the join skips.
        group.push_back(std::move(c));
        if (progress)
            progress(static_cast<int>(i));
    }
    // A note cited alone is written as it stands; among citations it keeps its place.
    if (group.size() == 1 && group[0].record == nullptr)
        return group[0].text;
    // The join looks for year letters inside the texts, so it needs the same map they were
    // formatted with.
    return JoinAuthorDateCitationGroup(m_style, group, m_ambiguity);
}
