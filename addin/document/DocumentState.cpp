// What the add-in keeps between commands for one document: the temporary citations the
// person chose to skip and whether instant formatting is suspended.
#include "DocumentObject.h"

#include "AddinPrefs.h"

#include <algorithm>

namespace penroost {

void DocumentState::AddSkippedCitation(const std::u16string &text) {
    m_skipped.insert(std::lower_bound(m_skipped.begin(), m_skipped.end(), text), text);
}

bool DocumentState::IsSkippedCitation(const std::u16string &text) const {
    return std::binary_search(m_skipped.begin(), m_skipped.end(), text);
}

bool DocumentState::IsInstantFormattingSuspended() const {
    return m_suspended != 0 || GetActiveApplication() == kSiblingWeb;
}

} // namespace penroost
