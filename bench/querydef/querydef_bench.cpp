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

void BM_SearchUrl(benchmark::State &state) {
    CQuery *q = loaded().query;
    std::string url;
    long first = 1;
    for (auto _ : state) {
        q->get_search_url(url, first, first + 19);
        benchmark::DoNotOptimize(url.data());
        first = first > 10000 ? 1 : first + 20;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("URLs");
}
BENCHMARK(BM_SearchUrl);

void BM_IdListUrl(benchmark::State &state) {
    CQuery *q = loaded().query;
    std::string url;
    for (auto _ : state) {
        q->get_HttpReqIDList(url, 21, 40);
        benchmark::DoNotOptimize(url.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("URLs");
}
BENCHMARK(BM_IdListUrl);

void BM_HitCountUrl(benchmark::State &state) {
    CQuery *q = loaded().query;
    std::string url;
    for (auto _ : state) {
        q->get_HttpReqNumRef(url);
        benchmark::DoNotOptimize(url.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("URLs");
}
BENCHMARK(BM_HitCountUrl);

// A whole search line as the online search builds it: term wrapped in the field's
// token, then the page URL.
void BM_TermToUrl(benchmark::State &state) {
    CQuery *q = loaded().query;
    std::string url;
    for (auto _ : state) {
        std::string term = "M\xFCller & Sons";
        q->insert_search_param(term, "Author");
        q->set_formatted_search(term + "[AU]", true);
        q->get_search_url(url, 1, 20);
        benchmark::DoNotOptimize(url.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("URLs");
}
BENCHMARK(BM_TermToUrl);

} // namespace

BENCHMARK_MAIN();
