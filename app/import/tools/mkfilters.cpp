// vl-mkfilters: writes the shipped import filters into a folder (by default
// the current one). Run by hand when the filters change; the results are kept
// in the "Import" content folder.
#include <cstdio>
#include <string>

#include "CapShippedFilters.h"
#include "CapStatus.h"

int main(int argc, char **argv) {
    std::string folder = argc > 1 ? argv[1] : ".";
    int rc = WriteShippedFilters(folder);
    if (rc != 0) {
        std::fprintf(stderr, "vl-mkfilters: %d %s\n", rc, CapStatusText(rc).c_str());
        return 1;
    }
    return 0;
}
