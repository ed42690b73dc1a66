// One export run as the Export dialog performs it: the output file name rule,
// the output file check, and the export of a list of record numbers to a new
// file with progress and cancel.
//
// Contract: an existing file is never overwritten (the file is created with
// O_EXCL); an empty selection writes no file; a reference that cannot be read or
// a write error stops the run, deletes the partial file and is reported; a
// cancelled run deletes its file. The database stays the caller's, open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDBMDataBase;

enum class ExportStatus {
    kCompleted = 0,
    kCancelled,
    kNothingToExport,
    kInvalidPath,
    kFileExists,
    kCannotCreate,
    kReadFailed,
    kWriteFailed,
};

struct ExportRunResult {
    ExportStatus status = ExportStatus::kCompleted;
    int exported = 0;
    uint32_t failedRecord = 0; // the record that could not be read
    int code = 0;              // the database's code for it
    std::string path;          // the full path written (or refused)
};

// The dialog's message for a result ("Export completed." ...).
std::string ExportMessage(const ExportRunResult &result);

// Appends ".xml" (format 4) or ".txt" when a name longer than four characters
// does not already end so (case ignored); shorter names stay as typed.
std::string AddExportExtension(const std::string &name, int format);

// The full path of `name` when its folder exists and the file does not.
ExportStatus CheckOutputFile(const std::string &name, std::string &fullPath);

// The Export dialog's reference choice (0 highlighted, 1 marked, 2 unmarked, 3
// all): a saved choice whose button is disabled (no marked or no unmarked
// references) falls back to the first enabled one, highlighted.
int EffectiveReferenceOption(int saved, bool anyMarked, bool anyUnmarked);

// Called after each reference with the count done and the reference's ID;
// answering false cancels the run.
using ExportProgress = std::function<bool(int done, const std::string &refId)>;

ExportRunResult RunExport(TDBMDataBase &db, const std::string &path, int format,
                          const std::vector<uint32_t> &recNums, const ExportProgress &progress = {});
