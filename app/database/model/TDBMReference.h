// TDBMReference: a reference as every database kind hands it out and takes it
// in: up to 37 numbered field values and its record number. Beside it the field
// request of a read, the synonym list of a term and the result list of a
// contains-search.
//
// Contract: a reference owns its field values (index = field number 1..37; a
// null slot is an absent field). Copies are deep. User-interface thread only.
// The empty values CreateMissingFields stands for are made when a field is first
// asked for (GetField and everything built on it), so a read that fills a few of a
// type's fields does not build all of them; every caller sees them as if made at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMSlotArray.h"

class TDBMRefDefType;
class TDBMRefRequest;

class TDBMReference : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMReference)
public:
    static constexpr int kFieldCount = 37;
    // Field numbers that mean the same in every reference type and that the database reads.
    static constexpr int kFieldRefType = 1;
    static constexpr int kFieldRefID = 2;
    static constexpr int kFieldTitle = 3;
    static constexpr int kFieldAuthors = 4;
    static constexpr int kFieldPrimaryDate = 5;
    static constexpr int kFieldKeywords = 7;
    static constexpr int kFieldPeriodical = 11;
    static constexpr int kFieldAttachments = 34;

    TDBMReference() = default;
    TDBMReference(const TDBMReference &other) { Assign(other); }
    // A reference whose field 1 holds the type (not empty).
    explicit TDBMReference(int refType) { SetRefType(refType); }
    TDBMReference &operator=(const TDBMReference &other) { return Assign(other); }
    ~TDBMReference() override = default;

    virtual TDBMReference &Assign(const TDBMReference &other);
    virtual int IsEqualTo(const TDBMReference &other) const;
    virtual int IsDifferent(const TDBMReference &other) const { return !IsEqualTo(other); }
    virtual int IsFieldEmpty(int field) const;
    virtual int GetRefType() const;
    virtual void SetRefType(int refType);
    virtual TDBMRecNum &GetRecNum() { return fRecNum; }
    virtual void CreateMissingFields(int refType, const TDBMRefDefType *typeDef);
    virtual void Clear();

    const TDBMRecNum &GetRecNum() const { return fRecNum; }
    // The value of a field 1..37, or null; an empty value CreateMissingFields stands for is
    // made here.
    TDBMBaseRefFieldType *GetField(int field) const;
    // Stores a value (the reference owns it); the previous one is deleted.
    // False for a field number outside 1..37.
    bool SetField(int field, std::unique_ptr<TDBMBaseRefFieldType> value);
    void RemoveField(int field) { SetField(field, nullptr); }
    // Prepares the reference for a read with `request`: quick 0 clears it;
    // otherwise requested term lists are deleted and every other present field
    // is marked empty and kept, so its value object is refilled.
    void PrepareForRead(const TDBMRefRequest &request, int quick);

private:
    // Fields are made on first use, so the slots change in const calls.
    mutable std::array<std::unique_ptr<TDBMBaseRefFieldType>, kFieldCount + 1> fFields;
    // For a field CreateMissingFields stands for and nobody has asked for yet: the value kind
    // and reference type to make its empty value of (kind 0: none is owed).
    mutable std::array<uint8_t, kFieldCount + 1> fOwedKind{};
    std::array<int, kFieldCount + 1> fOwedRefType{};
    TDBMRecNum fRecNum;
    void ForgetOwed() { fOwedKind.fill(0); }
};

// Which fields a read fills: one flag byte per field number (index 0 unused).
class TDBMRefRequest : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMRefRequest)
public:
    // Presets: 0 all fields, 1 ID, title, authors and date, 2 ID, authors and
    // date, 3 the ID alone.
    enum Preset { kAll = 0, kListFields = 1, kIdAuthorsDate = 2, kIdOnly = 3 };

    TDBMRefRequest() = default;
    explicit TDBMRefRequest(int preset);
    void Assign(const TDBMRefRequest &other) { fFlags = other.fFlags; }
    // 1 when every flag here is at most the other's flag.
    int IsCoveredBy(const TDBMRefRequest &other) const;
    uint8_t Get(int field) const {
        return field >= 0 && field <= 37 ? fFlags[static_cast<size_t>(field)] : 0;
    }
    void Set(int field, uint8_t flag) {
        if (field >= 1 && field <= 37)
            fFlags[static_cast<size_t>(field)] = flag;
    }

private:
    std::array<uint8_t, 38> fFlags{};
};

// The synonyms of one term: 256 slots, owned, null when free.
class TDBMSimpSynonyms : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMSimpSynonyms)
public:
    static constexpr int kSlots = 256;

    ~TDBMSimpSynonyms() override { DeleteAll(); }
    // The slot itself, so that the caller may read or store the term.
    virtual std::unique_ptr<TDBMBasicSimpKeyType> &GetSlot(int index);
    virtual int GetLastUsedSlot() const;
    // One past the highest slot ever handed out; no slot at or above it holds a term.
    int GetSlotEnd() const { return fSlots.End(); }
    virtual void DeleteAll();

private:
    TDBMSlotArray<TDBMBasicSimpKeyType, kSlots> fSlots;
    std::unique_ptr<TDBMBasicSimpKeyType> fOutside; // answered for a bad index
};

// Numbers a contains-search found: term numbers of a key, word numbers of the
// word index. Stored as the element count and then the 32-bit numbers.
class TDBMSimpkeyContainsResult : public TDBMObject {
    TDBM_DECLARE_CLASS(TDBMSimpkeyContainsResult)
public:
    void Add(uint32_t n) { fNumbers.push_back(n); }
    int GetSize() const { return static_cast<int>(fNumbers.size()); }
    uint32_t GetAt(int i) const { return fNumbers.at(static_cast<size_t>(i)); }
    void RemoveAll() { fNumbers.clear(); }
    const std::vector<uint32_t> &Numbers() const { return fNumbers; }
    void Serialize(VLArchive &ar) override;
    bool operator==(const TDBMSimpkeyContainsResult &o) const { return fNumbers == o.fNumbers; }

private:
    std::vector<uint32_t> fNumbers;
};

// One contains-search result per search word.
using TDBMContainsResultArray = std::vector<TDBMSimpkeyContainsResult>;
