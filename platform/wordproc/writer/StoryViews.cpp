// The Writer host's reading of its stories: each story's paragraphs read into cells, kept
// current from the edits the host makes, and the positions, points and cursors of Writer
// the cells stand for.
#include "StoryViews.h"

#include "Uno.h"

#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <algorithm>
#include <climits>
#include <set>

namespace wordproc::writer {

namespace text = css::text;
namespace container = css::container;
using css::uno::Any;
using css::uno::Sequence;

namespace {

// The texts of a story in Writer.
std::vector<Reference<text::XText>> TextsOf(const Reference<text::XTextDocument> &model, int type,
                                            int index) {
    std::vector<Reference<text::XText>> texts;
    auto notes = [&](Reference<container::XIndexAccess> all) {
        for (sal_Int32 i = 0; all.is() && i < all->getCount(); ++i)
            texts.emplace_back(all->getByIndex(i), UNO_QUERY);
    };
    switch (type) {
    case wdMainTextStory:
        texts.push_back(model->getText());
        break;
    case wdFootnotesStory:
        notes(Reference<text::XFootnotesSupplier>(model, UNO_QUERY_THROW)->getFootnotes());
        break;
    case wdEndnotesStory:
        notes(Reference<text::XEndnotesSupplier>(model, UNO_QUERY_THROW)->getEndnotes());
        break;
    case wdTextFrameStory: {
        // Writer's own frames, then the text boxes of drawing shapes (a `.docx` text box),
        // which Writer keeps out of its frames.
        Reference<container::XIndexAccess> frames(
            Reference<text::XTextFramesSupplier>(model, UNO_QUERY_THROW)->getTextFrames(), UNO_QUERY_THROW);
        if (index < frames->getCount()) {
            texts.emplace_back(frames->getByIndex(index), UNO_QUERY);
            break;
        }
        int box = index - frames->getCount();
        Reference<css::drawing::XDrawPageSupplier> page(model, UNO_QUERY);
        Reference<container::XIndexAccess> shapes(page.is() ? page->getDrawPage() : nullptr, UNO_QUERY);
        for (sal_Int32 i = 0; shapes.is() && i < shapes->getCount(); ++i) {
            Reference<css::uno::XInterface> shape(shapes->getByIndex(i), UNO_QUERY);
            if (!Prop<sal_Bool>(shape, "TextBox", false))
                continue;
            Reference<text::XText> content(Prop<Reference<css::uno::XInterface>>(shape, "TextBoxContent"),
                                           UNO_QUERY);
            if (content.is() && box-- == 0) {
                texts.push_back(content);
                break;
            }
        }
        break;
    }
    default:
        break;
    }
    return texts;
}

// Brings [start, end) inside the story, an empty range at its end at the most; the story's size.
int ClampToStory(const StoryView &v, int &start, int &end) {
    const int n = static_cast<int>(v.cells.size());
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    return n;
}

} // namespace

namespace {

// Reads paragraphs of Writer into cells and bookmark events; `base` is the story position
// of the first cell read.
struct Reader {
    StoryView &view;
    std::vector<StoryCell> &cells;
    std::vector<BookmarkEvent> &events;
    int base = 0;
    bool tables = true; // false: a table met fails the reading (Paragraphs returns false)
    bool marks = true;  // false: a part of one paragraph is read, without its paragraph mark

    // A range of Writer for cells to refer to.
    int Keep(const Reference<text::XTextRange> &range) {
        view.ranges.push_back(range);
        return static_cast<int>(view.ranges.size()) - 1;
    }
    void Push(CellRole role, char16_t ch, int t, int at, int offset, bool inTable, int portion = -1) {
        StoryCell c{ch, role, t, at, offset, portion};
        c.inTable = inTable;
        cells.push_back(std::move(c));
    }

    // The next element of an enumeration, or none at its end: one call into Writer, where
    // asking first whether there is one would make two.
    static bool Next(const Reference<container::XEnumeration> &en, Any &element) {
        try {
            element = en->nextElement();
            return true;
        } catch (const container::NoSuchElementException &) {
            return false;
        }
    }

    bool Paragraphs(int t, const Reference<container::XEnumeration> &pe, bool inTable) {
        Any element;
        while (Next(pe, element)) {
            Reference<text::XTextTable> table(element, UNO_QUERY);
            if (table.is()) {
                if (!tables)
                    return false;
                // A table's cells in order, each of its paragraphs with its mark. Each cell is
                // a text of its own in Writer: its cells carry its number, so that cursors and
                // positions in it are made in that text, not in the one around the table.
                for (const auto &name : table->getCellNames()) {
                    Reference<text::XText> text(table->getCellByName(name), UNO_QUERY_THROW);
                    view.texts.push_back(text);
                    const int own = static_cast<int>(view.texts.size()) - 1;
                    Paragraphs(
                        own,
                        Reference<container::XEnumerationAccess>(text, UNO_QUERY_THROW)->createEnumeration(),
                        true);
                }
                continue;
            }
            // Taken from the element as it came where its type allows: a query is a round trip.
            Reference<text::XTextRange> para;
            element >>= para;
            if (para.is())
                Paragraph(t, para, inTable);
        }
        return true;
    }

    void Paragraph(int t, const Reference<text::XTextRange> &para, bool inTable) {
        Reference<container::XEnumerationAccess> portions(para, UNO_QUERY);
        if (!portions.is())
            return;
        auto en = portions->createEnumeration();
        Any element;
        while (Next(en, element)) {
            Reference<text::XTextRange> portion;
            element >>= portion; // portions come as text ranges: no query
            Reference<css::beans::XPropertySet> props(portion, UNO_QUERY);
            if (!props.is())
                continue;
            rtl::OUString type;
            props->getPropertyValue("TextPortionType") >>= type;
            if (type == "Text") {
                const std::u16string s = FromOU(portion->getString());
                const int p = static_cast<int>(view.portions.size());
                view.portions.push_back(portion);
                const int at = Keep(portion);
                for (size_t k = 0; k < s.size(); ++k)
                    Push(CellRole::Text, s[k] == u'\n' ? kLineBreak : s[k], t, at, static_cast<int>(k),
                         inTable, p);
            } else if (type == "TextFieldStart") {
                Reference<text::XFormField> mark(props->getPropertyValue("Bookmark"), UNO_QUERY);
                rtl::OUString code;
                if (mark.is()) {
                    bool found = false;
                    try {
                        found =
                            mark->getParameters()->getByName(rtl::OUString::createFromAscii(kCodeParam)) >>=
                            code;
                    } catch (const container::NoSuchElementException &) {
                    }
                    if (!found)
                        code = mark->getFieldType();
                }
                const int id = static_cast<int>(view.marks.size());
                view.marks.emplace_back().mark = mark;
                view.marks.back().code = ShownCode(FromOU(code));
                Push(CellRole::FieldBegin, kFieldBegin, t, Keep(portion), 0, inTable);
                cells.back().mark = id;
                // The code's characters all stand at the end of the begin mark.
                const int after = view.marks[id].code.empty() ? -1 : Keep(portion->getEnd());
                for (char16_t c : view.marks[id].code)
                    Push(CellRole::FieldCode, c, t, after, 0, inTable);
            } else if (type == "TextFieldSeparator") {
                Push(CellRole::FieldSeparator, kFieldSeparator, t, Keep(portion), 0, inTable);
            } else if (type == "TextFieldEnd") {
                Push(CellRole::FieldEnd, kFieldEnd, t, Keep(portion), 0, inTable);
            } else if (type == "Footnote") {
                Push(CellRole::Other, kNoteReference, t, Keep(portion), 0, inTable);
            } else if (type == "Frame") {
                Push(CellRole::Other, kObjectChar, t, Keep(portion), 0, inTable);
            } else if (type == "Bookmark") {
                Reference<container::XNamed> named(props->getPropertyValue("Bookmark"), UNO_QUERY);
                if (!named.is())
                    continue;
                BookmarkEvent e;
                e.pos = base + static_cast<int>(cells.size());
                e.name = FromOU(named->getName());
                e.start = Prop<bool>(portion, "IsStart", true);
                e.collapsed = Prop<bool>(portion, "IsCollapsed", false);
                events.push_back(std::move(e));
            } else if (type == "TextField") {
                // A field of Writer's own (page number, cross-reference...): its shown text.
                const std::u16string s = FromOU(portion->getString());
                const int at = Keep(portion);
                for (char16_t c : s)
                    Push(CellRole::Other, c, t, at, 0, inTable);
            }
        }
        if (marks)
            Push(CellRole::ParagraphMark, kParagraphMark, t, Keep(para->getEnd()), 0, inTable);
    }
};

} // namespace

void StoryViews::Read(StoryView &view) {
    CallScope scope("Read");
    if (IsHeaderFooterStory(view.type)) {
        const auto &headers = HeaderTexts(view.type);
        if (view.index >= 0 && view.index < static_cast<int>(headers.size()))
            view.texts = {headers[static_cast<size_t>(view.index)]};
    } else {
        view.texts = TextsOf(m_model, view.type, view.index);
    }
    std::vector<StoryCell> cells;
    Reader reader{view, cells, view.bookmarkEvents};
    // The story's own texts (the notes of a notes story); the cells of tables read in them
    // add theirs after these.
    const size_t own = view.texts.size();
    view.ownTexts = own;
    for (size_t t = 0; t < own; ++t) {
        const int from = static_cast<int>(cells.size());
        if (view.type == wdFootnotesStory || view.type == wdEndnotesStory) {
            // A note's text begins with its reference mark, as in the note parts of a file.
            reader.Push(CellRole::Other, kNoteReference, static_cast<int>(t),
                        reader.Keep(view.texts[t]->getStart()), 0, false);
        }
        Reference<container::XEnumerationAccess> paras(view.texts[t], UNO_QUERY_THROW);
        reader.Paragraphs(static_cast<int>(t), paras->createEnumeration(), false);
        view.notes.emplace_back(from, static_cast<int>(cells.size()));
    }
    view.cells = cells;
    view.Index();
}

bool StoryViews::Reread(StoryView &view, int start, int end) {
    CallScope scope("Reread");
    // Only the main text's plain paragraphs are read again on their own; the rest is read whole.
    const int n = static_cast<int>(view.cells.size());
    if (view.type != wdMainTextStory || view.texts.empty() || n == 0)
        return false;
    auto &cells = view.cells;
    const int first = std::clamp(start, 0, n - 1);
    int from = first;
    while (from > 0 && cells[from - 1].role != CellRole::ParagraphMark)
        --from;
    int to = std::clamp(end, first, n - 1);
    while (to < n - 1 && cells[to].role != CellRole::ParagraphMark)
        ++to;
    if (cells[to].role != CellRole::ParagraphMark)
        return false;
    for (int i = std::max(from - 1, 0); i <= std::min(to + 1, n - 1); ++i)
        if (cells[i].inTable || cells[i].text != 0)
            return false;
    const Reference<text::XText> &xt = view.texts.front();
    // A cursor at the point before a cell: its range's start, or that many steps after it
    // (the cells of paragraphs put in by this host count from the start of what was put in).
    auto before = [&](const StoryCell &c) {
        Reference<text::XTextCursor> at = xt->createTextCursorByRange(view.ranges.at(c.at));
        at->collapseToStart();
        if (c.offset > 0)
            at->goRight(static_cast<sal_Int16>(c.offset), false);
        return at;
    };
    // From the end of the paragraph before (which the edit did not touch) to the start of
    // the paragraph after (neither): whatever paragraphs lie between now.
    Reference<text::XTextCursor> cursor;
    if (from == 0) {
        cursor = xt->createTextCursor();
        cursor->gotoStart(false);
    } else {
        const StoryCell &mark = cells[from - 1];
        cursor = mark.offset > 0 ? before(mark) : xt->createTextCursorByRange(view.ranges.at(mark.at));
        if (!Reference<text::XParagraphCursor>(cursor, UNO_QUERY_THROW)->gotoNextParagraph(false))
            return false;
    }
    if (to == n - 1) {
        cursor->gotoEnd(true);
    } else {
        const StoryCell &next = cells[to + 1];
        Reference<text::XTextCursor> after =
            next.offset > 0 ? before(next) : xt->createTextCursorByRange(view.ranges.at(next.at)->getStart());
        if (!after->goLeft(1, false))
            return false;
        cursor->gotoRange(after->getStart(), true);
    }
    std::vector<StoryCell> read;
    std::vector<BookmarkEvent> events;
    Reader reader{view, read, events, from, false};
    if (!reader.Paragraphs(
            0, Reference<container::XEnumerationAccess>(cursor, UNO_QUERY_THROW)->createEnumeration(),
            false) ||
        read.empty() || read.back().role != CellRole::ParagraphMark)
        return false;
    view.Splice(from, to + 1, std::move(read), std::move(events));
    return true;
}

int StoryViews::Changed(int type, int index, int start, int end, int expect) {
    CallScope scope("Changed");
    auto it = m_views.find({type, index});
    if (it == m_views.end()) {
        // Nothing was read of the story: it is read when next asked for; ranges follow the
        // length the caller expects.
        Shift(type, index, start, end, std::max(expect, 0));
        return std::max(expect, 0);
    }
    const int before = static_cast<int>(it->second.cells.size());
    bool done = false;
    try {
        done = Reread(it->second, start, end);
    } catch (const css::uno::Exception &) {
        done = false;
    }
    int length = static_cast<int>(it->second.cells.size()) - before + (end - start);
    if (!done || (expect >= 0 && length != expect)) {
        // Read whole when the paragraphs could not be told apart, or read otherwise than
        // the edit made them.
        m_views.erase(it);
        m_kept = {}; // positions of the new reading need not be those of the old one
        length = static_cast<int>(Story(type, index).cells.size()) - before + (end - start);
    }
    Shift(type, index, start, end, length);
    return length;
}

bool StoryViews::CanFollow(int type, int index, int start, int end, const std::u16string &text) const {
    auto it = m_views.find({type, index});
    if (type != wdMainTextStory || it == m_views.end() || it->second.texts.empty())
        return false;
    const StoryView &view = it->second;
    const int n = static_cast<int>(view.cells.size());
    if (start < 0 || end < start || end >= n)
        return false;
    // Only the main text around tables: a cell of a table is a text of its own.
    for (int i = start; i <= end; ++i)
        if (view.cells[i].text != 0 || view.cells[i].inTable)
            return false;
    // Paragraph marks too, when each character is one step of Writer's cursor: the cells of
    // the new paragraphs are counted from the start of the new text.
    bool paragraphs = false;
    for (char16_t c : text) {
        if (c == kParagraphMark || c == u'\n')
            paragraphs = true;
        else if (c == kLineBreak || c == kFieldBegin || c == kFieldSeparator || c == kFieldEnd)
            return false;
    }
    if (paragraphs && (text.size() > SHRT_MAX || !std::all_of(text.begin(), text.end(), OneStep)))
        return false;
    for (int i = start; i < end; ++i)
        if (view.cells[i].role != CellRole::Text)
            return false;
    // A bookmark at either end: Writer decides on which side of the new text it stays.
    auto e = std::lower_bound(view.bookmarkEvents.begin(), view.bookmarkEvents.end(), start,
                              [](const BookmarkEvent &b, int pos) { return b.pos < pos; });
    return e == view.bookmarkEvents.end() || e->pos > end;
}

void StoryViews::Followed(int type, int index, int start, int end, const std::u16string &text,
                          const Reference<text::XTextCursor> &cursor) {
    CallScope scope("Followed");
    StoryView &view = m_views.at({type, index});
    auto &cells = view.cells;
    const int length = static_cast<int>(text.size());
    Reanchor(view, start, end, cursor->getEnd());
    std::vector<StoryCell> made;
    const bool paragraphs =
        std::any_of(text.begin(), text.end(), [](char16_t c) { return c == kParagraphMark || c == u'\n'; });
    if (length > 0) {
        // The new text's own range: the cursor over it. Each new paragraph refers to it under
        // a number of its own (a reading of one paragraph lets go of its own numbers alone),
        // its cells by their steps from the new text's start.
        const Reference<text::XTextRange> own(cursor.get());
        int at = -1, portion = -1;
        auto begin = [&] {
            at = static_cast<int>(view.ranges.size());
            view.ranges.push_back(own);
            portion = static_cast<int>(view.portions.size());
            view.portions.push_back(own);
        };
        begin();
        const StoryCell &next = cells[end];
        for (int k = 0; k < length; ++k) {
            const bool mark = text[k] == kParagraphMark || text[k] == u'\n';
            const CellRole role = mark ? CellRole::ParagraphMark : CellRole::Text;
            StoryCell c{mark ? kParagraphMark : text[k], role, next.text, at, k, mark ? -1 : portion};
            c.inTable = next.inTable;
            // Split paragraphs: their formatting is read when asked for (the new text's
            // range spans more than one paragraph, and a portion the split cut spans the
            // new text now).
            c.stale = paragraphs;
            made.push_back(c);
            if (mark)
                begin();
        }
    }
    if (paragraphs) {
        for (int i = start - 1; i >= 0 && cells[i].role != CellRole::ParagraphMark; --i)
            cells[i].stale = true;
        for (int i = end; i < static_cast<int>(cells.size()) && cells[i].role != CellRole::ParagraphMark; ++i)
            cells[i].stale = true;
    }
    view.Splice(start, end, std::move(made), {});
    Shift(type, index, start, end, length);
    m_kept = {};
    if (!std::all_of(text.begin(), text.end(), OneStep))
        return; // the cursor may span more or less than the new text's positions
    m_kept.type = type;
    m_kept.index = index;
    m_kept.start = start;
    m_kept.end = start + length;
    m_kept.cursor = cursor;
}

StoryViews::KeptCursor &StoryViews::FormatCursor(int type, int index, int start, int end) {
    if (!m_kept.cursor.is() || m_kept.type != type || m_kept.index != index || m_kept.start != start ||
        m_kept.end != end) {
        auto cursor = Cursor(type, index, start, end);
        m_kept = {};
        m_kept.type = type;
        m_kept.index = index;
        m_kept.start = start;
        m_kept.end = end;
        m_kept.cursor = std::move(cursor);
    }
    return m_kept;
}

Reference<text::XTextCursor> StoryViews::TakeCursor(int type, int index, int start, int end) {
    if (m_kept.cursor.is() && m_kept.type == type && m_kept.index == index && m_kept.start == start &&
        m_kept.end == end) {
        Reference<text::XTextCursor> cursor = std::move(m_kept.cursor);
        m_kept = {};
        return cursor;
    }
    return Cursor(type, index, start, end);
}

void StoryViews::Reanchor(StoryView &view, int start, int end, const Reference<text::XTextRange> &after) {
    // Writer moves a range that starts after an edit with the text and leaves one before it
    // in place; where one starts just at the edit's end is its own choice. So every cell
    // after the edit whose range does not start after the edit's end is anchored at the end
    // of the new text (`after`), which is known: those of its paragraph, and those of the
    // paragraphs after it that count from a range before the edit (paragraphs this host put
    // in), each paragraph under a number of its own.
    auto &cells = view.cells;
    auto anchor = [&] {
        view.ranges.push_back(after);
        return static_cast<int>(view.ranges.size()) - 1;
    };
    int afterAt = anchor();
    Unused dropped, moved;            // the ranges left by cells of the edit's paragraph, of those after
    bool first = true, fresh = false; // in the edit's paragraph; a number wanted for the next paragraph
    for (int i = end; i < static_cast<int>(cells.size()); ++i) {
        StoryCell &c = cells[i];
        const bool before = c.at >= 0 && i - c.offset <= end;
        if (!first && !before)
            break;
        if (before) {
            if (fresh) {
                afterAt = anchor();
                fresh = false;
            }
            (first ? dropped : moved).Add(c.at);
            c.at = afterAt;
            c.offset = i - end;
        }
        if (c.role == CellRole::ParagraphMark) {
            first = false;
            fresh = true;
        }
    }
    // Ranges no cell of the paragraph refers to any more are let go of (every cell of a later
    // paragraph that referred to one was moved: cells of one range start at one point).
    int from = start, to = end;
    while (from > 0 && cells[from - 1].role != CellRole::ParagraphMark)
        --from;
    while (to < static_cast<int>(cells.size()) && cells[to].role != CellRole::ParagraphMark)
        ++to;
    dropped.Seal();
    for (int i = from; i <= to && i < static_cast<int>(cells.size()); ++i)
        if (i < start || i >= end)
            dropped.Keep(cells[i].at);
    dropped.ForEach([&](int r) { view.ranges[r].clear(); });
    moved.Seal();
    moved.ForEach([&](int r) { view.ranges[r].clear(); });
}

namespace {

// Whether a new field mark has been seen to read as begin, code, separator and end, with one
// character of Writer each for its three marks; until then each new one is read.
std::atomic<bool> g_fieldShapeSeen{false};

} // namespace

bool StoryViews::BuildField(StoryView &view, int pos, const Reference<text::XTextContent> &content,
                            const Reference<text::XFormField> &mark, const std::u16string &shownCode) {
    // The points before the begin mark, after it (where the code stands, before the
    // separator), before the end mark (where the result goes) and after it: the first three
    // walked one character at a time, the last the end of the field.
    Reference<text::XTextRange> whole = content->getAnchor();
    Reference<text::XTextRange> before = whole->getStart();
    Reference<text::XTextCursor> walk = view.texts.front()->createTextCursorByRange(before);
    Reference<text::XTextRange> points[3];
    for (int i = 0; i < 2; ++i) {
        if (!walk->goRight(1, false))
            return false;
        points[i] = walk->getStart();
    }
    points[2] = whole->getEnd();
    // Two steps of at least one character each from before the field's three: the walk stands
    // before the field's end just when each step went over one mark, else Writer counts its
    // marks otherwise.
    const Reference<text::XTextRangeCompare> &cmp = view.Compare(0);
    if (!cmp.is() || cmp->compareRegionStarts(Reference<text::XTextRange>(walk.get()), points[2]) != 1)
        return false;
    auto keep = [&](const Reference<text::XTextRange> &r) {
        view.ranges.push_back(r);
        return static_cast<int>(view.ranges.size()) - 1;
    };
    const StoryCell &next = view.cells[pos];
    const int text = next.text;
    const bool inTable = next.inTable;
    std::vector<StoryCell> made;
    auto push = [&](CellRole role, char16_t ch, int at) {
        StoryCell c{ch, role, text, at};
        c.inTable = inTable;
        made.push_back(c);
    };
    const int id = static_cast<int>(view.marks.size());
    view.marks.emplace_back().mark = mark;
    view.marks.back().code = shownCode;
    push(CellRole::FieldBegin, kFieldBegin, keep(before));
    made.back().mark = id;
    const int code = keep(points[0]);
    for (char16_t c : shownCode)
        push(CellRole::FieldCode, c, code);
    push(CellRole::FieldSeparator, kFieldSeparator, code);
    push(CellRole::FieldEnd, kFieldEnd, keep(points[1]));
    Reanchor(view, pos, pos, points[2]);
    const int length = static_cast<int>(made.size());
    view.Splice(pos, pos, std::move(made), {});
    Shift(view.type, view.index, pos, pos, length);
    // The walk stands where the field's result goes: kept for writing it.
    m_kept = {};
    m_kept.type = view.type;
    m_kept.index = view.index;
    m_kept.start = m_kept.end = pos + length - 1;
    m_kept.cursor = walk;
    return true;
}

bool StoryViews::FieldAdded(int type, int index, int pos, const Reference<text::XTextContent> &mark,
                            const Reference<text::XFormField> &field, const std::u16string &shownCode) {
    CallScope scope("FieldAdded");
    if (!CanFollow(type, index, pos, pos, u""))
        return false;
    StoryView &view = m_views.at({type, index});
    if (g_fieldShapeSeen && BuildField(view, pos, mark, field, shownCode))
        return true;
    // Only the new field's own portions are read: a cursor over its marks.
    const size_t ranges = view.ranges.size(), portions = view.portions.size(), marks = view.marks.size();
    std::vector<StoryCell> read;
    std::vector<BookmarkEvent> events;
    Reader reader{view, read, events, pos, false};
    reader.marks = false;
    Reference<text::XTextCursor> cursor = view.texts.front()->createTextCursorByRange(mark->getAnchor());
    const bool ok =
        reader.Paragraphs(
            0, Reference<container::XEnumerationAccess>(cursor, UNO_QUERY_THROW)->createEnumeration(),
            false) &&
        !read.empty() && read.front().role == CellRole::FieldBegin &&
        read.back().role == CellRole::FieldEnd && events.empty() &&
        std::none_of(read.begin(), read.end(), [](const StoryCell &c) {
            return c.role == CellRole::ParagraphMark || c.role == CellRole::Text;
        });
    if (!ok) {
        // Not as a new field reads: what was kept for it goes, the paragraph is read again.
        view.ranges.resize(ranges);
        view.portions.resize(portions);
        view.marks.resize(marks);
        return false;
    }
    // Begin, the code as set, separator, end: the shape later fields are built by.
    const size_t code = shownCode.size();
    if (read.size() == code + 3 && read[code + 1].role == CellRole::FieldSeparator &&
        view.marks[read.front().mark].code == shownCode)
        g_fieldShapeSeen = true;
    Reanchor(view, pos, pos, view.ranges.at(read.back().at)->getEnd());
    const int length = static_cast<int>(read.size());
    view.Splice(pos, pos, std::move(read), {});
    Shift(type, index, pos, pos, length);
    return true;
}

void StoryViews::FormatChanged(int type, int index, int start, int end) {
    auto it = m_views.find({type, index});
    if (it == m_views.end())
        return;
    auto &cells = it->second.cells;
    const int n = ClampToStory(it->second, start, end);
    // Every cell of a portion that was touched: the portion's formatting is mixed now.
    int from = start, to = end;
    while (from > 0 && cells[from - 1].role != CellRole::ParagraphMark)
        --from;
    while (to < n && cells[to].role != CellRole::ParagraphMark)
        ++to;
    std::vector<int> touched;
    for (int i = start; i < end; ++i)
        if (cells[i].portion >= 0 && (touched.empty() || touched.back() != cells[i].portion))
            touched.push_back(cells[i].portion);
    for (int i = from; i < to; ++i)
        if (cells[i].portion >= 0 &&
            std::find(touched.begin(), touched.end(), cells[i].portion) != touched.end())
            cells[i].stale = true;
}

void StoryViews::ProofingChanged(int type, int index, int start, int end, bool off) {
    auto it = m_views.find({type, index});
    if (it == m_views.end())
        return;
    auto &cells = it->second.cells;
    const int n = static_cast<int>(cells.size());
    for (int i = std::clamp(start, 0, n); i < std::clamp(end, 0, n); ++i)
        cells[i].noProof = off ? 1 : 0;
}

const StoryView &StoryViews::Formats(int type, int index, int start, int end) {
    CallScope scope("Formats");
    const StoryView &view = Story(type, index);
    const int n = static_cast<int>(view.cells.size());
    start = std::clamp(start, 0, n);
    end = std::clamp(std::max(end, start + 1), start, n);
    for (int i = start; i < end; ++i)
        if (view.cells[i].stale) {
            Changed(type, index, start, end, end - start);
            return Story(type, index);
        }
    return view;
}

Font StoryViews::PortionFont(const StoryView &view, int portion) {
    auto it = view.fonts.find(portion);
    if (it == view.fonts.end())
        it = view.fonts.emplace(portion, FontOf(view.portions.at(portion))).first;
    return it->second;
}

int StoryViews::CodeChanged(int type, int index, int field, const std::u16string &shownCode) {
    StoryView &view = const_cast<StoryView &>(Story(type, index));
    const FieldPlace f = view.fields.at(field);
    const int codeStart = f.begin + 1;
    const int codeEnd = f.separator >= 0 ? f.separator : f.end;
    StoryCell proto = view.cells[codeStart < codeEnd ? codeStart : f.begin];
    proto.role = CellRole::FieldCode;
    proto.mark = -1;
    std::vector<StoryCell> code;
    for (char16_t c : shownCode) {
        code.push_back(proto);
        code.back().ch = c;
    }
    view.marks[view.cells[f.begin].mark].code = shownCode;
    view.Splice(codeStart, codeEnd, std::move(code), {});
    const int length = static_cast<int>(shownCode.size());
    Shift(type, index, codeStart, codeEnd, length);
    return length;
}

const std::vector<Reference<text::XText>> &StoryViews::HeaderTexts(int type) {
    if (!m_headers) {
        CallScope scope("HeaderTexts");
        std::map<int, std::vector<Reference<text::XText>>> found;
        Reference<css::style::XStyleFamiliesSupplier> fam(m_model, UNO_QUERY_THROW);
        Reference<container::XIndexAccess> pages(fam->getStyleFamilies()->getByName("PageStyles"),
                                                 UNO_QUERY_THROW);
        Reference<container::XNameAccess> byName(pages, UNO_QUERY);
        auto text = [](const Reference<css::uno::XInterface> &page, const char *name) {
            return Reference<text::XText>(Prop<Reference<css::uno::XInterface>>(page, name), UNO_QUERY);
        };
        struct Kind {
            const char *on, *shared, *main, *left, *first;
            int mainType, leftType, firstType;
        };
        const Kind kinds[] = {
            {"HeaderIsOn", "HeaderIsShared", "HeaderText", "HeaderTextLeft", "HeaderTextFirst",
             wdPrimaryHeaderStory, wdEvenPagesHeaderStory, wdFirstPageHeaderStory},
            {"FooterIsOn", "FooterIsShared", "FooterText", "FooterTextLeft", "FooterTextFirst",
             wdPrimaryFooterStory, wdEvenPagesFooterStory, wdFirstPageFooterStory}};
        // A page style's headers and footers: its left pages are the even ones; its first
        // page has its own unless shared, or all of them are the first page's when the style
        // is a first page followed by another (as a section with a title page is read).
        std::set<std::u16string> taken;
        auto add = [&](const Reference<css::uno::XInterface> &page, bool asFirst) {
            const bool firstOwn = !Prop<sal_Bool>(page, "FirstIsShared", true);
            for (const Kind &k : kinds) {
                if (!Prop<sal_Bool>(page, k.on, false))
                    continue;
                if (auto t = text(page, k.main); t.is())
                    found[asFirst ? k.firstType : k.mainType].push_back(t);
                if (asFirst)
                    continue;
                if (!Prop<sal_Bool>(page, k.shared, true))
                    if (auto t = text(page, k.left); t.is())
                        found[k.leftType].push_back(t);
                if (firstOwn)
                    if (auto t = text(page, k.first); t.is())
                        found[k.firstType].push_back(t);
            }
        };
        // The page styles in use with the style each is followed by; a style that follows a
        // first page is taken with it, wherever it stands in the family.
        struct Used {
            Reference<css::style::XStyle> page;
            std::u16string name, follow; // follow empty: the style is no first page
        };
        std::vector<Used> used;
        for (sal_Int32 i = 0, n = pages->getCount(); i < n; ++i) {
            Reference<css::style::XStyle> page(pages->getByIndex(i), UNO_QUERY);
            if (!page.is() || !page->isInUse())
                continue;
            Used u{page, FromOU(page->getName()), FromOU(Prop<rtl::OUString>(page, "FollowStyle"))};
            // A first page is followed by a style that follows itself (left and right pages
            // that follow each other are no first page).
            if (u.follow == u.name || !byName.is() || !byName->hasByName(ToOU(u.follow)))
                u.follow.clear();
            else if (const std::u16string after = FromOU(Prop<rtl::OUString>(
                         Reference<css::uno::XInterface>(byName->getByName(ToOU(u.follow)), UNO_QUERY),
                         "FollowStyle"));
                     !after.empty() && after != u.follow)
                u.follow.clear();
            used.push_back(std::move(u));
        }
        for (const auto &[page, name, follow] : used) {
            if (taken.count(name))
                continue;
            if (std::any_of(used.begin(), used.end(),
                            [&](const Used &u) { return u.follow == name && !taken.count(u.name); }))
                continue; // its first page takes it
            taken.insert(name);
            Reference<css::uno::XInterface> next;
            if (!follow.empty())
                next.set(byName->getByName(ToOU(follow)), UNO_QUERY);
            if (next.is() && taken.insert(follow).second) {
                add(page, true);
                add(next, false);
            } else {
                add(page, false);
            }
        }
        m_headers = std::move(found);
    }
    static const std::vector<Reference<text::XText>> none;
    auto it = m_headers->find(type);
    return it == m_headers->end() ? none : it->second;
}

bool StoryViews::HasStory(int type, int index) {
    return Guarded("WriterDoc::HasStory", [&] {
        if (type == wdMainTextStory)
            return index == 0;
        if (type == wdCommentsStory)
            return false;
        if (IsHeaderFooterStory(type))
            return index >= 0 && index < static_cast<int>(HeaderTexts(type).size());
        return !TextsOf(m_model, type, index).empty();
    });
}

const StoryView &StoryViews::Story(int type, int index) {
    if (m_closed)
        throw WordError(kErrDeleted, "the document has been closed");
    m_conn->Check();
    auto key = std::make_pair(type, index);
    auto it = m_views.find(key);
    if (it != m_views.end())
        return it->second;
    StoryView view;
    view.type = type;
    view.index = index;
    try {
        Read(view);
    } catch (const css::uno::Exception &e) {
        if (OfficeGone(e))
            m_conn->Lost();
        throw CallError(e, kErrDeleted, "cannot read the document from Writer");
    }
    return m_views.emplace(key, std::move(view)).first->second;
}

Reference<text::XTextRange> StoryViews::Point(int type, int index, int pos) {
    return Guarded("WriterDoc::Point", [&] {
        const StoryView &v = Story(type, index);
        if (v.texts.empty())
            throw WordError(kErrNoMember, "the story is empty");
        if (pos >= static_cast<int>(v.cells.size())) {
            // After the last paragraph mark: the end of the story's last text.
            return v.texts.at(v.LastOwnText())->getEnd();
        }
        const StoryCell &c = v.cells[std::max(pos, 0)];
        if (c.offset == 0)
            return v.ranges.at(c.at)->getStart();
        Reference<text::XTextCursor> cur = v.texts[c.text]->createTextCursorByRange(v.ranges.at(c.at));
        cur->collapseToStart();
        cur->goRight(static_cast<sal_Int16>(c.offset), false);
        return Reference<text::XTextRange>(cur.get());
    });
}

// The longest span a cursor in the office's own process is walked over one character at a time.
constexpr int kStepsWalked = 8;

Reference<text::XTextCursor> StoryViews::Cursor(int type, int index, int start, int end) {
    return Guarded("WriterDoc::Cursor", [&] {
        const StoryView &v = Story(type, index);
        const int n = ClampToStory(v, start, end);
        const int t = start < n ? v.cells[start].text : static_cast<int>(v.LastOwnText());
        // A range ending on a paragraph mark takes the mark: it ends at the next paragraph's start.
        Reference<text::XTextCursor> cur;
        if (start < n && v.cells[start].offset > 0) {
            // Inside a portion: from its start, without a point made first.
            const StoryCell &c = v.cells[start];
            cur = v.texts[c.text]->createTextCursorByRange(v.ranges.at(c.at));
            cur->collapseToStart();
            cur->goRight(static_cast<sal_Int16>(c.offset), false);
        } else {
            cur = v.texts[t]->createTextCursorByRange(Point(type, index, start));
        }
        if (end > start) {
            const int te = end < n ? v.cells[end].text : t;
            // Plain characters and paragraph marks of one text, outside tables, each one step
            // of Writer's cursor: counted over, not sought (one call where seeking the end
            // takes up to four).
            bool counted = end < n && te == t && end - start <= SHRT_MAX;
            for (int i = start; counted && i < end; ++i) {
                const StoryCell &c = v.cells[i];
                counted = c.text == t && !c.inTable &&
                          (c.role == CellRole::ParagraphMark || (c.role == CellRole::Text && OneStep(c.ch)));
            }
            // In the office's own process a call costs little and each step of the cursor
            // much (Writer checks every character it passes): a span longer than a few
            // characters ending where a read range starts goes straight to that range.
            if (counted && m_conn->InProcess() && end - start > kStepsWalked && v.cells[end].offset == 0)
                cur->gotoRange(v.ranges.at(v.cells[end].at)->getStart(), true);
            else if (counted)
                cur->goRight(static_cast<sal_Int16>(end - start), true);
            else if (te == t)
                cur->gotoRange(Point(type, index, end), true);
            else
                cur->gotoEnd(true);
        }
        return cur;
    });
}

Reference<text::XTextCursor> StoryViews::ParagraphsCursor(int type, int index, int start, int end) {
    return Guarded("WriterDoc::ParagraphsCursor", [&] {
        const StoryView &v = Story(type, index);
        const int n = ClampToStory(v, start, end);
        auto isMark = [&](int i) { return i < n && v.cells[i].role == CellRole::ParagraphMark; };
        // The paragraphs of the characters the range holds: one that ends on a paragraph mark
        // does not reach the paragraph after it (Writer's cursor ending at that paragraph's
        // start would).
        if (end > start && isMark(end - 1))
            --end;
        if (start >= n)
            return Cursor(type, index, start, end);
        auto paragraphStart = [&](int i) {
            while (i > 0 && !isMark(i - 1))
                --i;
            return i;
        };
        const int first = paragraphStart(start), last = paragraphStart(std::min(end, n - 1));
        // The cell the first paragraph is reached from: the start of the range it counts from
        // (the paragraphs of a text put in here count from its start, each under a number of
        // its own for one range).
        const StoryCell &c = v.cells[first];
        const int base = first - c.offset;
        bool plain = base >= 0 && v.cells[base].offset == 0 && v.cells[base].at >= 0 &&
                     v.ranges.at(v.cells[base].at).get() == v.ranges.at(c.at).get();
        int steps = 0, more = 0; // paragraphs to the first, and from it to the last
        for (int i = std::max(base, 0); plain && i <= last; ++i) {
            const StoryCell &cell = v.cells[i];
            plain = cell.text == c.text && !cell.inTable &&
                    (cell.role == CellRole::ParagraphMark || cell.role == CellRole::Text);
            if (plain && isMark(i) && i < last)
                ++(i < first ? steps : more);
        }
        // Over a bridge each step is a call: only a few are taken there.
        if (!plain || (!m_conn->InProcess() && steps + more > 2))
            return Cursor(type, index, start, end);
        // From the first paragraph's start to the last one's: Writer sets the format of every
        // paragraph the cursor touches.
        Reference<text::XTextCursor> cur = v.texts[c.text]->createTextCursorByRange(v.ranges.at(c.at));
        cur->collapseToStart();
        Reference<text::XParagraphCursor> paragraphs(cur, UNO_QUERY_THROW);
        for (int i = 0; i < steps + more; ++i)
            if (!paragraphs->gotoNextParagraph(i >= steps))
                return Cursor(type, index, start, end);
        return cur;
    });
}

int StoryViews::PositionOf(int type, int index, const Reference<text::XTextRange> &point) {
    return Guarded("WriterDoc::PositionOf", [&] {
        const StoryView &v = Story(type, index);
        // The cells that begin a range of Writer (whose point is that range's start, one call
        // to compare), by the text they lie in.
        std::vector<std::vector<int>> anchorsOf(v.texts.size());
        for (size_t i = 0; i < v.cells.size(); ++i)
            if (v.cells[i].offset == 0 && v.cells[i].at >= 0 && v.cells[i].text >= 0 &&
                v.cells[i].text < static_cast<int>(anchorsOf.size()))
                anchorsOf[static_cast<size_t>(v.cells[i].text)].push_back(static_cast<int>(i));
        for (size_t t = 0; t < v.texts.size(); ++t) {
            const std::vector<int> &anchors = anchorsOf[t];
            if (anchors.empty())
                continue;
            const Reference<text::XTextRangeCompare> &cmp = v.Compare(static_cast<int>(t));
            if (!cmp.is())
                continue;
            try {
                // Binary search on those of the text: the last whose point is not after `point`.
                int lo = 0, hi = static_cast<int>(anchors.size()) - 1, best = -1;
                while (lo <= hi) {
                    const int mid = (lo + hi) / 2;
                    // compareRegionStarts: 1 when the first starts before the second.
                    if (cmp->compareRegionStarts(v.ranges[v.cells[anchors[mid]].at], point) >= 0) {
                        best = anchors[mid];
                        lo = mid + 1;
                    } else {
                        hi = mid - 1;
                    }
                }
                if (best < 0)
                    continue;
                // Within a text portion: how far into it the point lies.
                const StoryCell &c = v.cells[best];
                int length = 1;
                // (Paragraphs this host put in refer to the range of the text put in, under
                // numbers of their own.)
                const auto sameRange = [&](const StoryCell &d) {
                    return d.at == c.at || (d.at >= 0 && v.ranges[d.at].get() == v.ranges[c.at].get());
                };
                while (best + length < static_cast<int>(v.cells.size()) &&
                       sameRange(v.cells[best + length]) && v.cells[best + length].offset == length)
                    ++length;
                if (length == 1)
                    return best;
                Reference<text::XTextCursor> cur = v.texts[t]->createTextCursorByRange(v.ranges[c.at]);
                cur->collapseToStart();
                cur->gotoRange(point, true);
                return best + std::clamp(cur->getString().getLength(), 0, length - 1);
            } catch (const css::lang::IllegalArgumentException &) {
                // not in this text
            }
        }
        return 0;
    });
}

void StoryViews::Shift(int type, int index, int start, int end, int length) {
    // Writer moves a cursor with an edit before it and leaves it before one after it; one
    // the edit reaches or touches may end up on either side.
    if (m_kept.cursor.is() && m_kept.type == type && m_kept.index == index) {
        if (end < m_kept.start) {
            m_kept.start += length - (end - start);
            m_kept.end += length - (end - start);
        } else if (start <= m_kept.end) {
            m_kept = {};
        }
    }
    // Writer moves its selection with an edit before it and keeps it before one after it;
    // where an edit reaches the selection, Writer is asked again. So too for an edit just
    // after it: Writer has no place past a story's last paragraph mark, and text put there
    // goes in before that mark, where a caret at the end of the last paragraph stands.
    if (type == wdMainTextStory && m_selection && start <= m_selection->end + 1 && end >= m_selection->start)
        m_selection.reset();
    auto &list = m_live[{type, index}];
    const int delta = length - (end - start);
    std::erase_if(list, [](const std::weak_ptr<LivePos> &w) { return w.expired(); });
    for (auto &w : list) {
        auto p = w.lock();
        // At an insertion point a range's start stays before the new text, and so does the
        // end of a caret there; the end of a longer range takes the text in.
        const bool caret = end == start && p->start == start && p->end == start;
        for (int *x : {&p->start, &p->end}) {
            if (*x >= end && !(*x == start && end == start && (x == &p->start || caret)))
                *x += delta;
            else if (*x > start)
                *x = std::min(*x, start + length);
        }
    }
}

std::shared_ptr<LivePos> StoryViews::Track(int type, int index, int start, int end) {
    auto p = std::make_shared<LivePos>(LivePos{start, end});
    m_live[{type, index}].push_back(p);
    return p;
}

} // namespace wordproc::writer
