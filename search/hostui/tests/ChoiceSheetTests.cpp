// The "Internet Hosts" sheet over a small model of hosts, driven as a person would:
// rows for hosts with one or more databases, marks carried between the pages and kept
// only on OK, marks of databases deleted in Configure Hosts dropped, and Select Search
// Fields offered only where the model has it.
#include "HostChoiceSheet.h"
#include "HostDialogKit.h"
#include "ui_context.h"
#include "ui_prompt.h"
#include "VlScriptedPrompts.h"
#include "HostsPageRows.h"

#include <gtest/gtest.h>

using namespace hosttest;

namespace {

// Drives the real sheet through scripted prompts and compares its rows, count label and returned
// choice with what a person would expect. Run queues a script for the sheet, RunHostChoiceSheet
// opens it, and the script works on the first page before pressing OK or Cancel. The databases
// belong to the fixture and are compared by address, so the chosen lists hold pointers into it.
// FakeModel supplies the hosts and lets a test change them while the sheet is open. Two further
// tests check PickCountText and the host test window without a sheet.
struct Db {
    std::string name;
};

// Hosts of named databases; Configure Hosts runs `configure` on them.
class FakeModel : public CHostChoiceModel {
public:
    // Builds the list anew from `hosts` at each call, so a change made by `configure` shows as
    // soon as a page fills again.
    std::vector<HostChoiceHost> Hosts() const override {
        std::vector<HostChoiceHost> out;
        for (const auto &[name, dbs] : hosts) {
            HostChoiceHost h{name, "about " + name, {}};
            for (Db *db : dbs)
                h.databases.emplace_back(db->name, db);
            out.push_back(h);
        }
        return out;
    }
    // Leaves the marks alone, so any mark that disappears afterwards was dropped by the page and
    // not by the model.
    void ConfigureHosts(HostChoiceList &) override {
        if (configure)
            configure();
    }
    bool OffersSearchFields() const override { return fields; }
    void SelectSearchFields(const HostChoiceList &marks) override { fieldsAskedFor = marks.size(); }

    std::vector<std::pair<std::string, std::vector<Db *>>> hosts;
    std::function<void()> configure;
    bool fields = false;
    // Number of marks passed to SelectSearchFields; -1 means it was not called, which a call with
    // no marks (0) would not look like.
    int fieldsAskedFor = -1;
};

class ChoiceSheet : public ::testing::Test {
protected:
    void SetUp() override {
        prompts = &vltest::FreshScriptedPrompts();
        // One host for each row shape: a single database shares its host's row, two databases get
        // rows of their own, and a host without databases gets no row.
        model.hosts = {{"Single", {&a}}, {"Pair", {&b, &c}}, {"Empty", {}}};
    }
    void TearDown() override {
        // Checked before the context is reset, so a dialog that was expected but did not open
        // fails the test.
        prompts->VerifyDone();
        UiContext::Reset();
    }
    // Runs the sheet with `script` acting on its first page.
    int Run(HostChoiceList &chosen, const std::function<void(CPropertySheet &, CHostsPage &)> &script) {
        // The script has to be queued before the sheet starts, since RunHostChoiceSheet returns
        // only once the sheet is closed.
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
            auto &sheet = static_cast<CPropertySheet &>(d);
            script(sheet, *static_cast<CHostsPage *>(sheet.GetActivePage()));
        });
        return RunHostChoiceSheet("Internet Hosts", model, chosen);
    }
    UiScriptedPrompts *prompts = nullptr;
    Db a{"A"}, b{"B"}, c{"C"}, d{"D"};
    FakeModel model;
};

TEST(PickCountText, FirstFormForOneSecondWithTheCountOtherwise) {
    const std::string forms = "1 Host Marked\n%d Hosts Marked";
    const struct {
        int count;
        // Zero takes the second form, like every count other than 1.
        const char *text;
    } cases[] = {{0, "0 Hosts Marked"}, {1, "1 Host Marked"}, {3, "3 Hosts Marked"}, {12, "12 Hosts Marked"}};
    for (const auto &c : cases)
        EXPECT_EQ(PickCountText(forms, c.count), c.text) << c.count;
    EXPECT_EQ(PickCountText("Hosts", 2), "Hosts") << "a text without two forms stands as it is";
}

TEST_F(ChoiceSheet, MarksOnAllHostsAreTheLinesOfMarkedHostsAndTheChoiceOnOk) {
    // C is the last database in the list, so A, ticked later, must still come before it in the
    // result.
    HostChoiceList chosen = {&c};
    int r = Run(chosen, [&](CPropertySheet &sheet, CHostsPage &all) {
        EXPECT_EQ(PageRows(all, true), (std::vector<std::string>{"Single - A", "Pair", "  B", "  C [x]"}))
            << "a host with one database is one row; a host without any has none";
        EXPECT_EQ(all.GetDlgItemText(IDC_HOSTS_COUNT), "1 Host Marked");
        EXPECT_TRUE(all.Tree()->GetStyle() & TVS_CHECKBOXES) << "a person marks a host by its check box";
        EXPECT_EQ(all.Tree()->GetItemText(all.Tree()->GetSelectedItem()), "C")
            << "the first mark is selected";
        EXPECT_EQ(all.GetDlgItemText(IDC_HOSTS_LINK), "about Pair");
        all.Tree()->SetCheck(PageRow(all, "Single - A"), TRUE);
        // Stands in for the 100 ms timer, through which the count label follows a changed check.
        all.OnTimer(1);
        EXPECT_EQ(all.GetDlgItemText(IDC_HOSTS_COUNT), "2 Hosts Marked");
        // Changing pages is what carries the new mark over: A has to arrive in the working list
        // before Marked Hosts fills its rows.
        sheet.SetActivePage(1);
        auto &marked = *static_cast<CHostsPage *>(sheet.GetActivePage());
        EXPECT_EQ(PageRows(marked, true), (std::vector<std::string>{"Single - A [x]", "Pair - C [x]"}));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(chosen, (HostChoiceList{&a, &c})) << "marks in list order";
}

TEST_F(ChoiceSheet, ClearMarksThenCancelLeavesTheChoice) {
    HostChoiceList chosen = {&a, &b};
    int r = Run(chosen, [&](CPropertySheet &sheet, CHostsPage &all) {
        all.ClickButton(IDC_CLEAR_MARKS);
        // No timer call is needed here: the button updates the count itself.
        EXPECT_EQ(all.GetDlgItemText(IDC_HOSTS_COUNT), "0 Hosts Marked");
        EXPECT_EQ(PageRows(all, true), (std::vector<std::string>{"Single - A", "Pair", "  B", "  C"}));
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(r, 0);
    // Both marks were cleared in the sheet, yet Cancel keeps them, because the sheet does not
    // write to the caller's list until OK.
    EXPECT_EQ(chosen, (HostChoiceList{&a, &b}));
}

TEST_F(ChoiceSheet, ConfigureHostsRefillsBothPagesAndDropsMarksOfDeletedDatabases) {
    HostChoiceList chosen = {&a, &c};
    model.configure = [&] {
        // Both hosts change shape: Single goes from one row to a host row with two below it, and
        // Pair shrinks to the single row "Pair - B".
        model.hosts[0].second.push_back(&d); // Single gets a second database
        model.hosts[1].second = {&b};        // C is deleted
    };
    int r = Run(chosen, [&](CPropertySheet &sheet, CHostsPage &all) {
        all.ClickButton(IDC_CONFIGURE_HOSTS);
        EXPECT_EQ(PageRows(all, true), (std::vector<std::string>{"Single", "  A [x]", "  D", "Pair - B"}));
        // Of the marks A and C only A still has a row, so the count falls from 2 to 1.
        EXPECT_EQ(all.GetDlgItemText(IDC_HOSTS_COUNT), "1 Host Marked");
        sheet.SetActivePage(1);
        EXPECT_EQ(PageRows(*static_cast<CHostsPage *>(sheet.GetActivePage()), true),
                  (std::vector<std::string>{"Single - A [x]"}));
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(chosen, (HostChoiceList{&a}));
}

TEST_F(ChoiceSheet, SelectSearchFieldsOnlyWhereTheModelOffersIt) {
    for (bool offered : {false, true}) {
        model.fields = offered;
        // The model lives through both rounds, so the counter is put back to keep one round from
        // answering for the other.
        model.fieldsAskedFor = -1;
        HostChoiceList chosen = {&b, &c};
        Run(chosen, [&](CPropertySheet &sheet, CHostsPage &all) {
            CWnd *button = all.GetDlgItem(IDC_SELECT_FIELDS);
            EXPECT_EQ(button->IsWindowVisible() != 0, offered);
            EXPECT_EQ(button->IsWindowEnabled() != 0, offered);
            if (offered)
                all.ClickButton(IDC_SELECT_FIELDS);
            sheet.PressButton(PSBTN_CANCEL);
        });
        // With the button offered, the two marks B and C reach the model; without it the counter
        // stays at -1.
        EXPECT_EQ(model.fieldsAskedFor, offered ? 2 : -1);
    }
}

TEST(HostTestWindow, HandsOnlyItsReportToTheDialog) {
    std::vector<intptr_t> reports;
    CHostTestWindow wnd(1130, [&](intptr_t l) { reports.push_back(l); });
    // Both messages are answered 0, so the return value cannot tell them apart; only the recorded
    // 7 shows which one was handed on.
    EXPECT_EQ(SendWindowMessage(wnd.Handle(), 1130, 0, 7), 0);
    EXPECT_EQ(SendWindowMessage(wnd.Handle(), 1129, 0, 8), 0) << "a login question is refused";
    EXPECT_EQ(reports, std::vector<intptr_t>{7});
}

} // namespace
