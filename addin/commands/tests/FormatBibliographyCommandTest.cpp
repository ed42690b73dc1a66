// The Format Bibliography command on an in-memory document with a server that answers at once.
#include "FormatBibliographyCommand.h"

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
        auto result = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(NumberedResult(spec)));
        spec.Sink->OnComplete(result.Get());
    }
    static inline int requests = 0;

protected:
    ~NumberingServer() = default;
};

WT::IServer *NewNumberingServer() {
    return test::NewServer<NumberingServer>();
}

class FormatBibliographyCommandTest : public ThisProductCommandsTest {
protected:
    void SetUp() override {
        ThisProductCommandsTest::SetUp();
        NumberingServer::requests = 0;
        SetBackgroundControl({[this](bool wait) { pauses += wait ? 1 : 100; }, [this] { ++resumes; }});
    }
    void TearDown() override {
        SetActiveDocumentSource({});
        SetBackgroundControl({});
        ThisProductCommandsTest::TearDown();
    }

    std::shared_ptr<wordproc::Application> app = wordproc::CreateFileApplication();
    int pauses = 0, resumes = 0;
};

TEST_F(FormatBibliographyCommandTest, FormatsTheActiveDocumentsCitationsAndBibliography) {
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

TEST_F(FormatBibliographyCommandTest, WithoutADocumentWindowItSaysSoAndSendsNothing) {
    prompts->ExpectMessageBox("This command is not available because a document window is not active.", IDOK);
    DispatchCommand(&NewNumberingServer, FormatBibliographyCommand);
    EXPECT_EQ(NumberingServer::requests, 0);
    EXPECT_EQ(pauses, 0);
}

} // namespace
} // namespace penroost
