// The rules for where a command may insert, and the citation found at the insertion point.
#include "CommandPrologue.h"
#include "DocumentCommandsFixture.h"

namespace penroost {
namespace {

using test::LibraryServer;
using test::Record;

class InsertionPointTest : public test::DocumentCommandsTest {};


TEST_F(InsertionPointTest, RefusesOtherFieldsTheBibliographyAndCitationsWhenAsked) {
    // The doubled spaces leave a gap for each field. Offset 5 falls between the two spaces after
    // "Page".
    Open(u"Page  here. Cited  end.\r");
    auto page = doc->GetFields()->Add(*doc->GetRange(5, 5), wordproc::wdFieldPage);
    const auto pageWhole = GetWholeFieldRange(*page);
    // Found only after the page field is in, because that field shifts the text behind it. The
    // fields and the footnote are added from front to back, so a later insertion does not move an
    // earlier position.
    const int cited = Find(u"Cited ") + 6;
    const auto citeWhole = GetWholeFieldRange(*Cite(cited, {Record(u"Ames", u"2001", u"1")}));
    auto note = doc->Footnotes()->Add(*doc->GetRange(Find(u"end"), Find(u"end")), u"A footnote.");

    struct Case {
        const char *name;
        std::function<void()> place;
        CitationAtPoint mode;
        const char *message; // null: accepted
    };
    // The edges of a field count as outside it: a caret at its Start or End is accepted, while one
    // two characters in is refused, and so is a selection that covers the field. The mode matters
    // only for citations, as the same caret inside one passes with Allowed and stops with Refused.
    const Case cases[] = {
        {"inside the page number", [&] { Caret(pageWhole->Start() + 2); }, CitationAtPoint::Allowed,
         "outside of any other field"},
        {"directly after the page number", [&] { Caret(pageWhole->End()); }, CitationAtPoint::Allowed, nullptr},
        {"directly before the page number", [&] { Caret(pageWhole->Start()); }, CitationAtPoint::Allowed, nullptr},
        {"a selection over the page number", [&] { Select(0, pageWhole->End()); }, CitationAtPoint::Allowed,
         "outside of any other field"},
        {"inside a citation, allowed", [&] { Caret(citeWhole->Start() + 3); }, CitationAtPoint::Allowed, nullptr},
        {"inside a citation, refused", [&] { Caret(citeWhole->Start() + 3); }, CitationAtPoint::Refused,
         "outside of any in-text citations"},
        {"in a footnote", [&] { note->GetRange()->Select(); }, CitationAtPoint::Refused, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.place();
        if (c.message)
            prompts->ExpectMessageBox(c.message, IDOK);
        bool stopped = false;
        // A refusal has two parts, a message box and a UserCancelled exception that ends the
        // command. An accepted place must show neither.
        try {
            CheckInsertionPoint(*object, c.mode);
        } catch (const UserCancelled &) {
            stopped = true;
        }
        EXPECT_EQ(stopped, c.message != nullptr);
        // Checked inside the loop, so that a message left over from one case is reported under
        // that case's name.
        EXPECT_TRUE(prompts->VerifyDone());
    }
}

TEST_F(InsertionPointTest, RefusesTheBibliography) {
    Open(u"Text .\r");
    Cite(5, {Record(u"Ames", u"2001", u"1")});
    Press(FormatBibliographyCommand);
    ASSERT_TRUE(object->HasReferenceList());
    const auto list = object->GetReferenceList()->GetField()->Result();
    // One character into the result is strictly inside the list. The mode is Allowed, which shows
    // that permission to stand in a citation does not extend to the bibliography.
    Caret(list->Start() + 1);
    prompts->ExpectMessageBox("outside of the reference list", IDOK);
    EXPECT_THROW(CheckInsertionPoint(*object, CitationAtPoint::Allowed), UserCancelled);
}

TEST_F(InsertionPointTest, FormatBibliographyOffersEveryTemporaryCitation) {
    Open(u"Tides shape the coast {Ames, 2001}.\r");
    object->DisableInstantFormatting(); // the scan of temporary citations is off for the document
    // Running the command by hand still looks up the text in braces: one citation is resolved, and
    // it becomes one group with a reference list.
    Press(FormatBibliographyCommand);
    EXPECT_EQ(LibraryServer::resolved.size(), 1u);
    ASSERT_EQ(Groups(*object).size(), 1u);
    EXPECT_EQ(Groups(*object)[0][0].Author, u"Ames");
    EXPECT_TRUE(object->HasReferenceList());
}

TEST_F(InsertionPointTest, TheCitationAtTheInsertionPointMustHoldTheSelection) {
    Open(u"One  two  three.\r");
    // The later citation goes in first, so offset 4 is still right for the earlier one. The whole
    // ranges are taken once both fields are in place.
    const auto second = Cite(Find(u"two ") + 4, {Record(u"Baker", u"1999", u"2"), Record(u"Cole", u"2003", u"3")});
    const auto first = Cite(4, {Record(u"Ames", u"2001", u"1")});
    const auto firstWhole = GetWholeFieldRange(*first);
    const auto secondWhole = GetWholeFieldRange(*second);

    Caret(firstWhole->End()); // touching its end only
    EXPECT_FALSE(GetCitationAtInsertionPoint(*object));
    EXPECT_EQ(CountCitationsAtInsertionPoint(*object), 0u);

    const auto result = second->Result();
    // Two selected characters within the result are enough to find the field. The match is made by
    // where its code starts, and the count is 2 because this one field holds Baker and Cole.
    Select(result->Start(), result->Start() + 2); // part of its result
    auto found = GetCitationAtInsertionPoint(*object);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetField()->Code()->Start(), second->Code()->Start());
    EXPECT_EQ(CountCitationsAtInsertionPoint(*object), 2u);
    EXPECT_TRUE(GetSingleCitationAtInsertionPoint(*object));

    // With two fields selected there is no single citation to return, but collecting still works
    // and follows the document: Ames from the first field, then Baker and Cole from the second.
    Select(firstWhole->Start(), secondWhole->End()); // over both fields
    EXPECT_FALSE(GetSingleCitationAtInsertionPoint(*object));
    std::vector<WT::Citation> all;
    CollectCitationsAtInsertionPoint(*object, all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Author, u"Ames");
    EXPECT_EQ(all[2].Author, u"Cole");

    Caret(firstWhole->Start() + 3);
    // The call also moves the user's selection: both the returned range and the selection end up
    // just behind the field, so new text cannot land inside it.
    const auto behind = GetInsertionRangeAfterCitation(*object);
    EXPECT_EQ(behind->Start(), firstWhole->End());
    EXPECT_EQ(object->GetSelection()->Start(), firstWhole->End());
}

TEST_F(InsertionPointTest, SearchTextOfTheSelection) {
    Open(u"Alpha\tbeta\rGamma delta\r" + std::u16string(300, u'x') + u"\r");
    struct Case {
        int start, end;
        const char16_t *text;
    };
    // The first paragraph takes offsets 0 to 10 with its mark at 10, the second 11 to 22, so the
    // run of x starts at 23. A selection of 0 to 17 crosses the first mark and gives nothing. The
    // tab becomes a space and the closing mark is dropped. 255 characters is the longest selection
    // still used; 256 gives an empty text, not a shortened one.
    const Case cases[] = {
        {0, 0, u""},               // an insertion point
        {0, 11, u"Alpha beta"},    // one line with a tab, ending with its paragraph mark
        {0, 17, u""},              // two paragraphs
        {23, 23 + 256, u""},       // 256 characters
        {23, 23 + 255, nullptr},   // 255 characters: the text as it is
    };
    for (const Case &c : cases) {
        // Start and end are packed into one number for the trace: 23 to 278 shows as 23278.
        SCOPED_TRACE(c.start * 1000 + c.end);
        Select(c.start, c.end);
        const std::u16string expected = c.text ? std::u16string(c.text) : std::u16string(255, u'x');
        EXPECT_EQ(GetSelectionSearchText(*object->GetSelection()), expected);
    }
}

TEST_F(InsertionPointTest, NoDocumentWindowStopsEveryDocumentCommand) {
    // No document is opened in this test, so each command meets the missing window first.
    const std::pair<const char *, CommandAction> commands[] = {
        {"insert", [] { InsertCitationsCommand(true); }},
        {"find", FindCitationsCommand},
        {"note", InsertNoteCommand},
        {"edit", EditCitationsCommand},
        {"exclude", [] { ToggleExcludeCommand(true, false); }},
        {"unformat", UnformatCitationsCommand},
        {"remove field codes", RemoveFieldCodesCommand},
        {"export", ExportTravelingLibraryCommand},
        {"edit references", EditLibraryReferencesCommand},
    };
    for (const auto &[name, action] : commands) {
        SCOPED_TRACE(name);
        prompts->ExpectMessageBox("a document window is not active", IDOK);
        Press(action);
        EXPECT_TRUE(prompts->VerifyDone());
    }
    // Both counters stay at zero over the whole list: the commands stop before a request goes to
    // the library server.
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(LibraryServer::requests, 0);
}

} // namespace
} // namespace penroost
