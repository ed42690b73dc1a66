// Ranges and fields of the Writer host.
#include "DocumentPart.h"
#include "DocxPackage.h"
#include "ImageHeader.h"
#include "TextModel.h"
#include "Uno.h"
#include "WordFind.h"
#include "WriterDoc.h"

#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/FontUnderline.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XMultiPropertyStates.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/ElementExistException.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XContentEnumerationAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/CaseMap.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/style/TabStop.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace wordproc::writer {

namespace text = css::text;
using css::uno::Any;

namespace {

// Writer measures in hundredths of a millimetre, 2540 to the inch, and the host's interface in
// points, 72 to the inch: 1270 becomes 36.0.
double PointsOf(sal_Int32 hundredthsMm) {
    return hundredthsMm / 2540.0 * 72.0;
}
sal_Int32 HundredthsOf(double points) {
    return static_cast<sal_Int32>(points / 72.0 * 2540.0 + (points >= 0 ? 0.5 : -0.5));
}

// Whether the text the kept cursor spans has each of `values` set directly, the same
// throughout, and none of `defaults` set. Inside the office, where asking is cheap and every
// edit is recorded for undo and broadcast, formatting the text has already (a result written
// over one formatted so) is not set again.
bool HasFormatting(WriterDoc::KeptCursor &at, const std::vector<std::pair<const char *, Any>> &values,
                   const std::vector<const char *> &defaults) {
    // The interfaces asked for here stay in the KeptCursor whatever the answer, so ApplyFont and
    // SetNoProofing find them ready when they go on to set the formatting.
    if (!at.states.is())
        at.states.set(at.cursor, UNO_QUERY);
    if (!at.multi.is())
        at.multi.set(at.cursor, UNO_QUERY);
    // False is the answer whenever nothing certain can be said: the caller then sets the
    // formatting, which costs a call but loses nothing.
    if (!at.states.is() || !at.multi.is())
        return false;
    // One list for both kinds: the values' names come first and the defaults' after them, so an
    // index below values.size() tells which state is expected further down.
    css::uno::Sequence<rtl::OUString> names(static_cast<sal_Int32>(values.size() + defaults.size()));
    for (size_t i = 0; i < values.size(); ++i)
        names.getArray()[i] = rtl::OUString::createFromAscii(values[i].first);
    for (size_t i = 0; i < defaults.size(); ++i)
        names.getArray()[values.size() + i] = rtl::OUString::createFromAscii(defaults[i]);
    // Text whose parts differ in a property reports it as ambiguous, which matches neither
    // expected state, so mixed text ends in false.
    const css::uno::Sequence<css::beans::PropertyState> states = at.states->getPropertyStates(names);
    if (states.getLength() != names.getLength())
        return false;
    for (sal_Int32 i = 0; i < states.getLength(); ++i)
        if (states[i] != (static_cast<size_t>(i) < values.size() ? css::beans::PropertyState_DIRECT_VALUE
                                                                 : css::beans::PropertyState_DEFAULT_VALUE))
            return false;
    // With nothing to be set directly, the states alone have settled it.
    if (values.empty())
        return true;
    // A second sequence with the first values.size() names only: the properties at their defaults
    // need no comparison of values.
    css::uno::Sequence<rtl::OUString> valueNames(names.getConstArray(),
                                                 static_cast<sal_Int32>(values.size()));
    const css::uno::Sequence<Any> now = at.multi->getPropertyValues(valueNames);
    if (now.getLength() != valueNames.getLength())
        return false;
    // A property set directly and the same throughout can still hold another value, such as
    // another font size, so the values are compared one by one.
    for (size_t i = 0; i < values.size(); ++i)
        if (now[static_cast<sal_Int32>(i)] != values[i].second)
            return false;
    return true;
}

// A field mark's parameters, asked of Writer once for a mark as read.
Reference<css::container::XNameContainer> ParamsOf(const Reference<text::XFormField> &mark,
                                                   const MarkRead *read) {
    // `read` may be null, for a mark the story holds no reading of; the parameters are then asked
    // of Writer at each call. Otherwise the first answer is kept in the MarkRead, which is written
    // through a pointer to const because it serves as a cache.
    if (read && read->params.is())
        return read->params;
    auto params = mark->getParameters();
    if (read)
        read->params = params;
    return params;
}

// A parameter of a field mark set, or read: a parameter not there yet is told by Writer's
// exception, which costs no call where asking first would cost one every time; of a mark
// this host made, what it holds is known.
void SetParam(const Reference<text::XFormField> &mark, const char *name, const Any &value,
              const MarkRead *read = nullptr) {
    return Guarded("SetParam", [&] {
        auto params = ParamsOf(mark, read);
        const rtl::OUString key = rtl::OUString::createFromAscii(name);
        // `present` lists the parameters a mark made here has been given, which decides between
        // replacing and inserting without a failed call to Writer.
        if (read && read->made) {
            auto &present = read->present;
            if (std::find(present.begin(), present.end(), name) != present.end()) {
                params->replaceByName(key, value);
            } else {
                params->insertByName(key, value);
                // Noted only once the insertion went through: if Writer throws, the list still
                // tells what the mark holds.
                present.emplace_back(name);
            }
            return;
        }
        // Replacing comes first, so a parameter already there takes a single call and a missing
        // one takes two.
        try {
            params->replaceByName(key, value);
        } catch (const css::container::NoSuchElementException &) {
            params->insertByName(key, value);
        }
    });
}

// Reads a parameter as T. `fallback` comes back when the parameter is missing, and also when its
// value does not convert to T, because `>>=` then leaves `v` as it was.
template <typename T>
T GetParam(const Reference<text::XFormField> &mark, const char *name, T fallback,
           const MarkRead *read = nullptr) {
    if (read && read->made &&
        std::find(read->present.begin(), read->present.end(), name) == read->present.end())
        return fallback; // never set on a mark made here
    return Guarded("GetParam", [&] {
        auto params = ParamsOf(mark, read);
        T v = fallback;
        try {
            params->getByName(rtl::OUString::createFromAscii(name)) >>= v;
        } catch (const css::container::NoSuchElementException &) {
        }
        return v;
    });
}

// --- Pictures -----------------------------------------------------------------------------------

// The graphic anchored as a character at a position of a story, none when the object there is
// no picture (a text frame, an embedded object).
Reference<css::beans::XPropertySet> GraphicAt(const StoryView &view, int pos) {
    // A position outside the story, or one whose character does not stand for an object, is
    // answered with an empty reference and no call to Writer.
    if (pos < 0 || pos >= static_cast<int>(view.cells.size()) || view.cells[pos].ch != kObjectChar)
        return {};
    // `at` is the cell's index into the view's ranges; it is checked at both ends, since a cell
    // need not have a range to go with it.
    const int at = view.cells[pos].at;
    if (at < 0 || at >= static_cast<int>(view.ranges.size()))
        return {};
    return Guarded("InlineShape", [&]() -> Reference<css::beans::XPropertySet> {
        Reference<css::container::XContentEnumerationAccess> contents(view.ranges[at], UNO_QUERY);
        if (!contents.is())
            return {};
        // The range may carry several contents, so they are gone through until the first that
        // fits.
        auto en = contents->createContentEnumeration("com.sun.star.text.TextContent");
        while (en.is() && en->hasMoreElements()) {
            Reference<css::lang::XServiceInfo> info(en->nextElement(), UNO_QUERY);
            // Embedded objects are taken as well as graphics, so what AddOLEObject inserts can be
            // measured, deleted and asked for its link through the same WriterInlineShape. A text
            // frame offers neither service and is passed over.
            if (info.is() && (info->supportsService("com.sun.star.text.TextGraphicObject") ||
                              info->supportsService("com.sun.star.text.TextEmbeddedObject")))
                return Reference<css::beans::XPropertySet>(info, UNO_QUERY);
        }
        return {};
    });
}

// A picture in the text: the graphic anchored as the character at its position.
class WriterInlineShape : public InlineShape {
public:
    // The tracked span is exactly one character wide, and Graphic() takes another width as a sign
    // that the picture is gone. `m_pos` is set up through `m_doc`, as `doc` has been moved from by
    // then; `m_doc` must therefore stay declared before `m_pos`.
    WriterInlineShape(std::shared_ptr<WriterDoc> doc, int type, int index, int at)
        : m_doc(std::move(doc)), m_type(type), m_index(index), m_pos(m_doc->Track(type, index, at, at + 1)) {}
    std::shared_ptr<Range> GetRange() const override {
        // Called for its exception alone: a deleted picture has no range to give.
        Graphic();
        return m_doc->MakeRange(m_type, m_index, m_pos->start, m_pos->start + 1);
    }
    // The size is in hundredths of a millimetre. A picture 192 pixels wide is placed by AddPicture
    // at 192 * 2540 / 96 = 5080, which is 144 points here.
    double Width() const override { return Size().Width / 2540.0 * 72.0; }
    double Height() const override { return Size().Height / 2540.0 * 72.0; }
    void Delete() override {
        // Without this check the character now standing at the old position would be deleted in
        // the picture's place.
        Graphic();
        m_doc->MakeRange(m_type, m_index, m_pos->start, m_pos->start + 1)->SetText(u"");
    }
    // Writer keeps a linked graphic as its link: the graphic tells it is one and where from.
    std::string LinkedPath() const override {
        const auto graphic = Graphic();
        return Guarded("InlineShape.LinkFormat", [&] {
            // An object linked to a file is tried first, then a linked graphic. An empty string
            // means the picture or object is not linked.
            if (const std::string linked = LinkedObjectPath(graphic); !linked.empty())
                return linked;
            Reference<css::beans::XPropertySet> g(graphic->getPropertyValue("Graphic"), UNO_QUERY);
            if (!g.is() || !Prop<bool>(g, "Linked", false))
                return std::string();
            return PathOfFileUrl(Utf8(Prop<rtl::OUString>(g, "OriginURL")));
        });
    }

private:
    // Looks the picture up again at each use, so no stale object is kept after an edit. It throws
    // kErrDeleted when the position holds no picture or the tracked span is no longer one
    // character.
    Reference<css::beans::XPropertySet> Graphic() const {
        auto g = GraphicAt(m_doc->Story(m_type, m_index), m_pos->start);
        if (!g.is() || m_pos->end != m_pos->start + 1)
            throw WordError(kErrDeleted, "the picture has been deleted");
        return g;
    }
    css::awt::Size Size() const {
        const auto graphic = Graphic();
        return Guarded("InlineShape.Size", [&] { return Prop<css::awt::Size>(graphic, "Size"); });
    }
    std::shared_ptr<WriterDoc> m_doc;
    int m_type, m_index;
    std::shared_ptr<LivePos> m_pos;
};

// The pictures of one stretch of a story. The stretch is tracked and the positions are worked out
// at each request, so no list of pictures has to be kept in step with edits.
class WriterInlineShapes : public PicturesAt {
public:
    WriterInlineShapes(std::shared_ptr<WriterDoc> doc, int type, int index, int start, int end)
        : m_doc(std::move(doc)), m_type(type), m_index(index), m_pos(m_doc->Track(type, index, start, end)) {}
    std::vector<int> Positions() const override {
        const StoryView &view = m_doc->Story(m_type, m_index);
        std::vector<int> out;
        // The tracked end is checked against the story's size at each step, as it is used here
        // without clamping. An object character GraphicAt finds no picture for, such as a text
        // frame, is left out.
        for (int i = m_pos->start; i < m_pos->end && i < static_cast<int>(view.cells.size()); ++i)
            if (view.cells[i].ch == kObjectChar && GraphicAt(view, i).is())
                out.push_back(i);
        return out;
    }
    // The position is not checked here; a shape made for a place without a picture throws from
    // Graphic() when it is first used.
    std::shared_ptr<InlineShape> ShapeAt(int position) const override {
        return std::make_shared<WriterInlineShape>(m_doc, m_type, m_index, position);
    }
    // The picture goes in as a graphic anchored as a character. Linked, Writer keeps the link
    // alone (its documents hold no copy beside a link); embedded, the picture's bytes.
    std::shared_ptr<InlineShape> AddPicture(const std::string &path, bool linkToFile, bool,
                                            const Range &at) override {
        CallScope scope("InlineShapes.AddPicture");
        const auto info = InfoOf(at);
        // The range must be of this same document, story type and index: its start and end are
        // offsets into that one story and would mean another place anywhere else.
        if (!info || info->doc != m_doc.get() || info->type != m_type || info->index != m_index)
            throw WordError(kErrInvalidArg, "the range is not in this story");
        // Checked before ClearForObject removes text, so a path that names no usable picture
        // leaves the story as it was.
        ImageHeader header = CheckPicture(path);
        const std::string url = FileUrlOf(path);
        const int start = ClearForObject(info->start, info->end);
        Reference<text::XTextContent> content(m_doc->CreateInDocument("com.sun.star.text.TextGraphicObject"),
                                              UNO_QUERY_THROW);
        try {
            Reference<css::beans::XPropertySet> props(content, UNO_QUERY_THROW);
            // Anchored so, the graphic takes one character position of the text, which is what
            // GraphicAt looks for and what the shape's one-character span stands for.
            props->setPropertyValue("AnchorType", Any(text::TextContentAnchorType_AS_CHARACTER));
            auto provider = css::graphic::GraphicProvider::create(m_doc->Conn()->Remote());
            // The second entry is there only for a link; without it the provider loads the picture
            // itself.
            css::uno::Sequence<css::beans::PropertyValue> media(linkToFile ? 2 : 1);
            media.getArray()[0].Name = "URL";
            media.getArray()[0].Value <<= ToOU(url);
            if (linkToFile) {
                media.getArray()[1].Name = "LoadAsLink";
                media.getArray()[1].Value <<= true;
            }
            Reference<css::graphic::XGraphic> graphic = provider->queryGraphic(media);
            // The provider can answer with no graphic instead of an exception, so the result is
            // tested as well.
            if (!graphic.is())
                throw WordError(kErrFile, path + ": Writer cannot read the picture");
            props->setPropertyValue("Graphic", Any(graphic));
            // At its size at 96 pixels to the inch, as the .docx backend places it.
            props->setPropertyValue("Size",
                                    Any(css::awt::Size(header.width * 2540 / 96, header.height * 2540 / 96)));
        } catch (const css::uno::Exception &e) {
            throw CallError(e, kErrFile, path + ": Writer cannot add the picture");
        }
        return InsertObject(start, content, path + ": Writer cannot add the picture");
    }

    // A file that is no picture goes in as an object linked to it, anchored as a character,
    // where Writer can show that file (a spreadsheet, a text document, a drawing...).
    bool CanAddOLEObject() const override { return true; }
    // Follows AddPicture's steps in another order: the object is made complete first, then the
    // range is cleared and the object inserted. The shape returned is of the same class as a
    // picture's.
    std::shared_ptr<InlineShape> AddOLEObject(const std::string &path, bool linkToFile,
                                              const Range &at) override {
        CallScope scope("InlineShapes.AddOLEObject");
        const auto info = InfoOf(at);
        if (!info || info->doc != m_doc.get() || info->type != m_type || info->index != m_index)
            throw WordError(kErrInvalidArg, "the range is not in this story");
        // The overload with an error code is used so that a path that cannot be examined counts as
        // no regular file and gives the WordError below, not a filesystem exception.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            throw WordError(kErrFile, path + ": not a readable file");
        // Made before the range is touched: a file Writer cannot show changes nothing.
        const Reference<text::XTextContent> content = MakeFileObject(*m_doc, FileUrlOf(path), linkToFile);
        // ClearForObject may move the start back, so its result, not info->start, is where the
        // object goes.
        return InsertObject(ClearForObject(info->start, info->end), content,
                            path + ": Writer cannot add the object");
    }

private:
    // Where an object added over [start, end) goes: at the start, kept before the story's last
    // paragraph mark, once the range's text is removed.
    int ClearForObject(int start, int end) {
        const int size = static_cast<int>(m_doc->Story(m_type, m_index).cells.size());
        // The last cell of a story is its final paragraph mark, and size - 1 is the place just
        // before it. In a story of 3 cells, a range starting at 3 is brought back to 2.
        start = std::min(start, size - 1);
        // With the start brought back, the range may now span the final paragraph mark;
        // ReplaceText leaves that mark in place, so the removal does nothing there.
        if (end > start)
            m_doc->MakeRange(m_type, m_index, start, end)->SetText(u"");
        return start;
    }
    // Inserts the object as a character at `start`; `failure` says what Writer could not do.
    std::shared_ptr<InlineShape> InsertObject(int start, const Reference<text::XTextContent> &content,
                                              const std::string &failure) {
        // Writer's refusals come out as one WordError made from `failure`, so the caller sees
        // which path could not be added.
        try {
            WriterDoc::OwnEdit own(*m_doc);
            auto cursor = m_doc->Cursor(m_type, m_index, start, start);
            // The last argument keeps Writer from replacing what the cursor spans; the cursor is
            // empty here, as ClearForObject has already removed the text.
            cursor->getText()->insertTextContent(cursor.get(), content, false);
        } catch (const css::uno::Exception &e) {
            throw CallError(e, kErrFile, failure);
        }
        // The document hears of the insertion before the shape is made, because the shape starts
        // tracking `start` to `start + 1` as the object's own character.
        m_doc->Changed(m_type, m_index, start, start);
        return std::make_shared<WriterInlineShape>(m_doc, m_type, m_index, start);
    }
    // The file must be a picture Writer and the .docx backend both take.
    static ImageHeader CheckPicture(const std::string &path) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            throw WordError(kErrFile, path + ": not a readable file");
        // Read whole and in binary mode, as ReadImageHeader works on the bytes in memory.
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ImageHeader header;
        // Reading up to the end leaves the stream at end of file, which is fine; a stream neither
        // good nor at its end failed to open or to read.
        if (!in.good() && !in.eof())
            throw WordError(kErrFile, path + ": cannot be read");
        // A TIFF header is recognised by ReadImageHeader but refused here, so both backends accept
        // the same kinds of picture.
        if (!ReadImageHeader(bytes, header) || header.type == "tiff")
            throw WordError(kErrFile, path + ": not a PNG, JPEG, GIF or BMP picture");
        return header;
    }
    std::shared_ptr<WriterDoc> m_doc;
    int m_type, m_index;
    std::shared_ptr<LivePos> m_pos;
};

// Declared ahead because WriterRange's own methods turn a Range into a WriterRange, while the
// conversion needs the complete class and so is defined after it.
class WriterRange;
const WriterRange *AsWriterRange(const Range &r);

// A stretch of one story, held as a pair of tracked positions in the story's cells, end excluded.
// Text edits go through Replace, which tells a field's code from ordinary text, and fonts through
// ApplyFont. Methods that read go by the StoryView, so Writer is asked only for what the view does
// not hold.
class WriterRange : public Range {
public:
    WriterRange(std::shared_ptr<WriterDoc> doc, int type, int index, int start, int end)
        : m_doc(std::move(doc)), m_type(type), m_index(index), m_pos(m_doc->Track(type, index, start, end)) {}

    WriterDoc &Doc() const { return *m_doc; }
    int Index() const { return m_index; }
    // The story as now read. An edit can replace what the reference points to, so it is fetched
    // again after one and no index or iterator from before is carried over.
    const StoryView &View() const { return m_doc->Story(m_type, m_index); }
    int Size() const { return static_cast<int>(View().cells.size()); }

    // The tracked positions may lie beyond a story that has become shorter, so they are limited at
    // each reading.
    int Start() const override { return std::min(m_pos->start, Size()); }
    // Limited by Start() from below, which keeps the range from running backwards. Start() is
    // never above Size(), so the bounds given to std::clamp are in order.
    int End() const override { return std::clamp(m_pos->end, Start(), Size()); }
    // Takes the ends in either order and limits them to the story first: in a story of 10 cells,
    // SetRange(12, 4) gives 4 to 10.
    void SetRange(int start, int end) override {
        const int n = Size();
        start = std::clamp(start, 0, n);
        end = std::clamp(end, 0, n);
        if (end < start)
            std::swap(start, end);
        m_pos->start = start;
        m_pos->end = end;
    }
    // A start moved past the end takes the end with it: 3 to 7 with SetStart(9) is empty at 9, if
    // the story reaches that far. SetEnd does the same the other way, so SetEnd(1) leaves 1 to 1.
    void SetStart(int start) override { SetRange(start, std::max(start, End())); }
    void SetEnd(int end) override { SetRange(std::min(Start(), end), end); }
    int StoryType() const override { return m_type; }
    std::u16string Text() const override { return View().Text(Start(), End()); }

    // The range ends up around the new text. The start is noted before the edit and both ends are
    // written after it, since the edit may move tracked positions, this range's own among them.
    void SetText(const std::u16string &t) override {
        const int a = Start();
        const int inserted = Replace(a, End(), t);
        m_pos->start = a;
        m_pos->end = a + inserted;
    }
    // The range grows to take in the inserted text: 5 to 8 with two characters put before it
    // becomes 5 to 10. What counts is the number Replace reports, not the length of `t`, as some
    // characters are not written.
    void InsertBefore(const std::u16string &t) override {
        const int a = Start(), b = End();
        const int inserted = Replace(a, a, t);
        m_pos->start = a;
        m_pos->end = b + inserted;
    }
    // Inserts at the old end and extends the range over the text, with the start unchanged. Both
    // ends are read before the edit for the same reason as in SetText.
    void InsertAfter(const std::u16string &t) override {
        const int a = Start(), b = End();
        const int inserted = Replace(b, b, t);
        m_pos->start = a;
        m_pos->end = b + inserted;
    }
    void InsertParagraphAfter() override { InsertAfter(u"\r"); }
    void Delete() override { SetText(u""); }
    void Collapse(CollapseDirection direction) override {
        // Collapsing goes by the limited ends, so a position left beyond the story is not copied
        // to the other end.
        if (direction == wdCollapseStart)
            m_pos->end = Start();
        else
            m_pos->start = End();
    }
    void WholeStory() override { SetRange(0, Size()); }
    std::shared_ptr<Range> Duplicate() const override {
        return m_doc->MakeRange(m_type, m_index, Start(), End());
    }
    // Offsets can be compared only within one story of one document, so a range of another story,
    // or of another host, is simply not inside.
    bool InRange(const Range &outer) const override {
        const WriterRange *o = AsWriterRange(outer);
        return o && o->m_doc == m_doc && o->m_type == m_type && o->m_index == m_index &&
               Start() >= o->Start() && End() <= o->End();
    }
    bool IsEqual(const Range &other) const override {
        const WriterRange *o = AsWriterRange(other);
        return o && o->m_doc == m_doc && o->m_type == m_type && o->m_index == m_index &&
               Start() == o->Start() && End() == o->End();
    }
    std::shared_ptr<Fields> GetFields() override {
        return MakeWriterFields(m_doc, m_type, m_index, Start(), End());
    }

    bool Find(const FindOptions &options) override {
        // FindAndSelect gets the live position itself, beside the limited start, end and size. The
        // lambda reads the stretch it is asked for from the view and has FindInText report where
        // the match lies and how long it is.
        return FindAndSelect(*m_pos, Start(), End(), Size(), options.Forward,
                             [&](int from, int to, int &at, int &length) {
                                 return FindInText(View().Text(from, to), options, at, length);
                             });
    }

    std::vector<FormattedRun> FormattedText() const override {
        std::vector<FormattedRun> runs;
        // Formats is asked for the view here instead of Story, as the cells' portions are needed
        // and not their characters alone.
        const StoryView &v = m_doc->Formats(m_type, m_index, Start(), End());
        for (int i = Start(); i < End(); ++i) {
            const StoryCell &c = v.cells[i];
            Font f;
            // A cell without a portion keeps the default Font.
            if (c.portion >= 0)
                f = m_doc->PortionFont(v, c.portion);
            if (c.ch == kNoteReference)
                f.Superscript = true; // Writer raises note marks by their character style
            // Neighbouring characters of equal format share a run, so portions that differ only in
            // what Font does not hold are joined. Three bold characters followed by two plain ones
            // give two runs.
            if (runs.empty() || !(runs.back().Format == f))
                runs.push_back({u"", f});
            runs.back().Text.push_back(c.ch);
        }
        return runs;
    }
    void SetFormattedText(const Range &source) override {
        // The source's text with its character formatting; fields come over as their text.
        const auto runs = source.FormattedText();
        // The runs have been read by now, so a source that overlaps this range, or is this range,
        // is not lost when the text is emptied.
        int at = Start();
        SetText(u"");
        for (const auto &run : runs) {
            std::u16string plain;
            for (char16_t c : run.Text)
                if (c != kFieldBegin && c != kFieldSeparator && c != kFieldEnd)
                    plain.push_back(c);
            // The runs go in one behind another, `at` moving by what was really inserted. Each is
            // formatted directly after its insertion, while its extent is known.
            const int n = Replace(at, at, plain);
            if (n > 0)
                ApplyFont(at, at + n, run.Format);
            at += n;
        }
        // Covers all the runs; SetText above had left the range empty at its start.
        m_pos->end = at;
    }
    Font GetFont() const override {
        const StoryView &v = m_doc->Formats(m_type, m_index, Start(), End());
        // The first cell with a portion decides, even if later text differs. An empty range is
        // treated as one character long, so it takes the font of the character after it.
        for (int i = Start(); i < std::max(End(), Start() + 1) && i < Size(); ++i)
            if (v.cells[i].portion >= 0)
                return m_doc->PortionFont(v, v.cells[i].portion);
        return {};
    }
    void SetFont(const Font &font) override { ApplyFont(Start(), End(), font); }
    void Select() override {
        const int start = Start(), end = End();
        // Only for the main text does the document keep a record of what is selected; for another
        // story Writer is asked each time.
        const bool main = m_type == wdMainTextStory;
        if (main && m_doc->IsSelected(start, end))
            return; // Writer's selection stands there already
        return Guarded("Select", [&] {
            Reference<css::view::XSelectionSupplier> sel = m_doc->SelectionSupplier();
            // Without a selection supplier nothing is selected in Writer, and for the main text
            // the position is still noted below.
            if (sel.is()) {
                // the selection change Writer reports is this one
                WriterDoc::OwnEdit own(*m_doc, WriterDoc::OwnEdit::Kind::Other);
                // The cursor is handed over as a text range, wrapped in an Any as the interface
                // wants it.
                sel->select(Any(Reference<text::XTextRange>(Cursor().get())));
            }
            if (main)
                m_doc->Selected(start, end);
        });
    }
    bool NoProofing() const override {
        const StoryView &v = m_doc->Formats(m_type, m_index, Start(), End());
        // The first character with a portion answers for the range. Its `noProof` is used if known
        // (0 or 1); negative means it has to be read from the portion's language, where "zxx" is
        // the code for no linguistic content. An empty range has no such character and gives
        // false.
        for (int i = Start(); i < End(); ++i)
            if (v.cells[i].portion >= 0)
                return v.cells[i].noProof >= 0
                           ? v.cells[i].noProof == 1
                           : Prop<css::lang::Locale>(v.portions[v.cells[i].portion], "CharLocale").Language ==
                                 "zxx";
        return false;
    }
    // Switching proofing off sets the language directly on the text. Switching it on again sets
    // none: the property goes back to its default, so the styles' language applies.
    void SetNoProofing(bool off) override {
        return Guarded("SetNoProofing", [&] {
            WriterDoc::OwnEdit own(*m_doc);
            // Writer checks no text of the language "none".
            css::lang::Locale none;
            none.Language = off ? rtl::OUString::createFromAscii("zxx") : rtl::OUString();
            // Through the interfaces the cursor was asked for already where it has them (a
            // font set on the same text just before): no interface asked for again.
            WriterDoc::KeptCursor &at = m_doc->FormatCursor(m_type, m_index, Start(), End());
            const rtl::OUString name = rtl::OUString::createFromAscii("CharLocale");
            const Any value(none);
            // Text that has this language already is not set again. The comparison is made only
            // inside the office process, where its calls cost little, and not for an empty range.
            if (off && Start() < End() && m_doc->Conn()->InProcess() &&
                HasFormatting(at, {{"CharLocale", value}}, {})) {
                // The story's cells are still told, as their record of the language may not have
                // been filled in.
                m_doc->ProofingChanged(m_type, m_index, Start(), End(), off);
                return;
            }
            // Takes whichever interface the cursor has already. An ApplyFont on the same text has
            // usually asked for this one, and a sequence of a single property then saves a query.
            if (off && at.multi.is()) {
                at.multi->setPropertyValues(css::uno::Sequence<rtl::OUString>(&name, 1),
                                            css::uno::Sequence<Any>(&value, 1));
            } else if (off) {
                if (!at.props.is())
                    at.props.set(at.cursor, UNO_QUERY_THROW);
                at.props->setPropertyValue(name, value);
            } else if (at.states.is()) {
                // The counterpart for switching back: the interface for several states if it is at
                // hand, otherwise the one for a single property, asked for once and kept.
                at.states->setPropertiesToDefault(css::uno::Sequence<rtl::OUString>(&name, 1));
            } else {
                if (!at.state.is())
                    at.state.set(at.cursor, UNO_QUERY_THROW);
                at.state->setPropertyToDefault(name);
            }
            // The language splits or joins text portions, but changes neither text nor fonts.
            m_doc->ProofingChanged(m_type, m_index, Start(), End(), off);
        });
    }

    void ResetParagraphFormat() override {
        return Guarded("ResetParagraphFormat", [&] {
            WriterDoc::OwnEdit own(*m_doc);
            // A cursor over the whole paragraphs, since these properties belong to paragraphs and
            // not to the characters of the range.
            Reference<css::beans::XPropertyState> state(ParagraphsCursor(), UNO_QUERY_THROW);
            // Each property loses its direct value and shows its style's again. The right margin
            // and the line spacing are in this list though ChangeParagraphFormat does not set
            // them.
            for (const char *name : {"ParaAdjust", "ParaLeftMargin", "ParaRightMargin", "ParaFirstLineIndent",
                                     "ParaTopMargin", "ParaBottomMargin", "ParaLineSpacing", "ParaTabStops"})
                state->setPropertyToDefault(rtl::OUString::createFromAscii(name));
        });
    }
    ParagraphFormat GetParagraphFormat() const override {
        return Guarded("GetParagraphFormat", [&] {
            // Read at the range's start: for a range over several paragraphs, the first one speaks
            // for all.
            Reference<css::uno::XInterface> props(m_doc->Point(m_type, m_index, Start()), UNO_QUERY);
            ParagraphFormat f;
            // Left alignment, and any other value not listed, keeps the alignment a new
            // ParagraphFormat starts with.
            switch (Prop<sal_Int16>(props, "ParaAdjust")) {
            case sal_Int16(css::style::ParagraphAdjust_RIGHT):
                f.Alignment = wdAlignParagraphRight;
                break;
            case sal_Int16(css::style::ParagraphAdjust_CENTER):
                f.Alignment = wdAlignParagraphCenter;
                break;
            case sal_Int16(css::style::ParagraphAdjust_BLOCK):
                f.Alignment = wdAlignParagraphJustify;
                break;
            default:
                break;
            }
            f.LeftIndent = PointsOf(Prop<sal_Int32>(props, "ParaLeftMargin"));
            f.RightIndent = PointsOf(Prop<sal_Int32>(props, "ParaRightMargin"));
            f.FirstLineIndent = PointsOf(Prop<sal_Int32>(props, "ParaFirstLineIndent"));
            f.SpaceBefore = PointsOf(Prop<sal_Int32>(props, "ParaTopMargin"));
            f.SpaceAfter = PointsOf(Prop<sal_Int32>(props, "ParaBottomMargin"));
            css::uno::Sequence<css::style::TabStop> stops;
            Reference<css::beans::XPropertySet>(props, UNO_QUERY_THROW)->getPropertyValue("ParaTabStops") >>=
                stops;
            // Callers get tab positions counted from the margin. Where Writer counts from the
            // indent, the indent is added: a stop at 36 points in a paragraph indented by 36 is
            // reported at 72. TabStopsAfter does the reverse when writing.
            const double from = TabsFromIndent() ? f.LeftIndent : 0;
            // Default stops are the evenly spaced ones Writer supplies by itself, not stops set on
            // the paragraph, so they are left out.
            for (const css::style::TabStop &t : stops)
                if (t.Alignment != css::style::TabAlign_DEFAULT)
                    f.TabStops.push_back({from + PointsOf(t.Position),
                                          t.Alignment == css::style::TabAlign_RIGHT     ? wdAlignTabRight
                                          : t.Alignment == css::style::TabAlign_CENTER  ? wdAlignTabCenter
                                          : t.Alignment == css::style::TabAlign_DECIMAL ? wdAlignTabDecimal
                                                                                        : wdAlignTabLeft});
            return f;
        });
    }
    void ChangeParagraphFormat(const ParagraphFormatChange &change) override {
        return Guarded("ChangeParagraphFormat", [&] {
            // Names in Writer's own (alphabetical) order, set in one call: one change of the
            // paragraph's attributes, recorded and broadcast once.
            std::vector<rtl::OUString> names;
            std::vector<Any> values;
            // Names and values are added in pairs, so the same index in both lists is one
            // property. A property added to this method has to be put at its alphabetical place
            // among the calls.
            auto add = [&](const char *name, Any value) {
                names.push_back(rtl::OUString::createFromAscii(name));
                values.push_back(std::move(value));
            };
            if (change.Alignment) {
                // Indexed by the interface's alignment numbers: 0 left, 1 centre, 2 right, 3
                // justified.
                static const css::style::ParagraphAdjust adjust[] = {
                    css::style::ParagraphAdjust_LEFT, css::style::ParagraphAdjust_CENTER,
                    css::style::ParagraphAdjust_RIGHT, css::style::ParagraphAdjust_BLOCK};
                // Numbers outside the table are brought to its ends, so 7 is set as justified and
                // -1 as left.
                add("ParaAdjust", Any(sal_Int16(adjust[std::clamp(*change.Alignment, 0, 3)])));
            }
            if (change.SpaceAfter)
                add("ParaBottomMargin", Any(HundredthsOf(*change.SpaceAfter)));
            if (change.FirstLineIndent)
                add("ParaFirstLineIndent", Any(HundredthsOf(*change.FirstLineIndent)));
            if (change.LeftIndent)
                add("ParaLeftMargin", Any(HundredthsOf(*change.LeftIndent)));
            // Needed before the tab stops are worked out, as those already on the paragraph are
            // read through it.
            const Reference<text::XTextCursor> cursor = ParagraphsCursor();
            if (change.ClearTabStops || !change.AddTabStops.empty())
                add("ParaTabStops", Any(TabStopsAfter(change, cursor)));
            if (change.SpaceBefore)
                add("ParaTopMargin", Any(HundredthsOf(*change.SpaceBefore)));
            // A change that asks for nothing ends here, before an OwnEdit is opened.
            if (names.empty())
                return;
            WriterDoc::OwnEdit own(*m_doc);
            Reference<css::beans::XMultiPropertySet> multi(cursor, UNO_QUERY);
            // A single property gains nothing from the call for several and is set through the
            // plain property set below, without sequences being built.
            if (multi.is() && names.size() > 1) {
                multi->setPropertyValues(
                    css::uno::Sequence<rtl::OUString>(names.data(), static_cast<sal_Int32>(names.size())),
                    css::uno::Sequence<Any>(values.data(), static_cast<sal_Int32>(values.size())));
                return;
            }
            Reference<css::beans::XPropertySet> props(cursor, UNO_QUERY_THROW);
            for (size_t i = 0; i < names.size(); ++i)
                props->setPropertyValue(names[i], values[i]);
        });
    }
    // Whether Writer counts the document's tab stops from the paragraph's indent.
    bool TabsFromIndent() const {
        // False stands for counting from the margin and is also the answer when the settings
        // object or the property is not to be had: the exception is dropped on purpose.
        bool fromIndent = false;
        try {
            Reference<css::beans::XPropertySet> settings(
                m_doc->CreateInDocument("com.sun.star.text.DocumentSettings"), UNO_QUERY_THROW);
            settings->getPropertyValue("TabsRelativeToIndent") >>= fromIndent;
        } catch (const css::uno::Exception &) {
        }
        return fromIndent;
    }
    // The paragraph's tab stops once the change's are added (its own gone first when it
    // clears them). A position counts from the margin, as the word processor's do; Writer
    // counts them from the paragraph's indent where the document says so (its own documents,
    // not a `.docx`).
    css::uno::Sequence<css::style::TabStop> TabStopsAfter(const ParagraphFormatChange &change,
                                                          const Reference<text::XTextCursor> &cursor) const {
        std::vector<css::style::TabStop> stops;
        // The paragraph's present stops are the starting point unless the change clears them; with
        // ClearTabStops they are not even asked for.
        if (!change.ClearTabStops) {
            css::uno::Sequence<css::style::TabStop> now;
            Reference<css::beans::XPropertySet>(cursor, UNO_QUERY_THROW)->getPropertyValue("ParaTabStops") >>=
                now;
            // Automatic stops are dropped; written back, they would become stops of the
            // paragraph's own.
            for (const css::style::TabStop &t : now)
                if (t.Alignment != css::style::TabAlign_DEFAULT)
                    stops.push_back(t);
        }
        // The indent the stops will count from once the change is made: a LeftIndent in the same
        // change goes before the one the paragraph has now, as both are set together. With an
        // indent of 36 points, a stop wanted at 72 is written as 36 points, which is 1270.
        const double indent =
            !TabsFromIndent()   ? 0
            : change.LeftIndent ? *change.LeftIndent
                                : PointsOf(Prop<sal_Int32>(Reference<css::uno::XInterface>(cursor, UNO_QUERY),
                                                           "ParaLeftMargin"));
        for (const TabStop &t : change.AddTabStops) {
            css::style::TabStop stop;
            stop.Position = HundredthsOf(t.Position - indent);
            stop.Alignment = t.Alignment == wdAlignTabRight     ? css::style::TabAlign_RIGHT
                             : t.Alignment == wdAlignTabCenter  ? css::style::TabAlign_CENTER
                             : t.Alignment == wdAlignTabDecimal ? css::style::TabAlign_DECIMAL
                                                                : css::style::TabAlign_LEFT;
            stop.DecimalChar = u'.';
            stop.FillChar = u' ';
            // A stop at the same position gives way to the new one, so of two added at one place
            // the later stays. Positions are compared after rounding: two that differ by less than
            // Writer can hold count as the same.
            std::erase_if(stops, [&](const css::style::TabStop &o) { return o.Position == stop.Position; });
            stops.push_back(stop);
        }
        // Sorted by position, as added stops were only put at the end of the list.
        std::sort(stops.begin(), stops.end(), [](const css::style::TabStop &a, const css::style::TabStop &b) {
            return a.Position < b.Position;
        });
        return css::uno::Sequence<css::style::TabStop>(stops.data(), static_cast<sal_Int32>(stops.size()));
    }

    int ParagraphsCount() const override { return static_cast<int>(Paragraphs().size()); }
    std::shared_ptr<Range> ParagraphsItem(int index) const override {
        const auto paras = Paragraphs();
        // Paragraphs count from 1, so index - 1 reaches the pair below; 0 and anything past the
        // last one are refused.
        if (index < 1 || index > static_cast<int>(paras.size()))
            throw WordError(kErrNoMember, "no such paragraph");
        return m_doc->MakeRange(m_type, m_index, paras[index - 1].first, paras[index - 1].second);
    }
    std::u16string Style() const override {
        return Guarded("Style", [&] {
            // The style of the paragraph at the range's start. Writer's "Standard" is given back
            // as "Normal", the name callers know for it; SetBuiltinStyle writes the Writer name.
            const std::u16string name =
                FromOU(Prop<rtl::OUString>(m_doc->Point(m_type, m_index, Start()), "ParaStyleName"));
            return name == u"Standard" ? u"Normal" : name;
        });
    }
    std::shared_ptr<Range> NextStoryRange() const override {
        // Text frames, headers and footers come as several stories of one type, told apart by
        // their index. Other types have no next story, and neither has the last of a type: both
        // give null.
        if ((m_type != wdTextFrameStory && !IsHeaderFooterStory(m_type)) ||
            !m_doc->HasStory(m_type, m_index + 1))
            return nullptr;
        const int n = static_cast<int>(m_doc->Story(m_type, m_index + 1).cells.size());
        return m_doc->MakeRange(m_type, m_index + 1, 0, n);
    }
    std::shared_ptr<Document> GetDocument() const override { return m_doc; }
    // The range's text is replaced by the paragraph mark; InsertParagraphAfter is the one that
    // keeps it.
    void InsertParagraph() override { SetText(u"\r"); }
    std::shared_ptr<Range> NextParagraph() const override {
        const StoryView &v = View();
        // Starts from the range's last character, so that a range ending on its paragraph mark
        // finds that mark and not the next. With "ab", mark, "cd", mark, the range 0 to 3 stops at
        // 2 and gives 3 to 6.
        int i = End() > Start() ? End() - 1 : End();
        while (i < Size() && v.cells[i].ch != kParagraphMark)
            ++i;
        const int from = i + 1;
        // The mark found was the story's last, or there was none: no paragraph follows.
        if (from >= Size())
            return nullptr;
        int to = from;
        while (to < Size() && v.cells[to].ch != kParagraphMark)
            ++to;
        // The mark belongs to its paragraph, hence + 1; the limit is for text that runs to the
        // story's end without one.
        return m_doc->MakeRange(m_type, m_index, from, std::min(to + 1, Size()));
    }
    bool InTable() const override {
        // Goes by the start alone: the "TextTable" property there holds the table around that
        // place, and is empty outside a table.
        return Guarded("InTable", [&] {
            Reference<css::uno::XInterface> table =
                Prop<Reference<css::uno::XInterface>>(m_doc->Point(m_type, m_index, Start()), "TextTable");
            return table.is();
        });
    }
    std::shared_ptr<Range> FirstCell() const override { NotOnWriter("Range.Cells"); }
    void SetBuiltinStyle(int style) override {
        return Guarded("SetBuiltinStyle", [&] {
            WriterDoc::OwnEdit own(*m_doc);
            // The style is set on the whole paragraphs the range is in. Caption has a style of its
            // own here; every other number is written as "Standard".
            Reference<css::beans::XPropertySet> props(ParagraphsCursor(), UNO_QUERY_THROW);
            props->setPropertyValue("ParaStyleName", Any(rtl::OUString::createFromAscii(
                                                         style == wdStyleCaption ? "Caption" : "Standard")));
        });
    }
    void SetStyleOf(const Range &paragraph) override {
        return Guarded("SetStyleOf", [&] {
            WriterDoc::OwnEdit own(*m_doc);
            const WriterRange *p = AsWriterRange(paragraph);
            if (!p)
                throw WordError(kErrInvalidArg, "not a range of the Writer host");
            // Read through the source range's own document, which may be another than this one.
            // Only the style's name comes over, not its definition.
            const rtl::OUString name =
                Prop<rtl::OUString>(p->m_doc->Point(p->m_type, p->m_index, p->Start()), "ParaStyleName");
            Reference<css::beans::XPropertySet>(ParagraphsCursor(), UNO_QUERY_THROW)
                ->setPropertyValue("ParaStyleName", Any(name));
        });
    }
    // The collection takes the range's present extent and tracks it separately, so moving this
    // range later does not change which pictures it lists.
    std::shared_ptr<InlineShapes> GetInlineShapes() override {
        return std::make_shared<WriterInlineShapes>(m_doc, m_type, m_index, Start(), End());
    }
    void InsertCaption(int, int) override { NotOnWriter("Range.InsertCaption"); }
    void InsertCrossReference(int, int, int) override { NotOnWriter("Range.InsertCrossReference"); }

    Reference<text::XTextCursor> Cursor() const { return m_doc->Cursor(m_type, m_index, Start(), End()); }
    // The paragraphs the range's characters are in, for what Writer sets on every paragraph
    // a cursor touches (a range ending on its paragraph mark does not reach the next one).
    Reference<text::XTextCursor> ParagraphsCursor() const {
        return m_doc->ParagraphsCursor(m_type, m_index, Start(), End());
    }

    // Deletes, from Writer's text, each field nested in the code of the field beginning at
    // `outer` that lies within [a, b); where b stands once they went.
    int DeleteNestedFields(int outer, int a, int b) {
        for (;;) {
            // Looked up again in each round, as the deletion before it moved the positions and may
            // have taken fields nested deeper along.
            const StoryView &v = View();
            // Only fields lying wholly in the stretch count, and an end below 0 marks one without
            // a closing mark. The field around them begins at `outer` and is left out by the first
            // condition.
            auto g = std::find_if(v.fields.begin(), v.fields.end(), [&](const FieldPlace &f) {
                return f.begin > outer && f.begin >= a && f.end >= 0 && f.end < b;
            });
            if (g == v.fields.end())
                return b;
            const int before = static_cast<int>(v.cells.size());
            ReplaceText(g->begin, g->end + 1, u"");
            // `b` moves back by the cells that really went: if a nested field of 6 cells is
            // removed, a `b` of 20 becomes 14.
            b -= before - static_cast<int>(View().cells.size());
        }
    }

    // Replaces [a, b) of the story by `t`; the number of positions inserted. Inside a
    // field's code the field mark's code parameter changes.
    int Replace(int a, int b, const std::u16string &t) {
        return Guarded("Replace", [&] {
            const StoryView &v = View();
            const int n = static_cast<int>(v.cells.size());
            // The field whose code holds position `a`, or -1. It decides which of two ways the
            // edit takes: rewriting the mark's code parameter, or changing the text itself.
            int field = a < n ? v.CodeField(a) : -1;
            // Just behind a code's last character, `a` is no longer in the code but the position
            // before it is. Looking there too lets text be added at a code's end.
            if (field < 0 && a > 0 && a <= n)
                field = v.CodeField(a - 1);
            // Every character replaced is of that code (they follow one another from its begin).
            if (field >= 0 && b > a) {
                const FieldPlace &f = v.fields[field];
                // The code ends at the separator, or at the field's end for a field with no
                // result.
                const int codeEnd = f.separator >= 0 ? f.separator : f.end;
                // A range that reaches beyond the code, over the field's marks or into its result,
                // is no change of the code and is handled as text of the story.
                if (a < f.begin + 1 || b > codeEnd)
                    field = -1;
            }
            if (field >= 0 && b > a) {
                // Fields nested in the part replaced are marks of their own in Writer: they go
                // first, as text of the story, before the code is written.
                const int begin = v.fields[field].begin;
                // Fields beginning after this one and closed within [a, b) are looked for; the
                // field itself begins at `begin` and is not among them.
                const bool nested = std::any_of(v.fields.begin(), v.fields.end(), [&](const FieldPlace &g) {
                    return g.begin > begin && g.begin >= a && g.end >= 0 && g.end < b;
                });
                // The second call works on fresh positions and a shorter range. No field then lies
                // wholly within it, so it does not come back here again.
                if (nested)
                    return Replace(a, DeleteNestedFields(begin, a, b), t);
            }
            if (field >= 0) {
                // A copy, not a reference: the edits below change the story this place is read
                // from.
                const FieldPlace f = v.fields[field];
                const int codeStart = f.begin + 1;
                // The code as the caller read it: the story's cells of the code, which [a, b) is of.
                const int codeEnd = f.separator >= 0 ? f.separator : f.end;
                const std::u16string old = v.Text(codeStart, codeEnd);
                // Offsets turn from the story's to the code's. With the field beginning at 10, the
                // code " PAGE " starts at 11; replacing 12 to 16 by "DATE" keeps one character
                // before and one behind, which gives " DATE ".
                const std::u16string changed = old.substr(0, a - codeStart) + t + old.substr(b - codeStart);
                // Kept as given: Writer writes the parameter as the field's code.
                const std::u16string code = ShownCode(changed);
                {
                    // The inner block ends this OwnEdit before the undo records are dealt with and
                    // the story is told of the new code.
                    WriterDoc::OwnEdit own(*m_doc);
                    // The whole code is written, as the parameter holds it in one piece. The
                    // mark's reading goes along, if there is one, so that known parameters need no
                    // asking.
                    SetParam(f.mark, kCodeParam, Any(ToOU(changed)),
                             f.read >= 0 ? &v.marks.at(static_cast<size_t>(f.read)) : nullptr);
                }
                m_doc->EditBeyondUndo();
                const int shown = m_doc->CodeChanged(m_type, m_index, field, code);
                // The code as shown may be of another length than the code as given. When all of
                // it was replaced, the shown length is what the caller must count with; for a part
                // of it, the length of `t` is returned.
                return a == codeStart && b == codeStart + static_cast<int>(old.size())
                           ? shown
                           : static_cast<int>(t.size());
            }
            return ReplaceText(a, b, t);
        });
    }

    // Replaces [a, b) of the story's text (not inside a code) by `t`.
    int ReplaceText(int a, int b, const std::u16string &t) {
        return Guarded("Replace", [&] {
            const StoryView &v = View();
            const int n = static_cast<int>(v.cells.size());
            // An empty edit also leaves undo records alone, as it returns before anything below is
            // set up.
            if (a >= b && t.empty())
                return 0; // nothing to delete or insert: Writer is not asked
            // Writer keeps a story's last paragraph mark: a range through it ends before it.
            const int kept = b == n && b > a && v.cells[n - 1].role == CellRole::ParagraphMark ? n - 1 : b;
            // A field mark deleted comes back from Writer's undo without its parameters: once
            // the edit is made, the undo records go.
            auto within = [&](int at) { return at >= a && at < kept; };
            // Its destructor runs on each way out, exceptions included. Being declared before
            // `own`, it is destroyed after it, so the undo records go once the edit has been
            // closed.
            struct BeyondUndo {
                WriterDoc *doc;
                ~BeyondUndo() {
                    // Null when no field mark is touched: the undo records then stay.
                    if (doc)
                        doc->EditBeyondUndo();
                }
            } beyond{kept > a && std::any_of(v.fields.begin(), v.fields.end(),
                                             [&](const FieldPlace &f) {
                                                 // One of the three marks in the deleted stretch is
                                                 // enough. A missing separator or end is negative and
                                                 // never falls within it.
                                                 return within(f.begin) || within(f.separator) ||
                                                        within(f.end);
                                             })
                         ? m_doc.get()
                         : nullptr};
            WriterDoc::OwnEdit own(*m_doc);
            // Plain text in plain text: the host knows what Writer holds after the edit.
            const bool follow = m_doc->CanFollow(m_type, m_index, a, kept, t);
            // Spans [a, kept), so the final paragraph mark is outside what is replaced.
            auto cursor = m_doc->TakeCursor(m_type, m_index, a, kept);
            if (follow) {
                // One call: the text replaces what the cursor spans, and the cursor spans
                // the new text then (counted over it, so each of its characters is one step).
                if (std::all_of(t.begin(), t.end(), OneStep)) {
                    // Writer splits the paragraph at each carriage return of the string.
                    std::u16string sent = t;
                    // Both ways of writing a paragraph end become the mark, one character for one,
                    // so the length of `t` still tells how much was inserted.
                    std::replace(sent.begin(), sent.end(), u'\n', kParagraphMark);
                    // Both can be empty when the range was the final paragraph mark alone and `t`
                    // is empty: `kept` then equals `a` and there is nothing to send.
                    if (kept > a || !t.empty())
                        cursor->setString(ToOU(sent));
                } else {
                    // Some character of `t` is not one cursor step, so the old text is removed and
                    // the new inserted in two calls, and the cursor is brought back over the new
                    // text afterwards.
                    if (kept > a)
                        cursor->setString(rtl::OUString());
                    if (!t.empty()) {
                        View().texts.front()->insertString(cursor.get(), ToOU(t), false);
                        cursor->collapseToEnd();
                        cursor->goLeft(static_cast<sal_Int16>(t.size()), true);
                    }
                }
                // Takes over the edit as known, the cursor with it, so that the count can be given
                // from `t` itself without asking Writer.
                m_doc->Followed(m_type, m_index, a, kept, t, cursor);
                return static_cast<int>(t.size());
            }
            auto xt = cursor->getText();
            // The general way: the old text goes first and the new is then built up piece by piece
            // at the emptied cursor.
            if (b > a)
                cursor->setString(rtl::OUString());
            int inserted = 0;
            std::u16string chunk;
            // Writes the text gathered so far. The cursor must then stand behind it, or the next
            // piece would land in front; an empty chunk, as at the start or after a line break, is
            // skipped.
            auto flush = [&] {
                if (chunk.empty())
                    return;
                xt->insertString(cursor.get(), ToOU(chunk), false);
                cursor->collapseToEnd();
                inserted += static_cast<int>(chunk.size());
                chunk.clear();
            };
            for (char16_t c : t) {
                // A line break goes in as a control character, so the text before it has to be
                // written first to keep the order. "ab", a line break and "cd" take three
                // insertions and count as 2 + 1 + 2 = 5.
                if (c == kLineBreak) {
                    flush();
                    xt->insertControlCharacter(cursor.get(), text::ControlCharacter::LINE_BREAK, false);
                    cursor->collapseToEnd();
                    ++inserted;
                } else if (c == kParagraphMark || c == u'\n') {
                    // Writer splits the paragraph at each carriage return of a string it is
                    // given: paragraphs go in with their text, in one call.
                    chunk.push_back(u'\r');
                } else if (c != kFieldBegin && c != kFieldSeparator && c != kFieldEnd) {
                    // Field characters are left out: a field exists in Writer as a mark object and
                    // cannot be made by writing its characters. They are not counted in `inserted`
                    // either.
                    chunk.push_back(c);
                }
            }
            // The text after the last line break, or all of it when there was none, is still
            // waiting.
            flush();
            // The count returned is the document's own, given the stretch that went and the number
            // put in.
            return m_doc->Changed(m_type, m_index, a, kept, inserted);
        });
    }

private:
    // Start and end of each paragraph the range touches, its mark included. With "ab", mark, "cd",
    // mark, the range 1 to 3 gives 0 to 3 alone, while 1 to 4 gives 3 to 6 as well.
    std::vector<std::pair<int, int>> Paragraphs() const {
        const StoryView &v = View();
        std::vector<std::pair<int, int>> out;
        int from = Start();
        // Goes back to the first character behind the previous mark, so the first paragraph is
        // given whole even if the range starts in its middle.
        while (from > 0 && v.cells[from - 1].ch != kParagraphMark)
            --from;
        // An empty range counts as one character, so it still yields the paragraph it stands in.
        const int last = std::max(End(), Start() + 1);
        for (int i = from; i < Size(); ++i) {
            if (v.cells[i].ch != kParagraphMark)
                continue;
            out.emplace_back(from, i + 1);
            from = i + 1;
            // The next paragraph begins at or behind the range's end and is not touched by it.
            if (from >= last)
                break;
        }
        return out;
    }
    void ApplyFont(int a, int b, const Font &font) {
        return Guarded("ApplyFont", [&] {
            WriterDoc::OwnEdit own(*m_doc);
            // What the font switches on is set; what it leaves off goes back to what the
            // styles give, as a run of a `.docx` without the property: a text written in the
            // plain font carries no formatting of its own. Named in the order Writer asks for.
            std::vector<std::pair<const char *, Any>> values;
            std::vector<const char *> defaults;
            // Sorts each property into one of two lists: set directly when on, returned to its
            // default when off. Calls follow one fixed order, which is also the order the names
            // are sent in.
            auto put = [&](const char *name, bool on, Any value) {
                if (on)
                    values.emplace_back(name, std::move(value));
                else
                    defaults.push_back(name);
            };
            const bool raised = font.Superscript || font.Subscript;
            // All capitals goes before small capitals when a font asks for both, since one
            // property holds the two.
            put("CharCaseMap", font.AllCaps || font.SmallCaps,
                Any(font.AllCaps ? css::style::CaseMap::UPPERCASE : css::style::CaseMap::SMALLCAPS));
            // Superscript goes before subscript if both are set. Position and height are put under
            // the same condition, so they are set together and go back together.
            put("CharEscapement", raised, Any(sal_Int16(font.Superscript ? 101 : -101)));
            put("CharEscapementHeight", raised, Any(sal_Int8(58)));
            // An empty name or a size of 0 means not given: the property enters neither list, and
            // the text keeps what it has, unlike the switches around it.
            if (!font.Name.empty())
                values.emplace_back("CharFontName", Any(ToOU(font.Name)));
            if (font.Size > 0)
                values.emplace_back("CharHeight", Any(static_cast<float>(font.Size)));
            put("CharHidden", font.Hidden, Any(true));
            put("CharPosture", font.Italic, Any(css::awt::FontSlant_ITALIC));
            put("CharUnderline", font.Underline, Any(css::awt::FontUnderline::SINGLE));
            put("CharWeight", font.Bold, Any(css::awt::FontWeight::BOLD));
            WriterDoc::KeptCursor &at = m_doc->FormatCursor(m_type, m_index, a, b);
            // Builds the name sequence for either list; `nameOf` picks the name out of an entry,
            // as one holds pairs and the other plain names.
            auto namesOf = [](const auto &list, auto nameOf) {
                css::uno::Sequence<rtl::OUString> names(static_cast<sal_Int32>(list.size()));
                for (size_t i = 0; i < list.size(); ++i)
                    names.getArray()[i] = rtl::OUString::createFromAscii(nameOf(list[i]));
                return names;
            };
            // Returns without FormatChanged, as the text stays as it is. An empty range is never
            // compared.
            if (b > a && m_doc->Conn()->InProcess() && HasFormatting(at, values, defaults))
                return;
            // One call for all values where the cursor offers it, otherwise one call for each. The
            // interface found stays with the cursor for the next setting on the same text.
            if (!values.empty()) {
                if (!at.multi.is())
                    at.multi.set(at.cursor, UNO_QUERY);
                const auto &multi = at.multi;
                if (multi.is()) {
                    css::uno::Sequence<Any> anys(static_cast<sal_Int32>(values.size()));
                    for (size_t i = 0; i < values.size(); ++i)
                        anys.getArray()[i] = values[i].second;
                    multi->setPropertyValues(namesOf(values, [](const auto &v) { return v.first; }), anys);
                } else {
                    if (!at.props.is())
                        at.props.set(at.cursor, UNO_QUERY_THROW);
                    const auto &props = at.props;
                    for (const auto &[name, value] : values)
                        props->setPropertyValue(rtl::OUString::createFromAscii(name), value);
                }
            }
            // The second half resets what the font leaves off, again in one call if possible.
            // Without it, text that was bold before would stay bold under a font that is not.
            if (!defaults.empty()) {
                if (!at.states.is())
                    at.states.set(at.cursor, UNO_QUERY);
                if (at.states.is()) {
                    at.states->setPropertiesToDefault(namesOf(defaults, [](const char *n) { return n; }));
                } else {
                    if (!at.state.is())
                        at.state.set(at.cursor, UNO_QUERY_THROW);
                    const auto &state = at.state;
                    for (const char *name : defaults)
                        state->setPropertyToDefault(rtl::OUString::createFromAscii(name));
                }
            }
            // Told last, when Writer has taken both halves: an exception on the way does not reach
            // this line.
            m_doc->FormatChanged(m_type, m_index, a, b);
        });
    }

    std::shared_ptr<WriterDoc> m_doc;
    int m_type, m_index;
    std::shared_ptr<LivePos> m_pos;
    // InfoOf is the way for code outside this class to learn a range's document and story, and
    // needs the private members for it.
    friend std::optional<WriterRangeInfo> writer::InfoOf(const Range &range);
};

const WriterRange *AsWriterRange(const Range &r) {
    // The pointer form of the cast gives null for a range of another host, which callers test,
    // where the reference form would throw.
    return dynamic_cast<const WriterRange *>(&r);
}

// --- Fields -------------------------------------------------------------------------------------

class WriterField : public Field, public std::enable_shared_from_this<WriterField> {
public:
    // The field is known by its mark and not by its number, so it stays the same field when others
    // are added or removed before it.
    WriterField(std::shared_ptr<WriterDoc> doc, int type, int index, Reference<text::XFormField> mark)
        : m_doc(std::move(doc)), m_type(type), m_index(index), m_mark(std::move(mark)) {}

    // The field's place in the story's list, found anew at each call because edits shift it. A
    // mark no longer in the list means the field was deleted, and that is where the methods'
    // kErrDeleted comes from.
    int Slot() const {
        const auto &fields = m_doc->Story(m_type, m_index).fields;
        // The bridge hands out one proxy per object and interface, so the same pointer is the
        // same mark; comparing identities costs a call into Writer per field, so it only
        // settles what the pointers do not.
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].mark.get() == m_mark.get())
                return static_cast<int>(i);
        return Guarded("Field", [&] {
            // UNO defines two references as the same object when their XInterface is the same, so
            // both sides are asked for that interface before they are compared.
            const Reference<css::uno::XInterface> me(m_mark, UNO_QUERY);
            for (size_t i = 0; i < fields.size(); ++i)
                if (Reference<css::uno::XInterface>(fields[i].mark, UNO_QUERY) == me)
                    return static_cast<int>(i);
            throw WordError(kErrDeleted, "the field has been deleted");
        });
    }
    // Points into the story as now read: usable until the next edit, which is why Unlink and
    // Delete work out their positions before they change the text.
    const FieldPlace &Place() const { return m_doc->Story(m_type, m_index).fields[Slot()]; }
    // The kept reading of the mark's parameters, or null if there is none; the functions that use
    // it then ask Writer directly.
    const MarkRead *Read() const {
        const int read = Place().read;
        const auto &marks = m_doc->Story(m_type, m_index).marks;
        return read >= 0 && read < static_cast<int>(marks.size()) ? &marks[read] : nullptr;
    }
    int Type() const override { return FieldTypeOfCode(Place().code); }
    int Kind() const override {
        const FieldPlace &f = Place();
        // Warm when at least one character stands between separator and end. A separator at 5 with
        // the end at 6 is an empty result and counts as none.
        return f.separator >= 0 && f.separator + 1 < f.end ? wdFieldKindWarm : wdFieldKindNone;
    }
    std::shared_ptr<Range> Code() const override {
        const FieldPlace &f = Place();
        return m_doc->MakeRange(m_type, m_index, f.begin + 1, f.separator >= 0 ? f.separator : f.end);
    }
    // With the separator at 10 and the end at 13, the result is 11 to 13 and the code stops at 10.
    // A field without separator gives an empty range at its end.
    std::shared_ptr<Range> Result() const override {
        const FieldPlace &f = Place();
        const int start = f.separator >= 0 ? f.separator + 1 : f.end;
        return m_doc->MakeRange(m_type, m_index, start, f.end);
    }
    // The data is asked of Writer once per reading of the field: only this host changes it.
    std::string Data() const override {
        const MarkRead *read = Read();
        // `data` is tested for being there, not for being empty: a field found to have no data is
        // remembered too and not asked again.
        if (read && read->data)
            return *read->data;
        // The parameter is a string, so the bytes are carried in a text form that SetData makes
        // with BinaryStringOf and this turns back.
        std::string data =
            BytesOfBinaryString(FromOU(GetParam<rtl::OUString>(m_mark, kDataParam, rtl::OUString(), read)));
        if (read)
            read->data = data;
        return data;
    }
    void SetData(const std::string &bytes) override {
        const MarkRead *read = Read();
        WriterDoc::OwnEdit own(*m_doc);
        SetParam(m_mark, kDataParam, Any(ToOU(BinaryStringOf(bytes))), read);
        // Remembered only after Writer took the parameter; if it throws, the former reading stays.
        if (read)
            read->data = bytes;
        m_doc->EditBeyondUndo();
    }
    // A mark without this parameter counts as not locked, and for a mark made here that is known
    // without a call.
    bool Locked() const override { return GetParam<bool>(m_mark, kLockedParam, false, Read()); }
    void SetLocked(bool locked) override {
        const MarkRead *read = Read();
        WriterDoc::OwnEdit own(*m_doc);
        SetParam(m_mark, kLockedParam, Any(locked), read);
        m_doc->EditBeyondUndo();
    }
    // Counted from 1 over the whole story, whereas WriterFields::Item counts within its own
    // stretch: the two numbers differ for a range that begins after a field.
    int Index() const override { return Slot() + 1; }
    // Goes by the order of the story's list, which includes nested fields, and does not stop at
    // the end of any range. Null follows the last field, as it precedes the first in Previous.
    std::shared_ptr<Field> Next() const override {
        const auto &fields = m_doc->Story(m_type, m_index).fields;
        const int i = Slot() + 1;
        return i < static_cast<int>(fields.size()) ? MakeWriterField(m_doc, m_type, m_index, fields[i].mark)
                                                   : nullptr;
    }
    std::shared_ptr<Field> Previous() const override {
        const auto &fields = m_doc->Story(m_type, m_index).fields;
        const int i = Slot() - 1;
        return i >= 0 ? MakeWriterField(m_doc, m_type, m_index, fields[i].mark) : nullptr;
    }
    // Place() is called for its check: updating a deleted field throws.
    void Update() override { Place(); } // Writer keeps the result of a field it does not know
    void Unlink() override {
        // The field's result stays as plain text: its code and marks go.
        const std::u16string result = Result()->Text();
        // The result was read before the field goes. The end is the position of the field's
        // closing mark, so + 1 takes that in.
        auto whole = m_doc->MakeRange(m_type, m_index, Place().begin, Place().end + 1);
        whole->SetText(result);
    }
    void Delete() override {
        m_doc->MakeRange(m_type, m_index, Place().begin, Place().end + 1)->SetText(u"");
    }
    void Select() override {
        const FieldPlace &f = Place();
        m_doc->MakeRange(m_type, m_index, f.begin, f.end + 1)->Select();
    }

private:
    std::shared_ptr<WriterDoc> m_doc;
    int m_type, m_index;
    Reference<text::XFormField> m_mark;
};

// The fields of a tracked stretch of a story. Like the pictures, they are looked up at each
// request; only the stretch is kept.
class WriterFields : public Fields {
public:
    WriterFields(std::shared_ptr<WriterDoc> doc, int type, int index, int start, int end)
        : m_doc(std::move(doc)), m_type(type), m_index(index), m_pos(m_doc->Track(type, index, start, end)) {}

    std::vector<int> Inside() const {
        const auto &fields = m_doc->Story(m_type, m_index).fields;
        std::vector<int> out;
        // A field counts when it lies wholly inside. Its end is the position of its last mark, so
        // for a field of 4 to 13 a range of 4 to 14 is just wide enough.
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].begin >= m_pos->start && fields[i].end < m_pos->end)
                out.push_back(static_cast<int>(i));
        return out;
    }
    int Count() const override { return static_cast<int>(Inside().size()); }
    std::shared_ptr<Field> Item(int index) const override {
        const auto in = Inside();
        if (index < 1 || index > static_cast<int>(in.size()))
            throw WordError(kErrNoMember, "no such field");
        return MakeWriterField(m_doc, m_type, m_index,
                               m_doc->Story(m_type, m_index).fields[in[index - 1]].mark);
    }
    std::shared_ptr<Field> Add(const Range &at, int type, const std::u16string &text, bool) override {
        CallScope scope("Fields.Add");
        const WriterRange *r = AsWriterRange(at);
        // The range's offsets are used on this story below, so it must belong to the same
        // document, type and index.
        if (!r || &r->Doc() != m_doc.get() || r->StoryType() != m_type || r->Index() != m_index)
            throw WordError(kErrInvalidArg, "the range is not in this story");
        std::u16string code;
        // For the empty type the text is the complete code. For others the code is the type's
        // keyword, followed by a space and the text if there is any; a type without a keyword is
        // refused before the document is touched.
        if (type == wdFieldEmpty) {
            code = text;
        } else {
            const std::u16string keyword = KeywordOfType(type);
            if (keyword.empty())
                throw WordError(kErrInvalidArg, "field type " + std::to_string(type) + " is not known here");
            code = keyword + (text.empty() ? u"" : u" " + text);
        }
        // A field goes in before the story's final paragraph mark, never after it.
        const int size = static_cast<int>(m_doc->Story(m_type, m_index).cells.size());
        // With 8 cells in the story the last mark is at 7, so a range starting at 8 has its field
        // put at 7. The end is then raised to the start where needed.
        const int start = std::min(at.Start(), size - 1);
        auto place = m_doc->MakeRange(m_type, m_index, start, std::max(start, at.End()));
        // The field replaces the range's text, so from here on it goes in at `start` with nothing
        // spanned.
        place->SetText(u"");
        Reference<text::XTextContent> content(m_doc->CreateInDocument("com.sun.star.text.Fieldmark"),
                                              UNO_QUERY_THROW);
        Reference<text::XFormField> mark(content, UNO_QUERY_THROW);
        WriterDoc::OwnEdit own(*m_doc);
        auto cursor = m_doc->TakeCursor(m_type, m_index, start, start);
        // The text the cursor is in, as read: asking the cursor would be a call.
        const StoryView &view = m_doc->Story(m_type, m_index);
        // Any cell beside the place tells which of the view's texts it is in. With no cell at all
        // the index is -1, and the cursor is asked instead.
        const int cell = std::min(start, static_cast<int>(view.cells.size()) - 1);
        const Reference<text::XText> xt =
            cell >= 0 ? view.texts.at(view.cells[cell].text) : cursor->getText();
        // Declared outside the block below because the same object is put into the mark's reading
        // at the end.
        Reference<css::container::XNameContainer> params;
        try {
            // A field mark takes its type once it is in the text.
            xt->insertTextContent(cursor.get(), content, false);
            // Set without asking: a mark comes in with a type of its own.
            mark->setFieldType(rtl::OUString::createFromAscii(kUnhandledMark));
            // A new mark has no code yet: set without asking whether it has one.
            params = mark->getParameters();
            const rtl::OUString key = rtl::OUString::createFromAscii(kCodeParam);
            // The code is written with a space on each side, so "PAGE" becomes " PAGE ";
            // FieldAdded is given the same padded code to show.
            const Any value(ToOU(u" " + code + u" "));
            try {
                // Inserting first takes one call in the expected case; a mark that already comes
                // with the parameter has it replaced.
                params->insertByName(key, value);
            } catch (const css::container::ElementExistException &) {
                params->replaceByName(key, value);
            }
        } catch (const css::uno::Exception &e) {
            throw CallError(e, kErrInvalidArg, "Writer cannot add the field");
        }
        // FieldAdded is tried first, with the mark and its code known here. If it answers false,
        // the document is told of a plain change at `start` instead.
        if (!m_doc->FieldAdded(m_type, m_index, start, content, mark, ShownCode(u" " + code + u" ")))
            m_doc->Changed(m_type, m_index, start, start);
        m_doc->EditBeyondUndo();
        // What the new mark holds is known: its code alone.
        const StoryView &now = m_doc->Story(m_type, m_index);
        // The search relies on the fields being in order of their beginnings, and finds the first
        // that begins at or behind `start`.
        auto f = std::lower_bound(now.fields.begin(), now.fields.end(), start,
                                  [](const FieldPlace &p, int at) { return p.begin < at; });
        // Compared with the new mark itself, so that the knowledge is not written to a neighbour's
        // reading if the field is not found there.
        if (f != now.fields.end() && f->mark.get() == mark.get() && f->read >= 0) {
            const MarkRead &read = now.marks.at(static_cast<size_t>(f->read));
            read.params = params;
            // From here GetParam answers for any parameter not in `present` without a call, and
            // SetParam inserts it directly. The list must therefore name what the mark really
            // holds.
            read.made = true;
            read.present = {kCodeParam};
        }
        return std::make_shared<WriterField>(m_doc, m_type, m_index, mark);
    }
    // Nothing is recalculated, so there is no field to report.
    int Update() override { return 0; }

private:
    std::shared_ptr<WriterDoc> m_doc;
    int m_type, m_index;
    std::shared_ptr<LivePos> m_pos;
};

} // namespace

// Empty for a range of another host. The start and end are the limited ones, so they fit the story
// at the time of the call and are not tracked afterwards.
std::optional<WriterRangeInfo> InfoOf(const Range &range) {
    const WriterRange *r = AsWriterRange(range);
    if (!r)
        return std::nullopt;
    return WriterRangeInfo{r->m_doc.get(), r->m_type, r->m_index, r->Start(), r->End()};
}

// The classes are local to this file; these three functions are how WriterDoc and others make them
// without knowing more than the interface.
std::shared_ptr<Range> MakeWriterRange(std::shared_ptr<WriterDoc> doc, int type, int index, int start,
                                       int end) {
    return std::make_shared<WriterRange>(std::move(doc), type, index, start, end);
}

std::shared_ptr<Fields> MakeWriterFields(std::shared_ptr<WriterDoc> doc, int type, int index, int start,
                                         int end) {
    return std::make_shared<WriterFields>(std::move(doc), type, index, start, end);
}

std::shared_ptr<Field> MakeWriterField(std::shared_ptr<WriterDoc> doc, int type, int index,
                                       const Reference<text::XFormField> &mark) {
    return std::make_shared<WriterField>(std::move(doc), type, index, mark);
}

// Reads the switches of a Font from any object with character properties. Name and size are not
// among them and stay as a new Font has them.
Font FontOf(const Reference<css::uno::XInterface> &object) {
    return Guarded("FontOf", [&] {
        // One call for all the properties, in the order Writer asks for; one by one where
        // the object cannot answer so.
        static const char *const kNames[] = {"CharCaseMap", "CharEscapement", "CharHidden",
                                             "CharPosture", "CharUnderline",  "CharWeight"};
        css::uno::Sequence<Any> values;
        Reference<css::beans::XMultiPropertySet> multi(object, UNO_QUERY);
        if (multi.is()) {
            css::uno::Sequence<rtl::OUString> names(std::size(kNames));
            for (size_t i = 0; i < std::size(kNames); ++i)
                names.getArray()[i] = rtl::OUString::createFromAscii(kNames[i]);
            // A refusal by the call for several properties is not passed on: the empty sequence
            // leads to the single calls below.
            try {
                values = multi->getPropertyValues(names);
            } catch (const css::uno::RuntimeException &) {
                values = {};
            }
        }
        // Also reached when the object has no such interface or the answer is of another length,
        // so that indexes 0 to 5 exist for what follows.
        if (values.getLength() != static_cast<sal_Int32>(std::size(kNames))) {
            values.realloc(std::size(kNames));
            Reference<css::beans::XPropertySet> props(object, UNO_QUERY);
            // A property the object does not know leaves its entry empty and does not stop the
            // others; with no property set at all, every entry stays empty.
            for (size_t i = 0; props.is() && i < std::size(kNames); ++i) {
                try {
                    values.getArray()[i] = props->getPropertyValue(rtl::OUString::createFromAscii(kNames[i]));
                } catch (const css::beans::UnknownPropertyException &) {
                }
            }
        }
        // An empty entry, or one of another type, leaves `v` at the fallback, so a missing
        // property reads as formatting that is off. The indexes follow the order of kNames.
        auto get = [&](int i, auto fallback) {
            decltype(fallback) v = fallback;
            values[i] >>= v;
            return v;
        };
        Font f;
        const sal_Int16 caseMap = get(0, sal_Int16(0));
        f.AllCaps = caseMap == css::style::CaseMap::UPPERCASE;
        f.SmallCaps = caseMap == css::style::CaseMap::SMALLCAPS;
        // The sign alone matters: any raising counts as superscript and any lowering as subscript,
        // whatever its amount, so the values ApplyFont writes read back as the same switches.
        const sal_Int16 escapement = get(1, sal_Int16(0));
        f.Superscript = escapement > 0;
        f.Subscript = escapement < 0;
        f.Hidden = get(2, false);
        // Read without `get`, with the slant preset to none; each slant other than none, oblique
        // included, counts as italic.
        css::awt::FontSlant slant = css::awt::FontSlant_NONE;
        values[3] >>= slant;
        f.Italic = slant != css::awt::FontSlant_NONE;
        f.Underline = get(4, sal_Int16(0)) != css::awt::FontUnderline::NONE;
        // Bold begins at semibold, so weights between normal and semibold are not reported as
        // bold.
        f.Bold = get(5, float(css::awt::FontWeight::NORMAL)) >= css::awt::FontWeight::SEMIBOLD;
        return f;
    });
}

} // namespace wordproc::writer
