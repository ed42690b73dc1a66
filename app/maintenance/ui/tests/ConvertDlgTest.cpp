// The conversion dialog over old-format, native and memory sources: the references arrive
// with every field, unreadable ones are told, an existing destination is refused, and a quit
// halts the run, removes the half-made database and stays pending for the program.
#include "MaintenanceDbFixture.h"

#include "database/access/TVL6DataBase.h"
#include "database/model/TDBMFieldValues.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "foreign/legacy/Vl6Database.h"
#include "maintenance/ui/CConvertDBDlg.h"
#include "maintenance/ui/CDBSortGeneric.h"
#include "ui_listctrls.h"

namespace {

using D = CConvertDBDlg;

class ConvertDlgTest : public MaintenanceDbTest {
protected:
    std::string target() const { return scratch.Path("Converted"); }
    static std::unique_ptr<CDBHMemoryDatabase> Memory() {
        auto memory = std::make_unique<CDBHMemoryDatabase>();
        for (const char *t : {"Alpha", "Mid", "Zeta"})
            memory->AddTitled(t);
        return memory;
    }
};

TEST_F(ConvertDlgTest, ANativeSourceArrivesWhole) {
    auto source = std::make_unique<TZorlDataBase>();
    D dlg(std::move(source), base, target());
    prompts->ExpectDialog(D::kTemplateId, [](CDialog &d) { d.ClickButton(IDOK); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetDestinationPath(), target());
    auto converted = OpenDb(target());
    auto original = OpenDb(base, 3);
    EXPECT_EQ(converted->GetRecordCount(), 3u);
    auto titles = SortedTitles(*converted);
    auto expected = SortedTitles(*original);
    std::sort(titles.begin(), titles.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(titles, expected);
}

TEST_F(ConvertDlgTest, TheSortOrderDialogNamesFieldsWithTheirNumbersWhenAsked) {
    for (const bool numbered : {false, true}) {
        prompts->ExpectDialog(D::kTemplateId, [](CDialog &d) {
            d.ClickButton(D::kSortOrderId);
            d.ClickButton(IDCANCEL);
        });
        std::string first;
        prompts->ExpectDialog(CDBSortGeneric::kTemplateId, [&](CDialog &d) {
            first = DynamicDowncast<CComboBox>(d.GetDlgItem(dbsort::kField1))->GetLBText(0);
            d.ClickButton(IDCANCEL);
        });
        D dlg(Memory(), "/memory/Memory", target());
        dlg.SetShowFieldNumbers(numbered);
        dlg.DoModal();
        EXPECT_EQ(first.rfind("[01] ", 0) == 0, numbered) << first;
    }
}

TEST_F(ConvertDlgTest, UnreadableReferencesAreToldAndAnExistingDestinationRefused) {
    auto memory = Memory();
    memory->failReads = 12023;
    D dlg(std::move(memory), "/memory/Memory", target());
    prompts->ExpectDialog(D::kTemplateId, [](CDialog &d) { d.ClickButton(IDOK); });
    prompts->ExpectMessageBox("3 reference(s) could not be read", IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.LastReadFailures(), 3);

    D again(Memory(), "/memory/Memory", target());
    prompts->ExpectDialog(D::kTemplateId, [](CDialog &d) {
        d.ClickButton(IDOK);
        d.ClickButton(IDCANCEL);
    });
    prompts->ExpectMessageBox("Destination database already exists!", IDOK);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

TEST_F(ConvertDlgTest, AQuitHaltsTheRunRemovesTheNewDatabaseAndStaysPending) {
    D dlg(Memory(), "/memory/Memory", target());
    prompts->ExpectDialog(D::kTemplateId, [](CDialog &d) {
        UiContext::Get().PostQuit(7);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.LastAdded(), 0);
    EXPECT_FALSE(FileExists(target() + ".vld"));
    EXPECT_TRUE(UiContext::Get().QuitRequested());
    EXPECT_EQ(UiContext::Get().QuitCode(), 7);
    UiContext::Get().ClearQuit();
}

TEST_F(ConvertDlgTest, AMemorySourceGivesTheSameReferences) {
    D dlg(Memory(), "/memory/Memory", target());
    prompts->ExpectDialog(D::kTemplateId, [](CDialog &d) { d.ClickButton(IDOK); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    auto converted = OpenDb(target());
    auto titles = SortedTitles(*converted);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
}

TEST_F(ConvertDlgTest, AnOldFormatFolderArrivesWithEveryField) {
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

} // namespace
