// A VUZ export read back through the shipped VUZ filter gives the references that were
// exported, field by field: references of every type with every field of their type
// filled, and references imported from real VUZ and MEDLINE files.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../import/tests/ImportTestEnv.h"
#include "CExportLo.h"
#include "CapParse.h"
#include "CapShippedFilters.h"
#include "ExportFixtures.h"
#include "ExportOutput.h"
#include "VlRunCommand.h"
#include "XmlRecordImport.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDataBase.h"
#include "kf_engine.h"

using importtest::Shipped;

namespace {

// A field as text: term lists one term a line, dates as year/month/day/other, reprint
// statuses with their request date; styled text as plain text with its style flags.
std::string FieldText(const TDBMReference &ref, int field) {
    // A missing field and an empty one both give an empty string, so the comparisons below treat
    // them as equal.
    const TDBMBaseRefFieldType *value = ref.GetField(field);
    if (!value || value->IsEmpty())
        return std::string();
    // The values with a structure of their own are tried first, because the last step takes
    // whatever remains as plain or styled text.
    if (auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value)) {
        std::string out;
        // GetLastIndex is the index of the last term, not a count, hence the <=. Each term ends
        // with a line feed, so the terms "a" and "b" give "a\nb\n" and differ from one term "ab",
        // and a change of order shows as well.
        for (int i = 0; i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *term = list->GetTerm(i)) {
                TDBMString plain;
                term->GetText().GetPlainText(plain, 1, 0);
                out += std::string(plain) + "\n";
            }
        return out;
    }
    if (auto *date = dynamic_cast<const TDBMPubDateType *>(value))
        return importtest::DateText(date->GetDate());
    if (auto *reprint = dynamic_cast<const TDBMReprintType *>(value)) {
        const TVuzDate &d = reprint->GetRequestDate();
        std::string out = std::to_string(reprint->GetStatus());
        // The request date is added for this one status. For other statuses the date takes no part
        // in a comparison.
        if (reprint->GetStatus() == TDBMReprintType::kOnRequest)
            out += " " + std::to_string(d.GetYear()) + "/" + std::to_string(d.GetMonth()) + "/" +
                   std::to_string(d.GetDay());
        return out;
    }
    TDBMString text;
    text.AssignFieldText(*value);
    // Plain text is returned as it is. Styled text goes on to be parsed, so that two values with
    // different RTF markup but the same text and style runs compare as equal.
    if (!text.IsRTF())
        return text;
    CStyledString styled;
    RTFToStyledString(styled, text, 1);
    std::string out = styled.GetText();
    // Runs without flags are left out, and the others add their flags and length behind the text:
    // an italic "Homo" adds a note that ends in "x4]". The note holds no start position.
    for (int i = 0; i < styled.GetRunCount(); ++i)
        if (const CStyleRun &run = styled.GetRuns().GetAt(i); run.flags != 0)
            out += " [" + std::to_string(run.flags) + " x" + std::to_string(run.length) + "]";
    return out;
}

// The forms of a reference's periodical as the key holds them: full, abbreviation, user
// abbreviations 1 and 2.
std::string PeriodicalForms(TZorlDataBase &db, const TDBMReference &ref) {
    const auto *value = dynamic_cast<const TDBMJournalType *>(ref.GetField(11));
    TDBMSimpKey *key = db.GetKey(TDBMDataBase::kKeyPeriodicals);
    // The empty result means that there is no periodical to look up. A periodical that is there
    // but cannot be found in the key gives "?" below, so the two cases stay apart.
    if (!value || value->IsEmpty() || !key)
        return std::string();
    TDBMRecNum term;
    TDBMSimpSynonyms synonyms;
    // The lookup goes by the text stored in the reference. The term number it finds then leads to
    // the synonyms, so the second call depends on the first.
    TDBMString name = value->GetText();
    if (key->FindTermTextEqual(name, term) != 0 || key->GetSynonymsOfNumber(term, synonyms) != 0)
        return "?";
    std::string out;
    // A bar follows each of the four slots, filled or not, so a form keeps its place: a periodical
    // with just a full name gives the name and "||||", and an abbreviation that moved to another
    // slot would show.
    for (int v = 0; v < 4; ++v) {
        if (const auto &slot = synonyms.GetSlot(v))
            out += std::string(slot->GetText());
        out += "|";
    }
    return out;
}

// Fixture for the tests below. It loads the shipped VUZ filter before each test and holds the
// helpers that create a database, export it, read it back and compare the result with the source.
// The Expect helpers leave the source as it was, so one source can go through several of them in
// turn.
class VuzRoundTrip : public importtest::ImportEnv {
protected:
    void SetUp() override {
        ImportEnv::SetUp();
        SetSharingMode(1);
        // A fatal failure here keeps the test body from running, so the tests can use the filter
        // without checking it again.
        ASSERT_EQ(vuz.Load(Shipped(kVuzFilterFile)), 0);
    }

    // Returns a new database, open for exclusive use and owned by the caller. A failed creation is
    // reported but does not stop the test, and names must differ within a test because they become
    // paths.
    std::unique_ptr<TZorlDataBase> Create(const std::string &name) {
        auto db = std::make_unique<TZorlDataBase>();
        db->SetPath(Path(name));
        EXPECT_EQ(db->Create(TDBMDataBase::kReadWriteExclusive), 0) << name;
        return db;
    }

    // Reads the references in the order of the record walk. The comparisons pair source and copy
    // by position in this list, so they rely on an import storing references in the order of the
    // file.
    static std::vector<std::unique_ptr<TDBMReference>> ReadAll(TZorlDataBase &db) {
        std::vector<std::unique_ptr<TDBMReference>> refs;
        TDBMRecNum rec;
        for (int rc = db.GetFirstRecNum(rec, 0); rc == 0; rc = db.GetNextRecNum(rec, 0)) {
            auto ref = std::make_unique<TDBMReference>();
            // The read gets a copy of the record number, so nothing it does to its argument can
            // disturb the walk. A record that fails to read is still added to the list, which
            // keeps the positions of the later ones.
            TDBMRecNum r = rec;
            EXPECT_EQ(db.ReadWholeReference(r, *ref), 0) << "record " << rec.Get();
            refs.push_back(std::move(ref));
        }
        return refs;
    }

    // Despite its name it writes whichever format is passed; the delimited check uses it for
    // commas and tabs. References are numbered from 1, and the bytes are taken after Finish, once
    // the writer has completed its output.
    static std::string ExportVuz(TZorlDataBase &db, int format = CExportLo::kVUZ) {
        CExportMemFile memory;
        CExportLo writer;
        writer.Init(&db, &memory, format);
        int sequence = 0;
        for (auto &ref : ReadAll(db))
            EXPECT_TRUE(writer.ExportReference(*ref, ++sequence));
        EXPECT_TRUE(writer.Finish());
        return memory.GetBytes();
    }

    // Exports every reference of `source`, imports the export into a new database and
    // compares the two, reference by reference and field by field.
    void ExpectRoundTrip(TZorlDataBase &source, const std::string &what) {
        const std::string file = Path(what + ".txt");
        importtest::WriteFile(file, ExportVuz(source));
        auto copy = Create(what + "-copy");
        CCapParse parse;
        // Term lists are compared in order, so the import has to leave keywords as they stand in
        // the file. With sorting on, "second keyword" could change places with another term and
        // the field would differ.
        parse.fSortKeywords = 0;
        ASSERT_EQ(parse.ImportFile(file, &vuz, copy.get()), 0) << what;
        auto before = ReadAll(source);
        auto after = ReadAll(*copy);
        // This has to be fatal: the loop takes its bound from the source and would read past the
        // end of a shorter copy.
        ASSERT_EQ(after.size(), before.size()) << what;
        for (size_t i = 0; i < before.size(); ++i) {
            // Names the reference by position and by field 3, as a failure message alone would
            // show just the field number and the two texts.
            SCOPED_TRACE(what + ", reference " + std::to_string(i + 1) + " (" + FieldText(*before[i], 3) +
                         ")");
            // The type is compared on its own, since the field loop starts at 2.
            EXPECT_EQ(after[i]->GetRefType(), before[i]->GetRefType());
            for (int field = 2; field <= 37; ++field)
                EXPECT_EQ(FieldText(*after[i], field), FieldText(*before[i], field)) << "field " << field;
        }
    }

    // The same through the XML records export and import.
    void ExpectXmlRoundTrip(TZorlDataBase &source, const std::string &what) {
        CExportMemFile memory;
        CExportLo writer;
        writer.Init(&source, &memory, CExportLo::kXml);
        auto before = ReadAll(source);
        for (auto &ref : before)
            EXPECT_TRUE(writer.ExportReference(*ref, 0));
        ASSERT_TRUE(writer.Finish());
        auto copy = Create(what + "-xml");
        // The comparison takes in every field from 2 to 37, so the import is asked to keep the
        // references' own IDs.
        CXmlImportOptions keepIds;
        keepIds.retainReferenceIds = true;
        // ImportBuffer gets a pointer and a length, so the bytes stay in a named string that
        // outlives the call.
        const std::string xml = memory.GetBytes();
        CXmlImportResult r = CXmlRecordImport().ImportBuffer(*copy, xml.data(), xml.size(), keepIds);
        // Checked before the counts, so that an import that gave up reports its own message and
        // not merely a wrong number of references.
        ASSERT_EQ(r.error, "") << what;
        auto after = ReadAll(*copy);
        ASSERT_EQ(after.size(), before.size()) << what;
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(what + " as XML, reference " + std::to_string(i + 1));
            EXPECT_EQ(after[i]->GetRefType(), before[i]->GetRefType());
            for (int field = 2; field <= 37; ++field)
                EXPECT_EQ(FieldText(*after[i], field), FieldText(*before[i], field)) << "field " << field;
            // Field 11 holds one text of the periodical, while the other forms live in the key, so
            // they need a comparison of their own. ExpectRoundTrip has none; the typed test makes
            // it separately.
            EXPECT_EQ(PeriodicalForms(*copy, *after[i]), PeriodicalForms(source, *before[i]));
        }
    }

    // The comma and tab exports as Python's csv module reads them: each row has the 40
    // columns, each text field's column holds the field's text (line breaks as blanks), and
    // no value begins or ends with a blank.
    void ExpectDelimitedReadBack(TZorlDataBase &source, const std::string &what) {
        // Text columns by field: the columns of the tagged and delimited layout.
        const std::pair<int, int> textColumns[] = {{2, 3},   {5, 6},   {8, 9},   {9, 10},  {14, 12},
                                                   {15, 13}, {17, 15}, {18, 16}, {19, 17}, {25, 23},
                                                   {27, 25}, {34, 32}, {35, 33}};
        auto before = ReadAll(source);
        for (int format : {CExportLo::kCommaDelimited, CExportLo::kTabDelimited}) {
            const std::string file = Path(what + (format == CExportLo::kTabDelimited ? ".tab" : ".csv"));
            importtest::WriteFile(file, ExportVuz(source, format));
            // The tab file is read with quoting off, so a quote mark counts as part of the value.
            // The doubled backslash leaves a backslash and a t in the command, which Python itself
            // turns into a tab.
            const std::string dialect = format == CExportLo::kTabDelimited
                                            ? "delimiter='\\t', quoting=csv.QUOTE_NONE"
                                            : "delimiter=','";
            // The script prints the number of cells of a row on one line and then each cell on a
            // line that starts with a bar. The line breaks inside the command are needed, as
            // Python does not accept a for statement behind a semicolon. The empty newline setting
            // hands line ends to the csv module unchanged.
            const std::string command =
                "python3 -c \"import csv,sys\nfor row in csv.reader(open(sys.argv[1], encoding='cp1252', "
                "newline=''), " +
                dialect + "):\n    print(len(row)); [print('|' + c) for c in row]\" '" + file + "'";
            const auto [status, out] = vltest::RunCommand(command);
            ASSERT_EQ(status, 0) << out;
            std::vector<std::vector<std::string>> rows;
            std::istringstream lines(out);
            for (std::string line; std::getline(lines, line);) {
                // A line without the bar opens a new row and must be the cell count. The bar keeps
                // an empty cell ("|") or a cell holding "40" ("|40") from being taken for one. A
                // line break left inside a cell would continue on a line without a bar and fail
                // this check.
                if (line.empty() || line[0] != '|') {
                    rows.emplace_back();
                    EXPECT_EQ(line, "40") << what << ": columns of row " << rows.size();
                } else if (!rows.empty()) {
                    // Cells in front of the first count are dropped, because there is no row yet
                    // that could take them.
                    rows.back().push_back(line.substr(1));
                }
            }
            ASSERT_EQ(rows.size(), before.size()) << what;
            for (size_t i = 0; i < rows.size(); ++i) {
                SCOPED_TRACE(what + (format == CExportLo::kTabDelimited ? " as tab" : " as comma") +
                             ", reference " + std::to_string(i + 1));
                // Fatal, because the columns are indexed below without a further check.
                ASSERT_EQ(rows[i].size(), 40u);
                for (const std::string &cell : rows[i])
                    if (!cell.empty()) {
                        EXPECT_NE(cell.front(), ' ') << "[" << cell << "]";
                        EXPECT_NE(cell.back(), ' ') << "[" << cell << "]";
                    }
                // In each pair the column comes first and counts from zero: {2, 3} says that the
                // third cell of the row holds field 3.
                for (const auto &[column, field] : textColumns) {
                    std::string text = FieldText(*before[i], field);
                    // The search starts from the front again after each replacement and ends when
                    // no line feed is left. The replacement holds none, so the loop comes to an
                    // end.
                    for (size_t at; (at = text.find('\n')) != std::string::npos;)
                        text.replace(at, 1, " ");
                    // Styled text: the visible text without the style notes the helper adds.
                    if (size_t styles = text.find(" ["); styles != std::string::npos && field == 3)
                        text.erase(styles);
                    EXPECT_EQ(Utf8(rows[i][size_t(column)]), Utf8(text)) << "field " << field;
                }
            }
        }
    }

    // Windows-1252 text as UTF-8, as the csv reader prints it.
    static std::string Utf8(const std::string &text) {
        std::string out;
        // The bytes are taken as unsigned. Where char is signed, a byte such as 0xED would be
        // negative and pass the test for plain ASCII.
        for (unsigned char c : text) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c >= 0xA0) {
                // From 0xA0 up a Windows-1252 byte equals its Unicode code point, which takes two
                // bytes in UTF-8. For 0xED the shift gives 3 and so 0xC3, and the low six bits
                // 0x2D give 0xAD.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }

    // Loaded in SetUp and handed by pointer to each import that reads VUZ, including the second
    // leg of references that came from MEDLINE.
    CCapService vuz;
};

// A value of the field's kind that names the field and the type, so that a value landing
// in another field shows.
void Fill(TDBMReference &ref, int type, int field, int kind) {
    // For field 7 of type 12 the tag is "f7 t12".
    const std::string tag = "f" + std::to_string(field) + " t" + std::to_string(type);
    // The kind decides the class of the value. FieldText picks its branch by that same class, so a
    // value of another class would be compared in another form.
    switch (kind) {
    case 2: {
        auto label = std::make_unique<TDBMRefLabelType>();
        label->SetText(TDBMString("ID" + std::to_string(type)));
        ref.SetField(field, std::move(label));
        break;
    }
    case 3: {
        auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
        // Field 7 takes keywords and the other list fields take persons. Two terms each let a lost
        // separator or a changed order show.
        if (field == 7) {
            list->AddTerm(TDBMBasicSimpKeyType(TDBMString("keyword " + tag)));
            list->AddTerm(TDBMBasicSimpKeyType(TDBMString("second keyword")));
        } else {
            list->AddTerm(TDBMBasicSimpKeyType(TDBMString("Surname" + std::to_string(field) + ",Given T.")));
            list->AddTerm(TDBMBasicSimpKeyType(TDBMString("Other-Name,Eva-Maria")));
        }
        ref.SetField(field, std::move(list));
        break;
    }
    case 6:
        // The primary date in full with a season; the other one a season alone.
        if (field == 5)
            SetDate(ref, field, 1990 + type, 3, 14, "Spring");
        else
            SetDate(ref, field, TVuzDate::kNoYear, 0, 0, "Spring");
        break;
    case 8: {
        auto j = std::make_unique<TDBMJournalType>();
        j->SetText(TDBMString("Journal of " + tag));
        ref.SetField(field, std::move(j));
        break;
    }
    case 9:
        // This status is chosen because it brings a request date with it, which FieldText then
        // includes.
        SetReprint(ref, TDBMReprintType::kOnRequest, 2001, 4, 7);
        break;
    case 5:
        // The title is built from two runs, a plain one and an italic one of four letters, so both
        // the text and the extent of the style have to survive.
        if (field == 3) {
            // Styled text: an italic word inside the title.
            ref.SetField(field, std::make_unique<TDBMFreeTextType>(
                                    StyledRtf({{"T\xEDtulo of " + tag + " with ", MakeRun(0)},
                                               {"Homo", MakeRun(kStyleItalic)}})));
            break;
        }
        // Notes and abstracts of two lines; other free texts of one.
        ref.SetField(field, std::make_unique<TDBMFreeTextType>(TDBMString(
                                "Text \xE0 " + tag + (field == 6 || field == 25 ? "\r\nSecond line" : ""))));
        break;
    default:
        // Pages and numbers as such fields hold them; other plain fields name themselves.
        ref.SetField(field, std::make_unique<TDBMStrFieldType>(TDBMString(field == 9    ? "101"
                                                                          : field == 10 ? "109"
                                                                                        : "Plain " + tag)));
        break;
    }
}

using FieldFiller = void (*)(TDBMReference &ref, int type, int field, int kind);

// Adds one reference of each of the 35 types, every field the type uses filled by
// `fill`; `added` sees each reference once it is stored.
void AddEveryType(TZorlDataBase &db, FieldFiller fill,
                  const std::function<void(int type, const TDBMReference &ref)> &added = {}) {
    // The assertions here leave this function but not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, so that they do not go on with a half-filled
    // database.
    const TZorlDBMDbDef *definition = GetDefaultDatabaseDef();
    ASSERT_NE(definition, nullptr);
    // The bracket spans all the additions and closes when the function returns. The callback runs
    // while it is still open, so what the callback writes falls inside it.
    TDBMWriteBracket write(db);
    for (int type = 1; type <= 35; ++type) {
        const TDBMRefDefType *def = definition->GetRefType(type);
        ASSERT_NE(def, nullptr) << type;
        TDBMReference ref(type);
        // The definition of the type decides which fields are filled, and the kind it gives for a
        // field decides the class of the value.
        for (int field = 2; field <= TDBMRefDefType::kFields; ++field)
            if (def->IsFieldInUse(field))
                if (const TDBMFieldDefType *fd = def->GetField(field))
                    fill(ref, type, field, fd->GetValueKind());
        TDBMRecNum rec;
        ASSERT_EQ(db.AddReference(rec, ref), 0) << type;
        if (added)
            added(type, ref);
    }
}

// Uses the marked values of Fill, where a text that lands in a wrong field shows at once by its
// field number.
TEST_F(VuzRoundTrip, EveryFieldOfEveryReferenceType) {
    auto source = Create("Types");
    ASSERT_NO_FATAL_FAILURE(AddEveryType(*source, Fill));
    ExpectRoundTrip(*source, "types");
    ExpectXmlRoundTrip(*source, "types");
}

// Values as people type them: page numbers, a volume and an issue number, places and
// publishers, a corporate author among the persons, notes and abstracts whose lines end
// with a period, a periodical with all four of its forms.
void FillAsTyped(TDBMReference &ref, int type, int field, int kind) {
    const std::string n = std::to_string(type);
    switch (kind) {
    case 2: {
        auto label = std::make_unique<TDBMRefLabelType>();
        label->SetText(TDBMString("R" + n));
        ref.SetField(field, std::move(label));
        break;
    }
    case 3: {
        auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
        // The first keyword has a comma inside and must come back as one term, not two.
        if (field == 7) {
            list->AddTerm(TDBMBasicSimpKeyType(TDBMString("Databases, Protein")));
            list->AddTerm(TDBMBasicSimpKeyType(TDBMString("Groundwater")));
        } else {
            // The corporate author has no comma and stands between two persons, so it must keep
            // both its form and its place in the list.
            list->AddTerm(TDBMBasicSimpKeyType(TDBMString("Smith,John R.")));
            list->AddTerm(TDBMBasicSimpKeyType(TDBMString("Biblical Research Associates")));
            list->AddTerm(TDBMBasicSimpKeyType(TDBMString("Doe,J.")));
        }
        ref.SetField(field, std::move(list));
        break;
    }
    case 6:
        // The secondary date a season without a year.
        if (field == 5)
            SetDate(ref, field, 2000 + type, 5, 12);
        else
            SetDate(ref, field, TVuzDate::kNoYear, 0, 0, "Spring");
        break;
    case 8: {
        auto j = std::make_unique<TDBMJournalType>();
        j->SetText(TDBMString("Journal of Arid Lands " + n));
        ref.SetField(field, std::move(j));
        break;
    }
    case 9:
        SetReprint(ref, TDBMReprintType::kInFile);
        break;
    case 5: {
        // Fields 6 and 25 get two lines that both end with a period, which an import that joins or
        // splits lines at sentence ends would spoil. Fields not listed get a text with their
        // number.
        std::string text = field == 3    ? "Groundwater recharge in semi-arid basins " + n
                           : field == 6  ? "The first line of the note.\r\nA second line, also a sentence."
                           : field == 25 ? "Recharge was measured at 12 sites.\r\nIt varies with the season."
                           : field == 32 ? "Department of Hydrology, Tucson, AZ 85721"
                                         : "A title of field " + std::to_string(field) + " " + n;
        ref.SetField(field, std::make_unique<TDBMFreeTextType>(TDBMString(text)));
        break;
    }
    default: {
        static const std::pair<int, const char *> typed[] = {
            {9, "101"},
            {10, "109"},
            {12, "12"},
            {15, "3"},
            {16, "Tucson"},
            {17, "University of Arizona"},
            {18, "4"},
            {26, "0-12-345678-9"},
            {27, "Main Library"},
            {33, "http://a.example/x;http://b.example/y"},
        };
        // The general text is set first and replaced if the table has an entry: field 9 becomes
        // "101", while an unlisted field 13 of type 4 stays "Value 13 4".
        std::string text = "Value " + std::to_string(field) + " " + n;
        for (const auto &[f, t] : typed)
            if (f == field)
                text = t;
        ref.SetField(field, std::make_unique<TDBMStrFieldType>(TDBMString(text)));
        break;
    }
    }
}

TEST_F(VuzRoundTrip, EveryFieldOfEveryReferenceTypeAsTyped) {
    auto source = Create("Typed");
    // The callback adds the other forms of the periodical to the key once the reference is stored,
    // as storing it is what puts the full name there. A fatal failure inside it ends just the
    // callback, and the macro around it then ends the test.
    ASSERT_NO_FATAL_FAILURE(AddEveryType(*source, FillAsTyped, [&](int type, const TDBMReference &ref) {
        // Types without a periodical field have nothing to look up and are passed over.
        if (ref.GetField(11)) {
            TDBMSimpKey *journals = source->GetKey(TDBMDataBase::kKeyPeriodicals);
            TDBMRecNum term;
            // Must match the text FillAsTyped gives field 11 to the letter, or the lookup below
            // finds nothing.
            const std::string full = "Journal of Arid Lands " + std::to_string(type);
            TDBMString name(full);
            ASSERT_EQ(journals->FindTermTextEqual(name, term), 0);
            TDBMSimpSynonyms synonyms;
            const std::string forms[] = {full, "J. Arid Lands " + std::to_string(type),
                                         "JAL" + std::to_string(type), "J Arid L " + std::to_string(type)};
            // The slots go from full name to abbreviation to the two user abbreviations, the order
            // in which PeriodicalForms reads them. For type 7 they hold "Journal of Arid Lands 7",
            // "J. Arid Lands 7", "JAL7" and "J Arid L 7".
            for (int v = 0; v < 4; ++v) {
                synonyms.GetSlot(v) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(forms[v]));
                if (v > 0)
                    synonyms.GetSlot(v)->SetTermAttribute(-1);
            }
            ASSERT_EQ(journals->SetSynonymsOfNumber(term, synonyms), 0);
        }
    }));
    ExpectRoundTrip(*source, "typed");
    ExpectXmlRoundTrip(*source, "typed");
    ExpectDelimitedReadBack(*source, "typed");
    // Opens the database that ExpectRoundTrip created under this name. That object is gone by now,
    // so exclusive access is free and the forms are read from what was stored. The call above must
    // therefore come first and keep its name.
    auto copy = std::make_unique<TZorlDataBase>();
    copy->SetPath(Path("typed-copy"));
    ASSERT_EQ(copy->Open(TDBMDataBase::kReadWriteExclusive), 0);
    auto before = ReadAll(*source);
    auto after = ReadAll(*copy);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(PeriodicalForms(*copy, *after[i]), PeriodicalForms(*source, *before[i]))
            << "reference " << i + 1;
}

// Values a reference holds in fields its type does not use (kept from another type, or
// from another program) are not lost on the way: each comes back in its field or in the
// notes behind the field's name.
TEST_F(VuzRoundTrip, FieldsOutsideTheTypeComeBackInTheNotes) {
    const TZorlDBMDbDef *definition = GetDefaultDatabaseDef();
    // Type 33 supplies the kind and the label of every field, so each of the 35 types gets the
    // same set of fields, whether its own definition uses them or not.
    const TDBMRefDefType *generic = definition->GetRefType(33);
    auto source = Create("Outside");
    {
        // The inner block ends the bracket before the export reads the database.
        TDBMWriteBracket write(*source);
        for (int type = 1; type <= 35; ++type) {
            TDBMReference ref(type);
            for (int field = 2; field <= TDBMRefDefType::kFields; ++field)
                if (const TDBMFieldDefType *fd = generic->GetField(field))
                    Fill(ref, type, field, fd->GetValueKind());
            TDBMRecNum rec;
            ASSERT_EQ(source->AddReference(rec, ref), 0) << type;
        }
    }
    importtest::WriteFile(Path("outside.txt"), ExportVuz(*source));
    auto copy = Create("Outside-copy");
    CCapParse parse;
    parse.fSortKeywords = 0;
    ASSERT_EQ(parse.ImportFile(Path("outside.txt"), &vuz, copy.get()), 0);
    auto before = ReadAll(*source);
    auto after = ReadAll(*copy);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const TDBMRefDefType *def = definition->GetRefType(before[i]->GetRefType());
        const std::string notes = FieldText(*after[i], 6);
        for (int field = 2; field <= 37; ++field) {
            // Fields the type uses are covered by the other tests. The notes are left out because
            // they gather the values of the other fields and so cannot equal what they were.
            if (def->IsFieldInUse(field) || field == 6)
                continue;
            const std::string was = FieldText(*before[i], field);
            // An empty value leaves no trace to look for, and an empty mark would be found in any
            // text.
            if (was.empty())
                continue;
            // The value's first line; styled text without the style notes.
            std::string mark = was.substr(0, was.find_first_of("\n["));
            // Cutting a styled title at its style note leaves the blank in front of the bracket,
            // which has to go before the search. A keyword list is cut to its first term, such as
            // "keyword f7 t1".
            while (!mark.empty() && mark.back() == ' ')
                mark.pop_back();
            // The notes may write a date differently from FieldText, so a part of it is searched
            // for: "Spring" where there is a season, otherwise the first four characters.
            if (mark.find('/') != std::string::npos) // a date: its year or its season
                mark = mark.find("Spring") != std::string::npos ? "Spring" : mark.substr(0, 4);
            const TDBMFieldDefType *fd = generic->GetField(field);
            // Two checks work together: this one wants the field's label in the notes, the next
            // one the value itself. Either is content if the field came back unchanged, but a
            // label without its value, or a value without its label, fails.
            EXPECT_TRUE(FieldText(*after[i], field) == was ||
                        notes.find(fd->GetLabel() + ": ") != std::string::npos)
                << "type " << before[i]->GetRefType() << ", field " << field << " (" << was << ") in notes:\n"
                << notes;
            EXPECT_TRUE(FieldText(*after[i], field) == was || notes.find(mark) != std::string::npos ||
                        FieldText(*after[i], field).find(mark) != std::string::npos)
                << "type " << before[i]->GetRefType() << ", field " << field << " (" << mark << ")";
        }
    }
}

// Repeated notes of a file become lines of the stored (styled) notes, not one run-on line;
// a label's ": " continues the line.
TEST_F(VuzRoundTrip, RepeatedNotesStayLinesInTheDatabase) {
    // The journal type has no use for the LA line, so it joins the two N1 lines in the notes
    // behind a label. That makes three lines from three tags, and the expected text fixes their
    // order too.
    auto db = Create("notes");
    importtest::WriteFile(Path("notes.txt"), "TY  - JOUR\r\nT1  - Notes\r\nN1  - First\r\nN1  - Second\r\n"
                                             "LA  - English\r\nER  - \r\n");
    CCapParse parse;
    ASSERT_EQ(parse.ImportFile(Path("notes.txt"), &vuz, db.get()), 0);
    auto refs = ReadAll(*db);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(FieldText(*refs[0], 6), "First\nSecond\nLanguage: English");
}

TEST_F(VuzRoundTrip, RealFiles) {
    CCapService medline;
    ASSERT_EQ(medline.Load(Shipped(kMedlineFilterFile)), 0);
    // The filter belongs to the first import. ExpectRoundTrip reads its own export through the VUZ
    // filter, whatever the source was.
    const struct {
        const char *file;
        CCapService *filter;
    } files[] = {
        {"six.vuz", &vuz},           {"programs.vuz", &vuz},      {"publisher.vuz", &vuz},
        {"medline-1.txt", &medline}, {"medline-2.txt", &medline}, {"two.medline", &medline},
        {"tags.medline", &medline},  {"utf8.medline", &medline},
    };
    for (const auto &f : files) {
        // The database takes the whole file name and the export adds ".txt" to it, so
        // "medline-1.txt" is exported to "medline-1.txt.txt" and does not overwrite its own
        // source.
        auto source = Create(f.file);
        CCapParse parse;
        parse.fSortKeywords = 0;
        ASSERT_EQ(parse.ImportFile(importtest::TestData(f.file), f.filter, source.get()), 0) << f.file;
        // Without this an import that finds nothing would pass, since two empty databases compare
        // as equal.
        ASSERT_GT(parse.Imported(), 0) << f.file;
        ExpectRoundTrip(*source, f.file);
    }
}

} // namespace

// An XML records import that fills the disk stops at the first refusal, says the disk is
// full and counts what was stored: its one bracket is taken back whole, and the database
// opens at once afterwards.
TEST_F(VuzRoundTrip, AnXmlImportThatFillsTheDiskSaysSo) {
    std::string text;
    for (int i = 1; i <= 400; ++i) {
        text += "TY  - JOUR\r\nID  - " + std::to_string(i) + "\r\nA1  - Author" + std::to_string(i) +
                ", A.\r\nT1  - Title " + std::to_string(i) + "\r\nN2  - ";
        // From reference 100 on each phrase has 21 characters, so an abstract has 1260, and the
        // 400 abstracts together come to 497520. That is well above the 200000 set as write room
        // below, so the import cannot fit.
        for (int k = 0; k < 60; ++k)
            text += "abstract words " + std::to_string(i * 100 + k) + " ";
        text += "\r\nER  - \r\n\r\n";
    }
    importtest::WriteFile(Path("many.txt"), text);
    auto source = Create("xml-source");
    CCapParse parse;
    ASSERT_EQ(parse.ImportFile(Path("many.txt"), &vuz, source.get()), 0);
    CExportMemFile memory;
    CExportLo writer;
    writer.Init(source.get(), &memory, CExportLo::kXml);
    for (auto &ref : ReadAll(*source))
        EXPECT_TRUE(writer.ExportReference(*ref, 0));
    ASSERT_TRUE(writer.Finish());
    const std::string xml = memory.GetBytes();
    auto copy = Create("xml-full");
    // Set after the source is filled and the target created, so that the limit meets the import
    // alone. No assertion stands between this call and the next one, so a failed check cannot
    // leave the limit in place for later tests.
    KfSetWriteRoom(200000);
    CXmlImportResult r = CXmlRecordImport().ImportBuffer(*copy, xml.data(), xml.size(), CXmlImportOptions());
    KfSetWriteRoom(-1);
    EXPECT_NE(r.error.find("The disk is full"), std::string::npos) << r.error;
    // With 400 references in the buffer, an import that went on after the refusal would count many
    // failures here.
    EXPECT_EQ(r.failed, 1) << "stops at the first refusal";
    EXPECT_EQ(r.stored, 0);
    EXPECT_EQ(copy->GetRecordCount(), 0u);
    // The first object has to let go of the files before the second can open them for exclusive
    // use.
    ASSERT_EQ(copy->Close(), 0);
    // A new object is used so that the count comes from the stored files and not from what the
    // first one held in memory.
    TZorlDataBase again;
    again.SetPath(Path("xml-full"));
    ASSERT_EQ(again.Open(TDBMDataBase::kReadWriteExclusive), 0);
    EXPECT_EQ(again.GetRecordCount(), 0u);
    EXPECT_EQ(again.Close(), 0);
}
