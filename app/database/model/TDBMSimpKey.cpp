// The term key base: forwarding of term operations to their text or number
// forms, record counting and duplicate synonyms.
#include "database/model/TDBMSimpKey.h"

#include <algorithm>
#include <string>

// Lets callers work with term objects while a concrete key implements only the text and number
// forms. A term operation takes the text or number out of the term, calls the matching virtual
// method and, where there is something to hand back, writes it into the term only on code 0.
// Counting, listing records and finding duplicate synonyms are loops over those same methods, so
// they follow the order and codes of the concrete key. The two ID proposals probe the key for an
// unused text and add nothing to it.
TDBM_IMPLEMENT_CLASS(TDBMSimpKey, TDBMObject)
TDBM_IMPLEMENT_CLASS(cZorlSysInfo, TDBMObject)

int TDBMSimpKey::GetTermAt(int position, TDBMBasicSimpKeyType &term) {
    TDBMString text;
    TDBMRecNum number;
    int rc = GetTermTextAt(position, text, number);
    if (rc == 0) {
        term.SetText(text);
        term.SetTermNumber(number);
    }
    return rc;
}

// Only the position is answered; the term is const and keeps its text and number, unlike in the
// four searches below.
int TDBMSimpKey::FindTerm(const TDBMBasicSimpKeyType &term, int &position) {
    return FindTermText(term.GetText(), position);
}

namespace {
// Shared body of the four searches. The text goes in as the search text and comes back as whatever
// the key left in it, so the search runs on a copy and a failed one leaves the caller's term as it
// was.
template <class F> int FindInPlace(TDBMBasicSimpKeyType &term, F find) {
    TDBMString text = term.GetText();
    TDBMRecNum number;
    int rc = find(text, number);
    if (rc == 0) {
        term.SetText(text);
        term.SetTermNumber(number);
    }
    return rc;
}
} // namespace

int TDBMSimpKey::FindTermEqual(TDBMBasicSimpKeyType &term) {
    return FindInPlace(term, [this](TDBMString &t, TDBMRecNum &n) { return FindTermTextEqual(t, n); });
}
int TDBMSimpKey::FindTermAtLeast(TDBMBasicSimpKeyType &term) {
    return FindInPlace(term, [this](TDBMString &t, TDBMRecNum &n) { return FindTermTextAtLeast(t, n); });
}
int TDBMSimpKey::FindTermGreater(TDBMBasicSimpKeyType &term) {
    return FindInPlace(term, [this](TDBMString &t, TDBMRecNum &n) { return FindTermTextGreater(t, n); });
}
int TDBMSimpKey::FindTermLess(TDBMBasicSimpKeyType &term) {
    return FindInPlace(term, [this](TDBMString &t, TDBMRecNum &n) { return FindTermTextLess(t, n); });
}

int TDBMSimpKey::FindTermsContaining(const TDBMBasicSimpKeyType &term, TDBMSimpkeyContainsResult &result,
                                     int clear, int wholeWord, int limit) {
    return FindTermsContainingText(term.GetText(), result, clear, wholeWord, limit);
}

int TDBMSimpKey::ReadTerm(TDBMBasicSimpKeyType &term, const TDBMRecNum &termNumber) {
    TDBMString text;
    int rc = ReadTermText(text, termNumber);
    if (rc == 0) {
        term.SetText(text);
        term.SetTermNumber(termNumber);
        // The text form supplies no attribute, so one left over from the term's earlier use is
        // reset.
        term.SetTermAttribute(0);
    }
    return rc;
}

// Only the new number is written back; the term keeps the text the caller gave it. On failure the
// number is unchanged too.
int TDBMSimpKey::AddTerm(TDBMBasicSimpKeyType &term, int unused, int flags) {
    TDBMRecNum number;
    int rc = AddTermText(term.GetText(), number, unused, flags);
    if (rc == 0)
        term.SetTermNumber(number);
    return rc;
}

// Works by number alone: the term must already carry its number from a search, read or add, and
// its text is not looked at.
int TDBMSimpKey::DeleteTerm(const TDBMBasicSimpKeyType &term) {
    return DeleteTermNumber(term.GetTermNumber());
}

int TDBMSimpKey::AddPosting(const TDBMBasicSimpKeyType &term, const TDBMRecNum &recNum) {
    return AddPostingNumber(term.GetTermNumber(), recNum);
}

int TDBMSimpKey::RemovePosting(const TDBMBasicSimpKeyType &term, const TDBMRecNum &recNum) {
    return RemovePostingNumber(term.GetTermNumber(), recNum);
}

int TDBMSimpKey::TermHasRecords(const TDBMBasicSimpKeyType &term) {
    return TermNumberHasRecords(term.GetTermNumber());
}

// Asks for the first record instead of counting, so the cost does not grow with the list. Any code
// other than 0 answers 0.
int TDBMSimpKey::TermNumberHasRecords(const TDBMRecNum &termNumber) {
    TDBMRecNum rec;
    return GetFirstRecordOfTermNumber(termNumber, rec) == 0 ? 1 : 0;
}

int TDBMSimpKey::GetFirstRecordOfTerm(const TDBMBasicSimpKeyType &term, TDBMRecNum &recNum) {
    return GetFirstRecordOfTermNumber(term.GetTermNumber(), recNum);
}

int TDBMSimpKey::GetNextRecordOfTerm(const TDBMBasicSimpKeyType &term, TDBMRecNum &recNum) {
    return GetNextRecordOfTermNumber(term.GetTermNumber(), recNum);
}

int TDBMSimpKey::CountRecordsOfTerm(const TDBMBasicSimpKeyType &term) {
    return CountRecordsOfTermNumber(term.GetTermNumber());
}

// Walks the whole list, handing the same rec back to each next call. With three records the first
// call sets count to 1, two more calls raise it to 3, and the fourth call's nonzero code ends the
// loop.
int TDBMSimpKey::CountRecordsOfTermNumber(const TDBMRecNum &termNumber) {
    TDBMRecNum rec;
    if (GetFirstRecordOfTermNumber(termNumber, rec) != 0)
        return 0;
    int count = 1;
    while (GetNextRecordOfTermNumber(termNumber, rec) == 0)
        ++count;
    return count;
}

// Appends without clearing, so the caller can gather several terms in one vector.
int TDBMSimpKey::GetRecordsOfTermNumber(const TDBMRecNum &termNumber, std::vector<uint32_t> &records) {
    TDBMRecNum rec;
    for (int rc = GetFirstRecordOfTermNumber(termNumber, rec); rc == 0;
         rc = GetNextRecordOfTermNumber(termNumber, rec))
        records.push_back(rec.Get());
    return 0;
}

void TDBMSimpKey::NormaliseTerm(TDBMBasicSimpKeyType &term) {
    NormaliseTermText(term.GetText());
}

int TDBMSimpKey::GetSynonyms(const TDBMBasicSimpKeyType &term, TDBMSimpSynonyms &synonyms) {
    return GetSynonymsOfNumber(term.GetTermNumber(), synonyms);
}

int TDBMSimpKey::WriteTermSynonyms(TDBMSimpSynonyms &synonyms, const TDBMBasicSimpKeyType &term,
                                   const TDBMRecNum &recNum, int flags) {
    return WriteTermNumberSynonyms(synonyms, term.GetTermNumber(), recNum, flags);
}

int TDBMSimpKey::SetSynonyms(const TDBMBasicSimpKeyType &term, TDBMSimpSynonyms &synonyms) {
    return SetSynonymsOfNumber(term.GetTermNumber(), synonyms);
}

// Compares each used slot with the used slots after it. With equal terms in slots 0 and 5 the
// answer is 0, the earlier one. An empty list has last -1 and skips the loop. The 32767 answer
// cannot be mistaken for an index, as there are 256 slots.
int TDBMSimpKey::FindDuplicateSynonym(TDBMSimpSynonyms &synonyms) {
    int last = synonyms.GetLastUsedSlot();
    for (int i = 0; i <= last; ++i) {
        const auto &a = synonyms.GetSlot(i);
        if (!a)
            continue;
        TDBMString textA = a->GetText();
        for (int j = i + 1; j <= last; ++j) {
            const auto &b = synonyms.GetSlot(j);
            if (b && CompareTermTexts(textA, b->GetText(), 255) == 0)
                return i;
        }
    }
    return kNoDuplicate;
}

// Each pass frees the earlier slot of a pair, so the last of several equal synonyms survives and
// the loop must end. Freed slots stay as gaps; the others keep their index.
int TDBMSimpKey::RemoveDuplicateSynonyms(TDBMSimpSynonyms &synonyms) {
    for (int i = FindDuplicateSynonym(synonyms); i != kNoDuplicate; i = FindDuplicateSynonym(synonyms))
        synonyms.GetSlot(i).reset();
    return kNoDuplicate;
}

cZorlSysInfo &cZorlSysInfo::Get() {
    // Built on the first call and shared by all later ones.
    static cZorlSysInfo info;
    return info;
}

// ---- new reference IDs ----

namespace {

bool IsTermText(TDBMSimpKey &key, const std::string &text) {
    // The search may rewrite the text it is given, so it gets a copy and the candidate stays
    // intact.
    TDBMString t(text);
    TDBMRecNum number;
    return key.FindTermTextEqual(t, number) == 0;
}

void SetProposal(TDBMBasicSimpKeyType &out, const std::string &text) {
    // Number 0 marks the proposal as a text that is not yet a term of the key.
    out.SetTermNumber(0);
    out.SetText(TDBMString(text));
}

} // namespace

int TDBMSimpKey::ProposeNumericReferenceID(TDBMBasicSimpKeyType &out) {
    // Starting past the term count usually skips the used numbers. With the IDs 1, 2 and 4 the
    // count is 3, so 4 is tried, found taken, and 5 is proposed.
    int n = std::max(1, GetTermCount() + 1);
    while (IsTermText(*this, std::to_string(n)))
        ++n;
    SetProposal(out, std::to_string(n));
    return 0;
}

int TDBMSimpKey::ProposeReferenceID(const std::string &year, const TDBMString &author,
                                    TDBMBasicSimpKeyType &out) {
    TDBMString plain;
    author.GetPlainText(plain, 1, 0);
    // Keeps what stands before the first comma, or the whole text if there is none: "Smith, J."
    // with 1999 gives Smith1999.
    std::string base = plain.GetString().substr(0, plain.GetString().find(',')) + year;
    // Reached when author and year both give nothing, so that the ID is never blank.
    if (base.empty())
        base = "ID";
    std::string made = base;
    // Each suffix is put on the base, not on the last attempt: Smith1999, Smith1999a to
    // Smith1999z, then Smith199926, Smith199927 and so on.
    for (int i = 0; IsTermText(*this, made); ++i)
        made = base + (i < 26 ? std::string(1, char('a' + i)) : std::to_string(i));
    SetProposal(out, made);
    return 0;
}
