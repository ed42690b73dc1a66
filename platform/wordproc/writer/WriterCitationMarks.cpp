// A `.docx` with the word processor's own citations, as Writer reads it: each CITATION field
// becomes one of Writer's bibliography marks whose identifier is the whole field code and
// whose shown text is the field's result, and the BIBLIOGRAPHY field becomes a bibliography
// index. The model knows these as fields of their own kinds (types 96 and 97, as the `.docx`
// backend reads them), so each is put back as a field mark with that code and result.
#include "WriterCitationMarks.h"

#include "WriterDoc.h"

#include "Uno.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XDocumentIndex.hpp>
#include <com/sun/star/text/XDocumentIndexesSupplier.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/util/XModifiable.hpp>

namespace wordproc::writer {

namespace css = com::sun::star;
namespace text = css::text;
using css::uno::Any;
using css::uno::Sequence;

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == 0xA0;
}

std::u16string Trimmed(const std::u16string &s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Whether a code begins with the keyword, whatever its case, then a blank or its end.
bool StartsWithKeyword(const std::u16string &code, std::u16string_view keyword) {
    if (code.size() < keyword.size())
        return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        char16_t c = code[i];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != keyword[i])
            return false;
    }
    return code.size() == keyword.size() || IsBlank(code[keyword.size()]);
}

// Paragraphs as the model writes them.
std::u16string AsModelText(std::u16string s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
            continue;
        out += s[i] == u'\n' ? u'\r' : s[i];
    }
    while (!out.empty() && out.back() == u'\r')
        out.pop_back();
    return out;
}

struct CitationMark {
    Reference<text::XTextContent> field;
    std::u16string code, shown;
};

std::vector<CitationMark> CitationMarksOf(const Reference<text::XTextDocument> &model) {
    std::vector<CitationMark> out;
    Reference<text::XTextFieldsSupplier> supplier(model, UNO_QUERY);
    if (!supplier.is())
        return out;
    Reference<css::container::XEnumeration> en = supplier->getTextFields()->createEnumeration();
    while (en->hasMoreElements()) {
        Reference<css::lang::XServiceInfo> info(en->nextElement(), UNO_QUERY);
        if (!info.is() || !info->supportsService("com.sun.star.text.TextField.Bibliography"))
            continue;
        Sequence<css::beans::PropertyValue> entries;
        Reference<css::beans::XPropertySet>(info, UNO_QUERY_THROW)->getPropertyValue("Fields") >>= entries;
        std::u16string identifier;
        for (const auto &e : entries)
            if (e.Name == "Identifier") {
                rtl::OUString s;
                e.Value >>= s;
                identifier = FromOU(s);
            }
        const std::u16string code = Trimmed(identifier);
        if (!StartsWithKeyword(code, u"CITATION"))
            continue; // a mark of Writer's own bibliography: not a citation field's
        Reference<text::XTextContent> content(info, UNO_QUERY_THROW);
        out.push_back({content, code, FromOU(content->getAnchor()->getString())});
    }
    return out;
}

} // namespace

int ConvertCitationMarksOf(WriterDoc &doc) {
    return Guarded("WriterDoc::ConvertCitationMarks", [&] {
        std::vector<CitationMark> marks = CitationMarksOf(doc.Model());
        Reference<text::XDocumentIndexesSupplier> indexSupplier(doc.Model(), UNO_QUERY);
        std::vector<Reference<text::XDocumentIndex>> bibliographies;
        if (indexSupplier.is() && !marks.empty()) {
            // Only in a document with the word processor's citations: a bibliography index there
            // is that word processor's bibliography.
            auto indexes = indexSupplier->getDocumentIndexes();
            for (sal_Int32 i = 0; i < indexes->getCount(); ++i) {
                Reference<text::XDocumentIndex> index(indexes->getByIndex(i), UNO_QUERY);
                if (index.is() && index->getServiceName() == "com.sun.star.text.Bibliography")
                    bibliographies.push_back(index);
            }
        }
        if (marks.empty())
            return 0;
        // The conversion is how this host reads the file: the document is no more changed
        // than it was when Writer opened it.
        Reference<css::util::XModifiable> modifiable(doc.Model(), UNO_QUERY);
        const bool wasModified = modifiable.is() && modifiable->isModified();
        int converted = 0;
        const auto storyOf = [&](const Reference<text::XTextRange> &at) -> int {
            const Reference<css::uno::XInterface> text(at->getText(), UNO_QUERY);
            for (int type : {wdMainTextStory, wdFootnotesStory, wdEndnotesStory}) {
                if (!doc.HasStory(type))
                    continue;
                for (const auto &t : doc.Story(type).texts)
                    if (Reference<css::uno::XInterface>(t, UNO_QUERY) == text)
                        return type;
            }
            return -1;
        };

        for (const Reference<text::XDocumentIndex> &index : bibliographies) {
            const Reference<text::XTextRange> anchor = index->getAnchor();
            const int type = storyOf(anchor);
            if (type < 0)
                continue;
            const std::u16string shown = AsModelText(FromOU(anchor->getString()));
            const int pos = doc.PositionOf(type, 0, anchor->getStart());
            {
                WriterDoc::OwnEdit own(doc);
                anchor->getText()->removeTextContent(Reference<text::XTextContent>(index, UNO_QUERY_THROW));
            }
            doc.Invalidate();
            auto place = doc.MakeRange(type, 0, pos, pos);
            auto field = doc.GetStoryRanges()->Item(type)->GetFields()->Add(*place, wdFieldEmpty,
                                                                            u"BIBLIOGRAPHY", false);
            if (!shown.empty())
                field->Result()->SetText(shown);
            ++converted;
        }

        for (const CitationMark &m : marks) {
            if (m.shown.empty())
                continue; // nothing of it stands in the text to put a field in place of
            const Reference<text::XTextRange> anchor = m.field->getAnchor();
            const int type = storyOf(anchor);
            if (type < 0)
                continue;
            // The mark's shown characters are cells of one portion, all at its start.
            const StoryView &view = doc.Story(type);
            int first = doc.PositionOf(type, 0, anchor->getStart());
            const int at = view.cells[first].at;
            while (first > 0 && view.cells[first - 1].at == at &&
                   view.cells[first - 1].role == CellRole::Other)
                --first;
            int end = first;
            while (end < static_cast<int>(view.cells.size()) && view.cells[end].at == at &&
                   view.cells[end].role == CellRole::Other)
                ++end;
            if (end - first != static_cast<int>(m.shown.size()))
                continue; // not read as one run of its text: left as Writer has it
            auto place = doc.MakeRange(type, 0, first, end);
            auto field =
                doc.GetStoryRanges()->Item(type)->GetFields()->Add(*place, wdFieldEmpty, m.code, false);
            field->Result()->SetText(m.shown);
            ++converted;
        }
        if (modifiable.is() && !wasModified) {
            WriterDoc::OwnEdit own(doc, WriterDoc::OwnEdit::Kind::Other);
            modifiable->setModified(false);
        }
        return converted;
    });
}

} // namespace wordproc::writer
