// Controls: edits, buttons and radio groups, lists, combo boxes and the common
// controls, with the notifications a person's input sends to the parent.
#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_dataobject.h"
#include "ui_ddx.h"
#include "ui_dialog.h"
#include "ui_hotkey.h"
#include "ui_input.h"
#include "ui_listctrls.h"
#include "ui_test_support.h"

namespace {

// Records the notifications that reach it, in order. Only the ids 1 to 9 with the codes listed
// here are mapped, so a control with another id or a new code goes unseen until it is added.
class Parent : public CWnd {
public:
    Parent() {
        for (int code :
             {EN_CHANGE, EN_MAXTEXT, BN_CLICKED, LBN_SELCHANGE, LBN_DBLCLK, CBN_EDITCHANGE, LVN_ITEMCHANGED,
              TVN_SELCHANGED, TCN_SELCHANGE, UDN_DELTAPOS, DTN_DATETIMECHANGE, NM_DBLCLK})
            for (UINT id = 1; id <= 9; ++id)
                MapNotify(id, code, [this, id, code] { events.push_back({id, code}); });
    }
    std::vector<std::pair<UINT, int>> events;
    // Counts by code alone, so the figure adds up all the controls in a test and does not tell
    // which one sent it.
    int Count(int code) const {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](auto &e) { return e.second == code; }));
    }
};

// Gives each test a visible parent window with an empty event list. Controls are locals of the
// test body and are therefore gone before TearDown destroys the parent.
class ControlsTest : public UiTest {
protected:
    void SetUp() override {
        // The base class comes first here and last in TearDown, so the parent window lives
        // entirely within its set-up.
        UiTest::SetUp();
        parent.CreateEx(0, "Parent", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 300, 300}, nullptr, 0);
    }
    void TearDown() override {
        parent.DestroyWindow();
        UiTest::TearDown();
    }
    Parent parent;
};

TEST_F(ControlsTest, EditNotifiesChangesAndKeepsItsLimitAndStyles) {
    CEdit single, multi, upper, number;
    single.Create(WS_CHILD | WS_VISIBLE, CRect{}, &parent, 1);
    multi.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect{}, &parent, 2);
    upper.Create(WS_CHILD | WS_VISIBLE | ES_UPPERCASE, CRect{}, &parent, 3);
    number.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, CRect{}, &parent, 4);

    // Setting the text of a single-line edit notifies as typing does; a multi-line one does not.
    single.SetWindowText("abc");
    multi.SetWindowText("abc");
    // Comparing the whole list also shows that creating the four edits sent nothing.
    EXPECT_EQ(parent.events, (std::vector<std::pair<UINT, int>>{{1, EN_CHANGE}}));

    single.LimitText(4);
    single.SetFocus();
    single.SetSel(3, 3);
    // "abc" has room for one more under the limit of 4: the "d" goes in and the "e" is refused,
    // which accounts for one EN_MAXTEXT and one beep.
    UiInput::TypeText("de");
    EXPECT_EQ(single.GetWindowText(), "abcd");
    EXPECT_EQ(parent.Count(EN_MAXTEXT), 1);
    EXPECT_EQ(UiContext::Get().Headless()->Beeps().size(), 1u);

    upper.SetFocus();
    // The digit passes through unchanged; only letters are affected by the style.
    UiInput::TypeText("mix3d");
    EXPECT_EQ(upper.GetWindowText(), "MIX3D");
    number.SetFocus();
    UiInput::TypeText("1a2");
    EXPECT_EQ(number.GetWindowText(), "12");

    // Cutting 0 to 2 from "abcd" leaves "cd" with "ab" on the clipboard. Pasting at the end gives
    // "cdab", and the single undo takes back the paste but not the cut.
    single.SetSel(0, 2);
    single.Cut();
    EXPECT_EQ(single.GetWindowText(), "cd");
    EXPECT_EQ(UiContext::Get().Clipboard().GetText(), "ab");
    single.SetSel(2, 2);
    single.Paste();
    EXPECT_EQ(single.GetWindowText(), "cdab");
    EXPECT_TRUE(single.Undo());
    EXPECT_EQ(single.GetWindowText(), "cd");
    single.SetReadOnly();
    // Everything is selected so that a Delete that got through would empty the text and be
    // noticed.
    single.SetSel(0, -1);
    UiInput::PressKey(VK_DELETE, 0, &single);
    EXPECT_EQ(single.GetWindowText(), "cd");
}

TEST_F(ControlsTest, RadioGroupsCheckOneButtonAndClicksNeedAnEnabledVisibleButton) {
    CButton r1, r2, r3, other, check;
    // A group runs from one WS_GROUP button up to the next: A, B and C form one and D starts
    // another. The check box is outside both.
    r1.Create("A", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect{}, &parent, 1);
    r2.Create("B", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect{}, &parent, 2);
    r3.Create("C", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect{}, &parent, 3);
    other.Create("D", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect{}, &parent, 4);
    check.Create("E", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect{}, &parent, 5);
    other.SetCheck(BST_CHECKED);
    EXPECT_TRUE(r2.Click());
    EXPECT_TRUE(r3.Click());
    // r2 was checked a moment ago, so a sum of 0 proves that clicking r3 cleared it.
    EXPECT_EQ(r1.GetCheck() + r2.GetCheck(), 0);
    EXPECT_EQ(r3.GetCheck(), BST_CHECKED);
    EXPECT_EQ(other.GetCheck(), BST_CHECKED); // another group
    EXPECT_EQ(RadioGroupOf(&r2).size(), 3u);
    check.Click();
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    check.EnableWindow(FALSE);
    EXPECT_FALSE(check.Click());
    check.EnableWindow(TRUE);
    check.ShowWindow(SW_HIDE);
    EXPECT_FALSE(check.Click());
    // Clicks on r2, r3 and the enabled check box make three. SetCheck and the two refused clicks
    // add nothing.
    EXPECT_EQ(parent.Count(BN_CLICKED), 3);
}

TEST_F(ControlsTest, ListBoxAndComboBoxKeepItemsSortedAndNotifyChoices) {
    CListBox list, multi;
    list.Create(WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_NOTIFY, CRect{}, &parent, 1);
    multi.Create(WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL | LBS_NOTIFY, CRect{}, &parent, 2);
    for (const char *s : {"pear", "Apple", "fig"})
        list.AddString(s);
    EXPECT_EQ(list.GetText(0), "Apple");
    EXPECT_EQ(list.GetText(2), "pear");
    // Sorted, the items are Apple, fig, pear. FindString matches the start of an item without
    // regard to case, so "FI" finds index 1, while the exact search below needs the whole text.
    EXPECT_EQ(list.FindString(-1, "FI"), 1);
    EXPECT_EQ(list.FindStringExact(-1, "fi"), LB_ERR);
    list.SetItemData(1, 77);
    list.SetCurSel(1); // programmatic: no notification
    EXPECT_EQ(parent.Count(LBN_SELCHANGE), 0);
    // Double-clicking a row that is not selected first selects it, hence one LBN_SELCHANGE along
    // with the LBN_DBLCLK.
    list.UserDoubleClick(2);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(parent.Count(LBN_SELCHANGE), 1);
    EXPECT_EQ(parent.Count(LBN_DBLCLK), 1);
    EXPECT_EQ(list.GetItemData(1), 77u);
    for (const char *s : {"a", "b", "c"})
        multi.AddString(s);
    // In a multiple-selection list each pick toggles its row: 0 on, 2 on, 0 off, which leaves only
    // 2.
    multi.UserSelect(0);
    multi.UserSelect(2);
    multi.UserSelect(0);
    EXPECT_EQ(multi.GetSelItems(), (std::vector<int>{2}));

    CComboBox drop, dropList;
    drop.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect{}, &parent, 3);
    dropList.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect{}, &parent, 4);
    drop.AddString("Book");
    drop.AddString("Journal");
    drop.UserSelect(1);
    EXPECT_EQ(drop.GetWindowText(), "Journal");
    // "Jour" is the beginning of "Journal", yet typing drops the selection; the text is not
    // completed to the item.
    drop.UserType("Jour");
    EXPECT_EQ(drop.GetCurSel(), CB_ERR);
    EXPECT_EQ(drop.GetWindowText(), "Jour");
    dropList.AddString("x");
    dropList.UserType("typed"); // a drop-down list has no edit part
    EXPECT_EQ(dropList.GetWindowText(), "");
    // The items are now Atlas, Book, Journal. Deleting index 0 moves the selected Journal from 2
    // to 1, and the selection has to follow it.
    drop.InsertString(0, "Atlas");
    drop.SetCurSel(2);
    drop.DeleteString(0);
    EXPECT_EQ(drop.GetCurSel(), 1);
    // Only the typing in drop counts; the attempt on the drop-down list sent nothing.
    EXPECT_EQ(parent.Count(CBN_EDITCHANGE), 1);
}

TEST_F(ControlsTest, ListViewTreeAndTabsKeepTheirItemsAndSelection) {
    CListCtrl lv;
    lv.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect{}, &parent, 1);
    lv.InsertColumn(0, "Name");
    lv.InsertColumn(1, "Year");
    // Row data runs downwards, 10, 9, 8, so that sorting by it reverses the rows and cannot pass
    // by accident.
    for (int i = 0; i < 3; ++i) {
        int row = lv.InsertItem(i, "n" + std::to_string(i));
        lv.SetItemText(row, 1, std::to_string(2000 - i));
        lv.SetItemData(row, static_cast<std::uintptr_t>(10 - i));
    }
    lv.UserSelect(0);
    // The second argument adds the row to the selection instead of replacing it.
    lv.UserSelect(2, true);
    EXPECT_EQ(lv.GetSelectedCount(), 2u);
    EXPECT_EQ(lv.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(lv.GetNextItem(0, LVNI_SELECTED), 2);
    // The comparison receives the rows' item data, not their indexes. The smallest, 8, belongs to
    // the third row, so its year 1998 comes to the top.
    lv.SortItems([](std::uintptr_t a, std::uintptr_t b, std::uintptr_t) { return a < b ? -1 : a > b; }, 0);
    EXPECT_EQ(lv.GetItemText(0, 1), "1998");
    lv.UserDoubleClick(1);
    // One for each of the two selections and one for the double-click, which selects its row too.
    // Inserting and sorting rows add none.
    EXPECT_EQ(parent.Count(LVN_ITEMCHANGED), 3);
    EXPECT_EQ(parent.Count(NM_DBLCLK), 1);

    CTreeCtrl tree;
    tree.Create(WS_CHILD | WS_VISIBLE, CRect{}, &parent, 2);
    HTREEITEM root = tree.InsertItem("Authors");
    HTREEITEM b = tree.InsertItem("Brown", root, TVI_SORT);
    HTREEITEM a = tree.InsertItem("Adams", root, TVI_SORT);
    tree.InsertItem("Child", b);
    // Brown was inserted first, so finding Adams as the first child shows that TVI_SORT placed it.
    EXPECT_EQ(tree.GetChildItem(root), a);
    EXPECT_EQ(tree.GetNextSiblingItem(a), b);
    // Selecting from the program does notify here, unlike SetCurSel on the list box, and it opens
    // the parent so that the item can be seen.
    EXPECT_TRUE(tree.SelectItem(tree.GetChildItem(b)));
    EXPECT_TRUE(tree.IsExpanded(b)); // a selected item is shown
    EXPECT_EQ(parent.Count(TVN_SELCHANGED), 1);
    // Deleting Brown takes its child along. The child was the selected item, so the selection
    // becomes 0, and Authors and Adams remain.
    EXPECT_TRUE(tree.DeleteItem(b));
    EXPECT_EQ(tree.GetSelectedItem(), 0u);
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(tree.InsertItem("x", b), 0u); // a deleted parent

    CTabCtrl tabs;
    tabs.Create(WS_CHILD | WS_VISIBLE, CRect{}, &parent, 3);
    tabs.InsertItem(0, "Imported");
    tabs.InsertItem(1, "Retrieved");
    tabs.UserSelect(1);
    tabs.UserSelect(1); // already selected: no notification
    EXPECT_EQ(parent.Count(TCN_SELCHANGE), 1);
    // The selected tab moves from index 1 to 0 when the one before it goes; the selection stays on
    // "Retrieved".
    tabs.DeleteItem(0);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(tabs.GetItemText(0), "Retrieved");
}

TEST_F(ControlsTest, ProgressStepsWrapAndSpinUpdatesItsBuddy) {
    CProgressCtrl bar;
    bar.Create(WS_CHILD | WS_VISIBLE, CRect{}, &parent, 1);
    bar.SetRange(0, 4);
    bar.SetStep(1);
    std::vector<int> previous;
    for (int i = 0; i < 5; ++i)
        previous.push_back(bar.StepIt());
    EXPECT_EQ(previous, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(bar.GetPos(), 1); // past the end the bar starts again
    bar.SetRange(0, 3);
    bar.SetPos(0);
    bar.SetStep(2);
    bar.StepIt();
    // The first step went from 0 to 2, and the second reports that 2 although it then runs past
    // the end at 3.
    EXPECT_EQ(bar.StepIt(), 2);

    CEdit buddy;
    buddy.Create(WS_CHILD | WS_VISIBLE, CRect{}, &parent, 2);
    CSpinButtonCtrl spin;
    spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, CRect{}, &parent, 3);
    spin.SetBuddy(&buddy);
    spin.SetRange(1, 3);
    // 9 is outside 1 to 3 and is held at 3, and the buddy shows the corrected value. Setting it
    // from the program sends no UDN_DELTAPOS; only the step below does.
    spin.SetPos(9);
    EXPECT_EQ(spin.GetPos(), 3);
    EXPECT_EQ(buddy.GetWindowText(), "3");
    spin.UserStep(-1);
    EXPECT_EQ(buddy.GetWindowText(), "2");
    EXPECT_EQ(parent.Count(UDN_DELTAPOS), 1);
}

TEST_F(ControlsTest, DatePickerRefusesImpossibleDatesAndNoneWithoutTheStyle) {
    CDateTimeCtrl plain, none;
    plain.Create(WS_CHILD | WS_VISIBLE, CRect{}, &parent, 1);
    none.Create(WS_CHILD | WS_VISIBLE | DTS_SHOWNONE, CRect{}, &parent, 2);
    // 2024 is a leap year and 2023 is not, so the same day and month is valid in one and
    // impossible in the other.
    UiDateTime leap{2024, 2, 29};
    UiDateTime bad{2023, 2, 29};
    EXPECT_TRUE(plain.SetTime(&leap));
    EXPECT_FALSE(plain.SetTime(&bad));
    // A null pointer means "no date", which only a control with DTS_SHOWNONE can hold.
    EXPECT_FALSE(plain.SetTime(nullptr));
    UiDateTime got;
    EXPECT_EQ(plain.GetTime(got), GDT_VALID);
    // The two refused calls must leave the earlier date in place.
    EXPECT_EQ(got, leap);
    none.UserSetTime(nullptr);
    EXPECT_EQ(none.GetTime(got), GDT_NONE);
    plain.UserSetTime(&bad);
    // Clearing the second control is the one change counted; the impossible date entered in the
    // first is refused without a notification.
    EXPECT_EQ(parent.Count(DTN_DATETIMECHANGE), 1);
}

// The hot-key control takes each press as a whole combination: modifiers alone change
// nothing, Backspace or Delete clear it, the rule replaces the modifiers of a plain key;
// every change a person makes notifies, the same press again does not.
TEST_F(ControlsTest, HotKeyTakesCombinationsAsPressed) {
    CHotKeyCtrl hot;
    hot.Create(WS_CHILD | WS_VISIBLE, CRect{}, &parent, 1);
    // The presses below name no target and go to the window with the focus, so this has to come
    // first.
    hot.SetFocus();
    const struct {
        UINT vk, mods;
        const char *shown;
        int changes; // EN_CHANGE so far
    } presses[] = {
        {'C', UI_MOD_CONTROL | UI_MOD_ALT, "Ctrl+Alt+C", 1},
        {'C', UI_MOD_CONTROL | UI_MOD_ALT, "Ctrl+Alt+C", 1},
        {VK_CONTROL, UI_MOD_CONTROL, "Ctrl+Alt+C", 1},
        {VK_F1 + 4, UI_MOD_SHIFT, "Shift+F5", 2},
        {VK_BACK, 0, "", 3},
        {0xBA, UI_MOD_CONTROL | UI_MOD_SHIFT, "Ctrl+Shift+;", 4},
        {VK_DELETE, 0, "", 5},
        {VK_DELETE, UI_MOD_CONTROL, "Ctrl+Delete", 6},
        {'K', 0, "K", 7}, // no rule: a plain key is a combination of its own
    };
    // The rows are one continuous sequence and must keep their order: the first Backspace counts
    // as a change only because Shift+F5 was showing, and the change counts are running totals.
    for (const auto &p : presses) {
        UiInput::PressKey(p.vk, p.mods);
        EXPECT_EQ(hot.GetHotKeyName(), p.shown) << p.shown;
        EXPECT_EQ(hot.GetWindowText(), p.shown);
        EXPECT_EQ(parent.Count(EN_CHANGE), p.changes) << p.shown;
    }
    WORD vk = 0, flags = 0;
    // Plain keys and Shift alone are ruled out, with Alt as the replacement, so Shift+Q is taken
    // as Alt+Q.
    hot.SetRules(HKCOMB_NONE | HKCOMB_S, HOTKEYF_ALT);
    UiInput::PressKey('Q', UI_MOD_SHIFT);
    hot.GetHotKey(vk, flags);
    EXPECT_EQ(vk, 'Q');
    EXPECT_EQ(flags, HOTKEYF_ALT);
    // Both values in one number, the key in the low byte and the flags in the next: Alt is 4 and
    // 'Q' is 0x51, which makes 0x0451.
    EXPECT_EQ(hot.GetHotKey(), (DWORD{HOTKEYF_ALT} << 8) | 'Q');
    UiInput::PressKey('Q', UI_MOD_CONTROL);
    EXPECT_EQ(hot.GetHotKeyName(), "Ctrl+Q"); // a valid combination keeps its modifiers

    // Set by the program: shown, nothing notified; a disabled control takes no press.
    const int before = parent.Count(EN_CHANGE);
    hot.SetHotKey(VK_HOME, HOTKEYF_CONTROL | HOTKEYF_EXT);
    EXPECT_EQ(hot.GetHotKeyName(), "Ctrl+Home");
    hot.GetHotKey(vk, flags);
    // The extended-key flag does not appear in the name but has to come back unchanged.
    EXPECT_EQ(flags, HOTKEYF_CONTROL | HOTKEYF_EXT);
    hot.EnableWindow(FALSE);
    // The press is handed straight to the control, so it is the control's own test for being
    // disabled that refuses it.
    hot.UserPressKey('Z', UI_MOD_ALT);
    EXPECT_EQ(hot.GetHotKeyName(), "Ctrl+Home");
    EXPECT_EQ(parent.Count(EN_CHANGE), before);
    EXPECT_EQ(UiHotKeyName(0x60 + 7, 0), "Num 7");
    EXPECT_EQ(UiHotKeyName(VK_F1 + 23, HOTKEYF_ALT), "Alt+F24");
    // A key without a name is shown by its number in decimal: 0xE5 is 229.
    EXPECT_EQ(UiHotKeyName(0xE5, 0), "#229");
}

// --- Data exchange with the other control kinds, and a bound member control ---

constexpr UINT kChoiceDlg = 210;

// Ties each kind of control to a member through the exchange. The ids in DoDataExchange must match
// those in the template that the test registers.
class ChoiceDialog : public CDialog {
public:
    ChoiceDialog() : CDialog(kChoiceDlg) {}
    int scope = 1, flag = 0, type = -1;
    std::string style;
    CEdit note; // bound to control 9

protected:
    void DoDataExchange(CDataExchange *pDX) override {
        // Only the group's first button is named; the value is the position within the group
        // counted from 0, so scope = 1 stands for the button with id 2.
        DDX_Radio(pDX, 1, scope);
        DDX_Check(pDX, 3, flag);
        DDX_CBIndex(pDX, 4, type);
        DDX_LBString(pDX, 5, style);
        DDX_Control(pDX, 9, note);
    }
    BOOL OnInitDialog() override {
        // The lists are filled before the base class is called, because it runs the first
        // exchange, which can only select entries that are already there.
        auto *combo = static_cast<CComboBox *>(GetDlgItem(4));
        combo->AddString("Book");
        combo->AddString("Journal");
        auto *list = static_cast<CListBox *>(GetDlgItem(5));
        list->AddString("APA");
        list->AddString("Vancouver");
        return CDialog::OnInitDialog();
    }
};

TEST_F(ControlsTest, DataExchangeCoversRadioCheckListsAndBoundControls) {
    UiDlgTemplate t;
    t.id = kChoiceDlg;
    t.caption = "Choices";
    t.cx = 200, t.cy = 120;
    // The WS_GROUP on the check box ends the radio group after id 2; without it the group would
    // not be closed there.
    t.Add(UiControlKind::RadioButton, 1, "In Selected Database", 5, 5, 90, 10, WS_GROUP)
        .Add(UiControlKind::RadioButton, 2, "In All Databases", 5, 17, 90, 10)
        .Add(UiControlKind::CheckBox, 3, "Check", 5, 30, 90, 10, WS_GROUP)
        .Add(UiControlKind::ComboBox, 4, "", 5, 42, 90, 50, CBS_DROPDOWNLIST)
        .Add(UiControlKind::ListBox, 5, "", 100, 5, 90, 50)
        .Add(UiControlKind::Edit, 9, "note", 100, 60, 90, 12)
        .Add(UiControlKind::DefPushButton, IDOK, "OK", 5, 100, 40, 14);
    UiDialogTemplates::Instance().Register(t);

    ChoiceDialog dlg;
    // The script has to be set up before DoModal, which runs it in place of a person. It first
    // checks what the members put into the controls, then changes each control and presses OK.
    prompts->ExpectDialog(kChoiceDlg, [&](CDialog &d) {
        EXPECT_EQ(d.GetCheckedRadioButton(1, 2), 2u); // scope 1 = the second button
        // The bound member is the control itself, not a copy: looking up id 9 returns its address.
        EXPECT_EQ(d.GetDlgItem(9), &static_cast<ChoiceDialog &>(d).note);
        EXPECT_EQ(static_cast<ChoiceDialog &>(d).note.GetWindowText(), "note");
        d.ClickButton(1);
        d.ClickButton(3);
        static_cast<CComboBox *>(d.GetDlgItem(4))->UserSelect(1);
        static_cast<CListBox *>(d.GetDlgItem(5))->UserSelect(1);
        d.TypeInto(9, "kept");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The values have travelled back from the controls: the first radio button is 0, the ticked
    // box 1 and the second combo entry index 1.
    EXPECT_EQ(dlg.scope, 0);
    EXPECT_EQ(dlg.flag, 1);
    EXPECT_EQ(dlg.type, 1);
    EXPECT_EQ(dlg.style, "Vancouver");
    // The bound edit still answers with its text after the dialog has ended.
    EXPECT_EQ(dlg.note.GetWindowText(), "kept");
}

TEST_F(ControlsTest, AMissingTemplateFailsTheDialogAndAModelessDialogStaysUp) {
    CDialog missing(9999);
    EXPECT_EQ(missing.DoModal(), -1);

    UiDlgTemplate t;
    t.id = 211;
    t.caption = "Progress";
    // A modeless dialog is not run by DoModal; with this style it is visible as soon as Create
    // returns.
    t.style |= WS_VISIBLE;
    t.Add(UiControlKind::Progress, 1003, "", 15, 18, 154, 13)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 67, 42, 50, 14);
    UiDialogTemplates::Instance().Register(t);
    CDialog modeless(211);
    // ASSERT stops the test here, since the lines below need an existing dialog.
    ASSERT_TRUE(modeless.Create(211, &parent));
    EXPECT_TRUE(modeless.IsWindowVisible());
    EXPECT_EQ(modeless.GetSafeOwner(), &parent);
    EXPECT_NE(DynamicDowncast<CProgressCtrl>(modeless.GetDlgItem(1003)), nullptr);
    CRect r;
    modeless.GetDlgItem(1003)->GetWindowRect(&r);
    // Template widths are in dialog units, a quarter of the average character width each. With a
    // width of 6 pixels, 154 units come to 231 pixels.
    EXPECT_EQ(r.Width(), 154 * 6 / 4);
    modeless.ClickButton(IDCANCEL); // a modeless dialog hides
    EXPECT_FALSE(modeless.IsWindowVisible());
    // Cancel has only hidden the window, so it has to be destroyed explicitly.
    modeless.DestroyWindow();
}

} // namespace
