// TQuiverlyDatabase: the read-only adapter over a library of the first
// sibling product (".qvl", database kind 5).
//
// Contract: as TAlienFrame. Open answers 0 or the reader's code (the adapter
// then stays closed). User-interface thread only.
#pragma once

#include "foreign/QuiverlyConverter.h"
#include "foreign/QvlFile.h"
#include "foreign/TSiblingDatabase.h"

class TQuiverlyDatabase : public TSiblingDatabase<qvl::CQVLibrary, qvl::CQVReference, CQVReferenceConverter> {
    TDBM_DECLARE_CLASS(TQuiverlyDatabase)
public:
    TQuiverlyDatabase();

protected:
    void ConvertRecord(TDBMReference &ref, const TDBMRefRequest &request, int mode) override;
};
