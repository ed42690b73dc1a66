// Writer passes on a library the program imported itself from a real MEDLINE file (its own
// filter, over the bus as a second program imports): a typed group of two of those references,
// and a document with a prefixed citation, a table cell and a footnote restyled to numbers,
// each formatted in Writer as on the `.docx` backend.
#include "HeadlessWriter.h"
#include "OfficeExtensionFixture.h"
#include "ProductSettings.h"
#include "VLServer.h"
#include "WordModel.h"
#include "WriterHost.h"

#include <com/sun/star/lang/XComponent.hpp>

#include <filesystem>
#include <map>
#include <sstream>

namespace penroost {
namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;
using test::FieldLines;
using test::kCitationsLeft;
using test::kNumberedStyle;
using test::OU;

class ImportedLibraryTest : public test::OfficeExtensionTest {
protected:
    void SetUp() override {
        test::OfficeExtensionTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // medline-2.txt imported with the shipped MEDLINE filter into a second library.
        vlcom::CDispatchDriver d = Create("Vellicor9.ImportTaggedFile");
        ASSERT_TRUE(d);
        const std::string filter =
            std::filesystem::path(VELLICOR_EXE).parent_path().string() + "/Import/Medline.cap";
        ASSERT_TRUE(d.Call("Initialize").GetBool());
        ASSERT_TRUE(d.Call("SetTargetDatabase", {vlcom::Variant::Str(db + "Medline.vld")}).GetBool());
        ASSERT_TRUE(d.Call("SetImportFormat", {vlcom::Variant::Str(filter)}).GetBool()) << filter;
        ASSERT_TRUE(
            d.Call("SetImportFile", {vlcom::Variant::Str(std::string(VL_TESTDATA) + "/import/medline-2.txt")})
                .GetBool());
        ASSERT_TRUE(d.Call("BeginImport").GetBool());
        int processed = 0;
        while (d.Call("ProcessFile").GetBool())
            ++processed;
        d.Call("EndImport");
        ASSERT_EQ(processed, 4) << program.Log();
    }
    // Writer, headless, with the address penroost-run reaches it by; empty when it is not here.
    std::string StartOffice() {
        if (!vltest::HeadlessWriter::Installed())
            return {};
        plain = std::make_unique<vltest::HeadlessWriter>();
        EXPECT_TRUE(plain->StartPrepared(root + "/writer")) << "Writer did not start";
        auto writer = vltest::HeadlessWriter::ConnectWithin(
            [&] { return wordproc::ConnectWriterApplication("127.0.0.1", plain->Port(), true); });
        EXPECT_TRUE(writer) << "Writer did not answer";
        return writer ? plain->Address() : std::string();
    }
    // penroost-run's exit code, with its output in out.
    int RunOn(std::vector<std::string> args, const std::string &writer, std::string &out) {
        if (!writer.empty())
            args.insert(args.end(), {"--writer", writer});
        return Run(args, out);
    }
    // The shown text of every citation field of the document, in reading order.
    std::vector<std::string> Shown(const std::string &docx) {
        std::string listing;
        EXPECT_EQ(Run({"doc", "list", docx}, listing), 0) << listing;
        return test::CitationResults(listing);
    }

    std::unique_ptr<vltest::HeadlessWriter> plain; // Writer without the extension
};

// "Group {de Hoon, 2004; Pritchard, 2006}." formats in Writer into one field of two
// citations, as on the file backend; penroost-run ends normally.
TEST_F(ImportedLibraryTest, TypedGroupOfImportedReferences) {
    const std::string writer = StartOffice();
    if (writer.empty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string group = root + "/Group.docx";
    TypeFirst(u"Group {de Hoon, 2004; Pritchard, 2006}.\r", group);
    std::map<std::string, std::string> fields;
    for (const std::string &backend : {std::string(), writer}) {
        SCOPED_TRACE(backend.empty() ? "file backend" : "Writer");
        const std::string out = root + (backend.empty() ? "/by file.docx" : "/by writer.docx");
        std::string said;
        ASSERT_EQ(RunOn({"format", group, "-o", out, "--style", "Author-Date"}, backend, said),
                  kCitationsLeft)
            << said << program.Log();
        EXPECT_NE(said.find("formatted: 5 temporary citations converted, 1 left; 7 citations;"),
                  std::string::npos)
            << said;
        fields[backend.empty() ? "file" : "writer"] = FieldsOf(out);
    }
    EXPECT_NE(fields["file"].find("de Hoon"), std::string::npos) << fields["file"];
    EXPECT_EQ(fields["writer"], fields["file"]);
}

// A document with citations before a table (one with a prefix and a suffix), one in a cell,
// one in a footnote and one later in the text, formatted by author and date and restyled to
// numbers: Writer numbers as the file backend does, in reading order.
TEST_F(ImportedLibraryTest, RestyledToNumbersInReadingOrder) {
    const std::string writer = StartOffice();
    if (writer.empty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string source = root + "/Notes.docx";
    std::filesystem::copy_file(std::string(WRITER_TESTS) + "/fixtures/NotesAndTable.docx", source);
    std::map<std::string, std::vector<std::string>> shown;
    for (const std::string &backend : {std::string(), writer}) {
        SCOPED_TRACE(backend.empty() ? "file backend" : "Writer");
        const std::string at = root + (backend.empty() ? "/file" : "/writer");
        std::filesystem::create_directories(at);
        std::string said;
        ASSERT_EQ(
            RunOn({"format", source, "-o", at + "/dated.docx", "--style", "Author-Date"}, backend, said), 0)
            << said << program.Log();
        EXPECT_NE(said.find("formatted: 7 temporary citations converted, 0 left; 8 citations;"),
                  std::string::npos)
            << said;
        ASSERT_EQ(
            RunOn({"format", at + "/dated.docx", "-o", at + "/numbered.docx", "--style", kNumberedStyle},
                  backend, said),
            0)
            << said << program.Log();
        shown[backend.empty() ? "file" : "writer"] = Shown(at + "/numbered.docx");
    }
    using List = std::vector<std::string>;
    EXPECT_EQ(shown["file"], (List{"[1]", "[2,3]", "[see 1, for maps]", "[4]", "[5]", "[7]", "[6]"}));
    EXPECT_EQ(shown["writer"], shown["file"]);
    plain.reset();

    // Restyled by a person in Writer: the document formatted by author and date opened there
    // and the numbered style chosen in the toolbar's list, then saved by Writer.
    namespace settings = vl::settings::product;
    settings::WriteString("Recent Styles", "file1", AddinStylesFolder() + kNumberedStyle + ".os");
    START_WRITER();
    input = root + "/file/dated.docx";
    Reference<css::frame::XDispatchProvider> frame;
    Reference<css::frame::XModel> model = OpenInput(frame);
    ChooseStyle(frame, kNumberedStyle);
    const std::string saved = root + "/restyled in writer.docx";
    SaveCopyAsDocx(model, saved);
    Reference<css::lang::XComponent>(model, UNO_QUERY_THROW)->dispose();
    EXPECT_EQ(Shown(saved), shown["file"]) << test::ReadText(officeLog) << program.Log();
}

} // namespace
} // namespace penroost
