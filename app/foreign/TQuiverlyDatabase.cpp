// Read-only adapter over the first sibling product's libraries.
#include "foreign/TQuiverlyDatabase.h"

#include <unistd.h>

#include "foreign/SiblingConvert.h"

TDBM_IMPLEMENT_CLASS(TQuiverlyDatabase, TAlienFrame)

namespace {
constexpr int kReprintNotInFile = 2;
}

TQuiverlyDatabase::TQuiverlyDatabase() : TAlienFrame(kKindQuiverly) {
    fConverter.SetDatabaseDef(GetDatabaseDef());
}

TQuiverlyDatabase::~TQuiverlyDatabase() {
    Close();
}

int TQuiverlyDatabase::Exists(TDBMString path) {
    return ::access(path.c_str(), F_OK) == 0 ? 1 : 0;
}

int TQuiverlyDatabase::Converted(int rc, TDBMReference &ref, uint32_t &nativeId,
                                 const TDBMRefRequest &request, int mode) {
    if (rc == 0) {
        nativeId = static_cast<uint32_t>(fRecord.id);
        fConverter.Convert(fRecord, ref, request, mode, kReprintNotInFile);
    }
    return rc;
}

int TQuiverlyDatabase::ReadFirstNative(TDBMReference &ref, uint32_t &nativeId,
                                       const TDBMRefRequest &request) {
    return Converted(fReader.ReadFirst(fRecord), ref, nativeId, request, foreign::kTextPlainUnlessStyled);
}

int TQuiverlyDatabase::ReadNextNative(TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request) {
    return Converted(fReader.ReadNext(fRecord), ref, nativeId, request, foreign::kTextPlainUnlessStyled);
}

int TQuiverlyDatabase::ReadNativeRecord(uint32_t nativeId, TDBMReference &ref, const TDBMRefRequest &request,
                                        int mode) {
    ref.Clear();
    return Converted(fReader.ReadRecord(nativeId, fRecord), ref, nativeId, request, mode);
}

void TQuiverlyDatabase::SetDefaultFont(int index, int lock) {
    TAlienFrame::SetDefaultFont(index, lock);
    RTFFontEntry entry;
    GetFont(GetDefaultFont(), entry);
    if (!entry.faceName.empty())
        fConverter.SetDefaultFontName(entry.faceName);
}

void TQuiverlyDatabase::SetFontSize(int points, int lock) {
    TAlienFrame::SetFontSize(points, lock);
    fConverter.SetDefaultFontSize(points);
}
