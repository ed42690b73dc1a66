// The Z39.50 library's "Internet Hosts" sheet: the shared chooser pages over the
// library's host list. Every database of every host can be marked; both pages can
// open Configure Hosts.
//
// Configure Hosts may read the host file again, which replaces every host and
// database: the marks are kept by host address, port and database name across it,
// so no list ever holds a database that is gone.
// Thread: the user-interface thread.
#pragma once

#include "HostChoiceSheet.h"
#include "HostDefs.h"

#include <string>
#include <tuple>
#include <vector>

namespace ZFarrowgate {

// A database by host address, port and database name.
using DatabaseKey = std::tuple<std::string, int32_t, std::string>;
std::vector<DatabaseKey> KeysOf(const CDatabaseArray &list);
// The databases of the keys that still exist, in key order.
CDatabaseArray Resolve(const CHostArray &hosts, const std::vector<DatabaseKey> &keys);

// The host list as the chooser shows it: rows by database description, the link
// label with the host's URL.
class CZ3950ChoiceModel : public CHostChoiceModel {
public:
    explicit CZ3950ChoiceModel(CHostArray &hosts) : m_hosts(hosts) {}
    std::vector<HostChoiceHost> Hosts() const override;
    void ConfigureHosts(HostChoiceList &marks) override;
    // True once Configure Hosts ran: lists made before must be resolved again.
    bool HostsReplaced() const { return m_replaced; }

private:
    CHostArray &m_hosts;
    bool m_replaced = false;
};

// Runs the sheet; on OK the chosen list becomes the marks (1), otherwise it keeps its
// databases (those still there after a reload of the host file) and 0 is returned.
int RunChooseDatabases(CHostArray &hosts, CDatabaseArray &chosen);

} // namespace ZFarrowgate
