// The guarded expat reader.
#include "XmlReader.h"

#include <expat.h>

#include <climits>
#include <utility>

namespace vl::xml {

// The expat callbacks, with the reader as user data.
struct XmlReaderEvents {
    // The pointer is the one given to XML_SetUserData in the constructor, so a reader must stay at
    // the same address while its parser lives.
    static XmlReader &Of(void *data) { return *static_cast<XmlReader *>(data); }

    static void XMLCALL Start(void *data, const XML_Char *name, const XML_Char **atts) {
        XmlReader &r = Of(data);
        // The depth is raised before the test, so with a maxDepth of 3 the third level passes and
        // the fourth is refused without reaching the handler's StartElement.
        if (++r.m_depth > r.m_options.maxDepth) {
            r.Refuse(XmlRefusal::kTooDeep, "document nested too deeply");
            return;
        }
        r.m_handler.StartElement(name, atts);
    }

    static void XMLCALL End(void *data, const XML_Char *name) {
        XmlReader &r = Of(data);
        --r.m_depth;
        r.m_handler.EndElement(name);
    }

    // Expat may deliver one stretch of text in several calls, and the characters are not
    // NUL-terminated. The view is valid only during the call, so a handler must copy what it
    // keeps.
    static void XMLCALL Text(void *data, const XML_Char *text, int length) {
        Of(data).m_handler.Text(std::string_view(text, static_cast<size_t>(length)));
    }

    static void XMLCALL Doctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int) {
        // The joined message is a temporary that lives until Refuse returns, by which time Refuse
        // has copied it into m_error.
        XmlReader &r = Of(data);
        if (r.m_options.doctypeRule)
            r.Refuse(XmlRefusal::kDoctype,
                     (std::string("a document type declaration is not allowed in ") + r.m_options.doctypeRule)
                         .c_str());
        else
            r.Refuse(XmlRefusal::kDoctype, "document type declarations are not accepted");
    }

    // A reference to an entity that only the unread external subset could declare.
    static void XMLCALL Skipped(void *data, const XML_Char *name, int parameter) {
        // Expat does not count such a reference as an error and would go on without it, so the
        // text would silently lose a piece.
        Of(data).Refuse(XmlRefusal::kUndeclaredEntity,
                        (std::string("the entity ") + (parameter ? "%" : "&") + name +
                         "; is not declared in the document and is not read from outside it")
                            .c_str());
    }

    static void XMLCALL EntityDecl(void *data, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                                   const XML_Char *, const XML_Char *, const XML_Char *) {
        Of(data).Refuse(XmlRefusal::kEntityDeclaration, "entity declarations are not accepted");
    }

    static int XMLCALL External(XML_Parser parser, const XML_Char *context, const XML_Char *,
                                const XML_Char *systemId, const XML_Char *) {
        // Expat passes this callback the parser itself instead of the user data, so the reader has
        // to be fetched from it.
        XmlReader &r = Of(XML_GetUserData(parser));
        if (!r.m_options.externalLoader || !systemId)
            return XML_STATUS_ERROR; // never loaded
        // The sub-parser inherits the handlers and user data of its parent, so elements in the
        // external entity reach the same handler and count towards the same depth.
        XML_Parser sub = XML_ExternalEntityParserCreate(parser, context, nullptr);
        if (!sub)
            return XML_STATUS_ERROR;
        // The loader passes the content in one or more pieces, with last set on the final one, and
        // gets false once a piece fails to parse. It must not keep the callback, because the
        // sub-parser is freed right after it returns.
        const bool ok = r.m_options.externalLoader(systemId, [sub](std::string_view bytes, bool last) {
            return bytes.size() <= size_t(INT_MAX) &&
                   XML_Parse(sub, bytes.data(), static_cast<int>(bytes.size()), last) == XML_STATUS_OK;
        });
        XML_ParserFree(sub);
        return ok ? XML_STATUS_OK : XML_STATUS_ERROR;
    }
};

XmlReader::XmlReader(XmlHandler &handler, const XmlReaderOptions &options)
    : m_handler(handler), m_options(options) {
    m_parser = options.namespaceSeparator ? XML_ParserCreateNS(options.encoding, options.namespaceSeparator)
                                          : XML_ParserCreate(options.encoding);
    // With m_failed set, Parse returns before it touches the null parser.
    if (!m_parser) {
        m_failed = true;
        m_error = "out of memory";
        return;
    }
    XML_SetUserData(m_parser, this);
    if (options.namespaceSeparator && options.nsTriplets)
        XML_SetReturnNSTriplet(m_parser, 1);
    XML_SetElementHandler(m_parser, &XmlReaderEvents::Start, &XmlReaderEvents::End);
    XML_SetCharacterDataHandler(m_parser, &XmlReaderEvents::Text);
    // Set in both modes: without a handler expat would pass over a reference to an external
    // entity, while this one turns it into an error unless a loader supplies the content.
    XML_SetExternalEntityRefHandler(m_parser, &XmlReaderEvents::External);
    if (!options.trustedDoctype) {
        // The declaration itself is read (its external subset is not: parameter entities,
        // the subset among them, are never parsed); what it could declare is refused.
        if (options.refuseDoctype)
            XML_SetStartDoctypeDeclHandler(m_parser, &XmlReaderEvents::Doctype);
        XML_SetEntityDeclHandler(m_parser, &XmlReaderEvents::EntityDecl);
        XML_SetSkippedEntityHandler(m_parser, &XmlReaderEvents::Skipped);
    }
    XML_SetParamEntityParsing(m_parser, options.trustedDoctype && options.externalLoader
                                            ? XML_PARAM_ENTITY_PARSING_ALWAYS
                                            : XML_PARAM_ENTITY_PARSING_NEVER);
#ifdef XML_DTD
    // Trusted documents may declare entities: exponential expansion is still refused.
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(m_parser, 100.0f);
    // The 100-fold limit applies only once input and expansions together reach 8 << 20 = 8388608
    // bytes, so small documents with a high ratio still pass.
    XML_SetBillionLaughsAttackProtectionActivationThreshold(m_parser, 8u << 20);
#endif
}

XmlReader::~XmlReader() {
    if (m_parser)
        XML_ParserFree(m_parser);
}

// The first error message wins. The refusal is kept separately, so a refusal after an earlier
// failure is still recorded while the older message stays.
void XmlReader::Refuse(XmlRefusal what, const char *why) {
    if (m_refusal == XmlRefusal::kNone)
        m_refusal = what;
    if (!m_failed) {
        m_failed = true;
        m_error = why;
    }
    XML_StopParser(m_parser, XML_FALSE);
}

// Ends the parse with the given reason but leaves m_refusal as it is, so this stop is not reported
// as a refusal. XML_FALSE makes the stop final, with no resuming.
void XmlReader::Stop(std::string why) {
    if (!m_failed) {
        m_failed = true;
        m_error = std::move(why);
    }
    XML_StopParser(m_parser, XML_FALSE);
}

bool XmlReader::Parse(std::string_view text, bool last) {
    // A failure is permanent: later pieces are turned away without being parsed.
    if (m_failed)
        return false;
    if (text.size() > size_t(INT_MAX)) {
        m_failed = true;
        m_error = "document too large";
        return false;
    }
    // After Refuse or Stop, XML_Parse fails as well, with a general message about an aborted
    // parse. The test of m_failed keeps that from replacing the real reason.
    if (XML_Parse(m_parser, text.data(), static_cast<int>(text.size()), last) != XML_STATUS_OK && !m_failed) {
        m_failed = true;
        m_error = XML_ErrorString(XML_GetErrorCode(m_parser));
    }
    return !m_failed;
}

long XmlReader::Line() const {
    return m_parser ? static_cast<long>(XML_GetCurrentLineNumber(m_parser)) : 0;
}
long XmlReader::Column() const {
    return m_parser ? static_cast<long>(XML_GetCurrentColumnNumber(m_parser)) : 0;
}
// Without a parser the answer is -1, because 0 is a valid offset.
long long XmlReader::ByteIndex() const {
    return m_parser ? XML_GetCurrentByteIndex(m_parser) : -1;
}
int XmlReader::ByteCount() const {
    return m_parser ? XML_GetCurrentByteCount(m_parser) : 0;
}

std::string ReadXml(std::string_view text, XmlHandler &handler, const XmlReaderOptions &options) {
    XmlReader reader(handler, options);
    // The whole text goes in as the last piece, so an empty text or an unclosed element is an
    // error.
    reader.Parse(text, true);
    return reader.Error();
}

} // namespace vl::xml
