// Texts of the service statuses and the raising of a service error.
#include "plugins/ServiceErrors.h"

#include "VlNameTable.h"

namespace KWServices {

namespace {

constexpr vl::os::CodeRow<const char *> kTexts[] = {
    {23001, "Service Error: Record Locked"},
    {23002, "Service Error: Need Lock"},
    {23003, "Service Error: Busy"},
    {23004, "Service Error: Not Implemented"},
    {23005, "Service Error: Null Parameter"},
    {23006, "Service Error: Memory Error"},
    {23007, "Service Error: Conversion Error"},
    {23008, "Service Error: No Property"},
    {23011, "Service Error: Write Permission Error"},
    {23015, "Service Error: Sharing Violation"},
    {23016, "Service Error: File Access Denied"},
    {23017, "Service Error: Cannot Initialize Database Support"},
    {23018, "Service Error: Database Error"},
    {23019, "Service Error: Database Seems Damaged"},
    {23020, "Service Error: Database Is Read-Only"},
    {23021, "Service Error: Term Already Exists"},
    {23022, "Service Error Remote Connection: Unknown Error"},
    {23023, "Service Error Remote Connection: Initialization"},
    {23024, "Service Error Remote Connection: Host DB Not Found"},
    {23025, "Service Error Remote Connection: Host Refused Connection"},
    {23026, "Service Error Remote Connection: Enable To Connect"},
    {23027, "Service Error Remote Connection: Connection Timeout"},
    {23028, "Service Error Remote Connection: Send"},
    {23029, "Service Error Remote Connection: Receive"},
    {23030, "Service Error Remote Connection: Network"},
    {23031, "Service Error Remote Connection: Database Timeout"},
    {23032, "Service Error Remote Connection: Search"},
    {23033, "Service Error Remote Connection: Read Record"},
    {23034, "Service Error Remote Connection: DB Busy"},
    {23035, "Service Error Remote Connection: DB Stopped"},
    {23036, "Service Error Remote Connection: DB Paused"},
    {23037, "Service Error Remote Connection: DB Stopping"},
    {23038, "Service Error Remote Connection: DB Pausing"},
    {23039, "Service Error Remote Connection: Disconnected"},
    {23040, "Service Error RTF Scan: Invalid file format"},
    {23041, "Service Error RTF Scan: File Error reading or writing file"},
    {23042, "Service Error RTF Scan: Encountered error while scanning paper"},
    {23043, "Service Error: Database Reference Limit Reached"},
    {23044, "Service Error: Cannot Replace Open Database"},
    {23045, "Service Error: Database Is Busy"},
    {23046, "Service Error: Cannot Create Data Folder"},
};

} // namespace

const char *ServiceErrorText(int status) {
    const uint16_t code = uint16_t(status);
    return code == 0 ? "" : vl::os::LookupCode(kTexts, code, "Service Error: Generic");
}

void ThrowServiceError(int status) {
    if (uint16_t(status) == 0)
        return;
    throw CServiceError(status);
}

} // namespace KWServices
