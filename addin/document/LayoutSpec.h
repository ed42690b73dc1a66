// The bibliography layout of a document: WTDocumentImp::GetLayoutSpec reads the layout
// kept in the document and, when there is none or its font size is below 2, fills it from
// the library program's defaults and from the formatting the document shows where the
// bibliography is or will go. The rules that turn a paragraph's formatting into layout
// values are here, so that they can be tested alone.
//
// Layout lengths are twips; the word processor's are points.
#pragma once

#include "AddinRecords.h"
#include "WordModel.h"

#include <cstdint>
#include <functional>
#include <string>

namespace penroost {

// This product's layout defaults for an output style, copied into a document layout (the
// library program's answer converted, keeping what it leaves unset). Set by the server
// link; without one, this product's defaults are not asked for.
using LayoutDefaultsSource = std::function<void(const std::u16string &style, WT::LayoutSpec &layout)>;
void SetLayoutDefaultsSource(LayoutDefaultsSource source);
// The source set last; empty when none is.
const LayoutDefaultsSource &GetLayoutDefaultsSource();

// Bounds of the two indents, twips (8 inches).
constexpr int32_t kMaxLayoutIndent = 11520;

// The indents and spacing a bibliography placeholder's paragraph gives: HangingIndent is
// the left indent, FirstLineIndent the left plus the first-line indent (whole points × 20);
// LineSpacing 2 × whole lines − 2 (0 outside 0..2); SpaceAfter 0 for none, else
// 2 × whole lines − 1 (0 outside 0..3). Lines count 12 points; "whole" truncates.
struct ParagraphLayout {
    int32_t FirstLineIndent = 0, HangingIndent = 0, LineSpacing = 0, SpaceAfter = 0;
    bool operator==(const ParagraphLayout &) const = default;
};
ParagraphLayout LayoutFromParagraph(const wordproc::ParagraphFormat &format);

// HangingIndent into -11520..11520, FirstLineIndent into 0..11520.
void ClampLayoutIndents(WT::LayoutSpec &layout);

} // namespace penroost
