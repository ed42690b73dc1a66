// The host choice sheet and the Search Fields dialog, driven as a person would.
#include "WebHostChoicePages.h"
#include "WebHostPages.h"
#include "WebObjectModel.h"
#include "SearchFieldsDlg.h"
#include "WebTestSupport.h"
#include "WebThread.h"
#include "ui_context.h"
#include "ui_prompt.h"
#include "ui_propsheet.h"
#include "VlScriptedPrompts.h"
#include "HostsPageRows.h"

#include <gtest/gtest.h>

using namespace ZMoravel;
using namespace webtest;
using namespace hosttest;

namespace {

// Marks every field as shared by another host, as the caller does for shared fields.
class FieldsProxy : public CWebProxy {
public:
    bool IsCancelled() override { return false; }
    int MarkDuplicateFields(FieldInfoArray *fields) override {
        for (int i = 0; i < fields->GetSize(); ++i)
            fields->get_field(i)->duplicate = true;
        return fields->GetSize();
    }
    void SaveSearchFields(FieldInfoArray *fields) override { saved = fields->GetSize(); }
    int saved = -1;
};

class FieldsRequest : public CRequestInformation {
public:
    CWebProxy *GetProxy() override { return &proxy; }
    FieldsProxy proxy;
};

class Choice : public ::testing::Test {
protected:
    void SetUp() override {
        prompts = &vltest::FreshScriptedPrompts();
        dir = MakeTempDir();
        UseSettingsIn(dir);
        hosts.ownsHosts = true;
        for (auto [name, dbs] : {std::pair{"Single", 1}, std::pair{"Triple", 3}, std::pair{"Other", 1}}) {
            hosts.AddFromDefinition(LoadDefinition(defs, dir, name, "http://127.0.0.1:9", false, dbs));
            hosts.hosts.back()->ownsDatabases = true;
        }
        SetRequestInfo(&request);
    }
    void TearDown() override {
        prompts->VerifyDone();
        SetRequestInfo(nullptr);
        UiContext::Reset();
    }
    UiScriptedPrompts *prompts = nullptr;
    std::string dir;
    QueryObjectArray defs;
    CHostArray hosts;
    FieldsRequest request;
};

TEST_F(Choice, MarksOnAllHostsAreTheLinesOfMarkedHosts) {
    CDatabaseArray chosen;
    prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        auto *all = static_cast<CHostsPage *>(sheet.GetActivePage());
        EXPECT_EQ(PageRows(*all), (std::vector<std::string>{"Single - db1", "Triple", "  db1", "  db2", "  db3",
                                                        "Other - db1"}));
        TickRows(*all, "Single - db1");
        all->OnTimer(1);
        EXPECT_EQ(all->GetDlgItemText(IDC_HOSTS_COUNT), "1 Host Marked");
        TickRows(*all, "db2");
        TickRows(*all, "db3");
        all->OnTimer(1);
        EXPECT_EQ(all->GetDlgItemText(IDC_HOSTS_COUNT), "3 Hosts Marked");
        sheet.SetActivePage(1);
        auto *marked = static_cast<CHostsPage *>(sheet.GetActivePage());
        EXPECT_EQ(PageRows(*marked), (std::vector<std::string>{"Single - db1", "Triple - db2", "Triple - db3"}));
        EXPECT_EQ(marked->GetDlgItemText(IDC_HOSTS_COUNT), "3 Hosts Marked");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(RunChooseDatabases(hosts, chosen), 1);
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0], hosts[0]->databases[0]);
    EXPECT_EQ(chosen[1], hosts[1]->databases[1]);
}

TEST_F(Choice, ClearMarksAndCancelLeaveTheChoice) {
    CDatabaseArray chosen = {hosts[2]->databases[0]};
    prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &d) {
        auto &sheet = static_cast<CPropertySheet &>(d);
        auto *all = static_cast<CHostsPage *>(sheet.GetActivePage());
        EXPECT_EQ(all->GetDlgItemText(IDC_HOSTS_COUNT), "1 Host Marked");
        all->ClickButton(IDC_CLEAR_MARKS);
        EXPECT_EQ(all->GetDlgItemText(IDC_HOSTS_COUNT), "0 Hosts Marked");
        prompts->ExpectMessageBox(
            "At least one database must be selected before Search Fields can be customized.", IDOK);
        all->ClickButton(IDC_SELECT_FIELDS);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(RunChooseDatabases(hosts, chosen), 0);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(Choice, SharedFieldsAreCheckedTogetherAndOneIsNeeded) {
    CSelectFieldsDlg dlg({hosts[0], hosts[1]});
    prompts->ExpectDialog(IDD_SEARCH_FIELDS, [&](CDialog &d) {
        auto &f = static_cast<CSelectFieldsDlg &>(d);
        CTreeCtrl *t = f.Tree();
        HTREEITEM first = t->GetChildItem(t->GetRootItem());
        HTREEITEM second = t->GetChildItem(t->GetNextSiblingItem(t->GetRootItem()));
        EXPECT_EQ(t->GetItemText(first), "[AU]") << "a shared field shows its short name";
        EXPECT_TRUE(t->GetCheck(first)) << "without a stored choice every field is checked";
        EXPECT_TRUE(d.GetDlgItem(IDC_FIELDS_COMMON_ONLY)->IsWindowEnabled());
        f.SetFieldCheck(first, false);
        EXPECT_FALSE(t->GetCheck(second));
        prompts->ExpectMessageBox("Error: At least one Search Field must be selected.", IDOK);
        d.ClickButton(IDOK);
        EXPECT_TRUE(d.IsModalLoopRunning());
        d.ClickButton(IDC_FIELDS_COMMON_ONLY);
        EXPECT_TRUE(t->GetCheck(first) && t->GetCheck(second));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.Chosen().GetSize(), 2);
}

TEST_F(Choice, OneHostShowsFieldNamesAndNoCommonChoice) {
    CSelectFieldsDlg dlg({hosts[0]});
    prompts->ExpectDialog(IDD_SEARCH_FIELDS, [&](CDialog &d) {
        auto &f = static_cast<CSelectFieldsDlg &>(d);
        CTreeCtrl *t = f.Tree();
        EXPECT_EQ(t->GetItemText(t->GetChildItem(t->GetRootItem())), "Author");
        EXPECT_FALSE(d.GetDlgItem(IDC_FIELDS_COMMON_ONLY)->IsWindowEnabled());
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace
