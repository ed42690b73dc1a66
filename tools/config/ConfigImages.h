// The wizard's pictures, carried in the program (drawn by images/make_images.py): the
// program's icon and the picture at the left of every page, each a PNG.
#pragma once

#include <string_view>

std::string_view ConfigImageIcon();
std::string_view ConfigImagePage();
