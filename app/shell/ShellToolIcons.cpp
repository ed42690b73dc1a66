// The pictures the program ships for tool-bar commands that the desktop icon theme
// has no standard icon for, as 16 by 16 pixmaps in the XPM text format.
#include "ShellToolBars.h"

#include "CFormatBar.h"
#include "CommandIds.h"
#include "ui_print.h"

#include <array>
#include <string>

namespace {

// Bitmap ids of the shipped tool-bar pictures (one per entry below, in order).
constexpr UINT kToolIconBase = 7600;

struct ToolIcon {
    unsigned command;
    std::array<const char *, 16> rows; // '.' clear, '#' ink, 'o' blue, 'r' red, 'g' green
};

// One row of pixels per line.
// clang-format off
const ToolIcon kIcons[] = {
    // copy references between databases: two databases and an arrow
    {kCmdCopyBetween,
     {"................",
      ".####......####.",
      "#....#....#....#",
      ".####......####.",
      "#oooo#....#oooo#",
      "#oooo#....#oooo#",
      "#oooo#....#oooo#",
      "#oooo#....#oooo#",
      ".####......####.",
      "................",
      "..........r.....",
      "..........rr....",
      "..rrrrrrrrrrr...",
      "..........rr....",
      "..........r.....",
      "................"}},
    // the reference list: lines with their marks
    {kCmdShowReferenceList,
     {"................",
      ".oo.##########..",
      ".oo.............",
      "................",
      ".oo.########....",
      ".oo.............",
      "................",
      ".oo.##########..",
      ".oo.............",
      "................",
      ".oo.#######.....",
      ".oo.............",
      "................",
      ".oo.#########...",
      ".oo.............",
      "................"}},
    // data visualization: a bar chart
    {kCmdDataVisualization,
     {"................",
      "................",
      "...........oo...",
      "...........oo...",
      "......rr...oo...",
      "......rr...oo...",
      "......rr...oo...",
      ".gg...rr...oo...",
      ".gg...rr...oo...",
      ".gg...rr...oo...",
      ".gg...rr...oo...",
      ".gg...rr...oo...",
      ".gg...rr...oo...",
      "################",
      "................",
      "................"}},
    // superscript: x with a raised 2
    {ID_FMT_SUPERSCRIPT,
     {"................",
      "...........ooo..",
      "..........o...o.",
      "..............o.",
      ".............o..",
      "............o...",
      "...........ooooo",
      "................",
      "##....##........",
      ".##..##.........",
      "..####..........",
      "...##...........",
      "..####..........",
      ".##..##.........",
      "##....##........",
      "................"}},
    // subscript: x with a lowered 2
    {ID_FMT_SUBSCRIPT,
     {"................",
      "................",
      "##....##........",
      ".##..##.........",
      "..####..........",
      "...##...........",
      "..####..........",
      ".##..##.........",
      "##....##........",
      "...........ooo..",
      "..........o...o.",
      "..............o.",
      ".............o..",
      "............o...",
      "...........ooooo",
      "................"}},
    // Greek: alpha
    {ID_FMT_GREEK,
     {"................",
      "................",
      "................",
      "................",
      "...####....##...",
      "..##..##..##....",
      ".##....##.##....",
      ".##.....###.....",
      ".##.....###.....",
      ".##....##.##....",
      "..##..##..##....",
      "...####....###..",
      "................",
      "................",
      "................",
      "................"}},
};
// clang-format on

} // namespace

UINT ShippedToolIcon(unsigned command) {
    static const bool registered = [] {
        for (size_t i = 0; i < std::size(kIcons); ++i)
            UiRegisterBitmap(
                kToolIconBase + static_cast<UINT>(i),
                UiXpmFromRows({kIcons[i].rows.begin(), kIcons[i].rows.end()},
                              {{'#', "#303030"}, {'o', "#3D6FB6"}, {'r', "#C0392B"}, {'g', "#27AE60"}}));
        return true;
    }();
    (void)registered;
    for (size_t i = 0; i < std::size(kIcons); ++i)
        if (kIcons[i].command == command)
            return kToolIconBase + static_cast<UINT>(i);
    return 0;
}
