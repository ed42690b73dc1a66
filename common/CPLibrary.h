// CP::CLibrary: holds one loaded shared library. Loading a name "X.dll" loads
// "libX.so" beside it when the name itself is not there. The library is not
// unloaded on destruction: its owner calls Unload.
#pragma once

#include "CPPath.h"

#include <string>

namespace Kestrelwood::CP {

class CLibrary {
public:
    explicit CLibrary(const CPath &path);

    // True when a module was loaded.
    bool Load();
    // The export, or null when not loaded or not found.
    void *GetProcAddress(const char *name) const;
    // When loaded: unloads and returns the success; when not loaded: true.
    bool Unload();
    bool IsLoaded() const { return m_handle != nullptr; }
    const CPath &GetPath() const { return m_path; }
    // The loader's message of the last failed Load.
    const std::string &GetLastError() const { return m_error; }

private:
    CPath m_path;
    void *m_handle = nullptr;
    std::string m_error;
};

// True when the path's file type is 'shlb' (extensions dll, bundle and so).
bool IsSharedLibraryFile(const CPath &path);

} // namespace Kestrelwood::CP
