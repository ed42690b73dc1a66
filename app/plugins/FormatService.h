// FormatService.h: services 2 and 3: references of a record list, or named by record ids,
// formatted through an output style into RTF, plain text or HTML, and exported in one of the
// export formats into memory or a file. Neither service keeps state between calls.
// Thread: the user-interface thread only.
#pragma once

#include "plugins/ServiceObjects.h"

namespace KWServices {

class IFormatServiceImp : public IFormatService {
public:
    ServiceErrorCodes GetStyleList(IStringList **out) override;
    ServiceErrorCodes FormatRecord(void *unused, IRecord *record, const char *request,
                                   IString **out) override;
    ServiceErrorCodes FormatRecords(IDatabaseList *unused, IRecordList *records, const char *request,
                                    IString **out) override;
    ServiceErrorCodes FormatRecordIds(IDatabaseList *databases, const char *recordIds, const char *request,
                                      IStringList **out) override;
    ServiceErrorCodes Reserved1(void *, void *) override { return kServiceOk; }

protected:
    ~IFormatServiceImp() = default;
};

class IExportServiceImp : public IExportService {
public:
    // The file of output type 1 is replaced whole once the export is complete; a failed
    // export leaves an existing file as it was.
    ServiceErrorCodes Export(IDatabaseList *databases, IRecordList *records, const char *request,
                             IString **out) override;

protected:
    ~IExportServiceImp() = default;
};

} // namespace KWServices
