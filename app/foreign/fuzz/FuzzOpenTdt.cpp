// Fuzz target of the ".tdt" open path: open the bytes as a database, then read
// every reference and every key list.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "foreign/ForeignDump.h"
#include "foreign/TTandrelDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string folder = [] {
        char tmpl[] = "/tmp/vl-fuzz-tdt-XXXXXX";
        std::string dir = ::mkdtemp(tmpl);
        ::setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
        return dir;
    }();
    std::string path = folder + "/input.tdt";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    TTandrelDatabase db;
    db.SetPath(path);
    if (db.Open(TDBMDataBase::kReadOnly) == 0) {
        foreign::DumpReferences(db);
        foreign::DumpKeys(db);
        std::remove(db.GetCacheFileName().c_str());
    }
    return 0;
}
