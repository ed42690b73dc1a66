// Builders of the shipped import filters. Both filters find tags at the start
// of a line (a CR in a filter text stands for any line break) and keep every
// tag as a common tag, so that every reference type sees all of them; the VUZ
// filter points a tag of each reference type at the field that type gives it.
#include "CapShippedFilters.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <strings.h>

#include "CapParseOptions.h"
#include "database/native/TZorlDBMDbDef.h"

const char *const kVuzFilterFile = "VUZ.cap";
const char *const kMedlineFilterFile = "Medline.cap";
const char *const kUsmarcFilterFile = "USMarc.cap";

namespace {

// 1 January 2026, 00:00 UTC: the stamp of the shipped filter files.
constexpr int64_t kShippedTime = 1767225600;

struct TagSpec {
    const char *tag;
    int destination;
    int method;
};

CCapTagDefinition &AddTag(CCapService &service, const char *tag, int destination, int method) {
    return *service.AddCommonTag(tag, destination, method);
}

void SetPeriodicalForm(CCapTagDefinition &tag, int synonymType) {
    if (auto *p = dynamic_cast<CCapPeriodicalParse *>(tag.fOptions.get()))
        p->fSynonymType = synonymType;
}

void AddReplace(CCapTagDefinition &tag, const char *from, const char *to, const char *with) {
    CCapReplace r;
    r.fFindFrom.Assign(from);
    r.fFindTo.Assign(to);
    r.fReplaceWith.Assign(with);
    tag.fReplaceList.fItems.push_back(std::move(r));
}

// A tag whose text has no field of its own: it goes to the notes behind a
// label that says what it is ("Grant: R01 ..."), so nothing is dropped unseen.
// The tag stays in the text until the replacement puts the label in its place.
void AddNoteTag(CCapService &service, const char *tag, const char *label) {
    CCapTagDefinition &t = AddTag(service, tag, 6, kParseNormal);
    t.fRemoveTag = 0;
    AddReplace(t, "", tag, label);
}

void SetCommonProperties(CCapService &s, const char *name, const char *description) {
    s.fServiceName = name;
    s.fProperties.fCreatedBy = "Vellicor";
    s.fProperties.fModifiedBy = "Vellicor";
    s.fProperties.fDescription = description;
    s.fProperties.fCreated = s.fProperties.fModified = kShippedTime;
    s.fTextStyle.fAnsi = 1;
    s.SetModified();
}

// Every record opens with this text, which belongs to the record and is no tag.
void SetRecordStart(CCapService &s, const char *separator) {
    s.fRefFormat.fSeparator.SetLiteral(separator);
    s.fRefFormat.fSeparatorBegins = 1;
    s.fRefFormat.fSeparatorIsTag = 0;
}

// One database holding one reference type, which every record gets.
void AddSingleTypeDatabase(CCapService &s, const char *name, int refType) {
    s.AddDatabase();
    CCapDatabase &db = *s.fDatabases.back();
    db.fName = name;
    db.AddRefType(s);
    db.fRefTypes.back()->fRefType = refType;
    db.fDefaultRefType = 0;
    s.fDefaultDatabase = 0;
}

// The generic reference type, whose field names label the notes of tags a type has no field for.
constexpr int kGenericVuzType = 33;

// The generic fields of the native database that the tagged formats fill.
enum Field {
    kRefID = 2,
    kTitle,
    kAuthors,
    kDate,
    kNotes,
    kKeywords,
    kReprint,
    kStartPage,
    kEndPage,
    kPeriodical,
    kVolume,
    kSecondaryTitle,
    kSecondaryAuthors,
    kIssue,
    kPubPlace,
    kPublisher,
    kUser1,
    kSeriesTitle = 23,
    kSeriesAuthors,
    kAbstract,
    kIsbn,
    kAvailability,
    kSecondaryDate,
    kMisc1,
    kMisc2,
    kMisc3,
    kAddress,
    kUrl,
    kAttachments,
    kFullText,
    kRelated,
    kImages,
};

// Reference types of the native database that the format's type codes name.
struct TypeCode {
    const char *code;
    int type;
};

// The export's names first (DATA, SOUND and VIDEO name types 13, 27 and 31, whose fields are
// a grant's, a sound recording's and a video's), then the other names files use for a type,
// the names of files exported before among them (GRNT, EDBOOK, WEB).
const TypeCode kVuzTypes[] = {
    {"JOUR", 1},    {"EJOUR", 1},   {"BOOK", 2},   {"EBOOK", 2},   {"CHAP", 3},    {"ECHAP", 3},
    {"ABST", 4},    {"UNPB", 5},    {"INPR", 6},   {"ART", 7},     {"ADVS", 8},    {"CASE", 9},
    {"CTLG", 10},   {"COMP", 11},   {"CONF", 12},  {"CPAPER", 12}, {"DATA", 13},   {"GRNT", 13},
    {"GRANT", 13},  {"BILL", 14},   {"HEAR", 15},  {"MGZN", 16},   {"MAP", 17},    {"MPCT", 18},
    {"MUSIC", 19},  {"NEWS", 20},   {"PAMP", 21},  {"PAT", 22},    {"PCOMM", 23},  {"RPRT", 24},
    {"GOVDOC", 24}, {"SER", 25},    {"SLIDE", 26}, {"SOUND", 27},  {"EDBOOK", 27}, {"STAT", 28},
    {"THES", 29},   {"UNBILL", 30}, {"VIDEO", 31}, {"WEB", 31},    {"ELEC", 34},   {"BLOG", 34},
    {"JFULL", 32},  {"GEN", 33},    {"ICOMM", 35},
};

// Types whose secondary title ("T2") is the journal or other periodical.
bool IsPeriodicalType(int type) {
    return type == 1 || type == 4 || type == 6 || type == 16 || type == 20 || type == 32 || type == 34;
}

bool IsWholeBookType(int type) {
    return type == 2 || type == 25 || type == 27;
}

bool SameLabel(const std::string &a, const char *b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The field of a reference type whose label is one of `labels` (0: none).
int FieldLabeled(const TDBMRefDefType *def, std::initializer_list<const char *> labels) {
    if (!def)
        return 0;
    for (const char *label : labels)
        for (int f = 1; f <= TDBMRefDefType::kFields; ++f)
            if (const TDBMFieldDefType *fd = def->GetField(f))
                if (def->IsFieldInUse(f) && SameLabel(fd->GetLabel(), label))
                    return f;
    return 0;
}

int DoiField(const TDBMRefDefType *def) {
    if (!def)
        return 0;
    for (int f = 1; f <= TDBMRefDefType::kFields; ++f)
        if (const TDBMFieldDefType *fd = def->GetField(f))
            if (def->IsFieldInUse(f) && strcasestr(fd->GetLabel().c_str(), "DOI"))
                return f;
    return 0;
}

bool InUse(const TDBMRefDefType *def, int field) {
    return def && def->IsFieldInUse(field);
}

// The field that a section ("SE") fills in a type that has one: a chapter's number, a
// newspaper's section; 0 where the section goes to the notes behind its label.
int SectionField(const TDBMRefDefType *def) {
    return FieldLabeled(def, {"Chapter Num", "Section"});
}

// The field that a tag of the tagged format fills in a reference type, as the
// type labels its fields; 0 when the tag has no field of its own there (its
// text then goes to the notes, so that nothing is dropped unseen).
int VuzDestination(const std::string &tag, const std::string &code, int type, const TDBMRefDefType *def) {
    auto labeledOr = [&](std::initializer_list<const char *> labels, int fallback) {
        int f = FieldLabeled(def, labels);
        return f ? f : fallback;
    };
    if (tag == "T2") {
        if (code == "CPAPER")
            return kSecondaryTitle; // a paper's T2 is the conference's name
        if (IsPeriodicalType(type) || type == 12)
            return kPeriodical;
        if (IsWholeBookType(type))
            return kSeriesTitle;
        if (InUse(def, kSecondaryTitle))
            return kSecondaryTitle;
        return InUse(def, kSeriesTitle) ? kSeriesTitle : kSecondaryTitle;
    }
    if (tag == "BT")
        return IsWholeBookType(type) ? kTitle : kSecondaryTitle;
    if (tag == "JO" || tag == "JF" || tag == "JA" || tag == "J1" || tag == "J2")
        return InUse(def, kPeriodical) || !InUse(def, kSecondaryTitle) ? kPeriodical : kSecondaryTitle;
    if (tag == "VL")
        return labeledOr({"Volume"}, kVolume);
    if (tag == "IS") {
        int f = FieldLabeled(def, {"Issue"});
        if (f)
            return f;
        if (IsWholeBookType(type) || type == 3)
            return labeledOr({"Num Volumes"}, kNotes);
        // A type whose field 15 has a name of its own ("Number", "Series Volume") keeps it there.
        return InUse(def, kIssue) ? kIssue : kNotes;
    }
    if (tag == "ET")
        return labeledOr({"Edition"}, kNotes);
    if (tag == "DO")
        return DoiField(def) ? DoiField(def) : (type == 33 ? kMisc3 : kNotes);
    if (tag == "M3") {
        int f = FieldLabeled(def, {"Type of Work", "Type", "Document Type", "Media Type", "Medium"});
        if (f && f != DoiField(def))
            return f;
        return DoiField(def) == kMisc3 ? kMisc1 : kMisc3;
    }
    if (tag == "M1" || tag == "M2") {
        int f = tag == "M1" ? kMisc1 : kMisc2;
        return f == DoiField(def) ? kNotes : f;
    }
    return 0; // the tag's common destination
}

// Common destinations of the VUZ tags; VuzDestination moves a tag per reference type.
const TagSpec kVuzTags[] = {
    {"ID  -", kRefID, kParseNormal},
    {"T1  -", kTitle, kParseNormal},
    {"TI  -", kTitle, kParseNormal},
    {"CT  -", kTitle, kParseNormal},
    {"A1  -", kAuthors, kParseAuthor},
    {"AU  -", kAuthors, kParseAuthor},
    {"Y1  -", kDate, kParseDate},
    {"PY  -", kDate, kParseDate},
    {"DA  -", kDate, kParseDate},
    {"N1  -", kNotes, kParseNormal},
    {"KW  -", kKeywords, kParseMultiKey},
    {"RP  -", kReprint, kParseReprint},
    {"SP  -", kStartPage, kParsePages},
    {"EP  -", kEndPage, kParsePages},
    {"JF  -", kPeriodical, kParsePeriodical},
    {"JO  -", kPeriodical, kParsePeriodical},
    {"JA  -", kPeriodical, kParsePeriodical},
    {"J1  -", kPeriodical, kParsePeriodical},
    {"J2  -", kPeriodical, kParsePeriodical},
    {"VL  -", kVolume, kParseNormal},
    {"T2  -", kSecondaryTitle, kParseNormal},
    {"BT  -", kSecondaryTitle, kParseNormal},
    {"A2  -", kSecondaryAuthors, kParseAuthor},
    {"ED  -", kSecondaryAuthors, kParseAuthor},
    {"IS  -", kIssue, kParseNormal},
    {"CY  -", kPubPlace, kParseNormal},
    {"PB  -", kPublisher, kParseNormal},
    {"ET  -", kNotes, kParseNormal},
    {"U1  -", kUser1, kParseNormal},
    {"U2  -", kUser1 + 1, kParseNormal},
    {"U3  -", kUser1 + 2, kParseNormal},
    {"U4  -", kUser1 + 3, kParseNormal},
    {"U5  -", kUser1 + 4, kParseNormal},
    {"C1  -", kUser1, kParseNormal},
    {"C2  -", kUser1 + 1, kParseNormal},
    {"C3  -", kUser1 + 2, kParseNormal},
    {"C4  -", kUser1 + 3, kParseNormal},
    {"C5  -", kUser1 + 4, kParseNormal},
    {"C6  -", kNotes, kParseNormal},
    {"C7  -", kNotes, kParseNormal},
    {"C8  -", kNotes, kParseNormal},
    {"T3  -", kSeriesTitle, kParseNormal},
    {"A3  -", kSeriesAuthors, kParseAuthor},
    {"N2  -", kAbstract, kParseNormal},
    {"AB  -", kAbstract, kParseNormal},
    {"SN  -", kIsbn, kParseNormal},
    {"AV  -", kAvailability, kParseNormal},
    {"Y2  -", kSecondaryDate, kParseDate},
    {"M1  -", kMisc1, kParseNormal},
    {"M2  -", kMisc2, kParseNormal},
    {"M3  -", kMisc3, kParseNormal},
    {"DO  -", kMisc3, kParseNormal},
    {"AD  -", kAddress, kParseNormal},
    {"UR  -", kUrl, kParseNormal},
    {"L1  -", kAttachments, kParseNormal},
    {"L2  -", kFullText, kParseNormal},
    {"L3  -", kRelated, kParseNormal},
    {"L4  -", kImages, kParseNormal},
};

// The first type code that names a reference type (empty: none).
const char *VuzCodeOf(int type) {
    for (const TypeCode &t : kVuzTypes)
        if (t.type == type)
            return t.code;
    return "";
}

} // namespace

void BuildVuzFilter(CCapService &s) {
    SetCommonProperties(
        s, "VUZ Tagged Format",
        "Two-letter tags as reference programs, publishers and catalogues export them: \"TY  - \" "
        "opens a reference and \"ER  - \" closes it. Each tag goes to the field it names in the "
        "reference's type.");
    // A tag: a line break, two characters, two blanks and a hyphen.
    s.fTagFormat.fSets = {CCapCharSet(CCapCharSet::kLiteral, "\r", 1),
                          CCapCharSet(CCapCharSet::kUpper, "", 1),
                          CCapCharSet(CCapCharSet::kUser, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 1),
                          CCapCharSet(CCapCharSet::kLiteral, "  -", 3)};
    SetRecordStart(s, "TY  -");

    static const char *const noteTags[][2] = {
        {"LA  -", "Language:"},
        {"AN  -", "Accession Number:"},
        {"CN  -", "Call Number:"},
        {"DB  -", "Database:"},
        {"DP  -", "Database Provider:"},
        {"LB  -", "Label:"},
        {"OP  -", "Original Publication:"},
        {"RN  -", "Research Notes:"},
        {"ST  -", "Short Title:"},
        {"TT  -", "Translated Title:"},
        {"TA  -", "Translated Author:"},
        {"A4  -", "Subsidiary Author:"},
        {"CA  -", "Caption:"},
        {"SE  -", "Section:"},
        {"NV  -", "Number of Volumes:"},
    };
    for (const TagSpec &t : kVuzTags) {
        CCapTagDefinition &tag = AddTag(s, t.tag, t.destination, t.method);
        if (t.method == kParseMultiKey)
            if (auto *m = dynamic_cast<CCapMultiKeyParse *>(tag.fOptions.get()))
                m->fSpaceChar.Assign("_");
        if (t.method == kParsePeriodical) {
            std::string code(t.tag, 2);
            SetPeriodicalForm(tag, code == "JF" ? 0 : code == "J1" ? 2 : code == "J2" ? 3 : 1);
        }
    }
    for (const auto &n : noteTags)
        AddNoteTag(s, n[0], n[1]);

    s.AddDatabase();
    CCapDatabase &db = *s.fDatabases.back();
    db.fName = "VUZ";
    const TDBMDatabaseDef *definition = GetDefaultDatabaseDef();
    for (const TypeCode &t : kVuzTypes) {
        db.AddRefType(s);
        CCapRefTypeDefinition &rt = *db.fRefTypes.back();
        rt.fRefType = t.type;
        rt.fIdentifier.SetLiteral(std::string("TY  - ") + t.code + "\r");
        const TDBMRefDefType *def = definition ? definition->GetRefType(t.type) : nullptr;
        for (size_t i = 0; i < rt.fCommonInfos.size(); ++i) {
            CCapTagInfo &info = rt.fCommonInfos[i];
            std::string code =
                info.fDefinition ? info.fDefinition->fTag.ToText().substr(0, 2) : std::string();
            int field = VuzDestination(code, t.code, t.type, def);
            if (field != 0 && field != info.GetDestination())
                info.SetDestination(field, false);
        }
        // A tag whose field this type does not use is kept in the notes behind the field's
        // name ("Start Page: 12"), never dropped: a tag of the type's own, found before the
        // common one.
        const TDBMRefDefType *generic = definition ? definition->GetRefType(kGenericVuzType) : nullptr;
        for (size_t i = 0; def && generic && i < rt.fCommonInfos.size(); ++i) {
            CCapTagInfo &info = rt.fCommonInfos[i];
            const int field = info.GetDestination();
            const TDBMFieldDefType *named = generic->GetField(field);
            if (!info.fDefinition || info.fInclude == 0 || field <= kRefID || field == kNotes ||
                InUse(def, field) || !named || !rt.AddTag())
                continue;
            const std::string tag = info.fDefinition->fTag.ToText();
            CCapTagDefinition &own = *rt.fTags.back();
            own.fTag.Assign(tag);
            own.fDestination = kNotes;
            own.fParseMethod = kParseNormal;
            own.CreateParseOptions(kParseNormal);
            own.fRemoveTag = 0;
            AddReplace(own, "", tag.c_str(), (named->GetLabel() + ":").c_str());
            info.fInclude = 0;
        }
        // A type with a field for the section reads "SE" with a tag of its own, found
        // before the common one, so that the text goes there without the notes' label.
        if (int field = SectionField(def); field != 0 && rt.AddTag()) {
            CCapTagDefinition &own = *rt.fTags.back();
            own.fTag.Assign("SE  -");
            own.fDestination = field;
            own.fParseMethod = kParseNormal;
            own.CreateParseOptions(kParseNormal);
            for (CCapTagInfo &info : rt.fCommonInfos)
                if (info.fDefinition && info.fDefinition->fTag.ToText() == "SE  -")
                    info.fInclude = 0;
        }
        if (t.type == 33)
            db.fDefaultRefType = static_cast<int16_t>(db.fRefTypes.size() - 1);
    }
    s.fDefaultDatabase = 0;
}

const char *VuzTypeCode(int type) {
    return VuzCodeOf(type);
}

int VuzTagDestination(const std::string &tag, int type) {
    const TDBMDatabaseDef *definition = GetDefaultDatabaseDef();
    const TDBMRefDefType *def = definition ? definition->GetRefType(type) : nullptr;
    if (int field = tag == "SE" ? SectionField(def) : 0)
        return field;
    if (int field = VuzDestination(tag, VuzCodeOf(type), type, def))
        return field;
    for (const TagSpec &t : kVuzTags)
        if (tag.compare(0, 2, t.tag, 2) == 0)
            return t.destination;
    return kNotes;
}

namespace {

// A "Source" tag whose text is one article identifier followed by its kind in
// brackets ("10.1000/x [doi]", "S0000-0000(00)00000-0 [pii]"): the DOI goes to
// the DOI field and any other identifier to `otherField`, without its kind.
void AddArticleIdTag(CCapService &s, const char *name, int otherField) {
    CCapTagDefinition &tag = AddTag(s, name, kMisc3, kParseSource);
    auto *source = dynamic_cast<CCapSourceParse *>(tag.fOptions.get());
    if (!source)
        return;
    source->fInOrder = 0;
    auto addPart = [&](const char *found, int destination) -> CCapTagDefinition & {
        source->AddSubfield();
        CCapTagDefinition &part = *source->fSubfields.back();
        part.fTag.Assign(found);
        part.fRemoveTag = 0;
        part.fDestination = destination;
        part.fParseMethod = kParseNormal;
        part.CreateParseOptions(kParseNormal);
        return part;
    };
    // Every DOI begins with "10."; the text keeps the blank after the tag.
    addPart(" 10.", kMisc3).fEndsBefore.Assign(" [doi]");
    // Any other identifier: a DOI or a PubMed Central ID (kept by its own
    // tag) is dropped whole, the kind after the rest.
    CCapTagDefinition &other = addPart(" ", otherField);
    AddReplace(other, "", " [doi]", "");
    AddReplace(other, "", " [pmc]", "");
    AddReplace(other, " [", "]", "");
}

} // namespace

void BuildMedlineFilter(CCapService &s) {
    SetCommonProperties(
        s, "MEDLINE (PubMed)",
        "MEDLINE records as PubMed exports them: four-character tags ending with \"- \", each "
        "record opened by \"PMID- \". Full author names (FAU) are taken when given, the "
        "short forms (AU) otherwise.");
    s.fTagFormat.fSets = {CCapCharSet(CCapCharSet::kLiteral, "\r", 1),
                          CCapCharSet(CCapCharSet::kUpper, "", 1),
                          CCapCharSet(CCapCharSet::kUser, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ", 3),
                          CCapCharSet(CCapCharSet::kLiteral, "-", 1)};
    // PubMed starts every record, the first one too, on a new line: the line
    // break belongs to the record, so that its "PMID- " is found as a tag.
    SetRecordStart(s, "\rPMID-");

    // Fields as the journal type labels them: user fields 1 to 3 hold the
    // PubMed ID, the publisher item identifier and the language, field 22 the
    // PubMed Central ID, "Medium" the publication types. Tags without a field
    // of their own go to the notes, each behind its label.
    static const TagSpec tags[] = {
        {"PMID-", kUser1, kParseNormal},
        {"PMC -", kUser1 + 4, kParseNormal},
        {"TI  -", kTitle, kParseNormal},
        {"AB  -", kAbstract, kParseNormal},
        {"FAU -", kAuthors, kParseAuthor},
        {"AU  -", kAuthors, kParseAuthor},
        {"CN  -", kAuthors, kParseNormal},
        {"FED -", kSecondaryAuthors, kParseAuthor},
        {"ED  -", kSecondaryAuthors, kParseAuthor},
        {"DP  -", kDate, kParseDate},
        {"TA  -", kPeriodical, kParsePeriodical},
        {"JT  -", kPeriodical, kParsePeriodical},
        {"VI  -", kVolume, kParseNormal},
        {"IP  -", kIssue, kParseNormal},
        {"PG  -", kStartPage, kParsePages},
        {"IS  -", kIsbn, kParseNormal},
        {"PT  -", kMisc1, kParseNormal},
        {"MH  -", kKeywords, kParseMultiKey},
        {"OT  -", kKeywords, kParseMultiKey},
        {"AD  -", kAddress, kParseNormal},
        {"PL  -", kPubPlace, kParseNormal},
        {"PB  -", kPublisher, kParseNormal},
        {"LA  -", kUser1 + 2, kParseNormal},
        {"GN  -", kNotes, kParseNormal},
    };
    for (const TagSpec &t : tags) {
        CCapTagDefinition &tag = AddTag(s, t.tag, t.destination, t.method);
        if (t.method == kParsePeriodical)
            SetPeriodicalForm(tag, std::string(t.tag, 2) == "JT" ? 0 : 1);
        // "*" marks a major topic ("*Databases, Protein", "Sequence
        // Alignment/*methods"); the stored heading is the heading itself.
        if (std::string(t.tag, 2) == "MH")
            AddReplace(tag, "*", "", "");
    }
    static const char *const noteTags[][2] = {
        {"GR  -", "Grant:"},
        {"RN  -", "Registry Number:"},
        {"CI  -", "Copyright:"},
        {"COIS-", "Conflict of Interest:"},
        {"AUID-", ""}, // its text names the kind itself ("ORCID: 0000-...")
        {"CIN -", "Comment in:"},
        {"CON -", "Comment on:"},
        {"EIN -", "Erratum in:"},
        {"EFR -", "Erratum for:"},
        {"RIN -", "Retraction in:"},
        {"ROF -", "Retraction of:"},
        {"UIN -", "Update in:"},
        {"UOF -", "Update of:"},
        {"SI  -", "Secondary Source ID:"},
        {"DEP -", "Date of Electronic Publication:"},
    };
    for (const auto &n : noteTags)
        AddNoteTag(s, n[0], n[1]);
    AddArticleIdTag(s, "LID -", kUser1 + 1);
    AddArticleIdTag(s, "AID -", kUser1 + 1);
    AddSingleTypeDatabase(s, "MEDLINE", 1);
}

void BuildUsmarcFilter(CCapService &s) {
    SetCommonProperties(
        s, "USMARC (Z39.50)",
        "Catalogue records as a Z39.50 search brings them: one line per MARC subfield, its tag, "
        "the subfield code and a tab (\"245a\" and a tab for the title), each record opened by "
        "\"Record_Format:\".");
    // A tag: a line break, three digits, the subfield code and a tab.
    s.fTagFormat.fSets = {CCapCharSet(CCapCharSet::kLiteral, "\r", 1),
                          CCapCharSet(CCapCharSet::kUser, "0123456789", 3),
                          CCapCharSet(CCapCharSet::kUser, "abcdefghijklmnopqrstuvwxyz0123456789", 1),
                          CCapCharSet(CCapCharSet::kLiteral, "\t", 1)};
    SetRecordStart(s, "Record_Format:");

    static const TagSpec tags[] = {
        {"100a\t", kAuthors, kParseAuthor},     {"110a\t", kAuthors, kParseNormal},
        {"700a\t", kAuthors, kParseAuthor},     {"710a\t", kAuthors, kParseNormal},
        {"245a\t", kTitle, kParseNormal},       {"245b\t", kTitle, kParseNormal},
        {"250a\t", kNotes, kParseNormal},       {"260a\t", kPubPlace, kParseNormal},
        {"260b\t", kPublisher, kParseNormal},   {"260c\t", kDate, kParseDate},
        {"264a\t", kPubPlace, kParseNormal},    {"264b\t", kPublisher, kParseNormal},
        {"264c\t", kDate, kParseDate},          {"020a\t", kIsbn, kParseNormal},
        {"022a\t", kIsbn, kParseNormal},        {"050a\t", kAvailability, kParseNormal},
        {"082a\t", kMisc1, kParseNormal},       {"440a\t", kSeriesTitle, kParseNormal},
        {"490a\t", kSeriesTitle, kParseNormal}, {"500a\t", kNotes, kParseNormal},
        {"504a\t", kNotes, kParseNormal},       {"520a\t", kAbstract, kParseNormal},
        {"600a\t", kKeywords, kParseMultiKey},  {"650a\t", kKeywords, kParseMultiKey},
        {"651a\t", kKeywords, kParseMultiKey},  {"653a\t", kKeywords, kParseMultiKey},
        {"856u\t", kUrl, kParseNormal},
    };
    for (const TagSpec &t : tags) {
        CCapTagDefinition &tag = AddTag(s, t.tag, t.destination, t.method);
        // The subtitle ($b) follows the title ($a) after " : ", as the
        // catalogue shows it.
        if (std::string(t.tag) == "245b\t") {
            tag.fRemoveTag = 0;
            AddReplace(tag, "", "245b\t", ": ");
        }
    }
    AddSingleTypeDatabase(s, "USMARC", 2); // a catalogue record is a book unless told otherwise
}

int WriteShippedFilters(const std::string &folder) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    static const struct {
        void (*build)(CCapService &);
        const char *file;
    } kFilters[] = {
        {BuildVuzFilter, kVuzFilterFile},
        {BuildMedlineFilter, kMedlineFilterFile},
        {BuildUsmarcFilter, kUsmarcFilterFile},
    };
    for (const auto &f : kFilters) {
        CCapService service;
        f.build(service);
        service.fProperties.fFixedTime = kShippedTime;
        if (int rc = service.Save(base + f.file, true))
            return rc;
    }
    return 0;
}
