// Data Visualization of the reference list: the selected references (every reference of
// the list when one row is selected) are written as VUZ tagged text into a temporary file
// named by the visualisation library, which then hands the file to the visualisation
// program. The library (libprismoth.so beside the program) is loaded on first use; a
// missing library counts as no visualisation program.
//
// The temporary files of earlier uses are deleted at the next use and when the program
// ends. Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDBHDatabaseList;

namespace reflist {

// The library's three entry points; tests put their own in place.
struct VisualisationLibrary {
    std::function<bool()> isAvailable;
    std::function<std::string(const std::string &base)> tempFileName;
    std::function<void(const std::string &path)> exportFile;
};

// The library beside the program, loaded once; empty functions when it cannot be loaded.
const VisualisationLibrary &GetVisualisationLibrary();
void SetVisualisationLibraryForTests(const VisualisationLibrary *library);

// Whether the command is offered: the library reports a program and the list has rows.
bool CanVisualise(int rowCount);

// The export of a list (`listId`, rows 1-based as the list shows them; one row: the whole
// list) to the visualisation program. Fewer than five references are refused with a
// message. False when nothing was handed over.
bool VisualiseReferences(CDBHDatabaseList &list, uint16_t listId, const std::vector<int> &selectedRows);

// The temporary files still listed (tests).
const std::vector<std::string> &VisualisationTempFiles();

} // namespace reflist
