// The in-memory database of the import tests and benchmark.
#include "MemDatabase.h"

#include <algorithm>

namespace {

// Builds a default definition from two tables and runs a reference database on it, held in maps
// and vectors. MakeDefaultDefinition turns the tables into the definition that the MemDatabase
// constructor installs, along with one MemKey for each of four key kinds. AddReference walks a
// reference's fields by that definition, posts their terms in the matching keys and may keep a
// copy, which FieldText later renders as a string. A key ties numbered terms to their spellings
// and to record numbers; its lookups answer 0 when found and 1 when not.
struct FieldSpec {
    int kind;
    int maxLength;
    int checkChars;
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

// Indexed by type number, so the order of the names is the numbering. Entry 0 is a filler that
// keeps type 1 at index 1; MakeDefaultDefinition reads entries 1 to 35.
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

// Posting and FieldText both go through this, so a term in a key and the same term in a field's
// text are spelled alike.
std::string Plain(const TDBMString &s) {
    TDBMString out;
    s.GetPlainText(out, 1, 0);
    return out;
}

} // namespace

std::unique_ptr<TDBMDatabaseDef> MakeDefaultDefinition() {
    auto def = std::make_unique<TDBMDatabaseDef>();
    for (int t = 1; t <= 35; ++t) {
        auto type = std::make_unique<TDBMRefDefType>();
        type->SetLabel(kTypeNames[t]);
        type->SetInUse(1);
        for (int f = 1; f <= 37; ++f) {
            // The field object goes to the type as a raw pointer through SetField and is not
            // deleted here.
            auto *fd = new TDBMFieldDefType();
            fd->SetValueKind(kFields[f].kind);
            fd->SetMaxLength(kFields[f].maxLength);
            fd->SetCheckChars(kFields[f].checkChars);
            fd->SetKeyKind(kFields[f].keyKind);
            fd->SetLabel(kFields[f].label);
            // A field out of use still gets its kind, key kind and label; only this flag differs.
            // Field 13 gives 0 for type 2 but 1 for type 3.
            fd->SetInUse(NotInUse(t, f) ? 0 : 1);
            type->SetField(f, fd);
            type->SetFieldAt(f, f);
        }
        def->SetRefType(t, std::move(type));
    }
    return def;
}

// ---- key ----

int MemKey::GetTermTextAt(int position, TDBMString &text, TDBMRecNum &termNumber) {
    if (position < 0 || position >= static_cast<int>(fTerms.size()))
        return 1;
    auto it = std::next(fTerms.begin(), position);
    text = it->second.text;
    termNumber = it->first;
    return 0;
}

// Compares main texts only, not the other forms. Without a match, position is left equal to the
// number of terms.
int MemKey::FindTermText(const TDBMString &text, int &position) {
    position = 0;
    for (const auto &[n, t] : fTerms) {
        if (t.text == text)
            return 0;
        ++position;
    }
    return 1;
}

// Matches the main text or a form, and answers the number of the term that owns it. The text
// passed in is left as it was, even when a form matched.
int MemKey::FindTermTextEqual(TDBMString &text, TDBMRecNum &termNumber) {
    for (const auto &[n, t] : fTerms) {
        if (t.text == text) {
            termNumber = n;
            return 0;
        }
        for (const auto &[slot, form] : t.forms)
            if (form == text) {
                termNumber = n;
                return 0;
            }
    }
    return 1;
}

int MemKey::ReadTermText(TDBMString &text, const TDBMRecNum &termNumber) {
    auto it = fTerms.find(termNumber.Get());
    if (it == fTerms.end())
        return 1;
    text = it->second.text;
    return 0;
}

// Does not look for an existing term with the same text; Post does that first. fNext only grows,
// so the number of a deleted term is not handed out again.
int MemKey::AddTermText(const TDBMString &text, TDBMRecNum &termNumber, int, int) {
    uint32_t n = fNext++;
    fTerms[n].text = text;
    termNumber = n;
    return 0;
}

// The term's forms and postings live inside its map entry and go with it.
int MemKey::DeleteTermNumber(const TDBMRecNum &termNumber) {
    return fTerms.erase(termNumber.Get()) ? 0 : 1;
}

int MemKey::AddPostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) {
    auto it = fTerms.find(termNumber.Get());
    if (it == fTerms.end())
        return 1;
    it->second.records.insert(recNum.Get());
    return 0;
}

// Answers 0 even when the record was not posted, as long as the term exists. A term that loses its
// last record stays in the key.
int MemKey::RemovePostingNumber(const TDBMRecNum &termNumber, const TDBMRecNum &recNum) {
    auto it = fTerms.find(termNumber.Get());
    if (it == fTerms.end())
        return 1;
    it->second.records.erase(recNum.Get());
    return 0;
}

int MemKey::GetFirstRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) {
    auto it = fTerms.find(termNumber.Get());
    if (it == fTerms.end() || it->second.records.empty())
        return 1;
    recNum = *it->second.records.begin();
    return 0;
}

int MemKey::GetNextRecordOfTermNumber(const TDBMRecNum &termNumber, TDBMRecNum &recNum) {
    auto it = fTerms.find(termNumber.Get());
    if (it == fTerms.end())
        return 1;
    // The set is ordered, so upper_bound finds the next higher record even if the current one has
    // since been removed. With records 2, 5 and 9, passing 5 gives 9 and passing 9 ends the walk.
    auto r = it->second.records.upper_bound(recNum.Get());
    if (r == it->second.records.end())
        return 1;
    recNum = *r;
    return 0;
}

// Clears the output first, so an unknown term leaves no old forms in it. Forms return to the slots
// they were stored under, gaps included.
int MemKey::GetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) {
    synonyms.DeleteAll();
    auto it = fTerms.find(termNumber.Get());
    if (it == fTerms.end())
        return 1;
    for (const auto &[slot, form] : it->second.forms)
        synonyms.GetSlot(slot) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(form));
    return 0;
}

int MemKey::SetSynonymsOfNumber(const TDBMRecNum &termNumber, TDBMSimpSynonyms &synonyms) {
    auto it = fTerms.find(termNumber.Get());
    if (it == fTerms.end())
        return 1;
    // The new forms replace the old set entirely; an empty slot is left out of the map rather than
    // stored as an empty text.
    it->second.forms.clear();
    for (int i = 0; i <= synonyms.GetLastUsedSlot(); ++i)
        if (synonyms.GetSlot(i))
            it->second.forms[i] = synonyms.GetSlot(i)->GetText();
    return 0;
}

void MemKey::Post(const std::string &text, uint32_t rec) {
    TDBMString t(text);
    TDBMRecNum n;
    // The lookup covers forms too, so posting a known form adds the record to the existing term
    // instead of creating a second one. Records are a set, so a repeated post changes nothing.
    if (FindTermTextEqual(t, n) != 0)
        AddTermText(t, n, 0, 0);
    AddPostingNumber(n, rec);
}

// ---- database ----

MemDatabase::MemDatabase() : fDef(MakeDefaultDefinition()) {
    // The base class works through plain pointers to the definition and keys; fDef and fOwnedKeys
    // own the objects. Kinds without a key keep a null entry in fOwnedKeys.
    fType = kKindTemporary;
    fAccessMode = kReadWriteExclusive;
    fDefinition = fDef.get();
    fOwnedKeys.resize(kKeySlots);
    for (int kind : {kKeyKeywords, kKeyPeriodicals, kKeyRefIDs, kKeyAllAuthors}) {
        fOwnedKeys[static_cast<size_t>(kind)] = std::make_unique<MemKey>();
        SetKey(kind, fOwnedKeys[static_cast<size_t>(kind)].get());
    }
}

MemDatabase::~MemDatabase() {
    // Members are destroyed before the base class, so the base must let go of the keys here, while
    // they still exist.
    for (int kind = 0; kind < kKeySlots; ++kind)
        SetKey(kind, nullptr);
}

int MemDatabase::AddReference(TDBMRecNum &recOut, TDBMReference &ref) {
    if (fFailAdds)
        return 12000;
    // Numbering starts at 1. The failure test comes earlier, so a refused add uses up no number
    // and changes neither argument.
    uint32_t rec = ++fAdded;
    recOut = rec;
    ref.GetRecNum() = rec;
    const TDBMRefDefType *type = fDefinition->GetRefType(ref.GetRefType());
    for (int f = 1; f <= 37 && type; ++f) {
        const TDBMFieldDefType *fd = type->GetField(f);
        TDBMBaseRefFieldType *value = ref.GetField(f);
        // The bounds test protects the index into fOwnedKeys below; key kind 0 marks a field
        // without a key.
        if (!fd || !value || value->IsEmpty() || fd->GetKeyKind() <= 0 || fd->GetKeyKind() >= kKeySlots)
            continue;
        MemKey *key = fOwnedKeys[static_cast<size_t>(fd->GetKeyKind())].get();
        if (!key)
            continue;
        if (auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(value)) {
            for (int i = 0; i <= list->GetLastIndex(); ++i)
                if (list->GetTerm(i))
                    key->Post(Plain(list->GetTerm(i)->GetText()), rec);
        } else if (auto *term = dynamic_cast<TDBMBasicSimpKeyType *>(value)) {
            // A term that already carries a number is posted by that number, without a text
            // lookup. Only an unnumbered term is found or added by its text.
            if (term->GetTermNumber().Get() != 0)
                key->AddPostingNumber(term->GetTermNumber(), TDBMRecNum(rec));
            else
                key->Post(Plain(term->GetText()), rec);
        }
    }
    // With fKeepRefs off, terms are still posted and numbers still advance, but GetRecordCount and
    // FieldText see nothing, since both read fRefs.
    if (fKeepRefs)
        fRefs.push_back(std::make_unique<TDBMReference>(ref));
    return 0;
}

int MemDatabase::SortKeywordField(TDBMReference &ref) {
    // Field 7 is Keywords in kFields. A missing field gives a null cast result and the call still
    // answers 0.
    if (auto *list = dynamic_cast<TDBMRepeatingSimpKeyType *>(ref.GetField(7)))
        list->SortTerms();
    return 0;
}

std::string MemDatabase::FieldText(size_t index, int field) const {
    if (index >= fRefs.size())
        return std::string();
    const TDBMBaseRefFieldType *value = fRefs[index]->GetField(field);
    if (!value || value->IsEmpty())
        return std::string();
    if (auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value)) {
        std::string out;
        for (int i = 0; i <= list->GetLastIndex(); ++i)
            if (list->GetTerm(i)) {
                if (!out.empty())
                    out += "; ";
                out += Plain(list->GetTerm(i)->GetText());
            }
        return out;
    }
    if (auto *date = dynamic_cast<const TDBMPubDateType *>(value)) {
        const TVuzDate &d = date->GetDate();
        // The text has a separator for each part even when the part is absent: year 2001 and month
        // 5 with nothing else give "2001/5//", and month 5 without a year gives "/5//".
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
