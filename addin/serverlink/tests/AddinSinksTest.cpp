/*
 * Drives the add-in's document and format sinks from both ends: directly, and through the dispatch
 * objects that the sibling program calls. A fake document stands at the inner end and records what
 * reaches it, so a test creates a sink over it, plays the program's calls, and reads the record.
 * The format sink also holds one progress level for its lifetime, which ties its release to the
 * dialog. Reference counts matter throughout, since letting go of the last reference is what ends
 * a request's progress.
 */
#include "AddinSinks.h"
#include "LinkProgressDlg.h"
#include "LinkTestSupport.h"
#include "Progress.h"
#include "ui_context.h"

#include "LinkArchive.h"

#include <gtest/gtest.h>

using namespace vlcom;

namespace penroost {
namespace {

using test::NewCounted;

class FakeDocument : public ISinkDocument {
public:
    bool IsValid() override { return valid; }
    std::u16string GetName() override { return u"Thesis.odt"; }
    int32_t PeekWordDocument() override { return 4242; }
    void GetFieldCitations(std::vector<WT::Citation> &out) override { out = citations; }
    void ApplyFormatResult(WT::IFormatResult *result) override {
        // Adds one entry per delivered result, holding that result's citation count: the size of
        // `applied` tells how many results came, its values how large they were.
        applied.push_back(result->Result.Citations.size());
    }
    void NotifyFormatDone() override { ++done; }
    bool ShouldRunInstantFormatting() override { return instant; }

    bool valid = true, instant = false;
    std::vector<WT::Citation> citations;
    std::vector<size_t> applied;
    int done = 0;

protected:
    ~FakeDocument() = default;
};

class AddinSinksTest : public test::LinkTest {
protected:
    void SetUp() override {
        test::LinkTest::SetUp();
        // With the clock set by hand, the dialog's waiting time does not depend on how fast the
        // machine runs.
        UiContext::Get().UseManualClock(0);
        doc = NewCounted<FakeDocument>();
        SetBackgroundFormatterResume([this] { ++resumed; });
    }
    void TearDown() override {
        // The callback captures this fixture, so it has to be dropped before the fixture is
        // destroyed.
        SetBackgroundFormatterResume({});
        doc->Release();
        SetLinkTimeouts({});
        test::LinkTest::TearDown();
    }
    Kestrelwood::CBaseObject<FakeDocument> *doc = nullptr;
    int resumed = 0;
};

TEST_F(AddinSinksTest, AFormatSinkKeepsTheProgressLevelUntilItGoes) {
    BeginProgress(true);
    WT::IFormatSink *sink = CreateFormatSink(doc);
    EXPECT_EQ(ProgressLevel(), 2);
    EndProgress(); // the command's own bracket ends; the dialog stays for the result
    EXPECT_NE(CurrentProgress(), nullptr);
    EXPECT_TRUE(sink->OnUpdate(u"Formatting citations", 0, 60, 60));
    // The bar counts in hundredths of a percent. The sink's phase ends at 80 %, so position 60 of
    // 60 gives 8000, not 10000.
    EXPECT_EQ(CurrentProgress()->Dialog().BarPos(), 8000);
    sink->Release();
    EXPECT_EQ(ProgressLevel(), 0);
    EXPECT_EQ(CurrentProgress(), nullptr);
}

TEST_F(AddinSinksTest, TheResultReachesOnlyADocumentThatIsStillOpen) {
    // An open document gets the result and one done notice, and the background formatter resumes
    // only when the document also wants instant formatting. The closed one wants it too, yet
    // nothing resumes.
    const struct {
        bool valid, instant;
        size_t applied;
        int done, resumed;
    } cases[] = {
        {true, false, 1, 1, 0},
        {true, true, 1, 1, 1},
        {false, true, 0, 0, 0}, // closed meanwhile: nothing changes in any document
    };
    for (const auto &c : cases) {
        doc->valid = c.valid;
        doc->instant = c.instant;
        doc->applied.clear();
        doc->done = 0;
        resumed = 0;
        WT::TCounted<WT::IFormatSink> sink = WT::TCounted<WT::IFormatSink>::Adopt(CreateFormatSink(doc));
        WT::FormatResult r;
        r.Citations.resize(3);
        auto result = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(r));
        sink->OnComplete(result.Get());
        EXPECT_EQ(doc->applied.size(), c.applied);
        EXPECT_EQ(doc->done, c.done);
        EXPECT_EQ(resumed, c.resumed);
    }
}

TEST_F(AddinSinksTest, TheDocumentSinkAnswersOnlyCitationsWithEmbeddedRecords) {
    WT::Citation with, without;
    with.Author = u"Smith";
    with.MDL = u"<MDL/>";
    without.Author = u"Jones";
    doc->citations = {with, without, with};
    WT::TCounted<WT::IMDLSink> sink = WT::TCounted<WT::IMDLSink>::Adopt(CMDLSinkImp::Create(doc));
    EXPECT_EQ(sink->GetDocName(), u"Thesis.odt");
    EXPECT_EQ(sink->GetDocID(), 4242);
    std::vector<WT::Citation> out(1); // kept: the output is not emptied first
    sink->GetCitations(out);
    // One blank entry was there and two of the three citations carry MDL, which makes 3; the one
    // without is passed over.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1], with);

    CBasePtr<IDispatch> object(WrapMDLSinkDispatch(sink.Get()));
    Variant bytes;
    CDispatchDriver(object.Get()).Call(3, {Variant::ByRef(&bytes)});
    std::vector<WT::Citation> read;
    TObject<std::vector<WT::Citation>> reader(&read);
    LoadObjectFromVariant(bytes, reader);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].Author, u"Smith");
    EXPECT_EQ(read[1].MDL, u"<MDL/>");
    EXPECT_EQ(WrapMDLSinkDispatch(nullptr), nullptr);

    doc->citations = {without};
    // `bytes` still holds the archive of two citations from the earlier call, so this also shows
    // that a reply replaces the old content.
    CDispatchDriver(object.Get()).Call(3, {Variant::ByRef(&bytes)});
    EXPECT_EQ(bytes.GetBytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(AddinSinksTest, ALostProgramClearsTheProgressLevelAndTheFormattingFlag) {
    if (!busUp)
        GTEST_SKIP() << "no session bus";
    const std::string name = "org.vellicor.Test.Sinks.P" + std::to_string(getpid());
    ASSERT_EQ(ComRequestBusName(name), S_OK);
    // The second value is far above the 5000 waited below, so silence cannot end the request
    // first; only the lost bus name can.
    SetLinkTimeouts({20, 60000});
    BeginProgress(true);
    WT::IFormatSink *sink = CreateFormatSink(doc);
    // The level goes 1, 2 with the sink, and back to 1 here. The last step to 0 must come from the
    // sink being released when the name disappears.
    EndProgress();
    WTFormatSink *object = WTFormatSink::Create(sink);
    sink->Release(); // the sink object holds it now
    object->Watch(name, ComUniqueName());
    ComReleaseBusName(name);
    EXPECT_TRUE(ComRunUntil([&] { return doc->done > 0; }, 5000));
    EXPECT_EQ(doc->done, 1);
    EXPECT_EQ(ProgressLevel(), 0);
    EXPECT_EQ(CurrentProgress(), nullptr);
}

TEST_F(AddinSinksTest, TheSiblingsResultArrivesArchived) {
    WT::IFormatSink *sink = CreateFormatSink(doc);
    WTFormatSink *object = WTFormatSink::Create(sink);
    sink->Release();
    WT::FormatResult r;
    r.Citations.resize(2);
    // Completion ends the object's registration, and the test still questions the object
    // afterwards, so it keeps a reference of its own across the call.
    CBasePtr<IDispatch> hold;
    hold.Share(object);
    CDispatchDriver(object).Call(3, {link::Archived(r)});
    EXPECT_EQ(doc->applied, (std::vector<size_t>{2}));
    EXPECT_FALSE(object->IsRegistered());
}

} // namespace
} // namespace penroost
