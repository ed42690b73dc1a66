// A formatted document reformatted in another style inside the office: the style chosen in
// the toolbar's list, the document saved by Writer as `.docx`, and each paragraph laid out
// as the `.docx` backend lays out the same file in the same style. The bibliography's field
// ends at the start of the person's own paragraph, which keeps its own alignment.
#include "OfficeExtensionFixture.h"
#include "ProductSettings.h"
#include "VLServer.h"
#include "WordModel.h"

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include <filesystem>

namespace penroost {
namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;
using test::kNumberedStyle;
using test::OU;

// Each paragraph of a `.docx` with text, as "alignment: text", one to a line.
std::string Paragraphs(const std::string &docx) {
    auto app = wordproc::CreateFileApplication();
    auto doc = app->GetDocuments()->Open(docx);
    auto content = doc->Content();
    std::string out;
    for (int i = 1; i <= content->ParagraphsCount(); ++i) {
        auto para = content->ParagraphsItem(i);
        std::u16string all = para->Text(), shown;
        // Field codes as each word processor spaces them are not compared: only what shows.
        bool inCode = false;
        for (char16_t c : all) {
            if (c == wordproc::kFieldBegin)
                inCode = true;
            else if (c == wordproc::kFieldSeparator)
                inCode = false;
            else if (!inCode && c != wordproc::kFieldEnd)
                shown.push_back(c);
        }
        std::string text = vlcom::Utf16ToUtf8(shown);
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        if (text.empty())
            continue;
        out += std::to_string(para->GetParagraphFormat().Alignment) + ": " + text + "\n";
    }
    doc->Close();
    return out;
}

class ReformatTest : public test::OfficeExtensionTest {};

TEST_F(ReformatTest, ChosenStyleKeepsThePersonsParagraphAfterTheBibliography) {
    namespace settings = vl::settings::product;
    const std::string styles = AddinStylesFolder();
    ASSERT_FALSE(styles.empty());
    settings::WriteString("Recent Styles", "file1", styles + "Modern Language Association.os");
    settings::WriteString("Recent Styles", "file2", styles + kNumberedStyle + ".os");

    // The `.docx` backend's result of the same file in the same style.
    const std::string fixture = std::string(WRITER_TESTS) + "/fixtures/Libraries.docx";
    const std::string byFile = root + "/by file.docx", expected = root + "/expected.docx";
    std::filesystem::copy_file(fixture, byFile);
    std::string out;
    ASSERT_EQ(Run({"format", byFile, "-o", expected, "--style", kNumberedStyle}, out), 0) << out;
    const std::string wanted = Paragraphs(expected);
    ASSERT_NE(wanted.find("and order. Searching is hard"), std::string::npos) << wanted;

    START_WRITER();
    input = root + "/Libraries.docx";
    std::filesystem::copy_file(fixture, input);
    Reference<css::frame::XDispatchProvider> frame;
    Reference<css::frame::XModel> model = OpenInput(frame);

    // The style list's choice, as the toolbar sends it; the dispatch returns when it is done.
    ChooseStyle(frame, kNumberedStyle);
    const std::string text =
        test::Utf8(Reference<css::text::XTextDocument>(model, UNO_QUERY_THROW)->getText()->getString());
    ASSERT_NE(text.find("[1]"), std::string::npos) << text << test::ReadText(officeLog) << program.Log();

    // Saved by Writer itself, as a person would.
    const std::string saved = root + "/reformatted in writer.docx";
    SaveCopyAsDocx(model, saved);
    Reference<css::lang::XComponent>(model, UNO_QUERY_THROW)->dispose();

    EXPECT_EQ(Paragraphs(saved), wanted) << test::ReadText(officeLog);
}

} // namespace
} // namespace penroost
