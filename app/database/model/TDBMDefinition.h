// Database definitions: which of the 37 fields each of the 35 reference types
// uses, in which order, under which label, with which value kind, which key the
// field feeds and how it is edited. TDBMDatabaseDef holds the types, each type
// its field definitions; field definitions come from a pool the database
// definition owns, or from the heap once the pool is used up.
//
// Contract: a type owns its field definitions, a database definition its types
// and the pool. Field numbers 1..37, type numbers 1..35; out-of-range numbers
// answer null/0 and change nothing. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/model/TDBMObject.h"
#include "database/model/TDBMString.h"

class CRTFValidChars;
class TDBMFieldDefHeapType;

class TDBMFieldDefType : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMFieldDefType)
public:
    TDBMFieldDefType() = default;

    virtual TDBMFieldDefType &CopyFrom(const TDBMFieldDefType &other);
    // The label; with `numbered`, "[07] Label" (number first) or "Label [07]".
    virtual std::string &GetLabelText(int field, int numbered, std::string &out, int numberFirst) const;
    virtual const std::string &GetLabel() const { return fLabel; }
    virtual void SetLabel(const std::string &label) { fLabel = label; }
    virtual int GetInUse() const { return fInUse; }
    virtual void SetInUse(int v) { fInUse = v; }
    virtual int GetValueKind() const { return fValueKind; }
    virtual void SetValueKind(int v) { fValueKind = v; }
    virtual int GetMaxLength() const { return fMaxLength; }
    virtual void SetMaxLength(int v) { fMaxLength = v; }
    virtual int GetCheckChars() const { return fCheckChars; }
    virtual void SetCheckChars(int v) { fCheckChars = v; }
    virtual int GetSpare() const { return fSpare; }
    virtual void SetSpare(int v) { fSpare = v; }
    virtual const CRTFValidChars *GetCharSet() const { return fCharSet; }
    virtual void SetCharSet(const CRTFValidChars *v) { fCharSet = v; }
    virtual int GetIsRequired() const { return fIsRequired; }
    virtual void SetIsRequired(int v) { fIsRequired = v; }
    virtual int GetLinkKind() const { return fLinkKind; }
    virtual void SetLinkKind(int v) { fLinkKind = v; }
    virtual int GetKeyKind() const { return fKeyKind; }
    virtual int GetIsTermList() const { return fIsTermList; }
    virtual int GetIsAuthorField() const { return fIsAuthorField; }
    virtual void SetKeyKind(int v) { fKeyKind = v; }
    virtual void SetIsTermList(int v) { fIsTermList = v; }
    virtual void SetIsAuthorField(int v) { fIsAuthorField = v; }
    virtual int GetIsDateKey() const { return fIsDateKey; }
    virtual void SetIsDateKey(int v) { fIsDateKey = v; }

    // True when the definition came from the heap rather than a pool.
    bool IsFromHeap() const { return fFromHeap; }

private:
    friend TDBMFieldDefType *NewFieldDef(TDBMFieldDefHeapType *pool);

    std::string fLabel;
    int32_t fInUse = 0;
    int32_t fValueKind = 0;
    int32_t fMaxLength = 0;
    int32_t fCheckChars = 0;
    int32_t fSpare = 0;
    int32_t fIsRequired = 0;
    const CRTFValidChars *fCharSet = nullptr; // shared, not owned
    int32_t fLinkKind = 0;
    int32_t fKeyKind = 0;
    int32_t fIsTermList = 0;
    int32_t fIsAuthorField = 0;
    int32_t fIsDateKey = 0;
    bool fFromHeap = true;
};

// The pool of 1295 field definitions (35 types x 37 fields).
class TDBMFieldDefHeapType {
public:
    static constexpr int kEntries = 1295;
    TDBMFieldDefHeapType();
    int Used() const { return fUsed; }
    // Marks every entry free and clears it; only when no definition uses the pool any more.
    void Reset();

private:
    friend TDBMFieldDefType *NewFieldDef(TDBMFieldDefHeapType *pool);
    std::vector<TDBMFieldDefType> fEntries;
    int fUsed = 0;
};

// The next pool entry while the pool has room, else a heap entry.
TDBMFieldDefType *NewFieldDef(TDBMFieldDefHeapType *pool);
// Frees heap entries; pool entries go with their pool.
void FreeFieldDef(TDBMFieldDefType *def);

struct TDBMFieldDefDeleter {
    void operator()(TDBMFieldDefType *def) const { FreeFieldDef(def); }
};
using TDBMFieldDefPtr = std::unique_ptr<TDBMFieldDefType, TDBMFieldDefDeleter>;

class TDBMRefDefType : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMRefDefType)
public:
    static constexpr int kFields = 37;

    TDBMRefDefType() = default;
    ~TDBMRefDefType() override = default;

    virtual const std::string &GetLabel() const { return fLabel; }
    virtual void SetLabel(const std::string &label) { fLabel = label; }
    virtual int GetInUse() const { return fInUse; }
    virtual void SetInUse(int v) { fInUse = v; }
    virtual int HasField(int field) const { return GetField(field) != nullptr; }
    virtual int IsFieldInUse(int field) const;
    // Replaces its own definitions by heap copies of the other's; copies the
    // in-use flag, the label and the field order.
    virtual TDBMRefDefType &CopyFrom(const TDBMRefDefType &other);
    virtual TDBMFieldDefPtr &GetFieldSlot(int field);
    virtual TDBMFieldDefType *GetField(int field) const;
    // Stores the definition; the type owns it from then on.
    virtual void SetField(int field, TDBMFieldDefType *def);
    // Next field of the display order after `field` (0: the first); 0 at the
    // end. The result is also stored into `field`.
    virtual int GetNextField(int &field) const;
    virtual void SetFieldAt(int field, int position);
    // Puts `newField` into the order after `after`: 1 when inserted, the
    // position of `newField` when it is already there, 38 when `after` is
    // not in the order or sits at the last position.
    virtual int InsertFieldAfter(int after, int newField);

    int GetFieldAt(int position) const;

private:
    std::string fLabel;
    int32_t fInUse = 0;
    std::array<int32_t, kFields + 1> fFieldOrder{};
    std::array<TDBMFieldDefPtr, kFields + 1> fFieldDefs;
    TDBMFieldDefPtr fOutside; // answered for a bad field number
};

class TDBMDatabaseDef : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMDatabaseDef)
public:
    static constexpr int kTypes = 35;

    // A new definition: type order 1..35, no types, no pool unless asked for.
    explicit TDBMDatabaseDef(bool withPool = false);
    ~TDBMDatabaseDef() override;

    virtual int Load() { return 0; }
    virtual int Save() { return 0; }
    virtual int ExportToFile(TDBMString /*path*/) { return 1; }
    virtual int ImportFromFile(TDBMString /*path*/) { return 1; }
    virtual int LoadBuiltIn() { return 0; }
    virtual std::unique_ptr<TDBMRefDefType> &GetRefTypeSlot(int type);
    virtual TDBMRefDefType *GetRefType(int type) const;
    // Stores the type definition (owned from then on).
    virtual void SetRefType(int type, std::unique_ptr<TDBMRefDefType> def);
    virtual int IsRefTypeInUse(int type) const;
    virtual int GetNextRefType(int &type) const;
    virtual std::string &GetReprintStatusText(std::string &out, int status) const;
    virtual std::string &GetPeriodicalFormName(std::string &out, int form, int shortName) const;

    void SetTypeAt(int type, int position);
    TDBMFieldDefHeapType *GetFieldDefPool() const { return fPool.get(); }

private:
    std::array<std::unique_ptr<TDBMRefDefType>, kTypes + 1> fRefTypes;
    std::array<int32_t, kTypes + 1> fTypeOrder{};
    std::unique_ptr<TDBMFieldDefHeapType> fPool;
    std::unique_ptr<TDBMRefDefType> fOutside;
};
