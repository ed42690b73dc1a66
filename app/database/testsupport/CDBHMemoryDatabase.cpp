// The in-memory test database's default definition, term posting and field texts.
#include "database/testsupport/CDBHMemoryDatabase.h"

#include <iterator>

#include "TVuzDate.h"
#include "database/model/TDBMFieldValues.h"

namespace {

// One row of kFields. The row's position is the field number, so rows can't be reordered or
// dropped; row 0 only fills the place before field 1.
struct FieldSpec {
    int kind;
    int maxLength;
    int checkChars;
    // Names the key slot that PostTerms files the field's terms in; 0 keeps the field out of the
    // keys. Fields 4, 14 and 24 all carry 8, so the three author fields share one key.
    int keyKind;
    const char *label;
};

// Value kind, maximum length, styled text, key kind and generic label per field.
const FieldSpec kFields[38] = {
    {0, 0, 0, 0, ""},
    {1, 0, 0, 0, "Ref Type"},
    {2, 234, 0, 7, "Ref ID"},
    {5, 0, 1, 0, "Title, primary"},
    {3, 255, 0, 8, "Authors, primary"},
    {6, 255, 0, 6, "Date, primary"},
    {5, 0, 1, 0, "Notes"},
    {3, 255, 0, 2, "Keywords"},
    {9, 0, 0, 0, "Reprint"},
    {4, 0, 1, 0, "Start Page"},
    {4, 0, 1, 0, "End Page"},
    {8, 255, 0, 3, "Periodical"},
    {4, 0, 1, 0, "Volume"},
    {5, 0, 1, 0, "Title, secondary"},
    {3, 255, 0, 8, "Authors, secondary"},
    {4, 0, 1, 0, "Issue"},
    {4, 0, 1, 0, "Pub Place"},
    {4, 0, 1, 0, "Publisher"},
    {4, 0, 1, 0, "User Def 1"},
    {4, 0, 1, 0, "User Def 2"},
    {4, 0, 1, 0, "User Def 3"},
    {4, 0, 1, 0, "User Def 4"},
    {4, 0, 1, 0, "User Def 5"},
    {5, 0, 1, 0, "Title, series"},
    {3, 255, 0, 8, "Authors, series"},
    {5, 0, 1, 0, "Abstract"},
    {4, 0, 1, 0, "ISSN/ISBN"},
    {4, 0, 1, 0, "Availability"},
    {6, 255, 0, 0, "Date, secondary"},
    {4, 0, 1, 0, "Misc 1"},
    {4, 0, 1, 0, "Misc 2"},
    {4, 0, 1, 0, "Misc 3"},
    {5, 0, 1, 0, "Address"},
    {4, 0, 0, 0, "Web/URL"},
    {4, 0, 0, 0, "File Attachments"},
    {4, 0, 0, 0, "Link to Full-text "},
    {4, 0, 0, 0, "Related Links"},
    {4, 0, 0, 0, "Image(s)"},
};

// Indexed by reference type number, with an empty entry 0 because types start at 1. The order
// fixes which label a type gets.
const char *const kTypeNames[36] = {
    "",
    "Journal",
    "Book, Whole",
    "Book Chapter",
    "Abstract",
    "Unpublished Work",
    "In Press",
    "Art Work",
    "Audiovisual Material",
    "Case",
    "Catalog",
    "Computer Program",
    "Conference Proceeding",
    "Grant",
    "Bill/Resolution",
    "Hearing",
    "Magazine Article",
    "Map",
    "Motion Picture",
    "Music Score",
    "Newspaper",
    "Pamphlet",
    "Patent",
    "Personal Communication",
    "Report",
    "Serial (Book,Monograph)",
    "Slide",
    "Edited Book",
    "Statute",
    "Thesis/Dissertation",
    "Unenacted Bill/Resolution",
    "Online Source",
    "Journal (Full)",
    "Generic",
    "Electronic Citation",
    "Internet Communication",
};

// Fields not in use, per type (the journal type lacks the series authors).
bool NotInUse(int type, int field) {
    // Types 4 to 35 take the default and keep all 37 fields in use. A field named here still gets
    // its full definition, with only the in-use flag cleared.
    switch (type) {
    case 1:
        return field == 24;
    case 2:
        return field == 11 || field == 13 || field == 30;
    case 3:
        return field == 11;
    default:
        return false;
    }
}

std::string Plain(const TDBMString &s) {
    TDBMString out;
    s.GetPlainText(out, 1, 0);
    return out;
}

} // namespace

// Builds a fresh tree on each call and hands it to the caller. Every type gets its own 37 field
// objects, so changing a field in one type leaves the others alone.
std::unique_ptr<TDBMDatabaseDef> MakeDefaultDefinition() {
    auto def = std::make_unique<TDBMDatabaseDef>();
    for (int t = 1; t <= 35; ++t) {
        auto type = std::make_unique<TDBMRefDefType>();
        type->SetLabel(kTypeNames[t]);
        type->SetInUse(1);
        for (int f = 1; f <= 37; ++f) {
            auto *fd = new TDBMFieldDefType();
            fd->SetValueKind(kFields[f].kind);
            fd->SetMaxLength(kFields[f].maxLength);
            fd->SetCheckChars(kFields[f].checkChars);
            fd->SetKeyKind(kFields[f].keyKind);
            fd->SetLabel(kFields[f].label);
            fd->SetInUse(NotInUse(t, f) ? 0 : 1);
            type->SetField(f, fd);
            type->SetFieldAt(f, f);
        }
        // The move gives up the type, so its label and fields have to be set before this.
        def->SetRefType(t, std::move(type));
    }
    return def;
}

// AddReference calls this only when the database owns a definition, and before it stores the
// reference, so terms are posted even with keepReferences off. "Smith" in field 4 and "SMITH" in
// field 14 upper-case to the same form: one term, with the record posted once.
void CDBHMemoryDatabase::PostTerms(const TDBMReference &ref, uint32_t rec) {
    // A type without a definition gives null, which ends the loop at once and posts nothing.
    const TDBMRefDefType *type = fDefinition->GetRefType(ref.GetRefType());
    for (int f = 1; f <= 37 && type; ++f) {
        const TDBMFieldDefType *fd = type->GetField(f);
        const TDBMBaseRefFieldType *value = ref.GetField(f);
        // The range check on the key kind must come before it is used as an index into fOwnedKeys.
        if (!fd || !value || value->IsEmpty() || fd->GetKeyKind() <= 0 || fd->GetKeyKind() >= kKeySlots)
            continue;
        CDBHMemoryKey *key = fOwnedKeys[static_cast<size_t>(fd->GetKeyKind())].get();
        // MakeKey fills only some slots, so a field may name a kind this database has no key for.
        if (!key)
            continue;
        if (auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value)) {
            for (int i = 0; i <= list->GetLastIndex(); ++i)
                if (list->GetTerm(i))
                    key->Post(Plain(list->GetTerm(i)->GetText()), rec);
        } else if (auto *term = dynamic_cast<const TDBMBasicSimpKeyType *>(value)) {
            // A term that already has a number is posted by it, without a text lookup, and a
            // number the key lacks posts nothing. Number 0 goes by text, which adds the term if
            // needed.
            if (term->GetTermNumber().Get() != 0)
                key->AddPostingNumber(term->GetTermNumber(), TDBMRecNum(rec));
            else
                key->Post(Plain(term->GetText()), rec);
        }
    }
}

// Sorts the caller's reference in place and writes nothing to fRecords. A missing field 7, or one
// that is no term list, is left alone and still answers 0.
int CDBHMemoryDatabase::SortKeywordField(TDBMReference &ref) {
    if (auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(7)))
        list->SortTerms();
    return 0;
}

// The index is a position, not a record number: with records 1, 2 and 3 stored and 2 deleted,
// index 1 reads record 3.
std::string CDBHMemoryDatabase::FieldText(size_t index, int field) const {
    if (index >= fRecords.size())
        return std::string();
    const TDBMBaseRefFieldType *value =
        std::next(fRecords.begin(), static_cast<long>(index))->second.GetField(field);
    if (!value || value->IsEmpty())
        return std::string();
    if (auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value)) {
        std::string out;
        for (int i = 0; i <= list->GetLastIndex(); ++i)
            if (list->GetTerm(i)) {
                // Testing the text so far, not the slot number, keeps an empty first slot from
                // leaving a leading separator.
                if (!out.empty())
                    out += "; ";
                out += Plain(list->GetTerm(i)->GetText());
            }
        return out;
    }
    if (auto *date = dynamic_cast<const TDBMPubDateType *>(value)) {
        const TVuzDate &d = date->GetDate();
        // The three slashes are always written, so a missing part stays visible: March 1998 with
        // no day or other text gives "1998/3//".
        std::string out = d.GetYear() == TVuzDate::kNoYear ? std::string() : std::to_string(d.GetYear());
        out += "/" + (d.GetMonth() ? std::to_string(d.GetMonth()) : std::string());
        out += "/" + (d.GetDay() ? std::to_string(d.GetDay()) : std::string());
        out += "/" + std::string(d.GetOtherInfo().c_str());
        return out;
    }
    if (auto *reprint = dynamic_cast<const TDBMReprintType *>(value))
        return std::to_string(reprint->GetStatus());
    std::string out;
    value->GetPlainText(out);
    return out;
}
