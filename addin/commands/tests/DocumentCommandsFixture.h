// An in-memory document served by a library program that answers at once: numbers the
// citations it is asked to format, hands out the references "selected" in it, records
// exports and help requests. Dialogs are scripted stand-ins.
#pragma once

#include "AddinPrefs.h"
#include "CitationFieldCodes.h"
#include "CommandContext.h"
#include "CommandDialogs.h"
#include "CommandsFixture.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "FakeServer.h"
#include "FieldObjects.h"
#include "FormatBibliographyCommand.h"
#include "HostAccess.h"
#include "ProductIdentity.h"
#include "WordCommand.h"

#include <functional>

namespace penroost::test {

// Keeps its state in statics because the dispatcher is handed a factory and not an instance: a
// test sets the answers and reads what was recorded without ever holding the server.
class LibraryServer : public FakeServerBase {
public:
    void GetLibList(std::vector<std::u16string> &libraries) override { libraries = {u"Thesis.vld"}; }
    bool ValidateStyle(const std::u16string &style) override {
        return missingStyle.empty() || style != missingStyle;
    }
    void SetDelimiterPrefs(const std::u16string &left, const std::u16string &right) override {
        delimiters = left + right;
    }
    bool GetFigureLayout(const std::u16string &style, WT::FigureLayoutSpec &layout) override {
        figureStyles.push_back(style);
        startLayout = layout;
        return false; // this product has no figure layout
    }
    bool IsLibraryOpen() override { return libraryOpen; }
    // The count is what tests read as the program having been brought to the front; there is no
    // window to return.
    uint32_t GetMainWnd() override {
        ++raised;
        return 0;
    }
    void GetSelectedRefs(std::vector<WT::Citation> &out) override { out = selected; }
    // Makes up a record instead of looking one up. The author is the text before the first comma,
    // while year and number are fixed: "Marwick, 2019" gives Marwick, 2001, record 1. Without a
    // comma, find returns npos and the whole text becomes the author.
    bool ResolveUnformatted(const std::u16string &text, WT::Citation &citation, WT::IMDLSink *,
                            int) override {
        resolved.push_back(text);
        citation.Author = text.substr(0, text.find(u','));
        citation.Year = u"2001";
        citation.RecNum = u"1";
        return true;
    }
    void Help(int topic) override { helpTopics.push_back(topic); }
    void EditRefs(const std::vector<WT::Citation> &records) override { edited = records; }
    // The arguments are kept before the answer is given, so they can be read after a refused
    // export too.
    bool ExportToLibrary(int target, const std::u16string &path,
                         const std::vector<WT::Citation> &records) override {
        exportTarget = target;
        exportPath = path;
        exported = records;
        return exportSucceeds;
    }
    // The sink hears OnAbort or OnComplete before this call returns, so a test can check the
    // document straight after the press. The request is counted first, hence an aborted one counts
    // as well.
    void FormatBibliography(WT::FormatSpec &spec) override {
        ++requests;
        if (abortRequests) {
            spec.Sink->OnAbort();
            return;
        }
        // The local holder keeps the result alive until OnComplete has returned.
        auto result = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(NumberedResult(spec)));
        spec.Sink->OnComplete(result.Get());
    }

    // Statics outlive a test, so the fixture calls this in SetUp; otherwise records and switches
    // of one test would reach the next. A test that loops over cases has to clear what it checks
    // by itself, since SetUp runs once for the whole loop.
    static void Reset() {
        selected.clear();
        edited.clear();
        exported.clear();
        helpTopics.clear();
        resolved.clear();
        exportPath.clear();
        missingStyle.clear();
        delimiters.clear();
        figureStyles.clear();
        requests = raised = exportTarget = 0;
        libraryOpen = exportSucceeds = true;
        abortRequests = false;
    }
    static inline std::vector<WT::Citation> selected, edited, exported;
    static inline std::vector<int> helpTopics;
    static inline std::u16string exportPath, missingStyle, delimiters;
    static inline std::vector<std::u16string> figureStyles, resolved;
    static inline WT::FigureLayoutSpec startLayout;
    static inline int requests = 0, raised = 0, exportTarget = 0;
    static inline bool libraryOpen = true, exportSucceeds = true, abortRequests = false;

protected:
    ~LibraryServer() = default;
};

inline WT::IServer *NewLibraryServer() {
    return NewServer<LibraryServer>();
}

inline WT::Citation Record(const char16_t *author, const char16_t *year, const char16_t *recNum) {
    WT::Citation c;
    c.Author = author;
    c.Year = year;
    c.RecNum = recNum;
    return c;
}

inline WT::Citation NoteRecord(const char16_t *note) {
    WT::Citation c;
    c.Note = note;
    return c;
}

// Numbered from 1, so the position can be read off a record: Records(3) gives Author1 to Author3
// with RecNum 1 to 3.
inline std::vector<WT::Citation> Records(size_t n) {
    std::vector<WT::Citation> out;
    for (size_t i = 0; i < n; ++i) {
        const std::string k = std::to_string(i + 1);
        const std::u16string key(k.begin(), k.end());
        WT::Citation c;
        c.Author = u"Author" + key;
        c.Year = u"2000";
        c.RecNum = key;
        out.push_back(c);
    }
    return out;
}

// Scripted dialogs: each runs the function it was given.
struct ScriptedSearch : ICitationSearchDialog {
    // Must be set before a command runs the dialog: calling an empty std::function throws
    // std::bad_function_call.
    std::function<bool(const std::u16string &, size_t, std::vector<WT::Citation> &)> run;
    bool Run(const std::u16string &text, size_t group, std::vector<WT::Citation> &chosen) override {
        return run(text, group, chosen);
    }
};
struct ScriptedNote : INoteDialog {
    std::function<bool(std::u16string &)> run;
    bool Run(std::u16string &note) override { return run(note); }
};
struct ScriptedEdit : IEditCitationsDialog {
    std::function<bool(std::vector<EditCitationItem> &, int)> run;
    bool Run(std::vector<EditCitationItem> &items, int selected) override { return run(items, selected); }
};
struct ScriptedUnsaved : IRemoveFieldCodesDialogs {
    // Both questions are declined unless a test changes the answer, and the counters tell whether
    // they were asked at all.
    UnsavedChoice choice = UnsavedChoice::Cancel;
    int asked = 0;
    bool continueMaster = false;
    int masterAsked = 0;
    UnsavedChoice AskUnsaved() override {
        ++asked;
        return choice;
    }
    bool ConfirmMaster() override {
        ++masterAsked;
        return continueMaster;
    }
};
// The export dialog answering OK with its target and path; it keeps each mode it was run in.
struct ScriptedExport : IExportLibraryDialog {
    int target = 0;
    std::u16string path;
    std::vector<int> modes;
    bool Run(int mode, int &chosenTarget, std::u16string &chosenPath) override {
        modes.push_back(mode);
        chosenTarget = target;
        chosenPath = path;
        return true;
    }
};
// A scripted export dialog, set as the commands' only dialog.
inline std::shared_ptr<ScriptedExport> UseExportDialog(int target, std::u16string path) {
    // Shared with the caller, who can read the modes after the command or change the answer
    // between two presses.
    auto dialog = std::make_shared<ScriptedExport>();
    dialog->target = target;
    dialog->path = std::move(path);
    CommandDialogs dialogs;
    dialogs.exportLibrary = dialog;
    SetCommandDialogs(dialogs);
    return dialog;
}

// Runs commands against one in-memory application. Open has to come before Cite, Caret, Select and
// Find, which work on its document. A second Open replaces doc and object but leaves the earlier
// document in the application, so a test that still needs it must keep its own pointer.
class DocumentCommandsTest : public ThisProductCommandsTest {
protected:
    void SetUp() override {
        ThisProductCommandsTest::SetUp();
        LibraryServer::Reset();
        SetHostApplication(app);
        // Looks at the members at each call, so a document opened later in the test becomes the
        // active one without setting the source again. Before the first Open there is no document
        // and the answer is null.
        SetActiveDocumentSource([this]() -> std::shared_ptr<WTDocumentImp> {
            if (!object)
                return nullptr;
            if (copy && app->ActiveDocument() == copy->GetWordDocument())
                return copy;
            return object;
        });
        // Commands pause background work and resume it; the two counters let a test check that an
        // early return still resumes.
        SetBackgroundControl({[this](bool) { ++pauses; }, [this] { ++resumes; }});
    }
    // The callbacks capture this fixture, so they are taken away before it is destroyed. The base
    // class goes last, in reverse of SetUp.
    void TearDown() override {
        SetActiveDocumentSource({});
        SetBackgroundControl({});
        SetCommandDialogs({});
        SetHostApplication(nullptr);
        ThisProductCommandsTest::TearDown();
    }

    // A document with the text; the caret at its start.
    std::shared_ptr<wordproc::Document> Open(const std::u16string &text) {
        doc = app->GetDocuments()->Add();
        doc->Content()->InsertBefore(text);
        object = std::make_shared<WTDocumentImp>(app, doc);
        Caret(0);
        return doc;
    }
    // A citation field with the records at the position; the field's whole range.
    std::shared_ptr<wordproc::Field> Cite(int at, const std::vector<WT::Citation> &records) {
        // The range is empty, so the field goes between two characters and replaces no text.
        auto range = doc->GetRange(at, at);
        return object->InsertCitationField(*range, CStyledString(u"{cite}"), records);
    }
    void Caret(int at) { Select(at, at); }
    void Select(int start, int end) { doc->GetRange(start, end)->Select(); }
    // Gives -1 when the text is absent, from npos cast to int.
    int Find(const std::u16string &text) { return static_cast<int>(doc->Content()->Text().find(text)); }
    // One inner list for each citation field, in the order Next walks them; the predicate passes
    // over other fields. The lists are copies, so call this again after a command to see its
    // effect.
    std::vector<std::vector<WT::Citation>> Groups(WTDocumentImp &document) {
        std::vector<std::vector<WT::Citation>> out;
        for (auto c = document.GetFirstCitation(&WTDocumentImp::IsCitationField); c; c = c->Next()) {
            out.emplace_back();
            c->GetCitations(out.back());
        }
        return out;
    }
    void Press(CommandAction action) { DispatchCommand(&NewLibraryServer, action); }

    std::shared_ptr<wordproc::Application> app = wordproc::CreateFileApplication();
    std::shared_ptr<wordproc::Document> doc;
    std::shared_ptr<WTDocumentImp> object, copy;
    int pauses = 0, resumes = 0;
};

} // namespace penroost::test
