// Result codes shared by every kind of database and by the views over them.
// Operations answer 0 or a code: a storage-engine code n comes back as kDBMEngineBase + n,
// a kind's own errors are numbers from 12000 up (the native database's are in
// database/native/ZorlCodes.h), and the codes below are those every kind and view may answer.
#pragma once

constexpr int kDBMEngineBase = 11000;
constexpr int kDBMOwnBase = 12000;

// A routed operation on a record number whose member slot of a view is empty.
constexpr int kDBMEmptyMemberSlot = 9005;
// The operation is not supported by this kind of database.
constexpr int kDBMNotSupported = 12901;
// The merged key of a view has no further term: every member's cursor is exhausted.
constexpr int kDBMMergeExhausted = 12902;
// A member's key could not be read while merging.
constexpr int kDBMMergeReadFailed = 12903;
// An iteration over a view that has no member.
constexpr int kDBMEmptyView = 12904;
// A database of a kind the view does not take.
constexpr int kDBMWrongMemberKind = 12905;
// A forwarded operation on a handle that holds no database.
constexpr int kDBMNoEngine = 12906;
// An update of a reference whose member database is read only.
constexpr int kDBMReadOnlyMember = 12907;
// An open run on a worker thread ended with an exception or could not start (another such
// open was running).
constexpr int kDBMBackgroundOpenFailed = 12908;
// A walk over the references found fewer than the database holds, again and again (a damaged
// index, or the walk was broken off).
constexpr int kDBMWalkIncomplete = 12909;

// An engine code as the database layer passes it on: 0 stays 0, a code already in the
// database's range stays as it is, an engine code gets kDBMEngineBase added.
constexpr int DBMEngineResult(int rc) {
    return rc != 0 && rc < kDBMEngineBase ? rc + kDBMEngineBase : rc;
}
