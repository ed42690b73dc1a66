#include "WriterDocument.h"

#include "Uno.h"
#include "WriterApp.h"

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XDocumentIndexesSupplier.hpp>
#include <com/sun/star/text/XDocumentIndex.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnote.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <osl/file.hxx>

#include <algorithm>
#include <filesystem>

namespace wordproc::writer {

namespace text = css::text;
namespace container = css::container;
using css::uno::Any;
using css::uno::Sequence;

[[noreturn]] void NotOnWriter(const char *what) {
    throw WordError(kErrNoMember, std::string(what) + " is not available on the Writer host");
}

std::u16string ShownCode(const std::u16string &param) {
    if (!param.empty() && param.front() == u' ')
        return param;
    return u" " + param + u" ";
}

std::u16string StoryView::Text(int from, int to) const {
    std::u16string out;
    from = std::max(from, 0);
    to = std::min<int>(to, static_cast<int>(cells.size()));
    for (int i = from; i < to; ++i)
        out.push_back(cells[i].ch);
    return out;
}

WriterDoc::WriterDoc(std::shared_ptr<WriterConnection> conn, WriterApp *app, Reference<text::XTextDocument> model)
    : m_conn(std::move(conn)), m_app(app), m_model(std::move(model)) {}

Reference<css::uno::XInterface> WriterDoc::CreateInDocument(const char *service) const {
    Reference<css::lang::XMultiServiceFactory> factory(m_model, UNO_QUERY_THROW);
    return factory->createInstance(rtl::OUString::createFromAscii(service));
}

bool WriterDoc::Alive() const {
    if (m_closed)
        return false;
    try {
        Reference<css::frame::XModel> model(m_model, UNO_QUERY);
        return model.is() && (model->getURL(), true);
    } catch (const css::uno::Exception &) {
        return false;
    }
}

namespace {

// The texts of a story in Writer.
std::vector<Reference<text::XText>> TextsOf(const Reference<text::XTextDocument> &model, int type, int index) {
    std::vector<Reference<text::XText>> texts;
    auto notes = [&](Reference<container::XIndexAccess> all) {
        for (sal_Int32 i = 0; all.is() && i < all->getCount(); ++i)
            texts.emplace_back(all->getByIndex(i), UNO_QUERY);
    };
    switch (type) {
    case wdMainTextStory:
        texts.push_back(model->getText());
        break;
    case wdFootnotesStory:
        notes(Reference<text::XFootnotesSupplier>(model, UNO_QUERY_THROW)->getFootnotes());
        break;
    case wdEndnotesStory:
        notes(Reference<text::XEndnotesSupplier>(model, UNO_QUERY_THROW)->getEndnotes());
        break;
    case wdTextFrameStory: {
        Reference<container::XIndexAccess> frames(
            Reference<text::XTextFramesSupplier>(model, UNO_QUERY_THROW)->getTextFrames(), UNO_QUERY_THROW);
        if (index < frames->getCount())
            texts.emplace_back(frames->getByIndex(index), UNO_QUERY);
        break;
    }
    default:
        break;
    }
    return texts;
}

} // namespace

void WriterDoc::Read(StoryView &view) {
    view.texts = TextsOf(m_model, view.type, view.index);
    std::vector<int> open; // fields whose end is not read yet
    auto push = [&](char16_t ch, int t, const Reference<text::XTextRange> &at, int offset, int portion = -1) {
        view.cells.push_back({ch, t, at, offset, portion, -1});
    };
    std::function<void(int, const Reference<text::XText> &)> readText = [&](int t, const Reference<text::XText> &xt) {
        Reference<container::XEnumerationAccess> paras(xt, UNO_QUERY_THROW);
        auto pe = paras->createEnumeration();
        while (pe->hasMoreElements()) {
            Any element = pe->nextElement();
            Reference<text::XTextTable> table(element, UNO_QUERY);
            if (table.is()) {
                // A table's cells in order, each of its paragraphs with its mark.
                for (const auto &name : table->getCellNames())
                    readText(t, Reference<text::XText>(table->getCellByName(name), UNO_QUERY_THROW));
                continue;
            }
            Reference<text::XTextRange> para(element, UNO_QUERY);
            Reference<container::XEnumerationAccess> portions(para, UNO_QUERY);
            if (!para.is() || !portions.is())
                continue;
            auto en = portions->createEnumeration();
            while (en->hasMoreElements()) {
                Reference<text::XTextRange> portion(en->nextElement(), UNO_QUERY);
                const rtl::OUString type = Prop<rtl::OUString>(portion, "TextPortionType");
                if (type == "Text") {
                    const std::u16string s = FromOU(portion->getString());
                    const int p = static_cast<int>(view.portions.size());
                    view.portions.push_back(portion);
                    for (size_t k = 0; k < s.size(); ++k)
                        push(s[k] == u'\n' ? kLineBreak : s[k], t, portion, static_cast<int>(k), p);
                } else if (type == "TextFieldStart") {
                    Reference<text::XFormField> mark(Prop<Reference<css::uno::XInterface>>(portion, "Bookmark"),
                                                     UNO_QUERY);
                    FieldPlace f;
                    f.mark = mark;
                    f.begin = static_cast<int>(view.cells.size());
                    rtl::OUString code;
                    if (mark.is()) {
                        auto params = mark->getParameters();
                        if (params->hasByName(rtl::OUString::createFromAscii(kCodeParam)))
                            params->getByName(rtl::OUString::createFromAscii(kCodeParam)) >>= code;
                        else
                            code = mark->getFieldType();
                    }
                    f.code = ShownCode(FromOU(code));
                    push(kFieldBegin, t, portion, 0);
                    const int id = static_cast<int>(view.fields.size());
                    for (char16_t c : f.code) {
                        push(c, t, portion->getEnd(), 0);
                        view.cells.back().codeOf = id;
                    }
                    view.fields.push_back(f);
                    open.push_back(id);
                } else if (type == "TextFieldSeparator") {
                    if (!open.empty())
                        view.fields[open.back()].separator = static_cast<int>(view.cells.size());
                    push(kFieldSeparator, t, portion, 0);
                } else if (type == "TextFieldEnd") {
                    if (!open.empty()) {
                        view.fields[open.back()].end = static_cast<int>(view.cells.size());
                        open.pop_back();
                    }
                    push(kFieldEnd, t, portion, 0);
                } else if (type == "Footnote") {
                    push(kNoteReference, t, portion, 0);
                } else if (type == "Frame") {
                    push(kObjectChar, t, portion, 0);
                } else if (type == "Bookmark") {
                    Reference<container::XNamed> named(Prop<Reference<css::uno::XInterface>>(portion, "Bookmark"),
                                                       UNO_QUERY);
                    if (!named.is())
                        continue;
                    const std::u16string name = FromOU(named->getName());
                    const int here = static_cast<int>(view.cells.size());
                    const bool start = Prop<bool>(portion, "IsStart", true);
                    const bool collapsed = Prop<bool>(portion, "IsCollapsed", false);
                    auto it = std::find_if(view.bookmarks.begin(), view.bookmarks.end(),
                                           [&](const BookmarkPlace &b) { return b.name == name; });
                    if (it == view.bookmarks.end())
                        it = view.bookmarks.insert(view.bookmarks.end(), BookmarkPlace{name, here, here});
                    if (start && !collapsed)
                        it->start = here;
                    else
                        it->end = here;
                } else if (type == "TextField") {
                    // A field of Writer's own (page number, cross-reference...): its shown text.
                    const std::u16string s = FromOU(portion->getString());
                    for (size_t k = 0; k < s.size(); ++k)
                        push(s[k], t, portion, 0);
                }
            }
            push(kParagraphMark, t, para->getEnd(), 0);
        }
    };
    for (size_t t = 0; t < view.texts.size(); ++t) {
        const int from = static_cast<int>(view.cells.size());
        if (view.type == wdFootnotesStory || view.type == wdEndnotesStory) {
            // A note's text begins with its reference mark, as in the note parts of a file.
            push(kNoteReference, static_cast<int>(t), view.texts[t]->getStart(), 0);
        }
        readText(static_cast<int>(t), view.texts[t]);
        view.notes.emplace_back(from, static_cast<int>(view.cells.size()));
    }
}

bool WriterDoc::HasStory(int type, int index) {
    return Guarded("WriterDoc::HasStory", [&] {
        if (type == wdMainTextStory)
            return index == 0;
        if (type == wdCommentsStory)
            return false;
        return !TextsOf(m_model, type, index).empty();
    });
}

const StoryView &WriterDoc::Story(int type, int index) {
    if (m_closed)
        throw WordError(kErrDeleted, "the document has been closed");
    auto key = std::make_pair(type, index);
    auto it = m_views.find(key);
    if (it != m_views.end())
        return it->second;
    StoryView view;
    view.type = type;
    view.index = index;
    try {
        Read(view);
    } catch (const css::uno::Exception &e) {
        throw WordError(kErrDeleted, "cannot read the document from Writer: " + Utf8(e.Message));
    }
    return m_views.emplace(key, std::move(view)).first->second;
}

Reference<text::XTextRange> WriterDoc::Point(int type, int index, int pos) {
    return Guarded("WriterDoc::Point", [&] {
        const StoryView &v = Story(type, index);
        if (v.texts.empty())
            throw WordError(kErrNoMember, "the story is empty");
        if (pos >= static_cast<int>(v.cells.size())) {
            // After the last paragraph mark: the end of the last text.
            return v.texts.back()->getEnd();
        }
        const StoryCell &c = v.cells[std::max(pos, 0)];
        if (c.offset == 0)
            return c.at->getStart();
        Reference<text::XTextCursor> cur = v.texts[c.text]->createTextCursorByRange(c.at->getStart());
        cur->goRight(static_cast<sal_Int16>(c.offset), false);
        return Reference<text::XTextRange>(cur, UNO_QUERY_THROW);
    });
}

Reference<text::XTextCursor> WriterDoc::Cursor(int type, int index, int start, int end) {
    return Guarded("WriterDoc::Cursor", [&] {
        const StoryView &v = Story(type, index);
        const int n = static_cast<int>(v.cells.size());
        start = std::clamp(start, 0, n);
        end = std::clamp(end, start, n);
        const int t = start < n ? v.cells[start].text : static_cast<int>(v.texts.size()) - 1;
        // A range ending on a paragraph mark takes the mark: it ends at the next paragraph's start.
        Reference<text::XTextCursor> cur = v.texts[t]->createTextCursorByRange(Point(type, index, start));
        if (end > start) {
            const int te = end < n ? v.cells[end].text : t;
            if (te == t)
                cur->gotoRange(Point(type, index, end), true);
            else
                cur->gotoEnd(true);
        }
        return cur;
    });
}

int WriterDoc::PositionOf(int type, int index, const Reference<text::XTextRange> &point) {
    return Guarded("WriterDoc::PositionOf", [&] {
        const StoryView &v = Story(type, index);
        for (size_t t = 0; t < v.texts.size(); ++t) {
            Reference<text::XTextRangeCompare> cmp(v.texts[t], UNO_QUERY);
            if (!cmp.is())
                continue;
            try {
                // Binary search on the cells: the last cell whose point is not after `point`.
                int lo = 0, hi = static_cast<int>(v.cells.size()) - 1, best = -1;
                while (lo <= hi) {
                    const int mid = (lo + hi) / 2;
                    if (v.cells[mid].text != static_cast<int>(t)) {
                        if (v.cells[mid].text < static_cast<int>(t))
                            lo = mid + 1;
                        else
                            hi = mid - 1;
                        continue;
                    }
                    // compareRegionStarts: 1 when the first starts before the second.
                    if (cmp->compareRegionStarts(Point(type, index, mid), point) >= 0) {
                        best = mid;
                        lo = mid + 1;
                    } else {
                        hi = mid - 1;
                    }
                }
                if (best >= 0)
                    return best;
            } catch (const css::lang::IllegalArgumentException &) {
                // not in this text
            }
        }
        return 0;
    });
}

void WriterDoc::Edited(int type, int index, int start, int end, int length) {
    Invalidate();
    auto &list = m_live[{type, index}];
    const int delta = length - (end - start);
    std::erase_if(list, [](const std::weak_ptr<LivePos> &w) { return w.expired(); });
    for (auto &w : list) {
        auto p = w.lock();
        for (int *x : {&p->start, &p->end}) {
            if (*x >= end && !(*x == start && end == start && x == &p->start))
                *x += delta;
            else if (*x > start)
                *x = std::min(*x, start + length);
        }
    }
}

std::shared_ptr<LivePos> WriterDoc::Track(int type, int index, int start, int end) {
    auto p = std::make_shared<LivePos>(LivePos{start, end});
    m_live[{type, index}].push_back(p);
    return p;
}

std::shared_ptr<Range> WriterDoc::MakeRange(int type, int index, int start, int end) {
    return MakeWriterRange(shared_from_this(), type, index, start, end);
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
        const int end = PositionOf(wdMainTextStory, 0, r->getEnd());
        return MakeRange(wdMainTextStory, 0, start, std::max(start, end));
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
        auto at = Cursor(info->type, info->index, info->start, info->start);
        at->getText()->insertTextContent(at.get(), frame, false);
        Reference<text::XText>(frame, UNO_QUERY_THROW)->setString(ToOU(content));
        Edited(info->type, info->index, info->start, info->start, 1);
        Reference<container::XIndexAccess> frames(
            Reference<text::XTextFramesSupplier>(m_model, UNO_QUERY_THROW)->getTextFrames(), UNO_QUERY_THROW);
        Reference<container::XNamed> named(frame, UNO_QUERY_THROW);
        int index = 0;
        for (sal_Int32 i = 0; i < frames->getCount(); ++i)
            if (Reference<container::XNamed>(frames->getByIndex(i), UNO_QUERY)->getName() == named->getName())
                index = i;
        m_views.clear();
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
        Reference<container::XNameAccess> paras(fam->getStyleFamilies()->getByName("ParagraphStyles"), UNO_QUERY_THROW);
        const std::u16string name = styleName == u"Normal" ? u"Standard" : styleName;
        if (!paras->hasByName(ToOU(name)))
            throw WordError(kErrNoMember, "no such style");
        return FontOf(Reference<css::uno::XInterface>(paras->getByName(ToOU(name)), UNO_QUERY));
    });
}

double WriterDoc::PageTextWidth() const {
    return Guarded("WriterDoc::PageTextWidth", [&] {
        Reference<css::style::XStyleFamiliesSupplier> fam(m_model, UNO_QUERY_THROW);
        Reference<container::XNameAccess> pages(fam->getStyleFamilies()->getByName("PageStyles"), UNO_QUERY_THROW);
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

void WriterDoc::Save() {
    m_app->Fire([&](DocumentEvents &e) { e.DocumentBeforeSave(*this); });
    try {
        Reference<css::frame::XStorable>(m_model, UNO_QUERY_THROW)->store();
    } catch (const css::uno::Exception &e) {
        throw WordError(kErrFile, "Writer could not save the document: " + Utf8(e.Message));
    }
    const std::string path = Utf8(ToOU(FullName()));
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".docx") == 0)
        PutIntoDocx(path);
}

void WriterDoc::SaveAs(const std::string &path) {
    m_app->Fire([&](DocumentEvents &e) { e.DocumentBeforeSave(*this); });
    rtl::OUString url;
    osl::FileBase::getFileURLFromSystemPath(ToOU(path), url);
    const bool odt = path.size() > 4 && path.compare(path.size() - 4, 4, ".odt") == 0;
    Sequence<css::beans::PropertyValue> args(1);
    args.getArray()[0].Name = "FilterName";
    args.getArray()[0].Value <<= rtl::OUString::createFromAscii(odt ? "writer8" : "MS Word 2007 XML");
    try {
        Reference<css::frame::XStorable>(m_model, UNO_QUERY_THROW)->storeAsURL(url, args);
    } catch (const css::uno::Exception &e) {
        throw WordError(kErrFile, "Writer could not write " + path + ": " + Utf8(e.Message));
    }
    if (!odt)
        PutIntoDocx(path);
}

void WriterDoc::StoreCopyAsDocx(const std::string &path) {
    rtl::OUString url;
    osl::FileBase::getFileURLFromSystemPath(ToOU(path), url);
    Sequence<css::beans::PropertyValue> args(1);
    args.getArray()[0].Name = "FilterName";
    args.getArray()[0].Value <<= rtl::OUString::createFromAscii("MS Word 2007 XML");
    try {
        Reference<css::frame::XStorable>(m_model, UNO_QUERY_THROW)->storeToURL(url, args);
    } catch (const css::uno::Exception &e) {
        throw WordError(kErrFile, "Writer could not write " + path + ": " + Utf8(e.Message));
    }
    PutIntoDocx(path);
}

namespace {

constexpr int kCarriedStories[] = {wdMainTextStory, wdFootnotesStory, wdEndnotesStory};

// The fields of a story in order, none when the document has no such story.
std::vector<std::shared_ptr<Field>> FieldsOf(Document &doc, int type) {
    std::vector<std::shared_ptr<Field>> out;
    std::shared_ptr<Range> story;
    try {
        story = doc.GetStoryRanges()->Item(type);
    } catch (const WordError &) {
        return out;
    }
    auto fields = story->GetFields();
    for (int i = 1; i <= fields->Count(); ++i)
        out.push_back(fields->Item(i));
    return out;
}

} // namespace

void WriterDoc::TakeFromDocx(const std::string &path) {
    try {
        auto app = CreateFileApplication();
        auto file = app->GetDocuments()->Open(path);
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
        throw WordError(kErrFile, "the field data and variables could not be added to " + path + ": " + e.what());
    }
}

void WriterDoc::Close() {
    m_app->Fire([&](DocumentEvents &e) { e.DocumentBeforeClose(*this); });
    try {
        Reference<css::util::XCloseable>(m_model, UNO_QUERY_THROW)->close(true);
    } catch (const css::uno::Exception &) {
        // already closed
    }
    m_closed = true;
    m_views.clear();
    m_app->Forget(this);
}

bool WriterDoc::Saved() const {
    Reference<css::util::XModifiable> mod(m_model, UNO_QUERY);
    return !mod.is() || !mod->isModified();
}

void WriterDoc::Activate() {
    return Guarded("WriterDoc::Activate", [&] {
        Reference<css::frame::XModel> model(m_model, UNO_QUERY_THROW);
        auto controller = model->getCurrentController();
        if (controller.is() && controller->getFrame().is())
            controller->getFrame()->activate();
    });
}

} // namespace wordproc::writer
