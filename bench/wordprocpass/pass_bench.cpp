// The formatting pass in process, on the `.docx` backend and inside a headless Writer: a
// document of 200 temporary citations over 100 references is opened, every temporary
// citation becomes a citation field, the fields are formatted and the bibliography written,
// and the document is saved. The library program is a small server in process that answers
// at once, so what is timed is the hosts' work. Both sides' formatted texts (every citation
// field's shown text and the bibliography) are compared; the median ratio Writer ÷ `.docx`
// seconds is printed (below 3 is the aim).
//
// A second comparison formats the document where a person formats it: the extension
// installed into the office's profile, the document open in Writer and the menu's command
// sent through Writer's dispatcher, timed until the command reports its end. Its library
// program is the small in-memory server of the automation tests on a bus of the run's own,
// and the `.docx` side asks the same server over the same bus.
#include "AddinPrefs.h"
#include "BenchMedian.h"
#include "CitationFieldCodes.h"
#include "DocumentObject.h"
#include "DocxPackage.h"
#include "FakeServer.h"
#include "FieldObjects.h"
#include "FormatPass.h"
#include "WordModel.h"
#ifdef VL_BENCH_WRITER
#include "HeadlessWriter.h"
#include "WriterHost.h"
#endif
#ifdef VL_BENCH_OFFICE
#include "AutomationCodes.h"
#include "BenchProcess.h"
#include "BenchSessionBus.h"
#include "ComRuntime.h"
#include "DocumentSink.h"
#include "LayoutSpec.h"
#include "ExtensionProfile.h"
#include "VLServerInterfaces.h"
#include "VLServerWrapper.h"
#include "VlCodePage.h"
#include "WriterConnection.h"
#include "WriterMenu.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <sys/stat.h>
#endif

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

using namespace wordproc;
namespace WT = penroost::WT;
using penroost::CStyledString;
using Clock = std::chrono::steady_clock;

constexpr int kCitations = 200; // the document both hosts format
constexpr int kReferences = 100;

// Resolves "AuthorN, Year" to record N; formats each group "(AuthorN Year; ...)".
class Server : public penroost::test::FakeServerBase {
public:
    bool ResolveUnformatted(const std::u16string &text, WT::Citation &c, WT::IMDLSink *, int) override {
        const size_t comma = text.find(u',');
        if (comma == std::u16string::npos)
            return false;
        c.Author = text.substr(0, comma);
        c.Year = text.substr(comma + 2, 4);
        c.RecNum = c.Author.substr(6);
        return true;
    }
    void FormatBibliography(WT::FormatSpec &spec) override {
        WT::FormatResult r;
        std::map<std::u16string, std::u16string> listed;
        for (size_t i = 0; i < spec.Citations.size(); ++i) {
            const WT::FormattedCitation &c = spec.Citations[i];
            std::u16string group;
            if (!c.Contiguous)
                for (size_t k = i; k < spec.Citations.size() && (k == i || spec.Citations[k].Contiguous); ++k)
                    group +=
                        (k == i ? u"(" : u"; ") + spec.Citations[k].Author + u" " + spec.Citations[k].Year;
            r.Citations.push_back(CStyledString(group.empty() ? group : group + u")"));
            r.ReferenceData.push_back(u"<MDL>" + c.RecNum + u"</MDL>");
            listed[c.Author] = c.Author + u". " + c.Year + u". A study of the coast.\r";
        }
        for (const auto &[author, text] : listed) {
            WT::RefListItem item;
            item.Text = CStyledString(text);
            r.References.push_back(item);
        }
        auto result = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(r));
        spec.Sink->OnComplete(result.Get());
    }

protected:
    ~Server() = default;
};

struct Fixture {
    std::filesystem::path dir;
    std::string input;
    std::map<int, std::string> larger; // documents of more citations, by their number
    Fixture() {
        dir = std::filesystem::temp_directory_path() / ("vl-bench-pass-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        setenv("VELLICOR_CONFIG_DIR", dir.c_str(), 1);
        setenv("VELLICOR_DATA_DIR", (dir / "data").c_str(), 1);
        penroost::SetActiveApplication(penroost::kThisProduct);
        penroost::ResetFieldKeywords();
        input = (dir / "coast.docx").string();
        Write(input, kCitations);
    }
    const std::string &Larger(int citations) {
        auto [it, fresh] =
            larger.try_emplace(citations, (dir / ("coast" + std::to_string(citations) + ".docx")).string());
        if (fresh)
            Write(it->second, citations);
        return it->second;
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    // The temporary citation of a paragraph's n-th citation: "{AuthorR, Year}".
    using Cite = std::function<std::string(int n)>;
    static std::string FakeServerCite(int n) {
        const int ref = n % kReferences + 1;
        return "{Author" + std::to_string(ref) + ", " + std::to_string(1900 + ref) + "}";
    }

    // Two citations a paragraph, each reference cited twice.
    static void Write(const std::string &input, int citations, const Cite &cite = FakeServerCite) {
        const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
        std::string body;
        for (int i = 0; i < citations; i += 2) {
            body += "<w:p><w:r><w:t xml:space=\"preserve\">The coast changed as the tides say " + cite(i) +
                    " and the birds that follow them show " + cite(i + 1) + ".</w:t></w:r></w:p>";
        }
        wordproc::WritePackage(
            input, nullptr,
            {{"[Content_Types].xml",
              decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
                     "Extension=\"rels\" "
                     "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override "
                     "PartName=\"/word/document.xml\" ContentType=\"application/"
                     "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
             {"_rels/.rels",
              decl + "<Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                     "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
             {"word/document.xml",
              decl +
                  "<w:document "
                  "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                  body + "<w:sectPr/></w:body></w:document>"}});
    }
};

Fixture &Shared() {
    static Fixture f;
    return f;
}

// What a document's pass formatted: each citation field's shown text, then the bibliography's.
std::u16string FormattedText(penroost::WTDocumentImp &object) {
    std::u16string text;
    for (auto c = object.GetFirstCitation(&penroost::WTDocumentImp::IsCitationField); c; c = c->Next())
        text += c->GetField()->Result()->Text() + u"\n";
    if (object.HasReferenceList())
        text += object.GetReferenceList()->GetField()->Result()->Text();
    return text;
}

// One pass over a fresh copy of the document on a host: the seconds it took, and what it
// formatted.
struct Side {
    double seconds = 0;     // open, pass and save
    double passSeconds = 0; // the pass alone, as the format command runs it in an open document
    std::u16string formatted;
};

// How a pass reaches its library program: the fake server in process (none given), or the
// add-in's link to a program on the bus, answered while the pass waits.
struct Library {
    WT::IServer *server = nullptr;
    penroost::PassWait wait;
};

Side Format(const std::shared_ptr<Application> &app, const std::string &name, int citations = kCitations,
            const std::string &source = {}, const Library &library = {}) {
    Fixture &f = Shared();
    const std::string copy = (f.dir / (name + ".docx")).string();
    std::filesystem::copy_file(!source.empty() ? source : citations == kCitations ? f.input : f.Larger(citations),
                               copy, std::filesystem::copy_options::overwrite_existing);
    WT::TCounted<WT::IServer> server =
        WT::TCounted<WT::IServer>::Share(library.server ? library.server : new Kestrelwood::CBaseObject<Server>());
    Side side;
    const auto start = Clock::now();
    auto doc = app->GetDocuments()->Open(copy);
    {
        auto object = std::make_shared<penroost::WTDocumentImp>(app, doc);
        auto binding = penroost::BindFormatPassDocument(object);
        penroost::FormatPassOptions options;
        options.report = [](const std::u16string &) {};
        options.wait = library.wait;
#ifdef VL_BENCH_OFFICE
        // A program on the bus may call the document back while it answers, as the add-in's
        // commands let it; the request's layout is the document's, its defaults the style's,
        // as the format command has them.
        auto sink = library.server ? penroost::CreateDocumentSink(object) : WT::TCounted<WT::IMDLSink>();
        struct LayoutSources {
            ~LayoutSources() {
                penroost::SetLayoutDefaultsSource({});
                penroost::SetActiveLayoutSource({});
            }
        } sources;
        if (library.server) {
            auto *wrapper = static_cast<penroost::CVLServerWrapper *>(library.server);
            penroost::SetActiveLayoutSource(
                [&object]() -> std::optional<WT::LayoutSpec> { return object->GetLayoutSpec(); });
            penroost::SetLayoutDefaultsSource([wrapper](const std::u16string &style, WT::LayoutSpec &layout) {
                wrapper->GetLayoutDefaults(style, layout);
            });
        }
#else
        WT::TCounted<WT::IMDLSink> sink;
#endif
        // As the format command runs it: screen updating off while the pass writes (Writer
        // neither redraws nor lays the document out after each edit), on again before saving.
        const auto passStart = Clock::now();
        app->SetScreenUpdating(false);
        const auto summary = penroost::RunFormattingPass(*binding, *server.Get(), sink.Get(), options);
        app->SetScreenUpdating(true);
        side.passSeconds = std::chrono::duration<double>(Clock::now() - passStart).count();
        doc->SaveAs((f.dir / (name + "-formatted.docx")).string());
        side.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (summary.converted != static_cast<size_t>(citations))
            vlbench::NoteDisagreement(name + ": " + std::to_string(summary.converted) + " of " +
                                      std::to_string(citations) + " temporary citations converted");
        side.formatted = FormattedText(*object);
    }
    doc->Close();
    return side;
}

// The `.docx` backend alone at growing sizes: a pass linear in the document keeps the
// microseconds a citation the same.
void BM_FormatPass_Docx(benchmark::State &state) {
    auto app = CreateFileApplication();
    const int citations = static_cast<int>(state.range(0));
    double total = 0;
    for (auto _ : state) {
        const Side s = Format(app, "docx", citations);
        state.SetIterationTime(s.seconds);
        total += s.seconds;
    }
    state.counters["us_per_citation"] = total / static_cast<double>(state.iterations()) / citations * 1e6;
}
BENCHMARK(BM_FormatPass_Docx)
    ->Arg(kCitations)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

#ifdef VL_BENCH_WRITER
void BM_FormatPass_WriterVsDocx(benchmark::State &state) {
    if (!vltest::HeadlessWriter::Installed()) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    vltest::HeadlessWriter office;
    if (!office.StartPrepared((Shared().dir / "profile").string())) {
        state.SkipWithError("Writer did not start");
        return;
    }
    std::shared_ptr<Application> writer;
    for (int i = 0; i < 150 && !writer; ++i) {
        try {
            writer = ConnectWriterApplication("127.0.0.1", office.Port(), true);
        } catch (const WordError &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    if (!writer) {
        state.SkipWithError("Writer did not answer");
        return;
    }
    auto files = CreateFileApplication();
    Format(writer, "warm"); // the office loads its filters once
    double inWriter = 0, inDocx = 0;
    for (auto _ : state) {
        const Side w = Format(writer, "writer");
        const Side d = Format(files, "docx");
        if (w.formatted != d.formatted)
            vlbench::NoteDisagreement("Writer and the .docx backend formatted different texts");
        state.SetIterationTime(w.seconds);
        inWriter += w.seconds;
        inDocx += d.seconds;
        vlbench::RecordRatio("formatting pass (Writer seconds / .docx seconds)",
                             d.seconds > 0 ? w.seconds / d.seconds : 0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["writer_s"] = inWriter / n;
    state.counters["docx_s"] = inDocx / n;
    state.counters["ratio"] = inDocx > 0 ? inWriter / inDocx : 0;
}
BENCHMARK(BM_FormatPass_WriterVsDocx)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
#endif

#ifdef VL_BENCH_OFFICE
namespace css = com::sun::star;

rtl::OUString OU(const std::string &s) {
    return rtl::OUString::createFromAscii(s.c_str());
}

// The temporary citations of the document formatted against the in-memory library: its
// references are "AuthorN, Ann" of the year 1950 + N % 70, for N from 0 to twice the
// references cited. Those cited are the upper half, whose names begin no other name: "Author7"
// would match "Author77" of the same year.
constexpr int kLibraryReferences = 2 * kReferences;
std::string LibraryCite(int n) {
    const int ref = kReferences + n % kReferences;
    return "{Author" + std::to_string(ref) + ", " + std::to_string(1950 + ref % 70) + "}";
}

// The library program of the in-office comparison: a bus of the run's own, the in-memory
// server of the automation tests on it as this product's add-in server, the run's folders
// for the program's settings and class registry (the office started afterwards inherits
// them), and this process on the bus for the `.docx` side's link.
struct BusLibrary {
    pid_t daemon = -1, server = -1;
    std::string why; // empty: ready

    BusLibrary() {
        const std::filesystem::path folder = Shared().dir / "run";
        for (const char *sub : {"config", "data", "state", "shared", "xdg"})
            std::filesystem::create_directories(folder / sub);
        std::string address;
        if (!vltest::StartPrivateBus(address, daemon)) {
            why = "no bus daemon";
            return;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        vlbench::UseProgramFolders(folder.string());
        const std::string name = "org.vellicor.Bench.Pass.P" + std::to_string(getpid());
        const std::string refs = std::to_string(kLibraryReferences), log = (folder / "server.log").string();
        // Spawned rather than forked: this process has the office bridge's threads by now.
        std::vector<std::string> args{VL_AUTOMATION_SERVER, "--name", name,  "--refs", refs,
                                      "--styles",           VL_BENCH_STYLES, "--lifetime", "3600000"};
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        if (posix_spawn(&server, VL_AUTOMATION_SERVER, &fa, nullptr, argv.data(), ::environ) != 0)
            server = -1;
        posix_spawn_file_actions_destroy(&fa);
        vlcom::InitOptions options;
        options.callTimeoutMs = 120000;
        if (vlcom::ComInitialize(options) != vlcom::S_OK || !vlcom::ComWaitForName(name, true, 120000)) {
            why = "the library server did not take its name: " + vlbench::ReadWholeFile(log);
            return;
        }
        vlcom::ServerClassRegistration reg;
        vlcom::Guid::Parse(automation::kServerClsid, reg.clsid);
        reg.progId = penroost::VL::kServerProgId;
        reg.busName = name;
        if (vlcom::Failed(vlcom::ComRegisterServerClass(reg)))
            why = "the library server's class could not be registered";
    }
    ~BusLibrary() {
        if (vlcom::ComIsInitialized())
            vlcom::ComUninitialize();
        vlbench::EndRun({server}, daemon, {});
    }
};

// Writer headless on a profile of the run's own with the built extension installed.
struct OfficeWithExtension {
    std::string folder, why; // why: empty when running
    vltest::HeadlessWriter office;
    std::unique_ptr<wordproc::writer::WriterConnection> conn;

    OfficeWithExtension() {
        char name[] = "/tmp/vl-bench-pass-oxt-XXXXXX"; // where the user nobody can reach it
        if (::mkdtemp(name) == nullptr) {
            why = "no temporary folder";
            return;
        }
        folder = name;
        ::chmod(name, 0755);
        const std::string profile = folder + "/profile", log = folder + "/office.log";
        if (!vltest::HeadlessWriter::Prepare(profile, 180, folder + "/prepare.log")) {
            why = "Writer did not make its profile";
            return;
        }
        const std::vector<std::string> add = penroost::test::UnopkgAdd(profile, PENROOST_OXT);
        if (!penroost::test::HandToNobody(profile).empty() || add.empty() ||
            !vlbench::RunProgram(add, folder + "/unopkg.out").ok) {
            why = "unopkg failed: " + vlbench::ReadWholeFile(folder + "/unopkg.out");
            return;
        }
        // No screen for the office: the add-in's dialogs stay off screen too.
        vltest::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
            qpa("QT_QPA_PLATFORM", nullptr);
        if (!office.Start(profile, 90, log)) {
            why = "Writer did not start";
            return;
        }
        conn = vltest::HeadlessWriter::ConnectWithin(
            [&] { return std::make_unique<wordproc::writer::WriterConnection>("127.0.0.1", office.Port()); },
            &why);
        if (conn)
            why.clear();
    }
    ~OfficeWithExtension() {
        conn.reset();
        office.Stop();
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }

    // Opens `input` in Writer, formats it with the Penroost menu's command and saves the
    // result to `output` as `.docx`: the seconds from the command's dispatch to its reported end.
    double FormatWithTheMenu(const std::string &input, const std::string &output) {
        css::uno::Sequence<css::beans::PropertyValue> none;
        css::uno::Reference<css::frame::XModel> model(
            conn->Desktop()->loadComponentFromURL(OU("file://" + input), OU("_blank"), 0, none),
            css::uno::UNO_QUERY_THROW);
        css::uno::Reference<css::frame::XDispatchProvider> frame(model->getCurrentController()->getFrame(),
                                                                 css::uno::UNO_QUERY_THROW);
        auto helper = css::frame::DispatchHelper::create(conn->Remote());
        // The handler notifies the dispatch's end once the command has run on the office's
        // main thread; the helper returns then.
        const auto start = Clock::now();
        helper->executeDispatch(frame, OU(std::string(penroost::kWriterCommandScheme) + "VLFormatBibliography"),
                                OU("_self"), 0, none);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        css::uno::Sequence<css::beans::PropertyValue> filter(1);
        filter.getArray()[0].Name = "FilterName";
        filter.getArray()[0].Value <<= OU("MS Word 2007 XML");
        css::uno::Reference<css::frame::XStorable>(model, css::uno::UNO_QUERY_THROW)
            ->storeToURL(OU("file://" + output), filter);
        css::uno::Reference<css::lang::XComponent>(model, css::uno::UNO_QUERY_THROW)->dispose();
        return seconds;
    }
};

// What the pass in the office wrote, read from its saved `.docx` by the `.docx` backend.
std::u16string FormattedIn(const std::string &docx) {
    auto app = CreateFileApplication();
    auto doc = app->GetDocuments()->Open(docx);
    std::u16string text;
    {
        auto object = std::make_shared<penroost::WTDocumentImp>(app, doc);
        text = FormattedText(*object);
    }
    doc->Close();
    return text;
}

// The pass as a person runs it inside Writer (every call to the office a direct one) against
// the `.docx` backend, both asking the same library program over the bus.
void BM_FormatPass_InOfficeVsDocx(benchmark::State &state) {
    if (!vltest::HeadlessWriter::Installed() || std::system("command -v unopkg >/dev/null 2>&1") != 0) {
        state.SkipWithError("LibreOffice (soffice and unopkg) is not installed");
        return;
    }
    Fixture &f = Shared();
    static BusLibrary library;
    if (!library.why.empty()) {
        state.SkipWithError(library.why.c_str());
        return;
    }
    OfficeWithExtension office;
    if (!office.why.empty()) {
        state.SkipWithError(office.why.c_str());
        return;
    }
    const std::string input = (f.dir / "coast-library.docx").string();
    Fixture::Write(input, kCitations, LibraryCite);
    auto files = CreateFileApplication();
    // The document's layout defaults come from the same program, as the format command's do.
    struct Factory {
        Factory() { penroost::SetCurrentServerFactory(&penroost::CreateVLServerWrapper); }
        ~Factory() { penroost::SetCurrentServerFactory(nullptr); }
    } factory;
    auto *server = penroost::CreateVLServerWrapper();
    const Library linked{server, [](const std::function<bool()> &done) { return vlcom::ComRunUntil(done, 120000); }};
    auto inOffice = [&](const std::string &name) {
        const std::string copy = (f.dir / (name + ".docx")).string(), out = (f.dir / (name + "-formatted.docx")).string();
        std::filesystem::copy_file(input, copy, std::filesystem::copy_options::overwrite_existing);
        Side side;
        side.passSeconds = office.FormatWithTheMenu(copy, out);
        side.formatted = FormattedIn(out);
        return side;
    };
    double writerTotal = 0, docxTotal = 0;
    try {
        inOffice("office-warm"); // the extension's library loaded and its link made, as in a person's session
        Format(files, "docx-library-warm", kCitations, input, linked);
        for (auto _ : state) {
            const Side w = inOffice("office");
            const Side d = Format(files, "docx-library", kCitations, input, linked);
            if (w.formatted != d.formatted || d.formatted.empty()) {
                size_t at = 0;
                while (at < w.formatted.size() && at < d.formatted.size() && w.formatted[at] == d.formatted[at])
                    ++at;
                const size_t from = at > 80 ? at - 80 : 0;
                std::fprintf(stderr, "in the office:\n%s\nby the .docx backend:\n%s\n",
                             vl::os::WideToUtf8(w.formatted.substr(from, 240)).c_str(),
                             vl::os::WideToUtf8(d.formatted.substr(from, 240)).c_str());
                vlbench::Disagree(state, "the pass in the office and the .docx backend formatted different texts");
                break;
            }
            state.SetIterationTime(w.passSeconds);
            writerTotal += w.passSeconds;
            docxTotal += d.passSeconds;
            vlbench::RecordRatio("formatting pass inside the office (Writer seconds / .docx seconds)",
                                 d.passSeconds > 0 ? w.passSeconds / d.passSeconds : 0);
        }
    } catch (const css::uno::Exception &e) {
        state.SkipWithError(rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
    server->Release();
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["writer_s"] = writerTotal / n;
    state.counters["docx_s"] = docxTotal / n;
    state.counters["ratio"] = docxTotal > 0 ? writerTotal / docxTotal : 0;
}
BENCHMARK(BM_FormatPass_InOfficeVsDocx)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
#endif

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    vlbench::PrintMedianRatios("Writer");
    benchmark::Shutdown();
    return vlbench::ExitStatus();
}
