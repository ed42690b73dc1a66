// penroost-run press on documents, end to end: the fixture formatted through the running
// program, then each command pressed with the caret placed and its boxes answered; each result
// is compared with its golden listing and opened by LibreOffice.
#include "RunCommandFixture.h"

#include <cstdlib>

namespace penroost {
namespace {

using test::kOffice;
using test::ReadText;

// The listing without variables and sources (they hold the test's own paths).
std::string Content(const std::string &listing) {
    std::istringstream in(listing);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("variable ", 0) != 0 && line.rfind("source ", 0) != 0)
            out += line + "\n";
    return out;
}

class RunPressTest : public test::RunCommandTest {
protected:
    void SetUp() override {
        test::RunCommandTest::SetUp();
        formatted = root + "/Coastal formatted.docx";
        std::string out;
        ASSERT_EQ(Run({"format", input, "-o", formatted, "--style", "Author-Date"}, out),
                  test::kCitationsLeft)
            << out << program.Log();
    }
    // Presses the command on the formatted document; what it printed.
    std::string Press(const std::string &name, const std::string &output, std::vector<std::string> options) {
        std::vector<std::string> args{"press", name, formatted, "-o", output};
        args.insert(args.end(), options.begin(), options.end());
        std::string out;
        EXPECT_EQ(Run(args, out), 0) << out << program.Log();
        EXPECT_NE(out.find("pressed " + name), std::string::npos) << out;
        return out;
    }
    std::string Listing(const std::string &docx) {
        std::string listing;
        EXPECT_EQ(Run({"doc", "list", docx}, listing), 0) << listing;
        return Content(listing);
    }
    // The document's listing matches the golden one (PENROOST_UPDATE_GOLDEN=1 rewrites it).
    void ExpectGolden(const std::string &docx, const std::string &name) {
        const std::string listing = Listing(docx);
        const std::string path = std::string(ADDIN_RUN_TESTS) + "/golden/" + name + ".txt";
        if (std::getenv("PENROOST_UPDATE_GOLDEN"))
            std::ofstream(path, std::ios::binary) << listing;
        EXPECT_EQ(listing, ReadText(path)) << name;
    }
    bool HaveOffice() const { return access(kOffice, X_OK) == 0; }

    std::string formatted;
};

TEST_F(RunPressTest, InsertNoteUnformatAndExcludeAuthor) {
    const std::string note = root + "/note.docx";
    Press("VLInsertNote", note, {"--at", "mapped twice", "--note", "Compare the later survey"});
    ExpectGolden(note, "insert-note");

    const std::string plain = root + "/unformatted.docx";
    Press("VLUnformatCitations", plain, {"--pos", "0"});
    ExpectGolden(plain, "unformat");

    const std::string excluded = root + "/excluded.docx";
    Press("VLExcludeAuthor", excluded, {"--at", "(Sm"});
    ExpectGolden(excluded, "exclude-author");

    if (!HaveOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_NE(AsText(note).find("Compare the later survey"), std::string::npos);
    const std::string text = AsText(plain);
    EXPECT_NE(text.find("Tides shape the coast {Smith, 1999"), std::string::npos) << text;
    EXPECT_EQ(text.find("Reference List"), std::string::npos) << text;
}

TEST_F(RunPressTest, RemoveFieldCodesAndEditCitations) {
    const std::string before = Listing(formatted);
    const std::string copy = root + "/copy.docx";
    const std::string out = Press("VLRemoveFieldCodes", copy, {"--answer", "ok"});
    EXPECT_NE(out.find("message: This command will create a new copy"), std::string::npos) << out;
    ExpectGolden(copy, "remove-field-codes");
    EXPECT_EQ(Listing(formatted), before); // the source is untouched

    const std::string edited = root + "/edited.docx";
    const std::string rows = Press("VLEditCitations", edited, {"--drop", "1"});
    EXPECT_NE(rows.find("row 1 (selected) field 1 group 1: Smith"), std::string::npos) << rows;
    ExpectGolden(edited, "edit-drop-first");

    if (!HaveOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string text = AsText(copy);
    EXPECT_NE(text.find("Tides shape the coast (Smith, 1999)"), std::string::npos) << text;
    EXPECT_NE(text.find("Reference List"), std::string::npos) << text;
    EXPECT_NE(
        AsText(edited).find("Tides shape the coast  and the birds follow them (Jones, 2001; Smith, 2003)"),
        std::string::npos);
}

TEST_F(RunPressTest, RefusalsAndTheLibraryProgramsCommands) {
    // Format Bibliography pressed on the temporary citations (first: the export below opens a
    // library of its own in the program).
    const std::string pressed = root + "/pressed.docx";
    std::string out;
    ASSERT_EQ(Run({"press", "VLFormatBibliography", input, "-o", pressed}, out), 0) << out;
    EXPECT_EQ(Listing(pressed), Listing(formatted)) << out;

    const std::string refused = root + "/refused.docx";
    out = Press("VLInsertNote", refused, {"--at", "Reference L", "--note", "x"});
    EXPECT_NE(out.find("message: Please move the insert point outside of the reference list. -> ok"),
              std::string::npos)
        << out;
    EXPECT_EQ(Listing(refused), Listing(formatted));

    out = Press("VLInsertMarkedCitations", root + "/marked.docx", {"--at", "stay as typed"});
    EXPECT_NE(out.find("message: There are no marked references in the frontmost Vellicor database."),
              std::string::npos)
        << out;

    out = Press("VLExportTravelingLibrary", root + "/exported.docx", {"--library", db + "Exported.vld"});
    EXPECT_NE(out.find("message: Export complete."), std::string::npos) << out;

    Press("VLGotoVellicor", root + "/goto.docx", {});

    std::string err;
    EXPECT_EQ(Run({"press", "DllUnregisterServer", formatted, "-o", root + "/no.docx"}, err), 2);
    EXPECT_NE(err.find("is not a command of the add-in; refused"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(root + "/no.docx"));
}

TEST_F(RunPressTest, TheWordProcessorsOwnCitationsAndInstantFormatting) {
    const std::string word = CopyFixture("WordCitations.docx", "Word citations.docx");
    std::string out;

    // Exported into a new library: the two sources the document holds.
    ASSERT_EQ(Run({"press", "VLExportWordCitations", word, "-o", root + "/exported.docx", "--library",
                   db + "WordCited.vld"},
                  out),
              0)
        << out;
    EXPECT_NE(out.find("message: Export complete."), std::string::npos) << out;

    // The master list of sources: none kept on this system yet.
    ASSERT_EQ(Run({"press", "VLExportWordMasterList", word, "-o", root + "/list.docx"}, out), 0) << out;
    EXPECT_NE(out.find("message: The Word 2007 master list does not contain any citations."),
              std::string::npos)
        << out;

    // Converted without the question a format pass asks: every field becomes this product's.
    const std::string converted = root + "/converted.docx";
    ASSERT_EQ(Run({"press", "VLConvertWordCitations", word, "-o", converted}, out), 0)
        << out << program.Log();
    EXPECT_EQ(out.find("Would you like to convert"), std::string::npos) << out;
    const std::string fields = test::FieldLines(Listing(converted));
    EXPECT_EQ(fields.find("type 96"), std::string::npos) << fields << out;
    EXPECT_NE(fields.find("ADDIN TOLVEX.CITE"), std::string::npos) << fields;
    EXPECT_NE(fields.find("citation 1 author \"Smith\" year \"1999\""), std::string::npos) << fields;
    EXPECT_NE(fields.find("ADDIN TOLVEX.REFLIST"), std::string::npos) << fields;

    // The instant-formatting dialog: Cancel keeps the document as it was, OK stores the switches.
    ASSERT_EQ(Run({"press", "VLInstantFormattingDlg", word, "-o", root + "/cancelled.docx"}, out), 0) << out;
    EXPECT_NE(out.find("instant formatting dialog: enabled 1 unformatted 1 changes 1 -> cancel"),
              std::string::npos)
        << out;
    EXPECT_EQ(Listing(root + "/cancelled.docx"), Listing(word));
    const std::string instant = root + "/instant.docx";
    ASSERT_EQ(Run({"press", "VLInstantFormattingDlg", converted, "-o", instant, "--instant", "off"}, out), 0)
        << out;
    ASSERT_EQ(Run({"press", "VLInstantFormattingDlg", instant, "-o", root + "/again.docx"}, out), 0) << out;
    EXPECT_NE(out.find("instant formatting dialog: enabled 0 unformatted 0 changes 0 -> cancel"),
              std::string::npos)
        << out;
}

// A CITATION field whose source the document no longer holds: converting formats the others,
// leaves that one as a temporary citation and the program names it to the person.
TEST_F(RunPressTest, AConvertedCitationWithoutItsSourceIsLeftUnformatted) {
    const std::string word = CopyFixture("WordCitationsMissingSource.docx", "Missing source.docx");
    const std::string converted = root + "/converted.docx";
    std::string out;
    ASSERT_EQ(Run({"press", "VLConvertWordCitations", word, "-o", converted}, out), 0)
        << out << program.Log();
    const std::string fields = test::FieldLines(Listing(converted));
    EXPECT_EQ(fields.find("type 96"), std::string::npos) << fields;
    EXPECT_NE(fields.find("citation 1 author \"Smith\" year \"1999\""), std::string::npos) << fields;
    EXPECT_NE(fields.find("{Unknown source}"), std::string::npos) << fields;
    EXPECT_NE(fields.find("ADDIN TOLVEX.REFLIST"), std::string::npos) << fields;
    EXPECT_NE(program.Log().find("1 citation was not found in the open libraries and left unformatted:\n"
                                 "citation 4 {Unknown source}"),
              std::string::npos)
        << program.Log();
}

TEST_F(RunPressTest, AStylePickedInTheRibbonFormatsTheDocument) {
    // The program lists the styles used lately; a name it does not list is not offered.
    const std::string picked = root + "/picked.docx";
    std::string out;
    // The temporary citation that names no reference is left where the citation search
    // offers it ("Ignore").
    ASSERT_EQ(Run({"connect", input, "--product", "vl", "--style", "No Such Style", "--style", "Author-Date",
                   "--dialog", "5009=133", "-o", picked},
                  out),
              0)
        << out;
    EXPECT_NE(out.find("style No Such Style: not in the style list (Author-Date)"), std::string::npos) << out;
    EXPECT_NE(out.find("style chosen: Author-Date"), std::string::npos) << out;
    EXPECT_EQ(out.find("message box"), std::string::npos) << out;
    // The temporary citations formatted through the dispatcher with the style's own layout, as
    // penroost-run format does.
    EXPECT_EQ(Listing(picked), Listing(formatted)) << out;
}

} // namespace
} // namespace penroost
