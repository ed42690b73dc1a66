// The host dialogs of libfrwgapi.so, loaded with dlopen as the main program loads it:
// they are windows of the program's own window layer, so the program's prompt script
// (here, the test's) runs them, and what the user marks reaches the object model.
#include "FrwgApi.h"
#include "HostChoiceSheet.h"
#include "HostPages.h"
#include "LoadedFrwgApi.h"
#include "VlScriptedPrompts.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_prompt.h"
#include "ui_propsheet.h"

#include <gtest/gtest.h>

using namespace ztest;

namespace {

class LoadedDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        prompts = &vltest::FreshScriptedPrompts();
        ASSERT_TRUE(library.Load({"First", "Second"}));
    }
    void TearDown() override {
        prompts->VerifyDone();
        UiContext::Reset();
    }

    UiScriptedPrompts *prompts = nullptr;
    LoadedFrwgApi library;
};

TEST_F(LoadedDialogs, ChooserMarksReachTheChosenList) {
    IFarrowgate::IDatabases *chosen = library.app->CreateDatabases();
    chosen->AddRef();
    prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        EXPECT_EQ(sheet.GetWindowText(), "Internet Hosts");
        auto *tree = DynamicDowncast<CTreeCtrl>(sheet.GetActivePage()->GetDlgItem(IDC_HOSTS_TREE_ALL));
        ASSERT_NE(tree, nullptr) << "the page's tree is a window class of the program's layer";
        HTREEITEM second = tree->GetNextSiblingItem(tree->GetRootItem());
        EXPECT_EQ(tree->GetItemText(second), "Second - Test database");
        tree->SetCheck(second, TRUE);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(library.app->ChooseDatabases(chosen), 1);
    ASSERT_EQ(chosen->Count(), 1);
    // Results come with a count of 0: the holders count them.
    CBasePtr<IFarrowgate::IDatabase> db;
    db.Share(chosen->Item(0));
    CBasePtr<IFarrowgate::IHost> host;
    host.Share(db->GetHost());
    EXPECT_EQ(TakeText(host->GetName()), "Second");
    chosen->Release();
}

TEST_F(LoadedDialogs, ConfigureHostsCancelledKeepsTheHosts) {
    // A host file of its own gives the reduced layout.
    prompts->ExpectDialog(ZFarrowgate::IDD_Z_CONFIGURE_REDUCED, [&](CDialog &d) {
        auto *tree = DynamicDowncast<CTreeCtrl>(d.GetDlgItem(ZFarrowgate::IDC_Z_TREE));
        ASSERT_NE(tree, nullptr);
        tree->SelectItem(tree->GetRootItem());
        prompts->ExpectMessageBox("Are you sure you want to delete First?", IDYES);
        d.ClickButton(ZFarrowgate::IDC_Z_DELETE);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(library.app->ConfigureHosts(), 0);
    IFarrowgate::IHosts *hosts = library.app->GetHosts();
    ASSERT_EQ(hosts->Count(), 2) << "Cancel read the host file again";
    CBasePtr<IFarrowgate::IHost> first;
    first.Share(hosts->Item(0));
    EXPECT_EQ(TakeText(first->GetName()), "First");
}

} // namespace
