// Putting one figure or table into the document: where it goes (after the paragraph that
// first refers to it, or at the end of its kind's list), the figure field with its picture
// and numbered caption, its spacing, moving a figure with its bookmarks, and the figure and
// table lists.
#pragma once

#include "AddinRecords.h"
#include "DocumentObject.h"
#include "FigureFields.h"

#include <memory>
#include <string>
#include <vector>

namespace penroost {

// The slots of WT::FigureLayoutSpec, in archive order.
enum FigureLayoutSlot : int {
    kNumberPeriod = 0,        // period after the caption number
    kCaptionPeriod = 1,       // end the caption text with a period
    kInTextSpacing = 2,       // blank lines (12 points each) around an in-text figure
    kListSpacing = 3,         // ... around a figure in a list
    kListPageBreak = 4,       // in a list, each figure on a new page
    kFigurePlacement = 5,     // figures: 0 in text, else in a list
    kFigureCaptionBelow = 6,  // figures: caption 0 above, else below
    kFigureCaptionNewLine = 7,// figures: caption text on a line of its own
    kTablePlacement = 8,      // tables: 0 in text, else in a list
    kTableCaptionBelow = 9,   // tables: caption 0 above, else below
    kTableCaptionNewLine = 10,// tables: caption text on a line of its own
};
inline int32_t LayoutValue(const WT::FigureLayoutSpec &layout, FigureLayoutSlot slot) {
    return layout.Values[static_cast<size_t>(slot)];
}
// What the figure commands start from before the library program fills the layout.
WT::FigureLayoutSpec DefaultFigureLayout();

// Picture files by the text from the last "." of the name (29 extensions, any case).
bool IsPictureFile(const std::u16string &name);
// The path of a figure's image file when it may be placed: shorter than 260 characters, a
// regular readable file, and a picture by its extension unless the document takes linked
// objects (`objectsToo`), where any other file goes in as an object linked to it. Otherwise
// throws wordproc::WordError (kErrFile) saying why; nothing is ever embedded but pictures.
std::string CheckFigureImageFile(const std::u16string &imageFile, bool objectsToo = false);

bool IsInTextPlacement(int kind, const WT::FigureLayoutSpec &layout);

class FigureInserter {
public:
    FigureInserter(WTDocumentImp &doc, const WT::FigureLayoutSpec &layout) : m_doc(doc), m_layout(layout) {}
    virtual ~FigureInserter() = default;
    // The figure's number among its kind after it was placed (or found in place), or -1.
    virtual int Insert(wordproc::Range &reference, const WT::Figure &figure) = 0;

protected:
    WTDocumentImp &m_doc;
    const WT::FigureLayoutSpec &m_layout;
};

class InlineFigureInserter : public FigureInserter {
public:
    InlineFigureInserter(WTDocumentImp &doc, const WT::FigureLayoutSpec &layout);
    int Insert(wordproc::Range &reference, const WT::Figure &figure) override;
    std::shared_ptr<wordproc::Range> FindInsertionPoint(wordproc::Range &reference,
                                                        const std::vector<FigureReference> &references);
    bool IsInFigureList(const wordproc::Range &range);
    bool IsFirstReferenceAfter(const wordproc::Range &reference, wordproc::Field &figure,
                               const std::vector<FigureReference> &references);

private:
    bool m_resetPositions; // "ResetFigurePositions": keep figures where they stand
};

class ListFigureInserter : public FigureInserter {
public:
    using FigureInserter::FigureInserter;
    int Insert(wordproc::Range &reference, const WT::Figure &figure) override;
    std::shared_ptr<wordproc::Range> GetListEnd(int kind);
};

std::unique_ptr<FigureInserter> CreateFigureInserter(WTDocumentImp &doc, int kind,
                                                     const WT::FigureLayoutSpec &layout);

std::shared_ptr<wordproc::Field> CreateFigureField(WTDocumentImp &doc, const WT::FigureLayoutSpec &layout,
                                                   wordproc::Range &at, const WT::Figure &figure);
std::shared_ptr<wordproc::InlineShape> PlaceFigureImage(wordproc::Range &at, const WT::Figure &figure);
void TrimFieldResultToPicture(wordproc::Field &field, wordproc::InlineShape &shape);
void AddFigureCaption(wordproc::Field &field, const WT::Figure &figure, const WT::FigureLayoutSpec &layout,
                      wordproc::InlineShape &shape);
CStyledString BuildCaptionText(const WT::Figure &figure, const WT::FigureLayoutSpec &layout);
void SetFigureSpacing(const WT::Figure &figure, const WT::FigureLayoutSpec &layout, wordproc::Range &picture,
                      wordproc::Range &caption, int position);
// Moves the whole field to the target with the bookmarks inside it; `field` then names
// the moved field. Nothing happens when the target is the field's own start or end.
void MoveFigure(wordproc::Document &doc, std::shared_ptr<wordproc::Field> &field, wordproc::Range &target);
std::shared_ptr<wordproc::Field> CreateFigureList(WTDocumentImp &doc, int kind);

// The single picture of a range, or none when it holds none or several.
std::shared_ptr<wordproc::InlineShape> GetSinglePicture(wordproc::Range &range);
void RemoveLeadingEmptyParagraph(wordproc::Range &range);
bool IsLastParagraph(const wordproc::Range &range);
bool HasTwoParagraphMarksBefore(const wordproc::Range &range);

} // namespace penroost
