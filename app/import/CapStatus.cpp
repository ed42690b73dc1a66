// Texts of the import engine's status and log codes, shown and logged as they
// stand.
#include "CapStatus.h"

#include <map>

#include "database/native/ZorlCodes.h"

// Turns numeric codes into what the import reports: one function looks up the English text for a
// status or log code, the other reduces a storage-layer error to one of three import statuses.
// Neither calls the other, and the only state is a constant table built on the first lookup. Texts
// come back by reference to storage that lasts until the program's static objects are destroyed,
// so a caller may keep the reference without copying. A code without an entry gives an empty
// string, not an error.
const std::string &CapStatusText(int code) {
    // Built once, on the first call, and only read after that. The map orders entries by key, so
    // their order here has no effect, but a number listed twice would silently keep just its first
    // text. Some entries are fragments, such as 6201 with its trailing space or 6207, and hold no
    // placeholder for a number.
    static const std::map<int, std::string> texts = {
        {6001, "Import successfully completed."},
        {6002, "Import canceled at user's request."},
        {6013, "Import canceled."},
        {6020, "Insufficient memory."},
        {6021, "No VL database specified."},
        {6022, "VL database is read only."},
        {6023, "No filter specified."},
        {6026, "Text file not found."},
        {6027, "Error occurred opening the text file."},
        {6028, "Buffer is full."},
        {6029, "Filter file not found."},
        {6030, "Error reading the filter file."},
        {6031, "Error creating the filter temporary file."},
        {6032, "Error opening the filter temporary file."},
        {6033, "Error reading the \"captoken.dat\" file."},
        {6034, "\"Captoken.dat\" file not found, which may affect the parsing of author, pub date, and page "
               "fields."},
        {6035, "Periodical Term Dictionary, \"perdict.dat\" file,  is not loaded."},
        {6052, "Orvid Kestrelwood"},
        {6053, "Cannot modify a filter created by Orvid Kestrelwood."},
        {6061, "Periodical Term Dictionary is empty."},
        {6067, "The version of this filter is either no longer supported or not recognized as a valid "
               "version."},
        {6075, "Error opening the filter file."},
        {6076, "Error creating the filter file."},
        {6079, "Error occurred adding the reference to the database.  The database is probably corrupted and "
               "should be rebuilt."},
        {6227,
         "The disk is full: the import stopped, and the reference could not be added to the database. "
         "The references counted as imported are stored; free some disk space before importing the rest."},
        {6228, "The database file has reached its largest size, 4 GB; start a new database for further "
               "references. The import stopped; the references counted as imported are stored."},
        {6200, "IMPORT LOG"},
        {6201, "Reference # "},
        {6202, "Database"},
        {6203, "Filter"},
        {6204, "Source Data"},
        {6205, "Periodical synonym used in another periodical name."},
        {6206, "Periodical synonym already defined."},
        {6207, "reference(s) imported out of"},
        {6208, "Unable to import; VL field already contains data."},
        {6209, "Unable to import; maximum number of keys reached."},
        {6210, "Data truncated to fit in buffer; possible loss of data."},
        {6211, "Unable to replace; buffer is full."},
        {6212, "bytes in buffer"},
        {6213, "bytes in source data"},
        {6214, "Not included in database definition."},
        {6215, "Truncated to fit in VL field; possible loss of data."},
        {6216, "Stripped invalid chars before importing data."},
        {6217, "Ref ID used by another reference."},
        {6218, "Unable to import; insufficient memory."},
        {6219, "duplicate reference(s) imported."},
        {6220, "duplicate reference(s) not imported."},
        {6221, "Duplicate reference(s) put in duplicates database"},
        {6223, "character(s) that the Windows-1252 code page cannot hold were imported as \"?\"."},
        {6224, "No field of this reference could be imported; the reference was skipped."},
        {6225, "The text file's encoding cannot be read (only UTF-8, UTF-16 with a byte-order mark and "
               "Windows-1252 text can be imported)."},
        {6226, "The text file is not a regular file (a named pipe, a device or a socket) and cannot be "
               "imported; save its contents to a file first."},
    };
    // Static because the function returns a reference; a local string would be gone by the time
    // the caller read it.
    static const std::string empty;
    // A lookup with find leaves the table unchanged on a miss: code 0, for example, has no entry,
    // reaches end() and yields the empty string.
    auto it = texts.find(code);
    return it == texts.end() ? empty : it->second;
}

// Meant for a store that has already failed: there is no success result, so a caller must test for
// success first.
int CapStoreFailureStatus(int code) {
    switch (code) {
    // Running out of room and reaching the size limit keep statuses of their own, because the
    // user's remedy differs: freeing space or starting a new database.
    case kZorlNoWriteRoom:
        return kCapDiskFull;
    case kZorlFileAtLimit:
        return kCapDatabaseFull;
    // Every other code ends up here, so the specific storage error is lost to the caller from this
    // point on.
    default:
        return kCapAddReferenceFailed;
    }
}
