// Opening a stored reference in the editor document, changing its title and saving it,
// as a person does it once per reference: read, edit in the working copy, validate and
// write. Reports references per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "CRefEditDoc.h"
#include "RefEditCodes.h"
#include "database/access/CDBHDatabase.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "ui_context.h"

namespace {

constexpr int kStored = 2000;

void BM_OpenEditSave(benchmark::State &state) {
    vlbench::ScratchFolder folder{"refeditor-save"};
    RegisterNativeDatabaseAccess();
    UiContext::Reset();
    std::unique_ptr<TDBMDataBase> db = CreateNativeDatabase();
    db->SetPath(TDBMString(folder.Path() + "/Save"));
    db->Create(1);
    std::vector<uint32_t> records;
    // One write bracket spans all the additions, and it is closed before the first document loads
    // a record.
    db->BeginWrite();
    for (int i = 0; i < kStored; ++i) {
        TDBMReference ref(TDBMDataBase::kGenericType);
        auto id = std::make_unique<TDBMRefLabelType>();
        // Labels count from 1 and titles from 0: the first reference has label "1" and title
        // "Title 0".
        id->SetText(TDBMString(std::to_string(i + 1)));
        ref.SetField(2, std::move(id));
        ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("Title " + std::to_string(i))));
        TDBMRecNum rec;
        db->AddReference(rec, ref);
        // The loop opens references by the numbers the database gave them, so no numbering is
        // assumed here.
        records.push_back(rec.Get());
    }
    db->EndWrite();
    int64_t saved = 0;
    size_t next = 0;
    for (auto _ : state) {
        CRefEditDoc doc;
        // The document lives on the stack, so it must not delete itself.
        doc.m_bAutoDelete = FALSE;
        doc.Settings().checkDuplicates = 0;
        if (doc.LoadRecord(db.get(), records[next], nullptr, 1, 0) != 0) {
            state.SkipWithError("the reference could not be opened");
            break;
        }
        int message = 0, converted = 0;
        // FindRow's result is one above the row index that StoreCellText and SetRowChanged are
        // given here.
        const int row = doc.FindRow(3) - 1;
        // The running number keeps every new title different from the stored one: "Title 7"
        // becomes "Edited title 7", so each save has a real change.
        doc.StoreCellText(row, 3, "Edited title " + std::to_string(saved), message, converted);
        doc.SetRowChanged(row);
        doc.SetModified(true);
        if (doc.SaveReference(0) != refedit::kSaved) {
            state.SkipWithError("the reference could not be saved");
            // Leaves the loop without returning, so the database is still closed below and the
            // rate counts only completed saves.
            break;
        }
        ++saved;
        next = (next + 1) % records.size();
    }
    db->Close();
    state.counters["references/s"] =
        benchmark::Counter(static_cast<double>(saved), benchmark::Counter::kIsRate);
}
// With 500 iterations over 2,000 stored references, `next` runs from 0 to 499 and no reference is
// edited twice; the wrap to 0 would matter only above 2,000.
BENCHMARK(BM_OpenEditSave)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace
