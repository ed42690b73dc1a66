// The document cache: one document object per open word-processor document, handed out
// for as long as that document is open. Entries are keyed by the identity of the host's
// document object (its shared owner, which no other document can take over while the entry
// holds it) and checked on every lookup: an entry whose document the host no longer knows
// is dropped, reported closed, and replaced by a fresh object, so a document never
// inherits the state of one that was closed.
#pragma once

#include "DocumentObject.h"

#include <functional>
#include <map>
#include <memory>

namespace penroost {

class DocumentCache {
public:
    // Told the identity of each closed document whose entry is dropped (the value sent
    // as the document's identity in format requests).
    using ClosedSink = std::function<void(uint64_t documentId)>;

    explicit DocumentCache(std::shared_ptr<wordproc::Application> app, ClosedSink onClosed = {})
        : m_app(std::move(app)), m_onClosed(std::move(onClosed)) {}

    // None when the host has no active document.
    std::shared_ptr<WTDocumentImp> GetActiveDocument();
    // Throws the host's error for a name of no open document.
    std::shared_ptr<WTDocumentImp> GetDocumentByName(const std::u16string &name);
    std::shared_ptr<WTDocumentImp> GetDocumentObject(const std::shared_ptr<wordproc::Document> &doc);
    // On a change of the active document: drops the entries of closed documents. Answers
    // whether the active document (if any) should run instant formatting, none when the
    // active document did not change or there is none.
    std::optional<bool> PurgeClosedDocuments();
    size_t Size() const { return m_map.size(); }
    void Clear() { m_map.clear(); }

    // The identity a document is known by outside the add-in.
    static uint64_t DocumentId(const wordproc::Document &doc) { return reinterpret_cast<uintptr_t>(&doc); }

private:
    using Key = std::weak_ptr<wordproc::Document>;
    void Drop(std::map<Key, std::shared_ptr<WTDocumentImp>, std::owner_less<Key>>::iterator it);

    std::shared_ptr<wordproc::Application> m_app;
    ClosedSink m_onClosed;
    std::map<Key, std::shared_ptr<WTDocumentImp>, std::owner_less<Key>> m_map;
    ActiveDocumentWatch m_watch;
};

} // namespace penroost
