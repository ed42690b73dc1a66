// The Writer host's document: its UNO model, the watches on it, saving, and the parts it
// hands out; its stories as read are kept by StoryViews.
#pragma once

#include "StoryViews.h"
#include "WordModel.h"
#include "WriterConnection.h"
#include "WriterDocHost.h"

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

class WriterDoc;
// A text content showing a file as an object (anchored as a character), linked to it or
// holding a copy; throws kErrFile when Writer cannot show that file.
Reference<css::text::XTextContent> MakeFileObject(WriterDoc &doc, const std::string &fileUrl, bool linked);
// The file a linked object of the text links to (UTF-8 path); empty for anything else.
std::string LinkedObjectPath(const Reference<css::beans::XPropertySet> &content);

class WriterDoc : public Document, public std::enable_shared_from_this<WriterDoc> {
public:
    WriterDoc(std::shared_ptr<WriterConnection> conn, DocumentHost *host,
              Reference<css::text::XTextDocument> model);
    ~WriterDoc() override;

    // The stories as read and followed through edits (see StoryViews).
    const StoryView &Story(int type, int index = 0) { return m_stories->Story(type, index); }
    bool HasStory(int type, int index = 0) { return m_stories->HasStory(type, index); }
    void Invalidate() { m_stories->Invalidate(); }
    const std::vector<Reference<css::text::XText>> &HeaderTexts(int type) {
        return m_stories->HeaderTexts(type);
    }
    // Reads the document again only when it was changed other than through this host
    // (the person typed in the window) since it was last read.
    void InvalidateIfChangedOutside();
    void Forget(int type) { m_stories->Forget(type); }
    int Changed(int type, int index, int start, int end, int expect = -1) {
        return m_stories->Changed(type, index, start, end, expect);
    }
    bool CanFollow(int type, int index, int start, int end, const std::u16string &text) const {
        return m_stories->CanFollow(type, index, start, end, text);
    }
    void Followed(int type, int index, int start, int end, const std::u16string &text,
                  const Reference<css::text::XTextCursor> &cursor) {
        m_stories->Followed(type, index, start, end, text, cursor);
    }
    using KeptCursor = StoryViews::KeptCursor;
    KeptCursor &FormatCursor(int type, int index, int start, int end) {
        return m_stories->FormatCursor(type, index, start, end);
    }
    Reference<css::text::XTextCursor> TakeCursor(int type, int index, int start, int end) {
        return m_stories->TakeCursor(type, index, start, end);
    }
    bool FieldAdded(int type, int index, int pos, const Reference<css::text::XTextContent> &mark,
                    const Reference<css::text::XFormField> &field, const std::u16string &shownCode) {
        return m_stories->FieldAdded(type, index, pos, mark, field, shownCode);
    }
    void FormatChanged(int type, int index, int start, int end) {
        m_stories->FormatChanged(type, index, start, end);
    }
    void ProofingChanged(int type, int index, int start, int end, bool off) {
        m_stories->ProofingChanged(type, index, start, end, off);
    }
    const StoryView &Formats(int type, int index, int start, int end) {
        return m_stories->Formats(type, index, start, end);
    }
    Font PortionFont(const StoryView &view, int portion) { return m_stories->PortionFont(view, portion); }
    int CodeChanged(int type, int index, int field, const std::u16string &shownCode) {
        return m_stories->CodeChanged(type, index, field, shownCode);
    }
    Reference<css::text::XTextRange> Point(int type, int index, int pos) {
        return m_stories->Point(type, index, pos);
    }
    Reference<css::text::XTextCursor> Cursor(int type, int index, int start, int end) {
        return m_stories->Cursor(type, index, start, end);
    }
    Reference<css::text::XTextCursor> ParagraphsCursor(int type, int index, int start, int end) {
        return m_stories->ParagraphsCursor(type, index, start, end);
    }
    int PositionOf(int type, int index, const Reference<css::text::XTextRange> &point) {
        return m_stories->PositionOf(type, index, point);
    }
    void Shift(int type, int index, int start, int end, int length) {
        m_stories->Shift(type, index, start, end, length);
    }
    std::shared_ptr<LivePos> Track(int type, int index, int start, int end) {
        return m_stories->Track(type, index, start, end);
    }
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
    void Watch();
    void WatchSelection();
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
    std::shared_ptr<WriterConnection> m_conn;
    DocumentHost *m_host;
    Reference<css::text::XTextDocument> m_model;
    Reference<css::uno::XInterface> m_key;
    bool m_closed = false;
    bool m_tookFromDocx = false;
    mutable bool m_macroEventsQuiet = false;
    bool m_beyondUndo = false;  // an edit beyond undo made while the controllers were locked
    sal_Int32 m_undoAtLock = 0; // undo steps Writer held when the controllers were locked
    std::u16string m_template = u"Normal.dotm";
    std::vector<Source> m_sources;
    // After the connection, so the window's proxy goes before the bridge does.
    Reference<css::uno::XInterface> m_selectionWatch;
    Reference<css::view::XSelectionSupplier> m_selectionController;
    std::unique_ptr<StoryViews> m_stories;
};

// A Writer range of the host, for the other parts of the host.
std::shared_ptr<Range> MakeWriterRange(std::shared_ptr<WriterDoc> doc, int type, int index, int start,
                                       int end);
std::shared_ptr<Fields> MakeWriterFields(std::shared_ptr<WriterDoc> doc, int type, int index, int start,
                                         int end);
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

// Throws WordError(kErrNoMember) for what the Writer host does not provide.
[[noreturn]] void NotOnWriter(const char *what);

} // namespace wordproc::writer
