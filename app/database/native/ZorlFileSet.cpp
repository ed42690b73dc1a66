// The native data file set on the storage engine's ISAM layer: its description, create,
// open and close, the record schema and the record operations by record number.
#include "database/native/ZorlFileSet.h"
#include "kf_header.h"

void ZorlInitFileSet(IFIL &set, const std::string &dataName, int dataNo, const std::string &indexName) {
    set = IFIL();
    set.dataFileName = dataName;
    set.dataFileNumber = int16_t(dataNo);
    set.recordLength = 5;
    set.dataExtension = int16_t(uint16_t(32768));
    set.dataMode = 4;
    set.indexExtension = 0;
    set.indexMode = 0;
    KfIndexDesc index;
    index.keyLength = 4;
    index.keyType = 4;
    index.duplicates = 0;
    index.nullKeyMode = 0;
    index.emptyChar = 32;
    index.segments.push_back(KfKeySegment{0, 4, 3});
    index.fileName = indexName;
    set.indexes.push_back(index);
    set.openFileNumber = -101;
}

int ZorlCreateFileSet(IFIL &set) {
    // A data extension of one blank: the names are used unchanged.
    return KfCreateFileSet(set, " ", nullptr);
}

int ZorlOpenFileSet(IFIL &set) {
    return KfOpenFileSet(set, " ", nullptr);
}

int ZorlCloseFileSet(IFIL &set) {
    return KfCloseFileSet(set);
}

int ZorlWriteSchema(int dataNo) {
    std::vector<KfSchemaField> fields(3);
    fields[0].type = 51;
    fields[1].type = 24;
    fields[2].type = 146;
    return KfWriteSchema(dataNo, fields);
}

int ZorlAddRecord(int dataNo, uint8_t *image, uint32_t length, uint32_t &recNum) {
    recNum = 0;
    int rc = KfAddVarRecord(dataNo, image, length);
    recNum = KfGet32(image);
    return rc;
}

namespace {
// The sequence index's key of record `recNum`; 0, or the code when the key cannot be made.
int RecordKey(int indexNo, uint32_t recNum, uint8_t key[4]) {
    KfPut32(key, recNum);
    if (KfTransformKey(indexNo, key))
        return 0;
    int rc = KfIsamError();
    return rc ? rc : KF_NO_RECORD_FOUND;
}
} // namespace

int ZorlFindRecord(int indexNo, uint32_t recNum, uint8_t fixed[5]) {
    uint8_t key[4];
    if (int rc = RecordKey(indexNo, recNum, key))
        return rc;
    return KfReadRecordByKey(indexNo, key, fixed);
}

int ZorlReadWholeRecord(int indexNo, uint32_t recNum, std::vector<uint8_t> &record) {
    record.clear();
    uint8_t key[4];
    if (int rc = RecordKey(indexNo, recNum, key))
        return rc;
    return KfReadWholeRecordByKey(indexNo, key, record);
}

uint32_t ZorlCurrentLength(int dataNo, int &code) {
    uint32_t n = KfGetVarRecordLength(dataNo);
    code = n ? 0 : (KfIsamError() ? KfIsamError() : KF_NO_CURRENT_RECORD);
    return n;
}

int ZorlReadCurrent(int dataNo, uint8_t *buffer, uint32_t bufferLength) {
    return KfReadVarRecord(dataNo, buffer, bufferLength);
}

int ZorlRewriteCurrent(int dataNo, const uint8_t *image, uint32_t length) {
    return KfRewriteVarRecord(dataNo, image, length);
}

int ZorlDeleteCurrent(int dataNo) {
    return KfDeleteVarRecord(dataNo);
}

int ZorlFirstRecord(int indexNo, uint8_t fixed[5]) {
    return KfReadFirstRecord(indexNo, fixed);
}

int ZorlNextRecord(int indexNo, uint8_t fixed[5]) {
    return KfReadNextRecord(indexNo, fixed);
}
