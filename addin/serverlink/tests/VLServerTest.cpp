/*
 * Tests the link to the main program by playing that program with a fake dispatch server in the
 * same process. Requests go out through the link by dispatch id, and the fake's handlers answer
 * with archived records or call back into the sink objects they were given. A formatting request
 * outlives its call: its sink object stays findable under a moniker until a result, an abort,
 * silence or a lost bus name ends it. The tests therefore check events, monikers and reference
 * counts together. The style settings at the end are answered from the profile, without a
 * connection.
 */
#include "VLServer.h"
#include "LinkTestSupport.h"
#include "ProductSettings.h"
#include "VLSinkDispatch.h"

#include "LinkArchive.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vlcom;

namespace penroost {
namespace {

using test::NewCounted;

// Timeouts are shared by the whole process, so they are put back to their defaults on both sides
// of each test; a short limit left over from one test would abort the requests of the next.
class VLServerTest : public test::MainServerTest {
protected:
    void SetUp() override {
        test::MainServerTest::SetUp();
        SetLinkTimeouts({});
    }
    void TearDown() override {
        SetLinkTimeouts({});
        test::MainServerTest::TearDown();
    }
    static std::string MonikerOf(IDispatch *sink) { return CDispatchDriver(sink).Call(4).Describe(); }
    // True while an object can be found under the moniker. Text that is no GUID counts as not
    // found, and the reference gained by a successful lookup is released on return.
    static bool Resolves(const std::string &moniker) {
        Guid g;
        if (!Guid::Parse(moniker, g))
            return false;
        CBasePtr<IDispatch> p;
        return Succeeded(ComGetActiveObject(g, p.Out()));
    }
    // Member 4 of a sink object answers its moniker. It is read while the request is alive, so
    // that the test can look the object up again after the end.
    static std::string MonikerText(IDispatch *sink) {
        std::string s;
        CDispatchDriver(sink).Call(4).ToUtf8(s);
        return s;
    }

    Kestrelwood::CBaseObject<CVLServer> link;
};

TEST_F(VLServerTest, EachFormattingRequestHasItsOwnMonikerUntilItsResultArrives) {
    ServeVL();
    auto *first = NewCounted<test::RecordingFormatSink>();
    auto *second = NewCounted<test::RecordingFormatSink>();
    link.FormatBibliography(VL::FormatSpec{}, first);
    link.FormatBibliography(VL::FormatSpec{}, second);
    // The fake's handler for member 3 stores the sink objects in order of arrival, so sinks[0]
    // belongs to `first` and sinks[1] to `second`.
    ASSERT_EQ(sinks.size(), 2u);
    const std::string a = MonikerText(sinks[0]), b = MonikerText(sinks[1]);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.front(), '{');
    EXPECT_TRUE(Resolves(a));
    EXPECT_TRUE(Resolves(b));

    VL::FormatResult result;
    result.FormattedCitations.push_back(::WT::StyledText::Plain("(Smith 1999)"));
    // Member 3 delivers the result and ends this request alone: the first moniker disappears while
    // the second still resolves, so two documents can be formatting at once.
    CDispatchDriver(sinks[0]).Call(3, {link::Archived(result)});
    EXPECT_EQ(first->events, (std::vector<std::string>{"complete 1"}));
    EXPECT_FALSE(Resolves(a));
    EXPECT_TRUE(Resolves(b));

    // The second sink answers its progress with "stop": the main program hears false.
    second->answer = false;
    // The recording sink notes the message and the last number, here 3 of a range 0 to 10, and its
    // answer travels back as the call's result.
    EXPECT_FALSE(CDispatchDriver(sinks[1])
                     .Call(1, {Variant::Str("Formatting"), Variant::I4(0), Variant::I4(10), Variant::I4(3)})
                     .GetBool());
    // Member 2 is the abort. It revokes the moniker just as a result does.
    CDispatchDriver(sinks[1]).Call(2);
    EXPECT_EQ(second->events, (std::vector<std::string>{"update Formatting 3", "abort"}));
    EXPECT_FALSE(Resolves(b));
    first->Release();
    second->Release();
}

TEST_F(VLServerTest, ARequestWhoseCallFailsEndsAsAnAbortAndIsRevoked) {
    test::FakeDispatchServer &s = Serve(VL::kServerProgId, 21);
    std::string moniker;
    // The moniker has to be read here, during the call: once the exception has passed through the
    // link, the request is already over and the handler kept no reference to the object.
    s.handlers[3] = [&](DispArgs &a) {
        moniker = MonikerText(a.Dispatch(1));
        throw CComError::Exception(12, "The style could not be opened.");
    };
    auto *sink = NewCounted<test::RecordingFormatSink>();
    try {
        link.FormatBibliography(VL::FormatSpec{}, sink);
        ADD_FAILURE() << "the failure did not reach the caller";
    } catch (const CComError &e) {
        EXPECT_EQ(e.Text(), "The style could not be opened.");
    }
    // A failed call is told twice, by the exception to the caller and by one abort to the sink.
    // Code that cleans up in both places must cope with that.
    EXPECT_EQ(sink->events, (std::vector<std::string>{"abort"}));
    EXPECT_FALSE(Resolves(moniker));
    EXPECT_EQ(sink->GetRefCount(), 1); // the link let go of it
    sink->Release();
}

TEST_F(VLServerTest, AResultThatDoesNotReadEndsTheRequestAsAnAbort) {
    // The three replies fail at different depths: the wrong variant type, an archive that ends too
    // early, and a count that no data backs. Each must end the request, or the document would wait
    // for a result that has already come.
    const struct {
        const char *what;
        Variant result;
    } cases[] = {
        {"not a byte array", Variant::Str("formatted")},
        {"a cut archive", Variant::Bytes({3, 0, 0})},
        {"an impossible count", Variant::Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
    };
    ServeVL();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto *sink = NewCounted<test::RecordingFormatSink>();
        link.FormatBibliography(VL::FormatSpec{}, sink);
        // The fake keeps the sink objects of the earlier rows too, so the newest one is this
        // row's.
        IDispatch *object = sinks.back();
        const std::string moniker = MonikerText(object);
        errors.clear();
        // The call itself does not throw at the main program. The failure goes to the add-in's
        // error reporter instead, exactly once, and the document's sink hears an abort.
        CDispatchDriver(object).Call(3, {c.result});
        EXPECT_EQ(sink->events, (std::vector<std::string>{"abort"}));
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_FALSE(Resolves(moniker));
        sink->Release();
    }
}

TEST_F(VLServerTest, ASilentMainProgramEndsTheRequestAsAnAbortAndLateCallsAreRefused) {
    ServeVL();
    // A limit of 150 without a word from the main program ends the request; the fake accepts the
    // request and then does nothing. The 5000 below only bounds the wait.
    SetLinkTimeouts({20, 150});
    auto *sink = NewCounted<test::RecordingFormatSink>();
    link.FormatBibliography(VL::FormatSpec{}, sink);
    const std::string moniker = MonikerText(sinks[0]);
    EXPECT_TRUE(ComRunUntil([&] { return !sink->events.empty(); }, 5000));
    EXPECT_EQ(sink->events, (std::vector<std::string>{"abort"}));
    EXPECT_EQ(sink->GetRefCount(), 1);
    EXPECT_FALSE(Resolves(moniker));
    // The fixture still holds the sink object, as a slow main program would. After the end, an
    // update is answered with false and a result is dropped, so the document's sink, already
    // released by the link, is not reached again.
    EXPECT_FALSE(CDispatchDriver(sinks[0])
                     .Call(1, {Variant::Str("late"), Variant::I4(0), Variant::I4(1), Variant::I4(1)})
                     .GetBool());
    CDispatchDriver(sinks[0]).Call(3, {link::Archived(VL::FormatResult{})});
    EXPECT_EQ(sink->events.size(), 1u);
    sink->Release();
}

TEST_F(VLServerTest, AMainProgramThatLeavesTheBusEndsTheRequestAsAnAbort) {
    if (!busUp)
        GTEST_SKIP() << "no session bus";
    // The process id keeps test runs that share one session bus from claiming the same name.
    const std::string name = "org.vellicor.Test.Link.P" + std::to_string(getpid());
    ASSERT_EQ(ComRequestBusName(name), S_OK);
    auto *sink = NewCounted<test::RecordingFormatSink>();
    // Silence would take 60000 to count, far longer than either wait below, so an abort can only
    // come from the lost name.
    SetLinkTimeouts({20, 60000});
    // The sink object is made directly, with no formatting call, so that the test can choose which
    // bus name it watches.
    CVLFormatSinkDispatch *object = CVLFormatSinkDispatch::Create(sink);
    object->Watch(name, ComUniqueName());
    // Shows first that the watch does not fire while the name is owned; without this, an object
    // that aborted at once would pass the check after the release.
    EXPECT_FALSE(ComRunUntil([&] { return !sink->events.empty(); }, 200)); // still there
    ComReleaseBusName(name);
    EXPECT_TRUE(ComRunUntil([&] { return !sink->events.empty(); }, 5000));
    EXPECT_EQ(sink->events, (std::vector<std::string>{"abort"}));
    EXPECT_EQ(sink->GetRefCount(), 1);
    sink->Release();
}

TEST_F(VLServerTest, TheDocumentSinkAnswersNameIdentityAndArchivedCitations) {
    auto *doc = NewCounted<test::ListDocumentSink>();
    CBasePtr<IDispatch> object(CVLMDLSinkDispatch::Create(doc));
    CDispatchDriver d(object.Get());
    EXPECT_EQ(d.Call(1).GetStr(), u"Chapter 1.odt");
    EXPECT_EQ(d.Call(2).GetI4(), 77);
    Variant out;
    // The citations come back through an argument passed by reference, not as the result, so the
    // caller has to supply a variant to be filled.
    d.Call(3, {Variant::ByRef(&out)});
    EXPECT_EQ(out.GetBytes(), (std::vector<uint8_t>{0, 0, 0, 0})); // a count of 0

    VL::Citation c;
    c.Author = "Smith";
    c.EmbeddedRecord = "<MDL/>";
    doc->citations = {c, c};
    d.Call(3, {Variant::ByRef(&out)});
    std::vector<VL::Citation> read;
    TObject<std::vector<VL::Citation>> object2(&read);
    LoadObjectFromVariant(out, object2);
    // Reading the archive back must give equal citations, including the embedded record, which
    // shows that both directions use the same field order.
    EXPECT_EQ(read, doc->citations);
    doc->Release();
}

TEST_F(VLServerTest, NoteCitationsAndThePrefixCase) {
    // A text that begins with NOTE: in capitals is settled by the link: the rest becomes the note
    // and the answer is true. With background 1 the server is still called, but with empty text.
    // In small letters the prefix means nothing, and the whole text is sent as an ordinary
    // citation.
    const struct {
        std::u16string text;
        int background;
        int calls;
        std::u16string sent;
        bool result;
        std::string note;
    } cases[] = {
        {u"NOTE:see chapter 2", 0, 0, u"", true, "see chapter 2"},
        {u"NOTE:see chapter 2", 1, 1, u"", true, "see chapter 2"},
        {u"note:see chapter 2", 0, 1, u"note:see chapter 2", false, ""},
    };
    test::FakeDispatchServer &s = Serve(VL::kServerProgId, 21);
    // The server always answers false, so each true in the table must come from the link itself
    // and only the last row passes the server's answer on.
    s.handlers[2] = [](DispArgs &a) { a.SetResult(Variant::Bool(false)); };
    for (const auto &c : cases) {
        SCOPED_TRACE(link::ToAnsi(c.text) + " background " + std::to_string(c.background));
        s.calls.clear();
        VL::Citation citation;
        EXPECT_EQ(link.ResolveUnformatted(c.text, citation, nullptr, c.background), c.result);
        EXPECT_EQ(citation.Note, c.note);
        ASSERT_EQ(s.CountOf(2), c.calls);
        if (c.calls == 1)
            EXPECT_EQ(s.calls[0].args[0].GetStr(), c.sent);
    }
}

TEST_F(VLServerTest, AResolvedCitationIsReadBack) {
    test::FakeDispatchServer &s = Serve(VL::kServerProgId, 21);
    s.handlers[2] = [](DispArgs &a) {
        VL::Citation c;
        c.Author = "Smith";
        c.Year = "1999";
        c.RecNum = "12";
        // Argument 1 goes both ways: it arrives with the caller's citation and leaves with the
        // resolved one.
        a.Out(1) = link::Archived(c);
        a.SetResult(Variant::Bool(true));
    };
    VL::Citation citation;
    citation.Pages = "4";
    auto *doc = NewCounted<test::ListDocumentSink>();
    ASSERT_TRUE(link.ResolveUnformatted(u"Smith, 1999 12 /id", citation, doc, 0));
    EXPECT_EQ(citation.Author, "Smith");
    EXPECT_EQ(citation.RecNum, "12");
    VL::Citation sent;
    TObject<VL::Citation> object(&sent);
    // The fake copies the arguments before it runs the handler, so this copy still holds what the
    // link sent, with Pages "4", and not the reply written over it.
    LoadObjectFromVariant(s.calls[0].args[1], object);
    EXPECT_EQ(sent.Pages, "4");
    s.calls.clear();                  // the recorded arguments hold the call's sink object
    EXPECT_EQ(doc->GetRefCount(), 1); // and nothing else does
    doc->Release();
}

TEST_F(VLServerTest, SearchAndRecordSet) {
    test::FakeDispatchServer &s = ServeVL();
    auto *rows = test::NewFakeDispatch(8);
    rows->handlers[2] = [](DispArgs &a) {
        std::vector<VL::RecordSetRow> out;
        // Both ends of the range are included: 5 to 9 gives five rows, Author5 to Author9.
        for (int i = a.I4(0); i <= a.I4(1); ++i)
            out.push_back(
                {::WT::RecordID::FromKey(uint32_t(i)), "Author" + std::to_string(i), "1999", "Title"});
        a.Out(2) = link::Archived(out);
    };
    rows->handlers[5] = [](DispArgs &a) { a.SetResult(Variant::I4(40)); };
    bool found = false;
    // `found` is captured by reference, so setting it later turns the same handler from "nothing
    // found" into a hit.
    s.handlers[1] = [&](DispArgs &a) {
        VL::SearchSpec spec;
        TObject<VL::SearchSpec> object(&spec);
        LoadObjectFromVariant(a[0], object);
        EXPECT_EQ(spec.Text, "smith 1999");
        // The main program may question the document while the search is still running, so the
        // wrapped document sink has to answer during the call.
        EXPECT_EQ(CDispatchDriver(a.Dispatch(2)).Call(2).GetI4(), 77); // the document sink answers
        if (found)
            a.Out(1) = Variant::Dispatch(rows);
        a.SetResult(Variant::Bool(found));
    };
    auto *doc = NewCounted<test::ListDocumentSink>();
    // A marker address that is never used as an object. It shows that a search without a hit
    // leaves the caller's pointer alone, so callers must go by the returned flag and not by the
    // pointer.
    VL::IRecordSet *set = reinterpret_cast<VL::IRecordSet *>(0x1);
    EXPECT_FALSE(link.SearchLibrary(u"smith 1999", &set, doc));
    EXPECT_EQ(set, reinterpret_cast<VL::IRecordSet *>(0x1)); // untouched
    found = true;
    ASSERT_TRUE(link.SearchLibrary(u"smith 1999", &set, doc));
    EXPECT_EQ(set->GetCount(), 40);
    std::vector<VL::RecordSetRow> range;
    set->GetRange(5, 9, range);
    ASSERT_EQ(range.size(), 5u);
    EXPECT_EQ(range.front().Author, "Author5");
    EXPECT_EQ(rows->calls.back().args[0].GetI4(), 5);
    EXPECT_EQ(rows->calls.back().args[1].GetI4(), 9);
    set->Release();
    EXPECT_EQ(rows->GetRefCount(), 1); // the record set let go of the main program's object
    rows->Release();
    doc->Release();
}

TEST_F(VLServerTest, EveryRecordSetOperationCallsItsOwnDispatchId) {
    test::FakeDispatchServer &s = ServeVL();
    auto *rows = test::NewFakeDispatch(8);
    rows->handlers[1] = [](DispArgs &a) {
        a.Out(1) = link::Archived(VL::RecordSetRow{{}, "Smith", "1999", "T"});
    };
    rows->handlers[2] = [](DispArgs &a) { a.Out(2) = link::Archived(std::vector<VL::RecordSetRow>{}); };
    // Answering the start row plus one proves that the first argument arrives and the result comes
    // back: Find from 4 gives 5.
    rows->handlers[3] = [](DispArgs &a) { a.SetResult(Variant::I4(a.I4(0) + 1)); };
    rows->handlers[6] = [](DispArgs &a) { a.SetResult(Variant::Str("Thesis")); };
    rows->handlers[7] = [](DispArgs &a) {
        VL::Citation c;
        c.Author = "Smith";
        a.Out(1) = link::Archived(c);
    };
    rows->handlers[8] = [](DispArgs &a) {
        ::WT::StyledText bold = ::WT::StyledText::Plain("Smith");
        bold.runs[0].flags = 0x100; // the main program's superscript
        a.Out(1) = link::Archived(::WT::StyledArray{bold});
    };
    s.handlers[1] = [&](DispArgs &a) {
        a.Out(1) = Variant::Dispatch(rows);
        a.SetResult(Variant::Bool(true));
    };
    VL::IRecordSet *set = nullptr;
    ASSERT_TRUE(link.SearchLibrary(u"smith", &set, nullptr));
    VL::RecordSetRow row;
    std::vector<VL::RecordSetRow> range;
    std::vector<CStyledString> preview;
    // The rows run in order and share `row`: the first call fills it, and GetDatabase, GetCitation
    // and GetPreview then use its ID.
    const struct {
        DISPID id;
        std::function<void()> call;
    } cases[] = {
        {1, [&] { set->GetRow(0, row); }},
        {2, [&] { set->GetRange(0, -1, range); }},
        {3, [&] { EXPECT_EQ(set->Find(4, 0, u"Sm"), 5); }},
        {4, [&] { set->Sort(2, false); }},
        {5, [&] { set->GetCount(); }},
        {6, [&] { EXPECT_EQ(set->GetDatabase(row.ID), u"Thesis"); }},
        {7, [&] { EXPECT_EQ(set->GetCitation(row.ID).Author, "Smith"); }},
        {8, [&] { set->GetPreview(row.ID, preview); }},
    };
    for (const auto &c : cases) {
        rows->calls.clear();
        c.call();
        // Exactly one call per operation. A second one would be an extra trip to another process,
        // and a wrong id would run a different member there.
        ASSERT_EQ(rows->calls.size(), 1u) << c.id;
        EXPECT_EQ(rows->calls[0].id, c.id);
    }
    EXPECT_EQ(row.Author, "Smith");
    ASSERT_EQ(preview.size(), 1u);
    EXPECT_EQ(preview[0].Text(), u"Smith");
    // The two programs number their text styles differently, so the link translates the flags:
    // 0x100 comes in and 0x20 goes out. Passed on unchanged, the superscript would be lost or read
    // as another style.
    EXPECT_EQ(preview[0].Runs().Runs()[0].flags, 0x20); // the add-in's superscript
    set->Release();
    rows->Release();
}

TEST_F(VLServerTest, EveryOperationCallsItsOwnDispatchId) {
    test::FakeDispatchServer &s = Serve(VL::kServerProgId, 21);
    // Operations that read an archive need a handler, since an empty reply does not read and would
    // throw. The others get by with the fake's empty answer.
    s.handlers[14] = [](DispArgs &a) { a.Out(0) = link::Archived(std::string("/styles/")); };
    s.handlers[17] = [](DispArgs &a) { a.Out(0) = link::Archived(std::string("<RefTypes/>")); };
    s.handlers[18] = [](DispArgs &a) { a.Out(0) = link::Archived(::WT::StringArray{"Thesis.vld"}); };
    s.handlers[6] = [](DispArgs &a) { a.Out(0) = link::Archived(std::vector<VL::Citation>{}); };
    // Sends the caller's own layout back, which spares the test from building an archive of one.
    s.handlers[13] = [](DispArgs &a) { a.Out(0) = a[0]; };
    std::u16string text;
    std::vector<std::u16string> list;
    std::vector<VL::Citation> citations;
    VL::LayoutSpec layout;
    // Ids 1 to 3, for search, resolving and formatting, are left to the tests above, where their
    // arguments and replies matter.
    const struct {
        DISPID id;
        std::function<void()> call;
    } cases[] = {
        {4, [&] { link.EditRefs({}); }},
        {5, [&] { link.GetMainWnd(); }},
        {6, [&] { link.GetSelectedRefs(citations); }},
        {7, [&] { link.Help(12); }},
        {10, [&] { link.ValidateStyle(u"APA"); }},
        {11, [&] { link.ValidateDelimiterPrefs(u"{", u"}"); }},
        {12, [&] { link.SetDelimiterPrefs(u"{", u"}"); }},
        {13, [&] { link.GetLayoutDefaults(layout); }},
        {14, [&] { link.GetStylePaths(text); }},
        {15, [&] { link.SetStyleList({u"APA"}); }},
        {16, [&] { link.EditStyle(u"APA"); }},
        {17, [&] { link.GetRefTypes(text); }},
        {18, [&] { link.GetLibList(list); }},
        {19, [&] { link.ImportMDL(1, u"/tmp/x.vld", nullptr); }},
        {20, [&] { link.OpenLibrary(u"/tmp/x.vld"); }},
        {21, [&] { link.GetDefaultLibraryFolder(); }},
    };
    for (const auto &c : cases) {
        s.calls.clear();
        c.call();
        ASSERT_EQ(s.calls.size(), 1u) << c.id;
        EXPECT_EQ(s.calls[0].id, c.id);
    }
    EXPECT_EQ(list, (std::vector<std::u16string>{u"Thesis.vld"}));
    // `text` first received "/styles/" from GetStylePaths and was then replaced, not extended, by
    // GetRefTypes.
    EXPECT_EQ(text, u"<RefTypes/>");
}

TEST_F(VLServerTest, AReplyThatIsNotAByteArrayLeavesTheOutArgumentAsItWas) {
    test::FakeDispatchServer &s = Serve(VL::kServerProgId, 21);
    s.handlers[6] = [](DispArgs &a) { a.Out(0) = Variant::Str("no records"); };
    // Two entries to begin with make an emptied or partly filled list visible after the failure.
    std::vector<VL::Citation> citations(2);
    try {
        link.GetSelectedRefs(citations);
        ADD_FAILURE();
    } catch (const CComError &e) {
        EXPECT_EQ(e.Status(), E_INVALIDARG);
    }
    EXPECT_EQ(citations.size(), 2u);
}

TEST_F(VLServerTest, WithoutAnInstalledMainProgramNothingIsArchivedOrWrapped) {
    auto *doc = NewCounted<test::ListDocumentSink>();
    auto *sink = NewCounted<test::RecordingFormatSink>();
    VL::IRecordSet *set = nullptr;
    // These three would wrap a sink or archive a request. The class is looked up first, so the
    // failure comes before either is touched and both counts stay at 1.
    const std::function<void()> calls[] = {
        [&] { link.SearchLibrary(u"smith", &set, doc); },
        [&] { link.FormatBibliography(VL::FormatSpec{}, sink); },
        [&] { link.ImportMDL(0, u"x.vld", doc); },
    };
    for (const auto &call : calls) {
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const CComError &e) {
            EXPECT_EQ(e.Status(), REGDB_E_CLASSNOTREG);
        }
    }
    EXPECT_EQ(doc->GetRefCount(), 1);
    EXPECT_EQ(sink->GetRefCount(), 1);
    // Unlike a formatting call that fails on the server, a request that never reached one sends no
    // abort. Here the exception is the only notice, so callers must handle it.
    EXPECT_TRUE(sink->events.empty());
    EXPECT_FALSE(link.IsConnected());
    doc->Release();
    sink->Release();
}

// Lays out an installed program with its own Styles folder, and points the data folder at a path
// that does not exist yet. A test that creates it moves from the installed styles to the person's
// own.
class VLStyleSettingsTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        app = dir.path() + "/app";
        std::filesystem::create_directories(app + "/Styles");
        vl::settings::product::WriteString("", "Application Path", app);
        data = std::make_unique<vltest::ScopedEnv>("VELLICOR_DATA_DIR", (dir.path() + "/data").c_str());
    }
    void TearDown() override {
        data.reset();
        AddinSettingsTest::TearDown();
    }
    std::string app;
    std::unique_ptr<vltest::ScopedEnv> data;
};

// The program works from the person's own copy of the styles once its first start made it:
// the add-in names the styles there as the program does, not by their full paths.
TEST_F(VLStyleSettingsTest, PersonsOwnStylesFolderIsTheProgramsFolder) {
    const std::string mine = dir.path() + "/data/Styles";
    std::filesystem::create_directories(mine);
    // The folder is looked up again on each request and returned with a final slash: as soon as
    // the person's copy exists, it takes the place of the installed one.
    EXPECT_EQ(AddinStylesFolder(), mine + "/");
    vl::settings::product::WriteString("Recent Styles", "file1", mine + "/Modern Language Association.os");
    Kestrelwood::CBaseObject<CVLServer> link;
    std::vector<std::u16string> styles;
    link.GetStyleList(styles);
    // The path lies in the current styles folder, so both folder and extension are dropped.
    // Compared with the installed folder, it would have stayed a full path.
    EXPECT_EQ(styles, (std::vector<std::u16string>{u"Modern Language Association"}));
    // A folder the person chose for their data ("User Path") holds it instead.
    const std::string chosen = dir.path() + "/chosen";
    std::filesystem::create_directories(chosen + "/Styles");
    vl::settings::product::WriteString("General", "User Path", chosen);
    EXPECT_EQ(AddinStylesFolder(), chosen + "/Styles/");
}

TEST_F(VLStyleSettingsTest, RecentStylesAreNamesSortedWithoutRegardToCase) {
    Kestrelwood::CBaseObject<CVLServer> link;
    // The old entry must go even when there are no recent styles: this list is replaced, whereas
    // the document sinks append to theirs.
    std::vector<std::u16string> styles{u"left over"};
    link.GetStyleList(styles);
    EXPECT_TRUE(styles.empty());
    // Entries 2 and 7 show that gaps in the numbering do not end the search. A plain comparison
    // would put "Beta" before "alpha", since capitals sort first.
    vl::settings::product::WriteString("Recent Styles", "file2", app + "/Styles/Beta.os");
    vl::settings::product::WriteString("Recent Styles", "file7", app + "/Styles/alpha.os");
    link.GetStyleList(styles);
    EXPECT_EQ(styles, (std::vector<std::u16string>{u"alpha", u"Beta"}));
    EXPECT_FALSE(link.IsConnected()); // answered without a call
}

// With nothing stored, a default name is answered. A style in the styles folder is given by name
// alone, while one from elsewhere keeps its path and extension, because its name would not lead to
// it.
TEST_F(VLStyleSettingsTest, CurrentStyle) {
    Kestrelwood::CBaseObject<CVLServer> link;
    EXPECT_EQ(link.GetCurrentStyle(), u"Modern Language Association");
    vl::settings::product::WriteString("Penroost", "Current Style", app + "/Styles/Numbered.os");
    EXPECT_EQ(link.GetCurrentStyle(), u"Numbered");
    vl::settings::product::WriteString("Penroost", "Current Style", "/elsewhere/Mine.os");
    EXPECT_EQ(link.GetCurrentStyle(), u"/elsewhere/Mine.os");
    EXPECT_FALSE(link.IsConnected());
}

} // namespace
} // namespace penroost
