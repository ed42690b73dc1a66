// Range, Field and Fields of the file host: views over a story of the shared content model.
#include "DocumentPart.h"
#include "FileDocument.h"
#include "ImageHeader.h"
#include "WordFind.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace wordproc {

// Presents a word-processor object model (ranges, fields, inline pictures and their collections)
// as views over a story's flat array of cells, in which a character, paragraph mark, field mark or
// object each take one position. A view keeps the document alive and finds its place through a
// tracked position or a field or object id, so it can outlast edits made elsewhere. Edits build
// new cells first, then go through the shared model, and the view sets its own ends afterwards
// where needed. Larger operations chain the smaller ones: a caption inserts text, adds a sequence
// field and lets that field's update compute the number.
class ModelRange : public Range {
public:
    // Initialisation relies on m_doc being declared before m_pos: the parameter has been moved
    // from by then, so the model is reached through the member. The span is not checked here;
    // MakeRange does that first.
    ModelRange(std::shared_ptr<FileDocument> doc, Story &story, int start, int end)
        : m_doc(std::move(doc)), m_story(&story), m_pos(m_doc->model.Track(story, start, end)) {}

    // The open check sits here, so whatever goes through M() repeats it on each call. Start, End
    // and S read the position and story directly and skip it.
    FileDocument &Doc() const {
        m_doc->CheckOpen();
        return *m_doc;
    }
    Model &M() const { return Doc().model; }
    Story &S() const { return *m_story; }
    LiveRange &P() const { return *m_pos; }

    int Start() const override { return m_pos->start; }
    int End() const override { return m_pos->end; }
    void SetRange(int start, int end) override {
        if (end < start)
            std::swap(start, end);
        // Both ends are checked before either is stored. Reversed ends have been swapped by now,
        // so (9, 4) is checked as 4..9.
        CheckSpan(S(), start, end);
        m_pos->start = start;
        m_pos->end = end;
    }
    // Moving one end past the other drags the other along instead of swapping them: on 3..7,
    // SetStart(10) gives 10..10 and SetEnd(2) gives 2..2.
    void SetStart(int start) override { SetRange(start, std::max(start, m_pos->end)); }
    void SetEnd(int end) override { SetRange(std::min(end, m_pos->start), end); }
    int StoryType() const override { return m_story->type; }
    std::u16string Text() const override { return M().Text(S(), Start(), End()); }
    bool StartsInsideField() const override { return M().InsideField(S(), Start()); }

    // New text looks like the character before it, except at the start of a paragraph, where it
    // looks like the one after. With "ab", a mark and "c", position 2 takes the format of "b" and
    // position 3 that of "c". Format 0 is the fallback when neither cell can be used.
    uint32_t FormatAt(int pos) const {
        const auto &cells = S().cells;
        if (pos > 0 && pos <= static_cast<int>(cells.size()) && cells[pos - 1].ch != kParagraphMark)
            return cells[pos - 1].format;
        if (pos < static_cast<int>(cells.size()))
            return cells[pos].format;
        return 0;
    }
    // A paragraph's data hangs on the mark that ends it, so the search runs forward from `pos`.
    // The id is empty when no mark follows.
    std::string NoteAt(int pos) const {
        const auto &cells = S().cells;
        for (int i = pos; i < static_cast<int>(cells.size()); ++i)
            if (cells[i].ch == kParagraphMark)
                return M().paras[cells[i].info].noteId;
        return {};
    }
    // New paragraphs take the formatting and the table cell of the paragraph they are
    // inserted into.
    std::vector<Cell> CellsFor(const std::u16string &text, int at) {
        auto cells = M().MakeCells(text, FormatAt(at), NoteAt(at));
        const int mark = MarkFrom(at);
        // With no mark at or after `at` there is no paragraph to copy from, and the new marks keep
        // what MakeCells gave them.
        if (mark >= 0)
            for (Cell &c : cells)
                if (c.ch == kParagraphMark) {
                    const ParaInfo &from = M().paras[S().cells[mark].info];
                    // The split form leaves out section properties, so inserting several
                    // paragraphs does not repeat a section break at each new mark.
                    M().paras[c.info].pPr = SplitParagraphProperties(from.pPr);
                    M().paras[c.info].cell = from.cell;
                }
        return cells;
    }
    // The table cell of the paragraph holding `pos`, none outside tables.
    const void *CellAt(int pos) const {
        const int mark = MarkFrom(pos);
        return mark >= 0 ? M().paras[S().cells[mark].info].cell : nullptr;
    }
    // The paragraph mark ending the paragraph that holds `pos`, -1 past the story.
    int MarkFrom(int pos) const {
        // A position on a mark belongs to the paragraph that mark ends, so the mark itself is
        // returned. Negative positions count as 0.
        const auto &cells = S().cells;
        for (int i = std::max(0, pos); i < static_cast<int>(cells.size()); ++i)
            if (cells[i].ch == kParagraphMark)
                return i;
        return -1;
    }
    // The marks of the paragraphs the range touches.
    std::vector<int> Marks() const {
        std::vector<int> out;
        const auto &cells = S().cells;
        const int n = static_cast<int>(cells.size());
        int i = MarkFrom(Start());
        while (i >= 0) {
            out.push_back(i);
            // The end is exclusive. With marks at 2 and 5, the range 0..3 touches one paragraph
            // and 0..4 touches two. An empty range still yields the paragraph it stands in,
            // because the first mark is stored before this test.
            if (i + 1 >= End())
                break;
            i = MarkFrom(i + 1);
            if (i >= n)
                break;
        }
        return out;
    }

    // Text goes in before a story's final paragraph mark, never after it.
    void BeforeFinalMark() {
        // In a story of six cells whose final mark is at 5, the range 6..6 becomes 5..5 and 0..6
        // becomes 0..5, so replacing the whole text leaves the story its last mark.
        const int last = static_cast<int>(S().cells.size()) - 1;
        if (last >= 0 && S().cells[last].ch == kParagraphMark) {
            m_pos->start = std::min(m_pos->start, last);
            m_pos->end = std::min(m_pos->end, std::max(last, m_pos->start));
        }
    }

    void SetText(const std::u16string &text) override {
        BeforeFinalMark();
        Model &m = M();
        const int at = Start();
        // The cells are built before the replacement, because format, note and paragraph
        // properties are read from what stands at `at` now.
        auto cells = CellsFor(text, at);
        m.Replace(S(), at, End(), cells);
        // The ends are set outright so that the range covers exactly the new text, however the
        // tracked position moved during the replacement.
        m_pos->start = at;
        m_pos->end = at + static_cast<int>(cells.size());
    }
    void InsertBefore(const std::u16string &text) override {
        BeforeFinalMark();
        const int at = Start();
        M().Insert(S(), at, CellsFor(text, at), m_pos.get());
        // Start goes back to the insertion point, so the range begins with the new text.
        m_pos->start = at;
    }
    void InsertAfter(const std::u16string &text) override {
        // A lone paragraph mark may follow the final mark, which is how a paragraph is added at
        // the end of a story. Other text is pulled back in front of it.
        if (text != u"\r")
            BeforeFinalMark();
        M().Insert(S(), End(), CellsFor(text, End()), m_pos.get());
    }
    void InsertParagraphAfter() override {
        InsertAfter(u"\r");
        // The new paragraph takes the paragraph format of the one it was split from.
        auto &cells = S().cells;
        // This counts on InsertAfter having moved the end past the new mark, which makes End() - 1
        // that mark. Splitting "abcd" after "ab" leaves the original mark behind "cd", so the
        // properties are fetched from the next mark forward. When none follows, the new paragraph
        // keeps what CellsFor gave it.
        const int mark = End() - 1;
        for (int i = mark + 1; i < static_cast<int>(cells.size()); ++i)
            if (cells[i].ch == kParagraphMark) {
                M().paras[cells[mark].info].pPr = M().paras[cells[i].info].pPr;
                break;
            }
    }
    void Delete() override {
        M().Erase(S(), Start(), End());
        m_pos->end = m_pos->start;
    }
    void Collapse(CollapseDirection direction) override {
        // Any value other than wdCollapseStart collapses to the end.
        if (direction == wdCollapseStart)
            m_pos->end = m_pos->start;
        else
            m_pos->start = m_pos->end;
    }
    void WholeStory() override {
        m_pos->start = 0;
        m_pos->end = static_cast<int>(S().cells.size());
    }
    std::shared_ptr<Range> Duplicate() const override { return MakeRange(m_doc, S(), Start(), End()); }
    bool InRange(const Range &outer) const override {
        // A range of another host or another story is simply not inside, without an error. Shared
        // ends count as inside, so a range lies in itself.
        const ModelRange *o = AsModelRange(outer);
        return o && o->m_story == m_story && Start() >= o->Start() && End() <= o->End();
    }
    std::shared_ptr<Fields> GetFields() override { return MakeFields(m_doc, S(), Start(), End()); }

    bool Find(const FindOptions &options) override {
        // The live position itself is handed over, so that a hit can move this range. The callback
        // searches one span of the story and reports where the match lies and how long it is.
        return FindAndSelect(*m_pos, Start(), End(), static_cast<int>(S().cells.size()), options.Forward,
                             [&](int from, int to, int &at, int &length) {
                                 return FindInStory(M(), S(), from, to, options, at, length);
                             });
    }

    std::vector<FormattedRun> FormattedText() const override {
        std::vector<FormattedRun> runs;
        const Model &m = M();
        for (int i = Start(); i < End(); ++i) {
            const Cell &c = S().cells[i];
            const Font &f = m.formats[c.format].font;
            // Fonts are compared rather than format ids, so neighbouring cells whose formats
            // differ in something else, such as the proofing flag, still share a run. Paragraph
            // and field marks go into the run text like other characters.
            if (runs.empty() || !(runs.back().Format == f))
                runs.push_back({u"", f});
            runs.back().Text.push_back(c.ch);
        }
        return runs;
    }
    void SetFormattedText(const Range &source) override {
        const ModelRange *src = AsModelRange(source);
        if (!src)
            throw WordError(kErrInvalidArg, "not a range of this host");
        Model &m = M();
        Model &sm = src->M();
        // The source cells are copied out before the target is erased, so the two ranges may
        // overlap. Their ids still point into the source model's tables, and the loop below gives
        // each kind of cell an entry in the target model.
        std::vector<Cell> cells = src->S().cells.Slice(src->Start(), src->End());
        const std::string note = NoteAt(Start());
        for (Cell &c : cells) {
            c.anchors = 0;
            // Format ids have meaning only within one model, so the format itself is looked up in
            // the source and interned in the target.
            c.format = m.InternFormat(sm.formats[c.format]);
            if (c.ch == kFieldBegin)
                c.info = m.NewField(sm.fields[c.info]);
            else if (c.ch == kParagraphMark) {
                // The record is copied by value because source and target may be the same model,
                // and adding a paragraph can then reallocate the vector it was read from. Note and
                // table cell come from the destination, not from the source.
                ParaInfo p = sm.paras[c.info];
                p.node = nullptr;
                p.dirty = true;
                p.noteId = note;
                p.cell = CellAt(Start());
                c.info = m.NewParagraph(p);
            } else if (c.info && c.ch != kFieldSeparator && c.ch != kFieldEnd) {
                ObjectInfo o = sm.objects[c.info];
                // The copied object does not take over the frames of the source object.
                o.frames.clear();
                m.objects.push_back(o);
                c.info = static_cast<uint32_t>(m.objects.size() - 1);
            }
        }
        // Separators and ends take the id of the begin they close.
        std::vector<uint32_t> open;
        // The stack handles nested fields. If the outer begin got id 7 and the inner one 8, the
        // marks begin, begin, separator, end, separator, end receive 7, 8, 8, 8, 7, 7: a separator
        // reads the top of the stack and an end also removes it.
        for (Cell &c : cells) {
            if (c.ch == kFieldBegin)
                open.push_back(c.info);
            else if ((c.ch == kFieldSeparator || c.ch == kFieldEnd) && !open.empty()) {
                c.info = open.back();
                if (c.ch == kFieldEnd)
                    open.pop_back();
            }
        }
        // Pulling the range back first keeps the target's final mark out of the erase that
        // follows.
        BeforeFinalMark();
        const int at = Start();
        m.Erase(S(), at, End());
        m.Insert(S(), at, cells);
        m_pos->start = at;
        m_pos->end = at + static_cast<int>(cells.size());
    }
    Font GetFont() const override {
        // The first character speaks for the whole range. At the end of the story there is no cell
        // at Start, so the last one answers: with six cells, start 6 reads cell 5. NoProofing
        // picks its cell in the same way.
        const int at = Start() < static_cast<int>(S().cells.size()) ? Start() : std::max(0, Start() - 1);
        return M().formats[S().cells[at].format].font;
    }
    void SetFont(const Font &font) override {
        Model &m = M();
        for (int i = Start(); i < End(); ++i) {
            Cell &c = S().cells[i];
            // A format entry is shared by the cells that carry its id, so a copy is changed and
            // interned. Editing the entry in place would restyle text outside the range.
            RunFormat f = m.formats[c.format];
            f.font = font;
            // The raw form belongs to the format as it was before the change, so it is dropped;
            // SetNoProofing does the same.
            f.raw.clear();
            c.format = m.InternFormat(f);
        }
        m.Restyle(S(), Start(), End());
    }
    void Select() override { Doc().SetSelection(S(), Start(), End()); }
    bool NoProofing() const override {
        const int at = Start() < static_cast<int>(S().cells.size()) ? Start() : std::max(0, Start() - 1);
        return M().formats[S().cells[at].format].noProof;
    }
    void SetNoProofing(bool off) override {
        Model &m = M();
        for (int i = Start(); i < End(); ++i) {
            Cell &c = S().cells[i];
            RunFormat f = m.formats[c.format];
            // Cells that already have the setting are left alone, which also keeps their raw
            // properties.
            if (f.noProof == off)
                continue;
            f.noProof = off;
            f.raw.clear();
            c.format = m.InternFormat(f);
        }
        m.Restyle(S(), Start(), End());
    }
    void ResetParagraphFormat() override {
        Model &m = M();
        // Paragraph formatting applies to whole paragraphs, so a range that touches part of one
        // resets all of it. What ResetParagraphProperties keeps, such as the style, survives.
        for (int mark : Marks()) {
            std::string &pPr = m.paras[S().cells[mark].info].pPr;
            pPr = ResetParagraphProperties(pPr);
        }
        m.Restyle(S(), Start(), End());
    }
    ParagraphFormat GetParagraphFormat() const override {
        const auto marks = Marks();
        // Without a mark there is no paragraph to ask, and the empty id gives the default
        // paragraph style.
        if (marks.empty())
            return M().styleSheet.ParagraphFormatOf({});
        const std::string &pPr = M().paras[S().cells[marks.front()].info].pPr;
        // The order matters: the style's formatting is the base, and the paragraph's own
        // properties are laid over it. The first paragraph answers for the whole range.
        ParagraphFormat f = M().styleSheet.ParagraphFormatOf(ParagraphStyleId(pPr));
        ReadParagraphProperties(pPr, f);
        return f;
    }
    void ChangeParagraphFormat(const ParagraphFormatChange &change) override {
        Model &m = M();
        const auto marks = Marks();
        for (int mark : marks) {
            std::string &pPr = m.paras[S().cells[mark].info].pPr;
            // The inherited format is worked out per paragraph, since a range may span several
            // styles. It leaves out the paragraph's own properties, so a tab stop that comes from
            // the style can be told apart and written as a clear.
            pPr = ApplyParagraphChange(pPr, change, m.styleSheet.ParagraphFormatOf(ParagraphStyleId(pPr)));
        }
        // The touched span runs from mark to mark, not from Start to End, because the properties
        // sit on a mark that may lie behind the range: in "ab" plus its mark, the range 0..1
        // changes the record at 2.
        if (!marks.empty())
            m.Touch(S(), marks.front(), marks.back());
    }
    int ParagraphsCount() const override { return static_cast<int>(Marks().size()); }
    std::shared_ptr<Range> ParagraphsItem(int index) const override {
        // Paragraphs are counted from 1 within this range, not within the story. The result is the
        // whole paragraph with its mark, even where the range covers only part of it: with marks
        // at 2 and 5, the second paragraph is 3..6.
        const auto marks = Marks();
        if (index < 1 || index > static_cast<int>(marks.size()))
            throw WordError(kErrNoMember, "the range has no paragraph " + std::to_string(index));
        const int mark = marks[index - 1];
        int start = mark;
        while (start > 0 && S().cells[start - 1].ch != kParagraphMark)
            --start;
        return MakeRange(m_doc, S(), start, mark + 1);
    }
    std::u16string Style() const override {
        const int mark = MarkFrom(Start());
        // Past the last mark the empty properties name no style, so the default style's name is
        // returned.
        const std::string pPr = mark >= 0 ? M().paras[S().cells[mark].info].pPr : std::string();
        return M().styleSheet.NameOf(ParagraphStyleId(pPr));
    }
    std::shared_ptr<Range> NextStoryRange() const override {
        Model &m = M();
        // Only text frames and headers or footers are chained; other stories have no successor.
        // The search starts behind this story and takes the next one of exactly the same type, so
        // a caller can walk the chain until it gets null.
        if (m_story->type != wdTextFrameStory && !IsHeaderFooterStory(m_story->type))
            return nullptr;
        for (size_t i = m.StoryIndex(S()) + 1; i < m.stories.size(); ++i)
            if (m.stories[i]->type == m_story->type)
                return MakeRange(m_doc, *m.stories[i], 0, static_cast<int>(m.stories[i]->cells.size()));
        return nullptr;
    }
    std::shared_ptr<Document> GetDocument() const override { return m_doc; }
    const std::shared_ptr<FileDocument> &DocPtr() const { return m_doc; }

    bool IsEqual(const Range &other) const override {
        const ModelRange *o = AsModelRange(other);
        return o && o->m_story == m_story && o->Start() == Start() && o->End() == End();
    }
    void InsertParagraph() override { SetText(u"\r"); }
    std::shared_ptr<Range> NextParagraph() const override {
        // The end is exclusive, so the last character decides which paragraph the range ends in:
        // 0..3 with marks at 2 and 5 gives 3..6 as the next one. For an empty range Start decides
        // instead.
        const int mark = MarkFrom(std::max(Start(), End() - 1));
        if (mark < 0 || mark + 1 >= static_cast<int>(S().cells.size()))
            return nullptr;
        return MakeRange(m_doc, S(), mark + 1, MarkFrom(mark + 1) + 1);
    }
    bool InTable() const override { return CellAt(Start()) != nullptr; }
    std::shared_ptr<Range> FirstCell() const override {
        const void *cell = CellAt(Start());
        if (!cell)
            throw WordError(kErrNoMember, "the range is not in a table");
        const auto &cells = S().cells;
        const int n = static_cast<int>(cells.size());
        // Both variables hold marks, since the table cell is recorded there. The position just
        // before a paragraph's start is the mark of the previous paragraph, which is how the first
        // loop steps back.
        int first = MarkFrom(Start()), last = first;
        // The cell's paragraphs are the run of paragraphs naming it.
        for (int i = ParagraphStartOf(first) - 1; i >= 0 && M().paras[cells[i].info].cell == cell;
             i = ParagraphStartOf(i) - 1)
            first = i;
        // The forward walk stops at the first paragraph with another cell pointer, or when
        // MarkFrom runs out and gives -1.
        for (int i = MarkFrom(last + 1); i >= 0 && i < n && M().paras[cells[i].info].cell == cell;
             i = MarkFrom(i + 1))
            last = i;
        return MakeRange(m_doc, S(), ParagraphStartOf(first), last + 1);
    }
    int ParagraphStartOf(int mark) const {
        int i = mark;
        while (i > 0 && S().cells[i - 1].ch != kParagraphMark)
            --i;
        return i;
    }
    void SetBuiltinStyle(int style) override {
        std::string id;
        if (style == wdStyleCaption) {
            // The id is tried first and then the name, since a document may hold the caption style
            // under another id. If neither is found, the id "Caption" is written anyway.
            const StyleDef *def = M().styleSheet.ById("Caption");
            if (!def)
                def = M().styleSheet.ByName(u"caption");
            id = def ? def->id : "Caption";
        } else if (style != wdStyleNormal) {
            throw WordError(kErrInvalidArg, "built-in style " + std::to_string(style) + " is not known here");
        }
        // For the normal style the id is still empty here, which removes the style reference
        // instead of naming a style.
        SetStyleId(id);
    }
    void SetStyleOf(const Range &paragraph) override {
        const ModelRange *o = AsModelRange(paragraph);
        if (!o)
            throw WordError(kErrInvalidArg, "not a range of this host");
        // Just the style id of the other range's first paragraph is taken over; its direct
        // formatting is not.
        const int mark = o->MarkFrom(o->Start());
        SetStyleId(mark >= 0 ? ParagraphStyleId(o->M().paras[o->S().cells[mark].info].pPr) : std::string());
    }
    void SetStyleId(const std::string &id) {
        Model &m = M();
        const auto marks = Marks();
        for (int mark : marks) {
            // The reference lets the change land in the model's own record. The rest of the
            // properties goes through SetParagraphStyleId, so direct formatting is not reset along
            // with the style.
            std::string &pPr = m.paras[S().cells[mark].info].pPr;
            pPr = SetParagraphStyleId(pPr, id);
        }
        if (!marks.empty())
            m.Touch(S(), marks.front(), marks.back());
    }
    std::shared_ptr<InlineShapes> GetInlineShapes() override;
    void InsertCaption(int label, int position) override {
        Model &m = M();
        const std::u16string name = CaptionLabelText(label);
        int at;
        if (position == wdCaptionPositionAbove) {
            // The mark inserted at the paragraph's start makes an empty paragraph there, and the
            // caption is then written at that same position, before the new mark.
            at = ParagraphStartOf(MarkFrom(Start()));
            auto r = MakeRange(m_doc, S(), at, at);
            r->InsertBefore(u"\r");
        } else {
            // Before the mark of the range's last paragraph: that mark then ends the caption.
            const int mark = MarkFrom(std::max(Start(), End() - 1));
            at = mark;
            m.Insert(S(), mark, CellsFor(u"\r", mark));
            // With the old mark at 1, the insertion puts the new mark at 1 and moves the old one
            // to 2, so the caption starts at 2, in the empty paragraph between them.
            at = mark + 1;
            // The picture's paragraph keeps its own style and formatting; the caption takes
            // the new one below.
            std::swap(m.paras[S().cells[mark].info], m.paras[S().cells[MarkFrom(at)].info]);
            // This record now belongs to a different mark than before, so it is flagged as
            // changed.
            m.paras[S().cells[mark].info].dirty = true;
        }
        auto caption = MakeRange(m_doc, S(), at, at);
        // The label, a space and the number field are added in that order, giving text such as
        // "Figure 3". Collapsing to the end puts the field behind the label; without it the field
        // would replace the label.
        caption->InsertBefore(name + u" ");
        caption->Collapse(wdCollapseEnd);
        caption->GetFields()->Add(*caption, wdFieldSequence, name + u" \\* ARABIC");
        // The caption range was collapsed along the way, so a fresh range at the paragraph's start
        // carries the style.
        auto para = MakeRange(m_doc, S(), at, at);
        para->SetBuiltinStyle(wdStyleCaption);
    }
    void InsertCrossReference(int label, int kind, int item) override;

private:
    // The document is held so that the story, which lives in its model and is not owned here,
    // stays reachable. This member must stay ahead of m_pos, whose initialiser uses it.
    std::shared_ptr<FileDocument> m_doc;
    Story *m_story;
    std::shared_ptr<LiveRange> m_pos;
};

// The word serves twice, as the visible text of a caption and as the sequence name in its field
// code. InsertCaption writes it and InsertCrossReference searches for it, so both must get it from
// here.
std::u16string CaptionLabelText(int label) {
    if (label == wdCaptionFigure)
        return u"Figure";
    if (label == wdCaptionTable)
        return u"Table";
    throw WordError(kErrInvalidArg, "caption label " + std::to_string(label) + " is not known here");
}

namespace {

// Index 0 stands for no object, and the upper bound is tested before the table is read. An object
// character that is not an inline picture does not count.
bool IsPictureObject(const Model &m, const Cell &c) {
    return c.ch == kObjectChar && c.info && c.info < m.objects.size() && m.objects[c.info].inlinePicture;
}

// A picture is its object character, wherever edits have moved it.
class ModelInlineShape : public InlineShape {
public:
    // The picture is remembered by its index in the model's object table, read from the cell at
    // `at`. The tracked position is a hint for finding that cell again.
    ModelInlineShape(std::shared_ptr<FileDocument> doc, Story &story, int at)
        : m_doc(std::move(doc)), m_story(&story), m_object(story.cells[static_cast<size_t>(at)].info),
          m_pos(m_doc->model.Track(story, at, at + 1)) {}
    std::shared_ptr<Range> GetRange() const override {
        const int at = Locate();
        return MakeRange(m_doc, *m_story, at, at + 1);
    }
    // The stored size is scaled by 0.75, so a width of 200 is reported as 150. An object without
    // picture data reports 0, while a deleted picture throws from Locate.
    double Width() const override { return Picture() ? Picture()->width * 0.75 : 0; }
    double Height() const override { return Picture() ? Picture()->height * 0.75 : 0; }
    std::string LinkedPath() const override {
        const PictureInfo *p = Picture();
        // When picture data is present, the path counts only if the picture is linked. Otherwise
        // the link recorded on the object itself is used.
        return p ? (p->linked ? p->path : std::string()) : m_doc->model.objects[m_object].linkedPath;
    }
    void Delete() override {
        const int at = Locate();
        m_doc->model.Erase(*m_story, at, at + 1);
    }

private:
    bool IsAt(int i) const {
        // The bounds are tested here so that Locate can probe positions such as start - 1 without
        // checking them.
        const auto &cells = m_story->cells;
        return i >= 0 && i < static_cast<int>(cells.size()) && cells[i].ch == kObjectChar &&
               cells[i].info == m_object;
    }
    int Locate() const {
        m_doc->CheckOpen();
        // An edit next to the picture can leave the tracked position a cell off, so its neighbours
        // are tried before the whole story is scanned. A hit corrects the tracked position, which
        // keeps later lookups short.
        for (int i : {m_pos->start, m_pos->start + 1, m_pos->start - 1, m_pos->end - 1})
            if (IsAt(i)) {
                m_pos->start = i;
                m_pos->end = i + 1;
                return i;
            }
        for (int i = 0, n = static_cast<int>(m_story->cells.size()); i < n; ++i)
            if (IsAt(i)) {
                m_pos->start = i;
                m_pos->end = i + 1;
                return i;
            }
        throw WordError(kErrDeleted, "the picture has been deleted");
    }
    const PictureInfo *Picture() const {
        // The position is not used here. The call makes a closed document or a deleted picture
        // throw before the object table is read, since the entry there outlives the character.
        Locate();
        return m_doc->model.objects[m_object].picture.get();
    }
    std::shared_ptr<FileDocument> m_doc;
    Story *m_story;
    uint32_t m_object;
    std::shared_ptr<LiveRange> m_pos;
};

// Serves PicturesAt with the pictures in a tracked span. The positions are collected anew on each
// call, so edits between calls show up, and one of them is then turned into a shape by ShapeAt.
class ModelInlineShapes : public PicturesAt {
public:
    ModelInlineShapes(std::shared_ptr<FileDocument> doc, Story &story, int start, int end)
        : m_doc(std::move(doc)), m_story(&story), m_pos(m_doc->model.Track(story, start, end)) {}
    std::vector<int> Positions() const override {
        m_doc->CheckOpen();
        std::vector<int> out;
        for (int i = m_pos->start; i < m_pos->end && i < static_cast<int>(m_story->cells.size()); ++i)
            if (IsPictureObject(m_doc->model, m_story->cells[i]))
                out.push_back(i);
        return out;
    }
    std::shared_ptr<InlineShape> ShapeAt(int position) const override {
        return std::make_shared<ModelInlineShape>(m_doc, *m_story, position);
    }
    std::shared_ptr<InlineShape> AddPicture(const std::string &path, bool linkToFile, bool saveWithDocument,
                                            const Range &at) override {
        m_doc->CheckOpen();
        std::error_code ec;
        // The overload with an error code does not throw for a missing or unreachable path, so
        // such a path ends in the same file error as a directory.
        if (!std::filesystem::is_regular_file(path, ec))
            throw WordError(kErrFile, path + ": not a readable file");
        std::ifstream in(path, std::ios::binary);
        auto picture = std::make_shared<PictureInfo>();
        picture->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ImageHeader header;
        if (!in.good() && !in.eof())
            throw WordError(kErrFile, path + ": cannot be read");
        // The bytes decide the type, not the file name. TIFF is refused although the header reader
        // can report it. The model has not been changed yet, so a rejected file leaves the
        // document as it was.
        if (!ReadImageHeader(picture->bytes, header) || header.type == "tiff")
            throw WordError(kErrFile, path + ": not a PNG, JPEG, GIF or BMP picture");
        picture->path = path;
        picture->extension = header.type;
        picture->width = header.width;
        picture->height = header.height;
        picture->linked = linkToFile;
        // A picture neither linked nor saved would be lost: it is saved.
        picture->saved = saveWithDocument || !linkToFile;
        Model &m = m_doc->model;
        // The picture goes into the story of `at`, which need not be the story this collection
        // views. A range of another host throws here, before an object is added.
        Story &story = StoryOf(at);
        ObjectInfo o;
        o.picture = picture;
        o.inlinePicture = true;
        m.objects.push_back(std::move(o));
        // The start is held at or before the last cell, so the picture lands in front of the final
        // mark: in six cells, start 6 becomes 5.
        const int start = std::min(at.Start(), static_cast<int>(story.cells.size()) - 1);
        const auto &cells = story.cells;
        // This is the rule of FormatAt: the character before sets the format, unless it is a
        // paragraph mark. It must be read before the erase below removes or shifts these cells.
        const uint32_t format = start > 0 && cells[start - 1].ch != kParagraphMark ? cells[start - 1].format
                                                                                   : cells[start].format;
        m.Erase(story, start, std::max(start, at.End()));
        m.Insert(story, start, {{kObjectChar, format, static_cast<uint32_t>(m.objects.size() - 1), 0}});
        return std::make_shared<ModelInlineShape>(m_doc, story, start);
    }

private:
    std::shared_ptr<FileDocument> m_doc;
    Story *m_story;
    std::shared_ptr<LiveRange> m_pos;
};

} // namespace

// The definition stands outside the class because it needs ModelInlineShapes complete.
std::shared_ptr<InlineShapes> ModelRange::GetInlineShapes() {
    return std::make_shared<ModelInlineShapes>(m_doc, S(), Start(), End());
}

void ModelRange::InsertCrossReference(int label, int kind, int item) {
    if (kind != wdOnlyLabelAndNumber)
        throw WordError(kErrInvalidArg, "only label-and-number cross-references are made here");
    const std::u16string name = CaptionLabelText(label);
    FileDocument &doc = Doc();
    Model &m = doc.model;
    // The item-th SEQ field of the label in the main text, and its caption paragraph.
    Story &main = m.Main();
    auto fields = MakeFields(m_doc, main, 0, static_cast<int>(main.cells.size()));
    int seen = 0;
    std::shared_ptr<Range> target;
    for (int i = 1, n = fields->Count(); i <= n && !target; ++i) {
        auto f = fields->Item(i);
        auto code = f->Code()->Text();
        if (f->Type() != wdFieldSequence)
            continue;
        // For the code " SEQ Figure \* ARABIC " the first word starts at 1 and the blank after it
        // is at 4, so the comparison with the label begins at 5. A code without a blank after its
        // keyword is passed over.
        size_t w = code.find_first_not_of(u' ');
        w = code.find(u' ', w);
        if (w == std::u16string::npos ||
            code.compare(code.find_first_not_of(u' ', w), name.size(), name) != 0)
            continue;
        // The counter grows only for fields that passed both tests above, so `item` counts
        // captions of this label from 1. An item of 0 or less matches nothing and ends in the
        // error below.
        if (++seen != item)
            continue;
        // From the label (the start of the caption paragraph, or of the label's text) to
        // the field's end.
        const auto result = f->Result();
        // The code range starts right after the begin mark, so one less is the mark itself. In the
        // same way, the result's end plus one takes in the end mark.
        int start = f->Code()->Start() - 1;
        const int para = ParagraphStartOf(MarkFrom(start));
        const std::u16string before = m.Text(main, para, start);
        // The last occurrence before the field is the caption's own label, even if the word also
        // appears earlier in the paragraph. When the label is absent, the target starts at the
        // field.
        const size_t labelAt = before.rfind(name);
        start = labelAt == std::u16string::npos ? start : para + static_cast<int>(labelAt);
        target = MakeRange(m_doc, main, start, result->End() + 1);
    }
    if (!target)
        throw WordError(kErrNoMember, "there is no caption " + std::to_string(item) + " of " +
                                          std::string(name.begin(), name.end()));
    auto marks = doc.GetBookmarks();
    std::u16string mark;
    // A bookmark that already covers exactly this target is reused, so several references to one
    // caption share a name. Only "_Ref" names qualify, which leaves ordinary bookmarks out of it.
    for (int i = 1, n = marks->Count(); i <= n; ++i) {
        auto b = marks->Item(i);
        auto r = b->GetRange();
        if (b->Name().rfind(u"_Ref", 0) == 0 && r->IsEqual(*target)) {
            mark = b->Name();
            break;
        }
    }
    if (mark.empty()) {
        // Hidden bookmark names as the word processor makes them: "_Ref" and nine digits.
        for (long k = 100000001 + marks->Count();; ++k) {
            // With four bookmarks the first candidate is "_Ref100000005". Starting past the count
            // tends to avoid names already handed out, and Exists decides.
            const std::string digits = std::to_string(k);
            mark = u"_Ref" + std::u16string(digits.begin(), digits.end());
            if (!marks->Exists(mark))
                break;
        }
        marks->Add(mark, *target);
    }
    // The bookmark has to exist by now, because Add updates the new field at once and the update
    // looks the name up to fill in the text.
    auto field = GetFields()->Add(*this, wdFieldRef, mark + u" \\h");
    // The range ends up around the whole field, from its begin mark through its end mark.
    SetRange(field->Code()->Start() - 1, field->Result()->End() + 1);
}

// Gives null for a range of another host, which callers turn into "not equal", "not inside" or an
// error. The const is cast away because callers holding a const Range still need the editable
// story and document behind it.
ModelRange *AsModelRange(const Range &r) {
    return const_cast<ModelRange *>(dynamic_cast<const ModelRange *>(&r));
}

Story &StoryOf(const Range &r) {
    ModelRange *m = AsModelRange(r);
    if (!m)
        throw WordError(kErrInvalidArg, "not a range of this host");
    return m->S();
}

FileDocument &DocumentOf(const Range &r) {
    ModelRange *m = AsModelRange(r);
    if (!m)
        throw WordError(kErrInvalidArg, "not a range of this host");
    // Going through Doc() also checks that the document is open, which StoryOf does not.
    return m->Doc();
}

std::shared_ptr<Range> MakeRange(const std::shared_ptr<FileDocument> &doc, Story &story, int start, int end) {
    // Ranges are checked here before they are built, so code in this namespace should create them
    // through this function and not through the constructor.
    CheckSpan(story, start, end);
    return std::make_shared<ModelRange>(doc, story, start, end);
}

namespace {

// The argument of a QUOTE code: its text after the keyword, without enclosing quotes.
std::u16string QuoteArgument(const std::u16string &code) {
    // The first search finds the keyword and the second the blank that ends it. A code with
    // nothing but blanks or a keyword has no argument and gives an empty string.
    size_t i = code.find_first_not_of(u" \t");
    if (i == std::u16string::npos)
        return {};
    i = code.find_first_of(u" \t", i);
    if (i == std::u16string::npos)
        return {};
    std::u16string arg = code.substr(i);
    const size_t a = arg.find_first_not_of(u" \t");
    const size_t b = arg.find_last_not_of(u" \t");
    if (a == std::u16string::npos)
        return {};
    arg = arg.substr(a, b - a + 1);
    if (!arg.empty() && arg.front() == u'"') {
        // A quoted argument ends at the first quote no backslash escapes; a backslash
        // makes the character after it literal; what follows are switches.
        std::u16string out;
        for (size_t k = 1; k < arg.size(); ++k) {
            // For the argument "a\"b" \* X the escaped quote is kept and the next bare quote ends
            // the scan, giving a"b. A backslash as the very last character has nothing to escape
            // and is kept as text.
            if (arg[k] == u'\\' && k + 1 < arg.size())
                out.push_back(arg[++k]);
            else if (arg[k] == u'"')
                return out;
            else
                out.push_back(arg[k]);
        }
        // Without a closing quote, everything to the end of the code is the argument.
        return out;
    }
    // A typographic opening quote is removed together with a closing one at the very end, whether
    // straight or typographic. Escapes are not processed in this form, and an unquoted argument is
    // returned whole, inner blanks included.
    if (arg.size() >= 2 && arg.front() == 0x201C && (arg.back() == u'"' || arg.back() == 0x201D))
        arg = arg.substr(1, arg.size() - 2);
    return arg;
}

// " SEQ Figure \* ARABIC " gives "Figure", and a lone keyword gives an empty string. Each search
// passes npos on, so one test after the last of them covers all the ways of running out of text.
std::u16string SecondWord(const std::u16string &code) {
    size_t i = code.find_first_not_of(u" \t");
    i = i == std::u16string::npos ? i : code.find_first_of(u" \t", i);
    i = i == std::u16string::npos ? i : code.find_first_not_of(u" \t", i);
    if (i == std::u16string::npos)
        return {};
    const size_t j = code.find_first_of(u" \t", i);
    return code.substr(i, j == std::u16string::npos ? std::u16string::npos : j - i);
}

} // namespace

// A field is known by its id alone. Its marks are looked up again on each access, so edits
// elsewhere in the story do not leave this object with stale positions.
class ModelField : public Field {
public:
    ModelField(std::shared_ptr<FileDocument> doc, Story &story, uint32_t id)
        : m_doc(std::move(doc)), m_story(&story), m_id(id) {}

    Model &M() const {
        m_doc->CheckOpen();
        return m_doc->model;
    }
    FieldSpan Span() const {
        // A negative begin means the story no longer holds the field's marks, although its record
        // may still be in the model.
        FieldSpan s = M().Span(*m_story, m_id);
        if (s.begin < 0)
            throw WordError(kErrDeleted, "the field has been deleted");
        return s;
    }
    std::u16string CodeText() const {
        const FieldSpan s = Span();
        return M().Text(*m_story, s.begin + 1, s.separator);
    }

    int Type() const override { return FieldTypeOfCode(CodeText()); }
    int Kind() const override {
        const FieldSpan s = Span();
        // A separator that does not lie before the end means that the field has no result part.
        return s.separator < s.end ? wdFieldKindWarm : wdFieldKindNone;
    }
    std::shared_ptr<Range> Code() const override {
        const FieldSpan s = Span();
        return MakeRange(m_doc, *m_story, s.begin + 1, s.separator);
    }
    std::shared_ptr<Range> Result() const override {
        const FieldSpan s = Span();
        // With begin 10, separator 15 and end 18, the code is 11..15 and the result 16..18.
        // Without a separator the minimum keeps the start from passing the end, which gives an
        // empty range at the end mark.
        return MakeRange(m_doc, *m_story, std::min(s.separator + 1, s.end), s.end);
    }
    std::string Data() const override {
        // Called for its check alone: it throws if the field is gone, while the record below could
        // still be read. Locked and Index do the same.
        Span();
        return M().fields[m_id].data;
    }
    void SetData(const std::string &bytes) override {
        const FieldSpan s = Span();
        M().fields[m_id].data = bytes;
        // Data and lock state are kept in the field's record, so reporting a change on the begin
        // mark is enough; the text is untouched.
        M().Restyle(*m_story, s.begin, s.begin + 1);
    }
    bool Locked() const override {
        Span();
        return M().fields[m_id].locked;
    }
    void SetLocked(bool locked) override {
        const FieldSpan s = Span();
        if (M().fields[m_id].locked == locked)
            return;
        M().fields[m_id].locked = locked;
        M().Restyle(*m_story, s.begin, s.begin + 1);
    }
    int Index() const override {
        Span();
        return m_story->fieldSlot.at(m_id) + 1;
    }
    std::shared_ptr<Field> Next() const override {
        const int i = Index();
        // Index counts from 1 and the order list from 0, so entry i is already the next field and
        // i - 2 the previous one: for the second of three, these are entries 2 and 0.
        const auto &order = m_story->fieldOrder;
        return i < static_cast<int>(order.size()) ? MakeField(m_doc, *m_story, order[i]) : nullptr;
    }
    std::shared_ptr<Field> Previous() const override {
        const int i = Index();
        return i > 1 ? MakeField(m_doc, *m_story, m_story->fieldOrder[i - 2]) : nullptr;
    }

    void SetResult(const std::u16string &text) {
        const FieldSpan s = Span();
        // A field without a result part stays as it is; no separator is added for it.
        if (s.separator >= s.end)
            return;
        // The new result keeps the look of the old one's first character. An empty result has
        // none, so the begin mark supplies the format.
        const uint32_t format =
            s.separator + 1 < s.end ? m_story->cells[s.separator + 1].format : m_story->cells[s.begin].format;
        Model &m = M();
        m.Replace(*m_story, s.separator + 1, s.end, m.MakeCells(text, format));
    }

    void Update() override {
        if (Locked())
            return;
        const std::u16string code = CodeText();
        switch (FieldTypeOfCode(code)) {
        case wdFieldQuote:
            SetResult(QuoteArgument(code));
            break;
        case wdFieldSequence: {
            const std::u16string name = SecondWord(code);
            int n = 0;
            // The number is the count of same-named sequence fields up to and including this one.
            // With Figure, Table, Figure in the story, the third gets 2. Codes are compared, not
            // stored results, so stale numbers in earlier fields do not matter.
            for (uint32_t f : m_story->fieldOrder) {
                ModelField other(m_doc, *m_story, f);
                const std::u16string c = other.CodeText();
                if (FieldTypeOfCode(c) == wdFieldSequence && SecondWord(c) == name)
                    ++n;
                if (f == m_id)
                    break;
            }
            std::string digits = std::to_string(n);
            SetResult(std::u16string(digits.begin(), digits.end()));
            break;
        }
        case wdFieldRef: {
            std::u16string name = SecondWord(code);
            // A code that is classed as a reference but has no second word is taken as the
            // bookmark name itself.
            if (!code.empty() && FieldTypeOfCode(code) == wdFieldRef && name.empty())
                name = code;
            auto marks = m_doc->GetBookmarks();
            // An unknown bookmark leaves the previous result in place.
            if (marks->Exists(name)) {
                auto r = marks->Item(name)->GetRange();
                SetResult(M().VisibleText(StoryOf(*r), r->Start(), r->End()));
            }
            break;
        }
        case wdFieldTOC: {
            // A table of figures (\c "Label"): the text of every caption of the label in the
            // main text, a line each.
            const size_t c = code.find(u"\\c");
            // Other kinds of contents table are not rebuilt and keep the result they hold.
            if (c == std::u16string::npos)
                break;
            std::u16string label = code.substr(c + 2);
            // From \c "Figure" the rest is first stripped of leading blanks and quotes, then cut
            // at the next one, leaving Figure. The minimum handles a switch with nothing behind
            // it, where npos would make substr throw.
            label = label.substr(std::min(label.find_first_not_of(u" \""), label.size()));
            label = label.substr(0, label.find_first_of(u" \""));
            Model &m = M();
            Story &main = m.Main();
            // The loop reads the story's field tables directly instead of going through Span, so
            // they have to be brought up to date first.
            m.IndexFields(main);
            std::u16string lines;
            int lastMark = -1;
            for (size_t i = 0; i < main.fieldOrder.size(); ++i) {
                const FieldSpanSlot span = main.fieldSpans[i];
                // In these raw slots a missing separator is negative, and the code then runs up to
                // the end mark.
                const std::u16string other =
                    m.Text(main, span.begin + 1, span.separator < 0 ? span.end : span.separator);
                if (FieldTypeOfCode(other) != wdFieldSequence || SecondWord(other) != label)
                    continue;
                int start = span.begin, mark = span.begin;
                while (start > 0 && main.cells[start - 1].ch != kParagraphMark)
                    --start;
                while (mark < static_cast<int>(main.cells.size()) && main.cells[mark].ch != kParagraphMark)
                    ++mark;
                // Two matching fields in one paragraph would otherwise list that paragraph twice.
                if (mark == lastMark)
                    continue;
                lastMark = mark;
                lines += m.VisibleText(main, start, mark) + u"\r";
            }
            // Marks stand between lines only, so the last one is removed and the result does not
            // end with an extra empty paragraph.
            if (!lines.empty())
                lines.pop_back();
            // The result is written once the whole story has been read, since replacing it can
            // shift the positions used above. If no caption matches, the old result is emptied.
            SetResult(lines);
            break;
        }
        case wdFieldDocVariable: {
            std::u16string name = SecondWord(code);
            if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"')
                name = name.substr(1, name.size() - 2);
            // A name that matches no variable leaves the result as it was.
            for (const auto &[n, v] : M().variables)
                if (n == name)
                    SetResult(v);
            break;
        }
        default:
            break; // other fields keep the result they hold
        }
    }
    void Unlink() override {
        const FieldSpan s = Span();
        Model &m = M();
        // Without a result there is nothing to leave behind, so the entire field goes.
        if (s.separator >= s.end) {
            m.Erase(*m_story, s.begin, s.end + 1);
            return;
        }
        // The field's own marks go alone here, which a range deletion would keep.
        m.EraseSpan(*m_story, s.end, s.end + 1);
        // The end mark was removed first because this erase shifts what follows it. With marks at
        // 10, 15 and 18, erasing 18..19 and then 10..16 leaves the result's two characters at 10
        // and 11.
        m.EraseSpan(*m_story, s.begin, s.separator + 1);
    }
    void Delete() override {
        const FieldSpan s = Span();
        M().Erase(*m_story, s.begin, s.end + 1);
    }
    void Select() override {
        const FieldSpan s = Span();
        m_doc->SetSelection(*m_story, s.begin, s.end + 1);
    }

private:
    std::shared_ptr<FileDocument> m_doc;
    Story *m_story;
    uint32_t m_id;
};

std::shared_ptr<Field> MakeField(const std::shared_ptr<FileDocument> &doc, Story &story, uint32_t id) {
    return std::make_shared<ModelField>(doc, story, id);
}

class ModelFields : public Fields {
public:
    ModelFields(std::shared_ptr<FileDocument> doc, Story &story, int start, int end)
        : m_doc(std::move(doc)), m_story(&story), m_pos(m_doc->model.Track(story, start, end)) {}

    // The fields that lie wholly inside the range, by begin position: found again only when
    // the story or the range moved, so that asking for each item in turn stays linear.
    const std::vector<uint32_t> &Inside() const {
        m_doc->CheckOpen();
        Model &m = m_doc->model;
        // The index is refreshed before the cache is tested, so the version and tables read below
        // are current.
        m.IndexFields(*m_story);
        if (m_cacheVersion == m_story->version && m_cacheStart == m_pos->start && m_cacheEnd == m_pos->end)
            return m_inside;
        m_inside.clear();
        // The binary search relies on the spans being ordered by begin. The loop below also relies
        // on fieldSpans and fieldOrder running in parallel, with one slot per field.
        const auto first =
            std::lower_bound(m_story->fieldSpans.begin(), m_story->fieldSpans.end(), m_pos->start,
                             [](const FieldSpanSlot &f, int p) { return f.begin < p; });
        for (size_t i = static_cast<size_t>(first - m_story->fieldSpans.begin());
             i < m_story->fieldOrder.size() && m_story->fieldSpans[i].begin < m_pos->end; ++i)
            if (m_story->fieldSpans[i].end < m_pos->end)
                m_inside.push_back(m_story->fieldOrder[i]);
        m_cacheVersion = m_story->version;
        m_cacheStart = m_pos->start;
        m_cacheEnd = m_pos->end;
        return m_inside;
    }
    int Count() const override { return static_cast<int>(Inside().size()); }
    std::shared_ptr<Field> Item(int index) const override {
        const auto &in = Inside();
        if (index < 1 || index > static_cast<int>(in.size()))
            throw WordError(kErrNoMember, "the collection has no field " + std::to_string(index));
        return MakeField(m_doc, *m_story, in[index - 1]);
    }
    std::shared_ptr<Field> Add(const Range &at, int type, const std::u16string &text, bool) override {
        m_doc->CheckOpen();
        Model &m = m_doc->model;
        Story &story = StoryOf(at);
        std::u16string code;
        // For an empty type the text is the complete code, keyword included.
        if (type == wdFieldEmpty)
            code = u" " + text + u" ";
        else {
            const std::u16string keyword = KeywordOfType(type);
            // An unknown type is refused before anything is added to the model or erased from the
            // story.
            if (keyword.empty())
                throw WordError(kErrInvalidArg, "field type " + std::to_string(type) + " is not known here");
            // A sequence with the text "Figure \* ARABIC" becomes " SEQ Figure \* ARABIC ". The
            // blanks around the words are what the code parsers split on.
            code = u" " + keyword + u" " + (text.empty() ? u"" : text + u" ");
        }
        // A field goes in before the story's final paragraph mark, never after it.
        const int start = std::min(at.Start(), static_cast<int>(story.cells.size()) - 1);
        const auto &cells = story.cells;
        const uint32_t format = start > 0 && cells[start - 1].ch != kParagraphMark ? cells[start - 1].format
                                                                                   : cells[start].format;
        std::vector<Cell> add;
        const bool control = type == wdFieldCitation;
        // A citation is wrapped in a content control, whose opening and closing markup are two
        // separate objects around the field. The two halves must be inserted as a pair for the
        // markup to balance.
        if (control) {
            ObjectInfo o;
            o.raw = "<w:sdt><w:sdtPr><w:citation/></w:sdtPr><w:sdtContent>";
            m.objects.push_back(o);
            add.push_back({kContentControlStart, format, static_cast<uint32_t>(m.objects.size() - 1), 0});
        }
        const uint32_t id = m.NewField({});
        add.push_back({kFieldBegin, format, id, 0});
        for (char16_t ch : code)
            add.push_back({ch, format, 0, 0});
        add.push_back({kFieldSeparator, format, id, 0});
        // The separator and end mark are adjacent, so the field starts with an empty result.
        // Update needs the separator to have a place to write to.
        add.push_back({kFieldEnd, format, id, 0});
        if (control) {
            ObjectInfo o;
            o.raw = "</w:sdtContent></w:sdt>";
            m.objects.push_back(o);
            add.push_back({kContentControlEnd, format, static_cast<uint32_t>(m.objects.size() - 1), 0});
        }
        m.Erase(story, start, std::max(start, at.End()));
        m.Insert(story, start, add);
        auto field = MakeField(m_doc, story, id);
        // The field must be in the story before it is updated, since the update looks up its marks
        // and, for a sequence, counts the fields before it. Types that Update does not compute
        // keep the empty result.
        field->Update();
        return field;
    }
    int Update() override {
        const std::vector<uint32_t> fields = Inside(); // updates move the story
        for (uint32_t f : fields)
            MakeField(m_doc, *m_story, f)->Update();
        return 0;
    }

private:
    std::shared_ptr<FileDocument> m_doc;
    Story *m_story;
    std::shared_ptr<LiveRange> m_pos;
    mutable std::vector<uint32_t> m_inside;
    mutable uint64_t m_cacheVersion = 0;
    // A start of -1 matches no real position, so the first call to Inside fills the list instead
    // of returning the empty one.
    mutable int m_cacheStart = -1, m_cacheEnd = -1;
};

std::shared_ptr<Fields> MakeFields(const std::shared_ptr<FileDocument> &doc, Story &story, int start,
                                   int end) {
    return std::make_shared<ModelFields>(doc, story, start, end);
}

} // namespace wordproc
