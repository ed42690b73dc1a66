// CitationText.cpp: a left-to-right scanner over the bytes of one citation text.
#include "CitationText.h"

#include <cctype>
#include <cstring>

#include "CAuthor.h"
#include "CPubDate.h"

namespace {

// Parses a typed citation byte by byte from left to right, and writes such a text for a reference.
// Plain bytes gather into a pending word, which blanks, commas, ampersands, "and" and "et al."
// end; "#", "/" and "@" lead to the Ref ID, the switches and the pages. The steps share one
// position and one pending word, and each must move the position on or the scan would not end. The
// writer puts the Ref ID before "/id", a form the scanner reads back.
constexpr unsigned char kOpenSingle = 0x91, kCloseSingle = 0x92, kOpenDouble = 0x93, kCloseDouble = 0x94;

class Scanner {
public:
    Scanner(const std::string &text, CCitationSpecifier &cited, bool collect)
        : m_s(text), m_n(text.size()), m_spec(cited), m_collect(collect) {}

    bool byIdSwitch = false; // the ID word is the one before "/id", not one after " #"

    void Run() {
        // These marks act as switches only as the very first byte; a later "#" starts a Ref ID
        // after a blank and is plain text inside a word.
        if (m_n > 0 && (m_s[0] == '#' || m_s[0] == '%')) {
            (m_s[0] == '#' ? m_spec.excludeAuthor : m_spec.hidden) = 1;
            m_i = 1;
        }
        while (m_i < m_n) {
            const unsigned char c = At(m_i);
            if (c == ' ' || c == '&' || c == ',') {
                Flush();
                ++m_i;
            } else if (c == '"' || c == kOpenDouble) {
                // A quote opens a quoted word only where no word is pending, so "Heart failure" in
                // quotes stays one word with its blank. Inside a word the quote is kept as a
                // character.
                if (m_word.empty()) {
                    if (!ReadQuoted(m_word))
                        ++m_i;
                } else {
                    m_word += static_cast<char>(c);
                    ++m_i;
                }
            } else if (c == '#' && m_i > 0 && At(m_i - 1) == ' ') {
                IdWord();
            } else if (c == '/') {
                Switch();
            } else if (c == '@') {
                // The pages take the rest of the text, so switches and ID must stand before the
                // "@": "@23-25 /h" gives the pages "23-25 /h" and hides nothing.
                Flush();
                m_spec.citedPages = CStyledString(m_s.substr(m_i + 1));
                m_i = m_n;
                return;
            } else if (IsAnd()) {
                Flush();
                // The blank after "and" is skipped too, yet it is still the previous byte, so a
                // "#12" that follows is seen as an ID.
                m_i += 4;
            } else if (IsEtAl()) {
                Flush();
                m_i += 6;
            } else {
                m_word += static_cast<char>(c);
                ++m_i;
            }
        }
        Flush();
    }

private:
    // Reading past the end gives 0, which matches none of the characters looked for, so callers
    // may look ahead without a length test.
    unsigned char At(size_t i) const { return i < m_n ? static_cast<unsigned char>(m_s[i]) : 0; }
    bool LowerIs(size_t i, char c) const { return i < m_n && std::tolower(At(i)) == c; }

    void Flush() {
        if (m_word.empty())
            return;
        if (m_collect)
            m_spec.words.push_back(m_word);
        m_word.clear();
    }

    // " #12": the text up to the next blank or comma is the Ref ID word.
    void IdWord() {
        // The pending word goes in first so that the ID gets an index of its own. "Smith #12"
        // gives idWord 1 when words are collected, and 0 when they are not, as the ID is then the
        // only word.
        Flush();
        ++m_i;
        std::string id;
        while (m_i < m_n && At(m_i) != ' ' && At(m_i) != ',')
            id += static_cast<char>(At(m_i++));
        if (id.empty())
            return;
        m_spec.words.push_back(id);
        m_spec.idWord = static_cast<int>(m_spec.words.size()) - 1;
        byIdSwitch = false;
    }

    void Switch() {
        // A doubled slash stands for one literal slash: "A//B" gives the word "A/B".
        if (At(m_i + 1) == '/') {
            m_word += '/';
            m_i += 2;
            return;
        }
        ++m_i; // the "/"; a "/" that ends the text ends the scan
        if (m_i >= m_n)
            return;
        const char c = static_cast<char>(std::tolower(At(m_i)));
        if (c == 'i' && LowerIs(m_i + 1, 'd')) {
            // The blank before the switch has already stored the word it refers to: "Smith, 1999
            // 12 /id" has three words by now, so idWord is 2. With no word stored it becomes -1
            // and byIdSwitch is false.
            m_spec.idWord = static_cast<int>(m_spec.words.size()) - 1;
            byIdSwitch = m_spec.idWord >= 0;
            m_i += 2;
        } else if ((c == 'p' || c == 'f') && LowerIs(m_i + 1, 't')) {
            m_i += 2;
            std::string text;
            if (!ReadQuoted(text))
                ReadBare(text);
            (c == 'p' ? m_spec.prefix : m_spec.suffix) = CStyledString(text);
        } else if (c == 'a') {
            m_spec.excludeDate = 1;
            ++m_i;
        } else if (c == 'd') {
            m_spec.excludeAuthor = 1;
            ++m_i;
        } else if (c == 'h') {
            m_spec.hidden = 1;
            ++m_i;
        }
        // Any other character is read again as ordinary text.
    }

    // Blanks, an opening quote, the text up to its closing quote (or the opening one again).
    bool ReadQuoted(std::string &target) {
        size_t i = m_i;
        while (i < m_n && At(i) == ' ')
            ++i;
        const unsigned char open = At(i);
        // The scanner's own position has not moved yet, so after a false result ReadBare can start
        // from the same place.
        if (i >= m_n || (open != '"' && open != '\'' && open != kOpenSingle && open != kOpenDouble))
            return false;
        const unsigned char close = open == kOpenSingle   ? kCloseSingle
                                    : open == kOpenDouble ? kCloseDouble
                                                          : open;
        ++i;
        std::string text;
        while (i < m_n && At(i) != close && At(i) != open)
            text += static_cast<char>(At(i++));
        if (i < m_n)
            ++i; // the closing character
        target = text;
        m_i = i;
        return true;
    }

    void ReadBare(std::string &target) {
        target.clear();
        while (m_i < m_n && At(m_i) == ' ')
            ++m_i;
        while (m_i < m_n && At(m_i) != ' ')
            target += static_cast<char>(At(m_i++));
    }

    // "and" between two blanks.
    bool IsAnd() const {
        // The blanks required on both sides keep a name such as "Anderson" whole.
        return m_i > 0 && At(m_i - 1) == ' ' && LowerIs(m_i, 'a') && LowerIs(m_i + 1, 'n') &&
               LowerIs(m_i + 2, 'd') && At(m_i + 3) == ' ';
    }
    // "et al." after a blank.
    bool IsEtAl() const {
        if (m_i == 0 || At(m_i - 1) != ' ' || m_i + 6 > m_n)
            return false;
        static const char kEtAl[] = "et al.";
        for (size_t k = 0; k < 6; ++k)
            if (std::tolower(At(m_i + k)) != kEtAl[k])
                return false;
        return true;
    }

    const std::string &m_s;
    size_t m_n;
    size_t m_i = 0;
    CCitationSpecifier &m_spec;
    bool m_collect;
    std::string m_word;
};

} // namespace

void ParseCitationText(const std::string &text, CCitationSpecifier &cited, bool collectWords) {
    Scanner(text, cited, collectWords).Run();
}

void ParseCitationText(const std::string &text, CCitationSpecifier &cited, bool collectWords,
                       bool *byIdSwitch) {
    Scanner scanner(text, cited, collectWords);
    scanner.Run();
    if (byIdSwitch != nullptr)
        *byIdSwitch = scanner.byIdSwitch;
}

CStyledString BuildUnformattedCitation(const CStyledString &dateText, const std::string &refId,
                                       const CStyledString &authors, const CStyledString &title) {
    CStyledString out;
    CAuthorList list;
    list.Parse(authors);
    if (list.GetSize() >= 1 && !list.GetAt(0).m_andOthers) {
        out = list.GetAt(0).m_lastName;
        // Smith and Jones give "Smith & Jones", a third author makes it "Smith, Jones, et al.",
        // and an "and others" mark in second place gives "Smith, et al.".
        if (list.GetSize() == 2) {
            if (list.GetAt(1).m_andOthers) {
                out += ", et al.";
            } else {
                out += " & ";
                out += list.GetAt(1).m_lastName;
            }
        } else if (list.GetSize() >= 3) {
            out += ", ";
            out += list.GetAt(1).m_lastName;
            out += ", et al.";
        }
    }
    if (out.IsEmpty())
        out = title;
    const std::string &dt = dateText.GetText();
    // Only the year number is written, without the letter or era that RecordYearText adds; a date
    // with no valid year is written as it stands before the "=".
    const std::string part = dt.substr(0, dt.find('='));
    CPubDate date;
    date.Set(part);
    std::string year = date.m_year >= 1 && date.m_year <= 32763 ? std::to_string(date.m_year) : part;
    if (!year.empty()) {
        if (!out.IsEmpty())
            out += " ";
        out += year.c_str();
    }
    out += " ";
    out += refId.c_str();
    out += " /id";
    return out;
}
