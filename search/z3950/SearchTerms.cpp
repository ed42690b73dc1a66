// Field mapping and the five term normalisers (generic, author full, author initials,
// date, title words without stop words).
#include "SearchTerms.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

bool IsAlnum1252(unsigned char c) {
    if (c < 0x80)
        return std::isalnum(c) != 0;
    switch (c) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB2:
    case 0xB3:
    case 0xB5:
    case 0xB9:
    case 0xBA:
        return true;
    default:
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

namespace {

bool IsNameChar(unsigned char c) {
    return IsAlnum1252(c) || (c && std::strchr("#$%&'*+<>@", c));
}
bool IsNameOrHyphen(unsigned char c) {
    return IsNameChar(c) || c == '-';
}

const char *const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                               "jul", "aug", "sep", "oct", "nov", "dec"};

int MonthOf(const std::string &word) {
    if (word.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i)
        if (strncasecmp(word.c_str(), kMonths[i], 3) == 0)
            return i + 1;
    return 0;
}

// Parses one date (no range) into year, month, day.
void ParseOne(const std::string &text, uint16_t &year, uint8_t &month, uint8_t &day) {
    std::vector<int> small;
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c)) {
            size_t j = i;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                ++j;
            std::string digits = text.substr(i, j - i);
            long v = digits.size() > 6 ? 0 : std::strtol(digits.c_str(), nullptr, 10);
            if (digits.size() >= 3 || v > 31) {
                if (year == 0 && v > 0 && v < 32767)
                    year = static_cast<uint16_t>(v);
            } else if (v > 0) {
                small.push_back(static_cast<int>(v));
            }
            i = j;
        } else if (std::isalpha(c)) {
            size_t j = i;
            while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j])))
                ++j;
            if (int m = MonthOf(text.substr(i, j - i)); m && month == 0)
                month = static_cast<uint8_t>(m);
            i = j;
        } else {
            ++i;
        }
    }
    for (int v : small) {
        if (month == 0 && v <= 12)
            month = static_cast<uint8_t>(v);
        else if (day == 0 && v <= 31)
            day = static_cast<uint8_t>(v);
    }
}

const char *const kStatusWords[] = {"In Press", "Forthcoming", "Submitted", "Unpublished"};

std::string DatePart(uint16_t y, uint8_t m, uint8_t d) {
    char buf[32];
    std::string s = std::to_string(y);
    if (m) {
        std::snprintf(buf, sizeof buf, "/%02d", m);
        s += buf;
    }
    if (d) {
        std::snprintf(buf, sizeof buf, "/%02d", d);
        s += buf;
    }
    return s;
}

const char *const kStopWords[] = {"AN",   "AND", "ARE", "BUT",  "BY",    "DURING", "FOR", "FROM",
                                  "IN",   "IT",  "ITS", "IT'S", "LIKE",  "OF",     "ON",  "OR",
                                  "OVER", "THE", "TO",  "TYPE", "UNDER", "WITH"};

bool IsStopWord(const std::string &w) {
    for (const char *s : kStopWords)
        if (strcasecmp(w.c_str(), s) == 0)
            return true;
    return false;
}

} // namespace

void CPubDate::Parse(const char *text, size_t length) {
    *this = CPubDate{};
    std::string t(text, strnlen(text, length));
    for (int i = 0; i < 4; ++i) {
        if (strcasecmp(t.c_str(), kStatusWords[i]) == 0) {
            year = year2 = static_cast<uint16_t>(0x7FFF - i);
            return;
        }
    }
    // An ISO form year-month[-day] is one date; any other hyphen separates a range.
    size_t dash = t.find('-');
    bool iso = dash == 4 && dash + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[dash + 1])) &&
               std::isdigit(static_cast<unsigned char>(t[0]));
    if (iso) {
        int y = 0, m = 0, d = 0;
        if (std::sscanf(t.c_str(), "%4d-%2d-%2d", &y, &m, &d) >= 2 && m >= 1 && m <= 12) {
            year = static_cast<uint16_t>(y);
            month = static_cast<uint8_t>(m);
            day = static_cast<uint8_t>(d >= 1 && d <= 31 ? d : 0);
            return;
        }
    }
    if (dash != std::string::npos) {
        ParseOne(t.substr(0, dash), year, month, day);
        ParseOne(t.substr(dash + 1), year2, month2, day2);
        if (year && year2) {
            range = true;
            return;
        }
        if (!year) {
            year = year2;
            month = month2;
            day = day2;
        }
        year2 = 0;
        month2 = day2 = 0;
        return;
    }
    ParseOne(t, year, month, day);
}

void CAuthor::Parse(const std::string &term) {
    *this = CAuthor{};
    std::string t = term;
    if (!t.empty() && t[0] == '=') {
        m_last = t.substr(1);
        m_literal = true;
        return;
    }
    size_t k = t.find(',');
    if (k == std::string::npos) {
        m_last = t;
        return;
    }
    m_last = t.substr(0, k);
    size_t eq = t.find('=', k);
    if (eq != std::string::npos) {
        m_alternate = t.substr(eq + 1);
        t.resize(eq);
    }
    auto at = [&t](size_t i) { return i < t.size() ? static_cast<unsigned char>(t[i]) : 0; };
    size_t i = k + 1;
    while (i < t.size() && !IsNameChar(at(i)))
        ++i;
    size_t start = i;
    while (i < t.size() && IsNameOrHyphen(at(i)))
        ++i;
    m_first = t.substr(start, i - start);
    if (at(i) == '.' && at(i + 1) == '-' && at(i + 2) && at(i + 2) != ' ') {
        // Hyphenated initials such as J.-P.
        i += 2;
        size_t s2 = i;
        while (i < t.size() && IsNameOrHyphen(at(i)))
            ++i;
        m_first += ".-" + t.substr(s2, i - s2);
    } else {
        while (!m_first.empty() && m_first.back() == '-')
            m_first.pop_back();
    }
    if (at(i) == '.') {
        m_first += '.';
        ++i;
    }
    for (;;) {
        while (i < t.size() && !IsNameChar(at(i)))
            ++i;
        if (i >= t.size())
            break;
        size_t s = i;
        while (i < t.size() && IsNameOrHyphen(at(i)))
            ++i;
        std::string part = t.substr(s, i - s);
        while (!part.empty() && part.back() == '-')
            part.pop_back();
        if (at(i) == '.') {
            part += '.';
            ++i;
        }
        m_middle.push_back(part);
    }
}

std::string NormaliseTerm(int32_t kind, const std::string &term) {
    switch (kind) {
    case kNormAuthorFull:
    case kNormAuthorInitials: {
        CAuthor a;
        a.Parse(term);
        if (a.m_literal)
            return term;
        std::string s = a.m_last;
        if (kind == kNormAuthorFull) {
            if (!a.m_first.empty())
                s += " " + a.m_first;
            for (const auto &m : a.m_middle)
                s += " " + m;
        } else {
            if (!a.m_first.empty())
                s += std::string(" ") + a.m_first[0];
            for (const auto &m : a.m_middle)
                if (!m.empty())
                    s += m[0];
        }
        return s;
    }
    case kNormDate: {
        CPubDate d;
        d.Parse(term.c_str(), term.size());
        if (d.year == 0)
            return term;
        std::string s = DatePart(d.year, d.month, d.day);
        if (d.range)
            s += "-" + DatePart(d.year2, d.month2, d.day2);
        return s;
    }
    case kNormTitleWords: {
        std::string out, word;
        auto flush = [&]() {
            if (!word.empty() && !IsStopWord(word)) {
                // Words are separated by one blank (a one-letter first word is no
                // reason to glue the next word onto it).
                if (!out.empty())
                    out += ' ';
                out += word;
            }
            word.clear();
        };
        for (char c : term) {
            if (IsAlnum1252(static_cast<unsigned char>(c)))
                word += c;
            else
                flush();
        }
        flush();
        return out;
    }
    default:
        return term;
    }
}

int ApplySearchAttribute(QNode *node, const std::string &fieldName, IFarrowgate::IDatabase *database) {
    int32_t n = database->GetFieldCount();
    for (int32_t i = 0; i < n; ++i) {
        CRefCountedText name = database->GetFieldName(i);
        bool match = strcasecmp(name.Text(), fieldName.c_str()) == 0;
        name.Release();
        if (!match)
            continue;
        node->m_use = database->GetUse(i);
        node->m_term = NormaliseTerm(database->GetNormalizer(i), node->m_term);
        auto fill = [](int32_t &v, int32_t from) {
            if (v == 0)
                v = from;
        };
        fill(node->m_relation, database->GetRelation(i));
        fill(node->m_position, database->GetPosition(i));
        fill(node->m_structure, database->GetStructure(i));
        fill(node->m_truncation, database->GetTruncation(i));
        fill(node->m_completeness, database->GetCompleteness(i));
        node->m_fieldName = fieldName;
        return 1;
    }
    return 0;
}

void BuildQueryTree(IFarrowgate::IQuery *query, QTree &tree, IFarrowgate::IDatabase *database) {
    int32_t n = query->Count();
    for (int32_t i = 0; i < n; ++i) {
        std::string term = TakeText(query->GetTerm(i));
        if (term.empty())
            continue;
        auto *node = new QNode();
        if (term.back() == '*') {
            node->m_term = term.substr(0, term.size() - 1);
            node->m_truncation = 1;
        } else {
            node->m_term = term;
        }
        CRefCountedText field = query->GetField(i);
        std::string fieldName = field.Str();
        field.Release();
        if (!ApplySearchAttribute(node, fieldName, database)) {
            delete node;
            continue;
        }
        Add(tree, node, nullptr, query->GetOperator(i));
    }
}
