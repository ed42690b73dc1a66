// The cells of a story and the fields and bookmarks indexed from them.
#include "StoryView.h"

#include <cstdlib>

namespace wordproc::writer {

namespace text = css::text;

std::u16string ShownCode(const std::u16string &param) {
    if (!param.empty() && param.front() == u' ')
        return param;
    return u" " + param + u" ";
}

const Reference<text::XTextRangeCompare> &StoryView::Compare(int text) const {
    if (compares.size() != texts.size())
        compares.assign(texts.size(), {});
    if (!compares.at(text).is())
        compares[text].set(texts[text], css::uno::UNO_QUERY);
    return compares[text];
}

std::u16string StoryView::Text(int from, int to) const {
    from = std::max(from, 0);
    to = std::min<int>(to, static_cast<int>(cells.size()));
    if (to <= from)
        return {};
    // Filled in place: a search may ask for the rest of a long story.
    std::u16string out(static_cast<size_t>(to - from), u'\0');
    char16_t *o = out.data();
    cells.ForEachRun(static_cast<size_t>(from), static_cast<size_t>(to), [&](const StoryCell *c, size_t n) {
        for (const StoryCell *e = c + n; c != e; ++c)
            *o++ = c->ch;
    });
    return out;
}

bool CheckingIndex() {
    static const bool on = [] {
        const char *v = std::getenv("VL_WRITER_CHECK_INDEX");
        return v && *v;
    }();
    return on;
}

namespace {

// Fields of cells [from, to) by the order of their begins, walked as nested brackets; false
// when one begun there does not end there.
bool WalkFields(const GapBuffer<StoryCell> &cells, const std::vector<MarkRead> &marks, int from, int to,
                std::vector<FieldPlace> &out) {
    std::vector<size_t> open; // fields whose end is not met yet
    for (int i = from; i < to; ++i) {
        const StoryCell &c = cells[i];
        if (c.role == CellRole::FieldBegin) {
            FieldPlace f;
            f.begin = i;
            if (c.mark >= 0) {
                f.mark = marks[c.mark].mark;
                f.code = marks[c.mark].code;
                f.read = c.mark;
            }
            open.push_back(out.size());
            out.push_back(std::move(f));
        } else if (c.role == CellRole::FieldSeparator && !open.empty()) {
            out[open.back()].separator = i;
        } else if (c.role == CellRole::FieldEnd && !open.empty()) {
            out[open.back()].end = i;
            open.pop_back();
        }
    }
    return open.empty();
}

} // namespace

void StoryView::IndexBookmarks() {
    bookmarks.clear();
    for (const BookmarkEvent &e : bookmarkEvents) {
        auto it = std::find_if(bookmarks.begin(), bookmarks.end(),
                               [&](const BookmarkPlace &b) { return b.name == e.name; });
        if (it == bookmarks.end())
            it = bookmarks.insert(bookmarks.end(), BookmarkPlace{e.name, e.pos, e.pos});
        if (e.start && !e.collapsed)
            it->start = e.pos;
        else
            it->end = e.pos;
    }
}

void StoryView::Index() {
    fields.clear();
    WalkFields(cells, marks, 0, static_cast<int>(cells.size()), fields);
    IndexBookmarks();
}

bool StoryView::Reindex(int from, int oldTo, int newTo) {
    const int delta = newTo - oldTo;
    // The fields the edit reached (by their old positions), and the span they cover with it.
    int ws = from, we = oldTo;
    for (size_t k = 0; k < fields.size(); ++k) {
        const FieldPlace &f = fields[k];
        if (f.end < 0)
            return false; // a field without an end: the whole story is walked
        if (f.end >= from && f.begin < oldTo) {
            ws = std::min(ws, f.begin);
            we = std::max(we, f.end + 1);
        }
    }
    // Those before the span stay, those after it move; the span's own are walked again.
    std::vector<FieldPlace> out;
    out.reserve(fields.size() + 4);
    size_t k = 0;
    for (; k < fields.size() && fields[k].begin < ws; ++k) {
        if (fields[k].end >= ws)
            return false; // brackets not nested
        out.push_back(std::move(fields[k]));
    }
    if (!WalkFields(cells, marks, ws, we + delta, out))
        return false;
    while (k < fields.size() && fields[k].begin < we)
        ++k;
    for (; k < fields.size(); ++k) {
        FieldPlace f = std::move(fields[k]);
        f.begin += delta;
        f.end += delta;
        if (f.separator >= 0)
            f.separator += delta;
        out.push_back(std::move(f));
    }
    fields = std::move(out);
    IndexBookmarks();
    return true;
}

int StoryView::CodeField(int pos) const {
    const int n = static_cast<int>(cells.size());
    if (pos < 0 || pos >= n || cells[pos].role != CellRole::FieldCode)
        return -1;
    int begin = pos;
    while (begin > 0 && cells[begin].role == CellRole::FieldCode)
        --begin;
    if (cells[begin].role != CellRole::FieldBegin)
        return -1;
    auto it = std::lower_bound(fields.begin(), fields.end(), begin,
                               [](const FieldPlace &f, int at) { return f.begin < at; });
    return it != fields.end() && it->begin == begin ? static_cast<int>(it - fields.begin()) : -1;
}

void StoryView::Splice(int from, int to, std::vector<StoryCell> read, std::vector<BookmarkEvent> events) {
    const int delta = static_cast<int>(read.size()) - (to - from);
    // What only the cells going away referred to is let go of; the rest of their paragraphs
    // may share a range with them (a text portion cut by an edit).
    Unused gone, goneParts;
    for (int i = from; i < to; ++i) {
        gone.Add(cells[i].at);
        goneParts.Add(cells[i].portion);
    }
    gone.Seal();
    goneParts.Seal();
    auto keep = [&](const StoryCell &c) {
        gone.Keep(c.at);
        goneParts.Keep(c.portion);
    };
    for (const StoryCell &c : read)
        keep(c);
    for (int i = from - 1; i >= 0 && cells[i].role != CellRole::ParagraphMark; --i)
        keep(cells[i]);
    for (int i = to; i < static_cast<int>(cells.size()); ++i) {
        keep(cells[i]);
        if (cells[i].role == CellRole::ParagraphMark)
            break;
    }
    gone.ForEach([&](int r) { ranges[r].clear(); });
    goneParts.ForEach([&](int p) {
        portions[p].clear();
        fonts.erase(p);
    });
    // The region overwritten in place; only the cells between the last edit and this one move.
    cells.replace(static_cast<size_t>(from), static_cast<size_t>(to), read.data(), read.size());
    // The events before the region stay, those read replace the region's, the rest shift.
    auto first = std::lower_bound(bookmarkEvents.begin(), bookmarkEvents.end(), from,
                                  [](const BookmarkEvent &e, int pos) { return e.pos < pos; });
    auto last = std::lower_bound(first, bookmarkEvents.end(), to,
                                 [](const BookmarkEvent &e, int pos) { return e.pos < pos; });
    for (auto it = last; it != bookmarkEvents.end(); ++it)
        it->pos += delta;
    first = bookmarkEvents.erase(first, last);
    bookmarkEvents.insert(first, std::make_move_iterator(events.begin()),
                          std::make_move_iterator(events.end()));
    if (notes.size() == 1)
        notes.front().second = static_cast<int>(cells.size());
    // Only the fields the edit reached are walked again; the rest shift.
    if (!Reindex(from, to, to + delta))
        Index();
    if (CheckingIndex()) {
        const std::vector<FieldPlace> kept = fields;
        Index();
        if (kept.size() != fields.size() || !std::equal(kept.begin(), kept.end(), fields.begin(),
                                                        [](const FieldPlace &a, const FieldPlace &b) {
                                                            return a.begin == b.begin &&
                                                                   a.separator == b.separator &&
                                                                   a.end == b.end && a.read == b.read;
                                                        }))
            std::abort(); // the fields followed differ from those of a whole walk
    }
}

} // namespace wordproc::writer
