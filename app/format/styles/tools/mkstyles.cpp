// vl-mkstyles: writes the shipped output styles into a folder (by default the
// current one). Run by hand when the styles change; the results are kept in the
// "Styles" content folder.
#include <cstdio>
#include <string>

#include "ShippedStyles.h"
#include "StyleCodes.h"

int main(int argc, char **argv) {
    std::string folder = argc > 1 ? argv[1] : ".";
    int rc = WriteShippedStyles(folder);
    if (rc != 0) {
        std::fprintf(stderr, "vl-mkstyles: %d %s\n", rc, StyleStatusText(rc).c_str());
        return 1;
    }
    return 0;
}
