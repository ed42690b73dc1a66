// A story of the Writer host as read: one cell per position, with the fields, bookmarks,
// portions and ranges of Writer the cells refer to.
#pragma once

#include "GapBuffer.h"
#include "WordModel.h"

#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/text/XFormField.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wordproc::writer {

namespace css = com::sun::star;
using css::uno::Reference;

// The field-mark parameter that holds a field's code, and the field-mark type of a field
// Writer has no own kind for.
inline constexpr const char *kCodeParam = "vnd.oasis.opendocument.field.code";
inline constexpr const char *kUnhandledMark = "vnd.oasis.opendocument.field.UNHANDLED";
inline constexpr const char *kDataParam = "vellicor.field.data";
inline constexpr const char *kLockedParam = "vellicor.field.locked";

// With VL_WRITER_CHECK_INDEX set (tests), each edit's fields followed are checked against a
// walk of the whole story, and a difference aborts.
bool CheckingIndex();

// A field mark's code parameter as the model shows it: as written here, or, read from a file
// (Writer drops the outer blanks), with one blank on each side.
std::u16string ShownCode(const std::u16string &param);

// Whether Writer's cursor steps over the character alone: a surrogate, a combining mark or
// a character joined to its neighbours may go in one step with others.
inline bool OneStep(char16_t ch) {
    return ch < 0x0300 || (ch >= 0x2000 && ch < 0x2070 && ch != 0x200C && ch != 0x200D);
}

// The font of Writer character properties.
Font FontOf(const Reference<css::uno::XInterface> &props);

// What a position of a story is.
enum class CellRole : unsigned char {
    Text,
    FieldBegin,
    FieldCode,
    FieldSeparator,
    FieldEnd,
    ParagraphMark,
    Other
};

// One position of a story: its character, and where it lies in Writer (the point before it
// is `offset` characters after the start of the story's range number `at`, in the story's
// text number `text`). Cells hold no references themselves, so moving them costs nothing.
struct StoryCell {
    char16_t ch;
    CellRole role = CellRole::Other;
    int text = 0;
    int at = -1;
    int offset = 0;
    int portion = -1; // the text portion it comes from (for its formatting), -1 for structure
    int mark = -1;    // for a field's begin: its entry in the story's marks
    bool inTable = false;
    bool stale = false;       // its formatting changed since its portion was read
    signed char noProof = -1; // set here since it was read: 1 no proofing, 0 proofing; -1 as read
};

// A field mark as read, with its code as shown.
struct MarkRead {
    Reference<css::text::XFormField> mark;
    std::u16string code;
    mutable std::optional<std::string> data; // its field data once asked for or set here
    // Its parameters' container, asked of Writer once.
    mutable Reference<css::container::XNameContainer> params;
    // For a mark this host made: the parameters it has (only this host sets them), so that
    // one is read or set without asking Writer whether it is there.
    mutable bool made = false;
    mutable std::vector<std::string> present;
};

// A bookmark's start or end met while reading, before the cell at `pos`.
struct BookmarkEvent {
    int pos = 0;
    std::u16string name;
    bool start = true, collapsed = false;
};

struct FieldPlace {
    int begin = -1, separator = -1, end = -1;
    Reference<css::text::XFormField> mark;
    std::u16string code; // as shown: the parameter with a blank on each side
    int read = -1;       // its entry in the story's marks
};

struct BookmarkPlace {
    std::u16string name;
    int start = -1, end = -1;
};

// A story read from Writer.
struct StoryView {
    int type = wdMainTextStory;
    int index = 0; // text frames: which frame
    // The story's own texts (one, or one per note), then the cell texts of its tables.
    std::vector<Reference<css::text::XText>> texts;
    size_t ownTexts = 0;
    size_t LastOwnText() const {
        return ownTexts > 0 ? ownTexts - 1 : (texts.empty() ? 0 : texts.size() - 1);
    }
    // With a gap at the last edit: an edit moves the cells since the one before, not the
    // rest of the story.
    GapBuffer<StoryCell> cells;
    std::vector<FieldPlace> fields; // by begin position
    std::vector<BookmarkPlace> bookmarks;
    std::vector<Reference<css::text::XTextRange>> portions;
    std::vector<Reference<css::text::XTextRange>> ranges; // what cells' `at` number
    std::vector<std::pair<int, int>> notes;               // notes stories: each note's positions [start, end)
    // What the cells refer to: marks, portions and ranges are only added to, so indices stay
    // valid; those no cell refers to any more are let go of, so Writer can drop them.
    std::vector<MarkRead> marks;
    std::vector<BookmarkEvent> bookmarkEvents; // by position
    mutable std::map<int, Font> fonts;         // the formatting of portions asked for, by portion
    mutable std::vector<Reference<css::text::XTextRangeCompare>> compares; // by text, once asked
    const Reference<css::text::XTextRangeCompare> &Compare(int text) const;
    std::u16string Text(int from, int to) const;
    // Replaces cells [from, to) and the bookmark events among them by what was read there;
    // fields and bookmarks are indexed again.
    void Splice(int from, int to, std::vector<StoryCell> cells, std::vector<BookmarkEvent> events);
    // Fields (begin, separator, end) and bookmarks from the cells and events.
    void Index();
    // After cells [from, oldTo) were replaced by [from, newTo): only the fields the edit
    // reached are walked again, the rest shift. False when the fields are not nested
    // brackets there; the caller then indexes the whole story.
    bool Reindex(int from, int oldTo, int newTo);
    // The field whose code holds the character at `pos`, or -1.
    int CodeField(int pos) const;

private:
    void IndexBookmarks();
};

struct LivePos {
    int start = 0, end = 0;
};

// The ranges or portions some cells referred to, of which those another cell still refers
// to are kept: what is left is let go of. Each cell is looked up, not searched for, so a
// long paragraph costs what it holds.
class Unused {
public:
    void Add(int id) {
        if (id >= 0)
            m_ids.push_back(id);
    }
    // After the last Add, before the first Keep.
    void Seal() {
        std::sort(m_ids.begin(), m_ids.end());
        m_ids.erase(std::unique(m_ids.begin(), m_ids.end()), m_ids.end());
        m_kept.assign(m_ids.size(), false);
    }
    void Keep(int id) {
        auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        if (it != m_ids.end() && *it == id)
            m_kept[static_cast<size_t>(it - m_ids.begin())] = true;
    }
    template <typename F> void ForEach(F f) const {
        for (size_t i = 0; i < m_ids.size(); ++i)
            if (!m_kept[i])
                f(m_ids[i]);
    }

private:
    std::vector<int> m_ids;
    std::vector<bool> m_kept;
};

} // namespace wordproc::writer
