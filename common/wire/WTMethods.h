// WTMethods.h: the dispatch ids of the main program's add-in server and of its record set.
//
// The main program registers each method under its id and the add-in calls it by that id,
// so both ends take the numbers from here; a number, once given, never changes.
#pragma once

#include <cstdint>

namespace WT {

namespace ServerMethods {
enum ServerMethod : int32_t {
    kSearchLibrary = 1,
    kResolveUnformatted = 2,
    kFormatBibliography = 3,
    kEditRefs = 4,
    kGetMainWnd = 5,
    kGetSelectedRefs = 6,
    kHelp = 7,
    kGetStyleList = 8,
    kGetCurrentStyle = 9,
    kValidateStyle = 10,
    kValidateDelimiterPrefs = 11,
    kSetDelimiterPrefs = 12,
    kGetLayoutDefaults = 13,
    kGetStylePaths = 14,
    kSetStyleList = 15,
    kEditStyle = 16,
    kGetRefTypes = 17,
    kGetLibList = 18,
    kImportMDL = 19,
    kOpenLibrary = 20,
    kGetDefaultLibraryFolder = 21,
};
} // namespace ServerMethods

namespace RecordSetMethods {
enum RecordSetMethod : int32_t {
    kGetRow = 1,
    kGetRange = 2,
    kFind = 3,
    kSort = 4,
    kGetCount = 5,
    kGetDatabase = 6,
    kGetCitation = 7,
    kGetPreview = 8,
};
} // namespace RecordSetMethods

} // namespace WT
