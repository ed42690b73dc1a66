/*
 * Steps through a range one delimited text at a time. Each step runs a literal search for the left
 * delimiter, then a wildcard search from that spot for the whole text. One range, m_search, is
 * both the cursor and the result, so moving on changes what GetRange, GetText and Select work on.
 * Hits must end within m_limit and pass the candidate check, which builds a table of the story's
 * fields when first needed.
 */
#include "TempCitationFinder.h"

#include "FieldRanges.h"

#include <algorithm>

namespace penroost {

using namespace wordproc;

namespace {

[[noreturn]] void NoObject() {
    throw WordError(kErrPointer, "the temporary citation is missing");
}

// Range.Paragraphs.Count: the paragraphs the range touches.
int ParagraphCount(const std::u16string &text) {
    // The last character is not examined, so a closing paragraph mark adds nothing: "a\r" counts
    // 1, "a\rb" counts 2.
    int n = 1;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        n += text[i] == kParagraphMark ? 1 : 0;
    return n;
}

} // namespace

std::u16string EscapeWildcards(const std::u16string &text) {
    std::u16string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        // The backslash is itself a special, so one in a delimiter is doubled; "[a]" becomes
        // "\[a\]".
        if (kWildcardSpecials.find(c) != std::u16string_view::npos)
            out.push_back(u'\\');
        out.push_back(c);
    }
    return out;
}

std::u16string TempCitationPattern(const std::u16string &left, const std::u16string &right) {
    return EscapeWildcards(left) + u"(*)" + EscapeWildcards(right);
}

// The pattern is built from m_left because left has already been moved from; this relies on m_left
// being declared before m_pattern.
WTUnformatted::WTUnformatted(std::u16string left, std::u16string right, std::shared_ptr<Range> range)
    : m_left(std::move(left)), m_pattern(TempCitationPattern(m_left, right)), m_source(std::move(range)) {
    if (!m_source)
        NoObject();
    m_search = m_source->Duplicate();
    m_search->Collapse(wdCollapseStart);
    m_limit = m_source->Duplicate();
    m_limit->Collapse(wdCollapseEnd);
}

bool WTUnformatted::FindNext() {
    m_found = false;
    if (m_left.empty())
        return false;
    for (;;) {
        // Steps past the previous hit, whether it was returned or refused; without this the same
        // text would be found again.
        m_search->Collapse(wdCollapseEnd);
        FindOptions plain;
        plain.Text = m_left;
        if (!m_search->Find(plain) || m_search->End() > m_limit->End())
            return false;
        // Back to the start of the delimiter, so that the wildcard match includes it.
        m_search->Collapse(wdCollapseStart);
        FindOptions whole;
        whole.Text = m_pattern;
        whole.MatchWildcards = true;
        if (!m_search->Find(whole) || m_search->End() > m_limit->End())
            return false;
        if (IsTemporaryCitationCandidate(*m_search)) {
            m_found = true;
            return true;
        }
    }
}

bool WTUnformatted::IsTemporaryCitationCandidate(const Range &c) {
    auto probe = c.Duplicate();
    if (probe->GetFields()->Count() > 0 || LiesInField(c))
        return false;
    const std::u16string text = c.Text();
    // The length is taken in document positions, not from the text; exactly 5120 still passes.
    if (ParagraphCount(text) > 1 || c.End() - c.Start() > kMaxTempCitationChars)
        return false;
    return !text.empty();
}

void WTUnformatted::BuildFieldTable() {
    auto story = m_source->Duplicate();
    story->WholeStory();
    m_fieldTable.clear();
    auto fields = story->GetFields();
    for (int i = 1, n = fields->Count(); i <= n; ++i) {
        auto whole = GetWholeFieldRange(*fields->Item(i));
        // Fields nested in one already taken are covered by it.
        if (m_fieldTable.empty() || m_fieldTable.back()->End() < whole->Start())
            m_fieldTable.push_back(std::move(whole));
    }
    m_fieldTableReady = true;
    // Only the table needed the source range. The ready flag must stay set from here on, as a
    // rebuild would use a null pointer.
    m_source.reset();
}

bool WTUnformatted::LiesInField(const Range &c) {
    if (!m_fieldTableReady)
        BuildFieldTable();
    if (m_fieldTable.empty())
        return false;
    // The entries are live ranges: they keep their order and follow the caller's edits.
    const int s = c.Start();
    // With fields at 10-40 and 60-90, a candidate at 65-70 is checked against 60-90 and lies in
    // it; one at 45-50 is checked against 10-40 and does not.
    const auto it = std::lower_bound(m_fieldTable.begin(), m_fieldTable.end(), s,
                                     [](const std::shared_ptr<Range> &f, int at) { return f->Start() < at; });
    if (it != m_fieldTable.end() && (*it)->Start() == s)
        return true;
    if (it == m_fieldTable.begin())
        return false;
    return (*std::prev(it))->End() >= c.End();
}

std::u16string WTUnformatted::GetText() const {
    return GetRange()->Text();
}

void WTUnformatted::Select() {
    GetRange()->Select();
}

std::shared_ptr<Range> WTUnformatted::GetRange() const {
    // Also throws after a FindNext that returned false, since each call clears m_found first.
    if (!m_found)
        NoObject();
    return m_search;
}

std::shared_ptr<WTUnformatted> WTUnformatted::Snapshot() const {
    auto copy = std::make_shared<WTUnformatted>(*this);
    // The member copy shares its ranges with this finder, so they are duplicated; otherwise the
    // next FindNext here would move the snapshot too.
    copy->m_search = GetRange()->Duplicate();
    copy->m_limit = copy->m_search->Duplicate();
    copy->m_limit->Collapse(wdCollapseEnd);
    // Nothing lies between the found text and the limit, so no candidate is checked.
    copy->m_fieldTable.clear();
    copy->m_fieldTableReady = true;
    copy->m_source.reset();
    return copy;
}

} // namespace penroost
