// The common server interfaces over this product's link, against the real program.
#include "ProgramLinkFixture.h"
#include "RefTypesXml.h"
#include "VLServerWrapper.h"
#include "WrapperFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace penroost {
namespace {

using test::NewCounted;

// Keeps what a formatting request reports. Both endings set `ended`, but only a result sets
// `completed`, so a test can wait on the first and then tell an abort from a success. The result
// is stored in a member, to be read once the call-back has returned.
class CommonSink : public WT::IFormatSink {
public:
    bool OnUpdate(const std::u16string &, int, int, int) override {
        ++updates;
        return true;
    }
    void OnAbort() override { ended = true; }
    void OnComplete(WT::IFormatResult *r) override {
        result = r->Result;
        ended = completed = true;
    }
    int updates = 0;
    bool ended = false, completed = false;
    WT::FormatResult result;

protected:
    // Being protected, it rules out a plain local or a delete through this type; the test makes
    // the sink with NewCounted and gives it up with Release.
    ~CommonSink() = default;
};

class ProgramWrapperTest : public test::WrapperTest<test::ProgramLinkTest> {
protected:
    // The base SetUp must run first: it starts the program and sets the document and library path
    // that FillLibrary uses. The link made here is only for the import; the library stays open in
    // the program, where the wrapper's own searches find it. A failed import is a fatal failure,
    // after which GoogleTest does not run the test body.
    void SetUp() override {
        WrapperTest::SetUp();
        Kestrelwood::CBaseObject<CVLServer> link;
        FillLibrary(link);
    }
    // The record set the program finds for `text`; none fails the test.
    WT::TCounted<WT::IRecordSet> Search(const std::u16string &text) {
        WT::SearchSpec spec;
        spec.Text = text;
        WT::IRecordSet *found = nullptr;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // Callers therefore check the returned set themselves before using it.
        EXPECT_TRUE(wrapper->SearchLibrary(spec, &found, nullptr)) << program.Log();
        return WT::TCounted<WT::IRecordSet>::Adopt(found);
    }
};

TEST_F(ProgramWrapperTest, SearchResolveAndRecordsInTheAddinsForm) {
    auto set = Search(u"smith");
    ASSERT_TRUE(set);
    ASSERT_EQ(set->GetCount(), 2);
    std::vector<WT::RecordSetRow> rows;
    set->GetRange(0, 1, rows);
    ASSERT_EQ(rows.size(), 2u);
    WT::Citation c;
    set->GetCitation(rows[0].ID, c);
    EXPECT_EQ(c.Author.rfind(u"Smith", 0), 0u);
    // Column 1 of a row is the year, which must agree with the full citation fetched by the row's
    // ID.
    EXPECT_EQ(c.Year, rows[0].Columns[1]);
    EXPECT_TRUE(rows[0].Columns[3].empty());

    WT::Citation jones;
    ASSERT_TRUE(wrapper->ResolveUnformatted(u"Jones, 2001", jones, nullptr, 0)) << program.Log();
    EXPECT_EQ(jones.Year, u"2001");
    // Fails only when both are empty; either the record or its number is enough.
    EXPECT_FALSE(jones.MDL.empty() && jones.RecNum.empty());
}

// An export hands the program the caller's citations; a new library then holds their records.
TEST_F(ProgramWrapperTest, AnExportFillsANewLibraryWithTheCallersRecords) {
    std::vector<WT::Citation> cites{ToCommon(test::EmbeddedCitation(1, "Okafor", "2011", "Dune grasses"))};
    ASSERT_TRUE(wrapper->ExportToLibrary(1, vlcom::Utf8ToUtf16(db + "Export.vld"), cites)) << program.Log();
    // The library from SetUp holds only Smith and Jones, so a hit for this author can come only
    // from the export.
    auto set = Search(u"okafor");
    ASSERT_TRUE(set);
    ASSERT_EQ(set->GetCount(), 1);
    WT::RecordSetRow row;
    set->GetRow(0, row);
    EXPECT_EQ(row.Columns[2], u"Dune grasses");
}

// The style folder's names, a style's layout, and a request built from the document layout.
TEST_F(ProgramWrapperTest, StylesLayoutsAndAFormattingRequest) {
    std::u16string folder;
    std::vector<std::u16string> names, categories;
    wrapper->GetStylePaths(folder, names, categories);
    EXPECT_FALSE(folder.empty());
    EXPECT_NE(std::find(names.begin(), names.end(), u"Author-Date"), names.end())
        << vlcom::Utf16ToUtf8(folder);
    // Lowers A to Z only. Without it "Zebra" would sort before "apple", as Z is 90 and a is 97;
    // lowered, z is 122 and comes after.
    auto lower = [](std::u16string s) {
        for (char16_t &c : s)
            c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
        return s;
    };
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(lower(names[i - 1]), lower(names[i]));

    WT::LayoutSpec layout;
    // Set before the call, to show that a value the style does not give is kept.
    layout.FontName = u"Garamond";
    Wrapper().GetLayoutDefaults(u"Author-Date", layout);
    EXPECT_EQ(layout.Style, u"Author-Date");
    EXPECT_EQ(layout.FontName, u"Garamond"); // the style sets no font
    EXPECT_EQ(layout.NumberReferences, 0);
    EXPECT_EQ(layout.ReflistTitle.Text(), u"Reference List");

    // Must be in place before the request, whose spec names no style of its own. The source refers
    // to the local `layout` and copies it at each call; TearDown clears the source.
    SetActiveLayoutSource([&] { return std::optional<WT::LayoutSpec>(layout); });
    auto *sink = NewCounted<CommonSink>();
    WT::FormatSpec spec;
    spec.DocID = 7;
    for (const VL::Citation &c : document->citations) {
        WT::FormattedCitation f;
        static_cast<WT::Citation &>(f) = ToCommon(c);
        spec.Citations.push_back(f);
    }
    spec.Sink = sink;
    wrapper->FormatBibliography(spec);
    // Waits on `ended`, so an abort fails at the next check instead of using up the whole minute.
    ASSERT_TRUE(vlcom::ComRunUntil([&] { return sink->ended; }, 60000)) << program.Log();
    ASSERT_TRUE(sink->completed) << program.Log();
    EXPECT_EQ(sink->result.Citations.size(), 3u);
    EXPECT_EQ(sink->result.ReferenceData.size(), 3u);
    ASSERT_EQ(sink->result.References.size(), 3u);
    // Jones is cited last but listed first, because Author-Date orders its references by author:
    // Jones, then the two by Smith.
    EXPECT_NE(sink->result.References[0].Text.Text().find(u"Salt marsh birds"), std::u16string::npos);
    sink->Release();
}

TEST_F(ProgramWrapperTest, ARecordPreviewUsesTheProgramsReferenceTypes) {
    // Set before the first preview, which needs the program's reference types; TearDown clears the
    // factory and the types, so neither reaches the next test.
    SetCurrentServerFactory(&CreateVLServerWrapper);
    // Returns the preview's lines as UTF-8 in one flat list, where each field gives its display
    // name and then its value: two fields make four entries.
    auto texts = [&](const std::u16string &xml) {
        std::vector<CStyledString> lines;
        wrapper->GetRecordPreview(xml, lines);
        std::vector<std::string> out;
        for (const CStyledString &l : lines)
            out.push_back(vlcom::Utf16ToUtf8(l.Text()));
        return out;
    };
    // Only a title: its display name in the generic type, and the title.
    EXPECT_EQ(texts(u"<MDL><Title_Primary>Salt</Title_Primary></MDL>"),
              (std::vector<std::string>{"Title, primary", "Salt"}));
    // A type the program does not know reads as the generic type.
    EXPECT_EQ(texts(u"<MDL><Ref_Type>Nonesuch</Ref_Type><Title_Primary>Salt</Title_Primary></MDL>"),
              (std::vector<std::string>{"Ref Type", "Nonesuch", "Title, primary", "Salt"}));
}

} // namespace
} // namespace penroost
