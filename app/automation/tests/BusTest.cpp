// The add-in server across processes: a server program serves the classes over the session
// bus and this test calls it as the add-in would, with its document and format sinks called
// back from the server during the calls and afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "AutomationCodes.h"
#include "BusTestSupport.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "TestSinks.h"
#include "WTRecords.h"
#include "WTTransport.h"

using namespace vlcom;

namespace {

// Runs the add-in server as a child process and drives it by late-bound calls, while the test's
// own sinks are called back from that process. Each test begins with Start, which launches the
// server, waits until it is ready, registers its class and creates the server object. Searches and
// resolved citations answer through by-reference variants. Formatting answers through a format
// sink, so those tests run the automation loop until the sink reports that it is done.
const auto *const g_env = ::testing::AddGlobalTestEnvironment(new vltest::TestBusEnvironment);

Guid GuidOf(const char *text) {
    Guid g;
    Guid::Parse(text, g);
    return g;
}

class AutomationBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ComInitialize(), S_OK) << "no session bus";
        ComSetCallTimeout(20000);
        // The test keeps its own reference to the sink, so its counters stay readable whatever the
        // server does with the references it was given.
        docSink = new CBaseObject<TestDocumentSink>();
        docSink->AddRef();
    }
    void TearDown() override {
        // The server object is let go while its process still runs and the runtime is still
        // initialised, so the order of these steps matters.
        server = CDispatchDriver();
        docSink->Release();
        for (auto *s : formatSinks)
            s->Release();
        m_process.Kill();
        // The registration points at this test's bus name, which ends with the process, so it must
        // not remain for the next test.
        ComUnregisterServerClass(GuidOf(automation::kServerClsid));
        ComUninitialize();
    }
    void Start(std::vector<std::string> extra = {}) {
        m_busName = vltest::UniqueBusName("Vellicor");
        std::vector<std::string> argv = {VL_AUTOMATION_SERVER, "--name",     m_busName, "--styles",
                                         VL_SHIPPED_STYLES,    "--lifetime", "60000"};
        // Extra arguments follow the common ones; the resolve test uses them to pass "--sink 1".
        argv.insert(argv.end(), extra.begin(), extra.end());
        ASSERT_TRUE(m_process.Start(argv));
        // The ready line is the signal that the server can be called. Creating the object without
        // waiting for it would race the start of the process.
        const std::string line = m_process.ReadLine(20000);
        ASSERT_EQ(line.rfind("ready ", 0), 0u) << line;
        ServerClassRegistration reg;
        Guid::Parse(automation::kServerClsid, reg.clsid);
        reg.progId = automation::kServerProgId;
        reg.busName = m_busName;
        ASSERT_EQ(ComRegisterServerClass(reg), S_OK);
        CBasePtr<IDispatch> p;
        ASSERT_EQ(ComCreateInstance(automation::kServerProgId, p.Out()), S_OK);
        // Detach and Attach hand over the one reference that p holds, so the driver becomes its
        // owner.
        server.Attach(p.Detach());
    }
    // The reference taken here belongs to formatSinks and is released in TearDown, so tests use
    // the plain pointer and must not release it.
    CBaseObject<TestFormatSink> *NewFormatSink() {
        auto *s = new CBaseObject<TestFormatSink>();
        s->AddRef();
        formatSinks.push_back(s);
        return s;
    }
    Variant Resolve(const std::string &text, bool createCache, bool *ok) {
        // The variant goes in holding an empty citation and the server replaces its content.
        // Whether a reference was found comes back separately in ok, so check that before reading
        // the citation.
        Variant citation = ObjectToVariant(WT::Citation{});
        *ok = server
                  .Call("ResolveUnformatted", {Variant::Str(text), Variant::ByRef(&citation),
                                               Variant::Dispatch(docSink), Variant::Bool(createCache)})
                  .GetBool();
        return citation;
    }
    WT::FormatSpec Request() {
        WT::FormatSpec format;
        format.DocID = 7;
        format.Style = "Numbered Citation Order";
        WT::FormattedCitation smith;
        smith.RecNum = "12";
        smith.Author = "Smith";
        smith.Year = "1999";
        smith.IDText = "Rivers of the north";
        WT::FormattedCitation adams;
        adams.RecNum = "13";
        adams.Author = "Adams";
        adams.Year = "2004";
        adams.IDText = "Mountain soils";
        // Smith is cited twice on purpose: three citations of two references let the test tell
        // counts per citation from counts per reference.
        format.Citations = {smith, adams, smith};
        return format;
    }

    CDispatchDriver server;
    CBaseObject<TestDocumentSink> *docSink = nullptr;
    std::vector<CBaseObject<TestFormatSink> *> formatSinks;
    std::string m_busName;
    vltest::ChildProcess m_process;
};

TEST_F(AutomationBusTest, SearchReturnsARecordSetThatPagesAcrossProcesses) {
    Start();
    Variant recordSet;
    ASSERT_TRUE(server
                    .Call("SearchLibrary", {ObjectToVariant(WT::SearchSpec{"Smith 1999"}),
                                            Variant::ByRef(&recordSet), Variant::Dispatch(docSink)})
                    .GetBool());
    EXPECT_GT(docSink->citationCalls, 0) << "the server read the document's citations during the call";
    CBasePtr<IDispatch> p;
    ASSERT_EQ(recordSet.ToDispatch(p.Out()), S_OK);
    CDispatchDriver set(p.Get());
    EXPECT_EQ(set.Call(5).GetI4(), 1); // GetCount
    Variant row;
    set.Call(1, {Variant::I4(0), Variant::ByRef(&row)});
    WT::RecordSetRow r;
    VariantToObject(row, r);
    EXPECT_EQ(r.Title, "Rivers of the north");
    EXPECT_EQ(r.Year, "1999");
    EXPECT_EQ(r.ID.Key(), 1u);
    // Rows count from 0, so with one row index 1 is the first beyond the end. The check also shows
    // that the server's status code reaches the client unchanged.
    try {
        set.Call(1, {Variant::I4(1), Variant::ByRef(&row)});
        ADD_FAILURE() << "a row beyond the set was answered";
    } catch (const CComError &e) {
        EXPECT_EQ(e.Status(), E_INVALIDARG);
    }
    // A search that finds nothing still succeeds and hands out a record set with a count of 0, not
    // a null object.
    Variant none;
    ASSERT_TRUE(server
                    .Call("SearchLibrary", {ObjectToVariant(WT::SearchSpec{"Nothing"}), Variant::ByRef(&none),
                                            Variant::Dispatch(docSink)})
                    .GetBool());
    CBasePtr<IDispatch> empty;
    ASSERT_EQ(none.ToDispatch(empty.Out()), S_OK);
    EXPECT_EQ(CDispatchDriver(empty.Get()).Call("GetCount").GetI4(), 0);
}

TEST_F(AutomationBusTest, ResolveUsesTheDocumentSinkAndTheServerSinkDropsTheCache) {
    Start({"--sink", "1"});
    // A reference only the document carries.
    WT::Citation carried;
    carried.RecNum = "40";
    carried.Author = "Carrier";
    carried.Year = "2002";
    carried.IDText = "Carried";
    carried.EmbeddedRecord =
        "<MDL><Ref_ID>40</Ref_ID><Title_Primary>Carried</Title_Primary>"
        "<Authors_Primary>Carrier, Cy</Authors_Primary><Date_Primary>2002</Date_Primary></MDL>";
    docSink->citations = {carried};
    bool ok = false;
    // This text matches a reference in the server's library, so it resolves without a document
    // cache.
    Variant c = Resolve("Smith 1999", false, &ok);
    ASSERT_TRUE(ok);
    WT::Citation resolved;
    VariantToObject(c, resolved);
    EXPECT_EQ(resolved.RecNum, "12");
    EXPECT_EQ(resolved.Author, "Smith");
    // Carrier exists only in the citation that the document sink hands out. Passing true makes the
    // server build a cache from the document; the next call passes false and can succeed only
    // because that cache is still there.
    c = Resolve("Carrier", true, &ok);
    ASSERT_TRUE(ok);
    VariantToObject(c, resolved);
    EXPECT_EQ(resolved.RecNum, "40");
    EXPECT_GT(docSink->citationCalls, 0);
    Resolve("Carrier", false, &ok);
    EXPECT_TRUE(ok) << "the cache stays while the document is open";

    // The server's sink is a separate object, found by its id in the running-object table and not
    // through the server object.
    CBasePtr<IDispatch> sink;
    ASSERT_EQ(ComGetActiveObject(GuidOf(automation::kServerSinkId), sink.Out()), S_OK);
    CDispatchDriver serverSink(sink.Get());
    serverSink.Call("OnChangePrefs");
    serverSink.Call("OnDocumentClosed", {Variant::I4(7)});
    Resolve("Carrier", false, &ok);
    EXPECT_FALSE(ok) << "the closed document's cache is gone";
}

TEST_F(AutomationBusTest, FormatBibliographyReportsProgressThenTheResult) {
    Start();
    auto *sink = NewFormatSink();
    const WT::FormatSpec format = Request();
    server.Call("FormatBibliography", {ObjectToVariant(format), Variant::Dispatch(sink)});
    // The outcome comes through callbacks, which need the loop to run; a plain wait would block
    // them.
    ASSERT_TRUE(ComRunUntil([sink] { return sink->Done(); }, 20000));
    ASSERT_EQ(sink->completes, 1);
    EXPECT_EQ(sink->aborts, 0);
    ASSERT_FALSE(sink->updates.empty());
    for (const auto &u : sink->updates) {
        EXPECT_EQ(u.minimum, 0);
        EXPECT_EQ(u.maximum, 9);
        EXPECT_LE(u.value, 9);
    }
    EXPECT_EQ(sink->updates.front().message, "Resolving citations...");
    const WT::FormatResult &r = sink->result;
    ASSERT_EQ(r.FormattedCitations.size(), 3u);
    // The first and third citations name the same reference, so their texts must agree. The
    // reference list holds that reference once, giving 2 entries, while embedded records are
    // counted per citation, giving 3.
    EXPECT_EQ(r.FormattedCitations[0].text, r.FormattedCitations[2].text);
    ASSERT_EQ(r.ReferenceList.size(), 2u);
    EXPECT_NE(r.ReferenceList[0].Text.text.find("Rivers of the north"), std::string::npos);
    EXPECT_EQ(r.EmbeddedRecords.size(), 3u);
    EXPECT_EQ(r.DatabaseNames, WT::StringArray{"Library"});
    EXPECT_EQ(server.Call("GetCurrentStyle").GetStr(), u"Numbered Citation Order");
}

TEST_F(AutomationBusTest, EveryRequestEndsWithCompleteOrAbort) {
    Start();
    std::vector<CBaseObject<TestFormatSink> *> sinks;
    for (int i = 0; i < 3; ++i) {
        sinks.push_back(NewFormatSink());
        // The requests go out back to back, without waiting for the one before, so an earlier one
        // may be aborted by the time a later one runs.
        server.Call("FormatBibliography", {ObjectToVariant(Request()), Variant::Dispatch(sinks.back())});
    }
    ASSERT_TRUE(ComRunUntil(
        [&] { return std::all_of(sinks.begin(), sinks.end(), [](TestFormatSink *s) { return s->Done(); }); },
        20000));
    // A sum of 1 means that each sink heard exactly one ending: never both, never two of a kind.
    // Only the last request has none after it, so it alone must complete.
    for (auto *s : sinks)
        EXPECT_EQ(s->aborts + s->completes, 1);
    EXPECT_EQ(sinks.back()->completes, 1);
}

} // namespace
