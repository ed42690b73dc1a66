// TAlienFrame: what the read-only adapters over the sibling products'
// databases share. It numbers the records in read order (positions 1 ..
// count; the native id of each is kept), builds the five term keys in memory
// from one pass over the file, keeps them in a key cache between sessions,
// and builds the list lines and labels of the reference list. A subclass
// binds it to one reader.
//
// Contract: every write answers kNotSupported and never touches the foreign
// file. The key cache lives in the user's cache folder under a hash of the
// full path and is used only when the source's size, modification time and
// inode are those it was built from. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DBMStrHandler.h"
#include "database/model/TAlienDataBase.h"
#include "foreign/AlienNativeFields.h"
#include "foreign/AlienKey.h"
#include "foreign/ForeignCodes.h"

class TZorlDBMDbDef;

class TAlienFrame : public TAlienDataBase {
    TDBM_DECLARE_CLASS(TAlienFrame)
public:
    static constexpr uint32_t kCacheVersion = 105;
    static constexpr int kColumnBytes = 234;

    explicit TAlienFrame(int kind);
    ~TAlienFrame() override;

    uint32_t GetRecordCount() override { return static_cast<uint32_t>(fRecords.size() - 1); }
    int IsOpen() override { return fOpen; }
    int Open(int requestedAccess) override;
    int Close() override;
    int ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request, int mode) override;
    int ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) override;
    int GetFirstRecNum(TDBMRecNum &rec, int inSortOrder) override;
    int GetNextRecNum(TDBMRecNum &rec, int inSortOrder) override;
    int GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int inSortOrder) override;
    void ApplySortOrder(const int32_t *sortOrder) override;
    char *GetListLine(uint32_t recNum, char *buffer) override;
    void SetSortKeyOptions(int32_t authors, int32_t shown) override;
    TDBMString &GetSortKeyText(uint32_t recNum, TDBMString &out) override;
    TDBMString &GetDisplayName(TDBMString &out) override;

    // The font table of the database's own string handler. A subclass that
    // writes RTF also gives its writer the default face and size.
    int GetFontCount() override { return fStrHandler.GetFontCount(); }
    void GetFont(int index, RTFFontEntry &out) override;
    // Finds or adds the font; its index, -1 when the table has no room.
    int AddFont(const RTFFontEntry &font, int lock) override;
    int GetDefaultFont() override { return fStrHandler.GetDefaultFont(); }
    void SetDefaultFont(int index, int lock) override;
    int GetFontSize() override { return fStrHandler.GetFontSize(); }
    void SetFontSize(int points, int lock) override { fStrHandler.SetFontSize(points); }

    // The record's fields as the sibling names them; 0, or the reader's code.
    // Only a database that knows its fields' labels lists them; here the list
    // stays empty.
    virtual int ReadNativeFields(TDBMRecNum &rec, TAlienNativeFieldList &list);

    TAlienKey &Key(int keyKind) const;
    // Native id of a record position (position 0 is the placeholder, id 0).
    uint32_t NativeId(uint32_t position) const { return fRecords.at(position); }
    // Where the key cache of this database's path is kept.
    std::string GetCacheFileName() const;
    // Whether the last Open took its keys from the cache.
    bool KeysFromCache() const { return fFromCache; }
    const foreign::CollationTables &Tables() const { return fTables; }

protected:
    // The reader of the subclass.
    virtual int OpenReader() = 0;
    virtual void CloseReader() = 0;
    // Reads the records in file order for indexing: 0, or kNoMoreRecords at the end.
    virtual int ReadFirstNative(TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request) = 0;
    virtual int ReadNextNative(TDBMReference &ref, uint32_t &nativeId, const TDBMRefRequest &request) = 0;
    virtual int ReadNativeRecord(uint32_t nativeId, TDBMReference &ref, const TDBMRefRequest &request,
                                 int mode) = 0;

    // Appends a record and feeds its terms to the keys.
    void AddRecord(const TDBMReference &ref, uint32_t nativeId);

private:
    struct SourceIdentity {
        uint64_t size = 0, inode = 0, device = 0;
        int64_t seconds = 0, nanoseconds = 0;
        bool operator==(const SourceIdentity &) const = default;
    };
    static bool StatSource(const std::string &path, SourceIdentity &out);
    void ResetKeys();
    int BuildKeys();
    bool ReadCache();
    void WriteCache();
    void LinkReferenceTerms(TDBMReference &ref);
    int ReadWorking(uint32_t recNum);
    void BuildColumn(int column, uint8_t *out);

    DBMStrHandler fStrHandler;
    foreign::CollationTables fTables;
    std::array<std::unique_ptr<TAlienKey>, 5> fOwnedKeys;
    std::unique_ptr<TZorlDBMDbDef> fDef;
    std::vector<uint32_t> fRecords{0};
    int fOpen = 0;
    bool fFromCache = false;
    SourceIdentity fIndexed;
    std::array<int32_t, 6> fSortOrder{};
    TDBMRefRequest fWorkRequest;
    TDBMReference fWorkRef;
    int32_t fLabelAuthors = 0;
};
