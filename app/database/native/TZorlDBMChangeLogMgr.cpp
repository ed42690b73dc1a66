// The shared change log: publishing this process's changes in the header's change list and
// applying other processes' changes.
#include "database/native/TZorlDBMChangeLogMgr.h"

#include <sys/random.h>

#include <chrono>
#include <ctime>

#include "DBMStrHandler.h"
#include "database/model/TDBMEvents.h"
#include "database/native/TDBMFileTransactionHandler.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlHeaderRecord.h"

namespace {

int64_t gPollIntervalMs = 5000;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Loops until the value is nonzero. When getrandom fails or answers short, the clock's seconds
// mixed with a stack address stand in.
uint64_t RandomStamp() {
    uint32_t value = 0;
    while (value == 0) {
        if (getrandom(&value, sizeof value, 0) != ssize_t(sizeof value))
            value = uint32_t(std::time(nullptr)) ^ uint32_t(reinterpret_cast<uintptr_t>(&value));
    }
    return value;
}

} // namespace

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
    // A bracket that did not open gets no EndRead. Restarting the interval here keeps a failing
    // handler from being tried again at every timer call.
    if (rc) {
        fLastPollMs = NowMs();
        return;
    }
    handler->EndRead(&rc);
}

void TZorlDBMChangeLogMgr::PublishChanges() {
    int64_t now = int64_t(std::time(nullptr));
    CZorlExternModList &list = fDatabase->Header().changes;
    // Entries leave from the head until one is younger than 300 seconds: at time 1300 an entry of
    // 1000 goes, while one of 1001 stays and ends the loop.
    while (!list.IsEmpty() && now - list.Head().time >= 300)
        list.RemoveHead();
    // Numbering goes on from the last sequence this process took from the list, so
    // ApplyExternalChanges or LoadStamps must have caught up with the tail first. After 41, two
    // new entries become 42 and 43.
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
        // An empty list has no tail to continue from, so numbering restarts at 1; a kept 41 would
        // make the next entries 1 to 41 look already applied.
        if (h.changes.IsEmpty())
            fLastApplied = 0;
        for (const TZorlChangeLogEntry &e : h.changes.Entries()) {
            // With 41 applied and entries 40 to 43 in the list, 42 being this process's own, only
            // 43 is taken.
            if (e.sequence <= fLastApplied || uint32_t(e.writerStamp) == uint32_t(fProcessStamp))
                continue;
            AddRecordChange(e.recNum, e.action, 1);
            // Already in the shared list: never publish it again as this process's change.
            TDBMChangeLogType &buffer = MutableCurrentBuffer();
            buffer.SetEntryLogged(buffer.GetCount() - 1);
            fDatabase->InvalidateCursor();
        }
        // The tail counts as seen even when this process wrote it, so the next PublishChanges
        // numbers past it.
        if (!h.changes.IsEmpty() && h.changes.Tail().sequence != 0)
            fLastApplied = h.changes.Tail().sequence;
        if (uint32_t(h.stamps[9]) != uint32_t(fStamps[9])) {
            MarkDatabaseChanged();
            fStamps[9] = h.stamps[9];
        }
        for (int i = 0; i <= 7; ++i) {
            // A change to a category without a key stays unrecorded here, so it is still noticed
            // once that key exists.
            if (uint32_t(h.stamps[i]) != uint32_t(fStamps[i]) && fDatabase->HasKey(i)) {
                MarkIndexChanged(i);
                fStamps[i] = h.stamps[i];
            }
        }
    }
    fLastPollMs = NowMs();
}

// Takes the header's present state as already seen without marking anything, so
// ApplyExternalChanges reacts just to what comes later.
void TZorlDBMChangeLogMgr::LoadStamps() {
    const TZorlHeaderBlock &h = fDatabase->Header();
    for (int i = 0; i < 10; ++i)
        fStamps[i] = h.stamps[i];
    if (!h.changes.IsEmpty())
        fLastApplied = h.changes.Tail().sequence;
}
