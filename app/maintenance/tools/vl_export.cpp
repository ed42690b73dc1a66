// vl-export: exports every reference of a native database, in record order, to a
// new file in one of the export formats.
//
//   vl-export [--format vuz|medlars|comma|tab|xml] DATABASE OUTPUT
//
// Exit status: 0 on success, 1 for bad arguments, 2 when the database cannot be
// opened, 3 when the export fails (the reason is printed; no file is left).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CExportLo.h"
#include "ExportRun.h"
#include "database/model/TDBMRecordWalk.h"
#include "database/native/TZorlDataBase.h"

namespace {
// The usage line: on stderr with status 1 after a wrong call, on stdout with status 0 when
// asked for with --help.
int Usage(bool asked = false) {
    std::fprintf(asked ? stdout : stderr,
                 "usage: vl-export [--format vuz|medlars|comma|tab|xml] DATABASE OUTPUT\n");
    return asked ? 0 : 1;
}
} // namespace

int main(int argc, char **argv) {
    static const char *const names[] = {"vuz", "medlars", "comma", "tab", "xml"};
    int format = CExportLo::kVUZ;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0)
            return Usage(true);
        if (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc) {
            format = -1;
            for (int f = 0; f < CExportLo::kFormatCount; ++f)
                if (std::strcmp(argv[i + 1], names[f]) == 0)
                    format = f;
            if (format < 0)
                return Usage();
            ++i;
        } else {
            args.emplace_back(argv[i]);
        }
    }
    if (args.size() != 2)
        return Usage();
    TZorlDataBase db;
    if (const int rc = OpenZorlDatabaseForReading(db, args[0]); rc != 0) {
        std::fprintf(stderr, "vl-export: %s\n", ZorlOpenFailureText(args[0], rc).c_str());
        return 2;
    }
    std::vector<uint32_t> recNums;
    if (const int rc = CollectRecordNumbers(db, 0, recNums); rc != 0) {
        std::fprintf(stderr, "vl-export: cannot read the references of %s (code %d); nothing exported\n",
                     args[0].c_str(), rc);
        return 3;
    }
    ExportRunResult result = RunExport(db, args[1], format, recNums);
    if (result.status != ExportStatus::kCompleted) {
        std::fprintf(stderr, "vl-export: %s\n", ExportMessage(result).c_str());
        return 3;
    }
    std::printf("%d references exported to %s\n", result.exported, result.path.c_str());
    return 0;
}
