// The reference list window over a native database of 100,000 references: the time to
// open the window and paint its first screen, and scrolling, where each paint may read
// at most the visible rows plus 3 references (the counter "reads_per_paint"; the run
// fails when a paint reads more).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchFolder.h"
#include "BenchTitledDb.h"
#include "CRefListGridFrame.h"
#include "CRefListGridView.h"
#include "RefListContext.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_doctemplate.h"

namespace {

constexpr int kReferences = 100000;

// Reference i: its label, its numbered title and one of 977 authors.
void FillReference(TDBMReference &ref, int i) {
    vlbench::SetLabel(ref, "R" + std::to_string(i));
    ref.SetField(3,
                 std::make_unique<TDBMFreeTextType>(TDBMString("Title of reference " + std::to_string(i))));
    auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
    authors->AddTerm(TDBMBasicSimpKeyType(TDBMString("Author" + std::to_string(i % 977) + ", A.")));
    ref.SetField(4, std::move(authors));
}

// One native database of 100,000 generic references, made once for the program.
vlbench::ScratchNativeDatabase &Shared() {
    static vlbench::ScratchNativeDatabase db("ui", "Big", kReferences, FillReference);
    return db;
}

// The program's list of open databases with the big database open, and the list window.
struct Window {
    std::unique_ptr<CDBHDatabaseList> list = std::make_unique<CDBHDatabaseList>("/");
    std::unique_ptr<CWinApp> app = std::make_unique<CWinApp>("Vellicor");
    CMDIFrameWnd *main = new CMDIFrameWnd();
    CRefListGridFrame *frame = nullptr;
    Window() {
        auto handle = std::make_unique<CDBHDatabase>();
        std::unique_ptr<TDBMDataBase> engine = CreateNativeDatabase();
        engine->SetPath(TDBMString(Shared().base));
        engine->Open(TDBMDataBase::kAccessAsAllowed);
        handle->SetDatabase(std::move(engine));
        WORD_ID id = CDBHDatabaseList::kNoId;
        list->AddDatabase(handle, id);
        list->SetCurrentDatabase(id);
        SetRefDatabases(list.get());
        main->LoadFrame(128, WS_OVERLAPPEDWINDOW);
        app->m_pMainWnd = main;
        auto *tpl =
            new CMultiDocTemplate(140, VL_RUNTIME_CLASS(CZorlDoc), VL_RUNTIME_CLASS(CRefListGridFrame),
                                  VL_RUNTIME_CLASS(CRefListGridView));
        app->AddDocTemplate(tpl);
        CDocument *doc = tpl->OpenDocumentFile({}, TRUE);
        auto *zorl = DynamicDowncast<CZorlDoc>(doc);
        frame = zorl ? dynamic_cast<CRefListGridFrame *>(zorl->GetListFrame()) : nullptr;
    }
    ~Window() {
        main->DestroyWindow();
        app.reset();
        SetRefDatabases(nullptr);
    }
};

// What drawing the grid asks of it: every cell of the rows on screen.
void Paint(CRefListGridView &view) {
    const ROWCOL top = view.GetTopRow();
    const ROWCOL last = std::min<ROWCOL>(view.GetRowCount(), top + view.CalcVisibleRows() - 1);
    for (ROWCOL r = 0; r <= last; r = (r == 0 ? top : r + 1))
        for (ROWCOL c = 1; c <= view.GetColCount(); ++c)
            benchmark::DoNotOptimize(view.ComposeStyleRowCol(r, c));
}

void BM_OpenAndPaintFirstScreen(benchmark::State &state) {
    Shared();
    UiContext::Reset();
    for (auto _ : state) {
        Window window;
        CRefListGridView *view = window.frame ? window.frame->GetActiveGridView() : nullptr;
        if (!view) {
            state.SkipWithError("the list window did not open");
            return;
        }
        Paint(*view);
        state.counters["rows"] = view->GetRowCount();
    }
}
BENCHMARK(BM_OpenAndPaintFirstScreen)->Unit(benchmark::kMillisecond);

void BM_ScrollOnePage(benchmark::State &state) {
    Shared();
    UiContext::Reset();
    Window window;
    CRefListGridView *view = window.frame ? window.frame->GetActiveGridView() : nullptr;
    if (!view) {
        state.SkipWithError("the list window did not open");
        return;
    }
    const ROWCOL page = std::max<ROWCOL>(1, view->CalcVisibleRows());
    ROWCOL top = 1;
    long paints = 0;
    long worst = 0;
    for (auto _ : state) {
        top = top + page > view->GetRowCount() ? 1 : top + page;
        view->SetTopRow(top);
        const long before = view->GetRowReads();
        Paint(*view);
        worst = std::max(worst, view->GetRowReads() - before);
        ++paints;
    }
    state.counters["visible_rows"] = page;
    state.counters["reads_per_paint"] = static_cast<double>(worst);
    if (worst > static_cast<long>(page) + 3)
        state.SkipWithError("a paint read more than the visible rows plus 3");
    state.SetItemsProcessed(paints * static_cast<long>(page));
}
BENCHMARK(BM_ScrollOnePage);

} // namespace

BENCHMARK_MAIN();
