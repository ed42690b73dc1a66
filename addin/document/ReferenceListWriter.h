// Writing the reference list into the bibliography field: WriteReferenceList replaces the
// field's result by the title and the formatted references, lays them out (indents, tab
// stops, line spacing, space between references) and links their addresses when the word
// processor is set to. The layout arithmetic is here to be tested alone.
//
// Layout values are twips; the word processor takes points, each value divided by 20 with
// integer division (truncating towards zero: 730 twips are 36 points, -730 are -36).
#pragma once

#include "AddinRecords.h"
#include "WordModel.h"

#include <cstdint>
#include <vector>

namespace penroost {

constexpr int TwipsToPoints(int32_t twips) {
    return twips / 20;
}

// The reference paragraphs' indents (points) and tab stops. This product's server gives
// tab positions (tab1, tab2 in twips, 0 for none): the hanging part widens by the tab
// used (tab2 when set, else tab1) unless the first line stands right of the others, and
// the stops are one left stop at tab1, or a right stop at tab1 and a left stop at tab2.
// The sibling products' lists hang by the layout alone and have no stops.
struct ReferenceParagraphLayout {
    int FirstLineIndent = 0, LeftIndent = 0;
    std::vector<wordproc::TabStop> TabStops;
    bool operator==(const ReferenceParagraphLayout &) const = default;
};
ReferenceParagraphLayout ReferenceIndents(const WT::LayoutSpec &layout, int32_t tab1, int32_t tab2,
                                          bool thisProduct);

// Line spacing in points of a layout's LineSpacing (0 single, 1 one and a half, 2 double).
double ReferenceLineSpacing(int32_t lineSpacing);
// Points after every reference but the last for a layout's SpaceAfter (0 none, 1 one line,
// 2 one and a half, 3 two lines): whole points of (SpaceAfter + 1) lines, halved.
int SpaceBetweenReferences(int32_t spaceAfter);

// Writes the formatted references laid out by the layout into the field's result: the
// title (centred, then an empty paragraph), the references with the alignment the old
// result had; no items leave one empty paragraph. Without an application, addresses are
// linked and the result's proofing is left as it is.
void WriteReferenceList(wordproc::Field &field, wordproc::Document &doc, wordproc::Application *app,
                        const WT::FormatResult &result, const WT::LayoutSpec &layout);

} // namespace penroost
