// Story edits, live range positions and the field index of the shared document content.
#include "TextModel.h"

#include <algorithm>
#include <cwctype>

namespace wordproc {

// Slot 0 of each table is filled here so that index 0, the default in a new Cell, is valid to look
// up: the default format, the empty anchor list, or a placeholder. Real entries start at 1. The
// main story must exist from the start because Main() reads stories[0] without a check.
Model::Model() {
    formats.emplace_back();
    anchorLists.emplace_back();
    fields.emplace_back();
    objects.emplace_back();
    paras.emplace_back();
    auto main = std::make_unique<Story>();
    main->type = wdMainTextStory;
    stories.push_back(std::move(main));
}

Story *Model::FindStory(int type) {
    for (auto &s : stories)
        if (s->type == type)
            return s.get();
    return nullptr;
}

Story &Model::EnsureStory(int type) {
    // Text frames are the exception: a document can hold several, so asking for one makes another
    // story even when one exists.
    if (Story *s = FindStory(type); s && type != wdTextFrameStory)
        return *s;
    return NewStory(type);
}

Story &Model::NewStory(int type) {
    auto s = std::make_unique<Story>();
    s->type = type;
    // Stories stay in story-type order, those of one type in the order they were made.
    auto pos = std::find_if(stories.begin(), stories.end(), [&](const auto &o) { return o->type > type; });
    // Stories are held by pointer, so references to them survive this insertion, but indexes from
    // StoryIndex do not: those at or after the new place go up by one. A type sorting before the
    // main text would take slot 0 from Main().
    return **stories.insert(pos, std::move(s));
}

// Compares addresses, not contents; -1 means the story does not belong to this model.
int Model::StoryIndex(const Story &s) const {
    for (size_t i = 0; i < stories.size(); ++i)
        if (stories[i].get() == &s)
            return static_cast<int>(i);
    return -1;
}

// Equality takes in the raw bytes and the unread children, so two runs with the same font but
// different source XML get separate entries and each can be written back as read. The search is
// linear in the number of formats.
uint32_t Model::InternFormat(const RunFormat &f) {
    for (size_t i = 0; i < formats.size(); ++i)
        if (formats[i] == f)
            return static_cast<uint32_t>(i);
    formats.push_back(f);
    return static_cast<uint32_t>(formats.size() - 1);
}

uint32_t Model::NewParagraph(const ParaInfo &p) {
    paras.push_back(p);
    return static_cast<uint32_t>(paras.size() - 1);
}

uint32_t Model::NewField(const FieldInfo &f) {
    fields.push_back(f);
    return static_cast<uint32_t>(fields.size() - 1);
}

namespace {

// Calls `move` with each live range of the story; those gone are dropped on the way, so that
// an edit after many ranges went (a pass's temporary citations) walks only those still held.
template <typename F> void MoveLiveRanges(Story &s, F &&move) {
    // Compacts in place: `kept` is the next free slot and never passes i. With live, gone, live,
    // the third entry moves to slot 1 and the list shrinks to 2.
    size_t kept = 0;
    for (size_t i = 0; i < s.ranges.size(); ++i) {
        auto r = s.ranges[i].lock();
        if (!r)
            continue;
        move(*r);
        if (kept != i)
            s.ranges[kept] = std::move(s.ranges[i]);
        ++kept;
    }
    s.ranges.resize(kept);
    // The next pruning waits until the list has doubled, but not below 64: 10 ranges left give 64,
    // 100 give 200.
    s.rangesPruneAt = std::max<size_t>(64, 2 * kept);
}

} // namespace

std::shared_ptr<LiveRange> Model::Track(Story &s, int start, int end) {
    // The story holds only a weak pointer. The caller owns the range, and once the last shared
    // pointer is released it stops being moved and its slot is dropped at a later edit or pruning.
    auto r = std::make_shared<LiveRange>(LiveRange{start, end});
    // Pruned when they have doubled since the last time, so that many live ranges (one for
    // each temporary citation of a pass) cost a constant time each.
    if (s.ranges.size() > s.rangesPruneAt) {
        std::erase_if(s.ranges, [](const auto &w) { return w.expired(); });
        s.rangesPruneAt = std::max<size_t>(64, 2 * s.ranges.size());
    }
    s.ranges.push_back(r);
    return r;
}

std::vector<Cell> Model::MakeCells(const std::u16string &text, uint32_t format, const std::string &noteId) {
    std::vector<Cell> out;
    out.reserve(text.size());
    for (char16_t ch : text) {
        if (ch == u'\n')
            ch = kParagraphMark;
        Cell c{ch, format, 0, 0};
        // Each mark gets a paragraph record of its own, already dirty and without a source node,
        // so Insert takes it as it is. Other characters, structural ones included, keep info 0.
        // The records are added to the model even if the cells are never inserted.
        if (ch == kParagraphMark) {
            ParaInfo p;
            p.dirty = true;
            p.noteId = noteId;
            c.info = NewParagraph(p);
        }
        out.push_back(c);
    }
    return out;
}

const std::vector<BookmarkPlace> &Model::MainBookmarks() {
    Story &s = Main();
    // Story versions start at 1 and the cached one at 0, so the first call builds the list. The
    // returned reference is to this cache, which a call after a change refills.
    if (m_bookmarksVersion == s.version)
        return m_bookmarks;
    m_bookmarks.clear();
    std::unordered_map<std::string, size_t> open; // id -> index
    for (size_t i = 0, n = s.cells.size(); i < n; ++i) {
        if (!s.cells[i].anchors)
            continue;
        for (const Anchor &a : anchorLists[s.cells[i].anchors]) {
            if (a.kind == Anchor::BookmarkStart) {
                open[a.id] = m_bookmarks.size();
                // The end starts out equal to the start, so a bookmark whose end never comes is
                // reported as empty. Anchors stand before their cell, which makes the end
                // exclusive: a start on cell 3 and an end on cell 7 cover cells 3 to 6.
                m_bookmarks.push_back({a.name, a.id, static_cast<int>(i), static_cast<int>(i)});
            } else if (a.kind == Anchor::BookmarkEnd) {
                // An end with no earlier start is ignored. If an id was started twice, the end
                // goes to the later start.
                auto it = open.find(a.id);
                if (it != open.end())
                    m_bookmarks[it->second].end = static_cast<int>(i);
            }
        }
    }
    m_bookmarksVersion = s.version;
    return m_bookmarks;
}

std::u16string Model::VisibleText(const Story &s, int from, int to) const {
    std::u16string out;
    FieldCodeTracker fields;
    for (int i = from; i < to; ++i) {
        const char16_t c = CharAt(s, i);
        // Step has to be the first test, since it must see each character to keep track of open
        // fields. A field with code REF a and result 5 gives just 5. Tracking begins at `from`, so
        // the caller should not start inside a field's code.
        if (!fields.Step(c) && !fields.InCode() && c != kContentControlStart && c != kContentControlEnd &&
            c != kObjectChar)
            out.push_back(c);
    }
    return out;
}

namespace {

bool IsFieldMark(char16_t c) {
    return c == kFieldBegin || c == kFieldSeparator || c == kFieldEnd;
}

// Moves the field index over an edit that adds or removes no field marks, so that a pass
// editing every field's result does not index the story again after each edit.
void ShiftFields(Story &s, int at, int by) {
    // A mark exactly at `at` moves too, so text inserted right before an end mark falls inside the
    // field: 5, 8, 12 with 3 cells inserted at 12 becomes 5, 8, 15. A missing separator is -1,
    // which lies below any valid `at` and so stays -1.
    for (FieldSpanSlot &f : s.fieldSpans) {
        if (f.begin >= at)
            f.begin += by;
        if (f.separator >= at)
            f.separator += by;
        if (f.end >= at)
            f.end += by;
    }
}

// The spans of the fields in cells to be inserted at `at`, in begin order; false unless
// every field among them begins, separates and ends there.
bool WholeFields(const std::vector<Cell> &cells, int at, std::vector<FieldSpanSlot> &out) {
    // A stack of indexes into `out`, innermost field last, so that separators and ends go to the
    // right field when fields nest. On false, `out` is left half filled and must not be used.
    std::vector<size_t> open;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        const char16_t ch = cells[static_cast<size_t>(i)].ch;
        if (ch == kFieldBegin) {
            open.push_back(out.size());
            // Positions are those the cells will have in the story: begin, x, separator, y, end
            // inserted at 10 gives 10, 12, 14. A field without a separator keeps -1 there and
            // still counts as whole.
            out.push_back({at + i, -1, -1});
        } else if (ch == kFieldSeparator) {
            if (open.empty())
                return false;
            out[open.back()].separator = at + i;
        } else if (ch == kFieldEnd) {
            if (open.empty())
                return false;
            out[open.back()].end = at + i;
            open.pop_back();
        }
    }
    return open.empty();
}

// Puts the inserted fields into a valid field index, whose other spans are already moved.
void SpliceFields(Story &s, int at, const std::vector<Cell> &cells, const std::vector<FieldSpanSlot> &added) {
    // Spans that began at or after `at` have already been moved past the inserted cells, so the
    // new ones fit in as one block here.
    const auto first = std::lower_bound(s.fieldSpans.begin(), s.fieldSpans.end(), at,
                                        [](const FieldSpanSlot &f, int p) { return f.begin < p; });
    // Taken as a number before the insertion below, which invalidates the iterator.
    const size_t k = static_cast<size_t>(first - s.fieldSpans.begin());
    std::vector<uint32_t> ids;
    for (const Cell &c : cells)
        if (c.ch == kFieldBegin)
            ids.push_back(c.info);
    s.fieldSpans.insert(first, added.begin(), added.end());
    s.fieldOrder.insert(s.fieldOrder.begin() + static_cast<std::ptrdiff_t>(k), ids.begin(), ids.end());
    // Fields from k on have a new index, so their entries in the id map are written again; earlier
    // ones are unaffected.
    for (size_t i = k; i < s.fieldOrder.size(); ++i)
        s.fieldSlot[s.fieldOrder[i]] = static_cast<int>(i);
}

} // namespace

void Model::Touch(Story &s, int from, int to) {
    s.dirty = true;
    // This makes the field index, its reach and the bookmark list stale at once. A caller that has
    // kept the field index right must set fieldsVersion again after Touch.
    s.version++;
    changed = true;
    if (onChange)
        onChange();
    const int n = static_cast<int>(s.cells.size());
    // A paragraph's record hangs on the mark at its end, so the walk runs on to the first mark at
    // or after `to`. With marks at 4, 9 and 15, touching [2, 8) marks 4 and 9 and stops.
    for (int i = std::max(0, from); i < n; ++i) {
        if (s.cells[i].ch == kParagraphMark) {
            paras[s.cells[i].info].dirty = true;
            if (i >= to)
                break;
        }
    }
}

void Model::Restyle(Story &s, int from, int to) {
    // Has to be read before Touch raises the version; an index that was already stale must not be
    // declared valid afterwards.
    const bool indexed = s.fieldsVersion == s.version;
    Touch(s, from, to);
    if (indexed)
        s.fieldsVersion = s.version;
}

void Model::Insert(Story &s, int at, const std::vector<Cell> &cells, LiveRange *self) {
    if (cells.empty())
        return;
    const int n = static_cast<int>(cells.size());
    // Paragraph marks taken over from another place keep their format, not their identity.
    std::vector<Cell> copy = cells;
    for (auto &c : copy)
        if (c.ch == kParagraphMark && paras[c.info].node) {
            // Works on a copy, since the original record may still serve the mark it came from.
            // Without a node the new paragraph no longer claims the source element of the old one.
            ParaInfo p = paras[c.info];
            p.node = nullptr;
            p.dirty = true;
            c.info = NewParagraph(p);
        }
    const bool marks = std::any_of(copy.begin(), copy.end(), [](const Cell &c) { return IsFieldMark(c.ch); });
    std::vector<FieldSpanSlot> added;
    // The index can be carried over only if it was current and the new cells hold no half fields.
    // Otherwise it is left stale, and the next lookup rebuilds it.
    const bool indexed = s.fieldsVersion == s.version && (!marks || WholeFields(copy, at, added));
    s.cells.insert(static_cast<size_t>(at), copy.data(), copy.size());
    if (indexed) {
        // Old spans must move before the new ones go in, because the added spans already hold
        // their final positions and would be shifted twice.
        ShiftFields(s, at, n);
        if (marks)
            SpliceFields(s, at, copy, added);
    }
    MoveLiveRanges(s, [&](LiveRange &r) {
        // The editing range grows even when it is empty: with 3 cells inserted at 5, (5,5) becomes
        // (5,8).
        if (&r == self) {
            if (r.start > at)
                r.start += n;
            if (r.end >= at)
                r.end += n;
            return;
        }
        // For other ranges, with 3 cells inserted at 5: (2,5) becomes (2,8), (5,9) becomes (5,12),
        // (6,9) becomes (9,12), while the empty (5,5) stays where it is, before the new text.
        if (r.start > at)
            r.start += n;
        if (r.end > at || (r.end == at && r.start < at))
            r.end += n;
    });
    Touch(s, at, at + n);
    if (indexed)
        s.fieldsVersion = s.version;
}

void Model::Erase(Story &s, int from, int to, bool keepFinalMark) {
    const int size = static_cast<int>(s.cells.size());
    to = std::min(to, keepFinalMark ? size - 1 : size); // the final paragraph mark stays
    if (from >= to)
        return;
    // A field or content control goes only as a whole: marks whose partners lie outside the
    // range stay, as the word processor keeps them, so the document stays well-formed.
    std::vector<bool> keep(static_cast<size_t>(to - from), false);
    // `fields` and `controls` hold the begin marks still waiting for their partner. `separators`
    // holds pairs: the begin mark the separator belongs to, or -1 if that lies before the range,
    // then the separator's own position.
    std::vector<int> fields, controls, separators;
    bool any = false;
    for (int i = from; i < to; ++i) {
        const char16_t ch = s.cells[i].ch;
        if (ch == kFieldBegin)
            fields.push_back(i);
        else if (ch == kFieldSeparator)
            separators.push_back(fields.empty() ? -1 : fields.back()), separators.push_back(i);
        else if (ch == kFieldEnd) {
            if (fields.empty())
                keep[i - from] = any = true;
            else
                fields.pop_back();
        } else if (ch == kContentControlStart)
            controls.push_back(i);
        else if (ch == kContentControlEnd) {
            if (controls.empty())
                keep[i - from] = any = true;
            else
                controls.pop_back();
        }
    }
    // Begin marks still open after the scan have their end beyond the range, so they stay.
    for (int i : fields)
        keep[i - from] = any = true;
    for (int i : controls)
        keep[i - from] = any = true;
    // Separators are settled last because only now is it known which begin marks stay. Erasing [2,
    // 10) with a begin at 4, a separator at 6 and the end at 12 keeps both 4 and 6.
    for (size_t k = 0; k + 1 < separators.size(); k += 2)
        if (separators[k] < 0 || keep[separators[k] - from])
            keep[separators[k + 1] - from] = any = true;
    if (!any) {
        EraseSpan(s, from, to);
        return;
    }
    // Works from the back, so that each erase leaves the earlier positions and their `keep` flags
    // valid. In the example of marks kept at 4 and 6, it erases [7, 10), then [5, 6), then [2, 4).
    for (int end = to; end > from;) {
        while (end > from && keep[end - 1 - from])
            --end;
        int start = end;
        while (start > from && !keep[start - 1 - from])
            --start;
        if (start < end)
            EraseSpan(s, start, end);
        end = start;
    }
}

void Model::Replace(Story &s, int from, int to, const std::vector<Cell> &cells) {
    const int size = static_cast<int>(s.cells.size());
    auto plain = [](const Cell &c) {
        return !c.anchors && c.ch != kParagraphMark && !IsFieldMark(c.ch) && c.ch != kContentControlStart &&
               c.ch != kContentControlEnd;
    };
    // The short way needs a current field index, which it then moves along, and a range that stops
    // before the last cell. Anchors and structural marks need the care Erase and Insert take, so
    // any of them leads to the long way.
    bool simple = from <= to && to < size && s.fieldsVersion == s.version &&
                  std::all_of(cells.begin(), cells.end(), plain);
    for (int i = from; i < to && simple; ++i)
        simple = plain(s.cells[i]);
    if (!simple) {
        Erase(s, from, to);
        Insert(s, from, cells);
        return;
    }
    const int n = to - from, m = static_cast<int>(cells.size());
    const int common = std::min(n, m);
    // Overwrites the cells both sides have and then inserts or removes only the difference:
    // putting 3 cells over [10, 15) rewrites 10 to 12 and erases [13, 15).
    for (int i = 0; i < common; ++i)
        s.cells[from + i] = cells[i];
    if (m > n)
        s.cells.insert(static_cast<size_t>(from + n), cells.data() + n, static_cast<size_t>(m - n));
    else if (n > m)
        s.cells.erase(static_cast<size_t>(from + m), static_cast<size_t>(to));
    ShiftFields(s, n > 0 ? to : from, m - n);
    // Live ranges move as through the erase and then the insert.
    MoveLiveRanges(s, [&](LiveRange &r) {
        // First the erase: positions inside the old text fall back to `from`, later ones move down
        // by n. Then the insert, with the rule for ranges other than `self`. With 3 cells over
        // [10, 15), (8,12) becomes (8,10) and then (8,13), while (10,15) ends up empty at 10.
        for (int *p : {&r.start, &r.end}) {
            if (*p >= to)
                *p -= n;
            else if (*p > from)
                *p = from;
        }
        const bool grows = r.end > from || (r.end == from && r.start < from);
        if (r.start > from)
            r.start += m;
        if (grows)
            r.end += m;
    });
    Touch(s, std::max(0, from - 1), from + std::max(1, m));
    s.fieldsVersion = s.version;
}

void Model::EraseSpan(Story &s, int from, int to) {
    const int size = static_cast<int>(s.cells.size());
    // Anchors of erased cells move onto the first cell after them, so wrappers stay paired.
    std::vector<Anchor> kept;
    // The order is kept, the erased cells' anchors going before those the next cell already has. A
    // bookmark lying wholly in the erased text thus becomes an empty one at that place.
    for (int i = from; i < to; ++i)
        if (s.cells[i].anchors)
            for (auto &a : anchorLists[s.cells[i].anchors])
                kept.push_back(a);
    if (!kept.empty() && to < size) {
        Cell &after = s.cells[to];
        if (after.anchors)
            kept.insert(kept.end(), anchorLists[after.anchors].begin(), anchorLists[after.anchors].end());
        // A new list is added rather than the old one changed, because copied cells can share a
        // list index. This must come before the cells are erased, while `to` still names the cell
        // after them.
        anchorLists.push_back(std::move(kept));
        after.anchors = static_cast<uint32_t>(anchorLists.size() - 1);
    }
    bool indexed = s.fieldsVersion == s.version;
    // Checked while the cells are still there. Losing a field mark changes which fields exist, so
    // the index is then left to be rebuilt.
    for (int i = from; i < to && indexed; ++i)
        indexed = !IsFieldMark(s.cells[i].ch);
    s.cells.erase(static_cast<size_t>(from), static_cast<size_t>(to));
    if (indexed)
        ShiftFields(s, to, -(to - from));
    const int n = to - from;
    MoveLiveRanges(s, [&](LiveRange &r) {
        // A range partly erased keeps what is left: erasing [2, 6) turns (4,8) into (2,4). One
        // wholly inside becomes empty at `from`.
        for (int *p : {&r.start, &r.end}) {
            if (*p >= to)
                *p -= n;
            else if (*p > from)
                *p = from;
        }
    });
    // Only the paragraph that lost cells changes; its neighbours keep their bytes.
    Touch(s, from, from);
    if (indexed)
        s.fieldsVersion = s.version;
}

void Model::IndexFields(Story &s) {
    if (s.fieldsVersion == s.version)
        return;
    s.fieldOrder.clear();
    s.fieldSpans.clear();
    s.fieldSlot.clear();
    std::vector<int> open;
    for (int i = 0; i < static_cast<int>(s.cells.size()); ++i) {
        const Cell &c = s.cells[i];
        if (c.ch == kFieldBegin) {
            // The three structures share one index per field, given out as begin marks are met, so
            // spans come out sorted by begin. InsideField and SpliceFields search them on that
            // condition.
            open.push_back(static_cast<int>(s.fieldOrder.size()));
            s.fieldSlot[c.info] = open.back();
            s.fieldOrder.push_back(c.info);
            s.fieldSpans.push_back({i, -1, -1});
        } else if (c.ch == kFieldSeparator && !open.empty()) {
            // The separator goes to the innermost open field; one outside any field is ignored, as
            // is a stray end mark.
            s.fieldSpans[open.back()].separator = i;
        } else if (c.ch == kFieldEnd && !open.empty()) {
            s.fieldSpans[open.back()].end = i;
            open.pop_back();
        }
    }
    // A field left open by a damaged file ends with its story.
    for (int f : open)
        s.fieldSpans[f].end = static_cast<int>(s.cells.size()) - 1;
    s.fieldsVersion = s.version;
}

bool Model::InsideField(Story &s, int pos) {
    IndexFields(s);
    // Edits move the index in place, so the reach is found again for each version.
    if (s.reachVersion != s.version) {
        // Holds a running maximum of ends, because the nearest earlier field may be closed while
        // one around it is open. For an outer field 2 to 20 and an inner one 5 to 9, position 12
        // finds the inner one, but its reach of 20 gives the right answer.
        s.fieldReach.resize(s.fieldSpans.size());
        int reach = -1;
        for (size_t i = 0; i < s.fieldSpans.size(); ++i)
            s.fieldReach[i] = reach = std::max(reach, s.fieldSpans[i].end);
        s.reachVersion = s.version;
    }
    // The last field beginning before pos; some field up to it still open at pos.
    auto it = std::lower_bound(s.fieldSpans.begin(), s.fieldSpans.end(), pos,
                               [](const FieldSpanSlot &f, int p) { return f.begin < p; });
    if (it == s.fieldSpans.begin())
        return false;
    const size_t last = static_cast<size_t>(it - s.fieldSpans.begin()) - 1;
    // The position of the begin mark itself is outside, that of the end mark inside, as text
    // inserted there would belong to the field.
    return s.fieldReach[last] >= pos;
}

FieldSpan Model::Span(Story &s, uint32_t field) {
    IndexFields(s);
    FieldSpan sp;
    // An id that is not in this story gives a span of -1 throughout, which callers must test for.
    auto slot = s.fieldSlot.find(field);
    if (slot == s.fieldSlot.end())
        return sp;
    const FieldSpanSlot &f = s.fieldSpans[slot->second];
    sp.begin = f.begin;
    sp.end = f.end;
    // Without a separator the end stands in for it, so the code runs up to the end mark and the
    // result is empty.
    sp.separator = f.separator < 0 ? f.end : f.separator;
    return sp;
}

std::u16string Model::Text(const Story &s, int from, int to) const {
    from = std::max(from, 0);
    to = std::min(to, static_cast<int>(s.cells.size()));
    if (to <= from)
        return {};
    // The length is fixed in advance: each cell gives one character, so offsets in the text match
    // story positions.
    std::u16string out(static_cast<size_t>(to - from), u'\0');
    // Capitals are looked up once for each format met, not for each character.
    uint32_t lastFormat = 0;
    bool caps = false;
    for (int i = from; i < to; ++i) {
        const Cell &c = s.cells[static_cast<size_t>(i)];
        if (c.format != lastFormat) {
            lastFormat = c.format;
            caps = c.format && formats[c.format].font.AllCaps;
        }
        // Characters from 0xD800 up, surrogate halves among them, are left as they are. The rule
        // must match CharAt, which promises the same character for a position.
        out[static_cast<size_t>(i - from)] =
            caps && c.ch < 0xD800 ? static_cast<char16_t>(std::towupper(c.ch)) : c.ch;
    }
    return out;
}

void CheckSpan(const Story &s, int start, int end) {
    // An empty range is accepted, even at the very end: in a story of 10 cells (10,10) passes and
    // (4,11) throws.
    if (start < 0 || end < start || end > static_cast<int>(s.cells.size()))
        throw WordError(kErrInvalidArg, "range outside its story");
}

namespace {

struct KeywordType {
    const char16_t *keyword;
    int type;
};

// The keywords this host knows; the first of a type is the one Fields.Add writes.
constexpr KeywordType kKeywords[] = {
    {u"REF", wdFieldRef},
    {u"SEQ", wdFieldSequence},
    {u"TOC", wdFieldTOC},
    {u"PAGE", wdFieldPage},
    {u"QUOTE", wdFieldQuote},
    {u"LINK", wdFieldLink},
    {u"DOCVARIABLE", wdFieldDocVariable},
    {u"ADDIN", wdFieldAddin},
    {u"HYPERLINK", wdFieldHyperlink},
    {u"CITATION", wdFieldCitation},
    {u"BIBLIOGRAPHY", wdFieldBibliography},
    {u"MACROBUTTON", wdFieldMacroButton},
};

char16_t Upper(char16_t c) {
    // Changes only the letters a to z, so keyword matching does not depend on the locale.
    return c >= u'a' && c <= u'z' ? c - 32 : c;
}

} // namespace

int FieldTypeOfCode(const std::u16string &code) {
    size_t i = 0;
    while (i < code.size() && (code[i] == u' ' || code[i] == u'\t' || code[i] == kFieldBegin))
        ++i;
    size_t j = i;
    // A backslash also ends the word, so a switch written right after the keyword does not hide
    // it: PAGE\* is read as PAGE.
    while (j < code.size() && code[j] != u' ' && code[j] != u'\t' && code[j] != kFieldBegin &&
           code[j] != kFieldEnd && code[j] != u'\\')
        ++j;
    std::u16string word;
    for (size_t k = i; k < j; ++k)
        word.push_back(Upper(code[k]));
    // The whole word must match, in either case: " ref _Ref12 " gives wdFieldRef, REFS does not.
    for (const auto &k : kKeywords)
        if (word == k.keyword)
            return k.type;
    // A code that is a bookmark name alone is a reference to it.
    if (!word.empty() && word[0] == u'_')
        return wdFieldRef;
    // Reached for an empty code as well as for an unknown word.
    return wdFieldEmpty;
}

std::u16string KeywordOfType(int type) {
    // The first entry of a type wins, so the table's order matters if a type is given a second
    // keyword.
    for (const auto &k : kKeywords)
        if (k.type == type)
            return k.keyword;
    return {};
}

std::optional<std::u16string> EmptyFieldCodeOfType(int type) {
    const std::u16string keyword = KeywordOfType(type);
    // No value tells the caller that the type has no known keyword, instead of handing out a code
    // of blanks. A known one gives, for example, " PAGE ".
    if (keyword.empty())
        return std::nullopt;
    return u" " + keyword + u" ";
}

} // namespace wordproc
