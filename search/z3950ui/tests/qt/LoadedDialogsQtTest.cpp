// The database chooser of libfrwgapi.so on the program's Qt screen (Qt's offscreen
// platform): the library's sheet and its host list are drawn by the program's backend.
#include "HostChoiceSheet.h"
#include "LoadedFrwgApi.h"
#include "VlScriptedPrompts.h"
#include "ui_commonctrls.h"
#include "ui_context.h"
#include "ui_prompt.h"
#include "ui_propsheet.h"
#include "ui_qt_backend.h"
#include "ui_qt_peer.h"

#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ztest;

namespace {

// The library and this program must share one window layer for this to pass: the handler runs in
// the program but receives the sheet that the library opened.
TEST(LoadedDialogsOnScreen, ChooserOfTheLibraryIsDrawnByTheProgramsBackend) {
    UiScriptedPrompts &prompts = vltest::FreshScriptedPrompts();
    ASSERT_STREQ(UiContext::Get().Backend().Name(), "qt");
    LoadedFrwgApi library;
    ASSERT_TRUE(library.Load({"Shown"}));
    IFarrowgate::IDatabases *chosen = library.app->CreateDatabases();
    chosen->AddRef();
    // Registered before ChooseDatabases, because the handler runs inside that call while the sheet
    // is open. One host was loaded, so the tree must hold exactly one top-level row.
    prompts.ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        UiQtPeer *sheetPeer = UiQtPeer::Of(&d);
        ASSERT_NE(sheetPeer, nullptr) << "the library's sheet has a widget on the program's screen";
        EXPECT_TRUE(sheetPeer->Widget()->isVisible());
        EXPECT_EQ(sheetPeer->Widget()->windowTitle(), "Internet Hosts");
        CWnd *tree = static_cast<CPropertySheet &>(d).GetActivePage()->GetDlgItem(IDC_HOSTS_TREE_ALL);
        UiQtPeer *treePeer = UiQtPeer::Of(tree);
        auto *widget = treePeer ? qobject_cast<QTreeWidget *>(treePeer->Widget()) : nullptr;
        ASSERT_NE(widget, nullptr);
        ASSERT_EQ(widget->topLevelItemCount(), 1);
        EXPECT_EQ(widget->topLevelItem(0)->text(0), "Shown - Test database");
        // Cancelling ends the sheet, and ChooseDatabases below is then expected to return 0.
        static_cast<CPropertySheet &>(d).PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(library.app->ChooseDatabases(chosen), 0);
    chosen->Release();
    // Checked before Reset, since the prompts were obtained from the context that Reset discards.
    prompts.VerifyDone();
    UiContext::Reset();
}

} // namespace

int main(int argc, char **argv) {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    UiContext::SetDefaultBackendFactory([] { return std::make_unique<UiQtBackend>(); });
    int rc = RUN_ALL_TESTS();
    // The factory and context go while `app` still lives, because widgets must not outlast the
    // QApplication.
    UiContext::SetDefaultBackendFactory({});
    UiContext::Reset();
    return rc;
}
