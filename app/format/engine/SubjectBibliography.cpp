/*
 * Collects distinct terms from record fields and writes the selected ones, with their references,
 * through an output style. CollectTerms stores the records and builds a key-sorted list whose
 * terms hold record indexes; selecting and sorting work on that list. In Prepare an output copies
 * the selected terms and shares the records, and each WriteNext call then gives the title or one
 * term. StreamingSubjectBibliography writes into a given stream, while
 * IncrementalSubjectBibliography cuts the same sequence into separate RTF documents. The heading
 * options are not copied but read from the controller at each term.
 */
#include "SubjectBibliography.h"

#include <algorithm>
#include <cstdio>

#include "Bibliography.h"
#include "COutputStyleDoc.h"
#include "CharClass.h"
#include "RecordWalk.h"
#include "StyleCodes.h"
#include "database/model/VLDBRecord.h"

static bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Drops everything before the first letter or digit, cuts each run of blanks to its last character
// and strips trailing blanks. "  (Cell \n biology) " gives "Cell biology)": the closing bracket
// stays. Text without a letter or digit gives an empty string.
static std::string NormalizeText(const std::string &text, bool upper) {
    size_t start = 0;
    while (start < text.size() && !IsCharAlphaNumericA(static_cast<unsigned char>(text[start])))
        ++start;
    std::string out;
    for (size_t i = start; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsBlank(c) && i + 1 < text.size() && IsBlank(static_cast<unsigned char>(text[i + 1])))
            continue;
        out += static_cast<char>(upper ? CharUpperA(c) : c);
    }
    while (!out.empty() && IsBlank(static_cast<unsigned char>(out.back())))
        out.pop_back();
    return out;
}

void NormalizeTerm(const std::string &piece, std::string &display, std::string &sortKey) {
    display = NormalizeText(piece, false);
    sortKey = NormalizeText(piece, true);
    // Digit-only keys are padded to ten places so that text comparison orders them by value: "7"
    // becomes "0000000007" and precedes "0000000012", whereas plain "12" would precede "7". "007"
    // and "7" thereby share a key. Keys of ten or more digits stay as they are.
    if (!sortKey.empty() &&
        std::all_of(sortKey.begin(), sortKey.end(), [](char c) { return c >= '0' && c <= '9'; }))
        while (sortKey.size() < 10)
            sortKey.insert(sortKey.begin(), '0');
}

void ExpandLayoutCodes(std::string &text) {
    auto replace = [&](const std::string &from, const std::string &to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replace("^p", "\r");
    replace("^l", "\r");
    replace("^P", "\r");
    replace("^L", "\r");
    replace("^t", "\t");
}

void SubjectBibController::CollectTerms(std::vector<VLDBRecord> records, const std::vector<int> &fields) {
    // A new vector replaces the old one instead of changing it, so an output that shares the old
    // records keeps valid indexes.
    m_records = std::make_shared<const std::vector<VLDBRecord>>(std::move(records));
    m_terms.clear();
    for (uint32_t i = 0; i < m_records->size(); ++i)
        for (int field : fields)
            AddFieldTerms(i, field);
    // AddSubjectTerm leaves the list ascending by key, and these values record that: a first click
    // on the term column therefore turns the order round.
    m_lastColumn = 0;
    m_ascending = true;
}

bool SubjectBibController::CollectTerms(TDBMDataBase &db, RecordSource &source,
                                        const std::vector<int> &fields, FormatProgress *progress) {
    if (source.Count() == 0)
        return false;
    RecordFeed feed = FeedSource(db, source, progress);
    if (feed.cancelled)
        return false;
    CollectTerms(std::move(feed.records), fields);
    return true;
}

void SubjectBibController::SetSetup(const SubjectBibSetup &setup) {
    m_setup = std::make_unique<SubjectBibSetup>(setup);
    ApplySetup();
}

static uint16_t StyleFlags(int bold, int italic, int underline) {
    return static_cast<uint16_t>((bold ? kStyleBold : 0) | (italic ? kStyleItalic : 0) |
                                 (underline ? kStyleUnderline : 0));
}

void SubjectBibController::ApplySetup() {
    if (!m_setup)
        return;
    const SubjectBibSetup &s = *m_setup;
    SubjectBibOptions &o = m_options;
    o.termsOnly = s.refListType == 0;
    o.recycleNumbers = s.recycleNumbers != 0;
    o.showCounts = s.showCounts != 0;
    o.showIdList = s.showIdList != 0;
    o.idListSameLine = s.idListNextLine == 0;
    // termOrder splits into two switches: 2 makes ascending and orderByCount both true, 1 makes
    // both false, which is key order from Z to A.
    o.ascending = s.termOrder == 0 || s.termOrder == 2;
    o.orderByCount = s.termOrder == 2 || s.termOrder == 3;
    o.termStyle = StyleFlags(s.termBold, s.termItalic, s.termUnderline);
    o.upperCaseTerms = s.termUpper != 0;
    o.countStyle = StyleFlags(s.countBold, s.countItalic, s.countUnderline);
    o.idListStyle = StyleFlags(s.idListBold, s.idListItalic, s.idListUnderline);
    o.textBefore = s.termBefore;
    o.textAfter = s.termAfter;
}

static std::unique_ptr<SubjectBibController> &ControllerSlot() {
    static std::unique_ptr<SubjectBibController> controller;
    return controller;
}

SubjectBibController &GetSubjectBibController() {
    auto &slot = ControllerSlot();
    if (!slot)
        slot = std::make_unique<SubjectBibController>();
    return *slot;
}

void DeleteSubjectBibController() {
    ControllerSlot().reset();
}

void SubjectBibController::AddFieldTerms(uint32_t index, int field) {
    std::string text = (*m_records)[index].GetField(field).GetText();
    if (text.empty())
        return;
    bool split =
        ((field == 4 || field == 14 || field == 24) && m_splitAuthors) || field == 7 || m_splitOtherFields;
    if (!split) {
        AddSubjectTerm(text, field, index);
        return;
    }
    // Authors and keywords are stored one a line; ";" separates them too.
    for (char &c : text)
        if (c == '\n' || c == '\r')
            c = ';';
    size_t from = 0;
    // A text ending in ";" leaves from equal to the size, where substr still gives an empty piece.
    // "A\r\nB" has become "A;;B" and yields A, an empty piece that is skipped, and B.
    while (from <= text.size()) {
        size_t end = text.find(';', from);
        std::string piece = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!piece.empty())
            AddSubjectTerm(piece, field, index);
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
}

void SubjectBibController::AddSubjectTerm(const std::string &piece, int field, uint32_t index) {
    SBTerm term;
    NormalizeTerm(piece, term.display, term.sortKey);
    if (term.sortKey.empty())
        return;
    // The binary search needs m_terms in ascending key order, which holds because CollectTerms
    // starts from an empty list and each insertion goes to its sorted place. Terms with equal keys
    // merge, so "DNA" followed by "dna" gives one term that keeps the first spelling and field.
    auto it = std::lower_bound(m_terms.begin(), m_terms.end(), term.sortKey,
                               [](const SBTerm &t, const std::string &key) { return t.sortKey < key; });
    if (it == m_terms.end() || it->sortKey != term.sortKey) {
        term.field = field;
        it = m_terms.insert(it, std::move(term));
    }
    // A record that holds the term twice, or in two fields, is entered once, so Count gives
    // references and not occurrences.
    if (std::find(it->records.begin(), it->records.end(), index) == it->records.end())
        it->records.push_back(index);
}

void SubjectBibController::SelectTerms(const std::vector<int> &positions) {
    for (SBTerm &t : m_terms)
        t.selected = false;
    for (int p : positions)
        if (p >= 0 && p < static_cast<int>(m_terms.size()))
            m_terms[static_cast<size_t>(p)].selected = true;
}

void SubjectBibController::SelectAll() {
    for (SBTerm &t : m_terms)
        t.selected = true;
}

static void SortBy(std::vector<SBTerm> &terms, bool byCount, bool ascending) {
    // Both directions use a strict comparison, as std::sort requires. Terms with equal counts come
    // out in no fixed order, since the sort is not stable.
    std::sort(terms.begin(), terms.end(), [&](const SBTerm &a, const SBTerm &b) {
        if (byCount)
            return ascending ? a.Count() < b.Count() : a.Count() > b.Count();
        return ascending ? a.sortKey < b.sortKey : a.sortKey > b.sortKey;
    });
}

void SubjectBibController::SortTerms(int column) {
    if (column == m_lastColumn && m_ascending) {
        m_ascending = false;
    } else {
        m_lastColumn = column;
        m_ascending = true;
    }
    SortBy(m_terms, column == 1, m_ascending);
}

// ---- output drivers ------------------------------------------------------------

StreamingSubjectBibliography::StreamingSubjectBibliography(SubjectBibController &controller,
                                                           const COutputStyleDoc &style,
                                                           CFormatStream &stream,
                                                           const OSBibliographySpec &bibliography)
    : m_controller(controller) {
    Prepare(stream, style, bibliography);
}

StreamingSubjectBibliography::StreamingSubjectBibliography(SubjectBibController &controller)
    : m_controller(controller) {}

StreamingSubjectBibliography::~StreamingSubjectBibliography() = default;

StreamingSubjectBibliography::StreamingSubjectBibliography(SubjectBibController &controller,
                                                           CFormatStream &stream)
    : m_controller(controller) {
    if (const COutputStyleDoc *style = OpenSetupStyle())
        Prepare(stream, *style, controller.Setup()->bibliography);
}

const COutputStyleDoc *StreamingSubjectBibliography::OpenSetupStyle() {
    const SubjectBibSetup *setup = m_controller.Setup();
    if (!setup)
        return nullptr;
    auto style = std::make_unique<COutputStyleDoc>();
    int status = 0;
    if (!style->OpenFile(setup->stylePath, kOpenForFormatting, &status)) {
        m_styleFailed = true;
        return nullptr;
    }
    // The member keeps the style alive for the whole output; it is declared before m_formatter and
    // so destroyed after it.
    m_ownStyle = std::move(style);
    return m_ownStyle.get();
}

void StreamingSubjectBibliography::Prepare(CFormatStream &stream, const COutputStyleDoc &style,
                                           const OSBibliographySpec &bibliography) {
    m_stream = &stream;
    for (const SBTerm &t : m_controller.Terms())
        if (t.selected)
            m_output.push_back(t);
    SortBy(m_output, m_controller.m_options.orderByCount, m_controller.m_options.ascending);
    m_records = m_controller.SharedRecords();
    ApplyBibliographySpecToStream(stream, bibliography, static_cast<int>(m_records->size()));
    // Year letters are worked out over the whole collection and not just the references under
    // selected terms, so a letter does not depend on the selection. The records are shared, so
    // nothing may be changed through these pointers.
    std::vector<VLDBRecord *> all;
    for (const VLDBRecord &r : *m_records)
        all.push_back(const_cast<VLDBRecord *>(&r));
    m_yearLetters = YearLettersForStyle(all, style);
    m_formatter =
        std::make_unique<CRefFormatter>(style, bibliography.m_referenceLayout.m_firstNumber, &m_yearLetters);
    ApplyBibliographySpecToFormatter(*m_formatter, bibliography, 0);
    m_formatter->SetOutputStream(&stream);
    m_formatter->BeginOutput();
}

bool StreamingSubjectBibliography::WriteNext() {
    // No formatter means no setup or a style that did not open. AtEnd is tested before the title,
    // so with no term selected not even a title is written.
    if (!m_formatter || AtEnd())
        return false;
    if (!m_titleWritten) {
        m_titleWritten = true;
        WriteBibliographyTitle(*m_formatter, TitleFormat::StreamDefault);
        return true;
    }
    WriteTermEntry(m_output[m_position++]);
    return true;
}

bool StreamingSubjectBibliography::NextTerm() {
    if (WriteNext())
        return true;
    if (m_formatter && !m_ended) {
        m_formatter->EndOutput();
        m_ended = true;
    }
    return false;
}

void StreamingSubjectBibliography::WriteTermHeading(const SBTerm &term) {
    const SubjectBibOptions &o = m_controller.m_options;
    CStyledString heading;
    auto part = [&](std::string text, uint16_t flags) {
        CStyleRun run;
        run.flags = flags;
        heading.AppendStyled(text.data(), static_cast<int>(text.size()), run);
    };
    // The heading runs: text before, term, count, IDs, text after. A term Cell with two records,
    // IDs 12 and 15 on the same line, reads "Cell\t(2)\t12, 15". The tabs carry no style flags, so
    // an underline does not run through them.
    std::string before = o.textBefore, after = o.textAfter;
    ExpandLayoutCodes(before);
    ExpandLayoutCodes(after);
    part(before, o.termStyle);
    std::string display = term.display;
    if (o.upperCaseTerms)
        CharUpperBuffA(display);
    part(display, o.termStyle);
    if (o.showCounts) {
        part("\t", 0);
        part("(" + std::to_string(term.Count()) + ")", o.countStyle);
    }
    if (o.showIdList) {
        part(o.idListSameLine ? "\t" : "\r", 0);
        std::string ids;
        for (uint32_t index : term.records) {
            const std::string &id = (*m_records)[index].GetField(2).GetText();
            ids += ids.empty() ? id : ", " + id;
        }
        part(ids, o.idListStyle);
    }
    part(after, o.termStyle);
    m_formatter->Core().ResetEntryState(o.recycleNumbers);
    CFormatStream &stream = *m_stream;
    // The heading uses the default paragraph, left-aligned, and is flushed before the saved
    // settings return for the references.
    CStreamParaFormat saved = stream.m_para;
    stream.m_para = stream.m_setup.defaultPara;
    stream.m_para.alignment = kAlignLeft;
    m_formatter->Core().m_writer->SetText(heading, nullptr);
    m_formatter->Core().m_writer->Flush();
    stream.m_para = saved;
}

void StreamingSubjectBibliography::WriteTermEntry(const SBTerm &term) {
    WriteTermHeading(term);
    if (m_controller.m_options.termsOnly)
        return;
    for (uint32_t index : term.records) {
        // FormatRecord gets a copy, so the shared records stay as collected.
        VLDBRecord record = (*m_records)[index];
        m_formatter->FormatRecord(record);
        if (!m_controller.m_pumpMessages)
            continue;
        // Input handled here may write a newer entry; this older one then stops.
        int &depth = m_controller.m_depth;
        int &deepest = m_controller.m_deepest;
        // Take two nested entries: the older raises depth to 1 and pumps; the newer raises it to
        // 2, pumps, drops to 1 and sets deepest to 1. It goes on, as 1 is not below 1. Back in the
        // older one depth falls to 0, which is below 1, so deepest returns to 0 and the older
        // entry ends. Without nesting both are 0 after each reference.
        ++depth;
        m_controller.m_pumpMessages();
        --depth;
        if (depth > deepest)
            deepest = depth;
        if (depth < deepest) {
            --deepest;
            return;
        }
    }
}

void FragmentRTFStream::BeginFragment() {
    m_budget = kLineWidth;
    m_paraStart = true;
    m_firstPara = true;
    m_groupOpen = false;
    // The previous document's state is cleared before the new head is written, since a fragment
    // must stand alone and cannot rely on fonts or paragraph settings written earlier.
    m_lastFont = CStreamFont();
    m_lastPara = CStreamParaFormat();
    m_pending = CStyledString();
    m_para = m_setup.defaultPara;
    m_font = CStreamFont();
    BeginDocument();
    BeginBody();
}

IncrementalSubjectBibliography::IncrementalSubjectBibliography(SubjectBibController &controller)
    : StreamingSubjectBibliography(controller) {
    // The base constructor leaves the output unprepared because m_rtf does not exist until it
    // returns. The buffer is attached before Prepare, which begins the output.
    m_rtf.SetBuffer(&m_buffer);
    if (const COutputStyleDoc *style = OpenSetupStyle())
        Prepare(m_rtf, *style, controller.Setup()->bibliography);
}

std::string IncrementalSubjectBibliography::NextFragment() {
    if (!WriteNext())
        return {};
    // Ending the document completes the fragment, and the swap takes it and leaves an empty
    // buffer. The next head is written only after the swap, or it would be returned with this
    // fragment; after the last term it stays in the buffer unused.
    m_rtf.EndBody();
    m_rtf.EndDocument();
    std::string fragment;
    fragment.swap(m_buffer);
    m_rtf.BeginFragment();
    return fragment;
}
