// Marking matched passages, key values and fields of a shown record.
#include "CRTEHighLightRefHit.h"

#include <cctype>
#include <cstdlib>

#include "CRTEParamCheck.h"
#include "TRTEFieldGroups.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMReference.h"

namespace {

// Whether a key value matches the term in its wildcard form.
bool ValueMatches(const std::string &value, const TRTEWildcards &w) {
    // Upper-casing both sides makes each of the comparisons below ignore case.
    const std::string v = UpperText(value), t = UpperText(w.text);
    switch (w.mode) {
    case TRTEWildcards::kEndsWith:
        // The term may end the whole value or stand right before a comma, so SON matches both
        // JOHNSON and JOHNSON, ERIC.
        return v.find(t + ",") != std::string::npos ||
               (v.size() >= t.size() && v.compare(v.size() - t.size(), t.size(), t) == 0);
    case TRTEWildcards::kContains:
        return v.find(t) != std::string::npos;
    case TRTEWildcards::kPrefix:
        return v.compare(0, t.size(), t) == 0;
    case TRTEWildcards::kAllTerms:
        // This form accepts whatever value is there, so each non-null term of a list gets marked.
        return true;
    case TRTEWildcards::kExact:
        return v == t;
    default:
        return false;
    }
}

// Wraps one passage in both code pairs. The two calls share start and count, so positions here
// count text and not the codes that the first call put in.
void MarkBoth(TDBMString &text, int start, int count) {
    text.MarkRange(CRTEHighLightRefHit::kOn, CRTEHighLightRefHit::kOff, start, count);
    text.MarkRange(CRTEHighLightRefHit::kOn2, CRTEHighLightRefHit::kOff2, start, count);
}

// Marks every occurrence of the text; true when there was one.
bool MarkAll(TDBMString &field, const std::string &text) {
    // An empty text has length 0, so the loop below could search again from the same place without
    // end.
    if (text.empty())
        return false;
    const TDBMString wanted(text);
    const int length = wanted.GetTextLength();
    bool any = false;
    // The next search starts behind the passage just marked, so matches do not overlap: AA is
    // marked once in AAA.
    for (int at = field.Find(wanted, 0, 0); at >= 0; at = field.Find(wanted, 0, at + length)) {
        MarkBoth(field, at, length);
        any = true;
    }
    return any;
}

// True when the value lies in one of the ranges, both ends included. An invalid list and an empty
// one both match nothing. Numeric mode compares numbers, so 1992 lies in 1990-1995; otherwise
// upper-cased texts are compared, so B12 lies in a1-c3.
bool InRanges(const std::string &value, const std::string &ranges, int mode) {
    CRTERange r;
    if (!r.Set(ranges, mode))
        return false;
    for (const auto &[low, high] : r.Ranges()) {
        if (mode == CRTERange::kNumeric) {
            const long v = std::atol(value.c_str());
            if (v >= std::atol(low.c_str()) && v <= std::atol(high.c_str()))
                return true;
        } else if (UpperText(value) >= UpperText(low) && UpperText(value) <= UpperText(high)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Visits the fields that the kind and code stand for and, by the kind of value, marks passages in
// the text, sets the field's flag, or does both. Flags are only set and never cleared, so calls
// for several terms add up in the same vector.
void CRTEHighLightRefHit::Highlight(int kind, int code, const TRTETerm &term, std::vector<uint8_t> &flags) {
    const TRTEWildcards w = AnalyseWildcards(term);
    auto flag = [&](int f) {
        // Field 9 needs 14 bytes and uses byte 13. Growing fills with 0 and keeps the flags
        // already set; the offset leaves room for field numbers down to -4.
        if (flags.size() < size_t(f + 5))
            flags.resize(size_t(f + 5), 0);
        flags[size_t(f + 4)] = 1;
    };
    for (int f : TRTEGeneralToSpecific::Fields(kind, code)) {
        TDBMBaseRefFieldType *v = fRef.GetField(f);
        if (!v || v->IsEmpty())
            continue;
        std::string plain;
        switch (v->GetKind()) {
        case TDBMBaseRefFieldType::kKindRefType:
        case TDBMBaseRefFieldType::kKindReprint: {
            TDBMString name;
            // Reference types are compared by the database's name for them. Without a database,
            // and for the reprint status, the field's own plain text is used.
            if (v->GetKind() == TDBMBaseRefFieldType::kKindRefType && fDatabase)
                fDatabase->GetRefTypeName(name, static_cast<TDBMRefTypeFieldType *>(v)->GetRefType());
            else
                v->GetPlainText(plain), name = plain;
            // The whole name must equal the term as typed; wildcards play no part here.
            if (UpperText(name) == UpperText(term.text))
                flag(f);
            break;
        }
        case TDBMBaseRefFieldType::kKindRefLabel:
            // The range test takes the term as typed, because the dash and commas carry the range;
            // the second test lets a single label match through its wildcard form.
            if (InRanges(static_cast<TDBMRefLabelType *>(v)->GetText(), term.text, CRTERange::kRefIDs) ||
                ValueMatches(static_cast<TDBMRefLabelType *>(v)->GetText(), w))
                flag(f);
            break;
        case TDBMBaseRefFieldType::kKindTermList: {
            auto *list = static_cast<TDBMRepeatingSimpKeyType *>(v);
            // GetLastIndex is the last valid index, not a count, hence <=. Matching terms are
            // marked one by one and the field itself is not flagged.
            for (int i = 0; i <= list->GetLastIndex(); ++i)
                if (TDBMBasicSimpKeyType *t = list->GetTerm(i); t && ValueMatches(t->GetText(), w)) {
                    t->GetText().Surround(char(kOn), char(kOff));
                    t->GetText().Surround(char(kOn2), char(kOff2));
                }
            break;
        }
        case TDBMBaseRefFieldType::kKindString:
        case TDBMBaseRefFieldType::kKindFreeText:
            // MarkAll stands first so that it runs for each text field; only fields 9 and 10 are
            // flagged as well.
            if (MarkAll(static_cast<TDBMStrFieldType *>(v)->GetText(), w.text) && (f == 9 || f == 10))
                flag(f);
            break;
        case TDBMBaseRefFieldType::kKindPubDate: {
            const TVuzDate &d = static_cast<TDBMPubDateType *>(v)->GetDate();
            // Field 5 is tested by its year against a range list, so 1992 matches 1990-1995. Other
            // date fields match when their plain text contains the term.
            if (f == 5 ? InRanges(std::to_string(d.GetYear()), term.text, CRTERange::kNumeric)
                       : UpperText(v->GetPlainText(plain)).find(UpperText(term.text)) != std::string::npos)
                flag(f);
            break;
        }
        case TDBMBaseRefFieldType::kKindJournal: {
            auto *j = static_cast<TDBMJournalType *>(v);
            if (ValueMatches(j->GetText(), w)) {
                j->GetText().Surround(char(kOn), char(kOff));
                j->GetText().Surround(char(kOn2), char(kOff2));
                flag(f);
            }
            break;
        }
        default:
            break;
        }
    }
}
