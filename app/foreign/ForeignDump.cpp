// Tagged-text dump of a foreign database.
#include "foreign/ForeignDump.h"

#include "database/model/TDBMRecordWalk.h"
#include "database/model/TDBMSimpKey.h"
#include "foreign/TQuiverlyDatabase.h"
#include "foreign/TTandrelDatabase.h"

namespace foreign {

namespace {

// Numbers without a tag of their own come out as "%#" and the number, so field 10 gives "%#10" and
// its value still reaches the dump. Field 1 never gets here: DumpReferences writes the type name
// itself as "%0" and starts its loop at 2.
std::string Tag(int field) {
    switch (field) {
    case 2:
        return "%F";
    case 3:
        return "%T";
    case 4:
        return "%A";
    case 5:
        return "%D";
    case 6:
        return "%Z";
    case 7:
        return "%K";
    case 8:
        return "%W";
    case 9:
        return "%P";
    case 11:
        return "%J";
    case 12:
        return "%V";
    case 14:
        return "%E";
    default:
        return "%#" + std::to_string(field);
    }
}

// Text that is not RTF passes through unchanged; RTF is reduced to its characters, so no control
// words end up in the dump.
std::string PlainOf(const TDBMString &text) {
    if (!text.IsRTF())
        return text;
    TDBMString plain;
    text.GetPlainText(plain, 0, 0);
    return plain;
}

// Each line break becomes one blank, so CR LF turns into two and the length stays the same. The
// dump relies on this to keep one value on one line.
std::string OneLine(std::string s) {
    for (char &c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s;
}

} // namespace

std::unique_ptr<TAlienFrame> MakeForeignDatabase(const std::string &path) {
    // The extension keeps its dot: "refs.TDT" gives ".tdt" after lowering. A path without a dot
    // gives an empty extension, which matches no adapter and returns null.
    auto dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can have.
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::unique_ptr<TAlienFrame> db;
    if (ext == ".tdt")
        db = std::make_unique<TTandrelDatabase>(2, 1);
    else if (ext == ".qvl")
        db = std::make_unique<TQuiverlyDatabase>();
    if (db)
        db->SetPath(path);
    return db;
}

std::string DumpReferences(TDBMDataBase &db) {
    std::string out;
    std::vector<uint32_t> records;
    // A failure here does not stop the dump: the numbers gathered so far are still written, and
    // the code is kept for the closing line.
    const int walked = CollectRecordNumbers(db, 0, records);
    for (uint32_t number : records) {
        TDBMRecNum rec(number);
        TDBMReference ref;
        // Asks for every field. Where the request reaches CQVReferenceConverter::Convert, the
        // number also caps the terms of a list, so a low value would shorten author and keyword
        // lists.
        TDBMRefRequest all;
        for (int f = 1; f <= TDBMReference::kFieldCount; ++f)
            all.Set(f, 255);
        // One unreadable record costs only its own entry, such as "# record 7: error 3"; the loop
        // goes on with the next.
        if (int read = db.ReadReference(rec, ref, all, 2); read != 0) {
            out += "# record " + std::to_string(rec.Get()) + ": error " + std::to_string(read) + "\n\n";
            continue;
        }
        TDBMString typeName;
        db.GetRefTypeName(typeName, ref.GetRefType());
        out += "%0 " + typeName + "\n";
        for (int f = 2; f <= TDBMReference::kFieldCount; ++f) {
            const TDBMBaseRefFieldType *value = ref.GetField(f);
            if (!value || value->IsEmpty())
                continue;
            // GetLastIndex is inclusive, and a slot may be null or hold empty text; such slots get
            // no line.
            if (const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value)) {
                for (int i = 0; i <= list->GetLastIndex(); ++i)
                    if (const TDBMBasicSimpKeyType *t = list->GetTerm(i); t && !t->GetText().empty())
                        out += Tag(f) + " " + OneLine(PlainOf(t->GetText())) + "\n";
            } else if (const auto *date = dynamic_cast<const TDBMPubDateType *>(value)) {
                // Both kNoYear and 0 count as no year, so neither is printed as a number.
                std::string year =
                    date->GetDate().GetYear() != TVuzDate::kNoYear && date->GetDate().GetYear() != 0
                        ? std::to_string(date->GetDate().GetYear())
                        : std::string();
                std::string other = date->GetDate().GetOtherInfo().str();
                // The blank is written only between two non-empty parts: 1998 with "Spring" gives
                // "1998 Spring", and either part alone stands without a stray blank.
                out += Tag(f) + " " + year + (year.empty() || other.empty() ? "" : " ") + other + "\n";
            } else if (const auto *reprint = dynamic_cast<const TDBMReprintType *>(value)) {
                out += Tag(f) + " " + std::to_string(reprint->GetStatus()) + "\n";
            } else {
                // Remaining kinds supply their own text. It goes through PlainOf as well, so text
                // that still tests as RTF is reduced before it is put on one line.
                std::string text;
                value->GetPlainText(text);
                out += Tag(f) + " " + OneLine(PlainOf(TDBMString(text))) + "\n";
            }
        }
        out += "\n";
    }
    // A dump that could not see every reference says so at its end.
    if (walked)
        out += "# the references could not all be read: error " + std::to_string(walked) + "\n";
    return out;
}

std::string DumpKeys(TDBMDataBase &db) {
    static constexpr std::pair<int, const char *> kKeys[] = {{TDBMDataBase::kKeyAllAuthors, "authors"},
                                                             {TDBMDataBase::kKeyKeywords, "keywords"},
                                                             {TDBMDataBase::kKeyPeriodicals, "journals"},
                                                             {TDBMDataBase::kKeyYears, "years"},
                                                             {TDBMDataBase::kKeyRefIDs, "reference IDs"}};
    std::string out;
    for (auto [kind, label] : kKeys) {
        // A database may lack a key list; its heading is then left out too.
        TDBMSimpKey *key = db.GetKey(kind);
        if (!key)
            continue;
        out += std::string("# ") + label + "\n";
        for (int i = 0; i < key->GetTermCount(); ++i) {
            TDBMString text;
            TDBMRecNum handle, recNum;
            // A failed read ends this list only. The terms already written stay, and the next key
            // follows.
            if (key->GetTermTextAt(i, text, handle) != 0)
                break;
            out += OneLine(PlainOf(text)) + "\t";
            std::string sep;
            // Records are stepped through until a nonzero code, giving for example "3,8,12". A
            // term without records keeps its line, which then ends at the tab.
            for (int rc = key->GetFirstRecordOfTermNumber(handle, recNum); rc == 0;
                 rc = key->GetNextRecordOfTermNumber(handle, recNum)) {
                out += sep + std::to_string(recNum.Get());
                sep = ",";
            }
            out += "\n";
        }
    }
    return out;
}

} // namespace foreign
