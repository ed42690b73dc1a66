// The Writer host's document: its UNO model, a reading of each story as the model's cells
// (one per position), and the live positions of the ranges handed out.
#pragma once

#include "GapBuffer.h"
#include "WordModel.h"
#include "WriterConnection.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XMultiPropertyStates.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/text/XFormField.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace wordproc::writer {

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

class WriterDoc;
// A text content showing a file as an object (anchored as a character), linked to it or
// holding a copy; throws kErrFile when Writer cannot show that file.
Reference<css::text::XTextContent> MakeFileObject(WriterDoc &doc, const std::string &fileUrl, bool linked);
// The file a linked object of the text links to (UTF-8 path); empty for anything else.
std::string LinkedObjectPath(const Reference<css::beans::XPropertySet> &content);

// What a position of a story is.
enum class CellRole : unsigned char { Text, FieldBegin, FieldCode, FieldSeparator, FieldEnd, ParagraphMark, Other };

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
    bool stale = false; // its formatting changed since its portion was read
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
    std::vector<std::pair<int, int>> notes; // notes stories: each note's positions [start, end)
    // What the cells refer to: marks, portions and ranges are only added to, so indices stay
    // valid; those no cell refers to any more are let go of, so Writer can drop them.
    std::vector<MarkRead> marks;
    std::vector<BookmarkEvent> bookmarkEvents; // by position
    mutable std::map<int, Font> fonts; // the formatting of portions asked for, by portion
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

class WriterApp;

class WriterDoc : public Document, public std::enable_shared_from_this<WriterDoc> {
public:
    WriterDoc(std::shared_ptr<WriterConnection> conn, WriterApp *app, Reference<css::text::XTextDocument> model);
    ~WriterDoc() override;

    // Stories: main text (index 0), notes, and text frames by index.
    const StoryView &Story(int type, int index = 0);
    bool HasStory(int type, int index = 0);
    // Forgets what was read: every story is read again when next asked for.
    void Invalidate() {
        m_kept = {};
        m_views.clear();
        m_selection.reset();
        m_headers.reset();
    }
    // The header or footer texts of a story type (6 to 11), one per page style in use that
    // shows one, in the page styles' order; asked of Writer once until the next Invalidate.
    const std::vector<Reference<css::text::XText>> &HeaderTexts(int type);
    // Reads the document again only when it was changed other than through this host
    // (the person typed in the window) since it was last read.
    void InvalidateIfChangedOutside();
    // Forgets what was read of every story of a type (notes, frames), when an edit added to them.
    void Forget(int type) {
        m_kept = {};
        std::erase_if(m_views, [&](const auto &v) { return v.first.first == type; });
    }
    // Writer's text of [start, end) of a story (positions before the change) was changed
    // through this host: the paragraphs it touched are read again, the rest keep their
    // reading and shift, live ranges follow. Returns how many positions stand in place of
    // [start, end) now. When the caller knows that number (`expect`), a reading that
    // differs from it is dropped and the story read whole.
    int Changed(int type, int index, int start, int end, int expect = -1);
    // Whether an edit replacing [start, end) by `text` can be followed without reading
    // Writer back: the main text, plain characters in place of plain text within one
    // paragraph, no bookmark at its ends.
    bool CanFollow(int type, int index, int start, int end, const std::u16string &text) const;
    // Such an edit was made: `cursor` spans the inserted text (collapsed where nothing was
    // inserted). The cells of the inserted text are built here, those after it in the
    // paragraph are anchored anew, live ranges follow; the cursor is kept for formatting the
    // new text (FormatCursor). One call into Writer, whatever the paragraph holds.
    void Followed(int type, int index, int start, int end, const std::u16string &text,
                  const Reference<css::text::XTextCursor> &cursor);
    // A cursor over [start, end) of a story for setting properties only (it must not be moved):
    // the one of the last edit or formatting when that covered the same positions, with the
    // interfaces asked of it before. An edit of the text before it shifts it, one after it
    // leaves it, any other drops it.
    struct KeptCursor {
        int type = -1, index = 0, start = 0, end = 0;
        Reference<css::text::XTextCursor> cursor;
        Reference<css::beans::XPropertySet> props;
        Reference<css::beans::XMultiPropertySet> multi;
        Reference<css::beans::XPropertyState> state;
        Reference<css::beans::XMultiPropertyStates> states;
    };
    KeptCursor &FormatCursor(int type, int index, int start, int end);
    // A cursor over [start, end) to edit through: the kept one when it covers just that (it
    // is no longer kept), else a new one. The edit made through it is told as every edit
    // (Followed, Changed, FieldAdded).
    Reference<css::text::XTextCursor> TakeCursor(int type, int index, int start, int end);
    // A field mark was inserted at `pos` (an empty place in the main text): only its own
    // portions are read. False when that cannot be done; the caller then uses Changed.
    bool FieldAdded(int type, int index, int pos, const Reference<css::text::XTextContent> &mark,
                    const Reference<css::text::XFormField> &field, const std::u16string &shownCode);
    // The formatting of [start, end) changed: its text stays, its portions are read again
    // only when formatting is asked for.
    void FormatChanged(int type, int index, int start, int end);
    // Proofing of [start, end) was turned off or on: the text and its fonts stay as read
    // (Writer only splits or joins portions by language), the cells keep what was set.
    void ProofingChanged(int type, int index, int start, int end, bool off);
    // The story with the portions of [start, end) (at least one position) read afresh.
    const StoryView &Formats(int type, int index, int start, int end);
    // The formatting of a portion of a story, asked of Writer once.
    Font PortionFont(const StoryView &view, int portion);
    // A field's code parameter was set: its code characters change, nothing is read.
    // Returns the number of code positions now.
    int CodeChanged(int type, int index, int field, const std::u16string &shownCode);
    // The point before position `pos` of a story, and a cursor over [start, end).
    Reference<css::text::XTextRange> Point(int type, int index, int pos);
    Reference<css::text::XTextCursor> Cursor(int type, int index, int start, int end);
    // A cursor touching the paragraphs of the characters in [start, end) (of `start` when
    // none), for setting their format: moved paragraph by paragraph where it can be.
    Reference<css::text::XTextCursor> ParagraphsCursor(int type, int index, int start, int end);
    // The position of a Writer point in a story (the nearest position before it).
    int PositionOf(int type, int index, const Reference<css::text::XTextRange> &point);
    // An edit replaced [start, end) by `length` positions: live ranges follow it.
    void Shift(int type, int index, int start, int end, int length);
    std::shared_ptr<LivePos> Track(int type, int index, int start, int end);
    std::shared_ptr<Range> MakeRange(int type, int index, int start, int end);

    const Reference<css::text::XTextDocument> &Model() const { return m_model; }
    // The model's identity (its XInterface), taken once: comparing it costs no call into Writer.
    const Reference<css::uno::XInterface> &Key() const { return m_key; }
    const std::shared_ptr<WriterConnection> &Conn() const { return m_conn; }
    Reference<css::uno::XInterface> CreateInDocument(const char *service) const;
    bool Alive() const;
    // While the add-in turns screen updating off, Writer's views and layout stay still.
    void LockControllers(bool lock);
    // An edit Writer's undo cannot take back was made (a field mark made, or a mark's
    // parameters changed: see ForgetUndo): the undo records are dropped once the host's
    // edits end, at once when no lock holds them.
    void EditBeyondUndo();
    // The undo steps Writer holds for the document now.
    sal_Int32 UndoSteps() const;
    // Held round each edit this host makes: a change Writer reports meanwhile is its own.
    struct ChangeState {
        std::atomic<int> own{0};
        std::atomic<bool> outside{false};
        std::atomic<bool> watched{false};
        std::atomic<bool> selectionMoved{false};   // the person moved the selection
        std::atomic<bool> selectionWatched{false}; // the window has not gone away
        std::atomic<bool> edited{false};           // an own edit since the modified state was held
    };
    class OwnEdit {
    public:
        // What the host does besides changing the text: storing, selecting.
        enum class Kind { Text, Other };
        explicit OwnEdit(const WriterDoc &doc, Kind kind = Kind::Text) : m_state(doc.m_changes) {
            ++m_state->own;
            if (kind == Kind::Text)
                m_state->edited = true;
            doc.QuietMacroEvents();
        }
        ~OwnEdit() { --m_state->own; }
        OwnEdit(const OwnEdit &) = delete;
        OwnEdit &operator=(const OwnEdit &) = delete;

    private:
        std::shared_ptr<ChangeState> m_state;
    };

    // This host selected [start, end) of the main text: the selection is known until the
    // person moves it or an edit reaches it.
    void Selected(int start, int end);
    // Whether the known selection is [start, end) of the main text already.
    bool IsSelected(int start, int end);
    // The document's window's selection, asked of Writer once and kept while it is watched.
    Reference<css::view::XSelectionSupplier> SelectionSupplier();

    // Document
    std::u16string Name() const override;
    std::u16string FullName() const override;
    std::shared_ptr<Variables> GetVariables() override;
    std::shared_ptr<Fields> GetFields() override;
    std::shared_ptr<StoryRanges> GetStoryRanges() override;
    std::shared_ptr<Range> Content() override;
    std::shared_ptr<Range> GetRange(int start, int end) override;
    std::shared_ptr<Range> Selection() override;
    std::shared_ptr<Notes> Footnotes() override;
    std::shared_ptr<Notes> Endnotes() override;
    std::shared_ptr<Notes> Comments() override;
    std::shared_ptr<Bookmarks> GetBookmarks() override;
    std::shared_ptr<Range> AddTextFrame(const Range &anchor, const std::u16string &text) override;
    std::shared_ptr<Field> AddHyperlink(const Range &anchor, const std::u16string &address) override;
    Font StyleFont(const std::u16string &styleName) const override;
    std::u16string AttachedTemplate() const override { return m_template; }
    // A master document of Writer's (.odm) is a global document.
    bool IsMasterDocument() const override;
    void SetAttachedTemplate(const std::u16string &name) override { m_template = name; }
    double PageTextWidth() const override;
    std::vector<Source> Sources() const override { return m_sources; }
    void SetSources(std::vector<Source> sources) { m_sources = std::move(sources); }
    void AddSource(const std::u16string &tag, const std::string &xml) override;
    std::u16string BuiltinStyleName(int style) const override;
    void UpdateTablesOfFigures() override;
    void Save() override;
    void SaveAs(const std::string &path) override;
    void Close() override;
    bool Saved() const override;
    void Activate() override;

    // What Writer does not keep of a `.docx` (field data, document variables) is carried
    // over by the `.docx` backend: read from the file after opening, written into it after saving.
    void TakeFromDocx(const std::string &path);
    // Once per document: the first event Writer reports for a `.docx` it opened (its focus
    // may come before its load) takes what Writer did not read, so that nothing asks for the
    // document's variables before they are there.
    void TakeFromDocxOnce(const std::string &path) {
        if (m_tookFromDocx)
            return;
        m_tookFromDocx = true;
        TakeFromDocx(path);
    }
    void PutIntoDocx(const std::string &path);
    // The word processor's own citations and bibliography, which Writer reads from a `.docx`
    // as bibliography marks and a bibliography index, put back as the fields they were
    // (CITATION and BIBLIOGRAPHY, code and result); the modified state stays. The number put back.
    int ConvertCitationMarks();
    // The document as it stands, unsaved edits included, written to `path` as a `.docx`;
    // its own location and modified state stay as they were.
    void StoreCopyAsDocx(const std::string &path);

private:
    // Once, before the first edit of a Word-format document: Writer tries to make the
    // document's macro event processor at every change it broadcasts, and fails (throwing)
    // while the document's Basic has no VBA globals. Its VBA compatibility turned on and back
    // off makes them, so the processor is made once; the mode the document holds is kept.
    void QuietMacroEvents() const;
    void Read(StoryView &view);
    bool Reread(StoryView &view, int start, int end);
    void Watch();
    void WatchSelection();
    bool BuildField(StoryView &view, int pos, const Reference<css::text::XTextContent> &content,
                    const Reference<css::text::XFormField> &mark, const std::u16string &shownCode);
    void Reanchor(StoryView &view, int start, int end, const Reference<css::text::XTextRange> &after);
    void UnwatchSelection();
    bool SelectionKnown();
    class ModifyWatch;
    class SelectionWatch;
    class ControllerLock;
    class ModifiedHold;
    void HoldModified(bool hold);
    void ForgetUndo();
    void StoreWith(const std::function<void(const Reference<css::frame::XStorable> &)> &store,
                   const std::string &failure);
    std::shared_ptr<ChangeState> m_changes = std::make_shared<ChangeState>();
    Reference<css::uno::XInterface> m_watch; // the ModifyWatch registered with the model
    std::unique_ptr<ControllerLock> m_lock;
    std::unique_ptr<ModifiedHold> m_modifiedHold;
    std::map<std::pair<int, int>, StoryView> m_views;
    std::optional<std::map<int, std::vector<Reference<css::text::XText>>>> m_headers;
    std::map<std::pair<int, int>, std::vector<std::weak_ptr<LivePos>>> m_live;
    std::shared_ptr<WriterConnection> m_conn;
    WriterApp *m_app;
    Reference<css::text::XTextDocument> m_model;
    Reference<css::uno::XInterface> m_key;
    bool m_closed = false;
    bool m_tookFromDocx = false;
    mutable bool m_macroEventsQuiet = false;
    bool m_beyondUndo = false; // an edit beyond undo made while the controllers were locked
    sal_Int32 m_undoAtLock = 0; // undo steps Writer held when the controllers were locked
    std::u16string m_template = u"Normal.dotm";
    std::vector<Source> m_sources;
    // After the connection, so the window's proxy goes before the bridge does.
    Reference<css::uno::XInterface> m_selectionWatch;
    Reference<css::view::XSelectionSupplier> m_selectionController;
    KeptCursor m_kept;
    std::shared_ptr<LivePos> m_selection; // the known selection of the main text, or none
};

// A Writer range of the host, for the other parts of the host.
std::shared_ptr<Range> MakeWriterRange(std::shared_ptr<WriterDoc> doc, int type, int index, int start, int end);
std::shared_ptr<Fields> MakeWriterFields(std::shared_ptr<WriterDoc> doc, int type, int index, int start, int end);
std::shared_ptr<Field> MakeWriterField(std::shared_ptr<WriterDoc> doc, int type, int index,
                                       const Reference<css::text::XFormField> &mark);
// The range's document, story and live positions when it is a range of this host.
struct WriterRangeInfo {
    WriterDoc *doc;
    int type, index, start, end;
};
std::optional<WriterRangeInfo> InfoOf(const Range &range);
// The type number of a field code (its first word).
int FieldTypeOf(const std::u16string &code);
// The font of Writer character properties.
Font FontOf(const Reference<css::uno::XInterface> &props);

// Throws WordError(kErrNoMember) for what the Writer host does not provide.
[[noreturn]] void NotOnWriter(const char *what);

} // namespace wordproc::writer
