// The add-in's data formats at a document's size: a formatting result of 500 references
// archived and read back, and the citations of a document with their embedded records
// written to XML and parsed again. No outside program does this work; each run checks
// that what comes back equals what went in.
#include "AddinRecords.h"
#include "ArchiveVariant.h"
#include "DocumentXml.h"

#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <stdexcept>

namespace penroost {
namespace {

CStyledString Entry(int i) {
    CStyledString s;
    s += u"Author" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u", B. and Writer, C. 2019. ";
    CWideStyleRun italic;
    italic.flags = kStyleItalic;
    const std::u16string title =
        u"A study of things number " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    s.AppendStyled(title, static_cast<int32_t>(title.size()), italic);
    s += u". Journal of Repeated Measurements 12(3): 45-67.";
    return s;
}

WT::FormatResult Result(int n) {
    WT::FormatResult r;
    for (int i = 0; i < n; ++i) {
        r.Citations.push_back(CStyledString(u"(Author, 2019)"));
        r.ReferenceData.push_back(u"<MDL><REFERENCE_TYPE>0</REFERENCE_TYPE><REFNUM>" +
                                  std::u16string(1, u'1') + u"</REFNUM></MDL>");
        r.References.push_back({Entry(i), {0}});
    }
    return r;
}

std::vector<WT::Citation> Citations(int n) {
    std::vector<WT::Citation> v;
    for (int i = 0; i < n; ++i) {
        WT::Citation c;
        c.Author = u"Author";
        c.Year = u"2019";
        c.RecNum = u"12";
        c.MDL =
            u"<MDL><Ref_Type>Journal Article</Ref_Type><Authors_Primary>Author, B.</Authors_Primary>"
            u"<Title_Primary>A study of things with a longer title so that the record has its usual size"
            u"</Title_Primary><Periodical>Journal of Repeated Measurements</Periodical><Volume>12</Volume>"
            u"<Abstract>" +
            std::u16string(1200, u'x') + u"</Abstract></MDL>";
        v.push_back(std::move(c));
    }
    return v;
}

void FormatResultArchive(benchmark::State &state) {
    WT::FormatResult r = Result(500);
    size_t bytes = 0;
    for (auto _ : state) {
        vlcom::Variant v;
        SaveObjectToVariant(v, TObject<WT::FormatResult>(&r));
        WT::FormatResult back;
        TObject<WT::FormatResult> obj(&back);
        LoadObjectFromVariant(v, obj);
        if (!(back == r))
            throw std::runtime_error("the archive changed the result");
        bytes = v.GetBytes().size();
    }
    state.counters["records/s"] = benchmark::Counter(500.0 * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(FormatResultArchive)->Unit(benchmark::kMillisecond);

void CitationXml(benchmark::State &state) {
    const std::vector<WT::Citation> cites = Citations(500);
    const std::string xml = WriteCitationXml(cites);
    for (auto _ : state) {
        const std::string written = WriteCitationXml(cites);
        std::vector<WT::Citation> back;
        if (!ParseCitationXml(written, back) || back.size() != cites.size() ||
            back.back().MDL != cites.back().MDL)
            throw std::runtime_error("the XML changed the citations");
        benchmark::DoNotOptimize(back);
    }
    state.counters["records/s"] = benchmark::Counter(500.0 * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["MB"] = static_cast<double>(xml.size()) / 1e6;
}
BENCHMARK(CitationXml)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace penroost

// The comparisons' median ratios are printed after the run; a comparison whose sides
// disagreed makes the exit status 1.
int main(int argc, char **argv) {
    return vlbench::RunBenchmarks(argc, argv, "pandoc");
}
