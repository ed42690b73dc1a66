// The all-databases view: member slots by database id, routing by the member bits of a
// record number, record iteration member after member, combined counts and access, and
// the upkeep of the merged keys and word index as members come and go.
#include "database/access/TAllDBView.h"

#include <cstring>

#include "database/access/TAllDBKeys.h"
#include "ProcessHook.h"
#include "database/model/TDBMDefinition.h"

// Presents up to sixteen member databases as one: AddMember files each under its own id, and that
// id becomes the top four bits of the record numbers handed out. Calls on one record split the
// number and pass the member its local part; calls on the whole view combine the members' answers.
// The record walk keeps its place in fIterMember and fIterId, so GetFirstRecNum has to run before
// GetNextRecNum. Adding and removing members also updates the merged keys and the sort-alike flag,
// and AddMember decides whether a merged word index exists.
TDBM_IMPLEMENT_CLASS(TMultiDataBase, TDBMDataBase)

namespace {

struct DefinitionCreatorTag;
struct CollationReaderTag;

// Without a registered reader each member gets the same default, kind 0 with a zeroed table, and
// so they count as sorting alike.
TAllDBCollation ReadCollation(TDBMDataBase *db) {
    const auto &reader = ProcessSlot<TAllDBCollationReader, CollationReaderTag>();
    return reader ? reader(db) : TAllDBCollation{};
}

// Kinds with a plain merged key. kKeyRefIDs is left out because its key sits inside a
// TMultiRefIDKey, so it is handled separately beside each loop over this list.
constexpr int kTermKinds[] = {TDBMDataBase::kKeyAllAuthors, TDBMDataBase::kKeyKeywords,
                              TDBMDataBase::kKeyPeriodicals, TDBMDataBase::kKeyYears};

} // namespace

void SetAllDBDefinitionCreator(TAllDBDefinitionCreator creator) {
    ProcessSlot<TAllDBDefinitionCreator, DefinitionCreatorTag>() = std::move(creator);
}
void SetAllDBCollationReader(TAllDBCollationReader reader) {
    ProcessSlot<TAllDBCollationReader, CollationReaderTag>() = std::move(reader);
}

TMultiDataBase::TMultiDataBase() {
    fType = kKindAllDatabases;
    fCapabilityB = 1;
    const auto &creator = ProcessSlot<TAllDBDefinitionCreator, DefinitionCreatorTag>();
    TDBMDatabaseDef *def = creator ? creator() : nullptr;
    // The view owns whichever definition it ends up with; a missing creator and one that answers
    // null both lead to an empty definition.
    fOwnDef.reset(def ? def : new TDBMDatabaseDef());
    SetDatabaseDef(fOwnDef.get());
    for (int kind : kTermKinds) {
        fMerged[static_cast<size_t>(kind)] = std::make_unique<TMultiSimpKey>(this);
        SetKey(kind, fMerged[static_cast<size_t>(kind)].get());
    }
    fRefIDKey = std::make_unique<TMultiRefIDKey>(this);
    SetKey(kKeyRefIDs, fRefIDKey.get());
}

// The inherited pointer is cleared before the index it points to is destroyed, so it never dangles
// during the rest of the teardown.
TMultiDataBase::~TMultiDataBase() {
    fWordIndex = nullptr;
    fMergedWords.reset();
}

TMultiSimpKey *TMultiDataBase::GetMergedKey(int kind) const {
    if (kind == kKeyRefIDs)
        return fRefIDKey->GetInner();
    if (kind < 0 || kind >= kKeySlots)
        return nullptr;
    return fMerged[static_cast<size_t>(kind)].get();
}

int TMultiDataBase::AddMember(TDBMDataBase *db) {
    if (!db)
        return kWrongKind;
    const int type = db->GetType();
    if (type != kKindNative && type != kKindQuiverly && type != kKindTandrel && type != kKindTemporary)
        return kWrongKind;
    const int id = db->GetId();
    // The id serves as the slot and as four bits of a record number, so only 0 to 15 can be taken.
    if (id < 0 || id >= kSlots)
        return kWrongKind;
    TDBMDataBase *first = nullptr;
    for (TDBMDataBase *m : fMembers)
        if (m) {
            first = m;
            break;
        }
    if (first) {
        // Comparing with the first member is enough, since alike members share one table or one
        // language. The flag can only fall here; RecomputeSortAlike can raise it again.
        if (fSortAlike && !SortsAlike(first, db))
            fSortAlike = 0;
        // A member without a word index drops the merged one for the whole view. It is built again
        // only when a member that has an index joins an empty view.
        if (fMergedWords && !db->GetWordIndex()) {
            fWordIndex = nullptr;
            fMergedWords.reset();
        }
    } else {
        fSortAlike = 1;
        fWordIndex = nullptr;
        fMergedWords.reset();
        if (db->GetWordIndex()) {
            fMergedWords = std::make_unique<TMultiRefWordIdx>(this);
            fWordIndex = fMergedWords.get();
        }
    }
    fMembers[static_cast<size_t>(id)] = db;
    for (int kind : kTermKinds)
        fMerged[static_cast<size_t>(kind)]->SetMemberKey(id, db->GetKey(kind));
    fRefIDKey->GetInner()->SetMemberKey(id, db->GetKey(kKeyRefIDs));
    return 0;
}

void TMultiDataBase::RemoveMember(TDBMDataBase *db) {
    if (!db)
        return;
    const int id = db->GetId();
    // The pointer must match as well as the id, or removing a database that was never added could
    // empty another member's slot.
    if (id < 0 || id >= kSlots || fMembers[static_cast<size_t>(id)] != db)
        return;
    fMembers[static_cast<size_t>(id)] = nullptr;
    for (int kind : kTermKinds)
        fMerged[static_cast<size_t>(kind)]->SetMemberKey(id, nullptr);
    fRefIDKey->GetInner()->SetMemberKey(id, nullptr);
    // A walk standing in the departing member ends here: the next GetNextRecNum answers kEmptyView
    // instead of calling through the old pointer.
    if (fIterMember == db) {
        fIterMember = nullptr;
        fIterId = 0;
    }
    RecomputeSortAlike();
}

// Starts from scratch because the member that left may have been the one that differed. An empty
// view ends at 0, a single member at 1.
void TMultiDataBase::RecomputeSortAlike() {
    TDBMDataBase *first = nullptr;
    fSortAlike = 0;
    for (TDBMDataBase *m : fMembers) {
        if (!m)
            continue;
        if (!first) {
            first = m;
            fSortAlike = 1;
        } else if (!SortsAlike(first, m)) {
            fSortAlike = 0;
            return;
        }
    }
}

void TMultiDataBase::ResetKeyPosition(int kind) {
    if (kind == kKeyRefIDs)
        return;
    if (TMultiSimpKey *key = GetMergedKey(kind))
        key->ResetPosition();
}

// Kind 0 compares tables and kind 2 languages. Two members of another kind are never alike, even
// with equal values.
int TMultiDataBase::SortsAlike(TDBMDataBase *a, TDBMDataBase *b) {
    const TAllDBCollation ca = ReadCollation(a), cb = ReadCollation(b);
    if (ca.kind != cb.kind)
        return 0;
    if (ca.kind == 0)
        return ca.table == cb.table;
    if (ca.kind == 2)
        return ca.language == cb.language;
    return 0;
}

uint32_t TMultiDataBase::GetRecordCount() {
    uint32_t total = 0;
    for (TDBMDataBase *m : fMembers)
        if (m)
            total += m->GetRecordCount();
    return total;
}

// One writable member makes the view writable, so UpdateReference has to check the addressed
// member again. A view without members is read-only.
int TMultiDataBase::IsReadOnly() const {
    for (TDBMDataBase *m : fMembers)
        if (m && !m->IsReadOnly())
            return 0;
    return 1;
}

int TMultiDataBase::GetAccessMode() const {
    int mode = 0;
    for (TDBMDataBase *m : fMembers)
        if (m && m->GetAccessMode() > mode)
            mode = m->GetAccessMode();
    return mode == 0 ? kReadOnly : mode;
}

void TMultiDataBase::ApplySortOrder(const int32_t *sortOrder) {
    for (TDBMDataBase *m : fMembers)
        if (m)
            m->ApplySortOrder(sortOrder);
}

char *TMultiDataBase::GetListLine(uint32_t recNum, char *buffer) {
    TDBMDataBase *m = GetMember(static_cast<int>(MemberOf(recNum)));
    if (!m) {
        if (buffer)
            std::memset(buffer, 0, kListLineSize);
        return buffer;
    }
    return m->GetListLine(LocalOf(recNum), buffer);
}

void TMultiDataBase::SetSortKeyOptions(int32_t authors, int32_t appendRefID) {
    for (TDBMDataBase *m : fMembers)
        if (m)
            m->SetSortKeyOptions(authors, appendRefID);
}

TDBMString &TMultiDataBase::GetSortKeyText(uint32_t recNum, TDBMString &out) {
    TDBMDataBase *m = GetMember(static_cast<int>(MemberOf(recNum)));
    if (!m)
        return out = TDBMString();
    return m->GetSortKeyText(LocalOf(recNum), out);
}

int TMultiDataBase::ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) {
    const uint32_t viewNumber = rec.Get();
    TDBMDataBase *m = GetMember(static_cast<int>(MemberOf(viewNumber)));
    if (!m)
        return kEmptySlot;
    TDBMRecNum local(LocalOf(viewNumber));
    const int code = m->ReadWholeReference(local, ref);
    // Set on failure too. View number 0x30000005 asks member 3 for its record 5, and ref leaves
    // with 0x30000005; rec keeps its value because the member works on a copy.
    ref.GetRecNum() = viewNumber;
    return code;
}

int TMultiDataBase::ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request,
                                  int quick) {
    const uint32_t viewNumber = rec.Get();
    TDBMDataBase *m = GetMember(static_cast<int>(MemberOf(viewNumber)));
    if (!m)
        return kEmptySlot;
    TDBMRecNum local(LocalOf(viewNumber));
    const int code = m->ReadReference(local, ref, request, quick);
    ref.GetRecNum() = viewNumber;
    return code;
}

int TMultiDataBase::UpdateReference(TDBMReference &ref) {
    const uint32_t viewNumber = ref.GetRecNum().Get();
    TDBMDataBase *m = GetMember(static_cast<int>(MemberOf(viewNumber)));
    if (!m)
        return kEmptySlot;
    if (m->IsReadOnly())
        return kReadOnlyMember;
    // The member knows only its own numbers, so ref carries the local one during the call and gets
    // the view number back whatever the outcome.
    ref.GetRecNum() = LocalOf(viewNumber);
    const int code = m->UpdateReference(ref);
    ref.GetRecNum() = viewNumber;
    return code;
}

int TMultiDataBase::BeginRead() {
    for (TDBMDataBase *m : fMembers)
        if (m)
            m->BeginRead();
    return 0;
}

int TMultiDataBase::EndRead() {
    for (TDBMDataBase *m : fMembers)
        if (m)
            m->EndRead();
    return 0;
}

// Answers kEmptyView when there are no members; when there are some but none yields a record, the
// code of the last one asked comes back.
int TMultiDataBase::GetFirstRecNum(TDBMRecNum &rec, int inSortOrder) {
    fIterMember = nullptr;
    int code = kEmptyView;
    // A member without references does not end the walk: the next member's records follow.
    for (int id = 0; id < kSlots; ++id) {
        TDBMDataBase *m = fMembers[static_cast<size_t>(id)];
        if (!m)
            continue;
        fIterMember = m;
        fIterId = id;
        TDBMRecNum local;
        code = m->GetFirstRecNum(local, inSortOrder);
        if (code == 0) {
            rec = Compose(static_cast<uint32_t>(id), local.Get());
            return 0;
        }
    }
    return code;
}

int TMultiDataBase::GetNextRecNum(TDBMRecNum &rec, int inSortOrder) {
    if (!fIterMember)
        return kEmptyView;
    // The member comes from the walk's own state, not from the top bits of rec, which supplies
    // just the local number to go on from.
    TDBMRecNum local(LocalOf(rec.Get()));
    int code = fIterMember->GetNextRecNum(local, inSortOrder);
    // Skips empty slots and members without records. With members in slots 2 and 5, the end of
    // member 2 leads to the first record of member 5. After the last member its code is returned
    // and rec stays as it was.
    while (code != 0) {
        int next = fIterId + 1;
        while (next < kSlots && !fMembers[static_cast<size_t>(next)])
            ++next;
        if (next >= kSlots)
            return code;
        fIterMember = fMembers[static_cast<size_t>(next)];
        fIterId = next;
        code = fIterMember->GetFirstRecNum(local, inSortOrder);
    }
    rec = Compose(static_cast<uint32_t>(fIterId), local.Get());
    return 0;
}

TDBMString TMultiDataBase::GetKeyLabel(int keyKind) const {
    return IsLabelledListKind(keyKind) ? TDBMDataBase::GetKeyLabel(keyKind) : TDBMString();
}
