/*
 * Places a single figure or table and builds its field. An inserter, in-text or list, first looks
 * for the figure among the existing fields; a new one gets a position, then a field holding its
 * record, then the picture, and last the numbered caption with its spacing. Positions are plain
 * character offsets that shift with each insertion or deletion, so ranges are read again from the
 * field or the picture after an edit. MoveFigure and AddFigureCaption also serve the layout of
 * figures that are already in the document.
 */
#include "FigurePlacement.h"

#include "AddinPrefs.h"
#include "BibliographyFields.h"
#include "FieldObjects.h"
#include "VlCodePage.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <filesystem>
#include <fstream>

namespace penroost {

using namespace wordproc;

namespace {

constexpr double kPointsPerBlankLine = 12;
constexpr size_t kMaxImagePath = 260;

int CaptionLabelOf(int kind) {
    return kind == kTable ? wdCaptionTable : wdCaptionFigure;
}

bool CaptionBelow(int kind, const WT::FigureLayoutSpec &layout) {
    return LayoutValue(layout, kind == kTable ? kTableCaptionBelow : kFigureCaptionBelow) != 0;
}

std::u16string CodeText(const Field &f) {
    auto c = f.Code();
    return c ? c->Text() : std::u16string();
}

} // namespace

WT::FigureLayoutSpec DefaultFigureLayout() {
    WT::FigureLayoutSpec layout;
    // In slot order: a period after the number, none added to the caption text, two blank lines
    // around a figure in text or in a list, and no page breaks. Both kinds go in the text with the
    // caption on the number's line, figure captions below and table captions above.
    layout.Values = {1, 0, 2, 2, 0, 0, 1, 0, 0, 0, 0};
    return layout;
}

bool IsPictureFile(const std::u16string &name) {
    static const std::array<const char16_t *, 29> kExtensions = {
        u".emf", u".wmf", u".jpg", u".jpeg", u".jfif", u".jpe", u".png", u".bmp", u".dib", u".rle",
        u".bmz", u".gif", u".gfa", u".emz", u".wmz", u".pcz", u".pcd", u".pcx", u".cdr", u".cgm",
        u".eps", u".fpx", u".wpg", u".tif", u".tiff", u".pct", u".pict", u".mix", u".ai"};
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos)
        return false;
    // The extension is compared in lower case with its dot: "plot.v2.PNG" gives ".png". A dot in a
    // folder name before a file without an extension gives text that matches no entry.
    std::u16string ext = name.substr(dot);
    for (char16_t &c : ext)
        c = static_cast<char16_t>(std::towlower(c));
    return std::any_of(kExtensions.begin(), kExtensions.end(), [&](const char16_t *e) { return ext == e; });
}

std::string CheckFigureImageFile(const std::u16string &imageFile, bool objectsToo) {
    const std::string path = vl::os::WideToUtf8(imageFile);
    if (imageFile.empty() || imageFile.size() >= kMaxImagePath)
        throw WordError(kErrFile, "the figure's image file name is not a valid path: " + path);
    if (!IsPictureFile(imageFile) && !objectsToo)
        throw WordError(kErrFile, path + " is not a picture file; only pictures are placed in the document");
    // With an error code the test returns false instead of throwing, so a missing or unreachable
    // file also ends in the WordError below.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw WordError(kErrFile, path + " is not a regular file");
    if (!std::ifstream(path, std::ios::binary))
        throw WordError(kErrFile, path + " cannot be read");
    return path;
}

bool IsInTextPlacement(int kind, const WT::FigureLayoutSpec &layout) {
    return LayoutValue(layout, kind == kTable ? kTablePlacement : kFigurePlacement) == 0;
}

// The inserter keeps references to the document and the layout, so both must outlive it.
std::unique_ptr<FigureInserter> CreateFigureInserter(WTDocumentImp &doc, int kind,
                                                     const WT::FigureLayoutSpec &layout) {
    if (IsInTextPlacement(kind, layout))
        return std::make_unique<InlineFigureInserter>(doc, layout);
    return std::make_unique<ListFigureInserter>(doc, layout);
}

// ---- in-text placement ----

InlineFigureInserter::InlineFigureInserter(WTDocumentImp &doc, const WT::FigureLayoutSpec &layout)
    : FigureInserter(doc, layout) {
    Common::CPrefInt reset("Addin\\Preferences", "ResetFigurePositions", 0);
    m_resetPositions = reset.GetValue() != 0;
}

// There are three outcomes: a figure not yet in the document is created, one whose first reference
// would now be this one is moved, and one already referred to earlier stays. Creating or moving
// changes the order of the figures, so the number is looked up again afterwards.
int InlineFigureInserter::Insert(Range &reference, const WT::Figure &figure) {
    std::vector<FigureReference> references;
    std::vector<std::shared_ptr<Field>> unreferenced;
    CollectFigureReferences(m_doc, figure.Kind, references, unreferenced);
    auto existing = FindFigureField(m_doc, figure);
    const int number = GetFigureNumber(existing.get(), m_doc, figure);
    if (number == -1) {
        auto at = FindInsertionPoint(reference, references);
        auto field = CreateFigureField(m_doc, m_layout, *at, figure);
        return GetFigureNumber(field.get(), m_doc, figure);
    }
    if (IsFirstReferenceAfter(reference, *existing, references)) {
        auto at = FindInsertionPoint(reference, references);
        MoveFigure(m_doc.PeekWordDocument(), existing, *at);
        return GetFigureNumber(existing.get(), m_doc, figure);
    }
    return number;
}

bool InlineFigureInserter::IsInFigureList(const Range &range) {
    for (int kind : {kFigure, kTable}) {
        auto list = m_doc.GetListField(kind);
        if (list && range.InRange(*GetWholeFieldRange(*list)))
            return true;
    }
    return false;
}

bool InlineFigureInserter::IsFirstReferenceAfter(const Range &reference, Field &figure,
                                                 const std::vector<FigureReference> &references) {
    // Fields are matched by their code text, not by object. True means the new reference stands
    // before the one paired with the figure; a figure without a pair gives false and so is not
    // moved.
    const std::u16string code = CodeText(figure);
    for (const auto &pair : references)
        if (pair.figure && CodeText(*pair.figure) == code)
            return reference.Start() < pair.reference->Result()->Start();
    return false;
}

// Figures whose references share the paragraph are kept in the order of those references. With
// references at 40 and 60, listed in that order, placing the figure for 60 remembers the first
// figure, stops at its own reference and returns the point after the first figure. A later
// reference instead gives the point before its figure. Figures inside a list are no guide to a
// place in the text, and without a usable neighbour the point follows the paragraph.
std::shared_ptr<Range> InlineFigureInserter::FindInsertionPoint(Range &reference,
                                                                const std::vector<FigureReference> &references) {
    auto p = reference.ParagraphsItem(reference.ParagraphsCount());
    const int l = reference.Start();
    std::shared_ptr<Field> remembered;
    for (const auto &pair : references) {
        if (!pair.figure)
            continue;
        auto result = pair.reference->Result();
        if (!result->InRange(*p))
            continue;
        const int h = result->Start();
        // With m_resetPositions a reference at the same position counts as later, not as the end
        // of the search. The figure's own start can then be returned, and MoveFigure leaves a
        // figure alone when the target is its own start.
        const int m = m_resetPositions ? (h < l ? 1 : -1) : (h == l ? 0 : h < l ? 1 : -1);
        if (m == 0)
            break;
        if (m == 1) {
            remembered = pair.figure;
            continue;
        }
        auto whole = GetWholeFieldRange(*pair.figure);
        if (!IsInFigureList(*whole)) {
            whole->Collapse(wdCollapseStart);
            return whole; // before that figure
        }
    }
    if (remembered) {
        auto whole = GetWholeFieldRange(*remembered);
        if (!IsInFigureList(*whole)) {
            whole->Collapse(wdCollapseEnd);
            return whole; // after that figure
        }
    }
    if (reference.InTable()) {
        // In a cell's last paragraph the new mark goes before the end-of-cell mark, so that the
        // figure stays in the cell: with a cell end of 50 it is inserted at 49, and the point
        // becomes 50.
        const int cellEnd = reference.FirstCell()->End();
        if (p->End() >= cellEnd) {
            p->SetRange(cellEnd - 1, cellEnd - 1);
            p->InsertAfter(u"\r");
        }
        p->Collapse(wdCollapseEnd);
    } else if (IsLastParagraph(*p)) {
        p->InsertAfter(u"\r");
        p->Collapse(wdCollapseEnd);
    } else {
        p->Collapse(wdCollapseEnd);
        // For a paragraph ending at 80, the new mark goes in at 79 and the point lands at 80, in
        // front of the old mark, which now ends an empty paragraph.
        if (p->InTable()) {
            // A new empty paragraph keeps the figure out of the table that follows.
            p->SetRange(p->End() - 1, p->End() - 1);
            p->InsertParagraph();
            p->Collapse(wdCollapseEnd);
        }
    }
    return p;
}

// ---- list placement ----

int ListFigureInserter::Insert(Range &, const WT::Figure &figure) {
    // The reference plays no part here: an existing figure keeps its place, and a new one goes to
    // the end of the list. LayOutFiguresInList later puts them in the order of the pairs.
    auto existing = FindFigureField(m_doc, figure);
    int number = GetFigureNumber(existing.get(), m_doc, figure);
    if (number == -1) {
        auto field = CreateFigureField(m_doc, m_layout, *GetListEnd(figure.Kind), figure);
        number = GetFigureNumber(field.get(), m_doc, figure);
    }
    return number;
}

std::shared_ptr<Range> ListFigureInserter::GetListEnd(int kind) {
    auto list = m_doc.GetListField(kind);
    if (!list)
        list = CreateFigureList(m_doc, kind);
    auto end = list->Result();
    // The end of the result is still inside the list field, so a figure added here is nested in
    // the list, which is what IsInFigureList tests.
    end->Collapse(wdCollapseEnd);
    return end;
}

// ---- the figure field ----

std::shared_ptr<Field> CreateFigureField(WTDocumentImp &doc, const WT::FigureLayoutSpec &layout, Range &at,
                                         const WT::Figure &figure) {
    // The picture is checked before anything is inserted.
    CheckFigureImageFile(figure.ImageFile, at.GetInlineShapes()->CanAddOLEObject());
    // The field starts as a QUOTE of "." so that it has a result to work on. A paragraph mark
    // takes the place of that text, the code is replaced by the figure's record, and the picture
    // goes in before the mark. The update must come before the picture, since it may rewrite the
    // result.
    auto field = at.GetFields()->Add(at, wdFieldQuote, u".", false);
    auto d = field->Result()->Duplicate();
    d->InsertParagraph();
    d->SetBuiltinStyle(wdStyleNormal);
    field->Code()->SetText(BuildFigureFieldCode(doc, figure));
    field->Update();
    d->Collapse(wdCollapseStart);
    auto shape = PlaceFigureImage(*d, figure);
    TrimFieldResultToPicture(*field, *shape);
    AddFigureCaption(*field, figure, layout, *shape);
    return field;
}

std::shared_ptr<InlineShape> PlaceFigureImage(Range &at, const WT::Figure &figure) {
    // Shortcut files are not followed: the image file itself is placed.
    auto shapes = at.GetInlineShapes();
    // The check also supplies the UTF-8 path that both calls below need.
    const std::string path = CheckFigureImageFile(figure.ImageFile, shapes->CanAddOLEObject());
    if (IsPictureFile(figure.ImageFile))
        return shapes->AddPicture(path, true, true, at);
    // Any other file as an object linked to it. (The word processor's object field would be
    // locked here; the objects of this model carry no field.)
    return shapes->AddOLEObject(path, true, at);
}

void TrimFieldResultToPicture(Field &field, InlineShape &shape) {
    auto s = shape.GetRange();
    auto t = field.Result();
    // The front is cut first and both ranges are read again, since the cut shifts them. With a
    // result of 10 to 20 and a picture at 12 to 13, the first cut leaves 10 to 18 and the second
    // 10 to 12: the picture and the paragraph mark after it, which AddFigureCaption relies on.
    if (t->Start() < s->Start()) {
        t->SetEnd(s->Start());
        t->Delete();
    }
    s = shape.GetRange();
    t = field.Result();
    if (s->End() + 1 < t->End()) {
        t->SetStart(s->End() + 1);
        t->Delete();
    }
}

// Builds what follows the number. With the number period set and the text on the same line, the
// caption "Growth rate" gives ". Growth rate". An empty caption gives the period alone, or
// nothing.
CStyledString BuildCaptionText(const WT::Figure &figure, const WT::FigureLayoutSpec &layout) {
    CStyledString out;
    if (LayoutValue(layout, kNumberPeriod))
        out += u".";
    const std::u16string &text = figure.Caption.Text();
    if (text.empty())
        return out;
    const bool newLine =
        LayoutValue(layout, figure.Kind == kTable ? kTableCaptionNewLine : kFigureCaptionNewLine) != 0;
    out += newLine ? u"\r" : u" ";
    size_t pos = 0;
    for (const auto &run : figure.Caption.Runs().Runs()) {
        // A run's length is held between zero and the text that is left, so runs that do not fit
        // the text cannot read past its end. Text beyond the last run is added without a style.
        const size_t n = std::min(static_cast<size_t>(std::max(run.length, 0)), text.size() - pos);
        out.AppendStyled(std::u16string_view(text).substr(pos, n), static_cast<int32_t>(n), run);
        pos += n;
    }
    if (pos < text.size())
        out += std::u16string_view(text).substr(pos);
    const char16_t last = text.back();
    // A caption that already ends in a period, question mark or exclamation mark gets no further
    // period.
    if (LayoutValue(layout, kCaptionPeriod) && last != u'.' && last != u'?' && last != u'!')
        out += u".";
    return out;
}

void AddFigureCaption(Field &field, const WT::Figure &figure, const WT::FigureLayoutSpec &layout,
                      InlineShape &shape) {
    const int position = CaptionBelow(figure.Kind, layout) ? wdCaptionPositionBelow : wdCaptionPositionAbove;
    auto s = shape.GetRange();
    // The caption is inserted below a paragraph in both cases. For a caption below, that is the
    // picture's own paragraph, reached through the mark after the picture. For one above, it is an
    // empty paragraph put in front of the picture, removed once the caption stands between the
    // two.
    if (position == wdCaptionPositionBelow) {
        s->SetRange(s->End(), s->End() + 1);
    } else {
        s->Collapse(wdCollapseStart);
        s->InsertParagraph();
    }
    s->InsertCaption(CaptionLabelOf(figure.Kind), wdCaptionPositionBelow);
    if (position == wdCaptionPositionAbove)
        RemoveLeadingEmptyParagraph(*field.Result());
    auto seq = FindFirstSequenceField(*field.Result());
    if (!seq)
        throw WordError(kErrNoMember, "the caption holds no number");
    auto c = GetWholeFieldRange(*seq);
    c->Collapse(wdCollapseEnd);
    // The text goes right after the number field. Setting the start back to p makes c cover it, so
    // that the spacing reaches the caption's last paragraph even when the text has a line of its
    // own.
    const int p = c->Start();
    c->SetText(BuildCaptionText(figure, layout).Text());
    c->SetStart(p);
    auto picture = shape.GetRange();
    SetFigureSpacing(figure, layout, *picture, *c, position);
}

void SetFigureSpacing(const WT::Figure &figure, const WT::FigureLayoutSpec &layout, Range &picture,
                      Range &caption, int position) {
    // The spacing below is added to what the paragraphs have, so the reset comes first; otherwise
    // a caption refresh would add it again. Two blank lines make 24 points, given before the upper
    // of picture and caption and after the lower one.
    picture.ResetParagraphFormat();
    caption.ResetParagraphFormat();
    const bool below = position == wdCaptionPositionBelow;
    const bool inText = IsInTextPlacement(figure.Kind, layout);
    if (inText || LayoutValue(layout, kListPageBreak) == 0) {
        const double x =
            LayoutValue(layout, inText ? kInTextSpacing : kListSpacing) * kPointsPerBlankLine;
        auto first = (below ? picture : caption).Duplicate();
        auto last = (below ? caption : picture).Duplicate();
        first->Collapse(wdCollapseStart);
        ParagraphFormatChange before;
        before.SpaceBefore = first->GetParagraphFormat().SpaceBefore + x;
        first->ChangeParagraphFormat(before);
        last->Collapse(wdCollapseEnd);
        ParagraphFormatChange after;
        after.SpaceAfter = last->GetParagraphFormat().SpaceAfter + x;
        last->ChangeParagraphFormat(after);
        return;
    }
    // The page break goes on the paragraph that opens the figure: the picture's when the caption
    // is below, else the caption's.
    auto at = (below ? picture : caption).Duplicate();
    at->Collapse(below ? wdCollapseEnd : wdCollapseStart);
    ParagraphFormatChange pageBreak;
    pageBreak.PageBreakBefore = true;
    at->ChangeParagraphFormat(pageBreak);
}

void MoveFigure(Document &doc, std::shared_ptr<Field> &field, Range &target) {
    auto whole = GetWholeFieldRange(*field);
    if (whole->Start() == target.Start() || whole->End() == target.Start())
        return;
    // Bookmarks are saved as offsets before the copy and put back by name once the original is
    // gone, so that the names end up on the copy. Item(1) is the figure field itself; the
    // caption's number field lies inside it.
    CSavedBookmarks saved;
    saved.Collect(doc, *whole);
    target.SetFormattedText(*whole);
    field->Delete();
    saved.Restore(doc, target);
    field = target.GetFields()->Item(1);
}

std::shared_ptr<Field> CreateFigureList(WTDocumentImp &doc, int kind) {
    auto word = doc.GetWordDocument();
    std::shared_ptr<Range> at;
    // A list of tables goes in front of an existing list of figures, with two paragraph marks
    // between them. Any other list goes at the end of the document.
    std::shared_ptr<Field> figures = kind == kTable ? doc.GetListField(kFigure) : nullptr;
    if (figures) {
        at = GetWholeFieldRange(*figures);
        at->InsertBefore(u"\r\r");
        at->Collapse(wdCollapseStart);
    } else {
        at = word->Content();
        at->Collapse(wdCollapseEnd);
        auto selection = doc.GetSelection();
        // Two marks set the list off from the text before it. They are added even when already
        // there if the selection reaches the document's end, which keeps the list apart from the
        // insertion point. The content is then read again because it has grown.
        if (at->InRange(*selection) || !HasTwoParagraphMarksBefore(*at)) {
            at->InsertBefore(u"\r\r");
            at = word->Content();
            at->Collapse(wdCollapseEnd);
        }
    }
    return doc.InsertListField(*at, GetFigureListFieldCode(doc, kind),
                               kind == kTable ? kListOfTablesTitle : kListOfFiguresTitle);
}

std::shared_ptr<InlineShape> GetSinglePicture(Range &range) {
    auto shapes = range.GetInlineShapes();
    return shapes->Count() == 1 ? shapes->Item(1) : nullptr;
}

void RemoveLeadingEmptyParagraph(Range &range) {
    if (range.Start() >= range.End() || range.Text().front() != kParagraphMark)
        return;
    // Only the empty paragraph takes the next one's style: giving it to every paragraph of
    // the range would put the picture's paragraph in the caption style, and the next
    // caption refresh would delete the picture with the caption.
    auto first = range.Duplicate();
    first->SetRange(range.Start(), range.Start() + 1);
    if (range.ParagraphsCount() >= 2)
        first->SetStyleOf(*range.ParagraphsItem(2));
    first->Delete();
}

bool IsLastParagraph(const Range &range) {
    return range.NextParagraph() == nullptr;
}

bool HasTwoParagraphMarksBefore(const Range &range) {
    // A start of 2 or less counts as no, so a list at the very beginning of a document still gets
    // its own marks.
    if (range.Start() <= 2)
        return false;
    auto before = range.Duplicate();
    before->SetRange(range.Start() - 2, range.Start());
    return before->Text() == u"\r\r";
}

} // namespace penroost
