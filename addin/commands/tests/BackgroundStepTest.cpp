// A background step on an in-memory document: an edited citation starts one pass, the pass
// takes a fresh snapshot, and typing or a dialog holds the step back.
#include "BackgroundStep.h"

#include "AddinPrefs.h"
#include "ComTypes.h"
#include "CitationFieldCodes.h"
#include "CommandsFixture.h"
#include "DocumentObject.h"
#include "FakeServer.h"
#include "WordCommand.h"

namespace penroost {
namespace {

class CountingServer : public test::FakeServerBase {
public:
    bool ValidateStyle(const std::u16string &) override { return true; }
    void FormatBibliography(WT::FormatSpec &spec) override {
        ++requests;
        WT::FormatResult r;
        for (size_t i = 0; i < spec.Citations.size(); ++i) {
            r.Citations.push_back(CStyledString(u"(" + spec.Citations[i].Author + u")"));
            r.ReferenceData.push_back(u"<MDL/>");
        }
        if (fail)
            throw vlcom::CComError(vlcom::E_FAIL, "Lost the program.");
        auto result = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(r));
        spec.Sink->OnComplete(result.Get());
    }
    int requests = 0;
    bool fail = false;

protected:
    ~CountingServer() = default;
};

class BackgroundStepTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        SetActiveApplication(kThisProduct);
        ResetFieldKeywords();
        CWordAPICall::SetEntry({});
        server->Retain();
        auto doc = app->GetDocuments()->Add();
        doc->Content()->InsertBefore(u"First  and second .");
        object = std::make_shared<WTDocumentImp>(app, doc);
        WT::InstantFormatSpec on{1, 0, 1};
        object->SetInstantFormatSpec(on);
        for (int at : {17, 6}) {
            auto r = doc->Content()->Duplicate();
            r->SetRange(at, at);
            WT::Citation c;
            c.Author = at == 6 ? u"Ames" : u"Brook";
            c.RecNum = at == 6 ? u"1" : u"2";
            object->InsertCitationField(*r, CStyledString(u"(" + c.Author + u")"), {c});
        }
        options.report = [this](const std::u16string &m) { told.push_back(m); };
    }
    void TearDown() override {
        server->Release();
        CommandsTest::TearDown();
    }
    // Steps until one runs a pass, at most `steps`; how many ran before it (-1: none did).
    int StepsUntilPass(BackgroundStep &step, int steps) {
        for (int i = 0; i < steps; ++i)
            if (step.Run(object, *server, options))
                return i;
        return -1;
    }
    std::shared_ptr<wordproc::Field> SecondField() {
        auto first = object->FindFirstField(&WTDocumentImp::IsCitationField);
        return object->FindNextField(*first, &WTDocumentImp::IsCitationField);
    }

    std::shared_ptr<wordproc::Application> app = wordproc::CreateFileApplication();
    std::shared_ptr<WTDocumentImp> object;
    CountingServer *server = new Kestrelwood::CBaseObject<CountingServer>();
    uint32_t now = 100000;
    HostActivity activity{[this] { return now; }};
    FormatDocumentOptions options;
    std::vector<std::u16string> told;
    int pauses = 0;
};

TEST_F(BackgroundStepTest, AnEditedCitationStartsOnePass) {
    BackgroundStep step(activity, [this](bool wait) { pauses += wait ? 100 : 1; });
    EXPECT_EQ(StepsUntilPass(step, 6), -1); // unchanged: the snapshot, then nothing
    SecondField()->Result()->SetText(u"(Brook, edited)");
    EXPECT_GE(StepsUntilPass(step, 6), 0);
    EXPECT_EQ(server->requests, 1);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(SecondField()->Result()->Text(), u"(Brook)");
    // The pass took a fresh snapshot: the rewritten text is no change.
    EXPECT_EQ(StepsUntilPass(step, 8), -1);
    EXPECT_EQ(server->requests, 1);
}

TEST_F(BackgroundStepTest, TypingAndDialogsHoldTheStepBack) {
    BackgroundStep step(activity, {});
    StepsUntilPass(step, 2);
    SecondField()->Result()->SetText(u"(Brook, edited)");
    activity.KeyPressed();
    now += 999;
    EXPECT_EQ(StepsUntilPass(step, 6), -1);
    now += 1;
    activity.SetWindows({{true, true, true, "bosa_sdm"}});
    EXPECT_EQ(StepsUntilPass(step, 6), -1);
    activity.SetWindows({});
    EXPECT_GE(StepsUntilPass(step, 6), 0);
}

TEST_F(BackgroundStepTest, AFailureIsToldOnceAndSuspendsTheDocument) {
    BackgroundStep step(activity, {});
    StepsUntilPass(step, 2);
    SecondField()->Result()->SetText(u"(Brook, edited)");
    server->fail = true;
    EXPECT_EQ(StepsUntilPass(step, 10), -1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(u"Lost the program."), std::u16string::npos);
    EXPECT_TRUE(object->GetState().IsInstantFormattingSuspended());
    EXPECT_EQ(object->GetState().formatting, 0);
}

} // namespace
} // namespace penroost
