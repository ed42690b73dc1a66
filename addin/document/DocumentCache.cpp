/*
 * Maps host documents to their document objects. Lookups by name and for the active document both
 * end in GetDocumentObject, which checks the entry it finds before handing it out.
 * PurgeClosedDocuments sweeps the remaining entries, and both paths remove through Drop.
 */
#include "DocumentCache.h"

namespace penroost {

using namespace wordproc;

void DocumentCache::Drop(decltype(m_map)::iterator it) {
    // Read before the erase, which may free the document object; the sink runs once the entry is
    // gone.
    const uint64_t id = DocumentId(it->second->PeekWordDocument());
    m_map.erase(it);
    if (m_onClosed)
        m_onClosed(id);
}

std::shared_ptr<WTDocumentImp> DocumentCache::GetActiveDocument() {
    std::shared_ptr<Document> doc;
    try {
        doc = m_app->ActiveDocument();
    } catch (const WordError &) {
        return nullptr;
    }
    return doc ? GetDocumentObject(doc) : nullptr;
}

std::shared_ptr<WTDocumentImp> DocumentCache::GetDocumentByName(const std::u16string &name) {
    return GetDocumentObject(m_app->GetDocuments()->Item(name));
}

std::shared_ptr<WTDocumentImp> DocumentCache::GetDocumentObject(const std::shared_ptr<Document> &doc) {
    if (!doc)
        throw WordError(kErrPointer, "no document");
    auto it = m_map.find(doc);
    if (it != m_map.end()) {
        if (it->second->GetWordDocument() == doc && m_app->IsObjectValid(*doc))
            return it->second;
        Drop(it); // the document was closed: its state goes with it
    }
    auto obj = std::make_shared<WTDocumentImp>(m_app, doc);
    m_map.emplace(doc, obj);
    return obj;
}

std::optional<bool> DocumentCache::PurgeClosedDocuments() {
    if (!m_watch.Update(*m_app))
        return std::nullopt;
    for (auto it = m_map.begin(); it != m_map.end();) {
        // Taken before Drop, because the erase invalidates the iterator of the erased entry and no
        // other.
        auto next = std::next(it);
        if (!m_app->IsObjectValid(it->second->PeekWordDocument()))
            Drop(it);
        it = next;
    }
    // This lookup also creates the active document's entry when it has none yet.
    auto active = GetActiveDocument();
    if (!active)
        return std::nullopt;
    return active->ShouldRunInstantFormatting();
}

} // namespace penroost
