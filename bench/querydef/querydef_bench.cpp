// Request URLs built per second from a loaded definition: the search URL of a page
// of records, the record-id request and the hit-count request, each built the way
// the web search worker asks for them.

#include "Kelvane.h"
#include "LibraryFolder.h"
#include "Query.h"
#include "QueryFactory.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <stdexcept>

namespace {

// The XML system and one loaded PubMed-like definition, shared by every benchmark.
struct LoadedDefinition {
    LoadedDefinition() {
        if (!initialize_xerces_xml_system())
            throw std::runtime_error("XML system did not start");
        CQueryFactory factory;
        // The definition lies in the source tree's test data, beside this file's folder.
        std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
        std::string path = (here / "../../testdata/querydef/folder/PMQuery.xml").string();
        if (!factory.load_file(&array, path, &index))
            throw std::runtime_error(factory.errors());
        query = array.get_element(index);
        std::string term = "heart attack";
        query->insert_search_param(term, "Title");
        query->set_formatted_search(term + "[TI] AND smith[AU]", true);
    }
    QueryObjectArray array;
    int index = -1;
    CQuery *query = nullptr;
};

LoadedDefinition &loaded() {
    static LoadedDefinition definition;
    return definition;
}

// Builds a URL with the loaded query again and again: `build(query, url)` makes one.
template <class Build> void BuildUrls(benchmark::State &state, Build build) {
    CQuery *q = loaded().query;
    std::string url;
    for (auto _ : state) {
        build(*q, url);
        benchmark::DoNotOptimize(url.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("URLs");
}

void BM_SearchUrl(benchmark::State &state) {
    long first = 1;
    BuildUrls(state, [&](CQuery &q, std::string &url) {
        q.get_search_url(url, first, first + 19);
        first = first > 10000 ? 1 : first + 20;
    });
}
BENCHMARK(BM_SearchUrl);

void BM_IdListUrl(benchmark::State &state) {
    BuildUrls(state, [](CQuery &q, std::string &url) { q.get_HttpReqIDList(url, 21, 40); });
}
BENCHMARK(BM_IdListUrl);

void BM_HitCountUrl(benchmark::State &state) {
    BuildUrls(state, [](CQuery &q, std::string &url) { q.get_HttpReqNumRef(url); });
}
BENCHMARK(BM_HitCountUrl);

// A whole search line as the online search builds it: term wrapped in the field's
// token, then the page URL.
void BM_TermToUrl(benchmark::State &state) {
    BuildUrls(state, [](CQuery &q, std::string &url) {
        std::string term = "M\xFCller & Sons";
        q.insert_search_param(term, "Author");
        q.set_formatted_search(term + "[AU]", true);
        q.get_search_url(url, 1, 20);
    });
}
BENCHMARK(BM_TermToUrl);

} // namespace

BENCHMARK_MAIN();
