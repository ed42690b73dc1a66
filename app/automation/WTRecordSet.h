// WTRecordSet: the result of an add-in search, offered as a sorted, paged list of rows: the
// record numbers found in the open databases and in the document's record cache, with a sort
// key of 256 bytes per record for the chosen order (author, year or title). Rows are named by
// their position in the record list plus 1, which stays valid when the set is sorted again.
//
// Contract: indexes and row ids from the client are checked: outside the set they raise
// E_INVALIDARG. The document cache is borrowed; the add-in does not drop it while it uses the
// set. Automation thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CitationLookup.h"
#include "CitationRecords.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "IBase.h"

namespace WT {

// The server's own side of the add-in's record set (narrow text, ::IBase): the add-in meets it
// only over the bus, so the add-in's record-set template is not shared with it.
class IRecordSet : public IBase {
public:
    virtual void GetRow(int32_t index, RecordSetRow &row) = 0;
    virtual void GetRange(int32_t first, int32_t last, std::vector<RecordSetRow> &rows) = 0;
    virtual int32_t Find(int32_t a, int32_t b, const std::string &text) = 0;
    virtual void Sort(int16_t mode, bool ascending) = 0;
    virtual int32_t GetCount() = 0;
    virtual std::string GetDatabase(const RecordID &id) = 0;
    virtual void GetCitation(const RecordID &id, Citation &citation) = 0;
    virtual void GetPreview(const RecordID &id, std::vector<CStyledString> &preview) = 0;
};

} // namespace WT

class WTRecordSetImp : public WT::IRecordSet {
public:
    static constexpr size_t kKeyBytes = 256;
    enum SortMode : int16_t { kSortAuthor = 0, kSortYear = 1, kSortTitle = 2 };

    explicit WTRecordSetImp(CDBHDatabaseList *list) : m_lookup(list) {}

    // The search of SearchLibrary: the matches in the open databases and in the cache.
    void Search(const std::string &text, CMDLDatabase *cache);

    void GetRow(int32_t index, WT::RecordSetRow &row) override;
    void GetRange(int32_t first, int32_t last, std::vector<WT::RecordSetRow> &rows) override;
    int32_t Find(int32_t a, int32_t b, const std::string &text) override;
    void Sort(int16_t mode, bool ascending) override;
    int32_t GetCount() override { return static_cast<int32_t>(m_records.size()); }
    std::string GetDatabase(const WT::RecordID &id) override;
    void GetCitation(const WT::RecordID &id, WT::Citation &citation) override;
    void GetPreview(const WT::RecordID &id, std::vector<CStyledString> &preview) override;

    const std::vector<uint32_t> &Records() const { return m_records; }

private:
    struct SortEntry {
        uint32_t position;
        std::array<uint8_t, kKeyBytes> key;
    };
    // The record at a position of the record list: the cache's own or the shared read copy;
    // null when the database read fails.
    VLDBRecord *ReadRecord(uint32_t position);
    uint32_t PositionOfId(const WT::RecordID &id) const;
    void BuildSortKeys();

    CVlOleDbHandler m_lookup;
    CMDLDatabase *m_cache = nullptr;
    std::vector<uint32_t> m_records;
    std::vector<SortEntry> m_entries;
    int16_t m_mode = kSortAuthor;
    bool m_ascending = true;
    VLDBRecord m_shared;
};

// The sort keys of the three orders (exposed for tests).
std::string YearSortKey(const std::string &yearText);
std::string TitleSortKey(const CStyledString &title);
std::string AuthorSortKey(const CStyledString &author);

// The automation object of a record set; holds one reference to its implementation.
class WTRecordSet : public vlcom::CDispatchObject {
public:
    explicit WTRecordSet(WT::IRecordSet *imp);

private:
    CBasePtr<WT::IRecordSet> m_imp;
    vlcom::CAppLock m_lock;
};
