// Documents as files: a header's citation is never walked, and what is written here opens
// in LibreOffice (headless, its own profile) with the text expected.
#include "DocumentHostFixture.h"
#include "DocxPackage.h"
#include "FieldObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace penroost {
namespace {

using namespace wordproc;

const char kW[] = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string CiteField(const std::string &author) {
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> ADDIN "
           "TOLVEX.CITE &lt;Vellicor&gt;&lt;Cite&gt;&lt;Author&gt;" +
           author +
           "&lt;/Author&gt;&lt;/Cite&gt;&lt;/Vellicor&gt;</w:instrText></w:r>"
           "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>(" +
           author + ")</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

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
        const std::string out = Path("out"), profile = Path("profile");
        const std::string cmd = "timeout 180 soffice -env:UserInstallation=file://" + profile +
                                " --headless --norestore --convert-to " + filter + " --outdir '" + out +
                                "' '" + file + "' >'" + Path("soffice.log") + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        const std::string name = std::filesystem::path(file).stem().string() + "." + ext;
        std::ifstream in(out + "/" + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(DocxDocumentTest, HeaderCitationsAreNeverWalked) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    const std::string ct = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    std::vector<std::pair<std::string, std::optional<std::string>>> parts{
        {"[Content_Types].xml",
         decl +
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/word/document.xml\" ContentType=\"" +
             ct +
             "document.main+xml\"/>"
             "<Override PartName=\"/word/footnotes.xml\" ContentType=\"" +
             ct +
             "footnotes+xml\"/>"
             "<Override PartName=\"/word/header1.xml\" ContentType=\"" +
             ct + "header+xml\"/></Types>"},
        {"_rels/.rels",
         decl +
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
             std::string(kRel) + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         decl +
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
             std::string(kRel) +
             "footnotes\" Target=\"footnotes.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"" +
             std::string(kRel) +
             "header\" Target=\"header1.xml\"/>"
             "</Relationships>"},
        {"word/document.xml",
         decl + "<w:document " + kW +
             "><w:body><w:p><w:r><w:t xml:space=\"preserve\">Main "
             "</w:t></w:r>" +
             CiteField("Main") +
             "<w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p><w:sectPr><w:headerReference "
             "w:type=\"default\" r:id=\"rId2\"/></w:sectPr></w:body></w:document>"},
        {"word/footnotes.xml", decl + "<w:footnotes " + kW +
                                   "><w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/>"
                                   "</w:r>" +
                                   CiteField("Note") + "</w:p></w:footnote></w:footnotes>"},
        {"word/header1.xml", decl + "<w:hdr " + kW + "><w:p>" + CiteField("Header") + "</w:p></w:hdr>"},
    };
    const std::string path = Path("header.docx");
    WritePackage(path, nullptr, parts);
    auto obj = std::make_shared<WTDocumentImp>(app, app->GetDocuments()->Open(path));
    std::vector<std::u16string> authors;
    for (auto c = obj->GetFirstCitation(&WTDocumentImp::IsCitationField); c; c = c->Next()) {
        std::vector<WT::Citation> cites;
        ASSERT_TRUE(c->GetCitations(cites));
        authors.push_back(cites.at(0).Author);
    }
    EXPECT_EQ(authors, (std::vector<std::u16string>{u"Main", u"Note"}));
}

TEST_F(DocxDocumentTest, LibreOfficeShowsTheCitationsAndTheBibliography) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Fish are food .");
    auto obj = std::make_shared<WTDocumentImp>(app, doc);
    auto at = doc->GetRange(14, 14);
    obj->InsertCitationField(*at, CStyledString(u"(Smith, 1999)"), {Cite(u"Smith", u"1999", u"12")});
    obj->GetReferenceList()->Write(u"Smith, J. 1999. Fish. See www.example.org.");
    const std::string file = Path("written.docx");
    doc->SaveAs(file);

    const std::string text = Convert(file, "txt:Text", "txt");
    EXPECT_NE(text.find("Fish are food (Smith, 1999).\n"), std::string::npos) << text;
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
    runs.RemoveAll();
    CWideStyleRun run;
    for (auto [length, flags] :
         {std::pair{6, 0}, {7, kStyleItalic}, {6, 0}, {1, kStyleSuperscript}, {1, 0}}) {
        run.length = length;
        run.flags = flags;
        runs.Add(run);
    }
    obj->InsertCitationField(*doc->GetRange(14, 14), styled, {Cite(u"Smith", u"1999", u"12")});
    // A text whose quotes and backslash would break an unescaped QUOTE argument.
    obj->InsertCitationField(*doc->GetRange(7, 7), CStyledString(u"(\"Fish\" \\ Jones)"),
                             {Cite(u"Jones", u"2001", u"3")});
    const std::string file = Path("styled.docx");
    doc->SaveAs(file);

    const std::string html = Convert(file, "html", "html");
    EXPECT_NE(html.find("<i> et al.</i>"), std::string::npos) << html;
    EXPECT_NE(html.find("<sup>a</sup>"), std::string::npos) << html;
    const std::string text = Convert(file, "txt:Text", "txt");
    EXPECT_NE(text.find("Fish A (\"Fish\" \\ Jones) and B (Smith et al., 1999a)."), std::string::npos)
        << text;
}

} // namespace
} // namespace penroost
