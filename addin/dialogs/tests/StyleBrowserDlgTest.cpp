#include "StyleBrowserDlg.h"

#include "AddinTestEnv.h"
#include "StyleServerDouble.h"

#include "ui_context.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

class StyleBrowserTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        prompts = &UiContext::Get().UseScriptedPrompts();
        state.folder = u"/styles";
        state.names = {u"Vancouver", u"apa", u"Chicago"};
        // Matched to the names by position: Vancouver is Medicine, apa is Psychology and Chicago
        // is History.
        state.categories = {u"Medicine", u"Psychology", u"History"};
        // The server reaches its state through a static pointer into this fixture. TearDown clears
        // it before the fixture is destroyed, so that it never points at a dead object.
        test::StyleServer::state = &state;
        SetCurrentServerFactory(test::NewStyleServer);
    }
    void TearDown() override {
        test::StyleServer::state = nullptr;
        AddinSettingsTest::TearDown();
    }
    // Holds plain copies, so it can still be checked after the dialog and its windows are gone.
    struct Seen {
        std::vector<std::string> rows;
        std::string status;
        bool okEnabled = false;
    };
    static Seen Look(CDialog &d) {
        Seen s;
        auto *list = DynamicDowncast<CListCtrl>(d.GetDlgItem(CStyleBrowserDlg::kListId));
        for (int i = 0; i < list->GetItemCount(); ++i)
            s.rows.push_back(list->GetItemText(i, 0));
        s.status = d.GetDlgItemText(CStyleBrowserDlg::kStatusId);
        s.okEnabled = d.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE;
        return s;
    }
    // Opens the dialog for a family; the driver sees it running.
    std::intptr_t Open(int family, std::function<void(CStyleBrowserDlg &)> driver,
                       std::u16string *chosen = nullptr) {
        CStyleBrowserDlg dlg;
        // Set before DoModal, because the family decides which columns the list is given.
        dlg.m_family = family;
        prompts->ExpectDialog(CStyleBrowserDlg::kTemplateId,
                              [&](CDialog &d) { driver(static_cast<CStyleBrowserDlg &>(d)); });
        const std::intptr_t result = dlg.DoModal();
        // Copied whatever the result was, so a cancelled dialog overwrites the caller's string as
        // well.
        if (chosen)
            *chosen = dlg.m_chosenStyle;
        return result;
    }

    // Opens the dialog for a family, looks at it and closes it with the button.
    std::intptr_t LookAndClose(int family, int button, Seen &seen, std::u16string *chosen = nullptr) {
        return Open(
            family,
            [&](CStyleBrowserDlg &d) {
                seen = Look(d);
                d.ClickButton(button);
            },
            chosen);
    }

    UiScriptedPrompts *prompts = nullptr;
    test::StyleServerState state;
};

TEST_F(StyleBrowserTest, AFreshSiblingListIsSortedByCategoryAndOkPicksTheRow) {
    Seen seen;
    std::u16string chosen;
    const auto result = LookAndClose(0, IDOK, seen, &chosen);
    EXPECT_EQ(result, IDOK);
    // Category order is History, Medicine, Psychology, which puts Chicago first. The driver
    // selects nothing, so OK takes the row that was selected on opening, the first one.
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"Chicago", "Vancouver", "apa"}));
    EXPECT_EQ(seen.status, "Showing 3 styles from /styles");
    EXPECT_TRUE(seen.okEnabled);
    EXPECT_EQ(chosen, u"Chicago");
    // The choice is passed on to the server as well as left in the dialog.
    EXPECT_EQ(state.selected, u"Chicago");
}

TEST_F(StyleBrowserTest, NameClicksToggleTheOrderWhichIsRestoredNextTime) {
    std::vector<Seen> seen;
    Open(0, [&](CStyleBrowserDlg &d) {
        // The list opens sorted by category, so the first click on the name column sorts ascending
        // and the second descending.
        d.OnColumnClick(0);
        seen.push_back(Look(d));
        d.OnColumnClick(0);
        seen.push_back(Look(d));
        d.ClickButton(IDCANCEL);
    });
    Open(0, [&](CStyleBrowserDlg &d) {
        seen.push_back(Look(d));
        d.ClickButton(IDCANCEL);
    });
    ASSERT_EQ(seen.size(), 3u);
    // Names are compared without regard to case; otherwise apa would come after Vancouver.
    const std::vector<std::string> ascending{"apa", "Chicago", "Vancouver"};
    const std::vector<std::string> descending{"Vancouver", "Chicago", "apa"};
    EXPECT_EQ(seen[0].rows, ascending);
    EXPECT_EQ(seen[1].rows, descending);
    EXPECT_EQ(seen[2].rows, descending);
}

// A person's clicks on the headers sort by that column, again reversed; the style they
// chose stays selected through every order, and OK picks it.
TEST_F(StyleBrowserTest, HeaderClicksSortAndKeepTheChosenStyle) {
    const struct {
        int column;
        std::vector<std::string> rows;
        bool ascending;
    } clicks[] = {
        {0, {"apa", "Chicago", "Vancouver"}, true},
        {0, {"Vancouver", "Chicago", "apa"}, false},
        {1, {"Chicago", "Vancouver", "apa"}, true}, // History, Medicine, Psychology
        {1, {"apa", "Vancouver", "Chicago"}, false},
    };
    std::u16string chosen;
    Open(
        0,
        [&](CStyleBrowserDlg &d) {
            auto *list = DynamicDowncast<CListCtrl>(d.GetDlgItem(CStyleBrowserDlg::kListId));
            list->UserSelect(1); // Vancouver, in the category order the list opens with
            ASSERT_EQ(list->GetItemText(1, 0), "Vancouver");
            for (const auto &c : clicks) {
                list->UserColumnClick(c.column);
                EXPECT_EQ(Look(d).rows, c.rows) << c.column;
                EXPECT_EQ(list->GetSortColumn(), c.column);
                EXPECT_EQ(list->IsSortAscending(), c.ascending);
                ASSERT_EQ(list->GetSelectedCount(), 1u);
                // The selection follows the style, not the row number: over the four clicks
                // Vancouver stands at rows 2, 0, 1 and 1.
                EXPECT_EQ(list->GetItemText(list->GetNextItem(-1, LVNI_SELECTED), 0), "Vancouver");
            }
            d.ClickButton(IDOK);
        },
        &chosen);
    EXPECT_EQ(chosen, u"Vancouver");
}

// Styles of one category keep their name order under every click on the category header,
// whichever order the name header left them in.
TEST_F(StyleBrowserTest, EqualCategoriesKeepTheNameOrder) {
    state.names = {u"Vancouver", u"apa", u"Chicago", u"Harvard", u"bmj"};
    // bmj, Chicago and Vancouver share Medicine, so the category alone cannot order them.
    state.categories = {u"Medicine", u"Psychology", u"Medicine", u"Generic", u"Medicine"};
    // The third click follows a descending name order and the fourth reverses the categories, yet
    // the Medicine styles stay bmj, Chicago, Vancouver. Reversing the whole list, or keeping equal
    // rows as they stood, would give Vancouver, Chicago, bmj.
    const struct {
        int column;
        std::vector<std::string> rows;
    } clicks[] = {
        {0, {"apa", "bmj", "Chicago", "Harvard", "Vancouver"}},
        {0, {"Vancouver", "Harvard", "Chicago", "bmj", "apa"}},
        {1, {"Harvard", "bmj", "Chicago", "Vancouver", "apa"}},
        {1, {"apa", "bmj", "Chicago", "Vancouver", "Harvard"}},
        {0, {"apa", "bmj", "Chicago", "Harvard", "Vancouver"}},
        {1, {"Harvard", "bmj", "Chicago", "Vancouver", "apa"}},
    };
    Open(0, [&](CStyleBrowserDlg &d) {
        auto *list = DynamicDowncast<CListCtrl>(d.GetDlgItem(CStyleBrowserDlg::kListId));
        // With no saved layout the list opens in the order of the third entry, ascending by
        // category.
        EXPECT_EQ(Look(d).rows, clicks[2].rows);
        for (const auto &c : clicks) {
            list->UserColumnClick(c.column);
            EXPECT_EQ(Look(d).rows, c.rows) << c.column;
        }
        d.ClickButton(IDCANCEL);
    });
}

TEST_F(StyleBrowserTest, OneColumnSortsByNameAscendingUnlessNameWasSaved) {
    // A saved layout from the two-column list: category, descending.
    DialogStateKey("Styles.Grid").SaveColumnLayout({{100, 60}, 1, 0});
    Seen seen;
    int columns = 0;
    // Family 2 has only the name column, so the saved sort on column 1 cannot be applied. Its
    // descending direction is dropped along with it, and the names run upwards.
    Open(2, [&](CStyleBrowserDlg &d) {
        seen = Look(d);
        columns = DynamicDowncast<CListCtrl>(d.GetDlgItem(CStyleBrowserDlg::kListId))->GetColumnCount();
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(seen.rows, (std::vector<std::string>{"apa", "Chicago", "Vancouver"}));
}

TEST_F(StyleBrowserTest, WithoutStylesOkStaysDisabled) {
    // Both lists are emptied together because they are matched by position.
    state.names.clear();
    state.categories.clear();
    Seen seen;
    std::u16string chosen = u"unchanged";
    const auto result = LookAndClose(0, IDCANCEL, seen, &chosen);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(seen.status, "Showing 0 styles from /styles");
    EXPECT_FALSE(seen.okEnabled);
    // The marker text is gone: a cancelled dialog reports an empty style, not the caller's earlier
    // value.
    EXPECT_EQ(chosen, u"");
}

} // namespace
