// The native database's word index: opening it with the other files when its stamp matches
// the header, and building it again from every stored reference.
#include <memory>
#include <vector>

#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlRefWordIdx.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCodes.h"
#include "kf_engine.h"

// The word index counts only while its stamp matches the header's modification time: an
// older program that changed references without it leaves a stale stamp behind.
void TZorlDataBase::OpenWordIndex() {
    fWordIndex = nullptr;
    fZorlWordIndex.reset();
    if (!fWordIndexFiles)
        return;
    auto index = std::make_unique<TZorlRefWordIdx>(this, GetFileNumber(kRefWord), GetFileNumber(kWordHit));
    if (uint32_t(index->ReadStamp()) != uint32_t(fHeader.modifiedTime))
        return;
    fZorlWordIndex = std::move(index);
    fWordIndex = fZorlWordIndex.get();
}

int TZorlDataBase::RebuildWordIndex(int (*progress)(void *, long), void *context) {
    if (fAccessMode != kReadWriteExclusive)
        return kZorlNeedsExclusive;
    UseEngine();
    std::vector<uint32_t> records;
    TDBMRecNum rec;
    for (int r = GetFirstRecNum(rec, 0); r == 0; r = GetNextRecNum(rec, 0))
        records.push_back(rec.Get());
    fWordIndex = nullptr;
    fZorlWordIndex.reset();
    UseEngine();
    // Both members are made again empty: quicker than deleting their entries one by one.
    for (int slot : {kRefWord, kWordHit})
        if (fWordIndexFiles)
            KfDeleteFile(GetFileNumber(slot));
    int rc = KfCreateIndexFile(GetFileNumber(kRefWord), fFileNames[kRefWord].c_str(), 255, 12, 0, 0, 0,
                               KF_MODE_PERMANENT);
    if (rc == 0)
        rc = KfCreateIndexFile(GetFileNumber(kWordHit), fFileNames[kWordHit].c_str(), 12, 4, 0, 0, 0,
                               KF_MODE_PERMANENT);
    fWordIndexFiles = rc == 0;
    if (rc)
        return DBMEngineResult(rc);
    auto index = std::make_unique<TZorlRefWordIdx>(this, GetFileNumber(kRefWord), GetFileNumber(kWordHit));
    rc = 0;
    TZorlHandlerBracket bracket(*fHandler, TZorlHandlerBracket::kWrite, rc);
    if (rc)
        return rc;
    long count = 0;
    for (uint32_t number : records) {
        TDBMReference ref;
        TDBMRecNum r(number);
        if (ReadWholeReference(r, ref) == 0)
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
    fZorlWordIndex = std::move(index);
    fWordIndex = fZorlWordIndex.get();
    bracket.End(rc);
    if (rc == 0)
        rc = FlushAndReopen();
    return rc;
}
