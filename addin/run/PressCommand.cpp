/*
 * Turns a command name into a call of the library export of that name. PressCommand loads the
 * library, finds the symbol and calls it, and from then on each way out unloads the library again.
 */
#include "PressCommand.h"

#include "CommandTable.h"
#include "ExportsCommand.h"
#include "VlFolders.h"
#include "VlLibrary.h"

namespace penroost {

bool IsPressableCommand(const std::string &name) { return FindCommandExport(name) != nullptr; }

int PressCommand(const std::string &name, const std::string &libraryPath, std::ostream &out, std::ostream &err) {
    if (!IsPressableCommand(name)) {
        err << "penroost-run: '" << name << "' is not a command of the add-in; refused\n";
        return 2;
    }
    std::string path;
    void *library = LoadAddinLibrary(libraryPath, path, err);
    if (!library)
        return 1;
    using Export = int (*)();
    // The cast is unchecked, so it holds only while the command exports take no arguments and
    // return int.
    auto command = reinterpret_cast<Export>(vl::os::FindSymbol(library, name.c_str()));
    if (!command) {
        err << "penroost-run: " << path << " does not export " << name << "\n";
        vl::os::UnloadSharedLibrary(library);
        return 1;
    }
    command();
    out << "pressed " << name << "\n";
    vl::os::UnloadSharedLibrary(library);
    return 0;
}

} // namespace penroost
