// Story edits, live range positions and the field index of the shared document content.
#include "TextModel.h"

#include <algorithm>

namespace wordproc {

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
    if (Story *s = FindStory(type); s && type != wdTextFrameStory)
        return *s;
    auto s = std::make_unique<Story>();
    s->type = type;
    // Stories stay in story-type order, text frames in the order they were made.
    auto pos = std::find_if(stories.begin(), stories.end(), [&](const auto &o) { return o->type > type; });
    return **stories.insert(pos, std::move(s));
}

int Model::StoryIndex(const Story &s) const {
    for (size_t i = 0; i < stories.size(); ++i)
        if (stories[i].get() == &s)
            return static_cast<int>(i);
    return -1;
}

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

std::shared_ptr<LiveRange> Model::Track(Story &s, int start, int end) {
    auto r = std::make_shared<LiveRange>(LiveRange{start, end});
    if (s.ranges.size() > 64)
        std::erase_if(s.ranges, [](const auto &w) { return w.expired(); });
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

void Model::Touch(Story &s, int from, int to) {
    s.dirty = true;
    s.version++;
    changed = true;
    if (onChange)
        onChange();
    const int n = static_cast<int>(s.cells.size());
    for (int i = std::max(0, from); i < n; ++i) {
        if (s.cells[i].ch == kParagraphMark) {
            paras[s.cells[i].info].dirty = true;
            if (i >= to)
                break;
        }
    }
}

void Model::Insert(Story &s, int at, const std::vector<Cell> &cells, LiveRange *self) {
    if (cells.empty())
        return;
    const int n = static_cast<int>(cells.size());
    // Paragraph marks taken over from another place keep their format, not their identity.
    std::vector<Cell> copy = cells;
    for (auto &c : copy)
        if (c.ch == kParagraphMark && paras[c.info].node) {
            ParaInfo p = paras[c.info];
            p.node = nullptr;
            p.dirty = true;
            c.info = NewParagraph(p);
        }
    s.cells.insert(s.cells.begin() + at, copy.begin(), copy.end());
    for (auto &w : s.ranges) {
        auto r = w.lock();
        if (!r)
            continue;
        if (r.get() == self) {
            if (r->start > at)
                r->start += n;
            if (r->end >= at)
                r->end += n;
            continue;
        }
        if (r->start > at)
            r->start += n;
        if (r->end > at || (r->end == at && r->start < at))
            r->end += n;
    }
    Touch(s, at, at + n);
}

void Model::Erase(Story &s, int from, int to, bool keepFinalMark) {
    const int size = static_cast<int>(s.cells.size());
    to = std::min(to, keepFinalMark ? size - 1 : size); // the final paragraph mark stays
    if (from >= to)
        return;
    // Anchors of erased cells move onto the first cell after them, so wrappers stay paired.
    std::vector<Anchor> kept;
    for (int i = from; i < to; ++i)
        if (s.cells[i].anchors)
            for (auto &a : anchorLists[s.cells[i].anchors])
                kept.push_back(a);
    if (!kept.empty() && to < size) {
        Cell &after = s.cells[to];
        if (after.anchors)
            kept.insert(kept.end(), anchorLists[after.anchors].begin(), anchorLists[after.anchors].end());
        anchorLists.push_back(std::move(kept));
        after.anchors = static_cast<uint32_t>(anchorLists.size() - 1);
    }
    s.cells.erase(s.cells.begin() + from, s.cells.begin() + to);
    const int n = to - from;
    for (auto &w : s.ranges) {
        auto r = w.lock();
        if (!r)
            continue;
        auto move = [&](int &p) {
            if (p >= to)
                p -= n;
            else if (p > from)
                p = from;
        };
        move(r->start);
        move(r->end);
    }
    Touch(s, std::max(0, from - 1), from + 1);
}

void Model::IndexFields(Story &s) {
    if (s.fieldsVersion == s.version)
        return;
    s.fieldOrder.clear();
    s.fieldBegin.clear();
    s.fieldSeparator.clear();
    s.fieldEnd.clear();
    std::vector<uint32_t> open;
    for (int i = 0; i < static_cast<int>(s.cells.size()); ++i) {
        const Cell &c = s.cells[i];
        if (c.ch == kFieldBegin) {
            s.fieldOrder.push_back(c.info);
            s.fieldBegin[c.info] = i;
            open.push_back(c.info);
        } else if (c.ch == kFieldSeparator && !open.empty()) {
            s.fieldSeparator[open.back()] = i;
        } else if (c.ch == kFieldEnd && !open.empty()) {
            s.fieldEnd[open.back()] = i;
            open.pop_back();
        }
    }
    // A field left open by a damaged file ends with its story.
    for (uint32_t f : open)
        s.fieldEnd[f] = static_cast<int>(s.cells.size()) - 1;
    s.fieldsVersion = s.version;
}

FieldSpan Model::Span(Story &s, uint32_t field) {
    IndexFields(s);
    FieldSpan sp;
    auto b = s.fieldBegin.find(field);
    if (b == s.fieldBegin.end())
        return sp;
    sp.begin = b->second;
    sp.end = s.fieldEnd[field];
    auto sep = s.fieldSeparator.find(field);
    sp.separator = sep == s.fieldSeparator.end() ? sp.end : sep->second;
    return sp;
}

std::u16string Model::Text(const Story &s, int from, int to) const {
    std::u16string out;
    out.reserve(std::max(0, to - from));
    for (int i = from; i < to && i < static_cast<int>(s.cells.size()); ++i)
        out.push_back(s.cells[i].ch);
    return out;
}

void CheckSpan(const Story &s, int start, int end) {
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
};

char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? c - 32 : c;
}

} // namespace

int FieldTypeOfCode(const std::u16string &code) {
    size_t i = 0;
    while (i < code.size() && (code[i] == u' ' || code[i] == u'\t' || code[i] == kFieldBegin))
        ++i;
    size_t j = i;
    while (j < code.size() && code[j] != u' ' && code[j] != u'\t' && code[j] != kFieldBegin &&
           code[j] != kFieldEnd && code[j] != u'\\')
        ++j;
    std::u16string word;
    for (size_t k = i; k < j; ++k)
        word.push_back(Upper(code[k]));
    for (const auto &k : kKeywords)
        if (word == k.keyword)
            return k.type;
    // A code that is a bookmark name alone is a reference to it.
    if (!word.empty() && word[0] == u'_')
        return wdFieldRef;
    return wdFieldEmpty;
}

std::u16string KeywordOfType(int type) {
    for (const auto &k : kKeywords)
        if (k.type == type)
            return k.keyword;
    return {};
}

} // namespace wordproc
