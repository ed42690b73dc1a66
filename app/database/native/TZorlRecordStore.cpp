// Stored reference records of the native database: the record codec, reading, adding,
// changing and deleting references with their term postings, sort entries, word-index hits,
// change-log entries and change events kept in step. A failed add or change is undone so
// the database is left as it was.
//
// Reference record (kind 1; bytes 5.. scrambled on disk):
//   0 4 record number   4 1 kind 1   5 1 field entries n (0..37)
//   6 . n field entries: 1 byte field number, then the value by the field's value kind
//   end 1 zero byte
// Values by kind: 1 type byte; 2, 4, 5 text in internal code + zero; 3 term list (1 byte
// count, then per term a signed 32-bit term number, negated and followed by an attribute
// byte when the attribute is not 0); 6 day, month, year (int16), free text + zero; 8 a
// one-term list; 9 status byte, and for status 3 day, month, year, free text + zero.
#include "database/native/TZorlRecordStore.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

#include "DBMStrHandler.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMEvents.h"
#include "database/native/TDataMover.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlFileTable.h"
#include "database/native/TZorlKeySet.h"
#include "database/native/TZorlRebuildWatcher.h"
#include "database/native/TZorlRefWordIdx.h"
#include "database/native/TZorlSorter.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/TZorlWordIndexer.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlHeaderRecord.h"
#include "database/native/ZorlRecords.h"
#include "kf_engine.h"

namespace {

// True when the text holds a byte below 32 other than a tab or a line feed. Stored texts
// are mostly long plain ones (abstracts): eight bytes at a time are checked for any byte
// below 32 first.
bool HasCodes(std::string_view codes) {
    const char *p = codes.data();
    size_t n = codes.size();
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        // A byte below 32 sets its high bit here (bytes of 128 and above never do).
        if (((x - kOnes * 32) & ~x & kHigh) == 0)
            continue;
        for (int i = 0; i < 8; ++i) {
            const uint8_t c = uint8_t(p[i]);
            if (c < 32 && c != 9 && c != 10)
                return true;
        }
    }
    for (; n > 0; ++p, --n) {
        const uint8_t c = uint8_t(*p);
        if (c < 32 && c != 9 && c != 10)
            return true;
    }
    return false;
}

// The codes without their style codes, into `out`.
void StripCodes(std::string_view codes, std::string &out) {
    out.clear();
    for (size_t i = 0; i < codes.size(); ++i) {
        uint8_t c = uint8_t(codes[i]);
        if (c == 5) {
            ++i;
            continue;
        }
        if (c < 32 && c != 9 && c != 10)
            continue;
        out.push_back(char(c));
    }
}

constexpr uint32_t kAllReferences = 0xFFFFFFFFu;

// True when the reference's ID is stored with it (and so posts it in the all-references group).
bool HasStoredID(const TDBMReference &ref, const TDBMRefDefType *type) {
    const TDBMBaseRefFieldType *v = ref.GetField(TDBMReference::kFieldRefID);
    return v && !v->IsEmpty() && v->GetKind() == TDBMBaseRefFieldType::kKindRefLabel && type &&
           type->HasField(2);
}

// The year term of a publication date, when its field is a date key (false: none).
bool YearTermText(const TDBMBaseRefFieldType &value, const TDBMFieldDefType &field, TDBMString &text) {
    const int16_t year = static_cast<const TDBMPubDateType &>(value).GetDate().GetYear();
    if (!field.GetIsDateKey() || year == TVuzDate::kNoYear)
        return false;
    text = TDBMString(std::to_string(year));
    return true;
}

int TermCount(const TDBMRepeatingSimpKeyType &list) {
    int n = 0;
    for (int i = 0, lastI = list.GetLastIndex(); i <= lastI; ++i)
        if (TDBMBasicSimpKeyType *t = list.GetTerm(i); t && !t->IsEmpty())
            ++n;
    return n;
}

} // namespace

TZorlRecordStore::TZorlRecordStore(TZorlDBContext &database, TZorlFileTable &files, TZorlKeySet &keys,
                                   TZorlSorter &sorter, TZorlWordIndexer &words)
    : fDb(database), fFiles(files), fKeys(keys), fSorter(sorter), fWords(words) {}

// ---- codec ----

int TZorlRecordStore::GetStoredSize(const TDBMReference &ref) {
    int size = 9;
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f) {
        const TDBMBaseRefFieldType *v = ref.GetField(f);
        if (!v)
            continue;
        size += 1;
        switch (v->GetKind()) {
        case TDBMBaseRefFieldType::kKindRefType:
            size += 1;
            break;
        case TDBMBaseRefFieldType::kKindRefLabel:
            size += int(static_cast<const TDBMBasicSimpKeyType *>(v)->GetText().size()) + 1;
            break;
        case TDBMBaseRefFieldType::kKindString:
        case TDBMBaseRefFieldType::kKindFreeText:
            size += int(static_cast<const TDBMStrFieldType *>(v)->GetText().size()) + 1;
            break;
        case TDBMBaseRefFieldType::kKindTermList:
            size += 5 * (static_cast<const TDBMRepeatingSimpKeyType *>(v)->GetLastIndex() + 1) + 1;
            break;
        case TDBMBaseRefFieldType::kKindJournal:
            size += 6;
            break;
        case TDBMBaseRefFieldType::kKindPubDate:
            // Sized from the real free-text part: a long date note must still fit.
            size +=
                4 + int(static_cast<const TDBMPubDateType *>(v)->GetDate().GetOtherInfo().str().size()) + 1;
            break;
        case TDBMBaseRefFieldType::kKindReprint:
            size +=
                1 + 4 +
                int(static_cast<const TDBMReprintType *>(v)->GetRequestDate().GetOtherInfo().str().size()) +
                1;
            break;
        default:
            break;
        }
    }
    return size;
}

namespace {

// Whether a value of kind `value` is stored as a field of kind `field` reads it back:
// the same kind, or any two of the text kinds (4, 5 and 7 share one form).
bool StoresAsKind(int value, int field) {
    auto text = [](int k) { return k == 4 || k == 5 || k == 7; };
    return value == field || (text(value) && text(field));
}

} // namespace

int TZorlRecordStore::SerializeReference(const TDBMReference &ref, char *buffer, unsigned size, int &length) {
    const TDBMRefDefType *type =
        fDb.GetDatabaseDef() ? fDb.GetDatabaseDef()->GetRefType(ref.GetRefType()) : nullptr;
    std::memset(buffer, 0, size);
    uint8_t *const begin = reinterpret_cast<uint8_t *>(buffer);
    uint8_t *at = begin;
    TDataMover out(begin, size);
    out.PutLong(at, ref.GetRecNum().Get());
    out.PutByte(at, kZorlRecReference);
    out.PutByte(at, 0);
    int entries = 0;
    auto putTerm = [&](const TDBMBasicSimpKeyType &t) {
        int attribute = t.GetTermAttribute();
        int32_t number = int32_t(t.GetTermNumber().Get());
        if (attribute >= 1) {
            out.PutLong(at, uint32_t(-number));
            out.PutByte(at, uint8_t(attribute));
        } else {
            out.PutLong(at, uint32_t(number));
        }
    };
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f) {
        const TDBMBaseRefFieldType *v = ref.GetField(f);
        if (!v || v->IsEmpty() || !type || !type->HasField(f))
            continue;
        int kind = v->GetKind();
        if (kind != 1 && kind != 2 && kind != 3 && kind != 4 && kind != 5 && kind != 6 && kind != 8 &&
            kind != 9)
            continue;
        // A field's entry is read back by its definition's kind: a value of another kind
        // (free text in a keyword field) would make the whole reference unreadable.
        if (const TDBMFieldDefType *fd = type->GetField(f); fd && !StoresAsKind(kind, fd->GetValueKind()))
            return kZorlFieldKindMismatch;
        out.PutByte(at, uint8_t(f));
        ++entries;
        switch (kind) {
        case TDBMBaseRefFieldType::kKindRefType:
            out.PutByte(at, uint8_t(static_cast<const TDBMRefTypeFieldType *>(v)->GetRefType()));
            break;
        case TDBMBaseRefFieldType::kKindRefLabel: {
            std::string t = static_cast<const TDBMBasicSimpKeyType *>(v)->GetText();
            out.PutText(at, fDb.GetStrHandler().RTFToCodes(t, 1));
            break;
        }
        case TDBMBaseRefFieldType::kKindString:
        case TDBMBaseRefFieldType::kKindFreeText: {
            std::string t = static_cast<const TDBMStrFieldType *>(v)->GetText();
            out.PutText(at, fDb.GetStrHandler().RTFToCodes(t, 1));
            break;
        }
        case TDBMBaseRefFieldType::kKindTermList: {
            const auto *list = static_cast<const TDBMRepeatingSimpKeyType *>(v);
            uint8_t *countAt = at;
            out.PutByte(at, 0);
            int n = 0;
            for (int i = 0, lastI = list->GetLastIndex(); i <= lastI; ++i) {
                if (TDBMBasicSimpKeyType *t = list->GetTerm(i)) {
                    putTerm(*t);
                    ++n;
                }
            }
            // The count is one byte: a longer list would corrupt the record.
            if (n > 255)
                return kZorlBadReference;
            if (!out.Overflowed())
                *countAt = uint8_t(n);
            break;
        }
        case TDBMBaseRefFieldType::kKindJournal:
            out.PutByte(at, 1);
            putTerm(*static_cast<const TDBMBasicSimpKeyType *>(v));
            break;
        case TDBMBaseRefFieldType::kKindPubDate: {
            const TVuzDate &d = static_cast<const TDBMPubDateType *>(v)->GetDate();
            out.PutByte(at, uint8_t(d.GetDay()));
            out.PutByte(at, uint8_t(d.GetMonth()));
            out.PutShort(at, uint16_t(d.GetYear()));
            out.PutText(at, d.GetOtherInfo().str());
            break;
        }
        case TDBMBaseRefFieldType::kKindReprint: {
            const auto *r = static_cast<const TDBMReprintType *>(v);
            out.PutByte(at, uint8_t(r->GetStatus()));
            if (r->GetStatus() == 3) {
                const TVuzDate &d = r->GetRequestDate();
                out.PutByte(at, uint8_t(d.GetDay()));
                out.PutByte(at, uint8_t(d.GetMonth()));
                out.PutShort(at, uint16_t(d.GetYear()));
                out.PutText(at, d.GetOtherInfo().str());
            }
            break;
        }
        default:
            break;
        }
    }
    if (!out.Overflowed() && size > 5)
        buffer[5] = char(uint8_t(entries));
    length = int(at - begin) + 1;
    if (out.Overflowed() || unsigned(length) > size)
        return kZorlBadReference;
    return 0;
}

int TZorlRecordStore::DeserializeReference(TDBMReference &ref, const char *buffer, int length,
                                           const TDBMRefRequest &request) {
    ref.SetRefType(TDBMDataBase::kGenericType);
    const TDBMRefDefType *type =
        fDb.GetDatabaseDef() ? fDb.GetDatabaseDef()->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    ref.CreateMissingFields(TDBMDataBase::kGenericType, type);
    uint8_t *at = reinterpret_cast<uint8_t *>(const_cast<char *>(buffer));
    TDataMover in(at, size_t(length > 0 ? length : 0));
    // Reading stops at the first overrun: every later value reads as 0 or "".
    auto getByte = [&]() -> uint8_t {
        uint8_t v = 0;
        if (!in.Overflowed())
            in.GetByte(at, v);
        return v;
    };
    auto getShort = [&]() -> int16_t {
        uint16_t v = 0;
        if (!in.Overflowed())
            in.GetShort(at, v);
        return int16_t(v);
    };
    auto getLong = [&]() -> uint32_t {
        uint32_t v = 0;
        if (!in.Overflowed())
            in.GetLong(at, v);
        return v;
    };
    // The texts are read into one buffer that every read reuses, and from there into their
    // fields, so that a text costs at most the one allocation of its field.
    thread_local std::string codes;
    auto getText = [&]() -> const std::string & {
        codes.clear();
        if (!in.Overflowed())
            in.GetText(at, codes);
        if (in.Overflowed())
            codes.clear();
        return codes;
    };
    getLong();
    uint8_t kind = getByte();
    if (in.Overflowed() || kind != kZorlRecReference)
        return kZorlBadReference;
    int rc = 0;
    int entries = getByte();
    auto toStyled = [this](std::string_view from, std::string &out) {
        if (!HasCodes(from))
            out.assign(from);
        else
            fDb.GetStrHandler().CodesToRTF(std::string(from), out);
    };
    // A text as a view into the record, for the fields that copy it once into their own.
    auto getView = [&]() -> std::string_view {
        if (in.Overflowed())
            return {};
        const std::string_view text = in.GetTextView(at);
        return in.Overflowed() ? std::string_view() : text;
    };
    auto readTerm = [&](TDBMBasicSimpKeyType &t) {
        // A negative number says an attribute byte follows; the magnitude is taken unsigned,
        // since a damaged record may hold the one value whose negation overflows.
        uint32_t stored = uint32_t(getLong());
        uint32_t number = stored;
        int attribute = 0;
        if (int32_t(stored) < 0) {
            number = 0u - stored;
            attribute = getByte();
        }
        t.SetTermNumber(number);
        t.SetTermAttribute(attribute);
    };
    for (int e = 0; e < entries && rc == 0 && !in.Overflowed(); ++e) {
        int f = getByte();
        if (in.Overflowed())
            break;
        if (f < 1 || f > TDBMReference::kFieldCount) {
            rc = kZorlBadReference;
            break;
        }
        const TDBMFieldDefType *fd = type ? type->GetField(f) : nullptr;
        if (!fd)
            break; // without a definition the entry cannot be measured
        int want = request.Get(f);
        switch (fd->GetValueKind()) {
        case 1: {
            int t = getByte();
            ref.SetRefType(t);
            if (const TDBMRefDefType *real = fDb.GetDatabaseDef()->GetRefType(t)) {
                type = real;
                ref.CreateMissingFields(t, type);
            }
            break;
        }
        case 2: {
            const std::string_view text = getView();
            auto *label = FieldValueAs<TDBMBasicSimpKeyType, TDBMRefLabelType>(ref.GetField(f));
            if (!label) {
                ref.SetField(f, std::make_unique<TDBMRefLabelType>());
                label = static_cast<TDBMBasicSimpKeyType *>(ref.GetField(f));
            }
            if (want && !text.empty()) {
                toStyled(text, label->GetText());
                label->SetEmpty(0);
                if (fWatcher)
                    fWatcher->CheckReferenceID(*label);
            }
            break;
        }
        case 3: {
            int n = getByte();
            auto *list = FieldValueAs<TDBMRepeatingSimpKeyType>(ref.GetField(f));
            if (!list) {
                ref.SetField(f, std::make_unique<TDBMRepeatingSimpKeyType>());
                list = static_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(f));
            }
            TZorlDBMSimpKey *key = fKeys.Get(fd->GetKeyKind());
            // The list's terms are taken first and their texts asked for after, so that the
            // key's cache fetches the entries of all of them at once.
            thread_local std::vector<std::unique_ptr<TDBMBasicSimpKeyType>> terms;
            terms.clear();
            for (int i = 0; i < n && !in.Overflowed(); ++i) {
                auto term = std::make_unique<TDBMBasicSimpKeyType>();
                readTerm(*term);
                if (i >= want || in.Overflowed())
                    continue;
                if (key)
                    key->PrefetchTerm(term->GetTermNumber().Get());
                terms.push_back(std::move(term));
            }
            for (size_t i = 0; i < terms.size(); ++i) {
                std::unique_ptr<TDBMBasicSimpKeyType> term = std::move(terms[i]);
                if (key && rc == 0) {
                    TDBMRecNum number = term->GetTermNumber();
                    int trc = key->ReadTerm(*term, number);
                    if (trc && fWatcher)
                        fWatcher->CountLostField(*term);
                    else if (trc)
                        rc = trc;
                }
                term->SetEmpty(0);
                list->SetTerm(int(i), std::move(term));
                list->SetEmpty(0);
            }
            terms.clear();
            break;
        }
        case 4:
        case 5: {
            const std::string_view text = getView();
            TDBMBaseRefFieldType *held = ref.GetField(f);
            auto *value = fd->GetValueKind() == TDBMBaseRefFieldType::kKindString
                              ? FieldValueAs<TDBMStrFieldType>(held)
                              : FieldValueAs<TDBMStrFieldType, TDBMFreeTextType>(held);
            if (!value) {
                ref.SetField(f, TDBMBaseRefFieldType::CreateOfKind(fd->GetValueKind()));
                value = dynamic_cast<TDBMStrFieldType *>(ref.GetField(f));
            }
            if (value && want && !text.empty()) {
                if (fReadConversion == 0)
                    toStyled(text, value->GetText());
                else if (fReadConversion == 1)
                    StripCodes(text, value->GetText());
                else
                    value->GetText().assign(text);
                value->SetEmpty(0);
            }
            break;
        }
        case 6: {
            TVuzDate d;
            d.SetDay(int16_t(getByte()));
            d.SetMonth(int16_t(getByte()));
            d.SetYearWithCentury(getShort(), 0);
            d.SetOtherInfo(getText().c_str());
            auto value = std::make_unique<TDBMPubDateType>();
            value->SetDate(d);
            ref.SetField(f, std::move(value));
            break;
        }
        case 8: {
            getByte(); // one term
            auto journal = std::make_unique<TDBMJournalType>();
            readTerm(*journal);
            if (want && !in.Overflowed()) {
                if (TZorlDBMSimpKey *key = fKeys.Get(fd->GetKeyKind())) {
                    TDBMRecNum number = journal->GetTermNumber();
                    int trc = key->ReadTerm(*journal, number);
                    if (trc && fWatcher)
                        fWatcher->CountLostField(*journal);
                    else if (trc && rc == 0)
                        rc = trc;
                }
                journal->SetEmpty(0);
                ref.SetField(f, std::move(journal));
            }
            break;
        }
        case 9: {
            auto value = std::make_unique<TDBMReprintType>();
            value->SetStatus(getByte());
            if (value->GetStatus() == 3) {
                TVuzDate d;
                d.SetDay(int16_t(getByte()));
                d.SetMonth(int16_t(getByte()));
                d.SetYearWithCentury(getShort(), 0);
                d.SetOtherInfo(getText().c_str());
                value->SetRequestDate(d);
            }
            ref.SetField(f, std::move(value));
            break;
        }
        default:
            break;
        }
    }
    return in.Overflowed() ? kZorlBadReference : rc;
}

// ---- keys of a reference ----

int TZorlRecordStore::AddReferenceKeys(TDBMReference &ref) {
    const TDBMRefDefType *type =
        fDb.GetDatabaseDef() ? fDb.GetDatabaseDef()->GetRefType(ref.GetRefType()) : nullptr;
    uint32_t rec = ref.GetRecNum().Get();
    int rc = 0;
    auto findOrAdd = [&](TZorlDBMSimpKey *key, TDBMBasicSimpKeyType &term) -> int {
        int lrc = key->FindTermEqual(term);
        if (lrc == kZorlNoSuchTerm) {
            term.SetEmpty(0);
            lrc = key->AddTerm(term, 0, 0);
            if (lrc == 0 && fTrackCreated)
                fCreatedTerms.push_back({key, term.GetTermNumber().Get()});
        }
        if (lrc == 0)
            lrc = key->AddPostingNumber(term.GetTermNumber(), TDBMRecNum(rec));
        return lrc;
    };
    for (int f = 1; type && f <= TDBMReference::kFieldCount && rc == 0; ++f) {
        TDBMBaseRefFieldType *v = ref.GetField(f);
        const TDBMFieldDefType *fd = type->GetField(f);
        if (!v || v->IsEmpty() || !fd)
            continue;
        switch (v->GetKind()) {
        case TDBMBaseRefFieldType::kKindRefLabel: {
            auto *label = static_cast<TDBMBasicSimpKeyType *>(v);
            TZorlDBMRefIDSimpKeyHelper *helper = &fKeys.RefIDHelper();
            helper->NormaliseIDText(label->GetText());
            if (helper->DropReservation(label->GetText()) == 0 && fTrackCreated)
                fDroppedReservations.push_back(label->GetText());
            TDBMRecNum number;
            rc = helper->AddTermText(label->GetText(), number, 0, int(rec));
            break;
        }
        case TDBMBaseRefFieldType::kKindTermList: {
            auto *list = static_cast<TDBMRepeatingSimpKeyType *>(v);
            TZorlDBMSimpKey *key = fKeys.Get(fd->GetKeyKind());
            if (!key)
                break;
            // A term given twice is indexed once: the later copies go. A term is a copy when
            // its key form (the first kCompareBytes) is that of an earlier term kept, taken
            // after that term's lookup, which may have given it the stored text; the kept
            // forms are held in a set, so a list of n terms costs n look-ups, not n * n
            // comparisons.
            const bool dropRepeats = !fd->GetIsAuthorField();
            constexpr size_t kCompareBytes = TZorlDBMSimpKey::kKeyFormLength;
            std::unordered_set<std::string> keptForms;
            auto comparedPart = [](std::string form) {
                if (form.size() > kCompareBytes)
                    form.resize(kCompareBytes);
                return form;
            };
            for (int i = 0, lastI = list->GetLastIndex(); i <= lastI && rc == 0; ++i) {
                TDBMBasicSimpKeyType *term = list->GetTerm(i);
                if (!term)
                    continue;
                if (term->IsEmpty() || term->GetText().empty() ||
                    (dropRepeats && !keptForms.empty() &&
                     keptForms.count(comparedPart(key->TermCompareForm(term->GetText()))))) {
                    list->SetTerm(i, nullptr);
                    continue;
                }
                int lrc = findOrAdd(key, *term);
                if (lrc == kZorlEmptyText) {
                    // Only blanks or style codes: nothing to index.
                    list->SetTerm(i, nullptr);
                    continue;
                }
                if (lrc) {
                    rc = lrc;
                    break;
                }
                if (dropRepeats)
                    keptForms.insert(comparedPart(key->TermCompareForm(term->GetText())));
            }
            break;
        }
        case TDBMBaseRefFieldType::kKindPubDate: {
            TDBMString text;
            if (!YearTermText(*v, *fd, text))
                break;
            TDBMRecNum number;
            rc = fKeys.Years().FindTermTextEqual(text, number);
            if (rc == kZorlNoSuchTerm) {
                rc = fKeys.Years().AddTermText(text, number, 0, 0);
                if (rc == 0 && fTrackCreated)
                    fCreatedTerms.push_back({&fKeys.Years(), number.Get()});
            }
            if (rc == 0)
                rc = fKeys.Years().AddPostingNumber(number, TDBMRecNum(rec));
            break;
        }
        case TDBMBaseRefFieldType::kKindJournal: {
            TZorlDBMSimpKey *key = fKeys.Get(fd->GetKeyKind());
            if (!key)
                break;
            auto *journal = static_cast<TDBMBasicSimpKeyType *>(v);
            rc = findOrAdd(key, *journal);
            if (rc == kZorlEmptyText) {
                journal->SetEmpty(1);
                rc = 0;
            }
            break;
        }
        default:
            break;
        }
    }
    // Every reference is in the all-references group, so record-number order (and every walk
    // built on it) sees references that have no ID as well.
    if (rc == 0 && !HasStoredID(ref, type))
        rc = fKeys.RefIDHelper().AddPostingNumber(TDBMRecNum(kAllReferences), TDBMRecNum(rec));
    if (rc == 0)
        rc = fSorter.AddSortEntry(ref);
    if (rc == 0)
        rc = fSorter.AddQuickSortEntry(ref);
    return rc;
}

int TZorlRecordStore::RemoveReferenceKeys(TDBMReference &ref, bool tolerant) {
    int rc = fSorter.DeleteSortEntry(ref);
    if (rc == 0 || tolerant)
        fSorter.DeleteQuickSortEntry(ref);
    if (tolerant)
        rc = 0;
    uint32_t rec = ref.GetRecNum().Get();
    const TDBMRefDefType *type =
        fDb.GetDatabaseDef() ? fDb.GetDatabaseDef()->GetRefType(ref.GetRefType()) : nullptr;
    if (!HasStoredID(ref, type)) {
        int prc = fKeys.RefIDHelper().RemovePostingNumber(TDBMRecNum(kAllReferences), TDBMRecNum(rec));
        if (!tolerant && rc == 0)
            rc = prc;
    }
    const TDBMRefDefType *generic =
        fDb.GetDatabaseDef() ? fDb.GetDatabaseDef()->GetRefType(TDBMDataBase::kGenericType) : nullptr;
    for (int f = 1; f <= TDBMReference::kFieldCount && rc == 0; ++f) {
        TDBMBaseRefFieldType *v = ref.GetField(f);
        const TDBMFieldDefType *fd = type ? type->GetField(f) : nullptr;
        if (!fd && generic)
            fd = generic->GetField(f);
        if (!v || v->IsEmpty() || !fd)
            continue;
        switch (v->GetKind()) {
        case TDBMBaseRefFieldType::kKindRefLabel:
            // Never another reference's ID (a failed add may carry an ID that is taken).
            fKeys.RefIDHelper().DeleteIDOf(static_cast<TDBMBasicSimpKeyType *>(v)->GetText(), rec);
            break;
        case TDBMBaseRefFieldType::kKindTermList: {
            auto *list = static_cast<TDBMRepeatingSimpKeyType *>(v);
            TZorlDBMSimpKey *key = fKeys.Get(fd->GetKeyKind());
            for (int i = 0, lastI = list->GetLastIndex(); key && i <= lastI && rc == 0; ++i)
                if (TDBMBasicSimpKeyType *t = list->GetTerm(i);
                    t && !t->IsEmpty() && t->GetTermNumber().Get())
                    rc = key->RemovePostingNumber(t->GetTermNumber(), TDBMRecNum(rec));
            break;
        }
        case TDBMBaseRefFieldType::kKindPubDate: {
            TDBMString text;
            if (!YearTermText(*v, *fd, text))
                break;
            TDBMRecNum number;
            int lrc = fKeys.Years().FindTermTextEqual(text, number);
            if (lrc == 0)
                lrc = fKeys.Years().RemovePostingNumber(number, TDBMRecNum(rec));
            if (!tolerant)
                rc = lrc;
            break;
        }
        case TDBMBaseRefFieldType::kKindJournal: {
            auto *journal = static_cast<TDBMBasicSimpKeyType *>(v);
            if (TZorlDBMSimpKey *key = fKeys.Get(fd->GetKeyKind()); key && journal->GetTermNumber().Get())
                rc = key->RemovePostingNumber(journal->GetTermNumber(), TDBMRecNum(rec));
            break;
        }
        default:
            break;
        }
        if (tolerant)
            rc = 0;
    }
    return rc;
}

// Takes back what a failed AddReferenceKeys and IndexReference did for `ref`: its entries,
// the terms it created and the reservations it dropped.
void TZorlRecordStore::UndoAddedKeys(TDBMReference &ref) {
    RemoveReferenceKeys(ref, true);
    if (fWords.Index())
        fWords.Index()->UnindexReference(ref);
    for (auto it = fCreatedTerms.rbegin(); it != fCreatedTerms.rend(); ++it)
        it->key->DeleteTermNumber(TDBMRecNum(it->number));
    for (const std::string &id : fDroppedReservations)
        fKeys.RefIDHelper().ReserveID(TDBMString(id));
    fCreatedTerms.clear();
    fDroppedReservations.clear();
}

namespace {

// A term list longer than its one-byte count cannot be stored.
int CheckStorable(const TDBMReference &ref) {
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f) {
        const TDBMBaseRefFieldType *v = ref.GetField(f);
        if (v && v->GetKind() == TDBMBaseRefFieldType::kKindTermList &&
            TermCount(*static_cast<const TDBMRepeatingSimpKeyType *>(v)) > 255)
            return kZorlBadReference;
    }
    return 0;
}

} // namespace

// ---- operations ----

int TZorlRecordStore::ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request,
                                    int quick, int quickConversion) {
    int rc = 0;
    fDb.GetTransactionHandler()->BeginRead(&rc);
    if (rc)
        return rc;
    ZorlUseEngine();
    fReadConversion = quick ? quickConversion : 0;
    ref.PrepareForRead(request, quick);
    int length = 0;
    if (ReadDataRecord(fFiles.GetFileNumber(TZorlFileTable::kSeqIndex),
                       fFiles.GetFileNumber(TZorlFileTable::kDataFile), rec.Get(), fFiles.RecordBuffer(),
                       fFiles.RecordBufferSize(), length) != 0)
        rc = kZorlRecordNotFound;
    else
        rc = DeserializeReference(ref, fFiles.RecordBuffer(), length, request);
    ref.GetRecNum() = rec;
    fReadConversion = 0;
    fDb.GetTransactionHandler()->EndRead(&rc);
    return rc;
}

int TZorlRecordStore::ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) {
    TDBMRefRequest request;
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f)
        request.Set(f, 255);
    return ReadReference(rec, ref, request, 0);
}

// Writes the reference's record over its number from the record buffer (made large enough
// before).
int TZorlRecordStore::WriteRecord(const TDBMReference &ref) {
    int length = 0;
    int rc = SerializeReference(ref, fFiles.RecordBuffer(), unsigned(fFiles.RecordBufferSize()), length);
    if (rc == 0)
        rc = WriteDataRecord(fFiles.GetFileNumber(TZorlFileTable::kSeqIndex),
                             fFiles.GetFileNumber(TZorlFileTable::kDataFile), fFiles.RecordBuffer(),
                             ref.GetRecNum().Get(), length);
    return rc;
}

// Adds the reference's keys and word-index hits and writes its record, noting the terms it
// creates and the reservations it drops for UndoAddedKeys.
int TZorlRecordStore::StoreWithKeys(TDBMReference &ref) {
    fCreatedTerms.clear();
    fDroppedReservations.clear();
    fTrackCreated = true;
    int rc = AddReferenceKeys(ref);
    if (rc == 0 && fWords.Index())
        rc = fWords.Index()->IndexReference(ref);
    if (rc == 0)
        rc = WriteRecord(ref);
    fTrackCreated = false;
    return rc;
}

// Before a reference is written: the positions are forgotten, and the write needs room and
// a reference that can be stored.
int TZorlRecordStore::CheckWritable(const TDBMReference &ref) {
    fDb.InvalidateCursor();
    if (!fFiles.HasWriteRoom())
        return kZorlNoWriteRoom;
    return CheckStorable(ref);
}

template <class Write> int TZorlRecordStore::WriteBracketed(const TDBMReference &ref, Write write) {
    if (int rc = CheckWritable(ref))
        return rc;
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kWrite, rc);
    if (rc)
        return rc;
    ZorlUseEngine();
    rc = write();
    bracket.End(rc);
    return rc;
}

int TZorlRecordStore::AddReference(TDBMRecNum &recOut, TDBMReference &ref) {
    int rc = WriteBracketed(ref, [&] { return AddInBracket(recOut, ref); });
    if (rc == 0)
        if (CDatabaseEventSource *events = GetDatabaseEventSource())
            events->NotifyReferenceAdded(fDb.GetModelDatabase(), &ref);
    return rc;
}

int TZorlRecordStore::AddInBracket(TDBMRecNum &recOut, TDBMReference &ref) {
    if (EnsureBuffer(fFiles.RecordBuffer(), fFiles.RecordBufferSize(), GetStoredSize(ref)))
        return kZorlNoBuffer;
    uint32_t number = 0;
    int rc = AddSerialRecord(fFiles.GetFileNumber(TZorlFileTable::kSeqIndex),
                             fFiles.GetFileNumber(TZorlFileTable::kDataFile), number, kZorlRecReference);
    rc = DBMEngineResult(rc);
    bool placed = rc == 0 || rc == kZorlRecNumTooLarge;
    if (rc == 0) {
        recOut = number;
        ref.GetRecNum() = number;
        rc = StoreWithKeys(ref);
        if (rc) {
            // A refused write is taken back with the whole bracket when it ends.
            if (!fDb.WriteRefused())
                UndoAddedKeys(ref);
            ref.GetRecNum() = 0;
            recOut = 0;
        }
    }
    if (rc && placed && number && !fDb.WriteRefused())
        DeleteDataRecord(fFiles.GetFileNumber(TZorlFileTable::kSeqIndex),
                         fFiles.GetFileNumber(TZorlFileTable::kDataFile), number);
    if (rc == 0)
        fDb.GetChangeLogMgr()->AddRecordChange(number, TDBMChangeLogType::kAdded, 0);
    return rc;
}

int TZorlRecordStore::ReplaceStoredReference(TDBMReference &old, TDBMReference &changed) {
    return WriteBracketed(changed, [&] { return ReplaceInBracket(old, changed); });
}

int TZorlRecordStore::ReplaceInBracket(TDBMReference &old, TDBMReference &changed) {
    int rc = RemoveReferenceKeys(old);
    if (rc == 0 && fWords.Index())
        rc = fWords.Index()->UnindexReference(old);
    if (rc == 0 && EnsureBuffer(fFiles.RecordBuffer(), fFiles.RecordBufferSize(), GetStoredSize(changed))) {
        // Nothing of the changed reference was written yet: put the old entries back.
        rc = kZorlNoBuffer;
    }
    if (rc == 0) {
        rc = StoreWithKeys(changed);
        if (rc && !fDb.WriteRefused())
            UndoAddedKeys(changed);
    }
    if (rc && !fDb.WriteRefused()) {
        // Back to the stored reference as it was: its entries, its words and its record.
        RemoveReferenceKeys(old, true);
        if (fWords.Index())
            fWords.Index()->UnindexReference(old);
        AddReferenceKeys(old);
        if (fWords.Index())
            fWords.Index()->IndexReference(old);
        if (EnsureBuffer(fFiles.RecordBuffer(), fFiles.RecordBufferSize(), GetStoredSize(old)) == 0)
            WriteRecord(old);
    }
    if (rc == 0)
        fDb.GetChangeLogMgr()->AddRecordChange(changed.GetRecNum().Get(), TDBMChangeLogType::kUpdated, 0);
    return rc;
}

int TZorlRecordStore::UpdateReference(TDBMReference &ref) {
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kWrite, rc);
    if (rc)
        return rc;
    TDBMReference old;
    TDBMRecNum rec = ref.GetRecNum();
    rc = ReadWholeReference(rec, old);
    if (rc == 0)
        rc = ReplaceStoredReference(old, ref);
    bracket.End(rc);
    if (rc == 0)
        if (CDatabaseEventSource *events = GetDatabaseEventSource())
            events->NotifyReferenceUpdated(fDb.GetModelDatabase(), &old, &ref);
    return rc;
}

int TZorlRecordStore::DeleteReference(TDBMRecNum &rec) {
    fDb.InvalidateCursor();
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kWrite, rc);
    if (rc)
        return rc;
    TDBMReference stored;
    rc = ReadWholeReference(rec, stored);
    if (rc == 0)
        rc = RemoveReferenceKeys(stored);
    if (rc == 0 && fWords.Index())
        rc = fWords.Index()->UnindexReference(stored);
    if (rc == 0) {
        ZorlUseEngine();
        rc = DeleteDataRecord(fFiles.GetFileNumber(TZorlFileTable::kSeqIndex),
                              fFiles.GetFileNumber(TZorlFileTable::kDataFile), rec.Get());
    }
    fDb.GetChangeLogMgr()->AddRecordChange(rec.Get(), TDBMChangeLogType::kDeleted, 0);
    bracket.End(rc);
    if (rc == 0)
        if (CDatabaseEventSource *events = GetDatabaseEventSource())
            events->NotifyReferenceDeleted(fDb.GetModelDatabase(), &stored);
    return rc;
}

int TZorlRecordStore::UpdateReferenceForTerm(TDBMReference &ref, const TDBMBasicSimpKeyType &oldTerm,
                                             int keyKind) {
    int rc = 0;
    fDb.GetTransactionHandler()->BeginWrite(&rc);
    if (rc)
        return rc;
    TDBMReference stored;
    TDBMRecNum rec = ref.GetRecNum();
    rc = ReadWholeReference(rec, stored);
    if (rc == 0) {
        ZorlUseEngine();
        bool found = fSorter.HasSortEntry(stored);
        int fields[3] = {};
        if (keyKind == 2)
            fields[0] = 7;
        else if (keyKind == 3)
            fields[0] = 11;
        else if (keyKind == 8)
            fields[0] = 4, fields[1] = 14, fields[2] = 24;
        int sortField = 0;
        for (int i = 0; !found && i < 3 && !sortField && fields[i]; ++i)
            for (int p = 0; p < 3; ++p)
                if (fDb.Header().sortOrder[2 * p] == fields[i])
                    sortField = fields[i];
        if (!found && sortField) {
            TDBMBaseRefFieldType *v = stored.GetField(sortField);
            std::unique_ptr<TDBMBaseRefFieldType> kept = v ? v->Clone() : nullptr;
            if (auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(v)) {
                list->SetTerm(0, std::make_unique<TDBMBasicSimpKeyType>(oldTerm.GetText()));
            } else if (auto *journal = dynamic_cast<TDBMBasicSimpKeyType *>(v)) {
                journal->SetText(oldTerm.GetText());
            }
            int drc = fSorter.DeleteSortEntry(stored);
            stored.SetField(sortField, std::move(kept));
            if (drc == 0)
                fSorter.AddSortEntry(stored);
        }
        rc = ReplaceStoredReference(stored, ref);
    }
    fDb.GetTransactionHandler()->EndWrite(&rc);
    return rc;
}
