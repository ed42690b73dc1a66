// The dialog seam of the object model.
#include "FrwgDialogs.h"

#include "HostFile.h"

FrwgDialogHooks &FrwgDialogs() {
    static FrwgDialogHooks hooks;
    return hooks;
}

int RunHostConfiguration(CHostArray &hosts) {
    auto &hook = FrwgDialogs().configureHosts;
    if (!hook)
        return 0;
    bool changed = false;
    int result = hook(hosts, changed);
    if (changed) {
        if (result == 1)
            SaveHosts(hosts);
        else
            LoadHosts(hosts);
    }
    return result == 1 ? 1 : 0;
}
