// Pictures in documents: image sizes read from file headers, pictures added to a range and
// written as inline drawings with their image part, captions with their SEQ number, and
// cross-references to the caption's label and number.
#include "DocxPackage.h"
#include "FileHostTest.h"
#include "HostChecks.h"
#include "ImageHeader.h"
#include "WordModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace wordproc;

namespace {

// Most significant byte first, as PNG stores its numbers: 640 is 0x280 and gives the bytes 0, 0,
// 2, 128. The braces make a string of exactly four characters, zeros included.
std::string Be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
// The lengths are passed because the literals contain zero bytes, at which a plain C string would
// end. Width starts at byte 16 and height at byte 20. Nothing follows the header, so a reader that
// wants pixel data would fail these tests.
std::string PngHeader(uint32_t w, uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + Be32(w) + Be32(h) + std::string("\x08\x02\0\0\0", 5);
}

TEST(ImageHeaderTest, SizesComeFromEachTypesHeader) {
    // Type and size are compared only where ok is true; a row that must fail checks the return
    // value alone.
    struct Case {
        std::string name, bytes, type;
        int width, height;
        bool ok;
    };
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\0\x04zz\xFF\xC0\0\x11\x08\0\x30\0\x40\x03", 19);
    // Cutting the PNG to 20 bytes leaves the width but no height. A top-down bitmap has a negative
    // height and must give the same 16 by 8 as the bottom-up one. The least 32-bit height has no
    // positive counterpart, so it is refused and not negated.
    const Case cases[] = {
        {"png", PngHeader(640, 480), "png", 640, 480, true},
        {"png of no size", PngHeader(0, 480), "png", 0, 480, false},
        {"png cut short", PngHeader(640, 480).substr(0, 20), "", 0, 0, false},
        {"jpeg after an APP0 segment", jpeg, "jpeg", 64, 48, true},
        {"jpeg without a frame", jpeg.substr(0, 8), "jpeg", 0, 0, false},
        {"gif", std::string("GIF89a\x20\x01\x10\0", 10), "gif", 288, 16, true},
        {"bmp, bottom-up", "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x10\0\0\0\x08\0\0\0", 12), "bmp", 16, 8, true},
        {"bmp, top-down", "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x10\0\0\0\xf8\xff\xff\xff", 12), "bmp", 16, 8, true},
        {"tiff", std::string("II*\0\x08\0\0\0\x02\0\0\x01\x03\0\x01\0\0\0\x0a\0\0\0\x01\x01\x03\0\x01\0\0\0\x05\0\0\0", 34),
         "tiff", 10, 5, true},
        {"tiff whose directory lies past the end", std::string("II*\0\xfe\xff\xff\xff", 8), "tiff", 0, 0, false},
        {"bmp of the least height", "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x10\0\0\0\0\0\0\x80", 12), "bmp", 0, 0, false},
        {"text", "plain text, no picture", "", 0, 0, false},
    };
    for (const Case &c : cases) {
        ImageHeader h;
        EXPECT_EQ(ReadImageHeader(c.bytes, h), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(h.type, c.type) << c.name;
            EXPECT_EQ(h.width, c.width) << c.name;
            EXPECT_EQ(h.height, c.height) << c.name;
        }
    }
}

// Takes dir and app from its base; the tests write small image files into dir and insert them from
// there.
class PictureTest : public test::FileHostTest {
protected:
    // Binary mode keeps the header's line-end bytes as they are. The stream is a temporary that
    // closes at the end of the statement, so the file is complete when the path is returned.
    std::string Write(const std::string &name, const std::string &bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(PictureTest, PictureIsWrittenAsAnInlineDrawingWithItsImagePart) {
    // The tail after the header is there to show that the file is stored whole and not cut to what
    // the size reader needs.
    const std::string png = Write("p.png", PngHeader(96, 48) + "rest of the file");
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Before after.");
    // Seven characters precede this place, Before and its space. The picture must report this
    // start now and again after the file is reopened.
    auto at = doc->GetRange(7, 7);
    auto shape = at->GetInlineShapes()->AddPicture(png, true, true, *at);
    EXPECT_EQ(shape->GetRange()->Start(), 7);
    EXPECT_EQ(shape->Width(), 72); // 96 pixels at 96 to the inch
    EXPECT_EQ(doc->Content()->GetInlineShapes()->Count(), 1);
    const std::string file = (dir / "out.docx").string();
    doc->SaveAs(file);

    DocxPackage pkg;
    std::string error;
    ASSERT_TRUE(pkg.Read(file, error)) << error;
    // A missing part becomes an empty text, so the searches below fail with a message and nothing
    // absent is dereferenced.
    const std::string xml = pkg.Part("word/document.xml").value_or("");
    const std::string rels = pkg.Part("word/_rels/document.xml.rels").value_or("");
    const std::string types = pkg.Part("[Content_Types].xml").value_or("");
    // Extents are in units of 914400 to the inch: 96 pixels at 96 to the inch is one inch, and 48
    // pixels is half of that, 457200.
    EXPECT_NE(xml.find("<wp:extent cx=\"914400\" cy=\"457200\"/>"), std::string::npos) << xml;
    // Three places have to agree for the picture to show: the id in the drawing, the relationship
    // with that id, and the part that the relationship targets, with its content type.
    EXPECT_NE(xml.find("r:embed=\"rIdVlPic1\""), std::string::npos);
    EXPECT_NE(rels.find("Id=\"rIdVlPic1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships/image\" Target=\"media/vlpicture1.png\""),
              std::string::npos)
        << rels;
    EXPECT_NE(types.find("PartName=\"/word/media/vlpicture1.png\" ContentType=\"image/png\""), std::string::npos);
    EXPECT_EQ(pkg.Part("word/media/vlpicture1.png").value_or(""), PngHeader(96, 48) + "rest of the file");

    // Read again, the drawing is an inline picture that keeps its place.
    auto again = app->GetDocuments()->Open(file);
    auto shapes = again->Content()->GetInlineShapes();
    ASSERT_EQ(shapes->Count(), 1);
    EXPECT_EQ(shapes->Item(1)->GetRange()->Start(), 7);
}

// A linked picture keeps a link to its file (an external relationship of a file URL); saved
// too, it keeps its image part beside the link. Read again, the link gives back the same path.
TEST_F(PictureTest, LinkedPictureKeepsItsFileAcrossSaveAndOpen) {
    struct Case {
        const char *name;
        std::string file;
        bool link, save;
        const char *url; // the link's target, relative to the test folder
    };
    // The last name holds a literal %20. Its percent sign must itself be written as %25, or
    // reading the link back would turn it into a space and give another path.
    const Case cases[] = {
        {"linked and saved", "p.png", true, true, "/p.png"},
        {"linked only", "p.png", true, false, "/p.png"},
        {"embedded only", "p.png", false, true, nullptr},
        {"neither: saved all the same", "p.png", false, false, nullptr},
        {"a name that would break the XML", "a \"b\"<&>'%20\xc3\xa9.png", true, true,
         "/a%20%22b%22%3C%26%3E%27%2520%C3%A9.png"},
    };
    for (const Case &c : cases) {
        const std::string png = Write(c.file, PngHeader(96, 48) + "rest");
        auto doc = app->GetDocuments()->Add();
        doc->Content()->InsertBefore(u"Before after.");
        auto at = doc->GetRange(7, 7);
        auto shape = at->GetInlineShapes()->AddPicture(png, c.link, c.save, *at);
        EXPECT_EQ(shape->LinkedPath(), c.link ? png : "") << c.name;
        const std::string file = (dir / "out.docx").string();
        doc->SaveAs(file);
        doc->Close();

        DocxPackage pkg;
        std::string error;
        ASSERT_TRUE(pkg.Read(file, error)) << error;
        const std::string xml = pkg.Part("word/document.xml").value_or("");
        const std::string rels = pkg.Part("word/_rels/document.xml.rels").value_or("");
        // A picture that is neither linked nor saved would have no source at all, so it is
        // embedded. Only linked without saved leaves the image part out.
        const bool saved = c.save || !c.link;
        EXPECT_EQ(xml.find("r:embed=\"rIdVlPic1\"") != std::string::npos, saved) << c.name << xml;
        EXPECT_EQ(pkg.Has("word/media/vlpicture1.png"), saved) << c.name;
        EXPECT_EQ(xml.find("r:link=\"rIdVlLink1\"") != std::string::npos, c.link) << c.name << xml;
        if (c.url) {
            // The folder is put into the URL as it is, so the match relies on its path having no
            // characters that need escaping.
            const std::string rel = "<Relationship Id=\"rIdVlLink1\" Type=\"http://schemas.openxmlformats.org/"
                                    "officeDocument/2006/relationships/image\" Target=\"file://" +
                                    dir.string() + c.url + "\" TargetMode=\"External\"/>";
            EXPECT_NE(rels.find(rel), std::string::npos) << c.name << rels;
        }

        // The path must come back from the file alone, since the first document is already closed.
        auto again = app->GetDocuments()->Open(file);
        auto shapes = again->Content()->GetInlineShapes();
        ASSERT_EQ(shapes->Count(), 1) << c.name;
        EXPECT_EQ(shapes->Item(1)->LinkedPath(), c.link ? png : "") << c.name;
        again->Close();
        std::filesystem::remove(png);
    }
}

TEST(FileUrlTest, PathsAndUrlsRoundTrip) {
    // Slashes stay as separators, while # and ? are escaped because they would otherwise start a
    // fragment or a query.
    EXPECT_EQ(FileUrlOf("/tmp/a b/c#d?.png"), "file:///tmp/a%20b/c%23d%3F.png");
    // The path comes back in normal form, so /a/b/../c.png becomes /a/c.png. The %41 in a file
    // name must stay those three characters and not turn into an A.
    for (const std::string path : {"/tmp/x.png", "/t/\xc3\xa9 %41&\"<>.png", "/a/b/../c.png"})
        EXPECT_EQ(PathOfFileUrl(FileUrlOf(path)), std::filesystem::path(path).lexically_normal().string()) << path;
    EXPECT_EQ(PathOfFileUrl("file://localhost/tmp/x.png"), "/tmp/x.png");
    // Only file URLs with an absolute path give a path. An escaped zero byte is refused too, as it
    // would cut the path short in system calls.
    for (const char *url : {"http://host/x.png", "file:relative.png", "file:///tmp/nul%00.png", ""})
        EXPECT_EQ(PathOfFileUrl(url), "") << url;
    // Broken escapes are kept as they stand: zz is not hexadecimal, and %4 lacks its second digit.
    EXPECT_EQ(PathOfFileUrl("file:///tmp/bad%zz%4"), "/tmp/bad%zz%4");
}

TEST_F(PictureTest, OnlyPicturesAreAdded) {
    // Four ways to fail: a file that is no image, a path that does not exist, a folder, and a TIFF
    // that ends after its first eight bytes.
    const std::string cases[] = {Write("t.png", "plain text"), (dir / "missing.png").string(), dir.string(),
                                 Write("i.tif", "II*\0\x08\0\0\0")};
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Text.");
    test::ExpectFilesRefused(
        *doc, {std::begin(cases), std::end(cases)},
        [](Range &at, const std::string &path) { at.GetInlineShapes()->AddPicture(path, true, true, at); });
}

TEST_F(PictureTest, CrossReferenceNamesTheCaptionsLabelAndNumber) {
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"See .\rPicture one.\rPicture two.");
    doc->GetRange(10, 10)->InsertCaption(wdCaptionFigure, wdCaptionPositionBelow);
    auto second = doc->Content();
    // The first caption has shifted what follows it, so the last paragraph is found from the end:
    // two back is just before its full stop.
    second->SetRange(second->End() - 2, second->End() - 2);
    second->InsertCaption(wdCaptionFigure, wdCaptionPositionBelow);
    // This place lies ahead of both captions, so inserting them has not moved it.
    auto at = doc->GetRange(4, 4);
    // The 2 counts captions with the Figure label, in document order.
    at->InsertCrossReference(wdCaptionFigure, wdOnlyLabelAndNumber, 2);
    auto fields = at->GetFields();
    ASSERT_EQ(fields->Count(), 1);
    auto ref = fields->Item(1);
    EXPECT_EQ(ref->Type(), wdFieldRef);
    EXPECT_EQ(ref->Result()->Text(), u"Figure 2");
    // The hidden bookmark covers the label and the number of the second caption only.
    const std::u16string code = ref->Code()->Text();
    // The bookmark's name is taken from the field code: it starts after the first five characters
    // and runs to the next space.
    const std::u16string name = code.substr(5, code.find(u' ', 5) - 5);
    EXPECT_EQ(name.rfind(u"_Ref", 0), 0u);
    auto mark = doc->GetBookmarks()->Item(name)->GetRange();
    const std::u16string text = mark->Text();
    EXPECT_EQ(text.substr(0, 7), u"Figure ");
    // The bookmark ends with the field's end mark, so it holds the whole number field and not just
    // its digits. An updated number therefore stays inside it.
    EXPECT_EQ(text.back(), kFieldEnd);
    EXPECT_EQ(mark->Style(), u"caption");
    // A second reference to the same caption uses the same bookmark.
    auto again = doc->GetRange(0, 0);
    again->InsertCrossReference(wdCaptionFigure, wdOnlyLabelAndNumber, 2);
    EXPECT_EQ(doc->GetBookmarks()->Count(), 1);
    auto none = doc->GetRange(0, 0);
    // There are only two figure captions, so asking for a third must throw.
    EXPECT_THROW(none->InsertCrossReference(wdCaptionFigure, wdOnlyLabelAndNumber, 3), WordError);
}

TEST_F(PictureTest, TableOfFiguresListsTheCaptionsOfItsLabel) {
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Figures:\rOne.\rA table.\rTwo.");
    auto end = doc->Content();
    // The captions go in from the last paragraph to the first, so each insertion leaves the
    // positions still to be used, 20, 12 and 8, where they were.
    end->SetRange(end->End() - 2, end->End() - 2);
    end->InsertCaption(wdCaptionFigure, wdCaptionPositionBelow);
    doc->GetRange(20, 20)->InsertCaption(wdCaptionTable, wdCaptionPositionBelow);
    doc->GetRange(12, 12)->InsertCaption(wdCaptionFigure, wdCaptionPositionBelow);
    auto at = doc->GetRange(8, 8);
    // The c switch limits the list to one label, so the caption of the table must not appear in
    // it; the n switch leaves out page numbers.
    auto list = at->GetFields()->Add(*at, wdFieldTOC, u"\\h \\z \\n \\c \"Figure\"");
    // The captions were numbered as they were made; the update renumbers them in order.
    doc->GetFields()->Update();
    // Runs after the field update so that the list picks up the new numbers: the caption at the
    // end was made before the one under One, yet has to be listed as Figure 2.
    doc->UpdateTablesOfFigures();
    EXPECT_EQ(list->Result()->Text(), u"Figure 1\rFigure 2");
}

} // namespace
