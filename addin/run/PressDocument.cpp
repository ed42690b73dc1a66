/*
 * Runs one add-in command in this process on a document opened for it, with scripted objects
 * answering where a user would. PressOnDocument checks the name and the arguments before it opens
 * a host, then builds a PressScope, opens the document and lets Place set the selection. Only then
 * does it register the active-document source, the dialogs and the prompts, run the export and
 * save the result. The scripted classes get their answers from PressArgs. PressScope's destructor
 * clears the sources, dialogs and host again, while PressOnDocument puts the prompts back itself.
 */
#include "PressDocument.h"

#include "FormatCommand.h"

#include "AddinPrefs.h"
#include "ComRuntime.h"
#include "CommandContext.h"
#include "CommandDialogs.h"
#include "CommandTable.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "FormatBibliographyCommand.h"
#include "HostAccess.h"
#include "LayoutSpec.h"
#include "LinkText.h"
#include "ProductIdentity.h"
#include "VLServerWrapper.h"
#include "VlCodePage.h"
#include "WordModel.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <deque>
#include <set>

namespace penroost {

namespace {

struct PressArgs {
    std::string input, output;
    std::string at, select;
    // -1 means that --pos was not given; Parse refuses a negative value from the command line.
    int pos = -1;
    std::deque<std::string> answers;
    std::string note, unsaved, library;
    std::string instant;
    std::string writer; // "HOST:PORT" of a running Writer, else the file backend
    bool hasNote = false, editOk = false;
    // Zero-based row indexes, one less than the numbers given to --drop; a row named twice counts
    // once.
    std::set<size_t> drops;
};

// An option that takes a value is matched only when another argument follows, so a trailing --at
// falls through to the last branch and is refused. The value is taken as it stands, even when it
// begins with a dash. The first bare word is the input; a second one is an error.
bool Parse(const std::vector<std::string> &args, PressArgs &p, std::ostream &err) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "-o" && hasValue) {
            p.output = args[++i];
        } else if (a == "--at" && hasValue) {
            p.at = args[++i];
        } else if (a == "--select" && hasValue) {
            p.select = args[++i];
        } else if (a == "--pos" && hasValue) {
            // Text that std::stoi cannot read, or a number outside int's range, becomes -2 and so
            // meets the same refusal as a negative position.
            try {
                p.pos = std::stoi(args[++i]);
            } catch (const std::exception &) {
                p.pos = -2;
            }
            if (p.pos < 0) {
                err << "penroost-run: press: --pos needs a position from 0\n";
                return false;
            }
        } else if (a == "--writer" && hasValue) {
            p.writer = args[++i];
        } else if (a == "--answer" && hasValue) {
            p.answers.push_back(args[++i]);
        } else if (a == "--note" && hasValue) {
            p.note = args[++i];
            p.hasNote = true;
        } else if (a == "--unsaved" && hasValue) {
            p.unsaved = args[++i];
        } else if (a == "--instant" && hasValue) {
            p.instant = args[++i];
            if (p.instant != "on" && p.instant != "off") {
                err << "penroost-run: press: --instant takes on or off\n";
                return false;
            }
        } else if (a == "--library" && hasValue) {
            p.library = args[++i];
        } else if (a == "--drop" && hasValue) {
            const std::string &n = args[++i];
            // The digits-only test has to come before std::stoul, which would accept -1 and wrap
            // it to a huge number. The row is stored zero-based: --drop 3 keeps 2, and 0 is
            // refused because no index belongs to it.
            if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || std::stoul(n) == 0) {
                err << "penroost-run: press: --drop needs a row number from 1\n";
                return false;
            }
            p.drops.insert(std::stoul(n) - 1);
        } else if (a == "--edit-ok") {
            p.editOk = true;
        } else if (!a.empty() && a[0] != '-' && p.input.empty()) {
            p.input = a;
        } else {
            err << "penroost-run: press: unexpected argument '" << a << "'\n";
            return false;
        }
    }
    if (p.input.empty() || p.output.empty()) {
        err << "penroost-run: press NAME IN.docx needs -o OUT.docx\n";
        return false;
    }
    return true;
}

// Message boxes printed and answered from the script; files and dialogs are refused.
class ScriptPrompts : public UiDefaultPrompts {
public:
    ScriptPrompts(std::deque<std::string> answers, std::ostream &out)
        : m_answers(std::move(answers)), m_out(out) {}
    int MessageBox(const UiMessageBoxRequest &req) override {
        // The low four bits of a message box type hold its button set, the higher ones its icon
        // and flags: 0x24, a question with Yes and No, gives 4, which is MB_YESNO.
        const int answer = Answer(req.type & 0xF);
        m_out << "message: " << vl::os::WideToUtf8(link::FromAnsi(req.text)) << " -> " << Name(answer)
              << "\n";
        return answer;
    }

    UiFileAnswer ChooseFile(const UiFileRequest &req) override {
        m_out << "file chooser: " << req.title << " -> cancel\n";
        return {};
    }

private:
    // Uses up the answers in order, one per box. Once they run out, Yes/No and Yes/No/Cancel boxes
    // get yes and others get ok. A word other than yes, no or cancel also counts as ok.
    int Answer(UINT buttons) {
        const int first = buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
        if (m_answers.empty())
            return first;
        const std::string a = m_answers.front();
        m_answers.pop_front();
        if (a == "yes")
            return IDYES;
        if (a == "no")
            return IDNO;
        if (a == "cancel")
            return IDCANCEL;
        return IDOK;
    }
    static const char *Name(int answer) {
        switch (answer) {
        case IDYES:
            return "yes";
        case IDNO:
            return "no";
        case IDCANCEL:
            return "cancel";
        default:
            return "ok";
        }
    }
    std::deque<std::string> m_answers;
    std::ostream &m_out;
};

struct NoteAnswer : INoteDialog {
    std::u16string text;
    bool ok = false;
    // The text is handed over either way; the return value alone separates OK from Cancel.
    bool Run(std::u16string &note) override {
        note = text;
        return ok;
    }
};

struct UnsavedAnswer : IRemoveFieldCodesDialogs {
    UnsavedChoice choice = UnsavedChoice::Cancel;
    UnsavedChoice AskUnsaved() override { return choice; }
};

struct ExportAnswer : IExportLibraryDialog {
    std::u16string path;
    bool Run(int, int &target, std::u16string &libraryPath) override {
        target = 1;
        libraryPath = path;
        // An empty path, which is what remains without --library, makes this a Cancel.
        return !path.empty();
    }
};

// The instant-formatting dialog: OK with every switch on or off, or (no answer) Cancel.
struct InstantAnswer : IInstantFormattingDialog {
    std::string answer;
    std::ostream *out = nullptr;
    bool Run(WT::InstantFormatSpec &spec) override {
        *out << "instant formatting dialog: enabled " << spec.Enabled << " unformatted "
             << spec.ScanUnformatted << " changes " << spec.ScanChanges << " -> "
             << (answer.empty() ? "cancel" : answer) << "\n";
        if (answer.empty())
            return false;
        // Parse lets only on, off or nothing through, and nothing has returned above, so what is
        // not on here is off.
        const int32_t on = answer == "on" ? 1 : 0;
        spec = {on, on, on};
        return true;
    }
};

struct EditAnswer : IEditCitationsDialog {
    std::set<size_t> drops;
    bool ok = false;
    std::ostream *out = nullptr;
    // Prints the rows before removing any, numbered from 1 so that the output shows the numbers
    // --drop takes. An index past the last row matches nothing and is ignored.
    bool Run(std::vector<EditCitationItem> &items, int selected) override {
        for (size_t i = 0; i < items.size(); ++i)
            *out << "row " << i + 1 << (static_cast<int>(i) == selected ? " (selected)" : "") << " field "
                 << items[i].field + 1 << " group " << items[i].group + 1 << ": "
                 << vl::os::WideToUtf8(items[i].citation.Note.empty() ? items[i].citation.Author
                                                                      : u"note " + items[i].citation.Note)
                 << " | " << vl::os::WideToUtf8(items[i].context) << "\n";
        // The rows to keep go into a new list because drops holds indexes into the list as it
        // arrived. With rows A, B, C and drops 0 and 1, erasing in place would move C to index 1
        // after the first step and leave B instead of C.
        std::vector<EditCitationItem> kept;
        for (size_t i = 0; i < items.size(); ++i)
            if (!drops.count(i))
                kept.push_back(items[i]);
        items = std::move(kept);
        return ok;
    }
};

// Places the caret or the selection; false when the text is not in the main text.
bool Place(wordproc::Document &doc, const PressArgs &p, std::ostream &err) {
    // --at wins over --select, and either wins over --pos. With none of them start and end stay 0,
    // which puts the caret at the start of the text.
    const std::u16string text = doc.Content()->Text();
    int start = 0, end = 0;
    if (!p.at.empty() || !p.select.empty()) {
        const std::u16string needle = vl::os::Utf8ToWide(p.at.empty() ? p.select : p.at);
        const size_t found = text.find(needle);
        if (found == std::u16string::npos) {
            err << "penroost-run: press: '" << (p.at.empty() ? p.select : p.at)
                << "' is not in the document\n";
            return false;
        }
        // Positions count UTF-16 units. In "alpha beta", --at alpha gives 5 to 5, a caret behind
        // the match, and --select beta gives 6 to 10, the match itself.
        start = static_cast<int>(found + (p.at.empty() ? 0 : needle.size()));
        end = static_cast<int>(found + needle.size());
    } else if (p.pos >= 0) {
        // A position equal to the text's length is accepted; only larger ones are refused.
        if (p.pos > static_cast<int>(text.size())) {
            err << "penroost-run: press: position " << p.pos << " is past the end of the main text\n";
            return false;
        }
        start = end = p.pos;
    }
    doc.GetRange(start, end)->Select();
    return true;
}

// The runtime, the host and the commands for one press; all undone at the end.
struct PressScope {
    PressScope(std::shared_ptr<wordproc::Application> app, std::ostream &err) : active(kThisProduct) {
        // A failure does not stop the constructor: hr is kept, and PressOnDocument tests it once
        // the scope exists.
        hr = vlcom::ComInitialize();
        link::SetErrorReporter(
            [&err](const std::string &message) { err << "penroost-run: " << message << "\n"; });
        // Nobody is there to ask, so each conversion question is answered with no.
        SetConvertPrompt([](const std::u16string &) { return static_cast<int>(kAnswerNo); });
        SetHostApplication(std::move(app));
        InstallFormatCommands();
        InstallDocumentCommands();
        // A style's own layout values come from the main program, as the format pass asks them.
        defaults = WT::TCounted<WT::IServer>::Adopt(CreateVLServerWrapper());
        // The cast relies on CreateVLServerWrapper returning a CVLServerWrapper. The lambda below
        // keeps this bare pointer and holds no reference of its own, so defaults must outlive it.
        auto *wrapper = static_cast<CVLServerWrapper *>(defaults.Get());
        SetLayoutDefaultsSource([wrapper](const std::u16string &style, WT::LayoutSpec &layout) {
            wrapper->GetLayoutDefaults(style, layout);
        });
    }
    ~PressScope() {
        // The order matters. The layout source goes first because it holds the bare pointer into
        // defaults, and defaults is released while the automation runtime is still up, which is
        // why ComUninitialize comes last.
        SetLayoutDefaultsSource({});
        SetActiveLayoutSource({});
        defaults.Reset();
        SetCommandDialogs({});
        SetActiveDocumentSource({});
        SetHostApplication(nullptr);
        SetConvertPrompt({});
        link::SetErrorReporter({});
        vlcom::ComUninitialize();
    }
    ScopedActiveApplication active;
    vlcom::HRESULT hr;
    WT::TCounted<WT::IServer> defaults;
};

} // namespace

int PressOnDocument(const std::string &name, const std::vector<std::string> &args, std::ostream &out,
                    std::ostream &err) {
    const CommandExport *command = FindCommandExport(name);
    if (!command) {
        err << "penroost-run: '" << name << "' is not a command of the add-in; refused\n";
        return 2;
    }
    PressArgs p;
    if (!Parse(args, p, err))
        return 2;
    std::shared_ptr<wordproc::Application> app;
    try {
        app = OpenHostApplication(p.writer);
    } catch (const wordproc::WordError &e) {
        err << "penroost-run: " << e.what() << "\n";
        return 1;
    }
    // Needs the open host, which it registers. It is declared before opened and closer, so those
    // are destroyed first and a document in Writer is closed while this scope still stands.
    PressScope scope(app, err);
    if (scope.hr != vlcom::S_OK) {
        err << "penroost-run: the session bus cannot be reached\n";
        return 1;
    }
    std::shared_ptr<wordproc::Document> opened;
    // A document opened in Writer here is closed there when the command ends.
    struct CloseInWriter {
        // A reference, because the document is opened only after closer exists. If opening fails
        // it is still null and nothing is closed.
        std::shared_ptr<wordproc::Document> &doc;
        bool writer;
        ~CloseInWriter() {
            // An exception leaving a destructor would end the program, so a failed Close is
            // swallowed and the exit code already chosen stands.
            try {
                if (writer && doc)
                    doc->Close();
            } catch (const wordproc::WordError &) {
            }
        }
    } closer{opened, !p.writer.empty()};
    try {
        auto doc = app->GetDocuments()->Open(p.input);
        opened = doc;
        if (!Place(*doc, p, err))
            return 2;
        // One document object per word-processor document, as the host's cache keeps them.
        std::vector<std::shared_ptr<WTDocumentImp>> objects{std::make_shared<WTDocumentImp>(app, doc)};
        // Finds the object by the word-processor document that is active now. When a command makes
        // another document active, the first request creates an object for it and later requests
        // get that same one.
        SetActiveDocumentSource([app, &objects]() -> std::shared_ptr<WTDocumentImp> {
            const auto active = app->ActiveDocument();
            for (const auto &o : objects)
                if (o->GetWordDocument() == active)
                    return o;
            objects.push_back(std::make_shared<WTDocumentImp>(app, active));
            return objects.back();
        });
        CommandDialogs dialogs;
        auto note = std::make_shared<NoteAnswer>();
        note->text = vl::os::Utf8ToWide(p.note);
        note->ok = p.hasNote;
        dialogs.note = note;
        auto unsaved = std::make_shared<UnsavedAnswer>();
        // Parse does not check this word: anything but save or continue, a missing option
        // included, means Cancel.
        unsaved->choice = p.unsaved == "save"       ? UnsavedChoice::Save
                          : p.unsaved == "continue" ? UnsavedChoice::Continue
                                                    : UnsavedChoice::Cancel;
        dialogs.removeFieldCodes = unsaved;
        auto exporter = std::make_shared<ExportAnswer>();
        exporter->path = vl::os::Utf8ToWide(p.library);
        dialogs.exportLibrary = exporter;
        auto edit = std::make_shared<EditAnswer>();
        edit->drops = p.drops;
        // Naming a row to drop already implies OK, so --edit-ok is needed only to confirm the rows
        // unchanged.
        edit->ok = p.editOk || !p.drops.empty();
        edit->out = &out;
        dialogs.editCitations = edit;
        auto instant = std::make_shared<InstantAnswer>();
        instant->answer = p.instant;
        instant->out = &out;
        dialogs.instantFormatting = instant;
        SetCommandDialogs(dialogs);
        // ScriptPrompts holds a reference to the caller's stream, so the default prompts are put
        // back both after the save and in the WordError handler.
        UiContext::Get().SetPrompts(std::make_unique<ScriptPrompts>(p.answers, out));

        RunExport(*command);
        out << "pressed " << name << "\n";
        // The active document is asked for again, since the command may have switched away from
        // doc.
        app->ActiveDocument()->SaveAs(p.output);
        UiContext::Get().SetPrompts(std::make_unique<UiDefaultPrompts>());
        return 0;
    } catch (const wordproc::WordError &e) {
        UiContext::Get().SetPrompts(std::make_unique<UiDefaultPrompts>());
        err << "penroost-run: " << e.what() << "\n";
        return 1;
    }
}

} // namespace penroost
