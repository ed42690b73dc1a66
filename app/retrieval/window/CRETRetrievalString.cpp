// Search history: the lines of a search, their display form and the list of last searches.
#include "CRETRetrievalString.h"

#include "database/model/TDBMString.h"

// Plain text comes back untouched, trailing line breaks included; only text converted from RTF
// loses them.
std::string PlainParameterText(const std::string &text) {
    const TDBMString source(text);
    if (!source.IsRTF())
        return text;
    TDBMString plain;
    source.GetPlainText(plain, 1, 0);
    std::string out = plain;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::string TrimBlanks(const std::string &text) {
    const size_t a = text.find_first_not_of(" \t");
    // Past this check a non-blank character exists, so the second search cannot fail: " ab " gives
    // start 1, last 2 and length 2.
    if (a == std::string::npos)
        return {};
    return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

void CRETRetrievalString::AppendLine(const std::string &connector, const std::string &field,
                                     const std::string &parameter) {
    m_lines.push_back({connector, field, parameter});
}

std::string CRETRetrievalString::GetDisplayText() const {
    if (m_lines.empty())
        return {};
    std::string text = m_lines[0].field + " = " + PlainParameterText(m_lines[0].parameter);
    for (size_t i = 1; i < m_lines.size(); ++i) {
        const CRETHistoryLine &l = m_lines[i];
        // The first incomplete line ends the text, so complete lines after it are not shown
        // either.
        if (l.connector.empty() || l.field.empty() || l.parameter.empty())
            break;
        // The first line gets its parentheses only once a complete second line is known to follow.
        if (i == 1)
            text = "(" + text + ") ";
        text += l.connector + " (" + l.field + " = " + PlainParameterText(l.parameter) + ") ";
    }
    return text;
}

void CRETLastRetList::Add(const CRETRetrievalString &search) {
    if (static_cast<int>(m_entries.size()) >= m_max)
        m_entries.pop_back();
    m_entries.push_front(search);
    // NextIndex answers one less than m_current, so the next walk starts at 0, the search just
    // added.
    m_current = 1;
}

// m_current is the next position plus one. With three entries after an Add the answers are 0, 1,
// 2, 2: at the oldest it stops advancing. A list that never had an entry answers -1, and GetEntry
// then returns false.
int CRETLastRetList::NextIndex() {
    const int n = GetCount();
    const int c = m_current;
    if (n < c) {
        m_current = n - 1;
        return n - 1;
    }
    if (c < n)
        m_current = c + 1;
    return c - 1;
}

bool CRETLastRetList::GetEntry(int position, CRETRetrievalString &out) const {
    // Cleared first, so a caller that ignores the result gets an empty search and not its old
    // lines.
    out.Clear();
    if (m_entries.empty())
        return false;
    if (position < 0)
        position = 0;
    if (position >= GetCount())
        position = GetCount() - 1;
    out = m_entries[size_t(position)];
    return true;
}
