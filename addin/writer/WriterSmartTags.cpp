/*
 * Connects Writer's smart tags to the add-in's own recognizer and action. Writer hands
 * CiteRecognizer a stretch of text; CCiteRecognizer scans it and reports each find to a
 * MarkupSite, which commits it as markup in the paragraph. For tagged text CiteAction answers
 * Writer's questions about verbs from CCiteAction, and running a verb dispatches the extension's
 * command URL rather than formatting anything here. Most of the work is translation: Writer counts
 * tags and characters from 0 and expects exceptions, while the add-in's classes count from 1 and
 * return result codes. The functions at the end create the two objects and give their names and
 * services.
 */
#include "WriterSmartTags.h"

#include "SmartTags.h"
#include "Uno.h"
#include "WriterMenu.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XStringKeyMap.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/i18n/XBreakIterator.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/smarttags/SmartTagRecognizerMode.hpp>
#include <com/sun/star/smarttags/XSmartTagAction.hpp>
#include <com/sun/star/smarttags/XSmartTagRecognizer.hpp>
#include <com/sun/star/text/TextMarkupType.hpp>
#include <com/sun/star/text/XTextMarkup.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/URLTransformer.hpp>
#include <cppuhelper/implbase2.hxx>
#include <cppuhelper/supportsservice.hxx>

#include <algorithm>
#include <cstdio>
#include <string>

namespace penroost {

namespace {

// css, Reference, UNO_QUERY and the string helpers ToOU, FromOU and Utf8.
using namespace wordproc::writer;
using css::uno::Sequence;

// For ASCII names only, as createFromAscii requires.
Sequence<rtl::OUString> OneName(const char *name) {
    Sequence<rtl::OUString> names(1);
    names.getArray()[0] = rtl::OUString::createFromAscii(name);
    return names;
}

// The add-in's tag 1 is Writer's type index 0.
rtl::OUString TypeName(sal_Int32 index, const Reference<css::uno::XInterface> &self) {
    // Also serves as the index check for methods that have no use for the name: any index but 0
    // throws, with self as the object the exception comes from.
    std::u16string name;
    if (index != 0 || CCiteRecognizer::SmartTagName(1, &name) != vlcom::S_OK)
        throw css::lang::IndexOutOfBoundsException("no such smart-tag type", self);
    return ToOU(name);
}

// The tags CCiteRecognizer commits, as Writer's markup of the text it was handed: positions
// from the start of that text, counted from 0.
class MarkupSite : public ISmartTagRecognizerSite {
public:
    // The offset is where the scanned part begins in the text Writer passed, so that finds in the
    // part can be placed in the whole.
    MarkupSite(Reference<css::text::XTextMarkup> markup, sal_Int32 offset)
        : m_markup(std::move(markup)), m_offset(offset) {}
    vlcom::HRESULT CommitSmartTag(const std::u16string &type, int start, int length) override {
        // Exceptions from Writer are turned into a result code here, since the recognizer calling
        // this works with result codes.
        try {
            // The recognizer's start counts from 1 within the part, hence the - 1. With a part
            // that begins at 20, a tag at start 5 is committed at 20 + 5 - 1 = 24.
            m_markup->commitStringMarkup(css::text::TextMarkupType::SMARTTAG, ToOU(type),
                                         m_offset + start - 1, length, m_markup->getMarkupInfoContainer());
        } catch (const css::uno::Exception &) {
            return vlcom::E_FAIL; // the paragraph went while it was looked at
        }
        return vlcom::S_OK;
    }

private:
    Reference<css::text::XTextMarkup> m_markup;
    sal_Int32 m_offset;
};

// Keeps no data of its own, so calls do not influence one another. The helper base supplies the
// reference counting and the interface queries.
class CiteRecognizer
    : public cppu::WeakImplHelper2<css::smarttags::XSmartTagRecognizer, css::lang::XServiceInfo> {
public:
    // XInitialization: nothing to take.
    void SAL_CALL initialize(const Sequence<css::uno::Any> &) override {}

    // Writer's indices run from 0 to one below this count, while TypeName accepts only 0. Adding a
    // tag type therefore means changing TypeName as well.
    sal_Int32 SAL_CALL getSmartTagCount() override { return CCiteRecognizer::SmartTagCount(); }
    rtl::OUString SAL_CALL getName(const css::lang::Locale &) override {
        return ToOU(CCiteRecognizer::Name());
    }
    rtl::OUString SAL_CALL getDescription(const css::lang::Locale &) override {
        return ToOU(CCiteRecognizer::Desc());
    }
    rtl::OUString SAL_CALL getSmartTagName(sal_Int32 index) override {
        return TypeName(index, static_cast<cppu::OWeakObject *>(this));
    }
    rtl::OUString SAL_CALL getSmartTagDownloadURL(sal_Int32 index) override {
        std::u16string url;
        // Index 0 asks for tag 1; the add-in's own code decides whether the tag exists, and its
        // refusal becomes the exception Writer expects.
        if (CCiteRecognizer::SmartTagDownloadURL(index + 1, &url) != vlcom::S_OK)
            throw css::lang::IndexOutOfBoundsException("no such smart-tag type",
                                                       static_cast<cppu::OWeakObject *>(this));
        return ToOU(url);
    }
    // The part of the text Writer asks about ([start, start + length)) is scanned alone, so
    // that a citation is tagged once however Writer splits its paragraph.
    void SAL_CALL recognize(const rtl::OUString &text, sal_Int32 start, sal_Int32 length,
                            css::smarttags::SmartTagRecognizerMode, const css::lang::Locale &,
                            const Reference<css::text::XTextMarkup> &markup, const rtl::OUString &,
                            const Reference<css::frame::XController> &,
                            const Reference<css::i18n::XBreakIterator> &) override {
        // An empty or misplaced range is passed over quietly, with no exception. The test also
        // ensures that the copy below starts inside the text.
        if (!markup.is() || start < 0 || length <= 0 || start >= text.getLength())
            return;
        // The range is cut at the end of the text: with 50 characters, start 40 and length 20, the
        // end is 50 and 10 characters are scanned.
        const sal_Int32 end = std::min(text.getLength(), start + length);
        const std::u16string part = FromOU(text.copy(start, end - start));
        // Given the start of the part, so that commits land at the right place in the whole text.
        // It lives on the stack and serves this one scan.
        MarkupSite site(markup, start);
        CCiteRecognizer().Recognize(&part, site);
    }
    sal_Bool SAL_CALL hasPropertyPage(sal_Int32 index, const css::lang::Locale &) override {
        // Called only for its exception on an unknown index; the name is dropped. There is no
        // property page for the valid one.
        TypeName(index, static_cast<cppu::OWeakObject *>(this));
        return false;
    }
    void SAL_CALL displayPropertyPage(sal_Int32 index, const css::lang::Locale &) override {
        TypeName(index, static_cast<cppu::OWeakObject *>(this));
    }

    rtl::OUString SAL_CALL getImplementationName() override { return CiteRecognizerName(); }
    sal_Bool SAL_CALL supportsService(const rtl::OUString &name) override {
        return cppu::supportsService(this, name);
    }
    Sequence<rtl::OUString> SAL_CALL getSupportedServiceNames() override { return CiteRecognizerServices(); }
};

// Answers for the verbs of a tag and runs them. It keeps the component context because
// invokeAction needs it to reach the desktop and the URL transformer.
class CiteAction : public cppu::WeakImplHelper2<css::smarttags::XSmartTagAction, css::lang::XServiceInfo> {
public:
    explicit CiteAction(Reference<css::uno::XComponentContext> context) : m_context(std::move(context)) {}

    void SAL_CALL initialize(const Sequence<css::uno::Any> &) override {}

    sal_Int32 SAL_CALL getSmartTagCount() override { return CCiteAction::SmartTagCount(); }
    rtl::OUString SAL_CALL getName(const css::lang::Locale &) override { return ToOU(CCiteAction::Name()); }
    rtl::OUString SAL_CALL getDescription(const css::lang::Locale &) override {
        return ToOU(CCiteAction::Desc());
    }
    rtl::OUString SAL_CALL getSmartTagName(sal_Int32 index) override {
        return TypeName(index, static_cast<cppu::OWeakObject *>(this));
    }
    rtl::OUString SAL_CALL getSmartTagCaption(sal_Int32 index, const css::lang::Locale &) override {
        std::u16string caption;
        // Same shift as for the tag names: Writer's index 0 is the add-in's tag 1.
        if (CCiteAction::SmartTagCaption(index + 1, &caption) != vlcom::S_OK)
            throw css::lang::IndexOutOfBoundsException("no such smart-tag type",
                                                       static_cast<cppu::OWeakObject *>(this));
        return ToOU(caption);
    }
    sal_Int32 SAL_CALL getActionCount(const rtl::OUString &type, const Reference<css::frame::XController> &,
                                      const Reference<css::container::XStringKeyMap> &) override {
        // Depends only on the type's name; the controller and the tag's properties play no part.
        return CCiteAction::VerbCount(FromOU(type));
    }
    sal_Int32 SAL_CALL getActionID(const rtl::OUString &type, sal_Int32 index,
                                   const Reference<css::frame::XController> &) override {
        // The count for the same type sets the limit, so a type without verbs refuses every index.
        // The final 1 tells which argument was wrong, counting from 0: the index is the second.
        if (index < 0 || index >= CCiteAction::VerbCount(FromOU(type)))
            throw css::lang::IllegalArgumentException("no such verb", static_cast<cppu::OWeakObject *>(this),
                                                      1);
        return CCiteAction::VerbID(FromOU(type), index);
    }
    rtl::OUString SAL_CALL getActionCaptionFromID(sal_Int32 id, const rtl::OUString &,
                                                  const css::lang::Locale &,
                                                  const Reference<css::container::XStringKeyMap> &,
                                                  const rtl::OUString &, const rtl::OUString &,
                                                  const Reference<css::frame::XController> &,
                                                  const Reference<css::text::XTextRange> &) override {
        // Only the id matters here. Caption and name differ just in the CCiteAction method handed
        // to VerbText, which does the call and the error handling for both.
        return VerbText(&CCiteAction::VerbCaptionFromID, id);
    }
    rtl::OUString SAL_CALL getActionNameFromID(sal_Int32 id,
                                               const Reference<css::frame::XController> &) override {
        return VerbText(&CCiteAction::VerbNameFromID, id);
    }
    // Whatever the verb: the document's citations are formatted, as the verb of the context
    // menu does, through the extension's own command (which starts the add-in first if need be).
    void SAL_CALL invokeAction(sal_Int32, const rtl::OUString &,
                               const Reference<css::frame::XController> &controller,
                               const Reference<css::text::XTextRange> &,
                               const Reference<css::container::XStringKeyMap> &, const rtl::OUString &,
                               const rtl::OUString &, const css::lang::Locale &) override {
        // The frame of the document the tag was clicked in comes first; the active frame stands in
        // when there is no controller or it has no frame.
        Reference<css::frame::XFrame> frame = controller.is() ? controller->getFrame() : nullptr;
        if (!frame.is())
            frame = css::frame::Desktop::create(m_context)->getActiveFrame();
        // The query gives an empty reference both for a missing frame and for one that cannot
        // dispatch, so the single test below covers the two cases.
        Reference<css::frame::XDispatchProvider> provider(frame, UNO_QUERY);
        if (!provider.is())
            return;
        css::util::URL url;
        // Builds "vnd.vellicor.penroost:SmartTagFormat", the URL that WriterExtraCommandOfUrl
        // reads as SmartTagFormat for any product.
        url.Complete = rtl::OUString::createFromAscii(
            (std::string(kWriterCommandScheme) + kWriterSmartTagFormat).c_str());
        // Fills the other fields of the URL from Complete, such as the protocol. Dispatch
        // providers choose by those fields, so the query must come after this.
        css::util::URLTransformer::create(m_context)->parseStrict(url);
        // An empty dispatch means that no handler takes the command. That is only reported on
        // stderr; no exception goes back to Writer.
        if (Reference<css::frame::XDispatch> dispatch = provider->queryDispatch(url, "_self", 0);
            dispatch.is())
            dispatch->dispatch(url, {});
        else
            std::fprintf(stderr, "penroost: the smart tag's command is not served\n");
    }
    sal_Bool SAL_CALL isCaptionDynamic(sal_Int32, const rtl::OUString &,
                                       const Reference<css::frame::XController> &,
                                       const css::lang::Locale &) override {
        // The add-in answers yes with S_OK, so any other result code, a failure included, counts
        // as no.
        return CCiteAction::IsCaptionDynamic() == vlcom::S_OK;
    }
    sal_Bool SAL_CALL isShowSmartTagIndicator(sal_Int32, const rtl::OUString &,
                                              const Reference<css::frame::XController> &,
                                              const css::lang::Locale &) override {
        return CCiteAction::ShowSmartTagIndicator() == vlcom::S_OK;
    }

    rtl::OUString SAL_CALL getImplementationName() override { return CiteActionName(); }
    sal_Bool SAL_CALL supportsService(const rtl::OUString &name) override {
        return cppu::supportsService(this, name);
    }
    Sequence<rtl::OUString> SAL_CALL getSupportedServiceNames() override { return CiteActionServices(); }

private:
    Reference<css::uno::XComponentContext> m_context;
    // A verb's text from the action; an id it does not have is the caller's error.
    rtl::OUString VerbText(vlcom::HRESULT (CCiteAction::*text)(int, std::u16string *), sal_Int32 id) {
        // The method to call comes in as a member pointer and is applied to m_action. It fills the
        // string, which is used only after S_OK. The 0 in the exception marks the id, the first
        // argument of both public methods that call this.
        std::u16string out;
        if ((m_action.*text)(id, &out) != vlcom::S_OK)
            throw css::lang::IllegalArgumentException("no such verb", static_cast<cppu::OWeakObject *>(this),
                                                      0);
        return ToOU(out);
    }

    CCiteAction m_action; // its verb strings, filled once
};

} // namespace

Reference<css::uno::XInterface>
    SAL_CALL CreateCiteRecognizer(const Reference<css::uno::XComponentContext> &) {
    // The cast goes through OWeakObject because the class inherits XInterface along several paths
    // and a direct conversion would be ambiguous. The returned reference takes the first count on
    // the new object and so owns it.
    return static_cast<cppu::OWeakObject *>(new CiteRecognizer());
}
rtl::OUString SAL_CALL CiteRecognizerName() {
    // CiteRecognizer::getImplementationName returns this same name, so the object and the
    // component's registration data cannot drift apart.
    return rtl::OUString::createFromAscii(kCiteRecognizerImplementation);
}
Sequence<rtl::OUString> SAL_CALL CiteRecognizerServices() {
    // The service name by which the office finds smart-tag recognizers; the object reports the
    // same list through getSupportedServiceNames.
    return OneName("com.sun.star.smarttags.SmartTagRecognizer");
}

Reference<css::uno::XInterface>
    SAL_CALL CreateCiteAction(const Reference<css::uno::XComponentContext> &context) {
    // Unlike the recognizer, the action is given the context, since running a verb creates office
    // services from it.
    return static_cast<cppu::OWeakObject *>(new CiteAction(context));
}
rtl::OUString SAL_CALL CiteActionName() {
    return rtl::OUString::createFromAscii(kCiteActionImplementation);
}
Sequence<rtl::OUString> SAL_CALL CiteActionServices() {
    // The counterpart for actions: under this service name the office looks for the objects that
    // offer verbs for a tag.
    return OneName("com.sun.star.smarttags.SmartTagAction");
}

} // namespace penroost
