// The Rebuild Database dialog (refusals, the run, the chosen sort order and a failing sort
// step) and the upgrade of a database of the previous generation.
#include "MaintenanceDbFixture.h"

#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlRefWordIdx.h"
#include "database/native/ZorlCodes.h"
#include "maintenance/ui/CDBSortGeneric.h"
#include "maintenance/ui/CDoUpV9Upgrade.h"
#include "maintenance/ui/CZorlRebuild.h"
#include "ui_listctrls.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "database/native/ZorlFileSet.h"
#include "database/native/ZorlRecordKind.h"
#include "kf_engine.h"

namespace {

using namespace rebuilddlg;

// Answers the worker as a successful run but leaves no index, so the sort step cannot open
// the database.
class RebuildWithBrokenSortStep : public CZorlRebuild {
public:
    using CZorlRebuild::CZorlRebuild;

protected:
    int RunWorker(const std::string &path) override {
        std::filesystem::remove(path + ".vlx");
        return 0;
    }
};

// Changes bytes inside the first reference record of the data file before the real rebuild
// runs, so that the rebuild cannot keep that reference.
class RebuildOfADamagedReference : public CZorlRebuild {
public:
    using CZorlRebuild::CZorlRebuild;

protected:
    int RunWorker(const std::string &path) override {
        uint32_t at = 0;
        {
            TZorlDataBase db;
            db.SetPath(TDBMString(path));
            if (db.Open(1) != 0)
                return -1;
            TZorlDataBase::UseEngine();
            const int seq = db.GetFileNumber(TZorlDataBase::kSeqIndex);
            const int data = db.GetFileNumber(TZorlDataBase::kDataFile);
            uint8_t fixed[5];
            for (int rc = ZorlFirstRecord(seq, fixed); rc == 0 && !at; rc = ZorlNextRecord(seq, fixed))
                if (fixed[4] == kZorlRecReference)
                    at = KfCurrentRecordPosition(data);
            db.Close();
        }
        std::fstream file(path + ".vld", std::ios::in | std::ios::out | std::ios::binary);
        for (uint32_t offset : {16u, 17u, 18u, 19u}) {
            file.seekg(at + offset);
            const char c = char(file.get() ^ 0xFF);
            file.seekp(at + offset);
            file.put(c);
        }
        file.close();
        return at ? CZorlRebuild::RunWorker(path) : -1;
    }
};

class RebuildDlgTest : public MaintenanceDbTest {
protected:
    // The dialog is given `base`, its sort step's "try a rebuild" choice set, runs the rebuild
    // and is closed.
    void ExpectRebuildOfBase(int tryRebuild) {
        prompts->ExpectDialog(kTemplateId, [this, tryRebuild](CDialog &d) {
            static_cast<CZorlRebuild &>(d).SortDialog().m_tryRebuild = tryRebuild;
            d.SetDlgItemText(kPathId, base);
            d.ClickButton(kRebuildId);
            d.ClickButton(IDCANCEL);
        });
    }
};

// The message after a rebuild that lost a reference names the database that holds it.
TEST_F(RebuildDlgTest, ARebuildWithLossesNamesTheLostReferencesDatabase) {
    RebuildOfADamagedReference dlg(nullptr);
    ExpectRebuildOfBase(1);
    prompts->ExpectMessageBox("Important!", IDYES);
    prompts->ExpectMessageBox("could not keep are in the database " + base + ".lost.vld", IDOK);
    dlg.DoModal();
    EXPECT_EQ(dlg.LastResult(), kZorlRebuildWithLosses);
    EXPECT_TRUE(std::filesystem::exists(base + ".lost.vld"));
}

TEST_F(RebuildDlgTest, AMissingOrOpenDatabaseIsRefusedBeforeAnythingStarts) {
    CDBHDatabaseList list(scratch.Dir());
    std::unique_ptr<TDBMDataBase> open = OpenDb(base, 3);
    uint16_t id = CDBHDatabaseList::kNoId;
    ASSERT_EQ(list.AddEngineDatabase(open, id), 0);
    prompts->ExpectDialog(kTemplateId, [&](CDialog &d) {
        d.SetDlgItemText(kPathId, scratch.Path("Nowhere"));
        d.ClickButton(kRebuildId);
        d.SetDlgItemText(kPathId, base);
        d.ClickButton(kRebuildId);
        EXPECT_TRUE(d.GetDlgItem(kRebuildId)->IsWindowEnabled());
        d.ClickButton(IDCANCEL); // idle: closes
    });
    prompts->ExpectMessageBox("Vellicor is unable to locate the", IDOK);
    prompts->ExpectMessageBox("is currently open.", IDOK);
    CZorlRebuild dlg(&list);
    dlg.DoModal();
    EXPECT_EQ(dlg.LastResult(), -1);
}

TEST_F(RebuildDlgTest, BrowsingTakesANativeDatabaseAndNothingElse) {
    prompts->ExpectDialog(kTemplateId, [&](CDialog &d) {
        d.ClickButton(kBrowseId);
        EXPECT_EQ(d.GetDlgItemText(kPathId), base);
        d.ClickButton(kBrowseId); // another product's file: the path stays
        EXPECT_EQ(d.GetDlgItemText(kPathId), base);
        d.ClickButton(IDCANCEL);
    });
    prompts->ExpectFile({true, {base + ".vld"}}, "Select Vellicor Database");
    prompts->ExpectFile({true, {scratch.Path("Other.tdt")}}, "Select Vellicor Database");
    CZorlRebuild dlg(nullptr);
    dlg.SetDatabaseFolder(scratch.Dir());
    dlg.DoModal();
}

TEST_F(RebuildDlgTest, TheSortOrderDialogNamesFieldsWithTheirNumbersWhenAsked) {
    for (const bool numbered : {false, true}) {
        prompts->ExpectDialog(kTemplateId, [](CDialog &d) {
            d.ClickButton(kSortOrderId);
            d.ClickButton(IDCANCEL);
        });
        std::string first;
        prompts->ExpectDialog(CDBSortRebuildDlg::kTemplateId, [&](CDialog &d) {
            first = DynamicDowncast<CComboBox>(d.GetDlgItem(dbsort::kField1))->GetLBText(0);
            d.ClickButton(IDCANCEL);
        });
        CZorlRebuild dlg(nullptr);
        dlg.SetShowFieldNumbers(numbered);
        dlg.DoModal();
        EXPECT_EQ(first.rfind("[01] ", 0) == 0, numbered) << first;
    }
}

TEST_F(RebuildDlgTest, NoToTheWarningStartsNothing) {
    prompts->ExpectDialog(kTemplateId, [&](CDialog &d) {
        d.SetDlgItemText(kPathId, base);
        d.ClickButton(kRebuildId);
        d.ClickButton(IDCANCEL);
    });
    prompts->ExpectMessageBox("Important!", IDNO);
    CZorlRebuild dlg(nullptr);
    dlg.DoModal();
    EXPECT_EQ(dlg.LastResult(), -1);
}

TEST_F(RebuildDlgTest, ARebuildWithAChosenSortOrderAppliesIt) {
    CZorlRebuild dlg(nullptr);
    prompts->ExpectDialog(kTemplateId, [&](CDialog &d) {
        auto &r = static_cast<CZorlRebuild &>(d);
        r.SortDialog().m_tryRebuild = 0;
        r.SortDialog().m_sortOrder[0] = 3; // title
        d.SetDlgItemText(kPathId, base);
        d.ClickButton(kRebuildId);
        EXPECT_EQ(d.GetDlgItemText(IDCANCEL), "Close");
        EXPECT_EQ(d.GetDlgItemText(kRebuiltId), "3");
        d.ClickButton(IDCANCEL);
    });
    prompts->ExpectMessageBox("Important!", IDYES);
    prompts->ExpectMessageBox("The rebuild process completed successfully!", IDOK);
    dlg.DoModal();
    EXPECT_EQ(dlg.LastResult(), 0);
    EXPECT_EQ(dlg.LastSortResult(), 0);
    auto db = OpenDb(base);
    EXPECT_EQ(SortedTitles(*db), (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
}

TEST_F(RebuildDlgTest, AFailedSortStepIsReportedNotHiddenBehindSuccess) {
    RebuildWithBrokenSortStep dlg(nullptr);
    ExpectRebuildOfBase(0);
    prompts->ExpectMessageBox("Important!", IDYES);
    prompts->ExpectMessageBox("was rebuilt, but its new sort order could not be applied", IDOK);
    dlg.DoModal();
    EXPECT_EQ(dlg.LastResult(), 0);
    EXPECT_NE(dlg.LastSortResult(), 0);
}

class UpgradeDlgTest : public MaintenanceDbTest {
protected:
    // Makes the scratch database look like one of the previous generation: no word index
    // (its stamp no longer matches), field 34 without its label, and the older string
    // attributes on field 32.
    void MakeOlder() {
        auto db = OpenDb(base);
        TDBMDatabaseDef *def = db->GetDatabaseDef();
        for (int t = 1; t <= TDBMDatabaseDef::kTypes; ++t)
            if (TDBMRefDefType *type = def->GetRefType(t)) {
                if (TDBMFieldDefType *f = type->GetField(34))
                    f->SetLabel("Misc 4");
                if (TDBMFieldDefType *f = type->GetField(32)) {
                    f->SetValueKind(4);
                    f->SetMaxLength(255);
                    f->SetCheckChars(0);
                    f->SetSpare(0);
                }
            }
        ASSERT_EQ(def->Save(), 0);
        ASSERT_NE(db->GetZorlWordIndex(), nullptr);
        db->GetZorlWordIndex()->WriteStamp(12345);
        ASSERT_EQ(db->Close(), 0);
    }
    static const TDBMFieldDefType *Field(TDBMDataBase &db, int type, int field) {
        const TDBMRefDefType *t = db.GetDatabaseDef()->GetRefType(type);
        return t ? t->GetField(field) : nullptr;
    }
};

TEST_F(UpgradeDlgTest, TheUpgradeGivesTheWordIndexTheLabelAndTheFreeTextAttributes) {
    MakeOlder();
    auto db = OpenDb(base);
    ASSERT_EQ(db->GetWordIndex(), nullptr);
    const int field33Length = Field(*db, 33, 33)->GetMaxLength();
    prompts->ExpectDialog(CDoUpV9Upgrade::kTemplateId, [&](CDialog &d) {
        EXPECT_NE(d.GetDlgItemText(CDoUpV9Upgrade::kNoteId).find("Upgrade database"), std::string::npos);
        d.ClickButton(IDOK);
    });
    CDoUpV9Upgrade dlg;
    EXPECT_EQ(dlg.RunUpgrade(*db, base), 0);
    EXPECT_EQ(dlg.WasCancelled(), 0);
    EXPECT_TRUE(dlg.RanRebuild()); // field 32 changed its attributes
    EXPECT_FALSE(db->IsOpen());

    auto upgraded = OpenDb(base);
    for (int t = 1; t <= TDBMDatabaseDef::kTypes; ++t)
        if (const TDBMFieldDefType *f = Field(*upgraded, t, 34)) {
            EXPECT_EQ(f->GetLabel(), "File Attachments") << "type " << t;
        }
    const TDBMFieldDefType *f32 = Field(*upgraded, 33, 32);
    ASSERT_NE(f32, nullptr);
    EXPECT_EQ(f32->GetValueKind(), 4);
    EXPECT_EQ(f32->GetMaxLength(), 0);
    EXPECT_EQ(f32->GetCheckChars(), 1);
    EXPECT_EQ(Field(*upgraded, 33, 33)->GetMaxLength(), field33Length);
    EXPECT_NE(upgraded->GetWordIndex(), nullptr);
    EXPECT_EQ(upgraded->GetRecordCount(), 3u);
}

TEST_F(UpgradeDlgTest, CancelBeforeUpgradingLeavesTheDatabaseAlone) {
    auto db = OpenDb(base);
    prompts->ExpectDialog(CDoUpV9Upgrade::kTemplateId, [](CDialog &d) { d.ClickButton(IDCANCEL); });
    CDoUpV9Upgrade dlg;
    EXPECT_EQ(dlg.RunUpgrade(*db, base), CDoUpV9Upgrade::kNotUpgraded);
    EXPECT_EQ(dlg.WasCancelled(), 1);
    EXPECT_TRUE(db->IsOpen());
    EXPECT_FALSE(dlg.RanRebuild());
}

TEST_F(UpgradeDlgTest, WithoutExclusiveUseTheUpgradeStopsAndChangesNothing) {
    MakeOlder();
    auto db = OpenDb(base, 3);
    prompts->ExpectDialog(CDoUpV9Upgrade::kTemplateId, [](CDialog &d) { d.ClickButton(IDOK); });
    CDoUpV9Upgrade dlg;
    EXPECT_EQ(dlg.RunUpgrade(*db, base), 12049);
    EXPECT_FALSE(dlg.RanRebuild());
    db.reset();
    auto again = OpenDb(base);
    EXPECT_EQ(Field(*again, 33, 32)->GetMaxLength(), 255);
}

TEST(UpgradeDefinitionTest, OnlyStringFieldsBelow33TakeTheFreeTextAttributes) {
    TZorlDBMDbDef def(nullptr, nullptr);
    ASSERT_EQ(def.LoadBuiltIn(), 0);
    TDBMRefDefType *generic = def.GetRefType(33);
    for (int f : {32, 33}) {
        TDBMFieldDefType *field = generic->GetField(f);
        field->SetValueKind(4);
        field->SetMaxLength(255);
        field->SetCheckChars(0);
    }
    generic->GetField(34)->SetLabel("Other");
    EXPECT_TRUE(CDoUpV9Upgrade::UpgradeDefinition(def));
    EXPECT_EQ(generic->GetField(32)->GetMaxLength(), 0);
    EXPECT_EQ(generic->GetField(33)->GetMaxLength(), 255);
    EXPECT_EQ(generic->GetField(34)->GetLabel(), "File Attachments");
    EXPECT_FALSE(CDoUpV9Upgrade::UpgradeDefinition(def)); // nothing left to change
}

} // namespace
