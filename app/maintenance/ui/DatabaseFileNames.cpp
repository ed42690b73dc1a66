// Extensions of chosen database files, read from the last path component.
#include "DatabaseFileNames.h"

#include <cctype>

namespace {
// Finds where the extension of a path's last component begins and derives from that one position
// the lower-case extension, the path without it and the database kind number.
size_t LastComponent(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}
size_t ExtensionAt(const std::string &path) {
    const size_t dot = path.rfind('.');
    // A dot in a folder name lies before the last component and a leading dot belongs to the name,
    // so "/a.b/file" and "/a/.vld" both count as having no extension.
    return dot == std::string::npos || dot < LastComponent(path) || dot == LastComponent(path)
               ? std::string::npos
               : dot;
}
} // namespace

std::string DatabaseFileExtension(const std::string &path) {
    const size_t dot = ExtensionAt(path);
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string WithoutFileExtension(const std::string &path) {
    const size_t dot = ExtensionAt(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

int DatabaseKindOfFile(const std::string &path) {
    // The extension arrives in lower case, so "A.VLX" gives 3.
    const std::string ext = DatabaseFileExtension(path);
    if (ext == ".vld" || ext == ".vlx")
        return 3;
    if (ext == ".vl")
        return 1;
    if (ext == ".tdt")
        return 6;
    if (ext == ".qvl")
        return 5;
    return 2;
}
