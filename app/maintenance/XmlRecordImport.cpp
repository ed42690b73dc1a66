/*
 * Turns "record" elements of a parsed XML records document into references of a database, or
 * merges the first one into a reference the caller holds. For each record RecordType settles the
 * type, RecordReader maps element names to field numbers through the tables and passes the texts
 * on, and CXmlRecordBuilder turns them into field values. CreateReference has to come before the
 * other builder calls for a record, because the type decides which kind of value a field takes.
 * Store then picks the reference ID, adds the reference and completes its periodical's names. One
 * builder serves a whole import, which runs between one BeginWrite and one EndWrite.
 */
#include "XmlRecordImport.h"

#include <strings.h>

#include <cstring>

#include "CSStrRTFConverter.h"
#include "TVuzDate.h"
#include "XmlRecords.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMReference.h"
#include "database/model/TDBMSimpKey.h"
#include "database/native/ZorlCodes.h"

using namespace xercesc;

namespace {

// The type a record gets when it names no usable one, and the definition FieldKind falls back to.
// It counts in the program's own numbering; the XML number of the same type is 13.
constexpr int kGenericType = 33;

// Ties an element name to the number ReadElement switches on: 1 to 37 is a field, 0 means skip,
// and 100 and up stand for the groups and special elements listed below.
struct NameCode {
    const char *name;
    int code;
};

// Codes above 37 are groups and elements with a rule of their own.
enum {
    // ReadElement treats these like names found in no table (-1): nothing is stored. "source-app"
    // still matters, but RecordType looks at it separately.
    kSkip = 0,
    // These codes must stay clear of 1 to 37, since they share one switch with the field numbers.
    kContributors = 100,
    kTitles,
    kPeriodical,
    kPages,
    kReprint,
    kDates,
    kUrls,
    kPubDates,
};

// Elements directly below "record". Fields 29, 30 and 31 can be reached by two names each, for
// example "num-vols" and "misc1" for 29; a record that holds both sets the field twice, in
// document order. BuildRecord writes both names from the same field, so its own files carry the
// same text in each.
constexpr NameCode kRecordNames[] = {
    {"database", kSkip},
    {"source-app", kSkip},
    {"rec-number", 2},
    {"ref-type", 1},
    {"contributors", kContributors},
    {"auth-address", 32},
    {"titles", kTitles},
    {"periodical", kPeriodical},
    {"pages", kPages},
    {"volume", 12},
    {"number", 15},
    {"num-vols", 29},
    {"edition", 30},
    {"reprint-status", kReprint},
    {"keywords", 7},
    {"dates", kDates},
    {"pub-location", 16},
    {"publisher", 17},
    {"isbn", 26},
    {"abstract", 25},
    {"notes", 6},
    {"work-type", 31},
    {"availability", 27},
    {"urls", kUrls},
    {"custom1", 18},
    {"custom2", 19},
    {"custom3", 20},
    {"custom4", 21},
    {"custom5", 22},
    {"misc1", 29},
    {"misc2", 30},
    {"misc3", 31},
};
// The group's name alone decides the field: the names of the children are not looked at when a
// list field is read.
constexpr NameCode kContributorNames[] = {
    {"authors", 4}, {"secondary-authors", 14}, {"tertiary-authors", 24}};
constexpr NameCode kTitleNames[] = {
    {"title", 3}, {"secondary-title", 11}, {"tertiary-title", 23}, {"alt-title", 13}};
constexpr NameCode kDateNames[] = {{"year", 5}, {"pub-dates", kPubDates}};
constexpr NameCode kUrlNames[] = {
    {"web-urls", 33}, {"pdf-urls", 34}, {"text-urls", 35}, {"related-urls", 36}, {"image-urls", 37}};

// Names must match exactly, including case. The table's length comes from its array type, so rows
// can be added without keeping a count; -1 means the name is unknown here.
template <size_t N> int FindNameCode(const std::string &name, const NameCode (&table)[N]) {
    for (const NameCode &row : table)
        if (name == row.name)
            return row.code;
    return -1;
}

// Line breaks and indentation between elements are text nodes in the tree, so the walks over
// children use this to pass over them. Null answers false.
bool IsElement(const DOMNode *n) {
    return n && n->getNodeType() == DOMNode::ELEMENT_NODE;
}

// Takes off blanks and tabs at both ends but leaves line breaks; a text of blanks alone becomes
// empty.
std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A styled string as a stored text: plain when it carries no style, else RTF.
TDBMString StoredText(const CStyledString &text) {
    // One styled run is enough to make the whole text RTF; a text without runs counts as plain.
    bool plain = true;
    for (int i = 0; i < text.GetRunCount(); ++i)
        plain = plain && text.GetRuns()[i].IsPlain();
    if (plain)
        return TDBMString(text.GetText());
    std::string rtf;
    StyledStringToRTF(rtf, text);
    return TDBMString(rtf);
}

// The record's type: "ref-type" in the XML numbering, unless the record says it
// was written by the previous version, whose numbers are the program's own.
int RecordType(const DOMNode *record) {
    // The walk goes on after "ref-type" is found, because a later "source-app" can still change
    // how the number is read. The number 17 means type 1 in the XML numbering, but type 17 in a
    // record of the previous version.
    const DOMNode *typeNode = nullptr;
    bool previousVersion = false;
    for (const DOMNode *c = record->getFirstChild(); c; c = c->getNextSibling()) {
        if (!IsElement(c))
            continue;
        std::string name = WRT_Document::NodeName(c);
        if (name == "ref-type" && !typeNode)
            typeNode = c;
        if (name == "source-app" &&
            strcasecmp(WRT_Document::GetAttribute(c, "name").c_str(), "Vellicor 11.0") == 0 &&
            strncasecmp(WRT_Document::GetAttribute(c, "version").c_str(), "11.0.0", 6) == 0)
            previousVersion = true;
    }
    if (!typeNode)
        return kGenericType;
    // Text that does not start with a number gives 0, which belongs to no type in either
    // numbering, so the range test below turns it into the generic type.
    int number = std::atoi(WRT_Document::GetElementText(typeNode).c_str());
    int type = previousVersion ? number : RefTypeFromXml(number);
    return type >= 1 && type <= 35 ? type : kGenericType;
}

// Walks the elements of a record and passes their texts to the builder. It only refers to the
// document and the builder, so both must outlive it; it keeps nothing between records and can be
// used for many.
class RecordReader {
public:
    RecordReader(const WRT_Document &doc, CXmlRecordBuilder &builder, bool keepIds)
        : fDoc(doc), fBuilder(builder), fKeepIds(keepIds) {}

    void ReadRecord(const DOMNode *record) {
        for (const DOMNode *c = record->getFirstChild(); c; c = c->getNextSibling())
            if (IsElement(c))
                ReadElement(c, FindNameCode(WRT_Document::NodeName(c), kRecordNames));
    }

private:
    // A name counts only in the group whose table holds it: "title" is read below "titles", but
    // directly below "record" it is unknown and skipped.
    template <size_t N> void ReadGroup(const DOMNode *group, const NameCode (&table)[N]) {
        for (const DOMNode *c = group->getFirstChild(); c; c = c->getNextSibling())
            if (IsElement(c))
                ReadElement(c, FindNameCode(WRT_Document::NodeName(c), table));
    }

    void ReadElement(const DOMNode *e, int code) {
        switch (code) {
        case kContributors:
            return ReadGroup(e, kContributorNames);
        case kTitles:
            return ReadGroup(e, kTitleNames);
        case kDates:
            return ReadGroup(e, kDateNames);
        case kUrls:
            return ReadGroup(e, kUrlNames);
        case kPeriodical:
            for (const DOMNode *c = e->getFirstChild(); c; c = c->getNextSibling()) {
                if (!IsElement(c))
                    continue;
                const std::string name = WRT_Document::NodeName(c);
                const int variant = name == "full-title" ? 0
                                    : name == "abbr-1"   ? 1
                                    : name == "abbr-2"   ? 2
                                    : name == "abbr-3"   ? 3
                                                         : -1;
                // An unknown name has variant -1, which SetPeriodicalName ignores. These names do
                // not fill field 11; they wait in the builder until Store.
                fBuilder.SetPeriodicalName(variant, fDoc.ReadStyledText(c));
            }
            return;
        case kPages:
            // Only the attributes are read, not the element's text such as "12-34". A missing
            // attribute comes back empty, and SetFieldText then leaves the field alone.
            fBuilder.SetFieldText(9, CStyledString(WRT_Document::GetAttribute(e, "start")));
            fBuilder.SetFieldText(10, CStyledString(WRT_Document::GetAttribute(e, "end")));
            return;
        case kReprint: {
            std::string status = WRT_Document::GetAttribute(e, "status");
            // Any other status, or none at all, counts as 2.
            fBuilder.SetReprint(status == "in-file"      ? 1
                                : status == "on-request" ? 3
                                                         : 2,
                                WRT_Document::GetAttribute(e, "date"));
            return;
        }
        case kPubDates:
            // The first child element supplies the date, whatever its name; the return ends the
            // walk, so further ones are ignored.
            for (const DOMNode *c = e->getFirstChild(); c; c = c->getNextSibling())
                if (IsElement(c))
                    return fBuilder.SetFieldText(28, fDoc.ReadStyledText(c));
            return;
        case 1:
        case kSkip:
        case -1:
            return;
        case 2:
            // When IDs are not kept, field 2 stays unset and Store gives the reference a new
            // number.
            if (fKeepIds)
                fBuilder.SetFieldText(2, fDoc.ReadStyledText(e));
            return;
        case 4:
        case 7:
        case 14:
        case 24:
            // Each call appends to the list instead of replacing it, so the entries keep their
            // document order.
            for (const DOMNode *c = e->getFirstChild(); c; c = c->getNextSibling())
                if (IsElement(c))
                    fBuilder.SetFieldText(code, fDoc.ReadStyledText(c));
            return;
        default:
            break;
        }
        if (code >= 33 && code <= 37) {
            CStyledString links;
            for (const DOMNode *c = e->getFirstChild(); c; c = c->getNextSibling()) {
                if (!IsElement(c))
                    continue;
                // Joins the links with ";", the character AddUrls splits at. "a" and "b" become
                // "a;b", and so do "a;" and "b", since a text that already ends in ";" gets no
                // second one.
                if (!links.IsEmpty() && links.GetText().back() != ';')
                    links += ";";
                links += fDoc.ReadStyledText(c);
            }
            fBuilder.SetFieldText(code, links);
            return;
        }
        if (code >= 1 && code <= 37)
            fBuilder.SetFieldText(code, fDoc.ReadStyledText(e));
    }

    const WRT_Document &fDoc;
    CXmlRecordBuilder &fBuilder;
    bool fKeepIds;
};

} // namespace

// ---- CXmlRecordBuilder -------------------------------------------------------

CXmlRecordBuilder::CXmlRecordBuilder(TDBMDataBase &db) : fDb(db) {}
// Defined here, where TDBMReference is a complete type, as the unique_ptr member needs that to
// delete its reference.
CXmlRecordBuilder::~CXmlRecordBuilder() = default;

// Drops a reference that was not taken. The periodical names are cleared too; otherwise a record
// without "periodical" would hand the previous record's names to its own periodical.
void CXmlRecordBuilder::CreateReference(int refType) {
    if (refType < 1 || refType > 35)
        refType = kGenericType;
    fRef = std::make_unique<TDBMReference>(refType);
    for (std::string &name : fPeriodicalNames)
        name.clear();
}

// Keeps the plain text without its styles; a variant given twice keeps the later name.
void CXmlRecordBuilder::SetPeriodicalName(int variant, const CStyledString &text) {
    if (variant >= 0 && variant < 4)
        fPeriodicalNames[variant] = Trim(text.GetText());
}

// The periodical's entry takes the names of the record for the forms it has none of; a
// form it holds stays, and a name that is another periodical's is not taken.
void CXmlRecordBuilder::StorePeriodicalNames() {
    // The entry is looked up by the text of field 11, which is why Store calls this after
    // AddReference. When the lookup fails, the names are dropped without an error.
    const auto *journal = dynamic_cast<const TDBMJournalType *>(fRef->GetField(11));
    TDBMSimpKey *key = fDb.GetKey(TDBMDataBase::kKeyPeriodicals);
    if (!journal || journal->IsEmpty() || !key)
        return;
    TDBMString own = journal->GetText();
    TDBMRecNum entry;
    TDBMSimpSynonyms forms;
    if (key->FindTermTextEqual(own, entry) != 0 || key->GetSynonymsOfNumber(entry, forms) != 0)
        return;
    bool changed = false;
    for (int v = 0; v < 4; ++v) {
        if (fPeriodicalNames[v].empty() || (forms.GetSlot(v) && !forms.GetSlot(v)->GetText().empty()))
            continue;
        TDBMString name(fPeriodicalNames[v]);
        TDBMRecNum other;
        // A name that leads to this same entry may be used; only a match with a different entry
        // rules it out, as one text would otherwise lead to two periodicals.
        if (key->FindTermTextEqual(name, other) == 0 && other.Get() != entry.Get())
            continue;
        forms.GetSlot(v) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(fPeriodicalNames[v]));
        changed = true;
    }
    if (changed)
        key->SetSynonymsOfNumber(entry, forms);
}

// Asks the definition of the reference's own type first, then the generic type's. A field that
// neither describes, or a database without a definition, is handled as a string.
int CXmlRecordBuilder::FieldKind(int field) const {
    const TDBMDatabaseDef *def = fDb.GetDatabaseDef();
    const TDBMRefDefType *type = def && fRef ? def->GetRefType(fRef->GetRefType()) : nullptr;
    if (const TDBMFieldDefType *f = type ? type->GetField(field) : nullptr)
        return f->GetValueKind();
    if (const TDBMRefDefType *generic = def ? def->GetRefType(kGenericType) : nullptr)
        if (const TDBMFieldDefType *f = generic->GetField(field))
            return f->GetValueKind();
    return TDBMBaseRefFieldType::kKindString;
}

// Field 1 is refused, as the type is set by CreateReference. Empty texts are ignored, so an empty
// element never clears a field.
void CXmlRecordBuilder::SetFieldText(int field, const CStyledString &text) {
    if (!fRef || field < 2 || field > 37 || text.IsEmpty())
        return;
    const int kind = FieldKind(field);
    TDBMBaseRefFieldType *value = fRef->GetField(field);
    // A value of another kind is replaced by a new one, because the casts below rely on the value
    // matching `kind`.
    if (!value || value->GetKind() != kind) {
        auto made = TDBMBaseRefFieldType::CreateOfKind(kind, fRef->GetRefType());
        if (!made)
            return;
        fRef->SetField(field, std::move(made));
        value = fRef->GetField(field);
    }
    const TDBMString stored = StoredText(text);
    switch (kind) {
    case TDBMBaseRefFieldType::kKindTermList: {
        auto *list = static_cast<TDBMRepeatingSimpKeyType *>(value);
        std::string rest = text.GetText();
        // One entry per line; a styled entry keeps its styles when it is alone.
        bool single = rest.find_first_of("\r\n") == std::string::npos;
        // Each "\r" or "\n" ends a piece, and empty pieces are skipped: "Smith\r\nJones" is cut
        // into "Smith", "" and "Jones" and adds two terms. After the last piece `start` lies past
        // the end, which stops the loop.
        size_t start = 0;
        while (start <= rest.size()) {
            size_t end = rest.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = rest.size();
            std::string entry = Trim(rest.substr(start, end - start));
            if (!entry.empty())
                list->AddTerm(
                    TDBMBasicSimpKeyType(single ? StoredText(text.Mid(static_cast<int>(rest.find(entry)),
                                                                      static_cast<int>(entry.size())))
                                                : TDBMString(entry)));
            start = end + 1;
        }
        // A text of blanks alone adds no term; if the list holds none from before either, the
        // field is marked empty.
        value->SetEmpty(list->GetLastIndex() < 0);
        return;
    }
    case TDBMBaseRefFieldType::kKindPubDate: {
        TVuzDate date;
        if (ParseXmlDateText(text.GetText(), date))
            static_cast<TDBMPubDateType *>(value)->SetDate(date);
        return;
    }
    case TDBMBaseRefFieldType::kKindReprint: {
        auto *reprint = static_cast<TDBMReprintType *>(value);
        // A status other than 0 that is already there wins over the text.
        if (!reprint->IsEmpty() && reprint->GetStatus() != 0)
            return;
        std::string name;
        for (int status = 1; status <= 3; ++status) {
            if (fDb.GetDatabaseDef())
                fDb.GetDatabaseDef()->GetReprintStatusText(name, status);
            // The text only has to begin with the status name, case ignored. An empty name is left
            // out because it would match every text.
            if (!name.empty() && strncasecmp(text.GetText().c_str(), name.c_str(), name.size()) == 0) {
                reprint->SetStatus(status);
                return;
            }
        }
        return;
    }
    case TDBMBaseRefFieldType::kKindRefLabel:
    case TDBMBaseRefFieldType::kKindJournal:
        static_cast<TDBMBasicSimpKeyType *>(value)->SetText(stored);
        return;
    case TDBMBaseRefFieldType::kKindString:
    case TDBMBaseRefFieldType::kKindFreeText:
        static_cast<TDBMStrFieldType *>(value)->SetText(stored);
        return;
    default:
        return;
    }
}

void CXmlRecordBuilder::SetReprint(int status, const std::string &dateText) {
    if (!fRef)
        return;
    // Field 8 gets a reprint value here without asking FieldKind, since both the status and the
    // request date are set through that type.
    auto *reprint = dynamic_cast<TDBMReprintType *>(fRef->GetField(8));
    if (!reprint) {
        fRef->SetField(8, std::make_unique<TDBMReprintType>());
        reprint = static_cast<TDBMReprintType *>(fRef->GetField(8));
    }
    reprint->SetStatus(status);
    if (!dateText.empty()) {
        TVuzDate date;
        // The date is read with the program's current date settings, with "/" when no separator is
        // set. A date that cannot be read leaves the status set and the request date untouched.
        const char separator = TVuzDate::sSeparator.c_str()[0] ? TVuzDate::sSeparator.c_str()[0] : '/';
        if (date.Parse(dateText.c_str(), separator, TVuzDate::sDateOrder, TVuzDate::sCenturyOption))
            reprint->SetRequestDate(date);
    }
}

int CXmlRecordBuilder::Store(bool keepGivenId, uint32_t &recOut) {
    recOut = 0;
    if (!fRef)
        return 0;
    TDBMSimpKey *key = fDb.GetRefIDKey();
    // Without a reference ID key no ID counts as taken, and numbering below starts at 1.
    auto taken = [&](const std::string &text) {
        TDBMString t(text);
        TDBMRecNum n;
        return key && key->FindTermTextEqual(t, n) == 0;
    };
    auto *id = dynamic_cast<TDBMRefLabelType *>(fRef->GetField(2));
    TDBMString plain;
    if (id)
        id->GetText().GetPlainText(plain, 1, 0);
    if (!keepGivenId || !id || plain.empty() || taken(plain)) {
        // The count plus one is only a starting point, since IDs need not be consecutive. With 40
        // terms it tries 41; if 41 and 42 are taken, the reference gets 43.
        int n = std::max(1, key ? key->GetTermCount() + 1 : 1);
        while (taken(std::to_string(n)))
            ++n;
        auto label = std::make_unique<TDBMRefLabelType>();
        label->SetText(TDBMString(std::to_string(n)));
        fRef->SetField(2, std::move(label));
    }
    TDBMRecNum rec;
    int rc = fDb.AddReference(rec, *fRef);
    if (rc == 0) {
        recOut = rec.Get();
        StorePeriodicalNames();
    }
    return rc;
}

// ---- CXmlRecordImport --------------------------------------------------------

CXmlRecordImport::CXmlRecordImport() = default;
CXmlRecordImport::~CXmlRecordImport() = default;

// On failure the counts stay 0 and the error gives the reason; on success the parsed document
// stays in fDoc until ImportDocument drops it.
CXmlImportResult CXmlRecordImport::ImportFile(TDBMDataBase &db, const std::string &path,
                                              const CXmlImportOptions &options) {
    CXmlImportResult result;
    fDoc = OpenXmlRecordsFile(path, result.error);
    if (!fDoc)
        return result;
    return ImportDocument(db, options);
}

CXmlImportResult CXmlRecordImport::ImportBuffer(TDBMDataBase &db, const void *bytes, size_t length,
                                                const CXmlImportOptions &options) {
    CXmlImportResult result;
    fDoc = OpenXmlRecordsBuffer(bytes, length, result.error);
    if (!fDoc)
        return result;
    return ImportDocument(db, options);
}

CXmlImportResult CXmlRecordImport::ImportDocument(TDBMDataBase &db, const CXmlImportOptions &options) {
    CXmlImportResult result;
    // Not null here: Parse accepts a document only when it has a "records" element.
    const DOMElement *records = fDoc->GetRecords();
    CXmlRecordBuilder builder(db);
    RecordReader reader(*fDoc, builder, options.retainReferenceIds);
    int refusal = 0;
    db.BeginWrite();
    for (const DOMNode *c = records->getFirstChild(); c; c = c->getNextSibling()) {
        if (!IsElement(c) || WRT_Document::NodeName(c) != "record")
            continue;
        ++result.records;
        builder.CreateReference(RecordType(c));
        reader.ReadRecord(c);
        // The test sees the reference before Store numbers it, so field 2 is filled only when the
        // record's own ID was kept.
        if (options.duplicateTest && options.duplicateTest(*builder.GetReference())) {
            ++result.duplicates;
            continue;
        }
        uint32_t rec = 0;
        const int rc = builder.Store(options.retainReferenceIds, rec);
        if (rc == 0) {
            ++result.stored;
            continue;
        }
        // Other codes cost just this record and the loop goes on. If the 41st record is the first
        // to find no room, the result says 41 records, 40 stored and 1 failed, given no
        // duplicates; the records after it are not counted.
        ++result.failed;
        // No room: every further reference would be refused as well.
        if (rc == kZorlNoWriteRoom || rc == kZorlFileAtLimit) {
            refusal = rc;
            break;
        }
    }
    // A bracket taken back for want of room took with it what it had stored.
    const int end = db.EndWrite();
    if (end == kZorlNoWriteRoom || end == kZorlFileAtLimit) {
        result.stored = 0;
        refusal = end;
    }
    if (refusal == kZorlNoWriteRoom)
        result.error = "The disk is full: the import stopped, and " + std::to_string(result.stored) +
                       " reference(s) were stored. Free some disk space before importing the rest.";
    else if (refusal == kZorlFileAtLimit)
        result.error = "The database file has reached its largest size, 4 GB; start a new database for "
                       "further references. The import stopped, and " +
                       std::to_string(result.stored) + " reference(s) were stored.";
    fDoc.reset();
    return result;
}

bool CXmlRecordImport::ReadRecordInto(TDBMDataBase &db, TDBMReference &ref, const void *bytes, size_t length,
                                      std::string &error) {
    fDoc = OpenXmlRecordsBuffer(bytes, length, error);
    if (!fDoc)
        return false;
    const DOMNode *record = nullptr;
    for (const DOMNode *c = fDoc->GetRecords()->getFirstChild(); c && !record; c = c->getNextSibling())
        if (IsElement(c) && WRT_Document::NodeName(c) == "record")
            record = c;
    if (!record) {
        error = "no \"record\" element";
        fDoc.reset();
        return false;
    }
    CXmlRecordBuilder builder(db);
    builder.CreateReference(RecordType(record));
    // The record's own ID is read here, so a "rec-number" replaces field 2 of the caller's
    // reference. Periodical names are collected but not used, as only Store writes them.
    RecordReader(*fDoc, builder, true).ReadRecord(record);
    std::unique_ptr<TDBMReference> built = builder.TakeReference();
    // The type is taken from the XML only when the reference has none yet.
    if (!ref.GetField(1) || ref.GetField(1)->IsEmpty())
        ref.SetRefType(built->GetRefType());
    // The values are cloned because `built` still owns them and is deleted on return.
    for (int f = 2; f <= TDBMReference::kFieldCount; ++f)
        if (const TDBMBaseRefFieldType *v = built->GetField(f); v && !v->IsEmpty())
            ref.SetField(f, v->Clone());
    fDoc.reset();
    return true;
}
