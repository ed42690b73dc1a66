// The sibling products' conversion: the proposed name, a Tandrel database and a Quiverly
// library converted with the chosen reprint status and every field, a destination that
// exists, and a quit.
#include "MaintenanceDbFixture.h"

#include "database/model/TDBMFieldValues.h"
#include "foreign/TQuiverlyDatabase.h"
#include "foreign/TTandrelDatabase.h"
#include "foreign/tests/ForeignTestSupport.h"
#include "maintenance/ui/SiblingConversion.h"
#include "ui_listctrls.h"

#include <fstream>

namespace {

using D = CSiblingConvertDlg;

// Each test works on files it creates itself: the fixtures are unpacked into the scratch folder,
// and every converted database is written there too.
class SiblingConversionTest : public MaintenanceDbTest {
protected:
    std::string Fixture(const char *name) {
        const std::string path = scratch.Path(name);
        const std::string bytes =
            foreigntest::ReadHexFixture(std::string(VL_FOREIGN_FIXTURES "/") + name + ".hex");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before a dialog or reader opens it.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
    // The first reference of a database: its title and reprint status.
    static std::pair<std::string, int> First(TDBMDataBase &db) {
        TDBMRecNum rec;
        EXPECT_EQ(db.GetFirstRecNum(rec, 0), 0);
        TDBMReference ref;
        EXPECT_EQ(db.ReadWholeReference(rec, ref), 0);
        std::string title;
        if (auto *t = ref.GetField(TDBMReference::kFieldTitle))
            t->GetPlainText(title);
        // A missing reprint-status field gives 0, which cannot pass for a result here: the cases
        // below expect 3 and 1.
        auto *status = dynamic_cast<TDBMReprintType *>(ref.GetField(8));
        return {title, status ? status->GetStatus() : 0};
    }
};

// The extension is cut for Quiverly in either case, but for Tandrel in lower case alone, so
// "/data/Db.TDT" keeps its ending. "C:Db.tdt" shows that a colon ends the folder part just as a
// slash does.
TEST(SiblingProposedDestination, CutsTheProductsExtensionAndTheFolder) {
    struct Case {
        SiblingProduct product;
        const char *source, *proposed;
    } cases[] = {
        {SiblingProduct::Quiverly, "/data/Lib.qvl", "/dbs/Lib"},
        {SiblingProduct::Quiverly, "/data/Lib.QVL", "/dbs/Lib"},
        {SiblingProduct::Tandrel, "/data/Db.tdt", "/dbs/Db"},
        {SiblingProduct::Tandrel, "/data/Db.TDT", "/dbs/Db.TDT"},
        {SiblingProduct::Tandrel, "C:Db.tdt", "/dbs/Db"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(D::ProposedDestination(c.product, c.source, "/dbs"), c.proposed) << c.source;
}

TEST_F(SiblingConversionTest, EachProductConvertsWithTheChosenReprintStatus) {
    struct Case {
        SiblingProduct product;
        const char *fixture, *title;
        int reprintIndex;
    } cases[] = {
        {SiblingProduct::Tandrel, "one_record.tdt", "Tea", 2},
        {SiblingProduct::Quiverly, "one_record.qvl", "and cake", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string source = Fixture(c.fixture);
        const std::string target = scratch.Path(std::string("From_") + c.fixture);
        // The destination goes in with ".vld" and GetDestinationPath gives it back without, so the
        // ".tdt" or ".qvl" inside the name must survive while the last extension is cut.
        D dlg(c.product, source, target + ".vld");
        const D::Ids ids = D::IdsOf(c.product);
        // The script is queued before DoModal, which returns only once the dialog has closed;
        // nothing could press the buttons afterwards.
        prompts->ExpectDialog(0, [&](CDialog &d) {
            EXPECT_EQ(d.GetDlgItemText(ids.source), source);
            auto *list = DynamicDowncast<CComboBox>(d.GetDlgItem(D::kReprintList));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetCurSel(), 1); // "Not in File" unless chosen
            list->SetCurSel(c.reprintIndex);
            d.ClickButton(ids.convert);
        });
        prompts->ExpectMessageBox("Conversion to Vellicor database completed.", IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetDestinationPath(), target);
        auto converted = OpenDb(target);
        EXPECT_EQ(converted->GetRecordCount(), 1u);
        const auto [title, status] = First(*converted);
        // A substring search, because "and cake" is only a part of the title it has to match.
        EXPECT_NE(title.find(c.title), std::string::npos) << title;
        // The list counts from 0 and the stored status from 1: index 2 is stored as 3, index 0 as
        // 1.
        EXPECT_EQ(status, c.reprintIndex + 1);
    }
}

// Both halves end in IDCANCEL, so the message box in the first and LastAdded in the second tell
// the two outcomes apart.
TEST_F(SiblingConversionTest, AnExistingDestinationIsRefusedAndAQuitHaltsTheRun) {
    const std::string source = Fixture("one_record.qvl");
    D refused(SiblingProduct::Quiverly, source, base + ".vld");
    prompts->ExpectDialog(0, [](CDialog &d) {
        d.ClickButton(D::IdsOf(SiblingProduct::Quiverly).convert);
        // The refusal leaves the dialog open for another destination, so the script has to cancel
        // it for DoModal to return.
        d.ClickButton(IDCANCEL);
    });
    prompts->ExpectMessageBox("already exists and cannot be overwritten", IDOK);
    EXPECT_EQ(refused.DoModal(), IDCANCEL);

    D quit(SiblingProduct::Quiverly, source, scratch.Path("Halted"));
    prompts->ExpectDialog(0, [](CDialog &d) {
        // The quit is posted before the click, so the conversion finds it pending from the start
        // and adds no record.
        UiContext::Get().PostQuit(3);
        d.ClickButton(D::IdsOf(SiblingProduct::Quiverly).convert);
    });
    EXPECT_EQ(quit.DoModal(), IDCANCEL);
    EXPECT_EQ(quit.LastAdded(), 0);
    EXPECT_TRUE(UiContext::Get().QuitRequested());
    // The quit request lives in the shared UiContext; left set, it would reach the tests that run
    // after this one.
    UiContext::Get().ClearQuit();
}

TEST_F(SiblingConversionTest, EachSiblingProductsFileArrivesWithEveryField) {
    for (const SiblingProduct product : {SiblingProduct::Tandrel, SiblingProduct::Quiverly}) {
        const bool tandrel = product == SiblingProduct::Tandrel;
        const char *fixture = tandrel ? "one_record.tdt" : "one_record.qvl";
        SCOPED_TRACE(fixture);
        const std::string path = Fixture(fixture);
        const std::string target = scratch.Path(std::string("From_") + fixture);
        CSiblingConvertDlg dlg(product, path, target);
        // The reprint list is not touched, so its preset index 1 applies and is stored as status
        // 2. The reader built below must use the same value for the references to match.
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
        // The source is read again on its own and compared with the written database, so a field
        // lost or altered on the way shows up as a difference.
        ExpectSameReferences(*source, target);
    }
}

} // namespace
