// TDBMFileTransactionHandler: the read and write brackets of a native database. It counts
// bracket nesting; in single-user use the outermost write bracket's end writes the header and
// closes and reopens the files so that finished changes reach the disk; in shared use the
// brackets go through the lock file and apply or publish the changes other program instances
// see through the header's shared change list (TZorlDBMChangeLogMgr). TZorlHandlerBracket
// holds one bracket for a scope.
//
// Contract: Begin operations set *result (0 or a code: 12045 no place among the readers,
// 12047 no writer gate); End operations set it only while it is still 0 (12046, 12048, or the
// header write's code), so the first error survives. The exception: a write bracket whose
// files refused a write (a full disk, a file at its largest size) is taken back to the last
// commit at its end, and its end answers 12035 or 12052 in place of any earlier code, as does
// the end of the outermost bracket around it. A failed Begin leaves the depths as they
// were. User-interface thread only.
#pragma once

#include <cstdint>

class TZorlDBContext;

class TDBMFileTransactionHandler {
public:
    enum Variant { kSingleUser = 1, kShared = 2 };

    explicit TDBMFileTransactionHandler(TZorlDBContext *database);

    void SetVariant(int variant) { fVariant = variant == kShared ? kShared : kSingleUser; }
    int GetVariant() const { return fVariant; }

    void BeginWrite(int *result);
    void EndWrite(int *result);
    void BeginRead(int *result);
    void EndRead(int *result);

    int GetWriteDepth() const { return fWriteDepth; }
    // The code of the last refused write taken back in the outermost write bracket still
    // open (12035 or 12052), or 0. Its end answers that code: what the bracket wrote before
    // the refusal was taken back with it.
    int TakenBack() const { return fTakenBack; }
    // Used by Create to store the first definition without the end-of-bracket work.
    void RaiseWriteDepth() { ++fWriteDepth; }
    void LowerWriteDepth() { --fWriteDepth; }

private:
    void SingleEndWrite(int *result);
    // Takes back the files' writes since the last commit when one was refused; the code then
    // replaces the step's own, which told of a step now undone with all the rest.
    void TakeBackIfRefused(int *result);
    void EndOutermost(int *result);
    void SharedBeginWrite(int *result);
    void SharedEndWrite(int *result);
    void SharedBeginRead(int *result);
    void SharedEndRead(int *result);

    TZorlDBContext *fDatabase;
    int32_t fWriteDepth = 0;
    int32_t fReadDepth = 0;
    int fVariant = kSingleUser;
    int fTakenBack = 0;
};

// A bracket of the transaction handler held for a scope. The constructor begins it and sets
// `rc` as the handler's Begin does; a bracket whose begin failed is never ended; one still open
// when the scope is left is ended then, and that end's code is dropped, so a caller whose
// result depends on the end calls End itself.
class TZorlHandlerBracket {
public:
    enum Kind { kRead, kWrite };

    TZorlHandlerBracket(TDBMFileTransactionHandler &handler, Kind kind, int &rc) : fKind(kind) {
        if (kind == kWrite)
            handler.BeginWrite(&rc);
        else
            handler.BeginRead(&rc);
        if (rc == 0)
            fHandler = &handler;
    }
    ~TZorlHandlerBracket() {
        int dropped = 0;
        End(dropped);
    }
    TZorlHandlerBracket(const TZorlHandlerBracket &) = delete;
    TZorlHandlerBracket &operator=(const TZorlHandlerBracket &) = delete;

    // Ends the bracket now; like the handler's End, sets `rc` only while it is still 0.
    void End(int &rc) {
        TDBMFileTransactionHandler *handler = fHandler;
        fHandler = nullptr;
        if (!handler)
            return;
        if (fKind == kWrite)
            handler->EndWrite(&rc);
        else
            handler->EndRead(&rc);
    }

private:
    TDBMFileTransactionHandler *fHandler = nullptr;
    Kind fKind;
};
