#include "CommandDialogAdapters.h"

#include "CitationDialogRunners.h"
#include "CommandContext.h"
#include "DocumentSink.h"
#include "FormatDialogs.h"
#include "LibraryDialogs.h"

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
    bool Run(const std::u16string &searchText, size_t groupCount,
             std::vector<WT::Citation> &chosen) override {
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

// The library the document's records go into. The commands count the traveling library's
// import as 0 and its export as 1; the dialog titles its mode 0 "Export Traveling Library"
// and mode 1 "Import Traveling Library", so those two are swapped for the dialog to name the
// command the user gave. The target is the dialog's result kind, as the server takes it.
class ExportLibrary final : public IExportLibraryDialog {
public:
    bool Run(int mode, int &target, std::u16string &libraryPath) override {
        const int shown = mode == 0 ? 1 : mode == 1 ? 0 : mode;
        CExportMdlDlg dlg(shown);
        if (dlg.DoModal() != IDOK)
            return false;
        target = static_cast<int>(dlg.m_resultKind);
        libraryPath = dlg.m_resultPath;
        return true;
    }
};

class RemoveFieldCodesQuestions final : public IRemoveFieldCodesDialogs {
public:
    bool ConfirmMaster() override {
        CRemoveFieldCodes_Master dlg;
        return dlg.DoModal() == IDOK;
    }
    UnsavedChoice AskUnsaved() override {
        CFieldCodesUnsavedDlg dlg;
        switch (dlg.DoModal()) {
        case CFieldCodesUnsavedDlg::kYes:
            return UnsavedChoice::Save;
        case CFieldCodesUnsavedDlg::kContinue:
            return UnsavedChoice::Continue;
        default:
            return UnsavedChoice::Cancel;
        }
    }
};

class InstantFormatting final : public IInstantFormattingDialog {
public:
    bool Run(WT::InstantFormatSpec &spec) override {
        CInstantFormattingDlg dlg;
        dlg.m_enabled = spec.Enabled;
        dlg.m_scanUnformatted = spec.ScanUnformatted;
        dlg.m_scanChanges = spec.ScanChanges;
        if (dlg.DoModal() != IDOK)
            return false;
        spec.Enabled = dlg.m_enabled;
        spec.ScanUnformatted = dlg.m_scanUnformatted;
        spec.ScanChanges = dlg.m_scanChanges;
        return true;
    }
};

} // namespace

CommandDialogs MakeCommandDialogs() {
    CommandDialogs dialogs;
    dialogs.citationSearch = std::make_shared<CitationSearch>();
    dialogs.figureSearch = std::make_shared<FigureSearch>();
    dialogs.note = std::make_shared<NoteDialog>();
    dialogs.editCitations = std::make_shared<EditCitations>();
    dialogs.exportLibrary = std::make_shared<ExportLibrary>();
    dialogs.removeFieldCodes = std::make_shared<RemoveFieldCodesQuestions>();
    dialogs.instantFormatting = std::make_shared<InstantFormatting>();
    return dialogs;
}

} // namespace penroost
