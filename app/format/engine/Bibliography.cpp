/*
 * Turns records into a sorted reference list and into in-text citation groups, both driven by one
 * output style. ReferenceListPlan collects keys per record, Order sorts positions by them, and
 * YearLetters hands out letters along that order, so the order must be known first.
 * WriteBibliography then pulls records from a callback into a formatter that writes to the run's
 * stream. The join functions take citations that are already formatted and only sort, shorten and
 * delimit them. One authors-and-year key decides both which records get letters and which
 * citations may shrink to a letter.
 */
#include "Bibliography.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <string_view>

#include "CAuthor.h"
#include "CharClass.h"

#include "COutputStyleDoc.h"
#include "RecordFeeding.h"
#include "RecordSortKeys.h"
#include "RecordWalk.h"
#include "database/model/VLDBRecord.h"

std::vector<uint32_t> SortRecordsForStyle(const std::vector<VLDBRecord *> &records,
                                          const COutputStyleDoc &style) {
    ReferenceListPlan plan(style, false);
    for (const VLDBRecord *r : records)
        plan.Add(*r);
    return plan.Order();
}

std::vector<uint32_t> FormatBibliography(const BibliographyRun &run,
                                         const std::vector<VLDBRecord *> &records) {
    // Letter keys are collected only when the run brings no ambiguity map, because a map that is
    // given replaces the computed letters altogether.
    ReferenceListPlan plan(*run.style, !run.ambiguity);
    for (const VLDBRecord *r : records)
        plan.Add(*r);
    const std::vector<uint32_t> order = plan.Order();
    CAmbiguityMap letters = run.ambiguity ? CAmbiguityMap() : plan.YearLetters(order);
    size_t at = 0;
    // Each call hands out the record at the next place of `order`. The null after the last one is
    // what ends the writing loop.
    WriteBibliography(run, static_cast<int>(records.size()), letters,
                      [&]() { return at < order.size() ? records[order[at++]] : nullptr; });
    return order;
}

void WriteBibliography(const BibliographyRun &run, int count, CAmbiguityMap &letters,
                       const std::function<VLDBRecord *()> &next) {
    const COutputStyleDoc &style = *run.style;
    OSBibliographySpec bibliography = BibliographySpecOfStyle(style);
    ApplyBibliographySpecToStream(*run.stream, bibliography, count);
    // The formatter gets the map by address, so `letters` has to outlive the formatting. The run's
    // own map wins over it.
    CRefFormatter formatter(style, bibliography.m_referenceLayout.m_firstNumber,
                            run.ambiguity ? run.ambiguity : &letters);
    ApplyBibliographySpecToFormatter(formatter, bibliography, run.abstractLimit);
    formatter.SetOutputStream(run.stream);
    formatter.BeginOutput();
    if (run.writeTitle)
        WriteBibliographyTitle(formatter);
    // The first null ends the list, so a source cannot use null to skip a record in the middle.
    while (VLDBRecord *record = next())
        formatter.FormatRecord(*record);
    formatter.EndOutput();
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
    // An empty group would still come out as the two delimiters, so a caller that wants no text
    // must test for that beforehand.
    CStyledString out = layout.m_leftDelimiter;
    for (size_t i = 0; i < group.size(); ++i) {
        const StyledNumericCitation &c = group[i];
        out += c.prefix;
        out += c.text;
        out += c.suffix;
        // With ranges on, 1, 2, 3, 5 gives j = 2 at i = 0: "1", the range separator and "3" are
        // written, and the loop goes on at 5. Equal numbers break a run, so 1, 2, 2, 3 is written
        // out singly. The inner entries of a range are dropped, hence the demand that they carry
        // no prefix or suffix.
        if (layout.m_numberRanges && plain(c)) {
            size_t j = i;
            while (j + 1 < group.size() && group[j + 1].number == group[j].number + 1 && plain(group[j + 1]))
                ++j;
            // Two neighbours stay separate. Setting i to j lets the separator test below see the
            // end of the run, so a range that closes the group gets no trailing separator.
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
    // The citation is written into a stream local to this call, so the caller gets a styled text
    // and no output of its own is touched.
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
        // The writer appends in call order: prefix here, then the template's output, then the
        // suffix.
        core.m_writer->SetText(specifier->prefix, nullptr);
        core.m_citedPages = specifier->citedPages;
    }
    CCitationStyle templ;
    style.GetCitationStyle(static_cast<uint16_t>(record.GetRefType()), firstCitation, templ);
    // This has to be a named local: it must stay alive while the template formats the record.
    PeriodicalSynonymSwap periodical(record, templ.m_journal);
    // Without a template list only the specifier's prefix and suffix remain in the result.
    if (auto list = BuildCitationTemplateStyle(templ, record, specifier))
        list->FormatRecord(core, options);
    if (specifier)
        core.m_writer->SetText(specifier->suffix, nullptr);
    // The text is read after Flush, so that whatever the writer still holds has reached the
    // stream.
    core.m_writer->Flush();
    return stream.m_text;
}

// Sort types of the in-text citation orders 1 to 6.
static int CitationSortType(const COutputStyleDoc &style, const VLDBRecord &record) {
    // Indexed by the style's citation order. Value 0 and values outside the table both leave the
    // group as entered.
    static const int kTypes[] = {kSortKeyInput,         kSortKeyAuthorYearTitle2, kSortKeyAuthorYearTitle,
                                 kSortKeyAuthorTitle,   kSortKeyAuthorTitleYear,  kSortKeyYearAscending,
                                 kSortKeyYearDescending};
    int order = style.m_citationLayout.m_citationOrder;
    int type = order >= 0 && order <= 6 ? kTypes[order] : kSortKeyInput;
    // Author-year-title order switches to the style's own author key when the first-citation
    // template for this record type abbreviates its author list.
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
std::string YearLetterKey(const VLDBRecord &record) {
    CAuthorList list;
    list.Parse(record.GetField(4));
    std::string key = GetAuthorListSortText(list, 255, 255).GetText();
    // Upper case makes authors that differ only in case share a key. The unsigned cast keeps bytes
    // above 127 from becoming negative.
    for (char &c : key)
        c = static_cast<char>(CharUpperA(static_cast<unsigned char>(c)));
    // The separator byte keeps the parts apart: without it, authors ending in "1" with year "999"
    // could equal the same authors without the "1" and year "1999".
    return key + '\x01' + GetYearSortText(record, true, 0);
}

int YearLetterOf(const CAmbiguityMap *map, const VLDBRecord &record) {
    // 0 means no letter; real letters count from 1 for "a".
    if (!map)
        return 0;
    auto it = map->find(record.GetRecNum());
    return it == map->end() ? 0 : it->second.letter;
}

// Where `text`'s year letter stands, when `text` is `head` with another year letter:
// "Smith, 2019b" after "Smith, 2019a" gives the place of "b". npos when they differ otherwise.
size_t LetterTail(const std::string &head, int headLetter, const std::string &text, int letter) {
    // For "Smith, 2019a" and "Smith, 2019b" the scan stops at index 11, where letters 1 and 2 must
    // read "a" and "b". Identical texts run off the end and give npos, so a repeated citation is
    // not shortened.
    size_t i = 0;
    while (i < head.size() && i < text.size() && head[i] == text[i])
        ++i;
    if (i >= head.size() || i >= text.size() || head[i] != 'a' + headLetter - 1 ||
        text[i] != 'a' + letter - 1)
        return std::string::npos;
    // What follows the letter must match too: "2019a, p. 5" and "2019b, p. 7" are not collapsed.
    if (head.compare(i + 1, std::string::npos, text, i + 1, std::string::npos) != 0)
        return std::string::npos;
    return i;
}

} // namespace

namespace {

// Gives the records of each authors-and-year key held by two or more the letters a, b, ... in
// the order given.
void AssignYearLetters(const std::vector<std::pair<std::string_view, int32_t>> &keyed, CAmbiguityMap &map) {
    // The views point into the caller's strings, which must outlive this call. Members keep the
    // given order, so the order of the map's keys does not affect the letters.
    std::map<std::string_view, std::vector<int32_t>> groups;
    for (const auto &[key, recNum] : keyed)
        groups[key].push_back(recNum);
    for (auto &[key, members] : groups) {
        // A record alone under its key gets no map entry here.
        if (members.size() < 2)
            continue;
        int letter = 1;
        for (int32_t recNum : members)
            map[recNum].letter = letter++;
    }
}

bool StyleAddsYearLetters(const COutputStyleDoc &style) {
    return !style.m_numericCitation && style.m_citationLayoutEx.m_addLetter;
}

} // namespace

void AssignYearLetters(const std::vector<VLDBRecord *> &records, CAmbiguityMap &map) {
    std::vector<std::string> keys;
    keys.reserve(records.size());
    std::vector<std::pair<std::string_view, int32_t>> keyed;
    keyed.reserve(records.size());
    for (VLDBRecord *r : records)
        keys.push_back(YearLetterKey(*r));
    // Views are taken only once `keys` is complete, since a growing vector could move its strings
    // and leave the views dangling.
    for (size_t i = 0; i < records.size(); ++i)
        keyed.emplace_back(keys[i], records[i]->GetRecNum());
    AssignYearLetters(keyed, map);
}

CAmbiguityMap YearLettersForStyle(const std::vector<VLDBRecord *> &records, const COutputStyleDoc &style,
                                  const std::vector<uint32_t> *order) {
    CAmbiguityMap map;
    if (!StyleAddsYearLetters(style))
        return map;
    std::vector<VLDBRecord *> ordered;
    // Letters follow list order, so "a" stands before "b" in the printed list whatever order the
    // records came in.
    for (uint32_t i : order ? *order : SortRecordsForStyle(records, style))
        ordered.push_back(records[i]);
    AssignYearLetters(ordered, map);
    return map;
}

ReferenceListPlan::ReferenceListPlan(const COutputStyleDoc &style, bool withYearLetters)
    : m_style(style), m_sortType(SortTypeOfStyleOrder(style.m_referenceListStyle.m_sortOrder)),
      m_letters(withYearLetters && StyleAddsYearLetters(style)) {}

void ReferenceListPlan::Add(const VLDBRecord &record) {
    const long position = static_cast<long>(m_recNums.size());
    m_recNums.push_back(record.GetRecNum());
    // Both key vectors run parallel to m_recNums or stay empty: sort keys for input order, letter
    // keys when no letters are wanted.
    if (m_sortType != kSortKeyInput)
        m_sortKeys.push_back(MakeSortKey(m_sortType, record, position, 0, &m_style));
    if (m_letters)
        m_letterKeys.push_back(YearLetterKey(record));
}

std::vector<uint32_t> ReferenceListPlan::Order() const {
    std::vector<uint32_t> order(m_recNums.size());
    std::iota(order.begin(), order.end(), 0u);
    // The last argument is an inclusive index. Input order must not reach the sort, because no
    // keys were stored for it.
    if (m_sortType != kSortKeyInput && order.size() >= 2)
        SortRecordIndexes(order, m_sortKeys, 0, static_cast<int>(order.size()) - 1);
    return order;
}

CAmbiguityMap ReferenceListPlan::YearLetters(const std::vector<uint32_t> &order) const {
    CAmbiguityMap map;
    if (!m_letters)
        return map;
    std::vector<std::pair<std::string_view, int32_t>> keyed;
    keyed.reserve(order.size());
    for (uint32_t i : order)
        keyed.emplace_back(m_letterKeys[i], m_recNums[i]);
    AssignYearLetters(keyed, map);
    return map;
}

CAmbiguityMap ReferenceListPlan::YearLetters() const {
    // This sorts again; a caller that already has the order should pass it to the other overload.
    return YearLetters(Order());
}

CStyledString JoinAuthorDateCitationGroup(const COutputStyleDoc &style,
                                          const std::vector<AuthorDateCitation> &group,
                                          const CAmbiguityMap *ambiguity) {
    const OSCitationLayout &layout = style.m_citationLayout;
    std::vector<uint32_t> order(group.size());
    std::iota(order.begin(), order.end(), 0u);
    // A note has no record to make a key from, so a single note leaves the whole group in the
    // order given.
    const bool allRecords = std::all_of(group.begin(), group.end(),
                                        [](const AuthorDateCitation &c) { return c.record != nullptr; });
    if (group.size() >= 2 && allRecords) {
        // The first record's type settles the sort type for the whole group, as all keys must be
        // of one kind to compare.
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
        // The key is compared as well as the text, because different authors can look alike once a
        // template shortens their names.
        if (letter > 0 && headLetter > 0 && YearLetterKey(*c.record) == headKey) {
            const size_t tail = LetterTail(head, headLetter, c.text.GetText(), letter);
            if (tail != std::string::npos) {
                // `head` stays at the first citation of the run: after "Smith, 2019a", both
                // "2019b" and "2019c" are compared with it, giving "Smith, 2019a, b, c".
                out += ", ";
                out += c.text.Mid(static_cast<int>(tail));
                continue;
            }
        }
        // Tested by flag and not by index, since empty texts are skipped and may come first.
        if (any)
            out += layout.m_citationSeparator;
        out += c.text;
        any = true;
        head = c.text.GetText();
        headLetter = letter;
        // A citation without a letter clears the key, so the next one cannot collapse onto it.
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
        // No prefixes or suffixes are passed, so each number may join a range. The record is not
        // used here, whereas the author-date path below dereferences it.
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
