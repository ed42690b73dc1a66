// The batch commands on references: copy and move into another database with their
// questions (Ref ID in use, the old Ref ID kept in a field, a move into its own
// database), a move whose add fails, deleting with a failing database, Save As of a
// temporary list, and the conversion of links into repository links.
#include <fstream>

#include "RefLinks.h"
#include "RefListSaveAs.h"
#include "RefWindowsTestEnv.h"
#include "VlTestSupport.h"
#include "database/native/TZorlDataBase.h"

namespace {

// A handle whose database refuses new references or deletions, as a full disk or a
// damaged file would.
class RefusingHandle : public CDBHDatabase {
public:
    bool refuseAdd = false;
    bool refuseDelete = false;
    int AddReference(TDBMRecNum &rec, TDBMReference &ref) override {
        return refuseAdd ? 12035 : CDBHDatabase::AddReference(rec, ref);
    }
    int DeleteReference(TDBMRecNum &rec) override {
        return refuseDelete ? 12023 : CDBHDatabase::DeleteReference(rec);
    }
};

class BatchTest : public RefWindowsTest {
protected:
    // A temporary list (type 7) in the test folder, as online search results are kept.
    uint16_t OpenTemporary(const std::string &name, TTempZorlDatabase *&engine) {
        engine = new TTempZorlDatabase();
        engine->SetPath(TDBMString(root + "/dbs/" + name));
        EXPECT_EQ(engine->Create(1), 0);
        engine->SetType(TDBMDataBase::kKindTemporary);
        auto handle = std::make_unique<CDBHDatabase>();
        handle->SetDatabase(std::unique_ptr<TDBMDataBase>(engine));
        WORD_ID id = CDBHDatabaseList::kNoId;
        EXPECT_EQ(list->AddDatabase(handle, id), 0);
        return id;
    }
};

TEST_F(BatchTest, CopyWithARefIdInUseGetsANewIdAndKeepsTheOldOneInTheChosenField) {
    const uint16_t from = OpenDatabase("From"), to = OpenDatabase("To");
    Add(from, "SMITH2001", "Shared id");
    Add(from, "JONES1999", "Free id");
    Add(to, "SMITH2001", "Already here");
    // Copy of the first, Ref ID question with the Notes field (a free-text field) chosen,
    // then the second copied with Yes; its Ref ID is free.
    AnswerConfirm(reflist::kYes);
    AnswerConfirm(reflist::kYes, 17);
    AnswerConfirm(reflist::kYes);
    const RefBatchCounts counts = CopyReferencesBetween(*list, from, to, {0, 1}, false);
    EXPECT_EQ(counts.done, 2);
    EXPECT_EQ(counts.failed, 0);
    const auto ids = RefIds(to);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "SMITH2001"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "JONES1999"), 1);
    // The copy of SMITH2001 has a numeric Ref ID and the old one in field 17; the choice
    // holds for the rest of the run, so JONES1999 keeps its own id there too.
    int keptOld = 0;
    for (int pos = 0; pos < list->GetRecordCount(to); ++pos) {
        TDBMRecNum rec;
        uint16_t member = 0;
        TDBMReference ref;
        if (ListRecordAt(*list, to, pos, rec, member) != 0 || Handle(to)->ReadWholeReference(rec, ref) != 0)
            continue;
        if (TextOf(ref, 17) == "SMITH2001") {
            ++keptOld;
            EXPECT_NE(TextOf(ref, 2), "SMITH2001");
        }
        if (TextOf(ref, 2) == "JONES1999") {
            EXPECT_EQ(TextOf(ref, 17), "JONES1999");
        }
    }
    EXPECT_EQ(keptOld, 1);
    EXPECT_EQ(list->GetRecordCount(from), 2); // a copy leaves the source alone
}

TEST_F(BatchTest, YesToAllAndCancelHoldForTheRestOfTheRun) {
    const uint16_t from = OpenDatabase("From"), to = OpenDatabase("To");
    for (int i = 0; i < 4; ++i)
        Add(from, "R" + std::to_string(i), "T");
    AnswerConfirm(reflist::kNo);
    AnswerConfirm(reflist::kYesToAll);
    RefBatchCounts counts = CopyReferencesBetween(*list, from, to, {0, 1, 2, 3}, false);
    EXPECT_EQ(counts.skipped, 1);
    EXPECT_EQ(counts.done, 3);

    const uint16_t other = OpenDatabase("Other");
    AnswerConfirm(reflist::kYes);
    AnswerConfirm(reflist::kCancel);
    counts = CopyReferencesBetween(*list, from, other, {0, 1, 2, 3}, false);
    EXPECT_EQ(counts.done, 1);
    EXPECT_EQ(list->GetRecordCount(other), 1);
}

// What the person chose on the options' reference page reaches the batch commands: the
// stored values are read, and "Check Dup Ref" off copies without the duplicate question.
TEST_F(BatchTest, StoredEditSettingsReachTheBatchCommands) {
    const unsigned sec = shellstr::kSecReferenceEdit;
    const RefEditSettings defaults = LoadReferenceEditSettings();
    EXPECT_EQ(defaults.checkDuplicates, 1);
    EXPECT_EQ(defaults.numericRefIds, 1);
    ASSERT_EQ(settings.WriteProfileInt(sec, kRefEditValAutoAssign, 0), 0);
    ASSERT_EQ(settings.WriteProfileInt(sec, kRefEditValScanKeywords, 0), 0);
    ASSERT_EQ(settings.WriteProfileInt(sec, kRefEditValCheckDup, 0), 0);
    ASSERT_EQ(settings.WriteProfileInt(sec, kRefEditValDupOwnDb, 1), 0);
    ASSERT_EQ(settings.WriteProfileInt(sec, kRefEditValRefIdMode, 1), 0);
    ASSERT_EQ(settings.WriteProfileInt(sec, kRefEditValSortKeywords, 0), 0);
    const RefEditSettings stored = LoadReferenceEditSettings();
    EXPECT_EQ(stored.autoAssignRefId, 0);
    EXPECT_EQ(stored.scanKeywords, 0);
    EXPECT_EQ(stored.checkDuplicates, 0);
    EXPECT_EQ(stored.dupOwnDbOnly, 1);
    EXPECT_EQ(stored.numericRefIds, 0);
    EXPECT_EQ(stored.sortKeywords, 0);

    int asked = 0;
    SetDuplicateCheck([&](TDBMReference &, CDBHDatabase &) {
        ++asked;
        return true;
    });
    const uint16_t from = OpenDatabase("From"), to = OpenDatabase("To");
    Add(from, "R1", "T");
    AnswerConfirm(reflist::kYes);
    const RefBatchCounts counts = CopyReferencesBetween(*list, from, to, {0}, false);
    SetDuplicateCheck({});
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(counts.done, 1);
    EXPECT_EQ(list->GetRecordCount(to), 1);
}

TEST_F(BatchTest, AMoveWhoseAddFailsKeepsTheSourceAndSaysSo) {
    const uint16_t from = OpenDatabase("From");
    auto *refusing = new RefusingHandle();
    const uint16_t to = OpenDatabase("To", refusing);
    const uint32_t rec = Add(from, "KEEP1", "Must survive");
    refusing->refuseAdd = true;

    CConfirmCopyRefDlg confirm(refusing);
    CRefTransfer run(*list, *refusing, confirm);
    TDBMReference ref;
    TDBMRecNum r(rec);
    ASSERT_EQ(Handle(from)->ReadWholeReference(r, ref), 0);
    ref.GetRecNum() = TDBMRecNum(rec);
    AnswerConfirm(reflist::kYes);
    EXPECT_TRUE(run.CopyOrMoveReference(ref, *Handle(from), true));
    EXPECT_EQ(run.Counts().failed, 1);
    EXPECT_EQ(run.Counts().done, 0);
    EXPECT_EQ(RefIds(from), std::vector<std::string>{"KEEP1"});
    EXPECT_EQ(list->GetRecordCount(to), 0);
    EXPECT_TRUE(notices.empty()); // no editor was closed for a reference that stays
    prompts->ExpectMessageBox("could not be added", IDOK);
    run.ReportFailures();

    // Once the target takes it, the move removes the source.
    refusing->refuseAdd = false;
    ref.GetRecNum() = TDBMRecNum(rec);
    AnswerConfirm(reflist::kYes);
    EXPECT_TRUE(run.CopyOrMoveReference(ref, *Handle(from), true));
    EXPECT_EQ(run.Counts().done, 1);
    EXPECT_EQ(list->GetRecordCount(from), 0);
    EXPECT_EQ(RefIds(to), std::vector<std::string>{"KEEP1"});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, reflist::kMsgRecordDeleted);
    EXPECT_EQ(notices[0].l, static_cast<LPARAM>(rec));
}

TEST_F(BatchTest, MovingIntoItsOwnDatabaseOffersAPlainCopy) {
    const uint16_t db = OpenDatabase("Own");
    const uint32_t rec = Add(db, "OWN1", "T");
    CConfirmCopyRefDlg confirm(Handle(db));
    CRefTransfer run(*list, *Handle(db), confirm);
    TDBMReference ref;
    TDBMRecNum r(rec);
    ASSERT_EQ(Handle(db)->ReadWholeReference(r, ref), 0);
    ref.GetRecNum() = TDBMRecNum(rec);
    // Yes makes a copy without further questions, with a new Ref ID.
    prompts->ExpectMessageBox("into its own database", IDYES);
    EXPECT_TRUE(run.CopyOrMoveReference(ref, *Handle(db), true));
    const auto ids = RefIds(db);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "OWN1"), 1);
}

TEST_F(BatchTest, DeleteGoesBottomUpAndKeepsWhatTheDatabaseRefused) {
    auto *refusing = new RefusingHandle();
    const uint16_t db = OpenDatabase("Del", refusing);
    for (const char *id : {"A", "B", "C", "D"})
        Add(db, id, "T");
    // Rows 2 and 4 (positions 1 and 3) are asked for from the bottom: D first, then B.
    prompts->ExpectDialog(CConfirmDelRefDlg::kTemplateId, [](CDialog &d) {
        EXPECT_NE(d.GetDlgItem(1018)->GetWindowText().find("reference D "), std::string::npos);
        d.SendMessage(WM_COMMAND, reflist::kYes, 0);
    });
    prompts->ExpectDialog(CConfirmDelRefDlg::kTemplateId, [](CDialog &d) {
        EXPECT_NE(d.GetDlgItem(1018)->GetWindowText().find("reference B "), std::string::npos);
        d.SendMessage(WM_COMMAND, reflist::kYes, 0);
    });
    RefBatchCounts counts = DeleteReferences(*list, db, {1, 3});
    EXPECT_EQ(counts.done, 2);
    EXPECT_EQ(RefIds(db), (std::vector<std::string>{"A", "C"}));
    ASSERT_EQ(notices.size(), 2u);

    // A delete the database refuses: the reference stays, no editor is closed, the run
    // reports it.
    refusing->refuseDelete = true;
    notices.clear();
    prompts->ExpectDialog(CConfirmDelRefDlg::kTemplateId,
                          [](CDialog &d) { d.SendMessage(WM_COMMAND, reflist::kYesToAll, 0); });
    prompts->ExpectMessageBox("could not be deleted", IDOK);
    counts = DeleteReferences(*list, db, {0, 1});
    EXPECT_EQ(counts.failed, 2);
    EXPECT_EQ(counts.done, 0);
    EXPECT_EQ(RefIds(db), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(notices.empty());
}

TEST_F(BatchTest, SaveAsMovesATemporaryListAndRefusesAnExistingName) {
    TTempZorlDatabase *engine = nullptr;
    const uint16_t id = OpenTemporary("Online Results", engine);
    Add(id, "WEB1", "Found online");

    // A name whose files exist is never overwritten; the list stays as it was.
    std::ofstream(root + "/dbs/Taken.vld") << "someone else's";
    EXPECT_EQ(SaveTempListAs(*list, id, root + "/dbs/Taken.vld"), kSaveAsExists);
    EXPECT_EQ(engine->GetType(), TDBMDataBase::kKindTemporary);
    EXPECT_EQ(RefIds(id), std::vector<std::string>{"WEB1"});

    // A ".vld" inside a folder name is part of the path.
    std::filesystem::create_directories(root + "/keep.vld.d");
    ASSERT_EQ(SaveTempListAs(*list, id, root + "/keep.vld.d/Saved.vld"), kSaveAsOk);
    EXPECT_EQ(engine->GetPathString(), root + "/keep.vld.d/Saved");
    EXPECT_TRUE(std::filesystem::exists(root + "/keep.vld.d/Saved.vld"));
    EXPECT_TRUE(std::filesystem::exists(root + "/keep.vld.d/Saved.vlx"));
    EXPECT_FALSE(std::filesystem::exists(root + "/dbs/Online Results.vld"));
    EXPECT_EQ(engine->GetType(), TDBMDataBase::kKindNative);
    EXPECT_EQ(RefIds(id), std::vector<std::string>{"WEB1"});
    EXPECT_EQ(SaveTempListAs(*list, id, root + "/again"), kSaveAsNotTemporary);
}

TEST_F(BatchTest, SaveAsIntoAFolderThatCannotTakeItRollsBack) {
    TTempZorlDatabase *engine = nullptr;
    const uint16_t id = OpenTemporary("Results", engine);
    Add(id, "R1", "T");
    const std::string before = engine->GetPathString();
    EXPECT_EQ(SaveTempListAs(*list, id, root + "/no/such/folder/Saved"), kSaveAsRenameFailed);
    EXPECT_EQ(engine->GetPathString(), before);
    EXPECT_EQ(engine->GetType(), TDBMDataBase::kKindTemporary);
    EXPECT_EQ(engine->IsOpen(), 1);
    EXPECT_EQ(RefIds(id), std::vector<std::string>{"R1"});
}

TEST(LinkConversion, OldLinksGoOnlyAfterTheirCopySucceeded) {
    vltest::TempDir dir;
    const std::string repo = dir / "repo";
    std::filesystem::create_directories(dir / "files");
    std::ofstream(dir / "files/a.pdf") << "a";
    std::ofstream(dir / "files/b.pdf") << "b";
    const std::string a = "file://" + (dir / "files/a.pdf"), b = "file://" + (dir / "files/b.pdf");
    const std::string missing = "file://" + (dir / "files/gone.pdf");

    LinkConversion done = ConvertLinks(a + ";" + missing, repo, "Lib", "Smith2001", nullptr);
    const std::string repoA = RepositoryLink(repo, "Lib", "Smith2001", "a.pdf");
    EXPECT_EQ(done.converted, 1);
    EXPECT_EQ(done.failed, 1);
    EXPECT_EQ(done.field, missing + ";" + repoA);
    EXPECT_TRUE(std::filesystem::exists(LinkPath(repoA)));

    // Converting again leaves a repository link alone.
    done = ConvertLinks(repoA, repo, "Lib", "Smith2001", nullptr);
    EXPECT_EQ(done.converted + done.failed, 0);
    EXPECT_EQ(done.field, repoA);

    // Replace: when the copy cannot be made, both the old link and the repository link
    // that would have been replaced stay.
    std::ofstream(dir / "files2.pdf") << "x";
    std::filesystem::create_directories(dir / "other");
    std::ofstream(dir / "other/a.pdf") << "newer";
    const std::string newer = "file://" + (dir / "other/a.pdf");
    std::filesystem::permissions(std::filesystem::path(LinkPath(repoA)).parent_path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::filesystem::permissions(LinkPath(repoA), std::filesystem::perms::owner_read);
    done = ConvertLinks(repoA + ";" + newer, repo, "Lib", "Smith2001", [](const std::string &name) {
        return DuplicateChoice{name, true};
    });
    if (::geteuid() != 0) { // root writes through any permission
        EXPECT_EQ(done.failed, 1);
        EXPECT_EQ(done.field, repoA + ";" + newer);
    }
    std::filesystem::permissions(std::filesystem::path(LinkPath(repoA)).parent_path(),
                                 std::filesystem::perms::owner_all);
    std::filesystem::permissions(LinkPath(repoA), std::filesystem::perms::owner_all);
    done = ConvertLinks(repoA + ";" + newer, repo, "Lib", "Smith2001", [](const std::string &name) {
        return DuplicateChoice{name, true};
    });
    EXPECT_EQ(done.converted, 1);
    EXPECT_EQ(done.field, repoA);
    std::ifstream in(LinkPath(repoA));
    std::string content;
    in >> content;
    EXPECT_EQ(content, "newer");
    (void)b;
}

} // namespace
