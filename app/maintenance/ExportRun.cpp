/*
 * Writes a list of references to a new text or XML file and turns the outcome into a message for
 * the user. RunExport checks the path, creates the file, then reads and exports one record at a
 * time, and commits only after the last one. Each earlier return leaves the file uncommitted, so
 * its destructor removes it. The other functions prepare the file name and the choice of
 * references.
 */
#include "ExportRun.h"

#include <strings.h>

#include <filesystem>

#include "CExportLo.h"
#include "ExportOutput.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMReference.h"

namespace fs = std::filesystem;

std::string ExportMessage(const ExportRunResult &r) {
    switch (r.status) {
    case ExportStatus::kCompleted:
        return "Export completed.";
    case ExportStatus::kCancelled:
        return "Export canceled at user's request.";
    case ExportStatus::kNothingToExport:
        return "There are no references to export.";
    case ExportStatus::kInvalidPath:
        return "Invalid file or path name specified.";
    case ExportStatus::kFileExists:
        return r.path +
               " already exists and cannot be overwritten.  You must either delete this file first or "
               "specify a new file.";
    case ExportStatus::kCannotCreate:
        return "Unable to open the file, " + r.path + ".  It may be already opened by another application.";
    case ExportStatus::kReadFailed:
        return "Reference " + std::to_string(r.failedRecord) + " could not be read (code " +
               std::to_string(r.code) + "); nothing was exported.";
    case ExportStatus::kWriteFailed:
        return "The file " + r.path + " could not be written; nothing was exported.";
    }
    return {};
}

std::string AddExportExtension(const std::string &name, int format) {
    const char *ext = format == CExportLo::kXml ? ".xml" : ".txt";
    // The length test also keeps size() - 4 from wrapping below zero. For XML, "refs1" becomes
    // "refs1.xml" and "OUT.XML" stays, as case is ignored; for text, "a.xml" becomes "a.xml.txt".
    if (name.size() <= 4 || strcasecmp(name.c_str() + name.size() - 4, ext) == 0)
        return name;
    return name + ext;
}

int EffectiveReferenceOption(int saved, bool anyMarked, bool anyUnmarked) {
    // Falls back to 0 when the saved value is outside 0..3 or would select nothing: 1 needs a
    // marked reference, 2 an unmarked one.
    if (saved < 0 || saved > 3 || (saved == 1 && !anyMarked) || (saved == 2 && !anyUnmarked))
        return 0;
    return saved;
}

ExportStatus CheckOutputFile(const std::string &name, std::string &fullPath) {
    std::error_code ec;
    if (name.empty())
        return ExportStatus::kInvalidPath;
    fs::path full = fs::absolute(name, ec);
    if (ec || full.string().size() > 4096 || !full.has_filename() || !full.has_parent_path() ||
        !fs::is_directory(full.parent_path(), ec))
        return ExportStatus::kInvalidPath;
    // Set before the existence test, so that the kFileExists message can name the full path.
    fullPath = full.string();
    // exists follows links and answers false for a dangling one, so is_symlink is asked too;
    // O_EXCL would refuse such a name as well. kCompleted below only means that the path can be
    // used.
    if (fs::exists(full, ec) || fs::is_symlink(full, ec))
        return ExportStatus::kFileExists;
    return ExportStatus::kCompleted;
}

ExportRunResult RunExport(TDBMDataBase &db, const std::string &path, int format,
                          const std::vector<uint32_t> &recNums, const ExportProgress &progress) {
    ExportRunResult result;
    result.path = path;
    if (recNums.empty()) {
        result.status = ExportStatus::kNothingToExport;
        return result;
    }
    if (ExportStatus s = CheckOutputFile(path, result.path); s != ExportStatus::kCompleted) {
        result.status = s;
        return result;
    }
    CExportDiskFile file;
    switch (file.Create(result.path)) {
    case CExportDiskFile::kOpened:
        break;
    case CExportDiskFile::kExists: // made between the check and the creation
        result.status = ExportStatus::kFileExists;
        return result;
    default:
        result.status = ExportStatus::kCannotCreate;
        return result;
    }
    // Declared after the file it holds a pointer to, so it is destroyed first.
    CExportLo exporter;
    exporter.Init(&db, &file, format);
    for (uint32_t recNum : recNums) {
        TDBMReference ref;
        TDBMRecNum rec(recNum);
        if (int rc = db.ReadWholeReference(rec, ref); rc != 0) {
            result.status = ExportStatus::kReadFailed;
            result.failedRecord = recNum;
            result.code = rc;
            return result; // the file object deletes the partial file
        }
        // References are numbered from 1, and the count rises only after a successful export.
        if (!exporter.ExportReference(ref, result.exported + 1)) {
            result.status = ExportStatus::kWriteFailed;
            return result;
        }
        ++result.exported;
        std::string id;
        if (const TDBMBaseRefFieldType *v = ref.GetField(2))
            v->GetPlainText(id);
        // A cancel after the last reference still discards the whole file, while result.exported
        // keeps the number reached.
        if (progress && !progress(result.exported, id)) {
            result.status = ExportStatus::kCancelled;
            file.Discard();
            return result;
        }
    }
    // Finish has to run before Commit, which closes the file; if Finish fails, Commit is skipped
    // and the destructor deletes the file.
    if (!exporter.Finish() || !file.Commit()) {
        result.status = ExportStatus::kWriteFailed;
        return result;
    }
    return result;
}
