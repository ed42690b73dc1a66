// Field, reference-type and database definitions: holding, copying, ordering
// and labelling. The native database reads and writes them elsewhere.
#include "database/model/TDBMDefinition.h"

#include <cstdio>

// Holds types and fields in arrays indexed directly by their numbers, with slot 0 unused, and
// keeps the display order in separate arrays indexed by position. GetNextField and GetNextRefType
// walk those orders through NextInOrder. Field definitions are made by NewFieldDef, from a pool or
// the heap, and each remembers which. The owning pointers release them through FreeFieldDef, which
// deletes heap objects and leaves pool entries to their pool.
TDBM_IMPLEMENT_CLASS(TDBMFieldDefType, TDBMObject)
TDBM_IMPLEMENT_CLASS(TDBMRefDefType, TDBMObject)
TDBM_IMPLEMENT_CLASS(TDBMDatabaseDef, TDBMObject)

namespace {

// The entry after `current` in a display order kept from position 1 on: the first for 0, 0
// after the last or for an entry the order does not hold.
template <size_t N> int NextInOrder(const std::array<int32_t, N> &order, int current) {
    // A walk starts with 0 and feeds each answer back until it gets 0. The entries must be unique:
    // in the order 4, 7, 4, 9 the search stops at the first 4 each time, so the walk never reaches
    // 9.
    if (current == 0)
        return order[1];
    for (size_t pos = 1; pos < N; ++pos)
        if (order[pos] == current)
            return pos + 1 < N ? order[pos + 1] : 0;
    return 0;
}

} // namespace

// ---- field definitions ----

TDBMFieldDefType &TDBMFieldDefType::CopyFrom(const TDBMFieldDefType &o) {
    if (&o == this)
        return *this;
    // fFromHeap is not taken over, since it tells how this object was allocated; a wrong value
    // would make FreeFieldDef delete a pool entry or leak a heap one.
    fLabel = o.fLabel;
    fInUse = o.fInUse;
    fValueKind = o.fValueKind;
    fMaxLength = o.fMaxLength;
    fCheckChars = o.fCheckChars;
    fSpare = o.fSpare;
    fIsRequired = o.fIsRequired;
    fCharSet = o.fCharSet;
    fLinkKind = o.fLinkKind;
    fKeyKind = o.fKeyKind;
    fIsTermList = o.fIsTermList;
    fIsDateKey = o.fIsDateKey;
    return *this;
}

std::string &TDBMFieldDefType::GetLabelText(int field, int numbered, std::string &out,
                                            int numberFirst) const {
    if (!numbered) {
        out = fLabel;
        return out;
    }
    char number[16];
    // With the number first, two digits keep the labels in field order when sorted as text: [07]
    // comes before [12].
    std::snprintf(number, sizeof number, field < 10 ? "[0%d]" : "[%d]", field);
    out = numberFirst ? std::string(number) + " " + fLabel : fLabel + " " + number;
    return out;
}

TDBMFieldDefHeapType::TDBMFieldDefHeapType() {
    // Sized once for good: NewFieldDef hands out pointers into the vector, and growing it later
    // could move the entries and leave those pointers dangling.
    fEntries.resize(kEntries);
}

void TDBMFieldDefHeapType::Reset() {
    for (TDBMFieldDefType &e : fEntries)
        e = TDBMFieldDefType();
    fUsed = 0;
}

TDBMFieldDefType *NewFieldDef(TDBMFieldDefHeapType *pool) {
    // Entries are handed out in sequence. Freeing one makes no room again; only Reset does.
    if (pool && pool->fUsed < TDBMFieldDefHeapType::kEntries) {
        TDBMFieldDefType *def = &pool->fEntries[static_cast<size_t>(pool->fUsed++)];
        // A fresh or reset entry has the default true here. Left so, FreeFieldDef would delete
        // memory inside the vector.
        def->fFromHeap = false;
        return def;
    }
    return new TDBMFieldDefType();
}

void FreeFieldDef(TDBMFieldDefType *def) {
    if (def && def->IsFromHeap())
        delete def;
}

// ---- reference types ----

int TDBMRefDefType::IsFieldInUse(int field) const {
    const TDBMFieldDefType *def = GetField(field);
    return def ? def->GetInUse() : 0;
}

TDBMRefDefType &TDBMRefDefType::CopyFrom(const TDBMRefDefType &other) {
    // Without this check the reset loop would destroy the very definitions that are to be copied.
    if (&other == this)
        return *this;
    for (auto &d : fFieldDefs)
        d.reset();
    fInUse = other.fInUse;
    fLabel = other.fLabel;
    for (int f = 1; f <= kFields; ++f) {
        if (const TDBMFieldDefType *src = other.fFieldDefs[static_cast<size_t>(f)].get()) {
            // A null pool forces a heap object, so the copy does not depend on the lifetime of any
            // pool.
            TDBMFieldDefType *copy = NewFieldDef(nullptr);
            copy->CopyFrom(*src);
            fFieldDefs[static_cast<size_t>(f)].reset(copy);
        }
    }
    fFieldOrder = other.fFieldOrder;
    return *this;
}

TDBMFieldDefPtr &TDBMRefDefType::GetFieldSlot(int field) {
    if (field < 1 || field > kFields) {
        // Whatever a caller stored through this slot after an earlier bad number is freed here, so
        // the slot is handed out empty.
        fOutside.reset();
        return fOutside;
    }
    return fFieldDefs[static_cast<size_t>(field)];
}

TDBMFieldDefType *TDBMRefDefType::GetField(int field) const {
    if (field < 1 || field > kFields)
        return nullptr;
    return fFieldDefs[static_cast<size_t>(field)].get();
}

void TDBMRefDefType::SetField(int field, TDBMFieldDefType *def) {
    if (field < 1 || field > kFields) {
        // Ownership passes even when the number is bad, so the caller must not use the definition
        // after this call.
        FreeFieldDef(def);
        return;
    }
    fFieldDefs[static_cast<size_t>(field)].reset(def);
}

int TDBMRefDefType::GetNextField(int &field) const {
    field = NextInOrder(fFieldOrder, field);
    return field;
}

void TDBMRefDefType::SetFieldAt(int field, int position) {
    // An earlier position of the same field is not cleared; the caller has to keep each field in
    // one place only.
    if (position >= 1 && position <= kFields)
        fFieldOrder[static_cast<size_t>(position)] = field;
}

int TDBMRefDefType::GetFieldAt(int position) const {
    return position >= 1 && position <= kFields ? fFieldOrder[static_cast<size_t>(position)] : 0;
}

int TDBMRefDefType::InsertFieldAfter(int after, int newField) {
    int k = 0;
    for (int pos = 1; pos <= kFields; ++pos) {
        // Answering here keeps a field from being listed twice.
        if (fFieldOrder[static_cast<size_t>(pos)] == newField)
            return pos;
        if (fFieldOrder[static_cast<size_t>(pos)] == after)
            k = pos;
    }
    if (k == 0 || k == kFields)
        return kFields + 1;
    // Runs from the top down so that no entry is overwritten before it has moved. With `after` at
    // position 3, positions 37 to 5 take the entries of 36 to 4, and the new field goes to 4. The
    // entry that stood at 37 drops out of the order.
    for (int pos = kFields; pos > k + 1; --pos)
        fFieldOrder[static_cast<size_t>(pos)] = fFieldOrder[static_cast<size_t>(pos - 1)];
    fFieldOrder[static_cast<size_t>(k + 1)] = newField;
    // The number enters the order even when the type has no definition for it.
    if (TDBMFieldDefType *def = GetField(newField))
        def->SetInUse(1);
    return 1;
}

// ---- database definitions ----

TDBMDatabaseDef::TDBMDatabaseDef(bool withPool) {
    for (int i = 1; i <= kTypes; ++i)
        fTypeOrder[static_cast<size_t>(i)] = i;
    if (withPool)
        fPool = std::make_unique<TDBMFieldDefHeapType>();
}

TDBMDatabaseDef::~TDBMDatabaseDef() {
    // Types first: their pool entries must not outlive the pool.
    for (auto &t : fRefTypes)
        t.reset();
    fPool.reset();
}

std::unique_ptr<TDBMRefDefType> &TDBMDatabaseDef::GetRefTypeSlot(int type) {
    if (type < 1 || type > kTypes) {
        fOutside.reset();
        return fOutside;
    }
    return fRefTypes[static_cast<size_t>(type)];
}

TDBMRefDefType *TDBMDatabaseDef::GetRefType(int type) const {
    if (type < 1 || type > kTypes)
        return nullptr;
    return fRefTypes[static_cast<size_t>(type)].get();
}

void TDBMDatabaseDef::SetRefType(int type, std::unique_ptr<TDBMRefDefType> def) {
    // With a bad number the definition is destroyed along with the parameter.
    if (type >= 1 && type <= kTypes)
        fRefTypes[static_cast<size_t>(type)] = std::move(def);
}

int TDBMDatabaseDef::IsRefTypeInUse(int type) const {
    const TDBMRefDefType *t = GetRefType(type);
    return t && t->GetInUse() ? 1 : 0;
}

int TDBMDatabaseDef::GetNextRefType(int &type) const {
    type = NextInOrder(fTypeOrder, type);
    return type;
}

void TDBMDatabaseDef::SetTypeAt(int type, int position) {
    if (position >= 1 && position <= kTypes)
        fTypeOrder[static_cast<size_t>(position)] = type;
}

std::string &TDBMDatabaseDef::GetReprintStatusText(std::string &out, int status) const {
    static const char *const texts[] = {"In File", "Not in File", "On Request"};
    // Statuses count from 1 and the array from 0, so status 2 picks the second text; other values
    // give an empty one.
    out = status >= 1 && status <= 3 ? texts[status - 1] : "";
    return out;
}

std::string &TDBMDatabaseDef::GetPeriodicalFormName(std::string &out, int form, int shortName) const {
    static const char *const longNames[] = {"Full Name", "Standard Abbreviation", "User Abbreviation One",
                                            "User Abbreviation Two"};
    static const char *const shortNames[] = {"Full", "Std. Abrev.", "User One", "User Two"};
    // Forms count from 0, unlike the statuses above, and the range is checked before either array
    // is indexed.
    if (form < 0 || form > 3)
        out.clear();
    else
        out = shortName ? shortNames[form] : longNames[form];
    return out;
}
