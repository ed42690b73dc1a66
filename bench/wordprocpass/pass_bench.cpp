// The formatting pass in process, on the `.docx` backend and inside a headless Writer: a
// document of 200 temporary citations over 100 references is opened, every temporary
// citation becomes a citation field, the fields are formatted and the bibliography written,
// and the document is saved. The library program is a small server in process that answers
// at once, so what is timed is the hosts' work. Both sides' formatted texts (every citation
// field's shown text and the bibliography) are compared; the median ratio Writer ÷ `.docx`
// seconds is printed (below 3 is the aim).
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

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

    // Two citations a paragraph, each reference cited twice.
    static void Write(const std::string &input, int citations) {
        const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
        std::string body;
        for (int i = 0; i < citations; i += 2) {
            auto cite = [](int n) {
                const int ref = n % kReferences + 1;
                return "{Author" + std::to_string(ref) + ", " + std::to_string(1900 + ref) + "}";
            };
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

// One pass over a fresh copy of the document on a host: the seconds it took, and what it
// formatted (each citation field's shown text, then the bibliography's).
struct Side {
    double seconds = 0;
    std::u16string formatted;
};

Side Format(const std::shared_ptr<Application> &app, const std::string &name, int citations = kCitations) {
    Fixture &f = Shared();
    const std::string copy = (f.dir / (name + ".docx")).string();
    std::filesystem::copy_file(citations == kCitations ? f.input : f.Larger(citations), copy,
                               std::filesystem::copy_options::overwrite_existing);
    auto *server = new Kestrelwood::CBaseObject<Server>();
    server->Retain();
    Side side;
    const auto start = Clock::now();
    auto doc = app->GetDocuments()->Open(copy);
    {
        auto object = std::make_shared<penroost::WTDocumentImp>(app, doc);
        auto binding = penroost::BindFormatPassDocument(object);
        penroost::FormatPassOptions options;
        options.report = [](const std::u16string &) {};
        // As the format command runs it: screen updating off while the pass writes (Writer
        // neither redraws nor lays the document out after each edit), on again before saving.
        app->SetScreenUpdating(false);
        const auto summary = penroost::RunFormattingPass(*binding, *server, nullptr, options);
        app->SetScreenUpdating(true);
        doc->SaveAs((f.dir / (name + "-formatted.docx")).string());
        side.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (summary.converted != static_cast<size_t>(citations))
            vlbench::NoteDisagreement(name + ": " + std::to_string(summary.converted) + " of " +
                                      std::to_string(citations) + " temporary citations converted");
        for (auto c = object->GetFirstCitation(&penroost::WTDocumentImp::IsCitationField); c; c = c->Next())
            side.formatted += c->GetField()->Result()->Text() + u"\n";
        if (object->HasReferenceList())
            side.formatted += object->GetReferenceList()->GetField()->Result()->Text();
    }
    doc->Close();
    server->Release();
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

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    vlbench::PrintMedianRatios("Writer");
    benchmark::Shutdown();
    return vlbench::ExitStatus();
}
