// TQuiverlyDatabase: the read-only adapter over a library of the first
// sibling product (".qvl", database kind 5).
//
// Contract: as TAlienFrame. Open answers 0 or the reader's code (the adapter
// then stays closed). User-interface thread only.
#pragma once

#include "foreign/QuiverlyConverter.h"
#include "foreign/QvlFile.h"
#include "foreign/TAlienFrame.h"

class TQuiverlyDatabase : public TAlienFrame {
    TDBM_DECLARE_CLASS(TQuiverlyDatabase)
public:
    TQuiverlyDatabase();
    ~TQuiverlyDatabase() override;

    int Exists(TDBMString path) override;
    // The frame's font operations, then the converter's RTF writer gets the
    // face of the default font entry and the size.
    void SetDefaultFont(int index, int lock) override;
    void SetFontSize(int points, int lock) override;
    const qvl::CQVLibrary &Reader() const { return fReader; }

protected:
    int OpenReader() override { return fReader.Open(fPath); }
    void CloseReader() override { fReader.Close(); }
    int ReadFirstNative(TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request) override;
    int ReadNextNative(TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request) override;
    int ReadNativeRecord(uint32_t nativeId, TDBMReference &ref, const TDBMRefRequest &request,
                         int mode) override;

private:
    int Converted(int rc, TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request, int mode);

    qvl::CQVLibrary fReader;
    qvl::CQVReference fRecord;
    CQVReferenceConverter fConverter;
};
