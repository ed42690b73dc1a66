// Bracket variants of the native transaction handler and the shared change log: publishing
// this process's changes in the header's change list and applying other processes' changes.
#include "database/native/TZorlTransaction.h"

#include <sys/random.h>

#include <chrono>
#include <ctime>

#include "DBMStrHandler.h"
#include "database/model/TDBMEvents.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlLockFile.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlHeaderRecord.h"

namespace {

int64_t gPollIntervalMs = 5000;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Fail(int *result, int code) {
    if (result && *result == 0)
        *result = code;
}

uint64_t RandomStamp() {
    uint32_t value = 0;
    while (value == 0) {
        if (getrandom(&value, sizeof value, 0) != ssize_t(sizeof value))
            value = uint32_t(std::time(nullptr)) ^ uint32_t(reinterpret_cast<uintptr_t>(&value));
    }
    return value;
}

} // namespace

// ---- transaction handler ----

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
    fDatabase->GetZorlChangeLog()->ApplyExternalChanges();
}

void TDBMFileTransactionHandler::SharedEndWrite(int *result) {
    if (fWriteDepth <= 0)
        return;
    TakeBackIfRefused(result);
    if (--fWriteDepth > 0)
        return;
    fDatabase->GetZorlChangeLog()->PublishChanges();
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
        fDatabase->GetZorlChangeLog()->ApplyExternalChanges();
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

// ---- change log of a shared database ----

TDBM_IMPLEMENT_CLASS(TZorlDBMChangeLogMgr, TDBMChangeLogMgr)

TZorlDBMChangeLogMgr::TZorlDBMChangeLogMgr(TZorlDBContext *database)
    : fDatabase(database), fLastPollMs(NowMs()), fProcessStamp(RandomStamp()) {}

void TZorlDBMChangeLogMgr::SetPollIntervalMs(int64_t ms) {
    gPollIntervalMs = ms;
}

void TZorlDBMChangeLogMgr::Poll() {
    TDBMFileTransactionHandler *handler = fDatabase->GetTransactionHandler();
    if (!handler || handler->GetVariant() != TDBMFileTransactionHandler::kShared)
        return;
    if (NowMs() - fLastPollMs <= gPollIntervalMs)
        return;
    int rc = 0;
    handler->BeginRead(&rc);
    if (rc) {
        fLastPollMs = NowMs();
        return;
    }
    handler->EndRead(&rc);
}

void TZorlDBMChangeLogMgr::PublishChanges() {
    int64_t now = int64_t(std::time(nullptr));
    CZorlExternModList &list = fDatabase->Header().changes;
    while (!list.IsEmpty() && now - list.Head().time >= 300)
        list.RemoveHead();
    uint32_t sequence = fLastApplied;
    TDBMChangeLogType &buffer = MutableCurrentBuffer();
    for (int i = 0; i < buffer.GetCount(); ++i) {
        const TDBMChangeLogType::Entry &change = buffer.GetEntry(i);
        if (change.spare)
            continue;
        TZorlChangeLogEntry e;
        e.sequence = ++sequence;
        e.time = now;
        e.writerStamp = fProcessStamp;
        e.action = change.kind;
        e.recNum = change.recNum;
        e.extra = change.value;
        list.AddTail(e);
        buffer.SetEntryLogged(i);
    }
    int64_t *stamps = fDatabase->Header().stamps;
    for (int i = 0; i <= 7; ++i)
        if (buffer.IsCategoryChanged(i))
            stamps[i] = now;
    if (buffer.IsDatabaseChanged())
        stamps[9] = now;
}

void TZorlDBMChangeLogMgr::ApplyExternalChanges() {
    DBMStrHandler &fonts = fDatabase->GetStrHandler();
    RTFFontEntry font;
    bool haveFont = fonts.GetFontEntry(fonts.GetDefaultFont(), font);
    int size = fonts.GetFontSize();
    if (fDatabase->ReadHeader() == 0) {
        // The display font is this process's choice and survives the reload.
        if (haveFont) {
            fonts.AddFont(font);
            fonts.SetDefaultFont(fonts.FontTable().Find(font.faceName));
        }
        fonts.SetFontSize(size);
        TZorlHeaderBlock &h = fDatabase->Header();
        if (h.changes.IsEmpty())
            fLastApplied = 0;
        for (const TZorlChangeLogEntry &e : h.changes.Entries()) {
            if (e.sequence <= fLastApplied || uint32_t(e.writerStamp) == uint32_t(fProcessStamp))
                continue;
            AddRecordChange(e.recNum, e.action, 1);
            // Already in the shared list: never publish it again as this process's change.
            TDBMChangeLogType &buffer = MutableCurrentBuffer();
            buffer.SetEntryLogged(buffer.GetCount() - 1);
            fDatabase->InvalidateCursor();
        }
        if (!h.changes.IsEmpty() && h.changes.Tail().sequence != 0)
            fLastApplied = h.changes.Tail().sequence;
        if (uint32_t(h.stamps[9]) != uint32_t(fStamps[9])) {
            MarkDatabaseChanged();
            fStamps[9] = h.stamps[9];
        }
        for (int i = 0; i <= 7; ++i) {
            if (uint32_t(h.stamps[i]) != uint32_t(fStamps[i]) && fDatabase->HasKey(i)) {
                MarkIndexChanged(i);
                fStamps[i] = h.stamps[i];
            }
        }
    }
    fLastPollMs = NowMs();
}

void TZorlDBMChangeLogMgr::LoadStamps() {
    const TZorlHeaderBlock &h = fDatabase->Header();
    for (int i = 0; i < 10; ++i)
        fStamps[i] = h.stamps[i];
    if (!h.changes.IsEmpty())
        fLastApplied = h.changes.Tail().sequence;
}
