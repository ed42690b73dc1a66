// The database chooser of the Z39.50 library.
#include "HostChoicePages.h"

#include "FrwgDialogs.h"
#include "StringTable.h"

namespace ZFarrowgate {

// Runs the database chooser on a working copy of the selection, which is written back only when
// the sheet returns 1. Configuring hosts from within the sheet can replace the host objects, so
// selections are carried across as address, port and name and looked up again. A database without
// an owner has no such key and is left out.
std::vector<DatabaseKey> KeysOf(const CDatabaseArray &list) {
    std::vector<DatabaseKey> keys;
    for (const CDatabaseDef *db : list)
        if (db->m_owner)
            keys.emplace_back(db->m_owner->m_address, db->m_owner->m_port, db->m_name);
    return keys;
}

// Keys whose host or database no longer exists are dropped silently.
CDatabaseArray Resolve(const CHostArray &hosts, const std::vector<DatabaseKey> &keys) {
    CDatabaseArray out;
    for (const auto &[address, port, name] : keys)
        if (CHost *h = FindHost(hosts, nullptr, address, port))
            if (CDatabaseDef *db = FindDatabase(*h, name))
                AddUnique(out, db);
    return out;
}

std::vector<HostChoiceHost> CZ3950ChoiceModel::Hosts() const {
    std::vector<HostChoiceHost> out;
    for (CHost *host : m_hosts) {
        HostChoiceHost h{host->m_name, host->m_url, {}};
        for (CDatabaseDef *db : *host)
            h.databases.emplace_back(db->m_description, db);
        out.push_back(std::move(h));
    }
    return out;
}

void CZ3950ChoiceModel::ConfigureHosts(HostChoiceList &marks) {
    CDatabaseArray list;
    FromChoiceList(marks, list);
    // Taken before the configuration runs, because the pointers in `list` may not outlive it.
    std::vector<DatabaseKey> keys = KeysOf(list);
    RunHostConfiguration(m_hosts);
    m_replaced = true;
    marks = ToChoiceList(Resolve(m_hosts, keys));
}

int RunChooseDatabases(CHostArray &hosts, CDatabaseArray &chosen) {
    std::vector<DatabaseKey> original = KeysOf(chosen);
    CZ3950ChoiceModel model(hosts);
    HostChoiceList working = ToChoiceList(chosen);
    if (RunHostChoiceSheet(LoadResourceString(20012), model, working) == 1) {
        FromChoiceList(working, chosen);
        return 1;
    }
    // Even on cancel, `chosen` may point into replaced hosts, so it is rebuilt from the keys saved
    // at the start.
    if (model.HostsReplaced())
        chosen = Resolve(hosts, original);
    return 0;
}

} // namespace ZFarrowgate
