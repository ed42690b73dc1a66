// The popup term browser: typing into a keyed field shows it, about 100 ms later (on the
// test clock) the grid stands on the typed term, Enter hands the term to the edit and
// is kept from it; Esc hides; a kind without an index shows nothing.
#include "COptionsPropSheet.h"
#include "CPopupBrowser.h"
#include "CRISEdit.h"
#include "CStaticBrowser.h"
#include "CZorlSettings.h"
#include "ShellTestEnv.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "ui_input.h"

namespace {

// Drives the term browsers with simulated keys sent to an edit and checks the browser's
// visibility, its selection and the edit's text. Keys reach a browser through the listener it
// attaches to the edit's Ext object, so SetTargetEdit must be called before typing has an effect.
// The popup browser scrolls on a timer, which moves only when a test advances the manual clock. A
// second fixture does the same for the browser with fixed lists, and a small dialog shows who gets
// Return and Escape first.
class TermBrowserTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle));
        // The option functions used by the tests need this pointer. It refers to a member of the
        // fixture, so TearDown clears it before the fixture goes.
        SetAppSettings(&settings);
        // Added in sorted order, which gives the grid rows 1 to 4: Adams, Smith, Smithers, Young.
        for (const char *author : {"Adams, B.", "Smith, J.", "Smithers, A.", "Young, C."})
            db.Key(TDBMDataBase::kKeyAllAuthors)->Add(author);
        frame.CreateEx(0, "Static", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 600, 400}, nullptr, 0);
        edit.Create(WS_CHILD | WS_VISIBLE, CRect{10, 10, 300, 40}, &frame, 100);
        browser = std::make_unique<CPopupBrowser>();
        ASSERT_TRUE(browser->Create(&frame));
        browser->SetDatabase(&db);
        browser->SetTargetEdit(&edit.Ext());
        ASSERT_TRUE(browser->SetListKind(TDBMDataBase::kKeyAllAuthors));
        edit.SetFocus();
    }
    void TearDown() override {
        // The browser goes first, while the edit and the frame it refers to still exist.
        browser.reset();
        edit.DestroyWindow();
        frame.DestroyWindow();
        SetAppSettings(nullptr);
        ShellTest::TearDown();
    }
    ROWCOL CurrentRow() {
        ROWCOL r = 0, c = 0;
        browser->Grid().GetCurrentCell(r, c);
        return r;
    }
    CZorlSettings settings;
    CDBHMemoryDatabase db{"Authors"};
    CWnd frame;
    CRISEdit edit;
    std::unique_ptr<CPopupBrowser> browser;
};

TEST_F(TermBrowserTest, TypedTextScrollsAfterAHundredMillisecondsAndEnterInsertsTheTerm) {
    EXPECT_EQ(CurrentRow(), 1u);
    EXPECT_FALSE(browser->IsWindowVisible());
    UiInput::TypeText("smi", &edit);
    EXPECT_TRUE(browser->IsWindowVisible());
    EXPECT_EQ(edit.GetWindowText(), "smi");
    // 50 ms is short of the delay, so the row stays; the next 60 ms bring the total to 110 and the
    // grid moves to row 2, the first term that starts with "smi".
    UiContext::Get().AdvanceClock(50);
    EXPECT_EQ(CurrentRow(), 1u) << "not before 100 ms";
    UiContext::Get().AdvanceClock(60);
    EXPECT_EQ(CurrentRow(), 2u);
    EXPECT_EQ(browser->Grid().GetTermText(CurrentRow()), "Smith, J.");

    // The key is sent to the edit, which keeps the focus, yet it moves the row in the browser.
    UiInput::PressKey(VK_DOWN, 0, &edit);
    EXPECT_EQ(browser->Grid().GetTermText(CurrentRow()), "Smithers, A.");
    UiInput::PressKey(VK_RETURN, 0, &edit);
    // The term replaces the typed "smi" as a whole and is not added behind it.
    EXPECT_EQ(edit.GetWindowText(), "Smithers, A.") << "Enter hands the term over and is kept from the edit";

    UiInput::PressKey(VK_ESCAPE, 0, &edit);
    EXPECT_FALSE(browser->IsWindowVisible());
}

TEST_F(TermBrowserTest, WithoutFollowingOrAnIndexNothingShows) {
    // With this option off, typing no longer brings the browser up, but the listener stays
    // attached, as the Return key below shows.
    optset::SetInt("Term Manager", "BrowserDynaLinkEnabled", 0);
    UiInput::TypeText("s", &edit);
    EXPECT_FALSE(browser->IsWindowVisible());
    UiInput::PressKey(VK_RETURN, 0, &edit);
    EXPECT_EQ(edit.GetWindowText(), "s") << "Enter is kept from the edit while the browser follows it";

    EXPECT_FALSE(browser->SetListKind(9));
    EXPECT_FALSE(browser->SetListKind(TDBMDataBase::kKeyYears + 100));
    browser->SetTargetEdit(nullptr);
    // Clearing the target must also detach the listener, or the edit would go on reporting keys to
    // a browser that no longer serves it.
    EXPECT_EQ(edit.Ext().GetKeystrokeListener(), nullptr);
    EXPECT_FALSE(browser->ShowBrowser(true));
}

TEST_F(TermBrowserTest, TheBrowserSizeIsKeptInTheSettings) {
    UiInput::TypeText("a", &edit); // shown and placed: the stored size is unchanged
    browser.reset();
    // The fallback passed here is 0, so 200 and 300 can only come from stored values.
    EXPECT_EQ(optset::GetInt("Desktop", "Popup Browser Default Width", 0), 200);
    EXPECT_EQ(optset::GetInt("Desktop", "Popup Browser Default Height", 0), 300);
}

} // namespace

namespace {

class StaticBrowserTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle));
        SetAppSettings(&settings);
        frame.CreateEx(0, "Static", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 600, 400}, nullptr, 0);
        edit.Create(WS_CHILD | WS_VISIBLE, CRect{10, 10, 300, 40}, &frame, 100);
        ASSERT_TRUE(browser.Create(&frame));
        browser.SetDatabase(&db);
        browser.SetTargetEdit(&edit.Ext());
        edit.SetFocus();
    }
    void TearDown() override {
        // This browser is a plain member and outlives TearDown, so it is detached from the edit
        // and its window destroyed by hand, before the edit's own window goes.
        browser.SetTargetEdit(nullptr);
        browser.DestroyWindow();
        edit.DestroyWindow();
        frame.DestroyWindow();
        SetAppSettings(nullptr);
        ShellTest::TearDown();
    }
    CZorlSettings settings;
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CWnd frame;
    CRISEdit edit;
    CStaticBrowser browser;
};

TEST_F(StaticBrowserTest, SelectionFollowsTheTextAndCtrlEnterIsKeptFromTheEdit) {
    browser.SetListKind(CStaticBrowser::kConnectors);
    EXPECT_EQ(browser.List().GetCount(), 3);
    const struct {
        const char *typed;
        int result;
        const char *selected;
    } cases[] = {{"o", 1, "OR"}, {"an", 1, "AND"}, {"B", -1, "AND"}, {"Z", -1, "AND"}, {"", 1, "AND"}};
    for (const auto &c : cases) {
        EXPECT_EQ(browser.SyncToText(c.typed), c.result) << c.typed;
        EXPECT_EQ(browser.GetSelection(), c.selected) << c.typed;
    }

    // The second argument switches the list to the reference types in the same call that matches
    // the text.
    browser.SyncToText("", CStaticBrowser::kRefTypes);
    EXPECT_GT(browser.List().GetCount(), 30);
    // Lower-case text finds "Journal (Full)", so the match is on the beginning of the entry and
    // ignores case.
    EXPECT_EQ(browser.SyncToText("journal ("), 1);
    UiInput::TypeText("j", &edit);
    EXPECT_TRUE(browser.IsWindowVisible());
    UiInput::PressKey(VK_RETURN, UI_MOD_CONTROL, &edit);
    EXPECT_EQ(edit.GetWindowText(), "Journal (Full)");
    UiInput::PressKey(VK_DOWN, 0, &edit);
    EXPECT_NE(browser.GetSelection(), "Journal (Full)");
    UiInput::PressKey(VK_ESCAPE, 0, &edit);
    EXPECT_FALSE(browser.IsWindowVisible());
}

} // namespace

namespace {

// An edit of a dialog (the import dialog's keyword edits): while the browser shows, Return
// takes its term and Escape hides it, and the dialog keeps both keys from its buttons; with
// the browser hidden the keys are the dialog's again.
class KeysDialog : public CDialog {
public:
    static constexpr UINT kTemplate = 64001, kEdit = 1000;
    KeysDialog() : CDialog(kTemplate, nullptr) {
        // The template is registered only if its id is not found yet, so creating the dialog again
        // does not add it twice.
        if (!UiDialogTemplates::Instance().Find(kTemplate)) {
            UiDlgTemplate tpl;
            tpl.id = kTemplate;
            tpl.caption = "Keys";
            tpl.cx = 200;
            tpl.cy = 60;
            tpl.Add(UiControlKind::RichEdit, kEdit, "", 6, 6, 120, 13, WS_TABSTOP | WS_BORDER)
                .Add(UiControlKind::DefPushButton, IDOK, "OK", 140, 6, 50, 14, WS_TABSTOP)
                .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 140, 24, 50, 14, WS_TABSTOP);
            UiDialogTemplates::Instance().Register(tpl);
        }
    }
    // Both overrides only record which button was reached and do not call the base class, so the
    // dialog stays open and the test can send further keys.
    void OnOK() override { ended = IDOK; }
    void OnCancel() override { ended = IDCANCEL; }
    int ended = 0;
    CRISEdit edit;
};

TEST_F(TermBrowserTest, InADialogReturnAndEscapeGoToTheShownBrowserFirst) {
    KeysDialog dlg;
    ASSERT_TRUE(dlg.Create(KeysDialog::kTemplate, &frame));
    // Ties the edit member to the control the dialog made from its template; before this, Ext
    // would have no window to listen on.
    ASSERT_TRUE(dlg.edit.SubclassDlgItem(KeysDialog::kEdit, &dlg));
    CPopupBrowser popup;
    ASSERT_TRUE(popup.Create(&dlg));
    popup.SetDatabase(&db);
    popup.SetTargetEdit(&dlg.edit.Ext());
    ASSERT_TRUE(popup.SetListKind(TDBMDataBase::kKeyAllAuthors));
    dlg.edit.SetFocus();
    UiInput::TypeText("you", &dlg.edit);
    // Passes the 100 ms delay, so the grid stands on Young, C. before Return takes the term.
    UiContext::Get().AdvanceClock(110);
    ASSERT_TRUE(popup.IsWindowVisible());
    UiInput::PressKey(VK_RETURN, 0, &dlg.edit);
    EXPECT_EQ(dlg.edit.GetWindowText(), "Young, C.");
    EXPECT_EQ(dlg.ended, 0) << "Return took the term, not the OK button";
    // Makes sure the browser is up again, since the Escape below is to be used up by hiding it.
    popup.ShowBrowser(true);
    UiInput::PressKey(VK_ESCAPE, 0, &dlg.edit);
    EXPECT_FALSE(popup.IsWindowVisible());
    EXPECT_EQ(dlg.ended, 0) << "Escape hid the browser, not the dialog";
    // The same key a second time: the browser is hidden now, so the dialog gets it and OnCancel
    // runs.
    UiInput::PressKey(VK_ESCAPE, 0, &dlg.edit);
    EXPECT_EQ(dlg.ended, IDCANCEL);
    // Detached while the dialog's edit still exists, because the dialog's window is destroyed
    // before the popup goes out of scope.
    popup.SetTargetEdit(nullptr);
    dlg.DestroyWindow();
}

} // namespace
