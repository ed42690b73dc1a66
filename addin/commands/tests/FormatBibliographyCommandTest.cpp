// The Format Bibliography command on an in-memory document with a server that answers at once.
#include "FormatBibliographyCommand.h"
#include "CommandContext.h"

#include "AddinPrefs.h"
#include "CitationFieldCodes.h"
#include "CommandsFixture.h"
#include "DocumentObject.h"
#include "FakeServer.h"
#include "FieldObjects.h"
#include "WordCommand.h"

namespace penroost {
namespace {

class NumberingServer : public test::FakeServerBase {
public:
    void GetLibList(std::vector<std::u16string> &libraries) override { libraries = {u"Thesis.vlib"}; }
    bool ValidateStyle(const std::u16string &) override { return true; }
    void FormatBibliography(WT::FormatSpec &spec) override {
        ++requests;
        if (watched)
            screenDuringRequest = watched->ScreenUpdating();
        auto result = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(NumberedResult(spec)));
        spec.Sink->OnComplete(result.Get());
    }
    static inline int requests = 0;
    // The application whose screen updating the request notes, and what it was then.
    static inline const wordproc::Application *watched = nullptr;
    static inline bool screenDuringRequest = true;

protected:
    ~NumberingServer() = default;
};

WT::IServer *NewNumberingServer() {
    return test::NewServer<NumberingServer>();
}

// A library program that answers the first `serversLeft` asks, then none.
int serversLeft = 0;
WT::IServer *NewServerWhileLeft() {
    return serversLeft-- > 0 ? NewNumberingServer() : nullptr;
}

class FormatBibliographyCommandTest : public ThisProductCommandsTest {
protected:
    void SetUp() override {
        ThisProductCommandsTest::SetUp();
        NumberingServer::requests = 0;
        NumberingServer::watched = nullptr;
        SetBackgroundControl({[this](bool wait) { pauses += wait ? 1 : 100; }, [this] { ++resumes; }});
    }
    void TearDown() override {
        SetActiveDocumentSource({});
        SetBackgroundControl({});
        ThisProductCommandsTest::TearDown();
    }

    // A new document with one citation field, the active one.
    std::shared_ptr<WTDocumentImp> ActiveCitedDocument() {
        auto doc = app->GetDocuments()->Add();
        doc->Content()->InsertBefore(u"As shown before . The end.");
        auto object = std::make_shared<WTDocumentImp>(app, doc);
        auto at = doc->Content()->Duplicate();
        at->SetRange(15, 15);
        WT::Citation cite;
        cite.Author = u"Ames";
        cite.Year = u"2001";
        cite.RecNum = u"1";
        object->InsertCitationField(*at, CStyledString(u"{Ames, 2001 #1}"), {cite});
        SetActiveDocumentSource([object] { return object; });
        return object;
    }

    std::shared_ptr<wordproc::Application> app = wordproc::CreateFileApplication();
    int pauses = 0, resumes = 0;
};

TEST_F(FormatBibliographyCommandTest, FormatsTheActiveDocumentsCitationsAndBibliography) {
    auto object = ActiveCitedDocument();
    auto doc = object->GetWordDocument();

    DispatchCommand(&NewNumberingServer, FormatBibliographyCommand);

    EXPECT_EQ(NumberingServer::requests, 1);
    auto field = object->GetFirstCitation(&WTDocumentImp::IsCitationField);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetField()->Result()->Text(), u"[1]");
    EXPECT_TRUE(object->HasReferenceList());
    EXPECT_NE(doc->Content()->Text().find(u"Ames. 2001."), std::u16string::npos);
    EXPECT_EQ(object->GetState().formatting, 0);
    EXPECT_EQ(pauses, 1); // paused with wait
    EXPECT_EQ(resumes, 1);
}

// The pass writes with the screen held (the word processor lays the document out once, at the
// end, not after each edit); the screen is as it was afterwards.
TEST_F(FormatBibliographyCommandTest, ThePassWritesWithTheScreenHeldAndLeavesItAsItWas) {
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "screen on" : "screen off");
        auto object = ActiveCitedDocument();
        app->SetScreenUpdating(before);
        NumberingServer::watched = app.get();
        NumberingServer::screenDuringRequest = true;

        DispatchCommand(&NewNumberingServer, FormatBibliographyCommand);

        EXPECT_FALSE(NumberingServer::screenDuringRequest);
        EXPECT_EQ(app->ScreenUpdating(), before);
        EXPECT_EQ(object->GetFirstCitation(&WTDocumentImp::IsCitationField)->GetField()->Result()->Text(),
                  u"[1]");
        object->GetWordDocument()->Close();
    }
}

// The library check finds a program; one gone by the time of the pass is reported, not used.
TEST_F(FormatBibliographyCommandTest, AProgramGoneBeforeThePassIsReportedAndNothingIsSent) {
    ActiveCitedDocument();
    serversLeft = 1;
    prompts->ExpectMessageBox("No library program serves the add-in.", IDOK);
    DispatchCommand(&NewServerWhileLeft, FormatBibliographyCommand);
    EXPECT_EQ(NumberingServer::requests, 0);
}

TEST_F(FormatBibliographyCommandTest, WithoutADocumentWindowItSaysSoAndSendsNothing) {
    prompts->ExpectMessageBox("This command is not available because a document window is not active.", IDOK);
    DispatchCommand(&NewNumberingServer, FormatBibliographyCommand);
    EXPECT_EQ(NumberingServer::requests, 0);
    EXPECT_EQ(pauses, 0);
}

} // namespace
} // namespace penroost
