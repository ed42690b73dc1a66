// The XML records import behind the database file dialog's XML mode.
#include "XmlImportCommand.h"

#include "CVLDBDirectory.h"
#include "database/model/TDBMReference.h"
#include "maintenance/XmlRecords.h"

bool ImportXmlRecordFile(TDBMDataBase &db, CXmlImportResult &result) {
    CVLDBDirectory dlg(true, 0, false, 0, "Open");
    if (dlg.DoModal() != IDOK || dlg.GetPaths().empty()) {
        RetainReferenceIds = false;
        return false;
    }
    CXmlImportOptions options;
    options.retainReferenceIds = RetainReferenceIds;
    CXmlRecordImport reader;
    result = reader.ImportFile(db, dlg.GetPaths().front(), options);
    RetainReferenceIds = false;
    return true;
}
