// vl-foreign-dump: prints a foreign database's references as tagged text and,
// with --keys, its key lists.
#include <cstdio>
#include <cstring>
#include <string>

#include "foreign/ForeignDump.h"
#include "foreign/TAlienFrame.h"

// The exit code is 0 after printing, 1 when the database cannot be opened and 2 for a wrong
// command line or an unrecognised kind of file.
int main(int argc, char **argv) {
    bool keys = false, refs = true;
    const char *path = nullptr;
    // An unknown option or a second file name clears path and ends the loop, so the usage text
    // appears even if a valid file name came earlier.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keys") == 0)
            keys = true;
        else if (std::strcmp(argv[i], "--keys-only") == 0)
            keys = true, refs = false;
        else if (!path && argv[i][0] != '-')
            path = argv[i];
        else
            path = nullptr, i = argc;
    }
    if (!path) {
        std::fprintf(stderr, "usage: vl-foreign-dump [--keys | --keys-only] FILE.tdt | FILE.qvl\n");
        return 2;
    }
    auto db = foreign::MakeForeignDatabase(path);
    if (!db) {
        std::fprintf(stderr, "vl-foreign-dump: %s: not a database kind this program reads\n", path);
        return 2;
    }
    if (int rc = db->Open(TDBMDataBase::kReadOnly)) {
        std::fprintf(stderr, "vl-foreign-dump: %s: cannot open (error %d)\n", path, rc);
        return 1;
    }
    std::string out;
    if (refs)
        out += foreign::DumpReferences(*db);
    if (keys)
        out += foreign::DumpKeys(*db);
    // Writing by length keeps zero bytes and percent signs in the text intact.
    std::fwrite(out.data(), 1, out.size(), stdout);
    db->Close();
    return 0;
}
