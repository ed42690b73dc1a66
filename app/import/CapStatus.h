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
    kCapCanceledByUser = 6002,
    kCapCanceled = 6013,
    kCapNoMemory = 6020,
    kCapNoDatabase = 6021,
    kCapDatabaseReadOnly = 6022,
    kCapNoFilter = 6023,
    kCapTextFileNotFound = 6026,
    kCapTextFileOpenError = 6027,
    kCapBufferFull = 6028,
    kCapFilterNotFound = 6029,
    kCapFilterReadError = 6030,
    kCapTempCreateError = 6031,
    kCapTempOpenError = 6032,
    kCapTokenReadError = 6033,
    kCapTokenNotFound = 6034,
    kCapPeriodicalDictNotLoaded = 6035,
    kCapStoppedSilently = 6038,
    kCapMakerFilter = 6052,
    kCapReadOnlyFilter = 6053,
    kCapPeriodicalDictEmpty = 6061,
    kCapBadVersion = 6067,
    kCapFilterOpenError = 6075,
    kCapFilterCreateError = 6076,
    kCapAddReferenceFailed = 6079,
    // Log texts.
    kCapLogTitle = 6200,
    kCapLogReference = 6201,
    kCapLogDatabase = 6202,
    kCapLogFilter = 6203,
    kCapLogSource = 6204,
    kCapLogSynonymInOther = 6205,
    kCapLogSynonymDefined = 6206,
    kCapLogImportedOutOf = 6207,
    kCapLogFieldHasData = 6208,
    kCapLogMaxKeys = 6209,
    kCapLogTruncatedBuffer = 6210,
    kCapLogReplaceFull = 6211,
    kCapLogBytesInBuffer = 6212,
    kCapLogBytesInSource = 6213,
    kCapLogNotInDefinition = 6214,
    kCapLogTruncatedField = 6215,
    kCapLogStrippedChars = 6216,
    kCapLogRefIDUsed = 6217,
    kCapLogNoMemory = 6218,
    kCapLogDupsImported = 6219,
    kCapLogDupsNotImported = 6220,
    kCapLogDupsPutInDatabase = 6221,
    // Written after a count, once per reference that had such characters.
    kCapLogCharsReplaced = 6223,
    // A reference whose tags gave no value: it is counted, not imported.
    kCapLogNothingImported = 6224,
    // An input that is neither text nor a stream the engine can read.
    kCapTextFileUndecodable = 6225,
    kCapTextFileNotRegular = 6226,
    // The database refused a reference for want of room and kept every reference stored
    // before the write batch it belonged to.
    kCapDiskFull = 6227,
    kCapDatabaseFull = 6228,
};

// The status of an import whose reference the database refused with `code`.
int CapStoreFailureStatus(int code);

// The text of a status or log code ("" when the code has none).
const std::string &CapStatusText(int code);
