// Merged keys of the all-databases view: the k-way merge of the members' term walks, the
// positional selection over the members' sorted term lists, routing of term numbers by
// their member bits, and the merged word search.
#include "database/access/TAllDBKeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "database/access/TAllDBMembers.h"
#include "database/model/TDBMDataBase.h"

// Presents the terms, postings and words of up to sixteen member databases as one key. A walk
// starts with FindTermTextAtLeast, which sets a cursor in each member, and goes on with
// FindTermTextGreater, which hands out the smallest cursor and moves it on. Positional requests
// use a second set of cursors and search for the split of the wanted rank among the members.
// Numbers handed out carry their member id, and later calls use those bits to reach the right
// member key. FindTermTextEqual also records groups of equal terms, which the record walks follow
// until the members change.
TDBM_IMPLEMENT_CLASS(TMultiSimpKey, TDBMSimpKey)
TDBM_IMPLEMENT_CLASS(TMultiRefIDHelper, TMultiSimpKey)
TDBM_IMPLEMENT_CLASS(TMultiRefIDKey, TDBMSimpKey)
TDBM_IMPLEMENT_CLASS(TMultiRefWordIdx, TDBMRefWordIdx)

namespace {
constexpr int kNotSupported = TDBMDataBase::kNotSupported;
constexpr int kEmptySlot = TAllDBMembers::kEmptySlot;
constexpr uint32_t kNoTerm = 0xFFFFFFFFu;

// Puts the member id above the member's own number: number 5 of member 2 becomes 0x20000005. The
// value -1 stays whole, so that a term without a number can still be recognised after the merge.
uint32_t Tag(int member, uint32_t number) {
    return number == kNoTerm ? number : TAllDBMembers::Compose(static_cast<uint32_t>(member), number);
}
} // namespace

// The two sentinel forms are as long as real forms because Before compares a fixed 255 bytes. fLow
// stands for "nothing taken" and fHigh for "nothing left"; GetTermAt compares against fHigh to
// leave out a member that has no more terms to give.
TMultiSimpKey::TMultiSimpKey(TAllDBMembers *view)
    : fView(view), fLow(kFormSize, '\x01'), fHigh(kFormSize, '\xFF') {}

// Installs or, with null, removes a member's key, which stays the caller's. An id outside 0 to 15
// is ignored.
void TMultiSimpKey::SetMemberKey(int id, TDBMSimpKey *key) {
    if (id < 0 || id >= kSlots)
        return;
    fMembers[static_cast<size_t>(id)] = key;
    // A fresh cursor counts as exhausted, so a walk already under way gets nothing from the new
    // key until the next FindTermTextAtLeast.
    fMerge[static_cast<size_t>(id)] = MergeCursor{};
    if (fCurrentMember == id)
        fCurrentMember = -1;
    // Without a cached target the next positional request estimates all counts again and reloads
    // every cursor, so the selection cursor of the former key is not reused. The equal-term groups
    // go too, because their numbers may point into that key.
    fCachedTarget = -1;
    fEqualTerms.clear();
}

int TMultiSimpKey::MemberCount() const {
    int n = 0;
    for (TDBMSimpKey *k : fMembers)
        if (k)
            ++n;
    return n;
}

int TMultiSimpKey::MemberType(int id) const {
    // An empty slot or a missing view counts as native, which also decides whether
    // NormaliseForMerge drops a leading equals sign.
    TDBMDataBase *db = fView ? fView->GetMember(id) : nullptr;
    return db ? db->GetType() : TDBMDataBase::kKindNative;
}

// Gives the form by which terms of different members are compared. The text is a copy, so the term
// shown to the caller keeps its spelling. Overrides must also return kFormSize bytes, since Before
// reads that many without looking at the length.
std::string TMultiSimpKey::NormaliseForMerge(TDBMSimpKey *memberKey, const TDBMString &term, int memberType) {
    TDBMString text = term;
    if (TDBMSimpKey *tree = GetTreeKey(memberKey))
        tree->NormaliseTermText(text);
    std::string form = text;
    // In native and temporary members one leading '=' takes no part in the order, so "=Smith"
    // sorts with "Smith" from another member. It is removed before the padding, which then fills
    // the freed place.
    if ((memberType == TDBMDataBase::kKindNative || memberType == TDBMDataBase::kKindTemporary) &&
        !form.empty() && form[0] == '=')
        form.erase(0, 1);
    // Pads short texts with blanks and cuts long ones, so terms that differ only after byte 255
    // compare as equal here and are then ordered by member id.
    form.resize(kFormSize, ' ');
    return form;
}

bool TMultiSimpKey::Before(const std::string &a, int ia, const std::string &b, int ib) {
    // memcmp compares unsigned bytes, so characters above 127 sort after the ASCII ones. The
    // member id breaks ties, which makes the order strict between members: two equal terms in
    // members 1 and 3 come in that order every time.
    const int c = std::memcmp(a.data(), b.data(), kFormSize);
    return c < 0 || (c == 0 && ia < ib);
}

// A term held by three members counts three times, which matches GetTermAt, where each copy has a
// position of its own. SkipInMerge is not applied here.
int TMultiSimpKey::GetTermCount() {
    int total = 0;
    for (TDBMSimpKey *k : fMembers)
        if (k)
            total += k->GetTermCount();
    return total;
}

// ---- positional selection ----

int TMultiSimpKey::ReadRank(int id, int rank, TDBMString &text, uint32_t &number, std::string &form) {
    TDBMSimpKey *key = fMembers[static_cast<size_t>(id)];
    TDBMRecNum n;
    // Counted before the read, so failed reads are included in GetLastReadCount.
    ++fReads;
    if (key->GetTermTextAt(rank, text, n) != 0)
        return kReadFailed;
    number = n.Get();
    form = NormaliseForMerge(key, text, MemberType(id));
    return 0;
}

// Reloads both sides of a member's split after its count has changed: the last term taken, at rank
// count - 1, and the first one not taken, at rank count. At either end of the list a sentinel
// takes the place of a read.
int TMultiSimpKey::LoadCursor(int id) {
    Cursor &c = fSel[static_cast<size_t>(id)];
    const int total = fMembers[static_cast<size_t>(id)]->GetTermCount();
    if (c.count <= 0) {
        c.taken = fLow;
    } else if (ReadRank(id, c.count - 1, c.takenText, c.takenNumber, c.taken) != 0) {
        return kReadFailed;
    }
    if (c.count >= total) {
        c.next = fHigh;
    } else if (ReadRank(id, c.count, c.nextText, c.nextNumber, c.next) != 0) {
        return kReadFailed;
    }
    return 0;
}

int TMultiSimpKey::SeekPosition(int n) {
    std::array<int, kSlots> totals{};
    int total = 0;
    for (int id = 0; id < kSlots; ++id)
        if (fMembers[static_cast<size_t>(id)]) {
            totals[static_cast<size_t>(id)] = fMembers[static_cast<size_t>(id)]->GetTermCount();
            total += totals[static_cast<size_t>(id)];
        }
    // The cached target and the cursors are untouched here, so a request out of range does not
    // cost the next one its nearby start.
    if (n < 1 || n > total)
        return kExhausted;

    // A request close to the last one starts from the counts that one ended with. Going from
    // target 500 to 501, a single member's count changes before the exchange and only its cursor
    // is reloaded.
    bool near = fCachedTarget >= 0 && std::abs(n - fCachedTarget) <= kNearDistance;
    if (near)
        for (int id = 0; id < kSlots; ++id)
            if (fMembers[static_cast<size_t>(id)] &&
                (fSel[static_cast<size_t>(id)].count < 0 ||
                 fSel[static_cast<size_t>(id)].count > totals[static_cast<size_t>(id)]))
                near = false;
    fCachedTarget = n;

    std::array<int, kSlots> before{};
    // The old counts are kept to show which cursors the correction below moves; the others need no
    // new reads.
    for (int id = 0; id < kSlots; ++id)
        before[static_cast<size_t>(id)] = fSel[static_cast<size_t>(id)].count;
    if (!near) {
        // The proportional estimate: each member gives its share of the target.
        const float f = static_cast<float>(n) / static_cast<float>(total);
        for (int id = 0; id < kSlots; ++id)
            fSel[static_cast<size_t>(id)].count =
                fMembers[static_cast<size_t>(id)]
                    ? static_cast<int>(static_cast<float>(totals[static_cast<size_t>(id)]) * f)
                    : 0;
    }
    int sum = 0;
    for (int id = 0; id < kSlots; ++id)
        if (fMembers[static_cast<size_t>(id)])
            sum += fSel[static_cast<size_t>(id)].count;
    // Put the difference on the highest member ids, within what each member holds.
    int diff = n - sum;
    for (int id = kSlots - 1; id >= 0 && diff != 0; --id) {
        if (!fMembers[static_cast<size_t>(id)])
            continue;
        int &c = fSel[static_cast<size_t>(id)].count;
        // Room has the sign of diff: terms still untaken when more are needed, or minus the count
        // when some must be given back. This keeps each corrected count between 0 and the member's
        // total.
        const int room = diff > 0 ? totals[static_cast<size_t>(id)] - c : -c;
        const int step = diff > 0 ? std::min(diff, room) : std::max(diff, room);
        c += step;
        diff -= step;
    }
    for (int id = 0; id < kSlots; ++id) {
        if (!fMembers[static_cast<size_t>(id)])
            continue;
        if (near && before[static_cast<size_t>(id)] == fSel[static_cast<size_t>(id)].count)
            continue; // the cursor still stands where the previous request left it
        if (LoadCursor(id) != 0) {
            // Some cursors may now disagree with their counts, so the next request must not start
            // from them.
            fCachedTarget = -1;
            return kReadFailed;
        }
    }
    return 0;
}

// Finds the term at a 0-based position of the merged order without walking to it. SeekPosition
// makes the counts add up to position + 1, and each exchange keeps that sum. When no untaken term
// sorts before the largest taken one, the taken terms are exactly the first position + 1, and the
// largest of them is the answer.
int TMultiSimpKey::GetTermAt(int position, TDBMBasicSimpKeyType &term) {
    fReads = 0;
    // A single member answers directly, and its term numbers get no member bits;
    // GetSynonymsOfNumber allows for such numbers.
    if (MemberCount() == 1) {
        for (TDBMSimpKey *k : fMembers)
            if (k)
                return k->GetTermAt(position, term);
    }
    const int code = SeekPosition(position + 1);
    if (code != 0)
        return code;
    // Exchange: while some member's first untaken term sorts before the largest taken
    // term, that member takes one more and the member with the largest gives one back.
    for (;;) {
        // M is the member with the largest taken term and m the one with the smallest untaken
        // term. For members holding a, c, e and b, d, f and position 2, the counts start at 1 and
        // 2. The untaken c sorts before the taken d, so the counts become 2 and 1, and c is the
        // answer.
        int M = -1, m = -1;
        for (int id = 0; id < kSlots; ++id) {
            if (!fMembers[static_cast<size_t>(id)])
                continue;
            const Cursor &c = fSel[static_cast<size_t>(id)];
            if (c.count > 0 && (M < 0 || Before(fSel[static_cast<size_t>(M)].taken, M, c.taken, id)))
                M = id;
            if (c.next != fHigh && (m < 0 || Before(c.next, id, fSel[static_cast<size_t>(m)].next, m)))
                m = id;
        }
        if (M < 0)
            return kReadFailed;
        if (m < 0 || !Before(fSel[static_cast<size_t>(m)].next, m, fSel[static_cast<size_t>(M)].taken, M)) {
            Cursor &c = fSel[static_cast<size_t>(M)];
            // The cursor holds only text and number, so the full term is read again from the
            // member; then its number is tagged.
            const int rc = fMembers[static_cast<size_t>(M)]->GetTermAt(c.count - 1, term);
            if (rc != 0)
                return rc;
            term.SetTermNumber(Tag(M, term.GetTermNumber().Get()));
            return 0;
        }
        // Move a block: the largest k such that m's k next terms all sort before the k
        // largest terms taken from M (both sides are sorted, so the test is monotone in k;
        // k = 1 holds here). Galloping, then halving, finds it in a few reads.
        Cursor &low = fSel[static_cast<size_t>(m)];
        Cursor &high = fSel[static_cast<size_t>(M)];
        // A block can be no larger than what M has taken or what m has left; beyond that the ranks
        // read below would not exist.
        const int limit = std::min(high.count, fMembers[static_cast<size_t>(m)]->GetTermCount() - low.count);
        bool failed = false;
        // Compares m's k-th next term with the k-th largest taken from M. A failed read also
        // answers false, which ends the search, and the flag then tells it apart from a real "no".
        auto fits = [&](int k) {
            TDBMString text;
            uint32_t number = 0;
            std::string in, out;
            if (ReadRank(m, low.count + k - 1, text, number, in) != 0 ||
                ReadRank(M, high.count - k, text, number, out) != 0) {
                failed = true;
                return false;
            }
            return Before(in, m, out, M);
        };
        int good = 1, bad = 2;
        // With a limit of 10 and a true answer of 6, this tries 2, 4 and 8, which leaves good at 4
        // and bad at 8; the halving then tries 6 and 7.
        while (bad <= limit && fits(bad)) {
            good = bad;
            bad *= 2;
        }
        // Keeps bad just past the last permitted size, so that the halving can reach limit itself
        // but never tests more.
        bad = std::min(bad, limit + 1);
        while (bad - good > 1) {
            const int mid = good + (bad - good) / 2;
            if (fits(mid))
                good = mid;
            else
                bad = mid;
        }
        if (failed) {
            fCachedTarget = -1;
            return kReadFailed;
        }
        // The same number goes in and out, so the total taken stays at the target. Both cursors
        // must be reloaded before the next comparison.
        low.count += good;
        high.count -= good;
        if (LoadCursor(m) != 0 || LoadCursor(M) != 0) {
            fCachedTarget = -1;
            return kReadFailed;
        }
    }
}

int TMultiSimpKey::GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) {
    TDBMBasicSimpKeyType term;
    const int code = GetTermAt(position, term);
    if (code == 0) {
        text = term.GetText();
        termNumber = term.GetTermNumber();
    }
    return code;
}

// Adds up the positions the members answer for the text. The first member code other than 0 ends
// the loop and is returned, with position holding the sum so far.
int TMultiSimpKey::FindTermText(const TDBMString &text, int &position) {
    position = 0;
    int code = 0;
    for (TDBMSimpKey *k : fMembers) {
        if (!k)
            continue;
        int p = 0;
        code = k->FindTermText(text, p);
        if (code != 0)
            break;
        position += p;
    }
    return code;
}

// ---- the merge ----

int TMultiSimpKey::AdvanceMerge(int id) {
    MergeCursor &mc = fMerge[static_cast<size_t>(id)];
    TDBMSimpKey *key = fMembers[static_cast<size_t>(id)];
    // Searches on from the cursor's own text, not from the caller's. The text moves forward even
    // for a skipped entry, so the loop makes progress over a run of them. Any code from the member
    // other than 0 ends its part of the walk.
    do {
        TDBMString text = mc.text;
        TDBMRecNum n;
        if (key->FindTermTextGreater(text, n) != 0) {
            mc.exhausted = true;
            return 0;
        }
        mc.text = text;
        mc.number = n.Get();
    } while (SkipInMerge(mc.number));
    mc.form = NormaliseForMerge(key, mc.text, MemberType(id));
    return 0;
}

// Starts a walk. Each member gets its own copy of the text, because the call replaces it with the
// term found.
int TMultiSimpKey::FindTermTextAtLeast(TDBMString &text, TDBMRecNum &termNumber) {
    for (int id = 0; id < kSlots; ++id) {
        MergeCursor &mc = fMerge[static_cast<size_t>(id)];
        // Set first, so that empty slots and members without a match stay out of the merge and
        // nothing of an earlier walk remains.
        mc.exhausted = true;
        TDBMSimpKey *key = fMembers[static_cast<size_t>(id)];
        if (!key)
            continue;
        TDBMString t = text;
        TDBMRecNum n;
        if (key->FindTermTextAtLeast(t, n) != 0)
            continue;
        mc.exhausted = false;
        mc.text = t;
        mc.number = n.Get();
        if (SkipInMerge(mc.number))
            AdvanceMerge(id);
        else
            mc.form = NormaliseForMerge(key, mc.text, MemberType(id));
    }
    fCurrentMember = -1;
    return FindTermTextGreater(text, termNumber);
}

// The incoming text is not used: the cursors decide what comes next. A walk therefore has to begin
// with FindTermTextAtLeast, and a second walk on the same key replaces the first.
int TMultiSimpKey::FindTermTextGreater(TDBMString &text, TDBMRecNum &termNumber) {
    int m = -1;
    for (int id = 0; id < kSlots; ++id) {
        const MergeCursor &mc = fMerge[static_cast<size_t>(id)];
        if (!fMembers[static_cast<size_t>(id)] || mc.exhausted)
            continue;
        if (m < 0 || Before(mc.form, id, fMerge[static_cast<size_t>(m)].form, m))
            m = id;
    }
    if (m < 0)
        return kExhausted;
    const MergeCursor &mc = fMerge[static_cast<size_t>(m)];
    // The term is copied out before the cursor advances, since AdvanceMerge overwrites the same
    // entry.
    text = mc.text;
    termNumber = Tag(m, mc.number);
    fCurrentMember = m;
    AdvanceMerge(m);
    return 0;
}

int TMultiSimpKey::FindTermsContainingText(const TDBMString &text, TDBMSimpkeyContainsResult &result,
                                           int clear, int wholeWord, int limit) {
    if (clear)
        result.RemoveAll();
    for (int id = 0; id < kSlots; ++id) {
        TDBMSimpKey *key = fMembers[static_cast<size_t>(id)];
        if (!key)
            continue;
        if (result.GetSize() >= limit)
            break;
        TDBMSimpkeyContainsResult found;
        // Each member is asked only for what still fits. With clear at 0, entries already in the
        // result count towards the limit too.
        key->FindTermsContainingText(text, found, 1, wholeWord, limit - result.GetSize());
        for (uint32_t n : found.Numbers()) {
            if (result.GetSize() >= limit)
                break;
            result.Add(TAllDBMembers::Compose(static_cast<uint32_t>(id), n));
        }
    }
    return 0;
}

// ---- routing by term number ----

int TMultiSimpKey::GetFirstRecordOfTerm(const TDBMBasicSimpKeyType &term, TDBMRecNum &recNum) {
    return GetFirstRecordOfTermNumber(term.GetTermNumber(), recNum);
}

int TMultiSimpKey::GetNextRecordOfTerm(const TDBMBasicSimpKeyType &term, TDBMRecNum &recNum) {
    return GetNextRecordOfTermNumber(term.GetTermNumber(), recNum);
}

// Takes the key from the number's member bits and asks it with the local number. recNum changes
// only on success, so a caller can go on to another member after a failure.
int TMultiSimpKey::FirstRecordInMember(uint32_t termNumber, TDBMRecNum &recNum) {
    const int id = static_cast<int>(TAllDBMembers::MemberOf(termNumber));
    TDBMSimpKey *key = GetMemberKey(id);
    if (!key)
        return kEmptySlot;
    TDBMRecNum rec;
    const int code = key->GetFirstRecordOfTermNumber(TDBMRecNum(TAllDBMembers::LocalOf(termNumber)), rec);
    if (code == 0)
        recNum = TAllDBMembers::Compose(static_cast<uint32_t>(id), rec.Get());
    return code;
}

int TMultiSimpKey::GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) {
    int code = FirstRecordInMember(termNumber.Get(), recNum);
    // An exact term found in several members: a member whose term has no records
    // passes on to the next one.
    auto group = fEqualTerms.find(termNumber.Get());
    if (group == fEqualTerms.end())
        return code;
    // Starts at 1 because the first entry of a group is the number just tried.
    for (size_t i = 1; code != 0 && i < group->second.size(); ++i)
        code = FirstRecordInMember(group->second[i], recNum);
    return code;
}

// recNum is both the place in the walk and the answer: it must hold the record given by the
// previous step, member bits included.
int TMultiSimpKey::GetNextRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) {
    // Within an exact term of several members, the record's member bits tell which
    // member's term the walk is in.
    uint32_t current = termNumber.Get();
    const std::vector<uint32_t> *group = nullptr;
    size_t at = 0;
    if (auto it = fEqualTerms.find(termNumber.Get()); it != fEqualTerms.end()) {
        group = &it->second;
        while (at < group->size() &&
               TAllDBMembers::MemberOf((*group)[at]) != TAllDBMembers::MemberOf(recNum.Get()))
            ++at;
        // The record belongs to no member of this group, so there is no place to go on from.
        if (at == group->size())
            return kExhausted;
        current = (*group)[at];
    }
    const int id = static_cast<int>(TAllDBMembers::MemberOf(current));
    TDBMSimpKey *key = GetMemberKey(id);
    if (!key)
        return kEmptySlot;
    TDBMRecNum rec(TAllDBMembers::LocalOf(recNum.Get()));
    int code = key->GetNextRecordOfTermNumber(TDBMRecNum(TAllDBMembers::LocalOf(current)), rec);
    if (code == 0) {
        recNum = TAllDBMembers::Compose(static_cast<uint32_t>(id), rec.Get());
        return 0;
    }
    // When the current member has no further record, the walk goes on with the first record of the
    // next member in the group, passing over those that give none. If none is left, the code of
    // the member that stopped is returned.
    while (group && ++at < group->size())
        if (FirstRecordInMember((*group)[at], recNum) == 0)
            return 0;
    return code;
}

int TMultiSimpKey::GetRecordsOfTermNumber(const TDBMRecNum &termNumber, std::vector<uint32_t> &records) {
    // The term's own member, then the others holding an exact term, in the group's order.
    const auto group = fEqualTerms.find(termNumber.Get());
    // A term without a group is handled as a group of one, so both cases share the loop.
    const std::vector<uint32_t> single{termNumber.Get()};
    for (uint32_t term : group != fEqualTerms.end() ? group->second : single) {
        const uint32_t id = TAllDBMembers::MemberOf(term);
        TDBMSimpKey *key = GetMemberKey(static_cast<int>(id));
        if (!key)
            continue;
        std::vector<uint32_t> local;
        // Records of earlier members are already in the list when a later member fails.
        if (int rc = key->GetRecordsOfTermNumber(TDBMRecNum(TAllDBMembers::LocalOf(term)), local); rc != 0)
            return rc;
        for (uint32_t r : local)
            records.push_back(TAllDBMembers::Compose(id, r));
    }
    return 0;
}

// Collects the tagged number of the term from each member that has it; the text and number
// answered are those of the lowest id. A failure in one member does not matter as long as another
// holds the term.
int TMultiSimpKey::FindTermTextEqual(TDBMString &text, TDBMRecNum &termNumber) {
    // Each member decides by its own rules whether it holds the term.
    std::vector<uint32_t> found;
    TDBMString first;
    int code = kExhausted;
    for (int id = 0; id < kSlots; ++id) {
        TDBMSimpKey *key = fMembers[static_cast<size_t>(id)];
        if (!key)
            continue;
        TDBMString t = text;
        TDBMRecNum n;
        int rc = key->FindTermTextEqual(t, n);
        if (rc == 0 && SkipInMerge(n.Get()))
            rc = kExhausted;
        if (rc != 0) {
            // Keeps the first code other than "exhausted", so a real error is reported rather than
            // hidden by a plain "not found".
            if (code == kExhausted)
                code = rc;
            continue;
        }
        if (found.empty()) {
            first = t;
            fCurrentMember = id;
        }
        found.push_back(Tag(id, n.Get()));
    }
    if (found.empty())
        return code;
    text = first;
    termNumber = found.front();
    // The group is stored under its first number, the one the caller receives and later passes to
    // the record calls.
    if (found.size() > 1)
        fEqualTerms[found.front()] = std::move(found);
    else
        fEqualTerms.erase(found.front());
    return 0;
}

int TMultiSimpKey::ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) {
    const int id = static_cast<int>(TAllDBMembers::MemberOf(termNumber.Get()));
    TDBMSimpKey *key = GetMemberKey(id);
    if (!key)
        return kEmptySlot;
    return key->ReadTermText(text, TDBMRecNum(TAllDBMembers::LocalOf(termNumber.Get())));
}

int TMultiSimpKey::GetSynonyms(const TDBMBasicSimpKeyType &term, TDBMSimpSynonyms &synonyms) {
    return GetSynonymsOfNumber(term.GetTermNumber(), synonyms);
}

// Starts at the member named by the top bits. A number without them starts at member 0, and the
// first member to answer 0 supplies the synonyms.
int TMultiSimpKey::GetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) {
    const uint32_t local = TAllDBMembers::LocalOf(termNumber.Get());
    int code = 1;
    // Numbers without member bits (from a view of one member) are found by trying the
    // members in turn.
    for (int id = static_cast<int>(TAllDBMembers::MemberOf(termNumber.Get())); id < kSlots; ++id) {
        TDBMSimpKey *key = fMembers[static_cast<size_t>(id)];
        if (!key)
            continue;
        code = key->GetSynonymsOfNumber(TDBMRecNum(local), synonyms);
        if (code == 0) {
            fCurrentMember = -1;
            return 0;
        }
    }
    return code;
}

// Uses the rules of the lowest member present; with no members the text stays as it is.
void TMultiSimpKey::NormaliseTermText(TDBMString &text) {
    for (TDBMSimpKey *k : fMembers)
        if (k) {
            k->NormaliseTermText(text);
            return;
        }
}

// Compares by the rules of the member that gave the last term of a walk or exact search, or by
// those of the lowest member present. Without any member it falls back to a plain byte comparison,
// in which a negative length counts as 0 and so gives equality.
int TMultiSimpKey::CompareTermTexts(TDBMString a, TDBMString b, int bytes) {
    TDBMSimpKey *key = fCurrentMember >= 0 ? fMembers[static_cast<size_t>(fCurrentMember)] : nullptr;
    if (!key)
        for (TDBMSimpKey *k : fMembers)
            if (k) {
                key = k;
                break;
            }
    if (key)
        return key->CompareTermTexts(a, b, bytes);
    return std::strncmp(a.c_str(), b.c_str(), static_cast<size_t>(bytes < 0 ? 0 : bytes));
}

// ---- TMultiRefIDKey ----

TMultiRefIDKey::TMultiRefIDKey(TAllDBMembers *view) : fInner(std::make_unique<TMultiRefIDHelper>(view)) {}

TMultiRefIDKey::~TMultiRefIDKey() = default;

// ---- TMultiRefWordIdx ----

TMultiRefWordIdx::TMultiRefWordIdx(TAllDBMembers *view)
    : TDBMRefWordIdx(view->GetViewDatabase()), fView(view) {}

// Asks the view on each call and stores nothing, so a change of members takes effect at once.
TDBMRefWordIdx *TMultiRefWordIdx::MemberIndex(int id) const {
    TDBMDataBase *db = fView->GetMember(id);
    return db ? db->GetWordIndex() : nullptr;
}

// The word number's member bits choose the index. The field mask is passed through unchanged; only
// the record number is tagged.
int TMultiRefWordIdx::GetFirstPosting(uint32_t word, TDBMRecNum &rec, uint64_t &fields) {
    const int id = static_cast<int>(TAllDBMembers::MemberOf(word));
    TDBMRefWordIdx *index = MemberIndex(id);
    if (!index)
        return kEmptySlot;
    TDBMRecNum local;
    const int code = index->GetFirstPosting(TAllDBMembers::LocalOf(word), local, fields);
    if (code == 0)
        rec = TAllDBMembers::Compose(static_cast<uint32_t>(id), local.Get());
    return code;
}

int TMultiRefWordIdx::GetNextPosting(uint32_t word, TDBMRecNum &rec, uint64_t &fields) {
    const int id = static_cast<int>(TAllDBMembers::MemberOf(word));
    TDBMRefWordIdx *index = MemberIndex(id);
    if (!index)
        return kEmptySlot;
    // The member knows only its own numbers, so the bits are removed from the record before the
    // step and put back after it.
    TDBMRecNum local(TAllDBMembers::LocalOf(rec.Get()));
    const int code = index->GetNextPosting(TAllDBMembers::LocalOf(word), local, fields);
    if (code == 0)
        rec = TAllDBMembers::Compose(static_cast<uint32_t>(id), local.Get());
    return code;
}

int TMultiRefWordIdx::FindWordsContaining(const TDBMString &text, TDBMContainsResultArray &results,
                                          int clear) {
    if (clear)
        results.clear();
    for (int id = 0; id < TAllDBMembers::kSlots; ++id) {
        TDBMRefWordIdx *index = MemberIndex(id);
        if (!index)
            continue;
        TDBMContainsResultArray found;
        index->FindWordsContaining(text, found, 1);
        // The first member with entries sets the number of result slots when the list is empty.
        // Entry j of each member is then merged into slot j, and entries beyond the last slot are
        // not taken over.
        if (results.empty())
            results.resize(found.size());
        for (size_t j = 0; j < found.size() && j < results.size(); ++j)
            for (uint32_t n : found[j].Numbers())
                results[j].Add(TAllDBMembers::Compose(static_cast<uint32_t>(id), n));
    }
    return 0;
}
