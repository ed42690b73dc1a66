// The pixel size of an image read from its header alone, and the type its signature names.
// Shared by the host (picture extents in a package) and the add-in's image previews.
#pragma once

#include <string>
#include <string_view>

namespace wordproc {

struct ImageHeader {
    std::string type; // "png", "jpeg", "gif", "bmp", "tiff"; empty when the signature is none of them
    int width = 0, height = 0;
};

// False when the bytes start with no known signature or the header is cut short or gives
// a size of 0.
bool ReadImageHeader(std::string_view bytes, ImageHeader &out);

} // namespace wordproc
