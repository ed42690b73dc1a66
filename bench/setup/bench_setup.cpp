// Installing a content set of 5,000 small files from its archive (extraction, CRCs, files
// put in place, the CRC list written, one flush of the file system) against Debian's unzip
// extracting the same archive into the same kind of folder followed by the same flush
// (`sync -f`). Each repetition starts from an empty installation; both sides are checked to
// have put every file in place. Files per second of each and the ratio ours ÷ unzip's
// (above 1: ours is faster) are printed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include <minizip/zip.h>

#include "BenchMain.h"
#include "BenchProcess.h"
#include "ContentInstall.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 5000;

const std::string &Root() {
    static const std::string root = (fs::temp_directory_path() / ("vl-bench-setup-" + std::to_string(::getpid()))).string();
    return root;
}

// Styles/<group>/<n>.os, 200 to 4,000 bytes of text each, written once.
const std::string &Archive() {
    static const std::string path = [] {
        fs::create_directories(Root());
        const std::string p = Root() + "/Styles.dat";
        zipFile z = zipOpen64(p.c_str(), 0);
        std::mt19937 random(7);
        const char *words[] = {"author", "title", "journal", "volume", "pages", "year", "edition", "|", "{4}", ". "};
        for (int i = 0; i < kFiles; ++i) {
            std::string data;
            const size_t size = 200 + random() % 3800;
            while (data.size() < size)
                data += words[random() % 10], data += ' ';
            const std::string name = "Styles/group" + std::to_string(i % 50) + "/style" + std::to_string(i) + ".os";
            zip_fileinfo info{};
            zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(z, data.data(), static_cast<unsigned>(data.size()));
            zipCloseFileInZip(z);
        }
        zipClose(z, nullptr);
        return p;
    }();
    return path;
}

long CountFiles(const std::string &folder) {
    long n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        n += it->is_regular_file() ? 1 : 0;
    return n;
}

void BM_InstallContentSet_VsUnzip(benchmark::State &state) {
    const std::string archive = Archive();
    double ours = 0, peer = 0;
    for (auto _ : state) {
        const std::string run = Root() + "/run";
        fs::remove_all(run);
        ContentPlaces places;
        places.installDir = run + "/app/";
        places.stagingFolder = run + "/stage";
        places.sharedDocuments = run + "/shared";
        fs::create_directories(places.installDir + "Product-Support");
        fs::copy_file(archive, places.installDir + "Product-Support/Styles.dat");
        vlbench::SideResult a = vlbench::InChild([&] {
            if (InstallContentSet(places, kContentSets[2]) != ContentOutcome::kInstalled)
                return -1L;
            return CountFiles(places.installDir + "Styles");
        });
        const std::string out = run + "/unzipped";
        fs::create_directories(out);
        vlbench::SideResult b = vlbench::InChild([&] {
            const std::string cmd = "unzip -q -o '" + archive + "' -d '" + out + "' && sync -f '" + out + "'";
            if (std::system(cmd.c_str()) != 0)
                return -1L;
            return CountFiles(out + "/Styles");
        });
        if (!a.ok || !b.ok || a.found != kFiles || b.found != kFiles) {
            state.SkipWithError("a side did not put every file in place (is unzip installed?)");
            break;
        }
        ours = kFiles / a.seconds;
        peer = kFiles / b.seconds;
        vlbench::RecordRatio("InstallContentSet 5,000 files vs unzip", ours / peer);
        vlbench::RecordPeaks("InstallContentSet 5,000 files vs unzip", a.peakKb, b.peakKb);
    }
    state.counters["ours_files_per_s"] = ours;
    state.counters["unzip_files_per_s"] = peer;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_InstallContentSet_VsUnzip)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    const int rc = vlbench::RunBenchmarks(argc, argv, "unzip");
    fs::remove_all(Root());
    return rc;
}
