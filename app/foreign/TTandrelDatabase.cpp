// Read-only adapter over the second sibling product's databases.
#include "foreign/TTandrelDatabase.h"

#include <unistd.h>

TDBM_IMPLEMENT_CLASS(TTandrelDatabase, TAlienFrame)

TTandrelDatabase::TTandrelDatabase(int reprintStatus, int extraKeyword)
    : TAlienFrame(kKindTandrel), fReprintStatus(reprintStatus), fExtraKeyword(extraKeyword) {
    fConverter.SetDatabaseDef(GetDatabaseDef());
}

TTandrelDatabase::~TTandrelDatabase() {
    Close();
}

int TTandrelDatabase::Exists(TDBMString path) {
    return ::access(path.c_str(), F_OK) == 0 ? 1 : 0;
}

int TTandrelDatabase::OpenReader() {
    if (int rc = fReader.Open(fPath))
        return rc;
    fConverter.SetFileVersion(fReader.File().Version());
    return 0;
}

int TTandrelDatabase::Converted(int rc, TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request,
                                int mode) {
    if (rc == 0) {
        nativeId = fRecord.id;
        fConverter.Convert(fRecord, ref, request, mode, fReprintStatus, fExtraKeyword);
    }
    return rc;
}

int TTandrelDatabase::ReadFirstNative(TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request) {
    return Converted(fReader.ReadFirst(fRecord), ref, nativeId, request, 2);
}

int TTandrelDatabase::ReadNextNative(TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request) {
    return Converted(fReader.ReadNext(fRecord), ref, nativeId, request, 2);
}

int TTandrelDatabase::ReadNativeRecord(uint32_t nativeId, TDBMReference &ref, const TDBMRefRequest &request,
                                       int mode) {
    ref.Clear();
    return Converted(fReader.ReadRecord(nativeId, fRecord), ref, nativeId, request, mode);
}

void TTandrelDatabase::SetDefaultFont(int index, int lock) {
    TAlienFrame::SetDefaultFont(index, lock);
    RTFFontEntry entry;
    GetFont(GetDefaultFont(), entry);
    if (!entry.faceName.empty())
        fConverter.SetDefaultFontName(entry.faceName);
}

void TTandrelDatabase::SetFontSize(int points, int lock) {
    TAlienFrame::SetFontSize(points, lock);
    fConverter.SetDefaultFontSize(points);
}

int TTandrelDatabase::ReadNativeFields(TDBMRecNum &rec, TAlienNativeFieldList &list) {
    list.Clear();
    list.kind = TAlienNativeFieldList::kKindTandrel;
    fRecord.Clear();
    if (rec.Get() > GetRecordCount())
        return foreign::kBadRecordPosition;
    int rc = fReader.ReadRecord(NativeId(rec.Get()), fRecord);
    if (rc == 0)
        fConverter.ListNativeFields(fRecord, list);
    return rc;
}
