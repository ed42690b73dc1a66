#include "FormatCommand.h"

#include "AddinPrefs.h"
#include "ComRuntime.h"
#include "DocumentObject.h"
#include "DocumentSink.h"
#include "FieldObjects.h"
#include "FormatPass.h"
#include "LayoutSpec.h"
#include "LinkText.h"
#include "VLServerWrapper.h"
#include "VlCodePage.h"
#include "WordModel.h"
#ifdef VL_WRITER_HOST
#include "WriterHost.h"
#endif

#include <filesystem>
#include <iterator>
#include <ostream>

namespace penroost {

namespace {

// How long the main program may take over one request.
constexpr int kRequestTimeoutMs = 30 * 60 * 1000;

std::string Utf8(const std::u16string &s) {
    return vl::os::WideToUtf8(s);
}

// One bracket of the automation runtime, the active product and the server factory for the
// command.
struct CommandScope {
    explicit CommandScope(std::ostream &err) : active(kThisProduct) {
        hr = vlcom::ComInitialize();
        link::SetErrorReporter(
            [&err](const std::string &message) { err << "penroost-run: " << message << "\n"; });
        SetCurrentServerFactory(&CreateVLServerWrapper);
        // Nothing here asks: the word processor's own citations stay as they are.
        SetConvertPrompt([](const std::u16string &) { return static_cast<int>(kAnswerNo); });
    }
    ~CommandScope() {
        SetConvertPrompt({});
        SetCurrentServerFactory(nullptr);
        link::SetErrorReporter({});
        vlcom::ComUninitialize();
    }
    ScopedActiveApplication active;
    vlcom::HRESULT hr;
};

} // namespace

std::shared_ptr<wordproc::Application> OpenHostApplication(const std::string &writer) {
    if (writer.empty())
        return wordproc::CreateFileApplication();
#ifdef VL_WRITER_HOST
    const size_t colon = writer.rfind(':');
    const int port = colon == std::string::npos ? 0 : std::atoi(writer.c_str() + colon + 1);
    if (port <= 0 || port > 65535)
        throw wordproc::WordError(wordproc::kErrInvalidArg, "--writer needs HOST:PORT, not " + writer);
    return wordproc::ConnectWriterApplication(writer.substr(0, colon), port);
#else
    throw wordproc::WordError(wordproc::kErrInvalidArg, "this build has no Writer host (libreoffice-dev)");
#endif
}

namespace {

// How the summary line names each outcome of the pass, in PassOutcome's order.
constexpr const char *kOutcomeTexts[] = {"formatted", "no citations", "cancelled", "aborted", "refused"};
static_assert(std::size(kOutcomeTexts) == static_cast<size_t>(PassOutcome::kRefused) + 1);

const char *OutcomeText(PassOutcome outcome) {
    const auto at = static_cast<size_t>(outcome);
    return at < std::size(kOutcomeTexts) ? kOutcomeTexts[at] : "?";
}

} // namespace

bool ParseFormatArgs(const std::vector<std::string> &args, FormatCommandArgs &out, std::ostream &err) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if ((a == "-o" || a == "--style" || a == "--writer") && i + 1 < args.size()) {
            (a == "-o" ? out.output : a == "--style" ? out.style : out.writer) = args[++i];
        } else if (!a.empty() && a[0] != '-' && out.input.empty()) {
            out.input = a;
        } else {
            err << "penroost-run: format: unexpected argument '" << a << "'\n";
            return false;
        }
    }
    if (out.input.empty() || out.output.empty()) {
        err << "penroost-run: format needs IN.docx -o OUT.docx\n";
        return false;
    }
    return true;
}

int RunFormatCommand(const FormatCommandArgs &args, std::ostream &out, std::ostream &err) {
    CommandScope scope(err);
    if (scope.hr != vlcom::S_OK) {
        err << "penroost-run: the session bus cannot be reached\n";
        return 1;
    }
    try {
        auto app = OpenHostApplication(args.writer);
        // In Writer the document may be open already: it is used as it stands and left open.
        std::shared_ptr<wordproc::Document> doc;
        if (!args.writer.empty()) {
            auto docs = app->GetDocuments();
            const std::u16string full = vl::os::Utf8ToWide(std::filesystem::absolute(args.input).string());
            for (int i = 1; i <= docs->Count() && !doc; ++i)
                if (docs->Item(i)->FullName() == full)
                    doc = docs->Item(i);
        }
        const bool openedHere = !doc;
        if (!doc)
            doc = app->GetDocuments()->Open(args.input);
        // A document this command opened in Writer is closed there when the command ends.
        struct CloseInWriter {
            std::shared_ptr<wordproc::Document> doc;
            ~CloseInWriter() {
                if (doc)
                    doc->Close();
            }
        } closer{args.writer.empty() || !openedHere ? nullptr : doc};
        auto object = std::make_shared<WTDocumentImp>(app, doc);
        auto server = WT::TCounted<WT::IServer>::Adopt(CreateVLServerWrapper());
        auto &wrapper = *static_cast<CVLServerWrapper *>(server.Get());
        // The layout of the request is this document's, its defaults the style's; both
        // sources go before the document and the server do.
        struct Sources {
            ~Sources() {
                SetLayoutDefaultsSource({});
                SetActiveLayoutSource({});
            }
        } sources;
        SetActiveLayoutSource(
            [&object]() -> std::optional<WT::LayoutSpec> { return object->GetLayoutSpec(); });
        SetLayoutDefaultsSource([&wrapper](const std::u16string &style, WT::LayoutSpec &layout) {
            wrapper.GetLayoutDefaults(style, layout);
        });

        // A style given here replaces the document's, with that style's own layout.
        WT::LayoutSpec layout = object->GetLayoutSpec();
        const std::u16string style = vl::os::Utf8ToWide(args.style);
        if (!style.empty() && style != layout.Style) {
            layout.Style = style;
            wrapper.GetLayoutDefaults(style, layout);
            object->SetLayoutSpec(layout);
        }
        if (!server->ValidateStyle(layout.Style)) {
            err << "penroost-run: The output style specified in this document, " << Utf8(layout.Style)
                << ", is not available in your Styles folder.\n";
            return 1;
        }

        auto held = CreateDocumentSink(object);
        WT::IMDLSink *sink = held.Get();
        FormatPassOptions options;
        options.wait = [](const std::function<bool()> &done) {
            return vlcom::ComRunUntil(done, kRequestTimeoutMs);
        };
        options.report = [&err](const std::u16string &message) {
            err << "penroost-run: " << Utf8(message) << "\n";
        };
        auto binding = BindFormatPassDocument(object);
        // Screen updating is off while the pass writes: a running word processor neither
        // redraws nor lays the document out after each edit.
        struct ScreenOff {
            wordproc::Application &app;
            const bool was = app.ScreenUpdating();
            ~ScreenOff() {
                try {
                    app.SetScreenUpdating(was);
                } catch (const wordproc::WordError &) {
                }
            }
        };
        FormatPassSummary s;
        {
            ScreenOff screen{*app};
            app->SetScreenUpdating(false);
            s = RunFormattingPass(*binding, *server.Get(), sink, options);
        }
        out << OutcomeText(s.outcome) << ": " << s.converted << " temporary citations converted, "
            << s.unmatched << " left; " << s.citations << " citations; " << s.fieldsWritten
            << " fields written, " << s.fieldsDeleted << " merged\n";
        if (s.outcome != PassOutcome::kFormatted && s.outcome != PassOutcome::kNoCitations)
            return 1;
        doc->SaveAs(args.output);
        // The document is saved with what could be formatted; the temporary citations left
        // were named on standard error, and the caller learns that some are.
        return s.unmatched > 0 ? kExitCitationsLeft : 0;
    } catch (const vlcom::CComError &e) {
        err << "penroost-run: " << e.Text() << "\n";
    } catch (const wordproc::WordError &e) {
        err << "penroost-run: " << e.what() << "\n";
    } catch (const std::exception &e) {
        err << "penroost-run: the document could not be formatted: " << e.what() << "\n";
    }
    return 1;
}

} // namespace penroost
