// The web record set and the search-text rules. Keys are lower-cased when they are built,
// so the text comparison of the sort and of Find is a plain comparison of code units.
#include "WebRecordSet.h"

#include "VlCodePage.h"
#include "WebDocuments.h"

#include <algorithm>
#include <cwctype>

namespace penroost {

namespace {

constexpr int kAuthorsCode = 4, kTitleCode = 3, kYearCode = 41;
constexpr int kYearColumn = 1, kTitleColumn = 2;

bool IsSeparator(char16_t c) {
    return c == u' ' || c == u',' || c == u'\t' || c == u'\n';
}

// The closing mark of an opening quote mark, 0 when the character opens none.
char16_t ClosingQuote(char16_t c) {
    switch (c) {
    case u'"':
    case u'\'':
        return c;
    case u'\u2018':
        return u'\u2019';
    case u'\u201C':
        return u'\u201D';
    default:
        return 0;
    }
}

char16_t Lower(char16_t c) {
    return char16_t(std::towlower(wint_t(c)));
}

std::u16string LowerText(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t &c : out)
        c = Lower(c);
    return out;
}

bool IsWordBoundary(char16_t c) {
    return std::iswspace(wint_t(c)) || std::iswpunct(wint_t(c));
}

// A plain decimal conversion: leading white space, a sign, the digits up to the first
// other character; none gives 0.
long DecimalValue(const std::u16string &text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(wint_t(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min(value * 10 + (text[i] - u'0'), 100000000000L);
    return negative ? -value : value;
}

// Whether `a` sorts before `b` under a column's comparison.
bool KeyBefore(int column, const std::u16string &a, const std::u16string &b) {
    if (column == kYearColumn)
        return DecimalValue(a) < DecimalValue(b);
    return a < b;
}

} // namespace

// --- the set ---

CQVWebRecordSet *NewWebRecordSet() {
    return Kestrelwood::NewCounted<CQVWebRecordSet>();
}

const CWebRecordEntry *CQVWebRecordSet::Entry(int index) const {
    if (index < 0 || size_t(index) >= m_entries.size())
        return nullptr;
    return &m_entries[size_t(index)];
}

void CQVWebRecordSet::GetRow(int index, WT::RecordSetRow &row) {
    const CWebRecordEntry *e = Entry(index);
    if (!e)
        return;
    row.ID.ID = index;
    row.Columns[0] = e->Author;
    row.Columns[1] = e->Year;
    row.Columns[2] = e->Title;
}

void CQVWebRecordSet::GetRange(int first, int last, std::vector<WT::RecordSetRow> &rows) {
    if (!Entry(first) || !Entry(last) || last < first) {
        rows.clear();
        return;
    }
    rows.resize(size_t(last - first + 1));
    for (int i = 0; i <= last - first; ++i)
        GetRow(first + i, rows[size_t(i)]);
}

int CQVWebRecordSet::Find(int, int second, const std::u16string &text) {
    const std::u16string wanted = LowerText(text);
    const bool ascending = m_ascending;
    auto before = [second, ascending](const CWebRecordEntry &e, const std::u16string &t) {
        return ascending ? KeyBefore(second, e.SortKey, t) : KeyBefore(second, t, e.SortKey);
    };
    return int(std::lower_bound(m_entries.begin(), m_entries.end(), wanted, before) - m_entries.begin());
}

void CQVWebRecordSet::Sort(int16_t column, bool ascending) {
    for (CWebRecordEntry &e : m_entries) {
        std::u16string key;
        if (column == kYearColumn)
            key = e.Year + u'\n' + e.Author + u'\n' + e.Title;
        else if (column == kTitleColumn)
            key = e.Title + u'\n' + e.Author + u'\n' + e.Year;
        else
            key = e.Author + u'\n' + e.Year + u'\n' + e.Title;
        e.SortKey = MakeTitleSortKey(key);
    }
    m_column = column;
    m_ascending = ascending;
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [column, ascending](const CWebRecordEntry &a, const CWebRecordEntry &b) {
                         return ascending ? KeyBefore(column, a.SortKey, b.SortKey)
                                          : KeyBefore(column, b.SortKey, a.SortKey);
                     });
}

std::u16string CQVWebRecordSet::GetDatabase(const WT::RecordID &id) {
    const CWebRecordEntry *e = Entry(id.ID);
    return e && e->TravelingLibrary ? kTravelingLibraryName : kWebLibraryName;
}

void CQVWebRecordSet::GetCitation(const WT::RecordID &id, WT::Citation &citation) {
    citation = WT::Citation();
    const CWebRecordEntry *e = Entry(id.ID);
    if (!e)
        return;
    citation.Author = e->Author;
    citation.Year = e->Year;
    citation.MDL = vl::os::Utf8ToWide(e->RecordText);
}

void CQVWebRecordSet::GetPreview(const WT::RecordID &id, std::vector<CStyledString> &lines) {
    if (const CWebRecordEntry *e = Entry(id.ID))
        GetRecordFieldList(e->RecordText, lines);
}

void CQVWebRecordSet::AddRecordXml(const std::string &utf8, bool travelingLibrary) {
    CWebRecordEntry e;
    e.TravelingLibrary = travelingLibrary ? 1 : 0;
    e.RecordText = CompactXmlLineBreaks(utf8);
    QVRecord record;
    if (ParseTravelingLibraryRecord(e.RecordText, record)) {
        e.Author = FirstAuthorName(record.GetField(kAuthorsCode).Text());
        e.Year = record.GetField(kYearCode).Text();
        e.Title = FirstLine(record.GetField(kTitleCode).Text());
        e.RefType = record.GetRefType();
    }
    m_entries.push_back(std::move(e));
}

// --- search terms ---

std::optional<std::u16string> CSearchTermTokenizer::NextToken() {
    while (m_pos < m_text.size() && IsSeparator(m_text[m_pos]))
        ++m_pos;
    if (m_pos >= m_text.size())
        return std::nullopt;
    const size_t start = m_pos;
    if (const char16_t close = ClosingQuote(m_text[start])) {
        const size_t end = m_text.find(close, start + 1);
        if (end == std::u16string::npos) {
            m_pos = m_text.size();
            return m_text.substr(start);
        }
        std::u16string token = m_text.substr(start, end - start + 1);
        token.front() = u'"';
        token.back() = u'"';
        m_pos = end + 1;
        return token;
    }
    while (m_pos < m_text.size() && !IsSeparator(m_text[m_pos]))
        ++m_pos;
    return m_text.substr(start, m_pos - start);
}

std::u16string StripTermQuotes(const std::u16string &token) {
    if (token.empty())
        return token;
    const char16_t close = ClosingQuote(token[0]);
    if (!close)
        return token;
    const size_t end = token.find(close, 1);
    if (end == std::u16string::npos)
        return token;
    return token.substr(1, end - 1);
}

std::string BuildWebSearchQuery(const std::u16string &text, bool prefixMode) {
    std::string query;
    CSearchTermTokenizer tokens(text);
    while (std::optional<std::u16string> token = tokens.NextToken()) {
        if (token->front() == u'#')
            continue;
        if (!query.empty())
            query += ' ';
        query += '+';
        query += vl::os::WideToUtf8(*token);
        if (prefixMode && token->front() != u'"')
            query += '*';
    }
    return query;
}

bool RecordContainsTerm(const std::u16string &term, const QVRecord &record) {
    std::u16string wanted = LowerText(term);
    const bool prefix = !wanted.empty() && wanted.back() == u'*';
    if (prefix)
        wanted.pop_back();
    for (const auto &[code, value] : record.Fields()) {
        const std::u16string field = LowerText(value.Text());
        for (size_t at = field.find(wanted); at != std::u16string::npos; at = field.find(wanted, at + 1)) {
            if (at > 0 && !IsWordBoundary(field[at - 1]))
                continue;
            const size_t after = at + wanted.size();
            if (!prefix && after < field.size() && !IsWordBoundary(field[after]))
                continue;
            return true;
        }
    }
    return false;
}

bool RecordMatchesSearchText(const std::u16string &text, const std::string &utf8Record) {
    QVRecord record;
    if (!ParseTravelingLibraryRecord(utf8Record, record))
        return false;
    CSearchTermTokenizer tokens(text);
    while (std::optional<std::u16string> token = tokens.NextToken()) {
        const std::u16string term = StripTermQuotes(*token);
        if (term.empty() || term.front() == u'#')
            continue;
        if (!RecordContainsTerm(term, record))
            return false;
    }
    return true;
}

bool AddMatchingTravelingLibraryRecords(const std::u16string &text, CQVWebRecordSet &set,
                                        WT::IMDLSink *document) {
    if (!document)
        return false;
    std::vector<WT::Citation> citations;
    document->GetCitations(citations);
    bool added = false;
    for (const WT::Citation &c : citations) {
        const std::string record = vl::os::WideToUtf8(c.MDL);
        if (RecordMatchesSearchText(text, record)) {
            set.AddRecordXml(record, true);
            added = true;
        }
    }
    return added;
}

void SortAndRemoveDuplicates(CQVWebRecordSet &set) {
    set.Sort(0, true);
    std::vector<CWebRecordEntry> &entries = set.Entries();
    std::vector<CWebRecordEntry> kept;
    kept.reserve(entries.size());
    for (CWebRecordEntry &e : entries) {
        if (!kept.empty() && e.TravelingLibrary) {
            const CWebRecordEntry &last = kept.back();
            if (e.Author == last.Author && e.Year == last.Year && e.Title == last.Title &&
                e.RefType == last.RefType)
                continue;
        }
        kept.push_back(std::move(e));
    }
    entries = std::move(kept);
}

std::u16string MakeTitleSortKey(const std::u16string &text) {
    size_t start = 0;
    while (start < text.size() && std::iswspace(wint_t(text[start])))
        ++start;
    std::u16string key = LowerText(std::u16string_view(text).substr(start));
    for (const char16_t *article : {u"a ", u"an ", u"the ", u"le ", u"la ", u"l'"}) {
        const std::u16string_view a(article);
        if (key.compare(0, a.size(), a) == 0) {
            key.erase(0, a.size());
            break;
        }
    }
    return key;
}

} // namespace penroost
