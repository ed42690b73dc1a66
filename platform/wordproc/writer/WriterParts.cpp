// Variables, bookmarks, notes and stories of the Writer host.
#include "WriterParts.h"

#include "DocumentPart.h"
#include "Uno.h"
#include "WriterDoc.h"

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnote.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>

namespace wordproc::writer {

namespace text = css::text;
namespace container = css::container;
using css::uno::Any;

namespace {

// --- Variables: the document's user-defined properties holding text ---------------------------

std::vector<std::u16string> VariableNames(const std::shared_ptr<WriterDoc> &doc) {
    // Properties of other types, such as dates and numbers, are left out. The order is the one
    // Writer's property set gives, and Count, Index and Item(int) all rest on it.
    return Guarded("VariableNames", [&] {
        Reference<css::document::XDocumentPropertiesSupplier> sup(doc->Model(), UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> props(sup->getDocumentProperties()->getUserDefinedProperties(),
                                                  UNO_QUERY_THROW);
        std::vector<std::u16string> names;
        for (const auto &p : props->getPropertySetInfo()->getProperties())
            if (p.Type == cppu::UnoType<rtl::OUString>::get())
                names.push_back(FromOU(p.Name));
        return names;
    });
}

// Holds only the document and the name, and looks the property up again on each call. Adding or
// removing other variables therefore does not disturb it, while its own removal shows as
// kErrDeleted.
class WriterVariable : public Variable, public NamedPartOf<WriterDoc> {
public:
    using NamedPartOf::NamedPartOf;
    std::u16string Name() const override { return m_name; }
    std::u16string Value() const override {
        return Guarded("Value", [&] {
            // The extraction leaves v untouched when the property holds no text, so such a value
            // reads as empty.
            rtl::OUString v;
            Props()->getPropertyValue(ToOU(m_name)) >>= v;
            return FromOU(v);
        });
    }
    void SetValue(const std::u16string &value) override {
        return Guarded("SetValue", [&] {
            WriterDoc::OwnEdit own(*m_doc);
            Props()->setPropertyValue(ToOU(m_name), Any(ToOU(value)));
        });
    }
    // Counted from 1 among the text properties only: with a text "a", a number "n" and a text "b",
    // the index of "b" is 2. It is worked out afresh, so it drops when an earlier variable is
    // deleted.
    int Index() const override {
        const auto names = VariableNames(m_doc);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == m_name)
                return static_cast<int>(i) + 1;
        throw WordError(kErrDeleted, "the variable has been deleted");
    }
    void Delete() override {
        return Guarded("Delete", [&] {
            WriterDoc::OwnEdit own(*m_doc);
            Reference<css::beans::XPropertyContainer>(Props(), UNO_QUERY_THROW)->removeProperty(ToOU(m_name));
        });
    }
    // Tests for the name first, so that a deleted variable gives kErrDeleted and not UNO's own
    // unknown-property exception. Value, SetValue and Delete all go through here.
    Reference<css::beans::XPropertySet> Props() const {
        return Guarded("Props", [&] {
            Reference<css::document::XDocumentPropertiesSupplier> sup(m_doc->Model(), UNO_QUERY_THROW);
            Reference<css::beans::XPropertySet> props(
                sup->getDocumentProperties()->getUserDefinedProperties(), UNO_QUERY_THROW);
            if (!props->getPropertySetInfo()->hasPropertyByName(ToOU(m_name)))
                throw WordError(kErrDeleted, "the variable has been deleted");
            return props;
        });
    }
};

// Keeps no list of its own: each call reads the names from Writer again, so changes made in
// Writer's own dialogs are seen as well.
class WriterVariables : public Variables, public PartsOf<WriterDoc> {
public:
    using PartsOf::PartsOf;
    int Count() const override { return static_cast<int>(VariableNames(m_doc).size()); }
    std::shared_ptr<Variable> Item(int index) const override {
        const auto names = VariableNames(m_doc);
        if (index < 1 || index > static_cast<int>(names.size()))
            throw WordError(kErrNoMember, "no such variable");
        return std::make_shared<WriterVariable>(m_doc, names[index - 1]);
    }
    // The match is exact, case included. A missing name gives kErrDeleted, whereas an index out of
    // range gives kErrNoMember.
    std::shared_ptr<Variable> Item(const std::u16string &name) const override {
        for (const auto &n : VariableNames(m_doc))
            if (n == name)
                return std::make_shared<WriterVariable>(m_doc, n);
        throw WordError(kErrDeleted, "no such variable");
    }
    std::shared_ptr<Variable> Add(const std::u16string &name, const std::u16string &value) override {
        return Guarded("Add", [&] {
            if (name.empty())
                throw WordError(kErrInvalidArg, "a variable needs a name");
            // This looks at text properties only. A property of another type with the same name
            // gets past it and is refused by addProperty below.
            for (const auto &n : VariableNames(m_doc))
                if (n == name)
                    throw WordError(kErrInvalidArg, "the variable exists");
            WriterDoc::OwnEdit own(*m_doc);
            Reference<css::document::XDocumentPropertiesSupplier> sup(m_doc->Model(), UNO_QUERY_THROW);
            Reference<css::beans::XPropertyContainer> props =
                sup->getDocumentProperties()->getUserDefinedProperties();
            // REMOVABLE is what lets WriterVariable::Delete work later, as removeProperty refuses
            // a property without it. The value goes in as a string, which makes VariableNames list
            // it.
            props->addProperty(ToOU(name), css::beans::PropertyAttribute::REMOVABLE, Any(ToOU(value)));
            return std::make_shared<WriterVariable>(m_doc, name);
        });
    }
};

// --- Bookmarks ----------------------------------------------------------------------------------

Reference<container::XNameAccess> BookmarkAccess(const std::shared_ptr<WriterDoc> &doc) {
    return Guarded("BookmarkAccess", [&] {
        return Reference<text::XBookmarksSupplier>(doc->Model(), UNO_QUERY_THROW)->getBookmarks();
    });
}

// Known by name alone. The position comes from the host's reading of the main text, while deletion
// works on Writer's own mark.
class WriterBookmark : public Bookmark, public NamedPartOf<WriterDoc> {
public:
    using NamedPartOf::NamedPartOf;
    std::u16string Name() const override { return m_name; }
    // The span is looked up on every call, so a range asked for after an edit has the bookmark's
    // present place.
    std::shared_ptr<Range> GetRange() const override {
        for (const auto &b : m_doc->Story(wdMainTextStory).bookmarks)
            if (b.name == m_name)
                return m_doc->MakeRange(wdMainTextStory, 0, b.start, b.end);
        throw WordError(kErrDeleted, "the bookmark has been deleted");
    }
    void Delete() override {
        auto all = BookmarkAccess(m_doc);
        if (!all->hasByName(ToOU(m_name)))
            throw WordError(kErrDeleted, "the bookmark has been deleted");
        // Where it stood: only its paragraphs are read again.
        int start = -1, end = -1;
        // The span has to be taken before the mark is removed, as the story no longer lists the
        // bookmark afterwards.
        for (const auto &b : m_doc->Story(wdMainTextStory).bookmarks)
            if (b.name == m_name) {
                start = b.start;
                end = b.end;
            }
        Guarded("Bookmark.Delete", [&] {
            WriterDoc::OwnEdit own(*m_doc);
            Reference<text::XTextContent> mark(all->getByName(ToOU(m_name)), UNO_QUERY_THROW);
            // Only the mark goes; the text it covered stays.
            mark->getAnchor()->getText()->removeTextContent(mark);
        });
        // The new length equals the old, since no character was removed: a bookmark over 10 to 15
        // is reported as 10, 15 and length 5. A bookmark that Writer knows but the main text does
        // not list leaves start at -1, and with no span to name the whole document is invalidated.
        if (start >= 0)
            m_doc->Changed(wdMainTextStory, 0, start, end, end - start);
        else
            m_doc->Invalidate();
    }
};

// Count and Item(int) use the main text as the host has read it, whereas Exists, and with it Item
// by name, asks Writer directly.
class WriterBookmarks : public Bookmarks, public PartsOf<WriterDoc> {
public:
    using PartsOf::PartsOf;
    // The bookmarks of the main text, by position.
    int Count() const override { return static_cast<int>(m_doc->Story(wdMainTextStory).bookmarks.size()); }
    // Indexes count from 1. The bookmark made keeps the name and not the index, so it still means
    // the same mark after others are added before it.
    std::shared_ptr<Bookmark> Item(int index) const override {
        const auto &all = m_doc->Story(wdMainTextStory).bookmarks;
        if (index < 1 || index > static_cast<int>(all.size()))
            throw WordError(kErrNoMember, "no such bookmark");
        return std::make_shared<WriterBookmark>(m_doc, all[index - 1].name);
    }
    std::shared_ptr<Bookmark> Item(const std::u16string &name) const override {
        if (!Exists(name))
            throw WordError(kErrDeleted, "no such bookmark");
        return std::make_shared<WriterBookmark>(m_doc, name);
    }
    bool Exists(const std::u16string &name) const override {
        return BookmarkAccess(m_doc)->hasByName(ToOU(name));
    }
    // The range must belong to this very document and to its main text, because GetRange looks for
    // bookmarks nowhere else. An empty range is accepted and marks a single point.
    std::shared_ptr<Bookmark> Add(const std::u16string &name, const Range &at) override {
        return Guarded("Add", [&] {
            auto info = InfoOf(at);
            if (!info || info->doc != m_doc.get() || info->type != wdMainTextStory)
                throw WordError(kErrInvalidArg, "bookmarks mark the main text of their document");
            if (name.empty())
                throw WordError(kErrInvalidArg, "a bookmark needs a name");
            // Done only after the arguments have been checked, so that a refused call does not
            // cost the old bookmark.
            if (Exists(name))
                WriterBookmark(m_doc, name).Delete(); // Add of an existing name moves it
            WriterDoc::OwnEdit own(*m_doc);
            Reference<text::XTextContent> mark(m_doc->CreateInDocument("com.sun.star.text.Bookmark"),
                                               UNO_QUERY_THROW);
            // Named before it is inserted, so that the mark never stands in the text under a
            // default name.
            Reference<container::XNamed>(mark, UNO_QUERY_THROW)->setName(ToOU(name));
            auto cursor = m_doc->Cursor(info->type, info->index, info->start, info->end);
            // The last argument makes the mark span the cursor's text. With false it would be set
            // at a single point.
            cursor->getText()->insertTextContent(cursor.get(), mark, true);
            // Bookmarks take up no position, so the length is unchanged; the call is there to have
            // the new mark read in.
            m_doc->Changed(info->type, info->index, info->start, info->end, info->end - info->start);
            return std::make_shared<WriterBookmark>(m_doc, name);
        });
    }
};

// --- Footnotes and endnotes -------------------------------------------------------------------------

class WriterNote : public Note {
public:
    WriterNote(std::shared_ptr<WriterDoc> doc, int story, int index)
        : m_doc(std::move(doc)), m_story(story), m_index(index) {}
    std::shared_ptr<Range> Reference() const override {
        // The reference mark: the main-text note character at the note's anchor.
        const auto &notes = m_doc->Story(m_story).notes;
        if (m_index >= static_cast<int>(notes.size()))
            throw WordError(kErrDeleted, "the note has been deleted");
        auto anchor = Note()->getAnchor();
        // A note reference counts as one character, so an anchor that starts at 12 gives the range
        // 12 to 13.
        const int at = m_doc->PositionOf(wdMainTextStory, 0, anchor->getStart());
        return m_doc->MakeRange(wdMainTextStory, 0, at, at + 1);
    }
    // Works on the notes story, whose entry for each note is a start and an end, with the end just
    // past the last paragraph mark.
    std::shared_ptr<Range> GetRange() const override {
        const auto &notes = m_doc->Story(m_story).notes;
        if (m_index >= static_cast<int>(notes.size()))
            throw WordError(kErrDeleted, "the note has been deleted");
        // Its text without the leading reference mark with the blank after it, and without
        // the last paragraph mark.
        const auto [start, end] = notes[m_index];
        const auto &cells = m_doc->Story(m_story).cells;
        // A note at 0 to 5 holding the mark, a blank, "ab" and a paragraph mark gives 2 to 4,
        // which is "ab". Without the blank the text starts at 1. The test against end comes first,
        // so that the cell read still belongs to this note, and max keeps the range from turning
        // backwards when the note is empty.
        const int from = start + 1 < end && cells[start + 1].ch == u' ' ? start + 2 : start + 1;
        return m_doc->MakeRange(m_story, 0, from, std::max(from, end - 1));
    }
    std::u16string Author() const override { return {}; }
    // Removing the anchor's content from the main text takes the note's own text with it. Two
    // stories change at once, so everything is invalidated and not just one span.
    void Delete() override {
        WriterDoc::OwnEdit own(*m_doc);
        auto note = Note();
        note->getAnchor()->getText()->removeTextContent(note.get());
        m_doc->Invalidate();
    }

private:
    // Fetches the live note on each call. The type is written out in full because the member
    // function Reference hides the shorter name inside this class.
    css::uno::Reference<text::XFootnote> Note() const {
        return Guarded("Note", [&] {
            // Any story other than the footnotes is taken for the endnotes, so the class must be
            // made with one of these two types.
            css::uno::Reference<container::XIndexAccess> all =
                m_story == wdFootnotesStory
                    ? css::uno::Reference<text::XFootnotesSupplier>(m_doc->Model(), UNO_QUERY_THROW)
                          ->getFootnotes()
                    : css::uno::Reference<text::XEndnotesSupplier>(m_doc->Model(), UNO_QUERY_THROW)
                          ->getEndnotes();
            // Writer's own count is tested as well, as it may differ from the story read earlier.
            if (m_index >= all->getCount())
                throw WordError(kErrDeleted, "the note has been deleted");
            return css::uno::Reference<text::XFootnote>(all->getByIndex(m_index), UNO_QUERY_THROW);
        });
    }
    std::shared_ptr<WriterDoc> m_doc;
    int m_story, m_index;
};

class WriterNotes : public Notes {
public:
    WriterNotes(std::shared_ptr<WriterDoc> doc, int story) : m_doc(std::move(doc)), m_story(story) {}
    int Count() const override { return static_cast<int>(m_doc->Story(m_story).notes.size()); }
    // Callers count from 1 and WriterNote from 0: Item(1) makes the note with index 0.
    std::shared_ptr<Note> Item(int index) const override {
        if (index < 1 || index > Count())
            throw WordError(kErrNoMember, "no such note");
        return std::make_shared<WriterNote>(m_doc, m_story, index - 1);
    }
    // The mark goes in at the end of the range and replaces nothing: for a range of 3 to 8 it
    // lands at position 8, and the text from 3 to 8 stays as it was.
    std::shared_ptr<Note> Add(const Range &at, const std::u16string &content) override {
        return Guarded("Add", [&] {
            auto info = InfoOf(at);
            if (!info || info->doc != m_doc.get() || info->type != wdMainTextStory)
                throw WordError(kErrInvalidArg, "notes are added in the main text of their document");
            Reference<text::XTextContent> note(m_doc->CreateInDocument(m_story == wdFootnotesStory
                                                                           ? "com.sun.star.text.Footnote"
                                                                           : "com.sun.star.text.Endnote"),
                                               UNO_QUERY_THROW);
            // Insertion comes before the text is set, because a Writer note has a text of its own
            // only once it stands in the document.
            WriterDoc::OwnEdit own(*m_doc);
            auto cursor = m_doc->Cursor(info->type, info->index, info->end, info->end);
            cursor->getText()->insertTextContent(cursor.get(), note, false);
            // A blank after the note's reference mark, as notes written to a `.docx` have.
            Reference<text::XText>(note, UNO_QUERY_THROW)->setString(ToOU(u" " + content));
            // An empty span at the insertion point has become one character, the reference mark,
            // which moves all later positions on by one.
            m_doc->Changed(info->type, info->index, info->end, info->end, 1);
            // Changed speaks of the main text only. The notes story has gained an entry too, and
            // must be read again before Count and Item are used below.
            m_doc->Forget(m_story);
            // Its index among the notes: the one whose anchor is the new mark.
            const int count = Count();
            // The new note need not be the last one: put in ahead of two others, it becomes number
            // 1. Hence the search by position; the last note is returned only if no anchor
            // matches.
            for (int i = 1; i <= count; ++i) {
                auto n = Item(i);
                if (n->Reference()->Start() == info->end)
                    return n;
            }
            return Item(count);
        });
    }

private:
    std::shared_ptr<WriterDoc> m_doc;
    int m_story;
};

// Stands in for the comments, so that callers can count and loop over them without a special case:
// Count is 0, and each index is refused.
class NoComments : public Notes {
public:
    int Count() const override { return 0; }
    std::shared_ptr<Note> Item(int) const override { throw WordError(kErrNoMember, "no such comment"); }
    std::shared_ptr<Note> Add(const Range &, const std::u16string &) override { NotOnWriter("Comments.Add"); }
};

// Item takes a story type and not an ordinal, so Count is no upper limit for its argument: a
// document with two stories counts 2, though the type of the second may be greater.
class WriterStories : public StoryRanges, public PartsOf<WriterDoc> {
public:
    using PartsOf::PartsOf;
    int Count() const override {
        int n = 0;
        for (int type = wdMainTextStory; type <= kLastStoryType; ++type)
            n += m_doc->HasStory(type) ? 1 : 0;
        return n;
    }
    // The range covers all cells, paragraph marks included, and belongs to the first story of its
    // type (index 0).
    std::shared_ptr<Range> Item(int storyType) const override {
        if (!m_doc->HasStory(storyType))
            throw WordError(kErrNoMember, "the document has no such story");
        const int n = static_cast<int>(m_doc->Story(storyType).cells.size());
        return m_doc->MakeRange(storyType, 0, 0, n);
    }
};

} // namespace

std::shared_ptr<Variables> MakeWriterVariables(std::shared_ptr<WriterDoc> doc) {
    return std::make_shared<WriterVariables>(std::move(doc));
}
std::shared_ptr<StoryRanges> MakeWriterStoryRanges(std::shared_ptr<WriterDoc> doc) {
    return std::make_shared<WriterStories>(std::move(doc));
}
// Comments are sorted out first, since WriterNotes would treat their type as endnotes.
std::shared_ptr<Notes> MakeWriterNotes(std::shared_ptr<WriterDoc> doc, int type) {
    if (type == wdCommentsStory)
        return std::make_shared<NoComments>();
    return std::make_shared<WriterNotes>(std::move(doc), type);
}
std::shared_ptr<Bookmarks> MakeWriterBookmarks(std::shared_ptr<WriterDoc> doc) {
    return std::make_shared<WriterBookmarks>(std::move(doc));
}

} // namespace wordproc::writer
