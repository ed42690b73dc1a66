/*
 * Checks the exchange between dialog controls and variables on a real edit control. SetUp
 * registers a template before the dialog is created from it, and TearDown destroys the window
 * before the object. The tests pass a CDataExchange to the DDX and DDV calls: TRUE reads the
 * control into the variable, FALSE shows the variable in the control.
 */
#include "DialogExchange.h"
#include "AddinPrefs.h"
#include "CommandsFixture.h"
#include "DialogTemplates.h"
#include "ui_controls.h"
#include "ui_dialog.h"
#include "ui_dlgtemplate.h"

#include <memory>

namespace penroost {
namespace {

constexpr UINT kTemplate = 9960, kEdit = 100;

class DialogExchangeTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        UiDlgTemplate t = DialogTemplate(kTemplate, "exchange", 200, 60);
        t.Add(UiControlKind::Edit, kEdit, "", 5, 5, 150, 12);
        UiDialogTemplates::Instance().Register(std::move(t));
        dlg = std::make_unique<CDialog>(kTemplate);
        ASSERT_TRUE(dlg->Create(kTemplate));
    }
    void TearDown() override {
        dlg->DestroyWindow();
        dlg.reset();
        CommandsTest::TearDown();
    }
    CWnd &Edit() { return *dlg->GetDlgItem(kEdit); }
    std::unique_ptr<CDialog> dlg;
};

TEST_F(DialogExchangeTest, MeasurementIsReadAndRangeCheckedOnTheControl) {
    Edit().SetWindowText("2.5cm");
    int twips = 0;
    CDataExchange save(dlg.get(), TRUE);
    DDX_Measurement(&save, kEdit, twips);
    // 2.5 / 2.54 * 1440 is 1417.3, kept as whole twips.
    EXPECT_EQ(twips, 1417);
    DDV_MeasurementRange(&save, twips, 0, 2880);

    Edit().SetWindowText("3 mm");
    CDataExchange bad(dlg.get(), TRUE);
    DDX_Measurement(&bad, kEdit, twips);
    // This text yields -1 instead of an error, and the range check below refuses it because -1
    // lies under the minimum of 0. The upper limit of 2880 twips is the 2.000 in of the message.
    EXPECT_EQ(twips, -1);
    prompts->ExpectMessageBox("The value should be between 0.000 and 2.000 in.", IDOK);
    EXPECT_THROW(DDV_MeasurementRange(&bad, twips, 0, 2880), UiDataExchangeFailure);

    CDataExchange load(dlg.get(), FALSE);
    twips = 1440;
    DDX_Measurement(&load, kEdit, twips);
    const std::string shown = Edit().GetWindowText();
    // 1440 twips are one inch; either unit may be shown.
    EXPECT_TRUE(shown == "1.000 in" || shown == "2.540 cm") << shown;
}

// For the sibling, a backtick stands before each comma and semicolon in the variable but not in
// the control. For this product the text is stored as typed.
TEST_F(DialogExchangeTest, CitationPartsAreEscapedForTheSiblingOnly) {
    SetActiveApplication(kSiblingDesktop);
    std::u16string prefix = u"see`, also`;";
    CDataExchange load(dlg.get(), FALSE);
    DDX_TempCitationText(&load, kEdit, prefix);
    EXPECT_EQ(Edit().GetWindowText(), "see, also;");
    Edit().SetWindowText("cf, e.g.;");
    CDataExchange save(dlg.get(), TRUE);
    DDX_TempCitationText(&save, kEdit, prefix);
    EXPECT_EQ(prefix, u"cf`, e.g.`;");

    SetActiveApplication(kThisProduct);
    CDataExchange plain(dlg.get(), TRUE);
    DDX_TempCitationText(&plain, kEdit, prefix);
    EXPECT_EQ(prefix, u"cf, e.g.;");
}

} // namespace
} // namespace penroost
