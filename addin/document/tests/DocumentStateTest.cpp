// Document variables and the settings kept in them, the document cache and its state, the
// conversion question, and the command entry the host answers.
#include "DocumentCache.h"
#include "DocumentHostFixture.h"
#include "DocumentXml.h"
#include "VlCodePage.h"
#include "WordFieldHosts.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

using namespace wordproc;

// Covers what a document object stores in document variables, what the cache holds for open
// documents, and the command entry. Settings are written through one object and read through a new
// one, so the values must come from the variables, whose names follow the active application.
// DocumentCache hands out the same object for a document while it is open, with its state
// attached, and reports the id of each document it drops. The active application, the conversion
// prompt and the command entry are shared settings, so tests that install a prompt or an entry
// clear it before they end.
TEST_P(DocumentHostTest, VariablesAreFoundInTheirExactCaseOnly) {
    auto doc = NewDocument(u"Text");
    doc->GetVariables()->Add(u"TOLVEX.Layout", u"stored");
    doc = Reopen(doc);
    auto obj = Object(doc);
    struct Case {
        std::u16string name;
        bool exists;
        std::u16string value;
    };
    // The one stored name is asked for as it is, in two other casings, and with its last letter
    // missing, so neither a loose comparison nor a prefix match would pass.
    const Case cases[] = {
        {u"TOLVEX.Layout", true, u"stored"},
        {u"tolvex.layout", false, u""},
        {u"TOLVEX.LAYOUT", false, u""},
        {u"TOLVEX.Layou", false, u""},
    };
    for (const Case &c : cases) {
        // A missing variable still gives an object. It says it does not exist and reads as empty
        // text, so callers can use it without a null check.
        auto v = obj->GetVariable(c.name);
        EXPECT_EQ(v->Exists(), c.exists) << vl::os::WideToUtf8(c.name);
        EXPECT_EQ(v->GetValue(), c.value) << vl::os::WideToUtf8(c.name);
    }
    // Setting an existing variable changes its value; a missing one is added.
    obj->GetVariable(u"TOLVEX.Layout")->SetValue(u"changed");
    // This name differs from the stored one in case alone, so it is added as a second variable and
    // the count below becomes 2.
    obj->GetVariable(u"TOLVEX.LAYOUT")->SetValue(u"other");
    doc = Reopen(doc);
    auto vars = doc->GetVariables();
    EXPECT_EQ(vars->Count(), 2);
    EXPECT_EQ(vars->Item(u"TOLVEX.Layout")->Value(), u"changed");
    EXPECT_EQ(vars->Item(u"TOLVEX.LAYOUT")->Value(), u"other");
    obj = Object(doc);
    obj->GetVariable(u"TOLVEX.LAYOUT")->Delete();
    EXPECT_FALSE(obj->GetVariable(u"TOLVEX.LAYOUT")->Exists());
    // Reading a missing variable is quiet, but deleting one throws.
    EXPECT_THROW(obj->GetVariable(u"TOLVEX.LAYOUT")->Delete(), WordError);
}

TEST_P(DocumentHostTest, SettingsTravelInTheFamilysVariables) {
    // The same three settings are kept under names with a different prefix for each application.
    struct Case {
        int32_t app;
        std::u16string layout, instant, libraries;
    };
    const Case cases[] = {
        {kThisProduct, u"TOLVEX.Layout", u"TOLVEX.InstantFormat", u"TOLVEX.Libraries"},
        {kSiblingDesktop, u"QV.Layout", u"QV.InstantFormat", u"QV.Libraries"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.app);
        SetActiveApplication(c.app);
        auto doc = NewDocument(u"Text");
        {
            auto obj = Object(doc);
            WT::LayoutSpec layout;
            layout.StartingRefnum = 5;
            layout.ReflistTitle = CStyledString(u"Works cited");
            obj->SetLayoutSpec(layout);
            obj->SetInstantFormatSpec({1, 0, 1});
            obj->SetLibrariesUsed({u"Thesis.vlb", u"Shared"});
        }
        doc = Reopen(doc);
        auto vars = doc->GetVariables();
        // Each of the three setters writes one variable, and nothing else may be added to the
        // document.
        EXPECT_EQ(vars->Count(), 3);
        for (const auto &name : {c.layout, c.instant, c.libraries})
            EXPECT_NO_THROW(vars->Item(name)) << vl::os::WideToUtf8(name);
        auto obj = Object(doc);
        EXPECT_EQ(obj->GetLayoutSpec().StartingRefnum, 5);
        EXPECT_EQ(obj->GetInstantFormatSpec(), (WT::InstantFormatSpec{1, 0, 1}));
        EXPECT_EQ(obj->GetLibrariesUsed(), (std::vector<std::u16string>{u"Thesis.vlb", u"Shared"}));
        // The layout's title is remembered for either family.
        WT::LayoutDefaultsSpec defaults;
        // This value is read from the preferences, not from the document, and under the same key
        // whichever application is active.
        const std::u16string stored = CProfileWString("Penroost", "DefaultLayout", u"").GetValue();
        ASSERT_TRUE(ParseLayoutDefaultsXml(vl::os::WideToUtf8(stored), defaults));
        EXPECT_EQ(defaults.ReflistTitle.Text(), u"Works cited");
        doc->Close();
    }
}

// A new document takes the preference sheet's switches ("T"/"F") and an older numeric form.
TEST_P(DocumentHostTest, NewDocumentsTakeTheInstantFormattingPreferencesInEitherForm) {
    // One switch is written as a boolean and the other as a number, and both must be read as off.
    // ScanChanges is not set and comes out as 1, which gives {0, 0, 1}.
    CProfileBool("Addin\\Preferences", "EnableInstantFormatting", true).SetValue(false);
    Common::CPrefInt("Addin\\Preferences", "ScanUnformatted", 1).SetValue(0);
    EXPECT_EQ(Object(Reopen(NewDocument(u"Text")))->GetInstantFormatSpec(), (WT::InstantFormatSpec{0, 0, 1}));
}

TEST_P(DocumentHostTest, InstantFormattingRunsAsTheSettingsShownForTheDocumentSay) {
    // With this one preference off, the new document starts from {1, 1, 0} instead of three ones.
    Common::CPrefInt("Addin\\Preferences", "ScanChanges", 1).SetValue(0);
    auto doc = Reopen(NewDocument(u"Text"));
    auto obj = Object(doc);
    // A new document: the preferences, nothing written.
    EXPECT_EQ(obj->GetInstantFormatSpec(), (WT::InstantFormatSpec{1, 1, 0}));
    // Asking for the settings must not store them, so a document that was just looked at still has
    // no variables.
    EXPECT_FALSE(obj->HasInstantFormatVariable());
    EXPECT_EQ(doc->GetVariables()->Count(), 0);
    EXPECT_TRUE(obj->ShouldScanUnformatted());
    EXPECT_FALSE(obj->ShouldScanChanges());
    // The settings shown for it hold before any is written: it is scanned from its opening.
    EXPECT_TRUE(obj->ShouldRunInstantFormatting());
    // Writes the variable that was missing so far. The answer stays the same, now with a stored
    // value behind it.
    obj->EnsureInstantFormatVariable();
    EXPECT_TRUE(obj->ShouldRunInstantFormatting());
    // Instant formatting must not start while a formatting run is marked in the state. The mark is
    // taken off again before the suspension is tried, so each of them is seen to block on its own.
    obj->GetState().formatting = 1;
    EXPECT_FALSE(obj->ShouldRunInstantFormatting());
    obj->GetState().formatting = 0;
    obj->GetState().SuspendInstantFormatting();
    EXPECT_FALSE(obj->ShouldRunInstantFormatting());
    obj->GetState().ResumeInstantFormatting();
    // The web edition never formats in the background.
    SetActiveApplication(kSiblingWeb);
    EXPECT_FALSE(obj->ShouldScanUnformatted());
    // Switched back first, so that the refusal after DisableInstantFormatting comes from the
    // document's settings and not from the web edition.
    SetActiveApplication(kThisProduct);
    obj->DisableInstantFormatting();
    EXPECT_FALSE(obj->ShouldRunInstantFormatting());

    // A stored value without the changes switch keeps the starting 1, not the preference.
    doc = Reopen(doc);
    // The variable was already written by the calls above, so its text can be replaced through
    // Item.
    doc->GetVariables()
        ->Item(u"TOLVEX.InstantFormat")
        ->SetValue(
            vl::os::Utf8ToWide("<QVInstantFormat><Enabled>1</Enabled><ScanUnformatted>0</ScanUnformatted>"
                               "</QVInstantFormat>"));
    // The ScanChanges preference is still 0 at this point, so the last 1 cannot have come from it.
    // A new object is used so that it reads the replaced text.
    EXPECT_EQ(Object(doc)->GetInstantFormatSpec(), (WT::InstantFormatSpec{1, 0, 1}));
}

// Runs a cache over its own application and records what the cache reports as closed.
class DocumentCacheTest : public AddinSettingsTest {
protected:
    std::shared_ptr<Application> app = CreateFileApplication();
    // The ids in the order reported, so a document reported twice would show up as two entries.
    std::vector<uint64_t> closed;
    // Declared last, so it is built after the application it uses and destroyed before the list
    // its callback writes to.
    DocumentCache cache{app, [this](uint64_t id) { closed.push_back(id); }};
};

TEST_F(DocumentCacheTest, OneObjectPerOpenDocumentAndNoneForAClosedOne) {
    EXPECT_EQ(cache.GetActiveDocument(), nullptr); // nothing open
    auto a = app->GetDocuments()->Add();
    auto objA = cache.GetActiveDocument();
    ASSERT_TRUE(objA);
    // The skipped citations are a set that keeps case apart and is sorted by character code.
    // Capital B comes before both small letters, which gives {B}, {a}, {b} whatever the order of
    // adding.
    objA->GetState().AddSkippedCitation(u"{b}");
    objA->GetState().AddSkippedCitation(u"{B}");
    objA->GetState().AddSkippedCitation(u"{a}");
    EXPECT_EQ(cache.GetActiveDocument(), objA);
    EXPECT_EQ(cache.GetDocumentObject(a), objA);
    EXPECT_EQ(cache.GetDocumentByName(a->Name()), objA);
    EXPECT_EQ(objA->GetState().GetSkippedCitations(), (std::vector<std::u16string>{u"{B}", u"{a}", u"{b}"}));
    EXPECT_TRUE(objA->GetState().IsSkippedCitation(u"{a}"));
    EXPECT_FALSE(objA->GetState().IsSkippedCitation(u"{A}"));
    EXPECT_THROW(cache.GetDocumentByName(u"no such document"), WordError);

    // A closed document's object is never handed out again, even before a purge.
    const uint64_t idA = DocumentCache::DocumentId(*a);
    a->Close();
    // Asking for a closed document gives a fresh object with empty state, and it is this request
    // that makes the cache drop and report the old one.
    auto again = cache.GetDocumentObject(a);
    EXPECT_NE(again, objA);
    EXPECT_TRUE(again->GetState().GetSkippedCitations().empty());
    EXPECT_EQ(closed, std::vector<uint64_t>{idA});
}

TEST_F(DocumentCacheTest, PurgeDropsClosedDocumentsOnceOnAChange) {
    auto a = app->GetDocuments()->Add();
    auto objA = cache.GetActiveDocument();
    auto b = app->GetDocuments()->Add();
    auto objB = cache.GetActiveDocument();
    ASSERT_NE(objA, objB);
    // The result is empty when the active document is the same as at the last call. Otherwise it
    // holds whether instant formatting should run for the document now active.
    ASSERT_TRUE(cache.PurgeClosedDocuments().has_value());  // the first call sees a change
    EXPECT_FALSE(cache.PurgeClosedDocuments().has_value()); // same active document
    EXPECT_EQ(cache.Size(), 2u);

    const uint64_t idA = DocumentCache::DocumentId(*a);
    // Switching documents is a change, but both are still open, so nothing is dropped.
    a->Activate();
    ASSERT_TRUE(cache.PurgeClosedDocuments().has_value()); // a change; nothing closed
    EXPECT_TRUE(closed.empty());
    a->Close(); // b becomes active
    auto shouldRun = cache.PurgeClosedDocuments();
    ASSERT_TRUE(shouldRun.has_value());
    EXPECT_TRUE(*shouldRun); // b runs with the preferences' settings, none written yet
    EXPECT_EQ(closed, std::vector<uint64_t>{idA});
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.GetActiveDocument(), objB);
    // With no new change, the closed document is not reported a second time.
    EXPECT_FALSE(cache.PurgeClosedDocuments().has_value());
    EXPECT_EQ(closed.size(), 1u);
}

TEST_F(DocumentCacheTest, ConversionQuestionIsAskedOncePerDocument) {
    SetActiveApplication(kThisProduct);
    app->GetDocuments()->Add();
    auto obj = cache.GetActiveDocument();
    // Cancel throws and leaves the question open, so the next call asks again. No is remembered
    // for the document, so the third call returns false without a prompt and two replies are
    // enough.
    std::vector<int> replies{kAnswerCancel, kAnswerNo};
    int asked = 0;
    std::u16string message;
    SetConvertPrompt([&](const std::u16string &m) {
        message = m;
        return replies[asked++];
    });
    EXPECT_THROW(obj->AskConvertWord2007Citations(), UserCancelled);
    EXPECT_FALSE(obj->AskConvertWord2007Citations()); // asked again after Cancel
    EXPECT_FALSE(obj->AskConvertWord2007Citations()); // not again after No
    EXPECT_EQ(asked, 2);
    EXPECT_NE(message.find(u"to Vellicor?"), std::u16string::npos);
    // The prompt refers to local variables of this test, so it must not outlast them.
    SetConvertPrompt({});
}

TEST_F(DocumentCacheTest, ActiveDocumentWatchReportsEachSwitch) {
    // Each Update compares the active document with the one seen by the Update before it, so a
    // second call without a switch gives false.
    ActiveDocumentWatch watch;
    EXPECT_TRUE(watch.Update(*app)); // nothing open counts as a change
    auto a = app->GetDocuments()->Add();
    EXPECT_TRUE(watch.Update(*app));
    EXPECT_FALSE(watch.Update(*app));
    auto b = app->GetDocuments()->Add();
    EXPECT_TRUE(watch.Update(*app));
    a->Activate();
    EXPECT_TRUE(watch.Update(*app));
    EXPECT_FALSE(watch.Update(*app));
}

TEST(WordCommand, EveryFailureRaisesAMissingEntryIncluded) {
    CWordAPICall::SetEntry({});
    WordOperand ret;
    try {
        CWordAPICall::Dispatch(kWordCmdGetWindow, 0, ret);
        FAIL() << "a missing entry must fail";
    } catch (const WDWordAPIException &e) {
        EXPECT_EQ(e.Code(), kWordApiNoEntry);
    }
    char buffer[8] = "junk";
    // GetText does not pass the failure on as an exception. It returns false and leaves an empty
    // string in place of the old content.
    EXPECT_FALSE(CWordAPICall::GetText(buffer, sizeof buffer));
    EXPECT_EQ(buffer[0], 0);

    int result = 5031;
    // The entry refers to result, so changing that variable below changes its answer without
    // installing it again.
    CWordAPICall::SetEntry([&](int16_t, int16_t, int16_t, WordOperand *, WordOperand *r) {
        r->value = 77;
        return result;
    });
    EXPECT_EQ(CWordAPICall::GetWordWindow(), 77); // 5031 is success
    result = 12;
    // Each failing call raises, also while an earlier exception is still being handled.
    try {
        CWordAPICall::GetWordWindow();
        FAIL();
    } catch (const WDWordAPIException &first) {
        EXPECT_STREQ(first.what(), "Word API Error: ID = 12.");
        EXPECT_THROW(CWordAPICall::GetWordWindow(), WDWordAPIException);
    }
    // Cleared because the entry refers to local variables that end with this test.
    CWordAPICall::SetEntry({});
}

TEST(WordCommand, HostAnswersTheSelectionText) {
    auto app = CreateFileApplication();
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Caf\u00e9 text");
    // Selects the four characters of "Café", the last of which is outside ASCII.
    doc->GetRange(0, 4)->Select();
    CWordAPICall::SetEntry(HostCommandEntry(app));
    // Four bytes hold three characters and the closing NUL, so the last selected character is cut
    // off. The larger buffer below takes all four, with é as the single byte E9.
    char buffer[4];
    ASSERT_TRUE(CWordAPICall::GetText(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "Caf"); // cut to the capacity, NUL included
    char wide[16];
    ASSERT_TRUE(CWordAPICall::GetText(wide, sizeof wide));
    EXPECT_EQ(std::string(wide), "Caf\xE9"); // Windows-1252
    EXPECT_EQ(CWordAPICall::GetWordWindow(), 0);
    CWordAPICall::SetEntry({});
}

} // namespace
} // namespace penroost
