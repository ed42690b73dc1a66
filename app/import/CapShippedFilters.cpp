// Builders of the shipped import filters. Both filters find tags at the start
// of a line (a CR in a filter text stands for any line break) and keep every
// tag as a common tag, so that every reference type sees all of them.
#include "CapShippedFilters.h"

#include <memory>

#include "CapParseOptions.h"

const char *const kVuzFilterFile = "VUZ.cap";
const char *const kMedlineFilterFile = "Medline.cap";

namespace {

// 1 January 2026, 00:00 UTC: the stamp of the shipped filter files.
constexpr int64_t kShippedTime = 1767225600;

struct TagSpec {
    const char *tag;
    int destination;
    int method;
};

CCapTagDefinition &AddTag(CCapService &service, const char *tag, int destination, int method) {
    service.AddCommonTag();
    CCapTagDefinition &t = *service.fCommonTags.back();
    t.fTag.Assign(tag);
    t.fDestination = destination;
    t.fParseMethod = static_cast<uint8_t>(method);
    t.CreateParseOptions(method);
    return t;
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

void SetCommonProperties(CCapService &s, const char *name, const char *description) {
    s.fServiceName = name;
    s.fProperties.fCreatedBy = "Vellicor";
    s.fProperties.fModifiedBy = "Vellicor";
    s.fProperties.fDescription = description;
    s.fProperties.fCreated = s.fProperties.fModified = kShippedTime;
    s.fTextStyle.fAnsi = 1;
    s.SetModified();
}

} // namespace

void BuildVuzFilter(CCapService &s) {
    SetCommonProperties(
        s, "VUZ Tagged Format",
        "Two-letter tags as publishers and catalogues export them: \"TY  - \" opens a reference "
        "and \"ER  - \" closes it.");
    // A tag: a line break, two characters, two blanks and a hyphen.
    s.fTagFormat.fSets = {CCapCharSet(CCapCharSet::kLiteral, "\r", 1),
                          CCapCharSet(CCapCharSet::kUpper, "", 1),
                          CCapCharSet(CCapCharSet::kUser, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 1),
                          CCapCharSet(CCapCharSet::kLiteral, "  -", 3)};
    s.fRefFormat.fSeparator.SetLiteral("TY  -");
    s.fRefFormat.fSeparatorBegins = 1;
    s.fRefFormat.fSeparatorIsTag = 0;

    static const TagSpec tags[] = {
        {"ID  -", 2, kParseNormal},      {"T1  -", 3, kParseNormal},      {"TI  -", 3, kParseNormal},
        {"CT  -", 3, kParseNormal},      {"A1  -", 4, kParseAuthor},      {"AU  -", 4, kParseAuthor},
        {"Y1  -", 5, kParseDate},        {"PY  -", 5, kParseDate},        {"N1  -", 6, kParseNormal},
        {"KW  -", 7, kParseMultiKey},    {"RP  -", 8, kParseReprint},     {"SP  -", 9, kParsePages},
        {"EP  -", 10, kParsePages},      {"JF  -", 11, kParsePeriodical}, {"JO  -", 11, kParsePeriodical},
        {"JA  -", 11, kParsePeriodical}, {"J1  -", 11, kParsePeriodical}, {"J2  -", 11, kParsePeriodical},
        {"VL  -", 12, kParseNormal},     {"T2  -", 13, kParseNormal},     {"BT  -", 13, kParseNormal},
        {"A2  -", 14, kParseAuthor},     {"ED  -", 14, kParseAuthor},     {"IS  -", 15, kParseNormal},
        {"CY  -", 16, kParseNormal},     {"PB  -", 17, kParseNormal},     {"U1  -", 18, kParseNormal},
        {"U2  -", 19, kParseNormal},     {"U3  -", 20, kParseNormal},     {"U4  -", 21, kParseNormal},
        {"U5  -", 22, kParseNormal},     {"T3  -", 23, kParseNormal},     {"A3  -", 24, kParseAuthor},
        {"N2  -", 25, kParseNormal},     {"AB  -", 25, kParseNormal},     {"SN  -", 26, kParseNormal},
        {"AV  -", 27, kParseNormal},     {"Y2  -", 28, kParseDate},       {"M1  -", 29, kParseNormal},
        {"M2  -", 30, kParseNormal},     {"M3  -", 31, kParseNormal},     {"AD  -", 32, kParseNormal},
        {"UR  -", 33, kParseNormal},     {"L1  -", 34, kParseNormal},     {"L2  -", 35, kParseNormal},
        {"L3  -", 36, kParseNormal},     {"L4  -", 37, kParseNormal},
    };
    for (const TagSpec &t : tags) {
        CCapTagDefinition &tag = AddTag(s, t.tag, t.destination, t.method);
        if (t.method == kParseMultiKey)
            if (auto *m = dynamic_cast<CCapMultiKeyParse *>(tag.fOptions.get()))
                m->fSpaceChar.Assign("_");
        if (t.method == kParsePeriodical) {
            std::string code(t.tag, 2);
            SetPeriodicalForm(tag, code == "JF" ? 0 : code == "J1" ? 2 : code == "J2" ? 3 : 1);
        }
    }

    static const struct {
        const char *code;
        int type;
    } types[] = {
        {"JOUR", 1},   {"BOOK", 2},   {"CHAP", 3},    {"ABST", 4},   {"UNPB", 5},   {"INPR", 6},
        {"ART", 7},    {"ADVS", 8},   {"CASE", 9},    {"CTLG", 10},  {"COMP", 11},  {"CONF", 12},
        {"GRNT", 13},  {"BILL", 14},  {"HEAR", 15},   {"MGZN", 16},  {"MAP", 17},   {"MPCT", 18},
        {"MUSIC", 19}, {"NEWS", 20},  {"PAMP", 21},   {"PAT", 22},   {"PCOMM", 23}, {"RPRT", 24},
        {"SER", 25},   {"SLIDE", 26}, {"EDBOOK", 27}, {"STAT", 28},  {"THES", 29},  {"UNBILL", 30},
        {"ELEC", 31},  {"JFULL", 32}, {"GEN", 33},    {"ICOMM", 35},
    };
    s.AddDatabase();
    CCapDatabase &db = *s.fDatabases.back();
    db.fName = "VUZ";
    for (const auto &t : types) {
        db.AddRefType(s);
        CCapRefTypeDefinition &rt = *db.fRefTypes.back();
        rt.fRefType = t.type;
        rt.fIdentifier.SetLiteral(std::string("TY  - ") + t.code + "\r");
        if (t.type == 33)
            db.fDefaultRefType = static_cast<int16_t>(db.fRefTypes.size() - 1);
    }
    s.fDefaultDatabase = 0;
}

void BuildMedlineFilter(CCapService &s) {
    SetCommonProperties(
        s, "MEDLINE (PubMed)",
        "MEDLINE records as PubMed exports them: four-character tags ending with \"- \", each "
        "record opened by \"PMID- \".");
    s.fTagFormat.fSets = {CCapCharSet(CCapCharSet::kLiteral, "\r", 1),
                          CCapCharSet(CCapCharSet::kUpper, "", 1),
                          CCapCharSet(CCapCharSet::kUser, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ", 3),
                          CCapCharSet(CCapCharSet::kLiteral, "-", 1)};
    // PubMed starts every record, the first one too, on a new line: the line
    // break belongs to the record, so that its "PMID- " is found as a tag.
    s.fRefFormat.fSeparator.SetLiteral("\rPMID-");
    s.fRefFormat.fSeparatorBegins = 1;
    s.fRefFormat.fSeparatorIsTag = 0;

    static const TagSpec tags[] = {
        {"PMID-", 18, kParseNormal},     {"TI  -", 3, kParseNormal},      {"AB  -", 25, kParseNormal},
        {"AU  -", 4, kParseAuthor},      {"CN  -", 4, kParseNormal},      {"DP  -", 5, kParseDate},
        {"TA  -", 11, kParsePeriodical}, {"JT  -", 11, kParsePeriodical}, {"VI  -", 12, kParseNormal},
        {"IP  -", 15, kParseNormal},     {"PG  -", 9, kParsePages},       {"MH  -", 7, kParseMultiKey},
        {"OT  -", 7, kParseMultiKey},    {"AD  -", 32, kParseNormal},     {"PL  -", 16, kParseNormal},
        {"AID -", 31, kParseNormal},
    };
    for (const TagSpec &t : tags) {
        CCapTagDefinition &tag = AddTag(s, t.tag, t.destination, t.method);
        if (t.method == kParsePeriodical)
            SetPeriodicalForm(tag, std::string(t.tag, 2) == "JT" ? 0 : 1);
        if (std::string(t.tag) == "AID -") {
            // Only the DOI is kept: other article identifiers give an empty field.
            AddReplace(tag, "", " [pii]", "");
            AddReplace(tag, " [doi]", "", "");
        }
    }
    s.AddDatabase();
    CCapDatabase &db = *s.fDatabases.back();
    db.fName = "MEDLINE";
    db.AddRefType(s);
    db.fRefTypes.back()->fRefType = 1;
    db.fDefaultRefType = 0;
    s.fDefaultDatabase = 0;
}

int WriteShippedFilters(const std::string &folder) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    CCapService vuz;
    BuildVuzFilter(vuz);
    vuz.fProperties.fFixedTime = kShippedTime;
    if (int rc = vuz.Save(base + kVuzFilterFile, true))
        return rc;
    CCapService medline;
    BuildMedlineFilter(medline);
    medline.fProperties.fFixedTime = kShippedTime;
    return medline.Save(base + kMedlineFilterFile, true);
}
