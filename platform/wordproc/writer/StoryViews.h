// The Writer host's reading of a document's stories: each story's paragraphs read into
// cells and kept current from the edits the host makes, the live positions of the ranges
// handed out, and the points and cursors of Writer the positions stand for. It knows the
// document by its model and connection only.
#pragma once

#include "StoryView.h"
#include "WriterConnection.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XMultiPropertyStates.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace wordproc::writer {

class StoryViews {
public:
    StoryViews(Reference<css::text::XTextDocument> model, std::shared_ptr<WriterConnection> conn)
        : m_conn(std::move(conn)), m_model(std::move(model)) {}
    StoryViews(const StoryViews &) = delete;
    StoryViews &operator=(const StoryViews &) = delete;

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
    // Forgets the stories read, keeping the cursor kept for formatting.
    void ForgetViews() { m_views.clear(); }
    // The header or footer texts of a story type (6 to 11), one per page style in use that
    // shows one, in the page styles' order; asked of Writer once until the next Invalidate.
    const std::vector<Reference<css::text::XText>> &HeaderTexts(int type);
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

    // The document was closed: nothing is read of it any more.
    void Close() {
        m_closed = true;
        m_kept = {};
        m_views.clear();
    }
    // The selection of the main text this host made, followed through edits until one
    // reaches it; null when none is known.
    const LivePos *KnownSelection() const { return m_selection.get(); }
    void KeepSelection(int start, int end) { m_selection = Track(wdMainTextStory, 0, start, end); }
    void ForgetSelection() { m_selection.reset(); }

private:
    void Read(StoryView &view);
    bool Reread(StoryView &view, int start, int end);
    bool BuildField(StoryView &view, int pos, const Reference<css::text::XTextContent> &content,
                    const Reference<css::text::XFormField> &mark, const std::u16string &shownCode);
    void Reanchor(StoryView &view, int start, int end, const Reference<css::text::XTextRange> &after);

    std::shared_ptr<WriterConnection> m_conn;
    Reference<css::text::XTextDocument> m_model;
    bool m_closed = false;
    std::map<std::pair<int, int>, StoryView> m_views;
    std::optional<std::map<int, std::vector<Reference<css::text::XText>>>> m_headers;
    std::map<std::pair<int, int>, std::vector<std::weak_ptr<LivePos>>> m_live;
    KeptCursor m_kept;
    std::shared_ptr<LivePos> m_selection; // the known selection of the main text, or none
};

} // namespace wordproc::writer
