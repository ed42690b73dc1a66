// Whole conversions of each kind of source into a new native database: an old-format folder
// through the conversion dialog, a Tandrel database and a Quiverly library through theirs.
// The new database holds as many references as the source and every field reads the same as
// the source's reader gives it.
#include "MaintenanceDbFixture.h"

#include "database/access/TVL6DataBase.h"
#include "database/model/TDBMFieldValues.h"
#include "foreign/TQuiverlyDatabase.h"
#include "foreign/TTandrelDatabase.h"
#include "foreign/legacy/Vl6Database.h"
#include "foreign/tests/ForeignTestSupport.h"
#include "maintenance/ui/CConvertDBDlg.h"
#include "maintenance/ui/SiblingConversion.h"

#include <fstream>
#include <map>

namespace {

constexpr int kReprintField = 8; // set by the conversion's own choice, compared on its own

// Every non-empty field of every reference, in record order, as plain text.
using Dump = std::vector<std::map<int, std::string>>;
Dump DumpOf(TDBMDataBase &db) {
    Dump out;
    TDBMRecNum rec;
    for (int r = db.GetFirstRecNum(rec, 0); r == 0; r = db.GetNextRecNum(rec, 0)) {
        TDBMReference ref;
        EXPECT_EQ(db.ReadWholeReference(rec, ref), 0);
        std::map<int, std::string> fields;
        for (int f = 1; f <= 37; ++f)
            if (f != kReprintField && !TextOf(ref, f).empty())
                fields[f] = TextOf(ref, f);
        out.push_back(std::move(fields));
    }
    return out;
}

class ConversionFixturesTest : public MaintenanceDbTest {
protected:
    std::string Fixture(const char *name) {
        const std::string path = scratch.Path(name);
        const std::string bytes =
            foreigntest::ReadHexFixture(std::string(VL_FOREIGN_FIXTURES "/") + name + ".hex");
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
    // Compares the converted database with the source as its reader shows it.
    void ExpectSameReferences(TDBMDataBase &source, const std::string &converted) {
        auto dest = OpenDb(converted);
        EXPECT_EQ(dest->GetRecordCount(), source.GetRecordCount());
        const Dump from = DumpOf(source), to = DumpOf(*dest);
        ASSERT_EQ(to.size(), from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            EXPECT_FALSE(from[i].empty()) << "reference " << i;
            for (const auto &[field, text] : from[i]) {
                const auto it = to[i].find(field);
                EXPECT_TRUE(it != to[i].end() && it->second == text)
                    << "reference " << i << ", field " << field << ": \"" << text << "\" became \""
                    << (it == to[i].end() ? std::string("<missing>") : it->second) << "\"";
            }
        }
    }
};

TEST_F(ConversionFixturesTest, AnOldFormatFolderArrivesWithEveryField) {
    const std::string old = scratch.Path("Old");
    const legacy::Vl6Definitions defs = legacy::Vl6Definitions::standard();
    ASSERT_EQ(legacy::Vl6Database::create(TVL6DataBase::FolderOf(old), &defs), 0);
    {
        TVL6DataBase db;
        db.SetPath(TDBMString(old));
        ASSERT_EQ(db.Open(TDBMDataBase::kReadWriteExclusive), 0);
        const struct {
            const char *title, *author, *journal;
            int16_t year;
        } refs[] = {{"Alpha", "Young, A.", "Journal of Tests", 1999},
                    {"Mid", "Moore, M.", "Test Letters", 2005},
                    {"Zeta", "Adams, Z.", "Journal of Tests", 2011}};
        for (const auto &r : refs) {
            TDBMReference ref(1);
            ref.SetField(3, std::make_unique<TDBMStrFieldType>(TDBMString(r.title)));
            auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
            authors->SetTerm(0, std::make_unique<TDBMBasicSimpKeyType>(TDBMString(r.author)));
            ref.SetField(4, std::move(authors));
            auto journal = std::make_unique<TDBMJournalType>();
            journal->SetText(TDBMString(r.journal));
            ref.SetField(11, std::move(journal));
            auto date = std::make_unique<TDBMPubDateType>();
            TVuzDate d;
            d.SetDate(0, 0, r.year);
            date->SetDate(d);
            ref.SetField(5, std::move(date));
            TDBMRecNum n;
            ASSERT_EQ(db.AddReference(n, ref), 0);
        }
        ASSERT_EQ(db.Close(), 0);
    }
    const std::string target = scratch.Path("FromOld");
    CConvertDBDlg dlg(std::make_unique<TVL6DataBase>(), old, target);
    prompts->ExpectDialog(CConvertDBDlg::kTemplateId, [](CDialog &d) { d.ClickButton(IDOK); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.LastReadFailures(), 0);

    TVL6DataBase source;
    source.SetPath(TDBMString(old));
    ASSERT_EQ(source.Open(TDBMDataBase::kReadOnly), 0);
    EXPECT_EQ(source.GetRecordCount(), 3u);
    ExpectSameReferences(source, target);
}

TEST_F(ConversionFixturesTest, EachSiblingProductsFileArrivesWithEveryField) {
    for (const SiblingProduct product : {SiblingProduct::Tandrel, SiblingProduct::Quiverly}) {
        const bool tandrel = product == SiblingProduct::Tandrel;
        const char *fixture = tandrel ? "one_record.tdt" : "one_record.qvl";
        SCOPED_TRACE(fixture);
        const std::string path = Fixture(fixture);
        const std::string target = scratch.Path(std::string("From_") + fixture);
        CSiblingConvertDlg dlg(product, path, target);
        prompts->ExpectDialog(0,
                              [&](CDialog &d) { d.ClickButton(CSiblingConvertDlg::IdsOf(product).convert); });
        prompts->ExpectMessageBox("Conversion to Vellicor database completed.", IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.LastReadFailures(), 0);

        // The reader as the conversion used it: "Not in File", the record number as keyword.
        std::unique_ptr<TDBMDataBase> source;
        if (tandrel)
            source = std::make_unique<TTandrelDatabase>(2, 1);
        else
            source = std::make_unique<TQuiverlyDatabase>();
        source->SetPath(path);
        ASSERT_EQ(source->Open(TDBMDataBase::kReadOnly), 0);
        ExpectSameReferences(*source, target);
    }
}

} // namespace
