// Subject bibliographies: the distinct terms of chosen fields of a set of
// references, each written as a heading (with its count and reference IDs) and
// followed by the references that hold it, formatted with an output style.
//
// Contract: the controller keeps the records it collected the terms from, so the
// references under a term always come from the same records. Character tests use
// the code-page tables. User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "CRefFormatter.h"

class VLDBRecord;

struct SBTerm {
    bool selected = false;
    int field = 0;
    std::vector<uint32_t> records; // indexes into the controller's records, each once
    std::string display;
    std::string sortKey;
    int Count() const { return static_cast<int>(records.size()); }
};

struct SubjectBibOptions {
    bool termsOnly = false;
    bool recycleNumbers = true;
    bool showCounts = true;
    bool showIdList = false;
    bool idListSameLine = true;
    bool ascending = true;
    bool orderByCount = false;
    uint16_t termStyle = kStyleBold;
    bool upperCaseTerms = false;
    uint16_t countStyle = 0;
    uint16_t idListStyle = 0;
    std::string textBefore = "^p";
    std::string textAfter = "^p^p";
};

// Display text and sort key of one piece ("" key: no term).
void NormalizeTerm(const std::string &piece, std::string &display, std::string &sortKey);
// "^p", "^l", "^P", "^L" become carriage returns, "^t" a tab.
void ExpandLayoutCodes(std::string &text);

class SubjectBibController {
public:
    // Collects the terms of `fields` (1..37) of the records; replaces the list.
    void CollectTerms(std::vector<VLDBRecord> records, const std::vector<int> &fields);
    void SelectTerms(const std::vector<int> &positions);
    void SelectAll();
    // Column 0 by key, 1 by count; the same column twice turns the order round.
    void SortTerms(int column);

    const std::vector<SBTerm> &Terms() const { return m_terms; }
    const std::vector<VLDBRecord> &Records() const { return m_records; }

    bool m_splitAuthors = true;
    bool m_splitOtherFields = false;
    SubjectBibOptions m_options;

private:
    void AddFieldTerms(uint32_t index, int field);
    void AddSubjectTerm(const std::string &piece, int field, uint32_t index);

    std::vector<VLDBRecord> m_records;
    std::vector<SBTerm> m_terms;
    int m_lastColumn = 0;
    bool m_ascending = true;
};

// Writes the selected terms of the controller with their references into a stream.
class StreamingSubjectBibliography {
public:
    StreamingSubjectBibliography(SubjectBibController &controller, const COutputStyleDoc &style,
                                 CFormatStream &stream, const OSBibliographySpec &bibliography);
    // False at the end (the output is then ended); the first call writes the title.
    bool NextTerm();
    void WriteAll() {
        while (NextTerm()) {
        }
    }

private:
    void WriteTermHeading(const SBTerm &term);
    void WriteTermEntry(const SBTerm &term);

    SubjectBibController &m_controller;
    CFormatStream &m_stream;
    CRefFormatter m_formatter;
    std::vector<SBTerm> m_output;
    size_t m_position = 0;
    bool m_titleWritten = false;
    bool m_ended = false;
};
