// TTandrelDatabase: the read-only adapter over a database of the second
// sibling product (".tdt", database kind 6).
//
// Contract: as TAlienFrame. Open answers 0 or the reader's code (the adapter
// then stays closed). User-interface thread only.
#pragma once

#include "foreign/TAlienFrame.h"
#include "foreign/TandrelConverter.h"
#include "foreign/TdtFile.h"

class TTandrelDatabase : public TAlienFrame {
    TDBM_DECLARE_CLASS(TTandrelDatabase)
public:
    // Reprint status 2 ("Not in File") and the serial number as an extra keyword.
    explicit TTandrelDatabase(int reprintStatus = 2, int extraKeyword = 1);
    ~TTandrelDatabase() override;

    int Exists(TDBMString path) override;
    // The frame's font operations, then the converter's RTF writer gets the
    // face of the default font entry and the size.
    void SetDefaultFont(int index, int lock) override;
    void SetFontSize(int points, int lock) override;
    // Empties the list (kind 6) and fills it with the fields of the record at
    // the position: 0, kBadRecordPosition, or the reader's code.
    int ReadNativeFields(TDBMRecNum &rec, TAlienNativeFieldList &list) override;
    const tdt::CTandrelDatabase &Reader() const { return fReader; }

protected:
    int OpenReader() override;
    void CloseReader() override { fReader.Close(); }
    int ReadFirstNative(TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request) override;
    int ReadNextNative(TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request) override;
    int ReadNativeRecord(uint32_t nativeId, TDBMReference &ref, const TDBMRefRequest &request,
                         int mode) override;

private:
    int Converted(int rc, TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request, int mode);

    tdt::CTandrelDatabase fReader;
    tdt::Record fRecord;
    CTandrelReferenceConverter fConverter;
    int fReprintStatus;
    int fExtraKeyword;
};
