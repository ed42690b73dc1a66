// Editing, excluding, unformatting, removing field codes and exporting the traveling
// library on an in-memory document.
#include "DocxPackage.h"
#include "DeferredRequests.h"
#include "DocumentCommandsFixture.h"
#include "PreferenceKeys.h"

#include <filesystem>

namespace penroost {
namespace {

using test::LibraryServer;
using test::NoteRecord;
using test::Record;
using test::Records;

class EditCommandsTest : public test::DocumentCommandsTest {
protected:
    // Replaces the whole set of dialogs with one that holds only the edit dialog. The function
    // gets the rows by reference: what it leaves in them is what the command writes back when it
    // returns true, and false cancels.
    std::shared_ptr<test::ScriptedEdit> InstallEdit(std::function<bool(std::vector<EditCitationItem> &, int)> run) {
        auto edit = std::make_shared<test::ScriptedEdit>();
        edit->run = std::move(run);
        CommandDialogs dialogs;
        dialogs.editCitations = edit;
        SetCommandDialogs(dialogs);
        return edit;
    }
};

// Rows run in document order, one for each record: Ames is row 0, Baker and Dunn of the second
// field are rows 1 and 2, and Cole is row 3. The caret in the third field therefore selects row 3,
// although that field has index 2.
TEST_F(EditCommandsTest, RowsPreselectTheFieldAtTheCaretAndShowTheirContext) {
    Open(u"First  second  and third words of the sentence .\r");
    // The fields go in from back to front, so that an insertion does not move the positions used
    // after it.
    const auto third = Cite(Find(u"sentence ") + 9, {Record(u"Cole", u"2003", u"3")});
    const auto second = Cite(Find(u"second ") + 7, {Record(u"Baker", u"1999", u"2"), Record(u"Dunn", u"2010", u"4")});
    Cite(6, {Record(u"Ames", u"2001", u"1")});
    Caret(GetWholeFieldRange(*third)->Start() + 2);
    std::vector<EditCitationItem> shown;
    int preselected = -1;
    InstallEdit([&](std::vector<EditCitationItem> &items, int selected) {
        shown = items;
        preselected = selected;
        // Cancelling leaves the document as it is, so the second press below shows the same rows.
        return false;
    });
    Press(EditCitationsCommand);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(preselected, 3); // the third field's first row
    EXPECT_EQ(shown[1].group, 1);
    EXPECT_EQ(shown[2].group, 1); // a field's further records share its group
    EXPECT_EQ(shown[2].field, 1);
    // The citation itself appears as (...) in its context: "First " is 6 characters, the mark 5
    // and " second" 7, which makes the 18 compared here.
    EXPECT_EQ(shown[0].context.substr(0, 18), u"First (...) second"); // the rest of the paragraph follows
    // Five words before, dropped from the front until under 31 characters.
    EXPECT_EQ(shown[3].context, u"third words of the sentence (...).");

    Caret(0); // outside every citation: the first row
    Press(EditCitationsCommand);
    EXPECT_EQ(preselected, 0);
}

// A group in the dialog is not the same as a field. The first field holds a note and a citation,
// which are shown as groups 0 and 1 but both carry field 0; Baker follows as a third group from
// field 1. Writing back by group number would put Ames into Baker's field.
TEST_F(EditCommandsTest, AMixedNoteGroupIsWrittenBackByItsField) {
    Open(u"One  two .\r");
    Cite(Find(u"two ") + 4, {Record(u"Baker", u"1999", u"2")});
    Cite(4, {NoteRecord(u"See"), Record(u"Ames", u"2001", u"1")});
    object->DisableInstantFormatting(); // no format pass: the fields keep what the edit wrote
    const auto before = Groups(*object);
    const std::u16string text = doc->Content()->Text();

    // Shown as three groups over two fields; returned unchanged, nothing is rewritten.
    InstallEdit([&](std::vector<EditCitationItem> &items, int) {
        EXPECT_EQ(items.size(), 3u);
        EXPECT_EQ(items[1].group, 1);
        EXPECT_EQ(items[1].field, 0);
        return true;
    });
    // Counts from zero, so that any request seen below comes from the edit.
    LibraryServer::requests = 0;
    Press(EditCitationsCommand);
    EXPECT_EQ(Groups(*object), before);
    EXPECT_EQ(doc->Content()->Text(), text);
    EXPECT_EQ(LibraryServer::requests, 0);

    // Removing the mixed field's citation keeps its note and leaves the other field alone.
    InstallEdit([&](std::vector<EditCitationItem> &items, int) {
        // Row 1 is Ames. The note in row 0 still belongs to field 0, so that field is rewritten
        // with the note alone instead of being deleted.
        items.erase(items.begin() + 1);
        return true;
    });
    Press(EditCitationsCommand);
    const auto after = Groups(*object);
    ASSERT_EQ(after.size(), 2u);
    ASSERT_EQ(after[0].size(), 1u);
    EXPECT_EQ(after[0][0].Note, u"See");
    EXPECT_EQ(after[1], before[1]);
}

// A field whose rows are all gone is deleted, not left behind empty. Erasing rows 0 and 1 takes
// both records of the first field, and the remaining row still belongs to Baker's field.
TEST_F(EditCommandsTest, RemovingEveryRowOfAFieldDeletesIt) {
    Open(u"One  two  three.\r");
    Cite(Find(u"two ") + 4, {Record(u"Baker", u"1999", u"2")});
    Cite(4, {Record(u"Ames", u"2001", u"1"), Record(u"Cole", u"2003", u"3")});
    InstallEdit([](std::vector<EditCitationItem> &items, int) {
        items.erase(items.begin(), items.begin() + 2);
        return true;
    });
    Press(EditCitationsCommand);
    const auto groups = Groups(*object);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0][0].Author, u"Baker");
}

TEST_F(EditCommandsTest, NoCitationsSaySo) {
    Open(u"Plain text.\r");
    // Opening the dialog at all fails the test: the message has to come first.
    InstallEdit([](std::vector<EditCitationItem> &, int) { return ADD_FAILURE(), false; });
    prompts->ExpectMessageBox("does not contain any editable citations", IDOK);
    Press(EditCitationsCommand);
    EXPECT_EQ(resumes, 1);
}

// A changed record arrives as a list of strings: the old values first, then the new ones in the
// same order. Six strings carry author, year and identifier for each side, four only author and
// year. A citation is rewritten only when the identifier matches too, because two records can
// share author and year.
TEST_F(EditCommandsTest, AChangedRecordRewritesItsCitationsInEveryOpenDocument) {
    InstallDocumentCommands();
    Open(u"Other .\r");
    WT::Citation old = Record(u"Ames", u"2001", u"1");
    old.IDText = u"Tides";
    Cite(6, {old});
    // Open replaces the object member, so the first document is kept here for the check at the
    // end.
    auto other = object;
    Open(u"Active  and .\r");
    Cite(Find(u"and ") + 4, {Record(u"Baker", u"1999", u"2")});
    Cite(7, {old, Record(u"Ames", u"2001", u"9")}); // same author and year, another identifier
    doc->Activate();
    // The queued notification runs from the message loop and not through Press, so the server it
    // uses has to be named separately.
    SetCurrentServerFactory(&test::NewLibraryServer);

    // The sibling program's four values carry no identifier: nothing changes.
    QueueNotifyChangedRecord({u"Ames", u"2001", u"Amis", u"2002"}, 0);
    // Queueing alone does nothing yet; the handler runs when the loop is turned.
    RunLoop();
    EXPECT_EQ(Groups(*object)[0][0].Author, u"Ames");
    EXPECT_EQ(LibraryServer::requests, 0);

    // The values match the first record of the first field, Ames with Tides. The second record of
    // that field has the same author and year but no such identifier, and so stays.
    QueueNotifyChangedRecord({u"Ames", u"2001", u"Tides", u"Amis", u"2002", u"Tides 2"}, 1);
    RunLoop();
    const auto groups = Groups(*object);
    EXPECT_EQ(groups[0][0].Author, u"Amis");
    EXPECT_EQ(groups[0][0].Year, u"2002");
    EXPECT_EQ(groups[0][0].IDText, u"Tides 2");
    EXPECT_EQ(groups[0][1].Author, u"Ames"); // its identifier differs
    EXPECT_EQ(groups[1][0].Author, u"Baker");
    EXPECT_EQ(Groups(*other)[0][0].Author, u"Amis");
    EXPECT_EQ(LibraryServer::requests, 1); // only the active document is formatted again
    // Takes away the handler put in by InstallDocumentCommands, so that it does not outlive this
    // test.
    SetChangedRecordHandler({});
}

// The second argument chooses the year instead of the author. The two exclusions replace each
// other: asking for the year while the author is excluded turns the author back on. Each change
// formats the document once.
TEST_F(EditCommandsTest, ExcludeAuthorTogglesASingleCitationOnly) {
    Open(u"One  two .\r");
    const auto pair = Cite(Find(u"two ") + 4, {Record(u"Baker", u"1999", u"2"), Record(u"Cole", u"2003", u"3")});
    const auto single = Cite(4, {Record(u"Ames", u"2001", u"1")});
    Caret(GetWholeFieldRange(*single)->Start() + 2);
    Press([] { ToggleExcludeCommand(true, false); });
    auto groups = Groups(*object);
    EXPECT_EQ(groups[0][0].ExcludeAuth, 1);
    EXPECT_EQ(groups[0][0].ExcludeYear, 0);
    EXPECT_EQ(LibraryServer::requests, 1);
    Press([] { ToggleExcludeCommand(true, true); });
    // Groups returns copies, so the list is read again after the second toggle.
    groups = Groups(*object);
    EXPECT_EQ(groups[0][0].ExcludeAuth, 0);
    EXPECT_EQ(groups[0][0].ExcludeYear, 1);

    // With two records in the field the command could not tell which one is meant, so it changes
    // nothing and sends no request.
    auto second = object->GetFirstCitation(&WTDocumentImp::IsCitationField)->Next();
    Caret(GetWholeFieldRange(*second->GetField())->Start() + 2);
    const auto before = Groups(*object);
    LibraryServer::requests = 0;
    Press([] { ToggleExcludeCommand(true, false); });
    EXPECT_EQ(Groups(*object), before);
    EXPECT_EQ(LibraryServer::requests, 0);
}

// A caret without a selection stands for the whole document, even outside any citation. Citations
// turn back into temporary text, the reference list goes with its paragraphs, and instant
// formatting is switched off.
TEST_F(EditCommandsTest, UnformatAtACaretRemovesTheBibliographyAndItsEmptyParagraphs) {
    Open(u"One  two .\r");
    Cite(Find(u"two ") + 4, {Record(u"Baker", u"1999", u"2")});
    Cite(4, {Record(u"Ames", u"2001", u"1")});
    Press(FormatBibliographyCommand);
    ASSERT_TRUE(object->HasReferenceList());
    Caret(0);
    Press(UnformatCitationsCommand);
    EXPECT_TRUE(Groups(*object).empty());
    EXPECT_FALSE(object->HasReferenceList());
    const std::u16string text = doc->Content()->Text();
    // This is the entry as the list shows it. The name alone must still be found, which is why the
    // next check looks for less text.
    EXPECT_EQ(text.find(u"Ames. 2001."), std::u16string::npos);
    EXPECT_NE(text.find(u"Ames"), std::u16string::npos); // the temporary citation
    EXPECT_EQ(text.find(u"\r\r\r"), std::u16string::npos);
    EXPECT_EQ(text.find(wordproc::kFieldBegin), std::u16string::npos);
    EXPECT_FALSE(object->IsInstantFormattingEnabled());
}

// Only fields inside the selection are turned back. Because Baker's citation remains, the
// bibliography is still needed and stays.
TEST_F(EditCommandsTest, UnformatOfASelectionLeavesTheRestAndTheBibliography) {
    Open(u"One  two .\r");
    Cite(Find(u"two ") + 4, {Record(u"Baker", u"1999", u"2")});
    const auto first = Cite(4, {Record(u"Ames", u"2001", u"1")});
    Press(FormatBibliographyCommand);
    // Formatting changes the length of the field, so its end is looked up after the press and not
    // taken from the insertion.
    const auto whole = GetWholeFieldRange(*object->GetFirstCitation(&WTDocumentImp::IsCitationField)->GetField());
    Select(0, whole->End());
    Press(UnformatCitationsCommand);
    const auto groups = Groups(*object);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0][0].Author, u"Baker");
    EXPECT_TRUE(object->HasReferenceList());
}

class RemoveFieldCodesTest : public test::DocumentCommandsTest {
protected:
    void SetUp() override {
        DocumentCommandsTest::SetUp();
        // The process number keeps test programs that run at the same time from writing to one
        // another's file.
        file = std::filesystem::temp_directory_path() / ("rfc-" + std::to_string(::getpid()) + ".docx");
    }
    void TearDown() override {
        // Tests that never save have no such file; remove then returns false without throwing.
        std::filesystem::remove(file);
        DocumentCommandsTest::TearDown();
    }
    // A formatted document saved to a file and opened again.
    void OpenFormattedFile() {
        Open(u"One  two .\r");
        Cite(Find(u"two ") + 4, {Record(u"Baker", u"1999", u"2")});
        Cite(4, {Record(u"Ames", u"2001", u"1")});
        Press(FormatBibliographyCommand);
        doc->SaveAs(file.string());
        doc->Close();
        doc = app->GetDocuments()->Open(file.string());
        object = std::make_shared<WTDocumentImp>(app, doc);
    }
    // Wraps whichever document is active at the moment of the call, so after the command it
    // reaches the new copy, while object stays on the source.
    std::shared_ptr<WTDocumentImp> Active() { return std::make_shared<WTDocumentImp>(app, app->ActiveDocument()); }
    std::filesystem::path file;
};

// Answering no to saving does not drop the edits: the copy is made from the document as it stands
// in memory, not from its file. The source keeps its two fields and its unsaved state, and the
// copy becomes active, is unsaved itself, and has plain text where the fields were.
TEST_F(RemoveFieldCodesTest, TheCopyHoldsUnsavedEditsAndTheSourceStaysAsItWas) {
    OpenFormattedFile();
    doc->Content()->InsertAfter(u"Added after saving.\r");
    // Taken after the edit, so the comparison below covers the added sentence too.
    const std::u16string source = doc->Content()->Text();
    // The two questions are expected in this order: first about the unsaved changes, then about
    // making the copy.
    prompts->ExpectMessageBox("has changes that are not saved", IDNO)
        .ExpectMessageBox("create a new copy of your Word document and remove all special Vellicor markers", IDOK);
    Press(RemoveFieldCodesCommand);

    EXPECT_EQ(doc->Content()->Text(), source);
    EXPECT_EQ(Groups(*object).size(), 2u);
    EXPECT_FALSE(doc->Saved());
    auto copy = Active();
    ASSERT_NE(copy->GetWordDocument(), doc);
    const std::u16string copied = copy->GetWordDocument()->Content()->Text();
    EXPECT_EQ(copied.find(wordproc::kFieldBegin), std::u16string::npos);
    EXPECT_NE(copied.find(u"Added after saving."), std::u16string::npos);
    EXPECT_NE(copied.find(u"Ames. 2001."), std::u16string::npos);
    EXPECT_NE(copied.find(u"[1]"), std::u16string::npos);
    EXPECT_FALSE(copy->GetWordDocument()->Saved());
}

// Cancel at the first question neither saves nor copies. Yes saves at once, before the second
// question, so cancelling there leaves a saved document that still has both fields, and no copy
// takes its place as the active one.
TEST_F(RemoveFieldCodesTest, AnsweringYesSavesFirstAndCancelChangesNothing) {
    OpenFormattedFile();
    doc->Content()->InsertAfter(u"Later.\r");
    prompts->ExpectMessageBox("has changes that are not saved", IDCANCEL);
    Press(RemoveFieldCodesCommand);
    EXPECT_EQ(app->ActiveDocument(), doc);
    EXPECT_FALSE(doc->Saved());

    prompts->ExpectMessageBox("has changes that are not saved", IDYES)
        .ExpectMessageBox("Vellicor markers", IDCANCEL);
    Press(RemoveFieldCodesCommand);
    EXPECT_TRUE(doc->Saved());
    EXPECT_EQ(app->ActiveDocument(), doc);
    EXPECT_EQ(Groups(*object).size(), 2u);
}

// Without a file there is no copy to make: after Continue the document itself loses its field
// codes, and the count of open documents stays at 1. The formatted text of the bibliography
// remains.
TEST_F(RemoveFieldCodesTest, ANeverSavedDocumentIsStrippedInPlaceOnContinue) {
    Open(u"One .\r");
    Cite(4, {Record(u"Ames", u"2001", u"1")});
    Press(FormatBibliographyCommand);
    auto unsaved = std::make_shared<test::ScriptedUnsaved>();
    unsaved->choice = UnsavedChoice::Continue;
    CommandDialogs dialogs;
    dialogs.removeFieldCodes = unsaved;
    SetCommandDialogs(dialogs);
    Press(RemoveFieldCodesCommand);
    EXPECT_EQ(unsaved->asked, 1);
    EXPECT_EQ(app->GetDocuments()->Count(), 1);
    EXPECT_EQ(doc->Content()->Text().find(wordproc::kFieldBegin), std::u16string::npos);
    EXPECT_NE(doc->Content()->Text().find(u"Ames. 2001."), std::u16string::npos);
}

// A master document is stripped in place once the user continues past the warning; cancel
// leaves it as it was. No copy is made either way.
TEST_F(RemoveFieldCodesTest, AMasterDocumentIsStrippedInPlaceOnlyOnContinue) {
    OpenFormattedFile();
    // The file is changed on disk and opened again, because the subdocument link is added to the
    // package directly.
    doc->Close();
    wordproc::DocxPackage pkg;
    std::string error;
    ASSERT_TRUE(pkg.Read(file.string(), error)) << error;
    std::string rels = pkg.Part("word/_rels/document.xml.rels").value_or("");
    // Inserting at npos would throw std::out_of_range, so a missing end tag stops the test here.
    ASSERT_NE(rels.rfind("</Relationships>"), std::string::npos);
    // The new relationship has to stand inside the root element, hence directly before its end
    // tag. It is what makes the reopened document count as a master document.
    rels.insert(rels.rfind("</Relationships>"),
                "<Relationship Id=\"rIdSub1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/subDocument\" Target=\"file:///tmp/chapter1.docx\" TargetMode=\"External\"/>");
    wordproc::WritePackage(file.string(), &pkg, {{"word/_rels/document.xml.rels", rels}});
    doc = app->GetDocuments()->Open(file.string());
    object = std::make_shared<WTDocumentImp>(app, doc);
    ASSERT_TRUE(doc->IsMasterDocument());

    auto dialogs = std::make_shared<test::ScriptedUnsaved>();
    CommandDialogs set;
    set.removeFieldCodes = dialogs;
    SetCommandDialogs(set);
    // The scripted answer is still false, so this press stands for cancel and both fields stay.
    Press(RemoveFieldCodesCommand);
    EXPECT_EQ(dialogs->masterAsked, 1);
    EXPECT_EQ(Groups(*object).size(), 2u);

    // The commands hold the same dialog object, so the changed answer applies to the next press.
    dialogs->continueMaster = true;
    Press(RemoveFieldCodesCommand);
    EXPECT_EQ(dialogs->masterAsked, 2);
    // A master document gets its own warning and never reaches the question for unsaved documents.
    EXPECT_EQ(dialogs->asked, 0);
    EXPECT_EQ(app->GetDocuments()->Count(), 1);
    EXPECT_EQ(doc->Content()->Text().find(wordproc::kFieldBegin), std::u16string::npos);
    EXPECT_NE(doc->Content()->Text().find(u"Ames. 2001."), std::u16string::npos);
}

// A page number field is a field too, but not one of the add-in's. It must not count as something
// to remove, and it is still there afterwards.
TEST_F(RemoveFieldCodesTest, ADocumentWithoutAddinFieldsSaysSo) {
    Open(u"Plain.\r");
    doc->GetFields()->Add(*doc->GetRange(0, 0), wordproc::wdFieldPage);
    prompts->ExpectMessageBox("There are no Vellicor field codes in this document.", IDOK);
    Press(RemoveFieldCodesCommand);
    EXPECT_EQ(doc->GetFields()->Count(), 1);
}

class TransferCommandsTest : public test::DocumentCommandsTest {};

// Only records that carry their data in MDL can travel. Of the two cited, Ames has it and Baker
// does not, so one record is sent. With no such record the command stops at the message, before
// any dialog.
TEST_F(TransferCommandsTest, ExportSendsTheRecordsThatCarryTheirData) {
    Open(u"One .\r");
    prompts->ExpectMessageBox("does not contain a traveling library.\n\nEither it was not formatted with Vellicor 10",
                              IDOK);
    Press(ExportTravelingLibraryCommand);

    WT::Citation withData = Record(u"Ames", u"2001", u"1");
    withData.MDL = u"<MDL><Cite/></MDL>";
    Cite(4, {withData, Record(u"Baker", u"1999", u"2")});
    auto dialog = test::UseExportDialog(1, u"/home/u/Thesis.vld");
    prompts->ExpectMessageBox("Export complete.", IDOK);
    Press(ExportTravelingLibraryCommand);
    // The dialog ran once; its target and path then reach the server unchanged, as the checks
    // below show.
    EXPECT_EQ(dialog->modes, (std::vector<int>{1}));
    ASSERT_EQ(LibraryServer::exported.size(), 1u);
    EXPECT_EQ(LibraryServer::exported[0].Author, u"Ames");
    EXPECT_EQ(LibraryServer::exportTarget, 1);
    EXPECT_EQ(LibraryServer::exportPath, u"/home/u/Thesis.vld");

    // The dialog is still installed and answers OK again, so only the server's result differs, and
    // it alone decides between the two messages.
    LibraryServer::exportSucceeds = false;
    prompts->ExpectMessageBox("The export has failed.", IDOK);
    Press(ExportTravelingLibraryCommand);
}

// At most 10 records are handed over for editing, so 12 in the field give 10, and the library
// program is brought to the front. A note has no library record behind it, and a field with
// nothing else ends in the message.
TEST_F(TransferCommandsTest, LibraryProgramCommands) {
    Open(u"One  two.\r");
    const auto many = Cite(4, Records(12));
    Caret(GetWholeFieldRange(*many)->Start() + 2);
    Press(EditLibraryReferencesCommand);
    EXPECT_EQ(LibraryServer::edited.size(), 10u);
    EXPECT_EQ(LibraryServer::raised, 1);

    Open(u"One  two.\r");
    const auto note = Cite(4, {NoteRecord(u"Only a note")});
    Caret(GetWholeFieldRange(*note)->Start() + 2);
    prompts->ExpectMessageBox("does not contain any editable library references", IDOK);
    Press(EditLibraryReferencesCommand);

    // Both commands go through the server's Help and differ only in the topic.
    Press(ShowLibraryHelp);
    Press(ShowPromo);
    EXPECT_EQ(LibraryServer::helpTopics, (std::vector<int>{6060, 6061}));
}

// A temporary citation the caret stands in, or one the selection covers, is resolved into
// records and shown for editing; one elsewhere in the paragraph is not.
TEST_F(TransferCommandsTest, EditLibraryReferencesResolvesTemporaryCitationsAtTheSelection) {
    struct Case {
        const char *what;
        std::u16string caretAfter; // the caret goes behind this text; empty: select all
        std::vector<std::u16string> authors;
    } cases[] = {
        {"caret inside the group", u"{Marwick", {u"Marwick", u"Ames"}},
        {"caret outside", u"Text", {}},
        {"selection over both", u"", {u"Marwick", u"Ames", u"Brook"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Open(u"Text {Marwick, 2019; Ames, 2001} and {Brook, 1999}.\r");
        // A case that ends in the message sends no records, so the list of the case before would
        // still be there to compare.
        LibraryServer::edited.clear();
        // The first full stop is the one that ends the sentence, so the selection covers both
        // groups. For a caret, "{Marwick" starts at 5 and is 8 long, which gives 13, inside the
        // braces; "Text" gives 4, just before them. A caret inside a group resolves the whole
        // group, so Ames comes along with Marwick.
        if (c.caretAfter.empty())
            Select(0, Find(u"."));
        else
            Caret(Find(c.caretAfter) + static_cast<int>(c.caretAfter.size()));
        if (c.authors.empty())
            prompts->ExpectMessageBox("does not contain any editable library references", IDOK);
        Press(EditLibraryReferencesCommand);
        std::vector<std::u16string> authors;
        for (const WT::Citation &r : LibraryServer::edited)
            authors.push_back(r.Author);
        EXPECT_EQ(authors, c.authors);
    }
}

} // namespace
} // namespace penroost

namespace penroost {
namespace {

// The library program started with the word processor: only when the preferences ask, and a
// program that cannot be started is told without failing the start.
class StartingServer : public test::FakeServerBase {
public:
    void Connect() override {
        // Counted before the throw, so a failed attempt shows as one connection tried.
        ++connects;
        if (fail)
            throw vlcom::CComError(vlcom::E_FAIL, "The program cannot be started.");
    }
    static inline int connects = 0;
    static inline bool fail = false;
};

WT::IServer *NewStartingServer() {
    return test::NewServer<StartingServer>();
}

class AutoStartTest : public CommandsTest {};

// With the preference off the program is not touched at all. With it on there is one attempt, and
// its failure comes out as a message with the error's own text while the exception stays inside
// the call, since starting the word processor must go on.
TEST_F(AutoStartTest, TheProgramStartsWithTheWordProcessorWhenAsked) {
    struct Case {
        bool autoStart, fail;
        int connects;
        const char *told;
    } cases[] = {
        {false, false, 0, nullptr},
        {true, false, 1, nullptr},
        {true, true, 1, "The program cannot be started."},
    };
    SetCurrentServerFactory(&NewStartingServer);
    for (const Case &c : cases) {
        // Gives each case its own number in a failure report: 0, 2 and 3.
        SCOPED_TRACE(c.autoStart * 2 + c.fail);
        // The counter and the switch are statics, so each case sets them anew.
        StartingServer::connects = 0;
        StartingServer::fail = c.fail;
        AddinPreferences().AutoStart.SetValue(c.autoStart);
        if (c.told)
            prompts->ExpectMessageBox(c.told, IDOK);
        EXPECT_NO_THROW(AutoStartLibraryProgram());
        EXPECT_EQ(StartingServer::connects, c.connects);
    }
    // The factory is set outside the fixture and would stay in force for later tests.
    SetCurrentServerFactory(nullptr);
}

} // namespace
} // namespace penroost
