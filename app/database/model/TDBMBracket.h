// Scoped read and write brackets of a database. A bracket begun on construction is ended
// on every path out of the scope; a caller that must know how the end went (a write
// bracket's end is where shared writes reach the disk) calls End itself and checks its code.
#pragma once

#include "database/model/TDBMDataBase.h"

template <int (TDBMDataBase::*Begin)(), int (TDBMDataBase::*Finish)()> class TDBMScopedBracket {
public:
    explicit TDBMScopedBracket(TDBMDataBase &db) : fBegin((db.*Begin)()) {
        if (fBegin == 0)
            fDb = &db;
    }
    ~TDBMScopedBracket() { End(); }
    TDBMScopedBracket(const TDBMScopedBracket &) = delete;
    TDBMScopedBracket &operator=(const TDBMScopedBracket &) = delete;

    // The code of the begin: 0 when the bracket is open.
    int BeginResult() const { return fBegin; }
    bool IsOpen() const { return fDb != nullptr; }
    // Ends the bracket now and answers the end's code (0 when it was not open).
    int End() {
        if (!fDb)
            return 0;
        TDBMDataBase *db = fDb;
        fDb = nullptr;
        return (db->*Finish)();
    }

private:
    TDBMDataBase *fDb = nullptr;
    int fBegin;
};

using TDBMReadBracket = TDBMScopedBracket<&TDBMDataBase::BeginRead, &TDBMDataBase::EndRead>;
using TDBMWriteBracket = TDBMScopedBracket<&TDBMDataBase::BeginWrite, &TDBMDataBase::EndWrite>;
