// Field value kinds: comparisons, plain text and deep copies. Text equality
// looks at the style codes with trailing line breaks and blanks removed, so
// that a stray final blank never makes two references differ while a change
// of style does.
#include "database/model/TDBMFieldValues.h"

#include <algorithm>

#include "DBMStringHelper.h"

// Implements how field values compare, print, copy and sort. Equality tests pass through SameKind,
// which matches the kind code and then the class, so a mismatch answers 0. Strings and terms share
// EqualityForm and PlainTextInto, and a term list relies on the equality of its elements. Each
// Clone copy-constructs its own class, so kind code and empty flag travel with the value. That
// flag is stored apart from the contents, and the equality tests here do not look at it.
const TDBMRuntimeClass TDBMObject::classTDBMObject = {"TDBMObject", nullptr};
TDBM_IMPLEMENT_CLASS(TDBMRecNum, TDBMObject)
TDBM_IMPLEMENT_CLASS(TDBMBaseRefFieldType, TDBMObject)
TDBM_IMPLEMENT_CLASS(TDBMRefTypeFieldType, TDBMBaseRefFieldType)
TDBM_IMPLEMENT_CLASS(TDBMStrFieldType, TDBMBaseRefFieldType)
TDBM_IMPLEMENT_CLASS(TDBMFreeTextType, TDBMStrFieldType)
TDBM_IMPLEMENT_CLASS(TDBMBasicSimpKeyType, TDBMBaseRefFieldType)
TDBM_IMPLEMENT_CLASS(TDBMRefLabelType, TDBMBasicSimpKeyType)
TDBM_IMPLEMENT_CLASS(TDBMJournalType, TDBMBasicSimpKeyType)
TDBM_IMPLEMENT_CLASS(TDBMRepeatingSimpKeyType, TDBMBaseRefFieldType)
TDBM_IMPLEMENT_CLASS(TDBMPubDateType, TDBMBaseRefFieldType)
TDBM_IMPLEMENT_CLASS(TDBMReprintType, TDBMBaseRefFieldType)

namespace {

// Style codes of a text with trailing line breaks and blanks removed.
std::string EqualityForm(const TDBMString &text) {
    std::string codes = text;
    if (IsStyledText(codes))
        GetSharedStrHandler()->RTFToCodes(codes, 1);
    // Only '\n' and ' ' are cut, and only at the end: "Smith \n" becomes "Smith", while leading
    // blanks still count. A text of blanks alone equals an empty one.
    while (!codes.empty() && (codes.back() == '\n' || codes.back() == ' '))
        codes.pop_back();
    return codes;
}

int TextsEqual(const TDBMString &a, const TDBMString &b) {
    return EqualityForm(a) == EqualityForm(b) ? 1 : 0;
}

// The plain text of a styled value, put in `out`.
std::string &PlainTextInto(const TDBMString &text, std::string &out) {
    TDBMString plain;
    text.GetPlainText(plain, 1, 0);
    out = plain;
    return out;
}

template <class T> const T *SameKind(const TDBMBaseRefFieldType &self, const TDBMBaseRefFieldType &o) {
    // The code test keeps kind 4 apart from kind 5, although a free text would cast to a string
    // value. The cast is still needed because the base class and bare terms share kind 0, so equal
    // codes do not prove the class.
    if (self.GetKind() != o.GetKind())
        return nullptr;
    return dynamic_cast<const T *>(&o);
}

} // namespace

// Must list the same kinds as the switch in CreateOfKind, so that a true answer means that call
// gives a value.
bool TDBMBaseRefFieldType::CanCreateKind(int kind) {
    switch (kind) {
    case kKindRefType:
    case kKindRefLabel:
    case kKindTermList:
    case kKindString:
    case kKindFreeText:
    case kKindPubDate:
    case kKindJournal:
    case kKindReprint:
        return true;
    default:
        return false;
    }
}

// The number in refType matters for kind 1 alone; the other kinds ignore it.
std::unique_ptr<TDBMBaseRefFieldType> TDBMBaseRefFieldType::CreateOfKind(int kind, int refType) {
    switch (kind) {
    case kKindRefType:
        return std::make_unique<TDBMRefTypeFieldType>(refType);
    case kKindRefLabel:
        return std::make_unique<TDBMRefLabelType>();
    case kKindTermList:
        return std::make_unique<TDBMRepeatingSimpKeyType>();
    case kKindString:
        return std::make_unique<TDBMStrFieldType>();
    case kKindFreeText:
        return std::make_unique<TDBMFreeTextType>();
    case kKindPubDate:
        return std::make_unique<TDBMPubDateType>();
    case kKindJournal:
        return std::make_unique<TDBMJournalType>();
    case kKindReprint:
        return std::make_unique<TDBMReprintType>();
    default:
        return nullptr;
    }
}

// ---- kind 1 ----

int TDBMRefTypeFieldType::IsEqualTo(const TDBMBaseRefFieldType &o) const {
    const auto *t = SameKind<TDBMRefTypeFieldType>(*this, o);
    return t && t->fRefType == fRefType;
}
int TDBMRefTypeFieldType::IsLess(const TDBMBaseRefFieldType &o) const {
    const auto *t = SameKind<TDBMRefTypeFieldType>(*this, o);
    return t && fRefType < t->fRefType;
}
int TDBMRefTypeFieldType::IsGreater(const TDBMBaseRefFieldType &o) const {
    const auto *t = SameKind<TDBMRefTypeFieldType>(*this, o);
    return t && fRefType > t->fRefType;
}
std::unique_ptr<TDBMBaseRefFieldType> TDBMRefTypeFieldType::Clone() const {
    return std::make_unique<TDBMRefTypeFieldType>(*this);
}

// ---- kinds 4 and 5 ----

int TDBMStrFieldType::IsEqualTo(const TDBMBaseRefFieldType &o) const {
    const auto *t = SameKind<TDBMStrFieldType>(*this, o);
    return t && TextsEqual(fText, t->fText);
}
int TDBMStrFieldType::IsLess(const TDBMBaseRefFieldType &o) const {
    const auto *t = SameKind<TDBMStrFieldType>(*this, o);
    return t && fText.GetString() < t->fText.GetString();
}
int TDBMStrFieldType::IsGreater(const TDBMBaseRefFieldType &o) const {
    const auto *t = SameKind<TDBMStrFieldType>(*this, o);
    return t && fText.GetString() > t->fText.GetString();
}
std::string &TDBMStrFieldType::GetPlainText(std::string &out) const {
    return PlainTextInto(fText, out);
}
std::unique_ptr<TDBMBaseRefFieldType> TDBMStrFieldType::Clone() const {
    return std::make_unique<TDBMStrFieldType>(*this);
}
// Needs its own override: the inherited one would make a TDBMStrFieldType that still carries kind
// 5.
std::unique_ptr<TDBMBaseRefFieldType> TDBMFreeTextType::Clone() const {
    return std::make_unique<TDBMFreeTextType>(*this);
}

// ---- terms (kinds 2, 8 and the elements of 3) ----

int TDBMBasicSimpKeyType::IsEqualTo(const TDBMBaseRefFieldType &o) const {
    // Term number and attribute take no part, so a term not yet in the key can equal a stored one.
    const auto *t = SameKind<TDBMBasicSimpKeyType>(*this, o);
    return t && TextsEqual(fText, t->fText);
}
int TDBMBasicSimpKeyType::IsLess(const TDBMBaseRefFieldType &o) const {
    const auto *t = SameKind<TDBMBasicSimpKeyType>(*this, o);
    return t && TDBMString::CompareTextNoCase(fText, t->fText) < 0;
}
int TDBMBasicSimpKeyType::IsGreater(const TDBMBaseRefFieldType &o) const {
    const auto *t = SameKind<TDBMBasicSimpKeyType>(*this, o);
    return t && TDBMString::CompareTextNoCase(fText, t->fText) > 0;
}
std::string &TDBMBasicSimpKeyType::GetPlainText(std::string &out) const {
    return PlainTextInto(fText, out);
}
std::unique_ptr<TDBMBaseRefFieldType> TDBMBasicSimpKeyType::Clone() const {
    return std::make_unique<TDBMBasicSimpKeyType>(*this);
}
// The kind is not copied, so a label or journal filled from a bare term stays kind 2 or 8. The
// copy constructor, by contrast, takes the kind along.
TDBMBasicSimpKeyType &TDBMBasicSimpKeyType::Assign(const TDBMBasicSimpKeyType &other) {
    if (&other != this) {
        fText = other.fText;
        fTermNumber = other.fTermNumber;
        fTermAttribute = other.fTermAttribute;
        fIsEmpty = other.fIsEmpty;
    }
    return *this;
}
int TDBMBasicSimpKeyType::CompareText(const TDBMBasicSimpKeyType &other) const {
    return TDBMString::CompareText(fText, other.fText);
}
int TDBMBasicSimpKeyType::CompareTextNoCase(const TDBMBasicSimpKeyType &other) const {
    return TDBMString::CompareTextNoCase(fText, other.fText);
}
std::unique_ptr<TDBMBaseRefFieldType> TDBMRefLabelType::Clone() const {
    return std::make_unique<TDBMRefLabelType>(*this);
}
std::unique_ptr<TDBMBaseRefFieldType> TDBMJournalType::Clone() const {
    return std::make_unique<TDBMJournalType>(*this);
}

// ---- kind 3 ----

TDBMRepeatingSimpKeyType::TDBMRepeatingSimpKeyType(const TDBMRepeatingSimpKeyType &other)
    : TDBMBaseRefFieldType(other) {
    // Terms keep their slot, gaps included: those in 0 and 2 are copied to 0 and 2. The base copy
    // has already brought the kind and the empty flag.
    for (int i = 0; i < other.fTerms.End(); ++i)
        if (const TDBMBasicSimpKeyType *t = other.fTerms.Get(i))
            fTerms.At(i) = std::make_unique<TDBMBasicSimpKeyType>(*t);
}

TDBMRepeatingSimpKeyType &TDBMRepeatingSimpKeyType::operator=(const TDBMRepeatingSimpKeyType &other) {
    if (&other != this) {
        // Finished before the old terms go, so a failed allocation while copying leaves this list
        // unchanged.
        TDBMRepeatingSimpKeyType copy(other);
        TDBMBaseRefFieldType::operator=(other);
        // Without this, a list of five terms assigned from one of two would keep its old terms in
        // slots 2 to 4.
        fTerms.ResetAll();
        for (int i = 0; i < copy.fTerms.End(); ++i)
            if (auto &t = copy.fTerms.At(i))
                fTerms.At(i) = std::move(t);
    }
    return *this;
}

int TDBMRepeatingSimpKeyType::IsEqualTo(const TDBMBaseRefFieldType &o) const {
    const auto *t = SameKind<TDBMRepeatingSimpKeyType>(*this, o);
    // Position counts: the same terms in another order are unequal. Equal last indexes let one
    // loop bound serve both lists.
    if (!t || t->GetLastIndex() != GetLastIndex())
        return 0;
    for (int i = 0; i <= GetLastIndex(); ++i) {
        const TDBMBasicSimpKeyType *a = fTerms.Get(i);
        const TDBMBasicSimpKeyType *b = t->fTerms.Get(i);
        if (!a && !b)
            continue;
        if (!a || !b || !a->IsEqualTo(*b))
            return 0;
    }
    return 1;
}

std::unique_ptr<TDBMBaseRefFieldType> TDBMRepeatingSimpKeyType::Clone() const {
    return std::make_unique<TDBMRepeatingSimpKeyType>(*this);
}

int TDBMRepeatingSimpKeyType::GetLastIndex() const {
    return fTerms.LastUsed();
}

int TDBMRepeatingSimpKeyType::SortTerms() {
    // Counts slots, not terms: terms in 0 and 2 give n = 3. An empty list gives 0, skips the loops
    // and answers 0.
    int n = GetLastIndex() + 1;
    std::array<TDBMBasicSimpKeyType *, kSlots> before; // [0, n) filled below
    for (int i = 0; i < n; ++i)
        before[i] = fTerms.Get(i);
    // Each term's comparison form is made once, not at every comparison. Null slots (a list
    // with gaps) sort behind every term. A plain text's own comparison form is the text as it
    // stands (not folded, without the character classes of a styled one), so a list holding
    // both kinds, such as a styled list from an import with terms a keyword scan found,
    // compares plain texts by the form a styled one has (a plain text is its own codes).
    struct Keyed {
        std::string form;
        std::unique_ptr<TDBMBasicSimpKeyType> term;
    };
    std::vector<Keyed> keyed(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Ownership passes to keyed, so the slots are null until the loop after the sort moves the
        // terms back.
        keyed[i].term = std::move(fTerms.begin()[i]);
        if (keyed[i].term) {
            TDBMString form = keyed[i].term->GetText();
            if (IsStyledText(form))
                form.MakeCompareKey(1);
            else
                GetSharedStrHandler()->ToCompareForm(form); // the styled form, made from the codes
            keyed[i].form = form;
        }
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        // std::sort needs a strict order, so two nulls must answer false both ways. The list "b",
        // null, "a" becomes "a", "b", null, and its last used index drops from 2 to 1.
        if (!a.term || !b.term)
            return a.term != nullptr && b.term == nullptr;
        return a.form < b.form;
    });
    for (int i = 0; i < n; ++i)
        fTerms.begin()[i] = std::move(keyed[i].term);
    for (int i = 0; i < n; ++i) {
        // Compares pointers, not texts. std::sort may swap terms with equal forms, and such a swap
        // counts as a change.
        if (fTerms.Get(i) != before[i]) {
            SetEmpty(0);
            return 1;
        }
    }
    return 0;
}

// The list keeps ownership. A pointer obtained here survives SortTerms, which moves only the
// owners, but its index may change; replacing the slot or calling RemoveAll destroys the term.
TDBMBasicSimpKeyType *TDBMRepeatingSimpKeyType::GetTerm(int index) const {
    if (index < 0 || index >= kSlots)
        return nullptr;
    return fTerms.Get(index);
}

bool TDBMRepeatingSimpKeyType::SetTerm(int index, std::unique_ptr<TDBMBasicSimpKeyType> term) {
    // The term was taken by value, so a bad index destroys it and the caller no longer has it.
    if (index < 0 || index >= kSlots)
        return false;
    // A null term empties the slot and may open a gap; the empty flag is left as it is.
    fTerms.At(index) = std::move(term);
    return true;
}

// The copy is a bare term of kind 0 whatever class comes in, because Assign skips the kind. Gaps
// are filled first: with 0 and 2 used, it goes to 1. With all 256 slots taken, nothing changes.
int TDBMRepeatingSimpKeyType::AddTerm(const TDBMBasicSimpKeyType &term) {
    for (int i = 0; i < kSlots; ++i) {
        if (auto &slot = fTerms.At(i); !slot) {
            slot = std::make_unique<TDBMBasicSimpKeyType>();
            slot->Assign(term);
            fIsEmpty = 0;
            return i;
        }
    }
    return -1;
}

void TDBMRepeatingSimpKeyType::RemoveAll() {
    fTerms.ResetAll();
}

// ---- kind 6 ----

int TDBMPubDateType::IsEqualTo(const TDBMBaseRefFieldType &o) const {
    const auto *t = SameKind<TDBMPubDateType>(*this, o);
    // The other info is compared separately, so equal dates with different added text are unequal
    // values.
    return t && fDate == t->fDate && fDate.GetOtherInfo() == t->fDate.GetOtherInfo();
}
int TDBMPubDateType::IsLess(const TDBMBaseRefFieldType &o) const {
    // Unlike strings and terms, a date is ordered against other kinds by kind code: against a
    // journal 6 < 8 answers 1, against a free text 6 < 5 answers 0.
    if (GetKind() != o.GetKind())
        return GetKind() < o.GetKind();
    const auto *t = dynamic_cast<const TDBMPubDateType *>(&o);
    return t && fDate < t->fDate;
}
int TDBMPubDateType::IsGreater(const TDBMBaseRefFieldType &o) const {
    if (GetKind() != o.GetKind())
        return GetKind() > o.GetKind();
    const auto *t = dynamic_cast<const TDBMPubDateType *>(&o);
    return t && fDate > t->fDate;
}
std::string &TDBMPubDateType::GetPlainText(std::string &out) const {
    TString shown;
    fDate.FormatForDisplay(shown);
    // The other info follows the date directly, with no separator added here.
    out = shown.str() + fDate.GetOtherInfo().str();
    return out;
}
std::unique_ptr<TDBMBaseRefFieldType> TDBMPubDateType::Clone() const {
    return std::make_unique<TDBMPubDateType>(*this);
}

// ---- kind 9 ----

int TDBMReprintType::IsEqualTo(const TDBMBaseRefFieldType &o) const {
    const auto *t = SameKind<TDBMReprintType>(*this, o);
    if (!t || t->fStatus != fStatus)
        return 0;
    // The request date counts only for status 3: two values of status 1 with different dates are
    // equal, two of status 3 are not.
    return fStatus != kOnRequest || fRequestDate == t->fRequestDate;
}
std::unique_ptr<TDBMBaseRefFieldType> TDBMReprintType::Clone() const {
    return std::make_unique<TDBMReprintType>(*this);
}
