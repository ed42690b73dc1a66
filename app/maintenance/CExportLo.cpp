/*
 * Writes references as text in one of five formats: VUZ tagged, comma or tab delimited, MEDLARS,
 * or XML. Init comes first, ExportReference follows for each reference, and Finish ends the run;
 * XML gathers in a document that only Finish writes, while the other formats go out at once.
 * Outside XML, most values pass through WriteField, which has ValueText build the text by the kind
 * of field and then converts it for the format. The helpers read the reference through fRef, which
 * ExportReference sets, so they work only during such a call.
 */
#include "CExportLo.h"

#include <algorithm>
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <iterator>
#include <vector>

#include "CAuthor.h"
#include "CSStrRTFConverter.h"
#include "CStyledString.h"
#include "CapShippedFilters.h"
#include "ExportOutput.h"
#include "TVuzDate.h"
#include "XmlRecords.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMReference.h"
#include "database/model/TDBMSimpKey.h"

namespace {

constexpr const char *kCrLf = "\r\n";

// The 40 columns of VUZ and the delimited formats, in their order.
constexpr TaggedColumn kVuzColumns[] = {
    {"TY  - ", 1, 0},  {"ID  - ", 2, 0},  {"T1  - ", 3, 0},  {"A1  - ", 4, 0},  {"Y1  - ", 5, 0},
    {"N1  - ", 6, 0},  {"KW  - ", 7, 0},  {"RP  - ", 8, 0},  {"SP  - ", 9, 0},  {"EP  - ", 10, 0},
    {"JF  - ", 11, 0}, {"JA  - ", 11, 1}, {"J1  - ", 11, 2}, {"J2  - ", 11, 3}, {"VL  - ", 12, 0},
    {"T2  - ", 13, 0}, {"A2  - ", 14, 0}, {"IS  - ", 15, 0}, {"CY  - ", 16, 0}, {"PB  - ", 17, 0},
    {"U1  - ", 18, 0}, {"U2  - ", 19, 0}, {"U3  - ", 20, 0}, {"U4  - ", 21, 0}, {"U5  - ", 22, 0},
    {"T3  - ", 23, 0}, {"A3  - ", 24, 0}, {"N2  - ", 25, 0}, {"SN  - ", 26, 0}, {"AV  - ", 27, 0},
    {"Y2  - ", 28, 0}, {"M1  - ", 29, 0}, {"M2  - ", 30, 0}, {"M3  - ", 31, 0}, {"AD  - ", 32, 0},
    {"UR  - ", 33, 0}, {"L1  - ", 34, 0}, {"L2  - ", 35, 0}, {"L3  - ", 36, 0}, {"L4  - ", 37, 0},
};

// MEDLARS lines before the place and publisher.
constexpr TaggedColumn kMedlarsHead[] = {
    {"UI  - ", 2, 0},  {"AU  - ", 4, 0},  {"AD  - ", 32, 0}, {"TI  - ", 3, 0},
    {"AB  - ", 25, 0}, {"MH  - ", 7, 0},  {"T2  - ", 13, 0}, {"A2  - ", 14, 0},
    {"Y2  - ", 28, 0}, {"T3  - ", 23, 0}, {"A3  - ", 24, 0},
};

// MEDLARS lines after the place and publisher.
constexpr TaggedColumn kMedlarsTail[] = {
    {"RP  - ", 8, 0},  {"U1  - ", 18, 0}, {"U2  - ", 19, 0}, {"U3  - ", 20, 0}, {"U4  - ", 21, 0},
    {"U5  - ", 22, 0}, {"M1  - ", 29, 0}, {"M2  - ", 30, 0}, {"M3  - ", 31, 0}, {"NT  - ", 6, 0},
    {"AV  - ", 27, 0}, {"IS  - ", 26, 0}, {"UR  - ", 33, 0}, {"L1  - ", 34, 0}, {"L2  - ", 35, 0},
    {"L3  - ", 36, 0}, {"L4  - ", 37, 0},
};

// Type names by reference-type number, as other programs read the format (13 is written
// DATA, 27 SOUND and 31 VIDEO); the shipped VUZ filter reads them back as those types.
const char *const kVuzTypeNames[] = {
    "",     "JOUR", "BOOK",  "CHAP",  "ABST", "UNPB", "INPR",   "ART",   "ADVS",  "CASE", "CTLG", "COMP",
    "CONF", "DATA", "BILL",  "HEAR",  "MGZN", "MAP",  "MPCT",   "MUSIC", "NEWS",  "PAMP", "PAT",  "PCOMM",
    "RPRT", "SER",  "SLIDE", "SOUND", "STAT", "THES", "UNBILL", "VIDEO", "JFULL", "GEN",  "ELEC", "ICOMM",
};

// Tags of text fields that the VUZ filter moves per reference type.
const char *const kVuzTextTags[] = {"T2", "BT", "VL", "IS", "ET", "M1", "M2", "M3", "DO", "T3", "SE",
                                    "CY", "PB", "SN", "AV", "AD", "UR", "N1", "U1", "U2", "U3"};

// Suffixes are recognised in any letter case, because FormatAuthorInitials writes them whole where
// it cuts other names to an initial.
bool IsNameSuffix(const std::string &part) {
    static const char *const suffixes[] = {"Jr", "Jr.", "II", "III", "Sr.", "Sr"};
    for (const char *s : suffixes)
        if (strcasecmp(part.c_str(), s) == 0)
            return true;
    return false;
}

// Pads but does not cut: 5 gives "05", while 1998 would stay four digits, so ReprintText reduces a
// year before it calls this.
std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

void ReplaceAll(std::string &text, char from, char to) {
    for (char &c : text)
        if (c == from)
            c = to;
}

} // namespace

CExportLo::CExportLo() = default;
CExportLo::~CExportLo() = default;

// Numbers outside 1 to 35 give an empty text; entry 0 of the table only keeps the index equal to
// the type number.
const char *CExportLo::GetVUZTypeName(int refType) {
    return refType >= 1 && refType <= 35 ? kVuzTypeNames[refType] : "";
}

// The database and the output are kept as pointers and must stay alive until the export is over. A
// new XML document is started here only for the XML format.
void CExportLo::Init(TDBMDataBase *db, CExportOutput *out, int format) {
    fDb = db;
    fOut = out;
    fFormat = format;
    fRef = nullptr;
    if (format == kXml)
        fXml = CreateXmlRecordsDocument();
}

// The callers here ignore the answer; ExportReference and Finish ask the output itself whether it
// failed.
bool CExportLo::Emit(const std::string &bytes) {
    return fOut && fOut->Write(bytes);
}

// A null text with crlf set writes just the line end, which is how blank lines are made and open
// lines are closed.
void CExportLo::WriteLine(const char *text, bool crlf) {
    if (text)
        Emit(text);
    if (crlf)
        Emit(kCrLf);
}

// For XML nothing has reached the output yet when this answers, so a failed write shows up only in
// Finish. An unknown format writes nothing and is not treated as an error.
bool CExportLo::ExportReference(const TDBMReference &ref, int sequence) {
    fRef = &ref;
    switch (fFormat) {
    case kVUZ:
    case kCommaDelimited:
    case kTabDelimited:
        ExportTaggedOrDelimited();
        break;
    case kMedlars:
        ExportMedlars(sequence);
        break;
    case kXml:
        if (fXml)
            fXml->AddReference(fDb, ref);
        break;
    default:
        break;
    }
    return fOut && !fOut->Failed();
}

bool CExportLo::Finish() {
    if (fFormat == kXml && fXml) {
        std::string text = fXml->Serialize();
        Emit(text);
        Emit(kCrLf);
        // Dropping the document keeps a second Finish from writing it again.
        fXml.reset();
    }
    return fOut && !fOut->Failed();
}

// The tag under which the shipped VUZ filter reads a text field back into the same field
// of the reference's type: the column's own tag where it does ("VL" is a book's volume,
// field 15, so a book's edition, field 12, goes out as "ET").
std::string CExportLo::VuzTagOf(const TaggedColumn &c) const {
    const int type = fRef->GetRefType();
    // The filter knows tags by their two letters, so the "  - " part is cut off for the question.
    // The type, the ID and the variants of the periodical keep their column's tag.
    if (c.variant != 0 || c.field <= 2 || VuzTagDestination(std::string(c.tag, 2), type) == c.field)
        return c.tag;
    // Only plain strings and free texts are moved to another tag; names, dates and other kinds
    // keep their own.
    const TDBMBaseRefFieldType *value = fRef->GetField(c.field);
    const int kind = value ? value->GetKind() : 0;
    if (kind != TDBMBaseRefFieldType::kKindString && kind != TDBMBaseRefFieldType::kKindFreeText)
        return c.tag;
    // The first tag that leads back to the field wins, so the order of kVuzTextTags matters when
    // several would do.
    for (const char *tag : kVuzTextTags)
        if (VuzTagDestination(tag, type) == c.field)
            return std::string(tag) + "  - ";
    return c.tag;
}

// Fields 1, 2 and 6 never count as outside; 6 goes out under N1, the very tag the notes use.
// Without a definition or a known type the answer is false, and the value goes out in its ordinary
// column.
bool CExportLo::IsOutsideTheType(int field) const {
    if (field <= 2 || field == 6)
        return false;
    const TDBMBaseRefFieldType *value = fRef->GetField(field);
    if (!value || value->IsEmpty())
        return false;
    const TDBMDatabaseDef *definition = fDb ? fDb->GetDatabaseDef() : nullptr;
    const TDBMRefDefType *type = definition ? definition->GetRefType(fRef->GetRefType()) : nullptr;
    return type && !type->IsFieldInUse(field);
}

// Call this only for a field that IsOutsideTheType has accepted: the value, the database and its
// definition are used unchecked. The label comes from type 33, the one written GEN; without it,
// field 29 would go out as "Field 29: text".
void CExportLo::WriteOutsideNote(int field) {
    const TDBMBaseRefFieldType *value = fRef->GetField(field);
    const TDBMDatabaseDef *definition = fDb->GetDatabaseDef();
    const TDBMRefDefType *generic = definition->GetRefType(33);
    const TDBMFieldDefType *named = generic ? generic->GetField(field) : nullptr;
    std::string text;
    if (const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value)) {
        for (int i = 0; i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *term = list->GetTerm(i);
                term && term->GetText().GetTextLength() > 0)
                text += (text.empty() ? "" : "; ") + VuzText(term->GetText());
    } else if (value->GetKind() == TDBMBaseRefFieldType::kKindJournal) {
        text = PeriodicalText(field, OwnPeriodicalForm());
    } else if (value->GetKind() == TDBMBaseRefFieldType::kKindPubDate) {
        text = DateText(field);
    } else if (value->GetKind() == TDBMBaseRefFieldType::kKindReprint) {
        text = ReprintText(field);
    } else {
        TDBMString plain;
        plain.AssignFieldText(*value);
        text = VuzText(plain);
    }
    // The note has to stay on one tagged line, so each break character becomes a blank; a CR LF
    // leaves two.
    for (char &ch : text)
        if (ch == '\r' || ch == '\n')
            ch = ' ';
    // A field that is not empty can still give no text, for instance a periodical that is not
    // found, and then no note is written.
    if (text.empty())
        return;
    WriteLine("N1  - ", false);
    WriteLine(((named ? named->GetLabel() : "Field " + std::to_string(field)) + ": " + text).c_str(), true);
}

void CExportLo::ExportTaggedOrDelimited() {
    if (fFormat == kVUZ)
        WriteLine(nullptr, true);
    const int count = static_cast<int>(std::size(kVuzColumns));
    // Values in fields the type does not use go out last, as notes behind the field's name:
    // under their own tags the filter would read them into the fields this type keeps those
    // tags' meaning in.
    std::vector<int> outside;
    for (int i = 0; i < count; ++i) {
        const TaggedColumn &c = kVuzColumns[i];
        // Field 11 has four columns, so only variant 0 records it; otherwise its note would appear
        // four times.
        if (fFormat == kVUZ && IsOutsideTheType(c.field)) {
            if (c.variant == 0)
                outside.push_back(c.field);
            continue;
        }
        if (fFormat == kVUZ && c.field == 11) {
            // The periodical's names, the one the reference holds first: an import takes
            // the first name it reads as the reference's.
            if (c.variant != 0)
                continue;
            // The loop reaches this at the column of variant 0, with the other three right behind
            // it in kVuzColumns. With form 2 held by the reference, i + 2 picks "J1  - " first,
            // then forms 0, 1 and 3 follow. Reordering those rows would put names under the wrong
            // tags.
            const int own = OwnPeriodicalForm();
            WriteField(kVuzColumns[i + own].tag, 11, own, true, false);
            for (int v = 0; v < 4; ++v)
                if (v != own)
                    WriteField(kVuzColumns[i + v].tag, 11, v, true, false);
            continue;
        }
        // The delimited formats visit all columns, empty ones included, and only the last goes
        // without a separator, so every row has the same number of columns.
        const std::string tag = fFormat == kVUZ ? VuzTagOf(c) : c.tag;
        WriteField(tag.c_str(), c.field, c.variant, true, i == count - 1);
    }
    for (int field : outside)
        WriteOutsideNote(field);
    if (fFormat == kVUZ)
        WriteLine("ER  - ", true);
    else
        WriteLine(nullptr, true);
}

void CExportLo::ExportMedlars(int sequence) {
    WriteLine(nullptr, true);
    WriteLine(std::to_string(sequence).c_str(), true);
    for (const TaggedColumn &c : kMedlarsHead)
        WriteField(c.tag, c.field, c.variant, true, false);
    // Place and publisher share one line: "PB  - place: publisher".
    bool place = WriteField("PB  - ", 16, 0, false, false);
    // The prefix depends on whether a place was written: "PB  - Paris: Press" with one, "PB  -
    // Press" without. A place with no publisher behind it still has its line open, which the next
    // step closes.
    bool publisher = WriteField(place ? ": " : "PB  - ", 17, 0, true, false);
    if (place && !publisher)
        WriteLine(nullptr, true);
    for (const TaggedColumn &c : kMedlarsTail)
        WriteField(c.tag, c.field, c.variant, true, false);
    // Source line: periodical (first abbreviation, else full name, else the
    // user abbreviations), date, volume, issue and pages.
    WriteLine("SO  - ", false);
    bool journal = WriteField(nullptr, 11, 1, false, false);
    for (int variant : {0, 2, 3})
        if (!journal)
            journal = WriteField(nullptr, 11, variant, false, false);
    WriteField(" ", 5, 0, false, false);
    // The punctuation is written whether or not the parts exist: a full line reads "SO  - J Test
    // 1998;12(3):45-50", and without an issue the brackets stay empty, as in "12():45-50".
    WriteLine(";", false);
    WriteField(nullptr, 12, 0, false, false);
    WriteLine("(", false);
    WriteField(nullptr, 15, 0, false, false);
    WriteLine("):", false);
    WriteField(nullptr, 9, 0, false, false);
    WriteField("-", 10, 0, false, false);
    WriteLine(nullptr, true);
}

// Without a definition, type or field entry the answer is false, so ValueText then leaves the
// names unshortened.
bool CExportLo::IsAuthorField(int field) const {
    if (!fDb || !fRef || !fDb->GetDatabaseDef())
        return false;
    const TDBMRefDefType *type = fDb->GetDatabaseDef()->GetRefType(fRef->GetRefType());
    const TDBMFieldDefType *def = type ? type->GetField(field) : nullptr;
    return def && def->GetIsAuthorField();
}

std::string CExportLo::VuzText(const TDBMString &text) {
    if (!text.IsRTF())
        return text;
    std::string out = text;
    // Styled text in the code page of the plain fields (Windows-1252), with its style and
    // font codes, so that one file holds one code page.
    fVuz.RTFToAnsiCodes(out, 0);
    // The closing paragraph of a styled text would end the tagged line twice.
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n'))
        out.pop_back();
    return out;
}

// A value of one line for the delimited formats: each line break (CR LF, CR or LF,
// a styled paragraph's end too) becomes one blank, and the last one goes.
std::string CExportLo::DelimitedText(const TDBMString &text) const {
    TDBMString plain;
    text.GetPlainText(plain, 0, 0);
    const std::string in = plain;
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\r' && in[i] != '\n') {
            out += in[i];
            continue;
        }
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
            ++i;
        out += ' ';
    }
    // Trailing blanks go only when the input ended in a line break: "a\r\nb\n" becomes "a b " and
    // then "a b", while blanks typed at the end of an unbroken text stay.
    while (!out.empty() && out.back() == ' ' && !in.empty() && (in.back() == '\r' || in.back() == '\n'))
        out.pop_back();
    return out;
}

std::string CExportLo::PlainText(const TDBMString &text) const {
    TDBMString plain;
    text.GetPlainText(plain, 1, 0);
    return plain;
}

// Shortens one name to the last name and initials: last name Doe, first name John, other names
// Alan and Jr give "Doe JA Jr". Only the first author parsed from the entry is used; if none is
// found, the styled entry's text goes out as it is.
std::string CExportLo::FormatAuthorInitials(const TDBMString &entry) {
    const CStyledString styled = StyledOf(entry);
    CAuthorList list;
    list.Parse(styled);
    std::string out;
    if (list.GetSize() == 0)
        out = styled.GetText();
    else {
        const CAuthor &a = list.GetAt(0);
        // A verbatim name is not split into parts; just the leading "=" is taken off.
        if (a.m_verbatim) {
            out = styled.GetText();
            if (!out.empty() && out[0] == '=')
                out.erase(0, 1);
        } else {
            out = a.m_lastName.GetText();
            const std::string &first = a.m_firstName.GetText();
            // Initials stand together, so a blank is needed only before the first one: with no
            // first name, the first of the other names supplies it, as in "Doe A". A suffix sets
            // the flag again, so an initial after it is kept apart.
            bool spaceNext = first.empty();
            if (!first.empty()) {
                out += ' ';
                out += first[0];
            }
            for (const CStyledString &name : a.m_otherNames) {
                const std::string &part = name.GetText();
                if (part.empty())
                    continue;
                if (IsNameSuffix(part)) {
                    out += ' ';
                    out += part;
                    spaceNext = true;
                } else {
                    if (spaceNext)
                        out += ' ';
                    out += part[0];
                    spaceNext = false;
                }
            }
            if (!a.m_tail.GetText().empty()) {
                out += ' ';
                out += a.m_tail.GetText();
            }
        }
    }
    std::string result;
    // Line feeds are dropped because the entry has to fit on one line or in one column.
    for (char c : out)
        if (c != '\n')
            result += c;
    return result;
}

std::string CExportLo::DateText(int field) const {
    const auto *value = dynamic_cast<const TDBMPubDateType *>(fRef->GetField(field));
    if (!value)
        return {};
    const TVuzDate &d = value->GetDate();
    std::string year = d.GetYear() == TVuzDate::kNoYear ? "" : std::to_string(d.GetYear());
    const std::string other = d.GetOtherInfo().c_str();
    // The tagged form keeps all three slashes so that each part stays in its place:
    // "1998/03/05/Spring" in full, "1998///" for a year alone. A month or day out of range is left
    // empty.
    if (fFormat == kVUZ) {
        std::string text = year + "/";
        if (d.GetMonth() >= 1 && d.GetMonth() <= 12)
            text += TwoDigits(d.GetMonth());
        text += "/";
        if (d.GetDay() >= 1 && d.GetDay() <= 31)
            text += TwoDigits(d.GetDay());
        return text + "/" + other;
    }
    // The parts that are there, one blank between two: a date without a year does not
    // begin with a blank.
    std::string text = year;
    auto add = [&text](const std::string &part) { text += (text.empty() ? "" : " ") + part; };
    if (d.GetMonth() >= 1 && d.GetMonth() <= 12)
        add(TVuzDate::GetMonthName(d.GetMonth(), 0).c_str());
    if (d.GetDay() >= 1 && d.GetDay() <= 31)
        add(std::to_string(d.GetDay()));
    if (!other.empty())
        add(other);
    return text;
}

// The variant picks one of the four name slots of the periodical's term. The result is empty when
// the field is not a periodical, the key or term cannot be found, or that slot has no name, and
// WriteField then leaves the tag out.
std::string CExportLo::PeriodicalText(int field, int variant) const {
    const auto *value = dynamic_cast<const TDBMJournalType *>(fRef->GetField(field));
    TDBMSimpKey *key = fDb ? fDb->GetKey(TDBMDataBase::kKeyPeriodicals) : nullptr;
    if (!value || !key || variant < 0 || variant > 3)
        return {};
    TDBMSimpSynonyms synonyms;
    int rc;
    // A stored term number is joined with the database bits of the reference's own record number:
    // term 0x00000012 in a reference numbered 0x20000005 is looked up as 0x20000012.
    if (value->GetTermNumber().Get() != 0) {
        // The top 4 bits name the member database in the merged view.
        uint32_t term =
            (value->GetTermNumber().Get() & 0x0FFFFFFFu) | (fRef->GetRecNum().Get() & 0xF0000000u);
        rc = key->GetSynonymsOfNumber(TDBMRecNum(term), synonyms);
    } else {
        // A reference not stored yet: find its periodical by name.
        TDBMString name = value->GetText();
        TDBMRecNum term;
        rc = key->FindTermTextEqual(name, term);
        if (rc == 0)
            rc = key->GetSynonymsOfNumber(term, synonyms);
    }
    if (rc != 0)
        return {};
    const std::unique_ptr<TDBMBasicSimpKeyType> &slot = synonyms.GetSlot(variant);
    if (!slot)
        return {};
    std::string text = slot->GetText();
    // VUZ keeps the periods, which OwnPeriodicalForm needs to match the name; in the other formats
    // "J. Test" becomes "J  Test", with two blanks.
    if (fFormat != kVUZ)
        ReplaceAll(text, '.', ' ');
    return text;
}

// Finds which of the four names the reference itself holds by exact comparison, and falls back to
// 0 when none matches. It is meant for VUZ, since in other formats PeriodicalText has already
// replaced the periods.
int CExportLo::OwnPeriodicalForm() const {
    const auto *value = dynamic_cast<const TDBMJournalType *>(fRef->GetField(11));
    if (!value || value->IsEmpty())
        return 0;
    TDBMString plain;
    value->GetText().GetPlainText(plain, 1, 0);
    const std::string own = plain;
    for (int v = 0; v < 4; ++v)
        if (PeriodicalText(11, v) == own)
            return v;
    return 0;
}

std::string CExportLo::ReprintText(int field) const {
    const auto *value = dynamic_cast<const TDBMReprintType *>(fRef->GetField(field));
    if (!value)
        return {};
    std::string name;
    // Without a database definition, a default one built on the spot supplies the status names.
    if (fDb && fDb->GetDatabaseDef())
        fDb->GetDatabaseDef()->GetReprintStatusText(name, value->GetStatus());
    else
        TDBMDatabaseDef().GetReprintStatusText(name, value->GetStatus());
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented letters can have.
    for (char &c : name)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (value->GetStatus() == TDBMReprintType::kOnRequest) {
        const TVuzDate &d = value->GetRequestDate();
        const std::string sep = TVuzDate::sSeparator.c_str();
        // The year is cut to two digits, and adding 100 keeps the remainder from going negative:
        // 1998 gives 98 and -5 gives 95. With "/" as separator, 15 March 1998 is written
        // "(03/15/98)".
        std::string year =
            d.GetYear() == TVuzDate::kNoYear ? "" : TwoDigits(((d.GetYear() % 100) + 100) % 100);
        name += " (" + TwoDigits(d.GetMonth()) + sep + TwoDigits(d.GetDay()) + sep + year + ")";
    }
    return name;
}

// The field must hold a value, as WriteField checks before it calls. Most kinds only return their
// text, but a term list in VUZ or MEDLARS writes its lines itself and returns nothing, so
// WriteField then finds an empty text, adds no line and answers false although lines went out.
std::string CExportLo::ValueText(int field, int variant, const char *tag) {
    const TDBMBaseRefFieldType *value = fRef->GetField(field);
    switch (value->GetKind()) {
    case TDBMBaseRefFieldType::kKindBase:
    case TDBMBaseRefFieldType::kKindRefType:
        return GetVUZTypeName(fRef->GetRefType());
    case TDBMBaseRefFieldType::kKindTermList: {
        const auto *list = static_cast<const TDBMRepeatingSimpKeyType *>(value);
        // Author names are shortened in every format but VUZ, where an import should get the full
        // names back.
        const bool initials = fFormat != kVUZ && IsAuthorField(field);
        std::string joined;
        for (int i = 0; i <= list->GetLastIndex(); ++i) {
            const TDBMBasicSimpKeyType *term = list->GetTerm(i);
            if (!term || term->GetText().GetTextLength() == 0)
                continue;
            std::string entry;
            if (initials) {
                entry = FormatAuthorInitials(term->GetText());
            } else {
                entry = VuzText(term->GetText());
            }
            if (fFormat == kVUZ || fFormat == kMedlars) {
                WriteLine(tag, false);
                WriteLine(entry.c_str(), true);
            } else {
                // Each entry is closed by a semicolon, the last one too: two terms give "A;B;".
                joined += entry + ";";
            }
        }
        return joined;
    }
    case TDBMBaseRefFieldType::kKindPubDate:
        return DateText(field);
    case TDBMBaseRefFieldType::kKindJournal:
        return PeriodicalText(field, variant);
    case TDBMBaseRefFieldType::kKindReprint:
        return ReprintText(field);
    default: {
        TDBMString text;
        text.AssignFieldText(*value);
        return text;
    }
    }
}

// Answers whether it wrote a value or a column, which ExportMedlars uses to choose prefixes and
// fallbacks. A missing value is skipped together with its tag in the tagged formats, but still
// fills its column in the delimited ones, or later values would move to the left.
bool CExportLo::WriteField(const char *tag, int field, int variant, bool lineEnd, bool last) {
    if (!fRef)
        return false;
    const bool delimited = fFormat == kCommaDelimited || fFormat == kTabDelimited;
    const TDBMBaseRefFieldType *value = fRef->GetField(field);
    const bool present = value && !value->IsEmpty();
    if (!present && !delimited)
        return false;
    TDBMString text = present ? TDBMString(ValueText(field, variant, tag)) : TDBMString();
    std::string separator;
    if (!last)
        separator = fFormat == kCommaDelimited ? "," : fFormat == kTabDelimited ? "\t" : "";
    if (text.GetTextLength() == 0) {
        if (!delimited)
            return false;
        // An empty column is a pair of quotes in the comma format and nothing in the tab format,
        // followed by the separator unless it is the last.
        Emit((fFormat == kCommaDelimited ? "\"\"" : "") + separator);
        return true;
    }
    std::string out;
    if (fFormat == kVUZ) {
        out = VuzText(text);
    } else if (delimited) {
        out = DelimitedText(text);
    } else {
        out = PlainText(text);
    }
    if (delimited) {
        // Double quotes become single ones so that a value cannot end its own quoted column: say
        // "hi" goes out as "say 'hi'".
        ReplaceAll(out, '"', '\'');
        // A tab inside a value would shift every later column.
        if (fFormat == kTabDelimited)
            std::replace(out.begin(), out.end(), '\t', ' ');
        if (fFormat == kCommaDelimited)
            out = "\"" + out + "\"";
        Emit(out + separator);
        return true;
    }
    if (fFormat == kVUZ && value->GetKind() == TDBMBaseRefFieldType::kKindFreeText &&
        out.find_first_of("\r\n") != std::string::npos) {
        // A free text of several lines writes each line under its own tag: an import joins
        // the lines of one tag as wrapped text, but a free text's repeated tags as lines.
        bool any = false;
        // Empty lines are dropped: "a\r\n\r\nb" gives two tagged lines, a and b. The bound
        // includes the text's size, yet end never passes it, so the compare below stays in range,
        // and stepping one beyond the end stops the loop.
        for (size_t start = 0; start <= out.size();) {
            const size_t end = std::min(out.find_first_of("\r\n", start), out.size());
            if (end > start) {
                // The line end goes before each further line, not after each one, so the last line
                // stays open and lineEnd decides whether it is closed.
                if (any)
                    WriteLine(nullptr, true);
                WriteLine(tag, false);
                WriteLine(out.substr(start, end - start).c_str(), false);
                any = true;
            }
            start = end + (out.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        if (any && lineEnd)
            WriteLine(nullptr, true);
        return any;
    }
    // The tag may be null, as in the MEDLARS source line, and then only the value is written.
    WriteLine(tag, false);
    WriteLine(out.c_str(), lineEnd);
    return true;
}
