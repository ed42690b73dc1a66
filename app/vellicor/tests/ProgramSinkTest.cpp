// A client's sink called back by the running program while a long request runs: the real
// program (headless, and drawn by Qt offscreen) on a private bus, this test process as the add-in that hands the add-in
// server a formatting sink. The program's calls to the sink reach this process while the
// request runs, and the request's answer follows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AutomationCodes.h"
#include "EmbeddedCitations.h"
#include "ProgramBusFixture.h"
#include "WTTransport.h"

using namespace vlcom;

namespace {

constexpr int kCitations = 500;

// Records each call-back in order; can be told to fail its progress call.
class OrderedFormatSink : public CDispatchObject {
public:
    OrderedFormatSink() {
        AddMethod("OnUpdate", 4, [this](DispArgs &a) {
            events.push_back("update " + a.Utf8(0));
            maximum = a.I4(2);
            if (failUpdates)
                throw CComError::Exception(1, "the add-in's window is gone");
            a.SetResult(Variant::I2(0));
        });
        AddMethod("OnAbort", 0, [this](DispArgs &) { events.push_back("abort"); });
        AddMethod("OnComplete", 1, [this](DispArgs &a) {
            events.push_back("complete");
            VariantToObject(a[0], result);
        });
        AddMethod("GetMoniker", 0, [](DispArgs &a) { a.SetResult(Variant::Str("doc-moniker")); });
    }
    bool Done() const { return !events.empty() && (events.back() == "complete" || events.back() == "abort"); }

    bool failUpdates = false;
    std::vector<std::string> events;
    int32_t maximum = 0;
    WT::FormatResult result;
};

class ProgramSinkTest : public ProgramBusFixture {
protected:
    void SetUp() override {
        ProgramBusFixture::SetUp();
        style =
            std::filesystem::path(VELLICOR_EXE).parent_path().string() + "/Styles/Numbered Citation Order.os";
    }
    // Sends the request with the sink and runs this process's loop until the sink is told the end.
    bool Format(CDispatchDriver &server, OrderedFormatSink *sink) {
        server.Call("FormatBibliography",
                    {ObjectToVariant(EmbeddedCitationsDocument(kCitations, 3, style)), Variant::Dispatch(sink)});
        return ComRunUntil([sink] { return sink->Done(); }, 60000);
    }
    void ProgressReachesTheClientWhileTheRequestRunsAndTheResultFollows();
    std::string style;
};

// The same program waiting in Qt's event loop: its call-backs go out from there.
class ProgramSinkScreenTest : public ProgramSinkTest {
protected:
    bool OnScreen() const override { return true; }
};

TEST_F(ProgramSinkTest, ProgressReachesTheClientWhileTheRequestRunsAndTheResultFollows) {
    ProgressReachesTheClientWhileTheRequestRunsAndTheResultFollows();
}
TEST_F(ProgramSinkScreenTest, ProgressReachesTheClientWhileTheRequestRunsAndTheResultFollows) {
    ProgressReachesTheClientWhileTheRequestRunsAndTheResultFollows();
}

void ProgramSinkTest::ProgressReachesTheClientWhileTheRequestRunsAndTheResultFollows() {
    CDispatchDriver server = Create(automation::kServerProgId);
    ASSERT_TRUE(server);
    auto *sink = new CBaseObject<OrderedFormatSink>();
    sink->AddRef();
    ASSERT_TRUE(Format(server, sink)) << program.Log();
    ASSERT_GE(sink->events.size(), 2u);
    EXPECT_EQ(sink->events.front(), "update Resolving citations...");
    EXPECT_EQ(sink->events.back(), "complete");
    for (size_t i = 0; i + 1 < sink->events.size(); ++i)
        EXPECT_EQ(sink->events[i].rfind("update ", 0), 0u) << "event " << i << ": " << sink->events[i];
    EXPECT_EQ(sink->maximum, 3 * kCitations);
    ASSERT_EQ(sink->result.FormattedCitations.size(), static_cast<size_t>(kCitations));
    // Each citation stands alone: its number inside the style's brackets.
    EXPECT_EQ(sink->result.FormattedCitations[0].text, "[1]");
    EXPECT_EQ(sink->result.FormattedCitations[kCitations - 1].text, "[" + std::to_string(kCitations) + "]");
    ASSERT_EQ(sink->result.ReferenceList.size(), static_cast<size_t>(kCitations));
    EXPECT_NE(sink->result.ReferenceList[0].Text.text.find("Study number 1"), std::string::npos);
    sink->Release();
    // The program goes on answering once the request is done.
    EXPECT_NE(server.Call("GetCurrentStyle").GetStr().find(u"Numbered Citation Order"), std::u16string::npos);
    server = CDispatchDriver();
    EXPECT_EQ(StopProgram(), 0) << program.Log();
}

TEST_F(ProgramSinkTest, ASinkThatFailsItsCallBackIsToldTheAbortAndTheProgramGoesOn) {
    CDispatchDriver server = Create(automation::kServerProgId);
    ASSERT_TRUE(server);
    auto *failing = new CBaseObject<OrderedFormatSink>();
    failing->AddRef();
    failing->failUpdates = true;
    ASSERT_TRUE(Format(server, failing)) << program.Log();
    EXPECT_EQ(failing->events.back(), "abort");
    EXPECT_TRUE(failing->result.FormattedCitations.empty());
    failing->Release();
    // The next request of the same client is served whole.
    auto *sink = new CBaseObject<OrderedFormatSink>();
    sink->AddRef();
    ASSERT_TRUE(Format(server, sink)) << program.Log();
    EXPECT_EQ(sink->events.back(), "complete");
    EXPECT_EQ(sink->result.FormattedCitations.size(), static_cast<size_t>(kCitations));
    sink->Release();
    server = CDispatchDriver();
    EXPECT_EQ(StopProgram(), 0) << program.Log();
}

} // namespace
