// The chooser of libmoravel.so, loaded with dlopen as the main program loads it, is a
// window of the caller's own window layer: the caller's prompt script runs it, and
// what the user marks reaches the chosen list of the object model.
#include "HostChoiceSheet.h"
#include "MoravelApi.h"
#include "WebTestSupport.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_prompt.h"
#include "ui_propsheet.h"
#include "VlScriptedPrompts.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace webtest;

namespace {

TEST(LoadedLibraryDialogs, ChooserRunsOnTheCallersWindowLayer) {
    UiScriptedPrompts &prompts = vltest::FreshScriptedPrompts();
    std::string dir = MakeTempDir();
    UseSettingsIn(dir);
    QueryObjectArray definitions;
    CQuery *definition = LoadDefinition(definitions, dir, "Shown", "http://127.0.0.1:9");
    ASSERT_NE(definition, nullptr);
    // Kept loaded, as the program keeps it.
    void *lib = dlopen(MORAVEL_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto get = reinterpret_cast<PFN_GetApplicationObject>(dlsym(lib, "GetApplicationObject"));
    ASSERT_NE(get, nullptr);
    IWeb::IApplication *app = get();
    app->AddRef();
    IWeb::IHosts *hosts = app->GetHosts(1);
    app->AddHostDefinition(definition);
    IWeb::IDatabases *chosen = app->CreateDatabases();
    chosen->AddRef();
    prompts.ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        auto *tree = DynamicDowncast<CTreeCtrl>(sheet.GetActivePage()->GetDlgItem(IDC_HOSTS_TREE_ALL));
        ASSERT_NE(tree, nullptr) << "the page's tree is a window class of the caller's layer";
        EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), "Shown - db1");
        tree->SetCheck(tree->GetRootItem(), TRUE);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(app->ChooseDatabases(chosen), 1);
    EXPECT_EQ(chosen->IsEmpty(), 0);
    chosen->Release();
    hosts->SetOwnership(1); // the hosts go with the application, as the program's do
    app->Release();
    prompts.VerifyDone();
    UiContext::Reset();
}

} // namespace
