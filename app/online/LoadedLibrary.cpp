/*
 * Picks the file to load, checking the disk again on each call unless a path was set.
 */
#include "LoadedLibrary.h"

#include "CapFolders.h"

#include <filesystem>

namespace online {

std::string LoadedLibrary::Path() const {
    if (!m_path.empty())
        return m_path;
    const std::string beside = GetProgramFolder() + m_fileName;
    return std::filesystem::exists(beside) ? beside : std::string(m_fileName);
}

} // namespace online
