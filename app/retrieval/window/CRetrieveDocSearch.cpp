// The search run of the retrieval window: checking, parsing and validating the lines,
// building the parameter tree of the program-wide retrieval results, running it with a
// cancel dialog and a progress timer, showing every line's hit count and reporting the
// engine's codes; online mode hands the lines to the service with a search database.
#include <filesystem>

#include "CFieldTypeList.h"
#include "CRTEParamCheck.h"
#include "CRetrieveDoc.h"
#include "CRetrieveFrame.h"
#include "CRetrieveServices.h"
#include "CRetrieveView.h"
#include "RTEMessages.h"
#include "RetrieveDialogs.h"
#include "RetrieveIds.h"
#include "TRTEFieldGroups.h"
#include "TRTEResultType.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TransferIdxSys.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_strings.h"

using namespace retwin;

namespace {

// Paths, without extension, of the search databases created in this run. CreateSearchDatabase
// appends to it and DeleteSearchTempDatabases empties it.
std::vector<std::string> gSearchDatabases;
// Raised before each attempt to create a database, so a number whose creation failed isn't used
// again.
int gSearchCounter = 0;

// Removes the files of a native database named by its path without extension.
void DeleteDatabaseFiles(const std::string &base) {
    std::unique_ptr<TDBMDataBase> db = CreateNativeDatabase();
    if (!db)
        return;
    db->SetPath(TDBMString(base));
    db->DeleteFiles();
}

} // namespace

// Returns the one driver that building, running and counting share. It is kept between searches,
// because ShowHitCounts asks it for results that RunRetrieval left there, and it is made anew only
// when the database list is another object.
TRTEResultType &CRetrieveDoc::Driver() {
    CDBHDatabaseList *list = List();
    if (!m_driver || m_driverList != list) {
        if (list && list->GetRetrievalResults())
            m_driver = std::make_unique<TRTEResultType>(*list->GetRetrievalResults());
        else
            m_driver = std::make_unique<TRTEResultType>();
        m_driverList = list;
        // The run happens on the window's own thread. Pumping messages from inside it is what lets
        // the cancel dialog and the progress timer work meanwhile.
        m_driver->SetMessagePump([] { UiContext::Get().PumpMessages(); });
    }
    return *m_driver;
}

// Runs the whole search in a fixed order: store the open cell, check the lines, build the
// parameter tree, then search locally or through the service. Each step returns early on failure,
// so a later step can rely on what the earlier ones left behind.
void CRetrieveDoc::OnStartSearch() {
    CGXGridCore &grid = Grid();
    ROWCOL r = 0, c = 0;
    if (grid.GetCurrentCell(r, c) && !grid.TransferCurrentCell(TRUE))
        return;
    if (m_service && IsOnlineSearchBusy(false)) {
        UiMessageBox(kMsgCancelOnlineFirst, MB_OK | MB_ICONERROR);
        return;
    }
    // Parsing comes first because it may rewrite cells with their completed text, and
    // BuildRetrieval reads those cells again.
    if (!ParseSearchLines() || !BuildRetrieval())
        return;
    if (!m_service) {
        CDBHDatabaseList *list = List();
        CDBHRetrieval *results = list ? list->GetRetrievalResults() : nullptr;
        CRETCancelDlg cancel(results);
        cancel.CreateOver(m_view);
        if (m_view)
            m_view->SetTimer(kTimerProgress, kProgressPeriodMs);
        // Counts are shown only for a run that ended with code 0. After a cancelled or failed run
        // the result cells aren't touched here.
        if (RunRetrieval())
            ShowHitCounts();
        cancel.DestroyWindow();
        if (m_view)
            m_view->KillTimer(kTimerProgress);
        return;
    }
    if (!m_service->CheckQuery(Driver().Params())) {
        UiMessageBox("Invalid syntax ", MB_OK);
        return;
    }
    if (!m_service->BuildQuery(Driver().Params()))
        return;
    // The database is made only once the service has accepted and built the query, so a query with
    // bad syntax doesn't create one. It has to be attached before the search runs.
    CDBHDatabase *db = CreateSearchDatabase();
    if (!db)
        return;
    if (!m_service->AttachDatabase(db->GetDatabase()))
        return;
    m_service->RunSearch();
}

// Finds the last used row and rejects incomplete ones. A row with all three cells empty ends the
// search, so with rows 1 to 3 filled and row 4 blank, lastRow is 3 and row 5 isn't looked at.
// lastRow is set only when the result is true.
bool CRetrieveDoc::CheckSearchLines(int &lastRow) {
    for (int row = 1;; ++row) {
        const unsigned r = unsigned(row);
        std::string connector = GetCellPlain(r, kColConnector);
        const std::string field = GetCellPlain(r, kColField);
        const std::string param = GetCellPlain(r, kColParam);
        if (connector.empty() && field.empty() && param.empty()) {
            if (row == 1) {
                ShowEngineError(rte::kElementNotStored);
                return false;
            }
            lastRow = row - 1;
            return true;
        }
        // The first row has no connector of its own. The substitute is set after the test for a
        // blank row, which would otherwise never find row 1 empty.
        if (row == 1)
            connector = m_or;
        // A template may leave parameters open, so in template mode an empty parameter doesn't
        // count as incomplete.
        if (connector.empty() || field.empty() || (param.empty() && !m_templateMode)) {
            ShowRetrievalError(kMsgIncomplete);
            return false;
        }
        // This is the only end for a full grid: at row 15 the sum is 16, and no row 16 is read.
        if (row + 1 == 16) {
            lastRow = kLines;
            return true;
        }
    }
}

// Checks each line's syntax and, for a local search, its terms against the selected database. The
// first error is shown and ends the loop. Lines before it keep the text the check gave them.
bool CRetrieveDoc::ParseSearchLines() {
    TDBMDataBase *db = GetSelectedDatabase();
    Grid().TransferCurrentCell(TRUE);
    int last = 0;
    if (!CheckSearchLines(last))
        return false;
    bool failed = false;
    for (int i = 1; i <= last && !failed; ++i) {
        const unsigned r = unsigned(i);
        const std::string text = GetCellValue(r, kColParam);
        const std::string field = GetCellPlain(r, kColField);
        CRTEParseParameter parser;
        int entry = -1;
        bool wildcards = false;
        if (m_service) {
            wildcards = m_service->GetFieldIndex(field) != -1;
        } else {
            entry = m_fields->Find(field);
            if (entry < 0) {
                // The field list changed since the line was typed: stop before searching.
                ShowRetrievalError(FormatPlaceholders(kMsgBadField, {field}));
                return false;
            }
            // Only the returned flag matters here, as it tells the parser whether wildcards are
            // allowed. The key kind used for the check is worked out further down.
            int keyKind = -1;
            wildcards = m_fields->GetKeyKind(entry, keyKind);
        }
        if (!parser.Parse(text, wildcards)) {
            ShowEngineError(parser.GetError());
            return false;
        }
        if (!m_service) {
            const CRetParamInfo &info = m_fields->At(entry);
            CRTEParamCheck check(db);
            // A parameter of this group is checked against the names of the reference indexes, so
            // they are collected just for it.
            if (info.kind == rte::kKindGroup && info.number == rte::kGroupRefIndex) {
                std::vector<std::string> names;
                GetTransferIdxSys().Enumerate(names);
                check.SetReferenceIndexes(std::move(names));
            }
            const std::vector<int> keys = TRTEGeneralToSpecific::KeyKinds(db, info.kind, info.number);
            // The first specific key kind that the general field stands for is used. Without one
            // the field's own key kind serves, and a negative one becomes 0.
            const int keyKind = keys.empty() ? (info.keyKind < 0 ? 0 : info.keyKind) : keys.front();
            int code =
                check.CheckParameter(info.kind, info.number, keyKind, parser,
                                     RetrieveServices().shortDateFormat, RetrieveServices().dateSeparator);
            if (code != 0) {
                // The code counts up from the base to tell which sub-parameter wasn't found. A
                // parameter without sub-parameters has no position to name, so base + 1 is turned
                // back into the base code.
                if (code == rte::kNotFoundBase + 1 && !parser.HasSubParameters())
                    code = rte::kNotFoundBase;
                ShowEngineError(code);
                // Setting the flag instead of returning lets the view be redrawn below, since
                // earlier rows may have changed.
                failed = true;
                continue;
            }
        }
        std::string normal;
        parser.GetLineText(normal);
        // The cell takes what the check made of the line (a surname completed to "Surname,*"),
        // which the search then reads; a styled cell keeps its styling unless the text changed.
        bool changed = normal != text;
        // Raw styled text carries markup and would differ from the plain line even when no word
        // changed. The original is therefore parsed once more without the check, and the two plain
        // results are compared.
        if (TDBMString(text).IsRTF()) {
            CRTEParseParameter unchecked;
            std::string was;
            unchecked.Parse(text, wildcards);
            unchecked.GetLineText(was);
            changed = normal != was;
        }
        if (changed)
            SetCellValue(r, kColParam, normal);
    }
    if (m_view)
        m_view->Invalidate();
    return !failed;
}

// Reads one row into its codes and returns false when the connector or field is missing or
// unknown, which callers take as the end of the lines. The parts of line set before that point
// stay changed, so its content counts only after true.
bool CRetrieveDoc::ReadSearchLine(int row, CRetSearchLine &line, CRETRetrievalString *history) {
    const unsigned r = unsigned(row);
    std::string connector;
    if (row == 1) {
        line.connector = 2;
        connector = m_or;
    } else {
        connector = TrimBlanks(PlainParameterText(GetCellValue(r, kColConnector)));
        if (connector.empty())
            return false;
        line.connector = ConnectorCode(connector);
    }
    const std::string field = GetCellPlain(r, kColField);
    if (field.empty())
        return false;
    if (m_service) {
        const int index = m_service->GetFieldIndex(field);
        if (index < 0)
            return false;
        // Online fields have no kind of their own: the code is the field's index in the service.
        line.kind = 0;
        line.code = index;
    } else {
        const int entry = m_fields->Find(field);
        if (entry < 0)
            return false;
        line.kind = m_fields->At(entry).kind;
        line.code = m_fields->At(entry).number;
    }
    line.text = GetCellValue(r, kColParam);
    // The history takes the line only after all its parts were read, and keeps the field as shown
    // and the text as typed into the cell.
    if (history)
        history->AppendLine(connector, GetCellValue(r, kColField), line.text);
    return true;
}

bool CRetrieveDoc::BuildRetrieval() {
    CDBHDatabaseList *list = List();
    if (!list)
        return false;
    TRTEResultType &driver = Driver();
    // An online search only reads the lines: the service searches its hosts, and no
    // local database takes part.
    if (!m_service) {
        const uint16_t id = GetSelectedDatabaseId();
        // When the search moves to another database, that database's tab is brought up and the tab
        // of the former results is removed before the results are bound to the new one.
        if (id != list->GetRetrievalDatabaseId()) {
            if (id != 0 && RetrieveServices().showDatabaseTab)
                RetrieveServices().showDatabaseTab(id);
            if (RetrieveServices().removeDatabaseTab)
                RetrieveServices().removeDatabaseTab(CDBHDatabaseList::kRetrievalId);
        }
        if (list->SetRetrievalDatabase(id) != 0) {
            ShowEngineError(rte::kNoDatabase);
            return false;
        }
        driver.SetDatabase(list->GetRetrievalResults()->GetDatabase());
    }
    // The driver is reused, so the parameters of the previous search have to go before new ones
    // are added.
    driver.Params().ClearAll();
    CRETRetrievalString history;
    int line = 1;
    CRetSearchLine l;
    for (; line <= kLines && ReadSearchLine(line, l, &history); ++line) {
        // The parameter's position counts from 0 and the line number from 1: row 3 is added at
        // position 2 with line number 3.
        if (const int rc = driver.Params().AddParameter(line - 1, l.connector, l.kind, l.code, l.text, line);
            rc != 0) {
            ShowEngineError(rc);
            return false;
        }
    }
    // The loop leaves line one past the last row read, so stopping at row 4 gives 3 lines and a
    // full grid gives 15. ShowHitCounts and ShowLineHits take their range from this value.
    m_lineCount = line - 1;
    // The search is remembered before it runs, so one that is cancelled later can still be called
    // back.
    if (m_lineCount > 0)
        GetCurrentHistory().Add(history);
    return m_lineCount > 0;
}

// Marks the document busy and disables the controls for the length of the run. Messages are still
// handled during it, so a click could otherwise change the lines or start a second search. Both
// are undone on success and failure alike.
bool CRetrieveDoc::RunRetrieval() {
    m_busy = 1;
    if (m_view)
        m_view->EnableSearchControls(false);
    TRTEResultType &driver = Driver();
    int code = driver.BuildTasks();
    if (code == 0)
        code = driver.Execute();
    if (CRetrieveFrame *frame = GetFrame())
        frame->ClearStatusText();
    if (m_view)
        m_view->EnableSearchControls(true);
    m_busy = 0;
    // A search the user cancelled says nothing; any other failure is reported.
    if (code != 0 && code != rte::kCancelled)
        ShowEngineError(code);
    return code == 0;
}

void CRetrieveDoc::ShowHitCounts() {
    TRTEResultType &driver = Driver();
    uint32_t first = 0;
    for (int i = 1; i <= m_lineCount; ++i) {
        uint32_t count = 0;
        driver.GetStepHitCount(i, count);
        if (i == 1)
            first = count;
        SetCellValue(unsigned(i), kColResults, std::to_string(count));
        SetEmphasis(unsigned(i), count != 0);
    }
    if (m_view)
        m_view->Invalidate();
    // A search of one line with hits goes straight to its records. Otherwise the caret moves to
    // the result of the last line.
    if (m_lineCount == 1 && first != 0) {
        if (CDBHDatabaseList *list = List())
            list->SelectDatabase(GetSelectedDatabaseId());
        ShowLineHits(1);
        return;
    }
    Grid().SetCurrentCell(unsigned(m_lineCount), kColResults);
}

// Accepts only lines of the search built last. The results are refreshed to the line before the
// window that shows them is called.
void CRetrieveDoc::ShowLineHits(int line) {
    if (line < 1 || line > m_lineCount)
        return;
    CDBHDatabaseList *list = List();
    CDBHRetrieval *results = list ? list->GetRetrievalResults() : nullptr;
    if (!results)
        return;
    results->Refresh(line);
    if (RetrieveServices().showRetrievalStep)
        RetrieveServices().showRetrievalStep(line);
}

void CRetrieveDoc::ShowEngineError(int code) {
    ShowRetrievalError(RetrievalErrorText(code, RetrieveServices().shortDateFormat));
}

// Creates, registers and returns an empty database for an online search, or null after a message.
// The limit of open databases is tested first, so that no files are written for a database that
// couldn't be listed.
CDBHDatabase *CRetrieveDoc::CreateSearchDatabase() {
    CDBHDatabaseList *list = List();
    if (!list)
        return nullptr;
    if (list->GetCount() >= CDBHDatabaseList::kMaxOpen) {
        UiMessageBox(kMsgTooManyOpen, MB_OK | MB_ICONERROR);
        return nullptr;
    }
    // Search databases live in the program's private temporary folder (mode 0700), so no
    // other user can place or replace one there.
    const std::string &folder = GetTempDatabaseFolder();
    if (folder.empty()) {
        UiMessageBox(StringFormat(kMsgCannotCreate, "Search"), MB_OK);
        return nullptr;
    }
    ++gSearchCounter;
    const std::string base = folder + "Search " + std::to_string(gSearchCounter);
    // Numbers start at 1 in each run, so files of an earlier run may already bear this name.
    if (std::filesystem::exists(base + ".vld"))
        DeleteDatabaseFiles(base);
    auto handle = std::make_unique<CDBHDatabase>();
    if (handle->CreateTempDatabase(base.c_str()) != 0) {
        UiMessageBox(StringFormat(kMsgCannotCreate, base.c_str()), MB_OK);
        return nullptr;
    }
    // Noted as soon as the files exist and before the database is registered, so that they are
    // deleted later even if registration fails.
    gSearchDatabases.push_back(base);
    const int32_t sortLevels[6] = {0, 1, 0, 1, 0, 1};
    handle->SortList(sortLevels);
    // The plain pointer is taken now because registering may take the handle over and leave it
    // empty.
    CDBHDatabase *raw = handle.get();
    uint16_t id = CDBHDatabaseList::kNoId;
    const int rc = RetrieveServices().addDatabase ? RetrieveServices().addDatabase(handle, id)
                                                  : list->AddDatabase(handle, id);
    if (rc != 0) {
        // The handle (still ours, when it was refused) closes its database; the files go
        // with the other search databases at exit.
        UiMessageBox(StringFormat(kMsgCannotCreate, base.c_str()), MB_OK);
        return nullptr;
    }
    if (RetrieveServices().importDefinitions)
        RetrieveServices().importDefinitions(*raw);
    return raw;
}

const std::vector<std::string> &GetSearchTempDatabases() {
    return gSearchDatabases;
}

// Clearing the list afterwards makes a second call do nothing.
void DeleteSearchTempDatabases() {
    for (const std::string &base : gSearchDatabases)
        DeleteDatabaseFiles(base);
    gSearchDatabases.clear();
}
