// The output styles shipped in the "Styles" folder: an author-date style, numbered
// styles in citation order and in alphabetical order, a footnote style, "Modern
// Language Association" (the automation server's default style), and the two styles the
// program asks for by name: "ClipRef.OS" for copied references and "Allflds.os" for the
// reference view.
//
// Contract: WriteShippedStyles saves all of them into a folder (the same bytes on every
// run); it returns 0 or the first failure's status (StyleCodes.h). Not thread-safe.
#pragma once

#include <string>
#include <vector>

class COutputStyleDoc;

struct ShippedStyle {
    const char *fileName; // "<name>.os"
    const char *title;    // the style's summary title
    void (*build)(COutputStyleDoc &doc);
};

const std::vector<ShippedStyle> &ShippedStyles();
int WriteShippedStyles(const std::string &folder);
