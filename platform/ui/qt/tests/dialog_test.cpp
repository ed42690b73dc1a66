// Dialogs on screen, driven through their widgets: a template's controls placed from
// dialog units with the dialog font's metrics, data exchange with a failing
// validation, the dialog keys, the controls' input, and a property sheet with its
// tabs and Apply button.
#include "qt_fixture.h"

#include "AgeDialog.h"
#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_hotkey.h"
#include "ui_listctrls.h"
#include "ui_propsheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

// The layer tests' dialog, with an id of its own and no limit on the name (these tests drive
// the range check through Qt's widgets).
constexpr UINT kAgeDlg = 7200;
using uitest::kAge;
using uitest::kName;
using AgeDialog = uitest::AgeDialog<kAgeDlg>;

// Replaces a line edit's text as a person's typing does (key presses carrying text,
// so that letters beyond ASCII can be typed too).
void Retype(QLineEdit *edit, const QString &text) {
    // With everything selected, the first key replaces the old text and the rest append. An empty
    // `text` sends no key at all and leaves the old content in place.
    edit->selectAll();
    for (QChar ch : text) {
        // The key code is unknown on purpose: the line edit inserts the event's text, so the
        // letter need not exist as a key. Each event is handled before sendEvent returns, so the
        // caller can check the result at once.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

using DialogTest = QtUiTest;

TEST_F(DialogTest, TemplateControlsArePlacedInDialogUnitsOfTheDialogFont) {
    AgeDialog::Register();
    AgeDialog dlg;
    // The callback runs while the dialog is open and has to end it, here with EndDialog. An ASSERT
    // that fails inside leaves only the callback, not the test around it.
    RunModal(dlg, [&] {
        QWidget *window = WidgetOf<QWidget>(&dlg);
        auto *age = WidgetOf<QLineEdit>(dlg.GetDlgItem(kAge));
        auto *cancel = WidgetOf<QPushButton>(dlg.GetDlgItem(IDCANCEL));
        ASSERT_TRUE(window && age && cancel);
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->windowTitle(), "Age");
        QFontMetrics fm(UiQtDialogFont(8));
        // The divisions are whole-number ones, done before the result becomes a double. An advance
        // of 330 gives 330 / 26 = 12, then 13 / 2 = 6. Working in doubles would give about 6.8 and
        // shift the expected positions beyond the tolerance.
        double bx =
            ((fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26) + 1) / 2;
        double by = fm.height();
        // x = dlu * base width / 4, y = dlu * base height / 8
        EXPECT_NEAR(cancel->x(), 50 * bx / 4, 1.5);
        // With a font height of 16, 40 units down are 80 pixels. The tolerance of 1.5 leaves room
        // for rounding to whole pixels.
        EXPECT_NEAR(cancel->y(), 40 * by / 8, 1.5);
        EXPECT_NEAR(cancel->width(), 40 * bx / 4, 1.5);
        // QWidget's width leaves out the window frame, so the template's 120 units are compared
        // with the client area: 180 pixels for a base width of 6.
        EXPECT_NEAR(window->width(), 120 * bx / 4, 1.5);
        EXPECT_TRUE(window->rect().contains(cancel->geometry()));
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(DialogTest, TypingAndClickingRunTheDataExchangeAndItsValidation) {
    AgeDialog::Register();
    AgeDialog dlg;
    // Both are noted inside the callback, right after the refused click, and checked once the
    // dialog has closed, when neither could be observed any more.
    bool stillOpen = false, focusBack = false;
    std::intptr_t result = RunModal(dlg, [&] {
        auto *age = WidgetOf<QLineEdit>(dlg.GetDlgItem(kAge));
        auto *ok = WidgetOf<QPushButton>(dlg.GetDlgItem(IDOK));
        ASSERT_TRUE(age && ok);
        EXPECT_EQ(age->text(), "30"); // loaded by OnInitDialog
        EXPECT_TRUE(ok->isDefault());
        // 200 is outside the range of 0 to 150, so the first OK must fail validation. The text
        // itself is accepted while typing, as the next check shows.
        Retype(age, "200");
        EXPECT_EQ(dlg.GetDlgItemText(kAge), "200");
        // The answer has to be set up before the click, because the message box comes up while the
        // click is being handled.
        prompts->ExpectMessageBox("between 0 and 150", IDOK);
        QTest::mouseClick(ok, Qt::LeftButton);
        stillOpen = dlg.IsModalLoopRunning();
        // Focus was last on the button that was clicked, so finding it on the age field shows that
        // the failed validation moved it back.
        focusBack = CWnd::GetFocus() == dlg.GetDlgItem(kAge);
        Retype(age, "42");
        Retype(WidgetOf<QLineEdit>(dlg.GetDlgItem(kName)), QString::fromUtf8("Zo\u00eb"));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusBack);
    // The member holds the second value. The refused 200 neither closed the dialog nor stayed
    // behind in the result.
    EXPECT_EQ(dlg.age, 42);
    EXPECT_EQ(dlg.name, "Zo\xeb"); // stored as Windows-1252
}

TEST_F(DialogTest, EditStylesShapeWhatAPersonTypes) {
    constexpr UINT kStyled = 7205, kDigits = 1011, kUpper = 1012, kSecret = 1013;
    UiDlgTemplate t;
    t.id = kStyled, t.caption = "Styles", t.cx = 120, t.cy = 60;
    // Each Add returns the template, so the controls chain. The one difference that matters
    // between the three edits is the style flag, which the Qt widget has to honour by itself.
    t.Add(UiControlKind::Edit, kDigits, "", 5, 5, 50, 12, ES_NUMBER)
        .Add(UiControlKind::Edit, kUpper, "", 5, 20, 50, 12, ES_UPPERCASE)
        .Add(UiControlKind::Edit, kSecret, "", 5, 35, 50, 12, ES_PASSWORD);
    UiDialogTemplates::Instance().Register(t);
    CDialog dlg(kStyled);
    RunModal(dlg, [&] {
        auto *digits = WidgetOf<QLineEdit>(dlg.GetDlgItem(kDigits));
        auto *upper = WidgetOf<QLineEdit>(dlg.GetDlgItem(kUpper));
        ASSERT_TRUE(digits && upper);
        // The letter is dropped and the digit after it is still taken, so one refused key does not
        // end the input.
        QTest::keyClicks(digits, "1a2");
        EXPECT_EQ(dlg.GetDlgItemText(kDigits), "12");
        QTest::keyClicks(upper, "smith");
        EXPECT_EQ(dlg.GetDlgItemText(kUpper), "SMITH");
        // The widget is checked as well as the control, since upper case kept only in the control
        // would leave the person looking at "smith".
        EXPECT_EQ(upper->text(), "SMITH");
        EXPECT_EQ(WidgetOf<QLineEdit>(dlg.GetDlgItem(kSecret))->echoMode(), QLineEdit::Password);
        dlg.EndDialog(IDCANCEL);
    });
}

TEST_F(DialogTest, EnterAndEscapeAreTheDialogKeys) {
    AgeDialog::Register();
    struct Case {
        Qt::Key key;
        std::intptr_t result;
    };
    // Each key gets a new dialog, so the name starts as "Ann" again and the second case cannot see
    // what the first one typed.
    for (Case c : {Case{Qt::Key_Escape, IDCANCEL}, Case{Qt::Key_Return, IDOK}}) {
        AgeDialog dlg;
        std::intptr_t result = RunModal(dlg, [&] {
            auto *name = WidgetOf<QLineEdit>(dlg.GetDlgItem(kName));
            Retype(name, "Eve");
            // The key goes to the edit field and not to the window, as it would for a person
            // typing. It has to travel from there to the dialog's default handling.
            QTest::keyClick(name, c.key);
        });
        EXPECT_EQ(result, c.result) << c.key;
        // "Eve" was typed in both cases. Return runs the data exchange and keeps it; Escape closes
        // without the exchange, so the member still says "Ann".
        EXPECT_EQ(dlg.name, c.result == IDOK ? "Eve" : "Ann");
    }
}

// The hot-key field takes each combination a person presses, Alt ones included (the
// button's mnemonic does not run); Backspace clears it; Escape stays the dialog's.
TEST_F(DialogTest, HotKeyFieldTakesCombinationsAsPressed) {
    constexpr UINT kHotDlg = 7206, kHot = 1021, kAssign = 1022;
    UiDlgTemplate t;
    t.id = kHotDlg, t.caption = "Keys", t.cx = 120, t.cy = 50;
    t.Add(UiControlKind::HotKey, kHot, "", 5, 5, 80, 12, WS_TABSTOP)
        .Add(UiControlKind::PushButton, kAssign, "&Assign", 5, 25, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(t);
    CDialog dlg(kHotDlg);
    int assigned = 0, changes = 0;
    // Alt+A is also the mnemonic of "&Assign". A count above zero would mean the button had taken
    // the key from the field.
    dlg.MapCommand(kAssign, [&] { ++assigned; });
    dlg.MapNotify(kHot, EN_CHANGE, [&] { ++changes; });
    const std::intptr_t result = RunModal(dlg, [&] {
        auto *hot = static_cast<CHotKeyCtrl *>(dlg.GetDlgItem(kHot));
        // The rule concerns keys pressed with no modifier: they are refused as they are and get
        // Alt instead. K alone therefore becomes Alt+K below, while Ctrl+; keeps its own modifier.
        hot->SetRules(HKCOMB_NONE, HOTKEYF_ALT);
        auto *field = WidgetOf<QLineEdit>(hot);
        ASSERT_TRUE(field);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::AltModifier);
        EXPECT_EQ(hot->GetHotKeyName(), "Alt+A");
        EXPECT_EQ(field->text(), "Alt+A");
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(field->text(), "Ctrl+Alt+C");
        QTest::keyClick(field, Qt::Key_K);
        EXPECT_EQ(field->text(), "Alt+K");
        QTest::keyClick(field, Qt::Key_Semicolon, Qt::ControlModifier);
        EXPECT_EQ(field->text(), "Ctrl+;");
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), "");
        // Zero is the value for no hot key, so Backspace clears the stored combination and not
        // just the text shown.
        EXPECT_EQ(hot->GetHotKey(), 0u);
        // Escape alone is not turned into Alt+Escape by the rule that changed K; it closes the
        // dialog, which is why the result is IDCANCEL.
        QTest::keyClick(field, Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(assigned, 0);
    // One change each for Alt+A, Ctrl+Alt+C, Alt+K, Ctrl+; and Backspace. Escape adds none.
    EXPECT_EQ(changes, 5);
}

// --- Controls ---

constexpr UINT kCtlDlg = 7210, kCheck = 1101, kRadio1 = 1102, kRadio2 = 1103, kCombo = 1104, kList = 1105,
               kSpin = 1106, kBuddy = 1107, kProgress = 1108;

// Fills its controls as the dialog opens and counts selection notices, so the test can tell one
// notice per choice from none or several.
class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(kCtlDlg) {
        MapNotify(kList, LBN_SELCHANGE, [this] { ++listChanges; });
        MapNotify(kCombo, CBN_SELCHANGE, [this] { ++comboChanges; });
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        auto *combo = DynamicDowncast<CComboBox>(GetDlgItem(kCombo));
        auto *list = DynamicDowncast<CListBox>(GetDlgItem(kList));
        // Both lists get the same strings in the same order, so index 1 is "Journal" and index 2
        // "Thesis" in either.
        for (const char *s : {"Book", "Journal", "Thesis"}) {
            combo->AddString(s);
            list->AddString(s);
        }
        auto *spin = DynamicDowncast<CSpinButtonCtrl>(GetDlgItem(kSpin));
        // Range and buddy come before the position, so that 5 falls inside the range and has a
        // field to appear in. The test later reads "5" from the buddy.
        spin->SetRange(0, 10);
        spin->SetBuddy(GetDlgItem(kBuddy));
        spin->SetPos(5);
        DynamicDowncast<CProgressCtrl>(GetDlgItem(kProgress))->SetPos(40);
        return TRUE;
    }
    int listChanges = 0, comboChanges = 0;
};

TEST_F(DialogTest, ControlsTakeAPersonsInputThroughTheLayer) {
    UiDlgTemplate t;
    t.id = kCtlDlg;
    t.caption = "Controls";
    t.cx = 200, t.cy = 160;
    // WS_GROUP on the first radio button opens the group and the second, without it, joins.
    // UDS_SETBUDDYINT is what makes the spin control write its position into the edit beside it.
    t.Add(UiControlKind::CheckBox, kCheck, "&Abstracts", 5, 5, 80, 10)
        .Add(UiControlKind::RadioButton, kRadio1, "&Short", 5, 20, 60, 10, WS_GROUP)
        .Add(UiControlKind::RadioButton, kRadio2, "&Long", 70, 20, 60, 10)
        .Add(UiControlKind::ComboBox, kCombo, "", 5, 35, 80, 60, CBS_DROPDOWNLIST)
        .Add(UiControlKind::ListBox, kList, "", 5, 55, 80, 40)
        .Add(UiControlKind::Edit, kBuddy, "", 100, 55, 30, 12)
        .Add(UiControlKind::Spin, kSpin, "", 130, 55, 10, 12, UDS_SETBUDDYINT)
        .Add(UiControlKind::Progress, kProgress, "", 100, 75, 80, 8)
        .Add(UiControlKind::DefPushButton, IDOK, "OK", 5, 140, 40, 14);
    UiDialogTemplates::Instance().Register(t);
    ControlsDialog dlg;
    RunModal(dlg, [&] {
        auto *check = WidgetOf<QCheckBox>(dlg.GetDlgItem(kCheck));
        auto *r1 = WidgetOf<QRadioButton>(dlg.GetDlgItem(kRadio1));
        auto *r2 = WidgetOf<QRadioButton>(dlg.GetDlgItem(kRadio2));
        auto *combo = WidgetOf<QComboBox>(dlg.GetDlgItem(kCombo));
        auto *list = WidgetOf<QListWidget>(dlg.GetDlgItem(kList));
        auto *buddy = WidgetOf<QLineEdit>(dlg.GetDlgItem(kBuddy));
        auto *progress = WidgetOf<QProgressBar>(dlg.GetDlgItem(kProgress));
        QWidget *spin = WidgetOf<QWidget>(dlg.GetDlgItem(kSpin));
        ASSERT_TRUE(check && r1 && r2 && combo && list && buddy && progress && spin);

        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_EQ(dlg.IsDlgButtonChecked(kCheck), BST_CHECKED);
        EXPECT_TRUE(check->isChecked());

        // Radio buttons take clicks on their mark and label, at the left.
        QTest::mouseClick(r1, Qt::LeftButton, {}, QPoint(6, r1->height() / 2));
        // The query takes the first and last id of the group, so ids of radio buttons that belong
        // together must stay consecutive.
        EXPECT_EQ(dlg.GetCheckedRadioButton(kRadio1, kRadio2), kRadio1);
        QTest::mouseClick(r2, Qt::LeftButton, {}, QPoint(6, r2->height() / 2));
        EXPECT_EQ(dlg.GetCheckedRadioButton(kRadio1, kRadio2), kRadio2);
        EXPECT_FALSE(r1->isChecked()); // the layer's group, not Qt's, decides
        EXPECT_TRUE(r2->isChecked());

        ASSERT_EQ(combo->count(), 3);
        // Qt sends `activated` only for a person's choice, unlike currentIndexChanged, so emitting
        // it stands for the pick without opening the list. The layer has to take the index from
        // the signal.
        emit combo->activated(2); // a person's choice from the drop-down list
        EXPECT_EQ(DynamicDowncast<CComboBox>(dlg.GetDlgItem(kCombo))->GetCurSel(), 2);
        EXPECT_EQ(dlg.comboChanges, 1);

        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the list widget, whose frame would shift it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        EXPECT_EQ(DynamicDowncast<CListBox>(dlg.GetDlgItem(kList))->GetCurSel(), 1);
        EXPECT_EQ(dlg.listChanges, 1);
        // An arrow key chooses the row it lands on; a click below the rows keeps the choice
        // and its highlight.
        list->setFocus();
        // From row 1 the arrow lands on row 2. The count going from 1 to 2 shows a single notice
        // for the key.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(DynamicDowncast<CListBox>(dlg.GetDlgItem(kList))->GetCurSel(), 2);
        EXPECT_EQ(dlg.listChanges, 2);
        // Two pixels above the bottom edge lies under the three short rows, where there is no
        // item. Qt alone could drop the highlight here, so the widget's selection is checked as
        // well as the control's.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 2));
        EXPECT_EQ(DynamicDowncast<CListBox>(dlg.GetDlgItem(kList))->GetCurSel(), 2);
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->row(list->selectedItems().front()), 2);

        EXPECT_EQ(buddy->text(), "5");
        QList<QToolButton *> arrows = spin->findChildren<QToolButton *>();
        ASSERT_EQ(arrows.size(), 2);
        // The first of the two buttons is the one that counts up: the position goes from 5 to 6,
        // and the buddy follows.
        QTest::mouseClick(arrows[0], Qt::LeftButton);
        EXPECT_EQ(DynamicDowncast<CSpinButtonCtrl>(dlg.GetDlgItem(kSpin))->GetPos(), 6);
        EXPECT_EQ(buddy->text(), "6");

        EXPECT_EQ(progress->value(), 40);
        // The change is made on the control, not the widget, to show that state also flows from
        // the layer to the screen.
        dlg.GetDlgItem(kCheck)->EnableWindow(FALSE);
        EXPECT_FALSE(check->isEnabled());
        dlg.EndDialog(IDOK);
    });
}

// --- Property sheets ---

// Registers a 200 x 100 page template holding one control, 100 wide and `cy` high at (10, 10).
void RegisterOneControlPage(UINT id, const char *caption, UiControlKind kind, UINT ctrl, const char *text,
                            int cy) {
    UiDlgTemplate page;
    page.id = id, page.caption = caption, page.cx = 200, page.cy = 100;
    // Position, width and height are in dialog units, so the size on screen follows the dialog
    // font.
    page.Add(kind, ctrl, text, 10, 10, 100, cy);
    UiDialogTemplates::Instance().Register(page);
}

// This kUpper has nothing to do with the constant of the same name inside the edit styles test,
// which is local to that test and has another value.
constexpr UINT kPage1 = 7220, kPage2 = 7221, kTitle = 1201, kUpper = 1202;

// Typing in the edit raises EN_CHANGE, which marks the page modified, and that is what enables the
// sheet's Apply button.
class TitlePage : public CPropertyPage {
public:
    TitlePage() : CPropertyPage(kPage1) {
        MapNotify(kTitle, EN_CHANGE, [this] { SetModified(); });
    }
    BOOL OnApply() override {
        ++applies;
        // The base call stays after the count, so the page still does its normal apply work and
        // the test only watches.
        return CPropertyPage::OnApply();
    }
    std::string title = "Notes";
    int applies = 0;

protected:
    void DoDataExchange(CDataExchange *pDX) override { DDX_Text(pDX, kTitle, title); }
};

// Unlike TitlePage, it maps no notice to SetModified, so this class does not mark itself changed
// when the box is clicked.
class CasePage : public CPropertyPage {
public:
    CasePage() : CPropertyPage(kPage2) {}
    int upper = 0;

protected:
    void DoDataExchange(CDataExchange *pDX) override { DDX_Check(pDX, kUpper, upper); }
};

TEST_F(DialogTest, PropertySheetSwitchesPagesByTabAndAppliesChanges) {
    RegisterOneControlPage(kPage1, "Title", UiControlKind::Edit, kTitle, "", 12);
    RegisterOneControlPage(kPage2, "Case", UiControlKind::CheckBox, kUpper, "&Upper case", 10);
    // The sheet is given pointers to both pages. Declared before it, they are destroyed after it,
    // so the sheet does not outlive them.
    TitlePage title;
    CasePage casePage;
    CPropertySheet sheet("Options");
    sheet.AddPage(&title);
    sheet.AddPage(&casePage);
    std::intptr_t result = RunModal(sheet, [&] {
        auto *tabs = WidgetOf<QTabBar>(sheet.GetTabControl());
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "Title");
        QWidget *page1 = WidgetOf<QWidget>(&title);
        ASSERT_NE(page1, nullptr);
        EXPECT_TRUE(page1->isVisible());

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // The page is hidden on leaving, and its widget must live on: `page1` is still used here,
        // and the page is shown again after the next tab click.
        EXPECT_FALSE(page1->isVisible());
        QTest::mouseClick(WidgetOf<QCheckBox>(casePage.GetDlgItem(kUpper)), Qt::LeftButton);

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        auto *apply = WidgetOf<QPushButton>(sheet.FindDescendant(ID_APPLY_NOW));
        auto *ok = WidgetOf<QPushButton>(sheet.FindDescendant(IDOK));
        ASSERT_TRUE(apply && ok);
        // The button is compared with the sheet's own answer and not with a fixed value. The two
        // flags are printed on failure to tell which page had been marked changed.
        EXPECT_EQ(apply->isEnabled(), sheet.IsApplyEnabled()) << title.IsChanged() << casePage.IsChanged();
        Retype(WidgetOf<QLineEdit>(title.GetDlgItem(kTitle)), "Memo");
        EXPECT_TRUE(apply->isEnabled());
        QTest::mouseClick(apply, Qt::LeftButton);
        // A single click must apply the page once, carry "Memo" into its member and turn the
        // button off again.
        EXPECT_EQ(title.applies, 1);
        EXPECT_EQ(title.title, "Memo");
        EXPECT_FALSE(apply->isEnabled());
        // Every visible button lies inside the sheet.
        QWidget *window = WidgetOf<QWidget>(&sheet);
        // The casts give the list a single element type, which a braced list in a range-for needs.
        for (UINT id : {UINT(IDOK), UINT(IDCANCEL), ID_APPLY_NOW})
            EXPECT_TRUE(window->rect().contains(WidgetOf<QWidget>(sheet.FindDescendant(id))->geometry()))
                << id;
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    // The box was ticked on a page that was no longer showing when OK was clicked, so its data
    // must have been fetched although it was not the active page.
    EXPECT_EQ(casePage.upper, 1);
}

} // namespace

namespace {

constexpr UINT kWiz1 = 7230, kWiz2 = 7231, kWizName = 1301;

// Lets the wizard go on only when a name has been typed, and offers Next alone, as there is no
// earlier page.
class NamePage : public CPropertyPage {
public:
    NamePage() : CPropertyPage(kWiz1) {}
    // The buttons are set each time the page becomes active, since the other page sets different
    // ones and coming back must undo that.
    BOOL OnSetActive() override {
        GetSheet()->SetWizardButtons(PSWIZB_NEXT);
        return TRUE;
    }
    // Returns 0 to move on and -1 to stay. UpdateData has to come first because it copies the
    // field into `name`; testing `name` before it would judge the old value.
    std::intptr_t OnWizardNext() override { return UpdateData(TRUE) && !name.empty() ? 0 : -1; }
    std::string name;

protected:
    void DoDataExchange(CDataExchange *pDX) override { DDX_Text(pDX, kWizName, name); }
};

class DonePage : public CPropertyPage {
public:
    DonePage() : CPropertyPage(kWiz2) {}
    BOOL OnSetActive() override {
        // As the last page it offers Back and Finish but not Next, so Finish takes the place of
        // Next on screen.
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        return TRUE;
    }
};

TEST_F(DialogTest, WizardMovesByBackNextAndFinishWithoutTabs) {
    RegisterOneControlPage(kWiz1, "Name", UiControlKind::Edit, kWizName, "", 12);
    RegisterOneControlPage(kWiz2, "Done", UiControlKind::Static, 0xFFFF, "Press Finish.", 10);
    NamePage name;
    DonePage done;
    CPropertySheet wizard("New library");
    wizard.AddPage(&name);
    wizard.AddPage(&done);
    // The mode is set before the sheet runs, so it comes up with its tab bar hidden and the wizard
    // buttons in place.
    wizard.SetWizardMode();
    std::intptr_t result = RunModal(wizard, [&] {
        // Looks the button up by id at each use, so no widget pointer is carried across a page
        // change.
        auto button = [&](UINT id) { return WidgetOf<QPushButton>(wizard.FindDescendant(id)); };
        ASSERT_TRUE(button(ID_WIZBACK) && button(ID_WIZNEXT) && button(ID_WIZFINISH));
        EXPECT_FALSE(WidgetOf<QTabBar>(wizard.GetTabControl())->isVisible());
        EXPECT_FALSE(button(ID_WIZBACK)->isEnabled());
        EXPECT_FALSE(button(ID_WIZFINISH)->isVisible());
        QTest::mouseClick(button(ID_WIZNEXT), Qt::LeftButton); // refused: no name yet
        // An empty field makes OnWizardNext return -1, so the wizard is still on the first page,
        // index 0.
        EXPECT_EQ(wizard.GetActiveIndex(), 0);
        Retype(WidgetOf<QLineEdit>(name.GetDlgItem(kWizName)), "Thesis");
        QTest::mouseClick(button(ID_WIZNEXT), Qt::LeftButton);
        EXPECT_EQ(wizard.GetActiveIndex(), 1);
        EXPECT_TRUE(button(ID_WIZBACK)->isEnabled());
        EXPECT_TRUE(button(ID_WIZFINISH)->isVisible());
        EXPECT_FALSE(button(ID_WIZNEXT)->isVisible());
        QTest::mouseClick(button(ID_WIZFINISH), Qt::LeftButton);
    });
    // A finished wizard ends with the Finish button's id and not IDOK, so a caller that tests for
    // IDOK would take it for cancelled.
    EXPECT_EQ(result, ID_WIZFINISH);
    // The name was fetched when Next left the first page, and it must survive finishing from the
    // second one.
    EXPECT_EQ(name.name, "Thesis");
}

} // namespace
