// A 100-page .docx with 500 temporary citations of 200 references formatted end to end by
// penroost-run format (open, temporary citations resolved, scan, one request to the running
// program across processes, citations and bibliography written, saved), against pandoc's
// citeproc making a .docx of the same text, citations and references (CSL JSON). Both run as
// whole programs from start to exit, and ours with the program started anew for each run (as
// pandoc starts anew); citations per second of each and the ratio pandoc ÷ ours
// (above 1: ours is faster) are printed, and the run fails unless both documents hold the
// 200 references once each in their bibliographies. A second case formats our already
// formatted output again (every citation a field, nothing to resolve): pandoc does no such
// work, so that case prints our rate alone.
//
// A third case formats the same document inside a running Writer (penroost-run format
// --writer, LibreOffice headless with a private profile) against the `.docx` backend; a
// fourth does so on a 10-page document of 50 citations of the first 50 references. Their
// untimed first run counts the messages the host exchanges with Writer (VL_WRITER_CALLS):
// sent and received per citation are printed beside the ratio.
//
// Two more format the same documents inside the office, where a person formats: the
// extension installed into a private profile, the document open in Writer, the menu's
// command sent through Writer's dispatcher and timed until it returns; the document is then
// saved as `.docx` and its fields (codes and results) checked equal to those the `.docx`
// backend makes of the same file (its layout, Author-Date's, stored in it beforehand).
//
// A private bus, the program (headless) on a library of the 200 references and the corpus are
// made here and removed after the run.
#include <benchmark/benchmark.h>

#include "BenchCitationsDocument.h"
#include "BenchMedian.h"
#include "BenchProcess.h"
#include "BenchProgramOnBus.h"
#include "ComRuntime.h"
#include "HeadlessWriter.h"
#include "LinkText.h"
#include "VLServer.h"
#include "VlCodePage.h"
#include "WordModel.h"
#ifdef VL_BENCH_OFFICE
#include "AddinPrefs.h"
#include "DocumentObject.h"
#include "WriterConnection.h"
#include "WriterHost.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <sys/stat.h>
#include <thread>
#endif

#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kCitations = 500;
constexpr int kReferences = 200;
constexpr int kPages = 100;
constexpr int kSmallCitations = 50;
constexpr int kSmallPages = 10;

using Peer = vlbench::ProgramOnBus;

// The library's records from the corpus's list: author, year, title a line.
bool FillLibrary(Peer &p) {
    std::ifstream in(p.Path("corpus/records.tsv"));
    auto *doc = new Kestrelwood::CBaseObject<vlbench::CitationsDocument>();
    doc->Retain();
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        penroost::VL::Citation c;
        std::string title;
        std::getline(fields, c.Author, '\t');
        std::getline(fields, c.Year, '\t');
        std::getline(fields, title);
        c.RecNum = std::to_string(++n);
        c.EmbeddedRecord = "<MDL><Ref_Type>Journal Article</Ref_Type><Ref_ID>" + c.RecNum +
                           "</Ref_ID><Title_Primary>" + title + "</Title_Primary><Authors_Primary>" +
                           c.Author + ", A.</Authors_Primary><Date_Primary>" + c.Year +
                           "</Date_Primary><Periodical>Journal of Coasts</Periodical></MDL>";
        doc->citations.push_back(std::move(c));
    }
    bool ok = false;
    try {
        Kestrelwood::CBaseObject<penroost::CVLServer> link;
        ok = n == kReferences && link.ImportMDL(1, penroost::link::FromAnsi(p.Path("dbs/Bench.vld")), doc);
    } catch (const vlcom::CComError &e) {
        std::fprintf(stderr, "bench_addin: the library was not filled: %s\n", e.Text().c_str());
    }
    doc->Release();
    return ok;
}

// Makes the peer's world; what could not be made stays empty.
void StartPeer(Peer &p) {
    p.folder = vlbench::RunFolder("format");
    for (const char *sub : {"dbs", "corpus", "corpus-small", "office"})
        std::filesystem::create_directories(p.Path(sub));
    const std::string make = "python3 '" VL_CITED_DOCX "' bench '" + p.Path("corpus") + "' " +
                             std::to_string(kCitations) + " " + std::to_string(kReferences) + " " +
                             std::to_string(kPages);
    // The small corpus's references are the first of the large one's, all in the library.
    const std::string makeSmall = "python3 '" VL_CITED_DOCX "' bench '" + p.Path("corpus-small") + "' " +
                                  std::to_string(kSmallCitations) + " " + std::to_string(kSmallCitations) +
                                  " " + std::to_string(kSmallPages);
    if (std::system(make.c_str()) != 0 || std::system(makeSmall.c_str()) != 0)
        return;
    vlcom::InitOptions options;
    options.callTimeoutMs = 120000;
    if (!p.Start(VL_VELLICOR_EXE, options, 60000))
        return;
    p.ok = FillLibrary(p);
    // The runs below are other processes on the same bus; this one lets go of it.
    vlcom::ComUninitialize();
}

// The peer's world, made once for the program.
Peer &GetPeer() {
    static Peer peer;
    static std::once_flag once;
    std::call_once(once, [] { StartPeer(peer); });
    return peer;
}

// How many of the first `references` titles a document's text holds once each.
int TitlesOnce(const std::string &docx, int references = kReferences) {
    try {
        auto app = wordproc::CreateFileApplication();
        auto doc = app->GetDocuments()->Open(docx);
        // Titles may come back in title case.
        std::string text = vl::os::WideToUtf8(doc->Content()->Text());
        for (char &c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        int once = 0;
        for (int i = 0; i < references; ++i) {
            const std::string title = "number " + std::to_string(i) + ".";
            const size_t at = text.find(title);
            once += at != std::string::npos && text.find(title, at + 1) == std::string::npos ? 1 : 0;
        }
        return once;
    } catch (const wordproc::WordError &) {
        return -1;
    }
}

void Report(benchmark::State &state, double oursSeconds, double pandocSeconds) {
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_cites_per_s"] = oursSeconds > 0 ? kCitations * n / oursSeconds : 0;
    state.counters["pandoc_cites_per_s"] = pandocSeconds > 0 ? kCitations * n / pandocSeconds : 0;
    state.counters["ours_s"] = oursSeconds / n;
    state.counters["pandoc_s"] = pandocSeconds / n;
    state.counters["ratio"] = oursSeconds > 0 ? pandocSeconds / oursSeconds : 0;
    if (oursSeconds > 0)
        vlbench::RecordRatio("500 temporary citations formatted, against pandoc --citeproc",
                             pandocSeconds / oursSeconds);
}

vlbench::SideResult Pandoc(const Peer &p) {
    return vlbench::RunProgram({"pandoc", "--citeproc", "--bibliography", p.Path("corpus/refs.json"),
                                p.Path("corpus/bench.md"), "-t", "docx", "-o", p.Path("pandoc.docx")},
                               p.Path("pandoc.out"));
}

vlbench::SideResult Ours(const Peer &p, const std::string &in, const std::string &out) {
    return vlbench::RunProgram({PENROOST_RUN_EXE, "format", in, "-o", out, "--style", "Author-Date"},
                               p.Path("ours.out"));
}

// Ours as pandoc runs, from nothing: the program started anew (it opens the library it had
// open, as a person's next start does) and timed from its start until the formatted
// document is saved, so both sides pay for starting a program and reading the references.
vlbench::SideResult OursCold(Peer &p, const std::string &in, const std::string &out) {
    using Clock = std::chrono::steady_clock;
    if (p.program > 0) {
        ::kill(p.program, SIGTERM);
        ::waitpid(p.program, nullptr, 0);
    }
    const auto t0 = Clock::now();
    p.program = vlbench::SpawnHeadless(VL_VELLICOR_EXE, p.Path("program.log"));
    const auto end = t0 + std::chrono::seconds(60);
    while (Clock::now() < end &&
           vlbench::ReadWholeFile(p.Path("program.log")).find("step 33: ready") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double started = std::chrono::duration<double>(Clock::now() - t0).count();
    vlbench::SideResult r = Ours(p, in, out);
    r.seconds += started;
    return r;
}

bool CheckBoth(benchmark::State &state, const Peer &p, const std::string &ours) {
    const int a = TitlesOnce(ours), b = TitlesOnce(p.Path("pandoc.docx"));
    if (a != kReferences || b != kReferences) {
        vlbench::Disagree(state, "the bibliographies differ: ours holds " + std::to_string(a) +
                                     ", pandoc's " + std::to_string(b) + " of the references once");
        return false;
    }
    return true;
}

void BM_FormatTemporaryCitations_VsPandoc(benchmark::State &state) {
    Peer &p = GetPeer();
    if (!p.ok) {
        state.SkipWithError("the program or the corpus could not be made");
        return;
    }
    double ours = 0, pandoc = 0;
    for (auto _ : state) {
        const vlbench::SideResult a = OursCold(p, p.Path("corpus/bench.docx"), p.Path("ours.docx"));
        const vlbench::SideResult b = Pandoc(p);
        if (!a.ok || !b.ok) {
            state.SkipWithError(!a.ok ? vlbench::ReadWholeFile(p.Path("ours.out")).c_str() : "pandoc failed");
            return;
        }
        ours += a.seconds;
        pandoc += b.seconds;
    }
    if (CheckBoth(state, p, p.Path("ours.docx")))
        Report(state, ours, pandoc);
}
BENCHMARK(BM_FormatTemporaryCitations_VsPandoc)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Our formatted document again: every citation is already a field, nothing to resolve.
// pandoc has no counterpart (it makes a document from its source each time, which the first
// case compares): our rate alone is printed, no ratio.
void BM_Reformat(benchmark::State &state) {
    Peer &p = GetPeer();
    if (!p.ok || !std::filesystem::exists(p.Path("ours.docx"))) {
        state.SkipWithError("the first case made no formatted document");
        return;
    }
    double ours = 0;
    for (auto _ : state) {
        const vlbench::SideResult a = Ours(p, p.Path("ours.docx"), p.Path("again.docx"));
        if (!a.ok) {
            state.SkipWithError(vlbench::ReadWholeFile(p.Path("ours.out")).c_str());
            return;
        }
        ours += a.seconds;
    }
    if (TitlesOnce(p.Path("again.docx")) != kReferences) {
        state.SkipWithError("the bibliography formatted again does not hold every reference once");
        return;
    }
    state.counters["ours_cites_per_s"] = kCitations * static_cast<double>(state.iterations()) / ours;
    state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Reformat)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The shared peer, when it and an office are there; false (the case skipped) otherwise.
bool WriterReady(benchmark::State &state, Peer &p) {
    if (!p.ok) {
        state.SkipWithError("the program or the corpus could not be made");
        return false;
    }
    if (!vltest::HeadlessWriter::Installed()) {
        state.SkipWithError("LibreOffice is not installed");
        return false;
    }
    return true;
}

// A document formatted inside a running Writer against the `.docx` backend formatting the
// same file; ratio is the `.docx` backend's seconds ÷ Writer's (below 1: Writer is slower).
// The last counts the Writer host wrote to `path`: messages sent and received.
std::pair<double, double> WriterMessages(const std::string &path) {
    std::istringstream in(vlbench::ReadWholeFile(path));
    std::string line;
    double sent = 0, received = 0;
    while (std::getline(in, line))
        std::sscanf(line.c_str(), "Writer messages: %lf sent, %lf received", &sent, &received);
    return {sent, received};
}

void FormatInWriter(benchmark::State &state, const std::string &corpus, int references, int citations) {
    Peer &p = GetPeer();
    if (!WriterReady(state, p))
        return;
    vltest::HeadlessWriter office;
    if (!office.Start(p.Path("writer-" + corpus))) {
        state.SkipWithError("Writer did not start");
        return;
    }
    const std::string input = p.Path(corpus + "/bench.docx");
    const std::vector<std::string> inWriter{PENROOST_RUN_EXE,      "format",  input,         "-o",
                                            p.Path("writer.docx"), "--style", "Author-Date", "--writer",
                                            office.Address()};
    // The port opens a moment before the office answers on it: the first run is not timed,
    // and counts the messages.
    const std::string calls = p.Path("writer-calls-" + corpus + ".txt");
    ::setenv("VL_WRITER_CALLS", calls.c_str(), 1);
    bool ready = false;
    for (int i = 0; i < 20 && !ready; ++i) {
        ready = vlbench::RunProgram(inWriter, p.Path("writer.out")).ok;
        if (!ready &&
            vlbench::ReadWholeFile(p.Path("writer.out")).find("cannot reach Writer") == std::string::npos)
            break; // a failure of the run itself, not of the connection
    }
    ::unsetenv("VL_WRITER_CALLS");
    if (!ready) {
        state.SkipWithError(vlbench::ReadWholeFile(p.Path("writer.out")).c_str());
        return;
    }
    double writer = 0, docx = 0;
    for (auto _ : state) {
        const vlbench::SideResult a = vlbench::RunProgram(inWriter, p.Path("writer.out"));
        const vlbench::SideResult b = Ours(p, input, p.Path("ours.docx"));
        if (!a.ok || !b.ok) {
            state.SkipWithError(vlbench::ReadWholeFile(p.Path(!a.ok ? "writer.out" : "ours.out")).c_str());
            return;
        }
        writer += a.seconds;
        docx += b.seconds;
    }
    if (TitlesOnce(p.Path("writer.docx"), references) != references ||
        TitlesOnce(p.Path("ours.docx"), references) != references) {
        state.SkipWithError("a bibliography does not hold every reference once");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    vlbench::CountSides(state, "writer_s", writer / n, "docx_s", docx / n);
    const auto [sent, received] = WriterMessages(calls);
    // Where the messages went, the busiest host operations first.
    std::istringstream byOp(vlbench::ReadWholeFile(calls));
    std::string row;
    for (int i = 0; i < 16 && std::getline(byOp, row); ++i)
        std::fprintf(stderr, "%s\n", row.c_str());
    state.counters["sent_per_citation"] = sent / citations;
    state.counters["received_per_citation"] = received / citations;
}

void BM_FormatInWriter_VsDocxBackend(benchmark::State &state) {
    FormatInWriter(state, "corpus", kReferences, kCitations);
}
BENCHMARK(BM_FormatInWriter_VsDocxBackend)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_FormatInWriterSmall_VsDocxBackend(benchmark::State &state) {
    FormatInWriter(state, "corpus-small", kSmallCitations, kSmallCitations);
}
BENCHMARK(BM_FormatInWriterSmall_VsDocxBackend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

#ifdef VL_BENCH_OFFICE
// Each field of a `.docx` as the `.docx` backend reads it: its code and result, a line each.
std::string FieldLines(const std::string &docx) {
    try {
        auto app = wordproc::CreateFileApplication();
        auto doc = app->GetDocuments()->Open(docx);
        auto fields = doc->GetFields();
        std::string out;
        for (int i = 1; i <= fields->Count(); ++i) {
            auto f = fields->Item(i);
            out += vl::os::WideToUtf8(f->Code()->Text()) + " => " + vl::os::WideToUtf8(f->Result()->Text()) +
                   "\n";
        }
        return out;
    } catch (const wordproc::WordError &e) {
        return std::string("unreadable: ") + e.what();
    }
}

// `input` with the layout (style, bibliography title, order) the `.docx` backend stored in
// `formatted`, written to `out`: formatted in the office and by the `.docx` backend, it is
// laid out the same (each fills a document's missing layout from its own defaults).
bool WithLayoutOf(const std::string &formatted, const std::string &input, const std::string &out) {
    try {
        auto app = wordproc::CreateFileApplication();
        auto from = app->GetDocuments()->Open(formatted);
        auto doc = app->GetDocuments()->Open(input);
        // Every variable the formatted document holds that the input does not (its layout
        // among them).
        auto have = from->GetVariables(), put = doc->GetVariables();
        bool layout = false;
        for (int i = 1; i <= have->Count(); ++i) {
            auto v = have->Item(i);
            bool there = false;
            for (int k = 1; k <= put->Count() && !there; ++k)
                there = put->Item(k)->Name() == v->Name();
            if (!there)
                put->Add(v->Name(), v->Value());
            layout = layout || v->Name() == penroost::LayoutVariableName();
        }
        doc->SaveAs(out);
        if (!layout)
            std::fprintf(stderr, "bench_addin: %s holds no layout\n", formatted.c_str());
        return layout;
    } catch (const wordproc::WordError &e) {
        std::fprintf(stderr, "bench_addin: no layout taken: %s\n", e.what());
        return false;
    }
}

namespace css = com::sun::star;

rtl::OUString OU(const std::string &s) {
    return rtl::OUString::createFromAscii(s.c_str());
}

// unopkg installs for one user only when not run as root: as root it runs as the user
// nobody, on a profile that user owns.
std::vector<std::string> UnopkgAdd(const std::string &profile) {
    const std::string env = "-env:UserInstallation=file://" + profile;
    if (::geteuid() != 0)
        return {"/usr/bin/env", "unopkg", "add", env, PENROOST_OXT};
    constexpr uid_t kNobody = 65534;
    ::mkdir(profile.c_str(), 0755);
    if (::chown(profile.c_str(), kNobody, kNobody) != 0)
        return {};
    return {"/usr/bin/env", "setpriv",         "--reuid=65534", "--regid=65534", "--clear-groups",
            "env",          "HOME=" + profile, "unopkg",        "add",           env,
            PENROOST_OXT};
}

void FormatInOffice(benchmark::State &state, const std::string &corpus, int references) {
    Peer &p = GetPeer();
    if (!WriterReady(state, p))
        return;
    // The add-in in the office serves this product and reads the run's settings.
    penroost::SetActiveApplication(penroost::kThisProduct);
    // The profile lies where the user nobody can reach it.
    char name[] = "/tmp/vl-bench-oxt-XXXXXX";
    if (::mkdtemp(name) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    struct Remove {
        std::string folder;
        ~Remove() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } remove{name};
    ::chmod(name, 0755);
    const std::string profile = remove.folder + "/profile";
    const std::vector<std::string> unopkg = UnopkgAdd(profile);
    if (unopkg.empty() || !vlbench::RunProgram(unopkg, p.Path("unopkg.out")).ok) {
        state.SkipWithError(("unopkg failed: " + vlbench::ReadWholeFile(p.Path("unopkg.out"))).c_str());
        return;
    }
    vltest::HeadlessWriter office;
    {
        // No screen for the office: the add-in's dialogs stay off screen too.
        vltest::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
            qpa("QT_QPA_PLATFORM", nullptr);
        if (!office.Start(profile, 90, p.Path("office-" + corpus + ".log"))) {
            state.SkipWithError("Writer did not start");
            return;
        }
    }
    std::unique_ptr<wordproc::writer::WriterConnection> conn;
    for (int i = 0; i < 50 && !conn; ++i) { // the port opens a moment before the office answers
        try {
            conn = std::make_unique<wordproc::writer::WriterConnection>("127.0.0.1", office.Port());
        } catch (const std::exception &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    if (!conn) {
        state.SkipWithError("Writer did not answer");
        return;
    }
    const std::string input = p.Path(corpus + "/laid-out.docx"),
                      output = p.Path("office-" + corpus + ".docx");
    // A style given to penroost-run is stored in the document only when it is not the
    // program's current one already: another style first, then Author-Date.
    auto laidOut = [&](const char *style) {
        return vlbench::RunProgram({PENROOST_RUN_EXE, "format", p.Path(corpus + "/bench.docx"), "-o",
                                    p.Path("laid-" + corpus + ".docx"), "--style", style},
                                   p.Path("ours.out"))
            .ok;
    };
    if (!laidOut("Modern Language Association") || !laidOut("Author-Date") ||
        !WithLayoutOf(p.Path("laid-" + corpus + ".docx"), p.Path(corpus + "/bench.docx"), input)) {
        state.SkipWithError(
            ("the document's layout could not be set: " + vlbench::ReadWholeFile(p.Path("ours.out")))
                .c_str());
        return;
    }
    const rtl::OUString command = OU("vnd.vellicor.penroost:VLFormatBibliography");
    double inOffice = 0, docx = 0;
    try {
        // The extension's library loaded before anything is timed, as in a person's session.
        if (!conn->Create("vnd.vellicor.penroost.Handler").is()) {
            state.SkipWithError("the extension's handler is not there");
            return;
        }
        auto helper = css::frame::DispatchHelper::create(conn->Remote());
        auto writer = wordproc::ConnectWriterApplication("127.0.0.1", office.Port(), true);
        for (auto _ : state) {
            state.PauseTiming();
            css::uno::Sequence<css::beans::PropertyValue> none;
            css::uno::Reference<css::frame::XModel> model(
                conn->Desktop()->loadComponentFromURL(OU("file://" + input), OU("_blank"), 0, none),
                css::uno::UNO_QUERY_THROW);
            css::uno::Reference<css::frame::XDispatchProvider> frame(
                model->getCurrentController()->getFrame(), css::uno::UNO_QUERY_THROW);
            // Writer lays the document out while idle after loading; the person formats later.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            helper->executeDispatch(frame, command, OU("_self"), 0, none);
            inOffice += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            std::shared_ptr<wordproc::Document> doc;
            auto docs = writer->GetDocuments();
            for (int i = 1; i <= docs->Count() && !doc; ++i)
                if (vl::os::WideToUtf8(docs->Item(i)->FullName()) == input)
                    doc = docs->Item(i);
            if (!doc) {
                state.SkipWithError("the document is no longer open in Writer");
                return;
            }
            doc->SaveAs(output);
            doc->Close();
            // The same file formatted by the `.docx` backend in its own layout.
            const vlbench::SideResult b =
                vlbench::RunProgram({PENROOST_RUN_EXE, "format", input, "-o", p.Path("ours-office.docx"),
                                     "--style", "Author-Date"},
                                    p.Path("ours.out"));
            if (!b.ok) {
                state.SkipWithError(vlbench::ReadWholeFile(p.Path("ours.out")).c_str());
                return;
            }
            docx += b.seconds;
            state.ResumeTiming();
        }
    } catch (const css::uno::Exception &e) {
        state.SkipWithError(rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
        return;
    } catch (const wordproc::WordError &e) {
        state.SkipWithError(e.what());
        return;
    }
    const std::string ours = FieldLines(p.Path("ours-office.docx")), theirs = FieldLines(output);
    if (ours != theirs || TitlesOnce(output, references) != references) {
        // The first line that differs, from each side.
        std::istringstream a(theirs), b(ours);
        std::string la, lb;
        int line = 1;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb)
            ++line;
        std::fprintf(stderr, "field %d in the office:\n%s\nby the .docx backend:\n%s\n", line, la.c_str(),
                     lb.c_str());
        state.SkipWithError("the fields formatted in the office differ from the .docx backend's");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    vlbench::CountSides(state, "office_s", inOffice / n, "docx_s", docx / n);
}

void BM_FormatInOffice_VsDocxBackend(benchmark::State &state) {
    FormatInOffice(state, "corpus", kReferences);
}
BENCHMARK(BM_FormatInOffice_VsDocxBackend)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_FormatInOfficeSmall_VsDocxBackend(benchmark::State &state) {
    FormatInOffice(state, "corpus-small", kSmallCitations);
}
BENCHMARK(BM_FormatInOfficeSmall_VsDocxBackend)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
#endif

} // namespace
