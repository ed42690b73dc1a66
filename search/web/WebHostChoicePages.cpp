// The host chooser of the web-database library.
#include "WebHostChoicePages.h"

#include "WebObjectModel.h"
#include "SearchFieldsDlg.h"
#include "WebServiceRequest.h"
#include "WebStrings.h"
#include "WebThread.h"
#include "ui_app.h"

#include <algorithm>

namespace ZMoravel {

namespace {

CWebProxy *Proxy() {
    CRequestInformation *request = GetRequestInfo();
    return request ? request->GetProxy() : nullptr;
}

} // namespace

std::vector<HostChoiceHost> CWebChoiceModel::Hosts() const {
    std::vector<HostChoiceHost> out;
    for (CHost *host : m_hosts.hosts) {
        HostChoiceHost h{host->hostName, host->description, {}};
        for (CDatabaseRec *db : host->databases)
            h.databases.emplace_back(db->name, db);
        out.push_back(std::move(h));
    }
    return out;
}

void CWebChoiceModel::ConfigureHosts(HostChoiceList &) {
    // Records deleted in the dialog leave the marks when the pages fill again.
    auto &hook = DialogHooks().configureHosts;
    if (!hook)
        return;
    bool changed = false;
    hook(m_hosts, changed);
    if (changed)
        m_hosts.SaveAll();
}

bool CWebChoiceModel::OffersSearchFields() const {
    CWebProxy *proxy = Proxy();
    return !(proxy && proxy->CitationHostsOnly());
}

void CWebChoiceModel::SelectSearchFields(const HostChoiceList &marks) {
    std::vector<CHost *> hosts;
    for (HostChoiceDb mark : marks) {
        CHost *owner = static_cast<CDatabaseRec *>(mark)->owner;
        if (owner && std::find(hosts.begin(), hosts.end(), owner) == hosts.end())
            hosts.push_back(owner);
    }
    if (hosts.empty()) {
        UiMessageBox("At least one database must be selected before Search Fields can be customized.");
        return;
    }
    CWebProxy *proxy = Proxy();
    CSelectFieldsDlg dlg(hosts);
    if (proxy)
        proxy->LoadSearchFields(&dlg.Chosen());
    if (dlg.DoModal() == IDOK && proxy)
        proxy->SaveSearchFields(&dlg.Chosen());
}

int RunChooseDatabases(CHostArray &hosts, CDatabaseArray &chosen) {
    CWebChoiceModel model(hosts);
    HostChoiceList working = ToChoiceList(chosen);
    if (RunHostChoiceSheet(LoadWebString(WebStr::InternetHosts), model, working) != 1)
        return 0;
    FromChoiceList(working, chosen);
    return 1;
}

} // namespace ZMoravel
