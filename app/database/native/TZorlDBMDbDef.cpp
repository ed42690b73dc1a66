// The native definition: image reading and writing, the definition record, export and
// import files, the built-in definition, the shared valid-character tables, the program-wide
// default definition and the upgrade of definitions written by older program versions.
#include "database/native/TZorlDBMDbDef.h"

#include <cstdio>
#include <memory>

#include "DBMStrHandler.h"
#include "RTFValidChars.h"
#include "database/model/TDBMReference.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlHeaderRecord.h"
#include "database/native/ZorlRecords.h"

TDBM_IMPLEMENT_CLASS(TZorlDBMDbDef, TDBMDatabaseDef)

namespace {

// ---- shared valid-character tables ----

int gDefCount = 0;
// Filled when gDefCount leaves 0 and freed when it returns there. Field definitions hold plain
// pointers into these slots, so a table must not be replaced while a definition exists.
std::array<std::unique_ptr<CRTFValidChars>, 5> gTables;

// Character set 0 is not listed because MakeTables adds it in a separate call for each table that
// has entries.
const int kOtherCharSets[13] = {2, 128, 129, 136, 130, 177, 178, 161, 162, 222, 238, 204, 186};

// Builds three character sets and spreads them over the tables. Table 0 takes text (9, 10, 13 and
// 32 to 255) and table 4 printable characters (32 to 255), both for character set 0 and the 13
// others. Tables 1 and 2 cover character set 0 alone, with printable and id characters. Table 3 is
// created but gets no entry, and it is also the one unknown numbers lead to.
void MakeTables() {
    CSetOfChar text;
    text.Empty();
    text.AddChar(9);
    text.AddChar(10);
    text.AddChar(13);
    text.AddRange(32, 255);
    CSetOfChar printable;
    printable.Empty();
    printable.AddRange(32, 255);
    CSetOfChar id;
    id.Empty();
    id.AddString("0123456789");
    id.AddString("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    id.AddChar(char(159));
    // The two ranges leave out 208, so that code is not an id character although its neighbours
    // 207 and 209 are.
    id.AddRange(192, 207);
    id.AddRange(209, 223);
    for (auto &t : gTables)
        t = std::make_unique<CRTFValidChars>();
    gTables[0]->AddEntry(text, 0, nullptr);
    for (int cs : kOtherCharSets)
        gTables[0]->AddEntry(text, cs, nullptr);
    gTables[1]->AddEntry(printable, 0, nullptr);
    gTables[2]->AddEntry(id, 0, nullptr);
    gTables[4]->AddEntry(printable, 0, nullptr);
    for (int cs : kOtherCharSets)
        gTables[4]->AddEntry(printable, cs, nullptr);
}

// ---- labels an older program version left behind ----

struct LabelFix {
    int type;
    int field;
    const char *label;
};

// Matched by type and field number, not by the type's name, and applied whatever the field's label
// is at that time. A pair the definition does not have is passed over.
const LabelFix kLabelFixes[] = {
    {1, 13, "Conference Title"},
    {1, 14, "Editors"},
    {1, 22, "PMCID"},
    {1, 23, "Conference Location"},
    {1, 30, "Num Volumes"},
    {8, 13, "Running Time"},
    {8, 14, "Performers"},
    {8, 23, "Series Title"},
    {13, 4, "Investigators"},
    {13, 9, "Start Page"},
    {13, 10, "End Page"},
    {13, 11, "Abbreviated Title"},
    {13, 12, "Amount Requested"},
    {13, 13, "Duration of Grant"},
    {13, 14, "Contact Name"},
    {13, 15, "Status"},
    {13, 16, "Activity Location"},
    {13, 17, "Sponsoring Agency"},
    {13, 23, "Funding/CFDA Number"},
    {13, 27, "Original Grant Number"},
    {13, 28, "Deadline"},
    {13, 29, "Amount Received"},
    {13, 30, "Requirements"},
    {13, 31, "UNIQUE ID (DOI)"},
    {13, 32, "Contact Address"},
    {27, 3, "Book Title"},
    {27, 4, "Editors"},
    {27, 5, "Pub Date"},
    {27, 12, "Edition"},
    {27, 15, "Volume"},
    {27, 16, "City"},
    {27, 24, "Series Editors"},
    {27, 29, "Num Volumes"},
    {27, 31, "Unique ID (DOI)"},
    {31, 4, "Authors"},
    {31, 5, "Last Updated"},
    {31, 11, "Source"},
    {31, 14, "Editors"},
    {31, 15, "Edition"},
    {31, 26, "ISSN/ISBN"},
    {31, 28, "Access Date"},
    {31, 29, "Medium"},
};

// The match is exact, including case. None of the new names is itself an old one, so renaming a
// second time finds nothing to do.
const char *RenamedType(const std::string &label) {
    if (label == "Data File")
        return "Grant";
    if (label == "Video Recording")
        return "Online Source";
    if (label == "Sound Recording")
        return "Edited Book";
    return nullptr;
}

// Counts in gDefCount like every other instance, so while it exists the shared tables stay. It is
// declared after gTables and therefore destroyed first at exit, when its destructor still needs
// them.
std::unique_ptr<TZorlDBMDbDef> gDefaultDef;

} // namespace

// ---- construction ----

TZorlDBMDbDef::TZorlDBMDbDef(TDBMFileTransactionHandler *handler, TZorlDBContext *database)
    : TDBMDatabaseDef(true), fHandler(handler), fDatabase(database) {
    // The tables must exist before a field definition is read, since GetValidCharTable answers
    // null until the first instance has made them.
    if (gDefCount++ == 0)
        MakeTables();
}

TZorlDBMDbDef::~TZorlDBMDbDef() {
    // The types (and their pool entries) go before the shared tables they point to.
    for (int t = 1; t <= kTypes; ++t)
        GetRefTypeSlot(t).reset();
    if (--gDefCount <= 0) {
        gDefCount = 0;
        for (auto &t : gTables)
            t.reset();
    }
}

// A number without a table of its own becomes 3, so a stray byte in an image, such as 7, still
// gives a usable index.
const CRTFValidChars *TZorlDBMDbDef::GetValidCharTable(int number) {
    if (number != 0 && number != 1 && number != 2 && number != 4)
        number = 3;
    return gTables[size_t(number)].get();
}

// The reverse of GetValidCharTable, used when an image is written. Table 3, a null pointer and a
// table from elsewhere all end in the final 3, so only the other four are compared.
int TZorlDBMDbDef::GetValidCharTableNumber(const CRTFValidChars *table) {
    for (int n : {0, 1, 2, 4})
        if (table && table == gTables[size_t(n)].get())
            return n;
    return 3;
}

void TZorlDBMDbDef::SetLocation(int indexNo, int dataNo, uint32_t recNum) {
    fIndexNo = indexNo;
    fDataNo = dataNo;
    fRecNum = recNum;
}

std::string &TZorlDBMDbDef::GetReprintStatusText(std::string &out, int status) const {
    // Status 0 answers an empty text even though slot 0 has a stored text, which the image reads
    // and writes like the others.
    out = status >= 1 && status <= 3 ? fStatusTexts[size_t(status)] : std::string();
    return out;
}

std::string &TZorlDBMDbDef::GetPeriodicalFormName(std::string &out, int form, int shortName) const {
    if (form < 0 || form >= kForms)
        out.clear();
    else
        out = shortName ? fShortForms[size_t(form)] : fLongForms[size_t(form)];
    return out;
}

const std::string &TZorlDBMDbDef::GetKeyListLabel(int kind) const {
    // The function answers a reference, so the text for a kind out of range has to outlive the
    // call.
    static const std::string empty;
    return kind >= 0 && kind < kKeyLabels ? fKeyLabels[size_t(kind)] : empty;
}

// Definition image (numbers little-endian, texts zero-terminated):
//   4   record number (not checked)       1   kind 6
//   8 texts  periodical forms: long 0, short 0, ... long 3, short 3
//   4 texts  reprint statuses 0..3        9 texts  key-list labels 0..8
//   1   number of types; per type: number (1), inUse (1), label, field count (1), fields
//   field (display order): number (1), valueKind (1), maxLength (4), checkChars (1),
//       charSet table number (1), isRequired (1), inUse (1), linkKind (1), keyKind (1),
//       isTermList (1), isDateKey (1), label
//   1   zero byte
void TZorlDBMDbDef::ParseImage(const uint8_t *buffer, size_t length, int &code) {
    // The old types and their display positions go before the first check, so even a null or empty
    // buffer leaves the definition without types. The field pool is reset after them because their
    // fields come from it.
    for (int t = 1; t <= kTypes; ++t) {
        GetRefTypeSlot(t).reset();
        SetTypeAt(0, t);
    }
    if (GetFieldDefPool())
        GetFieldDefPool()->Reset();
    // The failure code is set first and cleared only at the very end, so every early return in
    // between reports a malformed image.
    code = kZorlBadDefinitionImage;
    if (!buffer || length == 0)
        return;
    // The mover takes a writable pointer, so it works on a copy and the caller's buffer stays as
    // it was.
    std::vector<uint8_t> copy(buffer, buffer + length);
    fMover.SetBuffer(copy.data(), copy.size());
    // The overflow flag collects failures across many reads, which is why the code below tests it
    // after a group of fields instead of after each one. A flag left from an earlier use would
    // fail a good image.
    fMover.ClearOverflow();
    uint8_t *p = copy.data();
    uint32_t recNum = 0;
    uint8_t kind = 0;
    fMover.GetLong(p, recNum);
    fMover.GetByte(p, kind);
    if (fMover.Overflowed() || kind != 6)
        return;
    for (int f = 0; f < kForms; ++f) {
        fMover.GetText(p, fLongForms[size_t(f)]);
        fMover.GetText(p, fShortForms[size_t(f)]);
    }
    for (std::string &s : fStatusTexts)
        fMover.GetText(p, s);
    for (std::string &s : fKeyLabels)
        fMover.GetText(p, s);
    uint8_t typeCount = 0;
    fMover.GetByte(p, typeCount);
    // The overflow test in both loops ends them early: a count of 200 in an image that holds three
    // types stops at the first read past the end.
    for (int i = 1; i <= typeCount && !fMover.Overflowed(); ++i) {
        auto type = std::make_unique<TDBMRefDefType>();
        uint8_t number = 0, inUse = 0, fieldCount = 0;
        std::string label;
        fMover.GetByte(p, number);
        fMover.GetByte(p, inUse);
        fMover.GetText(p, label);
        fMover.GetByte(p, fieldCount);
        type->SetInUse(inUse);
        type->SetLabel(label);
        for (int j = 1; j <= fieldCount && !fMover.Overflowed(); ++j) {
            // Until SetField takes it over, the new definition belongs to this loop, which has to
            // hand it back with FreeFieldDef when the entry is rejected.
            TDBMFieldDefType *def = NewFieldDef(GetFieldDefPool());
            uint8_t field = 0, b = 0;
            uint32_t maxLength = 0;
            fMover.GetByte(p, field);
            fMover.GetByte(p, b);
            def->SetValueKind(b);
            fMover.GetLong(p, maxLength);
            def->SetMaxLength(int32_t(maxLength));
            fMover.GetByte(p, b);
            def->SetCheckChars(b);
            fMover.GetByte(p, b);
            def->SetCharSet(GetValidCharTable(b));
            fMover.GetByte(p, b);
            def->SetIsRequired(b);
            fMover.GetByte(p, b);
            def->SetInUse(b);
            fMover.GetByte(p, b);
            def->SetLinkKind(b);
            fMover.GetByte(p, b);
            def->SetKeyKind(b);
            // The author flag has no byte of its own in the image; it follows from key kind 8, the
            // pair MakeDefaultFieldDef also sets together.
            def->SetIsAuthorField(b == 8 ? 1 : 0);
            fMover.GetByte(p, b);
            def->SetIsTermList(b);
            fMover.GetByte(p, b);
            def->SetIsDateKey(b);
            std::string fieldLabel;
            fMover.GetText(p, fieldLabel);
            def->SetLabel(fieldLabel);
            // A field number must lie in 1 to kFields and occur once per type. Without the repeat
            // test a second definition would be set over the first.
            if (fMover.Overflowed() || field < 1 || field > TDBMRefDefType::kFields ||
                type->HasField(field)) {
                FreeFieldDef(def);
                if (!fMover.Overflowed()) {
                    // Force the overflow flag: the image is malformed.
                    uint8_t *end = copy.data() + copy.size();
                    fMover.GetByte(end, b);
                }
                break;
            }
            type->SetField(field, def);
            // The number says which field this is and j where it is shown. If field 20 is read
            // first, it is stored as field 20 at display position 1.
            type->SetFieldAt(field, j);
        }
        // The length read for the reference ID is overridden in every type, so a later WriteImage
        // stores 234 whatever the source image said.
        if (TDBMFieldDefType *refId = type->GetField(TDBMReference::kFieldRefID))
            refId->SetMaxLength(234);
        if (fMover.Overflowed())
            break;
        // A type number that is out of range or already taken marks the image as malformed, by the
        // same read at the buffer's end as for fields. The local pointer still owns the type, so
        // leaving the loop discards it while the earlier types stay.
        if (number < 1 || number > kTypes || GetRefType(number)) {
            uint8_t *end = copy.data() + copy.size();
            uint8_t b = 0;
            fMover.GetByte(end, b);
            break;
        }
        SetRefType(number, std::move(type));
        SetTypeAt(number, i);
    }
    if (fMover.Overflowed())
        return;
    // The final zero byte must be the image's last byte.
    if (p + 1 != copy.data() + copy.size() || *p != 0)
        return;
    code = 0;
}

// Works in two passes: the first adds up the exact size, the second writes, and the end compares
// the two. A change to the layout has to be made in both passes and in ParseImage.
void TZorlDBMDbDef::WriteImage(std::vector<uint8_t> &out, int &code) {
    // The exact size: number and kind (5), type count (1), final zero (1), and every text with
    // its terminator.
    size_t size = 7;
    // GetNextRefType moves t on to the next type and sets it to 0 after the last, so starting from
    // 0 visits the types in their order. The field loops work the same way.
    for (int t = 0; GetNextRefType(t), t != 0;) {
        const TDBMRefDefType *type = GetRefType(t);
        if (!type)
            continue;
        // The 4 covers number, inUse, field count and the label's terminator.
        size += type->GetLabel().size() + 4;
        for (int f = 0; type->GetNextField(f), f != 0;)
            if (const TDBMFieldDefType *def = type->GetField(f))
                size += def->GetLabel().size() + 15;
    }
    for (int f = 0; f < kForms; ++f)
        size += fLongForms[size_t(f)].size() + fShortForms[size_t(f)].size() + 2;
    for (const std::string &s : fStatusTexts)
        size += s.size() + 1;
    for (const std::string &s : fKeyLabels)
        size += s.size() + 1;
    out.assign(size, 0);
    fMover.SetBuffer(out.data(), out.size());
    fMover.ClearOverflow();
    uint8_t *p = out.data();
    fMover.PutLong(p, fRecNum);
    fMover.PutByte(p, 6);
    for (int f = 0; f < kForms; ++f) {
        fMover.PutText(p, fLongForms[size_t(f)]);
        fMover.PutText(p, fShortForms[size_t(f)]);
    }
    for (const std::string &s : fStatusTexts)
        fMover.PutText(p, s);
    for (const std::string &s : fKeyLabels)
        fMover.PutText(p, s);
    // The count is not known yet because empty slots are skipped, so a zero holds its place and is
    // overwritten after the loop. The saved pointer moves on in that later write, while p stays at
    // the end of the data. Each type's field count is handled alike.
    uint8_t *typeCountAt = p;
    fMover.PutByte(p, 0);
    int types = 0;
    for (int t = 0; GetNextRefType(t), t != 0;) {
        const TDBMRefDefType *type = GetRefType(t);
        if (!type)
            continue;
        ++types;
        fMover.PutByte(p, uint8_t(t));
        fMover.PutByte(p, uint8_t(type->GetInUse()));
        fMover.PutText(p, type->GetLabel());
        uint8_t *fieldCountAt = p;
        fMover.PutByte(p, 0);
        int fields = 0;
        for (int f = 0; type->GetNextField(f), f != 0;) {
            const TDBMFieldDefType *def = type->GetField(f);
            if (!def)
                continue;
            ++fields;
            fMover.PutByte(p, uint8_t(f));
            fMover.PutByte(p, uint8_t(def->GetValueKind()));
            fMover.PutLong(p, uint32_t(def->GetMaxLength()));
            fMover.PutByte(p, uint8_t(def->GetCheckChars()));
            fMover.PutByte(p, uint8_t(GetValidCharTableNumber(def->GetCharSet())));
            fMover.PutByte(p, uint8_t(def->GetIsRequired()));
            fMover.PutByte(p, uint8_t(def->GetInUse()));
            fMover.PutByte(p, uint8_t(def->GetLinkKind()));
            fMover.PutByte(p, uint8_t(def->GetKeyKind()));
            fMover.PutByte(p, uint8_t(def->GetIsTermList()));
            fMover.PutByte(p, uint8_t(def->GetIsDateKey()));
            fMover.PutText(p, def->GetLabel());
        }
        fMover.PutByte(fieldCountAt, uint8_t(fields));
    }
    fMover.PutByte(typeCountAt, uint8_t(types));
    // The final zero byte is the last byte of the cleared buffer.
    if (fMover.Overflowed() || size_t(p - out.data()) + 1 != out.size()) {
        code = kZorlBadDefinitionImage;
        return;
    }
    code = 0;
}

bool TZorlDBMDbDef::NeedsUpgrade() const {
    // An older definition shows a type name that was later replaced, or carries the
    // attachments label in no type at all. A user's own label in some types is no sign.
    int withField34 = 0, attachments = 0;
    for (int t = 1; t <= kTypes; ++t) {
        const TDBMRefDefType *type = GetRefType(t);
        if (!type)
            continue;
        if (RenamedType(type->GetLabel()))
            return true;
        if (const TDBMFieldDefType *f = type->GetField(TDBMReference::kFieldAttachments)) {
            ++withField34;
            attachments += f->GetLabel() == "File Attachments" ? 1 : 0;
        }
    }
    // With field 34 in three types, one "File Attachments" label is enough to count as current,
    // and none asks for the upgrade. A definition without field 34 is judged by its type names
    // alone.
    return withField34 > 0 && attachments == 0;
}

// Replaces labels without looking at what they were, so a user's own label in a listed field is
// lost. That is why Load and ImportFromFile ask NeedsUpgrade first. A second run finds each label
// in place and answers 0.
int TZorlDBMDbDef::ApplyUpgradeLabels() {
    int changed = 0;
    for (int t = 1; t <= kTypes; ++t) {
        TDBMRefDefType *type = GetRefType(t);
        if (!type)
            continue;
        if (const char *renamed = RenamedType(type->GetLabel())) {
            type->SetLabel(renamed);
            changed = 1;
        }
        for (int f = 1; f <= TDBMRefDefType::kFields; ++f) {
            TDBMFieldDefType *def = type->GetField(f);
            if (!def)
                continue;
            // Kept to tell a real change from setting the same text again, since
            // SetFileAttachmentsLabel answers 1 in either case.
            std::string before = def->GetLabel();
            for (const LabelFix &fix : kLabelFixes)
                if (fix.type == t && fix.field == f)
                    def->SetLabel(fix.label);
            SetFileAttachmentsLabel(def, f);
            if (def->GetLabel() != before)
                changed = 1;
        }
    }
    return changed;
}

// ---- record, files and resource ----

int TZorlDBMDbDef::Load() {
    int rc = 0;
    if (fHandler) {
        // Without a handler, the record is read with no bracket. When the bracket does not open,
        // the function leaves at once and the current types stay untouched.
        fHandler->BeginRead(&rc);
        if (rc)
            return rc;
    }
    char *buffer = nullptr;
    int size = -1;
    int length = 0;
    int code = ReadDataRecord(fIndexNo, fDataNo, fRecNum, buffer, size, length);
    // The record reader grows the buffer with new[]; it is this function's to free.
    std::unique_ptr<char[]> owned(buffer);
    if (code == 0) {
        ParseImage(reinterpret_cast<const uint8_t *>(buffer), size_t(length), code);
        // The new labels exist in memory alone; the stored record keeps the old ones until Save is
        // called.
        if (code == 0 && NeedsUpgrade())
            ApplyUpgradeLabels();
    }
    // Reached after a failed read or parse too, so each opened bracket is closed. EndRead gets the
    // code by address and can change the answer.
    if (fHandler)
        fHandler->EndRead(&code);
    return code;
}

int TZorlDBMDbDef::Save() {
    int rc = 0;
    if (fHandler) {
        fHandler->BeginWrite(&rc);
        if (rc)
            return rc;
    }
    std::vector<uint8_t> image;
    int code = 0;
    WriteImage(image, code);
    // An image that could not be built is not written, so the stored record stays as it was.
    if (code == 0)
        code = WriteDataRecord(fIndexNo, fDataNo, reinterpret_cast<char *>(image.data()), fRecNum,
                               int(image.size()));
    // Marked before EndWrite, while the write bracket is still open, since the change log expects
    // its calls inside one. PublishChanges turns this mark into header stamp 9, by which other
    // processes notice the new definition.
    if (fDatabase && fDatabase->GetChangeLogMgr())
        fDatabase->GetChangeLogMgr()->MarkDatabaseChanged();
    if (fHandler)
        fHandler->EndWrite(&code);
    return code;
}

int TZorlDBMDbDef::ExportToFile(TDBMString path) {
    std::vector<uint8_t> image;
    int code = 0;
    // Built before the file is opened, because opening truncates it: a definition that cannot be
    // written leaves an existing file alone.
    WriteImage(image, code);
    if (code)
        return code;
    FILE *f = std::fopen(path.GetString().c_str(), "w+b");
    if (!f)
        return kZorlExportFailed;
    bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    // The close comes first in the expression so that it also happens after a short write. Its
    // result counts because buffered data may reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : kZorlExportFailed;
}

int TZorlDBMDbDef::ImportFromFile(TDBMString path) {
    FILE *f = std::fopen(path.GetString().c_str(), "rb");
    if (!f)
        return kZorlImportFailed;
    std::vector<uint8_t> data;
    uint8_t chunk[4096];
    size_t n;
    // A file of 32,861 bytes arrives as eight full chunks and one of 93 bytes; the next read gives
    // 0 and ends the loop.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    // A read of 0 bytes means either the end or an error, and the stream can be asked which only
    // before it is closed.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return kZorlImportFailed;
    int code = 0;
    // Up to here a failure leaves the current definition intact; from here on the old types are
    // gone whatever the answer. An empty file is reported as a malformed image.
    ParseImage(data.data(), data.size(), code);
    if (code == 0 && NeedsUpgrade())
        ApplyUpgradeLabels();
    return code;
}

int TZorlDBMDbDef::LoadBuiltIn() {
    const std::vector<uint8_t> &image = ZorlBuiltInDefinitionImage();
    // Tested before ParseImage, which would drop the current types. Unlike Load and
    // ImportFromFile, this function makes no upgrade check.
    if (image.empty())
        return kZorlNoBuiltInDefinition;
    int code = 0;
    ParseImage(image.data(), image.size(), code);
    return code;
}

// ---- program-wide helpers ----

TZorlDBMDbDef *GetDefaultDatabaseDef() {
    // The definition has neither handler nor database. The caller borrows the pointer, which holds
    // until DeleteDefaultDatabaseDef; a call after that makes a new one.
    if (!gDefaultDef) {
        gDefaultDef = std::make_unique<TZorlDBMDbDef>(nullptr, nullptr);
        gDefaultDef->LoadBuiltIn();
    }
    return gDefaultDef.get();
}

void DeleteDefaultDatabaseDef() {
    gDefaultDef.reset();
}

int SetFileAttachmentsLabel(TDBMFieldDefType *def, int field) {
    if (def && field == TDBMReference::kFieldAttachments)
        def->SetLabel("File Attachments");
    return 1;
}

// Works in two steps: the field number gives a value kind, and the kind gives length, characters
// and keys. The character tables come from GetValidCharTable, so a TZorlDBMDbDef must exist, or
// the pointers set here are null.
void MakeDefaultFieldDef(TDBMFieldDefType *def, int n) {
    if (!def)
        return;
    int kind;
    switch (n) {
    case 1:
        kind = 1;
        break;
    case 2:
        kind = 2;
        break;
    case 3:
    case 6:
    case 13:
    case 23:
    case 25:
    case 32:
        kind = 5;
        break;
    case 4:
    case 7:
    case 14:
    case 24:
        kind = 3;
        break;
    case 5:
    case 28:
        kind = 6;
        break;
    case 8:
        kind = 9;
        break;
    case 11:
        kind = 8;
        break;
    // Numbers without a case of their own, such as 9, 10 or 12, become plain strings.
    default:
        kind = 4;
        break;
    }
    // Indexed by kind. No field number leads to kind 0 or 7, so their places are empty and just
    // keep the others in position.
    static const char *const kKindNames[] = {"",          "RefType",  "RefLabel", "SimpKey",    "String",
                                             "Free Text", "Pub Year", "",         "Periodical", "Reprint"};
    // Key kind and link kind are not among these common settings: they are set below for certain
    // kinds and otherwise keep what def came with, so it should be a new definition.
    def->SetValueKind(kind);
    def->SetInUse(1);
    def->SetCheckChars(0);
    def->SetSpare(0);
    def->SetIsRequired(0);
    def->SetIsTermList(0);
    def->SetIsDateKey(0);
    def->SetIsAuthorField(0);
    switch (kind) {
    case 1:
        def->SetMaxLength(0);
        def->SetCharSet(TZorlDBMDbDef::GetValidCharTable(3));
        break;
    case 2:
        def->SetMaxLength(255);
        def->SetKeyKind(7);
        def->SetIsRequired(1);
        def->SetCharSet(TZorlDBMDbDef::GetValidCharTable(2));
        break;
    case 3:
        def->SetMaxLength(255);
        def->SetSpare(1);
        def->SetCharSet(TZorlDBMDbDef::GetValidCharTable(0));
        def->SetIsTermList(1);
        // Kind 3 covers fields 4, 7, 14 and 24. The three author fields share key kind 8, which
        // leaves key kind 2 to field 7.
        if (n == 4 || n == 14 || n == 24) {
            def->SetKeyKind(8);
            def->SetIsAuthorField(1);
        } else {
            def->SetKeyKind(2);
        }
        break;
    case 4:
        def->SetMaxLength(255);
        def->SetCharSet(TZorlDBMDbDef::GetValidCharTable(1));
        def->SetLinkKind(0);
        break;
    case 5:
        def->SetMaxLength(0);
        def->SetCheckChars(1);
        def->SetSpare(1);
        def->SetCharSet(TZorlDBMDbDef::GetValidCharTable(0));
        break;
    case 6:
        def->SetMaxLength(255);
        def->SetCharSet(TZorlDBMDbDef::GetValidCharTable(1));
        // Fields 5 and 28 are both of kind 6, but just field 5 feeds the date key.
        if (n == 5) {
            def->SetIsDateKey(1);
            def->SetKeyKind(6);
        }
        break;
    case 8:
        def->SetMaxLength(255);
        def->SetKeyKind(3);
        def->SetCharSet(TZorlDBMDbDef::GetValidCharTable(0));
        break;
    case 9:
        def->SetMaxLength(0);
        def->SetCharSet(TZorlDBMDbDef::GetValidCharTable(3));
        break;
    }
    // Field 5 has kind 6 and so gets "Field 5 (Pub Year)"; field 9 gets "Field 9 (String)".
    def->SetLabel("Field " + std::to_string(n) + " (" + kKindNames[kind] + ")");
}
