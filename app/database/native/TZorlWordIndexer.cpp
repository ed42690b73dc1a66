// The native database's word index: opening it with the other files when its stamp matches
// the header, and building it again from every stored reference.
#include "database/native/TZorlWordIndexer.h"

#include "database/model/TDBMReference.h"
#include "database/native/TZorlFileTable.h"
#include "database/native/TZorlRefWordIdx.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "kf_engine.h"

// Keeps at most one open index over the two word files, with `fFiles` telling whether those files
// may be touched. `CreateFiles` sets that flag by its result, and the opening methods do nothing
// while it is false. `Open` keeps the index only when the stamp agrees, while `Rebuild` fills
// fresh files and publishes the index at the end. `Rebuild` writes no stamp, so `WriteStamp` has
// to follow before a later `Open` can accept the index. The file table is held by reference and
// must outlive this object.
TZorlWordIndexer::TZorlWordIndexer(TZorlDBContext *database, const TZorlFileTable &files)
    : fDatabase(database), fFileTable(files) {}

// Defined here because the header only forward-declares TZorlRefWordIdx, and `unique_ptr` needs
// the full type to delete it.
TZorlWordIndexer::~TZorlWordIndexer() = default;

int TZorlWordIndexer::CreateFiles() {
    ZorlUseEngine();
    int rc = KfCreateIndexFile(fFileTable.GetFileNumber(TZorlFileTable::kRefWord),
                               fFileTable.GetFileName(TZorlFileTable::kRefWord).c_str(), 255, 12, 0, 0, 0,
                               KF_MODE_PERMANENT);
    if (rc == 0)
        rc = KfCreateIndexFile(fFileTable.GetFileNumber(TZorlFileTable::kWordHit),
                               fFileTable.GetFileName(TZorlFileTable::kWordHit).c_str(), 12, 4, 0, 0, 0,
                               KF_MODE_PERMANENT);
    fFiles = rc == 0;
    return rc;
}

void TZorlWordIndexer::Open(uint32_t headerStamp) {
    fIndex.reset();
    if (!fFiles)
        return;
    auto index =
        std::make_unique<TZorlRefWordIdx>(fDatabase, fFileTable.GetFileNumber(TZorlFileTable::kRefWord),
                                          fFileTable.GetFileNumber(TZorlFileTable::kWordHit));
    if (uint32_t(index->ReadStamp()) != headerStamp)
        return;
    fIndex = std::move(index);
}

void TZorlWordIndexer::OpenAnyway() {
    fIndex.reset();
    if (fFiles)
        fIndex =
            std::make_unique<TZorlRefWordIdx>(fDatabase, fFileTable.GetFileNumber(TZorlFileTable::kRefWord),
                                              fFileTable.GetFileNumber(TZorlFileTable::kWordHit));
}

int TZorlWordIndexer::WriteStamp(uint32_t stamp) {
    // With no index this answers 0, the same as success, so callers need not test `Index` first.
    return fIndex ? fIndex->WriteStamp(stamp) : 0;
}

int TZorlWordIndexer::Rebuild(const std::vector<uint32_t> &records,
                              const std::function<int(uint32_t, TDBMReference &)> &read,
                              TDBMFileTransactionHandler &handler, int (*progress)(void *, long),
                              void *context) {
    // The old index object goes before the files under it are deleted.
    fIndex.reset();
    ZorlUseEngine();
    // Both members are made again empty: quicker than deleting their entries one by one.
    for (int slot : {TZorlFileTable::kRefWord, TZorlFileTable::kWordHit})
        if (fFiles)
            KfDeleteFile(fFileTable.GetFileNumber(slot));
    if (int rc = CreateFiles())
        return DBMEngineResult(rc);
    auto index =
        std::make_unique<TZorlRefWordIdx>(fDatabase, fFileTable.GetFileNumber(TZorlFileTable::kRefWord),
                                          fFileTable.GetFileNumber(TZorlFileTable::kWordHit));
    int rc = 0;
    TZorlHandlerBracket bracket(handler, TZorlHandlerBracket::kWrite, rc);
    if (rc)
        return rc;
    long count = 0;
    for (uint32_t number : records) {
        TDBMReference ref;
        // A reference that cannot be read is left out of the index without stopping the rebuild,
        // though it still counts as progress.
        if (read(number, ref) == 0)
            index->IndexReference(ref);
        if (progress && count % 10 == 0 && progress(context, count) != 0) {
            // A part-built index is no index: the database goes on without one.
            index.reset();
            int end = 0;
            bracket.End(end);
            return kZorlCancelled;
        }
        ++count;
    }
    // Published only after the loop, so `Index` answers null while the build runs.
    fIndex = std::move(index);
    bracket.End(rc);
    return rc;
}
