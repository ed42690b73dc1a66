// Result codes of the native database: its own errors from 12001 up and those of its
// rebuild from 12202 up. Engine codes come back as kDBMEngineBase + the engine's code and the
// codes every kind shares are in database/model/DBMCodes.h.
#pragma once

#include "database/model/DBMCodes.h"
#include "storage/kf_errors.h"

// ---- definition, header and stored records ----
constexpr int kZorlBadDefinitionImage = 12001; // written past its size, or malformed
constexpr int kZorlHeaderTooLarge = 12002;     // header image outgrew its buffer; nothing written
constexpr int kZorlHeaderMismatch = 12003;     // header record of another kind or number
constexpr int kZorlHeaderShort = 12004;        // header record ended before all its fields
constexpr int kZorlRecNumTooLarge = 12005;     // a new record numbered above 0x0FFFFFFE

// ---- term keys ----
constexpr int kZorlTermReadFailed = 12006;
constexpr int kZorlNotTermRecord = 12007; // another number or kind, or cut short
constexpr int kZorlTermTooLarge = 12008;  // the term record does not fit its buffer
constexpr int kZorlTermWriteFailed = 12009;
constexpr int kZorlSynonymIsTerm = 12010; // a synonym is already a term of the key
constexpr int kZorlNoSynonymText = 12011;
constexpr int kZorlKeyAddFailed = 12012; // a key form or ID could not be added to its index
constexpr int kZorlNoSuchTerm = 12013;
constexpr int kZorlNoMatch = 12014;       // no synonym matches; no entry for an ID
constexpr int kZorlNoFirstRecord = 12015; // the term, word or ID group has no record
constexpr int kZorlNoNextRecord = 12016;
constexpr int kZorlTermInUse = 12017; // the term still has references
constexpr int kZorlSynonymTwice = 12018;
constexpr int kZorlNoAttributeLeft = 12019; // attribute numbers above 255

// ---- references, positions and buffers ----
constexpr int kZorlBadReference = 12020; // does not fit, wrong kind, cut short or bad field
constexpr int kZorlNoBuffer = 12021;
constexpr int kZorlNoRecordAtPosition = 12022;
constexpr int kZorlRecordNotFound = 12023;

// ---- reference IDs ----
constexpr int kZorlIDNotStored = 12024; // the ID to remove is not stored or its posting stays
constexpr int kZorlIDExists = 12025;    // the ID to reserve exists already
constexpr int kZorlReserveFailed = 12026;
constexpr int kZorlUnreserveFailed = 12027;

// ---- files, sort order and brackets ----
constexpr int kZorlNoFileBlock = 12028;  // all 16 file-number blocks are taken
constexpr int kZorlHeaderTooOld = 12029; // header version below 800
constexpr int kZorlSortAddFailed = 12030;
constexpr int kZorlSortDeleteFailed = 12031;
constexpr int kZorlQuickSortTooLong = 12032;
constexpr int kZorlIDNotSupported = 12033; // an operation reference IDs do not offer
constexpr int kZorlNoWriteRoom = 12035;
constexpr int kZorlNoBuiltInDefinition = 12036;
constexpr int kZorlEmptyText = 12037;
constexpr int kZorlRebuildUnfinished = 12038; // the subject starts with the rebuild marker
constexpr int kZorlImportFailed = 12039;      // a definition file cannot be opened or read
constexpr int kZorlExportFailed = 12040;      // a definition file cannot be written
constexpr int kZorlDeleteWhileOpen = 12041;
constexpr int kZorlDeleteFailed = 12042;
constexpr int kZorlLockFileUnusable = 12043; // not created or joined at Open
constexpr int kZorlLockFileNotClosed = 12044;
constexpr int kZorlEnterReadFailed = 12045;
constexpr int kZorlLeaveReadFailed = 12046;
constexpr int kZorlWriteGateFailed = 12047;
constexpr int kZorlWriteGateReleaseFailed = 12048;
constexpr int kZorlNeedsExclusive = 12049; // a rebuild needs exclusive use
constexpr int kZorlCancelled = 12050;
constexpr int kZorlFieldKindMismatch = 12051; // a value of another kind than its field's definition
// A data or index file has reached the largest size its stored form allows (4 GB); the write
// bracket that needed more was taken back whole (as a full disk's, 12035).
constexpr int kZorlFileAtLimit = 12052;

// ---- rebuild ----
constexpr int kZorlRebuildNoDefinition = 12202; // neither stored nor built-in definition usable
constexpr int kZorlRebuildHeaderFailed = 12203; // the header could not be written
constexpr int kZorlRebuildRefFailed = 12204;    // a reference could not be indexed or written
constexpr int kZorlRebuildNoHeader = 12205;     // header or definition record not found
constexpr int kZorlRebuildCancelled = 12206;
constexpr int kZorlRebuildWithLosses = 12207;   // finished, but the report has lines
constexpr int kZorlRebuildFilesRefused = 12208; // the engine could not open a file, or a data file exists
// The rebuilt files would not fit: a file reached its largest size, or the disk filled.
constexpr int kZorlRebuildFileAtLimit = 12209;
constexpr int kZorlRebuildNoDiskRoom = 12210;

// The result of adding a posting's key: a posting already there, at this record or another,
// is no failure, since a record lists each of its terms or words once.
constexpr int PostingAddResult(int add) {
    return add == 0 || add == KF_DUPLICATE_KEY || add == KF_KEY_OTHER_POSITION ? 0 : kDBMEngineBase + add;
}
