/*
 * Recognises the add-in's figure and table fields by the prefix of their code, and finds, numbers
 * and parses them. The finders walk the document with a test on each field, and the other
 * functions build on them. Figures are tied to REF fields through bookmarks that lie inside a
 * figure field's result. Bookmarks can be saved as offsets from a range and put back after its
 * content has been replaced, and linked fields inside figures can be locked or unlocked together.
 */
#include "FigureFields.h"

#include "DocumentXml.h"
#include "VlCodePage.h"

#include <array>

namespace penroost {

using namespace wordproc;

namespace {

std::u16string CodeOf(const Field &f) {
    auto c = f.Code();
    return c ? c->Text() : std::u16string();
}

bool StartsWith(const std::u16string &text, const std::u16string &prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

const std::u16string &CachedCode(std::array<std::u16string, 4> &slots, int slot, const WTDocumentImp &doc,
                                 const char16_t *tail) {
    // An empty slot means not built yet. While the keyword is empty nothing is stored, so a later
    // call tries again. The reference returned points into the static array and stays valid.
    if (slots[slot].empty()) {
        const std::u16string keyword = doc.Prefixes().addinKeyword;
        if (!keyword.empty())
            slots[slot] = keyword + tail;
    }
    return slots[slot];
}

std::array<std::u16string, 4> &Codes() {
    static std::array<std::u16string, 4> codes;
    return codes;
}

// The first two blank-separated words of a REF code; false when it has fewer or a word
// longer than 256 characters.
bool SecondWord(const std::u16string &code, std::u16string &word) {
    // For the code " REF Fig1 \h" the words are "REF" and "Fig1", and "Fig1" is returned as the
    // bookmark's name. Leading and repeated blanks are skipped; only the blank character separates
    // words.
    size_t i = 0;
    std::u16string words[2];
    for (auto &w : words) {
        while (i < code.size() && code[i] == u' ')
            ++i;
        const size_t from = i;
        while (i < code.size() && code[i] != u' ')
            ++i;
        if (i == from || i - from > 256)
            return false;
        w = code.substr(from, i - from);
    }
    word = words[1];
    return true;
}

} // namespace

const std::u16string &GetFigureFieldCode(const WTDocumentImp &doc, int kind) {
    // Slots 0 and 1 hold the figure and table codes, 2 and 3 those of their lists. The blank at
    // the end of each tail matters: without it "QV.FIGURE" would also match the start of
    // "QV.FIGURES", and a list field would be taken for a figure. Any kind other than kTable is
    // treated as a figure.
    return kind == kTable ? CachedCode(Codes(), 1, doc, u"QV.TABLE ")
                          : CachedCode(Codes(), 0, doc, u"QV.FIGURE ");
}

const std::u16string &GetFigureListFieldCode(const WTDocumentImp &doc, int kind) {
    return kind == kTable ? CachedCode(Codes(), 3, doc, u"QV.TABLES ")
                          : CachedCode(Codes(), 2, doc, u"QV.FIGURES ");
}

std::u16string BuildFigureFieldCode(const WTDocumentImp &doc, const WT::Figure &figure) {
    return GetFigureFieldCode(doc, figure.Kind) + figure.XMLText;
}

bool IsFigureField(const WTDocumentImp &doc, Field &field, int kind) {
    return field.Type() == wdFieldAddin && StartsWith(CodeOf(field), GetFigureFieldCode(doc, kind));
}

bool IsFigureListField(const WTDocumentImp &doc, Field &field, int kind) {
    return field.Type() == wdFieldAddin && StartsWith(CodeOf(field), GetFigureListFieldCode(doc, kind));
}

std::shared_ptr<Field> FieldFinder::First() {
    return m_doc.FindFirstFieldThat(m_test);
}
std::shared_ptr<Field> FieldFinder::Next(const Field &after) {
    return m_doc.FindNextFieldThat(after, m_test);
}

// The test keeps a reference to the document, so the finder must not outlive it.
FigureFieldFinder::FigureFieldFinder(WTDocumentImp &doc, int kind)
    : FieldFinder(doc, [&doc, kind](Field &x) { return IsFigureField(doc, x, kind); }) {}

// The kind is not used, as a REF code does not tell what it points to. CollectFigureReferences
// settles that by looking for the bookmark among the figures of the wanted kind.
CrossReferenceFieldFinder::CrossReferenceFieldFinder(WTDocumentImp &doc, int)
    : FieldFinder(doc, [](Field &x) { return x.Type() == wdFieldRef; }) {}

bool CollectFigureReferences(WTDocumentImp &doc, int kind, std::vector<FigureReference> &references,
                             std::vector<std::shared_ptr<Field>> &unreferenced) {
    std::vector<std::shared_ptr<Field>> figures;
    FigureFieldFinder finder(doc, kind);
    for (auto f = finder.First(); f; f = finder.Next(*f))
        figures.push_back(f);
    // With no figures of this kind, both output lists are left untouched.
    if (figures.empty())
        return false;
    auto bookmarks = doc.GetWordDocument()->GetBookmarks();
    CrossReferenceFieldFinder refs(doc, kind);
    for (auto ref = refs.First(); ref; ref = refs.Next(*ref)) {
        // Each REF field gets an entry, in the order found. The figure stays null when the code
        // has no second word, the bookmark does not exist or it lies in none of the remaining
        // figures.
        references.push_back({ref, nullptr});
        std::u16string name;
        if (!SecondWord(CodeOf(*ref), name) || !bookmarks->Exists(name))
            continue;
        const size_t hit = FindFigureForBookmark(*bookmarks->Item(name), figures);
        if (hit < figures.size()) {
            references.back().figure = figures[hit];
            // A matched figure leaves the list, so it is paired once, with the first REF that
            // reaches it. With figures A and B and references to A, A and B, the entries hold A,
            // null and B, and nothing is left unreferenced.
            figures.erase(figures.begin() + static_cast<std::ptrdiff_t>(hit));
        }
    }
    unreferenced = std::move(figures);
    return true;
}

size_t FindFigureForBookmark(const Bookmark &bookmark, const std::vector<std::shared_ptr<Field>> &figures) {
    auto at = bookmark.GetRange();
    for (size_t i = 0; i < figures.size(); ++i)
        if (at->InRange(*figures[i]->Result()))
            return i;
    return figures.size();
}

std::shared_ptr<Field> FindFigureField(WTDocumentImp &doc, const WT::Figure &figure) {
    const std::u16string code = BuildFigureFieldCode(doc, figure);
    FigureFieldFinder finder(doc, figure.Kind);
    for (auto f = finder.First(); f; f = finder.Next(*f))
        if (CodeOf(*f) == code)
            return f;
    return nullptr;
}

int GetFigureNumber(const Field *field, WTDocumentImp &doc, const WT::Figure &figure) {
    if (!field)
        return -1;
    const int index = field->Index();
    FigureFieldFinder finder(doc, figure.Kind);
    int n = 1;
    // Counts from 1 in the finder's order and among fields of the same kind only: a table after
    // two figures and one other table is number 2. Fields are matched by Index, not by pointer.
    for (auto f = finder.First(); f; f = finder.Next(*f), ++n)
        if (f->Index() == index)
            return n;
    return -1;
}

bool ParseFigureField(const WTDocumentImp &doc, Field &field, WT::Figure &figure) {
    auto code = field.Code();
    std::u16string text;
    Font font = code->GetFont();
    // The code is read with all capitals switched off, and the format is put back afterwards.
    // Letter case matters here, both for the prefix test and for the XML, whose names are case
    // sensitive.
    if (font.AllCaps) {
        font.AllCaps = false;
        code->SetFont(font);
        text = code->Text();
        font.AllCaps = true;
        code->SetFont(font);
    } else {
        text = code->Text();
    }
    for (int kind : {kFigure, kTable}) {
        const std::u16string &prefix = GetFigureFieldCode(doc, kind);
        if (!StartsWith(text, prefix))
            continue;
        const int ok = ParseFigureXml(vl::os::WideToUtf8(text.substr(prefix.size())), figure);
        // The prefix decides the kind, whatever the parser put there. It is set even when parsing
        // fails and false is returned.
        figure.Kind = kind;
        return ok != 0;
    }
    return false;
}

std::shared_ptr<Field> FindFirstSequenceField(Range &range) {
    auto fields = range.GetFields();
    for (int i = 1, n = fields->Count(); i <= n; ++i) {
        auto f = fields->Item(i);
        if (f->Type() == wdFieldSequence)
            return f;
    }
    return nullptr;
}

void CSavedBookmarks::Collect(Document &doc, const Range &range) {
    auto bookmarks = doc.GetBookmarks();
    for (int i = 1, n = bookmarks->Count(); i <= n; ++i) {
        auto b = bookmarks->Item(i);
        auto r = b->GetRange();
        // Takes bookmarks that lie wholly within the range. For a range starting at 100, a
        // bookmark from 105 to 110 is saved as 5 and 10.
        if (r->InRange(range))
            saved.push_back({b->Name(), r->Start() - range.Start(), r->End() - range.Start()});
    }
}

void CSavedBookmarks::CollectTouching(Document &doc, const Range &range) {
    auto bookmarks = doc.GetBookmarks();
    for (int i = 1, n = bookmarks->Count(); i <= n; ++i) {
        auto b = bookmarks->Item(i);
        auto r = b->GetRange();
        // Also takes bookmarks that overlap the range or just meet its edge, so offsets can be
        // negative: 98 to 103 against a start of 100 gives -2 and 3. The story is compared because
        // each story counts its positions from its own start.
        if (r->Start() <= range.End() && r->End() >= range.Start() && r->StoryType() == range.StoryType())
            saved.push_back({b->Name(), r->Start() - range.Start(), r->End() - range.Start()});
    }
}

void CSavedBookmarks::Restore(Document &doc, const Range &range) const {
    auto bookmarks = doc.GetBookmarks();
    for (const auto &s : saved) {
        auto r = range.Duplicate();
        // Offsets count from the new range's start: 5 and 10 on a range starting at 200 give 205
        // to 210. They fit only if the text up to the bookmark's end has kept its length.
        r->SetRange(range.Start() + s.start, range.Start() + s.end);
        bookmarks->Add(s.name, *r);
    }
}

void CFigureLinkLock::Apply(bool locked) {
    for (int kind : {kFigure, kTable}) {
        FigureFieldFinder finder(m_doc, kind);
        for (auto f = finder.First(); f; f = finder.Next(*f)) {
            // Every field of the result, the last one included.
            auto fields = f->Result()->GetFields();
            for (int i = 1, n = fields->Count(); i <= n; ++i) {
                auto inner = fields->Item(i);
                // Only LINK fields inside the figure or table are changed; the enclosing add-in
                // field and other inner fields keep their state.
                if (inner->Type() == wdFieldLink)
                    inner->SetLocked(locked);
            }
        }
    }
}

} // namespace penroost
