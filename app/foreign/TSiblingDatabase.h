// TSiblingDatabase: what the read-only adapters over a sibling product's file share: a
// reader of the file, the record it last read and the converter that makes a reference of
// it. The adapter names how its converter is called (ConvertRecord).
//
// Contract: as TAlienFrame. User-interface thread only.
#pragma once

#include <cstdint>
#include <unistd.h>

#include "foreign/SiblingConvert.h"
#include "foreign/TAlienFrame.h"

template <class ReaderT, class RecordT, class ConverterT> class TSiblingDatabase : public TAlienFrame {
public:
    ~TSiblingDatabase() override { Close(); }

    int Exists(TDBMString path) override { return ::access(path.c_str(), F_OK) == 0 ? 1 : 0; }
    // The frame's font operations, then the converter's RTF writer gets the
    // face of the default font entry and the size.
    void SetDefaultFont(int index, int lock) override {
        TAlienFrame::SetDefaultFont(index, lock);
        RTFFontEntry entry;
        GetFont(GetDefaultFont(), entry);
        if (!entry.faceName.empty())
            fConverter.SetDefaultFontName(entry.faceName);
    }
    void SetFontSize(int points, int lock) override {
        TAlienFrame::SetFontSize(points, lock);
        fConverter.SetDefaultFontSize(points);
    }
    const ReaderT &Reader() const { return fReader; }

protected:
    explicit TSiblingDatabase(int kind) : TAlienFrame(kind) { fConverter.SetDatabaseDef(GetDatabaseDef()); }

    int OpenReader() override { return fReader.Open(fPath); }
    void CloseReader() override { fReader.Close(); }
    // Records read in file order keep their text plain unless it is styled.
    int ReadFirstNative(TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request) override {
        return Converted(fReader.ReadFirst(fRecord), ref, nativeId, request, foreign::kTextPlainUnlessStyled);
    }
    int ReadNextNative(TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request) override {
        return Converted(fReader.ReadNext(fRecord), ref, nativeId, request, foreign::kTextPlainUnlessStyled);
    }
    int ReadNativeRecord(uint32_t nativeId, TDBMReference &ref, const TDBMRefRequest &request,
                         int mode) override {
        ref.Clear();
        return Converted(fReader.ReadRecord(nativeId, fRecord), ref, nativeId, request, mode);
    }

    // Makes `ref` of fRecord, just read.
    virtual void ConvertRecord(TDBMReference &ref, const TDBMRefRequest &request, int mode) = 0;

    ReaderT fReader;
    RecordT fRecord;
    ConverterT fConverter;

private:
    int Converted(int rc, TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request, int mode) {
        if (rc == 0) {
            nativeId = static_cast<uint32_t>(fRecord.id);
            ConvertRecord(ref, request, mode);
        }
        return rc;
    }
};
