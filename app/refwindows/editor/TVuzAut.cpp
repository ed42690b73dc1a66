// The VUZ author-name parser: last name, first name, an optional suffix from a fixed
// list, then titles from a fixed list; comparisons are exact (case and blanks count).
#include "TVuzAut.h"

#include "database/model/TDBMString.h"

namespace {
// The commas at both ends are part of the format: InList searches for a component with a comma on
// each side, so the first and last entries would not match without them.
const char *const kSuffixes = ",Jr.,Sr.,I,II,III,IV,V,VI,VII,VIII,IX,X,";
const char *const kTitles = ",M.D.,Ph.D.,Esq.,D.C.,D.D.S.,D.V.M.,";

// Wrapping the component in commas allows whole entries only: "V" finds ",V," but "Jr" finds
// nothing. An empty component becomes ",,", which neither list contains.
bool InList(const char *list, const std::string &component) {
    return std::string(list).find("," + component + ",") != std::string::npos;
}
} // namespace

TVuzAut::TVuzAut(const std::string &name) {
    TDBMString text(name), plain;
    Parse(text.IsRTF() ? std::string(text.GetPlainText(plain, 1, 0)) : name);
}

void TVuzAut::Reset() {
    m_last.clear();
    m_first.clear();
    m_suffix.clear();
    m_title.clear();
    m_status = kValid;
}

// Cuts the text before the next comma off m_rest and reports through m_status what ended it. The
// status stays kValid only when a component was taken and more text follows.
std::string TVuzAut::SplitComponent() {
    std::string component;
    const size_t comma = m_rest.find(',');
    if (comma == std::string::npos) {
        component = m_rest;
        m_rest.clear();
        m_status = kLastComponent;
        return component;
    }
    if (comma == 0) {
        m_rest.clear();
        m_status = kDoubleComma;
        return component;
    }
    component = m_rest.substr(0, comma);
    m_rest = m_rest.substr(comma + 1);
    // With "Smith," the component is "Smith" and nothing remains, which is a trailing comma. The
    // check needs kValid on entry, so callers that loop must set it again.
    if (m_status == kValid && m_rest.empty())
        m_status = kTrailingComma;
    return component;
}

bool TVuzAut::ParseLastName() {
    std::string c = SplitComponent();
    if (m_status == kLastComponent) {
        m_last = c;
        m_status = kNoComma;
        return true;
    }
    // A comma at position 0 is a double comma later in the name, but here it is the first
    // character of the whole name, so the code is changed.
    if (m_status == kDoubleComma) {
        m_status = kLeadingComma;
        return false;
    }
    if (m_status != kValid)
        return false;
    // Reached only when a comma follows: "Smith Inc.,John" stops here, while "Smith Inc." has
    // already returned with kNoComma.
    if (c.find('.') != std::string::npos) {
        m_status = kOrganisation;
        return false;
    }
    m_last = c;
    return true;
}

// Returns true when parsing ends here (successfully); false either to go on (status 0)
// or on failure (status set).
bool TVuzAut::ParseFirstName() {
    std::string c = SplitComponent();
    // Kept now because the list checks below overwrite m_status, and with it the knowledge that
    // this was the last component.
    const bool last = m_status == kLastComponent;
    // Comma errors must survive the list checks: "Smith,Jr.," has to end as kTrailingComma, not as
    // a suffix.
    if (m_status != kDoubleComma && m_status != kTrailingComma) {
        if (InList(kSuffixes, c))
            m_status = last ? kSuffixLast : kSuffixMore;
        else if (InList(kTitles, c))
            m_status = last ? kTitleLast : kTitleMore;
    }
    switch (m_status) {
    case kLastComponent:
        m_first = c;
        m_status = kValid;
        return true;
    case kSuffixMore:
    case kSuffixLast:
        m_suffix = c;
        // kSuffixMore is left standing so that Parse skips ParseSuffix and goes on to the titles,
        // as for "Smith,Jr.,M.D.".
        m_status = m_status == kSuffixLast ? kValid : kSuffixMore;
        return m_status == kValid;
    case kTitleMore:
    case kTitleLast:
        m_title = c;
        m_status = m_status == kTitleLast ? kValid : kTitleMore;
        return m_status == kValid;
    case kValid:
        m_first = c;
        return false;
    default:
        return false;
    }
}

bool TVuzAut::ParseSuffix() {
    std::string c = SplitComponent();
    const bool last = m_status == kLastComponent;
    // A listed suffix keeps the status from SplitComponent, so the switch sees kLastComponent or
    // kValid for it.
    if (m_status != kDoubleComma && m_status != kTrailingComma && !InList(kSuffixes, c)) {
        if (InList(kTitles, c))
            m_status = last ? kSuffixIsTitleLast : kSuffixIsTitleMore;
        else
            m_status = kBadSuffix;
    }
    switch (m_status) {
    case kLastComponent:
        m_suffix = c;
        m_status = kValid;
        return true;
    // A title may stand where the suffix would be. In "Smith,John,M.D.,Ph.D." M.D. is stored as
    // the title here and ParseTitles appends ",Ph.D.".
    case kSuffixIsTitleMore:
        m_title = c;
        m_status = kValid;
        return false;
    case kSuffixIsTitleLast:
        m_title = c;
        m_status = kValid;
        return true;
    case kValid:
        m_suffix = c;
        return false;
    default:
        return false;
    }
}

bool TVuzAut::ParseTitles() {
    while (!m_rest.empty()) {
        // Set for each round, since SplitComponent detects a trailing comma only from kValid. The
        // last component empties m_rest and so ends the loop.
        m_status = kValid;
        std::string c = SplitComponent();
        if (m_status == kDoubleComma || m_status == kTrailingComma)
            return false;
        if (!InList(kTitles, c)) {
            m_status = kBadTitle;
            return false;
        }
        if (!m_title.empty())
            m_title += ",";
        m_title += c;
        m_status = kValid;
    }
    return true;
}

bool TVuzAut::Parse(const std::string &name) {
    Reset();
    m_rest = name;
    if (name.empty()) {
        m_status = kEmpty;
        return false;
    }
    // ParseLastName also answers true for a name without a comma, so the status must be tested as
    // well.
    bool done = !ParseLastName() || m_status == kNoComma;
    if (!done) {
        done = ParseFirstName();
        if (!done && m_status == kValid) {
            done = ParseSuffix();
            if (!done && m_status == kValid)
                ParseTitles();
        } else if (!done && (m_status == kSuffixMore || m_status == kTitleMore)) {
            m_status = kValid;
            ParseTitles();
        }
    }
    // Must come before the failure branch, which would empty the last name because 10001 is not
    // kValid.
    if (m_status == kNoComma)
        return true;
    if (m_status != kValid) {
        // Reset sets the status back to kValid, so the error code is saved first and restored
        // after the parts are emptied.
        const uint16_t keep = m_status;
        Reset();
        m_status = keep;
        return false;
    }
    return true;
}

bool TVuzAut::CheckAuthorName(const std::string &name, uint16_t &status) {
    // The "=" form is never parsed: "=Anything,,goes" gets status 0 in spite of its double comma.
    if (!name.empty() && name[0] == '=') {
        status = kValid;
        return true;
    }
    TVuzAut author(name);
    status = author.GetStatus();
    return status == kValid || status == kNoComma;
}
