// TDBMDataBase: the abstract reference database, the one interface through
// which windows, import, formatting, retrieval and the services work on every
// kind of database (native, temporary, all-databases view, previous format,
// sibling readers, and the handles that wrap them).
//
// Contract:
// - Operations marked "code" answer 0 for success or an error number of the
//   concrete kind: 11000 + a storage-engine code, 12000 and up for the
//   database's own errors; kNotSupported (12901) for an operation this kind
//   does not offer. Every failing operation leaves the database usable.
// - The base owns its change-log manager; keys, word index and definition
//   belong to the concrete database.
// - All operations run on the user-interface thread; the read and write
//   brackets are the protection between program instances.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RTFFontTable.h"
#include "database/model/DBMCodes.h"
#include "database/model/TDBMChangeLog.h"
#include "database/model/TDBMReference.h"

class TDBMSimpKey;
class TDBMRefWordIdx;
class TDBMDatabaseDef;
class IRichEditCell;

class TDBMDataBase : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMDataBase)
public:
    // Database kind codes (GetType).
    enum Kind {
        kKindNone = 0,
        kKindPreviousFormat = 1,
        kKindNative = 3,
        kKindAllDatabases = 4,
        kKindQuiverly = 5,
        kKindTandrel = 6,
        kKindTemporary = 7,
    };
    // Access modes (GetAccessMode); Open also takes kAccessAsAllowed.
    enum Access { kReadWriteExclusive = 1, kReadWriteShared = 2, kReadOnly = 3, kAccessAsAllowed = 4 };
    // Key kinds; kind 10 names the word index in HasKey.
    enum KeyKind {
        kKeyPrimaryAuthors = 1,
        kKeyKeywords = 2,
        kKeyPeriodicals = 3,
        kKeySecondaryAuthors = 4,
        kKeySeriesAuthors = 5,
        kKeyYears = 6,
        kKeyRefIDs = 7,
        kKeyAllAuthors = 8,
        kKeyWordIndex = 10,
    };
    static constexpr int kKeySlots = 9;
    static constexpr int kNotSupported = kDBMNotSupported;
    static constexpr int kListLineSize = 703;
    static constexpr int kGenericType = 33;

    TDBMDataBase();
    ~TDBMDataBase() override;
    TDBMDataBase(const TDBMDataBase &) = delete;
    TDBMDataBase &operator=(const TDBMDataBase &) = delete;

    virtual uint32_t GetRecordCount() { return 0; }
    virtual int32_t GetHeaderNumber() { return 0; }
    virtual int GetType() const { return fType; }
    virtual int GetCapabilityA() const { return fCapabilityA; }
    virtual int GetCapabilityB() const { return fCapabilityB; }
    virtual int IsReadOnly() const { return fAccessMode == kReadOnly ? 1 : 0; }
    virtual int GetAccessMode() const { return fAccessMode; }
    virtual void ApplySortOrder(const int32_t * /*sortOrder six words*/) {}
    virtual int64_t GetCreatedTime() { return -1; }
    virtual int64_t GetModifiedTime() { return -1; }
    virtual std::string &GetDatabaseAuthor(std::string &out) { return out = std::string(); }
    virtual int SetDatabaseAuthor(const std::string &) { return 0; }
    virtual std::string &GetDatabaseSubject(std::string &out) { return out = std::string(); }
    virtual int SetDatabaseSubject(const std::string &) { return 0; }
    // Fills `buffer` (kListLineSize bytes) with the record's list line.
    virtual char *GetListLine(uint32_t recNum, char *buffer);
    virtual void SetSortKeyOptions(int32_t /*authors*/, int32_t /*appendRefID*/) {}
    virtual TDBMString &GetSortKeyText(uint32_t recNum, TDBMString &out);
    virtual void GetStoredSortOrder(int32_t * /*sixWords*/) {}
    virtual void SetStoredSortOrder(const int32_t * /*sixWords*/) {}
    virtual int IsOpen() { return 1; }
    virtual int Exists(TDBMString /*path*/) { return 0; }
    virtual void SetPath(TDBMString path) { fPath = path; }
    virtual int Open(int /*requestedAccess*/) { return 0; }
    virtual int Create(int /*requestedAccess*/) { return 0; }
    virtual int Close() { return 1; }
    virtual int DeleteFiles() { return 0; }
    virtual int ReadReference(TDBMRecNum & /*rec*/, TDBMReference & /*ref*/,
                              const TDBMRefRequest & /*request*/, int /*quick*/) {
        return 0;
    }
    virtual int ReadWholeReference(TDBMRecNum & /*rec*/, TDBMReference & /*ref*/) { return 0; }
    virtual int AddReference(TDBMRecNum & /*recOut*/, TDBMReference & /*ref*/) { return 0; }
    virtual int BeginWrite() { return 0; }
    virtual int EndWrite() { return 0; }
    // A write bracket around a batch of one long operation (an import's references), also in
    // shared use, where BeginWrite leaves each change its own bracket: the batch's changes
    // reach the disk together when it ends, and other processes wait for that. Callers keep
    // batches short. EndWriteBatch answers whether the batch is stored. A database that
    // stores each change at once does nothing.
    virtual int BeginWriteBatch() { return 0; }
    virtual int EndWriteBatch() { return 0; }
    virtual int BeginRead() { return 0; }
    virtual int EndRead() { return 0; }
    virtual int UpdateReference(TDBMReference & /*ref*/) { return 0; }
    virtual int DeleteReference(TDBMRecNum & /*rec*/) { return 0; }
    virtual int UpdateReferenceForTerm(TDBMReference &ref, const TDBMBasicSimpKeyType & /*term*/,
                                       int /*keyKind*/) {
        return UpdateReference(ref);
    }
    virtual int GetFirstRecNum(TDBMRecNum & /*rec*/, int /*inSortOrder*/) { return 0; }
    virtual int GetNextRecNum(TDBMRecNum & /*rec*/, int /*inSortOrder*/) { return 0; }
    // Appends every record number in record order (the walk of GetFirstRecNum and
    // GetNextRecNum, not in sort order); answers 0, or the code that ended the walk early
    // (what was found before stays appended). A database that lists them in one pass
    // overrides it.
    virtual int GetAllRecNums(std::vector<uint32_t> &recs);
    virtual int GetRecNumAtPosition(uint32_t /*position*/, TDBMRecNum & /*rec*/, int /*inSortOrder*/) {
        return 0;
    }
    virtual int HasKey(int keyKind) const;
    virtual TDBMSimpKey *GetKey(int keyKind) const;
    virtual TDBMSimpKey *GetRefIDKey() const { return GetKey(kKeyRefIDs); }
    virtual void SetKey(int keyKind, TDBMSimpKey *key);
    virtual TDBMRefWordIdx *GetWordIndex() const { return fWordIndex; }
    virtual TDBMDatabaseDef *GetDatabaseDef() const { return fDefinition; }
    virtual void SetDatabaseDef(TDBMDatabaseDef *def) { fDefinition = def; }
    // Label of the field that names a key kind, in the generic reference type.
    virtual TDBMString GetKeyLabel(int keyKind) const;
    // The key kinds whose term lists are shown under a label: keywords, periodicals, years,
    // reference IDs and all authors.
    static bool IsLabelledListKind(int keyKind);
    virtual int GetKeyTermCount(int keyKind);
    // Forwarded to the key; kNotSupported when the kind has no key.
    virtual int GetKeyTermText(int keyKind, int position, TDBMString &text, TDBMRecNum &termNumber);
    virtual int FindKeyTermEqual(int keyKind, TDBMString &text, TDBMRecNum &termNumber);
    virtual int FindKeyTermAtLeast(int keyKind, TDBMString &text, TDBMRecNum &termNumber);
    virtual int GetRefTypeCount() const { return 35; }
    virtual int GetRefTypeAt(int index) const;
    virtual TDBMString &GetRefTypeName(TDBMString &out, int refType) const;
    virtual TDBMString &GetFieldLabel(TDBMString &out, int refType, int field) const;
    virtual int GetFontCount() { return 0; }
    virtual void GetFont(int /*index*/, RTFFontEntry & /*out*/) {}
    virtual int AddFont(const RTFFontEntry & /*font*/, int /*lock*/) { return 0; }
    virtual int GetDefaultFont() { return 0; }
    virtual void SetDefaultFont(int /*index*/, int /*lock*/) {}
    virtual int GetFontSize() { return 0; }
    virtual void SetFontSize(int /*points*/, int /*lock*/) {}
    virtual TDBMString &GetDisplayName(TDBMString &out) { return out = TDBMString(); }
    // Applies the field's definition to the cell; answers the text-limit
    // message's result (0 when the type or field has no definition).
    virtual intptr_t PrepareFieldEdit(IRichEditCell &control, int field, int refType);
    virtual int IsSamePathText(const TDBMString &path) const { return fPath.GetString() == path.GetString(); }
    virtual int IsSameFile(const std::string &path) const;
    virtual int ScanReferenceKeywords(TDBMReference & /*ref*/) { return 0; }
    virtual int ScanFieldKeywords(TDBMBaseRefFieldType & /*value*/,
                                  TDBMRepeatingSimpKeyType *& /*keywords*/) {
        return 0;
    }
    virtual int SortKeywordField(TDBMReference & /*ref*/) { return 0; }
    virtual int GetId() const { return fId; }
    virtual void SetId(int id) { fId = id; }
    virtual TDBMChangeLogMgr *GetChangeLogMgr() const { return fChangeLog.get(); }
    virtual const std::string &GetPathString() const { return fPath; }
    // Rewrites every styled text of the reference to the face and size.
    virtual void SetReferenceFont(TDBMReference &ref, const char *faceName, int points);

protected:
    // A kind with its own change-log manager replaces the base one.
    void SetChangeLogMgr(std::unique_ptr<TDBMChangeLogMgr> mgr) { fChangeLog = std::move(mgr); }

    TDBMString fPath;
    std::array<TDBMSimpKey *, kKeySlots> fKeys{};
    TDBMRefWordIdx *fWordIndex = nullptr;
    TDBMDatabaseDef *fDefinition = nullptr;
    int32_t fType = kKindNone;
    int32_t fCapabilityA = 0;
    int32_t fCapabilityB = 0;
    int32_t fId = 0;
    int32_t fAccessMode = kReadOnly;

private:
    std::unique_ptr<TDBMChangeLogMgr> fChangeLog;
};

// The font-table overrides of a database kind that keeps a font table of its own.
#define TDBM_DECLARE_FONT_TABLE                                                                              \
    int GetFontCount() override;                                                                             \
    void GetFont(int index, RTFFontEntry &out) override;                                                     \
    int AddFont(const RTFFontEntry &font, int lock) override;                                                \
    int GetDefaultFont() override;                                                                           \
    void SetDefaultFont(int index, int lock) override;                                                       \
    int GetFontSize() override;                                                                              \
    void SetFontSize(int points, int lock) override;
