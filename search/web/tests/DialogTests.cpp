// The host dialogs driven as a person would: validation messages of the server and
// database pages, deleting, adding hosts through the caller, and Test All against
// the local server and a closed port.
#include "WebHostConfigureDlg.h"
#include "WebHostPages.h"
#include "LibraryFolder.h"
#include "WebObjectModel.h"
#include "WebTestSupport.h"
#include "WebThread.h"
#include "ui_context.h"
#include "ui_prompt.h"
#include "ui_propsheet.h"
#include "VlScriptedPrompts.h"
#include "VlTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace ZMoravel;
using namespace webtest;

namespace {

// The caller's side of adding and deleting definitions.
class DialogProxy : public CWebProxy {
public:
    DialogProxy(ZHosts *hosts, QueryObjectArray &defs, std::string dir)
        : m_hosts(hosts), m_defs(defs), m_dir(dir) {}
    bool IsCancelled() override { return false; }
    bool AddDefinition(int *index) override {
        CQuery *q = LoadDefinition(m_defs, m_dir, "NEWHOST", "http://127.0.0.1:9");
        m_hosts->AddHostDefinition(q);
        *index = m_hosts->Count() - 1;
        return true;
    }
    int DeleteDefinition(int index) override { return m_hosts->RemoveHost(index); }
    bool DeleteDefinitionFile(const std::string &name) override {
        deletedFiles.push_back(name);
        return true;
    }
    std::vector<std::string> deletedFiles;

private:
    ZHosts *m_hosts;
    QueryObjectArray &m_defs;
    std::string m_dir;
};

class DialogRequest : public CRequestInformation {
public:
    explicit DialogRequest(DialogProxy *proxy) : m_proxy(proxy) {}
    CWebProxy *GetProxy() override { return m_proxy; }

private:
    DialogProxy *m_proxy;
};

class HostDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        prompts = &vltest::FreshScriptedPrompts();
        dir = MakeTempDir();
        UseSettingsIn(dir);
        std::filesystem::create_directories(dir + "/xmlConfigFiles");
        kelvane::set_library_folder(dir);
        hosts = new CBaseObject<ZHosts>();
        hosts->AddRef();
        proxy = std::make_unique<DialogProxy>(hosts, defs, dir);
        request = std::make_unique<DialogRequest>(proxy.get());
        SetRequestInfo(request.get());
    }
    void TearDown() override {
        prompts->VerifyDone();
        SetRequestInfo(nullptr);
        hosts->SetOwnership(1);
        hosts->Release();
        UiContext::Reset();
    }
    CHost *AddHost(const std::string &name, int databases = 1,
                   const std::string &base = "http://127.0.0.1:9") {
        hosts->AddHostDefinition(LoadDefinition(defs, dir, name, base, false, databases));
        return hosts->Array().hosts.back();
    }
    static CTreeCtrl *Tree(CDialog &d) { return DynamicDowncast<CTreeCtrl>(d.GetDlgItem(IDC_HOST_LIST)); }
    // Selects the item with this text (hosts and their databases).
    static void Select(CDialog &d, const std::string &text) {
        CTreeCtrl *t = Tree(d);
        for (HTREEITEM h = t->GetRootItem(); h; h = t->GetNextSiblingItem(h)) {
            if (t->GetItemText(h) == text) {
                t->SelectItem(h);
                return;
            }
            for (HTREEITEM c = t->GetChildItem(h); c; c = t->GetNextSiblingItem(c))
                if (t->GetItemText(c) == text) {
                    t->SelectItem(c);
                    return;
                }
        }
        ADD_FAILURE() << "no item " << text;
    }
    std::intptr_t Run(const std::function<void(CDialog &)> &driver) {
        CHostConfigureDlg dlg(hosts->Array());
        prompts->ExpectDialog(IDD_CONFIGURE_HOSTS, driver);
        std::intptr_t r = dlg.DoModal();
        changed = dlg.Changed();
        return r;
    }

    UiScriptedPrompts *prompts = nullptr;
    std::string dir;
    QueryObjectArray defs;
    CBaseObject<ZHosts> *hosts = nullptr;
    std::unique_ptr<DialogProxy> proxy;
    std::unique_ptr<DialogRequest> request;
    bool changed = false;
};

TEST_F(HostDialogs, ServerPageRefusesMissingAndDuplicateNamesAndAddresses) {
    AddHost("Alpha");
    CHost *beta = AddHost("Beta");
    std::intptr_t r = Run([&](CDialog &d) {
        Select(d, "Beta");
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &s) {
            auto &sheet = static_cast<CPropertySheet &>(s);
            CPropertyPage *page = sheet.GetActivePage();
            EXPECT_EQ(page->GetDlgItemText(IDC_HOST_NAME), "Beta");
            struct {
                const char *name, *address, *message;
            } refusals[] = {
                {"", "http://x/", "You must specify a host name."},
                {"ALPHA", "http://x/",
                 "A host with the name ALPHA already exists. Please specify a different host name."},
                {"Gamma", "", "You must specify a host address."},
            };
            for (const auto &c : refusals) {
                page->TypeInto(IDC_HOST_NAME, c.name);
                page->TypeInto(IDC_HOST_ADDRESS, c.address);
                prompts->ExpectMessageBox(c.message, IDOK);
                sheet.PressButton(PSBTN_OK);
                EXPECT_TRUE(sheet.IsModalLoopRunning()) << c.message;
            }
            page->TypeInto(IDC_HOST_NAME, "Gamma");
            page->TypeInto(IDC_HOST_ADDRESS, "http://gamma.example/");
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_TRUE(d.ClickButton(IDC_PROPERTIES));
        EXPECT_FALSE(d.GetDlgItem(IDCANCEL)->IsWindowEnabled()) << "Cancel cannot undo a confirmed change";
        EXPECT_EQ(Tree(d)->GetItemText(Tree(d)->GetSelectedItem()), "Gamma");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_TRUE(changed);
    EXPECT_EQ(beta->hostName, "Gamma");
    EXPECT_EQ(beta->address, "http://gamma.example/");
}

TEST_F(HostDialogs, DatabasePageRefusesMissingAndDuplicateNames) {
    CHost *h = AddHost("Alpha", 2);
    Run([&](CDialog &d) {
        Select(d, "db2");
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &s) {
            auto &sheet = static_cast<CPropertySheet &>(s);
            CPropertyPage *page = sheet.GetActivePage();
            page->TypeInto(IDC_DB_NAME, "");
            prompts->ExpectMessageBox("You must specify a database name.", IDOK);
            sheet.PressButton(PSBTN_OK);
            page->TypeInto(IDC_DB_NAME, "DB1");
            prompts->ExpectMessageBox(
                "A database with the name DB1 already exists. Please specify a different database name.",
                IDOK);
            sheet.PressButton(PSBTN_OK);
            EXPECT_TRUE(sheet.IsModalLoopRunning());
            sheet.PressButton(PSBTN_CANCEL);
        });
        d.ClickButton(IDC_PROPERTIES);
        EXPECT_TRUE(d.GetDlgItem(IDCANCEL)->IsWindowEnabled());
        d.ClickButton(IDCANCEL);
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(h->databases[1]->name, "db2");
}

TEST_F(HostDialogs, LastDatabaseIsNotDeletedOthersAre) {
    CHost *one = AddHost("Single", 1);
    CHost *two = AddHost("Double", 2);
    Run([&](CDialog &d) {
        Select(d, "db1");
        prompts->ExpectMessageBox("User cannot delete Single's last database: db1.", IDOK);
        d.ClickButton(IDC_DELETE);
        EXPECT_TRUE(d.GetDlgItem(IDCANCEL)->IsWindowEnabled());
        CTreeCtrl *t = Tree(d);
        HTREEITEM doubleItem = t->GetNextSiblingItem(t->GetRootItem());
        t->SelectItem(t->GetNextSiblingItem(t->GetChildItem(doubleItem)));
        prompts->ExpectMessageBox("Are you sure you want to delete db2?", IDYES);
        d.ClickButton(IDC_DELETE);
        EXPECT_FALSE(d.GetDlgItem(IDCANCEL)->IsWindowEnabled());
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(one->databases.size(), 1u);
    EXPECT_EQ(two->databases.size(), 1u);
    EXPECT_TRUE(changed);
}

TEST_F(HostDialogs, DeletingAHostGoesThroughTheCaller) {
    AddHost("Alpha");
    CHost *protectedHost = AddHost("HalvornScientific");
    protectedHost->configFile = "HSQuery";
    AddHost("Beta");
    Run([&](CDialog &d) {
        Select(d, "HalvornScientific");
        EXPECT_FALSE(d.ClickButton(IDC_DELETE));
        Select(d, "Alpha");
        prompts->ExpectMessageBox("Are you sure you want to delete Alpha?", IDYES);
        EXPECT_TRUE(d.ClickButton(IDC_DELETE));
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(hosts->Count(), 2);
    EXPECT_EQ(hosts->Array()[0]->hostName, "HalvornScientific");
    EXPECT_EQ(proxy->deletedFiles, std::vector<std::string>{"Alpha"});
}

TEST_F(HostDialogs, NewHostWithTwoDatabases) {
    AddHost("Alpha");
    Run([&](CDialog &d) {
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &s) {
            auto &sheet = static_cast<CPropertySheet &>(s);
            EXPECT_EQ(sheet.GetActivePage()->GetDlgItemText(IDC_HOST_NAME), "");
            sheet.GetActivePage()->TypeInto(IDC_HOST_NAME, "Added");
            sheet.PressButton(PSBTN_OK);
        });
        for (const char *name : {"first", "second"}) {
            prompts->ExpectDialogClass("CPropertySheet", [&, name](CDialog &s) {
                auto &sheet = static_cast<CPropertySheet &>(s);
                sheet.GetActivePage()->TypeInto(IDC_DB_NAME, name);
                sheet.PressButton(PSBTN_OK);
            });
            prompts->ExpectMessageBox("Add another database to Added ?",
                                      std::string(name) == "first" ? IDYES : IDNO);
        }
        d.ClickButton(IDC_NEW_HOST);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(hosts->Count(), 2);
    CHost *added = hosts->Array()[1];
    EXPECT_EQ(added->hostName, "Added");
    ASSERT_EQ(added->databases.size(), 2u);
    EXPECT_EQ(added->databases[0]->name, "first");
    EXPECT_EQ(added->databases[1]->name, "second");
}

TEST_F(HostDialogs, CancelledNewHostIsRemovedWithItsFile) {
    Run([&](CDialog &d) {
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &s) {
            static_cast<CPropertySheet &>(s).PressButton(PSBTN_CANCEL);
        });
        d.ClickButton(IDC_NEW_HOST);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(hosts->Count(), 0);
    EXPECT_EQ(proxy->deletedFiles, std::vector<std::string>{"NEWHOST"});
}

TEST_F(HostDialogs, TestAllSavesEachHostsResult) {
    if (!LocalWebServer::Get().Running())
        GTEST_SKIP() << "lighttpd is not available";
    CHost *good = AddHost("Good", 1, LocalWebServer::Get().Http(""));
    CHost *closed = AddHost("Closed", 1, "http://127.0.0.1:" + std::to_string(vltest::FreeLoopbackPort()));
    CHost *missing = AddHost("Missing", 1, LocalWebServer::Get().Http("/nothing"));
    Run([&](CDialog &d) {
        EXPECT_EQ(d.GetDlgItem(IDC_TEST_HOST)->GetWindowText(), "Test &All");
        d.ClickButton(IDC_TEST_HOST);
        auto *dlg = static_cast<CHostConfigureDlg *>(&d);
        EXPECT_TRUE(dlg->Testing());
        EXPECT_EQ(d.GetDlgItem(IDC_TEST_HOST)->GetWindowText(), "&Stop Testing");
        EXPECT_FALSE(d.GetDlgItem(IDC_NEW_HOST)->IsWindowEnabled());
        EXPECT_TRUE(PumpUntil([&] { return !dlg->Testing(); }));
        EXPECT_EQ(DynamicDowncast<CProgressCtrl>(d.GetDlgItem(IDC_TEST_PROGRESS))->GetPos(), 100);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(good->status, 0);
    EXPECT_EQ(closed->status, -2);
    EXPECT_EQ(missing->status, -2);
}

TEST_F(HostDialogs, RestoreDefaultsBringsBackTheFirstValues) {
    CHost *h = AddHost("Alpha");
    Run([&](CDialog &d) {
        // Opening the dialog recorded the host's values as its defaults.
        h->address = "http://edited.example/";
        Select(d, "Alpha");
        prompts->ExpectDialogClass("CPropertySheet", [&](CDialog &s) {
            auto &sheet = static_cast<CPropertySheet &>(s);
            CPropertyPage *page = sheet.GetActivePage();
            EXPECT_EQ(page->GetDlgItemText(IDC_HOST_ADDRESS), "http://edited.example/");
            page->TypeInto(IDC_HOST_USER, "typed");
            page->ClickButton(IDC_HOST_RESTORE);
            EXPECT_EQ(page->GetDlgItemText(IDC_HOST_ADDRESS), "http://127.0.0.1:9/eutils/esearch.fcgi");
            EXPECT_EQ(page->GetDlgItemText(IDC_HOST_USER), "");
            sheet.PressButton(PSBTN_OK);
        });
        d.ClickButton(IDC_PROPERTIES);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(h->address, "http://127.0.0.1:9/eutils/esearch.fcgi");
}

TEST_F(HostDialogs, OnlyPubMedOffersOnlyProperties) {
    AddHost("PubMed");
    CHostConfigureDlg dlg(hosts->Array());
    prompts->ExpectDialog(IDD_CONFIGURE_PUBMED, [&](CDialog &d) {
        for (UINT id : {IDC_NEW_HOST, IDC_NEW_DATABASE, IDC_DELETE, IDC_TEST_HOST})
            EXPECT_EQ(d.GetDlgItem(id), nullptr) << id;
        EXPECT_NE(d.GetDlgItem(IDC_PROPERTIES), nullptr);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(HostDialogs, LoginDialogForAPasswordOnlyHost) {
    RegisterWebDialogTemplates();
    CHostLoginDlg dlg;
    dlg.caption = "Logging into Secure...";
    dlg.userRequired = false;
    prompts->ExpectDialog(IDD_HOST_LOGIN, [&](CDialog &d) {
        EXPECT_EQ(d.GetWindowText(), "Logging into Secure...");
        EXPECT_FALSE(d.GetDlgItem(IDC_LOGIN_USER)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_LOGIN_PASSWORD)->IsWindowVisible());
        d.TypeInto(IDC_LOGIN_PASSWORD, "secret");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.password, "secret");
}

} // namespace
