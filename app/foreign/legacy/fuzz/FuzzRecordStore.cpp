// Feeds arbitrary bytes to the readers of stored data: as a definition file, as the
// parts of a stored reference under the standard layouts, and (split in two) as a
// record store's data file and id table whose records are then read.
#include "foreign/legacy/Vl6Definitions.h"
#include "foreign/legacy/Vl6Record.h"
#include "foreign/legacy/Vl6RecordStore.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Stands in for the database during conversion. Terms resolve to a fixed text and periodical names
// fail with 255, so the converter meets both a successful and a failed lookup.
class NoLookups : public legacy::Vl6PartResolver {
public:
    int termText(std::uint32_t, std::string &text) override {
        text = "T";
        return 0;
    }
    int periodicalName(std::uint32_t, std::string &) override { return 255; }
};

bool writeFile(const std::string &path, const std::uint8_t *data, std::size_t size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // The file is closed even after a short write, since fclose stands before ok in the condition.
    // A failed close also counts as failure, because buffered bytes may be written only then.
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    char dir[] = "/tmp/vl-fuzz-store-XXXXXX";
    // mkdtemp replaces the X characters in dir itself, so the paths below must be built after it.
    if (!::mkdtemp(dir))
        return 0;
    const std::string defs = std::string(dir) + "/defs", dat = std::string(dir) + "/data",
                      tab = std::string(dir) + "/table";

    if (writeFile(defs, data, size)) {
        legacy::Vl6Definitions d;
        d.load(defs);
    }

    // Static, so the layouts are built once and shared by all later inputs of the process.
    static const legacy::Vl6Definitions standard = legacy::Vl6Definitions::standard();
    const std::vector<std::uint8_t> bytes(data, data + size);
    NoLookups lookups;
    for (int part = 0; part <= 3; ++part) {
        const legacy::Vl6Layout &layout = standard.partLayout(part, 1);
        // Each part starts with a fresh state, which parsePart and then convertPart share; nothing
        // carries over from the previous layout.
        legacy::Vl6ReadState state;
        const legacy::Vl6ParsedPart parsed = legacy::parsePart(layout, bytes, state);
        legacy::Vl6RefRecord record;
        legacy::Vl6Selection all;
        all.fill(255);
        legacy::convertPart(layout, bytes, parsed, state, all, record, lookups);
        legacy::buildPart(layout, record, false, true);
    }

    // The table takes the odd byte: 5 input bytes give 2 of data and 3 of table.
    const std::size_t half = size / 2;
    if (writeFile(dat, data, half) && writeFile(tab, data + half, size - half)) {
        legacy::Vl6RecordStore store;
        if (store.open(dat, tab) == 0) {
            std::vector<std::uint8_t> rec;
            // Results are ignored on purpose of coverage: one unreadable id does not keep the
            // later ones from being tried.
            for (std::uint32_t id = 1; id < 64; ++id)
                store.read(id, rec);
            store.close();
        }
    }
    ::unlink(defs.c_str());
    ::unlink(dat.c_str());
    ::unlink(tab.c_str());
    ::rmdir(dir);
    return 0;
}
