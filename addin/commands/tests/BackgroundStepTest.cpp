// A background step on an in-memory document: an edited citation starts one pass, the pass
// takes a fresh snapshot, and typing or a dialog holds the step back; a temporary citation
// typed before the insertion point becomes a formatted citation, with its bibliography,
// once the user pauses.
#include "BackgroundStep.h"

#include "AddinPrefs.h"
#include "CitationFieldCodes.h"
#include "ComTypes.h"
#include "CommandsFixture.h"
#include "DocumentObject.h"
#include "FakeServer.h"
#include "HostAccess.h"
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
            WT::RefListItem item;
            item.Text = CStyledString(spec.Citations[i].Author + u". A work.");
            r.References.push_back(item);
        }
        if (fail)
            throw vlcom::CComError(vlcom::E_FAIL, "Lost the program.");
        auto result = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(r));
        spec.Sink->OnComplete(result.Get());
    }
    void GetLibList(std::vector<std::u16string> &libraries) override { libraries = {u"/home/a/refs.vld"}; }
    // Knows one author of the library.
    bool ResolveUnformatted(const std::u16string &text, WT::Citation &c, WT::IMDLSink *, int) override {
        ++resolves;
        if (text.rfind(u"Marwick", 0) != 0)
            return false;
        c.Author = u"Marwick";
        c.Year = u"2019";
        c.RecNum = u"7";
        return true;
    }
    int requests = 0;
    int resolves = 0;
    bool fail = false;

protected:
    ~CountingServer() = default;
};

class BackgroundStepTest : public ThisProductCommandsTest {
protected:
    void SetUp() override {
        ThisProductCommandsTest::SetUp();
        server->Retain();
        doc = app->GetDocuments()->Add();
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
        SetHostApplication(app);
        current = server;
        SetCurrentServerFactory([]() -> WT::IServer * {
            current->Retain();
            return current;
        });
    }
    void TearDown() override {
        SetCurrentServerFactory(nullptr);
        SetHostApplication(nullptr);
        server->Release();
        ThisProductCommandsTest::TearDown();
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

    // The user types `text` at the end of the main text; the caret stays behind it.
    void Type(const std::u16string &text) {
        auto end = doc->Content()->Duplicate();
        end->Collapse(wordproc::wdCollapseEnd);
        end->InsertAfter(text);
        end->Collapse(wordproc::wdCollapseEnd);
        end->Select();
        activity.KeyPressed();
    }
    int CitationFields() {
        int n = 0;
        for (auto f = object->FindFirstField(&WTDocumentImp::IsCitationField); f;
             f = object->FindNextField(*f, &WTDocumentImp::IsCitationField))
            ++n;
        return n;
    }
    std::u16string Text() { return doc->Content()->Text(); }

    static inline CountingServer *current = nullptr;
    std::shared_ptr<wordproc::Application> app = wordproc::CreateFileApplication();
    std::shared_ptr<wordproc::Document> doc;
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

TEST_F(BackgroundStepTest, ATypedTemporaryCitationIsFormattedOnceTheUserPauses) {
    object->SetInstantFormatSpec(WT::InstantFormatSpec{1, 1, 1});
    BackgroundStep step(activity, {});
    Type(u" See {Marwick, 2019}");
    // While the user types, nothing is matched however often the formatter polls.
    for (int i = 0; i < 3; ++i) {
        now += 300;
        activity.KeyPressed();
        EXPECT_EQ(StepsUntilPass(step, 4), -1);
    }
    EXPECT_EQ(server->resolves, 0);
    EXPECT_EQ(CitationFields(), 2);
    now += HostActivity::kTypingMs;
    EXPECT_GE(StepsUntilPass(step, 4), 0);
    EXPECT_EQ(CitationFields(), 3);
    EXPECT_EQ(server->requests, 1);
    const std::u16string text = Text();
    EXPECT_EQ(text.find(u"{Marwick"), std::u16string::npos) << vlcom::Utf16ToUtf8(text);
    EXPECT_NE(text.find(u"(Marwick)"), std::u16string::npos);
    EXPECT_NE(text.find(u"Marwick. A work."), std::u16string::npos); // the bibliography follows
    // Nothing is left to match: later steps run no pass.
    EXPECT_EQ(StepsUntilPass(step, 6), -1);
}

// Where the temporary citation stands against the caret: typed before it, standing after it
// (the caret moved back into the text), or in the document when it opened, before the
// document's first step; and a document that was never formatted, whose settings are the
// preferences' defaults. Each is formatted once the user pauses.
TEST_F(BackgroundStepTest, TemporaryCitationsAroundTheCaretAndFromTheOpeningAreFormatted) {
    const struct {
        const char *what;
        bool stepBefore; // a step ran before the citation was there
        int caret;       // where the caret goes: -1 the end, else a position of the text
        bool settingsWritten;
    } cases[] = {
        {"typed before the caret", true, -1, true},
        {"standing after the caret", true, 0, true},
        {"there when the document opened, far from the caret", false, 0, true},
        {"a document never formatted", false, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc = app->GetDocuments()->Add();
        doc->Content()->InsertBefore(u"Start.");
        object = std::make_shared<WTDocumentImp>(app, doc);
        if (c.settingsWritten)
            object->SetInstantFormatSpec(WT::InstantFormatSpec{1, 1, 1});
        server->requests = 0;
        BackgroundStep step(activity, {});
        if (c.stepBefore)
            EXPECT_EQ(StepsUntilPass(step, 2), -1);
        // Far more than the look around the caret when the caret stays at the start.
        Type(std::u16string(c.stepBefore ? 0 : 3000, u'x') + u" See {Marwick, 2019}.");
        if (c.caret >= 0)
            doc->GetRange(c.caret, c.caret)->Select();
        now += HostActivity::kTypingMs;
        EXPECT_GE(StepsUntilPass(step, 4), 0);
        EXPECT_EQ(server->requests, 1);
        const std::u16string text = Text();
        EXPECT_EQ(text.find(u"{Marwick"), std::u16string::npos) << vlcom::Utf16ToUtf8(text.substr(0, 80));
        EXPECT_NE(text.find(u"(Marwick)"), std::u16string::npos);
        EXPECT_NE(text.find(u"Marwick. A work."), std::u16string::npos); // the bibliography follows
    }
}

TEST_F(BackgroundStepTest, TemporaryCitationsWaitWhileTheScanIsOffOrUnmatched) {
    struct Case {
        WT::InstantFormatSpec spec;
        std::u16string typed;
        int resolves;
    } cases[] = {
        {{1, 0, 1}, u" {Marwick, 2019}", 0}, // scanning for unformatted citations is off
        {{1, 1, 1}, u" {Nobody, 1900}", 1},  // the library has no match: it stays as typed
        {{1, 1, 1}, u" {Marwick, 2019", 0},  // not closed yet
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(vlcom::Utf16ToUtf8(c.typed));
        server->resolves = 0;
        doc->Content()->SetText(u"Start.");
        object->SetInstantFormatSpec(c.spec);
        BackgroundStep step(activity, {});
        Type(c.typed);
        now += HostActivity::kTypingMs;
        EXPECT_EQ(StepsUntilPass(step, 6), -1);
        EXPECT_EQ(server->resolves, c.resolves);
        EXPECT_NE(Text().find(c.typed), std::u16string::npos);
    }
}

} // namespace
} // namespace penroost
