// Where a picture control or a window icon takes its image from. A source text "#N"
// names the program's bitmap N (UiRegisterBitmap, ui_print.h); any other text is an
// image file's path. The bytes are an encoded image (PNG, XPM, JPEG, GIF, BMP or ICO);
// the screen backend decodes them, the headless one keeps only the source, which
// tests read.
//
// A picture control is a static control with the SS_BITMAP style whose text is the
// source; it shows the image filling its rectangle, its proportions kept (what
// stands over is cut off), with a sunken frame when it has the SS_SUNKEN style.
//
// Thread: user-interface thread only.
#pragma once

#include "ui_codes.h"
#include "ui_types.h"

#include <string>

// "#N" for the program's bitmap N.
std::string UiImageResourceSource(UINT id);
// The encoded bytes a source names: the bitmap's, or the file's contents. False
// when the bitmap is not registered or the file cannot be read.
bool UiLoadImageSource(const std::string &source, std::string &bytes);
