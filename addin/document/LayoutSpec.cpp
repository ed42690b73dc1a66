/*
 * Turns a paragraph's point measurements into bibliography layout values, bounds the indents and
 * keeps one process-wide source of layout defaults.
 */
#include "LayoutSpec.h"

#include <algorithm>

namespace penroost {

using namespace wordproc;

namespace {

LayoutDefaultsSource &DefaultsSource() {
    static LayoutDefaultsSource source;
    return source;
}

// Whole points and whole lines: truncated towards zero before any arithmetic.
int32_t Whole(double v) {
    return static_cast<int32_t>(v);
}

} // namespace

void SetLayoutDefaultsSource(LayoutDefaultsSource source) {
    DefaultsSource() = std::move(source);
}

ParagraphLayout LayoutFromParagraph(const ParagraphFormat &format) {
    ParagraphLayout out;
    // Each length is truncated before scaling: a left indent of 36.7 and a first-line indent of
    // -18.5 give 720 and 720 - 360 = 360.
    out.HangingIndent = Whole(format.LeftIndent) * 20;
    out.FirstLineIndent = out.HangingIndent + Whole(format.FirstLineIndent) * 20;
    out.LineSpacing = 2 * Whole(format.LineSpacing / kPointsPerLine) - 2;
    if (out.LineSpacing < 0 || out.LineSpacing > 2)
        out.LineSpacing = 0;
    // 12 points give 1 and 24 give 3. 6 points are no whole line, so the result is -1 and becomes
    // 0.
    out.SpaceAfter = format.SpaceAfter == 0 ? 0 : 2 * Whole(format.SpaceAfter / kPointsPerLine) - 1;
    if (out.SpaceAfter < 0 || out.SpaceAfter > 3)
        out.SpaceAfter = 0;
    return out;
}

void ClampLayoutIndents(WT::LayoutSpec &layout) {
    layout.HangingIndent = std::clamp(layout.HangingIndent, -kMaxLayoutIndent, kMaxLayoutIndent);
    layout.FirstLineIndent = std::clamp(layout.FirstLineIndent, 0, kMaxLayoutIndent);
}

const LayoutDefaultsSource &GetLayoutDefaultsSource() {
    return DefaultsSource();
}

} // namespace penroost
