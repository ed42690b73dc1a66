// Fuzz target of the native database's open path. The input holds a data file and an index
// superfile (a 4-byte little-endian length of the data file, the data file, then the index
// file); they are opened as the program opens a database, and every reference the record-
// number index lists is read. Damaged copies of real databases make good seeds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/model/TDBMReference.h"
#include "database/native/TZorlDataBase.h"

namespace {

const std::string &Folder() {
    static const std::string folder = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "vlfuzz-XXXXXX").string();
        char *made = ::mkdtemp(templ.data());
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

void Write(const std::string &path, const uint8_t *bytes, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes), std::streamsize(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4)
        return 0;
    size_t dataLength =
        size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
    if (dataLength > size - 4)
        dataLength = size - 4;
    std::string base = Folder() + "/F";
    Write(base + ".vld", data + 4, dataLength);
    Write(base + ".vlx", data + 4 + dataLength, size - 4 - dataLength);
    SetSharingMode(1);
    TZorlDataBase db;
    db.SetPath(TDBMString(base));
    if (db.Open(1) != 0)
        return 0;
    uint32_t count = db.GetRecordCount();
    TDBMReference ref;
    for (uint32_t n = 0; n < count && n < 100000; ++n) {
        TDBMRecNum rec;
        db.SeekSortPosition(int(n), rec);
        if (db.ReadWholeReference(rec, ref) != 0)
            break;
    }
    db.Close();
    return 0;
}
