// The add-in's XML framework: a persister per piece of data that writes it and takes it
// back while an event parser walks the text.
//
// Writing: CXmlTextWriter appends UTF-8 to a string; WriteElement writes "<name", the
// persister's attributes, ">", its content and "</name>" (never the empty-element form).
// Reading: CXMLPersistParser runs the XML reader over a whole text and keeps a stack of persisters,
// one per open element: at a start tag the top persister's StartChild pushes exactly one
// persister for the child (XMLUnknown for a child it does not expect), which then gets
// each attribute and a final Attribute(null, null); character data goes to the top; at an
// end tag the top is popped and its parent gets EndChild.
//
// Text is escaped as &quot; &amp; &apos; &lt; &gt;, and every code unit below 32 as
// "&#x%X;". The reader refuses a document type declaration, so no entity is declared and
// none is fetched. Single thread; one parser per document.
#pragma once

#include "WideStyledString.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace penroost {

class CXMLPersistParser;
class CXmlTextWriter;

class IXMLPersist {
public:
    virtual ~IXMLPersist() = default;
    virtual void WriteContent(CXmlTextWriter &w) = 0;
    virtual void WriteAttributes(CXmlTextWriter &w) = 0;
    virtual void StartChild(CXMLPersistParser &p, const std::u16string &name) = 0;
    // Once per attribute in document order, then once with both null.
    virtual void Attribute(CXMLPersistParser &p, const char16_t *name, const char16_t *value) = 0;
    // One piece of an element's text (an element's text may come in several pieces).
    virtual void Characters(CXMLPersistParser &p, std::u16string_view text) = 0;
    virtual void EndChild(CXMLPersistParser &p, const std::u16string &name) = 0;
};

// A persister that does nothing and skips every child: the base of the others.
class XMLPersistBase : public IXMLPersist {
public:
    void WriteContent(CXmlTextWriter &) override {}
    void WriteAttributes(CXmlTextWriter &) override {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override;
    void Attribute(CXMLPersistParser &, const char16_t *, const char16_t *) override {}
    void Characters(CXMLPersistParser &, std::u16string_view) override {}
    void EndChild(CXMLPersistParser &, const std::u16string &) override {}
};

// Skips an element with everything inside it.
class XMLUnknown : public XMLPersistBase {};

std::u16string EscapeXmlText(std::u16string_view text);

class CXmlTextWriter {
public:
    explicit CXmlTextWriter(std::string &out) : m_out(&out) {}
    void WriteElement(std::u16string_view name, IXMLPersist &p);
    void WriteAttribute(std::u16string_view name, IXMLPersist &p);
    void WriteRaw(std::u16string_view text);
    void WriteRawUtf8(std::string_view text) { m_out->append(text); }
    void WriteText(std::u16string_view text) { WriteRaw(EscapeXmlText(text)); }

private:
    std::string *m_out;
};

class CXMLPersistParser {
public:
    CXMLPersistParser();
    ~CXMLPersistParser();
    CXMLPersistParser(const CXMLPersistParser &) = delete;
    CXMLPersistParser &operator=(const CXMLPersistParser &) = delete;

    // Parses the whole UTF-8 text (or the encoding its declaration names) with `root` at
    // the bottom of the stack, taking it over. Non-zero on success; on a syntax error the
    // targets keep what was stored before it.
    int Parse(std::string_view text, IXMLPersist *root);
    void PushHandler(IXMLPersist *p);
    // The reader's description of the last error, and its line; empty after a success.
    std::string ErrorText() const { return m_error; }

private:
    friend struct ParserCallbacks;
    std::deque<std::unique_ptr<IXMLPersist>> m_stack;
    std::string m_error;
};

// Raw XML text kept verbatim: a subtree rebuilt as text (attributes in apostrophes,
// text escaped) and written back unescaped.
struct CXMLString {
    std::u16string text;
    bool operator==(const CXMLString &) const = default;
};

template <class T> class TXMLPersist;

// A number: written as its decimal digits; read from the element's whole text, trimmed
// of blanks and line breaks (the text may come in several pieces).
template <> class TXMLPersist<int> : public XMLPersistBase {
public:
    explicit TXMLPersist(int *target) : m_target(target) {}
    void WriteContent(CXmlTextWriter &w) override;
    void Characters(CXMLPersistParser &, std::u16string_view text) override;

private:
    int *m_target;
    std::u16string m_collected;
};

// A wide string, escaped; pieces are appended.
template <> class TXMLPersist<std::u16string> : public XMLPersistBase {
public:
    explicit TXMLPersist(std::u16string *target) : m_target(target) {}
    void WriteContent(CXmlTextWriter &w) override { w.WriteText(*m_target); }
    void Characters(CXMLPersistParser &, std::u16string_view text) override { m_target->append(text); }

private:
    std::u16string *m_target;
};

// A string array: each string as an "item" element.
template <> class TXMLPersist<std::vector<std::u16string>> : public XMLPersistBase {
public:
    explicit TXMLPersist(std::vector<std::u16string> *target) : m_target(target) {}
    void WriteContent(CXmlTextWriter &w) override;
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override;

private:
    std::vector<std::u16string> *m_target;
};

// Rebuilds a subtree as text on a wide string (the raw-XML persister).
class RawXmlPersist : public XMLPersistBase {
public:
    explicit RawXmlPersist(std::u16string *target) : m_text(target) {}
    void WriteContent(CXmlTextWriter &w) override { w.WriteRaw(*m_text); }
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override;
    void Attribute(CXMLPersistParser &p, const char16_t *name, const char16_t *value) override;
    void Characters(CXMLPersistParser &, std::u16string_view text) override;
    void EndChild(CXMLPersistParser &, const std::u16string &name) override;

private:
    std::u16string *m_text;
};

template <> class TXMLPersist<CXMLString> : public RawXmlPersist {
public:
    explicit TXMLPersist(CXMLString *target) : RawXmlPersist(&target->text) {}
};

// Styled text as mixed content: default runs as plain text, others inside "style"
// elements with face (the style words), font, charset and size attributes.
template <> class TXMLPersist<CStyledString> : public XMLPersistBase {
public:
    explicit TXMLPersist(CStyledString *target) : m_target(target) {}
    TXMLPersist(CStyledString *target, const CWideStyleRun &style) : m_target(target), m_style(style) {}
    void WriteContent(CXmlTextWriter &w) override;
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override;
    void Attribute(CXMLPersistParser &p, const char16_t *name, const char16_t *value) override;
    void Characters(CXMLPersistParser &, std::u16string_view text) override;

private:
    CStyledString *m_target;
    CWideStyleRun m_style; // the style in force inside this element
};

// Write helpers: the Int and String forms write nothing for 0 and for an empty string.
void WriteIntAttribute(CXmlTextWriter &w, std::u16string_view name, int value);
void WriteIntElement(CXmlTextWriter &w, std::u16string_view name, int value);
void WriteStringElement(CXmlTextWriter &w, std::u16string_view name, const std::u16string &value);
void WriteStringElementAlways(CXmlTextWriter &w, std::u16string_view name, const std::u16string &value);

// Push helpers for StartChild implementations.
void PushStyledStringHandler(CXMLPersistParser &p, CStyledString &s);
void PushCStringHandler(CXMLPersistParser &p, std::u16string &s);
void PushIntHandler(CXMLPersistParser &p, int &value);
void PushRawXMLHandler(CXMLPersistParser &p, CXMLString &s);
void PushRawXMLCStringHandler(CXMLPersistParser &p, std::u16string &s);
void PushUnknownElementHandler(CXMLPersistParser &p);

// A list read from the children named `item`, any other child skipped: `start` makes room
// for one item and pushes its handler.
class ItemListPersist : public XMLPersistBase {
public:
    using Start = std::function<void(CXMLPersistParser &)>;
    ItemListPersist(std::u16string item, Start start) : m_item(std::move(item)), m_start(std::move(start)) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name == m_item)
            m_start(p);
        else
            PushUnknownElementHandler(p);
    }

private:
    std::u16string m_item;
    Start m_start;
};

// The child named `name` read by a new T(target), any other child skipped: a document's root,
// or an element that only wraps another.
template <class T> class WrapperPersist : public ItemListPersist {
public:
    template <class Target>
    WrapperPersist(std::u16string name, Target *target)
        : ItemListPersist(std::move(name), [target](CXMLPersistParser &p) { p.PushHandler(new T(target)); }) {
    }
};

// A plain decimal reading: leading blanks, a sign, digits up to the first non-digit;
// none gives 0; clamped to int.
int DecimalValue(std::u16string_view text);
// The index of name in a sorted table (ordinal comparison of UTF-16 units), or -1.
int FindName(const std::u16string_view *sorted, size_t count, std::u16string_view name);

} // namespace penroost
