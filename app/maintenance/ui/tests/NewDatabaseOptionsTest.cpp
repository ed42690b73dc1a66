// The advanced options of a new database: the record's choices and sort order come back as
// they were, the term lists of the program folder, and the check of a database path.
#include "MaintenanceDbFixture.h"

#include "maintenance/ui/CNewDBOptionsDlg.h"
#include "maintenance/ui/CUpdateToV9Dlg.h"
#include "ui_listctrls.h"

#include <filesystem>

namespace {

using D = CNewDBOptionsDlg;

class NewDatabaseOptionsTest : public MaintenanceDbTest {
protected:
    void SetUp() override {
        MaintenanceDbTest::SetUp();
        program = scratch.Path("program");
        std::filesystem::create_directories(program + "/Term Lists");
        WriteAll(program + "/Term Lists/Medical.pst", {'x'});
        userDefault = scratch.Path("Default.def");
    }
    std::string Choice(CDialog &d, UINT id) {
        auto *list = DynamicDowncast<CComboBox>(d.GetDlgItem(id));
        return list->GetLBText(list->GetCurSel());
    }
    std::string program, userDefault;
};

TEST_F(NewDatabaseOptionsTest, ARecordComesBackUnchangedThroughOk) {
    CNewDBOptions options;
    options.author = "Me";
    options.definitionSource = base;
    options.periodicalSource = program + "/Term Lists/Medical.pst";
    const int32_t order[6] = {3, 0, 7, 1, 0, 1};
    std::copy(std::begin(order), std::end(order), options.sortOrder);
    D dlg(userDefault, program);
    dlg.Load(options);
    prompts->ExpectDialog(D::kTemplateId, [&](CDialog &d) {
        EXPECT_EQ(Choice(d, D::kDefinitionChoice), "Database");
        EXPECT_TRUE(d.GetDlgItem(D::kDefinitionPath)->IsWindowEnabled());
        EXPECT_EQ(Choice(d, D::kPeriodicalChoice), "Medical");
        EXPECT_FALSE(d.GetDlgItem(D::kPeriodicalPath)->IsWindowEnabled());
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    CNewDBOptions stored;
    dlg.Store(stored);
    EXPECT_EQ(stored.author, "Me");
    EXPECT_EQ(stored.definitionSource, base);
    EXPECT_EQ(stored.periodicalSource, options.periodicalSource);
    EXPECT_TRUE(std::equal(std::begin(order), std::end(order), std::begin(stored.sortOrder)));
}

TEST_F(NewDatabaseOptionsTest, WithoutDefaultDefTheDefinitionListOffersTwoChoices) {
    D dlg(userDefault, program);
    prompts->ExpectDialog(D::kTemplateId, [&](CDialog &d) {
        auto *list = DynamicDowncast<CComboBox>(d.GetDlgItem(D::kDefinitionChoice));
        EXPECT_EQ(list->GetCount(), 2);
        EXPECT_EQ(list->GetLBText(0), "VL Standard");
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    WriteAll(userDefault, {'d'});
    CNewDBOptions options;
    options.definitionSource = userDefault;
    D again(userDefault, program);
    again.Load(options);
    prompts->ExpectDialog(D::kTemplateId, [&](CDialog &d) {
        EXPECT_EQ(Choice(d, D::kDefinitionChoice), "User Default");
        d.ClickButton(IDOK);
    });
    again.DoModal();
    CNewDBOptions stored;
    again.Store(stored);
    EXPECT_EQ(stored.definitionSource, userDefault);
}

TEST_F(NewDatabaseOptionsTest, AMissingDatabaseKeepsTheDialogOpen) {
    D dlg(userDefault, program);
    prompts->ExpectDialog(D::kTemplateId, [&](CDialog &d) {
        auto *list = DynamicDowncast<CComboBox>(d.GetDlgItem(D::kDefinitionChoice));
        list->UserSelect(list->FindStringExact(-1, "Database"));
        EXPECT_TRUE(d.GetDlgItem(D::kDefinitionPath)->IsWindowEnabled());
        d.SetDlgItemText(D::kDefinitionPath, scratch.Path("Nowhere"));
        d.ClickButton(IDOK);
        EXPECT_TRUE(d.IsWindow());
        d.SetDlgItemText(D::kDefinitionPath, base);
        d.ClickButton(IDOK);
    });
    prompts->ExpectMessageBox("Unable to find the database", IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(NewDatabaseOptionsTest, TheUpgradeQuestionAnswersItsChoice) {
    for (auto [button, result, choice] :
         {std::tuple{CUpdateToV9Dlg::kConvertId, IDOK, CUpdateToV9Dlg::kConvert},
          std::tuple{CUpdateToV9Dlg::kLeaveId, IDOK, CUpdateToV9Dlg::kLeave},
          std::tuple{UINT(IDCANCEL), IDCANCEL, CUpdateToV9Dlg::kConvert}}) {
        CUpdateToV9Dlg dlg;
        prompts->ExpectDialog(CUpdateToV9Dlg::kTemplateId, [b = button](CDialog &d) { d.ClickButton(b); });
        EXPECT_EQ(dlg.DoModal(), result);
        EXPECT_EQ(dlg.GetChoice(), choice);
    }
}

} // namespace
