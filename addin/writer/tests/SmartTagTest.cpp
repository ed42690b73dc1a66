// The citation smart tags in a running Writer: the office finds the extension's recognizer and
// action by their services, the recognizer marks the temporary citations of the text Writer
// hands it, and the action's verb formats the open document.
#include "AddinPrefs.h"
#include "OfficeExtensionFixture.h"

#include <com/sun/star/container/XContentEnumerationAccess.hpp>
#include <com/sun/star/container/XStringKeyMap.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/smarttags/SmartTagRecognizerMode.hpp>
#include <com/sun/star/smarttags/XSmartTagAction.hpp>
#include <com/sun/star/smarttags/XSmartTagRecognizer.hpp>
#include <com/sun/star/text/TextMarkupType.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextMarkup.hpp>
#include <com/sun/star/util/XReplaceable.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <chrono>
#include <thread>

namespace penroost {
namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using test::OU;
using test::Utf8;

constexpr char kCitationType[] = "urn:vellicor:penroost:smarttags#citation";

// What Writer's paragraph would be told: each smart tag committed, as "type start length".
class Markup : public cppu::WeakImplHelper1<css::text::XTextMarkup> {
public:
    Reference<css::container::XStringKeyMap> SAL_CALL getMarkupInfoContainer() override { return {}; }
    void SAL_CALL commitStringMarkup(sal_Int32 type, const rtl::OUString &id, sal_Int32 start,
                                     sal_Int32 length,
                                     const Reference<css::container::XStringKeyMap> &) override {
        if (type == css::text::TextMarkupType::SMARTTAG)
            tags.push_back(Utf8(id) + " " + std::to_string(start) + " " + std::to_string(length));
    }
    void SAL_CALL commitTextRangeMarkup(sal_Int32, const rtl::OUString &,
                                        const Reference<css::text::XTextRange> &,
                                        const Reference<css::container::XStringKeyMap> &) override {}
    std::vector<std::string> tags;
};

// The implementations the office lists under a service.
std::vector<std::string> Implementations(const Reference<css::uno::XComponentContext> &context,
                                         const char *service) {
    std::vector<std::string> out;
    Reference<css::container::XContentEnumerationAccess> access(context->getServiceManager(),
                                                                UNO_QUERY_THROW);
    Reference<css::container::XEnumeration> en = access->createContentEnumeration(OU(service));
    while (en.is() && en->hasMoreElements()) {
        Reference<css::lang::XServiceInfo> info(en->nextElement(), UNO_QUERY);
        if (info.is())
            out.push_back(Utf8(info->getImplementationName()));
    }
    return out;
}

class SmartTagTest : public test::OfficeExtensionTest {};

TEST_F(SmartTagTest, RecognizerTagsTemporaryCitationsAndTheActionFormats) {
    // The document's temporary citations stay as typed until the verb formats them: instant
    // formatting, which would format them as the document opens, is off.
    Common::CPrefInt("Addin\\Preferences", "EnableInstantFormatting", -1).SetValue(0);
    START_WRITER();
    // Writer's smart-tag manager finds recognizers and actions by these services.
    const auto recognizers = Implementations(conn->Remote(), "com.sun.star.smarttags.SmartTagRecognizer");
    const auto actions = Implementations(conn->Remote(), "com.sun.star.smarttags.SmartTagAction");
    EXPECT_NE(std::find(recognizers.begin(), recognizers.end(), "vnd.vellicor.penroost.CiteRecognizer"),
              recognizers.end());
    EXPECT_NE(std::find(actions.begin(), actions.end(), "vnd.vellicor.penroost.CiteAction"), actions.end());

    Reference<css::smarttags::XSmartTagRecognizer> recognizer(
        conn->Create("vnd.vellicor.penroost.CiteRecognizer"), UNO_QUERY);
    ASSERT_TRUE(recognizer.is()) << test::ReadText(officeLog);
    EXPECT_EQ(recognizer->getSmartTagCount(), 1);
    EXPECT_EQ(Utf8(recognizer->getSmartTagName(0)), kCitationType);
    EXPECT_THROW(recognizer->getSmartTagName(1), css::lang::IndexOutOfBoundsException);
    EXPECT_EQ(Utf8(recognizer->getName(css::lang::Locale())), "Pnrt Citation Recognizer");

    // 44 characters with delimiters at 5, 21, 27 and 42 (counted from 1): two tags.
    std::string text(44, 'x');
    text[4] = '{';
    text[20] = '}';
    text[26] = '{';
    text[41] = '}';
    const std::string before = "Seen here ";
    const std::string paragraph = before + text + " {unclosed";
    const struct {
        const char *what;
        std::string text;
        sal_Int32 start, length;
        std::vector<std::string> tags;
    } cases[] = {
        {"the whole text",
         text,
         0,
         44,
         {std::string(kCitationType) + " 4 17", std::string(kCitationType) + " 26 16"}},
        // Writer asks about a part of its paragraph: positions stay the paragraph's.
        {"a part of a paragraph",
         paragraph,
         static_cast<sal_Int32>(before.size()),
         44,
         {std::string(kCitationType) + " 14 17", std::string(kCitationType) + " 36 16"}},
        {"a left delimiter with no right one", paragraph, static_cast<sal_Int32>(before.size() + 44), 10, {}},
        {"no text", "", 0, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        rtl::Reference<Markup> markup(new Markup());
        recognizer->recognize(OU(c.text), c.start, c.length, css::smarttags::SmartTagRecognizerMode_PARAGRAPH,
                              css::lang::Locale(), markup.get(), OU("Writer"), {}, {});
        EXPECT_EQ(markup->tags, c.tags);
    }

    Reference<css::smarttags::XSmartTagAction> action(conn->Create("vnd.vellicor.penroost.CiteAction"),
                                                      UNO_QUERY);
    ASSERT_TRUE(action.is()) << test::ReadText(officeLog);
    EXPECT_EQ(Utf8(action->getSmartTagName(0)), kCitationType);
    EXPECT_EQ(Utf8(action->getSmartTagCaption(0, css::lang::Locale())), "In-Text Citation");
    EXPECT_THROW(action->getSmartTagCaption(1, css::lang::Locale()), css::lang::IndexOutOfBoundsException);
    EXPECT_EQ(action->getActionCount(OU("any name"), {}, {}), 1);
    const sal_Int32 verb = action->getActionID(OU(kCitationType), 0, {});
    EXPECT_EQ(verb, 1);
    EXPECT_EQ(
        Utf8(action->getActionCaptionFromID(verb, OU("Writer"), css::lang::Locale(), {}, {}, {}, {}, {})),
        "Format Bibliography...");
    EXPECT_EQ(Utf8(action->getActionNameFromID(verb, {})), "QVFormatBibliographyDlg");
    EXPECT_THROW(action->getActionCaptionFromID(2, OU("Writer"), css::lang::Locale(), {}, {}, {}, {}, {}),
                 css::lang::IllegalArgumentException);

    // The verb on the open document with temporary citations formats them.
    InstantFormattingOff();
    Reference<css::frame::XDispatchProvider> frame;
    Reference<css::frame::XModel> model = OpenInput(frame);
    Reference<css::text::XTextDocument> doc(model, UNO_QUERY_THROW);
    ASSERT_NE(Utf8(doc->getText()->getString()).find("{Smith"), std::string::npos);
    // Only citations that name one reference each, so that no question stops the command.
    Reference<css::util::XReplaceable> replaceable(model, UNO_QUERY_THROW);
    Reference<css::util::XReplaceDescriptor> nobody = replaceable->createReplaceDescriptor();
    nobody->setSearchString(OU("{Nobody, 1066}"));
    nobody->setReplaceString(OU("Nobody"));
    ASSERT_EQ(replaceable->replaceAll(Reference<css::util::XSearchDescriptor>(nobody.get())), 1);
    action->invokeAction(verb, OU("Writer"), model->getCurrentController(), {}, {}, {}, {},
                         css::lang::Locale());
    // The command runs on the office's main thread after this call returns.
    std::string now;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(200))) {
        now = Utf8(doc->getText()->getString());
        if (now.find("{Smith, 1999}") == std::string::npos)
            break;
    }
    EXPECT_EQ(now.find("{Smith, 1999}"), std::string::npos)
        << now << test::ReadText(officeLog) << program.Log();
    EXPECT_NE(now.find("Tides shape the coast (Smith"), std::string::npos) << now;
    Reference<css::lang::XComponent>(model, UNO_QUERY_THROW)->dispose();
}

} // namespace
} // namespace penroost
