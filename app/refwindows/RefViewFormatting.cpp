/*
 * Formats one reference with an output style and returns the RTF text, which the installed hook
 * hands to the reference view. The record is fetched from the open database by id, run through the
 * bibliography formatter as a list of one, and written to a stream in memory instead of a file. A
 * missing database, style, record or stream gives an empty string.
 */
#include "RefViewFormatting.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Bibliography.h"
#include "COutputStyleDoc.h"
#include "CRTFStream.h"
#include "CRefListOSView.h"
#include "RecordWalk.h"
#include "RefListContext.h"
#include "StyleCodes.h"
#include "database/access/CDBHDatabaseList.h"

namespace {

// A memory stream the format streams can write to as to a file; freed on every path.
class MemoryFile {
public:
    // fFile is declared last, so the buffer and length are initialised before open_memstream
    // receives their addresses.
    MemoryFile() : fFile(::open_memstream(&fBuffer, &fLength)) {}
    ~MemoryFile() {
        if (fFile)
            std::fclose(fFile);
        std::free(fBuffer);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;
    FILE *Get() const { return fFile; }
    // Closes the stream and answers what was written.
    std::string Take() {
        // Closing flushes the stream and settles buffer and length, so it must come before the
        // copy. Clearing fFile keeps the destructor from closing it twice.
        if (fFile)
            std::fclose(fFile);
        fFile = nullptr;
        return fBuffer ? std::string(fBuffer, fLength) : std::string();
    }

private:
    char *fBuffer = nullptr;
    size_t fLength = 0;
    FILE *fFile;
};

} // namespace

std::string FormatReferenceForView(const IShellServices *app, const std::string &stylePath, uint16_t databaseId,
                                   uint32_t record) {
    CDBHDatabaseList *list = RefDatabases(app);
    CDBHDatabase *db = nullptr;
    if (!list || list->GetDatabase(databaseId, db) != 0 || !db)
        return {};
    COutputStyleDoc style;
    int status = 0;
    if (!style.OpenFile(stylePath, kOpenForFormatting, &status))
        return {};
    RecordFeed feed = FeedRecords(*db, {record});
    if (feed.records.empty())
        return {};
    MemoryFile memory;
    if (!memory.Get())
        return {};
    {
        // The inner block ends the RTF stream's life before Take closes the FILE it writes to.
        CRTFStream stream;
        stream.SetFile(memory.Get());
        BibliographyRun run;
        run.style = &style;
        run.stream = &stream;
        // The pointer refers into feed.records, so feed must stay alive and unchanged during the
        // run.
        std::vector<VLDBRecord *> records{&feed.records.front()};
        FormatBibliography(run, records);
    }
    return memory.Take();
}

void InstallReferenceViewFormatter(IShellServices &app) {
    // The services are captured by reference and must outlive the installed formatter.
    SetReferenceViewFormatter([&app](const std::string &stylePath, uint16_t databaseId, uint32_t record) {
        return FormatReferenceForView(&app, stylePath, databaseId, record);
    });
}
