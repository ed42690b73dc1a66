// The person's selection kept while the add-in writes into the document.
#include "DocumentObject.h"

namespace penroost {

CSelectionInfo CurrentSelectionInfo(WTDocumentImp &doc) {
    CSelectionInfo info;
    auto sel = doc.GetSelection();
    info.insertionPoint = sel && sel->Start() == sel->End();
    return info;
}

KeptSelection::KeptSelection(WTDocumentImp &doc) : m_doc(doc) {
    try {
        if (auto sel = doc.GetSelection())
            m_at = sel->Duplicate();
    } catch (const wordproc::WordError &) {
        m_at.reset(); // no selection to keep (no window)
    }
}

KeptSelection::~KeptSelection() {
    if (!m_at)
        return;
    try {
        auto now = m_doc.GetSelection();
        if (now && now->StoryType() == m_at->StoryType() && now->Start() == m_at->Start() &&
            now->End() == m_at->End())
            return;
        m_at->Select();
    } catch (const wordproc::WordError &) {
        // the document went away meanwhile: nothing to put back
    }
}

} // namespace penroost
