// penroost-run format end to end: a .docx with temporary citations formatted through the running
// program (a library filled by the test, a shipped style), read back by LibreOffice as text.
#include "HeadlessWriter.h"
#include "RunCommandFixture.h"
#include "WordModel.h"

#include <fstream>
#include <map>
#include <memory>
#ifdef VL_WRITER_HOST
#include "WriterHost.h"
#endif

namespace penroost {
namespace {

using test::FieldLines;
using test::kCitationsLeft;
using test::kNumberedStyle;
using test::kOffice;
using test::WithoutTrailingBlanks;

class RunFormatTest : public test::RunCommandTest {};

TEST_F(RunFormatTest, TemporaryCitationsBecomeFormattedCitationsAndOneBibliography) {
    if (access(kOffice, X_OK) != 0)
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string output = root + "/Coastal formatted.docx";
    std::string out;
    ASSERT_EQ(Run({"format", input, "-o", output, "--style", "Author-Date"}, out), kCitationsLeft)
        << out << program.Log();
    EXPECT_NE(out.find("formatted: 4 temporary citations converted, 1 left; 5 citations;"), std::string::npos)
        << out;
    // The one left is named with where it stands and why.
    EXPECT_NE(out.find("penroost-run: 1 temporary citation was left as typed:\n{Nobody, 1066} in the main "
                       "text, paragraph 4: \"Nobody, 1066\" matches no reference in the open libraries."),
              std::string::npos)
        << out;

    const std::string text = AsText(output);
    // Each field shows its citations as one group, in the style's order, with the pages
    // the citation names.
    for (const char *shown :
         {"Tides shape the coast (Smith, 1999)", "the birds follow them (Jones, 2001; Smith, 2003)",
          "The estuary was mapped twice (Smith, 2003, 45)"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_EQ(text.find('{'), text.find("{Nobody")) << text;
    EXPECT_NE(text.find("Braces around {Nobody, 1066} stay as typed."), std::string::npos) << text;
    // One bibliography after the text: its title, then each reference once, in the style's order.
    const size_t title = text.find("Reference List");
    ASSERT_NE(title, std::string::npos) << text;
    EXPECT_GT(title, text.find("stay as typed"));
    EXPECT_EQ(text.find("Reference List", title + 1), std::string::npos) << text;
    size_t last = title;
    for (const char *entry : {"Jones, A. 2001. Salt marsh birds.", "Smith, A. 1999. Tides of the North Sea.",
                              "Smith, A. 2003. Estuaries revisited."}) {
        const size_t at = text.find(entry);
        EXPECT_GT(at, last) << entry << "\n" << text;
        EXPECT_NE(at, std::string::npos) << entry << "\n" << text;
        EXPECT_EQ(text.find(entry, at + 1), std::string::npos) << entry << "\n" << text;
        last = at == std::string::npos ? last : at;
    }

    // Formatting the formatted document again rewrites no field.
    const std::string again = root + "/Coastal again.docx";
    ASSERT_EQ(Run({"format", output, "-o", again}, out), kCitationsLeft) << out << program.Log();
    EXPECT_NE(
        out.find(
            "formatted: 0 temporary citations converted, 1 left; 5 citations; 0 fields written, 0 merged"),
        std::string::npos)
        << out;
    std::string first, second;
    ASSERT_EQ(Run({"doc", "list", output}, first), 0) << first;
    ASSERT_EQ(Run({"doc", "list", again}, second), 0) << second;
    EXPECT_NE(FieldLines(first).find("citation 1 author \"Smith"), std::string::npos) << first;
    EXPECT_EQ(FieldLines(first), FieldLines(second));
}

// The same document formatted in a running Writer: the same citation fields, citations and
// bibliography as on the file backend, and formatting it again there rewrites nothing.
TEST_F(RunFormatTest, FormattedInWriterAsOnTheFileBackend) {
    if (!vltest::HeadlessWriter::Installed())
        GTEST_SKIP() << "LibreOffice is not installed";
    std::string out;
    const std::string byFile = root + "/by file.docx";
    ASSERT_EQ(Run({"format", input, "-o", byFile, "--style", "Author-Date"}, out), kCitationsLeft)
        << out << program.Log();

    vltest::HeadlessWriter office;
    ASSERT_TRUE(office.StartPrepared(root + "/writer")) << "Writer did not start";
    const std::string byWriter = root + "/by writer.docx";
    // The port opens a while before the office answers on it, much longer on a loaded
    // machine: only "cannot reach Writer" is tried again, within the office's own bound.
    int code = -1;
    vltest::HeadlessWriter::ConnectWithin([&] {
        code = Run({"format", input, "-o", byWriter, "--style", "Author-Date", "--writer", office.Address()},
                   out);
        return code == kCitationsLeft || out.find("cannot reach Writer") == std::string::npos;
    });
    ASSERT_EQ(code, kCitationsLeft) << out << program.Log();
    EXPECT_NE(out.find("formatted: 4 temporary citations converted, 1 left; 5 citations;"), std::string::npos)
        << out;

    const std::string fromFile = FieldsOf(byFile);
    EXPECT_NE(fromFile.find("bibliography"), std::string::npos) << fromFile;
    EXPECT_EQ(FieldsOf(byWriter), fromFile);

    // Each formatted document opened in Writer and formatted again: no field lost, doubled or
    // rewritten, whichever backend formatted it first.
    for (const std::string &formatted : {byWriter, byFile}) {
        SCOPED_TRACE(formatted);
        const std::string again = root + "/again.docx";
        ASSERT_EQ(Run({"format", formatted, "-o", again, "--writer", office.Address()}, out), kCitationsLeft)
            << out;
        EXPECT_NE(
            out.find("0 temporary citations converted, 1 left; 5 citations; 0 fields written, 0 merged"),
            std::string::npos)
            << out;
        EXPECT_EQ(FieldsOf(again), fromFile);
    }

#ifdef VL_WRITER_HOST
    // A document the person has open in Writer, with an edit not saved yet, is formatted as it
    // stands and stays open there.
    auto writer = vltest::HeadlessWriter::ConnectWithin(
        [&] { return wordproc::ConnectWriterApplication("127.0.0.1", office.Port(), true); });
    ASSERT_TRUE(writer) << "Writer did not answer";
    auto open = writer->GetDocuments()->Open(input);
    open->GetRange(0, 0)->InsertBefore(u"Unsaved words. ");
    const std::string edited = root + "/edited.docx";
    ASSERT_EQ(Run({"format", input, "-o", edited, "--writer", office.Address()}, out), kCitationsLeft) << out;
    EXPECT_TRUE(writer->IsObjectValid(*open));
    EXPECT_EQ(open->Content()->Text().rfind(u"Unsaved words. ", 0), 0u);
    std::string listing;
    ASSERT_EQ(Run({"doc", "list", edited}, listing), 0) << listing;
    EXPECT_NE(listing.find("Unsaved words. "), std::string::npos) << listing;
    EXPECT_NE(FieldLines(listing).find("bibliography"), std::string::npos) << listing;
    open->Close();
#endif
}

// A document with the word processor's own citations (content controls with CITATION fields,
// a BIBLIOGRAPHY field, the sources part), converted in Writer, which reads those citations as
// bibliography marks and the bibliography as an index: the same fields as on the file backend,
// with none of the word processor's left and no second bibliography.
TEST_F(RunFormatTest, WordCitationsConvertedInWriterAsOnTheFileBackend) {
    if (!vltest::HeadlessWriter::Installed())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string word = CopyFixture("WordCitations.docx", "Word citations.docx");
    std::string out;
    const std::string byFile = root + "/by file.docx";
    ASSERT_EQ(Run({"press", "VLConvertWordCitations", word, "-o", byFile}, out), 0) << out << program.Log();

    vltest::HeadlessWriter office;
    ASSERT_TRUE(office.StartPrepared(root + "/writer")) << "Writer did not start";
    const std::string byWriter = root + "/by writer.docx";
    int code = -1;
    vltest::HeadlessWriter::ConnectWithin([&] {
        code =
            Run({"press", "VLConvertWordCitations", word, "-o", byWriter, "--writer", office.Address()}, out);
        return code == 0 || out.find("cannot reach Writer") == std::string::npos;
    });
    ASSERT_EQ(code, 0) << out << program.Log();
    EXPECT_EQ(out.find("Would you like to convert"), std::string::npos) << out;

    std::string fromFile, fromWriter;
    ASSERT_EQ(Run({"doc", "list", byFile}, fromFile), 0) << fromFile;
    ASSERT_EQ(Run({"doc", "list", byWriter}, fromWriter), 0) << fromWriter;
    const std::string fields = FieldLines(fromWriter);
    EXPECT_EQ(fields.find("type 96"), std::string::npos) << fields;
    EXPECT_EQ(fields.find("type 97"), std::string::npos) << fields;
    EXPECT_NE(fields.find("citation 1 author \"Smith\" year \"1999\""), std::string::npos) << fields;
    EXPECT_NE(fields.find("ADDIN TOLVEX.REFLIST"), std::string::npos) << fields;
    EXPECT_EQ(WithoutTrailingBlanks(fields), WithoutTrailingBlanks(FieldLines(fromFile)));
    // The text around each citation is kept whole.
    const std::string text = AsText(byWriter);
    EXPECT_NE(text.find("Tides shape the coast ("), std::string::npos) << text;
    EXPECT_NE(text.find(") and, as Jones found"), std::string::npos) << text;
    EXPECT_NE(text.find(", the birds follow them."), std::string::npos) << text;
    // Writer's bibliography index went with the word processor's bibliography it stood for.
    EXPECT_EQ(text.find("Jones, A. (2003). Salt marshes. Leith: Firth Press."), std::string::npos) << text;
}

#ifdef VL_WRITER_HOST
// The records of a MEDLINE file as the program holds them once imported: each tag's text
// (continuation lines joined), the subject headings as keywords one a line.
std::vector<VL::Citation> MedlineRecords(const std::string &path) {
    std::ifstream in(path);
    std::vector<VL::Citation> out;
    std::map<std::string, std::vector<std::string>> tags;
    std::string line, last;
    auto escaped = [](const std::string &t) {
        std::string e;
        for (char c : t)
            e += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        return e;
    };
    auto flush = [&] {
        if (tags.empty())
            return;
        const auto one = [&](const char *tag) { return tags.count(tag) ? tags[tag].front() : std::string(); };
        VL::Citation c;
        const std::string n = std::to_string(out.size() + 4);
        c.RecNum = n;
        c.Year = one("DP").substr(0, 4);
        std::string keywords;
        for (const std::string &k : tags["MH"])
            keywords += (keywords.empty() ? "" : "\r") + k;
        c.EmbeddedRecord = "<MDL><Ref_Type>Journal</Ref_Type><Ref_ID>" + n + "</Ref_ID><Title_Primary>" +
                           escaped(one("TI")) + "</Title_Primary>";
        for (const std::string &a : tags["FAU"])
            c.EmbeddedRecord += "<Authors_Primary>" + escaped(a) + "</Authors_Primary>";
        c.EmbeddedRecord += "<Date_Primary>" + c.Year + "</Date_Primary><Keywords>" + escaped(keywords) +
                            "</Keywords><Periodical>" + escaped(one("JT")) + "</Periodical><Volume>" +
                            one("VI") + "</Volume><Issue>" + one("IP") + "</Issue><Start_Page>" + one("PG") +
                            "</Start_Page><Abstract>" + escaped(one("AB")) + "</Abstract><Address>" +
                            escaped(one("AD")) + "</Address></MDL>";
        c.Author = tags["FAU"].empty() ? "" : tags["FAU"].front().substr(0, tags["FAU"].front().find(','));
        out.push_back(std::move(c));
        tags.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) {
            flush();
        } else if (line.rfind("      ", 0) == 0 && !last.empty()) {
            tags[last].back() += " " + line.substr(6);
        } else if (line.size() > 6 && line[4] == '-') {
            last = line.substr(0, line.find_last_not_of(' ', 3) + 1);
            tags[last].push_back(line.substr(6));
        }
    }
    flush();
    return out;
}

// A group of two typed references, formatted in Writer with a path relative to the caller's
// folder: one field for the group, as on the file backend; a document Writer cannot save is
// an error named as such, never a success.
TEST_F(RunFormatTest, ATypedGroupOfTwoFormatsInWriterAsOnTheFileBackend) {
    if (!vltest::HeadlessWriter::Installed())
        GTEST_SKIP() << "LibreOffice is not installed";
    auto *records = test::NewCounted<test::ListDocumentSink>();
    records->citations = MedlineRecords(std::string(VL_TESTDATA) + "/import/medline-2.txt");
    ASSERT_GE(records->citations.size(), 4u);
    {
        Kestrelwood::CBaseObject<CVLServer> server;
        ASSERT_TRUE(server.ImportMDL(1, vlcom::Utf8ToUtf16(db + "Real.vld"), records)) << program.Log();
    }
    records->Release();
    vltest::HeadlessWriter office;
    ASSERT_TRUE(office.StartPrepared(root + "/writer")) << "Writer did not start";
    auto writer = vltest::HeadlessWriter::ConnectWithin(
        [&] { return wordproc::ConnectWriterApplication("127.0.0.1", office.Port(), true); });
    ASSERT_TRUE(writer) << "Writer did not answer";
    const std::string group = root + "/Group.docx";
    TypeFirst(u"Group {de Hoon, 2004; Pritchard, 2006}.\r", group);
    std::string out;
    const std::string byFile = root + "/group by file.docx";
    ASSERT_EQ(Run({"format", group, "-o", byFile, "--style", "Author-Date"}, out), kCitationsLeft)
        << out << program.Log();
    // -o relative to the folder penroost-run runs in.
    const std::string byWriter = root + "/group by writer.docx";
    const std::string relative = std::filesystem::relative(byWriter).string();
    ASSERT_NE(relative.front(), '/');
    ASSERT_EQ(
        Run({"format", group, "-o", relative, "--style", "Author-Date", "--writer", office.Address()}, out),
        kCitationsLeft)
        << out << program.Log();
    EXPECT_NE(out.find("formatted: 5 temporary citations converted, 1 left; 7 citations;"), std::string::npos)
        << out;
    const std::string fromFile = FieldsOf(byFile);
    EXPECT_NE(fromFile.find("de Hoon"), std::string::npos) << fromFile;
    EXPECT_EQ(FieldsOf(byWriter), fromFile);

    // Where Writer cannot write (the folder named is a file), the command fails with its reason.
    EXPECT_EQ(Run({"format", group, "-o", group + "/out.docx", "--writer", office.Address()}, out), 1) << out;
    EXPECT_NE(out.find("Writer could not write"), std::string::npos) << out;
    EXPECT_EQ(out.find("Writer has closed"), std::string::npos) << out;
}
#endif

// The ribbon's button, pressed with the add-in connected to the document's host, formats the
// document through the running program as the command does.
// A temporary citation that names no reference is offered in the citation search first:
// leaving it there ("Ignore") formats the rest, cancelling formats nothing. With no screen to
// ask on, the rest is formatted and the one left is named.
TEST_F(RunFormatTest, RibbonButtonFormatsThroughTheRunningProgram) {
    const struct {
        std::vector<std::string> answer;
        const char *dialog;
        bool formatted;
    } cases[] = {
        {{"--dialog", "5009=133"}, "dialog 5009 [Vellicor 12 Select Matching Reference] -> 133", true},
        {{"--dialog", "5009=2"}, "dialog 5009 [Vellicor 12 Select Matching Reference] -> 2", false},
        {{},
         "1 temporary citation was left as typed:\n{Nobody, 1066} in the main text, paragraph 4: \"Nobody, "
         "1066\" matches no reference in the open libraries.",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        const std::string output = root + "/Coastal pressed.docx";
        std::vector<std::string> args{"connect", input, "--product", "vl", "--press", "VLFormatBibliography",
                                      "-o",      output};
        args.insert(args.end(), c.answer.begin(), c.answer.end());
        std::string out;
        ASSERT_EQ(Run(args, out), 0) << out << program.Log();
        EXPECT_NE(out.find("group shown: VL.FormatGroup"), std::string::npos) << out;
        EXPECT_NE(out.find(c.dialog), std::string::npos) << out;
        EXPECT_NE(out.find("pressed VLFormatBibliography\n"), std::string::npos) << out;
        std::string listing;
        ASSERT_EQ(Run({"doc", "list", output}, listing), 0) << listing;
        EXPECT_EQ(FieldLines(listing).find("citation 1 author \"Smith") != std::string::npos, c.formatted)
            << listing;
        EXPECT_EQ(FieldLines(listing).find("bibliography") != std::string::npos, c.formatted)
            << out << listing;
        EXPECT_NE(listing.find("Braces around {Nobody, 1066} stay as typed."), std::string::npos) << listing;
    }
}

// A traveling library exported into a new library leaves the program able to resolve the
// temporary citations typed afterwards, in the document formatted before and in a new one.
TEST_F(RunFormatTest, TemporaryCitationsResolveAfterAnExport) {
    const std::string formatted = root + "/Coastal formatted.docx";
    std::string out;
    ASSERT_EQ(Run({"format", input, "-o", formatted, "--style", "Author-Date"}, out), kCitationsLeft)
        << out << program.Log();
    ASSERT_EQ(Run({"press", "VLExportTravelingLibrary", formatted, "-o", root + "/exported.docx", "--library",
                   db + "Exported.vld"},
                  out),
              0)
        << out << program.Log();
    ASSERT_NE(out.find("message: Export complete."), std::string::npos) << out;

    const std::string later = root + "/Coastal later.docx";
    ASSERT_EQ(Run({"format", input, "-o", later, "--style", "Author-Date"}, out), kCitationsLeft)
        << out << program.Log();
    EXPECT_NE(out.find("formatted: 4 temporary citations converted, 1 left; 5 citations;"), std::string::npos)
        << out << program.Log();
    std::string listing;
    ASSERT_EQ(Run({"doc", "list", later}, listing), 0) << listing;
    EXPECT_NE(FieldLines(listing).find("citation 1 author \"Smith\" year \"1999\""), std::string::npos)
        << listing;
}

#ifdef VL_WRITER_HOST
// Citations in a table cell, a footnote and an endnote, formatted, unformatted and formatted again, given a
// citation typed before the others and restyled: at every step Writer gives what the file
// backend gives, and formatting the unformatted document gives the first result again.
class RoundTripTest : public test::RunCommandTest {
protected:
    // penroost-run with the arguments, on the file backend or (writer set) in Writer.
    void Step(std::vector<std::string> args, const std::string &writer, const char *says = nullptr) {
        if (!writer.empty())
            args.insert(args.end(), {"--writer", writer});
        std::string out;
        ASSERT_EQ(Run(args, out), 0) << out << program.Log();
        if (says != nullptr)
            EXPECT_NE(out.find(says), std::string::npos) << out;
    }
    // The listing as both backends give the same document: Writer keeps a blank after each
    // field code it writes, and the document variables are its own (what a backend carries
    // over of them is not the document's text).
    static std::string AsOnEitherBackend(const std::string &listing) {
        std::istringstream in(listing);
        std::string line, kept;
        while (std::getline(in, line)) {
            if (line.rfind("variable ", 0) == 0)
                continue;
            for (size_t at; (at = line.find(" \\x14")) != std::string::npos;)
                line.erase(at, 1);
            if (line.rfind("story ", 0) == 0) // "story 1 main 2550: ": the length goes with the blanks
                line.erase(line.find(' ', line.find(' ', 6) + 1),
                           line.find(':') - line.find(' ', line.find(' ', 6) + 1));
            kept += line + "\n";
        }
        return kept;
    }
    static std::vector<std::string> Results(const std::string &listing) {
        return test::CitationResults(listing);
    }
    // The document with every citation field deleted, in the main text and the notes.
    void DeleteCitations(const std::string &in, const std::string &out, wordproc::Application &app) {
        auto doc = app.GetDocuments()->Open(in);
        auto stories = doc->GetStoryRanges();
        for (int type : {wordproc::wdMainTextStory, wordproc::wdFootnotesStory, wordproc::wdEndnotesStory}) {
            auto fields = stories->Item(type)->GetFields();
            for (int i = fields->Count(); i >= 1; --i)
                if (fields->Item(i)->Code()->Text().find(u"TOLVEX.CITE") != std::u16string::npos)
                    fields->Item(i)->Delete();
        }
        doc->SaveAs(out);
        doc->Close();
    }
    // The document with a temporary citation typed at the start of its first body paragraph.
    void TypeCitationFirst(const std::string &in, const std::string &out, wordproc::Application &app) {
        auto doc = app.GetDocuments()->Open(in);
        const std::u16string text = doc->Content()->Text();
        const int at = static_cast<int>(text.find(u"Before the table"));
        ASSERT_GE(at, 0);
        doc->GetRange(at, at)->InsertBefore(u"{Smith, 2003 2 /id} ");
        doc->SaveAs(out);
        doc->Close();
    }
};

TEST_F(RoundTripTest, FormatUnformatRestyleInWriterAsOnTheFileBackend) {
    if (!vltest::HeadlessWriter::Installed())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string tables = CopyFixture("TableCitations.docx", "Tables.docx");
    vltest::HeadlessWriter office;
    ASSERT_TRUE(office.StartPrepared(root + "/writer")) << "Writer did not start";
    auto writerApp = vltest::HeadlessWriter::ConnectWithin(
        [&] { return wordproc::ConnectWriterApplication("127.0.0.1", office.Port(), true); });
    ASSERT_TRUE(writerApp) << "Writer did not answer";
    auto fileApp = wordproc::CreateFileApplication();

    std::map<std::string, std::vector<std::string>> listings; // by backend, one per step
    for (const std::string &writer : {std::string(), office.Address()}) {
        SCOPED_TRACE(writer.empty() ? "file backend" : "Writer");
        const std::string at = root + "/" + (writer.empty() ? "file" : "writer");
        std::filesystem::create_directories(at);
        std::vector<std::string> &steps = listings[writer.empty() ? "file" : "writer"];
        Step({"format", tables, "-o", at + "/formatted.docx", "--style", "Author-Date"}, writer,
             "formatted: 7 temporary citations converted, 0 left; 8 citations;");
        steps.push_back(ContentListing(at + "/formatted.docx"));
        Step({"press", "VLUnformatCitations", at + "/formatted.docx", "-o", at + "/unformatted.docx", "--pos",
              "0"},
             writer);
        const std::string unformatted = ContentListing(at + "/unformatted.docx");
        EXPECT_EQ(unformatted.find("ADDIN"), std::string::npos) << unformatted;
        EXPECT_NE(unformatted.find("The cell cites {Smith, 2003 2 /id@12}"), std::string::npos)
            << unformatted;
        Step({"format", at + "/unformatted.docx", "-o", at + "/again.docx"}, writer,
             "formatted: 7 temporary citations converted, 0 left; 8 citations;");
        EXPECT_EQ(ContentListing(at + "/again.docx"), steps.front());

        Step({"format", at + "/again.docx", "-o", at + "/numbered.docx", "--style", kNumberedStyle}, writer);
        steps.push_back(ContentListing(at + "/numbered.docx"));
        TypeCitationFirst(at + "/numbered.docx", at + "/typed.docx", writer.empty() ? *fileApp : *writerApp);
        Step({"format", at + "/typed.docx", "-o", at + "/renumbered.docx"}, writer,
             "formatted: 1 temporary citations converted, 0 left; 9 citations;");
        steps.push_back(ContentListing(at + "/renumbered.docx"));
        Step({"format", at + "/renumbered.docx", "-o", at + "/restyled.docx", "--style", "Author-Date"},
             writer);
        steps.push_back(ContentListing(at + "/restyled.docx"));

        // Every citation deleted: formatting leaves no bibliography, not even an empty one.
        DeleteCitations(at + "/restyled.docx", at + "/uncited.docx", writer.empty() ? *fileApp : *writerApp);
        Step({"format", at + "/uncited.docx", "-o", at + "/none.docx"}, writer, "no citations: ");
        const std::string none = AsOnEitherBackend(ContentListing(at + "/none.docx"));
        EXPECT_EQ(none.find("ADDIN"), std::string::npos) << none;
        EXPECT_EQ(none.find("Reference List"), std::string::npos) << none;
    }
    ASSERT_EQ(listings["writer"].size(), listings["file"].size());
    for (size_t i = 0; i < listings["file"].size(); ++i)
        EXPECT_EQ(AsOnEitherBackend(listings["writer"][i]), AsOnEitherBackend(listings["file"][i]))
            << "step " << i;

    // The numbers follow reading order: the table's cell and the notes count where they stand
    // (main text, then the footnotes and the endnotes), and the citation typed first takes 1.
    using Shown = std::vector<std::string>;
    EXPECT_EQ(Results(listings["file"][0]),
              (Shown{"(Jones, 2001)", "(Smith, 1999; Smith, 2003)", "(Jones, 2001)", "(Smith, 2003, 12)",
                     "(Jones, 2001)", "(Smith, 1999)", "(Smith, 2003)"}));
    EXPECT_EQ(Results(listings["file"][1]), (Shown{"[1]", "[2,3]", "[1]", "[3]", "[1]", "[2]", "[3]"}));
    EXPECT_EQ(Results(listings["file"][2]),
              (Shown{"[1]", "[2]", "[1,3]", "[2]", "[1]", "[2]", "[3]", "[1]"}));
    EXPECT_EQ(Results(listings["file"][3]),
              (Shown{"(Smith, 2003)", "(Jones, 2001)", "(Smith, 1999; Smith, 2003)", "(Jones, 2001)",
                     "(Smith, 2003, 12)", "(Jones, 2001)", "(Smith, 1999)", "(Smith, 2003)"}));
    // One bibliography, in the last style.
    const std::string last = FieldLines(listings["file"][3]);
    EXPECT_EQ(last.find("    bibliography"), last.rfind("    bibliography")) << last;
    EXPECT_NE(last.find("Reference List\\x0D\\x0DJones, A. 2001. Salt marsh birds."), std::string::npos)
        << last;
}
#endif

// Notes, prefixes and suffixes in Polish, Greek and Japanese formatted, unformatted and formatted
// again on each backend, and a reference that only the document carries with a Polish title
// formatted, restyled and restyled back: every character comes back and nothing becomes "?".
class ScriptsRoundTripTest : public test::RunCommandTest {
protected:
    void Step(std::vector<std::string> args, const std::string &writer, const char *says) {
        if (!writer.empty())
            args.insert(args.end(), {"--writer", writer});
        std::string out;
        int code = -1;
        vltest::HeadlessWriter::ConnectWithin([&] {
            code = Run(args, out);
            return writer.empty() || out.find("cannot reach Writer") == std::string::npos;
        });
        ASSERT_EQ(code, 0) << out << program.Log();
        EXPECT_NE(out.find(says), std::string::npos) << out;
    }
    // Each text, as UTF-8, is in the listing; no character of them was lost on the way.
    static void ExpectWhole(const std::string &listing, const std::vector<std::string> &texts) {
        for (const std::string &t : texts)
            EXPECT_NE(listing.find(t), std::string::npos) << t << "\n" << listing;
        EXPECT_EQ(listing.find("?\xC3\xB3"), std::string::npos) << listing;
        EXPECT_EQ(listing.find(" ? 5"), std::string::npos) << listing;
    }
};

TEST_F(ScriptsRoundTripTest, EveryCharacterSurvivesFormatUnformatFormat) {
    const std::string scripts = CopyFixture("ScriptCitations.docx", "Scripts.docx");
    const std::string title = "Rzeki \xC5\x81odzi";
    const std::vector<std::string> shown = {
        "Counts in \xC5\x81\xC3\xB3"
        "d\xC5\xBA, 2020 \xE2\x80\x94 \xE2\x89\xA5 5",
        "see \xC5\x81\xC3\xB3"
        "d\xC5\xBA",
        "\xCE\xBA\xCE\xB1\xCE\xB9 \xCE\xB1\xCE\xBB\xCE\xBB\xCE\xAC",
        "\xE5\x8F\x82\xE7\x85\xA7",
        "\xE3\x81\xBB\xE3\x81\x8B",
        "\xCF\x83\xCE\xB7\xCE\xBC\xCE\xB5\xCE\xAF\xCF\x89\xCF\x83\xCE\xB7 \xCE\xB1",
        "\xE6\xBD\xAE\xE3\x81\xAE\xE8\xA8\x98\xE9\x8C\xB2 \xE4\xB8\xAD\xE6\x96\x87",
    };

    // The document formatted once; then its citation of Jones carries a reference of its own
    // (a Ref ID the library does not hold) with a Polish title.
    Step({"format", scripts, "-o", root + "/prepared.docx", "--style", "Author-Date"}, "",
         "formatted: 5 temporary citations converted, 0 left; 5 citations;");
    const std::string carried = root + "/carried.docx";
    {
        auto app = wordproc::CreateFileApplication();
        auto doc = app->GetDocuments()->Open(root + "/prepared.docx");
        auto fields = doc->GetStoryRanges()->Item(wordproc::wdMainTextStory)->GetFields();
        int changed = 0;
        for (int i = 1; i <= fields->Count(); ++i) {
            auto code = fields->Item(i)->Code();
            std::u16string text = code->Text();
            if (text.find(u"<RecNum>3</RecNum>") == std::u16string::npos)
                continue;
            for (const auto &[from, to] :
                 {std::pair<std::u16string, std::u16string>{u"<RecNum>3</RecNum>", u"<RecNum>9</RecNum>"},
                  {u"<Ref_ID>3</Ref_ID>", u"<Ref_ID>9</Ref_ID>"},
                  {u"Salt marsh birds", u"Rzeki \u0141odzi"},
                  {u"Salt marsh birds", u"Rzeki \u0141odzi"}})
                if (const size_t at = text.find(from); at != std::u16string::npos)
                    text.replace(at, from.size(), to);
            code->SetText(text);
            ++changed;
        }
        ASSERT_EQ(changed, 1);
        doc->SaveAs(carried);
        doc->Close();
    }

    std::vector<std::string> writers{std::string()};
    std::unique_ptr<vltest::HeadlessWriter> office;
    if (vltest::HeadlessWriter::Installed()) {
        office = std::make_unique<vltest::HeadlessWriter>();
        ASSERT_TRUE(office->StartPrepared(root + "/writer")) << "Writer did not start";
        writers.push_back(office->Address());
    }
    for (const std::string &writer : writers) {
        SCOPED_TRACE(writer.empty() ? "file backend" : "Writer");
        const std::string at = root + "/" + (writer.empty() ? "file" : "writer");
        std::filesystem::create_directories(at);
        Step({"format", scripts, "-o", at + "/formatted.docx", "--style", "Author-Date"}, writer,
             "formatted: 5 temporary citations converted, 0 left; 5 citations;");
        const std::string formatted = ContentListing(at + "/formatted.docx");
        ExpectWhole(formatted, shown);

        Step({"press", "VLUnformatCitations", at + "/formatted.docx", "-o", at + "/unformatted.docx", "--pos",
              "0"},
             writer, "");
        const std::string unformatted = ContentListing(at + "/unformatted.docx");
        EXPECT_EQ(unformatted.find("ADDIN"), std::string::npos) << unformatted;
        ExpectWhole(unformatted,
                    {"{NOTE:" + shown[0] + "}", "/pt \"" + shown[1] + "\" /ft \"" + shown[2] + "\"@12",
                     "/pt \"" + shown[3] + "\" /ft \"" + shown[4] + "\"", "{NOTE:" + shown[5] + "}",
                     "{NOTE:" + shown[6] + "}"});
        Step({"format", at + "/unformatted.docx", "-o", at + "/again.docx"}, writer,
             "formatted: 5 temporary citations converted, 0 left; 5 citations;");
        EXPECT_EQ(ContentListing(at + "/again.docx"), formatted);

        // The carried reference is cited and listed with its title, and keeps it through a
        // restyle and back.
        Step({"format", carried, "-o", at + "/carried.docx"}, writer,
             "formatted: 0 temporary citations converted, 0 left; 5 citations;");
        const std::string cited = ContentListing(at + "/carried.docx");
        ExpectWhole(cited, shown);
        EXPECT_NE(cited.find("<IDText>" + title + "</IDText>"), std::string::npos) << cited;
        EXPECT_NE(cited.find("<Title_Primary>" + title + "</Title_Primary>"), std::string::npos) << cited;
        EXPECT_NE(cited.find("Jones, A. 2001. " + title + "."), std::string::npos) << cited;
        Step({"format", at + "/carried.docx", "-o", at + "/numbered.docx", "--style", kNumberedStyle}, writer,
             "");
        Step({"format", at + "/numbered.docx", "-o", at + "/restyled.docx", "--style", "Author-Date"}, writer,
             "");
        EXPECT_EQ(ContentListing(at + "/restyled.docx"), cited);
    }
}

// Whatever stops the command saves nothing and says why.
TEST_F(RunFormatTest, WhatStopsTheCommandSavesNothing) {
    const std::string output = root + "/never.docx";
    std::ofstream(root + "/damaged.docx") << "not a zip";
    const struct {
        std::vector<std::string> args;
        int code;
        const char *says;
    } cases[] = {
        {{"format", input, "-o", output, "--style", "No Such Style"},
         1,
         "No Such Style, is not available in your Styles folder"},
        {{"format", root + "/damaged.docx", "-o", output}, 1, "penroost-run: "},
        {{"format", input}, 2, "format needs IN.docx -o OUT.docx"},
        {{"format", input, "-o", output, "--colour"}, 2, "unexpected argument '--colour'"},
    };
    for (const auto &c : cases) {
        std::string out;
        EXPECT_EQ(Run(c.args, out), c.code) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(output)) << out;
    }
}

} // namespace
} // namespace penroost
