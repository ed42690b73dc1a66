// The application and document collection of the file host.
#include "FileApplication.h"
#include "FileDocument.h"
#include "TextModel.h"
#include "VlCodePage.h"

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace wordproc {

namespace {

// Holds the application through a shared_ptr, so a collection kept from GetDocuments stays usable
// after its caller drops the application. It has no list of its own: each call goes to the
// application's documents, so a collection fetched earlier sees documents added or closed since.
class FileDocuments : public Documents {
public:
    explicit FileDocuments(std::shared_ptr<FileApplication> app) : m_app(std::move(app)) {}
    int Count() const override { return static_cast<int>(m_app->documents.size()); }
    std::shared_ptr<Document> Item(int index) const override {
        // Indexes count from 1: Item(1) is documents[0], while 0 and Count() + 1 throw.
        if (index < 1 || index > Count())
            throw WordError(kErrNoMember, "the collection has no document " + std::to_string(index));
        return m_app->documents[index - 1];
    }
    std::shared_ptr<Document> Item(const std::u16string &name) const override {
        // Documents are held in the order they were added, so of two with the same name the
        // earlier one is returned.
        for (const auto &d : m_app->documents)
            if (d->Name() == name || d->FullName() == name)
                return d;
        throw WordError(kErrNoMember, "no open document has that name");
    }
    std::shared_ptr<Document> Add() override {
        // The counter is not wound back on a close: with Document1 closed, the next new document
        // is Document2. The name is plain ASCII, so widening it char by char is enough.
        const std::string n = "Document" + std::to_string(m_app->nextNewNumber++);
        auto doc = std::make_shared<FileDocument>(m_app.get(), std::u16string(n.begin(), n.end()), "");
        return m_app->AddDocument(doc, false);
    }
    std::shared_ptr<Document> Open(const std::string &path) override {
        const std::u16string name = vl::os::Utf8ToWide(std::filesystem::path(path).filename().string());
        auto doc = Read(name, path, path);
        // A document just read counts as saved, whatever the loading did to the flag. It is
        // cleared before AddDocument so that listeners told of the opening already see Saved() as
        // true.
        doc->model.changed = false;
        return m_app->AddDocument(doc, true);
    }

    std::shared_ptr<Document> AddCopy(const Document &source) override {
        const auto *from = dynamic_cast<const FileDocument *>(&source);
        if (!from || from->closed)
            throw WordError(kErrInvalidArg, "not an open document of this host");
        // The package as the source would be saved now, read back as a new document; the
        // source's own path and saved state stay as they were.
        const std::filesystem::path temp =
            std::filesystem::temp_directory_path() /
            ("wordproc-copy-" + std::to_string(::getpid()) + "-" + std::to_string(m_app->nextNewNumber) + ".docx");
        auto &model = const_cast<FileDocument *>(from)->model;
        const bool changed = model.changed;
        // The temporary file name above used this number before the increment, so copies made by
        // one process get different files; the process id keeps two processes apart.
        const std::string n = "Document" + std::to_string(m_app->nextNewNumber++);
        std::shared_ptr<FileDocument> doc;
        try {
            WriteDocx(temp.string(), model, from->source.get());
            model.changed = changed;
            doc = Read(std::u16string(n.begin(), n.end()), "", temp.string());
        } catch (...) {
            model.changed = changed;
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            throw;
        }
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        doc->model.changed = true; // never saved
        return m_app->AddDocument(doc, false);
    }

private:
    // A document named `name` with the file path `path`, its content read from `from`.
    std::shared_ptr<FileDocument> Read(const std::u16string &name, const std::string &path, const std::string &from) {
        auto doc = std::make_shared<FileDocument>(m_app.get(), name, path);
        // Silent while loading: a content event now would tell listeners of a document that is not
        // yet in the collection. The callback is set once the content is in place.
        doc->model.onChange = nullptr;
        doc->model.Main().cells.clear();
        doc->source = ReadDocx(from, doc->model);
        // Raw pointers, because the document owns the model and the model owns this callback: a
        // shared_ptr to the document captured here would keep it alive through itself.
        FileDocument *raw = doc.get();
        FileApplication *app = m_app.get();
        doc->model.onChange = [raw, app] { app->FireContentChange(*raw); };
        return doc;
    }

    std::shared_ptr<FileApplication> m_app;
};

} // namespace

FileApplication::~FileApplication() {
    // Callers may still hold these documents when the application goes, and their pointer back to
    // it is raw.
    for (auto &d : documents)
        d->closed = true;
}

template <class F> void FileApplication::Fire(F f) {
    // A listener may add or remove listeners while it is told.
    const auto listeners = m_listeners;
    // The copy also shares ownership of each listener, so one that removes itself inside f lives
    // until the round ends. A listener removed during the round is still told; one added waits for
    // the next event.
    for (const auto &l : listeners)
        f(*l);
}

std::optional<std::u16string> FileApplication::EmptyFieldCode(int type) const {
    return EmptyFieldCodeOfType(type);
}

std::shared_ptr<Documents> FileApplication::GetDocuments() {
    return std::make_shared<FileDocuments>(shared_from_this());
}

std::shared_ptr<Document> FileApplication::ActiveDocument() {
    // The search turns the raw m_active into the shared_ptr that owns the document. With no active
    // document it is null, matches nothing, and the call throws.
    for (const auto &d : documents)
        if (d.get() == m_active)
            return d;
    throw WordError(kErrNoMember, "no document is open");
}

bool FileApplication::IsObjectValid(const Document &document) const {
    return std::any_of(documents.begin(), documents.end(),
                       [&](const auto &d) { return d.get() == &document; });
}

void FileApplication::AddEvents(std::shared_ptr<DocumentEvents> listener) {
    // Duplicates are kept: a listener added twice is told twice, and one RemoveEvents call drops
    // both entries.
    m_listeners.push_back(std::move(listener));
}

void FileApplication::RemoveEvents(const DocumentEvents *listener) {
    std::erase_if(m_listeners, [&](const auto &l) { return l.get() == listener; });
}

std::shared_ptr<FileDocument> FileApplication::AddDocument(std::shared_ptr<FileDocument> doc, bool opened) {
    // The document joins the collection before the event, so a listener can find it there.
    // ActiveDocument still gives the previous one at that moment; SetActive then switches and
    // fires DocumentChange.
    documents.push_back(doc);
    Fire([&](DocumentEvents &l) { opened ? l.DocumentOpen(*doc) : l.NewDocument(*doc); });
    SetActive(*doc);
    return doc;
}

void FileApplication::SetActive(FileDocument &doc) {
    if (m_active == &doc)
        return;
    m_active = &doc;
    Fire([](DocumentEvents &l) { l.DocumentChange(); });
}

void FileApplication::CloseDocument(FileDocument &doc) {
    // Fired while the document is still in the collection and still valid to IsObjectValid.
    Fire([&](DocumentEvents &l) { l.DocumentBeforeClose(doc); });
    // The collection may hold the last reference; without this one the erase could destroy doc,
    // which is still used below.
    auto keep = doc.shared_from_this();
    std::erase_if(documents, [&](const auto &d) { return d.get() == &doc; });
    if (m_active == &doc) {
        // The most recently added of the remaining documents takes over. After the last close
        // m_active is null, and DocumentChange is fired all the same.
        m_active = documents.empty() ? nullptr : documents.back().get();
        Fire([](DocumentEvents &l) { l.DocumentChange(); });
    }
}

void FileApplication::FireContentChange(Document &doc) {
    Fire([&](DocumentEvents &l) { l.ContentChange(doc); });
}
void FileApplication::FireBeforeSave(Document &doc) {
    Fire([&](DocumentEvents &l) { l.DocumentBeforeSave(doc); });
}
void FileApplication::FireSelectionChange(Range &r) {
    Fire([&](DocumentEvents &l) { l.WindowSelectionChange(r); });
}

std::shared_ptr<Application> CreateFileApplication() {
    return std::make_shared<FileApplication>();
}

} // namespace wordproc
