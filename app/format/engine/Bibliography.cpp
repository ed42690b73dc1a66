#include "Bibliography.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "CAuthor.h"
#include "CharClass.h"

#include "COutputStyleDoc.h"
#include "RecordFeeding.h"
#include "RecordSortKeys.h"
#include "RecordWalk.h"
#include "database/model/VLDBRecord.h"

std::vector<uint32_t> SortRecordsForStyle(const std::vector<VLDBRecord *> &records,
                                          const COutputStyleDoc &style) {
    std::vector<uint32_t> order(records.size());
    std::iota(order.begin(), order.end(), 0u);
    int type = SortTypeOfStyleOrder(style.m_referenceListStyle.m_sortOrder);
    if (type == kSortKeyInput || records.size() < 2)
        return order;
    std::vector<std::string> keys;
    keys.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        keys.push_back(MakeSortKey(type, *records[i], static_cast<long>(i), 0, &style));
    SortRecordIndexes(order, keys, 0, static_cast<int>(order.size()) - 1);
    return order;
}

std::vector<uint32_t> FormatBibliography(const BibliographyRun &run,
                                         const std::vector<VLDBRecord *> &records) {
    const COutputStyleDoc &style = *run.style;
    OSBibliographySpec bibliography = BibliographySpecOfStyle(style);
    ApplyBibliographySpecToStream(*run.stream, bibliography, static_cast<int>(records.size()));
    std::vector<uint32_t> order = SortRecordsForStyle(records, style);
    CAmbiguityMap letters;
    if (!run.ambiguity)
        letters = YearLettersForStyle(records, style, &order);
    CRefFormatter formatter(style, bibliography.m_referenceLayout.m_firstNumber,
                            run.ambiguity ? run.ambiguity : &letters);
    ApplyBibliographySpecToFormatter(formatter, bibliography, run.abstractLimit);
    formatter.SetOutputStream(run.stream);
    formatter.BeginOutput();
    if (run.writeTitle)
        WriteBibliographyTitle(formatter);
    for (uint32_t index : order)
        formatter.FormatRecord(*records[index]);
    formatter.EndOutput();
    return order;
}

CStyledString JoinNumericCitationGroup(std::vector<StyledNumericCitation> group,
                                       const OSCitationLayout &layout) {
    // Sorted by number, then by suffix: the order of the keys "%09ld <suffix>".
    std::stable_sort(group.begin(), group.end(),
                     [](const StyledNumericCitation &a, const StyledNumericCitation &b) {
                         if (a.number != b.number)
                             return a.number < b.number;
                         return a.suffix.GetText() < b.suffix.GetText();
                     });
    auto plain = [](const StyledNumericCitation &c) { return c.prefix.IsEmpty() && c.suffix.IsEmpty(); };
    CStyledString out = layout.m_leftDelimiter;
    for (size_t i = 0; i < group.size(); ++i) {
        const StyledNumericCitation &c = group[i];
        out += c.prefix;
        out += c.text;
        out += c.suffix;
        if (layout.m_numberRanges && plain(c)) {
            size_t j = i;
            while (j + 1 < group.size() && group[j + 1].number == group[j].number + 1 && plain(group[j + 1]))
                ++j;
            if (j - i + 1 >= 3) {
                out += layout.m_rangeSeparator;
                out += group[j].text;
                i = j;
            }
        }
        if (i + 1 < group.size())
            out += layout.m_citationSeparator;
    }
    out += layout.m_rightDelimiter;
    return out;
}

std::string FormatNumericCitationGroup(const std::vector<NumericCitation> &group,
                                       const OSCitationLayout &layout) {
    std::vector<StyledNumericCitation> styled;
    styled.reserve(group.size());
    for (const NumericCitation &c : group)
        styled.push_back({c.number, CStyledString(c.prefix), CStyledString(std::to_string(c.number)),
                          CStyledString(c.suffix)});
    return JoinNumericCitationGroup(std::move(styled), layout).GetText();
}

CStyledString FormatOneCitation(const COutputStyleDoc &style, VLDBRecord &record, int number,
                                bool firstCitation, const CCitationSpecifier *specifier,
                                CAmbiguityMap *ambiguity) {
    CStyledStringStream stream;
    CFormatterCore core;
    core.m_stream = &stream;
    core.m_style = &style;
    core.m_writer = std::make_unique<CSSFormat>(&stream);
    core.m_record = &record;
    core.m_citedPagesMode = 1;
    core.m_ambiguity = ambiguity;
    core.m_currentNumber = number;
    RecFmtOptions options;
    options.m_citationLayout = style.m_citationLayout;
    options.m_citationLayoutEx = style.m_citationLayoutEx;
    if (specifier) {
        core.m_writer->SetText(specifier->prefix, nullptr);
        core.m_citedPages = specifier->citedPages;
    }
    CCitationStyle templ;
    style.GetCitationStyle(static_cast<uint16_t>(record.GetRefType()), firstCitation, templ);
    PeriodicalSynonymSwap periodical(record, templ.m_journal);
    if (auto list = BuildCitationTemplateStyle(templ, record, specifier))
        list->FormatRecord(core, options);
    if (specifier)
        core.m_writer->SetText(specifier->suffix, nullptr);
    core.m_writer->Flush();
    return stream.m_text;
}

// Sort types of the in-text citation orders 1 to 6.
static int CitationSortType(const COutputStyleDoc &style, const VLDBRecord &record) {
    static const int kTypes[] = {kSortKeyInput,         kSortKeyAuthorYearTitle2, kSortKeyAuthorYearTitle,
                                 kSortKeyAuthorTitle,   kSortKeyAuthorTitleYear,  kSortKeyYearAscending,
                                 kSortKeyYearDescending};
    int order = style.m_citationLayout.m_citationOrder;
    int type = order >= 0 && order <= 6 ? kTypes[order] : kSortKeyInput;
    if (type == kSortKeyAuthorYearTitle2) {
        CCitationStyle citation;
        style.GetCitationStyle(static_cast<uint16_t>(record.GetRefType()), true, citation);
        if (citation.m_authors[0].m_list.m_abbreviated)
            type = kSortKeyStyleAuthors;
    }
    return type;
}

namespace {

// Records that share this key (authors and year) are told apart by year letters.
std::string YearLetterKey(VLDBRecord &record) {
    CAuthorList list;
    list.Parse(record.GetField(4));
    std::string key = GetAuthorListSortText(list, 255, 255).GetText();
    for (char &c : key)
        c = static_cast<char>(CharUpperA(static_cast<unsigned char>(c)));
    return key + '\x01' + GetYearSortText(record, true, 0);
}

int YearLetterOf(const CAmbiguityMap *map, const VLDBRecord &record) {
    if (!map)
        return 0;
    auto it = map->find(record.GetRecNum());
    return it == map->end() ? 0 : it->second.letter;
}

// Where `text`'s year letter stands, when `text` is `head` with another year letter:
// "Smith, 2019b" after "Smith, 2019a" gives the place of "b". npos when they differ otherwise.
size_t LetterTail(const std::string &head, int headLetter, const std::string &text, int letter) {
    size_t i = 0;
    while (i < head.size() && i < text.size() && head[i] == text[i])
        ++i;
    if (i >= head.size() || i >= text.size() || head[i] != 'a' + headLetter - 1 ||
        text[i] != 'a' + letter - 1)
        return std::string::npos;
    if (head.compare(i + 1, std::string::npos, text, i + 1, std::string::npos) != 0)
        return std::string::npos;
    return i;
}

} // namespace

void AssignYearLetters(const std::vector<VLDBRecord *> &records, CAmbiguityMap &map) {
    std::map<std::string, std::vector<VLDBRecord *>> groups;
    for (VLDBRecord *r : records)
        groups[YearLetterKey(*r)].push_back(r);
    for (auto &[key, members] : groups) {
        if (members.size() < 2)
            continue;
        int letter = 1;
        for (VLDBRecord *r : members)
            map[r->GetRecNum()].letter = letter++;
    }
}

CAmbiguityMap YearLettersForStyle(const std::vector<VLDBRecord *> &records, const COutputStyleDoc &style,
                                  const std::vector<uint32_t> *order) {
    CAmbiguityMap map;
    if (style.m_numericCitation || !style.m_citationLayoutEx.m_addLetter)
        return map;
    std::vector<VLDBRecord *> ordered;
    for (uint32_t i : order ? *order : SortRecordsForStyle(records, style))
        ordered.push_back(records[i]);
    AssignYearLetters(ordered, map);
    return map;
}

CStyledString JoinAuthorDateCitationGroup(const COutputStyleDoc &style,
                                          const std::vector<AuthorDateCitation> &group,
                                          const CAmbiguityMap *ambiguity) {
    const OSCitationLayout &layout = style.m_citationLayout;
    std::vector<uint32_t> order(group.size());
    std::iota(order.begin(), order.end(), 0u);
    const bool allRecords = std::all_of(group.begin(), group.end(),
                                        [](const AuthorDateCitation &c) { return c.record != nullptr; });
    if (group.size() >= 2 && allRecords) {
        int type = CitationSortType(style, *group[0].record);
        if (type != kSortKeyInput) {
            std::vector<std::string> keys;
            for (size_t i = 0; i < group.size(); ++i)
                keys.push_back(MakeSortKey(type, *group[i].record, static_cast<long>(i), 0, &style));
            SortRecordIndexes(order, keys, 0, static_cast<int>(order.size()) - 1);
        }
    }
    // Letter format 0 ("2000a, b"): a work that follows one of the same authors and year
    // is cited by its year letter alone.
    const bool collapse =
        style.m_citationLayoutEx.m_addLetter && style.m_citationLayoutEx.m_letterFormat == 0;
    CStyledString out;
    bool any = false;
    std::string head, headKey; // the first citation of the run being collapsed
    int headLetter = 0;
    for (uint32_t index : order) {
        const AuthorDateCitation &c = group[index];
        if (c.text.IsEmpty())
            continue;
        const int letter = collapse && c.record ? YearLetterOf(ambiguity, *c.record) : 0;
        if (letter > 0 && headLetter > 0 && YearLetterKey(*c.record) == headKey) {
            const size_t tail = LetterTail(head, headLetter, c.text.GetText(), letter);
            if (tail != std::string::npos) {
                out += ", ";
                out += c.text.Mid(static_cast<int>(tail));
                continue;
            }
        }
        if (any)
            out += layout.m_citationSeparator;
        out += c.text;
        any = true;
        head = c.text.GetText();
        headLetter = letter;
        headKey = letter > 0 ? YearLetterKey(*c.record) : std::string();
    }
    if (!any)
        return {};
    CStyledString whole = layout.m_leftDelimiter;
    whole += out;
    whole += layout.m_rightDelimiter;
    return whole;
}

std::string FormatCitationGroup(const COutputStyleDoc &style, const std::vector<CitedRecord> &group,
                                CAmbiguityMap *ambiguity) {
    if (style.m_numericCitation) {
        std::vector<NumericCitation> numbers;
        for (const CitedRecord &c : group)
            numbers.push_back({c.number, {}, {}});
        return FormatNumericCitationGroup(numbers, style.m_citationLayout);
    }
    std::vector<AuthorDateCitation> texts;
    texts.reserve(group.size());
    for (const CitedRecord &c : group)
        texts.push_back({c.record, FormatOneCitation(style, *c.record, c.number, true, nullptr, ambiguity)});
    return JoinAuthorDateCitationGroup(style, texts, ambiguity).GetText();
}
