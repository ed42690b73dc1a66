// The native database of the program's own working sets.
#include "database/native/TZorlDataBase.h"

#include "database/native/TDBMFileTransactionHandler.h"

TDBM_IMPLEMENT_CLASS(TTempZorlDatabase, TZorlDataBase)

TTempZorlDatabase::TTempZorlDatabase() {
    // Kept so that SetReadOnly(0) can return to the mode the database was constructed with.
    fInitialAccess = fAccessMode;
    fType = kKindTemporary;
    // Overrides the variant the handler took from the sharing mode, so these brackets never go
    // through the lock file.
    fHandler->SetVariant(TDBMFileTransactionHandler::kSingleUser);
}

int TTempZorlDatabase::BeginWrite() {
    return HandlerStep(&TDBMFileTransactionHandler::BeginWrite);
}

int TTempZorlDatabase::EndWrite() {
    return HandlerStep(&TDBMFileTransactionHandler::EndWrite);
}

int TTempZorlDatabase::SetReadOnly(int readOnly) {
    int was = fAccessMode == kReadOnly ? 1 : 0;
    fAccessMode = readOnly ? kReadOnly : fInitialAccess;
    return was;
}

int TTempZorlDatabase::SetType(int type) {
    int previous = fType;
    fType = type;
    return previous;
}
