// The web edition's format result of a long document parsed into a FormatResult, and the
// citation XML of a document's citations stored in field codes and data fields and read
// back. No outside program does this work; each run checks what comes back.
#include "CitationFieldCodes.h"
#include "WebDocuments.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace penroost {
namespace {

// Builds synthetic XML in memory and times two paths over it, with kEntries setting the size of
// both. One benchmark parses a single large manuscript document into a fresh WT::FormatResult on
// each pass; the other encodes separate citation strings into fields and decodes them again. Both
// take their embedded records from Record, build their input before the timed loop, and throw when
// a result fails its check.
constexpr int kEntries = 500;

// The text is pure ASCII, which the length check in CitationFieldCodes relies on. The
// 1200-character abstract makes up most of each record.
std::string Record(int i) {
    return "<record><ref-type name=\"Journal Article\">17</ref-type><contributors><authors><author>Author" +
           std::to_string(i) +
           ", B.</author><author>Writer, C.</author></authors></contributors><titles><title>"
           "A study of things with a longer title so that the record has its usual "
           "size</title><secondary-title>"
           "Journal of Repeated "
           "Measurements</secondary-title></titles><pages>45-67</pages><volume>12</volume>"
           "<dates><year>2019</year></dates><abstract>" +
           std::string(1200, 'x') + "</abstract></record>";
}

std::string FormatResultDocument() {
    std::string xml = "<manuscript><citations>";
    for (int i = 0; i < kEntries; ++i)
        xml += "<citation><display-text>(Author" + std::to_string(i) +
               ", 2019)</display-text><styles><style face='0' start='0'/><style face='2' start='1'/>"
               "</styles><reference-data>" +
               Record(i) + "</reference-data></citation>";
    xml += "</citations><reference-list>";
    // Each reference carries three style runs at the same fixed offsets (0, 36, 53), whatever the
    // length of its author number; WebFormatResult expects exactly these three back.
    for (int i = 0; i < kEntries; ++i)
        xml +=
            "<reference><display-text>Author" + std::to_string(i) +
            ", B. and Writer, C. 2019. A study of things. Journal of Repeated Measurements 12: 45-67."
            "</display-text><styles><style face='0' start='0'/><style face='2' start='36'/>"
            "<style face='0' start='53' font='20' size='12'/></styles><indents><indent>0</indent></indents>"
            "</reference>";
    return xml + "</reference-list></manuscript>";
}

void WebFormatResult(benchmark::State &state) {
    const std::string xml = FormatResultDocument();
    for (auto _ : state) {
        WT::FormatResult r;
        // The size tests come before back(), so it is not called on an empty list.
        if (!ParseFormatResultXml(xml, r) || r.Citations.size() != kEntries ||
            r.References.size() != kEntries || r.References.back().Text.Runs().GetSize() != 3)
            throw std::runtime_error("the format result was not read whole");
        benchmark::DoNotOptimize(r);
    }
    // Citations and references both count as records: 2 × 500 = 1000 per iteration.
    state.counters["records/s"] =
        benchmark::Counter(2.0 * kEntries * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["MB"] = static_cast<double>(xml.size()) / 1e6;
}
BENCHMARK(WebFormatResult)->Unit(benchmark::kMillisecond);

void CitationFieldCodes(benchmark::State &state) {
    // Citation XML of the sizes documents hold: mostly inline, some in one or more data
    // fields (a citation with several embedded records).
    std::vector<std::string> xmls;
    size_t total = 0;
    for (int i = 0; i < kEntries; ++i) {
        std::string xml = "<Vellicor><Cite><Author>Author</Author><Year>2019</Year><RecNum>" +
                          std::to_string(i) + "</RecNum>";
        // Every tenth citation gets 40 records: 50 × 40 + 450 × 1 = 2450 records in all.
        for (int r = 0; r < (i % 10 == 0 ? 40 : 1); ++r)
            xml += Record(r);
        xml += "</Cite></Vellicor>";
        total += xml.size();
        xmls.push_back(std::move(xml));
    }
    const std::u16string prefix = u" ADDIN TOLVEX.CITE ";
    for (auto _ : state) {
        for (const std::string &xml : xmls) {
            const EncodedCitationField field = EncodeCitationXml(xml, prefix);
            // An empty data member means the XML went inline into the field code, so it is read
            // back from there with the same prefix it was encoded with.
            const std::optional<std::u16string> back = field.data.empty()
                                                           ? InlineCitationXml(field.code, prefix)
                                                           : DecodeCitationDataBytes(field.data);
            // Compares UTF-16 units with bytes, which are equal in number only for ASCII text; the
            // length is checked, not the content.
            if (!back || back->size() != xml.size())
                throw std::runtime_error("the field changed the citation XML");
        }
    }
    state.counters["citations/s"] =
        benchmark::Counter(1.0 * kEntries * state.iterations(), benchmark::Counter::kIsRate);
    // total is the bytes of one pass over all citations, hence the multiplication by iterations.
    state.counters["MB/s"] =
        benchmark::Counter(total / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(CitationFieldCodes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace penroost
