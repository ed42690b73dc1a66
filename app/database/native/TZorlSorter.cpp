// Sort order of the native database: Canon sort keys and QuickSort entries, list lines and
// sort-key texts, record counts and positions in sort and record-number order, and the
// rebuild of the Canon member.
//
// Canon key (255 bytes, position = record number): up to three 234-byte segments, each
// appended at the first zero byte of what was built, then the record number big-endian at
// the first zero byte (at byte 251 at the latest, so every entry keeps it), blanks to 255.
// QuickSort entry (255 bytes, position = record number):
//   0 4 record number LE   4 4 first author term   8 1 its attribute   9 2 year (int16)
//   11 4 first keyword term   15 1 attribute   16 4 journal term   20 1 attribute
//   21 234 reference ID (display form, internal code, blank padded)
#include "database/native/TZorlSorter.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "CLanguageSort.h"
#include "DBMStrHandler.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlKeySet.h"
#include "database/native/TZorlReferenceSource.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlHeaderRecord.h"
#include "database/native/ZorlRecords.h"
#include "kf_engine.h"
#include "kf_header.h"

namespace {

constexpr int kSegment = 234;
constexpr int kCanonKey = 255;
// RefSet keys are eight bytes, a term number and a record number, both big-endian. The walks in
// record-number order read the entries under this term number; as the highest value it sorts after
// all other term numbers.
constexpr uint32_t kAllRefs = 0xFFFFFFFFu;

// The sort key drops code 6 as well; a term key keeps it.
bool IsStripped(uint8_t c) {
    return c == 6 || IsKeyStyleCode(c);
}

} // namespace

// Removes style codes: a font switch (5 n, n not 1) with its number, and every style byte
// that does not follow a code 5.
static std::string StripStyleCodes(const std::string &s) {
    // The first pass removes font switches as pairs, so a font number is not taken for text: the
    // bytes 5 3 'A' become 'A', while 5 1 'A' goes on to the second pass whole.
    std::string a;
    for (size_t i = 0; i < s.size(); ++i) {
        // A 5 at the very end has no number and is dropped too; the extra step then just ends the
        // loop.
        if (uint8_t(s[i]) == 5 && !(i + 1 < s.size() && uint8_t(s[i + 1]) == 1)) {
            ++i;
            continue;
        }
        a.push_back(s[i]);
    }
    std::string b;
    for (size_t i = 0; i < a.size(); ++i) {
        // The byte before is looked up in `a`, the input of this pass, so a byte that follows a 5
        // stays even if that 5 itself was dropped.
        if (IsStripped(uint8_t(a[i])) && !(i > 0 && uint8_t(a[i - 1]) == 5))
            continue;
        b.push_back(a[i]);
    }
    return b;
}

void TZorlSorter::ForgetCursor() {
    // -1 marks the cursor as empty, so the next SeekSortPosition counts from the first entry. The
    // state of a GetFirstRecNum walk is kept, because it resumes from a key and not from a
    // position.
    fCursorPos = -1;
    // The term lists' positions may have moved as well.
    fKeys.DropCursors();
}

TZorlSorter::TZorlSorter(TZorlDBContext &database, const TZorlFileTable &files, TZorlKeySet &keys,
                         TZorlReferenceSource &references)
    : fDb(database), fFiles(files), fKeys(keys), fReferences(references) {}

// ---- sort keys ----

int TZorlSorter::BuildSortKey(const TDBMReference &ref, int forListLine) {
    // The stored key follows the order in the database header, a list line the order last given to
    // ApplySortOrder. The result is left in fKeyBuffer, which the next call overwrites; the answer
    // is the length up to and including the record number.
    const int32_t *order = forListLine ? fViewSpec : fDb.Header().sortOrder;
    // The end of what was built is found by looking for the first zero byte, so the buffer must
    // start out zeroed.
    std::memset(fKeyBuffer, 0, sizeof fKeyBuffer);
    TZorlDBMRefIDSimpKeyHelper *helper = (&fKeys.RefIDHelper());
    for (int p = 0; p < 3; ++p) {
        // The order is three pairs of field number and direction, where a direction of 0 means
        // descending. Field 0 adds no segment, but a field without a value does, because the
        // terminator below is still appended.
        int field = order[2 * p];
        bool ascending = order[2 * p + 1] != 0;
        std::string text;
        const TDBMBaseRefFieldType *v = field >= 1 && field <= 37 ? ref.GetField(field) : nullptr;
        if (field == 0)
            continue;
        if (v && !v->IsEmpty()) {
            switch (v->GetKind()) {
            case TDBMBaseRefFieldType::kKindRefType: {
                int t = static_cast<const TDBMRefTypeFieldType *>(v)->GetRefType();
                // The stored key sorts by the type's number, so renaming a type leaves Canon
                // valid; a list line sorts by the label.
                if (!forListLine) {
                    text.push_back(char(uint8_t(t)));
                } else if (const TDBMRefDefType *def = fDb.GetDatabaseDef()->GetRefType(t)) {
                    text = def->GetLabel().substr(0, 256);
                }
                break;
            }
            case TDBMBaseRefFieldType::kKindRefLabel: {
                TDBMString id = static_cast<const TDBMBasicSimpKeyType *>(v)->GetText();
                helper->NormaliseText(id);
                text = helper->ToCodes(id);
                break;
            }
            case TDBMBaseRefFieldType::kKindTermList: {
                const auto *list = static_cast<const TDBMRepeatingSimpKeyType *>(v);
                // The first term with text decides, and empty ones before it are skipped. Any term
                // list goes through the author conversion here, whichever field it comes from.
                for (int i = 0, lastI = list->GetLastIndex(); i <= lastI; ++i) {
                    const TDBMBasicSimpKeyType *t = list->GetTerm(i);
                    if (t && !t->IsEmpty() && !t->GetText().empty()) {
                        text = fKeys.Authors().ToCodes(t->GetText());
                        fKeys.Authors().ApplyNormalForm(text);
                        break;
                    }
                }
                break;
            }
            case TDBMBaseRefFieldType::kKindString:
            case TDBMBaseRefFieldType::kKindFreeText: {
                std::string t = static_cast<const TDBMStrFieldType *>(v)->GetText();
                text = StripStyleCodes(fDb.GetStrHandler().RTFToCodes(t, 1));
                break;
            }
            case TDBMBaseRefFieldType::kKindPubDate: {
                int16_t year = static_cast<const TDBMPubDateType *>(v)->GetDate().GetYear();
                // A date without a year leaves the text empty instead of sorting by the
                // placeholder value.
                if (year != TVuzDate::kNoYear) {
                    text = std::to_string(year);
                    fKeys.Years().ApplyNormalForm(text);
                }
                break;
            }
            case TDBMBaseRefFieldType::kKindJournal: {
                std::string t = static_cast<const TDBMBasicSimpKeyType *>(v)->GetText();
                text = fDb.GetStrHandler().RTFToCodes(t, 1);
                break;
            }
            case TDBMBaseRefFieldType::kKindReprint: {
                const auto *r = static_cast<const TDBMReprintType *>(v);
                text.push_back(char(uint8_t(r->GetStatus())));
                // With status 3 the request date follows, padded with blanks so that it compares
                // as text: 9 March 2004 gives "2004 3 9", which sorts before "20041231" because a
                // blank is lower than '1'.
                if (r->GetStatus() == 3) {
                    char date[64];
                    const TVuzDate &d = r->GetRequestDate();
                    std::snprintf(date, sizeof date, "%4d%2d%2d", d.GetYear(), d.GetMonth(), d.GetDay());
                    text += date;
                }
                break;
            }
            default:
                break;
            }
        }
        if (text.size() > 256)
            text.resize(256);
        // MakeSortKey rewrites the text in place. At most 256 bytes go in and 1024 are allowed, so
        // the key may grow fourfold.
        char segment[1100] = {};
        std::memcpy(segment, text.data(), text.size());
        MakeSortKey(segment, 1024, fDb.Header());
        size_t len = strnlen(segment, 1024);
        // The terminator 1 makes a short value sort before a longer one that begins with it: "AB"
        // 1 is below "ABC". A key of 234 bytes or more fills its segment and gets none.
        if (len <= 233)
            segment[len++] = 1;
        if (fDb.Header().setting1 == 2 && len <= 233)
            segment[len++] = 1;
        // Descending order mirrors the bytes: 'A' (65) becomes 191 and 'B' (66) becomes 190.
        // Subtracting from 256 maps 1..255 onto 1..255, so no zero byte arises that would cut the
        // segment short.
        if (!ascending)
            for (int i = 0; i < kSegment && segment[i]; ++i)
                segment[i] = char(uint8_t(256 - uint8_t(segment[i])));
        size_t at = strnlen(reinterpret_cast<char *>(fKeyBuffer), 702);
        size_t n = strnlen(segment, kSegment);
        if (at + n > 702)
            n = 702 - at;
        std::memcpy(fKeyBuffer + at, segment, n);
    }
    // The record number goes right behind the segments, or over their tail if they are too long.
    // Two full segments take 468 bytes, so in a Canon key it lands at 251..254. It keeps the keys
    // of references with equal sort fields distinct.
    size_t at = strnlen(reinterpret_cast<char *>(fKeyBuffer), 702);
    size_t limit = forListLine ? 698 : size_t(kCanonKey - 4);
    if (at > limit)
        at = limit;
    KfPutBE32(fKeyBuffer + at, ref.GetRecNum().Get());
    at += 4;
    if (!forListLine)
        for (size_t i = at; i < 256; ++i)
            fKeyBuffer[i] = ' ';
    return int(at);
}

bool TZorlSorter::HasSortEntry(const TDBMReference &ref) {
    // The whole key is built anew from `ref`, so an entry is found only if the sort fields still
    // have the values it was added with. No bracket is opened here; fKeyBuffer is overwritten.
    ZorlUseEngine();
    BuildSortKey(ref, 0);
    return KfGetEqualKey(fFiles.GetFileNumber(TZorlFileTable::kCanon), fKeyBuffer) != 0;
}

// Adds the reference's Canon entry, or deletes it.
int TZorlSorter::EditSortEntry(const TDBMReference &ref, bool add) {
    // Deleting also rebuilds the key from `ref`. For a changed reference the old entry must
    // therefore be deleted with the old field values, and the new one added with the new values.
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kWrite, rc);
    if (rc)
        return rc;
    ZorlUseEngine();
    BuildSortKey(ref, 0);
    const int file = fFiles.GetFileNumber(TZorlFileTable::kCanon);
    const uint32_t rec = ref.GetRecNum().Get();
    if (add ? KfAddKey(file, fKeyBuffer, rec, 0) != 0 : KfDeleteKeyAt(file, fKeyBuffer, rec) != 0)
        rc = add ? kZorlSortAddFailed : kZorlSortDeleteFailed;
    bracket.End(rc);
    return rc;
}

int TZorlSorter::AddQuickSortEntry(const TDBMReference &ref) {
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kWrite, rc);
    if (rc)
        return rc;
    ZorlUseEngine();
    // Fields the reference lacks stay zero. GetListLine relies on this: term number 0 means that
    // there is no term to look up.
    uint8_t entry[256] = {};
    uint32_t rec = ref.GetRecNum().Get();
    KfPut32(entry, rec);
    auto firstTerm = [&](int field, uint8_t *at) {
        // An absent field gives a null list, whose last index counts as -1, so the four number
        // bytes and the attribute stay zero.
        const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(field));
        for (int i = 0, lastI = (list ? list->GetLastIndex() : -1); list && i <= lastI; ++i) {
            const TDBMBasicSimpKeyType *t = list->GetTerm(i);
            if (t && !t->IsEmpty()) {
                KfPut32(at, t->GetTermNumber().Get());
                at[4] = uint8_t(t->GetTermAttribute());
                return;
            }
        }
    };
    firstTerm(4, entry + 4);
    if (const auto *date =
            dynamic_cast<const TDBMPubDateType *>(ref.GetField(TDBMReference::kFieldPrimaryDate));
        date && !date->IsEmpty()) {
        // The year is stored as 16 bits and read back as signed in GetListLine, so a negative year
        // survives: -50 is stored as 0xFFCE.
        uint16_t y = uint16_t(date->GetDate().GetYear());
        KfPut16(entry + 9, y);
    }
    firstTerm(7, entry + 11);
    if (const auto *journal =
            dynamic_cast<const TDBMBasicSimpKeyType *>(ref.GetField(TDBMReference::kFieldPeriodical));
        journal && !journal->IsEmpty()) {
        KfPut32(entry + 16, journal->GetTermNumber().Get());
        entry[20] = uint8_t(journal->GetTermAttribute());
    }
    std::string id;
    if (const auto *label =
            dynamic_cast<const TDBMBasicSimpKeyType *>(ref.GetField(TDBMReference::kFieldRefID));
        label && !label->IsEmpty()) {
        TDBMString text = label->GetText();
        (&fKeys.RefIDHelper())->NormaliseIDText(text);
        id = (&fKeys.RefIDHelper())->ToCodes(text);
    }
    // An ID that does not fit is refused with a code rather than cut, and no entry is written for
    // the reference.
    if (id.size() > size_t(kSegment)) {
        rc = kZorlQuickSortTooLong;
    } else {
        std::memset(entry + 21, ' ', kSegment);
        std::memcpy(entry + 21, id.data(), id.size());
        int add = KfAddKey(fFiles.GetFileNumber(TZorlFileTable::kQuickSort), entry, rec, 0);
        if (add)
            rc = DBMEngineResult(add);
    }
    bracket.End(rc);
    return rc;
}

int TZorlSorter::DeleteQuickSortEntry(const TDBMReference &ref) {
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kWrite, rc);
    if (rc)
        return rc;
    ZorlUseEngine();
    // With zeros behind the record number the probe is the lowest key this record can have, so the
    // first key at or above it is the record's entry if there is one. The other fields need not be
    // known.
    uint8_t probe[256] = {}, found[256] = {};
    KfPut32(probe, ref.GetRecNum().Get());
    // The four bytes must be compared because the search runs on into another record's entry when
    // this one has none. The number is little-endian, so neighbours are not in numeric order: 256
    // (00 01 00 00) sorts before 1 (01 00 00 00).
    if (KfGetKeyGreaterOrEqual(fFiles.GetFileNumber(TZorlFileTable::kQuickSort), probe, found) &&
        std::memcmp(found, probe, 4) == 0)
        KfDeleteKey(fFiles.GetFileNumber(TZorlFileTable::kQuickSort), found);
    bracket.End(rc);
    // A reference that had no entry is not an error.
    return 0;
}

bool TZorlSorter::LoadQuickSortEntry(uint32_t recNum) {
    // The caller must hold a bracket. fQuickEntry may be overwritten even when the answer is
    // false, then with another record's entry, so it may be used only after true.
    ZorlUseEngine();
    uint8_t probe[256] = {};
    KfPut32(probe, recNum);
    if (!KfGetKeyGreaterOrEqual(fFiles.GetFileNumber(TZorlFileTable::kQuickSort), probe, fQuickEntry))
        return false;
    return KfGet32(fQuickEntry) == recNum;
}

// ---- view order and list lines ----

void TZorlSorter::ApplySortOrder(const int32_t *order) {
    // A null order clears the view: all three fields become 0, and the list lines then have three
    // constant columns.
    fViewRequest = TDBMRefRequest();
    fSlowLines = false;
    for (int i = 0; i < 6; ++i)
        fViewSpec[i] = order ? order[i] : 0;
    for (int p = 0; p < 3; ++p) {
        int field = fViewSpec[2 * p];
        fViewRequest.Set(field, 1);
        // These are the fields a QuickSort entry holds, besides 0 for an unused place. One field
        // outside them makes the whole view slow, so all lines of a view are built the same way
        // and can be compared with each other.
        switch (field) {
        case 0:
        case 2:
        case 4:
        case 5:
        case 7:
        case 11:
            fProducers[p] = field;
            break;
        default:
            fProducers[p] = -1;
            fSlowLines = true;
        }
    }
}

char *TZorlSorter::GetListLine(uint32_t recNum, char *line) {
    // `line` must have room for kListLineSize bytes and for at least 703, since both ways write a
    // zero at 702. The slow way reads the whole reference, the fast way one QuickSort entry and
    // its terms.
    if (fSlowLines) {
        TDBMReference ref;
        TDBMRecNum rec(recNum);
        // Conversion 2 leaves the texts unchanged, which spares work for each line; BuildSortKey
        // does its own conversion.
        int rc = fReferences.ReadStoredReference(rec, ref, fViewRequest, 1, 2);
        if (rc == 0) {
            BuildSortKey(ref, 1);
            std::memcpy(line, fKeyBuffer, 702);
        } else {
            line[0] = 0;
        }
        line[702] = 0;
        return line;
    }
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kRead, rc);
    if (rc)
        return line;
    if (!LoadQuickSortEntry(recNum)) {
        line[0] = 0;
        bracket.End(rc);
        return line;
    }
    std::memset(line, ' ', TDBMDataBase::kListLineSize);
    for (int p = 0; p < 3; ++p) {
        uint8_t column[kSegment];
        // A column that gets no value stays all ones. For an unused place it is therefore the same
        // in all lines and does not affect their order.
        std::memset(column, 1, sizeof column);
        auto termColumn = [&](TZorlDBMSimpKey *key, const uint8_t *at) {
            TDBMBasicSimpKeyType term;
            term.SetTermAttribute(at[4]);
            uint32_t number = KfGet32(at);
            std::string form;
            // A term that cannot be read leaves the column at ones. Number 0 skips the lookup and
            // gives the key form of an empty text.
            if (number && key->FillTermFromRecord(term, TDBMRecNum(number)) != 0)
                return;
            if (number)
                form = term.GetText();
            key->MakeKeyForm(form);
            // The copy takes a full 234 bytes, so MakeKeyForm has to leave `form` at least that
            // long.
            std::memcpy(column, form.data(), kSegment);
        };
        switch (fProducers[p]) {
        case 4:
            termColumn(&fKeys.Authors(), fQuickEntry + 4);
            break;
        case 7:
            termColumn(&fKeys.Keywords(), fQuickEntry + 11);
            break;
        case 11:
            termColumn(&fKeys.Journals(), fQuickEntry + 16);
            break;
        case 5: {
            std::string year = std::to_string(int16_t(KfGet16(fQuickEntry + 9)));
            fKeys.Years().ApplyNormalForm(year);
            fKeys.Years().MakeKeyForm(year);
            // The year fills four bytes and the other 230 stay at 1, equal in all lines.
            std::memcpy(column, year.data(), 4);
            break;
        }
        case 2: {
            std::string id(reinterpret_cast<char *>(fQuickEntry + 21), kSegment);
            // The blanks that AddQuickSortEntry padded with are cut off before the ID is
            // normalised; an entry of nothing but blanks gives an empty ID.
            size_t last = id.find_last_not_of(' ');
            id.resize(last == std::string::npos ? 0 : last + 1);
            (&fKeys.RefIDHelper())->ApplyNormalForm(id);
            fKeys.Keywords().MakeKeyForm(id);
            std::memcpy(column, id.data(), kSegment);
            break;
        }
        default:
            break;
        }
        if (fViewSpec[2 * p + 1] == 0)
            for (uint8_t &b : column)
                b = uint8_t(256 - b);
        std::memcpy(line + p * kSegment, column, kSegment);
    }
    line[702] = 0;
    bracket.End(rc);
    return line;
}

void TZorlSorter::SetSortKeyOptions(int32_t authorLimit, int32_t authorsUsed) {
    // The request takes the limit as one byte, so authorLimit must lie in 0..255. With both values
    // at 255 the title joins the key, and only then is it read.
    fSortTextRequest = TDBMRefRequest();
    fSortTextRequest.Set(4, uint8_t(authorLimit));
    fSortTextRequest.Set(5, 1);
    fAuthorLimit = authorLimit;
    fAuthorsUsed = authorsUsed;
    fTitleWanted = authorLimit == 255 && authorsUsed == 255;
    if (fTitleWanted)
        fSortTextRequest.Set(3, 1);
}

TDBMString &TZorlSorter::GetSortKeyText(uint32_t recNum, TDBMString &out) {
    out = TDBMString();
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kRead, rc);
    if (rc)
        return out;
    TDBMReference ref;
    TDBMRecNum rec(recNum);
    // `quick` is 0, so the conversion number has no effect here. If the reference cannot be read,
    // the text stays empty.
    if (fReferences.ReadStoredReference(rec, ref, fSortTextRequest, 0, 1) == 0) {
        std::string text;
        if (const auto *list =
                dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(TDBMReference::kFieldAuthors))) {
            // The limit decides between all authors and the first few. With a limit of 4 and 1
            // author used, three authors all enter the key, but of four or more just the first
            // does.
            int n = list->GetLastIndex() + 1;
            if (n >= fAuthorLimit)
                n = fAuthorsUsed;
            for (int i = 0; i < n; ++i) {
                const TDBMBasicSimpKeyType *t = list->GetTerm(i);
                if (!t)
                    continue;
                std::string codes = fKeys.Authors().ToCodes(t->GetText());
                // A leading '=' is no part of the name and would otherwise decide where it sorts.
                if (!codes.empty() && codes[0] == '=')
                    codes.erase(0, 1);
                text += codes + " ";
            }
        }
        std::string year;
        if (const auto *date =
                dynamic_cast<const TDBMPubDateType *>(ref.GetField(TDBMReference::kFieldPrimaryDate));
            date && !date->IsEmpty())
            if (date->GetDate().GetYear() != TVuzDate::kNoYear)
                year = std::to_string(date->GetDate().GetYear());
        fKeys.Years().ApplyNormalForm(year);
        text += year + " ";
        if (fTitleWanted)
            if (const auto *title =
                    dynamic_cast<const TDBMStrFieldType *>(ref.GetField(TDBMReference::kFieldTitle));
                title && !title->IsEmpty()) {
                std::string t = title->GetText();
                text += fDb.GetStrHandler().RTFToCodes(t, 1) + " ";
            }
        text = StripStyleCodes(text);
        // The collation key is made in place and may be longer than the text, hence four times the
        // room. The last three bytes are kept from MakeCollationKey and stay zero.
        std::vector<char> buffer(text.size() * 4 + 8, 0);
        std::memcpy(buffer.data(), text.data(), text.size());
        MakeCollationKey(buffer.data(), int(buffer.size()) - 3, gSortMethod, gSortLanguage,
                         gLocaleCollationRanks, gLocaleUpperCase);
        std::string key(buffer.data(), strnlen(buffer.data(), buffer.size() - 3));
        key += "\x01\x01";
        out = TDBMString(key);
    }
    bracket.End(rc);
    return out;
}

// ---- counts and positions ----

uint32_t TZorlSorter::GetRecordCount() {
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kRead, rc);
    if (rc)
        return 0;
    ZorlUseEngine();
    // Canon holds one entry per reference, so its entry count serves as the number of references.
    // A bracket that cannot be opened also gives 0.
    uint32_t n = KfGetEntryCount(fFiles.GetFileNumber(TZorlFileTable::kCanon));
    bracket.End(rc);
    return n;
}

void TZorlSorter::SeekSortPosition(int position, TDBMRecNum &out) {
    // The caller must hold a bracket. The cursor is trusted as it stands, so ForgetCursor has to
    // run whenever entries of Canon were added, removed or replaced.
    ZorlUseEngine();
    int canon = fFiles.GetFileNumber(TZorlFileTable::kCanon);
    uint32_t found = 0;
    uint8_t key[256] = {};
    if (fCursorPos >= 0 && position - fCursorPos > 50 && position - fCursorPos < position) {
        // A far jump forward counts on from the cursor rather than from the first entry: the
        // same entry, fewer steps.
        uint8_t start[256] = {};
        std::memcpy(start, fCursorKey, kCanonKey);
        found = KfGetKeyAtOffset(canon, start, position - fCursorPos, key);
    } else if (fCursorPos < 0 || std::abs(position - fCursorPos) > 50) {
        // This is the way without a cursor and for far jumps back: from 400 to 100 it counts 100
        // entries from the start.
        uint8_t start[256] = {};
        found = KfGetKeyAtOffset(canon, start, position, key);
    } else {
        // Up to 50 places away the index is walked entry by entry: from 100 to 97 takes three
        // steps down. Running off either end gives 0 and leaves the loop.
        std::memcpy(key, fCursorKey, kCanonKey);
        found = fCursorRec;
        int at = fCursorPos;
        while (at != position && found) {
            uint8_t next[256] = {};
            found = at < position ? KfGetKeyGreater(canon, key, next) : KfGetKeyLess(canon, key, next);
            if (found) {
                std::memcpy(key, next, kCanonKey);
                at += at < position ? 1 : -1;
            }
        }
    }
    if (found) {
        out = found;
        fCursorPos = position;
        fCursorRec = found;
        std::memcpy(fCursorKey, key, kCanonKey);
    } else {
        // Record number 0 stands for no entry, and GetRecNumAtPosition tests for it. Dropping the
        // cursor makes the next call count from the first entry.
        out = 0;
        fCursorPos = -1;
    }
}

int TZorlSorter::GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int inSortOrder) {
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kRead, rc);
    if (rc)
        return rc;
    ZorlUseEngine();
    // Positions start at 0 and are handed on as signed numbers, so larger ones are refused before
    // the conversion.
    if (position > 0x7FFFFFFFu) {
        rc = kZorlNoRecordAtPosition;
    } else if (inSortOrder) {
        SeekSortPosition(int(position), rec);
        if (rec.Get() == 0)
            rc = kZorlNoRecordAtPosition;
    } else {
        uint8_t start[8], key[8];
        // The start key is the lowest one under kAllRefs, so offset 0 is the smallest record
        // number. The entry found must still carry kAllRefs to count.
        KfPutBE32(start, kAllRefs);
        KfPutBE32(start + 4, 0);
        uint32_t found =
            KfGetKeyAtOffset(fFiles.GetFileNumber(TZorlFileTable::kRefSet), start, long(position), key);
        if (!found || KfGetBE32(key) != kAllRefs)
            rc = kZorlNoRecordAtPosition;
        else
            rec = KfGetBE32(key + 4);
    }
    bracket.End(rc);
    return rc;
}

// A walk resumes from the last entry it handed out (its key in the sort-order index, its
// record number in the reference-set index), never from a list position or an index's current
// key: another process's commit between two steps reopens the files and shifts positions, and
// neither may end the walk early or skip a reference. Each step must find a key above the last
// one and the walk may not make more steps than the index has entries; an index that breaks
// either is damaged (11069, which leads to the rebuild offer), so a walk always ends. So is a
// walk that reaches the end having handed out fewer references than the sort-order index
// counts (in sort order only while the database did not change meanwhile: an edit may move a
// reference behind the walk).
int TZorlSorter::GetFirstRecNum(TDBMRecNum &rec, int inSortOrder) {
    // The first reference is not counted as a step. With 3 references the third GetNextRecNum
    // makes step 3 and finds nothing, which is a proper end; nothing found at step 2 means that
    // one is missing.
    fWalkSteps = 0;
    fWalkValid = false;
    fWalkStamp = uint32_t(fDb.Header().modifiedTime);
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kRead, rc);
    if (rc)
        return rc;
    ZorlUseEngine();
    if (inSortOrder) {
        fSequentialPos = 0;
        // An all-zero key is not above any entry, so offset 0 from it is the first one.
        uint8_t start[256] = {};
        uint32_t found = KfGetKeyAtOffset(fFiles.GetFileNumber(TZorlFileTable::kCanon), start, 0, fWalkKey);
        if (found) {
            rec = found;
            fWalkValid = true;
        } else {
            rc = kZorlNoRecordAtPosition;
        }
    } else {
        rc = (&fKeys.RefIDHelper())->GetFirstRecordOfTermNumber(TDBMRecNum(kAllRefs), rec);
        if (rc == 0) {
            fWalkRec = rec.Get();
            fWalkValid = true;
        }
    }
    // No first entry in a database whose sort order counts references: the index is damaged.
    if ((rc == kZorlNoRecordAtPosition || rc == kZorlNoFirstRecord) &&
        KfGetEntryCount(fFiles.GetFileNumber(TZorlFileTable::kCanon)) > 0)
        rc = DBMEngineResult(KF_BAD_NODE);
    bracket.End(rc);
    return rc;
}

int TZorlSorter::GetNextRecNum(TDBMRecNum &rec, int inSortOrder) {
    // After the end or a failure further calls answer the plain end code. `inSortOrder` must be
    // the same as in GetFirstRecNum, because each order keeps its own resume point.
    if (!fWalkValid)
        return inSortOrder ? kZorlNoRecordAtPosition : kZorlNoNextRecord;
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kRead, rc);
    if (rc)
        return rc;
    ZorlUseEngine();
    const int index = fFiles.GetFileNumber(inSortOrder ? TZorlFileTable::kCanon : TZorlFileTable::kRefSet);
    if (++fWalkSteps > KfGetEntryCount(index)) {
        rc = DBMEngineResult(KF_BAD_NODE);
    } else if (inSortOrder) {
        uint8_t next[256] = {};
        uint32_t found = KfGetKeyGreater(index, fWalkKey, next);
        if (!found) {
            rc = kZorlNoRecordAtPosition;
        } else if (std::memcmp(next, fWalkKey, kCanonKey) <= 0) {
            rc = DBMEngineResult(KF_BAD_NODE);
        } else {
            std::memcpy(fWalkKey, next, kCanonKey);
            ++fSequentialPos;
            rec = found;
        }
    } else {
        uint8_t last[8], key[8];
        KfPutBE32(last, kAllRefs);
        // The search starts from the key of the last reference handed out, whether or not that
        // entry still exists, so a reference deleted during the walk does not stop it.
        KfPutBE32(last + 4, fWalkRec);
        uint32_t found = KfGetKeyGreater(index, last, key);
        if (!found || KfGetBE32(key) != kAllRefs) {
            rc = kZorlNoNextRecord;
        } else if (KfGetBE32(key + 4) <= fWalkRec) {
            rc = DBMEngineResult(KF_BAD_NODE);
        } else {
            fWalkRec = KfGetBE32(key + 4);
            rec = fWalkRec;
        }
    }
    if ((rc == kZorlNoRecordAtPosition || rc == kZorlNoNextRecord) &&
        fWalkSteps < KfGetEntryCount(fFiles.GetFileNumber(TZorlFileTable::kCanon)) &&
        (!inSortOrder || fWalkStamp == uint32_t(fDb.Header().modifiedTime)))
        rc = DBMEngineResult(KF_BAD_NODE);
    // Whatever the code, the walk is over and has to be started again with GetFirstRecNum.
    if (rc)
        fWalkValid = false;
    bracket.End(rc);
    return rc;
}

int TZorlSorter::GetAllRecNums(std::vector<uint32_t> &recs) {
    // One bracket covers the whole pass, so stepping with the index's current key is possible
    // here, unlike in GetNextRecNum. Numbers are appended to `recs` without clearing it, and those
    // read before a failure stay in it.
    int rc = 0;
    TZorlHandlerBracket bracket(*fDb.GetTransactionHandler(), TZorlHandlerBracket::kRead, rc);
    if (rc)
        return rc;
    ZorlUseEngine();
    const int index = fFiles.GetFileNumber(TZorlFileTable::kRefSet);
    const uint32_t most = KfGetEntryCount(index);
    uint8_t start[8], key[8];
    KfPutBE32(start, kAllRefs);
    KfPutBE32(start + 4, 0);
    uint32_t steps = 0, last = 0;
    for (uint32_t pos = KfGetKeyGreaterOrEqual(index, start, key); pos && KfGetBE32(key) == kAllRefs;
         pos = KfGetNextKey(index, key)) {
        const uint32_t rec = KfGetBE32(key + 4);
        // Record numbers must rise strictly and may not outnumber the entries, so a damaged index
        // cannot keep the loop going. The first number has no predecessor to compare with.
        if (++steps > most || (steps > 1 && rec <= last)) {
            rc = DBMEngineResult(KF_BAD_NODE);
            break;
        }
        recs.push_back(rec);
        last = rec;
    }
    if (rc == 0 && steps < KfGetEntryCount(fFiles.GetFileNumber(TZorlFileTable::kCanon)))
        rc = DBMEngineResult(KF_BAD_NODE);
    bracket.End(rc);
    return rc;
}

// ---- rebuilding the sort order ----

int TZorlSorter::RebuildCanon(int (*progress)(void *, long), void *context, int &failures, bool &cancelled) {
    ZorlUseEngine();
    // The walk goes by record numbers collected first, so the rebuild never depends on a
    // cursor that the reads move.
    std::vector<uint32_t> records;
    TDBMRecNum rec;
    // Any code ends the collecting, and the order is rebuilt from the numbers gathered up to
    // there.
    for (int rc = GetFirstRecNum(rec, 0); rc == 0; rc = GetNextRecNum(rec, 0))
        records.push_back(rec.Get());
    ZorlUseEngine();
    int canon = fFiles.GetFileNumber(TZorlFileTable::kCanon);
    // The old order is gone from here on, so everything needed from the walk must have been
    // collected before.
    int rc = KfDeleteFile(canon);
    if (rc == 0)
        rc = KfCreateIndexFile(canon, fFiles.GetFileName(TZorlFileTable::kCanon).c_str(), 255, 12, 0, 0, 0,
                               KF_MODE_PERMANENT);
    if (rc)
        return DBMEngineResult(rc);
    // Positions and keys remembered from the old index do not apply to the new one.
    fDb.InvalidateCursor();
    TDBMRefRequest request;
    for (int p = 0; p < 3; ++p)
        request.Set(fDb.Header().sortOrder[2 * p], 255);
    failures = 0;
    cancelled = false;
    long count = 0;
    for (uint32_t number : records) {
        TDBMReference ref;
        TDBMRecNum r(number);
        if (fReferences.ReadStoredReference(r, ref, request, 0, 1) == 0) {
            ZorlUseEngine();
            BuildSortKey(ref, 0);
            // A reference that cannot be read or entered is counted and passed over, so one bad
            // record does not cost the others their place.
            if (KfAddKey(canon, fKeyBuffer, number, 0) != 0)
                ++failures;
        } else {
            ++failures;
        }
        // A cancel is noted, but the walk completes: a half-built order would hide references.
        if (!cancelled && progress && count % 100 == 0 && progress(context, count) != 0)
            cancelled = true;
        // Failed references count as well. Progress is reported at 0, 100, 200 and so on, and no
        // more once a cancel was noted.
        ++count;
    }
    // 0 means that the index was created and the walk completed; the caller must look at
    // `failures` and `cancelled` for the rest.
    return 0;
}
