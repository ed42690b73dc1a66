// importui_client: a second program that imports a tagged file into the running main
// program over the session bus, calling the file import object in the order the tagged
// file dispatcher does, and printing what it saw.
//
//   importui_client --db PATH --file PATH [--format NAME]
//
// Prints "begin 1", "max N", one "value N" per reference, "processed N" and "ended";
// exits 0 when every call went through, 1 otherwise (with the reason printed).
#include <cstdio>
#include <string>

#include "ComRuntime.h"
#include "Dispatch.h"

using namespace vlcom;

int main(int argc, char **argv) {
    std::string db, file, format = "VUZ";
    for (int i = 1; i + 1 < argc; ++i) {
        std::string a = argv[i];
        if (a == "--db")
            db = argv[++i];
        else if (a == "--file")
            file = argv[++i];
        else if (a == "--format")
            format = argv[++i];
    }
    if (ComInitialize() != S_OK) {
        std::printf("no bus\n");
        return 1;
    }
    int code = 1;
    {
        CBasePtr<IDispatch> obj;
        HRESULT hr = ComCreateInstance("Vellicor9.ImportTaggedFile", obj.Out());
        if (Failed(hr)) {
            std::printf("create failed 0x%08X\n", static_cast<unsigned>(hr));
        } else {
            try {
                CDispatchDriver d(obj.Get());
                bool ok = d.Call("Initialize").GetBool() &&
                          d.Call("SetTargetDatabase", {Variant::Str(db)}).GetBool() &&
                          d.Call("SetImportFormat", {Variant::Str(format)}).GetBool() &&
                          d.Call("SetImportFile", {Variant::Str(file)}).GetBool();
                const bool began = ok && d.Call("BeginImport").GetBool();
                std::printf("begin %d\n", began ? 1 : 0);
                if (began) {
                    std::printf("max %d\n", d.Call("GetProgressMax").GetI4());
                    int processed = 0;
                    while (d.Call(6).GetBool()) { // ProcessFile by its dispatch id
                        ++processed;
                        std::printf("value %d\n", d.Call("GetProgressValue").GetI4());
                    }
                    std::printf("processed %d\n", processed);
                    d.Call("EndImport");
                    std::printf("ended %d\n", d.Call("GetProgressValue").GetI4());
                    code = 0;
                }
            } catch (const CComError &e) {
                std::printf("error %s\n", e.what());
            }
        }
    }
    std::fflush(stdout);
    ComUninitialize();
    return code;
}
