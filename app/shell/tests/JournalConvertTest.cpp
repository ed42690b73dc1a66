// Tools > Bibliography > Convert Journal Formats: the dialog names a journal format of the
// versions 6 and 7 and the style to make; the command reads it, writes the style and says so,
// or says that the file could not be read and writes nothing.
#include <filesystem>
#include <fstream>

#include "COutputStyleDoc.h"
#include "JournalFormatConvertDlg.h"
#include "ShellAppSupport.h"
#include "ui_controls.h"

namespace {

// A journal format written byte by byte in its layout: header, general information, and one
// generic type (33) whose entry is the title in italics, a static ". " and the year.
std::string SmallJournalFormat(const char *versionTag = "Sep93") {
    std::string b;
    auto byte = [&](int v) { b += static_cast<char>(v); };
    auto word = [&](int v) { byte(v & 0xFF), byte((v >> 8) & 0xFF); };
    auto text = [&](const std::string &t, size_t minWidth = 0) {
        byte(static_cast<int>(t.size()));
        b += t;
        if (t.size() < minWidth)
            b += std::string(minWidth - t.size(), '\0');
    };
    auto styled = [&](const std::string &t, int style) { text(t), word(style); };
    text(versionTag, 5), text("Ver60", 5);
    word(0), text("Old Journal"), text(""), byte(0), byte(0);
    styled("-", 0), styled("(", 0), styled(")", 0), byte(0), word(0);
    byte(33), word(1), word(0);
    // field 3, a simple field in italics (0x0040) with the suffix "."
    byte(3), byte(0), byte(9), word(0), byte(0);
    byte(1), word(0x0040), styled("", 0), styled(".", 0);
    // static text " In: "
    byte(0), byte(3), byte(10), word(0), byte(0);
    byte(1), text(" In: "), word(0);
    // the end of list A
    byte(0), byte(0), byte(0), word(0), byte(3);
    return b;
}

void Click(CDialog &d, UINT id) {
    auto *button = DynamicDowncast<CButton>(d.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_TRUE(button->Click()) << id;
}

class JournalConvertTest : public ShellAppTest {
protected:
    void SetUp() override {
        ShellAppTest::SetUp();
        ASSERT_TRUE(StartApp(Options()));
    }
    std::string Write(const std::string &name, const std::string &bytes) {
        const std::string path = root + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Runs the command with the dialog filled in and OK pressed; the command ends with the
    // message `said`.
    void Convert(const std::string &journal, const std::string &style, const char *said) {
        prompts->ExpectDialog(CJournalFormatConvertDlg::kTemplateId, [=](CDialog &d) {
            EXPECT_EQ(d.GetWindowText(), "VL 6/7 Journal Format Conversion");
            d.SetDlgItemText(CJournalFormatConvertDlg::kJournalEdit, journal);
            d.SetDlgItemText(CJournalFormatConvertDlg::kStyleEdit, style);
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
        prompts->ExpectMessageBox(said, IDOK);
        ASSERT_TRUE(app->GetMainFrame()->ExecuteCommand(40104));
        prompts->VerifyDone();
    }
};

TEST_F(JournalConvertTest, AJournalFormatBecomesAnOutputStyle) {
    const std::string jft = Write("old.jft", SmallJournalFormat());
    // Named without an extension, the style is saved as ".os".
    Convert(jft, root + "/Converted", CJournalFormatConvertDlg::kConverted);
    const std::string style = root + "/Converted.os";
    ASSERT_TRUE(std::filesystem::exists(style));
    COutputStyleDoc doc;
    doc.m_bAutoDelete = FALSE;
    int status = 0;
    ASSERT_TRUE(doc.OpenFile(style, 0, &status)) << status;
    EXPECT_EQ(doc.GetSummaryTitle(), "Old Journal");
    CWorkformStyle generic;
    ASSERT_TRUE(doc.GetWorkformStyle(0xFFFF, generic));
    const std::string &t = generic.m_template.GetText();
    // The title's token with its suffix, the static text, then the fixed tail of labels.
    EXPECT_EQ(t.substr(0, 13), std::string("|<\x01\x03>.| In: |", 13)) << t;
    EXPECT_NE(t.find("\nReference ID: "), std::string::npos) << t;
}

TEST_F(JournalConvertTest, AFileThatCannotBeReadWritesNoStyle) {
    std::string wrongTag = SmallJournalFormat("Jan90");
    std::string truncated = SmallJournalFormat().substr(0, 9);
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {{"wrong-tag.jft", wrongTag}, {"truncated.jft", truncated}, {"missing.jft", ""}};
    for (const auto &c : cases) {
        const std::string jft =
            std::string(c.name) == "missing.jft" ? root + "/missing.jft" : Write(c.name, c.bytes);
        const std::string style = root + "/" + c.name + ".os";
        Convert(jft, style, CJournalFormatConvertDlg::kReadError);
        EXPECT_FALSE(std::filesystem::exists(style)) << c.name;
    }
}

TEST_F(JournalConvertTest, WithoutAStyleNameTheDialogStaysOpen) {
    const std::string jft = Write("unnamed.jft", SmallJournalFormat());
    prompts->ExpectDialog(CJournalFormatConvertDlg::kTemplateId, [&](CDialog &d) {
        d.SetDlgItemText(CJournalFormatConvertDlg::kJournalEdit, jft);
        prompts->ExpectMessageBox(CJournalFormatConvertDlg::kNoStyleName, IDOK);
        d.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(d.IsWindow()) << "the dialog ended without a style name";
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_TRUE(app->GetMainFrame()->ExecuteCommand(40104));
    prompts->VerifyDone();
    EXPECT_FALSE(std::filesystem::exists(root + "/.os"));
}

TEST_F(JournalConvertTest, TheBrowseButtonsFillTheTwoNames) {
    const std::string jft = Write("chosen.jft", SmallJournalFormat());
    const std::string style = root + "/chosen.os";
    prompts->ExpectDialog(CJournalFormatConvertDlg::kTemplateId, [&](CDialog &d) {
        prompts->ExpectFile(UiFileAnswer{true, {jft}}, "Select Journal Format to convert");
        Click(d, CJournalFormatConvertDlg::kJournalBrowse);
        prompts->ExpectFile(UiFileAnswer{true, {style}}, "Specify Output Style to create");
        Click(d, CJournalFormatConvertDlg::kStyleBrowse);
        EXPECT_EQ(d.GetDlgItemText(CJournalFormatConvertDlg::kJournalEdit), jft);
        EXPECT_EQ(d.GetDlgItemText(CJournalFormatConvertDlg::kStyleEdit), style);
        prompts->ExpectMessageBox(CJournalFormatConvertDlg::kConverted, IDOK);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(app->GetMainFrame()->ExecuteCommand(40104));
    prompts->VerifyDone();
    EXPECT_TRUE(std::filesystem::exists(style));
}

} // namespace
