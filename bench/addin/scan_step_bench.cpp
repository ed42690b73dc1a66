// The background change scan over a long document: 300 pages of text with 500 citation
// fields, the reformatting queue run step after step as the background formatter does, with
// the steps per second and the longest single step (how long the user-interface thread is
// held). No outside program does this work; each run checks that an unchanged document
// reports no change.
#include "AddinPrefs.h"
#include "BackgroundStep.h"
#include "CitationFieldCodes.h"
#include "DocumentObject.h"
#include "ReformattingTasks.h"
#include "WordCommand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

namespace penroost {
namespace {

constexpr int kPages = 300;
constexpr int kCitations = 500;
constexpr int kCharsPerPage = 2500;

std::shared_ptr<WTDocumentImp> LongDocument(const std::shared_ptr<wordproc::Application> &app) {
    SetActiveApplication(kThisProduct);
    ResetFieldKeywords();
    auto doc = app->GetDocuments()->Add();
    std::u16string text;
    const std::u16string sentence = u"The measurements were repeated on every sample of the series. ";
    while (text.size() < static_cast<size_t>(kPages) * kCharsPerPage)
        text += sentence;
    doc->Content()->InsertBefore(text);
    auto object = std::make_shared<WTDocumentImp>(app, doc);
    WT::InstantFormatSpec on{1, 0, 1};
    object->SetInstantFormatSpec(on);
    const int stride = static_cast<int>(text.size()) / kCitations;
    // From the end, so that earlier positions stay where they were.
    for (int i = kCitations - 1; i >= 0; --i) {
        auto r = doc->Content()->Duplicate();
        r->SetRange(i * stride, i * stride);
        WT::Citation c;
        c.Author = u"Author" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        c.RecNum = u"1";
        object->InsertCitationField(*r, CStyledString(u"(" + c.Author + u", 2019)"), {c});
    }
    return object;
}

void BackgroundScanStep(benchmark::State &state) {
    auto app = wordproc::CreateFileApplication();
    const std::shared_ptr<WTDocumentImp> object = LongDocument(app);
    ReformattingQueue queue;
    queue.Fill(false);
    std::unique_ptr<IReformattingDocument> view = BindReformattingDocument(object);
    queue.RunOnce(*view); // the snapshot
    double longestMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ReformattingRun run = queue.RunOnce(*view);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        longestMs = std::max(longestMs, ms);
        if (run.changed)
            throw std::runtime_error("an unchanged document reported a change");
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["longest_ms"] = longestMs;
}
BENCHMARK(BackgroundScanStep)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
} // namespace penroost
