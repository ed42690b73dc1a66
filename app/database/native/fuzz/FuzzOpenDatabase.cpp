// Fuzz target of the native database's open path. The input holds a data file and an index
// superfile (a 4-byte little-endian length of the data file, the data file, then the index
// file; an empty index stands for a missing one); they are opened as the program opens a
// database, and every reference the record-number index lists is read. Where the open answers
// that the files are damaged, the rebuild the program then offers runs too, and the rebuilt
// database is opened and read again. Damaged copies of real databases make good seeds
// (FuzzSeeds.cpp makes them).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/model/TDBMReference.h"
#include "database/native/TZorlDBRebuilder.h"
#include "database/native/TZorlDataBase.h"
#include "kf_engine.h"

namespace {

// The scratch folder of every input; kept for the process's life (never destroyed, so that
// the exit handler that removes it can still name it).
const std::string &Folder() {
    static const std::string *folder = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "vlfuzz-XXXXXX").string();
        if (!::mkdtemp(templ.data()))
            std::abort();
        // The engine's status log goes there too, not into the folder the run started from.
        KfSetStatusLogPath(templ + "/status.log");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return new std::string(templ);
    }();
    return *folder;
}

void Write(const std::string &path, const uint8_t *bytes, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes), std::streamsize(size));
}

// Opens and reads every reference; the open's answer.
int OpenAndRead(const std::string &base) {
    TZorlDataBase db;
    db.SetPath(TDBMString(base));
    int rc = db.Open(1);
    if (rc != 0)
        return rc;
    uint32_t count = db.GetRecordCount();
    TDBMReference ref;
    for (uint32_t n = 0; n < count && n < 100000; ++n) {
        TDBMRecNum rec;
        db.SeekSortPosition(int(n), rec);
        if (db.ReadWholeReference(rec, ref) != 0)
            break;
    }
    // Walks in both orders end by themselves within the record count.
    for (int inSortOrder : {0, 1}) {
        TDBMRecNum rec;
        uint32_t steps = 0;
        for (int r = db.GetFirstRecNum(rec, inSortOrder); r == 0; r = db.GetNextRecNum(rec, inSortOrder))
            if (++steps > count + 1)
                __builtin_trap();
    }
    db.Close();
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4)
        return 0;
    size_t dataLength =
        size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
    if (dataLength > size - 4)
        dataLength = size - 4;
    // What an earlier input left (recovery files, a lock file) is cleared first.
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(Folder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    std::string base = Folder() + "/F";
    Write(base + ".vld", data + 4, dataLength);
    if (size - 4 > dataLength)
        Write(base + ".vlx", data + 4 + dataLength, size - 4 - dataLength);
    SetSharingMode(1);
    int rc = OpenAndRead(base);
    if (TZorlDataBase::IsDamageCode(rc) || rc == 11012) {
        TZorlDBRebuilder rebuilder;
        if (int rebuilt = rebuilder.Rebuild(TDBMString(base)); rebuilt == 0 || rebuilt == 12207)
            OpenAndRead(base);
    }
    return 0;
}
