// CP::CLibrary over dlopen (platform/os).
#include "CPLibrary.h"

#include "VlLibrary.h"

namespace Kestrelwood::CP {

CLibrary::CLibrary(const CPath &path) : m_path(path) {}

bool CLibrary::Load() {
    if (m_handle)
        return true;
    m_handle = vl::os::LoadSharedLibrary(m_path.GetUtf8(), &m_error);
    return m_handle != nullptr;
}

void *CLibrary::GetProcAddress(const char *name) const {
    if (!m_handle || !name)
        return nullptr;
    return vl::os::FindSymbol(m_handle, name);
}

bool CLibrary::Unload() {
    if (!m_handle)
        return true;
    bool ok = vl::os::UnloadSharedLibrary(m_handle);
    m_handle = nullptr;
    return ok;
}

bool IsSharedLibraryFile(const CPath &path) {
    return path.GetFileType().GetCode() == kFileTypeSharedLibrary;
}

} // namespace Kestrelwood::CP
