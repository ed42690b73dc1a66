// The application of the file host: its documents, the active one, and the listeners of
// document events.
#pragma once

#include "WordModel.h"

#include <memory>
#include <vector>

namespace wordproc {

class FileDocument;

class FileApplication : public Application, public std::enable_shared_from_this<FileApplication> {
public:
    ~FileApplication() override;
    std::u16string Version() const override { return m_version; }
    // The keyword this host writes itself, between blanks.
    std::optional<std::u16string> EmptyFieldCode(int type) const override;
    void SetVersion(const std::u16string &version) override { m_version = version; }
    std::shared_ptr<Documents> GetDocuments() override;
    std::shared_ptr<Document> ActiveDocument() override;
    bool IsObjectValid(const Document &document) const override;
    void AddEvents(std::shared_ptr<DocumentEvents> listener) override;
    void RemoveEvents(const DocumentEvents *listener) override;
    Options &GetOptions() override { return m_options; }

    // Used by the documents and the collection.
    std::vector<std::shared_ptr<FileDocument>> documents;
    std::shared_ptr<FileDocument> AddDocument(std::shared_ptr<FileDocument> doc, bool opened);
    void SetActive(FileDocument &doc);
    void CloseDocument(FileDocument &doc);
    void FireContentChange(Document &doc);
    void FireBeforeSave(Document &doc);
    void FireSelectionChange(Range &r);
    int nextNewNumber = 1;

private:
    template <class F> void Fire(F f);
    std::u16string m_version = u"12.0";
    Options m_options;
    FileDocument *m_active = nullptr;
    std::vector<std::shared_ptr<DocumentEvents>> m_listeners;
};

} // namespace wordproc
