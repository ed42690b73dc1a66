// The database interface's own bodies: the defaults every kind inherits, key
// labels, type walking, field-edit preparation, path comparison and the
// rewriting of a reference's fonts.
#include "database/model/TDBMDataBase.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <strings.h>

#include "RTFTextEdit.h"
#include "RTFValidChars.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMEditControl.h"
#include "database/model/TDBMSimpKey.h"

// Supplies the defaults that the database kinds inherit or override. Term queries are forwarded to
// the key of the wanted kind, while type names, labels and edit limits are read from the database
// definition. These lookups go through the virtual GetKey and GetDatabaseDef, so a kind that
// overrides those redirects them too. Either may answer null, and the methods then give an empty
// text, 0 or kNotSupported. IsSameFile and SetReferenceFont need neither: one compares file
// locations, the other rewrites a reference's texts in place.
TDBM_IMPLEMENT_CLASS(TDBMDataBase, TDBMObject)

TDBMDataBase::TDBMDataBase() : fChangeLog(new (std::nothrow) TDBMChangeLogMgr()) {}

// Releases the change-log manager, which can be null because the constructor allocates it with
// nothrow new. The keys, word index and definition are plain pointers and are not deleted here.
TDBMDataBase::~TDBMDataBase() = default;

char *TDBMDataBase::GetListLine(uint32_t recNum, char *buffer) {
    if (buffer)
        std::snprintf(buffer, kListLineSize, "%10u", recNum);
    return buffer;
}

TDBMString &TDBMDataBase::GetSortKeyText(uint32_t recNum, TDBMString &out) {
    char text[16];
    // Ten columns hold the largest 32-bit number. The padding makes text order agree with numeric
    // order: 9 sorts before 10, which it would not do unpadded.
    std::snprintf(text, sizeof text, "%10u", recNum);
    out = text;
    return out;
}

int TDBMDataBase::GetAllRecNums(std::vector<uint32_t> &recs) {
    TDBMRecNum rec;
    for (int rc = GetFirstRecNum(rec, 0); rc == 0; rc = GetNextRecNum(rec, 0))
        recs.push_back(rec.Get());
    return 0;
}

int TDBMDataBase::HasKey(int keyKind) const {
    // Kind 10 lies beyond the nine key slots, so GetKey would answer null for it.
    if (keyKind == kKeyWordIndex)
        return fWordIndex != nullptr;
    return GetKey(keyKind) != nullptr;
}

TDBMSimpKey *TDBMDataBase::GetKey(int keyKind) const {
    if (keyKind < 0 || keyKind >= kKeySlots)
        return nullptr;
    return fKeys[static_cast<size_t>(keyKind)];
}

void TDBMDataBase::SetKey(int keyKind, TDBMSimpKey *key) {
    // Kinds outside 0 to 8 are ignored. A key that is replaced is not freed.
    if (keyKind >= 0 && keyKind < kKeySlots)
        fKeys[static_cast<size_t>(keyKind)] = key;
}

// Maps the key kind to a field number and reads that field's label from the generic type, whatever
// types the references have: kKeyYears leads to field 5, and both kKeyPrimaryAuthors and
// kKeyAllAuthors lead to field 4. A kind without a mapping, such as the word index, gives an empty
// label.
TDBMString TDBMDataBase::GetKeyLabel(int keyKind) const {
    int field = 0;
    switch (keyKind) {
    case kKeyPrimaryAuthors:
    case kKeyAllAuthors:
        field = 4;
        break;
    case kKeyKeywords:
        field = 7;
        break;
    case kKeyPeriodicals:
        field = 11;
        break;
    case kKeySecondaryAuthors:
        field = 14;
        break;
    case kKeySeriesAuthors:
        field = 24;
        break;
    case kKeyYears:
        field = 5;
        break;
    case kKeyRefIDs:
        field = 2;
        break;
    default:
        return TDBMString();
    }
    const TDBMDatabaseDef *def = GetDatabaseDef();
    const TDBMRefDefType *type = def ? def->GetRefType(kGenericType) : nullptr;
    const TDBMFieldDefType *fd = type ? type->GetField(field) : nullptr;
    return fd ? TDBMString(fd->GetLabel()) : TDBMString();
}

bool TDBMDataBase::IsLabelledListKind(int keyKind) {
    for (int kind : {kKeyKeywords, kKeyPeriodicals, kKeyYears, kKeyRefIDs, kKeyAllAuthors})
        if (kind == keyKind)
            return true;
    return false;
}

int TDBMDataBase::GetKeyTermCount(int keyKind) {
    TDBMSimpKey *key = GetKey(keyKind);
    // 0 stands for a missing key as well as an empty one; HasKey tells them apart.
    return key ? key->GetTermCount() : 0;
}

int TDBMDataBase::GetKeyTermText(int keyKind, int position, TDBMString &text, TDBMRecNum &termNumber) {
    TDBMSimpKey *key = GetKey(keyKind);
    return key ? key->GetTermTextAt(position, text, termNumber) : kNotSupported;
}

int TDBMDataBase::FindKeyTermEqual(int keyKind, TDBMString &text, TDBMRecNum &termNumber) {
    TDBMSimpKey *key = GetKey(keyKind);
    return key ? key->FindTermTextEqual(text, termNumber) : kNotSupported;
}

int TDBMDataBase::FindKeyTermAtLeast(int keyKind, TDBMString &text, TDBMRecNum &termNumber) {
    TDBMSimpKey *key = GetKey(keyKind);
    return key ? key->FindTermTextAtLeast(text, termNumber) : kNotSupported;
}

int TDBMDataBase::GetRefTypeAt(int index) const {
    const TDBMDatabaseDef *def = GetDatabaseDef();
    if (!def || index < 0)
        return 0;
    // GetNextRefType moves `type` on by one place per step, starting from 0, so index 0 takes one
    // step and index 2 takes three. A 0 on the way means that the order ended before the index was
    // reached.
    int type = 0;
    for (int step = 0; step <= index; ++step)
        if (def->GetNextRefType(type) == 0)
            return 0;
    return type;
}

TDBMString &TDBMDataBase::GetRefTypeName(TDBMString &out, int refType) const {
    const TDBMDatabaseDef *def = GetDatabaseDef();
    const TDBMRefDefType *type = def ? def->GetRefType(refType) : nullptr;
    out = type ? type->GetLabel() : std::string();
    return out;
}

TDBMString &TDBMDataBase::GetFieldLabel(TDBMString &out, int refType, int field) const {
    const TDBMDatabaseDef *def = GetDatabaseDef();
    const TDBMRefDefType *type = def ? def->GetRefType(refType) : nullptr;
    const TDBMFieldDefType *fd = type ? type->GetField(field) : nullptr;
    out = fd ? fd->GetLabel() : std::string();
    return out;
}

intptr_t TDBMDataBase::PrepareFieldEdit(IRichEditCell &control, int field, int refType) {
    const TDBMDatabaseDef *def = GetDatabaseDef();
    const TDBMRefDefType *type = def ? def->GetRefType(refType) : nullptr;
    const TDBMFieldDefType *fd = type ? type->GetField(field) : nullptr;
    // Nothing has been sent to the cell yet, so without a definition it keeps its settings.
    if (!fd)
        return 0;
    control.SetValidChars(fd->GetCharSet());
    control.SetValidationFlags(fd->GetCheckChars() ? 0x1007u : 0u);
    return control.SendMessage(IRichEditCell::kMsgLimitText, static_cast<uintptr_t>(fd->GetMaxLength()), 0);
}

namespace {
// The folder of a path resolved to its canonical form when it exists, with
// the file name appended; the path as passed otherwise.
std::string ComparablePath(const std::string &path) {
    namespace fs = std::filesystem;
    fs::path p(path);
    std::error_code ec;
    fs::path folder = p.parent_path();
    // A bare file name has no parent folder; "." resolves it against the current directory.
    if (folder.empty())
        folder = ".";
    fs::path canonical = fs::canonical(folder, ec);
    if (ec)
        return path;
    // Only the folder is resolved, so the file itself need not exist, and a symbolic link in the
    // last place is not followed.
    return (canonical / p.filename()).string();
}
} // namespace

int TDBMDataBase::IsSameFile(const std::string &path) const {
    std::string a = ComparablePath(fPath);
    std::string b = ComparablePath(path);
    // Letter case is ignored, so two names that differ only in case count as the same file.
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0 ? 1 : 0;
}

namespace {
void RewriteFont(TDBMString &text, const char *faceName, int points) {
    if (!text.IsRTF())
        return;
    // The font is rewritten in a std::string copy, which is then assigned back to the field's
    // text.
    std::string s = text;
    SetRTFDefaultFontAndSize(s, faceName ? faceName : "", points);
    text = s;
}
} // namespace

void TDBMDataBase::SetReferenceFont(TDBMReference &ref, const char *faceName, int points) {
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f) {
        TDBMBaseRefFieldType *v = ref.GetField(f);
        if (!v)
            continue;
        // The kind picks the class to cast to; a value whose class does not match its kind fails
        // the dynamic_cast and is skipped. Kinds not listed keep their content.
        switch (v->GetKind()) {
        case TDBMBaseRefFieldType::kKindRefLabel:
        case TDBMBaseRefFieldType::kKindJournal:
            if (auto *t = dynamic_cast<TDBMBasicSimpKeyType *>(v))
                RewriteFont(t->GetText(), faceName, points);
            break;
        case TDBMBaseRefFieldType::kKindString:
        case TDBMBaseRefFieldType::kKindFreeText:
            if (auto *s = dynamic_cast<TDBMStrFieldType *>(v))
                RewriteFont(s->GetText(), faceName, points);
            break;
        case TDBMBaseRefFieldType::kKindTermList:
            if (auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(v))
                for (int i = 0; i < TDBMRepeatingSimpKeyType::kSlots; ++i)
                    if (TDBMBasicSimpKeyType *t = list->GetTerm(i))
                        RewriteFont(t->GetText(), faceName, points);
            break;
        default:
            break;
        }
    }
}
