// A plug-in for the host tests. It reports what it saw into the file named by
// VL_TEST_PLUGIN_LOG (one line per event, with its plug-in number), adds one menu command "Command <number>"
// through the user-interface service when that service exists, and then declines "Init"
// when VL_TEST_PLUGIN_DECLINE names its number. With VL_TEST_PLUGIN_DB naming a database it
// first works on it through the database, format and export services and logs each call's
// status ("<call> <status> [<result>]").
#include "plugins/KWServiceRef.h"
#include "plugins/KWServices.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Plays the plug-in in the host tests: "Init" runs the whole scenario, and what happened is left
// as lines in a log for the test to compare. It first notes its number, then works on a database
// if one is named, then offers a menu command, and last decides whether to stay loaded. These
// globals belong to one loaded copy of the library, so two copies count separately. The order and
// wording of the lines are a contract with the expected lists in the tests, and a changed line
// breaks them.
int g_number = 0;
// Shared by the callbacks of this copy and never reset, so it tells how often its command has run.
int g_commandRuns = 0;

// Opens the file for appending and closes it again for one line. That lets several copies write to
// one file in the order of events, and lets a test read it while they are loaded. Without the
// variable nothing is written.
void Log(const std::string &line) {
    const char *path = std::getenv("VL_TEST_PLUGIN_LOG");
    if (!path)
        return;
    if (FILE *f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

class Callback final : public KWServices::IUIServiceNotifyCallback {
public:
    void DeleteThis() override { delete this; }
    int Retain() override { return ++m_count; }
    int Release() override {
        int n = --m_count;
        if (n == 0) {
            // Logged before the delete, so the line marks the moment when the last reference went.
            Log("callback-released " + std::to_string(g_number));
            delete this;
        }
        return n;
    }
    void OnCommand() override {
        Log("command " + std::to_string(g_number) + " " + std::to_string(++g_commandRuns));
    }

private:
    // Starts at 0: the creator takes a reference before passing the object on.
    int m_count = 0;
};

// Releases a service object at the end of the scope.
template <class T> using Held = KWServices::Ref<T>;

// An empty result leaves out the blank too, giving "open 0" but "count 0 3".
void Status(const std::string &call, int status, const std::string &result = {}) {
    Log(call + " " + std::to_string(status) + (result.empty() ? "" : " " + result));
}

// Goes through the services in a fixed order, mixing good calls with ones that must fail. The Held
// objects release what they hold when the function ends, before "Init" goes on.
void UseDatabaseServices(KWServices::CServiceRequest *request, const std::string &path) {
    using namespace KWServices;
    // The cast is unchecked, so the service number and the interface type must belong together.
    auto *service = static_cast<IDatabaseService *>(request->GetService(kDatabaseService));
    auto *format = static_cast<IFormatService *>(request->GetService(kFormatService));
    auto *exporter = static_cast<IExportService *>(request->GetService(kExportService));
    // Number 200 is no service; if it ever returned one, the extra " 200" would make the line
    // differ from the expected "services yes".
    Log(std::string("services ") + (service && format && exporter ? "yes" : "no") +
        (request->GetService(200) ? " 200" : ""));
    if (!service || !format || !exporter)
        return;
    Held<IDatabase> db;
    Status("open-null", service->OpenDatabase(nullptr, 1, db.Out()));
    // The path is expected without its extension, so the same database with ".vl" added is refused
    // with 23000.
    Status("open-vl", service->OpenDatabase((path + ".vl").c_str(), 1, db.Out()));
    Status("open", service->OpenDatabase(path.c_str(), 1, db.Out()));
    // The calls below go through db, so a failed open ends the run here.
    if (!db.Get())
        return;
    ServiceErrorCodes status = kServiceOk;
    int count = db->GetRecordCount(&status);
    Status("count", status, std::to_string(count));
    Held<IDatabaseList> list;
    Status("list", service->NewDatabaseList(list.Out()));
    Status("add", list->Add(db.Get()));
    Held<IRecordList> hits;
    // Against the three sample references, Smith* matches the first and the third, and the NOT
    // group removes the third because its year is 2001. The separate title term adds "Cellular
    // structures" by Jones, which makes two hits.
    int searched =
        list->Search("<query><AND><term field=\"Authors\">Smith*</term><NOT><term field=\"Year\">2001</term>"
                     "<term field=\"Year\">2002</term></NOT></AND><term field=\"Titles\">cellular</term>"
                     "</query>",
                     hits.Out());
    Status("search", searched, hits.Get() ? std::to_string(hits->GetCount()) : "");
    Held<IString> first;
    // A -1 in the log means that there was no hit list and the call was not made.
    int item = hits.Get() ? hits->GetItemId(0, first.Out()) : -1;
    Status("item", item, first.Get() ? first->Get() : "");
    Held<IString> past;
    // With two hits, index 99 lies past the end and must give an error status, not a string.
    Status("item-past-end", hits.Get() ? hits->GetItemId(99, past.Out()) : -1);
    Held<IDatabase> owner;
    int found = list->GetDatabaseOfRecord(first.Get() ? first->Get() : "", owner.Out());
    // Compares pointers: the list must give back the very object that was added, not a second one
    // for the same database.
    Status("database-of-record", found, owner.Get() == db.Get() ? "same" : "other");
    Status("database-of-unknown",
           list->GetDatabaseOfRecord("<RecordID database=\"Nowhere\" recNum=\"1\"/>", owner.Out()));
    Held<IRecord> record;
    Status("read-other-database",
           db->ReadRecord("<RecordID database=\"Nowhere\" recNum=\"1\"/>", record.Out()));
    Held<IString> second;
    if (hits.Get())
        hits->GetItemId(1, second.Out());
    // The second hit is put before the first, and an id that was not obtained simply adds nothing.
    // Two ids should give two formatted texts.
    std::string ids = std::string("<RecordIDs>") + (second.Get() ? second->Get() : "") +
                      (first.Get() ? first->Get() : "") + "</RecordIDs>";
    Held<IStringList> texts;
    int formatted =
        format->FormatRecordIds(list.Get(), ids.c_str(),
                                "<format_reflist><style>Author-Date</style><destination>2</destination>"
                                "</format_reflist>",
                                texts.Out());
    Status("format-ids", formatted, texts.Get() ? std::to_string(texts->GetCount()) : "");
    // The missing style is an error even though there is nothing to format.
    Status("format-no-style",
           format->FormatRecordIds(list.Get(), "<RecordIDs/>", "<format_reflist/>", texts.Out()));
    Held<IString> exported;
    // An empty request means the defaults, and with those the exported text comes back in the
    // string.
    int exportedStatus = exporter->Export(list.Get(), hits.Get(), "<export_reflist/>", exported.Out());
    Status("export", exportedStatus, exported.Get() && exported->GetLength() > 0 ? "text" : "none");
    // Output type 1 needs a path, and leaving it out must fail.
    Status("export-no-path",
           exporter->Export(list.Get(), hits.Get(),
                            "<export_reflist><OutputType>1</OutputType></export_reflist>", exported.Out()));
    Held<IRecord> fresh;
    Status("new-record", db->NewRecord(fresh.Out()));
    // The new record has not been added to the database yet, so writing it back is refused with
    // 23001.
    Status("write-unstored", db->WriteRecord(fresh.Get()));
    Status("add-null", db->AddRecord(nullptr, nullptr));
    Status("reserved", db->Reserved3(nullptr, nullptr));
    db->Close();
    // The object is still held after Close, so the call is possible; it reports 23000 and a count
    // of -1.
    count = db->GetRecordCount(&status);
    Status("count-after-close", status, std::to_string(count));
}

} // namespace

// C linkage keeps the name unmangled and default visibility exports it, so the host can find it by
// name. The number is stored first because later log lines use it.
extern "C" __attribute__((visibility("default"))) bool Init(KWServices::CServiceRequest *request) {
    g_number = request->GetPluginIndex();
    Log("init " + std::to_string(g_number) + " mode " + std::to_string(request->GetHostMode()));
    if (const char *db = std::getenv("VL_TEST_PLUGIN_DB"))
        UseDatabaseServices(request, db);
    // Null in the services instance, where no command is added.
    auto *ui = static_cast<KWServices::IUIService *>(request->QueryService(KWServices::kUIService));
    Log(std::string("ui ") + (ui ? "yes" : "no"));
    if (ui) {
        auto *callback = new Callback;
        // Holds the callback during the calls. If the command were refused, the Release at the end
        // would delete it; otherwise the list's reference remains.
        callback->Retain();
        std::string text = "Command " + std::to_string(g_number);
        Log("add " + std::to_string(ui->AddMenuCommand(text.c_str(), callback)));
        // Tied to the database run because the other tests compare logs that have no such line.
        if (std::getenv("VL_TEST_PLUGIN_DB"))
            Log("menu-null " + std::to_string(ui->AddMenuCommand(nullptr, callback)));
        callback->Release(); // the command list keeps its own reference
    }
    const char *decline = std::getenv("VL_TEST_PLUGIN_DECLINE");
    // Declining comes after the command was added, so the host has to remove that command itself.
    // Text that is not a number reads as 0, which matches no plug-in, as numbers start at 1.
    return !(decline && std::atoi(decline) == g_number);
}

// Also called after a declined "Init", so it relies on nothing but the stored number.
extern "C" __attribute__((visibility("default"))) bool Exit() {
    Log("exit " + std::to_string(g_number));
    return true;
}
