// The web-database library's "Internet Hosts" sheet: the shared chooser pages over the
// library's host array, with Select Search Fields on All Hosts unless the caller
// searches citation hosts only.
//
// Thread: the user-interface thread.
#pragma once

#include "HostChoiceSheet.h"
#include "WebHostDefs.h"

#include <vector>

namespace ZMoravel {

// The host array as the chooser shows it: rows by database name, the link label with
// the host's description.
class CWebChoiceModel : public CHostChoiceModel {
public:
    explicit CWebChoiceModel(CHostArray &hosts) : m_hosts(hosts) {}
    std::vector<HostChoiceHost> Hosts() const override;
    void ConfigureHosts(HostChoiceList &marks) override;
    bool OffersSearchFields() const override;
    void SelectSearchFields(const HostChoiceList &marks) override;

private:
    CHostArray &m_hosts;
};

// Runs the "Internet Hosts" sheet over the working list; 1 when confirmed.
int RunChooseDatabases(CHostArray &hosts, CDatabaseArray &chosen);

} // namespace ZMoravel
