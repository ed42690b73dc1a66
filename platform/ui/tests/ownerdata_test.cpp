// The owner-data list view: rows asked for by range as they come into view, selection
// of one row or many by clicks and keys, type-ahead through the owner, and the notices
// the parent gets.
#include "ui_input.h"
#include "ui_ownerdata.h"
#include "ui_test_support.h"

#include <set>

namespace {

// Ten rows to a page: 20 pixels of header and 10 rows of 17.
constexpr int kPageHeight = COwnerDataListCtrl::kHeaderHeight + 10 * COwnerDataListCtrl::kRowHeight;

class RowsList : public COwnerDataListCtrl {
public:
    std::u16string OnGetItemText(int row, int column) override {
        ++cellAsks;
        return u"r" + std::u16string(1, static_cast<char16_t>(u'0' + row % 10)) + u"c" +
               std::u16string(1, static_cast<char16_t>(u'0' + column));
    }
    void OnCacheHint(int first, int last) override { hints.emplace_back(first, last); }
    int OnFindItem(int start, const std::u16string &text) override {
        finds.emplace_back(start, text);
        return findResult;
    }
    std::vector<std::pair<int, int>> hints;
    std::vector<std::pair<int, std::u16string>> finds;
    int cellAsks = 0;
    int findResult = -1;
};

class Parent : public CWnd {
public:
    Parent() {
        MapMessage(WM_NOTIFY, [this](WPARAM, LPARAM l) -> LRESULT {
            const auto *hdr = reinterpret_cast<const NMHDR *>(l);
            const auto *nm = reinterpret_cast<const NMLISTVIEW *>(l);
            const bool plain = hdr->code == NM_DBLCLK; // a bare NMHDR
            notices.push_back({hdr->code, plain ? -1 : nm->iItem, plain ? -1 : nm->iSubItem});
            return 0;
        });
    }
    struct Notice {
        int code, item, column;
        bool operator==(const Notice &o) const {
            return code == o.code && item == o.item && column == o.column;
        }
    };
    std::vector<Notice> notices;
};

class OwnerDataTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        parent.CreateEx(0, "Parent", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 400, 400}, nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect{0, 0, 300, kPageHeight}, &parent, 5);
        list.InsertColumn(0, "Author");
        list.InsertColumn(1, "Year", LVCFMT_RIGHT, 40);
        list.SetItemCountEx(1000);
        // The page a screen reports, so that the cases read the same drawn or not.
        list.ViewScrolled(0, 10);
        list.SetFocus();
    }
    void TearDown() override {
        list.DestroyWindow();
        parent.DestroyWindow();
        UiTest::TearDown();
    }
    std::set<int> Selection() const {
        std::set<int> rows;
        for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = list.GetNextItem(row, LVNI_SELECTED))
            rows.insert(row);
        return rows;
    }
    Parent parent;
    RowsList list;
};

TEST_F(OwnerDataTest, RowsAreAskedForByPageAsTheyComeIntoView) {
    EXPECT_EQ(list.GetCountPerPage(), 10);
    // Drawing the first page: one hint, then only the cells.
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 2; ++column)
            list.ViewCellText(row, column);
    EXPECT_EQ(list.hints, (std::vector<std::pair<int, int>>{{0, 9}}));
    EXPECT_EQ(list.cellAsks, 20);
    EXPECT_EQ(list.ViewCellText(3, 1), u"r3c1");

    // Scrolling one row down shows row 10: the page from it.
    list.EnsureVisible(10);
    EXPECT_EQ(list.GetTopIndex(), 1);
    // A jump far down (the scroll thumb dragged), then a step back up from it.
    list.ViewCellText(500, 0);
    list.ViewCellText(499, 0);
    // The last page ends at the last row; a hint never passes the count.
    list.SetTopIndex(5000);
    EXPECT_EQ(list.GetTopIndex(), 990);
    EXPECT_EQ(list.hints,
              (std::vector<std::pair<int, int>>{{0, 9}, {1, 10}, {500, 509}, {490, 499}, {990, 999}}));

    // A backend's own page size counts from then on; rows outside the count are never asked.
    list.ViewScrolled(100, 25);
    EXPECT_EQ(list.hints.back(), (std::pair<int, int>{100, 124}));
    const int asks = list.cellAsks;
    EXPECT_EQ(list.ViewCellText(1000, 0), u"");
    EXPECT_EQ(list.ViewCellText(-1, 0), u"");
    EXPECT_EQ(list.cellAsks, asks);
}

TEST_F(OwnerDataTest, KeysMoveTheFocusAndSelectAsAPersonExpects) {
    struct Case {
        const char *name;
        std::vector<std::pair<UINT, UINT>> keys; // after a click on row 5
        std::set<int> selected;
        int focus;
    };
    const UINT shift = UI_MOD_SHIFT, ctrl = UI_MOD_CONTROL;
    const std::vector<Case> cases = {
        {"down", {{VK_DOWN, 0}, {VK_DOWN, 0}}, {7}, 7},
        {"up", {{VK_UP, 0}}, {4}, 4},
        {"shift extends from the anchor", {{VK_DOWN, shift}, {VK_DOWN, shift}}, {5, 6, 7}, 7},
        {"shift back past the anchor", {{VK_DOWN, shift}, {VK_UP, shift}, {VK_UP, shift}}, {4, 5}, 4},
        {"ctrl moves only the focus", {{VK_DOWN, ctrl}, {VK_DOWN, ctrl}}, {5}, 7},
        {"ctrl+space adds the focus row", {{VK_DOWN, ctrl}, {VK_DOWN, ctrl}, {VK_SPACE, ctrl}}, {5, 7}, 7},
        {"page down: a page less one", {{VK_NEXT, 0}}, {14}, 14},
        {"page up stops at the top", {{VK_PRIOR, 0}}, {0}, 0},
        {"end", {{VK_END, 0}}, {999}, 999},
        {"shift+home", {{VK_HOME, shift}}, {0, 1, 2, 3, 4, 5}, 0},
        {"up at the top stays", {{VK_HOME, 0}, {VK_UP, 0}}, {0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list.UserClick(5);
        for (auto [vk, mods] : c.keys)
            UiInput::PressKey(vk, mods, &list);
        EXPECT_EQ(Selection(), c.selected);
        EXPECT_EQ(list.GetFocusedRow(), c.focus);
        EXPECT_EQ(list.GetSelectedCount(), c.selected.size());
        // The focus row is in view.
        EXPECT_GE(c.focus, list.GetTopIndex());
        EXPECT_LT(c.focus, list.GetTopIndex() + list.GetCountPerPage());
    }
    UiInput::PressKey('A', ctrl, &list);
    EXPECT_EQ(list.GetSelectedCount(), 1000u);
}

TEST_F(OwnerDataTest, ClicksSelectAndTellTheParent) {
    list.UserClick(2);
    list.UserClick(6, false, true); // Shift: 2..6
    list.UserClick(4, true);        // Ctrl: 4 leaves
    EXPECT_EQ(Selection(), (std::set<int>{2, 3, 5, 6}));
    EXPECT_EQ(list.GetItemState(4, LVIS_FOCUSED | LVIS_SELECTED), LVIS_FOCUSED);
    list.UserDoubleClick(8);
    list.UserColumnClick(1);
    list.UserColumnClick(7); // no such column
    using N = Parent::Notice;
    EXPECT_EQ(parent.notices, (std::vector<N>{{LVN_ITEMCHANGED, 2, -1},
                                              {LVN_ITEMCHANGED, 6, -1},
                                              {LVN_ITEMCHANGED, 4, -1},
                                              {LVN_ITEMCHANGED, 8, -1},
                                              {NM_DBLCLK, -1, -1},
                                              {LVN_COLUMNCLICK, -1, 1}}));
    EXPECT_EQ(Selection(), (std::set<int>{8}));
    // A program's change is told too, once; setting the same state again tells nothing.
    parent.notices.clear();
    list.SetItemState(8, 0, LVIS_SELECTED);
    list.SetItemState(8, 0, LVIS_SELECTED);
    EXPECT_EQ(parent.notices, (std::vector<N>{{LVN_ITEMCHANGED, 8, -1}}));

    // A single-selection list keeps one row whatever the keys.
    list.ModifyStyle(0, LVS_SINGLESEL);
    list.UserClick(3, true);
    list.UserClick(5, false, true);
    UiInput::PressKey('A', UI_MOD_CONTROL, &list);
    EXPECT_EQ(Selection(), (std::set<int>{5}));
    EXPECT_FALSE(list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED));
}

TEST_F(OwnerDataTest, ANewCountDropsTheRowsBeyondIt) {
    list.UserClick(990);
    UiInput::PressKey(VK_END, UI_MOD_SHIFT, &list);
    list.UserClick(3, true);
    EXPECT_EQ(list.GetSelectedCount(), 11u);
    list.SetItemCountEx(995, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(list.GetSelectedCount(), 6u);
    EXPECT_EQ(list.GetFocusedRow(), 3);
    EXPECT_EQ(list.GetTopIndex(), 985); // kept
    list.SetItemCountEx(10);
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(Selection(), (std::set<int>{3}));
    list.DeleteAllItems();
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.GetFocusedRow(), -1);
    UiInput::PressKey(VK_DOWN, 0, &list); // nothing to move to
    EXPECT_EQ(list.GetFocusedRow(), -1);
}

TEST_F(OwnerDataTest, TypingFindsARowThroughTheOwner) {
    list.UserClick(10);
    list.findResult = 42;
    UiInput::TypeText("sm", &list);
    UiContext::Get().AdvanceClock(1500);
    list.findResult = -1; // not found: the selection stays
    UiInput::TypeText("q", &list);
    EXPECT_EQ(list.finds, (std::vector<std::pair<int, std::u16string>>{{10, u"s"}, {41, u"sm"}, {42, u"q"}}));
    EXPECT_EQ(Selection(), (std::set<int>{42}));
    EXPECT_EQ(list.GetFocusedRow(), 42);
}

} // namespace
