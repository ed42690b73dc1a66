// The document of the file host: the shared content model, the package it was read from,
// and the object-model classes handed out over it.
#pragma once

#include "Docx.h"
#include "TextModel.h"

#include <memory>

namespace wordproc {

class FileApplication;

// Must be owned by a shared_ptr: the application calls shared_from_this on it when closing. The
// application's documents list is one owner, and callers holding a returned document are others.
class FileDocument : public Document, public std::enable_shared_from_this<FileDocument> {
public:
    // An empty path stands for a document with no file yet, as Add and AddCopy create it.
    FileDocument(FileApplication *app, std::u16string name, std::string path);
    ~FileDocument() override;

    // Public because the collection loads a package straight into it and sets its onChange
    // callback and changed flag.
    Model model;
    DocxSourcePtr source; // none for a document made in memory
    // Set on each remaining document when the application is destroyed; AddCopy refuses a source
    // that has it set.
    bool closed = false;

    std::u16string Name() const override { return m_name; }
    std::u16string FullName() const override;
    std::shared_ptr<Variables> GetVariables() override;
    std::shared_ptr<Fields> GetFields() override;
    std::shared_ptr<StoryRanges> GetStoryRanges() override;
    std::shared_ptr<Range> Content() override;
    std::shared_ptr<Range> GetRange(int start, int end) override;
    std::shared_ptr<Range> Selection() override;
    std::shared_ptr<Notes> Footnotes() override;
    std::shared_ptr<Notes> Endnotes() override;
    std::shared_ptr<Notes> Comments() override;
    std::shared_ptr<Bookmarks> GetBookmarks() override;
    std::shared_ptr<Range> AddTextFrame(const Range &anchor, const std::u16string &text) override;
    std::shared_ptr<Field> AddHyperlink(const Range &anchor, const std::u16string &address) override;
    Font StyleFont(const std::u16string &styleName) const override;
    std::u16string AttachedTemplate() const override { return model.attachedTemplate; }
    bool IsMasterDocument() const override { return model.masterDocument; }
    void SetAttachedTemplate(const std::u16string &name) override { model.attachedTemplate = name; }
    // The model holds twentieths of a point, the object model gives points: 9360 becomes 468.
    double PageTextWidth() const override { return model.pageTextWidth / 20.0; }
    std::vector<Source> Sources() const override { return model.sources; }
    void AddSource(const std::u16string &tag, const std::string &xml) override;
    std::u16string BuiltinStyleName(int style) const override;
    void UpdateTablesOfFigures() override;
    void Save() override;
    void SaveAs(const std::string &path) override;
    void Close() override;
    // Derived from the model's flag, with no state of its own: Open clears that flag, and AddCopy
    // sets it on the new copy.
    bool Saved() const override { return !model.changed; }
    void Activate() override;

    void SetSelection(Story &story, int start, int end);
    FileApplication *App() const { return m_app; }
    void CheckOpen() const;

private:
    // Not owning: the application owns its documents, so a shared_ptr here would form a cycle. It
    // must not be followed once the application is gone.
    FileApplication *m_app;
    std::u16string m_name;
    std::string m_path;
    Story *m_selectionStory = nullptr;
    std::shared_ptr<LiveRange> m_selection;
};

std::shared_ptr<Range> MakeRange(const std::shared_ptr<FileDocument> &doc, Story &story, int start, int end);
std::shared_ptr<Field> MakeField(const std::shared_ptr<FileDocument> &doc, Story &story, uint32_t id);
std::shared_ptr<Fields> MakeFields(const std::shared_ptr<FileDocument> &doc, Story &story, int start,
                                   int end);

// The range object of this host, for the classes that need its story.
class ModelRange;
ModelRange *AsModelRange(const Range &r);
Story &StoryOf(const Range &r);
FileDocument &DocumentOf(const Range &r);

} // namespace wordproc
