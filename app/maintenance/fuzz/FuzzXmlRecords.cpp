// Fuzz target of the XML records reader: any bytes as a records document, every record read
// into a reference of a scratch database by its field kinds. The duplicate test refuses every
// record, so nothing is stored and the database stays the same size from input to input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "XmlRecordImport.h"
#include "database/native/TZorlDataBase.h"

namespace {

TZorlDataBase &ScratchDatabase() {
    static TZorlDataBase *db = [] {
        char tmpl[] = "/tmp/vl-fuzz-xml-XXXXXX";
        std::string dir = ::mkdtemp(tmpl);
        auto *d = new TZorlDataBase;
        d->SetPath(dir + "/Scratch");
        if (d->Create(1) != 0)
            std::abort();
        return d;
    }();
    return *db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    CXmlImportOptions options;
    options.duplicateTest = [](const TDBMReference &) { return true; };
    CXmlRecordImport().ImportBuffer(ScratchDatabase(), data, size, options);
    return 0;
}
