// The figure commands' layout pass with caption refresh over 200 figures in a 300-page
// document: each figure is moved to its first reference, its caption rebuilt with the
// cross-reference bookmark kept, and every number updated. No outside program does this
// work; each run checks the numbers it wrote.
#include "BenchFolder.h"
#include "FigureLayout.h"
#include "VlCodePage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace penroost {
namespace {

constexpr int kFigures = 200;
constexpr int kParagraphs = 300 * 12; // about twelve paragraphs of eight lines to a page

// A 2 × 2 PNG.
const char kPng[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
                    "\x00\x02\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x0e\x49\x44\x41\x54\x78\xda"
                    "\x63\xe0\x04\x03\x06\x08\x05\x00\x03\x02\x00\x6d\x0a\x41\xeb\x24\x00\x00\x00\x00\x49"
                    "\x45\x4e\x44\xae\x42\x60\x82";

struct Fixture {
    vlbench::ScratchFolder folder{"figures"};
    std::string docx;
    Fixture() {
        setenv("VELLICOR_CONFIG_DIR", (folder.Path() + "/config").c_str(), 1);
        const std::string png = folder.Path() + "/p.png";
        std::ofstream(png, std::ios::binary).write(kPng, sizeof kPng - 1);
        auto app = wordproc::CreateFileApplication();
        auto word = app->GetDocuments()->Add();
        std::u16string text;
        for (int i = 0; i < kParagraphs; ++i)
            text += u"Paragraph " + vl::os::Utf8ToWide(std::to_string(i)) +
                    u" of the long document, with enough words in it to fill about eight lines of a page, "
                    u"as the paragraphs of a real manuscript do when they discuss a figure at length.\r";
        word->Content()->InsertBefore(text);
        auto doc = std::make_shared<WTDocumentImp>(app, word);
        // Figures inserted from the end backwards: each stands after its reference, and
        // the layout pass renumbers them all.
        const WT::FigureLayoutSpec layout = DefaultFigureLayout();
        for (int i = kFigures - 1; i >= 0; --i) {
            auto para = word->Content()->ParagraphsItem(1 + i * (kParagraphs / kFigures));
            word->GetRange(para->End() - 2, para->End() - 2)->Select();
            WT::Figure f;
            f.ImageFile = vl::os::Utf8ToWide(png);
            f.Caption = CStyledString(u"Figure caption " + vl::os::Utf8ToWide(std::to_string(i)));
            f.XMLText = u"<FIGURE CAPTION=\"" + f.Caption.Text() + u"\" IMAGE=\"p.png\"/>";
            InsertFigures(*doc, {f}, layout, false);
        }
        docx = folder.Path() + "/figures.docx";
        word->SaveAs(docx);
        word->Close();
    }
};

void FormatFiguresWithCaptionRefresh(benchmark::State &state) {
    static Fixture fixture;
    WT::FigureLayoutSpec layout = DefaultFigureLayout();
    layout.Values[kCaptionPeriod] = 1; // every caption changes
    for (auto _ : state) {
        state.PauseTiming();
        auto app = wordproc::CreateFileApplication();
        auto word = app->GetDocuments()->Open(fixture.docx);
        auto doc = std::make_shared<WTDocumentImp>(app, word);
        state.ResumeTiming();
        FormatFiguresAndTables(*doc, layout, true);
        state.PauseTiming();
        std::vector<FigureReference> pairs;
        std::vector<std::shared_ptr<wordproc::Field>> unreferenced;
        CollectFigureReferences(*doc, kFigure, pairs, unreferenced);
        if (pairs.size() != kFigures || !pairs.back().figure ||
            pairs.back().reference->Result()->Text() != u"Figure 200" ||
            pairs.back().figure->Result()->Text().find(u". Figure caption 199.") == std::u16string::npos)
            throw std::runtime_error("the figures were not laid out and renumbered");
        word->Close();
        state.ResumeTiming();
    }
    state.counters["figures/s"] =
        benchmark::Counter(static_cast<double>(kFigures) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(FormatFiguresWithCaptionRefresh)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace penroost
