#include "SubjectBibliography.h"

#include <algorithm>
#include <cstdio>

#include "CharClass.h"
#include "database/model/VLDBRecord.h"

static bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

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
    m_records = std::move(records);
    m_terms.clear();
    for (uint32_t i = 0; i < m_records.size(); ++i)
        for (int field : fields)
            AddFieldTerms(i, field);
    m_lastColumn = 0;
    m_ascending = true;
}

void SubjectBibController::AddFieldTerms(uint32_t index, int field) {
    std::string text = m_records[index].GetField(field).GetText();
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
    auto it = std::lower_bound(m_terms.begin(), m_terms.end(), term.sortKey,
                               [](const SBTerm &t, const std::string &key) { return t.sortKey < key; });
    if (it == m_terms.end() || it->sortKey != term.sortKey) {
        term.field = field;
        it = m_terms.insert(it, std::move(term));
    }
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

StreamingSubjectBibliography::StreamingSubjectBibliography(SubjectBibController &controller,
                                                           const COutputStyleDoc &style,
                                                           CFormatStream &stream,
                                                           const OSBibliographySpec &bibliography)
    : m_controller(controller), m_stream(stream),
      m_formatter(style, bibliography.m_referenceLayout.m_firstNumber, nullptr) {
    for (const SBTerm &t : controller.Terms())
        if (t.selected)
            m_output.push_back(t);
    SortBy(m_output, controller.m_options.orderByCount, controller.m_options.ascending);
    ApplyBibliographySpecToStream(stream, bibliography, static_cast<int>(controller.Records().size()));
    ApplyBibliographySpecToFormatter(m_formatter, bibliography, 0);
    m_formatter.SetOutputStream(&stream);
    m_formatter.BeginOutput();
}

bool StreamingSubjectBibliography::NextTerm() {
    if (m_position >= m_output.size()) {
        if (!m_ended) {
            m_formatter.EndOutput();
            m_ended = true;
        }
        return false;
    }
    if (!m_titleWritten) {
        m_titleWritten = true;
        const CStyledString &title = m_formatter.Options().m_referenceLayout.m_title;
        if (!title.IsEmpty()) {
            CStreamParaFormat saved = m_stream.m_para;
            m_stream.m_para = m_stream.m_setup.defaultPara;
            m_stream.m_para.alignment = kAlignCenter;
            m_stream.m_para.leftIndent = m_stream.m_para.firstIndent = 0;
            m_formatter.Core().m_writer->SetText(title + "\r\r", nullptr);
            m_formatter.Core().m_writer->Flush();
            m_stream.m_para = saved;
        }
        return true;
    }
    WriteTermEntry(m_output[m_position++]);
    return true;
}

void StreamingSubjectBibliography::WriteTermHeading(const SBTerm &term) {
    const SubjectBibOptions &o = m_controller.m_options;
    CStyledString heading;
    auto part = [&](std::string text, uint16_t flags) {
        CStyleRun run;
        run.flags = flags;
        heading.AppendStyled(text.data(), static_cast<int>(text.size()), run);
    };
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
            const std::string &id = m_controller.Records()[index].GetField(2).GetText();
            ids += ids.empty() ? id : ", " + id;
        }
        part(ids, o.idListStyle);
    }
    part(after, o.termStyle);
    m_formatter.Core().ResetEntryState(o.recycleNumbers);
    CStreamParaFormat saved = m_stream.m_para;
    m_stream.m_para = m_stream.m_setup.defaultPara;
    m_stream.m_para.alignment = kAlignLeft;
    m_formatter.Core().m_writer->SetText(heading, nullptr);
    m_formatter.Core().m_writer->Flush();
    m_stream.m_para = saved;
}

void StreamingSubjectBibliography::WriteTermEntry(const SBTerm &term) {
    WriteTermHeading(term);
    if (m_controller.m_options.termsOnly)
        return;
    for (uint32_t index : term.records) {
        VLDBRecord record = m_controller.Records()[index];
        m_formatter.FormatRecord(record);
    }
}
