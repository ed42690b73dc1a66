// The dialog seam of the object model.
#include "FrwgDialogs.h"

#include "HostFile.h"

#include <cstdio>

// Hands out the one shared set of dialog hooks, created on the first call, and routes messages and
// host configuration through whatever is installed there, with a fallback when a hook is empty.
FrwgDialogHooks &FrwgDialogs() {
    static FrwgDialogHooks hooks;
    return hooks;
}

void ShowLibraryMessage(const std::string &text) {
    if (auto &hook = FrwgDialogs().message)
        hook(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

int RunHostConfiguration(CHostArray &hosts) {
    auto &hook = FrwgDialogs().configureHosts;
    if (!hook)
        return 0;
    bool changed = false;
    int result = hook(hosts, changed);
    // The hook edits the caller's list directly, so cancelling needs a reload.
    if (changed) {
        if (result == 1)
            SaveHosts(hosts);
        else
            LoadHosts(hosts);
    }
    return result == 1 ? 1 : 0;
}
