// Files that are no pictures, shown in the text as objects of Writer's: the object is made
// from the file (linked to it, or holding a copy) in a storage of its own, then handed to a
// text content that Writer moves into the document when the content goes into the text.
#include "DocxPackage.h"
#include "Uno.h"
#include "WriterDoc.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/embed/EmbeddedObjectCreator.hpp>
#include <com/sun/star/embed/StorageFactory.hpp>
#include <com/sun/star/embed/XEmbeddedObject.hpp>
#include <com/sun/star/embed/XLinkageSupport.hpp>
#include <com/sun/star/embed/XStorage.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/lang/XSingleServiceFactory.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>

namespace wordproc::writer {

namespace text = css::text;
using css::uno::Any;
using css::uno::Sequence;

Reference<text::XTextContent> MakeFileObject(WriterDoc &doc, const std::string &fileUrl, bool linked) {
    try {
        const Reference<css::uno::XComponentContext> context = doc.Conn()->Remote();
        Reference<css::embed::XStorage> storage(css::embed::StorageFactory::create(context)->createInstance(),
                                                UNO_QUERY_THROW);
        // A file of no type Writer knows would become an object showing nothing.
        Reference<css::document::XTypeDetection> detection(
            context->getServiceManager()->createInstanceWithContext("com.sun.star.document.TypeDetection",
                                                                    context),
            UNO_QUERY_THROW);
        if (detection->queryTypeByURL(ToOU(fileUrl)).isEmpty())
            throw WordError(kErrFile, PathOfFileUrl(fileUrl) + ": Writer knows no kind of file that it is");
        Sequence<css::beans::PropertyValue> media(1);
        media.getArray()[0].Name = "URL";
        media.getArray()[0].Value <<= ToOU(fileUrl);
        auto creator = css::embed::EmbeddedObjectCreator::create(context);
        const rtl::OUString entry = "Object 1";
        Reference<css::embed::XEmbeddedObject> object(
            linked ? creator->createInstanceLink(storage, entry, media, {})
                   : creator->createInstanceInitFromMediaDescriptor(storage, entry, media, {}),
            UNO_QUERY);
        if (!object.is())
            throw WordError(kErrFile, PathOfFileUrl(fileUrl) + ": Writer cannot show the file as an object");
        Reference<text::XTextContent> content(doc.CreateInDocument("com.sun.star.text.TextEmbeddedObject"),
                                              UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> props(content, UNO_QUERY_THROW);
        props->setPropertyValue("AnchorType", Any(text::TextContentAnchorType_AS_CHARACTER));
        props->setPropertyValue("EmbeddedObject", Any(object));
        return content;
    } catch (const WordError &) {
        throw;
    } catch (const css::uno::Exception &e) {
        throw CallError(e, kErrFile, PathOfFileUrl(fileUrl) + ": Writer cannot show the file as an object");
    }
}

std::string LinkedObjectPath(const Reference<css::beans::XPropertySet> &content) {
    Reference<css::lang::XServiceInfo> info(content, UNO_QUERY);
    if (!info.is() || !info->supportsService("com.sun.star.text.TextEmbeddedObject"))
        return {};
    Reference<css::embed::XLinkageSupport> link(content->getPropertyValue("EmbeddedObject"), UNO_QUERY);
    if (!link.is() || !link->isLink())
        return {};
    return PathOfFileUrl(Utf8(link->getLinkURL()));
}

} // namespace wordproc::writer
