/*
 * Decides whether a reference has duplicates in a database, following options set per field, and
 * offers that test for one reference, for a range of records and to the import engine. CheckRecord
 * has BuildStrategy turn the reference into comparison lines, and a stored reference counts as a
 * candidate only when Matches accepts it for all of them. The stored references come through the
 * author and year indexes where those can narrow the search, and otherwise from a set kept in
 * memory that LoadCandidates brings up to date. Setup names the database and must come before a
 * check; the record numbers found stay in fCandidates until the next one. The options are one
 * shared set, read from and written to numbered slots of a settings store.
 */
#include "DupCheck.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unordered_set>

#include "CapParse.h"
#include "database/access/CDBHResultSet.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMRecordWalk.h"
#include "database/model/TDBMReference.h"
#include "database/model/TDBMSimpKey.h"

namespace {

// The fields of BuildStrategy's first pass, in the order their lines are added. The order matters
// twice: the number of lines is capped, so early ones get in first, and IndexCandidates searches
// by the first author line it meets.
constexpr int kFieldOrder[] = {24, 14, 4, 11, 7, 5};
// The comma is missing on purpose: BuildStrategy still needs it to find the end of the last name
// after these characters are gone.
constexpr const char *kAuthorPunctuation = "' -.!@#$%^&*()_/?{}[]<>";

std::string ValueName(int slot) {
    return "FieldInclude" + std::to_string(slot);
}

std::string Plain(const TDBMString &text) {
    TDBMString out;
    text.GetPlainText(out, 1, 0);
    return out;
}

std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Null when the field is absent or holds another kind of value, which is why the loops over the
// result test the pointer first.
const TDBMRepeatingSimpKeyType *ListOf(const TDBMReference &ref, int field) {
    return dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(field));
}

// Entries without text are skipped, so the first author that has a name is used even if it is not
// first in the list; no list or no such entry gives an empty text.
std::string FirstEntry(const TDBMRepeatingSimpKeyType *list) {
    for (int i = 0; list && i <= list->GetLastIndex(); ++i)
        if (const TDBMBasicSimpKeyType *t = list->GetTerm(i); t && t->GetText().GetTextLength() > 0)
            return Plain(t->GetText());
    return {};
}

// Only the year of field 5 takes part in the check. A missing date, an empty one and one without a
// year all give an empty text.
std::string YearText(const TDBMReference &ref) {
    const auto *d = dynamic_cast<const TDBMPubDateType *>(ref.GetField(5));
    if (!d || d->IsEmpty() || d->GetDate().GetYear() == TVuzDate::kNoYear)
        return {};
    return std::to_string(d->GetDate().GetYear());
}

// Covers the two kinds that hold a single text; a list, a date or a null pointer gives an empty
// one. The text comes as stored, so callers that compare what it reads pass it through Plain.
std::string StoredText(const TDBMBaseRefFieldType *v) {
    if (const auto *s = dynamic_cast<const TDBMStrFieldType *>(v))
        return s->GetText();
    if (const auto *t = dynamic_cast<const TDBMBasicSimpKeyType *>(v))
        return t->GetText();
    return {};
}

} // namespace

// Thresholds are compared as whole percents, the precision in which they are saved, so 0.871 and
// 0.879 count as equal.
bool CFieldsDupCheckInfo::operator==(const CFieldsDupCheckInfo &o) const {
    for (int f = 1; f <= kFields; ++f) {
        const CFieldDupCheckOptions &a = Field(f), &b = o.Field(f);
        if (a.Include != b.Include || a.IgnoreIfEmpty != b.IgnoreIfEmpty ||
            a.LastNameOnly != b.LastNameOnly || a.FirstInitial != b.FirstInitial ||
            a.IgnorePunctuation != b.IgnorePunctuation ||
            static_cast<int>(a.Threshold * 100) != static_cast<int>(b.Threshold * 100))
            return false;
    }
    return true;
}

// There is a single instance, handed out by reference: the settings loader fills it in place, and
// a change made through one caller's reference is seen by the others.
CFieldsDupCheckInfo &GetDupCheckFieldInfo() {
    // Until settings are loaded: what loading finds with no value stored.
    static CFieldsDupCheckInfo info = [] {
        CFieldsDupCheckInfo defaults;
        for (int field : {3, 4, 5, 11})
            defaults.Field(field).Include = 1;
        return defaults;
    }();
    return info;
}

void LoadDupCheckFieldSettings(IDupCheckSettingsStore &store, CFieldsDupCheckInfo &info,
                               std::vector<std::string> *log) {
    info.Reset();
    bool any = false;
    for (int slot = 1; slot <= CFieldsDupCheckInfo::kMaxIncluded; ++slot) {
        std::string value;
        // An empty slot is passed over and does not end the loop, so gaps between the slots do no
        // harm.
        if (!store.Get(ValueName(slot), value) || value.empty())
            continue;
        // Set before the value is parsed: a stored value that names no valid field still counts as
        // stored, and the four default fields come in only when all slots are empty.
        any = true;
        int field = 0, ignoreEmpty = 1, lastName = 0, initial = 0, punctuation = 0, percent = 87;
        // Only the field number is required. The count of numbers read decides which options are
        // taken over; "4 1 1" gives n = 3, so field 4 gets its first two options and keeps what
        // Reset gave it for the others.
        int n = std::sscanf(value.c_str(), "%d %d %d %d %d %d", &field, &ignoreEmpty, &lastName, &initial,
                            &punctuation, &percent);
        if (n < 1 || field < 1 || field > CFieldsDupCheckInfo::kFields) {
            if (log)
                log->push_back(ValueName(slot) + " names no field 1 to 37: \"" + value + "\"");
            continue;
        }
        CFieldDupCheckOptions &o = info.Field(field);
        o.Include = 1;
        if (n >= 2)
            o.IgnoreIfEmpty = ignoreEmpty;
        if (n >= 3)
            o.LastNameOnly = lastName;
        if (n >= 4)
            o.FirstInitial = initial;
        if (n >= 5)
            o.IgnorePunctuation = punctuation;
        // Percents outside the range are pulled to its ends, so 150 becomes 1.0 and -5 becomes 0;
        // 87 becomes 0.87.
        if (n >= 6)
            o.Threshold = std::clamp(percent, 0, 100) / 100.0f;
    }
    if (!any)
        for (int field : {3, 4, 5, 11})
            info.Field(field).Include = 1;
}

// Included fields are written to consecutive slots in field order. Once the slots are used up,
// further included fields are not stored.
void SaveDupCheckFieldSettings(IDupCheckSettingsStore &store, const CFieldsDupCheckInfo &info) {
    int slot = 1;
    for (int field = 1; field <= CFieldsDupCheckInfo::kFields && slot <= CFieldsDupCheckInfo::kMaxIncluded;
         ++field) {
        const CFieldDupCheckOptions &o = info.Field(field);
        if (!o.Include)
            continue;
        char buf[96];
        // The cast cuts off decimals, so the small addition keeps a percent whose product falls
        // just below a whole number from being saved one too low.
        std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d", field, o.IgnoreIfEmpty, o.LastNameOnly,
                      o.FirstInitial, o.IgnorePunctuation, static_cast<int>(o.Threshold * 100.0f + 0.0001f));
        store.Set(ValueName(slot++), buf);
    }
    // Slots left from an earlier, longer selection are removed; otherwise the next load would
    // include those fields again.
    for (; slot <= CFieldsDupCheckInfo::kMaxIncluded; ++slot)
        store.Remove(ValueName(slot));
}

void InstallDupCheckSettingsLoader(std::shared_ptr<IDupCheckSettingsStore> store) {
    // The loader holds its own share of the store, which therefore lives as long as the loader
    // does. Each run refills the shared options.
    SetDupCheckSettingsLoader([store] {
        std::vector<std::string> log;
        LoadDupCheckFieldSettings(*store, GetDupCheckFieldInfo(), &log);
        for (const std::string &line : log)
            std::fprintf(stderr, "duplicate check settings: %s\n", line.c_str());
    });
}

// Compares how often each character occurs among every second byte, ignoring case and order. For
// two texts of 40 bytes, 20 bytes are sampled from each; at a threshold of 0.87 one changed sample
// gives a difference of 2, and 2/20 = 0.10 passes the limit of 0.13, while two changed samples
// give 0.20 and fail.
bool DupTextsSimilar(const std::string &s, const std::string &t, float threshold) {
    const int a = static_cast<int>(s.size()) / 2, b = static_cast<int>(t.size()) / 2;
    if (a == 0 && b == 0)
        return threshold > 0.99f; // nothing to compare: only a near-exact threshold accepts
    // The divisor is above zero here because the case of two zero halves has returned. Lengths
    // alone can decide: 40 and 34 bytes give 17/20 = 0.85, which is under 0.87.
    if (static_cast<float>(std::min(a, b)) / static_cast<float>(std::max(a, b)) < threshold)
        return false;
    // The samples are the bytes at 1, 3, 5 and so on; stopping below twice the half length keeps
    // the index inside a text of odd length too.
    int hs[256] = {}, ht[256] = {};
    for (int i = 1; i < 2 * a; i += 2)
        ++hs[std::toupper(static_cast<unsigned char>(s[size_t(i)])) & 0xFF];
    for (int i = 1; i < 2 * b; i += 2)
        ++ht[std::toupper(static_cast<unsigned char>(t[size_t(i)])) & 0xFF];
    int d = 0;
    // Counting starts at the blank, so control characters such as tabs and line breaks make no
    // difference to the result.
    for (int c = 32; c < 256; ++c)
        d += std::abs(hs[c] - ht[c]);
    if (d == 0 && threshold > 0.99f)
        return true;
    // The tiny surplus over 1 absorbs rounding where the share lands right on the limit, as 2 of
    // 20 does at a threshold of 0.9.
    return static_cast<float>(d) / static_cast<float>(std::max(a, b)) <= 1.000001f - threshold;
}

// Blanks go as well, so "O'Brien, J. R." becomes "OBrien,JR". A zero byte inside the text is also
// dropped, since strchr finds the terminator of the list.
std::string RemoveAuthorPunctuation(const std::string &text) {
    std::string out;
    for (char c : text)
        if (!std::strchr(kAuthorPunctuation, c))
            out += c;
    return out;
}

std::string DuplicateCheckMessage(DupCheckResult result, int candidates) {
    // By DupCheckResult's value; a duplicate's message depends on how many were found.
    static constexpr const char *kMessages[] = {
        "No duplicates found!",
        nullptr,
        "The reference was not checked for duplicates because its title is empty.",
        "The duplicate search could not be completed: the database could not be read.",
    };
    // Duplicates leave before the table is used, so its null entry is not returned.
    if (result != DupCheckResult::kDuplicate)
        return kMessages[static_cast<int>(result)];
    if (candidates == 1)
        return "The duplicate search found one possible duplicate. Do you want to view it?";
    return "The duplicate search found more than one possible duplicate. Do you want to view them in the "
           "duplicated tab?";
}

// ---- CDupCheckProcess ----------------------------------------------------------

CDupCheckProcess::CDupCheckProcess(const CFieldsDupCheckInfo &info) : fInfo(info) {}

// Everything kept from the previous database is dropped, because its record numbers mean nothing
// in another one.
int CDupCheckProcess::Setup(TDBMDataBase *db) {
    fDb = db;
    ForgetStored();
    fCandidates.clear();
    fCode = 0;
    return 1;
}

// The maps refer to references by their position in fStored, so all of them have to be emptied
// together with it.
void CDupCheckProcess::ForgetStored() {
    fStored.clear();
    fPosOf.clear();
    fByAuthorLead.clear();
    fByYear.clear();
}

// Files the reference under its position, which is the size of fStored before it is appended. The
// position must stay fixed from then on, since the author and year buckets hold nothing else.
void CDupCheckProcess::Keep(std::unique_ptr<TDBMReference> ref) {
    const size_t at = fStored.size();
    fPosOf[ref->GetRecNum().Get()] = at;
    // The three author fields share one set of buckets because Matches looks for a name in all
    // three. "Smith, J" is filed under "SM".
    for (int field : {4, 14, 24}) {
        const TDBMRepeatingSimpKeyType *list = ListOf(*ref, field);
        for (int t = 0; list && t <= list->GetLastIndex(); ++t)
            if (const TDBMBasicSimpKeyType *term = list->GetTerm(t)) {
                std::vector<size_t> &bucket = fByAuthorLead[AuthorCompareForm(*term).substr(0, 2)];
                // Positions only grow, so looking at the last entry is enough to keep a reference
                // with two authors in the same bucket from being listed twice.
                if (bucket.empty() || bucket.back() != at)
                    bucket.push_back(at);
            }
    }
    fByYear[YearText(*ref)].push_back(at);
    fStored.push_back(std::move(ref));
}

int CDupCheckProcess::LoadCandidates(int *readErrors) {
    // During a range run the set is loaded once and then taken as it is; outside one, each call
    // goes on to compare it with the database.
    if (!fDb || (fInBatch && !fStored.empty()))
        return 0;
    // Brings the kept references up to date with the database: the record walk finds
    // references added since the last check (an import adds between its checks), which
    // are read; references deleted meanwhile are dropped. Those already kept are not
    // read again, so a run of checks reads each reference once.
    std::vector<char> seen(fStored.size(), 0);
    std::vector<uint32_t> records;
    // A walk that cannot see the whole database ends the load: a check against part of the
    // references would report "no duplicates" for those it never saw.
    if (int walked = CollectRecordNumbers(*fDb, 0, records))
        return walked;
    for (uint32_t number : records) {
        TDBMRecNum rec(number);
        if (auto it = fPosOf.find(rec.Get()); it != fPosOf.end()) {
            seen[it->second] = 1;
            continue;
        }
        auto ref = std::make_unique<TDBMReference>();
        TDBMRecNum r(rec);
        if (int code = fDb->ReadWholeReference(r, *ref); code != 0) {
            // Without a counter the first unreadable reference ends the load with its code; with
            // one, it is counted and passed over.
            if (!readErrors)
                return code;
            ++*readErrors;
            continue;
        }
        // The kept reference must carry the number the walk gave, since fPosOf and the candidate
        // list are built from it.
        ref->GetRecNum() = rec;
        Keep(std::move(ref));
    }
    for (size_t i = 0; i < seen.size(); ++i)
        if (!seen[i] && fStored[i]) {
            // A deleted reference leaves an empty place behind, so the positions in the buckets
            // stay right; CheckRecord skips such places. Its number is forgotten, so a later
            // record with the same number is read anew.
            fPosOf.erase(fStored[i]->GetRecNum().Get());
            fStored[i].reset();
        }
    return 0;
}

// Answers false only when field 3 is to be compared but is missing or is an empty free text. The
// work takes two passes: fields named in kFieldOrder get lines of their own form, then the
// remaining kinds are handled by the kind of their value.
bool CDupCheckProcess::BuildStrategy(const TDBMReference &ref, std::vector<DupCheckLine> &lines) const {
    lines.clear();
    const TDBMDatabaseDef *def = fDb ? fDb->GetDatabaseDef() : nullptr;
    const TDBMRefDefType *type = def ? def->GetRefType(ref.GetRefType()) : nullptr;
    // Where the reference's type has no definition to ask, each field counts as in use.
    auto defines = [&](int field) { return !type || type->IsFieldInUse(field); };
    auto add = [&](DupCheckLine line) {
        if (lines.size() < CFieldsDupCheckInfo::kMaxIncluded)
            lines.push_back(std::move(line));
    };
    // Texts of indexed fields in the form their index keeps them in.
    auto keyForm = [&](int keyKind, std::string text) {
        // If the database has no such index, the text is compared as it stands.
        TDBMSimpKey *key = fDb ? fDb->GetKey(keyKind) : nullptr;
        if (!key)
            return text;
        TDBMString t(text);
        key->NormaliseTermText(t);
        return std::string(t);
    };
    auto visit = [&](int field, bool firstPass) -> bool {
        const CFieldDupCheckOptions &o = fInfo.Field(field);
        const TDBMBaseRefFieldType *v = ref.GetField(field);
        if (!o.Include || !defines(field))
            return true;
        if (!v)
            return field != 3; // no title at all stops the check as an empty one does
        if (firstPass) {
            if (field == 4 || field == 14 || field == 24) {
                std::string first = keyForm(TDBMDataBase::kKeyAllAuthors, FirstEntry(ListOf(ref, field)));
                // Without a named author this field adds no line and so does not restrict the
                // search.
                if (first.empty())
                    return true;
                if (o.IgnorePunctuation)
                    first = RemoveAuthorPunctuation(first);
                // The comma is kept because the text is matched as a beginning: "Smith," does not
                // match "Smithson, A", which "Smith" would. With punctuation ignored and the first
                // initial wanted, "Smith, John" has become "Smith,John" and is cut to "Smith,J".
                if (o.LastNameOnly)
                    if (size_t comma = first.find(','); comma != std::string::npos)
                        first.resize(std::min(first.size(), comma + 1 + (o.FirstInitial ? 1 : 0)));
                add({DupCheckLine::kAuthors, field, first, true, {}});
            } else if (field == 11) {
                std::string text = keyForm(TDBMDataBase::kKeyPeriodicals, Plain(StoredText(v)));
                if (!text.empty())
                    add({DupCheckLine::kField, 11, text, false, {}});
            } else if (field == 7) {
                // All keywords go into a single line, which is met when the stored reference
                // shares any one of them.
                DupCheckLine line{DupCheckLine::kField, 7, "", false, {}};
                const TDBMRepeatingSimpKeyType *list = ListOf(ref, 7);
                for (int i = 0; list && i <= list->GetLastIndex(); ++i)
                    if (const TDBMBasicSimpKeyType *t = list->GetTerm(i);
                        t && t->GetText().GetTextLength() > 0)
                        line.anyOf.push_back(keyForm(TDBMDataBase::kKeyKeywords, Plain(t->GetText())));
                add(line);
            } else if (field == 5) {
                std::string year = YearText(ref);
                if (!year.empty())
                    add({DupCheckLine::kField, 5, year, false, {}});
            }
            return true;
        }
        // Author lists, keywords, periodicals and dates reach the default branch here, so they do
        // not get a second line after the first pass.
        switch (v->GetKind()) {
        case TDBMBaseRefFieldType::kKindRefType:
            add({DupCheckLine::kField, field, std::to_string(ref.GetRefType()), false, {}});
            break;
        case TDBMBaseRefFieldType::kKindString:
            if (std::string text = StoredText(v); !text.empty())
                add({DupCheckLine::kField, field, text, false, {}});
            break;
        case TDBMBaseRefFieldType::kKindFreeText: {
            std::string text = Plain(StoredText(v));
            if (text.empty())
                return field != 3; // an empty title stops the check
            add({DupCheckLine::kField, field, text, false, {}});
            break;
        }
        case TDBMBaseRefFieldType::kKindReprint:
            add({DupCheckLine::kField,
                 field,
                 std::to_string(static_cast<const TDBMReprintType *>(v)->GetStatus()),
                 false,
                 {}});
            break;
        default:
            break;
        }
        return true;
    };
    // The answer can be ignored: only field 3 makes visit stop the check, and it is not among
    // these fields.
    for (int field : kFieldOrder)
        visit(field, true);
    for (int field = 1; field <= CFieldsDupCheckInfo::kFields; ++field)
        if (!visit(field, false))
            return false;
    return true;
}

bool CDupCheckProcess::Matches(const DupCheckLine &line, const TDBMReference &c) const {
    if (line.kind == DupCheckLine::kAuthors) {
        // Both sides are in capitals and the comparison covers just the wanted length, so "SMITH,
        // J" accepts "SMITH, JOHN R"; a stored name shorter than the wanted text fails.
        const std::string want = Upper(line.text);
        // A name is looked for in all three author fields, whichever of them the line came from.
        for (int field : {4, 14, 24}) {
            const TDBMRepeatingSimpKeyType *list = ListOf(c, field);
            for (int i = 0; list && i <= list->GetLastIndex(); ++i)
                if (const TDBMBasicSimpKeyType *t = list->GetTerm(i);
                    t && AuthorCompareForm(*t).compare(0, want.size(), want) == 0)
                    return true;
        }
        return false;
    }
    const TDBMBaseRefFieldType *v = c.GetField(line.field);
    // A stored reference with nothing in a compared field cannot meet that line, so it is never a
    // candidate.
    if (!v || v->IsEmpty())
        return false;
    // Field 5 is judged by year whatever kind its value has; a value that is not a date gives an
    // empty year, which no date line holds.
    switch (line.field == 5 ? TDBMBaseRefFieldType::kKindPubDate : v->GetKind()) {
    case TDBMBaseRefFieldType::kKindPubDate:
        return YearText(c) == line.text;
    case TDBMBaseRefFieldType::kKindJournal:
        return strcasecmp(Plain(StoredText(v)).c_str(), line.text.c_str()) == 0;
    case TDBMBaseRefFieldType::kKindTermList: {
        const TDBMRepeatingSimpKeyType *list = ListOf(c, line.field);
        for (int i = 0; list && i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *t = list->GetTerm(i))
                for (const std::string &k : line.anyOf)
                    if (strcasecmp(Plain(t->GetText()).c_str(), k.c_str()) == 0)
                        return true;
        return false;
    }
    case TDBMBaseRefFieldType::kKindRefType:
        return std::to_string(c.GetRefType()) == line.text;
    case TDBMBaseRefFieldType::kKindReprint:
        return std::to_string(static_cast<const TDBMReprintType *>(v)->GetStatus()) == line.text;
    case TDBMBaseRefFieldType::kKindFreeText:
        // Styled texts are compared by what they read, not by their markup.
        return DupTextsSimilar(line.text, Plain(StoredText(v)), fInfo.Field(line.field).Threshold);
    default:
        // Other texts match when the wanted one occurs anywhere in the stored one, without regard
        // to case: "123" is found in "1234".
        return Upper(Plain(StoredText(v))).find(Upper(Plain(line.text))) != std::string::npos;
    }
}

DupCheckResult CDupCheckProcess::CheckRecord(const TDBMReference &ref) {
    fCandidates.clear();
    std::vector<DupCheckLine> lines;
    if (!BuildStrategy(ref, lines))
        return DupCheckResult::kNotChecked;
    // With no lines the test for all of them would succeed on every stored reference, so this case
    // has to be answered beforehand.
    if (lines.empty())
        return DupCheckResult::kNoDuplicate;
    // Zero stands for a reference that has no record number yet; there is then no stored copy of
    // it to leave out.
    const uint32_t self = ref.GetRecNum().Get();
    auto meets = [&](const TDBMReference &stored) {
        return std::all_of(lines.begin(), lines.end(),
                           [&](const DupCheckLine &l) { return Matches(l, stored); });
    };
    // The indexes name the few references that can match; they are read as they are now, so
    // a check costs the same in a library of any size.
    std::vector<uint32_t> found;
    int code = 0;
    if (fDb && fUseIndexes && IndexCandidates(lines, found, code)) {
        for (uint32_t number : found) {
            if (self != 0 && number == self)
                continue;
            TDBMReference stored;
            TDBMRecNum r(number);
            // One unreadable reference fails the whole check, and the candidates found so far are
            // dropped, so that a partial list is not taken for the full answer.
            if (int rc = fDb->ReadWholeReference(r, stored); rc != 0) {
                fCode = rc;
                fCandidates.clear();
                return DupCheckResult::kFailed;
            }
            if (meets(stored))
                fCandidates.push_back(number);
        }
        return fCandidates.empty() ? DupCheckResult::kNoDuplicate : DupCheckResult::kDuplicate;
    }
    // IndexCandidates also answers false when no index applies; only a code other than zero means
    // that reading failed, and the slower way is not tried then.
    if (code != 0) {
        fCode = code;
        return DupCheckResult::kFailed;
    }
    if ((fCode = LoadCandidates()) != 0) {
        // A load that stopped midway leaves an incomplete set, so it is discarded and the next
        // check starts from nothing.
        ForgetStored();
        return DupCheckResult::kFailed;
    }
    auto test = [&](const std::unique_ptr<TDBMReference> &stored) {
        if (!stored || (self != 0 && stored->GetRecNum().Get() == self) || !meets(*stored))
            return;
        if (!fInBatch) {
            // Kept from an earlier check: a reference that matches is read again, so one
            // changed since then is judged as it is now.
            TDBMReference now;
            TDBMRecNum r(stored->GetRecNum());
            if (fDb->ReadWholeReference(r, now) != 0 || !meets(now))
                return;
        }
        fCandidates.push_back(stored->GetRecNum().Get());
    };
    if (const std::vector<size_t> *some = NarrowCandidates(lines))
        for (size_t i : *some)
            test(fStored[i]);
    else
        for (const auto &stored : fStored)
            test(stored);
    // Kept references stand in the order they were loaded, and one added later may have a lower
    // number; sorting gives the same ascending order as the index path.
    std::sort(fCandidates.begin(), fCandidates.end());
    return fCandidates.empty() ? DupCheckResult::kNoDuplicate : DupCheckResult::kDuplicate;
}

// True means that out lists, in ascending order, the only records worth reading; CheckRecord still
// tests them against all lines. False with code 0 means no index could narrow the search, and
// false with another code is a read failure.
bool CDupCheckProcess::IndexCandidates(const std::vector<DupCheckLine> &lines, std::vector<uint32_t> &out,
                                       int &code) {
    out.clear();
    code = 0;
    // With punctuation ignored a name matches by a form the index does not keep.
    const bool punctuation = fInfo.Field(4).IgnorePunctuation || fInfo.Field(14).IgnorePunctuation ||
                             fInfo.Field(24).IgnorePunctuation;
    TDBMSimpKey *authors = fDb->GetKey(TDBMDataBase::kKeyAllAuthors);
    TDBMSimpKey *years = fDb->GetKey(TDBMDataBase::kKeyYears);
    const DupCheckLine *authorLine = nullptr, *yearLine = nullptr;
    for (const DupCheckLine &line : lines) {
        // One author line is enough to narrow by. Lines for further author fields are left to
        // Matches.
        if (line.kind == DupCheckLine::kAuthors && !line.text.empty() && authors && !punctuation &&
            !authorLine)
            authorLine = &line;
        else if (line.kind == DupCheckLine::kField && line.field == 5 && years && !yearLine)
            yearLine = &line;
    }
    if (!authorLine && !yearLine)
        return false;
    // The bracket stays open until the function returns, so the term lookups and the record lists
    // are read within the same one.
    TDBMReadBracket read(*fDb);
    if ((code = read.BeginResult()) != 0)
        return false;
    auto recordsOf = [&](TDBMSimpKey &key, const std::vector<uint32_t> &terms,
                         std::vector<uint32_t> &records) {
        for (uint32_t term : terms)
            if (int rc = key.GetRecordsOfTermNumber(TDBMRecNum(term), records); rc != 0)
                return rc;
        // A reference with two matching authors is listed under both terms, so repeats are
        // removed; the intersection further down also relies on sorted input.
        std::sort(records.begin(), records.end());
        records.erase(std::unique(records.begin(), records.end()), records.end());
        return 0;
    };
    std::vector<uint32_t> byAuthor, byYear;
    if (authorLine) {
        // The terms that begin with the line's text, as the retrieval's prefix search finds them.
        const int length = static_cast<int>(authorLine->text.size());
        std::vector<uint32_t> terms;
        TDBMString t(authorLine->text);
        if (int rc = authors->CollectTermsBeginning(t, length, terms); rc == kDBMNotSupported) {
            // A blank may sort below the blanks that pad a text, so a term that goes on with one
            // can sort before the text itself: stepping starts at the longest part of the text
            // that ends in, and is followed by, characters other than blanks.
            terms.clear();
            const std::string &text = authorLine->text;
            // The text is not empty, as checked when the line was chosen, so the subtraction
            // cannot wrap. For "Smith, J" k starts at 7 and stops at 5, which gives the head
            // "Smith"; a text of one character is used whole.
            size_t k = text.size() - 1;
            while (k > 1 && (text[k] == ' ' || text[k - 1] == ' '))
                --k;
            const std::string head = text.substr(0, std::max<size_t>(1, k));
            const TDBMString wanted(authorLine->text), start(head);
            TDBMRecNum n;
            t = start;
            for (rc = authors->FindTermTextAtLeast(t, n); rc == 0; rc = authors->FindTermTextGreater(t, n)) {
                // Terms come in index order, so the first that no longer begins with the head ends
                // the walk. In between, only those beginning with the full text are collected.
                if (authors->CompareTermTexts(start, t, static_cast<int>(head.size())) != 0)
                    break;
                if (authors->CompareTermTexts(wanted, t, length) == 0)
                    terms.push_back(n.Get());
            }
        } else if (rc != 0) {
            code = rc;
            return false;
        }
        if ((code = recordsOf(*authors, terms, byAuthor)) != 0)
            return false;
    }
    // A few references by author are read faster than a year's list is gathered.
    constexpr size_t kFewEnough = 32;
    // With 12 references by author the year is not looked up and is left to Matches; with 400, the
    // two lists are intersected.
    if (yearLine && (!authorLine || byAuthor.size() > kFewEnough)) {
        TDBMString t(yearLine->text);
        TDBMRecNum n;
        std::vector<uint32_t> terms;
        // A year the index does not know leaves the list empty, and the check then ends with no
        // duplicate without reading a reference.
        if (years->FindTermTextEqual(t, n) == 0)
            terms.push_back(n.Get());
        if ((code = recordsOf(*years, terms, byYear)) != 0)
            return false;
        if (!authorLine) {
            out = std::move(byYear);
            return true;
        }
        std::set_intersection(byAuthor.begin(), byAuthor.end(), byYear.begin(), byYear.end(),
                              std::back_inserter(out));
        return true;
    }
    out = std::move(byAuthor);
    return true;
}

// The one form in which stored names are both filed and matched. If any of the three author fields
// ignores punctuation, it is removed from all names, because their buckets are shared.
std::string CDupCheckProcess::AuthorCompareForm(const TDBMBasicSimpKeyType &term) const {
    const bool punct = fInfo.Field(4).IgnorePunctuation || fInfo.Field(14).IgnorePunctuation ||
                       fInfo.Field(24).IgnorePunctuation;
    std::string name = Upper(Plain(term.GetText()));
    return punct ? RemoveAuthorPunctuation(name) : name;
}

// Picks the shortest bucket that a line points to: with 40 references under "SM" and 12 under the
// year, the 12 are tested. Null means no line can narrow and all must be tested; the pointer holds
// only while the kept set is unchanged.
const std::vector<size_t> *CDupCheckProcess::NarrowCandidates(const std::vector<DupCheckLine> &lines) {
    const std::vector<size_t> *best = nullptr;
    auto consider = [&](const std::unordered_map<std::string, std::vector<size_t>> &index,
                        const std::string &key) {
        auto it = index.find(key);
        // A key without a bucket is a real answer, namely that nothing can match, and so differs
        // from the null result.
        const std::vector<size_t> *bucket = it == index.end() ? &fNone : &it->second;
        if (!best || bucket->size() < best->size())
            best = bucket;
    };
    // An author text of one character chooses no bucket, since names beginning with it are spread
    // over many.
    for (const DupCheckLine &line : lines) {
        // A name that starts with the line's text starts with its first two characters.
        if (line.kind == DupCheckLine::kAuthors && line.text.size() >= 2)
            consider(fByAuthorLead, Upper(line.text).substr(0, 2));
        else if (line.kind == DupCheckLine::kField && line.field == 5)
            consider(fByYear, line.text);
    }
    return best;
}

// Answers false when cancelled, with the groups found up to then left in the result. Unreadable
// references are counted and the run goes on.
bool CDupCheckProcess::CheckKeyRange(const std::string &startId, const std::string &endId, RangeResult &out,
                                     const std::function<bool(int)> &cancel) {
    out = RangeResult();
    ForgetStored();
    // Each reference is read as its turn comes and its candidates through the indexes, so a
    // run holds one reference at a time whatever the library's size; only checks that no
    // index can narrow keep the whole database (read once, at the first such check).
    std::vector<uint32_t> records;
    // A failed walk counts as one read error. Without a database the list stays empty, so the loop
    // below never reaches the null pointer.
    if (!fDb || CollectRecordNumbers(*fDb, 0, records) != 0)
        ++out.readErrors;
    fInBatch = true;
    // Ends the batch on each way out, a cancel included; otherwise later single checks would go on
    // using the kept set without refreshing it.
    struct BatchEnd {
        CDupCheckProcess &p;
        ~BatchEnd() {
            p.fInBatch = false;
            p.ForgetStored();
        }
    } end{*this};
    std::unordered_set<uint32_t> grouped;
    auto inGroup = [&](uint32_t n) { return grouped.count(n) != 0; };
    for (uint32_t self : records) {
        if (cancel && cancel(out.checked))
            return false;
        // A reference already placed in a group is not checked again, so three references that
        // match one another are reported once, from the lowest in the walk.
        if (inGroup(self))
            continue;
        TDBMReference stored;
        TDBMRecNum rec(self);
        if (fDb->ReadWholeReference(rec, stored) != 0) {
            ++out.readErrors;
            continue;
        }
        // CheckRecord tells the reference from its stored copy by this number; with a zero there,
        // each reference would be found as its own duplicate.
        stored.GetRecNum() = TDBMRecNum(self);
        std::string id;
        if (const TDBMBaseRefFieldType *v = stored.GetField(2))
            v->GetPlainText(id);
        // An empty bound leaves that side open. The identifiers are compared as text without
        // regard to case, so "10" comes before "9".
        if ((!startId.empty() && strcasecmp(id.c_str(), startId.c_str()) < 0) ||
            (!endId.empty() && strcasecmp(id.c_str(), endId.c_str()) > 0))
            continue;
        ++out.checked;
        if (CheckRecord(stored) != DupCheckResult::kDuplicate)
            continue;
        std::vector<uint32_t> group{self};
        // Candidates that belong to an earlier group are left out, so groups never overlap; if
        // only the reference itself remains, no group is reported.
        for (uint32_t n : fCandidates)
            if (!inGroup(n))
                group.push_back(n);
        if (group.size() < 2)
            continue;
        grouped.insert(group.begin(), group.end());
        out.groups.push_back(std::move(group));
    }
    return true;
}

// ---- the import engine's duplicate test ----------------------------------------

namespace {
class ImportDuplicateCheck : public ICapDuplicateCheck {
public:
    explicit ImportDuplicateCheck(const CFieldsDupCheckInfo &info) : fProcess(info) {}
    int Setup(TDBMDataBase *database) override { return fProcess.Setup(database); }
    int CheckRecord(const TDBMReference &ref) override {
        DupCheckResult r = fProcess.CheckRecord(ref);
        // Neither outcome counts as a duplicate: the answer is 0, the same as for a reference
        // without one, and only the line on stderr tells them apart.
        if (r == DupCheckResult::kNotChecked || r == DupCheckResult::kFailed)
            std::fprintf(stderr, "duplicate check: reference %s\n",
                         r == DupCheckResult::kNotChecked ? "not checked (empty title)"
                                                          : "could not be checked");
        return r == DupCheckResult::kDuplicate ? 1 : 0;
    }

private:
    // One process serves all checks made through this object, so references kept for one are still
    // there for the next.
    CDupCheckProcess fProcess;
};
} // namespace

std::unique_ptr<ICapDuplicateCheck> MakeImportDuplicateCheck(const CFieldsDupCheckInfo &info) {
    return std::make_unique<ImportDuplicateCheck>(info);
}

void InstallDuplicateCheck(std::shared_ptr<IDupCheckSettingsStore> store) {
    InstallDupCheckSettingsLoader(std::move(store));
    // The options are fetched when a check is made, not when the factory is installed, so settings
    // loaded in between take effect.
    SetCapDuplicateCheckFactory([] { return MakeImportDuplicateCheck(GetDupCheckFieldInfo()); });
}
