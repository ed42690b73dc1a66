// The document commands on an in-memory document, pressed through the dispatcher, with
// scripted dialogs and a library program that answers at once.
#include "DocumentCommandsFixture.h"

namespace penroost {
namespace {

using test::LibraryServer;
using test::NoteRecord;
using test::Record;
using test::Records;

class InsertCommandsTest : public test::DocumentCommandsTest {};

// A group holds at most 50 records. With 45 present and 10 marked, the question offers the first 5
// and a yes fills the group to 50; 3 into 2 fits and asks nothing. Answering no inserts nothing at
// all, not even the part that would fit.
TEST_F(InsertCommandsTest, MarkedReferencesAreCutToTheRoomLeftInTheGroup) {
    struct Case {
        const char *name;
        size_t selected, group;
        int answer;        // to the cut question; 0: no question
        size_t groupAfter; // records in the group at the caret afterwards
    };
    const Case cases[] = {
        {"60 into nothing, yes", 60, 0, IDYES, 50},
        {"60 into nothing, no", 60, 0, IDNO, 0},
        {"10 into 45, yes", 10, 45, IDYES, 50},
        {"3 into 2", 3, 2, 0, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open(u"Text  end.\r");
        if (c.group) {
            Cite(5, Records(c.group));
            // Two characters past the start of the whole field puts the caret inside it, so the
            // command adds to this group instead of making a new field.
            Caret(GetWholeFieldRange(*object->GetFirstCitation(&WTDocumentImp::IsCitationField)->GetField())->Start() + 2);
        } else {
            Caret(5);
        }
        LibraryServer::selected = Records(c.selected);
        // The group already holds records numbered from 1; the prefix tells the added ones apart
        // from them.
        for (size_t i = 0; i < c.selected; ++i)
            LibraryServer::selected[i].RecNum = u"new" + LibraryServer::selected[i].RecNum;
        if (c.answer)
            prompts->ExpectMessageBox("Would you like to insert just the first " +
                                          std::to_string(50 - c.group) + " citations?",
                                      c.answer);
        Press([] { InsertCitationsCommand(true); });
        const auto groups = Groups(*object);
        // After a no there is neither a field nor a request to format.
        if (c.groupAfter == 0) {
            EXPECT_TRUE(groups.empty());
            EXPECT_EQ(LibraryServer::requests, 0);
        } else {
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_EQ(groups[0].size(), c.groupAfter);
            EXPECT_EQ(groups[0][c.group].RecNum, u"new1"); // the library program's order
        }
        EXPECT_TRUE(prompts->VerifyDone());
        // Reset runs only once for the whole loop. Without this, the second case, which expects no
        // request, would see the one made by the first.
        LibraryServer::requests = 0;
    }
}

// With false there is nobody to ask: 60 marked records are cut to the first 50 without a message,
// so the last one kept is number 50.
TEST_F(InsertCommandsTest, TheAutomationRequestCutsWithoutAsking) {
    Open(u"Text .\r");
    Caret(5);
    LibraryServer::selected = Records(60);
    Press([] { InsertCitationsCommand(false); });
    const auto groups = Groups(*object);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].size(), 50u);
    EXPECT_EQ(groups[0].back().RecNum, u"50");
    // Formatted at once, paused and resumed once.
    EXPECT_EQ(LibraryServer::requests, 1);
    // One field gets one number, however many records it holds.
    EXPECT_EQ(object->GetFirstCitation(&WTDocumentImp::IsCitationField)->GetField()->Result()->Text(), u"[1]");
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
}

// The command gives up after it has paused background work, so the resume still has to come.
TEST_F(InsertCommandsTest, NothingMarkedSaysSo) {
    Open(u"Text .\r");
    prompts->ExpectMessageBox("There are no marked references in the frontmost Vellicor database.", IDOK);
    Press([] { InsertCitationsCommand(true); });
    EXPECT_TRUE(Groups(*object).empty());
    EXPECT_EQ(resumes, 1);
}

// A caret inside a group normally adds to that group. When the first record is a note, the marked
// references go into a field of their own, and the note's field keeps its content.
TEST_F(InsertCommandsTest, AGroupThatStartsWithANoteGetsANewFieldBehindIt) {
    Open(u"Text  end.\r");
    const auto note = Cite(5, {NoteRecord(u"See also")});
    Caret(GetWholeFieldRange(*note)->Start() + 2);
    LibraryServer::selected = {Record(u"Ames", u"2001", u"1")};
    Press([] { InsertCitationsCommand(true); });
    const auto groups = Groups(*object);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0][0].Note, u"See also");
    ASSERT_EQ(groups[1].size(), 1u);
    EXPECT_EQ(groups[1][0].Author, u"Ames");
    auto first = object->GetFirstCitation(&WTDocumentImp::IsCitationField);
    // The new field starts exactly where the first one ends, with no character between them.
    EXPECT_EQ(GetWholeFieldRange(*first->Next()->GetField())->Start(), GetWholeFieldRange(*first->GetField())->End());
}

// The selected words stay and serve as the search text. Tarvinek is 8 characters long: selecting 0
// to 8 leaves no blank before the citation, so one is added, while 0 to 9 already ends in the
// blank. Both cases end with the field at position 9.
TEST_F(InsertCommandsTest, FindPlacesTheCitationBehindTheSelectedWords) {
    struct Case {
        const char *name;
        const char16_t *text;
        int start, end;
        const char16_t *before; // what precedes the citation field
    };
    const Case cases[] = {
        {"a word: one blank added", u"Tarvinek dinosaurs died.\r", 0, 8, u"Tarvinek "},
        {"ends with a blank: none added", u"Tarvinek dinosaurs died.\r", 0, 9, u"Tarvinek "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.text);
        Select(c.start, c.end);
        auto search = std::make_shared<test::ScriptedSearch>();
        std::u16string searched;
        search->run = [&](const std::u16string &text, size_t group, std::vector<WT::Citation> &chosen) {
            searched = text;
            // The selection lies outside any citation, so the dialog is told of an empty group.
            EXPECT_EQ(group, 0u);
            chosen = {Record(u"Tarvinek", u"1998", u"7")};
            return true;
        };
        SetCommandDialogs({search});
        Press(FindCitationsCommand);
        auto field = object->GetFirstCitation(&WTDocumentImp::IsCitationField);
        ASSERT_TRUE(field);
        const int start = GetWholeFieldRange(*field->GetField())->Start();
        EXPECT_EQ(doc->Content()->Text().substr(0, start), c.before);
        // The selection lies wholly before the inserted field, so its positions still name the
        // same words.
        EXPECT_EQ(searched, doc->GetRange(c.start, c.end)->Text());
        EXPECT_NE(doc->Content()->Text().find(u"dinosaurs died."), std::u16string::npos);
    }
}

// The limit of 50 is checked before the dialog, so the user does not search for something that
// cannot be inserted.
TEST_F(InsertCommandsTest, FindIntoAFullGroupRefusesBeforeTheDialog) {
    Open(u"Text .\r");
    const auto full = Cite(5, Records(50));
    Caret(GetWholeFieldRange(*full)->Start() + 2);
    auto search = std::make_shared<test::ScriptedSearch>();
    int runs = 0;
    // Counts the run and answers as cancelled; the comma operator returns the false.
    search->run = [&](const std::u16string &, size_t, std::vector<WT::Citation> &) { return ++runs, false; };
    SetCommandDialogs({search});
    prompts->ExpectMessageBox("limited to 50 citations. No more citations can be inserted", IDOK);
    Press(FindCitationsCommand);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(resumes, 1);

    // A group of 49 opens the dialog with its count.
    Open(u"Text .\r");
    const auto almost = Cite(5, Records(49));
    Caret(GetWholeFieldRange(*almost)->Start() + 2);
    size_t told = 0;
    // The installed dialog is the same shared object, so replacing its function is enough.
    search->run = [&](const std::u16string &, size_t group, std::vector<WT::Citation> &) {
        told = group;
        return false;
    };
    Press(FindCitationsCommand);
    EXPECT_EQ(told, 49u);
}

// A note is not merged into the citation around the caret. It becomes a second field placed
// directly behind the first, and the citation's own record stays untouched.
TEST_F(InsertCommandsTest, ANoteInsideACitationGoesBehindIt) {
    Open(u"Text  end.\r");
    const auto cite = Cite(5, {Record(u"Ames", u"2001", u"1")});
    Caret(GetWholeFieldRange(*cite)->Start() + 3);
    auto note = std::make_shared<test::ScriptedNote>();
    note->run = [](std::u16string &text) {
        text = u"Compare the later survey";
        return true;
    };
    CommandDialogs dialogs;
    dialogs.note = note;
    SetCommandDialogs(dialogs);
    Press(InsertNoteCommand);
    const auto groups = Groups(*object);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0][0].Author, u"Ames");
    EXPECT_EQ(groups[1][0].Note, u"Compare the later survey");
    auto first = object->GetFirstCitation(&WTDocumentImp::IsCitationField);
    EXPECT_EQ(GetWholeFieldRange(*first->Next()->GetField())->Start(), GetWholeFieldRange(*first->GetField())->End());
}

// An abort must still clear the formatting state and resume background work; a state left set
// would show the document as busy after the pass has ended.
TEST_F(InsertCommandsTest, ARequestTheLibraryProgramAbortsLeavesNoBusyMark) {
    Open(u"Text .\r");
    Caret(5);
    LibraryServer::selected = {Record(u"Ames", u"2001", u"1")};
    LibraryServer::abortRequests = true;
    prompts->ExpectMessageBox("", IDOK); // whatever the pass tells of the abort
    Press([] { InsertCitationsCommand(true); });
    EXPECT_EQ(object->GetState().formatting, 0);
    EXPECT_EQ(resumes, 1);
    ASSERT_EQ(Groups(*object).size(), 1u); // the citation stays, unformatted
}

// The check for an open library comes before the pause, so neither counter of the background
// control is needed to leave the command: the program is raised once and the marked reference is
// not inserted.
TEST_F(InsertCommandsTest, ALibraryProgramWithoutALibraryIsBroughtToTheFront) {
    Open(u"Text .\r");
    LibraryServer::libraryOpen = false;
    LibraryServer::selected = {Record(u"Ames", u"2001", u"1")};
    Press([] { InsertCitationsCommand(true); });
    EXPECT_EQ(LibraryServer::raised, 1);
    EXPECT_TRUE(Groups(*object).empty());
    EXPECT_EQ(pauses, 0);
}

} // namespace
} // namespace penroost
