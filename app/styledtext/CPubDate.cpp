// Date parsing by tokens: the text is cut into words and separators, each word is
// classified by what it can be (year, month, day, era, compact YYMMDD date), a
// separator that divides a range is chosen, ambiguous words are narrowed on each
// side of it, and the parts are assigned.
#include "CPubDate.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "CharClass.h"

namespace {

// The top two bits tell words (0x40) from separators (0x80). The low three bits of a word are the
// kinds it could still be, so "05" starts as 0x47 and is narrowed by clearing bits; one bit left
// means decided, none means the word is no date part.
enum : uint8_t {
    kWord = 0x40,
    kCanYear = 0x01,
    kCanMonth = 0x02,
    kCanDay = 0x04,
    kEra = 0x08,
    kCompact = 0x20,
    kSep = 0x80,
    kRangeSep = 0x90,
    kKinds = 0x07,
};

// The position is the meaning: index + 1 is the month number, and 13 to 17 are seasons. The season
// tables below are indexed by that number minus 13.
const char *const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER",
                               "SPRING",  "SUMMER",   "FALL",      "WINTER",  "AUTUMN"};
const char *const kRoman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
// Start and end month of the seasons 13 to 17.
const int kSeasonStart[] = {3, 6, 9, 12, 9};
// Winter runs from month 12 to month 3, so an end of 3 is the sign used in Parse that the season
// crosses into the next year.
const int kSeasonEnd[] = {6, 9, 12, 3, 12};
const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct Token {
    std::string s;
    uint8_t code;
};

// strchr also finds the terminating zero of its string, so without the test of c a zero byte in
// the text would count as a separator.
bool IsSepChar(char c) {
    return c && std::strchr("-.,/ _'`", c) != nullptr;
}
bool IsDigitQ(char c) {
    return (c >= '0' && c <= '9') || c == '?';
}
bool IsWord(const Token &t) {
    return (t.code & 0xC0) == kWord;
}
bool IsYear(const Token &t) {
    return IsWord(t) && (t.code & kKinds) == kCanYear;
}
bool IsDefinite(uint8_t code) {
    uint8_t k = code & kKinds;
    return k == kCanYear || k == kCanMonth || k == kCanDay;
}
// More than one kind is left. A word with no kind bits is neither ambiguous nor definite, so
// narrowing and assignment pass over it.
bool IsAmbiguous(uint8_t code) {
    uint8_t k = code & kKinds;
    return k != 0 && !IsDefinite(code);
}
bool EndsWith(const std::string &s, const char *tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Expects upper case. Three or more letters match as the beginning of a name, so "JUN" and "SEPT"
// give 6 and 9; shorter words, and names that fail, are tried as Roman numerals, so "III" gives 3.
int MonthNumber(const std::string &w) {
    if (w.size() >= 3)
        for (int i = 0; i < 17; ++i)
            if (std::strncmp(kMonths[i], w.c_str(), w.size()) == 0)
                return i + 1;
    if (w.size() < 5)
        for (int i = 0; i < 12; ++i)
            if (w == kRoman[i])
                return i + 1;
    return 0;
}

// Digits (or "?") then "AD", "BC" or one letter: a year, 0x49 when the ending is
// an era ("A", "B", "AD", "BC"), else 0x41; 0 when the word has another form.
uint8_t DigitsWithEra(const std::string &w) {
    size_t d = 0;
    while (d < w.size() && IsDigitQ(w[d]))
        ++d;
    if (d == 0 || d == w.size())
        return 0;
    std::string rest = w.substr(d);
    if (rest != "AD" && rest != "BC" &&
        !(rest.size() == 1 && IsCharAlphaA(static_cast<unsigned char>(rest[0]))))
        return 0;
    // A final "A" or "B" gets the era bit too, although "1990A" may just carry a year letter.
    // EraOf finds no era in such a word, so Assign still reads the letter as 1.
    if (EndsWith(w, "A") || EndsWith(w, "B") || EndsWith(w, "AD") || EndsWith(w, "BC"))
        return kWord | kCanYear | kEra;
    return kWord | kCanYear;
}

// Works on one word without its context; the order of the tests decides. Months come first, so "V"
// is May and not a plain letter, and the digit-only rules at the end are reached after every mixed
// form has returned.
uint8_t ClassifyWord(const std::string &w) {
    if (MonthNumber(w))
        return kWord | kCanMonth;
    if (w == "A" || w == "B" || w == "AD" || w == "BC")
        return kWord | kEra;
    bool allDigits = !w.empty();
    for (char c : w)
        allDigits = allDigits && IsDigitQ(c);
    if (!allDigits && IsDigitQ(w[0])) {
        size_t d = 0;
        while (d < w.size() && IsDigitQ(w[d]))
            ++d;
        std::string suffix = w.substr(d);
        // An ordinal is one or two digits and its ending, at most 31: "3RD" and "21ST" are days,
        // while "99TH" ends up as a word without a kind.
        if ((w.size() == 3 || w.size() == 4) && d == w.size() - 2 &&
            (suffix == "ST" || suffix == "ND" || suffix == "RD" || suffix == "TH") &&
            std::atoi(w.c_str()) <= 31)
            return kWord | kCanDay;
        if (uint8_t code = DigitsWithEra(w))
            return code;
        return kWord;
    }
    // "C1990" and "CIRCA1990" are years. The rest may have at most five characters, which still
    // admits "C500BC".
    if (!allDigits && w[0] == 'C') {
        std::string rest = (w.size() >= 6 && w.compare(0, 5, "CIRCA") == 0) ? w.substr(5) : w.substr(1);
        if (!rest.empty() && rest.size() <= 5) {
            bool digits = true;
            for (char c : rest)
                digits = digits && IsDigitQ(c);
            if (digits)
                return kWord | kCanYear;
            if (uint8_t code = DigitsWithEra(rest))
                return code;
        }
        return kWord;
    }
    if (!allDigits)
        return kWord;
    bool plainDigits = true;
    for (char c : w)
        plainDigits = plainDigits && c != '?';
    // Six digits are a compact date if the middle pair can be a month and the last pair a day:
    // "901231" qualifies, but "199613" has 96 in the middle and becomes a year.
    if (w.size() == 6 && plainDigits && std::atoi(w.substr(2, 2).c_str()) <= 12 &&
        std::atoi(w.substr(4, 2).c_str()) <= 31)
        return kWord | kCompact;
    if (w.size() >= 3 && w.size() <= 6)
        return kWord | kCanYear;
    if (w.size() == 2) {
        // "05" could be year, month or day, "25" year or day, and "90" just a year.
        int v = std::atoi(w.c_str());
        if (v < 13)
            return kWord | kCanYear | kCanMonth | kCanDay;
        if (v <= 31)
            return kWord | kCanYear | kCanDay;
        return kWord | kCanYear;
    }
    if (w.size() == 1)
        return kWord | kCanYear | kCanMonth | kCanDay;
    return kWord;
}

// Besides a bare "-" or "/", accepts one with blanks around it if the text starts with a blank or
// a single ".", as in " - " or ". - ". A second dash or any comma makes it an ordinary separator.
bool IsRangeSeparator(const std::string &s) {
    if (s == "-" || s == "/")
        return true;
    if (s.empty() || (s[0] != '.' && s[0] != ' '))
        return false;
    size_t i = s[0] == '.' ? 1 : 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i >= s.size() || (s[i] != '-' && s[i] != '/'))
        return false;
    for (++i; i < s.size(); ++i)
        if (s[i] != ' ')
            return false;
    return true;
}

// Words and separators alternate, beginning with a word, so the neighbouring words of token i are
// at i - 2 and i + 2; later steps rely on this spacing. Text that starts with a separator becomes
// one word token, which Classify leaves without a kind, so no date part is found.
std::vector<Token> Tokenize(const std::string &text) {
    std::vector<Token> tokens;
    if (text.empty())
        return tokens;
    if (IsSepChar(text[0])) {
        tokens.push_back({text, kWord});
        return tokens;
    }
    size_t i = 0;
    while (i < text.size()) {
        bool sep = IsSepChar(text[i]);
        size_t j = i;
        while (j < text.size() && IsSepChar(text[j]) == sep)
            ++j;
        tokens.push_back({text.substr(i, j - i), sep ? kSep : kWord});
        i = j;
    }
    return tokens;
}

void Classify(std::vector<Token> &tokens) {
    if (tokens.size() == 1 && IsSepChar(tokens[0].s[0]))
        return;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token &t = tokens[i];
        if (t.code == kSep) {
            if (IsRangeSeparator(t.s))
                t.code = kRangeSep;
            continue;
        }
        // "A.D." and "B.C." arrive as two words split by the point. The second letter becomes an
        // era word if the first was classified as one, which works because tokens are handled from
        // left to right.
        if ((t.s == "D" || t.s == "C") && i >= 2 && IsWord(tokens[i - 2])) {
            if (tokens[i - 2].code == (kWord | kEra)) {
                t.code = kWord | kEra;
                continue;
            }
            // The word before is not a bare era, as in "1990A-C", so its ending is taken as a year
            // letter and the era bit is dropped.
            tokens[i - 2].code &= static_cast<uint8_t>(~kEra);
        }
        t.code = ClassifyWord(t.s);
    }
}

// Index of the separator that divides a range, or -1.
int FindRangeSeparator(const std::vector<Token> &tokens) {
    // Judges by the count of range separators and whether they differ, since "-" and "/" also join
    // the parts of a single date.
    const int n = static_cast<int>(tokens.size());
    int words = 0;
    bool allYears = true;
    bool allSepsRange = true;
    for (const Token &t : tokens) {
        if (IsWord(t)) {
            ++words;
            allYears = allYears && (t.code == (kWord | kCanYear) || t.code == (kWord | kCanYear | kEra));
        } else if (t.code != kRangeSep) {
            allSepsRange = false;
        }
    }
    // Two words make a range if both are plainly years, as in "1990-92". In "1990-05" the second
    // could also be a month, so the text stays one date.
    if (!allYears && words <= 2)
        return -1;
    std::vector<int> seps;
    // The first and last tokens are left out so that a candidate has a word on both sides; a
    // trailing separator is handled as an open range in Parse. Separators touching a bare era word
    // are not candidates.
    for (int i = 1; i + 1 < n && seps.size() < 10; ++i)
        if (tokens[i].code == kRangeSep && tokens[i - 1].code != (kWord | kEra) &&
            tokens[i + 1].code != (kWord | kEra))
            seps.push_back(i);
    switch (seps.size()) {
    case 1: {
        int s = seps[0];
        if (n == 3) {
            bool ym = IsYear(tokens[0]) && tokens[2].code == (kWord | kCanMonth);
            bool my = tokens[0].code == (kWord | kCanMonth) && IsYear(tokens[2]);
            if (ym || my)
                return -1;
        }
        // Year, era and two more words, as in "44 BC 3-15": the separator joins month and day.
        if (n == 7 && s == 5 && tokens[2].code == (kWord | kEra))
            return -1;
        return s;
    }
    case 2:
        // With two different separators the first divides: "May-June/1990" splits after May. Two
        // equal ones, as in "5-12-1990", belong to one date.
        if (allSepsRange && tokens[seps[0]].s != tokens[seps[1]].s)
            return seps[0];
        return -1;
    case 3:
        if (!allSepsRange)
            return -1;
        // Looks for the separator that differs from the other two, so "1/5-2/10" splits at the
        // "-".
        for (int k = 0; k < 3; ++k) {
            const std::string &a = tokens[seps[k]].s;
            const std::string &b = tokens[seps[(k + 1) % 3]].s;
            const std::string &c = tokens[seps[(k + 2) % 3]].s;
            if (a != b && a != c && b == c)
                return seps[k];
        }
        // With no odd one out, the split follows the first definite year: "5-1990-6-1991" divides
        // after 1990.
        for (int s : seps)
            if (IsYear(tokens[s - 1]))
                return s;
        return -1;
    case 5:
        // Five separators join six words, so the middle one leaves three on each side, as in
        // "1/5/1990-2/6/1990".
        return allSepsRange ? seps[2] : -1;
    default:
        return -1;
    }
}

// Narrows the ambiguous words of tokens [lo, hi); `skip` is not assigned.
void Narrow(std::vector<Token> &tokens, int lo, int hi, int skip) {
    // First, each decided word removes its kind from the undecided ones. In "25/12/1990" the 1990
    // rules out the year for both others, which leaves 25 as a day.
    for (int i = lo; i < hi; ++i) {
        if (!IsWord(tokens[i]) || !IsDefinite(tokens[i].code))
            continue;
        uint8_t kind = tokens[i].code & kKinds;
        for (int j = lo; j < hi; ++j)
            if (j != i && IsWord(tokens[j]) && IsAmbiguous(tokens[j].code))
                tokens[j].code &= static_cast<uint8_t>(~kind);
    }
    // The decided kinds are collected again because the pass above may have decided more words.
    // The array is indexed by the kind bit itself (1, 2 or 4).
    bool known[8] = {};
    for (int i = lo; i < hi; ++i)
        if (IsWord(tokens[i]) && IsDefinite(tokens[i].code))
            known[tokens[i].code & kKinds] = true;
    for (int i = lo; i < hi; ++i) {
        Token &t = tokens[i];
        if (i == skip || !IsWord(t) || !IsAmbiguous(t.code))
            continue;
        uint8_t keep = t.code & static_cast<uint8_t>(~kKinds);
        // What is still open takes the first free kind in the order year, month, day. In
        // "05/12/1990" the year is taken, so 05 becomes the month and 12 the day.
        for (uint8_t kind : {kCanYear, kCanMonth, kCanDay}) {
            if (!known[kind] && (t.code & kind)) {
                t.code = keep | kind;
                known[kind] = true;
                break;
            }
        }
    }
}

// The neighbours of the range separator: an undecided one takes the kind of a
// decided one when it can, else becomes a month or a day.
void MatchNeighbours(Token &a, Token &b) {
    // In "May 25-28 1990" the 28 is already a day while 25 may be year or day, so 25 becomes a day
    // too. In "May 5-June 10 1990" the 5 can no longer be a month like its neighbour, and falls
    // back to day.
    auto match = [](const Token &definite, Token &other) {
        uint8_t keep = other.code & static_cast<uint8_t>(~kKinds);
        uint8_t kind = definite.code & kKinds;
        if (other.code & kind)
            other.code = keep | kind;
        else if (other.code & kCanMonth)
            other.code = keep | kCanMonth;
        else if (other.code & kCanDay)
            other.code = keep | kCanDay;
    };
    if (!IsWord(a) || !IsWord(b))
        return;
    if (IsDefinite(a.code) && !IsDefinite(b.code))
        match(a, b);
    else if (IsDefinite(b.code) && !IsDefinite(a.code))
        match(b, a);
}

// One date before it is stored; 0 means the part was not found. A season keeps its number 13 to 17
// in month until Parse maps it.
struct Side {
    int year = 0, month = 0, day = 0, letter = 0, uncertainty = 0, era = 0;
    bool season = false;
};

// "D" and "C" stand for the second half of a split "A.D." or "B.C.".
int EraOf(const std::string &w) {
    if (w == "A" || w == "D" || EndsWith(w, "AD"))
        return CPubDate::kEraAD;
    if (w == "B" || w == "C" || EndsWith(w, "BC"))
        return CPubDate::kEraBC;
    return CPubDate::kEraNone;
}

Side Assign(const std::vector<Token> &tokens, int lo, int hi, bool firstOfRange) {
    Side side;
    for (int i = lo; i < hi; ++i) {
        // A compact date supplies the whole side and other words are ignored: "901231" gives 1990,
        // month 12, day 31.
        if (tokens[i].code == (kWord | kCompact)) {
            const std::string &w = tokens[i].s;
            int m = std::atoi(w.substr(2, 2).c_str()), d = std::atoi(w.substr(4, 2).c_str());
            side.year = std::atoi(w.substr(0, 2).c_str()) + 1900;
            if (m <= 12 && d <= 31) {
                side.month = m;
                side.day = d;
            }
            return side;
        }
    }
    int yearAt = -1, monthAt = -1, dayAt = -1;
    // The first decided word of each kind wins; later ones of the same kind are ignored.
    for (int i = lo; i < hi; ++i) {
        if (!IsWord(tokens[i]))
            continue;
        uint8_t k = tokens[i].code & kKinds;
        if (k == kCanYear && yearAt < 0)
            yearAt = i;
        else if (k == kCanMonth && monthAt < 0)
            monthAt = i;
        else if (k == kCanDay && dayAt < 0)
            dayAt = i;
    }
    if (yearAt >= 0) {
        const std::string &w = tokens[yearAt].s;
        // The era may be in the year word itself, the word before it or the word after it. The
        // search goes on when a marked word yields no era, as with the letter in "1990A".
        for (int at : {yearAt, yearAt - 2, yearAt + 2}) {
            if (at >= lo && at < hi && IsWord(tokens[at]) && (tokens[at].code & kEra)) {
                side.era = EraOf(tokens[at].s);
                if (side.era)
                    break;
            }
        }
        size_t p = w.compare(0, 5, "CIRCA") == 0 ? 5 : (!w.empty() && w[0] == 'C') ? 1 : 0;
        long value = 0;
        while (p < w.size() && w[p] >= '0' && w[p] <= '9')
            value = value * 10 + (w[p++] - '0');
        for (size_t q = p; q < w.size(); ++q) {
            if (w[q] != '?')
                continue;
            if (side.uncertainty == 0) {
                bool last = q + 1 == w.size();
                side.uncertainty = (!last || (side.era == 0 && w.size() <= 4)) ? 2 : 1;
            } else {
                ++side.uncertainty;
            }
        }
        if (side.uncertainty == 2)
            value *= 10;
        else if (side.uncertainty == 3)
            value *= 100;
        else if (side.uncertainty >= 4)
            value *= 1000;
        char lastChar = w.empty() ? 0 : w.back();
        // A single trailing letter is stored by its place in the alphabet, so "1990B" gives 2; the
        // last letter of an era must not count.
        if (IsCharAlphaA(static_cast<unsigned char>(lastChar)) && !EndsWith(w, "AD") && !EndsWith(w, "BC"))
            side.letter = lastChar - 'A' + 1;
        // Short years belong to the 1900s unless an era is given: "92" becomes 1992, but the 44 of
        // "44 BC" stays. This needs the era found above.
        if (value <= 99 && side.era == 0)
            value += 1900;
        side.year = static_cast<int>(value > 0x7FFF ? 0x7FFF : value);
    }
    if (monthAt >= 0) {
        const std::string &w = tokens[monthAt].s;
        side.month = (w[0] >= '0' && w[0] <= '9') ? std::atoi(w.c_str()) : MonthNumber(w);
        side.season = side.month > 12;
    }
    if (dayAt >= 0) {
        side.day = std::atoi(tokens[dayAt].s.c_str());
    } else if (firstOfRange && side.month && !side.year) {
        // In the first half of a range, a number that can be year or day is read as the day if a
        // month but no year was found; the year is then borrowed from the second half.
        for (int i = lo; i < hi; ++i)
            if (tokens[i].code == (kWord | kCanYear | kCanDay)) {
                side.day = std::atoi(tokens[i].s.c_str());
                break;
            }
    }
    return side;
}

} // namespace

void CPubDate::Reset(int mapSeasons) {
    *this = CPubDate();
    m_mapSeasons = mapSeasons;
}

void CPubDate::Set(const std::string &text) {
    Reset(1);
    Parse(text);
}

// Does not clear the fields first, so a reused object needs Reset or Set before it. A status word
// writes just the two years.
int CPubDate::Parse(const char *text, int length) {
    if (!text || length <= 0)
        return 0;
    std::string whole(text, static_cast<size_t>(length));
    {
        std::string upper = whole;
        CharUpperBuffA(upper);
        struct Status {
            const char *word;
            uint16_t year;
        };
        // The status words must match the entire text, in any case, and are tested before the text
        // is cut at "=".
        for (const Status &s : {Status{"IN PRESS", kInPress}, Status{"FORTHCOMING", kForthcoming},
                                Status{"SUBMITTED", kSubmitted}, Status{"UNPUBLISHED", kUnpublished}}) {
            if (upper == s.word) {
                m_year = m_year2 = s.year;
                return s.year;
            }
        }
    }
    size_t eq = whole.find('=');
    if (eq != std::string::npos)
        whole.resize(eq);
    if (whole.size() > kMaxText)
        whole.resize(kMaxText);
    if (whole.empty())
        return 0;
    // The month, era and ordinal tests compare with upper-case words, so this has to come before
    // Tokenize.
    CharUpperBuffA(whole);

    std::vector<Token> tokens = Tokenize(whole);
    Classify(tokens);
    const int n = static_cast<int>(tokens.size());
    const int sep = FindRangeSeparator(tokens);

    Side first, second;
    if (sep < 0) {
        Narrow(tokens, 0, n, -1);
        first = Assign(tokens, 0, n, false);
    } else {
        // The word on each side of the separator is left open here so that MatchNeighbours can
        // compare the two. With eleven tokens that step is skipped, so each side must decide all
        // its words itself.
        const bool eleven = n == 11;
        Narrow(tokens, 0, sep, eleven ? -1 : sep - 1);
        Narrow(tokens, sep + 1, n, eleven ? -1 : sep + 1);
        // Must follow both Narrow calls, which may decide one neighbour, and precede Assign, which
        // reads decided words.
        if (n < 11)
            MatchNeighbours(tokens[static_cast<size_t>(sep - 1)], tokens[static_cast<size_t>(sep + 1)]);
        first = Assign(tokens, 0, sep, true);
        second = Assign(tokens, sep + 1, n, false);
    }

    auto store = [](const Side &s, uint8_t &month, uint8_t &day, uint16_t &year, uint8_t &letter,
                    uint8_t &uncertainty, uint8_t &era) {
        month = static_cast<uint8_t>(s.month);
        day = static_cast<uint8_t>(s.day);
        year = static_cast<uint16_t>(s.year);
        letter = static_cast<uint8_t>(s.letter);
        uncertainty = static_cast<uint8_t>(s.uncertainty);
        era = static_cast<uint8_t>(s.era);
    };

    if (sep < 0) {
        store(first, m_month, m_day, m_year, m_letter, m_uncertainty, m_era);
        // A single date fills both halves, so the first and second date are equal unless a season
        // or an open range changes them below.
        store(first, m_month2, m_day2, m_year2, m_letter2, m_uncertainty2, m_era2);
        if (first.season && m_mapSeasons) {
            int s = first.month - 13;
            m_month = static_cast<uint8_t>(kSeasonStart[s]);
            m_month2 = static_cast<uint8_t>(kSeasonEnd[s]);
            // "Winter 1990" becomes month 12 of 1990 to month 3 of 1991.
            if (m_year2 && kSeasonEnd[s] == 3)
                ++m_year2;
            // A range separator at the very end, as in "1990-", leaves the range open.
            m_isRange = 1;
        } else if (n > 0 && tokens.back().code == kRangeSep) {
            m_isRange = 1;
            m_year2 = kInPress;
            m_month2 = m_day2 = 0;
        }
        return 0;
    }

    bool season = false;
    if (m_mapSeasons) {
        // A season in the first half also supplies the end month if the second half has none.
        if (first.season) {
            int s = first.month - 13;
            first.month = kSeasonStart[s];
            if (!second.month)
                second.month = kSeasonEnd[s];
            season = true;
        }
        if (second.season) {
            int s = second.month - 13;
            second.month = kSeasonEnd[s];
            // Done only when the second half has its own year. In "Fall 1990-Winter" the year is
            // borrowed later, and the month comparison below then moves it to 1991.
            if (second.year && kSeasonEnd[s] == 3)
                ++second.year;
            season = true;
        }
    }
    // Each half borrows what it lacks from the other: "May-June 1990" gives both months the year
    // 1990. Days are shared only without a mapped season, whose bounds are whole months.
    if (!first.year)
        first.year = second.year, first.era = first.era ? first.era : second.era;
    if (!second.year)
        second.year = first.year, second.era = second.era ? second.era : first.era;
    if (!first.month)
        first.month = second.month;
    if (!second.month)
        second.month = first.month;
    if (!season) {
        if (!first.day)
            first.day = second.day;
        if (!second.day)
            second.day = first.day;
    }
    // Within one year an earlier end month means the next year, so "Winter-Spring 1990" runs from
    // month 12 of 1990 to month 6 of 1991. Both years must be filled in by now.
    if (first.year == second.year && second.month && second.month < first.month)
        ++second.year;
    // With no day on either side the range ends on the last day of its month, so "May-June 1990"
    // ends on June 30. February counts 28 days in any year.
    if (!season && !second.day && second.month >= 1 && second.month <= 12)
        second.day = kMonthDays[second.month - 1];
    store(first, m_month, m_day, m_year, m_letter, m_uncertainty, m_era);
    store(second, m_month2, m_day2, m_year2, m_letter2, m_uncertainty2, m_era2);
    m_isRange = 1;
    auto key = [](int y, int m, int d) { return (static_cast<long>(y) * 100 + m) * 100 + d; };
    // Dates compare as one number, 19900512 for May 12, 1990. If the end is still before the
    // start, as in "1992-1990", just the first date is kept.
    if (key(m_year2, m_month2, m_day2) < key(m_year, m_month, m_day)) {
        m_year2 = 0;
        m_month2 = m_day2 = 0;
        m_isRange = 0;
    }
    return 0;
}
