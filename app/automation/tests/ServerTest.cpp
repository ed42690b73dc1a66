// The add-in server's operations in one process: styles and delimiters, reference types,
// open databases, resolving typed citations against the databases and the document's
// records, searching, importing a document's records, and arguments it refuses.
#include "AutomationFixture.h"
#include "FormatRequests.h"
#include "MdlRecordForm.h"
#include "TestSinks.h"
#include "AutomationWTServer.h"
#include "WTServerSink.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBMembers.h"

namespace {

// Runs the server operations in the test process, on a WTServerImp that works against the
// in-memory host and a document sink whose citations each test sets by hand. References go in
// through Add or the host, then a call is made and its return value and out arguments are checked.
// SetUp builds the base fixture before the sink, and TearDown takes them down in reverse. The last
// test drives the dispatch shell WTServer by method name instead, to cover the unpacking of
// arguments and the error statuses.
class ServerTest : public AutomationTest {
protected:
    void SetUp() override {
        AutomationTest::SetUp();
        sinkObject = new CBaseObject<TestDocumentSink>();
        // The fixture's own count, paired with the Release in TearDown, keeps the raw pointer
        // usable while a test changes the sink's citations.
        sinkObject->AddRef();
        sink.Reset(CreateMDLSink(sinkObject));
    }
    void TearDown() override {
        // The interface pointer is dropped first, while the fixture's own count still holds the
        // object.
        sink.Reset();
        sinkObject->Release();
        AutomationTest::TearDown();
    }
    // A citation that carries a reference no open database holds.
    WT::Citation Carried(const std::string &refId, const std::string &author, const std::string &title) {
        VLDBRecord r;
        // Field 2 is the ID that comes back as RecNum, 4 the author, 3 the title and 5 the year.
        // The year is the same for all carried records, so a test that needs another year has to
        // use a database reference.
        r.SetField(CStyledString(refId), 2);
        r.SetField(CStyledString(author), 4);
        r.SetField(CStyledString(title), 3);
        r.SetField(CStyledString("2002"), 5);
        return MakeCitationFromRecord(r);
    }

    CBaseObject<TestDocumentSink> *sinkObject = nullptr;
    CBasePtr<WT::IMDLSink> sink;
    CBaseObject<WTServerImp> server;
};

TEST_F(ServerTest, DelimiterPreferences) {
    struct Case {
        const char *first, *second;
        bool ok;
    } cases[] = {{"[", "]", true},
                 {"[", "[", false},
                 {"", "]", false},
                 {"12345678", "]", false},
                 {"1234567", "]", true}};
    // The cases pin the limits from both sides: the two delimiters must differ, the first cannot
    // be empty, and it may have 7 characters but not 8.
    for (const Case &c : cases)
        EXPECT_EQ(server.ValidateDelimiterPrefs(c.first, c.second), c.ok) << c.first << c.second;
}

TEST_F(ServerTest, StylesAreNamedAndResolvedInTheStylesFolder) {
    // With no setting stored the server falls back to this name. The value written next is seen by
    // the following call, so the style is read from the settings on each request.
    EXPECT_EQ(server.GetCurrentStyle(), "Modern Language Association");
    host.SetSettingText("Penroost", "Current Style", "Author-Date");
    EXPECT_EQ(server.GetCurrentStyle(), "Author-Date");
    EXPECT_TRUE(server.ValidateStyle("Author-Date"));
    EXPECT_TRUE(server.ValidateStyle(host.stylesFolder + "Footnote.os"));
    EXPECT_FALSE(server.ValidateStyle("No Such Style"));
    host.recentStyles = {host.stylesFolder + "Footnote.os", "", "/elsewhere/Mine.os"};
    WT::StringArray styles;
    server.GetStyleList(styles);
    // The empty entry is dropped. A path in the styles folder shrinks to its bare name, while one
    // elsewhere keeps its folder and loses only the extension, so /elsewhere/Mine.os is listed as
    // /elsewhere/Mine.
    EXPECT_EQ(styles, (WT::StringArray{"Footnote", "/elsewhere/Mine"}));
    WT::LayoutSpec layout;
    layout.Style = "Numbered Citation Order";
    layout.FontName = "Mine";
    layout.ShowNotes = 1;
    server.GetLayoutDefaults(layout);
    // What the caller filled in survives the defaults: the font name and ShowNotes stay as set,
    // while NumberReferences, which the caller left alone, comes out as 1.
    EXPECT_EQ(layout.FontName, "Mine");
    EXPECT_EQ(layout.ShowNotes, 1);
    EXPECT_EQ(layout.NumberReferences, 1);
    WT::LayoutSpec missing;
    missing.Style = "No Such Style";
    server.GetLayoutDefaults(missing);
    WT::LayoutSpec expected;
    expected.Style = "No Such Style";
    // An unknown style leaves the spec exactly as it came in, so it is compared as a whole with a
    // fresh one of the same name.
    EXPECT_EQ(missing, expected);
    EXPECT_EQ(server.GetDefaultLibraryFolder(), "");
}

TEST_F(ServerTest, RefTypesListEveryTypeAndNeverField37) {
    CStyledString text;
    server.GetRefTypes(text);
    const std::string &xml = text.GetText();
    // rfind from position 0 can match only at the very start, which makes this a starts-with
    // check.
    EXPECT_EQ(xml.rfind("<REFTYPES>\n", 0), 0u);
    for (int id = 1; id <= 35; ++id)
        EXPECT_NE(xml.find("id='" + std::to_string(id) + "'>"), std::string::npos) << id;
    EXPECT_EQ(xml.find("Web_URL_Link4"), std::string::npos);
    EXPECT_NE(xml.find("<FIELD tag='Title_Primary' name='"), std::string::npos);
    // The closing tag has 11 characters and the newline makes 12, so nothing may follow it.
    EXPECT_EQ(xml.substr(xml.size() - 12), "</REFTYPES>\n");
}

TEST_F(ServerTest, LibraryListNamesEveryOpenDatabase) {
    host.AddDatabase("Second");
    WT::StringArray paths;
    server.GetLibList(paths);
    // The test fixes which paths are listed but not their order. Library comes from the base
    // fixture.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (WT::StringArray{"/memory/Library.vld", "/memory/Second.vld"}));
}

TEST_F(ServerTest, ResolvesAgainstTheDatabasesAndTheDocumentsRecords) {
    Add({{2, "12"}, {4, "Smith, John"}, {5, "1999"}, {3, "Rivers"}});
    // The second record shares ID and author with the database's reference but has another title
    // and the year 2002, so a search for plain "Smith" meets two different references.
    sinkObject->citations = {Carried("40", "Carrier, Cy", "Carried"), Carried("12", "Smith, John", "Twin")};
    WT::Citation c;
    // One database match.
    EXPECT_TRUE(server.ResolveUnformatted("Smith 1999 /pt see", c, sink.Get(), false));
    EXPECT_EQ(c.RecNum, "12");
    // The text after /pt becomes the prefix and is not searched for.
    EXPECT_EQ(c.Prefix, "see");
    // One database match and one carried record: ambiguous.
    WT::Citation before = c;
    EXPECT_FALSE(server.ResolveUnformatted("Smith", c, sink.Get(), true));
    // A refused resolve must not touch the caller's citation, which still holds the result for
    // "Smith 1999".
    EXPECT_EQ(c, before);
    // No database match, one carried record.
    EXPECT_TRUE(server.ResolveUnformatted("Carrier", c, sink.Get(), true));
    EXPECT_EQ(c.RecNum, "40");
    // Only the last name is kept: "Carrier, Cy" gives "Carrier".
    EXPECT_EQ(c.Author, "Carrier");
    EXPECT_FALSE(server.ResolveUnformatted("", c, sink.Get(), true));
    EXPECT_FALSE(server.ResolveUnformatted("Nobody", c, sink.Get(), true));
    // The document's close drops its cache.
    ASSERT_NE(FindDocumentRecordCache(7), nullptr);
    // Closing document 8 must leave the cache kept under 7 in place.
    CBaseObject<WTServerSinkImp>().OnDocumentClosed(8);
    EXPECT_NE(FindDocumentRecordCache(7), nullptr);
    CBaseObject<WTServerSinkImp>().OnDocumentClosed(7);
    EXPECT_EQ(FindDocumentRecordCache(7), nullptr);
    // The same text resolved above. With the cache gone and false as the last argument, the
    // carried record is out of reach.
    EXPECT_FALSE(server.ResolveUnformatted("Carrier", c, sink.Get(), false));
}

// A reference copied into a second open library (as an exported traveling library is) still
// resolves, to the copy in the current library; two entries in one library, or different
// references, stay a choice for the person.
TEST_F(ServerTest, CopiesInSeveralLibrariesResolveToTheCurrentOne) {
    const uint32_t inFirst = Add({{2, "12"}, {4, "Smith, John"}, {5, "1999"}, {3, "Rivers"}});
    CDBHMemoryDatabase *second = host.AddDatabase("Second");
    // AddReference gives a number local to its database. ViewNumber combines it with the
    // database's list id, which MemberOf takes out again below to choose the current library.
    const uint32_t inSecond =
        host.ViewNumber(*second, host.AddReference(*second, {{2, "1"}, {4, "Smith, John"}, {5, "1999"}, {3, "Rivers"}}));
    WT::Citation c;
    CDBHDatabaseList &list = *host.GetDatabaseList();
    // Both libraries take a turn as the current one, so a resolve that just took the first in the
    // list would fail in one of the rounds.
    for (const uint32_t current : {inFirst, inSecond}) {
        ASSERT_EQ(list.SetCurrentDatabase(static_cast<WORD_ID>(TAllDBMembers::MemberOf(current))), 0);
        ASSERT_TRUE(server.ResolveUnformatted("Smith 1999", c, sink.Get(), false)) << current;
        // The copies have different IDs, 12 and 1, so RecNum tells which one was taken.
        EXPECT_EQ(c.RecNum, current == inFirst ? "12" : "1");
    }
    // Two works of one author and year, one in each library: a real choice.
    Add({{2, "13"}, {4, "Jones, Ann"}, {5, "2005"}, {3, "Lakes"}});
    // Author and year agree with the entry above, but Lakes and Hills are different titles, so
    // these are not copies and the current library does not decide between them.
    host.AddReference(*second, {{2, "2"}, {4, "Jones, Ann"}, {5, "2005"}, {3, "Hills"}});
    EXPECT_FALSE(server.ResolveUnformatted("Jones 2005", c, sink.Get(), false));
    // Two entries of one reference in one library.
    host.AddReference(*second, {{2, "3"}, {4, "Smith, John"}, {5, "1999"}, {3, "Rivers"}});
    // Second is still current from the loop's last round, but it now holds the reference as both 1
    // and 3, so preferring the current library still leaves two candidates.
    EXPECT_FALSE(server.ResolveUnformatted("Smith 1999", c, sink.Get(), false));
}

TEST_F(ServerTest, SearchesTheDatabasesAndTheDocument) {
    Add({{2, "12"}, {4, "Smith, John"}, {5, "1999"}, {3, "Rivers"}});
    sinkObject->citations = {Carried("40", "Smith, Sue", "Carried")};
    CBasePtr<WT::IRecordSet> set;
    ASSERT_TRUE(server.SearchLibrary("Smith", set.Out(), sink.Get()));
    // One hit comes from the database and one from the document's carried record.
    EXPECT_EQ(set->GetCount(), 2);
    ASSERT_TRUE(server.SearchLibrary("Nothing at all", set.Out(), sink.Get()));
    // A search without hits succeeds and gives an empty set.
    EXPECT_EQ(set->GetCount(), 0);
}

TEST_F(ServerTest, ImportsEachCarriedRecordOnItsOwnAndReportsFailures) {
    EXPECT_FALSE(server.ImportMDL(4, "/memory/Target", sink.Get()));
    // openablePaths is still empty here, so the host neither opens nor creates this path.
    EXPECT_FALSE(server.ImportMDL(1, "/memory/Refused", sink.Get()));
    // The host compares paths exactly, so the import into /memory/Target.vld below depends on the
    // extension being taken off before the host is asked.
    host.openablePaths = {"/memory/Target"};
    WT::Citation broken;
    // Ref_ID is not closed, so this record cannot be read. It sits between good ones to show that
    // they are stored all the same.
    broken.EmbeddedRecord = "<MDL><Ref_ID>1</MDL>";
    WT::Citation xml;
    xml.EmbeddedRecord =
        "<record><rec-number>77</rec-number><titles><title>From XML</title></titles></record>";
    WT::Citation note;
    note.Note = "just a note";
    // A reference cited twice carries its record twice: it is stored once.
    sinkObject->citations = {Carried("40", "Carrier, Cy", "Carried"), broken, xml, note,
                             Carried("40", "Carrier, Cy", "Carried")};
    EXPECT_FALSE(server.ImportMDL(1, "/memory/Target.vld", sink.Get())); // the broken one is reported
    TDBMDataBase *target = nullptr;
    ASSERT_EQ(host.GetDatabaseList()->FindEngineDatabaseByPath("/memory/Target", target), 0);
    // The host opened Target through AddDatabase, which creates a CDBHMemoryDatabase, so the
    // downcast is valid.
    auto *memory = static_cast<CDBHMemoryDatabase *>(target);
    ASSERT_EQ(memory->References().size(), 2u); // the others were stored, each once
    // Records are stored in citation order, which puts the XML one second.
    EXPECT_EQ(CDBHMemoryDatabase::TitleOf(*memory->References()[1]), "From XML");
    sinkObject->citations = {xml};
    // Target is already open by now, and the only citation can be read, so there is no failure to
    // report.
    EXPECT_TRUE(server.ImportMDL(2, "/memory/Target", sink.Get()));
}

TEST_F(ServerTest, TheDispatchShellRefusesRecordsThatAreNotByteArrays) {
    auto *object = new CBaseObject<WTServer>();
    vlcom::CDispatchDriver server;
    object->AddRef();
    server.Attach(object);
    vlcom::Variant out;
    // Where a byte array is expected, these calls pass a string, an empty variant and a number.
    struct Case {
        const char *method;
        std::vector<vlcom::Variant> args;
    } cases[] = {
        {"SearchLibrary",
         {vlcom::Variant::Str("Smith"), vlcom::Variant::ByRef(&out), vlcom::Variant::Dispatch(sinkObject)}},
        {"EditRefs", {vlcom::Variant()}},
        {"FormatBibliography", {vlcom::Variant::I4(3), vlcom::Variant::Dispatch(nullptr)}},
    };
    for (Case &c : cases) {
        try {
            server.Call(c.method, c.args);
            // Reached only if the call returned without throwing.
            ADD_FAILURE() << c.method;
        } catch (const vlcom::CComError &e) {
            EXPECT_EQ(e.Status(), vlcom::E_INVALIDARG) << c.method;
        }
    }
    // A damaged archive is an automation error of the call, not a crash.
    std::string bytes = WT::ToBytes(WT::SearchSpec{"Smith"});
    // The variant has the right type this time, but its content is one byte short, so the error
    // has to come from reading the archive.
    bytes.pop_back();
    EXPECT_THROW(server.Call("SearchLibrary", {BytesToVariant(bytes), vlcom::Variant::ByRef(&out),
                                               vlcom::Variant::Dispatch(sinkObject)}),
                 vlcom::CComError);
    // A null document sink is refused.
    EXPECT_THROW(
        server.Call("SearchLibrary", {ObjectToVariant(WT::SearchSpec{"Smith"}), vlcom::Variant::ByRef(&out),
                                      vlcom::Variant::Dispatch(nullptr)}),
        vlcom::CComError);
    // 4242 is the constant that the test host returns as its main window handle.
    EXPECT_EQ(server.Call("GetMainWnd").GetI4(), 4242);
    // ImportMDL answers a null sink with false, where SearchLibrary throws.
    EXPECT_FALSE(server
                     .Call("ImportMDL", {vlcom::Variant::I4(1), vlcom::Variant::Str("/x"),
                                         vlcom::Variant::Dispatch(nullptr)})
                     .GetBool());
}

} // namespace
