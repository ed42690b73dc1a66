// References, read requests, synonym lists and contains-search results.
#include "database/model/TDBMReference.h"

#include "VLArchive.h"
#include "database/model/TDBMDefinition.h"

// Holds a reference as numbered field slots, together with the read request, the synonym slots and
// the contains-search numbers. A field is present, absent or owed: CreateMissingFields only notes
// a kind and type for it, and GetField turns that note into an empty value when the field is first
// asked for. Comparison, the empty test and the type accessors go through GetField and so see owed
// fields as made. Assign, SetField, Clear and PrepareForRead touch the slots directly and must
// keep the notes in step themselves.
TDBM_IMPLEMENT_CLASS(TDBMReference, TDBMObject)
TDBM_IMPLEMENT_CLASS(TDBMRefRequest, TDBMObject)
TDBM_IMPLEMENT_CLASS(TDBMSimpSynonyms, TDBMObject)
TDBM_IMPLEMENT_CLASS(TDBMSimpkeyContainsResult, TDBMObject)

TDBMReference &TDBMReference::Assign(const TDBMReference &other) {
    // Clear below would destroy the source's values if both were the same object.
    if (&other == this)
        return *this;
    Clear();
    fRecNum = other.fRecNum;
    for (int f = 1; f <= kFieldCount; ++f)
        if (other.fFields[f])
            fFields[f] = other.fFields[f]->Clone();
    // Owed fields are copied as notes and stay unmade in the copy. This must come after Clear,
    // which wipes the notes.
    fOwedKind = other.fOwedKind;
    fOwedRefType = other.fOwedRefType;
    return *this;
}

// The record number is not compared. An absent field differs from a present empty one, and the
// walk through GetField makes owed values in both references as it goes.
int TDBMReference::IsEqualTo(const TDBMReference &other) const {
    for (int f = 1; f <= kFieldCount; ++f) {
        const TDBMBaseRefFieldType *a = GetField(f);
        const TDBMBaseRefFieldType *b = other.GetField(f);
        if (!a && !b)
            continue;
        if (!a || !b || !(*a == *b))
            return 0;
    }
    return 1;
}

int TDBMReference::IsFieldEmpty(int field) const {
    const TDBMBaseRefFieldType *v = GetField(field);
    return !v || v->IsEmpty() ? 1 : 0;
}

int TDBMReference::GetRefType() const {
    const auto *t = FieldValueAs<TDBMRefTypeFieldType>(GetField(1));
    return t ? t->GetRefType() : 0;
}

void TDBMReference::SetRefType(int refType) {
    auto *t = FieldValueAs<TDBMRefTypeFieldType>(GetField(1));
    // GetField has already settled any note for field 1, so the slot can be filled directly.
    if (!t) {
        fFields[1] = std::make_unique<TDBMRefTypeFieldType>(refType);
        t = static_cast<TDBMRefTypeFieldType *>(fFields[1].get());
    }
    t->SetRefType(refType);
    t->SetEmpty(0);
}

void TDBMReference::CreateMissingFields(int refType, const TDBMRefDefType *typeDef) {
    if (!typeDef)
        return;
    // The first call that covers a field decides what it is made of, as when each call made
    // its values at once.
    for (int f = 1; f <= kFieldCount; ++f) {
        if (fFields[f] || fOwedKind[f])
            continue;
        const TDBMFieldDefType *def = typeDef->GetField(f);
        if (!def)
            continue;
        const int kind = def->GetValueKind();
        if (!TDBMBaseRefFieldType::CanCreateKind(kind))
            continue; // no value is made of it: a later type may still give the field one
        fOwedKind[f] = uint8_t(kind);
        fOwedRefType[f] = refType;
    }
}

// Drops values and notes but keeps the record number.
void TDBMReference::Clear() {
    for (auto &f : fFields)
        f.reset();
    ForgetOwed();
}

TDBMBaseRefFieldType *TDBMReference::GetField(int field) const {
    if (field < 1 || field > kFieldCount)
        return nullptr;
    const size_t f = static_cast<size_t>(field);
    if (fOwedKind[f]) {
        if (!fFields[f])
            fFields[f] = TDBMBaseRefFieldType::CreateOfKind(fOwedKind[f], fOwedRefType[f]);
        // The note is used up once the slot has been settled, so a later call answers the same
        // object.
        fOwedKind[f] = 0;
    }
    return fFields[f].get();
}

bool TDBMReference::SetField(int field, std::unique_ptr<TDBMBaseRefFieldType> value) {
    if (field < 1 || field > kFieldCount)
        return false;
    fFields[static_cast<size_t>(field)] = std::move(value);
    // Without this, removing an owed field would not last: the next GetField would make its empty
    // value again.
    fOwedKind[static_cast<size_t>(field)] = 0;
    return true;
}

void TDBMReference::PrepareForRead(const TDBMRefRequest &request, int quick) {
    if (!quick) {
        Clear();
        return;
    }
    for (int f = 1; f <= kFieldCount; ++f) {
        auto &v = fFields[static_cast<size_t>(f)];
        // A requested term list owed and not yet made goes like a made one.
        if (!v && request.Get(f) && fOwedKind[f] == TDBMBaseRefFieldType::kKindTermList)
            fOwedKind[f] = 0;
        // Any other owed field keeps its note and comes out of GetField empty, just like a field
        // marked empty here.
        if (!v)
            continue;
        if (request.Get(f) && v->GetKind() == TDBMBaseRefFieldType::kKindTermList)
            v.reset();
        else
            v->SetEmpty(1);
    }
}

// ---- requests ----

TDBMRefRequest::TDBMRefRequest(int preset) {
    switch (preset) {
    case kAll:
        fFlags.fill(0xFF);
        // Index 0 is no field, so its flag stays 0 even in the request for everything.
        fFlags[0] = 0;
        break;
    case kListFields:
        for (int f : {2, 3, 4, 5})
            fFlags[static_cast<size_t>(f)] = 1;
        break;
    case kIdAuthorsDate:
        for (int f : {2, 4, 5})
            fFlags[static_cast<size_t>(f)] = 1;
        break;
    case kIdOnly:
        fFlags[2] = 1;
        break;
    default:
        break;
    }
}

// Flags are compared by size, not only as set or clear. kIdOnly is covered by kListFields, as
// field 2 is 1 in both; kAll is not, since 0xFF is above 1.
int TDBMRefRequest::IsCoveredBy(const TDBMRefRequest &other) const {
    for (size_t i = 1; i < fFlags.size(); ++i)
        if (fFlags[i] > other.fFlags[i])
            return 0;
    return 1;
}

// ---- synonyms ----

std::unique_ptr<TDBMBasicSimpKeyType> &TDBMSimpSynonyms::GetSlot(int index) {
    if (index < 0 || index >= kSlots) {
        // Emptied on each bad index, so a term stored through an earlier bad index is never handed
        // to the next caller.
        fOutside.reset();
        return fOutside;
    }
    return fSlots.At(index);
}

int TDBMSimpSynonyms::GetLastUsedSlot() const {
    return fSlots.LastUsed();
}

// Slots already handed out stay in the row, so GetSlotEnd does not shrink, while GetLastUsedSlot
// answers -1 afterwards.
void TDBMSimpSynonyms::DeleteAll() {
    fSlots.ResetAll();
}

// ---- contains results ----

void TDBMSimpkeyContainsResult::Serialize(VLArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(fNumbers.size()));
        for (uint32_t n : fNumbers)
            ar.WriteDWord(n);
    } else {
        uint32_t n = ar.ReadCount();
        // Reading replaces the numbers held so far; it does not append to them.
        fNumbers.clear();
        for (uint32_t i = 0; i < n; ++i)
            fNumbers.push_back(ar.ReadDWord());
    }
}
