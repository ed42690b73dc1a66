// The editor document: loading, cell texts, the save path and its order, Ref IDs,
// attachments and a reference deleted while it is edited.
#include <filesystem>
#include <fstream>

#include "EditorTestEnv.h"
#include "RefIdReservations.h"

namespace fs = std::filesystem;
using namespace refedit;

namespace {

TEST_F(EditorTest, UnmodifiedSaveTouchesNothing) {
    const uint32_t rec = Store(RefBuilder().Id("A1").Title("Old"));
    auto doc = Open(rec);
    // Read after Store and Open, so the comparison counts only the updates that SaveReference
    // itself makes.
    const int updates = db->updates;
    EXPECT_EQ(doc->SaveReference(1), kSaved);
    EXPECT_EQ(db->updates, updates);
}

TEST_F(EditorTest, EditAndSaveWritesTheWorkingCopy) {
    const uint32_t rec = Store(RefBuilder().Id("A1").Title("Old").Authors({"Doe,J."}));
    auto doc = Open(rec);
    ASSERT_TRUE(Type(*doc, kFieldTitle, "New title"));
    // The separator typed after the last author adds no empty author: the stored text ends at
    // "Roe,R.".
    ASSERT_TRUE(Type(*doc, kFieldAuthors, "Doe,J.; Roe,R.; "));
    // FindRow counts rows from one while GetRow takes an index from zero, hence the - 1 here and
    // in the other tests.
    EXPECT_EQ(doc->GetRow(doc->FindRow(kFieldTitle) - 1).changed, 1);
    EXPECT_EQ(doc->SaveReference(0), kSaved);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(db->FieldText(0, kFieldTitle), "New title");
    EXPECT_EQ(db->FieldText(0, kFieldAuthors), "Doe,J.; Roe,R.");
    EXPECT_EQ(doc->SaveReference(0), kSaved); // nothing left to save
}

// The answers come in this order because Cancel keeps the edits, so the same document can be asked
// again. After No there is nothing modified left to ask about.
TEST_F(EditorTest, SaveQuestionAnswers) {
    const uint32_t rec = Store(RefBuilder().Id("A1").Title("Old"));
    auto doc = Open(rec);
    ASSERT_TRUE(Type(*doc, kFieldTitle, "Changed"));
    prompts->ExpectMessageBox("Save changes?", IDCANCEL);
    EXPECT_EQ(doc->SaveReference(1), kCancelled);
    EXPECT_TRUE(doc->IsModified());
    prompts->ExpectMessageBox("Save changes?", IDNO);
    // No clears the modified state and the row's changed mark and leaves the stored title alone,
    // but does not reload the working copy, so the cell still shows the typed text.
    EXPECT_EQ(doc->SaveReference(1), kDropped);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetRow(doc->FindRow(kFieldTitle) - 1).changed, 0);
    EXPECT_EQ(db->FieldText(0, kFieldTitle), "Old");
    EXPECT_EQ(Plain(TDBMString(doc->GetCellText(doc->FindRow(kFieldTitle) - 1))),
              "Changed"); // until the next load
}

TEST_F(EditorTest, FailedWriteLeavesAttachmentFilesAlone) {
    const std::string repo = root + "/repo", source = root + "/paper.pdf";
    fs::create_directories(repo);
    std::ofstream(source) << "pdf";
    const uint32_t rec = Store(RefBuilder().Id("A1").Title("T"));
    auto doc = Open(rec);
    doc->Attachments().SetRepository(repo);
    doc->Attachments().SetReferenceFolder("Memory", "A1");
    // With true the entry at once names its place in the repository, built from the folder parts
    // given above, although the file is not there yet.
    ASSERT_TRUE(doc->Attachments().AddAttachment("file://" + source, true));
    doc->StoreAttachmentsRow();
    const std::string target = repo + "/Memory/A1/paper.pdf";
    EXPECT_EQ(doc->Attachments().GetText(), "file://" + target);
    EXPECT_FALSE(fs::exists(target)); // nothing is copied before the save

    // A non-zero value makes the write fail until it is set back to 0 below.
    db->failWrites = 11023;
    prompts->ExpectMessageBox("", IDOK); // the write error
    EXPECT_EQ(doc->SaveReference(0), kCancelled);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(fs::exists(target));
    // The copy must stay queued after a failed write, or the second save would store a link to a
    // file that was never copied.
    EXPECT_EQ(doc->Attachments().PendingCopies().size(), 1u);

    db->failWrites = 0;
    // Leaving the attachments row stores its text again; the pending copy stays.
    ASSERT_TRUE(Type(*doc, kFieldAttachments, doc->GetCellText(doc->FindRow(kFieldAttachments) - 1)));
    // Only this successful save carries out the copy and empties the queue.
    EXPECT_EQ(doc->SaveReference(0), kSaved);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(doc->Attachments().PendingCopies().empty());
}

TEST_F(EditorTest, DeletedRepositoryCopyGoesOnlyWithTheSave) {
    const std::string repo = root + "/repo";
    const std::string copy = repo + "/Memory/A1/old.pdf";
    fs::create_directories(fs::path(copy).parent_path());
    std::ofstream(copy) << "x";
    const std::string outside = root + "/keep.pdf";
    std::ofstream(outside) << "y";
    const uint32_t rec = Store(
        RefBuilder().Id("A1").Title("T").Text(kFieldAttachments, "file://" + copy + ";file://" + outside));
    auto doc = Open(rec);
    doc->Attachments().SetRepository(repo);
    doc->Attachments().SetReferenceFolder("Memory", "A1");
    // Removed from the higher index down: taking entry 0 out first would move keep.pdf to index 0.
    doc->Attachments().RemoveEntry(1); // outside the repository: only the link goes
    doc->Attachments().RemoveEntry(0);
    doc->StoreAttachmentsRow();
    // Removing the entry and storing the row leave the file on disk; it is deleted by the save
    // below, so edits that are dropped lose no file.
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(doc->SaveReference(0), kSaved);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(EditorTest, AttachmentLimitIs45) {
    const uint32_t rec = Store(RefBuilder().Id("A1").Title("T"));
    auto doc = Open(rec);
    // 44 entries here and one more below make 45, the last count accepted. The 46th brings the
    // message, is refused and leaves the count at 45.
    for (int i = 0; i < 44; ++i)
        ASSERT_TRUE(doc->Attachments().AddAttachment("file:///tmp/f" + std::to_string(i), false));
    EXPECT_TRUE(doc->Attachments().AddAttachment("file:///tmp/last", false));
    prompts->ExpectMessageBox("more than 45 files", IDOK);
    EXPECT_FALSE(doc->Attachments().AddAttachment("file:///tmp/over", false));
    EXPECT_EQ(doc->Attachments().GetCount(), 45);
}

TEST_F(EditorTest, StoredLinksBeyondTheLimitSurviveAnEdit) {
    std::string fifty;
    for (int i = 0; i < 50; ++i)
        fifty += (i ? ";" : "") + std::string("file:///tmp/f") + std::to_string(i);
    CEditorAttachments list;
    // Loading does not cut the list: all 50 links stay although CheckLimit answers false.
    // Otherwise an edit to an older reference would silently lose links.
    list.SetFileList(fifty);
    EXPECT_EQ(list.GetText(), fifty);
    EXPECT_FALSE(list.CheckLimit(false));
    list.RemoveEntry(0);
    // With the first link gone, the expected text is everything after the first semicolon, 49
    // links and still above the limit.
    EXPECT_EQ(list.GetText(), fifty.substr(fifty.find(';') + 1));
}

TEST_F(EditorTest, RepositoryNamesFromOutsideStayInsideTheRepository) {
    CEditorAttachments list;
    list.SetRepository(root + "/repo");
    list.SetReferenceFolder("../../etc", "../x/..");
    const std::string link = list.RepositoryLinkFor("../passwd");
    ASSERT_FALSE(link.empty());
    const fs::path made = fs::weakly_canonical(fs::path(link.substr(7)));
    const fs::path repo = fs::weakly_canonical(fs::path(root + "/repo"));
    // rfind from position 0 tests the beginning only. The added slash keeps a neighbour such as
    // "repo2" from passing as "repo".
    EXPECT_EQ(made.string().rfind(repo.string() + "/", 0), 0u) << made;
}

TEST_F(EditorTest, MandatoryAndBadDateMessages) {
    const uint32_t rec = Store(RefBuilder().Id("A1").Title("T").Year(2001));
    auto doc = Open(rec);
    int message = 0, converted = 0;
    const int dateRow = doc->FindRow(kFieldDate) - 1;
    // Column 3 of the date row takes the date and column 5 the free text. The refused text comes
    // first, then a year alone is accepted.
    EXPECT_FALSE(doc->StoreCellText(dateRow, 3, "not a date", message, converted));
    EXPECT_EQ(message, kMsgBadDate);
    EXPECT_TRUE(doc->StoreCellText(dateRow, 3, "1999", message, converted));
    EXPECT_EQ(doc->GetDateText(dateRow, true), "1999");
    EXPECT_TRUE(doc->StoreCellText(dateRow, 5, "Spring", message, converted));
    EXPECT_EQ(doc->GetDateOther(dateRow), "Spring");
    // A Ref ID of "0" is treated like an empty one and gets the message for a mandatory field.
    EXPECT_FALSE(doc->StoreCellText(doc->FindRow(kFieldRefId) - 1, 3, "0", message, converted));
    EXPECT_EQ(message, kMsgMandatory);
}

TEST_F(EditorTest, NewReferenceUsesLastTypeAndGetsToday) {
    // Record 0 opens a new reference. Its date and Ref ID are filled in before anything is typed.
    auto doc = Open(0);
    EXPECT_TRUE(doc->IsNewReference());
    EXPECT_EQ(doc->GetRefType(), TDBMDataBase::kGenericType);
    EXPECT_FALSE(doc->GetWorkingCopy().IsFieldEmpty(kFieldDate));
    EXPECT_FALSE(doc->GetRefIdText().empty());
}

// ---- Ref IDs ----

TEST_F(EditorTest, TwoNewReferencesNeverShareAnAutomaticId) {
    Store(RefBuilder().Id("1").Title("first"));
    // Both are open before either is saved, so the database cannot yet tell the second editor
    // which ID the first one got.
    auto a = Open(0), b = Open(0);
    EXPECT_NE(a->GetRefIdText(), b->GetRefIdText());
    ASSERT_TRUE(Type(*a, kFieldTitle, "A"));
    ASSERT_TRUE(Type(*b, kFieldTitle, "B"));
    EXPECT_EQ(a->SaveReference(0), kSaved);
    EXPECT_EQ(b->SaveReference(0), kSaved);
    // The reference stored first has index 0, so 1 and 2 are the two saved from the editors.
    EXPECT_NE(db->FieldText(1, kFieldRefId), db->FieldText(2, kFieldRefId));
}

TEST_F(EditorTest, TypedIdStoredElsewhereIsCaughtAtSave) {
    auto a = Open(0, false), b = Open(0, false);
    int message = 0;
    ASSERT_TRUE(a->CheckRefId("SAME", message));
    ASSERT_TRUE(Type(*a, kFieldTitle, "A"));
    ASSERT_TRUE(b->CheckRefId("SAME", message)); // not stored yet, not reserved by typing
    ASSERT_TRUE(Type(*b, kFieldTitle, "B"));
    EXPECT_EQ(a->SaveReference(0), kSaved);
    // The ID was free when b checked it, but a has stored it since. The save has to look again,
    // and it refuses without adding a record or dropping b's edits.
    prompts->ExpectMessageBox("already in use", IDOK);
    EXPECT_EQ(b->SaveReference(0), kCancelled);
    EXPECT_TRUE(b->IsModified());
    EXPECT_EQ(db->GetRecordCount(), 1u);
}

TEST_F(EditorTest, AssignedIdsAreReservedAndCheckedAgain) {
    auto a = Open(0, false), b = Open(0, false);
    EXPECT_TRUE(a->OnAssignRefId());
    EXPECT_TRUE(b->OnAssignRefId());
    EXPECT_NE(a->GetRefIdText(), b->GetRefIdText());
    int message = 0;
    // Nothing is stored in this test, so the refusal can come only from the reservation made by
    // OnAssignRefId.
    EXPECT_FALSE(b->CheckRefId(a->GetRefIdText(), message)); // reserved by the other editor
    EXPECT_EQ(message, kMsgRefIdInUse);
}

TEST_F(EditorTest, TypedIdRules) {
    const uint32_t r1 = Store(RefBuilder().Id("OWN").Title("T"));
    Store(RefBuilder().Id("TAKEN").Title("U"));
    auto doc = Open(r1, false);
    int message = 0;
    // Lower case matches the stored "OWN", and a match on the document's own record is no
    // conflict; "taken" below fails because another record holds it.
    EXPECT_TRUE(doc->CheckRefId("own", message)); // its own stored ID
    EXPECT_FALSE(doc->CheckRefId("taken", message));
    EXPECT_EQ(message, kMsgRefIdInUse);
    EXPECT_FALSE(doc->CheckRefId("", message));
    EXPECT_EQ(message, kMsgMandatory);
    EXPECT_TRUE(doc->CheckRefId("FRESH", message));
    // CheckRefId does more than test: an accepted text becomes the document's Ref ID.
    EXPECT_EQ(doc->GetRefIdText(), "FRESH");
}

TEST_F(EditorTest, NameBasedIdFollowsAuthorAndYearAndComesBack) {
    const uint32_t rec = Store(RefBuilder().Id("DOE2001").Title("T").Authors({"Doe,J."}).Year(2001));
    auto doc = Open(rec, true, false);
    std::string id;
    ASSERT_TRUE(Type(*doc, kFieldAuthors, "Roe,R.; "));
    EXPECT_TRUE(doc->UpdateAutoRefId(id));
    // Only the change is checked, not the exact new ID; the surname it is based on is checked on
    // the next line.
    EXPECT_NE(id, "DOE2001");
    EXPECT_EQ(doc->CurrentIdBase().surname, "ROE");
    ASSERT_TRUE(Type(*doc, kFieldAuthors, "Doe,J.; "));
    EXPECT_TRUE(doc->UpdateAutoRefId(id));
    // Going back to the first author must give the stored ID again, not a new variant made because
    // "DOE2001" is found in use by this same record.
    EXPECT_EQ(id, "DOE2001");
}

TEST_F(EditorTest, SurnameRules) {
    const uint32_t rec = Store(RefBuilder().Id("X").Title("T").Authors({"!!!,J."}));
    auto doc = Open(rec);
    // An author whose surname has no usable character gives "ANON", while a reference with no
    // author at all gives an empty surname.
    EXPECT_EQ(doc->CurrentIdBase().surname, "ANON");
    const uint32_t none = Store(RefBuilder().Id("Y").Title("T"));
    auto other = Open(none);
    EXPECT_EQ(other->CurrentIdBase().surname, "");
}

TEST_F(EditorTest, DigitIdIsKeptWhenAuthorChanges) {
    const uint32_t rec = Store(RefBuilder().Id("123").Title("T").Authors({"Doe,J."}).Year(2001));
    auto doc = Open(rec, true, false);
    std::string id;
    ASSERT_TRUE(Type(*doc, kFieldAuthors, "Roe,R.; "));
    // The same change of author as in the name-based test, but an ID of digits is not built from
    // the name, so false is answered and the ID stays.
    EXPECT_FALSE(doc->UpdateAutoRefId(id));
    EXPECT_EQ(doc->GetRefIdText(), "123");
}

// ---- deleted elsewhere ----

TEST_F(EditorTest, DeletedReferenceWithEditsCanBeKeptAsNew) {
    const uint32_t rec = Store(RefBuilder().Id("A1").Title("Old"));
    auto doc = Open(rec);
    ASSERT_TRUE(Type(*doc, kFieldTitle, "My edits"));
    TDBMRecNum r(rec);
    ASSERT_EQ(db->DeleteReference(r), 0);
    prompts->ExpectMessageBox("was deleted", IDYES);
    // False keeps the editor open and true lets it close. Yes turns the document into a new
    // reference, so the next save adds a record instead of updating the deleted one.
    EXPECT_FALSE(doc->OnReferenceDeleted()); // the editor stays open
    EXPECT_TRUE(doc->IsNewReference());
    EXPECT_EQ(doc->SaveReference(0), kSaved);
    // The deletion left no records, so the one counted here is the reference saved again from the
    // editor.
    ASSERT_EQ(db->GetRecordCount(), 1u);
    EXPECT_EQ(db->FieldText(0, kFieldTitle), "My edits");
}

TEST_F(EditorTest, DeletedReferenceWithoutEditsClosesQuietly) {
    const uint32_t rec = Store(RefBuilder().Id("A1").Title("Old"));
    auto doc = Open(rec);
    // No message box is announced because there are no edits to lose.
    EXPECT_TRUE(doc->OnReferenceDeleted());
}

} // namespace
