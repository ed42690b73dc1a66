// Shared-library loading with dlopen. A library named "X.dll" by callers is the
// file "libX.so" in the same folder here; the name as given is tried first.
#pragma once

#include <string>

namespace vl::os {

// The file name this system uses for a library: "dir/X.dll" -> "dir/libX.so";
// other names are returned unchanged.
std::string NativeLibraryName(const std::string &path);

// Checks a library file before it is mapped: an ELF shared object of this machine whose
// header, program headers, loaded segments and section headers all lie inside the file.
// A file cut short would otherwise be mapped past its end and fault (SIGBUS) inside the
// loader. False with `error` naming what is wrong.
bool CheckSharedLibraryFile(const std::string &file, std::string &error);

// Loads the library (RTLD_NOW | RTLD_LOCAL) after CheckSharedLibraryFile when the path
// names a file. A bare file name is looked for in
// the running program's folder, then in the system's library paths (never in the
// current folder). Returns the handle or null; on failure `error` (when given)
// receives the loader's message.
void *LoadSharedLibrary(const std::string &path, std::string *error = nullptr);
void *FindSymbol(void *handle, const char *name);
// True when the library was unloaded.
bool UnloadSharedLibrary(void *handle);

} // namespace vl::os
