// The tables of field groups, key kinds and read marks, and their walker.
#include "TRTEFieldGroups.h"

#include <algorithm>

#include "database/access/RTECodes.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"

// Maps a search line's kind and code to the key kinds to search and the record fields to read. The
// static tables KeyKinds and Fields do the mapping; the walker, the field masks and the read marks
// are built on them. A walk needs Init, then a First call, which computes the list, then Next
// calls until a nonzero code ends it. Key kinds and fields are walked with separate positions, so
// the two walks don't disturb each other.
bool IsIndexed(int kind, int code) {
    if (kind == 1)
        return code == 1 || code == 2 || code == 3 || code == 4 || code == 9 || code == 10 || code == 11;
    if (kind == 2)
        return code == 2 || code == 4 || code == 5 || code == 7 || code == 11 || code == 14 || code == 24;
    return false;
}

// Covers fields 1 to 37 except those IsIndexed accepts for kind 2 and except 1, 8 and 28.
// MarkFieldsToRead marks this same set for group 12, so the two must be changed together.
bool IsWordIndexedField(int f) {
    return f == 3 || f == 6 || f == 9 || f == 10 || f == 12 || f == 13 || (f >= 15 && f <= 23) ||
           (f >= 25 && f <= 27) || (f >= 29 && f <= 37);
}

int FieldKeyKind(const TDBMDataBase *db, int field) {
    const TDBMDatabaseDef *def = db ? db->GetDatabaseDef() : nullptr;
    const TDBMRefDefType *type = def ? def->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    const TDBMFieldDefType *f = type ? type->GetField(field) : nullptr;
    return f ? f->GetKeyKind() : 0;
}

int AuthorsKeyKind(const TDBMDataBase *db) {
    const int k = FieldKeyKind(db, 4);
    return k > 0 ? k : TDBMDataBase::kKeyPrimaryAuthors;
}

// The order of the result is the search order. When field 4 has key kind 1 and the database has
// kinds 4 and 5, Authors gives 1, 4, 5 and All Indexed Fields gives 1, 4, 5, 2, 3, 6, 7.
std::vector<int> TRTEGeneralToSpecific::KeyKinds(const TDBMDataBase *db, int kind, int code) {
    auto has = [&](int k) { return db && db->HasKey(k); };
    if (kind == 1) {
        if (code == rte::kGroupAuthors || code == rte::kGroupAllIndexed) {
            std::vector<int> kinds{AuthorsKeyKind(db)};
            // With the all-authors key one kind is enough; otherwise kinds 4 and 5 are added, each
            // only if the database has it.
            if (kinds[0] != TDBMDataBase::kKeyAllAuthors) {
                if (has(4))
                    kinds.push_back(4);
                if (has(5))
                    kinds.push_back(5);
            }
            if (code == rte::kGroupAllIndexed)
                kinds.insert(kinds.end(), {2, 3, 6, 7});
            return kinds;
        }
        switch (code) {
        case rte::kGroupKeywords:
            return {2};
        case rte::kGroupPeriodical:
            return {3};
        case rte::kGroupYear:
            return {6};
        case rte::kGroupRefIndex:
            // Here 0 is a real entry standing for the reference indexes, unlike the 0 of
            // FieldKeyKind, which means no key.
            return {0};
        case rte::kGroupRefID:
            return {7};
        default:
            return {};
        }
    }
    if (kind == 2) {
        switch (code) {
        case 2:
            return {7};
        case 4:
        case 14:
        case 24: {
            // Whether an author field has a key depends on the definition. Without one the list is
            // empty and FirstKeyKind returns kNoKeyKind.
            const int k = FieldKeyKind(db, code);
            return k > 0 ? std::vector<int>{k} : std::vector<int>{};
        }
        case 5:
            return {6};
        case 7:
            return {2};
        case 11:
            return {3};
        default:
            return {};
        }
    }
    return {};
}

std::vector<int> TRTEGeneralToSpecific::Fields(int kind, int code) {
    if (kind == 2)
        return code >= 1 && code <= rte::kFieldCount ? std::vector<int>{code} : std::vector<int>{};
    if (kind != 1)
        return {};
    switch (code) {
    case rte::kGroupAuthors:
        return {4, 14, 24};
    case rte::kGroupTitles:
        return {3, 13, 23};
    case rte::kGroupKeywords:
        return {7};
    case rte::kGroupPeriodical:
        return {11};
    case rte::kGroupYear:
        return {5};
    case rte::kGroupRefType:
        return {1};
    case rte::kGroupPendReprint:
    case rte::kGroupReprintStat:
        return {8};
    case rte::kGroupRefID:
        return {2};
    case rte::kGroupAllIndexed: {
        std::vector<int> f;
        // Derived from IsIndexed so that the two can't drift apart; the result is 2, 4, 5, 7, 11,
        // 14, 24.
        for (int n = 2; n <= rte::kFieldCount; ++n)
            if (IsIndexed(2, n))
                f.push_back(n);
        return f;
    }
    case rte::kGroupAllNonIndexed: {
        std::vector<int> f;
        for (int n = 3; n <= rte::kFieldCount; ++n)
            if (!IsIndexed(2, n))
                f.push_back(n);
        return f;
    }
    default:
        return {};
    }
}

void TRTEGeneralToSpecific::Init(const TDBMDataBase *db, int kind, int code) {
    fDatabase = db;
    fKind = kind;
    fCode = code;
    // Emptying the lists keeps a Next call made before First from handing out values of the
    // previous line.
    fKeyPos = fFieldPos = 0;
    fKeyKinds.clear();
    fFields.clear();
}

// Zero in either value counts as unset. Only the First calls check this; the Next calls rely on
// the list being empty.
int TRTEGeneralToSpecific::Check() const {
    if (fKind == 0)
        return rte::kWalkerNotInitialised;
    if (fCode == 0)
        return rte::kWalkerNoCode;
    return 0;
}

namespace {

// The next value of a walk over `list`, or `end` once it has none left.
int TakeNext(const std::vector<int> &list, size_t &pos, int &out, int end) {
    // At the end `out` keeps its old value. The caller chooses the end code, which lets First
    // report an empty list and Next an exhausted one.
    if (pos >= list.size())
        return end;
    out = list[pos++];
    return 0;
}

} // namespace

int TRTEGeneralToSpecific::FirstKeyKind(int &keyKind) {
    if (int rc = Check())
        return rc;
    fKeyKinds = KeyKinds(fDatabase, fKind, fCode);
    fKeyPos = 0;
    return TakeNext(fKeyKinds, fKeyPos, keyKind, rte::kNoKeyKind);
}

int TRTEGeneralToSpecific::NextKeyKind(int &keyKind) {
    return TakeNext(fKeyKinds, fKeyPos, keyKind, rte::kNoFurtherKeyKind);
}

int TRTEGeneralToSpecific::FirstField(int &field) {
    if (int rc = Check())
        return rc;
    fFields = Fields(fKind, fCode);
    fFieldPos = 0;
    return TakeNext(fFields, fFieldPos, field, rte::kNoFields);
}

int TRTEGeneralToSpecific::NextField(int &field) {
    return TakeNext(fFields, fFieldPos, field, rte::kNoFurtherField);
}

bool TRTEGeneralToSpecific::FieldsIntersect(int kind, int code, uint64_t fieldSet) {
    return (fieldSet & FieldMask(kind, code)) != 0;
}

uint64_t TRTEGeneralToSpecific::FieldMask(int kind, int code) {
    uint64_t mask = 0;
    for (int f : Fields(kind, code))
        mask |= uint64_t{1} << f;
    return mask;
}

void TRTEGeneralToSpecific::MarkFieldsToRead(int kind, int code, TDBMRefRequest &request) {
    if (kind == 2) {
        request.Set(code, rte::kReadIndexed);
        return;
    }
    if (kind != 1)
        return;
    if (code == rte::kGroupAllNonIndexed) {
        for (int n = 1; n <= rte::kFieldCount; ++n)
            if (!IsIndexed(2, n) && n != 1 && n != 8 && n != 28)
                request.Set(n, rte::kReadText);
        return;
    }
    const uint8_t mark = IsIndexed(kind, code) ? rte::kReadIndexed : rte::kReadText;
    // Several lines can share one request, so a mark is only ever raised: a field 3 already at 255
    // stays there when the Titles group brings 1.
    for (int f : Fields(kind, code))
        request.Set(f, std::max(request.Get(f), mark));
}

bool TRTEGeneralToSpecific::AllMarkedFieldsWordIndexed(const TDBMRefRequest &request) {
    for (int n = 1; n <= rte::kFieldCount; ++n)
        if (request.Get(n) && !IsWordIndexedField(n))
            return false;
    return true;
}
