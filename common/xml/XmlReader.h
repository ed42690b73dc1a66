// XmlReader.h: the one expat reader of the tree.
//
// An XmlReader owns one expat parser and hands its elements and character data to a handler.
// The guard is always on unless a caller reads its own trusted documents: a document type
// declaration is read as hosts and programs write it, but its external subset is never
// fetched; every entity declaration (general or parameter) is refused, external entities are
// never loaded, a reference to an entity the document does not declare is refused, and
// elements nested deeper than the cap are refused. Where a standard forbids the declaration
// itself (a SOAP envelope), the caller asks for it to be refused too. A refusal stops the
// parse and leaves a clear error. Texts are UTF-8 unless another encoding is named.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct XML_ParserStruct;

namespace vl::xml {

// What the guard refused, for callers that word the refusal their own way.
enum class XmlRefusal { kNone, kDoctype, kEntityDeclaration, kUndeclaredEntity, kTooDeep };

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // `attributes` are name, value pairs ending in a null.
    virtual void StartElement(const char *name, const char **attributes) {}
    virtual void EndElement(const char *name) {}
    virtual void Text(std::string_view text) {}
};

// Reads the external entity at `systemId` into the parser through `feed` (the bytes, the last
// chunk flag); false when it cannot be read.
using ExternalLoader =
    std::function<bool(const char *systemId, const std::function<bool(std::string_view, bool)> &feed)>;

struct XmlReaderOptions {
    const char *encoding = nullptr; // null: as the document declares (UTF-8 by default)
    char namespaceSeparator = 0;    // non-zero: names are "uri<sep>local" (see nsTriplets)
    bool nsTriplets = false;        // with a separator: "uri<sep>local<sep>prefix"
    int maxDepth = 200;
    // Refuses any document type declaration, for forms whose standard forbids one; the
    // error then names `doctypeRule` (what forbids it) when given.
    bool refuseDoctype = false;
    const char *doctypeRule = nullptr;
    // Only for the program's own documents: a document type declaration is read, and with a
    // loader its external entities too. Text that comes from outside never sets these.
    bool trustedDoctype = false;
    ExternalLoader externalLoader;
};

class XmlReader {
public:
    explicit XmlReader(XmlHandler &handler, const XmlReaderOptions &options = {});
    ~XmlReader();
    XmlReader(const XmlReader &) = delete;
    XmlReader &operator=(const XmlReader &) = delete;

    // Feeds one chunk (`last` on the final one). False once the text is bad or refused.
    bool Parse(std::string_view text, bool last = true);
    // Stops the parse from a handler; `why` becomes the error.
    void Stop(std::string why);

    bool Failed() const { return m_failed; }
    // Why the parse failed: the refusal, or expat's message; empty while all is well.
    const std::string &Error() const { return m_error; }
    bool Refused() const { return m_refusal != XmlRefusal::kNone; }
    XmlRefusal Refusal() const { return m_refusal; }

    // Where the parser stands (in the current event's handler: the event's own bytes).
    long Line() const;
    long Column() const;
    long long ByteIndex() const;
    int ByteCount() const;
    int Depth() const { return m_depth; }

private:
    friend struct XmlReaderEvents;
    void Refuse(XmlRefusal what, const char *why);

    XmlHandler &m_handler;
    XmlReaderOptions m_options;
    XML_ParserStruct *m_parser = nullptr;
    int m_depth = 0;
    bool m_failed = false;
    XmlRefusal m_refusal = XmlRefusal::kNone;
    std::string m_error;
};

// Reads a whole text; the error (empty when all went well) is returned.
std::string ReadXml(std::string_view text, XmlHandler &handler, const XmlReaderOptions &options = {});

} // namespace vl::xml
