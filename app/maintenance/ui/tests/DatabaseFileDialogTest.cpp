// The database file dialog: filters by kind mask, the base paths and kinds it hands back,
// the name checks that keep it open, and the upgrade target's overwrite question.
#include "MaintenanceDbFixture.h"

#include "database/access/CDBHDatabase.h"
#include "maintenance/ui/CNewDBOptionsDlg.h"
#include "maintenance/ui/CVLDBDirectory.h"
#include "maintenance/ui/CVLDBDirectoryPanel.h"
#include "maintenance/ui/XmlImportCommand.h"
#include "ui_controls.h"
#include "ui_listctrls.h"

#include <fstream>

namespace {

using P = CVLDBDirectoryPanel;

class DatabaseFileDialogTest : public MaintenanceDbTest {
protected:
    void TearDown() override {
        UpgradeTargetNaming = {};
        RetainReferenceIds = false;
        SetDefaultAccessRightsSource({});
        MaintenanceDbTest::TearDown();
    }
};

TEST(DatabaseFileDialog, TheMaskChoosesFiltersAndTheFirstOneTheKind) {
    CVLDBDirectory all(true, 1120, false, 0);
    EXPECT_EQ(all.GetKind(), 0);
    EXPECT_EQ(all.DefaultExtension(), "");
    EXPECT_EQ(all.Filter().rfind("Database (*.VLD;vellicor1.dat;*.TDT;*.QVL)", 0), 0u);
    all.SelectFilter(4);
    EXPECT_EQ(all.GetKind(), 6);
    EXPECT_EQ(all.DefaultExtension(), "tdt");

    CVLDBDirectory native(true, 1121, false, dbfiles::kMaskNative);
    EXPECT_EQ(native.Filter(), "VL Databases (*.VLD)|*.VLD|");
    EXPECT_EQ(native.GetKind(), 3);
    EXPECT_EQ(native.DefaultExtension(), "vld");
    EXPECT_EQ(native.Title(), "Open Vellicor Database");

    CVLDBDirectory xml(true, 0, false, 0, "Open");
    EXPECT_TRUE(xml.IsXmlMode());
    EXPECT_TRUE(xml.CheckNames({"/any/thing.txt"}));
}

TEST(DatabaseFileDialog, ChosenFilesGiveTheirBasePathAndKind) {
    struct Case {
        const char *path;
        bool named;
        const char *base;
        int kind;
    } cases[] = {
        {"/C/Data/Papers.vl/vellicor1.dat", true, "/C/Data/Papers", 1},
        {"/C/Data/Papers/vellicor1.dat", false, "", 1},
        {"/data/my.refs/Library.VLD", true, "/data/my.refs/Library", 3},
        {"/data/Lib.qvl", true, "/data/Lib.qvl", 5},
        {"/data/Db.tdt", true, "/data/Db.tdt", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        CVLDBDirectory dlg(true, 1120, false, 0);
        std::string path = c.path;
        EXPECT_EQ(dlg.Run(path), c.named);
        EXPECT_EQ(dlg.GetKind(), c.kind);
        if (c.named) {
            EXPECT_EQ(path, c.base);
        }
    }
    std::string out;
    int access = 0;
    EXPECT_EQ(BrowseForDatabaseFilesEx(out, 1120, &access, false, "/x/Refs.tdt"), 6);
    EXPECT_EQ(out, "/x/Refs.tdt");
    EXPECT_EQ(access, 2);
    EXPECT_EQ(BrowseForDatabaseFilesEx(out, 1120, &access, false, "/x/Refs"), 3);
}

TEST_F(DatabaseFileDialogTest, OpenModeTakesSeveralDatabasesAndRefusesOtherFiles) {
    const std::string other = scratch.Path("Other");
    prompts->ExpectFile({true, {scratch.Path("notes.txt")}}, "Open Vellicor Database");
    prompts->ExpectMessageBox("notes.txt is not a valid database!", IDOK);
    prompts->ExpectFile({true, {base + ".vld", other + ".VLD"}}, "Open Vellicor Database");
    prompts->ExpectDialog(P::kAccessTemplate, [](CDialog &d) {
        EXPECT_EQ(d.GetDlgItemText(P::kChosenName), "Refs.vld, Other.VLD");
        d.ClickButton(IDOK);
    });
    std::string out;
    int access = 0;
    EXPECT_EQ(BrowseForDatabaseFiles(out, 1120, &access, true), 3);
    EXPECT_EQ(out, base + "\"" + other + "\"");
    EXPECT_EQ(access, 1); // "Read-Write Exclusive" unless chosen otherwise

    prompts->ExpectFile({false, {}});
    EXPECT_EQ(BrowseForDatabaseFiles(out, 1120, nullptr, false), 0);
    EXPECT_EQ(out, "");
}

TEST_F(DatabaseFileDialogTest, NewModeRefusesAnExistingDatabaseUnlessItIsAnUpgradeTarget) {
    prompts->ExpectFile({true, {base + ".vld"}}, "New Vellicor Database");
    prompts->ExpectMessageBox("already exists and cannot be overwritten", IDOK);
    prompts->ExpectFile({true, {scratch.Path("Fresh.vld")}}, "New Vellicor Database");
    std::string out;
    EXPECT_EQ(BrowseForDatabaseFile(out, 1122), 1);
    EXPECT_EQ(out, scratch.Path("Fresh"));

    UpgradeTargetNaming.active = true;
    UpgradeTargetNaming.currentPath = base;
    prompts->ExpectFile({true, {base + ".vld"}});
    prompts->ExpectMessageBox("This will overwrite the existing database", IDCANCEL);
    prompts->ExpectFile({true, {base + ".VLD"}});
    prompts->ExpectMessageBox("This will overwrite the existing database", IDOK);
    EXPECT_EQ(BrowseForDatabaseFile(out, 1122), 1);
    EXPECT_EQ(out, base);
    EXPECT_FALSE(UpgradeTargetNaming.differentName);

    prompts->ExpectFile({true, {scratch.Path("Elsewhere.vld")}});
    EXPECT_EQ(BrowseForDatabaseFile(out, 1122), 1);
    EXPECT_TRUE(UpgradeTargetNaming.differentName);
    EXPECT_EQ(UpgradeTargetNaming.chosenPath, scratch.Path("Elsewhere"));
}

TEST_F(DatabaseFileDialogTest, TheAccessPanelStartsAtTheSettingAndGivesTheChosenMode) {
    struct Case {
        int setting; // "Default Access Rights"
        int pick;    // the entry chosen in the panel, -1 none
        int mode;    // the open mode handed back
    } cases[] = {{2, -1, 1}, {0, -1, 2}, {2, 1, 3}, {1, 0, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting * 10 + c.pick);
        SetDefaultAccessRightsSource([&c] { return c.setting; });
        prompts->ExpectFile({true, {base + ".vld"}});
        prompts->ExpectDialog(P::kAccessTemplate, [&c](CDialog &d) {
            auto *list = DynamicDowncast<CComboBox>(d.GetDlgItem(P::kAccessList));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetCount(), 3);
            EXPECT_EQ(list->GetCurSel(), c.setting);
            if (c.pick >= 0)
                list->UserSelect(c.pick);
            d.ClickButton(IDOK);
        });
        std::string out;
        int access = 0;
        EXPECT_EQ(BrowseForDatabaseFiles(out, 1120, &access, false), 3);
        EXPECT_EQ(access, c.mode);
    }
    // Cancel in the panel cancels the whole choice.
    prompts->ExpectFile({true, {base + ".vld"}});
    prompts->ExpectDialog(P::kAccessTemplate, [](CDialog &d) { d.ClickButton(IDCANCEL); });
    std::string out = "stale";
    int access = 0;
    EXPECT_EQ(BrowseForDatabaseFiles(out, 1120, &access, false), 0);
    EXPECT_EQ(out, "");
    // Without an access output there is no panel.
    prompts->ExpectFile({true, {base + ".vld"}});
    EXPECT_EQ(BrowseForDatabaseFiles(out, 1120, nullptr, false), 3);
}

TEST_F(DatabaseFileDialogTest, AdvancedEditsTheOptionsRecordOnlyOnOk) {
    NewDatabaseOptionFolders() = {scratch.Path("Default.def"), scratch.Path("program")};
    CNewDBOptions options;
    options.sortOrder[0] = 7;
    options.sortOrder[1] = 1;
    auto advanced = [&](bool ok) {
        prompts->ExpectFile({true, {scratch.Path("Fresh.vld")}}, "New Vellicor Database");
        prompts->ExpectDialog(P::kAdvancedTemplate, [](CDialog &d) {
            EXPECT_EQ(d.GetDlgItemText(IDOK), "New");
            d.ClickButton(P::kAdvanced);
            d.ClickButton(IDOK);
        });
        prompts->ExpectDialog(CNewDBOptionsDlg::kTemplateId, [ok](CDialog &d) {
            // The record's own sort order is what the dialog shows.
            auto *first = DynamicDowncast<CComboBox>(d.GetDlgItem(CNewDBOptionsDlg::kField1));
            EXPECT_EQ(first->GetCurSel(), 6);
            d.SetDlgItemText(CNewDBOptionsDlg::kAuthor, "Someone");
            d.ClickButton(ok ? IDOK : IDCANCEL);
        });
    };
    advanced(false);
    std::string out;
    EXPECT_EQ(BrowseForDatabaseFile(out, 1122, {}, &options), 1);
    EXPECT_EQ(out, scratch.Path("Fresh"));
    EXPECT_EQ(options.author, "");
    advanced(true);
    EXPECT_EQ(BrowseForDatabaseFile(out, 1122, {}, &options), 1);
    EXPECT_EQ(options.author, "Someone");
    EXPECT_EQ(options.sortOrder[0], 7);
    NewDatabaseOptionFolders() = {};
}

TEST_F(DatabaseFileDialogTest, TheXmlPanelSetsRetainReferenceIds) {
    for (bool tick : {true, false}) {
        prompts->ExpectFile({true, {scratch.Path("records.xml")}}, "Open");
        prompts->ExpectDialog(P::kXmlTemplate, [tick](CDialog &d) {
            EXPECT_EQ(d.IsDlgButtonChecked(P::kRetainIds), tick ? BST_UNCHECKED : BST_CHECKED);
            d.ClickButton(P::kRetainIds);
            d.ClickButton(IDOK);
        });
        CVLDBDirectory dlg(true, 0, false, 0, "Open");
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(RetainReferenceIds, tick);
    }
}

TEST_F(DatabaseFileDialogTest, TheXmlImportKeepsNumbersOnlyForTheFileTheyWereAskedFor) {
    const std::string file = scratch.Path("records.xml");
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><records><record>"
                           "<rec-number>X77</rec-number><titles><title>Kept number</title></titles>"
                           "</record></records></xml>";
    auto db = OpenDb(base);
    auto ids = [&db] {
        std::vector<std::string> out;
        TDBMRecNum rec;
        for (int r = db->GetFirstRecNum(rec, 0); r == 0; r = db->GetNextRecNum(rec, 0)) {
            TDBMReference ref;
            if (db->ReadWholeReference(rec, ref) == 0)
                out.push_back(TextOf(ref, 2));
        }
        return out;
    };
    for (bool tick : {true, false}) {
        prompts->ExpectFile({true, {file}}, "Open");
        prompts->ExpectDialog(P::kXmlTemplate, [tick](CDialog &d) {
            if (tick)
                d.ClickButton(P::kRetainIds);
            d.ClickButton(IDOK);
        });
        CXmlImportResult result;
        ASSERT_TRUE(ImportXmlRecordFile(*db, result));
        EXPECT_EQ(result.stored, 1);
        EXPECT_FALSE(RetainReferenceIds); // cleared after the file
    }
    const std::vector<std::string> all = ids();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(std::count(all.begin(), all.end(), "X77"), 1);

    prompts->ExpectFile({false, {}}, "Open");
    CXmlImportResult untouched;
    EXPECT_FALSE(ImportXmlRecordFile(*db, untouched));
    db->Close();
}

} // namespace
