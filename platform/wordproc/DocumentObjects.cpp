// Variables, notes, comments, bookmarks, stories and the document of the file host.
#include "DocumentPart.h"
#include "FileApplication.h"
#include "FileDocument.h"
#include "VlCodePage.h"

#include <algorithm>
#include <filesystem>

namespace wordproc {

namespace {

// Cell positions are ints throughout, so that -1 can stand for "none" and Size(s) - 1 can be
// compared with them; the unsigned size is converted here once.
int Size(const Story &s) {
    return static_cast<int>(s.cells.size());
}

// Keeps the document and the variable's name, not a pointer to the entry. Each call looks the
// entry up again, so the object stays usable when the vector moves its elements, and it notices
// when the variable has gone.
class ModelVariable : public Variable, public NamedPartOf<FileDocument> {
public:
    using NamedPartOf::NamedPartOf;
    // The first entry whose name matches exactly. The reference points into the model's vector:
    // adding or deleting a variable invalidates it, so use it at once and don't keep it.
    std::pair<std::u16string, std::u16string> &Entry() const {
        m_doc->CheckOpen();
        for (auto &v : m_doc->model.variables)
            if (v.first == m_name)
                return v;
        throw WordError(kErrDeleted, "the variable has been deleted");
    }
    std::u16string Name() const override { return Entry().first; }
    std::u16string Value() const override { return Entry().second; }
    void SetValue(const std::u16string &value) override {
        Entry().second = value;
        Changed();
    }
    // One-based position, from the distance between the entry's address and the start of the
    // vector: the third entry lies 2 past data() and gives 3.
    int Index() const override {
        auto &vars = m_doc->model.variables;
        return static_cast<int>(&Entry() - vars.data()) + 1;
    }
    void Delete() override {
        auto &vars = m_doc->model.variables;
        // Index() runs before the erase and throws when the variable is already gone, so nothing
        // is removed in that case. Afterwards this object's calls throw kErrDeleted, unless a
        // variable of the same name is added again.
        vars.erase(vars.begin() + (Index() - 1));
        Changed();
    }
    // Variables are not part of a story's cells, so the edit is reported here by hand. The flags
    // are set before the callback, so that a listener already sees a changed document. onChange
    // may be empty, and calling an empty std::function would throw.
    void Changed() {
        Model &m = m_doc->model;
        m.variablesDirty = m.changed = true;
        if (m.onChange)
            m.onChange();
    }
};

class ModelVariables : public Variables, public PartsOf<FileDocument> {
public:
    using PartsOf::PartsOf;
    int Count() const override {
        m_doc->CheckOpen();
        return static_cast<int>(m_doc->model.variables.size());
    }
    // One-based: index 1 reads variables[0]. Count() also does the open check before the list is
    // read. The result is bound to the name found now, so it stays with that variable when others
    // before it are deleted.
    std::shared_ptr<Variable> Item(int index) const override {
        if (index < 1 || index > Count())
            throw WordError(kErrNoMember, "the collection has no variable " + std::to_string(index));
        return std::make_shared<ModelVariable>(m_doc, m_doc->model.variables[index - 1].first);
    }
    std::shared_ptr<Variable> Item(const std::u16string &name) const override {
        auto v = std::make_shared<ModelVariable>(m_doc, name);
        v->Entry(); // throws when there is none of that exact name
        return v;
    }
    // Names must be unique and not empty, because the name is the only key: Entry() stops at the
    // first match, so a second variable of the same name could not be reached by name or by index.
    std::shared_ptr<Variable> Add(const std::u16string &name, const std::u16string &value) override {
        m_doc->CheckOpen();
        if (name.empty())
            throw WordError(kErrInvalidArg, "a variable needs a name");
        for (const auto &v : m_doc->model.variables)
            if (v.first == name)
                throw WordError(kErrInvalidArg, "a variable of that name exists");
        m_doc->model.variables.emplace_back(name, value);
        auto v = std::make_shared<ModelVariable>(m_doc, name);
        v->Changed();
        return v;
    }
};

// The reference character of a note or comment in the main text, or -1.
int FindReference(Model &m, int storyType, const std::string &id) {
    Story &main = m.Main();
    for (int i = 0; i < Size(main); ++i) {
        const Cell &c = main.cells[i];
        // The character test must come first: info is an index into objects for a note reference
        // but into paras for a paragraph mark. The story type is compared as well as the id
        // because ids are counted per story, so footnote 1 and comment 1 can both exist.
        if (c.ch == kNoteReference && m.objects[c.info].noteStory == storyType &&
            m.objects[c.info].noteId == id)
            return i;
    }
    return -1;
}

// Takes the anchors `drop` picks from the main text's characters; a character whose anchors
// change gets a list of its own, since lists may be shared.
template <class Drop> void RemoveMainAnchors(Model &m, Drop drop) {
    Story &main = m.Main();
    for (int i = 0; i < Size(main); ++i) {
        // Anchor list 0 means that the character has no anchors.
        if (!main.cells[i].anchors)
            continue;
        // A copy, not a reference: other characters may use the same list and must keep their
        // anchors, and the push_back below may move the lists in memory.
        auto list = m.anchorLists[main.cells[i].anchors];
        if (std::erase_if(list, drop) == 0)
            continue;
        m.anchorLists.push_back(std::move(list));
        main.cells[i].anchors = static_cast<uint32_t>(m.anchorLists.size() - 1);
        m.Touch(main, i, i + 1);
    }
}

// The start and end marks of a deleted comment's range go with it.
void RemoveCommentMarks(Model &m, const std::string &id) {
    // The closing quote is part of the key, so that removing comment 1 (w:id="1") does not also
    // match comment 12 (w:id="12").
    const std::string key = "w:id=\"" + id + "\"";
    RemoveMainAnchors(m, [&](const Anchor &a) {
        // rfind from position 0 is a prefix test; the prefix is common to the commentRangeStart
        // and commentRangeEnd tags, so one pass takes both.
        return a.raw.rfind("<w:commentRange", 0) == 0 && a.raw.find(key) != std::string::npos;
    });
}

// One class for footnotes, endnotes and comments, told apart by the story type. It holds only the
// type and the id; the story, the text span and the reference are searched for again on each call,
// so edits in between do no harm to it.
class ModelNote : public Note {
public:
    ModelNote(std::shared_ptr<FileDocument> doc, int type, std::string id)
        : m_doc(std::move(doc)), m_type(type), m_id(std::move(id)) {}
    // The story's note list decides whether the note exists, not its text or its reference mark.
    // Delete takes the id out of that list, and from then on the calls that come through here
    // throw.
    Story &S() const {
        m_doc->CheckOpen();
        Story *s = m_doc->model.FindStory(m_type);
        if (!s ||
            std::none_of(s->notes.begin(), s->notes.end(), [&](const NoteInfo &n) { return n.id == m_id; }))
            throw WordError(kErrDeleted, "the note has been deleted");
        return *s;
    }
    // The note's paragraphs: [first, last mark].
    std::pair<int, int> Extent() const {
        Story &s = S();
        const Model &m = m_doc->model;
        // A note's paragraphs are recognised by the noteId of their paragraph marks. With marks at
        // 2 and 5, and only the second carrying this id, paraStart is 3 when the mark at 5 is met,
        // and the result is {3, 5}. A note without paragraphs gives {-1, -1}.
        int first = -1, last = -1, paraStart = 0;
        for (int i = 0; i < Size(s); ++i) {
            if (s.cells[i].ch != kParagraphMark)
                continue;
            if (m.paras[s.cells[i].info].noteId == m_id) {
                if (first < 0)
                    first = paraStart;
                last = i;
            }
            // Moves on after every mark, also those of other notes, so that the first paragraph
            // found starts at its own first character.
            paraStart = i + 1;
        }
        return {first, last};
    }
    std::shared_ptr<Range> Reference() const override {
        // The reference is a single character in the main text, hence a range of length one; null
        // when the main text has none for this note.
        const int at = FindReference(m_doc->model, m_type, m_id);
        return at < 0 ? nullptr : MakeRange(m_doc, m_doc->model.Main(), at, at + 1);
    }
    std::shared_ptr<Range> GetRange() const override {
        auto [first, last] = Extent();
        if (first < 0)
            return nullptr;
        Story &s = S();
        // The note's own reference mark and the blank or tab after it are not its text.
        if (first < last && s.cells[first].ch == kNoteReference)
            ++first;
        // Tests the character after the own mark, as first has just moved. For a mark at 10, a
        // blank at 11, "Hi" at 12 and 13 and the paragraph mark at 14, the range becomes 12 to 14:
        // "Hi" without the final mark. The first < last tests stop at that mark, so an empty note
        // yields an empty range.
        if (first < last && (s.cells[first].ch == u' ' || s.cells[first].ch == u'\t'))
            ++first;
        return MakeRange(m_doc, s, first, last);
    }
    std::u16string Author() const override {
        // S() has already thrown for an id that is not in the list, so the loop finds its entry.
        for (const auto &n : S().notes)
            if (n.id == m_id)
                return n.author;
        return {};
    }
    void Delete() override {
        Model &m = m_doc->model;
        Story &s = S();
        // Taken before anything is erased. Erasing the reference changes the main text, another
        // story, so these positions still hold for the note's own text.
        auto [first, last] = Extent();
        if (const int ref = FindReference(m, m_type, m_id); ref >= 0)
            m.Erase(m.Main(), ref, ref + 1);
        // Up to last + 1, so that the last paragraph mark goes too; GetRange leaves it out.
        if (first >= 0)
            m.Erase(s, first, last + 1, false);
        if (m_type == wdCommentsStory)
            RemoveCommentMarks(m, m_id);
        // The list entry goes last, because S() and Extent() need it to find the note.
        std::erase_if(s.notes, [&](const NoteInfo &n) { return n.id == m_id; });
        m.Touch(s, 0, 0);
    }

private:
    std::shared_ptr<FileDocument> m_doc;
    int m_type;
    std::string m_id;
};

class ModelNotes : public Notes {
public:
    ModelNotes(std::shared_ptr<FileDocument> doc, int type) : m_doc(std::move(doc)), m_type(type) {}
    // Null when the document has no story of this type. That counts as an empty collection, not as
    // an error; only Add creates the story.
    std::vector<NoteInfo> *List() const {
        m_doc->CheckOpen();
        Story *s = m_doc->model.FindStory(m_type);
        return s ? &s->notes : nullptr;
    }
    int Count() const override {
        auto *l = List();
        return l ? static_cast<int>(l->size()) : 0;
    }
    std::shared_ptr<Note> Item(int index) const override {
        if (index < 1 || index > Count())
            throw WordError(kErrNoMember, "the collection has no note " + std::to_string(index));
        // List() is not null here: without a story Count() is 0, and the test above has thrown for
        // any index.
        return std::make_shared<ModelNote>(m_doc, m_type, (*List())[index - 1].id);
    }
    std::shared_ptr<Note> Add(const Range &at, const std::u16string &text) override {
        m_doc->CheckOpen();
        Model &m = m_doc->model;
        Story &main = StoryOf(at);
        // Tested before EnsureStory, so that a refused call does not leave a new notes story
        // behind.
        if (main.type != wdMainTextStory)
            throw WordError(kErrInvalidArg, "notes are added to the main text");
        Story &s = m.EnsureStory(m_type);
        // One more than the highest id, not the count plus one, since deleted notes leave gaps:
        // ids 1, 2 and 5 give 6, where the count would give 4 and later repeat 5. The first note
        // gets 1.
        int next = 1;
        for (const auto &n : s.notes)
            next = std::max(next, std::atoi(n.id.c_str()) + 1);
        const std::string id = std::to_string(next);
        NoteInfo info;
        info.id = id;
        info.author = m_type == wdCommentsStory ? u"Penroost" : u"";
        s.notes.push_back(info);

        const char *refTag = NoteTagsOf(m_type).reference;
        const char *ownTag = NoteTagsOf(m_type).ownMark;
        RunFormat mark;
        // Footnote and endnote marks are raised; comment marks are not. The same format serves the
        // mark in the main text and the note's own mark.
        mark.font.Superscript = m_type != wdCommentsStory;
        const uint32_t markFormat = m.InternFormat(mark);
        // This object stands for the mark in the main text. Its noteStory and noteId are what
        // FindReference compares, so without them Reference() and Delete() would not find the
        // mark. The own mark's object needs only its raw tag.
        ObjectInfo ref;
        ref.raw = std::string("<") + refTag + " w:id=\"" + id + "\"/>";
        ref.noteStory = m_type;
        ref.noteId = id;
        m.objects.push_back(ref);
        const uint32_t refObject = static_cast<uint32_t>(m.objects.size() - 1);
        ObjectInfo own;
        own.raw = ownTag;
        m.objects.push_back(own);
        const uint32_t ownObject = static_cast<uint32_t>(m.objects.size() - 1);

        // The note's text: its own mark, a blank and the text, in paragraphs of its own.
        std::vector<Cell> body{{kNoteReference, markFormat, ownObject, 0}};
        // The id is passed along because Extent() knows the note's paragraphs by it. The leading
        // blank is the one GetRange skips, so the range of the new note shows just the given text.
        auto rest = m.MakeCells(u" " + text + u"\r", 0, id);
        body.insert(body.end(), rest.begin(), rest.end());
        // Appended at the end of the story, so the positions of the earlier notes do not move.
        m.Insert(s, Size(s), body);
        // The range may grow over the reference mark: take its place first.
        const int rangeStart = at.Start(), rangeEnd = at.End();
        m.Insert(main, rangeEnd, {{kNoteReference, markFormat, refObject, 0}});
        // An empty range has no commented text, so such a comment gets only its reference mark.
        // For a range 5 to 9 the mark now stands at 9: the start anchor goes on character 5 and
        // the end anchor on the mark. RemoveCommentMarks finds both by the text of their raw tags,
        // so the two places must be changed together.
        if (m_type == wdCommentsStory && rangeStart < rangeEnd) {
            // The commented text is marked by a start and an end anchor.
            Anchor start{Anchor::Paragraph, "<w:commentRangeStart w:id=\"" + id + "\"/>", u"", id};
            Anchor end{Anchor::Paragraph, "<w:commentRangeEnd w:id=\"" + id + "\"/>", u"", id};
            // Adds to a copy of the character's list and stores it as a new one, since the old
            // list may be shared. Anchors take up no character, so adding the first does not shift
            // the position of the second.
            auto add = [&](int pos, const Anchor &a) {
                std::vector<Anchor> list;
                if (main.cells[pos].anchors)
                    list = m.anchorLists[main.cells[pos].anchors];
                list.push_back(a);
                m.anchorLists.push_back(list);
                main.cells[pos].anchors = static_cast<uint32_t>(m.anchorLists.size() - 1);
            };
            add(rangeStart, start);
            add(rangeEnd, end);
        }
        return std::make_shared<ModelNote>(m_doc, m_type, id);
    }

private:
    std::shared_ptr<FileDocument> m_doc;
    int m_type;
};

// Returned by reference, so a caller that changes anchors while walking the list must work on a
// copy, as ModelBookmarks::Add does.
const std::vector<BookmarkPlace> &FindBookmarks(Model &m) {
    return m.MainBookmarks();
}

// Removes both ends of the bookmark and leaves the text alone. The kind must be tested too: a
// comment's range anchors keep their id in the same field, so comment 1 and bookmark 1 both carry
// "1".
void RemoveBookmarkAnchors(Model &m, const std::string &id) {
    RemoveMainAnchors(m, [&](const Anchor &a) {
        return (a.kind == Anchor::BookmarkStart || a.kind == Anchor::BookmarkEnd) && a.id == id;
    });
}

class ModelBookmark : public Bookmark, public NamedPartOf<FileDocument> {
public:
    using NamedPartOf::NamedPartOf;
    // Looked up by name on every call and returned as a copy, so the caller may change anchors
    // while still using the result.
    BookmarkPlace Place() const {
        m_doc->CheckOpen();
        for (const auto &b : FindBookmarks(m_doc->model))
            if (b.name == m_name)
                return b;
        throw WordError(kErrDeleted, "the bookmark has been deleted");
    }
    std::u16string Name() const override { return m_name; }
    std::shared_ptr<Range> GetRange() const override {
        const auto p = Place();
        // A bookmark whose end lies before its start gives an empty range at the start: 8 and 5
        // become 8 to 8.
        return MakeRange(m_doc, m_doc->model.Main(), p.start, std::max(p.start, p.end));
    }
    // Place() throws when the bookmark is gone. Its result is a temporary that lives until the
    // whole call is over, so the id stays valid while the anchors are being removed.
    void Delete() override { RemoveBookmarkAnchors(m_doc->model, Place().id); }
};

class ModelBookmarks : public Bookmarks, public PartsOf<FileDocument> {
public:
    using PartsOf::PartsOf;
    int Count() const override {
        m_doc->CheckOpen();
        return static_cast<int>(FindBookmarks(m_doc->model).size());
    }
    std::shared_ptr<Bookmark> Item(int index) const override {
        m_doc->CheckOpen();
        const auto &all = FindBookmarks(m_doc->model);
        if (index < 1 || index > static_cast<int>(all.size()))
            throw WordError(kErrNoMember, "the collection has no bookmark " + std::to_string(index));
        return std::make_shared<ModelBookmark>(m_doc, all[index - 1].name);
    }
    std::shared_ptr<Bookmark> Item(const std::u16string &name) const override {
        auto b = std::make_shared<ModelBookmark>(m_doc, name);
        // Called for its exception only: a name without a bookmark fails here and not at the first
        // use of the object.
        b->Place();
        return b;
    }
    bool Exists(const std::u16string &name) const override {
        m_doc->CheckOpen();
        const auto &all = FindBookmarks(m_doc->model);
        return std::any_of(all.begin(), all.end(), [&](const BookmarkPlace &b) { return b.name == name; });
    }
    std::shared_ptr<Bookmark> Add(const std::u16string &name, const Range &at) override {
        m_doc->CheckOpen();
        Model &m = m_doc->model;
        if (StoryOf(at).type != wdMainTextStory)
            throw WordError(kErrInvalidArg, "bookmarks are added in the main text");
        int next = 0;
        const std::vector<BookmarkPlace> all = FindBookmarks(m);
        for (const auto &b : all) {
            // An existing bookmark of this name is moved, not refused as with variables. Its old
            // id still counts towards the next one: with ids 0 and 3, of which 3 is replaced, the
            // new bookmark gets 4.
            if (b.name == name)
                RemoveBookmarkAnchors(m, b.id);
            next = std::max(next, std::atoi(b.id.c_str()) + 1);
        }
        const std::string id = std::to_string(next);
        Story &s = m.Main();
        auto add = [&](int pos, Anchor a) {
            // A range may end behind the last character, where there is no cell to hold an anchor:
            // in a text of 10 characters, end 10 is put on cell 9, the last one.
            pos = std::min(pos, Size(s) - 1);
            std::vector<Anchor> list;
            if (s.cells[pos].anchors)
                list = m.anchorLists[s.cells[pos].anchors];
            list.push_back(std::move(a));
            m.anchorLists.push_back(list);
            s.cells[pos].anchors = static_cast<uint32_t>(m.anchorLists.size() - 1);
        };
        // Start before end: for an empty range both anchors land in the list of the same
        // character, in this order.
        add(at.Start(), {Anchor::BookmarkStart, "", name, id});
        add(at.End(), {Anchor::BookmarkEnd, "", name, id});
        // One past the range, because the end anchor sits on the character at End().
        m.Touch(s, at.Start(), at.End() + 1);
        return std::make_shared<ModelBookmark>(m_doc, name);
    }
};

class ModelStoryRanges : public StoryRanges, public PartsOf<FileDocument> {
public:
    using PartsOf::PartsOf;
    // Null means absent, whether the story was never made or is a notes story without notes. Count
    // and Item both ask here, so they agree on what exists. The range test relies on the footnote,
    // endnote and comment types being neighbouring values.
    Story *Find(int type) const {
        m_doc->CheckOpen();
        Story *s = m_doc->model.FindStory(type);
        // A notes story that lost all its notes is absent, as in the word processor.
        if (s && type >= wdFootnotesStory && type <= wdCommentsStory && s->notes.empty())
            return nullptr;
        return s;
    }
    int Count() const override {
        int n = 0;
        for (int t = wdMainTextStory; t <= kLastStoryType; ++t)
            n += Find(t) ? 1 : 0;
        return n;
    }
    // Takes a story type, not a position from 1 to Count(): a document may have comments but no
    // footnotes, which leaves a gap in the types.
    std::shared_ptr<Range> Item(int type) const override {
        Story *s = Find(type);
        if (!s)
            throw WordError(kErrNoMember, "the document has no story of type " + std::to_string(type));
        return MakeRange(m_doc, *s, 0, Size(*s));
    }
};

} // namespace

FileDocument::FileDocument(FileApplication *app, std::u16string name, std::string path)
    : m_app(app), m_name(std::move(name)), m_path(std::move(path)) {
    // A new document holds one empty paragraph.
    model.Main().cells = model.MakeCells(u"\r", 0);
    // Filling in the first paragraph is not an edit, so a new document starts unchanged; the
    // callback is set only afterwards and does not hear of it.
    model.changed = false;
    // Holds a plain this pointer, so the document must stay at its address as long as the model
    // can call back. A document without an application simply reports to nobody.
    model.onChange = [this] {
        if (m_app)
            m_app->FireContentChange(*this);
    };
}

FileDocument::~FileDocument() = default;

Font FileDocument::StyleFont(const std::u16string &styleName) const {
    CheckOpen();
    const StyleDef *s = model.styleSheet.ByName(styleName);
    // Every document has a normal style; one without a style sheet shows the defaults.
    if (!s && styleName == u"Normal")
        return model.styleSheet.FontOf({});
    if (!s)
        throw WordError(kErrNoMember, "the document has no style " + vl::os::WideToUtf8(styleName));
    return model.styleSheet.FontOf(s->id);
}

// Notes, bookmarks and variables hold the document by shared pointer, so it can outlive Close().
// This flag is what makes their later calls fail.
void FileDocument::CheckOpen() const {
    if (closed)
        throw WordError(kErrDeleted, "the document has been closed");
}

// The bare name until the document has a path. A relative path is completed from the current
// directory at the time of the call, so the answer can change with that directory.
std::u16string FileDocument::FullName() const {
    if (m_path.empty())
        return m_name;
    return vl::os::Utf8ToWide(std::filesystem::absolute(m_path).string());
}

// shared_from_this needs a document that is owned by a shared_ptr. The open check is left to the
// collection's own methods, so getting the collection of a closed document works and using it
// throws.
std::shared_ptr<Variables> FileDocument::GetVariables() {
    return std::make_shared<ModelVariables>(shared_from_this());
}
std::shared_ptr<Fields> FileDocument::GetFields() {
    CheckOpen();
    return MakeFields(shared_from_this(), model.Main(), 0, Size(model.Main()));
}
std::shared_ptr<StoryRanges> FileDocument::GetStoryRanges() {
    return std::make_shared<ModelStoryRanges>(shared_from_this());
}
std::shared_ptr<Range> FileDocument::Content() {
    CheckOpen();
    return MakeRange(shared_from_this(), model.Main(), 0, Size(model.Main()));
}
std::shared_ptr<Range> FileDocument::GetRange(int start, int end) {
    CheckOpen();
    return MakeRange(shared_from_this(), model.Main(), start, end);
}
std::shared_ptr<Range> FileDocument::Selection() {
    CheckOpen();
    // Until something is selected, the selection is an empty span at the start of the main text.
    // Story and span are set together, here and in SetSelection, so a span implies a valid story
    // pointer.
    if (!m_selection) {
        m_selectionStory = &model.Main();
        m_selection = model.Track(model.Main(), 0, 0);
    }
    return MakeRange(shared_from_this(), *m_selectionStory, m_selection->start, m_selection->end);
}
void FileDocument::SetSelection(Story &story, int start, int end) {
    // Comes before the members are set, so that a span it rejects leaves the old selection in
    // place.
    CheckSpan(story, start, end);
    m_selectionStory = &story;
    m_selection = model.Track(story, start, end);
    // The event goes out after both members are set, so a listener that asks for Selection() gets
    // the new one.
    if (m_app) {
        auto r = Selection();
        m_app->FireSelectionChange(*r);
    }
}
std::shared_ptr<Notes> FileDocument::Footnotes() {
    return std::make_shared<ModelNotes>(shared_from_this(), wdFootnotesStory);
}
std::shared_ptr<Notes> FileDocument::Endnotes() {
    return std::make_shared<ModelNotes>(shared_from_this(), wdEndnotesStory);
}
std::shared_ptr<Notes> FileDocument::Comments() {
    return std::make_shared<ModelNotes>(shared_from_this(), wdCommentsStory);
}
std::u16string FileDocument::BuiltinStyleName(int style) const {
    CheckOpen();
    // The name comes from the document's default paragraph style, which need not be called
    // "Normal".
    if (style == wdStyleNormal)
        return model.styleSheet.NameOf(model.styleSheet.defaultParagraphStyle);
    if (style == wdStyleCaption) {
        // Looked up by id, since the displayed name may differ from it; without such a style the
        // id's own wording serves as the name.
        const StyleDef *def = model.styleSheet.ById("Caption");
        return def ? def->name : u"Caption";
    }
    throw WordError(kErrNoMember, "built-in style " + std::to_string(style) + " is not known here");
}

void FileDocument::UpdateTablesOfFigures() {
    auto fields = GetFields();
    for (int i = 1, n = fields->Count(); i <= n; ++i) {
        auto f = fields->Item(i);
        // The \c switch names the caption label to collect, which sets a table of figures apart
        // from a table of contents: TOC \h \c "Figure" is updated, TOC \o "1-3" is left alone.
        if (f->Type() == wdFieldTOC && f->Code()->Text().find(u"\\c") != std::u16string::npos)
            f->Update();
    }
}

std::shared_ptr<Bookmarks> FileDocument::GetBookmarks() {
    return std::make_shared<ModelBookmarks>(shared_from_this());
}

std::shared_ptr<Range> FileDocument::AddTextFrame(const Range &anchor, const std::u16string &text) {
    CheckOpen();
    Story &main = StoryOf(anchor);
    if (main.type != wdMainTextStory)
        throw WordError(kErrInvalidArg, "text frames are anchored in the main text");
    Story &frame = model.EnsureStory(wdTextFrameStory);
    frame.part = main.part;
    frame.cells = model.MakeCells(text + u"\r", 0);
    // One object character in the main text stands for the frame, and its object points to the
    // frame's story. The model must therefore keep that story at its address.
    ObjectInfo o;
    o.frames.push_back(&frame);
    model.objects.push_back(o);
    model.Insert(main, anchor.End(), {{kObjectChar, 0, static_cast<uint32_t>(model.objects.size() - 1), 0}});
    // The frame's cells were assigned directly and not through Insert, so the change is reported
    // here.
    model.Touch(frame, 0, Size(frame));
    return MakeRange(shared_from_this(), frame, 0, Size(frame));
}

std::shared_ptr<Field> FileDocument::AddHyperlink(const Range &anchor, const std::u16string &address) {
    CheckOpen();
    Story &s = StoryOf(anchor);
    // Both ends are held to the last character at most, so the field stays in front of the story's
    // final paragraph mark: with 10 characters, a range 4 to 10 becomes 4 to 9.
    const int start = std::min(anchor.Start(), Size(s) - 1);
    const int end = std::max(start, std::min(anchor.End(), Size(s) - 1));
    // The anchor text stays in place as the field's result, with its format.
    const uint32_t format = s.cells[start].format;
    // The begin, separator and end characters share this id, which ties them into one field.
    const uint32_t id = model.NewField({});
    std::u16string quoted;
    // The address stands between quotes in the field code, so quotes and backslashes in it need a
    // backslash in front: C:\a is written C:\\a. Otherwise a quote would end the address early.
    for (char16_t c : address) {
        if (c == u'"' || c == u'\\')
            quoted.push_back(u'\\');
        quoted.push_back(c);
    }
    std::vector<Cell> head{{kFieldBegin, format, id, 0}};
    for (char16_t c : u" HYPERLINK \"" + quoted + u"\" ")
        head.push_back({c, format, 0, 0});
    head.push_back({kFieldSeparator, format, id, 0});
    // The end goes in first, because inserting the head at start would shift the end position. The
    // result reads begin, code, separator, anchor text, end; for an empty range the end mark
    // directly follows the separator.
    model.Insert(s, end, {{kFieldEnd, format, id, 0}});
    model.Insert(s, start, head);
    return MakeField(shared_from_this(), s, id);
}

void FileDocument::AddSource(const std::u16string &tag, const std::string &xml) {
    CheckOpen();
    model.sources.push_back({tag, xml});
    model.sourcesDirty = model.changed = true;
}

void FileDocument::Save() {
    CheckOpen();
    if (m_path.empty())
        throw WordError(kErrFile, "the document has no file yet: save it with SaveAs");
    // Goes through SaveAs, so a plain save raises the before-save event too.
    SaveAs(m_path);
}

void FileDocument::SaveAs(const std::string &path) {
    CheckOpen();
    // Raised before writing, so that changes a listener makes to the document still reach the
    // file.
    if (m_app)
        m_app->FireBeforeSave(*this);
    WriteDocx(path, model, source.get());
    // Path, name and changed flag are set only after the write: if it throws, the document keeps
    // its old file and still counts as changed.
    m_path = path;
    m_name = vl::os::Utf8ToWide(std::filesystem::path(path).filename().string());
    model.changed = false;
}

void FileDocument::Close() {
    CheckOpen();
    if (m_app)
        m_app->CloseDocument(*this);
    // Set last, so that the document still passes CheckOpen while the application handles the
    // closing.
    closed = true;
}

void FileDocument::Activate() {
    CheckOpen();
    if (m_app)
        m_app->SetActive(*this);
}

} // namespace wordproc
