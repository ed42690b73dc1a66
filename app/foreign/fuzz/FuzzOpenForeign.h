// Body of the fuzz targets of the foreign open paths: the bytes are opened as
// a database of the given extension, then every reference and every key list
// is read.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "foreign/ForeignDump.h"
#include "foreign/TAlienFrame.h"

inline int FuzzOpenForeign(const char *extension, const uint8_t *data, size_t size) {
    static const std::string folder = [] {
        char tmpl[] = "/tmp/vl-fuzz-foreign-XXXXXX";
        std::string dir = ::mkdtemp(tmpl);
        ::setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
        return dir;
    }();
    std::string path = folder + "/input" + extension;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    auto db = foreign::MakeForeignDatabase(path);
    if (db && db->Open(TDBMDataBase::kReadOnly) == 0) {
        foreign::DumpReferences(*db);
        foreign::DumpKeys(*db);
        std::remove(db->GetCacheFileName().c_str());
    }
    return 0;
}
