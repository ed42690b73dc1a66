// Documents as files: citations of headers and footers are walked after the other stories and
// written back into their own parts, and what is written here opens
// in LibreOffice (headless, its own profile) with the text expected.
#include "CitationScan.h"
#include "DocumentHostFixture.h"
#include "DocxPackage.h"
#include "FieldObjects.h"
#include "StoriesDocx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace penroost {
namespace {

using namespace wordproc;

// Tests documents as files in both directions: files assembled from raw markup are opened and
// walked, and documents written by the object model are compared part by part or converted by
// LibreOffice. The markup made here is a complete field, with its opening mark, the code with
// escaped citation XML, the separator, the visible "(author)" and the closing mark, so it can
// stand in a paragraph of any story. The author is pasted in as it is, so it must hold no markup
// characters. The LibreOffice tests are skipped where soffice is not found.
std::string CiteField(const std::string &author) {
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> ADDIN "
           "TOLVEX.CITE &lt;Vellicor&gt;&lt;Cite&gt;&lt;Author&gt;" +
           author +
           "&lt;/Author&gt;&lt;/Cite&gt;&lt;/Vellicor&gt;</w:instrText></w:r>"
           "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>(" +
           author + ")</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// Gives each test its own application and a temporary directory for its files. These tests are
// about files, so they are not repeated for the two backends.
class DocxDocumentTest : public AddinSettingsTest {
protected:
    std::shared_ptr<Application> app = CreateFileApplication();
    void SetUp() override {
        AddinSettingsTest::SetUp();
        SetActiveApplication(kThisProduct);
        ResetFieldKeywords();
    }
    std::string Path(const std::string &name) const {
        return (std::filesystem::path(dir.path()) / name).string();
    }
    // The file as LibreOffice (headless, its own profile) converts it with the filter.
    std::string Convert(const std::string &file, const std::string &filter, const std::string &ext) const {
        // Output and profile lie in the test's own directory, so the conversion does not touch the
        // user's LibreOffice settings.
        const std::string out = Path("out"), profile = Path("profile");
        // The time limit ends a conversion that hangs, which then counts as a failure through the
        // exit status. The program's own messages go to a log file in the same directory.
        const std::string cmd = "timeout 180 soffice -env:UserInstallation=file://" + profile +
                                " --headless --norestore --convert-to " + filter + " --outdir '" + out +
                                "' '" + file + "' >'" + Path("soffice.log") + "' 2>&1";
        // EXPECT is used because ASSERT can only stand in a function that returns void, and this
        // one returns the text.
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        // LibreOffice names its output after the input, so "written.docx" converted to txt becomes
        // "written.txt" in the output directory.
        const std::string name = std::filesystem::path(file).stem().string() + "." + ext;
        std::ifstream in(out + "/" + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        // If no output was written, this is an empty string, and the callers' searches for
        // expected text fail.
        return s.str();
    }
};

// The citations' authors in the order the document object walks them.
std::vector<std::u16string> WalkedAuthors(WTDocumentImp &obj) {
    std::vector<std::u16string> authors;
    for (auto c = obj.GetFirstCitation(&WTDocumentImp::IsCitationField); c; c = c->Next()) {
        std::vector<WT::Citation> cites;
        EXPECT_TRUE(c->GetCitations(cites));
        // Adds one entry for each field, taken from its first citation. A field without citations
        // gives "?", so it still shows in the list at its place.
        authors.push_back(cites.empty() ? u"?" : cites.at(0).Author);
    }
    return authors;
}

// A document with a citation in each kind of story: the main text, a footnote, a text box
// of the header, the header and the footer.
test::StoriesDocx EveryStory() {
    test::StoriesDocx d;
    // The reference carries the id 1, which ties it to the footnote with the same id below.
    d.body = "<w:p><w:r><w:t xml:space=\"preserve\">Main </w:t></w:r>" + CiteField("Main") +
             "<w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>";
    d.footnotes =
        "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r>" + CiteField("Note") + "</w:p></w:footnote>";
    // The text box stands inside the header's paragraph, after the header's own citation. The walk
    // still gives "Boxed" before "Header", because frames are a story of their own that comes
    // before the headers.
    d.header = "<w:p><w:r><w:t xml:space=\"preserve\">Head </w:t></w:r>" + CiteField("Header") +
               "<w:r><w:pict><v:shape style=\"width:100pt;height:30pt\"><v:textbox><w:txbxContent><w:p>" +
               CiteField("Boxed") + "</w:p></w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>";
    d.footer = "<w:p><w:r><w:t xml:space=\"preserve\">Foot </w:t></w:r>" + CiteField("Footer") + "</w:p>";
    return d;
}

// A footnote that no mark in the text refers to (as a careless writer of the file leaves
// one): the scan reads its citation too, after those of the text.
TEST_F(DocxDocumentTest, ANoteNoMarkRefersToIsScannedAfterTheText) {
    const std::string path = Path("unreferenced.docx");
    test::StoriesDocx d;
    // Unlike the body of EveryStory, this one has no footnoteReference, so the note can be reached
    // through the footnotes story but not from a mark in the text.
    d.body = "<w:p><w:r><w:t xml:space=\"preserve\">Main </w:t></w:r>" + CiteField("Main") + "</w:p>";
    d.footnotes =
        "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r>" + CiteField("Note") + "</w:p></w:footnote>";
    test::WriteStoriesDocx(path, d);
    auto obj = std::make_shared<WTDocumentImp>(app, app->GetDocuments()->Open(path));
    // The scan fills the list kept in the document's state, and the authors are read from there in
    // scan order.
    ASSERT_TRUE(ScanCitations(*obj, obj->GetState().scanned));
    std::vector<std::u16string> authors;
    for (const auto &e : obj->GetState().scanned)
        authors.push_back(e.data.Author);
    EXPECT_EQ(authors, (std::vector<std::u16string>{u"Main", u"Note"}));
}

TEST_F(DocxDocumentTest, HeaderAndFooterCitationsAreWalkedAfterTheOtherStories) {
    const std::string path = Path("header.docx");
    test::WriteStoriesDocx(path, EveryStory());
    auto doc = app->GetDocuments()->Open(path);
    auto obj = std::make_shared<WTDocumentImp>(app, doc);
    // The names tell the stories apart, so this one list shows both that every story was reached
    // and in which order.
    EXPECT_EQ(WalkedAuthors(*obj),
              (std::vector<std::u16string>{u"Main", u"Note", u"Boxed", u"Header", u"Footer"}));
    std::vector<int> types;
    for (auto s = obj->GetFirstStory(); s; s = obj->GetNextStory(*s))
        types.push_back(s->StoryType());
    EXPECT_EQ(types, (std::vector<int>{wdMainTextStory, wdFootnotesStory, wdTextFrameStory,
                                       wdPrimaryHeaderStory, wdPrimaryFooterStory}));
    // The file has one header, so its story has no further range to go on to.
    EXPECT_EQ(doc->GetStoryRanges()->Item(wdPrimaryHeaderStory)->NextStoryRange(), nullptr);
    // A kind of header the document does not have is an error, not an empty story.
    EXPECT_THROW(doc->GetStoryRanges()->Item(wdEvenPagesHeaderStory), WordError);
}

// A citation rewritten in the header and one in its text box: the header part is written
// again with both, every other part stays as it was stored, and the document reads back the same.
TEST_F(DocxDocumentTest, RewritingHeaderCitationsKeepsEveryOtherPart) {
    const std::string path = Path("header.docx"), saved = Path("saved.docx");
    test::WriteStoriesDocx(path, EveryStory());
    auto doc = app->GetDocuments()->Open(path);
    auto obj = std::make_shared<WTDocumentImp>(app, doc);
    // The walk goes on from a citation that was just rewritten, so Next has to find its place
    // after the field's text has changed length.
    for (auto c = obj->GetFirstCitation(&WTDocumentImp::IsCitationField); c; c = c->Next()) {
        std::vector<WT::Citation> cites;
        ASSERT_TRUE(c->GetCitations(cites));
        if (cites.at(0).Author == u"Header" || cites.at(0).Author == u"Boxed") {
            cites.at(0).Year = u"2024";
            // The square brackets and the year set the new text apart from the "(Header)" and
            // "(Boxed)" of the original, so a search cannot match what was there before.
            c->SetFormatted(true, CStyledString(u"[" + cites.at(0).Author + u" 2024]"), true, cites);
        }
    }
    // Saved under a second name, so the original file is still there for the comparison.
    doc->SaveAs(saved);
    doc->Close();

    DocxPackage before, after;
    std::string error;
    ASSERT_TRUE(before.Read(path, error)) << error;
    ASSERT_TRUE(after.Read(saved, error)) << error;
    // Compared as whole strings, so even a part rewritten with the same meaning but other spacing
    // or attribute order would fail.
    for (const char *kept : {"word/document.xml", "word/footnotes.xml", "word/footer1.xml",
                             "word/_rels/document.xml.rels", "[Content_Types].xml"})
        EXPECT_EQ(after.Part(kept), before.Part(kept)) << kept;
    // The text box belongs to the header part, so both rewritten citations and the untouched shape
    // around the box must be found in this one part.
    const std::string header = after.Part("word/header1.xml").value_or("");
    EXPECT_NE(header.find("[Header 2024]"), std::string::npos) << header;
    EXPECT_NE(header.find("[Boxed 2024]"), std::string::npos) << header;
    EXPECT_NE(header.find("<v:shape style=\"width:100pt;height:30pt\">"), std::string::npos) << header;

    auto again = app->GetDocuments()->Open(saved);
    auto reread = std::make_shared<WTDocumentImp>(app, again);
    EXPECT_EQ(WalkedAuthors(*reread),
              (std::vector<std::u16string>{u"Main", u"Note", u"Boxed", u"Header", u"Footer"}));
    // The box has its own story, so its citation is looked for there and not in the header's text.
    const std::u16string shown = again->GetStoryRanges()->Item(wdPrimaryHeaderStory)->Text();
    EXPECT_NE(shown.find(u"[Header 2024]"), std::u16string::npos);
    EXPECT_NE(again->GetStoryRanges()->Item(wdTextFrameStory)->Text().find(u"[Boxed 2024]"),
              std::u16string::npos);
    EXPECT_NE(again->GetStoryRanges()->Item(wdPrimaryFooterStory)->Text().find(u"(Footer)"),
              std::u16string::npos);
}

TEST_F(DocxDocumentTest, LibreOfficeShowsTheCitationsAndTheBibliography) {
    // The shell's exit status tells whether the program is on the path.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Fish are food .");
    auto obj = std::make_shared<WTDocumentImp>(app, doc);
    // Offset 14 lies between the space after "food" and the full stop, which is why the converted
    // text reads "food (Smith, 1999)." with the stop after the citation.
    auto at = doc->GetRange(14, 14);
    obj->InsertCitationField(*at, CStyledString(u"(Smith, 1999)"), {Cite(u"Smith", u"1999", u"12")});
    obj->GetReferenceList()->Write(u"Smith, J. 1999. Fish. See www.example.org.");
    const std::string file = Path("written.docx");
    doc->SaveAs(file);

    const std::string text = Convert(file, "txt:Text", "txt");
    EXPECT_NE(text.find("Fish are food (Smith, 1999).\n"), std::string::npos) << text;
    // The line break in front shows that the reference list starts a line of its own after the
    // text.
    EXPECT_NE(text.find("\nSmith, J. 1999. Fish. See www.example.org."), std::string::npos) << text;
    EXPECT_EQ(text.find("TOLVEX"), std::string::npos) << text; // codes stay hidden
}

TEST_F(DocxDocumentTest, LibreOfficeShowsStyledCitationsAndQuotedTextAsWritten) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Fish A  and B .");
    auto obj = std::make_shared<WTDocumentImp>(app, doc);
    CStyledString styled(u"(Smith et al., 1999a)");
    auto &runs = styled.Runs();
    // Clears the runs the string already has, so that the ones added below describe the text from
    // its first character.
    runs.RemoveAll();
    CWideStyleRun run;
    // The lengths follow the text: "(Smith" is 6, " et al." is 7, ", 1999" is 6, "a" is 1 and ")"
    // is 1. Together they make 21, the length of the whole string, so no character is left without
    // a run.
    for (auto [length, flags] :
         {std::pair{6, 0}, {7, kStyleItalic}, {6, 0}, {1, kStyleSuperscript}, {1, 0}}) {
        run.length = length;
        run.flags = flags;
        runs.Add(run);
    }
    // The later position comes first, so offset 7, between the two spaces after "A", is still
    // right for the second citation.
    obj->InsertCitationField(*doc->GetRange(14, 14), styled, {Cite(u"Smith", u"1999", u"12")});
    // A text whose quotes and backslash would break an unescaped QUOTE argument.
    obj->InsertCitationField(*doc->GetRange(7, 7), CStyledString(u"(\"Fish\" \\ Jones)"),
                             {Cite(u"Jones", u"2001", u"3")});
    const std::string file = Path("styled.docx");
    doc->SaveAs(file);

    // Italic and superscript can be seen in HTML but not in plain text, so the file is converted
    // twice: here for the styles, below for the exact characters.
    const std::string html = Convert(file, "html", "html");
    EXPECT_NE(html.find("<i> et al.</i>"), std::string::npos) << html;
    EXPECT_NE(html.find("<sup>a</sup>"), std::string::npos) << html;
    const std::string text = Convert(file, "txt:Text", "txt");
    EXPECT_NE(text.find("Fish A (\"Fish\" \\ Jones) and B (Smith et al., 1999a)."), std::string::npos)
        << text;
}

} // namespace
} // namespace penroost
