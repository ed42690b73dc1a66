// The `.docx` backend on a small package written here part by part: complex fields split
// over runs, simple fields, field data, variables, notes, a text box written twice, a
// header, the word processor's own citation with its sources, and XML nothing here reads.
#include "DocxPackage.h"
#include "FileHostTest.h"
#include "HostChecks.h"
#include "WordModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

using namespace wordproc;

namespace {

// Opens with a space so that it can be appended straight to a root element's name, as in
// "<w:document" + kNs + ">". The root must declare each prefix that the paragraphs below use, or
// the part is not namespace-well-formed. mc:Ignorable lets a reader that does not know w14 pass
// over the paraId attribute.
const char *kNs = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
                  " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                  " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
                  " xmlns:v=\"urn:schemas-microsoft-com:vml\" "
                  "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""
                  " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
                  " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
                  " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" mc:Ignorable=\"w14\"";

// Paragraphs of the fixture; the second holds XML nothing here reads and must survive as is.
const std::string kPara1 =
    "<w:p w14:paraId=\"1A2B3C4D\"><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>Intro </w:t></w:r>"
    "<w:r><w:fldChar w:fldCharType=\"begin\"><w:fldData "
    "xml:space=\"preserve\">PENpdGU+AAE=</w:fldData></w:fldChar></w:r>"
    "<w:r><w:instrText xml:space=\"preserve\"> ADDIN TOLVEX.</w:instrText></w:r>"
    "<w:r><w:rPr><w:b/></w:rPr><w:instrText xml:space=\"preserve\">CITE &lt;x/&gt;</w:instrText></w:r>"
    "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>(Smith, 1999)</w:t></w:r>"
    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
    "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteReference w:id=\"1\"/></w:r></w:p>";
// Several tests search the saved document part for this whole string, so a test that edits
// anything in this paragraph cannot make that check. It also holds the second and third of the
// three fields the tests count: a simple field, and a complex one inside a citation content
// control.
const std::string kPara2 =
    "<w:p><w:customUnknown w:foo=\"bar\"><w:r><w:t>kept</w:t></w:r></w:customUnknown>"
    "<w:proofErr w:type=\"spellStart\"/><w:r><w:t xml:space=\"preserve\"> Figure </w:t></w:r>"
    "<w:fldSimple w:instr=\" SEQ Figure \\* ARABIC \"><w:r><w:t>1</w:t></w:r></w:fldSimple>"
    "<w:sdt><w:sdtPr><w:id w:val=\"7\"/><w:citation/></w:sdtPr><w:sdtContent>"
    "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> CITATION Smi99 "
    "\\l 1033 "
    "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>(Smith)</w:t></w:r>"
    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:sdtContent></w:sdt></w:p>";
// The same box is given as a drawing in mc:Choice and as VML in mc:Fallback. Both copies must hold
// the same text: the reading test expects one frame from them, and the text box test expects an
// edit to land in both.
const std::string kPara3 =
    "<w:p><w:r><mc:AlternateContent><mc:Choice "
    "Requires=\"wps\"><w:drawing><wp:inline><a:graphic><a:graphicData>"
    "<wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent></wps:txbx></"
    "wps:wsp>"
    "</a:graphicData></a:graphic></wp:inline></w:drawing></"
    "mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>"
    "<w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></w:pict>"
    "</mc:Fallback></mc:AlternateContent></w:r><w:r><w:t>after</w:t></w:r></w:p>";

// Builds the parts afresh on each call, so a test may alter its own map before packing it. The map
// hands the parts on in name order, which puts [Content_Types].xml first, since '[' sorts before
// '_' and the lower-case letters.
std::map<std::string, std::string> FixtureParts() {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    std::map<std::string, std::string> p;
    // The four word parts have their own Override; customXml/item1.xml falls back to the Default
    // for the xml extension.
    p["[Content_Types].xml"] =
        decl +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/footnotes.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml\"/>"
        "<Override PartName=\"/word/settings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
        "<Override PartName=\"/word/header1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
        "</Types>";
    p["_rels/.rels"] =
        decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
               "Target=\"word/document.xml\"/>"
               "</Relationships>";
    // Targets are relative to the word folder, hence the "../" for the custom XML part. rId3 is
    // the id that the section's headerReference in the document part names, so the two must change
    // together.
    p["word/_rels/document.xml.rels"] =
        decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\" "
               "Target=\"footnotes.xml\"/>"
               "<Relationship Id=\"rId2\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
               "Target=\"settings.xml\"/>"
               "<Relationship Id=\"rId3\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
               "Target=\"header1.xml\"/>"
               "<Relationship Id=\"rId4\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml\" "
               "Target=\"../customXml/item1.xml\"/>"
               "</Relationships>";
    // The line break between the first two paragraphs is white space outside any run. It belongs
    // to no paragraph's text, but a copy that is byte for byte has to carry it.
    p["word/document.xml"] =
        decl + "<w:document" + kNs + "><w:body>" + kPara1 + "\r\n" + kPara2 + kPara3 +
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/></w:sectPr></w:body></w:document>";
    // Id 1 is the note that the footnoteReference in kPara1 points to. The separator with id -1
    // holds no text of its own.
    p["word/footnotes.xml"] =
        decl + "<w:footnotes" + kNs +
        "><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
        "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> A "
        "note</w:t></w:r></w:p></w:footnote>"
        "</w:footnotes>";
    // The variable's value is XML held in an attribute, so it is escaped here and must come back
    // from the model as <QVLayout/>. docVars stands between zoom and rsids so that the edit test
    // can check that both neighbours survive and the order holds.
    p["word/settings.xml"] = decl + "<w:settings" + kNs +
                             "><w:zoom w:percent=\"100\"/><w:docVars>"
                             "<w:docVar w:name=\"TOLVEX.Layout\" w:val=\"&lt;QVLayout/&gt;\"/></w:docVars>"
                             "<w:rsids><w:rsidRoot w:val=\"00A1\"/></w:rsids></w:settings>";
    p["word/header1.xml"] = decl + "<w:hdr" + kNs + "><w:p><w:r><w:t>Header text</w:t></w:r></w:p></w:hdr>";
    // The tag Smi99 is the one named by the CITATION field in kPara2.
    p["customXml/item1.xml"] =
        decl + "<b:Sources SelectedStyle=\"\" "
               "xmlns:b=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\">"
               "<b:Source><b:Tag>Smi99</b:Tag><b:SourceType>Book</b:SourceType><b:Year>1999</b:Year></"
               "b:Source></b:Sources>";
    // The length is given because the bytes contain a zero: without it the string would end after
    // four bytes, not seven. No relationship leads to this part, so it survives a save only if
    // unreferenced entries are carried over too.
    p["word/media/unknown.bin"] = std::string("\x89PNG\0\x01\x02", 7);
    return p;
}

// Every test gets its own fixture.docx in the base class's folder, and opens it through the base
// class's application.
class DocxFile : public test::FileHostTest {
protected:
    std::string fixture;

    void SetUp() override {
        fixture = (dir / "fixture.docx").string();
        std::vector<std::pair<std::string, std::optional<std::string>>> parts;
        for (auto &[name, bytes] : FixtureParts())
            parts.emplace_back(name, bytes);
        // With no earlier package to draw on, the list has to name every part.
        WritePackage(fixture, nullptr, parts);
    }

    // Uses EXPECT because a googletest ASSERT returns without a value and so cannot stand in a
    // function that returns one. After a failed read the caller goes on with whatever the package
    // holds, and the message gives the reason.
    static DocxPackage Package(const std::string &path) {
        DocxPackage p;
        std::string error;
        EXPECT_TRUE(p.Read(path, error)) << error;
        return p;
    }
};

TEST_F(DocxFile, ReadsFieldsStoriesVariablesAndSources) {
    auto doc = app->GetDocuments()->Open(fixture);
    auto fields = doc->GetFields();
    // Stops the test here on a wrong count, since the loop and the checks after it ask for items 1
    // to 3 by number.
    ASSERT_EQ(fields->Count(), 3);
    struct Expect {
        int type;
        std::u16string code, result;
    };
    // Rows are in document order. The first code is split over two runs in kPara1, " ADDIN
    // TOLVEX." and "CITE &lt;x/&gt;", and has to come back joined and unescaped as one string.
    const Expect expected[] = {
        {wdFieldAddin, u" ADDIN TOLVEX.CITE <x/>", u"(Smith, 1999)"},
        {wdFieldSequence, u" SEQ Figure \\* ARABIC ", u"1"},
        {wdFieldCitation, u" CITATION Smi99 \\l 1033 ", u"(Smith)"},
    };
    for (int i = 0; i < 3; ++i) {
        // Collection items count from 1 and the table from 0, so row 0 is checked against Item(1).
        auto f = fields->Item(i + 1);
        EXPECT_EQ(f->Type(), expected[i].type) << i;
        EXPECT_EQ(f->Code()->Text(), expected[i].code) << i;
        EXPECT_EQ(f->Result()->Text(), expected[i].result) << i;
    }
    // The expected data has a zero byte after "<Cite>", so its length of 8 is spelled out; a plain
    // literal would compare only the first six bytes.
    EXPECT_EQ(fields->Item(1)->Data(), std::string("<Cite>\0\x01", 8));
    // The run format of the code split over runs is the model's.
    EXPECT_TRUE(fields->Item(1)->Code()->FormattedText().back().Format.Bold);
    // The own citation's content control widens its whole range by one more on each side.
    auto cite = fields->Item(3);
    // Range positions index straight into this text, because the field marks and control marks
    // each take one character in it.
    const std::u16string text = doc->Content()->Text();
    // Counting back from the code's first character, one step is the field's begin mark and two
    // steps the control's start. At the other side, the result's End is the position of the
    // field's end mark, so the control's end is one further.
    EXPECT_EQ(text[cite->Code()->Start() - 2], kContentControlStart);
    EXPECT_EQ(text[cite->Result()->End() + 1], kContentControlEnd);

    EXPECT_EQ(doc->GetVariables()->Item(u"TOLVEX.Layout")->Value(), u"<QVLayout/>");
    auto stories = doc->GetStoryRanges();
    EXPECT_NE(stories->Item(wdFootnotesStory)->Text().find(u"A note"), std::u16string::npos);
    auto frame = stories->Item(wdTextFrameStory);
    // The closing \r is the paragraph mark, which counts as part of a story's text.
    EXPECT_EQ(frame->Text(), u"Boxed\r");
    EXPECT_EQ(frame->NextStoryRange(), nullptr); // the fallback copy is the same frame
    // The section's header is a story of its own, not part of the main text.
    EXPECT_EQ(doc->Content()->Text().find(u"Header"), std::u16string::npos);
    EXPECT_EQ(stories->Item(wdPrimaryHeaderStory)->Text(), u"Header text\r");
    // Asking for a story the document does not have throws, and does not give back null.
    EXPECT_THROW(stories->Item(wdPrimaryFooterStory), WordError);
    ASSERT_EQ(doc->Sources().size(), 1u);
    EXPECT_EQ(doc->Sources()[0].Tag, u"Smi99");
    // The '>' directly after "Source" matters: it shows that the XML is the single source element
    // and not the b:Sources list around it.
    EXPECT_TRUE(doc->Sources()[0].XML.starts_with("<b:Source>"));
}

// Comparing the compressed bytes asks for more than equal contents: a part unpacked and packed
// again with other settings would fail. Entries are compared by index, so their order must be kept
// as well.
TEST_F(DocxFile, UnchangedDocumentIsWrittenByteForByte) {
    auto doc = app->GetDocuments()->Open(fixture);
    const std::string out = (dir / "same.docx").string();
    doc->SaveAs(out);
    auto a = Package(fixture), b = Package(out);
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(a.Entries().size(), b.Entries().size());
    for (size_t i = 0; i < a.Entries().size(); ++i) {
        EXPECT_EQ(a.Entries()[i].name, b.Entries()[i].name);
        EXPECT_EQ(a.Entries()[i].compressed, b.Entries()[i].compressed) << a.Entries()[i].name;
        EXPECT_EQ(a.Entries()[i].crc, b.Entries()[i].crc);
    }
}

TEST_F(DocxFile, ACopyInMemoryHoldsUnsavedEditsAndEveryStory) {
    auto doc = app->GetDocuments()->Open(fixture);
    doc->Content()->InsertAfter(u"Typed after opening.\r");
    doc->GetVariables()->Item(u"TOLVEX.Layout")->SetValue(u"<Edited/>");
    // Taken after the edits, so the copy can match it only if it was made from the model in memory
    // and not from the file on disk.
    const std::u16string text = doc->Content()->Text();
    auto copy = app->GetDocuments()->AddCopy(*doc);

    EXPECT_EQ(app->ActiveDocument(), copy);
    EXPECT_EQ(copy->Content()->Text(), text);
    EXPECT_EQ(copy->GetFields()->Count(), 3);
    EXPECT_EQ(copy->GetFields()->Item(1)->Data(), std::string("<Cite>\0\x01", 8));
    EXPECT_NE(copy->GetStoryRanges()->Item(wdFootnotesStory)->Text().find(u"A note"), std::u16string::npos);
    EXPECT_EQ(copy->GetStoryRanges()->Item(wdTextFrameStory)->Text(), u"Boxed\r");
    EXPECT_EQ(copy->GetVariables()->Item(u"TOLVEX.Layout")->Value(), u"<Edited/>");
    EXPECT_EQ(copy->Sources().size(), 1u);
    // A new window: never saved, no file of its own.
    EXPECT_FALSE(copy->Saved());
    // A document without a file has no folder to put before its name, so both names are the same,
    // and Save has no path to write to.
    EXPECT_EQ(copy->FullName(), copy->Name());
    EXPECT_THROW(copy->Save(), WordError);
    // The source keeps its file, its name and its unsaved state; editing the copy leaves it alone.
    EXPECT_FALSE(doc->Saved());
    EXPECT_NE(doc->FullName(), doc->Name());
    // Replacing the copy's whole text would show through in the source if the two shared any of
    // it.
    copy->Content()->SetText(u"Replaced.\r");
    EXPECT_EQ(doc->Content()->Text(), text);
    // The folder still holds one entry, the fixture, so making the copy wrote no file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(DocxFile, EditKeepsWhatItDidNotTouch) {
    auto doc = app->GetDocuments()->Open(fixture);
    // Change the first paragraph's citation result and a variable, and add one.
    doc->GetFields()->Item(1)->Result()->SetText(u"(Smith & Jones, 1999)");
    doc->GetVariables()->Item(u"TOLVEX.Layout")->SetValue(u"<QVLayout Style=\"APA\"/>");
    doc->GetVariables()->Add(u"TOLVEX.Libraries", u"<QVLibraries/>");
    const std::string out = (dir / "edited.docx").string();
    doc->SaveAs(out);

    auto before = Package(fixture), after = Package(out);
    for (const auto &e : before.Entries()) {
        // These two parts hold the edits; every other entry must keep its compressed bytes.
        if (e.name == "word/document.xml" || e.name == "word/settings.xml")
            continue;
        // Looked up by name, so this test does not depend on the order of entries after an edit.
        auto it = std::find_if(after.Entries().begin(), after.Entries().end(),
                               [&](auto &x) { return x.name == e.name; });
        ASSERT_NE(it, after.Entries().end()) << e.name;
        EXPECT_EQ(it->compressed, e.compressed) << e.name;
    }
    const std::string xml = *after.Part("word/document.xml");
    EXPECT_NE(xml.find(kPara2), std::string::npos); // untouched paragraphs, byte for byte
    EXPECT_NE(xml.find(kPara3), std::string::npos);
    // The edited paragraph is written anew, yet its own attributes and properties must come
    // through unchanged.
    EXPECT_NE(xml.find("<w:p w14:paraId=\"1A2B3C4D\"><w:pPr><w:jc w:val=\"center\"/></w:pPr>"),
              std::string::npos);
    EXPECT_NE(xml.find("(Smith &amp; Jones, 1999)"), std::string::npos);
    EXPECT_NE(xml.find("PENpdGU+AAE="), std::string::npos); // the field data is written again
    const std::string settings = *after.Part("word/settings.xml");
    EXPECT_NE(settings.find("<w:zoom w:percent=\"100\"/>"), std::string::npos);
    // The settings schema fixes the order of its elements, so the rewritten docVars has to go back
    // before rsids and not at the end.
    EXPECT_LT(settings.find("w:docVars"), settings.find("w:rsids"));

    auto again = app->GetDocuments()->Open(out);
    EXPECT_EQ(again->GetFields()->Item(1)->Result()->Text(), u"(Smith & Jones, 1999)");
    EXPECT_EQ(again->GetFields()->Item(1)->Data(), std::string("<Cite>\0\x01", 8));
    EXPECT_EQ(again->GetVariables()->Item(u"TOLVEX.Layout")->Value(), u"<QVLayout Style=\"APA\"/>");
    // Two, because setting TOLVEX.Layout replaced its value and only TOLVEX.Libraries was added.
    EXPECT_EQ(again->GetVariables()->Count(), 2);
    EXPECT_EQ(again->GetFields()->Count(), 3);
}

TEST_F(DocxFile, ParagraphFormatResetKeepsTheStyleOnly) {
    auto doc = app->GetDocuments()->Open(fixture);
    // The range covers just the first three characters of "Intro ", but paragraph formatting
    // belongs to the whole paragraph, so its centring must go.
    doc->GetRange(0, 3)->ResetParagraphFormat();
    const std::string out = (dir / "reset.docx").string();
    doc->SaveAs(out);
    const std::string xml = *Package(out).Part("word/document.xml");
    EXPECT_EQ(xml.find("<w:jc w:val=\"center\"/>"), std::string::npos);
    EXPECT_NE(xml.find("ADDIN TOLVEX."), std::string::npos);
    EXPECT_NE(xml.find(kPara2), std::string::npos);
}

TEST_F(DocxFile, DeletedCommentTakesItsMarks) {
    auto doc = app->GetDocuments()->Open(fixture);
    doc->Comments()->Add(*doc->GetRange(0, 5), u"Kept comment");
    // This range lies inside the first comment's, so deleting it must take out the inner marks and
    // leave the outer pair in place.
    doc->Comments()->Add(*doc->GetRange(1, 3), u"Gone comment");
    doc->Comments()->Item(2)->Delete();
    const std::string out = (dir / "comments.docx").string();
    doc->SaveAs(out);
    auto pkg = Package(out);
    const std::string xml = *pkg.Part("word/document.xml");
    EXPECT_NE(xml.find("<w:commentRangeStart w:id=\"1\"/>"), std::string::npos);
    // The fixture's own document part has no w:id="2", so a match could only be a mark left by the
    // deleted comment.
    EXPECT_EQ(xml.find("w:id=\"2\""), std::string::npos);
    const std::string comments = *pkg.Part("word/comments.xml");
    EXPECT_NE(comments.find("Kept comment"), std::string::npos);
    EXPECT_EQ(comments.find("Gone comment"), std::string::npos);
    auto again = app->GetDocuments()->Open(out);
    ASSERT_EQ(again->Comments()->Count(), 1);
    EXPECT_EQ(again->Comments()->Item(1)->GetRange()->Text(), u"Kept comment");
}

TEST_F(DocxFile, TextBoxEditReachesBothCopies) {
    auto doc = app->GetDocuments()->Open(fixture);
    auto frame = doc->GetStoryRanges()->Item(wdTextFrameStory);
    doc->GetFields(); // nothing in the main text changes
    auto word = frame->Duplicate();
    // Positions count from the start of the frame's own story. 0 to 5 is "Boxed" without its
    // paragraph mark, so the replacement leaves the paragraph whole.
    word->SetRange(0, 5);
    word->SetText(u"Framed");
    const std::string out = (dir / "frame.docx").string();
    doc->SaveAs(out);
    const std::string xml = *Package(out).Part("word/document.xml");
    size_t n = 0;
    for (size_t at = xml.find("Framed"); at != std::string::npos; at = xml.find("Framed", at + 1))
        ++n;
    // One match in the drawing and one in the fallback; the absence of "Boxed" then shows that
    // neither copy kept the old text.
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(xml.find("Boxed"), std::string::npos);
    EXPECT_NE(xml.find(kPara2), std::string::npos);
}

// Parts as other packagers write them: every XML part opening with a byte-order mark (as
// the packaging libraries of some platforms write) reads as the same document.
TEST_F(DocxFile, PartsWithAByteOrderMarkRead) {
    auto parts = FixtureParts();
    for (auto &[name, bytes] : parts)
        if (name.ends_with(".xml") || name.ends_with(".rels"))
            bytes = "\xEF\xBB\xBF" + bytes;
    const std::string marked = (dir / "marked.docx").string();
    std::vector<std::pair<std::string, std::optional<std::string>>> list(parts.begin(), parts.end());
    WritePackage(marked, nullptr, list);
    auto plain = app->GetDocuments()->Open(fixture);
    auto doc = app->GetDocuments()->Open(marked);
    EXPECT_EQ(doc->Content()->Text(), plain->Content()->Text());
    EXPECT_EQ(doc->GetFields()->Count(), plain->GetFields()->Count());
}

TEST_F(DocxFile, DamagedPackagesAreRefused) {
    const std::string notZip = (dir / "plain.docx").string();
    {
        FILE *f = fopen(notZip.c_str(), "wb");
        fputs("not a zip", f);
        fclose(f);
    }
    const std::string badXml = (dir / "bad.docx").string();
    auto parts = FixtureParts();
    // The package itself is a sound zip with all its other parts, so the failure can come only
    // from the unclosed elements in the document part.
    parts["word/document.xml"] = "<w:document><w:body><w:p>";
    std::vector<std::pair<std::string, std::optional<std::string>>> list(parts.begin(), parts.end());
    WritePackage(badXml, nullptr, list);
    struct Row {
        std::string path;
        int32_t code;
    };
    // The two codes tell the stages apart: a file that is no zip fails as a file, while a readable
    // package with broken XML fails as a document.
    for (const Row &row : {Row{notZip, kErrFile}, Row{badXml, kErrBadDocument}}) {
        try {
            app->GetDocuments()->Open(row.path);
            ADD_FAILURE() << row.path << " was opened";
        } catch (const WordError &e) {
            EXPECT_EQ(e.Code(), row.code) << row.path;
        }
    }
    // A failed open must not leave a half-read document in the collection.
    EXPECT_EQ(app->GetDocuments()->Count(), 0);
}

} // namespace

// A document whose main part refers to subdocuments is a master document; others are not.
TEST(MasterDocumentTest, SubdocumentRelationshipMakesAMasterDocument) {
    // Declared first so that it is destroyed last, after the application and the document that use
    // files in it.
    vltest::TempDir folder;
    const std::filesystem::path dir{folder.path()};
    auto app = CreateFileApplication();
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Chapters follow.");
    EXPECT_FALSE(doc->IsMasterDocument());
    const std::string plain = (dir / "plain.docx").string();
    doc->SaveAs(plain);
    doc->Close();

    // The master document is made by altering a saved plain one, so the two packages differ only
    // in the added relationship.
    DocxPackage pkg;
    std::string error;
    ASSERT_TRUE(pkg.Read(plain, error)) << error;
    // A missing part becomes an empty string, which the check on the closing tag then reports in
    // place of a bad dereference.
    std::string rels = pkg.Part("word/_rels/document.xml.rels").value_or("");
    const size_t end = rels.rfind("</Relationships>");
    ASSERT_NE(end, std::string::npos) << rels;
    // The new relationship goes in just before the closing tag. It is marked External, so its
    // target is not looked for among the package's parts.
    rels.insert(end, "<Relationship Id=\"rIdSub1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/subDocument\" Target=\"file:///tmp/chapter1.docx\" TargetMode=\"External\"/>");
    const std::string master = (dir / "master.docx").string();
    // Here the earlier package is passed along, so the list names just the part that changes and
    // the rest comes from pkg.
    WritePackage(master, &pkg, {{"word/_rels/document.xml.rels", rels}});

    test::ExpectMasterDocument(*app, plain, master);
}
