// `.docx` files written here open in LibreOffice (headless, its own profile) with the text
// expected, and files LibreOffice wrote are read here.
#include "VlTestSupport.h"
#include "WordModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace wordproc;

namespace {

// Fixture that gives each test a folder for its documents, the converted files, the LibreOffice
// profile and the log. Tests go through Convert or TextOf to run LibreOffice, and through `app` to
// read and write documents here.
class LibreOffice : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::shared_ptr<Application> app = CreateFileApplication();

    void SetUp() override {
        // The skip returns from SetUp at once, so the test body does not run and `dir` stays
        // empty.
        if (std::system("command -v soffice >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";
        // The process id and the test's name keep tests running at the same time out of each
        // other's folders and profiles.
        dir = std::filesystem::temp_directory_path() /
              ("vl-lo-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // TearDown runs after a skipped test too, when there is no folder to remove.
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }

    // Converts a file with LibreOffice; the path of what it wrote, empty when it failed.
    std::string Convert(const std::string &file, const std::string &filter, const std::string &ext) {
        const std::string out = (dir / "out").string();
        // The separate profile keeps the run apart from the user's own LibreOffice settings. A
        // conversion that hangs is ended after 180 seconds, and the non-zero status of `timeout`
        // makes it a failure. `filter` goes into the command unquoted, so a filter name with
        // spaces must bring its own shell quotes.
        const std::string cmd = "timeout 180 soffice -env:UserInstallation=file://" +
                                (dir / "profile").string() + " --headless --norestore --convert-to " +
                                filter + " --outdir '" + out + "' '" + file + "' >'" +
                                (dir / "soffice.log").string() + "' 2>&1";
        if (std::system(cmd.c_str()) != 0)
            return {};
        // LibreOffice names its output after the input's stem: first.docx converted to txt gives
        // out/first.txt.
        const std::string result =
            (std::filesystem::path(out) / std::filesystem::path(file).stem()).string() + "." + ext;
        // A zero exit status alone does not show that a file was written, so the result must also
        // exist.
        return std::filesystem::exists(result) ? result : std::string();
    }
    std::string Log() const { return vltest::ReadWholeFile((dir / "soffice.log").string()); }
    // What LibreOffice reads in a file, as its plain-text export; empty, with a failure that
    // shows LibreOffice's log, when it could not convert the file.
    std::string TextOf(const std::string &file) {
        const std::string txt = Convert(file, "txt:Text", "txt");
        if (txt.empty()) {
            // The fatal ASSERT macros need a function returning void. This one records the failure
            // and returns empty text, on which the callers stop.
            ADD_FAILURE() << Log();
            return {};
        }
        return vltest::ReadWholeFile(txt);
    }
};

TEST_F(LibreOffice, OpensWhatIsWrittenHere) {
    // A document made in memory, then edited again on the file backend.
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Hello world ");
    // "Hello world " is 12 characters long, so 12 is the place right after its trailing space.
    auto end = doc->GetRange(12, 12);
    auto cite = doc->GetFields()->Add(*end, wdFieldAddin);
    cite->Code()->SetText(u" ADDIN TOLVEX.CITE ");
    auto at = cite->Code();
    // Collapsed to the end of the code, the range puts the second field inside the first one's
    // code, not after the whole field.
    at->Collapse(wdCollapseEnd);
    // The explicit length of 6 takes in the zero byte written in the literal and the terminating
    // one, so the data holds bytes that would end a C string.
    at->GetFields()->Add(*at, wdFieldAddin)->SetData(std::string("<x/>\0", 6));
    cite->Result()->SetText(u"(Smith, 1999)");
    Font bold;
    bold.Bold = true;
    doc->GetRange(0, 5)->SetFont(bold);
    // Nothing has been inserted before this point yet, so offsets still count in the plain text:
    // 11 lies between "world" and the space. The frame, added at 0, comes last.
    doc->Footnotes()->Add(*doc->GetRange(11, 11), u"A footnote");
    doc->GetVariables()->Add(u"TOLVEX.Layout", u"<QVLayout/>");
    doc->AddTextFrame(*doc->GetRange(0, 0), u"In a frame");
    const std::string first = (dir / "first.docx").string();
    doc->SaveAs(first);

    // Reading the first file back makes the second one a test of the reader and the writer
    // together.
    auto again = app->GetDocuments()->Open(first);
    auto tail = again->Content();
    // The content ends with a paragraph mark, so End() - 1 is the last place inside the final
    // paragraph.
    tail->SetRange(tail->End() - 1, tail->End() - 1);
    again->GetFields()->Add(*tail, wdFieldQuote, u"\"quoted text\"");
    again->Content()->InsertParagraphAfter();
    // The content is fetched again after the new paragraph is added, so that its end is that of
    // the longer text.
    auto last = again->Content();
    last->SetRange(last->End() - 1, last->End() - 1);
    // The ampersand has to be escaped in the document's XML to come back as itself.
    last->InsertAfter(u"Second paragraph & more");
    const std::string second = (dir / "second.docx").string();
    again->SaveAs(second);

    for (const std::string &file : {first, second}) {
        SCOPED_TRACE(file);
        const std::string text = TextOf(file);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.find("Hello world"), std::string::npos) << text;
        EXPECT_NE(text.find("(Smith, 1999)"), std::string::npos) << text;
        // A field shows its result; its code must not leak into the text.
        EXPECT_EQ(text.find("ADDIN"), std::string::npos) << text;
        if (file == second) {
            EXPECT_NE(text.find("quoted text"), std::string::npos) << text;
            EXPECT_NE(text.find("Second paragraph & more"), std::string::npos) << text;
        }
    }
}

TEST_F(LibreOffice, ReadsWhatLibreOfficeWrote) {
    const std::string fodt = (dir / "source.fodt").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // LibreOffice reads it. The source holds a footnote, a table, a link, a text box and a
    // sequence field, each looked for below.
    std::ofstream(fodt) << R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text>
<text:sequence-decls><text:sequence-decl text:display-outline-level="0" text:name="Figure"/></text:sequence-decls>
<text:p>Alpha paragraph<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Note one</text:p></text:note-body></text:note></text:p>
<table:table table:name="T1"><table:table-column/><table:table-row><table:table-cell><text:p>Cell text</text:p></table:table-cell></table:table-row></table:table>
<text:p><text:a xlink:type="simple" xlink:href="http://example.org/">a link</text:a> and <draw:frame draw:name="Box" text:anchor-type="as-char" svg:width="3cm" svg:height="1cm"><draw:text-box><text:p>Boxed words</text:p></draw:text-box></draw:frame></text:p>
<text:p>Figure <text:sequence text:ref-name="refFigure0" text:name="Figure" text:formula="ooow:Figure+1" style:num-format="1">1</text:sequence> shows it.</text:p>
</office:text></office:body></office:document>
)";
    const std::string docx = Convert(fodt, "docx:\"MS Word 2007 XML\"", "docx");
    ASSERT_FALSE(docx.empty()) << Log();

    auto doc = app->GetDocuments()->Open(docx);
    const std::u16string main = doc->Content()->Text();
    EXPECT_NE(main.find(u"Alpha paragraph"), std::u16string::npos);
    EXPECT_NE(doc->GetStoryRanges()->Item(wdFootnotesStory)->Text().find(u"Note one"), std::u16string::npos);
    ASSERT_EQ(doc->Footnotes()->Count(), 1);
    EXPECT_EQ(doc->Footnotes()->Item(1)->GetRange()->Text(), u"Note one");
    bool seq = false;
    // Item counts from 1 and is asked for only when there is a field. The walk finds the sequence
    // field by its type, so other fields may stand before it.
    for (auto f = doc->GetFields()->Count() ? doc->GetFields()->Item(1) : nullptr; f; f = f->Next())
        if (f->Type() == wdFieldSequence) {
            seq = true;
            EXPECT_EQ(f->Result()->Text(), u"1");
        }
    EXPECT_TRUE(seq);
    EXPECT_NE(main.find(u"Cell text"), std::u16string::npos);
    EXPECT_NE(main.find(u"a link"), std::u16string::npos);
    auto frame = doc->GetStoryRanges()->Item(wdTextFrameStory);
    EXPECT_EQ(frame->Text(), u"Boxed words\r");
    // Positions here count within the frame's own story: 0 to 5 is "Boxed", so the text becomes
    // "Framed words", which is looked for after the save.
    frame->SetRange(0, 5);
    frame->SetText(u"Framed");

    // Our edit of LibreOffice's file opens there again, and here with its variable.
    doc->GetVariables()->Add(u"TOLVEX.Libraries", u"<QVLibraries><Library>refs</Library></QVLibraries>");
    auto start = doc->GetRange(0, 0);
    start->InsertBefore(u"Added first. ");
    const std::string edited = (dir / "edited.docx").string();
    doc->SaveAs(edited);
    const std::string text = TextOf(edited);
    ASSERT_FALSE(text.empty());
    // The needle spans the seam between the inserted text and the paragraph it was put before, so
    // a break between them would fail.
    EXPECT_NE(text.find("Added first. Alpha paragraph"), std::string::npos) << text;
    EXPECT_NE(text.find("shows it."), std::string::npos) << text;
    EXPECT_NE(text.find("Cell text"), std::string::npos) << text;
    EXPECT_NE(text.find("a link"), std::string::npos) << text;
    // The edited frame is checked in a flat XML export, which is searched as raw text.
    const std::string fodt2 = Convert(edited, "fodt", "fodt");
    ASSERT_FALSE(fodt2.empty());
    EXPECT_NE(vltest::ReadWholeFile(fodt2).find("Framed words"), std::string::npos);
    auto back = app->GetDocuments()->Open(edited);
    // The value is itself markup, so it must be escaped on saving and come back unchanged.
    EXPECT_EQ(back->GetVariables()->Item(u"TOLVEX.Libraries")->Value(),
              u"<QVLibraries><Library>refs</Library></QVLibraries>");
}

} // namespace
