/*
 * Inserts chosen figures at the selection with their in-text references, and lays out again the
 * figure and table fields a document already has. Layout takes one kind at a time: it pairs
 * figures with references, deletes the unreferenced ones, moves the rest, rebuilds captions on
 * request, and updates numbers last because they follow document order. The steps share one vector
 * of pairs, passed by reference because a move replaces the field object held in a pair.
 */
#include "FigureLayout.h"

#include "AddinUtility.h"
#include "FieldObjects.h"

#include <string>

namespace penroost {

using namespace wordproc;

namespace {

// Hidden (or shown) text over a range, each run keeping the rest of its font.
void SetHidden(Range &range, bool hidden) {
    // The position is tracked by adding up run lengths; a font change leaves those lengths alone,
    // so the offsets of later runs stay right.
    int at = range.Start();
    const auto runs = range.FormattedText();
    for (const auto &run : runs) {
        Font font = run.Format;
        const int n = static_cast<int>(run.Text.size());
        if (font.Hidden != hidden) {
            font.Hidden = hidden;
            auto part = range.Duplicate();
            part->SetRange(at, at + n);
            part->SetFont(font);
        }
        at += n;
    }
}

} // namespace

std::u16string FormatFigureProgressText(int number, int count) {
    // "Inserting figure %d of %d..."
    std::u16string text = LoadResourceString(22010);
    // The first placeholder takes the number and the next one the count. A text with fewer
    // placeholders comes back with as many filled as it has.
    for (int value : {number, count}) {
        const size_t at = text.find(u"%d");
        if (at == std::u16string::npos)
            break;
        const std::string digits = std::to_string(value);
        text.replace(at, 2, std::u16string(digits.begin(), digits.end()));
    }
    return text;
}

void InsertFigures(WTDocumentImp &doc, const std::vector<WT::Figure> &figures, const WT::FigureLayoutSpec &layout,
                   bool deleteSelection, const FigureProgress &progress) {
    auto selection = doc.GetSelection();
    if (selection->Start() != selection->End()) {
        if (deleteSelection)
            selection->Delete();
        else
            selection->Collapse(wdCollapseEnd);
        selection->Select();
    }
    const int total = static_cast<int>(figures.size());
    int count = 0;
    for (int kind : {kFigure, kTable}) {
        auto inserter = CreateFigureInserter(doc, kind, layout);
        for (const auto &figure : figures) {
            if ((figure.Kind == kTable ? kTable : kFigure) != kind)
                continue;
            ++count;
            // Progress is reported twice per figure with the same text: for the second of three,
            // done is 1 before the work and 2 after it.
            if (progress && !progress(count - 1, total, FormatFigureProgressText(count, total)))
                break;
            auto at = doc.GetSelection();
            const int number = inserter->Insert(*at, figure);
            if (number != -1) {
                at = doc.GetSelection();
                // Each piece is collapsed to its end before the next is written, or the next would
                // replace it. The final Select leaves the insertion point behind the parenthesis,
                // where a following figure's reference goes.
                at->SetText(u"(");
                at->Collapse(wdCollapseEnd);
                at->InsertCrossReference(kind == kTable ? wdCaptionTable : wdCaptionFigure, wdOnlyLabelAndNumber,
                                         number);
                at->Collapse(wdCollapseEnd);
                at->SetText(u")");
                at->Collapse(wdCollapseEnd);
                at->Select();
            }
            if (progress && !progress(count, total, FormatFigureProgressText(count, total)))
                break;
        }
    }
}

void FormatFiguresAndTables(WTDocumentImp &doc, const WT::FigureLayoutSpec &layout, bool refreshCaptions) {
    for (int kind : {kFigure, kTable}) {
        std::vector<FigureReference> pairs;
        std::vector<std::shared_ptr<Field>> unreferenced;
        if (!CollectFigureReferences(doc, kind, pairs, unreferenced))
            continue;
        DeleteFigureFields(unreferenced);
        if (IsInTextPlacement(kind, layout))
            LayOutFiguresInText(kind, doc, layout, pairs);
        else
            LayOutFiguresInList(kind, doc, pairs);
        if (refreshCaptions)
            RefreshFigureCaptions(layout, doc, pairs);
        UpdateFigureReferences(pairs);
    }
    doc.PeekWordDocument().UpdateTablesOfFigures();
}

void DeleteFigureFields(const std::vector<std::shared_ptr<Field>> &fields) {
    for (const auto &f : fields)
        f->Delete();
}

void UpdateFigureReferences(const std::vector<FigureReference> &pairs) {
    for (const auto &pair : pairs) {
        if (pair.figure) {
            pair.figure->Update();
            // Updating a field updates the fields inside it: the caption number.
            pair.figure->Result()->GetFields()->Update();
        }
        // The reference comes after its figure because it repeats bookmarked caption text, number
        // included. One without a figure is still updated.
        pair.reference->Update();
    }
}

void LayOutFiguresInText(int kind, WTDocumentImp &doc, const WT::FigureLayoutSpec &layout,
                         std::vector<FigureReference> &pairs) {
    auto list = doc.GetListField(kind);
    auto listResult = list ? list->Result() : nullptr;
    InlineFigureInserter inserter(doc, layout);
    for (auto &pair : pairs) {
        if (!pair.figure)
            continue;
        auto at = inserter.FindInsertionPoint(*pair.reference->Result(), pairs);
        MoveFigure(doc.PeekWordDocument(), pair.figure, *at);
    }
    // The list field stays in the document, hidden; LayOutFiguresInList shows it again.
    if (listResult)
        SetHidden(*listResult, true);
}

void LayOutFiguresInList(int kind, WTDocumentImp &doc, std::vector<FigureReference> &pairs) {
    if (pairs.empty())
        return;
    auto list = doc.GetListField(kind);
    if (!list)
        list = CreateFigureList(doc, kind);
    auto r = list->Result();
    // d is where the next figure belongs. It starts at the first of these figures already in the
    // list, or at the list's end when there is none.
    int d = r->End();
    for (const auto &pair : pairs) {
        if (!pair.figure)
            continue;
        auto code = pair.figure->Code();
        if (!code->InRange(*r))
            continue;
        const int m = code->Start() - 1;
        if (d == 0 || m < d)
            d = m;
    }
    for (auto &pair : pairs) {
        if (!pair.figure)
            continue;
        auto code = pair.figure->Code();
        // A field's code starts one past its opening mark, so a figure whose code is at d + 1
        // already stands at d and is left alone. Otherwise its code range is reused as the empty
        // target. d is then read from the field where it now stands, since taking a figure from
        // before d shifts the text: a result ending at 180 puts the next figure at 181, past the
        // closing mark.
        if (code->Start() != d + 1) {
            code->SetRange(d, d);
            MoveFigure(doc.PeekWordDocument(), pair.figure, *code);
        }
        d = pair.figure->Result()->End() + 1;
    }
    SetHidden(*list->Result(), false);
}

void RefreshFigureCaptions(const WT::FigureLayoutSpec &layout, WTDocumentImp &doc,
                           std::vector<FigureReference> &pairs) {
    Document &word = doc.PeekWordDocument();
    for (auto &pair : pairs) {
        if (!pair.figure)
            continue;
        Field &f = *pair.figure;
        auto shape = GetSinglePicture(*f.Result());
        if (!shape)
            continue;
        auto seq = FindFirstSequenceField(*f.Result());
        if (!seq)
            return; // the rest of this kind keep their captions
        WT::Figure figure;
        if (!ParseFigureField(doc, f, figure))
            return;
        // The cross-reference bookmarks cover the label and the number: every bookmark
        // touching the number is saved relative to it.
        CSavedBookmarks saved;
        saved.CollectTouching(word, *seq->Result());
        if (!shape->GetRange()->IsEqual(*f.Result()))
            RemoveCaptionParagraphs(f, word);
        shape = GetSinglePicture(*f.Result());
        if (!shape)
            throw WordError(kErrDeleted, "the figure's picture was removed with its caption");
        AddFigureCaption(f, figure, layout, *shape);
        // The rebuilt caption has a new number field. Offsets were counted from the old number's
        // start, so a bookmark that also covers the label has a negative start offset.
        seq = FindFirstSequenceField(*f.Result());
        if (seq)
            saved.Restore(word, *seq->Result());
    }
}

void RemoveCaptionParagraphs(Field &figure, Document &doc) {
    // The guard is built before the result is read, so that t includes the mark it may add.
    CParagraphStartGuard guard(figure);
    auto t = figure.Result();
    const std::u16string caption = doc.BuiltinStyleName(wdStyleCaption);
    // From the last paragraph back, so that each deletion leaves the others in place.
    for (int i = t->ParagraphsCount(); i >= 1; --i) {
        auto p = t->ParagraphsItem(i);
        // Clipping keeps document text that shares the figure's first paragraph from being deleted
        // with it.
        if (p->Start() < t->Start())
            p->SetStart(t->Start());
        if (p->End() > t->End())
            continue; // the paragraph the field ends in holds what follows it
        // The number field also identifies a caption whose paragraph was given another style.
        if (p->Style() == caption || FindFirstSequenceField(*p))
            p->Delete();
    }
}

CParagraphStartGuard::CParagraphStartGuard(Field &figure) {
    auto t = figure.Result();
    // Normal style keeps the added paragraph from matching the caption style that
    // RemoveCaptionParagraphs looks for. m_figure is set only when a mark was added, which tells
    // the destructor whether there is one to remove.
    if (t->Start() != t->ParagraphsItem(1)->Start()) {
        t->Collapse(wdCollapseStart);
        t->InsertParagraph();
        t->SetBuiltinStyle(wdStyleNormal);
        m_figure = &figure;
    }
}

CParagraphStartGuard::~CParagraphStartGuard() {
    if (!m_figure)
        return;
    try {
        auto t = m_figure->Result();
        // The second paragraph's style is copied before the mark goes, so that the two match when
        // they join. Clipping to the result's start then spares the text in front of the figure.
        if (t->ParagraphsCount() >= 2)
            t->ParagraphsItem(1)->SetStyleOf(*t->ParagraphsItem(2));
        auto first = t->ParagraphsItem(1);
        first->SetStart(t->Start());
        first->Delete();
    } catch (const WordError &) {
        // A destructor reports nothing: the mark stays when the field is gone.
    }
}

} // namespace penroost
