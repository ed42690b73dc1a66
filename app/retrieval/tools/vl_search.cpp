// vl-search: runs search lines against a native database and prints each line's hit
// count and the record numbers of the last line's hits.
//
//   vl-search DATABASE LINE...
//   LINE = KIND:CODE:CONNECTOR:TEXT  (kind 1 field group, 2 field; connector 1 AND,
//          2 OR, 3 NOT; each line is combined with the one before it)
//
// Exit status: 0 on success, 1 for bad arguments, 2 when the database cannot be opened,
// 3 when the search fails (the engine code is printed).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TRTEResultType.h"
#include "database/native/TZorlDataBase.h"

namespace {
int Usage() {
    std::fprintf(stderr, "usage: vl-search DATABASE KIND:CODE:CONNECTOR:TEXT...\n"
                         "  KIND 1 field group, 2 field; CODE the group or field number;\n"
                         "  CONNECTOR 1 AND, 2 OR, 3 NOT with the line before;\n"
                         "  TEXT terms in braces or plain, * as wildcard, e.g. 1:1:2:{smith*}\n");
    return 1;
}
} // namespace

int main(int argc, char **argv) {
    if (argc < 3)
        return Usage();
    std::string base = argv[1];
    TZorlDataBase db;
    if (const int rc = OpenZorlDatabaseForReading(db, base); rc != 0) {
        std::fprintf(stderr, "vl-search: cannot open %s (code %d)\n", argv[1], rc);
        return 2;
    }
    TRTEResultType driver;
    if (const int rc = driver.SetDatabase(&db); rc != 0) {
        std::fprintf(stderr, "vl-search: engine code %d\n", rc);
        return 3;
    }
    int line = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t a = arg.find(':'), b = arg.find(':', a + 1), c = arg.find(':', b + 1);
        if (a == std::string::npos || b == std::string::npos || c == std::string::npos)
            return Usage();
        const int kind = std::atoi(arg.substr(0, a).c_str());
        const int code = std::atoi(arg.substr(a + 1, b - a - 1).c_str());
        const int connector = std::atoi(arg.substr(b + 1, c - b - 1).c_str());
        ++line;
        if (const int rc =
                driver.Params().AddParameter(line - 1, connector, kind, code, arg.substr(c + 1), line);
            rc != 0) {
            std::fprintf(stderr, "vl-search: line %d: engine code %d\n", line, rc);
            return 3;
        }
    }
    driver.BuildTasks();
    if (const int rc = driver.Execute(); rc != 0) {
        std::fprintf(stderr, "vl-search: engine code %d\n", rc);
        return 3;
    }
    for (int l = 1; l <= line; ++l) {
        uint32_t count = 0;
        driver.GetStepHitCount(l, count);
        std::printf("line %d: %u hits\n", l, count);
    }
    uint32_t count = 0;
    driver.GetStepHitCount(line, count);
    driver.SetCurrentStep(line);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t rec = 0;
        if (driver.GetStepHit(i, rec) == 0)
            std::printf("%u\n", rec);
    }
    if (driver.GetUnreadable() > 0)
        std::fprintf(stderr, "vl-search: %u records could not be read\n", driver.GetUnreadable());
    return 0;
}
