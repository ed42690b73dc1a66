/*
 * Tests how citations typed as text in braces become fields. A scan hands each text to the library
 * server; one the server cannot resolve goes to the citation chooser, whose result code decides
 * whether it is replaced, left alone or the whole scan is cancelled. Here a fake server and a
 * scripted chooser stand at those two points, so a test controls both answers and counts the
 * calls. The server's settings are static and are reset before each test. The last tests cover the
 * helpers for limits, escaping, template paths, key codes and number conversion.
 */
#include "UnformattedCitations.h"
#include "AddinPrefs.h"
#include "CommandRoutines.h"
#include "CommandsFixture.h"
#include "DocumentObject.h"
#include "FakeServer.h"
#include "HostAccess.h"
#include "TempCitationParser.h"

namespace penroost {
namespace {

// Resolves every citation whose text begins with an author it knows; counts the calls.
class ResolvingServer : public test::FakeServerBase {
public:
    // rfind from position 0 can match only at the very start, so "Smith, 2001" is known but "see
    // Smith, 2001" is not. A hit fills in only the author and record number 1. A miss hands back
    // the prepared parsed citation and returns false, which is what sends the text to the chooser.
    bool ResolveUnformatted(const std::u16string &text, WT::Citation &c, WT::IMDLSink *, int) override {
        ++resolveCalls;
        for (const std::u16string &author : known)
            if (text.rfind(author, 0) == 0) {
                c.Author = author;
                c.RecNum = u"1";
                return true;
            }
        c = parsed; // what the program read from the typed text
        return false;
    }
    // With no library open the list stays as it was passed in, which is how the caller learns that
    // it has to ask for one.
    void GetLibList(std::vector<std::u16string> &libraries) override {
        if (libraryOpen)
            libraries.push_back(u"/home/a/refs.vld");
    }
    void OpenLibrary(const std::u16string &) override { libraryOpen = true; }

    // Static because the server is created by a factory function and the tests never hold the
    // object. Values would carry over from one test to the next without the reset in SetUp.
    static inline std::vector<std::u16string> known;
    static inline WT::Citation parsed;
    static inline int resolveCalls = 0;
    static inline bool libraryOpen = true;
};

WT::IServer *NewResolvingServer() {
    return test::NewServer<ResolvingServer>();
}

class UnformattedTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        SetActiveApplication(kThisProduct);
        app = wordproc::CreateFileApplication();
        app->SetVersion(u"12.0");
        SetHostApplication(app);
        doc = app->GetDocuments()->Add();
        object = std::make_shared<WTDocumentImp>(app, doc);
        ResolvingServer::known = {u"Smith"};
        ResolvingServer::resolveCalls = 0;
        ResolvingServer::libraryOpen = true;
        ResolvingServer::parsed = WT::Citation{};
        SetCurrentServerFactory(&NewResolvingServer);
    }
    void TearDown() override {
        // The chooser captures the fixture by pointer, so it must be removed before the fixture
        // goes away.
        SetCitationChooser({});
        object.reset();
        SetHostApplication(nullptr);
        CommandsTest::TearDown();
    }
    // Scripts the chooser: each question takes the next result in turn and is recorded in
    // requests. One question more than there are results makes at() throw, so an unexpected
    // question cannot pass unnoticed. Only kIdOK comes with a chosen record, a blank one.
    void Answer(std::vector<int> results) {
        asked = 0;
        SetCitationChooser([this, results](const CitationSearchRequest &r) {
            requests.push_back(r);
            CitationSearchAnswer a;
            a.result = results.at(static_cast<size_t>(asked++));
            if (a.result == kIdOK)
                a.chosen.push_back(WT::Citation{});
            return a;
        });
    }
    int Fields() { return doc->GetFields()->Count(); }
    std::u16string Text() { return doc->Content()->Text(); }

    std::shared_ptr<wordproc::Application> app;
    std::shared_ptr<wordproc::Document> doc;
    std::shared_ptr<WTDocumentImp> object;
    std::vector<CitationSearchRequest> requests;
    int asked = 0;
};

TEST_F(UnformattedTest, GroupOverTheLimitIsNeverMatched) {
    // Joins n copies of a citation the server knows, so group(2) is "Smith, 2001; Smith, 2001".
    // Any refusal is then due to the number and not to the text.
    auto group = [](int n) {
        std::u16string text;
        for (int i = 0; i < n; ++i)
            text += (i ? u"; " : u"") + std::u16string(u"Smith, 2001");
        return text;
    };
    doc->Content()->SetText(u"{x}");
    // Only gives the call a place in the document; the group to match is passed separately as
    // text.
    auto range = doc->GetRange(0, 3);
    TempCitationParser parser;
    bool ignoreAll = false;
    WT::TCounted<WT::IServer> server;
    std::vector<WT::Citation> citations;
    // 51 is one over the limit of 50, and the zero calls show that the size is checked before the
    // first lookup.
    EXPECT_EQ(MatchUnformattedCitationText(*object, parser, group(51), citations, *range, ignoreAll, nullptr,
                                           true, server),
              kUnformattedIgnore);
    EXPECT_EQ(ResolvingServer::resolveCalls, 0);
    // Exactly 50 is still allowed, and each of them comes back resolved.
    EXPECT_EQ(MatchUnformattedCitationText(*object, parser, group(50), citations, *range, ignoreAll, nullptr,
                                           true, server),
              kUnformattedResolved);
    EXPECT_EQ(citations.size(), 50u);
}

TEST_F(UnformattedTest, ResolvedOnesAreReplacedAndAnIgnoredOneStaysAndIsRemembered) {
    doc->Content()->SetText(u"See {Smith, 2001} and {Jones, 1999}.");
    // One answer is enough: the server resolves Smith, so only Jones reaches the chooser.
    Answer({kUnformattedIgnore});
    bool changed = false;
    EXPECT_TRUE(ScanAndUpdateUnformattedCitations(*object, 0, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Fields(), 1);
    EXPECT_NE(Text().find(u"{Jones, 1999}"), std::u16string::npos);
    EXPECT_EQ(Text().find(u"{Smith, 2001}"), std::u16string::npos);
    EXPECT_TRUE(object->GetState().IsSkippedCitation(u"Jones, 1999"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].searchText, u"Jones, 1999");
    // The context is RTF, where literal braces must be escaped, and the open citation is set off
    // by a colour. The search text carries no braces.
    EXPECT_NE(requests[0].contextRtf.find(u"{\\cf6 \\{Jones, 1999\\}}"), std::u16string::npos);
    // The next scan does not ask again about the same text.
    EXPECT_TRUE(ScanAndUpdateUnformattedCitations(*object, 0, changed));
    // changed came in as true from the first scan, so this shows that each scan sets it anew.
    EXPECT_FALSE(changed);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE(app->ScreenUpdating()); // locks restored
}

TEST_F(UnformattedTest, IgnoreAllLeavesTheLaterOnesWithoutAsking) {
    // Smith stands between the two unknown ones on purpose: after "ignore all" the scan goes on
    // and still replaces what the server resolves, and only the questions stop. Brown is
    // remembered as skipped just as if the user had been asked.
    doc->Content()->SetText(u"{Jones, 1999} {Smith, 2001} {Brown, 2005}");
    Answer({kUnformattedIgnoreAll});
    bool changed = false;
    EXPECT_TRUE(ScanAndUpdateUnformattedCitations(*object, 0, changed));
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(Fields(), 1);
    EXPECT_NE(Text().find(u"{Brown, 2005}"), std::u16string::npos);
    EXPECT_TRUE(object->GetState().IsSkippedCitation(u"Brown, 2005"));
}

TEST_F(UnformattedTest, CancelReplacesNothingAndSuspendsInstantFormatting) {
    doc->Content()->SetText(u"{Smith, 2001} {Jones, 1999}");
    Answer({IDCANCEL});
    // Starts as true so that the scan has to clear it.
    bool changed = true;
    EXPECT_FALSE(ScanAndUpdateUnformattedCitations(*object, 0, changed));
    EXPECT_FALSE(changed);
    // {Smith, 2001} resolves and comes first, yet it is still text: cancelling at a later citation
    // must leave the earlier ones unreplaced too.
    EXPECT_EQ(Fields(), 0);
    EXPECT_TRUE(object->GetState().IsInstantFormattingSuspended());
}

TEST_F(UnformattedTest, TheChosenRecordTakesWhatWasTypedAroundTheCitation) {
    WT::Citation typed;
    typed.Author = u"Jones";
    typed.Year = u"1999";
    typed.IDText = u"J99";
    typed.ExcludeAuth = 1;
    typed.ExcludeYear = 1;
    typed.Prefix = u"see ";
    typed.Suffix = u" and others";
    typed.Pages = u"12-14";
    // The search should find the record, so what was typed around the citation is taken off. The
    // ID text and the two exclude marks stay in the text that is searched for.
    WT::Citation bare = typed;
    bare.Prefix = bare.Suffix = bare.Pages = u"";
    TempCitationParser parser;
    WT::Citation plain;
    plain.Author = u"Jones";
    plain.Year = u"1999";
    struct Case {
        WT::Citation parsed;
        std::u16string text, searched;
    } cases[] = {
        {typed, u"see Jones, 1999, 12-14 and others", parser.FormatCitation(bare)},
        // No extras: the typed text itself, its escapes undone.
        {plain, u"Jones`; and Co, 1999", u"Jones; and Co, 1999"},
    };
    doc->Content()->SetText(u"{x}");
    auto range = doc->GetRange(0, 3);
    // Both cases run through the same chooser; only the citation read from the typed text and the
    // expected search text differ.
    for (const Case &c : cases) {
        ResolvingServer::parsed = c.parsed;
        requests.clear();
        SetCitationChooser([this](const CitationSearchRequest &r) {
            requests.push_back(r);
            CitationSearchAnswer a;
            a.result = kIdOK;
            WT::Citation record;
            record.Author = u"Jones, J.";
            record.RecNum = u"7";
            // A prefix of the record's own, which must not survive. In the plain case nothing was
            // typed before the citation, so the result's prefix is empty and not "stored prefix".
            record.Prefix = u"stored prefix";
            a.chosen.push_back(record);
            return a;
        });
        bool ignoreAll = false;
        WT::TCounted<WT::IServer> server;
        std::vector<WT::Citation> citations;
        ASSERT_EQ(MatchUnformattedCitationText(*object, parser, c.text, citations, *range, ignoreAll, nullptr, true,
                                               server),
                  kUnformattedResolved);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].searchText, c.searched);
        ASSERT_EQ(citations.size(), 1u);
        const WT::Citation &got = citations[0];
        // The record number and author come from the chosen record; the fields checked below them
        // come from what the user typed.
        EXPECT_EQ(got.RecNum, u"7");
        EXPECT_EQ(got.Author, u"Jones, J.");
        EXPECT_EQ(got.IDText, c.parsed.IDText);
        EXPECT_EQ(got.ExcludeAuth, c.parsed.ExcludeAuth);
        EXPECT_EQ(got.ExcludeYear, c.parsed.ExcludeYear);
        EXPECT_EQ(got.Prefix, c.parsed.Prefix);
        EXPECT_EQ(got.Suffix, c.parsed.Suffix);
        EXPECT_EQ(got.Pages, c.parsed.Pages);
    }
}

TEST_F(UnformattedTest, ChosenRecordsAreUsedAndNoLibraryMeansCancelled) {
    doc->Content()->SetText(u"{Jones, 1999}");
    // The server does not know Jones, so the field made here can only come from the chooser's
    // record.
    Answer({kIdOK});
    bool changed = false;
    EXPECT_TRUE(ScanAndUpdateUnformattedCitations(*object, 0, changed));
    EXPECT_EQ(Fields(), 1);

    doc->Content()->SetText(u"{Smith, 2001}");
    // Smith would resolve, but with no library open the scan asks for a file first. The empty
    // answer ends it as cancelled, and the call count stays at the 1 left by Jones.
    ResolvingServer::libraryOpen = false;
    prompts->ExpectFile(UiFileAnswer{}, "Select a Vellicor database:");
    EXPECT_FALSE(ScanAndUpdateUnformattedCitations(*object, 0, changed));
    EXPECT_EQ(ResolvingServer::resolveCalls, 1);
}

TEST_F(UnformattedTest, LookNearTheSelectionSkipsFieldsAndLoneDelimiters) {
    doc->Content()->SetText(u"Text { without an end");
    // Offset 10 lies behind the opening brace at 5, with no closing brace anywhere, so there is
    // nothing to match.
    doc->GetRange(10, 10)->Select();
    std::vector<CitationFieldEntry> found;
    EXPECT_FALSE(MatchTemporaryCitations(*object, found));

    doc->Content()->SetText(u"Before {Smith, 2001} after");
    // The citation ends at offset 20 and the caret is at 24, inside "after", so the look back has
    // to reach past some ordinary text.
    doc->GetRange(24, 24)->Select();
    EXPECT_TRUE(MatchTemporaryCitations(*object, found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].citations.at(0).Author, u"Smith");
}

TEST_F(UnformattedTest, AFieldBeforeTheSelectionDoesNotCountAsATemporaryCitation) {
    doc->Content()->SetText(u"Start  end");
    doc->GetFields()->Add(*doc->GetRange(6, 6), wordproc::wdFieldQuote, u"QUOTE \"{Smith, 2001}\"");
    const std::u16string text = doc->Content()->Text();
    ASSERT_NE(text.find(u"{Smith, 2001}"), std::u16string::npos); // the field's code holds one
    // The text counted here includes the field's code, so the caret lands one character before the
    // end of the document, behind the whole field.
    doc->GetRange(static_cast<int>(text.size()) - 1, static_cast<int>(text.size()) - 1)->Select();
    std::vector<CitationFieldEntry> found;
    EXPECT_FALSE(MatchTemporaryCitations(*object, found));
    EXPECT_EQ(ResolvingServer::resolveCalls, 0);
}

TEST_F(UnformattedTest, GroupLimitAndEditBoxEscaping) {
    // The argument is the number already in the group: 49 leaves room for one more, while 50
    // leaves none and brings up the message.
    EXPECT_TRUE(CheckGroupCitationLimit(49));
    prompts->ExpectMessageBox("Group citations are limited to 50 citations.", IDOK);
    EXPECT_FALSE(CheckGroupCitationLimit(50));

    // The comma and semicolon take a backtick only for this sibling product, and the display
    // function undoes it. For the current product the same text passes through unchanged.
    SetActiveApplication(kSiblingDesktop);
    EXPECT_EQ(TempCitationTextFromDisplay(u"see, also;"), u"see`, also`;");
    EXPECT_EQ(TempCitationTextForDisplay(u"see`, also`;"), u"see, also;");
    SetActiveApplication(kThisProduct);
    EXPECT_EQ(TempCitationTextFromDisplay(u"see, also;"), u"see, also;");
}

TEST_F(UnformattedTest, ProductNamesTemplatesAndKeyCodes) {
    SetActiveApplication(kThisProduct);
    // Both "%ls" and "%s" take the product name. Other percent sequences stay as written, so "%%"
    // is not reduced to one sign.
    EXPECT_EQ(FormatWithProductName(u"%ls Format Bibliography"), u"Vellicor 12 Format Bibliography");
    EXPECT_EQ(FormatWithProductName(u"100%% %s %d"), u"100%% Vellicor 12 %d"); // never a format string
    // Only the last 19 characters, the file name with its slash, are compared, since the folder
    // before it depends on the installation.
    EXPECT_EQ(GetWordTemplatePath(2).substr(GetWordTemplatePath(2).size() - 19), "/Vellicor Pnrt.dotm");
    app->SetVersion(u"11.0");
    // The host is set again so that the new version takes effect.
    SetHostApplication(app);
    EXPECT_EQ(GetWordTemplatePath(0).substr(GetWordTemplatePath(0).size() - 13), "/Penroost.dot");

    // Flags are added to the key: '1' is 49, and with 0x400 it gives 1073; 'F' is 70, and with
    // 0x300 it gives 838. A letter without flags, such as 65, gives 0, as does a flag without a
    // key, while 116 stands on its own.
    struct Case {
        unsigned key, flags;
        int code;
    } cases[] = {
        {116, 0, 116}, {65, 0, 0}, {0, 0x400, 0}, {'1', 0x400, '1' + 1024}, {'F', 0x300, 'F' + 512 + 256}};
    for (const Case &c : cases)
        EXPECT_EQ(MakeWordKeyBinding(c.key, c.flags), c.code) << c.key << " " << c.flags;

    // A wider integer is accepted when its value fits: 300 does, but 70000 is above 32767 and
    // throws instead of being cut off. Text that is no number throws as well.
    EXPECT_EQ(VariantToShort(vlcom::Variant::I2(-7)), -7);
    EXPECT_EQ(VariantToShort(vlcom::Variant::I4(300)), 300);
    EXPECT_THROW(VariantToShort(vlcom::Variant::I4(70000)), vlcom::CComError);
    EXPECT_THROW(VariantToShort(vlcom::Variant::Str(std::u16string(u"many"))), vlcom::CComError);
}

} // namespace
} // namespace penroost
