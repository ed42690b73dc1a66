// The search dialogs' record list scrolled from the first to the last of 100,000 rows as
// the view asks for them: a cache hint for each page of 50 rows, then every cell of it.
#include "RecordList.h"

#include "../../addin/dialogs/tests/FakeRecordSet.h"

#include <benchmark/benchmark.h>

namespace {

using penroost::CRecordListCtrl;
using penroost::fakes::FakeRecordSet;

void BM_RecordListScroll(benchmark::State &state) {
    const int rows = static_cast<int>(state.range(0));
    constexpr int kPage = 50;
    CWnd parent;
    parent.CreateEx(0, "#32770", "Find", WS_POPUP, CRect{0, 0, 300, 300}, nullptr, 0);
    auto *records = new FakeRecordSet(rows);
    records->Retain();
    int64_t ranges = 0, shown = 0;
    for (auto _ : state) {
        CRecordListCtrl list;
        list.Create(WS_CHILD | WS_VISIBLE, CRect{0, 0, 280, 200}, &parent, 1001);
        records->rangeRequests = 0;
        records->ranges.clear();
        list.SetRecordSet(records);
        size_t chars = 0;
        for (int top = 0; top < rows; top += kPage) {
            const int last = std::min(top + kPage, rows) - 1;
            list.PrepareRows(top, last);
            for (int row = top; row <= last; ++row)
                for (int column = 0; column < 4; ++column)
                    chars += list.GetCellText(row, column).size();
        }
        benchmark::DoNotOptimize(chars);
        ranges += records->rangeRequests;
        shown += rows;
        list.SetRecordSet(nullptr);
    }
    records->Release();
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kIsRate);
    state.counters["ranges/50rows"] = benchmark::Counter(static_cast<double>(ranges) * 50.0 / static_cast<double>(shown));
}
BENCHMARK(BM_RecordListScroll)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
