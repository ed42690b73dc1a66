/*
 * Runs the citation dialogs through the functions the add-in's commands call, not by building the
 * dialogs directly. One test goes from an unformatted citation in a document through the installed
 * chooser to the search dialog and back. The other checks that an edited list reaches its caller
 * only on OK. The search server is a fake whose shared state is reset around each test.
 */
#include "CitationDialogRunners.h"
#include "CitationSearchDialog.h"

#include "AddinPrefs.h"
#include "DocumentObject.h"
#include "FakeSearchServer.h"
#include "HostAccess.h"
#include "LinkText.h"
#include "ScriptedPromptsTest.h"
#include "TempCitationParser.h"
#include "UnformattedCitations.h"

#include "ui_context.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

using namespace penroost;
using penroost::fakes::Searches;

namespace {

// The server factory, the citation chooser and the fake's search table are shared by the whole
// process, so the fixture sets them up and puts them back for each test.
class CitationDialogRunnersTest : public ScriptedPromptsTest {
protected:
    void SetUp() override {
        ScriptedPromptsTest::SetUp();
        Searches().Reset();
        SetCurrentServerFactory(&fakes::NewSearchServer);
    }
    // Clears the chooser even for tests that did not install one, so that no later test opens the
    // search dialog by surprise.
    void TearDown() override {
        SetCitationChooser({});
        SetCurrentServerFactory(nullptr);
        Searches().Reset();
        ScriptedPromptsTest::TearDown();
    }
};

// A typed citation the library program cannot resolve is matched in the find-citation
// dialog: it opens in match mode on the citation's text and hands back the picked reference.
TEST_F(CitationDialogRunnersTest, UnresolvedTemporaryCitationsAreMatchedInTheSearchDialog) {
    ScopedActiveApplication active(kThisProduct);
    auto app = wordproc::CreateFileApplication();
    app->SetVersion(u"12.0");
    SetHostApplication(app);
    auto doc = app->GetDocuments()->Add();
    auto object = std::make_shared<WTDocumentImp>(app, doc);
    doc->Content()->SetText(u"{Jones, 1999 @12}");
    auto range = doc->GetRange(0, doc->Content()->Text().size());
    InstallCitationChooser();

    const TempCitationParser parser;
    // The matcher is given the text without its delimiters, while the range still covers the whole
    // citation in the document.
    const std::u16string text = parser.StripDelimiters(doc->Content()->Text());
    std::string searched, caption;
    prompts->ExpectDialog(CCitationSearchDlg::kTemplateId, [&](CDialog &d) {
        searched = d.GetDlgItemText(kSearchComboId);
        caption = d.GetWindowText();
        // The fake answers by search text, so the rows are registered under whatever text the
        // dialog shows. This must happen before Search is clicked, or the fake would have no rows
        // for that text.
        Searches().rows[link::FromAnsi(searched)] = 5;
        d.ClickButton(kSearchButtonId);
        // Picks row 3 of the five; the fake's author for that row is "Author 3", which is how the
        // result below is traced to the pick.
        static_cast<CCitationSearchDlg &>(d).SelectRows({3});
        d.ClickButton(IDOK);
    });
    bool ignoreAll = false;
    penroost::WT::TCounted<penroost::WT::IServer> server;
    std::vector<penroost::WT::Citation> citations;
    EXPECT_EQ(MatchUnformattedCitationText(*object, parser, text, citations, *range, ignoreAll, nullptr, true, server),
              kUnformattedResolved);
    EXPECT_NE(searched.find("Jones"), std::string::npos);
    EXPECT_NE(caption.find("Select Matching Reference"), std::string::npos);
    ASSERT_EQ(citations.size(), 1u);
    EXPECT_EQ(citations[0].Author, u"Author 3");
    // The document object holds the application and the document, so it is released before the
    // host application is cleared.
    object.reset();
    SetHostApplication(nullptr);
}

TEST_F(CitationDialogRunnersTest, TheEditedItemsReplaceTheCallersOnOkOnly) {
    std::vector<EditCitationItem> items(2);
    items[0].citation.Author = u"Avis";
    items[1].citation.Author = u"Brant";
    items[1].group = 1;
    // Both rounds remove a row and differ only in the closing button, so the button alone decides
    // whether the removal is kept.
    for (UINT button : {UINT(IDCANCEL), UINT(IDOK)}) {
        prompts->ExpectDialog(CEditCitationDlg::kTemplateId, [&](CDialog &d) {
            d.ClickButton(CEditCitationDlg::kRemoveId);
            d.ClickButton(button);
        });
        // A fresh copy each round, so that the first round cannot affect the second.
        std::vector<EditCitationItem> edited = items;
        EXPECT_EQ(RunEditCitationsDialog(0, edited), button == IDOK);
        // On OK one of the two items is left; on Cancel both are.
        EXPECT_EQ(edited.size(), button == IDOK ? 1u : 2u);
    }
}

} // namespace
