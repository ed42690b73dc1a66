// Opening databases that are not native: the previous format's question (convert into a new
// native database, open read-only as it is, or cancel).
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ShellAppSupport.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TVL6DataBase.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "foreign/legacy/Vl6Database.h"
#include "foreign/tests/ForeignTestSupport.h"
#include "maintenance/ui/CConvertDBDlg.h"
#include "maintenance/ui/OldDatabaseConversion.h"
#include "maintenance/ui/SiblingConversion.h"

namespace {

using W = CConversionWarningDlg;

// The fixture starts the application and builds a previous-format folder holding three references,
// so each test begins with the same source data. Tests queue the expected dialogs and message
// boxes in prompts first, because the open call runs them before it returns.
class OpenConversionTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        ASSERT_TRUE(StartApp(Options()));
        // This is the path without an extension. TVL6DataBase::FolderOf(old) gives the engine its
        // folder, while the database classes and the open request take the bare path.
        old = root + "/Old";
        const legacy::Vl6Definitions defs = legacy::Vl6Definitions::standard();
        ASSERT_EQ(legacy::Vl6Database::create(TVL6DataBase::FolderOf(old), &defs), 0);
        TVL6DataBase db;
        db.SetPath(TDBMString(old));
        ASSERT_EQ(db.Open(TDBMDataBase::kReadWriteExclusive), 0);
        for (const char *title : {"Alpha", "Mid", "Zeta"}) {
            TDBMReference ref(1);
            ref.SetField(3, std::make_unique<TDBMStrFieldType>(TDBMString(title)));
            TDBMRecNum n;
            ASSERT_EQ(db.AddReference(n, ref), 0);
        }
        // The exclusive open has to end here, since the tests open the same folder again through
        // the application or the engine.
        db.Close();
    }
    // The request works in both directions: its path and kind are read back after the call,
    // whatever the result. A conversion changes them to the new native database, so lastPath and
    // lastKind show what was really opened.
    int Open(const std::string &path, int kind, int silent = 0, int mode = 1) {
        COpenDatabaseRequest r;
        r.path = path;
        r.kind = kind;
        r.mode = mode;
        r.silent = silent;
        const int rc = app->OpenDatabaseFile(r);
        lastPath = r.path;
        lastKind = r.kind;
        return rc;
    }
    int Count() { return app->GetDatabaseList()->GetCount(); }
    // Needs a current database, because the list's answer is dereferenced straight away.
    TDBMDataBase *Current() { return app->GetDatabaseList()->GetCurrentDatabase()->GetDatabase(); }
    // Sorting the titles again as plain strings keeps the comparisons independent of the order in
    // which a database format returns them.
    static std::vector<std::string> Titles(TDBMDataBase &db) {
        std::vector<std::string> out = TitlesInSortOrder(db);
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string old, lastPath;
    int lastKind = 0;
};

TEST_F(OpenConversionTest, ConvertingTheOldFolderOpensTheNewNativeDatabaseWithEveryReference) {
    prompts->ExpectDialog(W::kTemplateId, [](CDialog &d) { d.ClickButton(W::kConvertId); });
    std::string proposed;
    // The destination is copied out while the dialog is up, as the handler runs inside Open.
    // Accepting it unchanged makes the proposed path the one converted to.
    prompts->ExpectDialog(CConvertDBDlg::kTemplateId, [&](CDialog &d) {
        proposed = d.GetDlgItemText(CConvertDBDlg::kDestinationId);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(Open(old, 1), CZorlApp::kOpenOk);
    // The last part of the source path is kept as the new base name: root + "/Old" becomes
    // userData + "Old". The request carries that base, while the recent files list adds ".vld".
    const std::string converted = app->GetFolders().userData + "Old";
    EXPECT_EQ(proposed, converted);
    EXPECT_EQ(lastPath, converted);
    EXPECT_EQ(lastKind, TDBMDataBase::kKindNative);
    ASSERT_EQ(Count(), 1);
    TDBMDataBase *db = Current();
    EXPECT_EQ(db->GetType(), TDBMDataBase::kKindNative);
    EXPECT_EQ(db->GetPathString(), converted);
    EXPECT_EQ(Titles(*db), (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
    EXPECT_EQ(app->GetRecentFiles().front(), converted + ".vld");
    // The old folder is left as it was and can still be read.
    TVL6DataBase source;
    source.SetPath(TDBMString(old));
    ASSERT_EQ(source.Open(TDBMDataBase::kReadOnly), 0);
    EXPECT_EQ(source.GetRecordCount(), 3u);
}

TEST_F(OpenConversionTest, ConvertingCopiesEveryNameFormOfAPeriodical) {
    {
        legacy::Vl6Database engine;
        ASSERT_EQ(engine.open(TVL6DataBase::FolderOf(old)), 0);
        std::uint32_t id = 0;
        // No reference uses this periodical, as the fixture's three carry only titles. It can
        // reach the new database only if the conversion copies the term list itself. The two empty
        // strings are name forms left unused.
        ASSERT_EQ(engine.addPeriodical({"Journal of Biology", "J. Biol.", "", ""}, id), 0);
        ASSERT_EQ(engine.close(), 0);
    }
    prompts->ExpectDialog(W::kTemplateId, [](CDialog &d) { d.ClickButton(W::kConvertId); });
    prompts->ExpectDialog(CConvertDBDlg::kTemplateId, [](CDialog &d) { d.ClickButton(IDOK); });
    ASSERT_EQ(Open(old, 1), CZorlApp::kOpenOk);
    TDBMSimpKey *journals = Current()->GetKey(TDBMDataBase::kKeyPeriodicals);
    ASSERT_TRUE(journals);
    TDBMRecNum full, abbreviated;
    TDBMString name("Journal of Biology"), abbreviation("J. Biol.");
    ASSERT_EQ(journals->FindTermTextEqual(name, full), 0);
    ASSERT_EQ(journals->FindTermTextEqual(abbreviation, abbreviated), 0);
    // Equal record numbers show one term found under two names. Two separate terms with the same
    // texts would pass both lookups and fail here.
    EXPECT_EQ(full.Get(), abbreviated.Get()) << "both forms name one periodical";
}

TEST_F(OpenConversionTest, AReadOnlyDataFileRefusesTheConversionBeforeAnythingIsMade) {
    namespace fs = std::filesystem;
    const std::string file = TVL6DataBase::FolderOf(old) + "/Vellicor3.Dat";
    // The default option of permissions() replaces the whole mode, so the owner's write bit goes
    // although it isn't named.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    prompts->ExpectDialog(W::kTemplateId, [](CDialog &d) { d.ClickButton(W::kConvertId); });
    // The refusal is shown during the first click and leaves the dialog open, so a second click is
    // needed to end it.
    prompts->ExpectDialog(CConvertDBDlg::kTemplateId, [](CDialog &d) {
        d.ClickButton(IDOK);
        d.ClickButton(IDCANCEL);
    });
    prompts->ExpectMessageBox("Unable to open Source Database.  One of the database file(s) is read-only.", IDOK);
    EXPECT_EQ(Open(old, 1), CZorlApp::kOpenFailed);
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(fs::exists(app->GetFolders().userData + "Old.vld"));
    // Gives the owner write access again so that the file doesn't stay read-only after the test.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(OpenConversionTest, ReadOnlyOpensTheOldFolderAndCancelOpensNothing) {
    struct Case {
        const char *name;
        UINT button;
        int result;
        int count;
    };
    // The order matters: cancel must find nothing open to give a count of 0, and the database left
    // open by the read-only case is the one examined after the loop.
    const Case cases[] = {
        {"cancel", IDCANCEL, CZorlApp::kOpenFailed, 0},
        {"read-only", W::kReadOnlyId, CZorlApp::kOpenOk, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->ExpectDialog(W::kTemplateId, [&](CDialog &d) { d.ClickButton(c.button); });
        EXPECT_EQ(Open(old, 1), c.result);
        EXPECT_EQ(Count(), c.count);
        EXPECT_EQ(lastPath, old);
    }
    TDBMDataBase *db = Current();
    EXPECT_EQ(db->GetType(), TDBMDataBase::kKindPreviousFormat);
    EXPECT_EQ(Titles(*db), (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
    // The recent entry ends in ".vl" for the old folder, against ".vld" for a converted database.
    EXPECT_EQ(app->GetRecentFiles().front(), old + ".vl");
    EXPECT_FALSE(std::filesystem::exists(app->GetFolders().userData + "Old.vld"));
}

TEST_F(OpenConversionTest, AConversionClosedBeforeItRanOpensNothing) {
    prompts->ExpectDialog(W::kTemplateId, [](CDialog &d) { d.ClickButton(W::kConvertId); });
    prompts->ExpectDialog(CConvertDBDlg::kTemplateId, [](CDialog &d) { d.ClickButton(IDCANCEL); });
    EXPECT_EQ(Open(old, 1), CZorlApp::kOpenFailed);
    EXPECT_EQ(Count(), 0);
    // Closing the conversion dialog leaves the request's path as it was given.
    EXPECT_EQ(lastPath, old);
    EXPECT_FALSE(std::filesystem::exists(app->GetFolders().userData + "Old.vld"));
}

TEST_F(OpenConversionTest, AQuietOpenOfTheOldFolderAsksNothing) {
    // Arguments are kind 2, silent 1 and mode 3, the read-only shared access. No dialog is queued,
    // so the folder must open without a question.
    EXPECT_EQ(Open(old, 2, 1, 3), CZorlApp::kOpenOk);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Current()->GetType(), TDBMDataBase::kKindPreviousFormat);
}

TEST_F(OpenConversionTest, ATandrelFileConvertedOnOpenOpensTheNewNativeDatabase) {
    const std::string path = root + "/Sample.tdt";
    const std::string bytes =
        foreigntest::ReadHexFixture(std::string(VL_SOURCE_DIR) + "/app/foreign/fixtures/one_record.tdt.hex");
    // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed
    // and the file closed before Open reads it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    using Q = CSiblingConversionQueryDlg;
    prompts->ExpectDialog(Q::kTandrelTemplate, [](CDialog &d) { d.ClickButton(Q::kTandrelCreate); });
    prompts->ExpectDialog(CSiblingConvertDlg::kTandrelTemplate, [](CDialog &d) {
        d.ClickButton(CSiblingConvertDlg::IdsOf(SiblingProduct::Tandrel).convert);
    });
    prompts->ExpectMessageBox("Conversion to Vellicor database completed.", IDOK);
    ASSERT_EQ(Open(path, 6), CZorlApp::kOpenOk);
    // The source extension is dropped: "Sample.tdt" gives the base name "Sample", and the kind
    // goes from 6 to native.
    const std::string converted = app->GetFolders().userData + "Sample";
    EXPECT_EQ(lastPath, converted);
    EXPECT_EQ(lastKind, TDBMDataBase::kKindNative);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Current()->GetType(), TDBMDataBase::kKindNative);
    EXPECT_EQ(Current()->GetRecordCount(), 1u);
}

} // namespace
