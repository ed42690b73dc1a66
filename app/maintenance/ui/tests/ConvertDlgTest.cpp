// The conversion dialog over native and memory sources: the references arrive, unreadable
// ones are told, an existing destination is refused, and a quit halts the run, removes the
// half-made database and stays pending for the program.
#include "MaintenanceDbFixture.h"

#include "database/testsupport/CDBHMemoryDatabase.h"
#include "maintenance/ui/CConvertDBDlg.h"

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

} // namespace
