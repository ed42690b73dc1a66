// Bracket variants of the native transaction handler: single-user and shared.
#include "database/native/TDBMFileTransactionHandler.h"

#include "database/model/TDBMEvents.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlLockFile.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlHeaderRecord.h"

namespace {

void Fail(int *result, int code) {
    if (result && *result == 0)
        *result = code;
}

} // namespace

TDBMFileTransactionHandler::TDBMFileTransactionHandler(TZorlDBContext *database)
    : fDatabase(database), fVariant(GetSharingMode() == 2 ? kShared : kSingleUser) {}

void TDBMFileTransactionHandler::BeginWrite(int *result) {
    if (result)
        *result = 0;
    if (fVariant == kShared)
        SharedBeginWrite(result);
    else
        ++fWriteDepth;
}

void TDBMFileTransactionHandler::EndWrite(int *result) {
    if (fVariant == kShared)
        SharedEndWrite(result);
    else
        SingleEndWrite(result);
}

void TDBMFileTransactionHandler::BeginRead(int *result) {
    if (result)
        *result = 0;
    if (fVariant == kShared)
        SharedBeginRead(result);
    else
        ++fReadDepth;
}

void TDBMFileTransactionHandler::EndRead(int *result) {
    if (fVariant == kShared)
        SharedEndRead(result);
    else if (fReadDepth > 0)
        --fReadDepth;
}

void TDBMFileTransactionHandler::TakeBackIfRefused(int *result) {
    if (!fDatabase->IsOpen())
        return;
    if (int code = fDatabase->TakeBackRefusedWrites()) {
        fTakenBack = code;
        if (result)
            *result = code;
    }
}

void TDBMFileTransactionHandler::EndOutermost(int *result) {
    if (fTakenBack && result)
        *result = fTakenBack;
    fTakenBack = 0;
}

void TDBMFileTransactionHandler::SingleEndWrite(int *result) {
    if (fWriteDepth <= 0)
        return;
    TakeBackIfRefused(result);
    if (--fWriteDepth > 0)
        return;
    fDatabase->Header().changes.RemoveAll();
    if (!fDatabase->IsOpen()) {
        EndOutermost(result);
        return;
    }
    // The files stay open with their caches: the commit writes and syncs what changed.
    if (int rc = fDatabase->CommitBracket()) {
        Fail(result, rc);
        TakeBackIfRefused(result);
    }
    EndOutermost(result);
}

void TDBMFileTransactionHandler::SharedBeginWrite(int *result) {
    if (fWriteDepth > 0) {
        ++fWriteDepth;
        return;
    }
    TZorlLockFile *lock = fDatabase->GetLockFile();
    if (!lock || lock->BeginWriteGate(fReadDepth > 0) != 0) {
        Fail(result, kZorlWriteGateFailed);
        return;
    }
    fWriteDepth = 1;
    // Another writer may have changed the files since this process last saw them: then they
    // are opened again, so that no node or block is taken from the caches. When the lock
    // file's stamp is still the one this process knows and the headers on disk still carry
    // its write counters (a writer killed inside its bracket moved them too), the files and
    // their caches are kept.
    bool unchanged = uint32_t(lock->ReadValue(4)) == uint32_t(fDatabase->Header().modifiedTime) &&
                     fDatabase->FilesUnchangedOnDisk();
    if (!unchanged && fDatabase->IsOpen() && fDatabase->CloseFiles() == 0)
        fDatabase->OpenFiles();
    fDatabase->ApplyExternalChanges();
}

void TDBMFileTransactionHandler::SharedEndWrite(int *result) {
    if (fWriteDepth <= 0)
        return;
    TakeBackIfRefused(result);
    if (--fWriteDepth > 0)
        return;
    fDatabase->PublishChanges();
    // Everything the bracket changed reaches the disk, synced, before the gate opens: the
    // header, then every node, header and data block. The files stay open; the next bracket
    // opens them again only when another process has written since.
    int rc = fDatabase->IsOpen() ? fDatabase->CommitBracket() : 0;
    if (rc) {
        Fail(result, rc);
        TakeBackIfRefused(result);
    }
    EndOutermost(result);
    TZorlLockFile *lock = fDatabase->GetLockFile();
    if (!lock || lock->EndWriteGate(int(uint32_t(fDatabase->Header().modifiedTime)), fReadDepth > 0) != 0)
        Fail(result, kZorlWriteGateReleaseFailed);
}

void TDBMFileTransactionHandler::SharedBeginRead(int *result) {
    if (fWriteDepth > 0)
        return;
    if (fReadDepth > 0) {
        ++fReadDepth;
        return;
    }
    TZorlLockFile *lock = fDatabase->GetLockFile();
    int stamp = 0;
    if (!lock || lock->EnterRead(stamp) != 0) {
        Fail(result, kZorlEnterReadFailed);
        return;
    }
    fReadDepth = 1;
    if (uint32_t(stamp) != uint32_t(fDatabase->Header().modifiedTime)) {
        // Another process has written since: see the files as it left them.
        if (fDatabase->IsOpen() && fDatabase->CloseFiles() == 0)
            fDatabase->OpenFiles();
        fDatabase->ApplyExternalChanges();
        if (CDatabaseEventSource *events = GetDatabaseEventSource())
            events->NotifyDatabaseChanged(fDatabase->GetModelDatabase());
    }
}

void TDBMFileTransactionHandler::SharedEndRead(int *result) {
    TZorlLockFile *lock = fDatabase->GetLockFile();
    if (!lock || !lock->IsOpen() || fWriteDepth > 0 || fReadDepth <= 0)
        return;
    if (--fReadDepth > 0)
        return;
    if (lock->LeaveRead() != 0)
        Fail(result, kZorlLeaveReadFailed);
}
