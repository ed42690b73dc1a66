/*
 * Presents a database of the older format through the generic database model. Open starts the
 * engine and translates its field definitions into the model's; from then on records pass between
 * the engine's typed cells and TDBMReference values, in Read one way and in Write the other. Text
 * crosses through FromOld and ToOld, and record or term numbers through EngineNumber and
 * ModelNumber. Reads and writes share the engine's single current record, so its contents last
 * only until the next operation that loads or clears it. Walking by position relies on a cached
 * list of record numbers, and sort keys are built from a partial read.
 */
#include "database/access/TVL6DataBase.h"

#include "CLanguageSort.h"
#include "database/model/TDBMChangeLog.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

using namespace legacy;

namespace {

namespace fs = std::filesystem;

// Change-log actions of record writes.
constexpr int kLogAdded = 1;
constexpr int kLogDeleted = 2;
constexpr int kLogUpdated = 3;

// Old field kinds become the generic value kinds of the same meaning.
int ValueKindOf(std::uint8_t kind) {
    // Both three-byte kinds come out as 4, the same as plain text, so code that must tell them
    // apart has to look at the old kind. An unknown kind gives 0.
    switch (kind) {
    case kKindType:
        return 1;
    case kKindRefId:
        return 2;
    case kKindTermList:
        return 3;
    case kKindText:
        return 4;
    case kKindFreeText:
        return 5;
    case kKindDate:
        return 6;
    case kKindNumber:
        return 7;
    case kKindJournal:
        return 8;
    case kKindReprint:
        return 9;
    case kKindThreeA:
    case kKindThreeB:
        return 4; // its 24-bit number as text
    default:
        return 0;
    }
}

// A three-byte value holds a 24-bit number in the engine's three-byte form; as text it
// takes at most the eight digits of 16777215.
bool IsThreeByteKind(std::uint8_t kind) {
    return kind == kKindThreeA || kind == kKindThreeB;
}
constexpr std::int16_t kThreeByteDigits = 8;

// The model writes "no number" as 0 and the engine as kNilId. Bits outside kNilId are masked off
// without an error.
std::uint32_t EngineNumber(std::uint32_t n) {
    return n == 0 ? kNilId : n & kNilId;
}
// The way back: a term stored without a number goes out as kNilId and reads as 0 again.
std::uint32_t ModelNumber(std::uint32_t id) {
    return id == kNilId ? 0 : id;
}

// A text field's own text; any other field's plain text.
std::string TextOf(TDBMBaseRefFieldType *value) {
    std::string text;
    if (auto *str = dynamic_cast<TDBMStrFieldType *>(value))
        text = str->GetText().GetString();
    else
        value->GetPlainText(text);
    return text;
}

} // namespace

// ---- definition ----

TVL6DatabaseDef::TVL6DatabaseDef(const VUZStrHandler &strings) : TDBMDatabaseDef(true) {
    // The general set holds what the old character set can yield from code 32 upwards, converted
    // to ANSI, so text made of these characters has a counterpart in the old format. The extended
    // set starts from the same characters.
    CSetOfChar general;
    general.Empty();
    for (int c = 32; c <= 255; ++c)
        general.AddChar(static_cast<char>(strings.OemToAnsi(static_cast<std::uint8_t>(c))));
    fGeneral.AddEntry(general, 0, nullptr);
    fExtended.AddEntry(general, 0, nullptr);
    // Greek letters and symbols typed in the Symbol font.
    CSetOfChar symbols;
    symbols.Empty();
    symbols.AddString("abgsmtFqWd\xA5\xC6\xCE\xC7\xBA\xB1\xF3\xF5\xB8\xBB\xB0\xB7\xD7\xD6");
    fExtended.AddEntry(symbols, 2, "Symbol");
    CSetOfChar ids;
    ids.Empty();
    ids.AddString("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    fRefIds.AddEntry(ids, 0, nullptr);
}

void TVL6DatabaseDef::LoadFrom(const Vl6Definitions &defs) {
    int position = 0;
    // Empty places are passed over without using up a position: places holding 5, 0, 3 put type 5
    // at position 1 and type 3 at position 2.
    for (int place = 0; place < kTypes; ++place)
        if (int t = defs.orderedType(place); t != 0)
            SetTypeAt(t, ++position);
    for (int t = 1; t <= kTypes; ++t) {
        // A type without fields gets a null definition, which also removes one left by an earlier
        // load.
        if (defs.fieldSet(t) == 0) {
            SetRefType(t, nullptr);
            continue;
        }
        auto type = std::make_unique<TDBMRefDefType>();
        type->SetLabel(defs.typeName(t));
        type->SetInUse(1);
        // Counts only the fields that have a definition, so one skipped below leaves no gap in the
        // display order.
        int fieldPosition = 0;
        int place = 1, field = 0;
        std::uint8_t attribute = 0;
        while (defs.nextOrderedField(t, place, field, attribute)) {
            const Vl6FieldDef *d = defs.fieldDefinition(t, field);
            if (!d)
                continue;
            TDBMFieldDefType *f = NewFieldDef(GetFieldDefPool());
            // The label is stored as a length byte followed by its characters. The cap of 20 keeps
            // a larger length byte from drawing in the attribute bytes, which are read from offset
            // 21 on.
            f->SetLabel(
                std::string(reinterpret_cast<const char *>(d->data() + 1), std::min<int>((*d)[0], 20)));
            f->SetInUse(static_cast<std::int8_t>((*d)[25]));
            f->SetValueKind(ValueKindOf((*d)[26]));
            // The length is a 16-bit number with its low byte first: 0x2C, 0x01 gives 300.
            // Three-byte kinds take the digit count instead, because the model holds them as text.
            f->SetMaxLength(IsThreeByteKind((*d)[26])
                                ? kThreeByteDigits
                                : static_cast<std::int16_t>((*d)[23] | ((*d)[24] << 8)));
            // The stored flag has the opposite sense: zero turns the character check on.
            f->SetCheckChars((*d)[22] == 0 ? 1 : 0);
            const std::uint8_t cls = (*d)[21];
            f->SetSpare(cls == 1 || cls == 2 || cls == 3 || cls == 8 ? 1 : 0);
            switch ((*d)[26]) {
            case kKindText:
            case kKindDate:
            case kKindThreeA:
            case kKindThreeB:
                f->SetCharSet(&fGeneral);
                break;
            case kKindFreeText:
            case kKindJournal:
            case kKindTermList:
                f->SetCharSet(&fExtended);
                break;
            case kKindRefId:
                f->SetCharSet(&fRefIds);
                break;
            default:
                // The constructor adds no entries to fNone, so numbers, reprint states and the
                // type field are given no characters of their own.
                f->SetCharSet(&fNone);
                break;
            }
            // The key a field is indexed under follows from its kind. For term lists the
            // definitions name the key for each type and field, and for dates only a flagged field
            // feeds the year key; the others get -1.
            switch ((*d)[26]) {
            case kKindRefId:
                f->SetKeyKind(TDBMDataBase::kKeyRefIDs);
                break;
            case kKindTermList: {
                int key = 0;
                std::uint8_t flag = 0;
                defs.termListKey(t, field, key, flag);
                f->SetIsTermList(1);
                f->SetKeyKind(key);
                f->SetIsAuthorField(flag);
                break;
            }
            case kKindDate:
                f->SetKeyKind(defs.dateKeyFlag(t, field) ? TDBMDataBase::kKeyYears : -1);
                f->SetIsDateKey(defs.dateKeyFlag(t, field) ? 1 : 0);
                break;
            case kKindJournal:
                f->SetKeyKind(TDBMDataBase::kKeyPeriodicals);
                break;
            default:
                break;
            }
            type->SetField(field, f);
            type->SetFieldAt(field, ++fieldPosition);
        }
        SetRefType(t, std::move(type));
    }
}

std::string &TVL6DatabaseDef::GetReprintStatusText(std::string &out, int status) const {
    switch (status) {
    case 1:
        return out = "In File";
    case 2:
        return out = "Not in File";
    case 3:
        return out = "On Request";
    default:
        // The text is emptied for an unknown status, so a string the caller reuses does not keep
        // its former content.
        return out.clear(), out;
    }
}

std::string &TVL6DatabaseDef::GetPeriodicalFormName(std::string &out, int form, int shortName) const {
    static const char *const kShort[] = {"Full", "Std. Abrev.", "User One", "User Two"};
    static const char *const kLong[] = {"Full Name", "Standard Abbreviation", "User Abbreviation One",
                                        "User Abbreviation Two"};
    // Forms run from 0 to 3. Form 1 gives "Std. Abrev." with a nonzero shortName and "Standard
    // Abbreviation" with zero.
    if (form < 0 || form > 3)
        return out.clear(), out;
    return out = shortName ? kShort[form] : kLong[form];
}

// ---- database ----

TVL6DataBase::TVL6DataBase() {
    fType = kKindPreviousFormat;
    // Read-only holds until Open has learned from the engine what access it obtained.
    fAccessMode = kReadOnly;
    fDefinition = &fDef;
    // Indexed by key number, with place 0 unused: keys 1, 4 and 5 are created with the author
    // flag.
    static const bool kAuthors[8] = {false, true, false, false, true, true, false, false};
    for (int k = 1; k <= 7; ++k) {
        fOwnedKeys[static_cast<std::size_t>(k)] = std::make_unique<TVL6SimpKey>(*this, k, kAuthors[k]);
        SetKey(k, fOwnedKeys[static_cast<std::size_t>(k)].get());
    }
}

TVL6DataBase::~TVL6DataBase() {
    // The order matters. The engine is closed while the keys and the definition still exist; then
    // the base class's pointers to them are cleared, because these members are destroyed before
    // the base destructor runs.
    Close();
    for (int k = 1; k <= 7; ++k)
        SetKey(k, nullptr);
    fDefinition = nullptr;
}

std::string TVL6DataBase::FolderOf(const std::string &path) {
    // The folder's extension is written "Vl"; folders copied by hand may carry "vl".
    const std::string upper = path + ".Vl", lower = path + ".vl";
    std::error_code ec;
    // The lower-case folder is chosen only when it exists and the other does not. When neither
    // exists the answer is the ".Vl" name, so callers have a path to test in that case too.
    return !fs::is_directory(upper, ec) && fs::is_directory(lower, ec) ? lower : upper;
}

int TVL6DataBase::Exists(TDBMString path) {
    const std::string folder = FolderOf(path.GetString());
    // Four data files make a database. The fifth, which SourceFilesWritable also asks for, does
    // not count here.
    for (const char *name : {"Vellicor1.Dat", "Vellicor2.Dat", "Vellicor3.Dat", "Vellicor4.Dat"})
        if (!fs::is_regular_file(fs::path(folder) / name))
            return 0;
    return 1;
}

uint32_t TVL6DataBase::GetRecordCount() {
    // A closed database, or a negative count from the engine, answers 0. The count comes from the
    // reference index, so the record list need not be built for it.
    const std::int32_t n = fEngine.isOpen() ? fEngine.entryCount(kReferenceKey) : 0;
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

int TVL6DataBase::Open(int /*requestedAccess*/) {
    if (int s = fEngine.open(FolderOf(fPath.GetString())))
        return Result(s);
    fDef.LoadFrom(fEngine.definitions());
    // The requested access is ignored: what the caller may do follows from how the engine managed
    // to open the files.
    fAccessMode = fEngine.readOnly() ? kReadOnly : kReadWriteExclusive;
    Forget();
    return 0;
}

int TVL6DataBase::Close() {
    Forget();
    return fEngine.isOpen() ? Result(fEngine.close()) : 0;
}

int TVL6DataBase::Read(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest *request, bool quick) {
    // With a request, each field from 1 on takes the request's value and only entry 0 keeps its
    // setting from the full selection. A null request reads the whole record.
    Vl6Selection selection = Vl6Database::fullSelection();
    if (request)
        for (int f = 1; f <= kFields; ++f)
            selection[static_cast<std::size_t>(f)] = request->Get(f);
    const int s = request ? fEngine.readRecordParts(EngineNumber(rec.Get()), selection)
                          : fEngine.readRecord(EngineNumber(rec.Get()));
    if (s)
        return Result(s);
    const Vl6RefRecord &r = fEngine.current();
    const Vl6Definitions &defs = fEngine.definitions();
    const int t = r.type();
    ref.Clear();
    ref.SetRefType(t);
    // Starts at 2 because field 1 is the reference type, already passed on by SetRefType.
    for (int f = 2; f <= kFields; ++f) {
        const auto &cell = r.field(f);
        // The request is tested again here, so a field that was not asked for stays out of ref
        // whatever its cell contains.
        if (!defs.fieldPresent(t, f) || !cell || (request && request->Get(f) == 0))
            continue;
        std::unique_ptr<TDBMBaseRefFieldType> value;
        switch (defs.fieldKind(t, f)) {
        case kKindRefId: {
            auto label = std::make_unique<TDBMRefLabelType>();
            label->SetText(FromOld(fEngine.idShown(cell->asText())));
            label->SetEmpty(0);
            value = std::move(label);
            break;
        }
        case kKindTermList: {
            auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
            int slot = 0;
            for (const auto &node : cell->terms) {
                // The model's list has a fixed number of slots; terms beyond it are left out of
                // the reference.
                if (slot >= TDBMRepeatingSimpKeyType::kSlots)
                    break;
                auto term = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(FromOld(node.text)));
                term->SetTermNumber(ModelNumber(node.termId));
                list->SetTerm(slot++, std::move(term));
            }
            list->SetEmpty(slot == 0 ? 1 : 0);
            value = std::move(list);
            break;
        }
        case kKindText:
            // A quick read asks FromOld for plain characters and so avoids the RTF conversion. It
            // affects text and free text; terms, journals and record identifiers are converted in
            // full either way.
            value = std::make_unique<TDBMStrFieldType>(TDBMString(FromOld(cell->asText(), quick)));
            break;
        case kKindFreeText:
            value = std::make_unique<TDBMFreeTextType>(TDBMString(FromOld(joinLines(*cell), quick)));
            break;
        case kKindNumber:
            // A number (an edition) reads as its digits; 0 is an empty field.
            if (const std::int16_t n = cell->asNumber(); n != 0)
                value = std::make_unique<TDBMStrFieldType>(TDBMString(std::to_string(n)));
            break;
        case kKindDate: {
            auto date = std::make_unique<TDBMPubDateType>();
            const Vl6DateValue &d = cell->date;
            // The old format has two ways to say "no year", 0 and its own kNoYear. Both become the
            // model's marker, so the sort key and other users need to test only one value.
            const std::int16_t year = d.year == 0 || d.year == kNoYear ? TVuzDate::kNoYear : d.year;
            TVuzDate v;
            v.SetDate(d.day, d.month, year, FromOld(d.text, true).c_str());
            date->SetDate(v);
            value = std::move(date);
            break;
        }
        case kKindJournal: {
            auto journal = std::make_unique<TDBMJournalType>();
            journal->SetText(FromOld(cell->asText()));
            journal->SetTermNumber(ModelNumber(cell->journal.periodicalId));
            value = std::move(journal);
            break;
        }
        case kKindThreeA:
        case kKindThreeB:
            // Its number as digits; all zero bytes, the value a new record starts with,
            // is an empty field.
            if (cell->bytes.size() >= 3)
                if (const std::uint32_t n = getId3(cell->bytes.data()); n != 0)
                    value = std::make_unique<TDBMStrFieldType>(TDBMString(std::to_string(n)));
            break;
        case kKindReprint: {
            if (cell->bytes.size() < 4)
                break;
            auto reprint = std::make_unique<TDBMReprintType>();
            reprint->SetStatus(cell->bytes[0]);
            TVuzDate v;
            // The bytes are status, years since 1900, month and day: 1, 95, 6, 12 is status 1 on
            // 12 June 1995. SetDate takes the day first, hence the reversed order.
            v.SetDate(cell->bytes[3], cell->bytes[2], static_cast<std::int16_t>(1900 + cell->bytes[1]));
            reprint->SetRequestDate(v);
            value = std::move(reprint);
            break;
        }
        default:
            break;
        }
        // A zero number, too few bytes or an unknown kind leaves value null, and the reference
        // then has no such field at all.
        if (value)
            ref.SetField(f, std::move(value));
    }
    ref.GetRecNum() = rec.Get();
    return 0;
}

int TVL6DataBase::ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request,
                                int quick) {
    return Read(rec, ref, &request, quick != 0);
}

int TVL6DataBase::ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) {
    return Read(rec, ref, nullptr, false);
}

// Builds the record anew from ref instead of patching the stored one. A field that ref lacks gets
// no cell here, so an update needs a reference that was read in full, not through a partial
// request. recNum is an output when adding and an input when rewriting.
int TVL6DataBase::Write(TDBMReference &ref, bool add, uint32_t &recNum) {
    if (!fEngine.isOpen() || fEngine.readOnly())
        return kVL6NotFound;
    const Vl6Definitions &defs = fEngine.definitions();
    const int t = ref.GetRefType();
    if (defs.fieldSet(t) == 0)
        return kVL6NotFound;
    fEngine.clearRecord();
    Vl6RefRecord &r = fEngine.current();
    for (int f = 1; f <= kFields; ++f) {
        if (!defs.fieldPresent(t, f))
            continue;
        const std::uint8_t kind = defs.fieldKind(t, f);
        TDBMBaseRefFieldType *value = ref.GetField(f);
        // Field 1 goes on without a value object, since its single byte is taken from the
        // reference type.
        if (f != 1 && (!value || value->IsEmpty()))
            continue;
        auto cell = allocValue(kind);
        if (!cell)
            continue;
        switch (kind) {
        case kKindType:
            cell->bytes = {static_cast<std::uint8_t>(t)};
            break;
        case kKindRefId:
        case kKindText: {
            const std::string text = TextOf(value);
            // The cut comes after the conversion, so kMaxText limits the old codes that are stored
            // and not the longer RTF markup. Cutting first could split a markup command.
            cell->text = ToOld(text).substr(0, kMaxText);
            break;
        }
        case kKindTermList:
            // Each term carries its 1-based slot number in one byte, held at 255 for later slots.
            // A gap is skipped but still counted: terms in slots 0 and 2 are stored as 1 and 3.
            if (auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(value))
                for (int i = 0; i <= list->GetLastIndex(); ++i)
                    if (TDBMBasicSimpKeyType *term = list->GetTerm(i))
                        cell->terms.push_back({ToOld(term->GetText().GetString()).substr(0, kMaxText),
                                               EngineNumber(term->GetTermNumber().Get()),
                                               static_cast<std::uint8_t>(std::min(i + 1, 255))});
            break;
        case kKindFreeText: {
            const std::string text = TextOf(value);
            splitIntoLines(*cell, ToOld(text));
            break;
        }
        case kKindDate:
            if (auto *date = dynamic_cast<TDBMPubDateType *>(value)) {
                const TVuzDate &d = date->GetDate();
                cell->date.year = d.GetYear() == TVuzDate::kNoYear ? kNoYear : d.GetYear();
                cell->date.month = static_cast<std::uint8_t>(d.GetMonth());
                cell->date.day = static_cast<std::uint8_t>(d.GetDay());
                cell->date.text = ToOld(d.GetOtherInfo().str()).substr(0, kMaxText);
            }
            break;
        case kKindJournal:
            if (auto *journal = dynamic_cast<TDBMJournalType *>(value)) {
                cell->journal.text = ToOld(journal->GetText().GetString()).substr(0, kMaxText);
                cell->journal.periodicalId = EngineNumber(journal->GetTermNumber().Get());
            }
            break;
        case kKindNumber: {
            std::string text;
            value->GetPlainText(text);
            // Text without leading digits stores 0, which Read takes for an empty field; "3rd"
            // stores 3.
            if (cell->bytes.size() >= 2)
                putI16(cell->bytes.data(), static_cast<std::int16_t>(std::atoi(text.c_str())));
            break;
        }
        case kKindThreeA:
        case kKindThreeB: {
            // Digits that make a number of 24 bits; any other text stores zero.
            std::string text;
            value->GetPlainText(text);
            char *end = nullptr;
            // The whole text must be consumed and fit: "12a" fails on the end pointer and 16777216
            // on the bound. "-1" wraps to the largest unsigned long and fails the bound as well.
            const unsigned long n = std::strtoul(text.c_str(), &end, 10);
            if (cell->bytes.size() >= 3 && !text.empty() && *end == '\0' && n <= 0xFFFFFF)
                putId3(cell->bytes.data(), static_cast<std::uint32_t>(n));
            break;
        }
        case kKindReprint:
            if (auto *reprint = dynamic_cast<TDBMReprintType *>(value)) {
                const TVuzDate &d = reprint->GetRequestDate();
                // Same byte order as Read expects. The year takes one byte counted from 1900, so
                // 1995 is stored as 95 and years from 1900 to 2155 can be held.
                cell->bytes = {static_cast<std::uint8_t>(reprint->GetStatus()),
                               static_cast<std::uint8_t>(d.GetYear() - 1900),
                               static_cast<std::uint8_t>(d.GetMonth()),
                               static_cast<std::uint8_t>(d.GetDay())};
            }
            break;
        default:
            break;
        }
        r.field(f) = std::move(cell);
    }
    fEngine.completeRecord(r, t);
    int s = add ? fEngine.addRecord(recNum) : fEngine.rewriteRecord(EngineNumber(recNum));
    // The flush decides the result too: a record that could not be flushed is reported as an
    // error, and the callers then make no change-log entry.
    if (s == 0)
        s = fEngine.flush();
    // Runs after a failure as well, because the engine may have taken the record before the flush
    // failed.
    Forget();
    return Result(s);
}

int TVL6DataBase::AddReference(TDBMRecNum &recOut, TDBMReference &ref) {
    uint32_t n = 0;
    const int rc = Write(ref, true, n);
    // The new number reaches recOut, ref and the change log only after a successful write; on
    // failure all three stay untouched. A database without a change log is allowed.
    if (rc == 0) {
        recOut = n;
        ref.GetRecNum() = n;
        if (TDBMChangeLogMgr *log = GetChangeLogMgr())
            log->AddRecordChange(n, kLogAdded, 0);
    }
    return rc;
}

int TVL6DataBase::UpdateReference(TDBMReference &ref) {
    // The number comes from the reference itself, where Read or AddReference put it.
    uint32_t n = ref.GetRecNum().Get();
    const int rc = Write(ref, false, n);
    if (rc == 0)
        if (TDBMChangeLogMgr *log = GetChangeLogMgr())
            log->AddRecordChange(n, kLogUpdated, 0);
    return rc;
}

int TVL6DataBase::DeleteReference(TDBMRecNum &rec) {
    if (!fEngine.isOpen() || fEngine.readOnly())
        return kVL6NotFound;
    int s = fEngine.deleteRecord(EngineNumber(rec.Get()));
    if (s == 0)
        s = fEngine.flush();
    Forget();
    // Logged after the flush, so the change log names only deletions that the engine has reported
    // as done.
    if (s == 0)
        if (TDBMChangeLogMgr *log = GetChangeLogMgr())
            log->AddRecordChange(rec.Get(), kLogDeleted, 0);
    return Result(s);
}

// Loads the record numbers in the engine's order together with a map from number to position.
// Numbers 7, 3, 9 give the positions 0, 1, 2, so the successor of 3 is found as 9 without a search
// through the list.
int TVL6DataBase::RecordNumbers() {
    if (fRecNumsValid)
        return 0;
    if (!fEngine.isOpen())
        return kVL6NotFound;
    if (int s = fEngine.recordIds(fRecNums))
        return Result(s);
    fPositions.clear();
    for (std::size_t i = 0; i < fRecNums.size(); ++i)
        fPositions[fRecNums[i]] = i;
    // Set last, so that after an error the next call loads the list again.
    fRecNumsValid = true;
    return 0;
}

int TVL6DataBase::GetFirstRecNum(TDBMRecNum &rec, int) {
    return GetRecNumAtPosition(0, rec, 0);
}

int TVL6DataBase::GetNextRecNum(TDBMRecNum &rec, int) {
    if (int rc = RecordNumbers())
        return rc;
    // The engine's record order is that of its record-number index.
    auto at = fPositions.find(rec.Get());
    // A number no longer in the list gets the same answer as the last record. A loop that deletes
    // as it goes must therefore fetch the next number before deleting the current one.
    if (at == fPositions.end() || at->second + 1 >= fRecNums.size())
        return kVL6NotFound;
    rec = fRecNums[at->second + 1];
    return 0;
}

int TVL6DataBase::GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int) {
    if (int rc = RecordNumbers())
        return rc;
    // This also covers an empty database, where GetFirstRecNum asks for position 0.
    if (position >= fRecNums.size())
        return kVL6NotFound;
    rec = fRecNums[position];
    return 0;
}

bool TVL6DataBase::SourceFilesWritable(const std::string &path) {
    const fs::path folder = FolderOf(path);
    for (const char *name :
         {"Vellicor1.Dat", "Vellicor2.Dat", "Vellicor3.Dat", "Vellicor4.Dat", "Vellicor5.dat"}) {
        const std::string file = (folder / name).string();
        // A file marked read-only counts as such even for a user who may write anyway.
        std::error_code ec;
        const fs::file_status st = fs::status(file, ec);
        const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        // Both tests are needed. The mode bits catch a file marked read-only when the user is
        // root, for whom access still succeeds; access catches files that belong to someone else
        // and read-only file systems.
        if (ec || !fs::is_regular_file(st) || (st.permissions() & writeBits) == fs::perms::none ||
            ::access(file.c_str(), R_OK | W_OK) != 0)
            return false;
    }
    return true;
}

std::string TVL6DataBase::FromOld(const std::string &old, bool plainOnly) const {
    bool plain = true;
    // A text is plain when it has no control codes but carriage return and tab, and no byte that
    // maps to a symbol. One other byte is enough to need RTF.
    for (unsigned char b : old)
        if ((b < 32 && b != '\r' && b != '\t') || fCharMap.OemToSymbol(b) != 0) {
            plain = false;
            break;
        }
    // With plainOnly, remaining control codes are dropped and symbol bytes go through the ordinary
    // ANSI table: 'H', code 2, '2' becomes "H2". Otherwise such a text takes the RTF route below.
    if (plain || plainOnly) {
        std::string out;
        out.reserve(old.size());
        for (unsigned char b : old)
            if (b >= 32 || b == '\r' || b == '\t')
                out.push_back(static_cast<char>(fStrings->OemToAnsi(b)));
        return out;
    }
    std::string text = old;
    fStrings->ToRTF(text);
    return text;
}

std::string TVL6DataBase::ToOld(const std::string &text) const {
    // RTFToCodes rewrites its argument, so it is given a copy.
    std::string old = text;
    fStrings->RTFToCodes(old, 0);
    return old;
}

int TVL6DataBase::AddFont(const RTFFontEntry &font, int) {
    // The qualified name calls the base class version directly, passing over any override in the
    // string handler.
    fStrings->RTFParse::SetDefaultFont(font.charSet, font.family, font.pitch, font.faceName);
    const RTFFontTable &table = fStrings->FontTable();
    for (int i = 0; i < table.Count(); ++i)
        if (table.At(i).faceName == font.faceName)
            return i;
    // When no entry has the face name, the answer is one past the last index, so callers can tell
    // it from a real entry.
    return table.Count();
}

void TVL6DataBase::SetSortKeyOptions(int32_t authorThreshold, int32_t authorsShown) {
    // Starting from an empty request drops the title that an earlier call may have asked for.
    fSortRequest = TDBMRefRequest();
    // The threshold doubles as the request value for the author field. With 0, Read leaves the
    // authors out, and the key starts with the year.
    fSortRequest.Set(TDBMReference::kFieldAuthors, static_cast<uint8_t>(authorThreshold));
    fSortRequest.Set(TDBMReference::kFieldPrimaryDate, 1);
    fAuthorThreshold = authorThreshold;
    fAuthorsShown = authorsShown;
    // The pair 255, 255 is the setting that adds the title to the key; any other pair sorts by
    // authors and year alone.
    fTitleWanted = authorThreshold == 255 && authorsShown == 255;
    if (fTitleWanted)
        fSortRequest.Set(TDBMReference::kFieldTitle, 1);
}

TDBMString &TVL6DataBase::GetSortKeyText(uint32_t recNum, TDBMString &out) {
    // Authors, year and title as plain text, then the collation key of the active
    // language sort; a reference that cannot be read sorts by an empty text.
    std::string text;
    TDBMReference ref;
    TDBMRecNum rec(recNum);
    if (Read(rec, ref, &fSortRequest, false) == 0) {
        if (const auto *list =
                dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(TDBMReference::kFieldAuthors))) {
            int n = list->GetLastIndex() + 1;
            // The list is shortened only from the threshold on. With a threshold of 3 and 1 shown,
            // two authors both enter the key, but of five only the first does.
            if (n >= fAuthorThreshold)
                n = std::min(n, fAuthorsShown);
            for (int i = 0; i < n; ++i)
                if (const TDBMBasicSimpKeyType *t = list->GetTerm(i)) {
                    TDBMString plain;
                    t->GetText().GetPlainText(plain, 1, 0);
                    text += plain.GetString() + " ";
                }
        }
        if (const auto *date =
                dynamic_cast<const TDBMPubDateType *>(ref.GetField(TDBMReference::kFieldPrimaryDate));
            date && !date->IsEmpty() && date->GetDate().GetYear() != TVuzDate::kNoYear) {
            // Four digits, as the native year key pads them, so years sort by number.
            char year[16];
            std::snprintf(year, sizeof year, "%04d", date->GetDate().GetYear());
            text += std::string(year) + " ";
        }
        if (fTitleWanted)
            if (const auto *title =
                    dynamic_cast<const TDBMStrFieldType *>(ref.GetField(TDBMReference::kFieldTitle));
                title && !title->IsEmpty()) {
                std::string plain;
                title->GetPlainText(plain);
                text += plain + " ";
            }
    }
    // The key is made in place, so the buffer leaves room for it to outgrow the text: 10
    // characters get 48 bytes, of which 45 are offered to MakeCollationKey. The zero fill ends the
    // text for it.
    std::vector<char> buffer(text.size() * 4 + 8, 0);
    std::memcpy(buffer.data(), text.data(), text.size());
    MakeCollationKey(buffer.data(), static_cast<int>(buffer.size()) - 3, gSortMethod, gSortLanguage,
                     gLocaleCollationRanks, gLocaleUpperCase);
    // The key ends at the first zero byte, or at the offered size if there is none, so the scan
    // stays inside the buffer.
    std::string key(buffer.data(), strnlen(buffer.data(), buffer.size() - 3));
    // The two closing bytes are added to empty keys too, so a reference that cannot be read still
    // gets a key of the same form.
    key += "\x01\x01";
    return out = TDBMString(key);
}

TDBMString &TVL6DataBase::GetDisplayName(TDBMString &out) {
    const std::string &path = fPath.GetString();
    // Either kind of slash separates folders: "/data/refs" is shown as "refs.vl". The ending is
    // lower case whichever spelling the folder on disk has.
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos || slash == 0 ? std::string() : path.substr(slash + 1);
    return out = TDBMString(name + ".vl");
}
