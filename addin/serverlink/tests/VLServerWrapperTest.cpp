// The common server interfaces over this product's link, against the recording dispatch server.
#include "VLServerWrapper.h"

#include "LinkArchive.h"
#include "LinkTestSupport.h"
#include "RefTypesXml.h"
#include "WrapperFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vlcom;

namespace penroost {
namespace {

using test::NewCounted;

// The add-in's own format sink, recording what reaches it.
class CommonFormatSink : public WT::IFormatSink {
public:
    // Both middle numbers are dropped and only the last is recorded, so a progress call with 0, 10
    // and 5 gives "update Formatting 5".
    bool OnUpdate(const std::u16string &message, int, int, int value) override {
        events.push_back("update " + link::ToAnsi(message) + " " + std::to_string(value));
        return true;
    }
    void OnAbort() override { events.push_back("abort"); }
    // The result is stored in a member because the test reads it after the completion call has
    // returned.
    void OnComplete(WT::IFormatResult *r) override {
        events.push_back("complete");
        result = r->Result;
    }
    std::vector<std::string> events;
    WT::FormatResult result;

protected:
    // The protected destructor keeps these sinks off the stack and out of reach of a plain delete.
    // The tests make them with NewCounted and give them up with Release.
    ~CommonFormatSink() = default;
};

class CommonDocumentSink : public WT::IMDLSink {
public:
    std::u16string GetDocName() override { return u"Kapitel Zwölf.docx"; }
    int32_t GetDocID() override { return 12; }
    // Appends to the list and does not clear it, so a caller that wants only these citations has
    // to pass an empty one.
    void GetCitations(std::vector<WT::Citation> &out) override {
        out.insert(out.end(), cites.begin(), cites.end());
    }
    std::vector<WT::Citation> cites;

protected:
    ~CommonDocumentSink() = default;
};

// Reads an archived argument back into a plain record, so a test can compare what the program was
// sent. The wrapper object only points at the local value, which is filled by the load and then
// returned; T has to be default constructible.
template <class T> T Unarchived(const Variant &v) {
    T value{};
    TObject<T> object(&value);
    LoadObjectFromVariant(v, object);
    return value;
}

using VLServerWrapperTest = test::WrapperTest<test::MainServerTest>;

// The first operation of a fresh wrapper makes the link; the request takes the active
// document's style and settings (not the request's own), and the result comes back in the
// add-in's records.
TEST_F(VLServerWrapperTest, AFormattingRequestCarriesTheDocumentLayoutAndItsResultComesBackConverted) {
    test::FakeDispatchServer &s = ServeVL();
    WT::LayoutSpec layout;
    layout.Style = u"Numbered Citation Order";
    layout.StartingRefnum = 4;
    layout.ReflistOrder = 2;
    layout.ShowNotes = 0;
    layout.ShowKeywords = 1;
    // The layout is captured by reference and read when the source is asked, so the local must
    // outlive every request that uses it.
    SetActiveLayoutSource([&] { return std::optional<WT::LayoutSpec>(layout); });

    auto *sink = NewCounted<CommonFormatSink>();
    WT::FormatSpec spec;
    spec.DocName = u"Kapitel Zwölf.docx";
    spec.DocID = 12;
    // This style and the number 9 below differ from the layout's style and its 4 on purpose: the
    // values that arrive tell which of the two sources was used.
    spec.Style = u"Ignored Style";
    spec.StartingRefnum = 9;
    WT::FormattedCitation f;
    f.Author = u"Müller";
    f.Year = u"1999";
    f.RecNum = u"12";
    f.MDL = u"<MDL><Ref_ID>12</Ref_ID></MDL>";
    f.Footnote = 1;
    f.Contiguous = 1;
    f.NoteID = 3;
    spec.Citations = {f};
    spec.Sink = sink;
    EXPECT_FALSE(Wrapper().HasServer());
    wrapper->FormatBibliography(spec);
    EXPECT_TRUE(Wrapper().HasServer());
    // Dispatch id 3 is the formatting request. The checks on the call and on its sink are fatal
    // because the lines below index into both lists.
    ASSERT_EQ(s.CountOf(3), 1);
    ASSERT_EQ(sinks.size(), 1u);

    const auto sent = Unarchived<VL::FormatSpec>(s.calls.back().args[0]);
    EXPECT_EQ(sent.DocName, link::ToAnsi(u"Kapitel Zwölf.docx"));
    EXPECT_EQ(sent.DocID, 12);
    EXPECT_EQ(sent.Style, "Numbered Citation Order");
    EXPECT_EQ(sent.StartingRefnum, 4);
    EXPECT_EQ(sent.ReflistOrder, 2);
    EXPECT_EQ(sent.ShowNotes, 0);
    EXPECT_EQ(sent.ShowKeywords, 1);
    ASSERT_EQ(sent.Citations.size(), 1u);
    // Converting the sent citation back and comparing the whole record covers the members not
    // checked singly, such as Footnote, Contiguous and NoteID.
    EXPECT_EQ(ToCommon(sent.Citations[0]), f);

    // From here the test plays the program and calls back into the sink it was handed: id 1
    // reports progress and id 3 delivers the archived result.
    CDispatchDriver main(sinks[0]);
    EXPECT_TRUE(main.Call(1, {Variant::Str("Formatting"), Variant::I4(0), Variant::I4(10), Variant::I4(5)})
                    .GetBool());
    VL::FormatResult result;
    ::WT::StyledText cite = ::WT::StyledText::Plain("1");
    cite.runs[0].flags = 0x100; // the main program's superscript
    result.FormattedCitations = {cite};
    // The main program's text is single-byte, so ü is the byte 0xFC here and has to arrive as the
    // UTF-16 letter in ReferenceData.
    result.EmbeddedRecords = {"<MDL><Ref_ID>12</Ref_ID><Title_Primary>Gr\xfc"
                              "n</Title_Primary></MDL>"};
    // The numbers beside a reference, here 12, arrive as its Indents.
    result.ReferenceList = {{::WT::StyledText::Plain("1. M\xfcller. Gr\xfcn."), {12}}};
    result.DatabaseNames = {"Thesis"};
    // The two tab positions have no list on the add-in's side: 360 arrives as ExtraValue1 and 720
    // as ExtraValue2, while the database names become ExtraData.
    result.TabPositions = {360, 720};
    main.Call(3, {link::Archived(result)});
    // Comparing the whole list also proves that there was no abort and no second completion.
    ASSERT_EQ(sink->events, (std::vector<std::string>{"update Formatting 5", "complete"}));
    ASSERT_EQ(sink->result.Citations.size(), 1u);
    EXPECT_EQ(sink->result.Citations[0].Text(), u"1");
    EXPECT_EQ(sink->result.Citations[0].Runs()[0].flags & 0x20, 0x20); // the add-in's superscript
    EXPECT_EQ(
        sink->result.ReferenceData,
        (std::vector<std::u16string>{u"<MDL><Ref_ID>12</Ref_ID><Title_Primary>Grün</Title_Primary></MDL>"}));
    ASSERT_EQ(sink->result.References.size(), 1u);
    EXPECT_EQ(sink->result.References[0].Text.Text(), u"1. Müller. Grün.");
    EXPECT_EQ(sink->result.References[0].Indents, (std::vector<int32_t>{12}));
    EXPECT_EQ(sink->result.ExtraData, (std::vector<std::u16string>{u"Thesis"}));
    EXPECT_EQ(sink->result.ExtraValue1, 360);
    EXPECT_EQ(sink->result.ExtraValue2, 720);
    sink->Release();
}

// Without a document to read the layout from, the request's own style and number are sent.
TEST_F(VLServerWrapperTest, WithoutADocumentLayoutTheRequestsOwnStyleIsSent) {
    WT::FormatSpec spec;
    spec.Style = u"Author Date";
    spec.StartingRefnum = 3;
    // The request is built directly, so no program is served and no call is made.
    const VL::FormatSpec sent = BuildMainFormatSpec(spec);
    EXPECT_EQ(sent.Style, "Author Date");
    EXPECT_EQ(sent.StartingRefnum, 3);
    // Members that the request does not carry fall back to the defaults of an empty LayoutSpec.
    EXPECT_EQ(sent.ShowNotes, WT::LayoutSpec{}.ShowNotes);
}

// An id is cut into two unsigned 16-bit halves: 5 * 65536 + 16 gives high 5 and low 16. The cases
// cover zero, a full low half, and negative ids, whose sign bit must survive the way back:
// INT32_MIN becomes 0x8000 and 0.
TEST_F(VLServerWrapperTest, RecordIdsSplitIntoHalvesAndJoinAgain) {
    const struct {
        int32_t id;
        uint16_t high, low;
    } cases[] = {
        {5 * 65536 + 16, 5, 16}, {0, 0, 0},
        {65535, 0, 65535},       {-1, 0xFFFF, 0xFFFF}, // arithmetic shift: the sign stays in the high half
        {INT32_MIN, 0x8000, 0},
    };
    for (const auto &c : cases) {
        const VL::RecordID v = ToMain(WT::RecordID{c.id});
        EXPECT_EQ(v.High, c.high) << c.id;
        EXPECT_EQ(v.Low, c.low) << c.id;
        EXPECT_EQ(ToCommon(v).ID, c.id) << c.id;
    }
    // The program's row has three texts and the add-in's has four columns, so the last column
    // stays empty.
    const WT::RecordSetRow row = ToCommon(VL::RecordSetRow{{5, 16}, "M\xfcller", "1999", "Tides"});
    EXPECT_EQ(row.ID.ID, 5 * 65536 + 16);
    EXPECT_EQ(row.Columns, (std::array<std::u16string, 4>{u"Müller", u"1999", u"Tides", u""}));
}

// A search that finds nothing leaves the caller's record set; one that finds wraps the rows,
// and a resolve that fails leaves the caller's citation as it was.
TEST_F(VLServerWrapperTest, SearchAndResolveKeepTheCallersValuesWhenNothingIsFound) {
    test::FakeDispatchServer &s = ServeVL();
    auto *rows = test::NewFakeDispatch(8);
    // Row key 0 is answered with id 0x20001, which is high 2 and low 1. The citation handler below
    // expects exactly those halves, so the id must survive being joined for the caller and split
    // again.
    rows->handlers[1] = [](DispArgs &a) {
        a.Out(1) =
            link::Archived(VL::RecordSetRow{::WT::RecordID::FromKey(a.I4(0) + 0x20001u), "A", "Y", "T"});
    };
    rows->handlers[7] = [](DispArgs &a) {
        EXPECT_EQ(Unarchived<VL::RecordID>(a[0]), (VL::RecordID{2, 1}));
        VL::Citation c;
        c.Author = "Jones";
        a.Out(1) = link::Archived(c);
    };
    // The search handler captures this flag by reference, so flipping it between the two searches
    // changes the program's answer.
    bool found = false;
    std::string askedName;
    s.handlers[1] = [&](DispArgs &a) {
        EXPECT_EQ(Unarchived<VL::SearchSpec>(a[0]).Text, "salt marsh");
        // The third argument is the document sink as the program sees it. Calling id 1 on it asks
        // for the document name during the search, while the sink is surely alive.
        askedName = vlcom::Utf16ToUtf8(CDispatchDriver(a.Dispatch(2)).Call(1).GetStr());
        if (found)
            a.Out(1) = Variant::Dispatch(rows);
        a.SetResult(Variant::Bool(found));
    };
    s.handlers[2] = [](DispArgs &a) { a.SetResult(Variant::Bool(false)); };
    auto *doc = NewCounted<CommonDocumentSink>();
    WT::SearchSpec spec;
    spec.Text = u"salt marsh";
    spec.Kind = 1;
    // A marker that is never dereferenced. Being neither null nor a real object, it shows a write
    // of either kind to the caller's pointer.
    auto *before = reinterpret_cast<WT::IRecordSet *>(0x1);
    WT::IRecordSet *set = before;
    EXPECT_FALSE(wrapper->SearchLibrary(spec, &set, doc));
    EXPECT_EQ(set, before);
    EXPECT_EQ(askedName, "Kapitel Zwölf.docx"); // the document sink reached the program
    found = true;
    // The marker is cleared before the search that succeeds, so the pointer used below can only
    // come from that search.
    set = nullptr;
    ASSERT_TRUE(wrapper->SearchLibrary(spec, &set, doc));
    WT::RecordSetRow row;
    set->GetRow(0, row);
    EXPECT_EQ(row.ID.ID, 0x20001);
    WT::Citation c;
    set->GetCitation(row.ID, c);
    EXPECT_EQ(c.Author, u"Jones");
    set->Release();
    // Releasing the wrapped set must also give back its hold on the program's rows; the one
    // reference left is the test's own.
    EXPECT_EQ(rows->GetRefCount(), 1);
    rows->Release();

    WT::Citation kept;
    // One member is filled and Author is left blank, so the checks catch both a citation that was
    // cleared and one that was written to.
    kept.Pages = u"12";
    EXPECT_FALSE(wrapper->ResolveUnformatted(u"Nobody, 1850", kept, doc, 0));
    EXPECT_EQ(kept.Pages, u"12");
    EXPECT_TRUE(kept.Author.empty());
    doc->Release();
}

TEST_F(VLServerWrapperTest, StyleNamesAreTheLowerCaseStyleFilesOfTheProgramsFolder) {
    const std::string styles = dir.path() + "/Styles/";
    std::filesystem::create_directories(styles);
    ServeVL().handlers[14] = [&](DispArgs &a) { a.Out(0) = link::Archived(styles); };
    for (const char *name : {"chicago.os", "APA.os", "Big.OS", "notes.txt", "b.os.bak"})
        std::ofstream(styles + name) << "x";
    std::u16string folder;
    // The two seeds tell the treatments apart: names is replaced, so "stale" must go, while
    // categories is not touched and "kept" must stay.
    std::vector<std::u16string> names{u"stale"}, categories{u"kept"};
    wrapper->GetStylePaths(folder, names, categories);
    EXPECT_EQ(folder, vlcom::Utf8ToUtf16(styles));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"APA", u"chicago"}));
    EXPECT_EQ(categories, (std::vector<std::u16string>{u"kept"}));
}

// The preview is made here from the record and the program's type table.
TEST_F(VLServerWrapperTest, ARecordPreviewAlternatesLabelsAndValuesOfItsType) {
    ServeVL().handlers[17] = [](DispArgs &a) {
        a.Out(0) = link::Archived(std::string(
            "<REFTYPES><REFTYPE name=\"Generic\" id=\"0\"><FIELD tag=\"Authors_Primary\" name=\"Author\"/>"
            "<FIELD tag=\"Title_Primary\" name=\"Title\"/></REFTYPE>"
            "<REFTYPE name=\"Book\" id=\"1\"><FIELD tag=\"Title_Primary\" name=\"Book Title\"/></REFTYPE>"
            "</REFTYPES>"));
    };
    // This gives the preview a server to ask for the type table other than the wrapper under test,
    // which still has no link at the end.
    SetCurrentServerFactory(&CreateVLServerWrapper);
    // A Book takes its own label, "Book Title". Atlas is not in the table and the last record
    // names no type at all; both fall back to the Generic labels, "Title" and "Author".
    const struct {
        std::u16string xml;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"<MDL><Ref_Type>Book</Ref_Type><Title_Primary>Salt</Title_Primary></MDL>",
         {u"Book Title", u"Salt"}},
        {u"<MDL><Ref_Type>Atlas</Ref_Type><Title_Primary>Salt</Title_Primary></MDL>", {u"Title", u"Salt"}},
        {u"<MDL><Authors_Primary>Smith</Authors_Primary><Title_Primary>Salt</Title_Primary></MDL>",
         {u"Author", u"Smith", u"Title", u"Salt"}},
    };
    for (const auto &c : cases) {
        std::vector<CStyledString> lines;
        wrapper->GetRecordPreview(c.xml, lines);
        std::vector<std::u16string> texts;
        // Only the texts are compared, so the styling of labels and values is left open here.
        for (const CStyledString &l : lines)
            texts.push_back(l.Text());
        EXPECT_EQ(texts, c.lines) << vlcom::Utf16ToUtf8(c.xml);
    }
    EXPECT_FALSE(Wrapper().HasServer()); // the preview itself made no link
}

TEST_F(VLServerWrapperTest, AStylesLayoutKeepsTheDocumentsFontWhenItSetsNoneAndItsDelimiters) {
    WT::LayoutSpec doc;
    doc.FontName = u"Garamond";
    doc.FontSize = 11;
    doc.LeftDelim = u"[";
    doc.RightDelim = u"]";
    // The numbers of the style's layout, set alike on the main program's side and on the
    // add-in's, where they must all arrive.
    const auto setNumbers = [](auto &layout) {
        layout.StartingRefnum = 2;
        layout.FirstLineIndent = -720;
        layout.HangingIndent = 360;
        layout.LineSpacing = 2;
        layout.SpaceAfter = 1;
        layout.ReflistOrder = 1;
        layout.CitationOrder = 1;
        layout.NumberReferences = 0;
        layout.ShowRecordID = 1;
        layout.ShowNotes = 0;
        layout.ShowAbstract = 1;
        layout.ShowReprint = 1;
        layout.ShowKeywords = 1;
    };
    VL::LayoutSpec style;
    style.Style = "Author Date";
    style.ReflistTitle = ::WT::StyledText::Plain("References");
    setNumbers(style);
    // The conversion writes over an existing layout. Starting from the document's copy is what
    // lets the font, size and delimiters survive when the style names none.
    WT::LayoutSpec got = doc;
    ConvertLayoutSpec(got, style);
    WT::LayoutSpec want = doc;
    want.Style = u"Author Date";
    want.ReflistTitle = CStyledString(u"References");
    setNumbers(want);
    // Comparing whole records checks the copied numbers and the kept Garamond, 11, "[" and "]" in
    // one step.
    EXPECT_EQ(got, want);
    // Once the style names a font and a size, they replace the document's, even on a layout that
    // was converted before.
    style.FontName = "Courier";
    style.FontSize = 14;
    ConvertLayoutSpec(got, style);
    EXPECT_EQ(got.FontName, u"Courier");
    EXPECT_EQ(got.FontSize, 14);
}

// Each member of a citation crosses into its own member of the other side and back.
TEST(CitationConversion, EveryMemberCrossesToItsOwnAndBack) {
    // Every text and number here is different from the others, so two members swapped in a
    // conversion cannot go unnoticed.
    const WT::FormattedCitation c{{u"Author", u"Year", u"12", u"IDText", u"Note", 1, 2, u"Prefix", u"Suffix",
                                   u"Pages \u00E9", u"<MDL/>"},
                                  3,
                                  4,
                                  5};
    const VL::FormattedCitation v{{"Author", "Year", "12", "IDText", "Note", 1, 2, "Prefix", "Suffix",
                                   link::ToAnsi(u"Pages \u00E9"), "<MDL/>"},
                                  3,
                                  4,
                                  5};
    EXPECT_TRUE(ToMain(c) == v);
    EXPECT_EQ(ToCommon(v), c);
}

// Exports hand the program the caller's citations through a nameless sink; the document sink
// of searches answers the document's own.
TEST_F(VLServerWrapperTest, DocumentSinksAnswerTheCallersCitationsInTheProgramsRecords) {
    std::vector<WT::Citation> cites(2);
    cites[0].Author = u"Ødegaard";
    cites[0].MDL = u"<MDL/>";
    cites[1].Author = u"Li";
    // The sink is given the address of the citations, so the vector has to outlive it. Adopt takes
    // over the reference that Create returns.
    auto export_ = WT::TCounted<VL::IMDLSink>::Adopt(CCitationsSinkWrapper::Create(&cites));
    EXPECT_EQ(export_->GetDocName(), u"");
    EXPECT_EQ(export_->GetDocID(), 0);
    // The list starts with one blank record. Two records afterwards, not three, show that the
    // export sink replaces the content.
    std::vector<VL::Citation> got{VL::Citation{}};
    export_->GetCitations(got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Author, link::ToAnsi(u"Ødegaard"));
    EXPECT_EQ(got[0].EmbeddedRecord, "<MDL/>");
    EXPECT_EQ(ToCommon(got[0]), cites[0]);

    auto *doc = NewCounted<CommonDocumentSink>();
    doc->cites = cites;
    auto sink = WT::TCounted<VL::IMDLSink>::Adopt(CMDLSinkWrapper::Create(doc));
    EXPECT_EQ(sink->GetDocID(), 12);
    got.clear();
    sink->GetCitations(got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].Author, "Li");
    // Dropping the wrapper must release its hold on the add-in's sink, which leaves the test's
    // single reference.
    sink.Reset();
    EXPECT_EQ(doc->GetRefCount(), 1);
    doc->Release();
    // Without a document sink no wrapper is made, so null passes through as null.
    EXPECT_EQ(CMDLSinkWrapper::Create(nullptr), nullptr);
}

// Operations this product answers without the program make no link.
TEST_F(VLServerWrapperTest, LocalAnswersMakeNoLink) {
    WT::FigureLayoutSpec layout;
    // The 7 is a marker: the call answers false and must leave the caller's values alone.
    layout.Values[0] = 7;
    EXPECT_TRUE(wrapper->IsLibraryOpen());
    wrapper->SelectStyle(u"Author Date");
    EXPECT_FALSE(wrapper->GetFigureLayout(u"Author Date", layout));
    EXPECT_EQ(layout.Values[0], 7);
    EXPECT_FALSE(Wrapper().HasServer());
    // Connect links to the program at once, which starts it; none is registered here.
    EXPECT_ANY_THROW(wrapper->Connect());
    // The server object remains although connecting threw, so HasServer tells that one was made
    // and not that the program answers.
    EXPECT_TRUE(Wrapper().HasServer());
}

} // namespace
} // namespace penroost
