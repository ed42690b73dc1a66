// Status codes of the import filter engine and their texts: what filter files,
// input sources, the parse engine and the import log report.
//
// Contract: codes are 16-bit values; 0 is success, -1 (0xFFFF) means that a
// source has no further reference. CapStatusText never fails: an unknown code
// gives the empty text. Thread-safe (constant tables).
#pragma once

#include <string>

enum CapStatus : int {
    kCapOk = 0,
    kCapNoMoreReferences = -1,
    kCapImportCompleted = 6001,
    kCapCanceledByUser,
    kCapCanceled = 6013,
    kCapNoMemory = 6020,
    kCapNoDatabase,
    kCapDatabaseReadOnly,
    kCapNoFilter,
    kCapTextFileNotFound = 6026,
    kCapTextFileOpenError,
    kCapBufferFull,
    kCapFilterNotFound,
    kCapFilterReadError,
    kCapTempCreateError,
    kCapTempOpenError,
    kCapTokenReadError,
    kCapTokenNotFound,
    kCapPeriodicalDictNotLoaded,
    kCapStoppedSilently = 6038,
    kCapMakerFilter = 6052,
    kCapReadOnlyFilter,
    kCapPeriodicalDictEmpty = 6061,
    kCapBadVersion = 6067,
    kCapFilterOpenError = 6075,
    kCapFilterCreateError,
    kCapAddReferenceFailed = 6079,
    // Log texts.
    kCapLogTitle = 6200,
    kCapLogReference,
    kCapLogDatabase,
    kCapLogFilter,
    kCapLogSource,
    kCapLogSynonymInOther,
    kCapLogSynonymDefined,
    kCapLogImportedOutOf,
    kCapLogFieldHasData,
    kCapLogMaxKeys,
    kCapLogTruncatedBuffer,
    kCapLogReplaceFull,
    kCapLogBytesInBuffer,
    kCapLogBytesInSource,
    kCapLogNotInDefinition,
    kCapLogTruncatedField,
    kCapLogStrippedChars,
    kCapLogRefIDUsed,
    kCapLogNoMemory,
    kCapLogDupsImported,
    kCapLogDupsNotImported,
    kCapLogDupsPutInDatabase,
    // Written after a count, once per reference that had such characters.
    kCapLogCharsReplaced = 6223,
    // A reference whose tags gave no value: it is counted, not imported.
    kCapLogNothingImported,
    // An input that is neither text nor a stream the engine can read.
    kCapTextFileUndecodable,
    kCapTextFileNotRegular,
    // The database refused a reference for want of room and kept every reference stored
    // before the write batch it belonged to.
    kCapDiskFull,
    kCapDatabaseFull,
};

// The status of an import whose reference the database refused with `code`.
int CapStoreFailureStatus(int code);

// The text of a status or log code ("" when the code has none).
const std::string &CapStatusText(int code);
