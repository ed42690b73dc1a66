// The reference-ID key: answers the key interface for IDs through its helper
// (TZorlDBMRefIDSimpKeyHelper), and tests, reserves and proposes IDs.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "DBMStrHandler.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlHeaderRecord.h"
#include "kf_engine.h"

// Forwards the key interface to fHelper, whose index maps an ID's key form to the record number of
// its reference, or to kAllReferences for a reservation. What is worked out here is the first
// record of a term, the test for a taken ID and the search for a free one. ProposeID builds an ID
// from author and suffix and falls back on ProposeNumericIDOf, which takes its text from
// ProposeNumericID. A proposal stores nothing, so the ID stays free for others until ReserveID or
// AddTerm puts it in the index.
TDBM_IMPLEMENT_CLASS(TZorlDBMRefIDSimpKey, TDBMSimpKey)

// ---- the key of kind 7 ----

TZorlDBMRefIDSimpKey::TZorlDBMRefIDSimpKey(TZorlDBContext *database, int)
    : fDatabase(database), fHelper(std::make_unique<TZorlDBMRefIDSimpKeyHelper>(database)) {
    fFlagA = 0;
    fFlagB = 0;
}

TZorlDBMRefIDSimpKey::~TZorlDBMRefIDSimpKey() = default;

int TZorlDBMRefIDSimpKey::GetTermCount() {
    return fHelper->GetTermCount();
}
int TZorlDBMRefIDSimpKey::GetTermAt(int p, TDBMBasicSimpKeyType &t) {
    return fHelper->GetTermAt(p, t);
}
int TZorlDBMRefIDSimpKey::GetTermTextAt(int p, TDBMString &t, TDBMRecNum &n) {
    return fHelper->GetTermTextAt(p, t, n);
}
int TZorlDBMRefIDSimpKey::FindTerm(const TDBMBasicSimpKeyType &t, int &p) {
    return fHelper->FindTerm(t, p);
}
int TZorlDBMRefIDSimpKey::FindTermText(const TDBMString &t, int &p) {
    return fHelper->FindTermText(t, p);
}
int TZorlDBMRefIDSimpKey::FindTermEqual(TDBMBasicSimpKeyType &t) {
    return fHelper->FindTermEqual(t);
}
int TZorlDBMRefIDSimpKey::FindTermTextEqual(TDBMString &t, TDBMRecNum &n) {
    return fHelper->FindTermTextEqual(t, n);
}
int TZorlDBMRefIDSimpKey::FindTermAtLeast(TDBMBasicSimpKeyType &t) {
    return fHelper->FindTermAtLeast(t);
}
int TZorlDBMRefIDSimpKey::FindTermTextAtLeast(TDBMString &t, TDBMRecNum &n) {
    return fHelper->FindTermTextAtLeast(t, n);
}
int TZorlDBMRefIDSimpKey::FindTermGreater(TDBMBasicSimpKeyType &t) {
    return fHelper->FindTermGreater(t);
}
int TZorlDBMRefIDSimpKey::FindTermTextGreater(TDBMString &t, TDBMRecNum &n) {
    return fHelper->FindTermTextGreater(t, n);
}
int TZorlDBMRefIDSimpKey::FindTermLess(TDBMBasicSimpKeyType &t) {
    return fHelper->FindTermLess(t);
}
int TZorlDBMRefIDSimpKey::FindTermTextLess(TDBMString &t, TDBMRecNum &n) {
    return fHelper->FindTermTextLess(t, n);
}
int TZorlDBMRefIDSimpKey::FindTermsContainingText(const TDBMString &t, TDBMSimpkeyContainsResult &r, int c,
                                                  int a, int m) {
    return fHelper->FindTermsContainingText(t, r, c, a, m);
}
int TZorlDBMRefIDSimpKey::ReadTerm(TDBMBasicSimpKeyType &t, const TDBMRecNum &n) {
    return fHelper->ReadTerm(t, n);
}
// Answers kZorlIDNotSupported whatever the number is, since the helper has no term record to read.
int TZorlDBMRefIDSimpKey::ReadTermText(TDBMString &t, const TDBMRecNum &n) {
    return fHelper->ReadTermText(t, n);
}
// u is ignored and r is the record that owns the ID. On success t's term number becomes
// kAllReferences, not r, because that is the number AddTermText hands back.
int TZorlDBMRefIDSimpKey::AddTerm(TDBMBasicSimpKeyType &t, int u, int r) {
    return fHelper->AddTerm(t, u, r);
}
// Adds the key with position r, then posts r under kAllReferences. If the posting fails the helper
// takes the key out again, so the two stay in step.
int TZorlDBMRefIDSimpKey::AddTermText(const TDBMString &t, TDBMRecNum &n, int u, int r) {
    return fHelper->AddTermText(t, n, u, r);
}
// Goes by the text alone: the helper is given no owner to check against. The posting under
// kAllReferences goes with the key, except for a reservation, which has none.
int TZorlDBMRefIDSimpKey::DeleteTerm(const TDBMBasicSimpKeyType &t) {
    return fHelper->DeleteTerm(t);
}
int TZorlDBMRefIDSimpKey::AddPosting(const TDBMBasicSimpKeyType &t, const TDBMRecNum &r) {
    return fHelper->AddPosting(t, r);
}
int TZorlDBMRefIDSimpKey::AddPostingNumber(const TDBMRecNum &t, const TDBMRecNum &r) {
    return fHelper->AddPostingNumber(t, r);
}
int TZorlDBMRefIDSimpKey::RemovePosting(const TDBMBasicSimpKeyType &t, const TDBMRecNum &r) {
    return fHelper->RemovePosting(t, r);
}
int TZorlDBMRefIDSimpKey::RemovePostingNumber(const TDBMRecNum &t, const TDBMRecNum &r) {
    return fHelper->RemovePostingNumber(t, r);
}
int TZorlDBMRefIDSimpKey::TermHasRecords(const TDBMBasicSimpKeyType &t) {
    return fHelper->TermHasRecords(t);
}
int TZorlDBMRefIDSimpKey::TermNumberHasRecords(const TDBMRecNum &n) {
    return fHelper->TermNumberHasRecords(n);
}
int TZorlDBMRefIDSimpKey::GetFirstRecordOfTerm(const TDBMBasicSimpKeyType &t, TDBMRecNum &r) {
    return GetFirstRecordOfTermNumber(t.GetTermNumber(), r);
}
// An ID's term number is its record number, so it is handed back without a look at the files. A
// reservation carries kAllReferences and has no record yet.
int TZorlDBMRefIDSimpKey::GetFirstRecordOfTermNumber(const TDBMRecNum &n, TDBMRecNum &r) {
    if (n.Get() == TZorlDBMSimpKey::kAllReferences)
        return kZorlNoFirstRecord;
    r = n;
    return 0;
}
// Compares the helper's padded forms, so numeric IDs order as numbers: 7 comes before 12.
int TZorlDBMRefIDSimpKey::CompareTermTexts(TDBMString a, TDBMString b, int bytes) {
    return fHelper->CompareTermTexts(a, b, bytes);
}

// Returns 1 for a stored ID and also for a reserved one, as both have an index entry. The caller's
// text is left alone. An empty text or a failed lookup gives 0.
int TZorlDBMRefIDSimpKey::IDExists(const TDBMString &text) {
    TDBMString copy = text;
    fHelper->NormaliseText(copy);
    TDBMRecNum n;
    return fHelper->FindTermTextEqual(copy, n) == 0 ? 1 : 0;
}

// kZorlIDExists covers stored and reserved IDs alike. Otherwise the helper adds the key with
// kAllReferences as its position.
int TZorlDBMRefIDSimpKey::ReserveID(const TDBMString &text) {
    if (IDExists(text))
        return kZorlIDExists;
    return fHelper->ReserveID(text);
}

// Refused with kZorlUnreserveFailed when the ID belongs to a reference or is not in the index.
int TZorlDBMRefIDSimpKey::DropReservation(const TDBMString &text) {
    return fHelper->DropReservation(text);
}

// The result is 0 in all cases. When no number could be proposed, out has an empty text, and that
// is what a caller must test.
int TZorlDBMRefIDSimpKey::ProposeNumericReferenceID(TDBMBasicSimpKeyType &out) {
    ProposeNumericIDOf(out);
    return 0;
}

// The year is appended to the name as a suffix. The author is copied because ProposeID takes a
// reference it may write to.
int TZorlDBMRefIDSimpKey::ProposeReferenceID(const std::string &year, const TDBMString &author,
                                             TDBMBasicSimpKeyType &out) {
    TDBMString name = author;
    ProposeID(year, name, out);
    return 0;
}

// Term number 0 marks the ID as belonging to no record yet.
TDBMBasicSimpKeyType &TZorlDBMRefIDSimpKey::ProposeNumericIDOf(TDBMBasicSimpKeyType &term) {
    term.SetTermNumber(0);
    TDBMString text;
    ProposeNumericID(text);
    term.SetText(text);
    return term;
}

namespace {

bool AllDigits(const std::string &s) {
    // An empty text does not count as a number. The cast keeps bytes above 127 from reaching
    // isdigit as negative values.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(uint8_t(c)); });
}

// Adds one to a decimal text ("" gives "1", "999" gives "1000").
std::string Increment(std::string s) {
    if (s.empty())
        return "1";
    // Works on the text because an ID can have more digits than an integer type holds. "199" turns
    // its two nines to zeros, then 1 to 2, and gives "200".
    int i = int(s.size()) - 1;
    for (; i >= 0; --i) {
        if (s[size_t(i)] == '9') {
            s[size_t(i)] = '0';
        } else {
            ++s[size_t(i)];
            break;
        }
    }
    // The carry ran off the left end, so the text was nines throughout.
    if (i < 0)
        s.insert(0, 1, '1');
    return s;
}

} // namespace

// Walks down the index to the highest ID made of digits alone and adds one. With "12B" and "99"
// stored, the padded "12B" comes first and is passed over, then "99" gives "100". If the read
// cannot begin, out is left as it was.
TDBMString &TZorlDBMRefIDSimpKey::ProposeNumericID(TDBMString &out) {
    int rc = 0;
    TZorlHandlerBracket bracket(*fDatabase->GetTransactionHandler(), TZorlHandlerBracket::kRead, rc);
    if (rc)
        return out;
    out = TDBMString();
    // Nines closed by a letter sort above the padded numeric IDs, while IDs that begin with a
    // letter lie higher still and are not visited.
    std::string probe(233, '9');
    probe.push_back('A');
    std::string number;
    for (;;) {
        TDBMString text(probe);
        TDBMRecNum n;
        // Nothing lies below the probe: number stays empty and the count starts at 1.
        if (fHelper->FindTermTextLess(text, n) != 0) {
            number.clear();
            break;
        }
        std::string found = fHelper->ToCodes(text);
        // The padded stored form is what orders the IDs; look below it next time.
        std::string form = found;
        fHelper->ApplyNormalForm(form);
        if (AllDigits(found)) {
            number = found;
            break;
        }
        // An ID of zeros alone comes back as an empty text, which AllDigits refuses. There is
        // nothing to search below it.
        if (form.empty())
            break;
        probe = form;
    }
    // Numbers are stored without leading zeros in display form.
    size_t nz = number.find_first_not_of('0');
    number.erase(0, nz == std::string::npos ? number.size() : nz);
    std::string candidate = Increment(number);
    // The length is tested first, so a candidate that has grown too long ends the loop without a
    // lookup.
    while (candidate.size() <= size_t(TZorlDBMRefIDSimpKeyHelper::kMaxIDLength) &&
           IDExists(TDBMString(candidate)))
        candidate = Increment(candidate);
    // When no number fits, out keeps the empty text set above.
    if (candidate.size() <= size_t(TZorlDBMRefIDSimpKeyHelper::kMaxIDLength)) {
        out = TDBMString(candidate);
        fHelper->NormaliseIDText(out);
    }
    bracket.End(rc);
    return out;
}

// Counts in capital letters behind the first baseLength characters, which stay as they are:
// SMITH2001 becomes SMITH2001A, then B, and after Z comes AA. Returns false once the text is
// longer than an ID may be.
bool TZorlDBMRefIDSimpKey::NextLetterSuffix(std::string &candidate, size_t baseLength) {
    for (;;) {
        int i = int(candidate.size()) - 1;
        for (; i >= int(baseLength); --i) {
            if (candidate[size_t(i)] == 'Z') {
                candidate[size_t(i)] = 'A';
            } else {
                ++candidate[size_t(i)];
                break;
            }
        }
        // Reached when there are no letters yet, and when all of them were Z and have wrapped to
        // A.
        if (i < int(baseLength))
            candidate.insert(baseLength, 1, 'A');
        if (candidate.size() > size_t(TZorlDBMRefIDSimpKeyHelper::kMaxIDLength))
            return false;
        if (!IDExists(TDBMString(candidate)))
            return true;
    }
}

// Joins the author's name up to the comma, in capitals, with the suffix: "Smith, J." and "2001"
// give SMITH2001. If that is taken, letters are tried behind it.
TDBMBasicSimpKeyType &TZorlDBMRefIDSimpKey::ProposeID(const std::string &suffix, TDBMString &author,
                                                      TDBMBasicSimpKeyType &out) {
    int rc = 0;
    TZorlHandlerBracket bracket(*fDatabase->GetTransactionHandler(), TZorlHandlerBracket::kRead, rc);
    if (rc)
        return ProposeNumericIDOf(out);
    // The author as plain text: style codes and font switches dropped.
    std::string name;
    std::string codes = fHelper->ToCodes(author);
    for (size_t k = 0; k < codes.size(); ++k) {
        // Byte 5 has an argument byte after it. Both must go, or the argument would be left in the
        // name as a character.
        if (uint8_t(codes[k]) == 5)
            ++k;
        else if (uint8_t(codes[k]) >= 32)
            name.push_back(codes[k]);
    }
    size_t comma = name.find(',');
    if (comma != std::string::npos)
        name.resize(comma);
    // Capitals come before the filter, so the character set is tested on the letters the ID will
    // carry.
    fHelper->Upper(name);
    const TDBMFieldDefType *idField = nullptr;
    // Without a definition, a generic type or an ID field, allowed stays null and the name is cut
    // to letters and digits.
    if (TDBMDatabaseDef *def = fDatabase->GetDatabaseDef())
        if (TDBMRefDefType *generic = def->GetRefType(TDBMDataBase::kGenericType))
            idField = generic->GetField(TDBMReference::kFieldRefID);
    const CRTFValidChars *allowed = idField ? idField->GetCharSet() : nullptr;
    std::string kept;
    for (char c : name)
        if (uint8_t(c) > ' ')
            kept.push_back(c);
    if (allowed) {
        TDBMString filtered(kept);
        filtered.FilterCharacters(allowed);
        // The filter hands back styled text: keep its printable characters only.
        std::string back = fHelper->ToCodes(filtered);
        kept.clear();
        for (size_t k = 0; k < back.size(); ++k) {
            if (uint8_t(back[k]) == 5)
                ++k;
            else if (uint8_t(back[k]) > ' ')
                kept.push_back(back[k]);
        }
    } else {
        kept.erase(std::remove_if(kept.begin(), kept.end(), [](char c) { return !std::isalnum(uint8_t(c)); }),
                   kept.end());
    }
    // The name is cut before the suffix is joined on, so a long name does not cost the suffix.
    if (kept.size() > 229)
        kept.resize(229);
    // A name of punctuation alone ends up empty. The loop below needs at least one character to
    // start.
    if (kept.empty())
        kept = "ANON";
    out.SetTermNumber(0);
    std::string candidate;
    bool found = false;
    // When the letters run past the length limit, the name loses its last character and the search
    // starts again: SMITH2001, then SMIT2001.
    while (!kept.empty()) {
        candidate = kept + suffix;
        if (!IDExists(TDBMString(candidate))) {
            found = true;
            break;
        }
        std::string lettered = candidate;
        if (NextLetterSuffix(lettered, candidate.size())) {
            candidate = lettered;
            found = true;
            break;
        }
        kept.pop_back();
    }
    // Closed here because the numeric fallback opens a bracket of its own.
    bracket.End(rc);
    if (!found)
        return ProposeNumericIDOf(out);
    TDBMString text(candidate);
    fHelper->NormaliseIDText(text);
    out.SetText(text);
    return out;
}
