/*
 * Writes references of a list through CExportLo into a temporary file and passes its path to entry
 * points found with dlsym. CanVisualise and VisualiseReferences both get those entry points from
 * GetVisualisationLibrary, which prefers a test replacement to the cached load. The paths of the
 * temporary files are shared state in one function-local object. An export purges that list before
 * it starts and adds its own file as soon as the file is created, so a file left by a later
 * failure is still found by the next purge.
 */
#include "CRefListVisualisation.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "CExportLo.h"
#include "CapFolders.h"
#include "ExportOutput.h"
#include "RefListContext.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_app.h"

namespace reflist {

namespace {

constexpr int kMinimum = 5;
constexpr const char *kMsgTooFew =
    "Please select at least 5 references for export.\nCurrently only %d records are selected.";

const VisualisationLibrary *gTestLibrary = nullptr;

// The library's exports (C linkage).
using IsPrismothAvailableFn = int (*)();
using GetPrismothTempFileNameFn = const char *(*)(const char *);
using ExportToPrismothFn = void (*)(const char *);

// Fills in all three functions or none, so one missing export gives up the whole set and callers
// need only test for empty functions.
VisualisationLibrary LoadLibrary() {
    VisualisationLibrary lib;
    void *handle = dlopen((GetProgramFolder() + "libprismoth.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        handle = dlopen("libprismoth.so", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return lib;
    auto available = reinterpret_cast<IsPrismothAvailableFn>(dlsym(handle, "IsPrismothAvailable"));
    auto name = reinterpret_cast<GetPrismothTempFileNameFn>(dlsym(handle, "GetPrismothTempFileName"));
    auto hand = reinterpret_cast<ExportToPrismothFn>(dlsym(handle, "ExportToPrismoth"));
    if (!available || !name || !hand)
        return lib;
    // The lambdas hold raw pointers into the library, so its handle must stay open for as long as
    // they can be called.
    lib.isAvailable = [available] { return available() != 0; };
    lib.tempFileName = [name](const std::string &base) {
        const char *path = name(base.c_str());
        return std::string(path ? path : "");
    };
    lib.exportFile = [hand](const std::string &path) { hand(path.c_str()); };
    return lib;
}

// The temporary files handed over so far; those still there go when the program ends.
struct TempFiles {
    std::vector<std::string> names;
    ~TempFiles() { DeleteAll(); }
    void DeleteAll() {
        std::vector<std::string> kept;
        // remove also returns false for a file that is already gone; the exists test lets such a
        // name drop out of the list.
        for (const std::string &n : names)
            if (std::error_code ec; !std::filesystem::remove(n, ec) && std::filesystem::exists(n, ec))
                kept.push_back(n); // cannot be deleted: tried again next time
        names = kept;
    }
};

TempFiles &Temps() {
    static TempFiles files;
    return files;
}

} // namespace

const VisualisationLibrary &GetVisualisationLibrary() {
    if (gTestLibrary)
        return *gTestLibrary;
    // A failed load is cached too, so a library installed later is not noticed until the program
    // restarts.
    static const VisualisationLibrary library = LoadLibrary();
    return library;
}

void SetVisualisationLibraryForTests(const VisualisationLibrary *library) {
    gTestLibrary = library;
}

const std::vector<std::string> &VisualisationTempFiles() {
    return Temps().names;
}

bool CanVisualise(int rowCount) {
    const VisualisationLibrary &lib = GetVisualisationLibrary();
    return rowCount > 0 && lib.isAvailable && lib.isAvailable();
}

bool VisualiseReferences(CDBHDatabaseList &list, uint16_t listId, const std::vector<int> &selectedRows) {
    const VisualisationLibrary &lib = GetVisualisationLibrary();
    if (!lib.tempFileName || !lib.exportFile)
        return false;
    Temps().DeleteAll();
    TDBMDataBase *db = nullptr;
    if (list.GetEngineDatabase(listId, db) != 0 || !db)
        return false;
    const std::string path = lib.tempFileName(list.GetDatabaseName(listId, 0));
    if (path.empty())
        return false;
    CExportDiskFile file;
    if (file.Create(path) != CExportDiskFile::kOpened)
        return false;
    Temps().names.push_back(path);
    const int selected = static_cast<int>(selectedRows.size());
    // One row passes because it stands for the whole list; 0, 2, 3 or 4 rows are refused. The
    // whole list is not held to the minimum.
    if (selected < kMinimum && selected != 1) {
        std::string text = kMsgTooFew;
        text.replace(text.find("%d"), 2, std::to_string(selected));
        UiMessageBox(text, MB_OK);
        return false;
    }
    std::vector<int> rows = selectedRows;
    if (selected == 1) {
        rows.clear();
        for (int r = 1, n = list.GetRecordCount(listId); r <= n; ++r)
            rows.push_back(r);
    }
    CExportLo exporter;
    exporter.Init(db, &file, CExportLo::kVUZ);
    int sequence = 0;
    for (int row : rows) {
        TDBMRecNum rec;
        uint16_t member = 0;
        CDBHDatabase *handle = nullptr;
        TDBMReference ref;
        // Rows count from 1 and positions from 0. The sequence number rises only once the
        // reference has been read.
        if (ListRecordAt(list, listId, row - 1, rec, member) != 0 || list.GetDatabase(member, handle) != 0 ||
            !handle || handle->ReadWholeReference(rec, ref) != 0 || !exporter.ExportReference(ref, ++sequence))
            return false;
    }
    if (!exporter.Finish() || !file.Commit())
        return false;
    lib.exportFile(path);
    return true;
}

} // namespace reflist
