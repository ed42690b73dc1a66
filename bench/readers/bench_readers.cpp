// Readers of outside files at sizes ten times apart, each reporting its rate per item read:
// a rate that holds from one size to the next is a reader linear in its input.
//   host file: one Z39.50 host of N databases, read from its file form (databases/s);
//   XML records: one element of N attributes, which the records import refuses past its
//     count in one linear pass (attributes/s), and N records of a few attributes each, read
//     whole (records/s);
//   style file: a style followed by N trailing bytes, opened as the program opens it
//     (bytes/s; past the bound it is refused unread).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "COutputStyleDoc.h"
#include "FrwgArchive.h"
#include "HostDefs.h"
#include "HostFile.h"
#include "XmlRecords.h"

namespace {

std::string HostFileBytes(int databases) {
    CHostArray hosts;
    hosts.m_ownsHosts = 1;
    auto *host = new CHost();
    hosts.push_back(host);
    for (int i = 0; i < databases; ++i)
        (new CDatabaseDef(host))->m_name = "db" + std::to_string(i);
    CArchiveWriter ar;
    WriteHostFile(hosts, ar);
    return ar.Bytes();
}

void BM_HostFileDatabases(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const std::string bytes = HostFileBytes(n);
    for (auto _ : state) {
        CHostArray hosts;
        hosts.m_ownsHosts = 1;
        CArchiveReader ar(bytes.data(), bytes.size());
        ReadHostFile(hosts, ar);
        if (hosts.size() != 1 || static_cast<int>(hosts[0]->size()) != n) {
            state.SkipWithError("the host file did not read back");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["databases/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HostFileDatabases)->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

void BM_XmlRecordsAttributes(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::string xml = "<xml><records><record><titles";
    for (int i = 0; i < n; ++i)
        xml += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    xml += "/></record></records></xml>";
    for (auto _ : state) {
        std::string error;
        auto doc = OpenXmlRecordsBuffer(xml.data(), xml.size(), error);
        if (doc || error.find("attributes") == std::string::npos) {
            state.SkipWithError("the element was not refused for its attributes");
            return;
        }
    }
    state.counters["attributes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XmlRecordsAttributes)->Arg(30000)->Arg(300000)->Arg(3000000)->Unit(benchmark::kMillisecond);

void BM_XmlRecordsRecords(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<xml><records>";
    for (int i = 0; i < n; ++i)
        xml +=
            "<record><ref-type name=\"Journal Article\">17</ref-type><titles><title><style face=\"normal\" "
            "font=\"default\" size=\"100%\">Title " +
            std::to_string(i) +
            "</style></title></titles><pages start=\"1\" end=\"9\">1-9</pages></record>\r\n";
    xml += "</records></xml>\r\n";
    for (auto _ : state) {
        std::string error;
        auto doc = OpenXmlRecordsBuffer(xml.data(), xml.size(), error);
        if (!doc) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XmlRecordsRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

struct StyleDoc : COutputStyleDoc {
    StyleDoc() { m_bAutoDelete = FALSE; }
};

void BM_StyleFileTrailingBytes(benchmark::State &state) {
    const uint64_t trailing = static_cast<uint64_t>(state.range(0));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vl-bench-style-" + std::to_string(getpid()) + ".os"))
            .string();
    uint64_t size = 0;
    {
        StyleDoc doc;
        doc.OnNewDocument();
        doc.GetSummaryTitle() = "Trailing";
        if (!doc.OnSaveDocument(path)) {
            state.SkipWithError("the style was not written");
            return;
        }
        size = std::filesystem::file_size(path);
    }
    // A sparse file: the trailing bytes take no room on the disk.
    std::filesystem::resize_file(path, size + trailing);
    for (auto _ : state) {
        StyleDoc doc;
        int status = -1;
        const bool opened = doc.OpenFile(path, kOpenForFormatting, &status);
        if (opened != (size + trailing <= kMaxStyleFileBytes)) {
            state.SkipWithError("the bound was not kept");
            break;
        }
    }
    std::filesystem::remove(path);
    state.counters["bytes/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * (size + trailing)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StyleFileTrailingBytes)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Arg(60 << 20)
    ->Arg(int64_t(3) << 30)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
