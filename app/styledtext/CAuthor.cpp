// Author field splitting and name parsing. A name is "Last, First Other, Suffix"
// with an optional "=tail" after the comma; a leading "=" keeps the item verbatim.
#include "CAuthor.h"

#include <cstring>

#include "CharClass.h"

namespace {

// The name characters: a few symbols and every letter and digit of the code page.
struct NameChars {
    // Both tables are indexed by the unsigned value of a character and differ only in the hyphen.
    bool name[256]{};
    bool nameOrHyphen[256]{};
    NameChars() {
        for (const char *p = "#$%&'*+<>@"; *p; ++p)
            name[static_cast<unsigned char>(*p)] = true;
        for (int c = 0; c < 256; ++c) {
            if (IsCharAlphaNumericA(static_cast<unsigned char>(c)))
                name[c] = true;
            nameOrHyphen[c] = name[c];
        }
        // Must follow the loop, which copies each entry of the first table over the second and
        // would clear the hyphen again.
        nameOrHyphen[static_cast<unsigned char>('-')] = true;
    }
};

const NameChars &Chars() {
    // Built on first use and shared afterwards, so the code page is queried once per process.
    static const NameChars chars;
    return chars;
}

bool IsName(char c) {
    // Without the cast, characters from 0x80 up could be negative where char is signed and would
    // index before the table.
    return Chars().name[static_cast<unsigned char>(c)];
}
bool IsNameOrHyphen(char c) {
    return Chars().nameOrHyphen[static_cast<unsigned char>(c)];
}

// The commas at both ends let a search for ",V," match the whole entry and not the end of "IV".
// Case and periods must match exactly.
const char kSuffixes[] = ",Jr.,Sr.,I,II,III,IV,V,VI,VII,VIII,IX,X,";
const char kTitles[] = ",M.D.,Ph.D.,Esq.,D.C.,D.D.S.,D.V.M.,";

bool InList(const char *list, const std::string &item) {
    // An empty item would turn into ",,", which is no entry to look for.
    if (item.empty())
        return false;
    return std::strstr(list, ("," + item + ",").c_str()) != nullptr;
}

std::string TrimBlanks(const std::string &s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// Takes suffixes and titles off the end of `text` (at most two items), storing
// the one nearest the name of each kind. Returns whether anything was removed.
bool ScanSuffixes(CStyledString &text, CAuthor &author) {
    bool removed = false;
    for (int round = 0; round < 2; ++round) {
        const std::string &t = text.GetText();
        size_t first = t.find(',');
        size_t last = t.rfind(',');
        // One comma alone separates last and first name, so an item is taken only behind a second
        // one: "Last, Jr." keeps "Jr." as a first name. A comma at the very end also stops the
        // scan.
        if (first == std::string::npos || last <= first || last + 1 >= t.size())
            break;
        CStyledString item = text.Mid(static_cast<int>(last + 1));
        std::string key = TrimBlanks(item.GetText());
        // The trimmed key serves only for comparison. The stored value is cut out of the styled
        // item at the same place, without its blanks.
        if (InList(kSuffixes, key))
            author.m_suffix =
                item.Mid(static_cast<int>(item.GetText().find(key)), static_cast<int>(key.size()));
        else if (InList(kTitles, key))
            author.m_title =
                item.Mid(static_cast<int>(item.GetText().find(key)), static_cast<int>(key.size()));
        else
            break;
        // Drops the item with its comma, so the next round sees the one before. "Last, First, Jr.,
        // M.D." gives the title first, then the suffix, and leaves "Last, First".
        text = text.Left(static_cast<int>(last));
        removed = true;
    }
    return removed;
}

// Length of the run of name characters and hyphens at `pos`.
int NameRun(const std::string &t, int pos) {
    int e = pos;
    while (e < static_cast<int>(t.size()) && IsNameOrHyphen(t[static_cast<size_t>(e)]))
        ++e;
    return e - pos;
}

void TrimHyphens(CStyledString &s) {
    s.TrimRightChars("-");
}

// Where the next author or keyword begins: past line ends, blanks, slashes and semicolons.
int SpanStart(const std::string &text) {
    const int n = static_cast<int>(text.size());
    int b = 0;
    // strchr also finds the closing zero byte of its list, so the second test is needed to stop at
    // a zero byte in the text.
    while (b < n && std::strchr("\n\r /;", text[static_cast<size_t>(b)]) && text[static_cast<size_t>(b)])
        ++b;
    return b;
}

} // namespace

// Returns a half-open range; equal ends mean that no author is left. A single slash belongs to the
// name: "A/B//C" gives {0, 3}, and the next call on the rest skips the two slashes.
std::pair<int, int> FindNextAuthorSpan(const std::string &text) {
    const int n = static_cast<int>(text.size());
    int e = SpanStart(text);
    const int b = e;
    while (e < n) {
        char c = text[static_cast<size_t>(e)];
        if (c == '\n' || c == '\r' || c == ';')
            break;
        if (c == '/' && e + 1 < n && text[static_cast<size_t>(e + 1)] == '/')
            break;
        ++e;
    }
    return {b, e};
}

// Unlike authors, keywords end at a single slash: "red/blue" gives {0, 3}.
std::pair<int, int> FindNextKeywordSpan(const std::string &text) {
    const int n = static_cast<int>(text.size());
    int e = SpanStart(text);
    const int b = e;
    while (e < n && !std::strchr("\n\r/;", text[static_cast<size_t>(e)]))
        ++e;
    return {b, e};
}

// Here the end is the last character of the word, not the one behind it: " ab c" from 0 gives {1,
// 2}. A negative start counts as 0, and {-1, -1} means no further word.
std::pair<int, int> FindNextWord(const char *text, int length, int start) {
    int i = start < 0 ? 0 : start;
    while (i < length && !IsCharAlphaNumericA(static_cast<unsigned char>(text[i])))
        ++i;
    if (i >= length)
        return {-1, -1};
    int e = i;
    while (e + 1 < length && IsCharAlphaNumericA(static_cast<unsigned char>(text[e + 1])))
        ++e;
    return {i, e};
}

// Fills the fields without clearing them first, and other names are appended, so it needs a fresh
// CAuthor.
void CAuthor::Parse(const CStyledString &item) {
    const std::string &whole = item.GetText();
    if (!whole.empty() && whole[0] == '=') {
        m_lastName = item.Mid(1);
        m_verbatim = 1;
        return;
    }
    size_t comma = whole.find(',');
    if (comma == std::string::npos) {
        m_lastName = item;
        return;
    }
    m_lastName = item.Left(static_cast<int>(comma));

    CStyledString text = item;
    // The search starts behind the comma, so an equals sign inside the last name does not begin a
    // tail.
    size_t eq = whole.find('=', comma + 1);
    if (eq != std::string::npos) {
        m_tail = item.Mid(static_cast<int>(eq + 1));
        text = item.Left(static_cast<int>(eq));
        if (!m_tail.IsEmpty()) {
            // The tail may itself end in a suffix or title ("=, Jr."); the prefix
            // gives the scan the two commas it looks for.
            CStyledString scanned = CStyledString("x,x,") + m_tail;
            // With the tail "note, Jr." the scan gets "x,x,note, Jr." and leaves "x,x,note";
            // Mid(4) then removes the prefix.
            if (ScanSuffixes(scanned, *this))
                m_tail = scanned.Mid(4);
        }
    }
    // Runs after the scan of the tail, so a suffix or title found here replaces one of the same
    // kind from there. The scan does not cut off the first comma, which keeps the offset used
    // below valid.
    ScanSuffixes(text, *this);

    const std::string &t = text.GetText();
    const int n = static_cast<int>(t.size());
    int p = static_cast<int>(comma) + 1;
    while (p < n && !IsName(t[static_cast<size_t>(p)]))
        ++p;
    int len = NameRun(t, p);
    m_firstName = text.Mid(p, len);
    p += len;
    // Joins hyphenated initials. For "J.-P." the first run is "J"; this adds ".-P", and the check
    // below adds the last period. A blank behind the hyphen prevents the join.
    if (p + 2 < n && t[static_cast<size_t>(p)] == '.' && t[static_cast<size_t>(p + 1)] == '-' &&
        t[static_cast<size_t>(p + 2)] != ' ') {
        int more = NameRun(t, p + 2);
        m_firstName += text.Mid(p, 2 + more);
        p += 2 + more;
    } else {
        TrimHyphens(m_firstName);
    }
    if (p < n && t[static_cast<size_t>(p)] == '.') {
        m_firstName += ".";
        ++p;
    }
    for (;;) {
        // A hyphen is no name character here, so leading hyphens are skipped while those inside a
        // name stay. The run that follows has at least one character, so each round moves on.
        while (p < n && !IsName(t[static_cast<size_t>(p)]))
            ++p;
        if (p >= n)
            break;
        len = NameRun(t, p);
        CStyledString name = text.Mid(p, len);
        p += len;
        TrimHyphens(name);
        if (p < n && t[static_cast<size_t>(p)] == '.') {
            name += ".";
            ++p;
        }
        m_otherNames.push_back(std::move(name));
    }
}

void CAuthorList::Parse(const CStyledString &field) {
    CStyledString rest = field;
    bool andOthers = false;
    const std::string &t = rest.GetText();
    // Must be taken off before splitting, because the search for the next author skips slashes as
    // separators and the mark would be lost.
    if (t.size() >= 4 && t.compare(t.size() - 4, 4, "////") == 0) {
        rest = rest.Left(rest.GetLength() - 4);
        andOthers = true;
    }
    while (!rest.IsEmpty()) {
        auto [b, e] = FindNextAuthorSpan(rest.GetText());
        // Only separators are left, for example after a trailing semicolon.
        if (b == e)
            break;
        auto author = std::make_unique<CAuthor>();
        author->Parse(rest.Mid(b, e - b));
        m_authors.push_back(std::move(author));
        rest = rest.Mid(e);
    }
    if (andOthers) {
        auto marker = std::make_unique<CAuthor>();
        // The mark becomes an entry without a name. It has to be the last one, since
        // GetEffectiveCount looks only there.
        marker->m_andOthers = 1;
        m_authors.push_back(std::move(marker));
    }
}

int CAuthorList::GetEffectiveCount() const {
    if (!m_authors.empty() && m_authors.back()->m_andOthers)
        return kAndOthersCount;
    return GetSize();
}

// Compares plain text in list order, so styles make no difference. Suffix and title take no part.
bool CAuthorList::IsEqual(const CAuthorList &other) const {
    if (GetSize() != other.GetSize())
        return false;
    for (int i = 0; i < GetSize(); ++i) {
        const CAuthor &a = GetAt(i), &b = other.GetAt(i);
        // Equal counts are checked first, so the loop over the other names can use one index for
        // both authors.
        if (a.m_verbatim != b.m_verbatim || a.m_otherNames.size() != b.m_otherNames.size())
            return false;
        if (a.m_lastName.GetText() != b.m_lastName.GetText() ||
            a.m_firstName.GetText() != b.m_firstName.GetText() || a.m_tail.GetText() != b.m_tail.GetText())
            return false;
        for (size_t k = 0; k < a.m_otherNames.size(); ++k)
            if (a.m_otherNames[k].GetText() != b.m_otherNames[k].GetText())
                return false;
    }
    return true;
}

CStyledString GetAuthorSortText(const CAuthor &author) {
    if (author.m_verbatim) {
        // Parse has already removed one equals sign, so this applies to items that began with two.
        if (author.m_lastName.GetText().starts_with("="))
            return author.m_lastName.Mid(1);
        return author.m_lastName;
    }
    // Builds "Last,First Other" with no blank behind the comma. Tail, suffix and title are left
    // out.
    CStyledString s = author.m_lastName;
    if (!author.m_firstName.IsEmpty()) {
        s += ",";
        s += author.m_firstName;
    }
    for (const CStyledString &other : author.m_otherNames) {
        s += " ";
        s += other;
    }
    return s;
}

CStyledString GetAuthorListSortText(const CAuthorList &list, int threshold, int count) {
    int n = list.GetEffectiveCount();
    // Below the threshold all authors are used, otherwise the first `count`. With threshold 3 and
    // count 1, two authors are both used, but of five only the first.
    int use = n < threshold ? n : count;
    // The effective count can differ from the number of entries, and so can `count`; the limit
    // keeps GetAt in range.
    if (use > list.GetSize())
        use = list.GetSize();
    CStyledString out;
    bool any = false;
    for (int i = 0; i < use; ++i) {
        const CAuthor &a = list.GetAt(i);
        if (a.m_andOthers)
            continue;
        CStyledString one = GetAuthorSortText(a);
        if (one.IsEmpty())
            continue;
        // The separator depends on what was written so far, not on the index, as markers and empty
        // names are passed over.
        if (any)
            out += "  ";
        out += one;
        any = true;
    }
    return out;
}
