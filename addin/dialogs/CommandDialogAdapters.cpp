#include "CommandDialogAdapters.h"

#include "CitationDialogRunners.h"
#include "DocumentSink.h"
#include "FormatBibliographyCommand.h"

namespace penroost {
namespace {

// The search dialogs read the document's own records (a traveling library) through a sink
// over the command's document.
WT::TCounted<WT::IMDLSink> CommandDocumentSink() {
    std::shared_ptr<WTDocumentImp> document = CommandDocument();
    return document ? CreateDocumentSink(std::move(document)) : WT::TCounted<WT::IMDLSink>();
}

class CitationSearch final : public ICitationSearchDialog {
public:
    bool Run(const std::u16string &searchText, size_t groupCount, std::vector<WT::Citation> &chosen) override {
        auto sink = CommandDocumentSink();
        return RunFindCitationsDialog(static_cast<int>(groupCount), searchText, sink.Get(), chosen);
    }
};

class FigureSearch final : public IFigureSearchDialog {
public:
    bool Run(const std::u16string &searchText, std::vector<WT::Figure> &chosen) override {
        auto sink = CommandDocumentSink();
        return RunFindFiguresDialog(searchText, sink.Get(), chosen);
    }
};

class NoteDialog final : public INoteDialog {
public:
    bool Run(std::u16string &note) override { return RunInsertNoteDialog(note); }
};

class EditCitations final : public IEditCitationsDialog {
public:
    bool Run(std::vector<EditCitationItem> &items, int selected) override {
        return RunEditCitationsDialog(selected, items);
    }
};

} // namespace

CommandDialogs MakeCommandDialogs() {
    CommandDialogs dialogs;
    dialogs.citationSearch = std::make_shared<CitationSearch>();
    dialogs.figureSearch = std::make_shared<FigureSearch>();
    dialogs.note = std::make_shared<NoteDialog>();
    dialogs.editCitations = std::make_shared<EditCitations>();
    return dialogs;
}

} // namespace penroost
