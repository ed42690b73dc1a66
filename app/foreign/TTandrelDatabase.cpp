// Read-only adapter over the second sibling product's databases.
#include "foreign/TTandrelDatabase.h"

// Opens the Tandrel file, fits the converter's field table to its version, then converts or lists
// the record last read into the shared fRecord.
TDBM_IMPLEMENT_CLASS(TTandrelDatabase, TAlienFrame)

TTandrelDatabase::TTandrelDatabase(int reprintStatus, int extraKeyword)
    : TSiblingDatabase(kKindTandrel), fReprintStatus(reprintStatus), fExtraKeyword(extraKeyword) {}

int TTandrelDatabase::OpenReader() {
    if (int rc = fReader.Open(fPath))
        return rc;
    // The version is known only after a successful open, and the table must match it before the
    // first record is converted.
    fConverter.SetFileVersion(fReader.File().Version());
    return 0;
}

void TTandrelDatabase::ConvertRecord(TDBMReference &ref, const TDBMRefRequest &request, int mode) {
    fConverter.Convert(fRecord, ref, request, mode, fReprintStatus, fExtraKeyword);
}

int TTandrelDatabase::ReadNativeFields(TDBMRecNum &rec, TAlienNativeFieldList &list) {
    list.Clear();
    list.kind = TAlienNativeFieldList::kKindTandrel;
    fRecord.Clear();
    // NativeId throws on a position past the count, so such a position is answered with a code
    // first.
    if (rec.Get() > GetRecordCount())
        return foreign::kBadRecordPosition;
    int rc = fReader.ReadRecord(NativeId(rec.Get()), fRecord);
    if (rc == 0)
        fConverter.ListNativeFields(fRecord, list);
    return rc;
}
