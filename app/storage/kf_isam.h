// The ISAM layer: file sets (a data file and its indexes described together), key building
// from record images, record-level key maintenance and the record operations.
// Contract: operations act on the current engine instance; each clears the ISAM error at its
// start, stores its result there with the number of the file concerned (KfIsamError) and
// returns it unless stated otherwise. A failed add, rewrite or delete leaves the data file
// and every index as they were. One thread uses an instance at a time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kf_engine.h"

// One key segment: where the bytes come from (offset, or field number for the field modes),
// how many, and how they are transformed (mode).
struct KfKeySegment {
    int16_t offset = 0;
    int16_t length = 0;
    int16_t mode = 0;
};

// One index of a file set. A description with a file name starts a new index file; one
// without is an additional member of the index file started before it.
struct KfIndexDesc {
    int16_t keyLength = 0;   // with the 4 position bytes for an index with duplicates
    int16_t keyType = 0;     // bit 2 leading, bit 3 trailing compression, bit 4 node-keep
    int16_t duplicates = 0;  // 1 = allowed
    int16_t nullKeyMode = 0; // 1 = a key of only the empty character is not stored
    int16_t emptyChar = 0;
    std::vector<KfKeySegment> segments; // at most 12
    std::string indexName;
    std::string fileName;              // empty: member of the previous index file
    std::vector<uint16_t> altSequence; // 256 entries or empty
    int padding = -1;                  // padding byte, -1 for none
};

// A file-set description.
struct IFIL {
    std::string dataFileName; // without extension
    int16_t dataFileNumber = -1;
    int16_t recordLength = 0;
    int16_t dataExtension = 0;
    int16_t dataMode = 0;
    int16_t indexExtension = 0;
    int16_t indexMode = 0;
    std::vector<KfIndexDesc> indexes; // 0 to 32
    std::string firstField, lastField;
    int16_t openFileNumber = -1;
};

// The extension a file set's files take: `fallback` when none is given, none when the given
// one is all blanks.
std::string KfFileSetExtension(const char *given, const std::string &fallback);
// The set's index descriptions by index file: (first, count), the first one the host.
std::vector<std::pair<size_t, size_t>> KfIndexFileGroups(const IFIL &set);

// Field description for KfWriteSchema.
struct KfSchemaField {
    std::string name;
    uint8_t type = 0;
    uint16_t length = 0;
};

// ---- File sets ----
int KfCreateFileSet(IFIL &set, const char *dataExt, const char *indexExt, long permission = 0,
                    const char *text1 = nullptr, const char *text2 = nullptr);
int KfOpenFileSet(IFIL &set, const char *dataExt, const char *indexExt, const char *text = nullptr);
int KfOpenFileSetByName(int fileNo, const char *dataName, int mode);
int KfCloseFileSet(IFIL &set);
int KfCloseFileSetByNumber(int dataNo);
int KfDefineIndexSegments(int keyNumber, const IFIL &set);
int KfStoreFileSetDescription(int dataNo, const IFIL &set, const char *dataExt, const char *indexExt);
// Stores the record layout and the field names; 432 for a type that needs a length, 198 for a
// name longer than 253 bytes. Nothing is stored when a field is refused.
int KfWriteSchema(int dataNo, const std::vector<KfSchemaField> &fields);
// Copies the record layout (mode 1), the field names (mode 2), both, layout first (mode 3), or
// the field descriptions below (mode 4) into buffer when it is large enough; returns the bytes
// needed, 0 with the ISAM error (116 for other modes, 199 without a layout). alignment > 0
// replaces the layout's own alignment.
//
// Mode 4: one 28-byte description per field, a descriptor with a repeat count giving that many
// more fields, then a terminating description, then the names block. Little-endian:
//    0  4  name: offset of the field's name within the names block, which starts right after
//          the terminator (an offset, not an address: the bytes mean the same on disk and in
//          any process)
//    4  4  offset of the field in the record, its alignment padding included; 0xFFFFFFFF when
//          it depends on the record's contents (the field follows a variable-length field)
//    8  4  field type
//   12  4  field length (signed); -1 in the terminator, whose other fields are 0
//   16  4  field number, from 0
//   20  4  alignment padding bytes in front of the field (0 when the offset is unknown)
//   24  4  reserved, 0
// The names block holds every field's name zero-terminated, in field order; a field without a
// name has an empty one.
constexpr int KF_FIELD_DESCRIPTION_SIZE = 28;
long KfGetSchemaFields(int dataNo, long bufferLength, uint8_t *buffer, int alignment, int mode);
// Flattened description codec (slot 0 of the definition resource).
std::vector<uint8_t> KfEncodeFileSet(const IFIL &set, const std::string &dataExt,
                                     const std::string &indexExt);
int KfDecodeFileSet(const std::vector<uint8_t> &bytes, bool wideEntries, IFIL &set, std::string &dataExt,
                    std::string &indexExt);

// ---- Key building ----
int KfBuildKeyFromRecord(int indexNo, const uint8_t *record, uint8_t *key, uint32_t recordLength);
uint8_t *KfTransformKey(int indexNo, uint8_t *key, uint32_t position, bool addPosition);
uint8_t *KfTransformKey(int indexNo, uint8_t *key);
int KfBuildKey(int indexNo, const uint8_t *record, uint8_t *key, uint32_t position, uint32_t recordLength);

// ---- Record-level key maintenance ----
int KfSaveCurrent(int dataNo, int action);
int KfSetCurrentFromRecord(int dataNo, uint32_t position, const uint8_t *image, uint32_t length, int indexNo);
int KfAddRecordKeys(int dataNo, const uint8_t *image, uint32_t position, uint32_t length);
int KfUpdateRecordKeys(int dataNo, const uint8_t *image, uint32_t newPos, uint32_t oldPos, uint32_t length);
int KfDeleteRecordKeys(int dataNo, uint32_t position);
int KfUndoKeyChanges(int kind, int dataNo, int done, uint32_t newPos, uint32_t oldPos);

// ---- Record operations ----
int KfAddVarRecord(int dataNo, void *image, uint32_t length);
int KfReadRecordByKey(int indexNo, uint8_t *key, void *buffer);
int KfReadRecordAfterKey(int indexNo, uint8_t *key, void *buffer);
// Finds the variable-length record by key and reads it whole in one pass, with the checks of
// KfReadRecordByKey followed by KfReadVarRecord: it must be active and carry the key (also a
// key in the variable part). It becomes current. `record` is empty on failure.
int KfReadWholeRecordByKey(int indexNo, uint8_t *key, std::vector<uint8_t> &record);
uint32_t KfGetVarRecordLength(int dataNo);
int KfReadVarRecord(int dataNo, void *buffer, uint32_t length);
int KfRewriteVarRecord(int dataNo, const void *image, uint32_t length);
int KfDeleteVarRecord(int dataNo);
int KfReadFirstRecord(int fileNo, void *buffer);
int KfReadNextRecord(int fileNo, void *buffer);
uint32_t KfCurrentRecordPosition(int dataNo);
uint32_t KfCurrentVarRecord(int dataNo);
const uint8_t *KfGetCurrentKey(int indexNo, uint8_t *buffer, int *length);

// Test hook: when set, the n-th index key change from now on (counting adds and deletes of
// the record-level maintenance) fails with the given code. 0 disables it.
void KfInjectKeyFault(int afterChanges, int code);
