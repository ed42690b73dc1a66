// The all-databases view: every open database presented as one read-mostly database. A
// record number of the view carries the member id in its top four bits and the member's
// own number below them; operations are routed to one member or combine the members'
// answers. The merged term keys and word index are in TAllDBKeys.h.
//
// Contract:
// - Codes: 12901 an operation the view does not offer, 12904 an iteration over an empty
//   view, 12905 a member of a kind the view does not take, 12907 an update of a read-only
//   member, 9005 a routed operation on a record number whose member slot is empty.
// - The view owns its definition, merged keys and merged word index; never its members.
// - User-interface thread only; one record iteration at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "database/access/TAllDBMembers.h"
#include "database/model/TDBMDataBase.h"

class TMultiSimpKey;
class TMultiRefIDKey;
class TMultiRefWordIdx;

// Makes the definition the view reads its key labels from: the built-in native
// definition once the native database registers it; an empty definition until then.
using TAllDBDefinitionCreator = std::function<TDBMDatabaseDef *()>;
void SetAllDBDefinitionCreator(TAllDBDefinitionCreator creator);

// What the view needs to know of a member to tell whether two members sort terms alike:
// the collation kind, the language value and the 256-byte collation table. Native members
// answer from their header; other members answer kind 0 with their own table.
struct TAllDBCollation {
    int kind = 0;
    int language = 0;
    std::array<uint8_t, 256> table{};
};
using TAllDBCollationReader = std::function<TAllDBCollation(TDBMDataBase *)>;
void SetAllDBCollationReader(TAllDBCollationReader reader);

class TMultiDataBase : public TDBMDataBase, public TAllDBMembers {
    TDBM_DECLARE_CLASS(TMultiDataBase)
public:
    static constexpr int kEmptyView = kDBMEmptyView;
    static constexpr int kWrongKind = kDBMWrongMemberKind;
    static constexpr int kReadOnlyMember = kDBMReadOnlyMember;

    TMultiDataBase();
    ~TMultiDataBase() override;

    int AddMember(TDBMDataBase *db);
    void RemoveMember(TDBMDataBase *db);
    void ResetKeyPosition(int kind);
    int SortsAlike(TDBMDataBase *a, TDBMDataBase *b);
    TDBMDataBase *GetViewDatabase() override { return this; }
    TDBMDataBase *GetMember(int id) const override {
        return id >= 0 && id < kSlots ? fMembers[static_cast<size_t>(id)] : nullptr;
    }
    int GetSortAlike() const { return fSortAlike; }
    TMultiSimpKey *GetMergedKey(int kind) const;

    uint32_t GetRecordCount() override;
    int32_t GetHeaderNumber() override { return -1; }
    int IsReadOnly() const override;
    int GetAccessMode() const override;
    void ApplySortOrder(const int32_t *sortOrder) override;
    char *GetListLine(uint32_t recNum, char *buffer) override;
    void SetSortKeyOptions(int32_t authors, int32_t appendRefID) override;
    TDBMString &GetSortKeyText(uint32_t recNum, TDBMString &out) override;
    void GetStoredSortOrder(int32_t *) override {}
    void SetStoredSortOrder(const int32_t *) override {}
    int IsOpen() override { return 0; }
    int Exists(TDBMString) override { return kNotSupported; }
    void SetPath(TDBMString path) override { fPath = path; }
    int Open(int) override { return kNotSupported; }
    int Create(int) override { return 0; }
    int Close() override { return 1; }
    int DeleteFiles() override { return kNotSupported; }
    int ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request, int quick) override;
    int ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) override;
    int AddReference(TDBMRecNum &, TDBMReference &) override { return kNotSupported; }
    int BeginWrite() override { return 0; }
    int EndWrite() override { return 0; }
    int BeginRead() override;
    int EndRead() override;
    int UpdateReference(TDBMReference &ref) override;
    int DeleteReference(TDBMRecNum &) override { return kNotSupported; }
    int UpdateReferenceForTerm(TDBMReference &ref, const TDBMBasicSimpKeyType &, int) override {
        return UpdateReference(ref);
    }
    int GetFirstRecNum(TDBMRecNum &rec, int inSortOrder) override;
    int GetNextRecNum(TDBMRecNum &rec, int inSortOrder) override;
    int GetRecNumAtPosition(uint32_t, TDBMRecNum &, int) override { return kNotSupported; }
    TDBMString GetKeyLabel(int keyKind) const override;
    int GetFontCount() override { return 0; }
    void GetFont(int, RTFFontEntry &) override {}
    int AddFont(const RTFFontEntry &, int) override { return -1; }
    int GetDefaultFont() override { return -1; }
    void SetDefaultFont(int, int) override {}
    int GetFontSize() override { return -1; }
    void SetFontSize(int, int) override {}
    TDBMString &GetDisplayName(TDBMString &out) override { return out = fPath; }

private:
    void RecomputeSortAlike();

    std::unique_ptr<TDBMDatabaseDef> fOwnDef;
    std::array<std::unique_ptr<TMultiSimpKey>, kKeySlots> fMerged;
    std::unique_ptr<TMultiRefIDKey> fRefIDKey;
    std::unique_ptr<TMultiRefWordIdx> fMergedWords;
    int fSortAlike = 1;
    TDBMDataBase *fIterMember = nullptr;
    int fIterId = 0;
    std::array<TDBMDataBase *, kSlots> fMembers{};
};
