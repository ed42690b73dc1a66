#include "LibraryDialogs.h"

#include "AddinPrefs.h"
#include "FakeServer.h"
#include "IBaseKestrelwood.h"
#include "ScriptedPromptsTest.h"

#include "ui_context.h"
#include "ui_controls.h"
#include "ui_input.h"
#include "ui_listctrls.h"
#include "ui_picture.h"
#include "ui_prompt.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace penroost;

namespace {

class LibraryServer : public test::FakeServerBase {
public:
    void GetLibList(std::vector<std::u16string> &libraries) override { libraries = list; }
    std::vector<std::u16string> list;
};

class LibraryDialogsTest : public ScriptedPromptsTest {
protected:
    void SetUp() override {
        ScriptedPromptsTest::SetUp();
        server = new Kestrelwood::CBaseObject<LibraryServer>();
        server->Retain();
    }
    void TearDown() override {
        server->Release();
        ScriptedPromptsTest::TearDown();
    }
    static UiFileAnswer Chosen(const std::string &path) { return UiFileAnswer{true, {path}}; }
    std::string MakeFile(const std::string &name) {
        const std::string path = dir.path() + "/" + name;
        std::ofstream(path) << "x";
        return path;
    }

    Kestrelwood::CBaseObject<LibraryServer> *server = nullptr;
};

TEST_F(LibraryDialogsTest, ListsOpenLibrariesByNameAndReturnsTheChosenPath) {
    server->list = {u"/home/u/Thesis.qvl", u"/data/papers/Archive.old.qvl", u"/data/Zoo"};
    std::vector<std::string> items;
    CExportMdlDlg dlg(0, nullptr, server);
    prompts->ExpectDialog(CExportMdlDlg::kTemplateId, [&](CDialog &d) {
        auto *combo = static_cast<CComboBox *>(d.GetDlgItem(CExportMdlDlg::kListId));
        for (int i = 0; i < combo->GetCount(); ++i)
            items.push_back(combo->GetLBText(i));
        EXPECT_EQ(combo->GetCurSel(), 0); // the alphabetically first
        combo->UserSelect(1);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(items, (std::vector<std::string>{"Archive.old", "Thesis", "Zoo"}));
    EXPECT_EQ(dlg.m_resultKind, ExportTarget::OpenLibrary);
    EXPECT_EQ(dlg.m_resultPath, u"/home/u/Thesis.qvl");
}

TEST_F(LibraryDialogsTest, ModesRetitleTheDialogAndItsGroup) {
    struct Case {
        int mode;
        const char *caption, *group;
    };
    for (const Case &c : {Case{0, "Export Traveling Library", "Export Library to:"},
                          Case{1, "Import Traveling Library", "Import Library into:"},
                          Case{2, "Export Word 2007 Citations", "Export into:"},
                          Case{3, "Export Word 2007 Master List", "Export into:"}}) {
        SCOPED_TRACE(c.mode);
        std::string caption, group;
        CExportMdlDlg dlg(c.mode, nullptr, server);
        prompts->ExpectDialog(CExportMdlDlg::kTemplateId, [&](CDialog &d) {
            caption = d.GetWindowText();
            group = d.GetDlgItemText(CExportMdlDlg::kGroupId);
            d.ClickButton(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(dlg.m_resultKind, ExportTarget::None);
    }
}

TEST_F(LibraryDialogsTest, WithoutLibrariesOnlyTheNewChoiceEnablesOk) {
    const std::string existing = MakeFile("Taken.qvl");
    const std::string fresh = dir.path() + "/Fresh.qvl";
    bool okAtStart = true, okAfterNew = false, stayedAfterCancel = false, newStillOn = false;
    CExportMdlDlg dlg(0, nullptr, server);
    prompts->ExpectDialog(CExportMdlDlg::kTemplateId, [&](CDialog &d) {
        okAtStart = d.GetDlgItem(IDOK)->IsWindowEnabled();
        d.ClickButton(CExportMdlDlg::kNewId);
        okAfterNew = d.GetDlgItem(IDOK)->IsWindowEnabled();
        EXPECT_FALSE(d.GetDlgItem(CExportMdlDlg::kBrowseId)->IsWindowEnabled());
        // Cancelling the file chooser keeps the dialog open with the new choice on.
        prompts->ExpectFile(UiFileAnswer{}, "New Reference Library");
        d.ClickButton(IDOK);
        stayedAfterCancel = d.IsModalLoopRunning();
        newStillOn = static_cast<CButton *>(d.GetDlgItem(CExportMdlDlg::kNewId))->GetCheck() == BST_CHECKED;
        // A name that exists is refused, and the chooser asks again.
        prompts->ExpectFile(Chosen(existing), "New Reference Library");
        prompts->ExpectMessageBox("That file already exists.  Please enter a different filename.", IDOK);
        prompts->ExpectFile(Chosen(fresh), "New Reference Library");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(okAtStart);
    EXPECT_TRUE(okAfterNew);
    EXPECT_TRUE(stayedAfterCancel);
    EXPECT_TRUE(newStillOn);
    EXPECT_EQ(dlg.m_resultKind, ExportTarget::NewLibrary);
    EXPECT_EQ(dlg.m_resultPath, std::u16string(fresh.begin(), fresh.end()));
}

TEST_F(LibraryDialogsTest, BrowsingEndsTheDialogAtOnceWithTheFile) {
    server->list = {u"/home/u/Thesis.qvl"};
    const std::string other = MakeFile("Other.qvl");
    CExportMdlDlg dlg(0, nullptr, server);
    prompts->ExpectDialog(CExportMdlDlg::kTemplateId, [&](CDialog &d) {
        prompts->ExpectFile(UiFileAnswer{}, "Select a Reference Library:");
        d.ClickButton(CExportMdlDlg::kBrowseId);
        EXPECT_TRUE(d.IsModalLoopRunning());
        prompts->ExpectFile(Chosen(other), "Select a Reference Library:");
        d.ClickButton(CExportMdlDlg::kBrowseId);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_resultKind, ExportTarget::LibraryFile);
    EXPECT_EQ(dlg.m_resultPath, std::u16string(other.begin(), other.end()));
}

TEST_F(LibraryDialogsTest, ThisProductHasItsOwnTemplateAndFileChoices) {
    ScopedActiveApplication active(kThisProduct);
    std::string existingText;
    CExportMdlDlg dlg(0, nullptr, server);
    prompts->ExpectDialog(CExportMdlDlg::kThisProductTemplateId, [&](CDialog &d) {
        existingText = d.GetDlgItemText(CExportMdlDlg::kExistingId);
        d.ClickButton(CExportMdlDlg::kNewId);
        prompts->ExpectFile(UiFileAnswer{}, "New Vellicor Database");
        d.ClickButton(IDOK);
        d.ClickButton(CExportMdlDlg::kExistingId);
        prompts->ExpectFile(UiFileAnswer{}, "Open Vellicor Database");
        d.ClickButton(CExportMdlDlg::kBrowseId);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(existingText, "An &existing Vellicor database:");
}

// Each choice shows its product's picture: one the screen can draw, another for the new
// library, and this product's differ from the sibling's.
TEST_F(LibraryDialogsTest, EachChoiceShowsItsProductsPicture) {
    const struct {
        int product;
        UINT templateId, existingIcon, newIcon;
    } cases[] = {
        {0, CExportMdlDlg::kTemplateId, 129, 130},
        {kThisProduct, CExportMdlDlg::kThisProductTemplateId, 257, 258},
    };
    std::set<std::string> all;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.product);
        ScopedActiveApplication active(c.product);
        std::vector<std::string> sources;
        CExportMdlDlg dlg(0, nullptr, server);
        prompts->ExpectDialog(c.templateId, [&](CDialog &d) {
            for (UINT id : {c.existingIcon, c.newIcon}) {
                CWnd *icon = d.GetDlgItem(id);
                ASSERT_NE(icon, nullptr) << id;
                EXPECT_EQ(icon->GetStyle() & SS_TYPEMASK, SS_BITMAP) << id;
                sources.push_back(icon->GetWindowText());
            }
            d.ClickButton(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(sources.size(), 2u);
        EXPECT_NE(sources[0], sources[1]);
        for (const std::string &source : sources) {
            std::string bytes;
            EXPECT_TRUE(UiLoadImageSource(source, bytes)) << source;
            EXPECT_FALSE(bytes.empty()) << source;
            all.insert(source);
        }
    }
    EXPECT_EQ(all.size(), 4u);
}

TEST_F(LibraryDialogsTest, FieldCodeWarningsAnswerWithTheirButtons) {
    struct Case {
        UINT button;
        std::intptr_t result;
    };
    for (const Case &c : {Case{CFieldCodesUnsavedDlg::kYes, 6}, Case{CFieldCodesUnsavedDlg::kContinue, 7},
                          Case{IDCANCEL, 2}}) {
        std::string caption, icon;
        CFieldCodesUnsavedDlg dlg;
        prompts->ExpectDialog(CFieldCodesUnsavedDlg::kTemplateId, [&](CDialog &d) {
            caption = d.GetWindowText();
            CWnd *iconWnd = d.GetDlgItem(CFieldCodesUnsavedDlg::kIconId);
            if ((iconWnd->GetStyle() & SS_TYPEMASK) == SS_ICON)
                icon = iconWnd->GetWindowText();
            d.ClickButton(c.button);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_FALSE(caption.empty());
        EXPECT_EQ(icon, "warning");
    }
    {
        ScopedActiveApplication active(kThisProduct);
        CFieldCodesUnsavedDlg dlg;
        prompts->ExpectDialog(CFieldCodesUnsavedDlg::kThisProductTemplateId,
                              [&](CDialog &d) { d.ClickButton(CFieldCodesUnsavedDlg::kContinue); });
        EXPECT_EQ(dlg.DoModal(), 7);
    }
    for (const Case &c : {Case{IDOK, 1}, Case{IDCANCEL, 2}}) {
        CRemoveFieldCodes_Master dlg;
        prompts->ExpectDialog(CRemoveFieldCodes_Master::kTemplateId,
                              [&](CDialog &d) { d.ClickButton(c.button); });
        EXPECT_EQ(dlg.DoModal(), c.result);
    }
    // Enter answers with the default button: save first, and no removal without backups.
    CFieldCodesUnsavedDlg unsaved;
    prompts->ExpectDialog(CFieldCodesUnsavedDlg::kTemplateId,
                          [&](CDialog &) { UiInput::PressKey(VK_RETURN); });
    EXPECT_EQ(unsaved.DoModal(), 6);
    CRemoveFieldCodes_Master master;
    prompts->ExpectDialog(CRemoveFieldCodes_Master::kTemplateId,
                          [&](CDialog &) { UiInput::PressKey(VK_RETURN); });
    EXPECT_EQ(master.DoModal(), 2);
}

} // namespace
