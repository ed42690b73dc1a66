// The figure commands' two operations: inserting the figures and tables the user chose at
// the insertion point, each with an in-text cross-reference "(Figure n)", and laying out
// every figure and table of the document again (unreferenced ones removed, each moved
// after its first reference or into its list, captions optionally rebuilt, numbers updated).
#pragma once

#include "FigurePlacement.h"

#include <functional>

namespace penroost {

// Progress of InsertFigures: figures done, the total and the text to show; false when the
// user cancelled.
using FigureProgress = std::function<bool(int done, int total, const std::u16string &text)>;

// Figures (kind 0) first, then tables, in the order given. A non-empty selection is
// deleted with `deleteSelection`, else collapsed to its end. A cancel ends the loop of the
// kind being inserted; what was inserted stays.
// "Inserting figure 2 of 3...".
std::u16string FormatFigureProgressText(int number, int count);
void InsertFigures(WTDocumentImp &doc, const std::vector<WT::Figure> &figures, const WT::FigureLayoutSpec &layout,
                   bool deleteSelection, const FigureProgress &progress = {});

void FormatFiguresAndTables(WTDocumentImp &doc, const WT::FigureLayoutSpec &layout, bool refreshCaptions);

void DeleteFigureFields(const std::vector<std::shared_ptr<wordproc::Field>> &fields);
void UpdateFigureReferences(const std::vector<FigureReference> &pairs);
void LayOutFiguresInText(int kind, WTDocumentImp &doc, const WT::FigureLayoutSpec &layout,
                         std::vector<FigureReference> &pairs);
void LayOutFiguresInList(int kind, WTDocumentImp &doc, std::vector<FigureReference> &pairs);
void RefreshFigureCaptions(const WT::FigureLayoutSpec &layout, WTDocumentImp &doc,
                           std::vector<FigureReference> &pairs);
void RemoveCaptionParagraphs(wordproc::Field &figure, wordproc::Document &doc);

// Makes sure a figure's result starts a paragraph while its caption paragraphs are
// removed: inserts a paragraph mark at its start when it does not, and takes it out again
// at the end.
class CParagraphStartGuard {
public:
    explicit CParagraphStartGuard(wordproc::Field &figure);
    ~CParagraphStartGuard();
    CParagraphStartGuard(const CParagraphStartGuard &) = delete;
    CParagraphStartGuard &operator=(const CParagraphStartGuard &) = delete;

private:
    wordproc::Field *m_figure = nullptr;
};

} // namespace penroost
