/*
 * Checks the link to the sibling program by serving a fake dispatch object under its program id
 * and comparing the recorded calls and converted answers. Style names are the exception: they come
 * from the profile and preferences, which the fixture points at a temporary folder. A handler has
 * to be in place before the call it answers, because the fake replies during that call. The last
 * tests go the other way and notify a program found through its registration as a running object.
 */
#include "WTServer.h"
#include "AddinPrefs.h"
#include "LinkTestSupport.h"

#include "LinkArchive.h"

#include <gtest/gtest.h>

using namespace vlcom;

namespace penroost {
namespace {

// Packs styled lines as one wide-text byte block, the form in which the fake record set answers a
// figure request.
Variant StyledLines(const std::vector<CStyledString> &lines) {
    ::WT::WireWriter w(::WT::WireWriter::TextForm::kWide);
    StoreStyledVector(w, lines);
    return Variant::Bytes(w.TakeBytes());
}

class WTServerTest : public test::LinkTest {
protected:
    void SetUp() override {
        // The data folder is redirected before the base set-up and restored only after the base
        // tear-down, so both run with the temporary one.
        dataHome = std::make_unique<vltest::ScopedEnv>("XDG_DATA_HOME", dir.path().c_str());
        test::LinkTest::SetUp();
    }
    void TearDown() override {
        test::LinkTest::TearDown();
        dataHome.reset();
    }
    std::unique_ptr<vltest::ScopedEnv> dataHome;
    // The test framework builds a new fixture for each test, so no test sees state that another
    // left in this object.
    Kestrelwood::CBaseObject<WTServer> link;
};

TEST_F(WTServerTest, StyleListFromTheProfileOrTheThreeBuiltInStyles) {
    std::vector<std::u16string> styles{u"stale"};
    link.GetStyleList(styles);
    EXPECT_EQ(styles, (std::vector<std::u16string>{u"Annotated", u"Author-Date", u"Numbered"}));
    // Entries are read as Style1, Style2 and so on up to the first missing number, so Style4 is
    // not reached without a Style3. The extension is cut in any case: Harvard.QvS becomes Harvard.
    CProfileWString("Favorite Styles", "Style1", u"").SetValue(u"Harvard.QvS");
    CProfileWString("Favorite Styles", "Style2", u"").SetValue(u"Vancouver");
    CProfileWString("Favorite Styles", "Style4", u"").SetValue(u"after the gap");
    link.GetStyleList(styles);
    EXPECT_EQ(styles, (std::vector<std::u16string>{u"Harvard", u"Vancouver"}));
}

TEST_F(WTServerTest, CurrentStyle) {
    EXPECT_EQ(link.GetCurrentStyle(), u"Annotated");
    Common::CPrefString("Preferences", "PrefsString(002)", u"").SetValue(u"Chicago.QVS");
    // A new object is asked, since the fixture's has already answered once; whether that one would
    // notice the changed preference is not tested.
    EXPECT_EQ(Kestrelwood::CBaseObject<WTServer>().GetCurrentStyle(), u"Chicago");
}

// Only a final ".qvs" with its dot counts: ".qvs" alone becomes empty, while "qvs" and
// "APA.qvs.bak" stay whole.
TEST(StyleExtensionTest, TheExtensionIsCutInAnyCase) {
    const struct {
        std::u16string in, out;
    } cases[] = {{u"APA.qvs", u"APA"},
                 {u"APA.QVS", u"APA"},
                 {u"APA.Qvs", u"APA"},
                 {u"APA", u"APA"},
                 {u".qvs", u""},
                 {u"qvs", u"qvs"},
                 {u"APA.qvs.bak", u"APA.qvs.bak"}};
    for (const auto &c : cases)
        EXPECT_EQ(WithoutStyleExtension(c.in), c.out);
}

TEST_F(WTServerTest, CallsGoByTheSiblingsDispatchIds) {
    test::FakeDispatchServer &s = Serve(kSiblingServerProgId, 22);
    s.handlers[13] = [](DispArgs &a) {
        a.Out(0) = Variant::Str("/styles");
        ::WT::WireWriter w(::WT::WireWriter::TextForm::kWide);
        // The list goes out as its count followed by that many strings. The same bytes then answer
        // both the names and the categories.
        w.Count(1);
        w.WideString(u"APA");
        a.Out(1) = Variant::Bytes(w.TakeBytes());
        a.Out(2) = a.Out(1);
    };
    s.handlers[20] = [](DispArgs &a) { a.Out(0) = link::Archived(std::u16string(u"<types/>")); };
    s.handlers[15] = [](DispArgs &a) { a.Out(0) = a.Out(0) = Variant::Bytes({0, 0}); };
    std::u16string text;
    std::vector<std::u16string> a, b;
    const struct {
        DISPID id;
        std::function<void()> call;
    } cases[] = {
        {4, [&] { link.EditRefs({}); }},
        {10, [&] { link.ValidateStyle(u"APA"); }},
        {11, [&] { link.ValidateDelimiterPrefs(u"{", u"}"); }},
        {12, [&] { link.SetDelimiterPrefs(u"{", u"}"); }},
        {13, [&] { link.GetStylePaths(text, a, b); }},
        {14, [&] { link.SelectStyle(u"APA"); }},
        {15, [&] { link.GetLibList(a); }},
        {16, [&] { link.ExportToLibrary(1, u"x", {}); }},
        {17, [&] { link.OpenLibrary(u"x"); }},
        {18, [&] { link.GetDefaultLibraryFolder(); }},
        {19, [&] { link.IsLibraryOpen(); }},
        {20, [&] { link.GetRefTypes(text); }},
    };
    for (const auto &c : cases) {
        // Clearing the record before each call lets the size check prove that one operation makes
        // exactly one dispatch call; the check is fatal because the next line reads the first
        // entry.
        s.calls.clear();
        c.call();
        ASSERT_EQ(s.calls.size(), 1u) << c.id;
        EXPECT_EQ(s.calls[0].id, c.id);
    }
    // The order of the table matters here: call 13 filled text, a and b, then call 15 emptied a
    // and call 20 replaced text. Only b still holds the answer of call 13.
    EXPECT_EQ(text, u"<types/>");
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(b, (std::vector<std::u16string>{u"APA"}));
    s.calls.clear();
    link.Help(3); // the program's window first, then the topic
    ASSERT_EQ(s.calls.size(), 2u);
    EXPECT_EQ(s.calls[0].id, 5);
    EXPECT_EQ(s.calls[1].id, 7);
}

// False is handled in three ways: a search leaves the caller's pointer, a resolve still takes the
// citation the program left, and a figure layout is not read at all.
TEST_F(WTServerTest, AnswersOfFalse) {
    test::FakeDispatchServer &s = Serve(kSiblingServerProgId, 22);
    s.handlers[1] = [](DispArgs &a) { a.SetResult(Variant::Bool(false)); };
    s.handlers[2] = [](DispArgs &a) {
        WT::Citation c;
        c.Author = u"Left by the program";
        a.Out(1) = link::Archived(c);
        a.SetResult(Variant::Bool(false));
    };
    s.handlers[21] = [](DispArgs &a) {
        // This is a plain string and no archived layout; Values[0] staying 9 shows that it was
        // ignored.
        a.Out(1) = Variant::Str("not read");
        a.SetResult(Variant::Bool(false));
    };
    WT::IRecordSet *set = reinterpret_cast<WT::IRecordSet *>(0x1);
    EXPECT_FALSE(link.SearchLibrary(WT::SearchSpec{u"smith"}, &set, nullptr));
    EXPECT_EQ(set, reinterpret_cast<WT::IRecordSet *>(0x1));
    WT::Citation citation;
    EXPECT_FALSE(link.ResolveUnformatted(u"{Smith}", citation, nullptr, 0));
    EXPECT_EQ(citation.Author, u"Left by the program");
    WT::FigureLayoutSpec layout;
    layout.Values[0] = 9;
    EXPECT_FALSE(link.GetFigureLayout(u"APA", layout));
    EXPECT_EQ(layout.Values[0], 9);
}

TEST_F(WTServerTest, FiguresNeedThreeLines) {
    test::FakeDispatchServer &s = Serve(kSiblingServerProgId, 22);
    auto *rows = test::NewFakeDispatch(9);
    // The position gives the meaning: the second line is the image file, the third the caption,
    // and the fourth the kind as text, so "1" is read as the number 1.
    std::vector<CStyledString> lines{CStyledString(u"<xml/>"), CStyledString(u"fig1.png"),
                                     CStyledString(u"Figure 1"), CStyledString(u"1")};
    rows->handlers[9] = [&](DispArgs &a) { a.Out(1) = StyledLines(lines); };
    s.handlers[1] = [&](DispArgs &a) {
        a.Out(1) = Variant::Dispatch(rows);
        a.SetResult(Variant::Bool(true));
    };
    WT::IRecordSet *set = nullptr;
    ASSERT_TRUE(link.SearchLibrary(WT::SearchSpec{u"fig"}, &set, nullptr));
    WT::Figure figure;
    set->GetFigure(WT::RecordID{3}, figure);
    EXPECT_EQ(figure.ImageFile, u"fig1.png");
    EXPECT_EQ(figure.Caption.Text(), u"Figure 1");
    EXPECT_EQ(figure.Kind, 1);
    // The handler holds the lines by reference, so the next request gets only two. That must throw
    // and leave the caller's figure as it was.
    lines.resize(2);
    WT::Figure kept = figure;
    EXPECT_THROW(set->GetFigure(WT::RecordID{3}, figure), CComError);
    EXPECT_EQ(figure, kept);
    set->Release();
    rows->Release();
}

TEST_F(WTServerTest, NoRunningProgramGivesNoSinkAndStartsNothing) {
    EXPECT_EQ(GetRunningServerSink(Guid::New()), nullptr);
}

TEST_F(WTServerTest, TheRunningProgramHearsItsThreeNotifications) {
    auto *program = test::NewFakeDispatch(3);
    const Guid id = Guid::New();
    uint32_t reg = 0;
    // Registering under a new id lets the lookup find this fake and nothing else that may be
    // running.
    ASSERT_EQ(ComRegisterActiveObject(static_cast<IDispatch *>(program), id, &reg), S_OK);
    WT::IServerSink *sink = GetRunningServerSink(id);
    ASSERT_NE(sink, nullptr);
    // Paired with the Release after the last notification, so the sink stays alive through all
    // three.
    sink->Retain();
    sink->OnChangePrefs();
    sink->OnDocumentClosed(31);
    sink->OnRequestExit();
    sink->Release();
    ASSERT_EQ(program->calls.size(), 3u);
    // The closed document is the second notification, id 2, and carries the document number 31 as
    // its argument.
    EXPECT_EQ(program->calls[1].id, 2);
    EXPECT_EQ(program->calls[1].args[0].GetI4(), 31);
    EXPECT_EQ(program->calls[2].id, 3);
    // The registration is withdrawn before the test gives up its own reference, so the id no
    // longer leads to the program.
    ComRevokeActiveObject(reg);
    program->Release();
}

} // namespace
} // namespace penroost
