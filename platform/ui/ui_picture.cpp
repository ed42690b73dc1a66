// Image sources.
#include "ui_picture.h"

#include "ui_print.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

std::string UiImageResourceSource(UINT id) {
    return "#" + std::to_string(id);
}

bool UiLoadImageSource(const std::string &source, std::string &bytes) {
    bytes.clear();
    if (source.size() > 1 && source[0] == '#' && source.find_first_not_of("0123456789", 1) == std::string::npos) {
        const std::string *found = UiFindBitmap(static_cast<UINT>(std::strtoul(source.c_str() + 1, nullptr, 10)));
        if (!found)
            return false;
        bytes = *found;
        return true;
    }
    if (source.empty())
        return false;
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}
