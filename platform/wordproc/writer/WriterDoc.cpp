#include "WriterDoc.h"

#include "Uno.h"
#include "WriterCitationMarks.h"
#include "WriterParts.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XActionLockable.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/script/vba/XVBACompatibility.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XDocumentIndex.hpp>
#include <com/sun/star/text/XDocumentIndexesSupplier.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XModifiable2.hpp>
#include <com/sun/star/util/XModifyBroadcaster.hpp>
#include <com/sun/star/util/XModifyListener.hpp>
#include <com/sun/star/view/XSelectionChangeListener.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/implbase1.hxx>
#include <osl/file.hxx>

#include <algorithm>
#include <filesystem>

namespace wordproc::writer {

namespace text = css::text;
namespace container = css::container;
using css::uno::Any;
using css::uno::Sequence;

namespace text = css::text;
namespace container = css::container;
using css::uno::Any;
using css::uno::Sequence;

[[noreturn]] void NotOnWriter(const char *what) {
    throw WordError(kErrNoMember, std::string(what) + " is not available on the Writer host");
}

// Tells the document's state when Writer reports a change this host did not make.
class WriterDoc::ModifyWatch : public cppu::WeakImplHelper1<css::util::XModifyListener> {
public:
    explicit ModifyWatch(std::shared_ptr<ChangeState> state) : m_state(std::move(state)) {}
    void SAL_CALL modified(const css::lang::EventObject &) override {
        if (m_state->own.load() == 0)
            m_state->outside = true;
    }
    void SAL_CALL disposing(const css::lang::EventObject &) override { m_state->watched = false; }

private:
    std::shared_ptr<ChangeState> m_state;
};

// Whether the host keeps the selection it made (see WatchSelection).
constexpr bool kKeepSelection = true;

// Tells the document's state when the selection moves other than by this host.
class WriterDoc::SelectionWatch : public cppu::WeakImplHelper1<css::view::XSelectionChangeListener> {
public:
    explicit SelectionWatch(std::shared_ptr<ChangeState> state) : m_state(std::move(state)) {}
    void SAL_CALL selectionChanged(const css::lang::EventObject &) override {
        if (m_state->own.load() == 0)
            m_state->selectionMoved = true;
    }
    void SAL_CALL disposing(const css::lang::EventObject &) override {
        m_state->selectionWatched = false;
        m_state->selectionMoved = true;
    }

private:
    std::shared_ptr<ChangeState> m_state;
};

// Writer's controllers locked and its layout held back, undone when the lock goes.
class WriterDoc::ControllerLock {
public:
    explicit ControllerLock(const Reference<text::XTextDocument> &model)
        : m_model(model, UNO_QUERY), m_actions(model, UNO_QUERY) {
        if (m_model.is())
            m_model->lockControllers();
        if (m_actions.is())
            m_actions->addActionLock();
    }
    ~ControllerLock() {
        try {
            if (m_actions.is())
                m_actions->removeActionLock();
            if (m_model.is())
                m_model->unlockControllers();
        } catch (const css::uno::Exception &) {
            // the document or the office went away meanwhile
        }
    }
    ControllerLock(const ControllerLock &) = delete;
    ControllerLock &operator=(const ControllerLock &) = delete;

private:
    Reference<css::frame::XModel> m_model;
    Reference<css::document::XActionLockable> m_actions;
};

// Writer not told of each edit's change to the document's modified state while it lives (each
// is broadcast to the document's listeners and macro events); the document is marked modified
// once at its end when the host edited meanwhile. Only in the office's own process: there no
// person's edit comes between the host's, which the modify watch would then miss.
class WriterDoc::ModifiedHold {
    struct OwnChange {
        ChangeState &state;
        explicit OwnChange(ChangeState &s) : state(s) { ++state.own; }
        ~OwnChange() { --state.own; }
    };

public:
    ModifiedHold(const Reference<text::XTextDocument> &model, std::shared_ptr<ChangeState> state)
        : m_modifiable(model, UNO_QUERY), m_state(std::move(state)) {
        if (!m_modifiable.is() || !m_modifiable->isSetModifiedEnabled()) {
            m_modifiable.clear();
            return;
        }
        m_state->edited = false;
        m_modifiable->disableSetModified();
    }
    ~ModifiedHold() {
        if (!m_modifiable.is())
            return;
        try {
            m_modifiable->enableSetModified();
            if (m_state->edited) {
                OwnChange own(*m_state); // the change reported now is the host's own
                m_modifiable->setModified(true);
            }
        } catch (const css::uno::Exception &) {
            // the document or the office went away meanwhile
        }
    }
    ModifiedHold(const ModifiedHold &) = delete;
    ModifiedHold &operator=(const ModifiedHold &) = delete;

private:
    Reference<css::util::XModifiable2> m_modifiable;
    std::shared_ptr<ChangeState> m_state;
};

WriterDoc::WriterDoc(std::shared_ptr<WriterConnection> conn, DocumentHost *host,
                     Reference<text::XTextDocument> model)
    : m_conn(std::move(conn)), m_host(host), m_model(std::move(model)), m_key(m_model, UNO_QUERY),
      m_stories(std::make_unique<StoryViews>(m_model, m_conn)) {
    Watch();
}

WriterDoc::~WriterDoc() {
    m_modifiedHold.reset();
    m_lock.reset();
    // The selection watch is taken off when the document closes; here the window may be gone
    // already, and a listener left behind only marks a state no one reads any more.
    try {
        Reference<css::util::XModifyBroadcaster> broadcaster(m_model, UNO_QUERY);
        Reference<css::util::XModifyListener> watch(m_watch, UNO_QUERY);
        if (broadcaster.is() && watch.is() && m_changes->watched)
            broadcaster->removeModifyListener(watch);
    } catch (const css::uno::Exception &) {
        // the document is gone
    }
}

void WriterDoc::QuietMacroEvents() const {
    if (m_macroEventsQuiet || m_closed)
        return;
    m_macroEventsQuiet = true;
    try {
        // Only the formats that cannot carry macros: a .docx (Writer's two filters of it).
        // A .doc or .docm may hold macros, and its macro mode is left alone.
        bool word = false;
        Reference<css::frame::XModel> model(m_model, UNO_QUERY);
        if (!model.is())
            return;
        for (const css::beans::PropertyValue &arg : model->getArgs())
            if (arg.Name == "FilterName") {
                rtl::OUString filter;
                arg.Value >>= filter;
                word = filter == "MS Word 2007 XML" || filter == "Office Open XML Text";
            }
        if (!word)
            return;
        Reference<css::beans::XPropertySet> props(m_model, UNO_QUERY);
        Reference<css::script::vba::XVBACompatibility> basic(
            props.is() ? props->getPropertyValue("BasicLibraries") : Any(), UNO_QUERY);
        if (!basic.is() || basic->getVBACompatibilityMode())
            return; // a document with VBA has its processor already
        basic->setVBACompatibilityMode(true);
        basic->setVBACompatibilityMode(false);
    } catch (const css::uno::Exception &) {
        // Writer keeps looking: slower edits, nothing else
    }
}

void WriterDoc::Watch() {
    try {
        Reference<css::util::XModifyBroadcaster> broadcaster(m_model, UNO_QUERY);
        if (!broadcaster.is())
            return;
        Reference<css::util::XModifyListener> watch(new ModifyWatch(m_changes));
        broadcaster->addModifyListener(watch);
        m_watch = watch;
        m_changes->watched = true;
    } catch (const css::uno::Exception &) {
        m_changes->watched = false; // unwatched: every ask for the active document reads again
    }
}

void WriterDoc::InvalidateIfChangedOutside() {
    if (!m_changes->watched || m_changes->outside.exchange(false)) {
        Invalidate();
        m_stories->ForgetSelection();
    }
}

void WriterDoc::WatchSelection() {
    // The office may call the listener until the bridge ends; the connection ends the bridge
    // before the process goes (see ~WriterConnection), so no call reaches a process at exit.
    // Without kKeepSelection the selection is asked of Writer each time.
    if (m_selectionWatch.is() || !kKeepSelection)
        return;
    // Watched once, on the window the document has then; without a watch nothing is kept.
    Reference<css::frame::XModel> model(m_model, UNO_QUERY_THROW);
    Reference<css::view::XSelectionSupplier> supplier(model->getCurrentController(), UNO_QUERY);
    if (!supplier.is())
        return;
    Reference<css::view::XSelectionChangeListener> watch(new SelectionWatch(m_changes));
    m_changes->selectionWatched = true;
    supplier->addSelectionChangeListener(watch);
    m_selectionWatch = watch;
    m_selectionController = supplier;
}

void WriterDoc::UnwatchSelection() {
    try {
        Reference<css::view::XSelectionChangeListener> watch(m_selectionWatch, UNO_QUERY);
        if (m_selectionController.is() && watch.is() && m_changes->selectionWatched.exchange(false))
            m_selectionController->removeSelectionChangeListener(watch);
    } catch (const css::uno::Exception &) {
        // the window is gone
    }
    m_selectionController.clear();
    m_stories->ForgetSelection();
}

bool WriterDoc::SelectionKnown() {
    if (m_changes->selectionMoved.exchange(false) || !m_changes->selectionWatched ||
        (m_changes->watched && m_changes->outside.load()))
        m_stories->ForgetSelection();
    return m_stories->KnownSelection() != nullptr;
}

void WriterDoc::Selected(int start, int end) {
    m_changes->selectionMoved = false;
    try {
        WatchSelection();
    } catch (const css::uno::Exception &) {
    }
    if (m_selectionWatch.is())
        m_stories->KeepSelection(start, end);
}

Reference<css::view::XSelectionSupplier> WriterDoc::SelectionSupplier() {
    if (m_selectionController.is() && m_changes->selectionWatched)
        return m_selectionController;
    Reference<css::frame::XModel> model(m_model, UNO_QUERY_THROW);
    return Reference<css::view::XSelectionSupplier>(model->getCurrentController(), UNO_QUERY);
}

bool WriterDoc::IsSelected(int start, int end) {
    if (!SelectionKnown())
        return false;
    const LivePos *known = m_stories->KnownSelection();
    return known->start == start && known->end == end;
}

void WriterDoc::LockControllers(bool lock) {
    if (!lock) {
        HoldModified(false);
        // Edits made while the views were held are dropped from undo too: undoing a
        // paragraph's attributes set under the hold has been seen to end the office.
        if (m_lock && (m_beyondUndo || UndoSteps() > m_undoAtLock)) {
            m_beyondUndo = false;
            ForgetUndo();
        }
        m_lock.reset();
        return;
    }
    if (m_lock || m_closed)
        return;
    m_beyondUndo = false;
    m_undoAtLock = UndoSteps();
    try {
        m_lock = std::make_unique<ControllerLock>(m_model);
    } catch (const css::uno::Exception &) {
        // a document that cannot be locked is edited unlocked
    }
    HoldModified(true);
}

sal_Int32 WriterDoc::UndoSteps() const {
    try {
        Reference<css::document::XUndoManagerSupplier> supplier(m_model, UNO_QUERY);
        if (Reference<css::document::XUndoManager> undo =
                supplier.is() ? supplier->getUndoManager() : nullptr;
            undo.is())
            return undo->getAllUndoActionTitles().getLength();
    } catch (const css::uno::Exception &) {
        // the document went away: nothing to compare
    }
    return 0;
}

void WriterDoc::EditBeyondUndo() {
    if (m_lock)
        m_beyondUndo = true;
    else
        ForgetUndo();
}

// Writer's undo cannot take back a field mark made at a point: undoing it takes away the
// mark's three characters and three of the text after it, and the records before it then
// land off by as many, corrupt the text and end the office (undone as one step, too). A mark
// made around text puts that text into its code, and deleting that text from the code ends
// the office at once, so no other form of the edit is safe. A mark's parameters (its code, its
// data) are not recorded at all: undoing would leave a citation's old text under its new code.
// Undo is left with nothing to take back instead: the document stays as edited, and no Undo
// loses the person's work to a crash.
void WriterDoc::ForgetUndo() {
    try {
        Reference<css::document::XUndoManagerSupplier> supplier(m_model, UNO_QUERY);
        if (Reference<css::document::XUndoManager> undo =
                supplier.is() ? supplier->getUndoManager() : nullptr;
            undo.is())
            undo->clear();
    } catch (const css::uno::Exception &) {
        // an undo context still open (the person's own), or the document went away
    }
}

void WriterDoc::HoldModified(bool hold) {
    if (!hold) {
        m_modifiedHold.reset();
        return;
    }
    if (m_modifiedHold || m_closed || !m_lock || !m_conn->InProcess())
        return;
    try {
        m_modifiedHold = std::make_unique<ModifiedHold>(m_model, m_changes);
    } catch (const css::uno::Exception &) {
        // the modified state is left to Writer
    }
}

bool WriterDoc::IsMasterDocument() const {
    return Guarded("Document.IsMasterDocument", [&] {
        Reference<css::lang::XServiceInfo> info(m_model, UNO_QUERY);
        return info.is() && info->supportsService("com.sun.star.text.GlobalDocument");
    });
}

Reference<css::uno::XInterface> WriterDoc::CreateInDocument(const char *service) const {
    return Guarded("WriterDoc::CreateInDocument", [&] {
        Reference<css::lang::XMultiServiceFactory> factory(m_model, UNO_QUERY_THROW);
        return factory->createInstance(rtl::OUString::createFromAscii(service));
    });
}

bool WriterDoc::Alive() const {
    if (m_closed)
        return false;
    try {
        Reference<css::frame::XModel> model(m_model, UNO_QUERY);
        return model.is() && (model->getURL(), true);
    } catch (const css::uno::Exception &e) {
        if (OfficeGone(e))
            m_conn->Lost();
        return false;
    }
}

// --- Document -----------------------------------------------------------------------------

std::u16string WriterDoc::Name() const {
    const std::u16string full = FullName();
    const size_t slash = full.rfind(u'/');
    if (!full.empty())
        return slash == std::u16string::npos ? full : full.substr(slash + 1);
    return FromOU(Prop<rtl::OUString>(m_model, "Title", rtl::OUString::createFromAscii("Untitled")));
}

std::u16string WriterDoc::FullName() const {
    return Guarded("WriterDoc::FullName", [&] {
        Reference<css::frame::XModel> model(m_model, UNO_QUERY_THROW);
        const rtl::OUString url = model->getURL();
        if (url.isEmpty())
            return std::u16string();
        rtl::OUString path;
        osl::FileBase::getSystemPathFromFileURL(url, path);
        return FromOU(path);
    });
}

std::shared_ptr<Fields> WriterDoc::GetFields() {
    return MakeWriterFields(shared_from_this(), wdMainTextStory, 0, 0, 1 << 30);
}

std::shared_ptr<Range> WriterDoc::Content() {
    const int n = static_cast<int>(Story(wdMainTextStory).cells.size());
    return MakeRange(wdMainTextStory, 0, 0, n);
}

std::shared_ptr<Range> WriterDoc::GetRange(int start, int end) {
    const int n = static_cast<int>(Story(wdMainTextStory).cells.size());
    if (start < 0 || end < start || end > n)
        throw WordError(kErrInvalidArg, "range outside the main text");
    return MakeRange(wdMainTextStory, 0, start, end);
}

std::shared_ptr<Range> WriterDoc::Selection() {
    if (SelectionKnown()) {
        const LivePos *known = m_stories->KnownSelection();
        return MakeRange(wdMainTextStory, 0, known->start, known->end);
    }
    return Guarded("WriterDoc::Selection", [&] {
        Reference<css::frame::XModel> model(m_model, UNO_QUERY_THROW);
        Reference<css::view::XSelectionSupplier> sel(model->getCurrentController(), UNO_QUERY);
        Reference<container::XIndexAccess> ranges(sel.is() ? sel->getSelection() : Any(), UNO_QUERY);
        Reference<text::XTextRange> r;
        if (ranges.is() && ranges->getCount() > 0)
            ranges->getByIndex(0) >>= r;
        if (!r.is())
            return MakeRange(wdMainTextStory, 0, 0, 0);
        const int start = PositionOf(wdMainTextStory, 0, r->getStart());
        const int end = std::max(start, PositionOf(wdMainTextStory, 0, r->getEnd()));
        Selected(start, end);
        return MakeRange(wdMainTextStory, 0, start, end);
    });
}

std::shared_ptr<Range> WriterDoc::AddTextFrame(const Range &anchor, const std::u16string &content) {
    return Guarded("WriterDoc::AddTextFrame", [&] {
        auto info = InfoOf(anchor);
        if (!info || info->doc != this)
            throw WordError(kErrInvalidArg, "the anchor is not a range of this document");
        Reference<text::XTextContent> frame(CreateInDocument("com.sun.star.text.TextFrame"), UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet>(frame, UNO_QUERY_THROW)
            ->setPropertyValue("AnchorType", Any(text::TextContentAnchorType_AS_CHARACTER));
        OwnEdit own(*this);
        auto at = Cursor(info->type, info->index, info->start, info->start);
        at->getText()->insertTextContent(at.get(), frame, false);
        Reference<text::XText>(frame, UNO_QUERY_THROW)->setString(ToOU(content));
        Shift(info->type, info->index, info->start, info->start, 1);
        Reference<container::XIndexAccess> frames(
            Reference<text::XTextFramesSupplier>(m_model, UNO_QUERY_THROW)->getTextFrames(), UNO_QUERY_THROW);
        Reference<container::XNamed> named(frame, UNO_QUERY_THROW);
        int index = 0;
        for (sal_Int32 i = 0; i < frames->getCount(); ++i)
            if (Reference<container::XNamed>(frames->getByIndex(i), UNO_QUERY)->getName() == named->getName())
                index = i;
        m_stories->ForgetViews();
        const int n = static_cast<int>(Story(wdTextFrameStory, index).cells.size());
        return MakeRange(wdTextFrameStory, index, 0, n);
    });
}

std::shared_ptr<Field> WriterDoc::AddHyperlink(const Range &anchor, const std::u16string &address) {
    // A HYPERLINK field round the range's text, as the `.docx` backend makes it.
    auto info = InfoOf(anchor);
    if (!info || info->doc != this)
        throw WordError(kErrInvalidArg, "the anchor is not a range of this document");
    const std::u16string shown = Story(info->type, info->index).Text(info->start, info->end);
    auto at = MakeRange(info->type, info->index, info->start, info->end);
    auto field = MakeWriterFields(shared_from_this(), info->type, info->index, 0, 1 << 30)
                     ->Add(*at, wdFieldHyperlink, u"HYPERLINK \"" + address + u"\"");
    field->Result()->SetText(shown);
    return field;
}

Font WriterDoc::StyleFont(const std::u16string &styleName) const {
    return Guarded("WriterDoc::StyleFont", [&] {
        Reference<css::style::XStyleFamiliesSupplier> fam(m_model, UNO_QUERY_THROW);
        Reference<container::XNameAccess> paras(fam->getStyleFamilies()->getByName("ParagraphStyles"),
                                                UNO_QUERY_THROW);
        const std::u16string name = styleName == u"Normal" ? u"Standard" : styleName;
        if (!paras->hasByName(ToOU(name)))
            throw WordError(kErrNoMember, "no such style");
        Reference<css::uno::XInterface> style(paras->getByName(ToOU(name)), UNO_QUERY);
        // A style's font is its own face and size, not "the style's" as a run's would be.
        Font font = FontOf(style);
        const rtl::OUString face = Prop<rtl::OUString>(style, "CharFontName", rtl::OUString());
        font.Name = FromOU(face);
        font.Size = Prop<float>(style, "CharHeight", 0.0f);
        return font;
    });
}

double WriterDoc::PageTextWidth() const {
    return Guarded("WriterDoc::PageTextWidth", [&] {
        Reference<css::style::XStyleFamiliesSupplier> fam(m_model, UNO_QUERY_THROW);
        Reference<container::XNameAccess> pages(fam->getStyleFamilies()->getByName("PageStyles"),
                                                UNO_QUERY_THROW);
        Reference<css::uno::XInterface> page(pages->getByName("Standard"), UNO_QUERY);
        const double hundredths = Prop<sal_Int32>(page, "Width") - Prop<sal_Int32>(page, "LeftMargin") -
                                  Prop<sal_Int32>(page, "RightMargin");
        return hundredths / 2540.0 * 72.0;
    });
}

void WriterDoc::AddSource(const std::u16string &tag, const std::string &xml) {
    for (auto &s : m_sources)
        if (s.Tag == tag) {
            s.XML = xml;
            return;
        }
    m_sources.push_back({tag, xml});
}

std::u16string WriterDoc::BuiltinStyleName(int style) const {
    switch (style) {
    case wdStyleNormal:
        return u"Normal";
    case wdStyleCaption:
        return u"Caption";
    default:
        throw WordError(kErrInvalidArg, "unknown built-in style");
    }
}

void WriterDoc::UpdateTablesOfFigures() {
    return Guarded("WriterDoc::UpdateTablesOfFigures", [&] {
        Reference<text::XDocumentIndexesSupplier> sup(m_model, UNO_QUERY_THROW);
        auto indexes = sup->getDocumentIndexes();
        for (sal_Int32 i = 0; i < indexes->getCount(); ++i) {
            Reference<text::XDocumentIndex> index(indexes->getByIndex(i), UNO_QUERY);
            if (index.is())
                index->update();
        }
        Invalidate();
    });
}

void WriterDoc::StoreWith(const std::function<void(const Reference<css::frame::XStorable> &)> &store,
                          const std::string &failure) {
    // Storing sets the modified state: Writer is told of it, and of the edits before, first.
    HoldModified(false);
    struct HoldAgain {
        WriterDoc &doc;
        ~HoldAgain() { doc.HoldModified(true); }
    } again{*this};
    try {
        OwnEdit own(*this, OwnEdit::Kind::Other); // storing changes the modified state, not the text
        store(Reference<css::frame::XStorable>(m_model, UNO_QUERY_THROW));
    } catch (const css::uno::Exception &e) {
        throw CallError(e, kErrFile, failure);
    }
}

void WriterDoc::Save() {
    m_host->Fire([&](DocumentEvents &e) { e.DocumentBeforeSave(*this); });
    StoreWith([&](const Reference<css::frame::XStorable> &storable) { storable->store(); },
              "Writer could not save the document");
    const std::string path = Utf8(ToOU(FullName()));
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".docx") == 0)
        PutIntoDocx(path);
}

namespace {

// The file URL Writer stores to: a relative path is the caller's (this process's working
// folder), never the office's.
rtl::OUString StoreUrlOf(const std::string &path) {
    rtl::OUString url;
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec || osl::FileBase::getFileURLFromSystemPath(ToOU(full.string()), url) != osl::FileBase::E_None)
        throw WordError(kErrFile, "not a path Writer can write to: " + path);
    return url;
}

} // namespace

void WriterDoc::SaveAs(const std::string &path) {
    m_host->Fire([&](DocumentEvents &e) { e.DocumentBeforeSave(*this); });
    const rtl::OUString url = StoreUrlOf(path);
    const bool odt = path.size() > 4 && path.compare(path.size() - 4, 4, ".odt") == 0;
    Sequence<css::beans::PropertyValue> args(1);
    args.getArray()[0].Name = "FilterName";
    args.getArray()[0].Value <<= rtl::OUString::createFromAscii(odt ? "writer8" : "MS Word 2007 XML");
    StoreWith([&](const Reference<css::frame::XStorable> &storable) { storable->storeAsURL(url, args); },
              "Writer could not write " + path);
    if (!odt)
        PutIntoDocx(path);
}

void WriterDoc::StoreCopyAsDocx(const std::string &path) {
    const rtl::OUString url = StoreUrlOf(path);
    Sequence<css::beans::PropertyValue> args(1);
    args.getArray()[0].Name = "FilterName";
    args.getArray()[0].Value <<= rtl::OUString::createFromAscii("MS Word 2007 XML");
    try {
        OwnEdit own(*this, OwnEdit::Kind::Other); // storing changes the modified state, not the text
        Reference<css::frame::XStorable>(m_model, UNO_QUERY_THROW)->storeToURL(url, args);
    } catch (const css::uno::Exception &e) {
        throw CallError(e, kErrFile, "Writer could not write " + path);
    }
    PutIntoDocx(path);
}

namespace {

constexpr int kCarriedStories[] = {wdMainTextStory,        wdFootnotesStory,       wdEndnotesStory,
                                   wdEvenPagesHeaderStory, wdPrimaryHeaderStory,   wdEvenPagesFooterStory,
                                   wdPrimaryFooterStory,   wdFirstPageHeaderStory, wdFirstPageFooterStory};

// The fields of every story of a type in order, none when the document has no such story.
std::vector<std::shared_ptr<Field>> FieldsOf(Document &doc, int type) {
    std::vector<std::shared_ptr<Field>> out;
    std::shared_ptr<Range> story;
    try {
        story = doc.GetStoryRanges()->Item(type);
    } catch (const WordError &) {
        return out;
    }
    for (; story; story = story->NextStoryRange()) {
        auto fields = story->GetFields();
        for (int i = 1; i <= fields->Count(); ++i)
            out.push_back(fields->Item(i));
    }
    return out;
}

} // namespace

void WriterDoc::TakeFromDocx(const std::string &path) {
    try {
        auto app = CreateFileApplication();
        auto file = app->GetDocuments()->Open(path);
        // First, so that the fields of both readings match one for one.
        try {
            ConvertCitationMarks();
        } catch (const WordError &) {
            // what Writer would not let be put back stays as Writer read it
        }
        if (m_sources.empty())
            m_sources = file->Sources(); // Writer keeps no sources part of its own
        for (int type : kCarriedStories) {
            const auto from = FieldsOf(*file, type);
            const auto to = FieldsOf(*this, type);
            if (from.size() != to.size())
                continue; // the two readings differ: nothing is matched on a guess
            for (size_t i = 0; i < from.size(); ++i)
                if (const std::string data = from[i]->Data(); !data.empty())
                    to[i]->SetData(data);
        }
        auto mine = GetVariables();
        auto theirs = file->GetVariables();
        for (int i = 1; i <= theirs->Count(); ++i) {
            auto v = theirs->Item(i);
            try {
                mine->Item(v->Name());
            } catch (const WordError &) {
                mine->Add(v->Name(), v->Value());
            }
        }
    } catch (const WordError &) {
        // A file the `.docx` backend cannot read keeps what Writer read of it.
    }
}

void WriterDoc::PutIntoDocx(const std::string &path) {
    // Written next to the file and moved over it, so a failure leaves Writer's file whole.
    const std::string temp = path + ".vl-tmp.docx";
    try {
        auto app = CreateFileApplication();
        auto file = app->GetDocuments()->Open(path);
        bool changed = false;
        for (int type : kCarriedStories) {
            const auto from = FieldsOf(*this, type);
            const auto to = FieldsOf(*file, type);
            // Writer writes each code without its outer blanks; readers of the file (this
            // add-in among them) expect the blank after the field begin and before its end.
            for (size_t i = 0; i < to.size(); ++i) {
                auto code = to[i]->Code();
                const std::u16string text = code->Text();
                if (text.empty() || text.front() != u' ') {
                    auto at = code->Duplicate();
                    at->Collapse(wdCollapseStart);
                    at->InsertBefore(u" ");
                    changed = true;
                }
                // The blank before the end as this host shows it (a code read from a file has one).
                const std::u16string shown = from.size() == to.size() ? from[i]->Code()->Text() : u" ";
                code = to[i]->Code();
                const std::u16string now = code->Text();
                if (!shown.empty() && shown.back() == u' ' && now.back() != u' ' && now.back() != kFieldEnd) {
                    code->Collapse(wdCollapseEnd);
                    code->InsertAfter(u" ");
                    changed = true;
                }
            }
            if (from.size() != to.size())
                continue;
            for (size_t i = 0; i < from.size(); ++i)
                if (const std::string data = from[i]->Data(); !data.empty() && to[i]->Data() != data) {
                    to[i]->SetData(data);
                    changed = true;
                }
        }
        auto mine = GetVariables();
        auto theirs = file->GetVariables();
        for (int i = 1; i <= mine->Count(); ++i) {
            auto v = mine->Item(i);
            try {
                auto there = theirs->Item(v->Name());
                if (there->Value() != v->Value()) {
                    there->SetValue(v->Value());
                    changed = true;
                }
            } catch (const WordError &) {
                theirs->Add(v->Name(), v->Value());
                changed = true;
            }
        }
        if (!changed)
            return;
        file->SaveAs(temp);
        file->Close();
        std::filesystem::rename(temp, path);
    } catch (const std::exception &e) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        throw WordError(kErrFile,
                        "the field data and variables could not be added to " + path + ": " + e.what());
    }
}

void WriterDoc::Close() {
    m_host->Fire([&](DocumentEvents &e) { e.DocumentBeforeClose(*this); });
    m_modifiedHold.reset();
    m_lock.reset();
    UnwatchSelection();
    try {
        Reference<css::util::XCloseable>(m_model, UNO_QUERY_THROW)->close(true);
    } catch (const css::uno::Exception &) {
        // already closed
    }
    m_closed = true;
    m_stories->Close();
    m_host->Forget(this);
}

bool WriterDoc::Saved() const {
    return Guarded("WriterDoc::Saved", [&] {
        Reference<css::util::XModifiable> mod(m_model, UNO_QUERY);
        return !mod.is() || !mod->isModified();
    });
}

void WriterDoc::Activate() {
    return Guarded("WriterDoc::Activate", [&] {
        Reference<css::frame::XModel> model(m_model, UNO_QUERY_THROW);
        auto controller = model->getCurrentController();
        if (controller.is() && controller->getFrame().is())
            controller->getFrame()->activate();
    });
}

std::shared_ptr<Range> WriterDoc::MakeRange(int type, int index, int start, int end) {
    return MakeWriterRange(shared_from_this(), type, index, start, end);
}

std::shared_ptr<Variables> WriterDoc::GetVariables() {
    return MakeWriterVariables(shared_from_this());
}
std::shared_ptr<StoryRanges> WriterDoc::GetStoryRanges() {
    return MakeWriterStoryRanges(shared_from_this());
}
std::shared_ptr<Notes> WriterDoc::Footnotes() {
    return MakeWriterNotes(shared_from_this(), wdFootnotesStory);
}
std::shared_ptr<Notes> WriterDoc::Endnotes() {
    return MakeWriterNotes(shared_from_this(), wdEndnotesStory);
}
std::shared_ptr<Notes> WriterDoc::Comments() {
    return MakeWriterNotes(shared_from_this(), wdCommentsStory);
}
std::shared_ptr<Bookmarks> WriterDoc::GetBookmarks() {
    return MakeWriterBookmarks(shared_from_this());
}

int WriterDoc::ConvertCitationMarks() {
    return ConvertCitationMarksOf(*this);
}

} // namespace wordproc::writer
