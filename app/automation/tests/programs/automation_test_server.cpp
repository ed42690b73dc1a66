// automation_test_server: serves the automation classes of the main program over the session
// bus with an in-memory program behind them, for the cross-process tests and the benchmark.
//
//   automation_test_server --name <bus name> [--styles <folder>] [--refs <count>]
//                          [--lifetime <ms>] [--sink 1]
// Prints "ready <unique name>" once the classes and the server sink are registered.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AutomationClasses.h"
#include "AutomationTestHost.h"
#include "ComRuntime.h"
#include "FormatRequests.h"
#include "WTServerSink.h"

int main(int argc, char **argv) {
    std::string name, styles;
    int refs = 0, lifetime = 60000, sink = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--name") == 0)
            name = argv[i + 1];
        else if (std::strcmp(argv[i], "--styles") == 0)
            styles = argv[i + 1];
        else if (std::strcmp(argv[i], "--refs") == 0)
            refs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--sink") == 0)
            sink = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--lifetime") == 0)
            lifetime = std::atoi(argv[i + 1]);
    }
    if (vlcom::ComInitialize() != vlcom::S_OK) {
        std::printf("no bus\n");
        return 1;
    }
    AutomationTestHost host;
    host.stylesFolder = styles.empty() ? std::string() : styles + "/";
    SetAutomationHost(&host);
    CDBHMemoryDatabase *db = host.AddDatabase("Library");
    host.AddReference(*db,
                      {{2, "12"}, {4, "Smith, John\nJones, Amy"}, {5, "1999"}, {3, "Rivers of the north"}});
    host.AddReference(*db, {{2, "13"}, {4, "Adams, Carl"}, {5, "2004"}, {3, "Mountain soils"}});
    std::vector<FixtureFields> many;
    for (int i = 0; i < refs; ++i)
        many.push_back({{2, std::to_string(1000 + i)},
                        {4, "Author" + std::to_string(i % 997) + ", Ann"},
                        {5, std::to_string(1950 + i % 70)},
                        {3, "Study number " + std::to_string(i)}});
    host.AddReferences(*db, many);
    RegisterAutomationClassFactories();
    if (sink != 0)
        RegisterServerSink(new CBaseObject<WTServerSinkImp>());
    if (vlcom::ComRequestBusName(name) != vlcom::S_OK) {
        std::printf("name taken\n");
        return 1;
    }
    std::printf("ready %s\n", vlcom::ComUniqueName().c_str());
    std::fflush(stdout);
    vlcom::ComSetTimer(static_cast<uint32_t>(lifetime), [] { vlcom::ComQuit(0); });
    const int code = vlcom::ComRun();
    RevokeServerSink();
    RevokeAutomationClassFactories();
    SetAutomationHost(nullptr);
    vlcom::ComUninitialize();
    return code;
}
