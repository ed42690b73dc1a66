// The program-wide service commands of the running program: the options sheet and the
// word lists from their commands, the follow-the-editor switch, the mark commands' rule,
// the file types of all four kinds, and the first instance coming to the front.
#include <fstream>

#include "CListDlg.h"
#include "COptionsPropSheet.h"
#include "ShellAppSupport.h"
#include "ShellRegistrations.h"
#include "VlFiles.h"

namespace {

class ServiceCommandsTest : public StartedShellTest {};

TEST_F(ServiceCommandsTest, OptionsAndWordListsOpenFromTheirCommands) {
    prompts->ExpectDialogClass("COptionsPropSheet", [](CDialog &d) {
        EXPECT_EQ(static_cast<CPropertySheet &>(d).GetActiveIndex(), 0);
        d.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(frame->ExecuteCommand(1132));

    prompts->ExpectDialog(IDD_TERM_LIST, [](CDialog &d) {
        EXPECT_EQ(d.GetWindowText(), "Phrase List");
        d.TypeInto(IDC_TL_TEXT, "in vitro");
        d.ClickButton(IDC_TL_ADD);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_TRUE(frame->ExecuteCommand(40140));
    std::string glossary;
    ASSERT_TRUE(vl::os::ReadWholeFile(app->GetFolders().userData + "Glossary.dat", glossary));
    EXPECT_EQ(glossary, "in vitro\r\n");

    for (auto [id, caption] : {std::pair<UINT, const char *>{40074, "Periodical Term Dictionary"},
                               {40139, "Casing Term Dictionary"}}) {
        prompts->ExpectDialog(IDD_TERM_LIST, [caption](CDialog &d) {
            EXPECT_EQ(d.GetWindowText(), caption);
            d.ClickButton(IDCANCEL);
        });
        EXPECT_TRUE(frame->ExecuteCommand(id)) << caption;
    }
}

TEST_F(ServiceCommandsTest, FollowTheEditorSwitchFlipsAndMarksNeedRows) {
    EXPECT_EQ(frame->GetCommandState(40076).check, 1);
    frame->ExecuteCommand(40076);
    EXPECT_EQ(frame->GetCommandState(40076).check, 0);
    EXPECT_EQ(optset::GetInt("Term Manager", "BrowserDynaLinkEnabled", 1), 0);

    for (UINT id : {40047u, 40048u, 40049u})
        EXPECT_FALSE(frame->GetCommandState(id).enabled) << id;
    app->ServiceCommands().SetMarkableListQuery([] { return true; });
    for (UINT id : {40047u, 40048u, 40049u})
        EXPECT_TRUE(frame->GetCommandState(id).enabled) << id;
    app->ServiceCommands().SetMarkableListQuery(nullptr);
}

TEST_F(ServiceCommandsTest, AllFourFileTypesAreAssociatedAndAnOlderListIsReplaced) {
    std::string mime, desktop, editor;
    ASSERT_TRUE(vl::os::ReadWholeFile(MimePackagePath(), mime));
    for (const char *glob : {"*.vld", "*.vlx", "*.cap", "*.os"})
        EXPECT_NE(mime.find(glob), std::string::npos) << glob;
    ASSERT_TRUE(vl::os::ReadWholeFile(DataHomeFolder() + "/applications/ostrel.desktop", editor));
    EXPECT_NE(editor.find("MimeType=application/x-vellicor-import-filter;"), std::string::npos);
    StopApp();

    // The earlier build's files named only ".vld": they are brought up to date.
    ASSERT_TRUE(
        vl::os::WriteFileAtomic(MimePackagePath(), "<mime-info><glob pattern=\"*.vld\"/></mime-info>\n"));
    ASSERT_TRUE(vl::os::WriteFileAtomic(DesktopEntryPath(),
                                        "[Desktop Entry]\nMimeType=application/x-vellicor-database;\n"));
    ASSERT_TRUE(StartApp(Options()));
    ASSERT_TRUE(vl::os::ReadWholeFile(MimePackagePath(), mime));
    ASSERT_TRUE(vl::os::ReadWholeFile(DesktopEntryPath(), desktop));
    EXPECT_NE(mime.find("*.os"), std::string::npos);
    EXPECT_NE(desktop.find("x-vellicor-output-style"), std::string::npos);
}

TEST_F(ServiceCommandsTest, AHandedOverCommandLineRestoresTheMinimisedWindow) {
    frame->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(frame->IsIconic());
    app->OnPassedCommandLine({});
    EXPECT_FALSE(frame->IsIconic());
    EXPECT_TRUE(frame->IsWindowVisible());
}

} // namespace
