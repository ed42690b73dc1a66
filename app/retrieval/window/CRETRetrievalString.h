// The history of the retrieval window: one search as its lines (connector, field and
// parameter texts as they stood in the grid) and the list of the last searches, most
// recent first. Lines are kept as records rather than as one joined string, so that any
// text a person types (separators included) comes back exactly.
//
// Contract: plain values; user-interface thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

struct CRETHistoryLine {
    std::string connector;
    std::string field;
    std::string parameter; // plain, or styled text beginning "{\rtf"
    bool operator==(const CRETHistoryLine &) const = default;
};

class CRETRetrievalString {
public:
    void AppendLine(const std::string &connector, const std::string &field, const std::string &parameter);
    const std::vector<CRETHistoryLine> &Lines() const { return m_lines; }
    bool Empty() const { return m_lines.empty(); }
    void Clear() { m_lines.clear(); }
    // "(Authors = smith) AND (Keywords = liver) "; a one-line search: "Authors = smith".
    std::string GetDisplayText() const;

private:
    std::vector<CRETHistoryLine> m_lines;
};

class CRETLastRetList {
public:
    explicit CRETLastRetList(int maximum = 10) : m_max(maximum) {}
    // Drops the oldest entry when full, puts the search first and restarts the walk.
    void Add(const CRETRetrievalString &search);
    // The position the next "previous search" takes: 0, 1, ... and then the oldest again.
    int NextIndex();
    // The entry at a position (the last one when the position lies beyond the list).
    bool GetEntry(int position, CRETRetrievalString &out) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    const std::deque<CRETRetrievalString> &Entries() const { return m_entries; }

private:
    std::deque<CRETRetrievalString> m_entries;
    int m_max;
    int m_current = 0;
};

// The plain text of a parameter (styled text read through the rich-text reader).
std::string PlainParameterText(const std::string &text);
// The text without blanks and tabs at either end, as every cell and label is compared.
std::string TrimBlanks(const std::string &text);
