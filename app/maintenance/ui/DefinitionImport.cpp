// Definition import from a database or a definition file, and the export to a file.
#include "DefinitionImport.h"

#include "CopySource.h"
#include "StringFormat.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/DBMCodes.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlCodes.h"
#include "maintenance/DefinitionMerge.h"
#include "ui_app.h"

#include <filesystem>
#include <memory>

// Gives a destination database the definition of a native database or of a definition file, and
// writes a definition out to a file. The source is classified first: a database is reached through
// a CopySource, while a definition file is read straight into the destination's definition object
// and then saved. Failures travel back as codes, and a step whose callee has already told the user
// returns without a second message.
bool IsDefinitionSourceDatabase(const std::string &source, bool &isDatabase) {
    TZorlDataBase probe;
    isDatabase = probe.Exists(source) != 0;
    // A database found under the path wins over the name. A ".def" path is accepted here without a
    // look at the disk.
    if (isDatabase || source.find(".def") != std::string::npos)
        return true;
    UiMessageBox(StringFormat("The file %s cannot be found. The database definiton will not be copied.",
                              source.c_str()),
                 MB_OK | MB_ICONERROR);
    return false;
}

int ImportDefinitionFile(const std::string &source, TDBMDataBase &destination,
                         CDBHDatabaseList *openDatabases) {
    bool isDatabase = false;
    if (!IsDefinitionSourceDatabase(source, isDatabase))
        return kZorlImportFailed;
    TDBMDatabaseDef *to = destination.GetDatabaseDef();
    if (!to)
        return kDBMNotSupported;
    int rc = 0;
    if (isDatabase) {
        // The same files under another spelling of the path are the destination itself.
        std::error_code ec;
        // With `ec` the call does not throw: files that cannot be compared answer false and the
        // copy goes on.
        if (std::filesystem::equivalent(source + ".vld", destination.GetPathString() + ".vld", ec))
            return 0;
        // A database that is open already is used as it is, and stays open.
        CopySource from;
        // The `false` lets an open database of any kind serve as the source, unlike the
        // periodicals import, which insists on a native one.
        if (int code = OpenCopySource(source, openDatabases, false,
                                      "The database definition will not be copied.", from);
            code != 0)
            return code;
        rc = CopyDefinitionWithLateFields(from.db->GetDatabaseDef(), to);
        // Closed here, before a message box below can wait for the user.
        from.Close();
    } else {
        rc = to->ImportFromFile(TDBMString(source));
        if (rc != 0) {
            to->Load(); // a damaged file may have been read halfway: the stored definition holds
            UiMessageBox(
                StringFormat("The definition file %s could not be read (error %d). The database definition "
                             "was not changed.",
                             source.c_str(), rc),
                MB_OK | MB_ICONERROR);
            return rc;
        }
        rc = to->Save();
    }
    if (rc != 0)
        UiMessageBox(StringFormat("The database definition could not be saved (error %d).", rc),
                     MB_OK | MB_ICONERROR);
    return rc;
}

int ExportDefinitionFile(TDBMDataBase &database, const std::string &path) {
    TDBMDatabaseDef *def = database.GetDatabaseDef();
    // A database without a definition object takes the same message as a failed write, with
    // kDBMNotSupported as its number.
    const int rc = def ? def->ExportToFile(TDBMString(path)) : kDBMNotSupported;
    if (rc != 0)
        UiMessageBox(
            StringFormat("The database definition could not be written to %s (error %d).", path.c_str(), rc),
            MB_OK | MB_ICONERROR);
    return rc;
}
