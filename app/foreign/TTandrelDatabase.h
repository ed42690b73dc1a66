// TTandrelDatabase: the read-only adapter over a database of the second
// sibling product (".tdt", database kind 6).
//
// Contract: as TAlienFrame. Open answers 0 or the reader's code (the adapter
// then stays closed). User-interface thread only.
#pragma once

#include "foreign/TSiblingDatabase.h"
#include "foreign/TandrelConverter.h"
#include "foreign/TdtFile.h"

class TTandrelDatabase
    : public TSiblingDatabase<tdt::CTandrelDatabase, tdt::Record, CTandrelReferenceConverter> {
    TDBM_DECLARE_CLASS(TTandrelDatabase)
public:
    // Reprint status 2 ("Not in File") and the serial number as an extra keyword.
    explicit TTandrelDatabase(int reprintStatus = 2, int extraKeyword = 1);

    // Empties the list (kind 6) and fills it with the fields of the record at
    // the position: 0, kBadRecordPosition, or the reader's code.
    int ReadNativeFields(TDBMRecNum &rec, TAlienNativeFieldList &list) override;

protected:
    int OpenReader() override;
    void ConvertRecord(TDBMReference &ref, const TDBMRefRequest &request, int mode) override;

private:
    int fReprintStatus;
    int fExtraKeyword;
};
