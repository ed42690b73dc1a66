// The options of a new database, applied.
#include "NewDatabaseSetup.h"

#include "DefinitionImport.h"
#include "JournalCopy.h"
#include "StringFormat.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"
#include "database/native/TZorlDataBase.h"
#include "ui_app.h"

#include <algorithm>
#include <filesystem>

// Prepares the options of a new database and later carries them out. ApplyNewDatabaseOptions runs
// the steps in a fixed order (texts, definition, periodicals, sort order) and goes on after a
// failure. An option left empty is skipped and does not count as failed.
CNewDBOptions NewDatabaseOptions(const int32_t defaultSort[6], const std::string &userDefaultDefinition) {
    CNewDBOptions options;
    std::copy(defaultSort, defaultSort + 6, options.sortOrder);
    std::error_code ec;
    // With the error_code argument a path that cannot be examined answers false instead of
    // throwing, so definitionSource simply keeps its default.
    if (!userDefaultDefinition.empty() && std::filesystem::is_regular_file(userDefaultDefinition, ec))
        options.definitionSource = userDefaultDefinition;
    return options;
}

namespace {

int StoreHeaderTexts(const CNewDBOptions &options, TDBMDataBase &db) {
    if (options.author.empty() && options.subject.empty())
        return 0;
    // Each setter brackets its own change.
    int rc = options.author.empty() ? 0 : db.SetDatabaseAuthor(options.author);
    // The subject is tried only when the author was stored or not given; the message then shows
    // the code of the setter that failed.
    if (rc == 0 && !options.subject.empty())
        rc = db.SetDatabaseSubject(options.subject);
    if (rc != 0)
        UiMessageBox(
            StringFormat("The author and subject could not be stored in the new database (error %d).", rc),
            MB_OK | MB_ICONERROR);
    return rc;
}

int StoreSortOrder(const CNewDBOptions &options, TDBMDataBase &db) {
    if (options.sortOrder[0] == 0)
        return 0;
    TDBMWriteBracket bracket(db);
    int rc = bracket.BeginResult();
    // Both sort order changes lie inside the bracket, and End runs only after a successful begin.
    // Its code becomes the result, so a failed End also prevents the flush below.
    if (rc == 0) {
        db.SetStoredSortOrder(options.sortOrder);
        db.ApplySortOrder(options.sortOrder);
        rc = bracket.End();
    }
    // The header reaches the disk now, so the order holds even if the program stops.
    if (auto *native = dynamic_cast<TZorlDataBase *>(&db); rc == 0 && native)
        rc = native->FlushAndReopen();
    if (rc != 0)
        UiMessageBox(StringFormat("The sort order could not be stored in the new database (error %d).", rc),
                     MB_OK | MB_ICONERROR);
    return rc;
}

} // namespace

int ApplyNewDatabaseOptions(const CNewDBOptions &options, TDBMDataBase &db, CDBHDatabaseList *openDatabases,
                            const journalcopy::Merger &merger, const journalcopy::Progress &progress) {
    int first = 0;
    // Keeps the first non-zero code: steps answering 0, 7, 0 and 3 give 7. The step is the
    // argument of the call, so it has already run whatever `first` holds.
    auto note = [&first](int rc) {
        if (first == 0)
            first = rc;
    };
    note(StoreHeaderTexts(options, db));
    if (!options.definitionSource.empty())
        note(ImportDefinitionFile(options.definitionSource, db, openDatabases));
    if (!options.periodicalSource.empty())
        note(ImportJournalTermList(options.periodicalSource, db, merger, progress, openDatabases));
    note(StoreSortOrder(options, db));
    return first;
}
