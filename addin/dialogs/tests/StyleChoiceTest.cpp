/*
 * Checks how style files become combo box entries, how a chosen style is stored and read back,
 * where the styles folder is looked for, and how a style is browsed for and previewed. The fixture
 * makes an application folder on disk and records its path in the settings, so the folder lookups
 * run against real files. Cases that need a dialog register a template, create the dialog and then
 * attach the control. Scripted prompts are queued before the call that uses them up.
 */
#include "StyleChoice.h"

#include "AddinTestEnv.h"
#include "ProductSettings.h"
#include "VlCodePage.h"
#include "VlSettings.h"

#include "ui_context.h"
#include "ui_ddx.h"
#include "ui_dialog.h"
#include "ui_prompt.h"
#include "ui_richedit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace penroost;
namespace fs = std::filesystem;

namespace {

std::u16string W(const std::string &s) {
    return vl::os::Utf8ToWide(s);
}

class StyleChoiceTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        app = dir.path() + "/app";
        styles = app + "/Styles";
        fs::create_directories(styles);
        // The path is stored without the Styles part: GetStylesFolder is expected to append
        // "/Styles/" itself.
        vl::settings::product::WriteString("", "Application Path", app);
    }
    void Touch(const std::string &path) {
        // An output file stream does not create folders and fails silently, so without this line a
        // test would run with its file missing.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
    }
    // The combo's labels, in order.
    static std::vector<std::string> Labels(const CFileListComboBox &combo) {
        std::vector<std::string> labels;
        for (int i = 0; i < combo.GetCount(); ++i)
            labels.push_back(combo.GetLBText(i));
        return labels;
    }
    // A combo box inside a dialog, for the data exchange.
    struct Host {
        Host() {
            UiDlgTemplate tpl;
            tpl.id = 29500;
            tpl.cx = 100;
            tpl.cy = 50;
            tpl.Add(UiControlKind::ComboBox, 100, "", 0, 0, 90, 60, CBS_DROPDOWNLIST);
            // The order matters: the template is registered before Create asks for its id, and the
            // combo attaches to control 100 only once the dialog exists.
            UiDialogTemplates::Instance().Register(tpl);
            dlg.Create(29500);
            combo.SubclassDlgItem(100, &dlg);
        }
        // Declared before the combo, so that on destruction the combo goes first, while its dialog
        // still exists.
        CDialog dlg{29500};
        CFileListComboBox combo;
    };

    std::string app, styles;
};

TEST(StyleNames, DisplayNameAndSortKey) {
    struct Case {
        const char16_t *path, *display, *normalized;
    };
    // The key is the lowercased name without a leading article, and white space runs become one
    // space: "LES  Annales\tde X" gives "annales de x". "Theory" keeps its first letters because
    // no space follows "The", while "A" is an article and nothing else, so its key is empty.
    const Case cases[] = {
        {u"/s/The Lancet.os", u"The Lancet", u"lancet"},
        {u"/s/Vancouver.OS", u"Vancouver.OS", u"vancouver.os"}, // the extension test is case-sensitive
        {u"/s/LES  Annales\tde X.os", u"LES  Annales\tde X", u"annales de x"},
        {u"/s/Theory.os", u"Theory", u"theory"},
        {u"/s/A.os", u"A", u""},
    };
    for (const Case &c : cases) {
        const std::u16string display = StyleDisplayName(c.path, u".os");
        EXPECT_EQ(display, c.display);
        EXPECT_EQ(NormalizeStyleName(display), c.normalized);
    }
}

TEST_F(StyleChoiceTest, FoldersAreListedSortedAndEqualNamesGetTheirFolder) {
    const std::string other = dir.path() + "/other";
    // APA.os is in both folders, so the one added second must carry its folder in the label.
    // "Lancet" and "The Lancet" share the key "lancet" but differ as labels, so neither gets a
    // folder. notes.txt shows that files are not filtered by extension.
    for (const std::string &f : {styles + "/APA.os", other + "/APA.os", styles + "/The Lancet.os",
                                 styles + "/Lancet.os", styles + "/Vancouver.OS", styles + "/notes.txt"})
        Touch(f);
    Host h;
    h.combo.AddFolderFiles(W(styles + ";" + other), {});
    h.combo.Populate();
    EXPECT_EQ(Labels(h.combo), (std::vector<std::string>{"APA", "APA (" + other + ")", "Lancet", "The Lancet",
                                                         "notes.txt", "Vancouver.OS"}));

    h.combo.Clear();
    // The list is matched against the displayed name, not the sort key: "lancet" lets in "Lancet"
    // but leaves out "The Lancet", although both have the same key.
    h.combo.AddFolderFiles(W(styles), {u"vancouver.os", u"lancet"}); // the list compares without case
    h.combo.Populate();
    EXPECT_EQ(Labels(h.combo), (std::vector<std::string>{"Lancet", "Vancouver.OS"}));
}

TEST_F(StyleChoiceTest, AStyleInTheStylesFolderIsStoredByItsBareName) {
    Touch(styles + "/APA.os");
    const std::string elsewhere = dir.path() + "/mine/Own.os";
    Touch(elsewhere);
    EXPECT_EQ(GetStylesFolder(), W(styles + "/"));
    EXPECT_EQ(StyleNameForPath(W(styles + "/APA.os")), u"APA");
    EXPECT_EQ(StyleNameForPath(W(elsewhere)), W(elsewhere));

    Host h;
    h.combo.AddFolderFiles(W(styles), {});
    h.combo.Populate();
    struct Case {
        std::string stored, shown, savedBack;
    };
    // A full path inside the styles folder is saved back as the bare name, and "apa" takes on the
    // spelling of the file. Own.os was not among the files added to the combo, so loading it has
    // to bring in an entry, and its full path must survive the save.
    const Case cases[] = {
        {styles + "/APA.os", "APA", "APA"},
        {"apa", "APA", "APA"},
        {elsewhere, "Own", elsewhere},
    };
    for (const Case &c : cases) {
        std::u16string style = W(c.stored);
        // FALSE moves the variable into the combo and TRUE moves the selection back into the same
        // variable, so the save overwrites what the load started from.
        CDataExchange load(&h.dlg, FALSE);
        ExchangeStyle(&load, h.combo, style);
        // Stops the test here, since a selection of -1 would be used as an index on the next line.
        ASSERT_GE(h.combo.GetCurSel(), 0) << c.stored;
        EXPECT_EQ(h.combo.GetLBText(h.combo.GetCurSel()), c.shown) << c.stored;
        CDataExchange save(&h.dlg, TRUE);
        ExchangeStyle(&save, h.combo, style);
        EXPECT_EQ(style, W(c.savedBack)) << c.stored;
    }
}

TEST_F(StyleChoiceTest, TheStylesFolderFallsBackInOrder) {
    const std::string content = dir.path() + "/content";
    fs::create_directories(content + "/Styles");
    auto machine = vl::settings::Store::ForMachineInstall();
    ASSERT_TRUE(machine);
    // With both this value and the Application Path set, the content folder wins.
    machine->SetValue("SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0", "CFDIR", vl::settings::Value::String(content));
    EXPECT_EQ(GetStylesFolder(), W(content + "/Styles/"));
    // A value too long for the buffer it was read into is not used.
    const std::string deep = dir.path() + "/" + std::string(130, 'd');
    // The folder is really created, so the fall back to the application's own Styles folder comes
    // from the length of the value and not from a missing folder.
    fs::create_directories(deep + "/Styles");
    machine->SetValue("SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0", "CFDIR", vl::settings::Value::String(deep));
    EXPECT_EQ(GetStylesFolder(), W(styles + "/"));
}

TEST_F(StyleChoiceTest, BrowseStartsInTheGivenFolderAndReturnsThePick) {
    auto &prompts = UiContext::Get().UseScriptedPrompts();
    prompts.ExpectFile({true, {styles + "/APA.os"}}, "Open Output Style");
    std::u16string chosen;
    EXPECT_TRUE(BrowseForStyle(W(styles + "/"), chosen));
    EXPECT_EQ(chosen, W(styles + "/APA.os"));
    prompts.ExpectFile({false, {}}, "Open Output Style");
    // This time the start is a file path instead of a folder, and the cancelled prompt must come
    // back as false.
    EXPECT_FALSE(BrowseForStyle(W(styles + "/APA.os"), chosen));
    EXPECT_TRUE(prompts.VerifyDone());
}

TEST_F(StyleChoiceTest, UnsafeOrMissingFilesAreNotPreviewed) {
    Touch(styles + "/APA.os");
    std::vector<uint8_t> bytes;
    // APA.os exists, so the wildcard and the quoted name would find a file if they were expanded
    // or stripped of quotes. The last two are a missing file and a folder.
    for (const std::string &bad : {styles + "/A*.os", styles + "/\"APA\".os", styles + "/none.os", styles})
        EXPECT_FALSE(GetStylePreview(W(bad), bytes)) << bad;
}

TEST_F(StyleChoiceTest, ThePreviewerShowsEachNewFileOnceAndClearsOnFailure) {
    UiDlgTemplate tpl;
    tpl.id = 29501;
    tpl.cx = 100;
    tpl.cy = 50;
    tpl.Add(UiControlKind::RichEdit, 1000, "", 0, 0, 90, 40);
    UiDialogTemplates::Instance().Register(tpl);
    CDialog dlg(29501);
    dlg.Create(29501);
    CRichEditCtrl preview;
    preview.SubclassDlgItem(1000, &dlg);
    CStylePreviewer previewer(preview);
    std::vector<std::u16string> asked;
    previewer.m_source = [&](const std::u16string &path, std::vector<uint8_t> &out) {
        // Recorded before the throw below, so a request that fails is counted too.
        asked.push_back(path);
        if (path == u"/bad.os")
            throw std::runtime_error("not a byte array");
        const std::string rtf = "{\\rtf1 Smith, J. (2000).}";
        out.assign(rtf.begin(), rtf.end());
        return true;
    };
    previewer.OnFileNameChange(u"/a.os");
    // The repeated path must not reach the source again, which is why "/a.os" appears once in the
    // list of requests.
    previewer.OnFileNameChange(u"/a.os");
    EXPECT_NE(preview.GetWindowText().find("Smith"), std::string::npos);
    // The exception must stay inside the previewer, and the text of the file shown before must not
    // remain in the pane.
    previewer.OnFileNameChange(u"/bad.os");
    EXPECT_EQ(preview.GetWindowText(), "");
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"/a.os", u"/bad.os"}));
}

} // namespace
