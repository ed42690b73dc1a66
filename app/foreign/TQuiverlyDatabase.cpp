// Read-only adapter over the first sibling product's libraries.
#include "foreign/TQuiverlyDatabase.h"

// Binds the shared sibling adapter to the Quiverly reader and converter, handing each record just
// read to the converter with one fixed reprint status.
TDBM_IMPLEMENT_CLASS(TQuiverlyDatabase, TAlienFrame)

namespace {
constexpr int kReprintNotInFile = 2;
}

TQuiverlyDatabase::TQuiverlyDatabase() : TSiblingDatabase(kKindQuiverly) {}

void TQuiverlyDatabase::ConvertRecord(TDBMReference &ref, const TDBMRefRequest &request, int mode) {
    fConverter.Convert(fRecord, ref, request, mode, kReprintNotInFile);
}
