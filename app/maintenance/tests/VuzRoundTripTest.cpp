// A VUZ export read back through the shipped VUZ filter gives the references that were
// exported, field by field: references of every type with every field of their type
// filled, and references imported from real VUZ and MEDLINE files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../import/tests/ImportTestEnv.h"
#include "CExportLo.h"
#include "CapParse.h"
#include "CapShippedFilters.h"
#include "ExportFixtures.h"
#include "ExportOutput.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDataBase.h"

namespace {

std::string Shipped(const char *name) {
    return std::string(VL_TESTDATA) + "/../content/Import/" + name;
}

// A field as text: term lists one term a line, dates as year/month/day/other, reprint
// statuses with their request date; styled text as plain text with its style flags.
std::string FieldText(const TDBMReference &ref, int field) {
    const TDBMBaseRefFieldType *value = ref.GetField(field);
    if (!value || value->IsEmpty())
        return std::string();
    if (auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value)) {
        std::string out;
        for (int i = 0; i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *term = list->GetTerm(i)) {
                TDBMString plain;
                term->GetText().GetPlainText(plain, 1, 0);
                out += std::string(plain) + "\n";
            }
        return out;
    }
    if (auto *date = dynamic_cast<const TDBMPubDateType *>(value)) {
        const TVuzDate &d = date->GetDate();
        std::string out = d.GetYear() == TVuzDate::kNoYear ? std::string() : std::to_string(d.GetYear());
        out += "/" + (d.GetMonth() ? std::to_string(d.GetMonth()) : std::string());
        out += "/" + (d.GetDay() ? std::to_string(d.GetDay()) : std::string());
        return out + "/" + d.GetOtherInfo().c_str();
    }
    if (auto *reprint = dynamic_cast<const TDBMReprintType *>(value)) {
        const TVuzDate &d = reprint->GetRequestDate();
        std::string out = std::to_string(reprint->GetStatus());
        if (reprint->GetStatus() == TDBMReprintType::kOnRequest)
            out += " " + std::to_string(d.GetYear()) + "/" + std::to_string(d.GetMonth()) + "/" +
                   std::to_string(d.GetDay());
        return out;
    }
    TDBMString text;
    text.AssignFieldText(*value);
    if (!text.IsRTF())
        return text;
    CStyledString styled;
    RTFToStyledString(styled, text, 1);
    std::string out = styled.GetText();
    for (int i = 0; i < styled.GetRunCount(); ++i)
        if (const CStyleRun &run = styled.GetRuns().GetAt(i); run.flags != 0)
            out += " [" + std::to_string(run.flags) + " x" + std::to_string(run.length) + "]";
    return out;
}

class VuzRoundTrip : public importtest::ImportEnv {
protected:
    void SetUp() override {
        ImportEnv::SetUp();
        SetSharingMode(1);
        ASSERT_EQ(vuz.Load(Shipped(kVuzFilterFile)), 0);
    }

    std::unique_ptr<TZorlDataBase> Create(const std::string &name) {
        auto db = std::make_unique<TZorlDataBase>();
        db->SetPath(Path(name));
        EXPECT_EQ(db->Create(TDBMDataBase::kReadWriteExclusive), 0) << name;
        return db;
    }

    static std::vector<std::unique_ptr<TDBMReference>> ReadAll(TZorlDataBase &db) {
        std::vector<std::unique_ptr<TDBMReference>> refs;
        TDBMRecNum rec;
        for (int rc = db.GetFirstRecNum(rec, 0); rc == 0; rc = db.GetNextRecNum(rec, 0)) {
            auto ref = std::make_unique<TDBMReference>();
            TDBMRecNum r = rec;
            EXPECT_EQ(db.ReadWholeReference(r, *ref), 0) << "record " << rec.Get();
            refs.push_back(std::move(ref));
        }
        return refs;
    }

    static std::string ExportVuz(TZorlDataBase &db) {
        CExportMemFile memory;
        CExportLo writer;
        writer.Init(&db, &memory, CExportLo::kVUZ);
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
        parse.fSortKeywords = 0;
        ASSERT_EQ(parse.ImportFile(file, &vuz, copy.get()), 0) << what;
        auto before = ReadAll(source);
        auto after = ReadAll(*copy);
        ASSERT_EQ(after.size(), before.size()) << what;
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(what + ", reference " + std::to_string(i + 1) + " (" + FieldText(*before[i], 3) +
                         ")");
            EXPECT_EQ(after[i]->GetRefType(), before[i]->GetRefType());
            for (int field = 2; field <= 37; ++field)
                EXPECT_EQ(FieldText(*after[i], field), FieldText(*before[i], field)) << "field " << field;
        }
    }

    CCapService vuz;
};

// A value of the field's kind that names the field and the type, so that a value landing
// in another field shows.
void Fill(TDBMReference &ref, int type, int field, int kind) {
    const std::string tag = "f" + std::to_string(field) + " t" + std::to_string(type);
    switch (kind) {
    case 2: {
        auto label = std::make_unique<TDBMRefLabelType>();
        label->SetText(TDBMString("ID" + std::to_string(type)));
        ref.SetField(field, std::move(label));
        break;
    }
    case 3: {
        auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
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
        SetReprint(ref, TDBMReprintType::kOnRequest, 2001, 4, 7);
        break;
    case 5:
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

TEST_F(VuzRoundTrip, EveryFieldOfEveryReferenceType) {
    const TZorlDBMDbDef *definition = GetDefaultDatabaseDef();
    ASSERT_NE(definition, nullptr);
    auto source = Create("Types");
    {
        TDBMWriteBracket write(*source);
        for (int type = 1; type <= 35; ++type) {
            const TDBMRefDefType *def = definition->GetRefType(type);
            ASSERT_NE(def, nullptr) << type;
            TDBMReference ref(type);
            for (int field = 2; field <= TDBMRefDefType::kFields; ++field)
                if (def->IsFieldInUse(field))
                    if (const TDBMFieldDefType *fd = def->GetField(field))
                        Fill(ref, type, field, fd->GetValueKind());
            TDBMRecNum rec;
            ASSERT_EQ(source->AddReference(rec, ref), 0) << type;
        }
    }
    ExpectRoundTrip(*source, "types");
}

// Repeated notes of a file become lines of the stored (styled) notes, not one run-on line;
// a label's ": " continues the line.
TEST_F(VuzRoundTrip, RepeatedNotesStayLinesInTheDatabase) {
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
    const struct {
        const char *file;
        CCapService *filter;
    } files[] = {
        {"six.vuz", &vuz},           {"programs.vuz", &vuz},      {"publisher.vuz", &vuz},
        {"medline-1.txt", &medline}, {"medline-2.txt", &medline}, {"two.medline", &medline},
        {"tags.medline", &medline},  {"utf8.medline", &medline},
    };
    for (const auto &f : files) {
        auto source = Create(f.file);
        CCapParse parse;
        parse.fSortKeywords = 0;
        ASSERT_EQ(parse.ImportFile(importtest::TestData(f.file), f.filter, source.get()), 0) << f.file;
        ASSERT_GT(parse.Imported(), 0) << f.file;
        ExpectRoundTrip(*source, f.file);
    }
}

} // namespace
