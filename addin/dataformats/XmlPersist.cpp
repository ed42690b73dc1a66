#include "XmlPersist.h"

#include "VlCodePage.h"

#include "XmlEscape.h"
#include "XmlReader.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace penroost {

namespace {

std::u16string Wide(const char *utf8) {
    return utf8 ? vl::os::Utf8ToWide(utf8) : std::u16string();
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

// ---- escaping and writing ----

// Apostrophes too (this writer quotes attributes with ') and controls as references, so that
// a stored document reads back with its tabs and line ends as written.
std::u16string EscapeXmlText(std::u16string_view text) {
    return vl::xml::EscapeXml(text, {.apos = true, .controls = true});
}

void CXmlTextWriter::WriteRaw(std::u16string_view text) {
    m_out->append(vl::os::WideToUtf8(text));
}

void CXmlTextWriter::WriteElement(std::u16string_view name, IXMLPersist &p) {
    m_out->push_back('<');
    WriteRaw(name);
    p.WriteAttributes(*this);
    m_out->push_back('>');
    p.WriteContent(*this);
    m_out->append("</");
    WriteRaw(name);
    m_out->push_back('>');
}

void CXmlTextWriter::WriteAttribute(std::u16string_view name, IXMLPersist &p) {
    m_out->push_back(' ');
    WriteRaw(name);
    m_out->append("=\"");
    p.WriteContent(*this);
    m_out->push_back('"');
}

void WriteIntAttribute(CXmlTextWriter &w, std::u16string_view name, int value) {
    if (value == 0)
        return;
    TXMLPersist<int> p(&value);
    w.WriteAttribute(name, p);
}

void WriteIntElement(CXmlTextWriter &w, std::u16string_view name, int value) {
    if (value == 0)
        return;
    TXMLPersist<int> p(&value);
    w.WriteElement(name, p);
}

void WriteStringElement(CXmlTextWriter &w, std::u16string_view name, const std::u16string &value) {
    if (!value.empty())
        WriteStringElementAlways(w, name, value);
}

void WriteStringElementAlways(CXmlTextWriter &w, std::u16string_view name, const std::u16string &value) {
    std::u16string copy = value;
    TXMLPersist<std::u16string> p(&copy);
    w.WriteElement(name, p);
}

// ---- the parser ----

struct ParserCallbacks : vl::xml::XmlHandler {
    CXMLPersistParser *self;
    explicit ParserCallbacks(CXMLPersistParser *parser) : self(parser) {}

    void StartElement(const char *name, const char **attrs) override {
        if (self->m_stack.empty())
            return;
        const size_t depth = self->m_stack.size();
        self->m_stack.back()->StartChild(*self, Wide(name));
        if (self->m_stack.size() != depth + 1) {
            // A persister that pushed nothing (or more) would unbalance the stack: keep
            // exactly one persister per open element.
            while (self->m_stack.size() > depth + 1)
                self->m_stack.pop_back();
            if (self->m_stack.size() == depth)
                self->m_stack.push_back(std::make_unique<XMLUnknown>());
        }
        IXMLPersist *top = self->m_stack.back().get();
        for (const char **a = attrs; a && a[0]; a += 2) {
            const std::u16string n = Wide(a[0]), v = Wide(a[1]);
            top->Attribute(*self, n.c_str(), v.c_str());
        }
        top->Attribute(*self, nullptr, nullptr);
    }
    void EndElement(const char *name) override {
        if (self->m_stack.size() <= 1)
            return;
        self->m_stack.pop_back();
        self->m_stack.back()->EndChild(*self, Wide(name));
    }
    void Text(std::string_view text) override {
        if (self->m_stack.empty() || text.empty())
            return;
        self->m_stack.back()->Characters(*self, vl::os::Utf8ToWide(text));
    }
};

CXMLPersistParser::CXMLPersistParser() = default;

CXMLPersistParser::~CXMLPersistParser() {
    while (!m_stack.empty())
        m_stack.pop_back(); // top down
}

void CXMLPersistParser::PushHandler(IXMLPersist *p) {
    m_stack.emplace_back(p);
}

int CXMLPersistParser::Parse(std::string_view text, IXMLPersist *root) {
    PushHandler(root);
    m_error.clear();
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        m_error = "the document is too large";
        return 0;
    }
    // Documents come from other programs and from the network: the reader's guard refuses
    // entity declarations and never reads an external subset, so no entity is declared
    // and none is ever fetched.
    // The persister stack needs no recursion, so nesting is bounded only by the text's size.
    ParserCallbacks callbacks(this);
    vl::xml::XmlReaderOptions options;
    options.maxDepth = INT_MAX;
    vl::xml::XmlReader reader(callbacks, options);
    const int ok = reader.Parse(text);
    if (!ok)
        m_error = reader.Error() + " at line " + std::to_string(reader.Line());
    return ok;
}

// ---- persisters of plain values ----

void XMLPersistBase::StartChild(CXMLPersistParser &p, const std::u16string &) {
    PushUnknownElementHandler(p);
}

int DecimalValue(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i] - u'0');
        if (v > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    v = negative ? -v : v;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

int FindName(const std::u16string_view *sorted, size_t count, std::u16string_view name) {
    const std::u16string_view *end = sorted + count;
    const std::u16string_view *it = std::lower_bound(sorted, end, name);
    return it != end && *it == name ? static_cast<int>(it - sorted) : -1;
}

void TXMLPersist<int>::WriteContent(CXmlTextWriter &w) {
    w.WriteRawUtf8(std::to_string(*m_target));
}

void TXMLPersist<int>::Characters(CXMLPersistParser &, std::u16string_view text) {
    // The whole text counts, whatever pieces it came in and whatever line breaks
    // surround the digits.
    m_collected.append(text);
    *m_target = DecimalValue(m_collected);
}

void TXMLPersist<std::vector<std::u16string>>::WriteContent(CXmlTextWriter &w) {
    for (const std::u16string &s : *m_target)
        WriteStringElementAlways(w, u"item", s);
}

void TXMLPersist<std::vector<std::u16string>>::StartChild(CXMLPersistParser &p, const std::u16string &name) {
    if (name != u"item") {
        PushUnknownElementHandler(p);
        return;
    }
    m_target->emplace_back();
    PushCStringHandler(p, m_target->back());
}

void RawXmlPersist::StartChild(CXMLPersistParser &p, const std::u16string &name) {
    *m_text += u"<" + name;
    PushRawXMLCStringHandler(p, *m_text);
}

void RawXmlPersist::Attribute(CXMLPersistParser &, const char16_t *name, const char16_t *value) {
    if (!name) {
        *m_text += u">";
        return;
    }
    *m_text += u" " + std::u16string(name) + u"='" + EscapeXmlText(value ? value : u"") + u"'";
}

void RawXmlPersist::Characters(CXMLPersistParser &, std::u16string_view text) {
    *m_text += EscapeXmlText(text);
}

void RawXmlPersist::EndChild(CXMLPersistParser &, const std::u16string &name) {
    *m_text += u"</" + name + u">";
}

// ---- styled text ----

namespace {

struct StyleWord {
    std::u16string_view word;
    uint16_t bit;
};
constexpr StyleWord kStyleWords[] = {
    {u"bold", kStyleBold},           {u"italic", kStyleItalic},           {u"underline", kStyleUnderline},
    {u"smallcaps", kStyleSmallCaps}, {u"superscript", kStyleSuperscript}, {u"subscript", kStyleSubscript},
};

void WriteStyleAttribute(std::string &out, const char *name, const std::u16string &value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += vl::os::WideToUtf8(EscapeXmlText(value));
    out += '"';
}

} // namespace

void TXMLPersist<CStyledString>::WriteContent(CXmlTextWriter &w) {
    m_target->ForEachRun([&](const CWideStyleRun &run, std::u16string_view slice) {
        if (run.IsDefault()) {
            w.WriteText(slice);
            return;
        }
        std::string tag = "<style";
        std::u16string face;
        for (const StyleWord &s : kStyleWords) {
            if (run.flags & s.bit)
                face += (face.empty() ? u"" : u" ") + std::u16string(s.word);
        }
        if (!face.empty())
            WriteStyleAttribute(tag, "face", face);
        if (run.face[0] != u'\0')
            WriteStyleAttribute(tag, "font", run.Face());
        if (run.charset != 0)
            tag += " charset=\"" + std::to_string(run.charset) + "\"";
        if (run.size != 0)
            tag += " size=\"" + std::to_string(run.size) + "\"";
        tag += '>';
        w.WriteRawUtf8(tag);
        w.WriteText(slice);
        w.WriteRawUtf8("</style>");
    });
}

void TXMLPersist<CStyledString>::StartChild(CXMLPersistParser &p, const std::u16string &) {
    // Every child, whatever its name, nests the style in force: unknown tags are transparent.
    p.PushHandler(new TXMLPersist<CStyledString>(m_target, m_style));
}

void TXMLPersist<CStyledString>::Attribute(CXMLPersistParser &, const char16_t *name, const char16_t *value) {
    if (!name || !value)
        return;
    const std::u16string_view n(name), v(value);
    if (n == u"charset") {
        m_style.charset = static_cast<uint8_t>(DecimalValue(v));
    } else if (n == u"face") {
        for (const StyleWord &s : kStyleWords) {
            if (v.find(s.word) != std::u16string_view::npos)
                m_style.flags |= s.bit;
        }
    } else if (n == u"font") {
        if (v != u"default")
            m_style.SetFace(v, CWideStyleRun::kFontFaceChars);
    } else if (n == u"size") {
        if (v.find(u'%') == std::u16string_view::npos)
            m_style.size = static_cast<uint16_t>(std::clamp(DecimalValue(v), 0, 0xFFFF));
    }
}

void TXMLPersist<CStyledString>::Characters(CXMLPersistParser &, std::u16string_view text) {
    m_target->AppendStyled(text, static_cast<int32_t>(text.size()), m_style);
}

// ---- push helpers ----

void PushStyledStringHandler(CXMLPersistParser &p, CStyledString &s) {
    p.PushHandler(new TXMLPersist<CStyledString>(&s));
}
void PushCStringHandler(CXMLPersistParser &p, std::u16string &s) {
    p.PushHandler(new TXMLPersist<std::u16string>(&s));
}
void PushIntHandler(CXMLPersistParser &p, int &value) {
    p.PushHandler(new TXMLPersist<int>(&value));
}
void PushRawXMLHandler(CXMLPersistParser &p, CXMLString &s) {
    p.PushHandler(new TXMLPersist<CXMLString>(&s));
}
void PushRawXMLCStringHandler(CXMLPersistParser &p, std::u16string &s) {
    p.PushHandler(new RawXmlPersist(&s));
}
void PushUnknownElementHandler(CXMLPersistParser &p) {
    p.PushHandler(new XMLUnknown());
}

} // namespace penroost
