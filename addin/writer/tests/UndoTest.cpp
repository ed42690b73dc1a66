// Undo after the add-in formatted a document inside the office: a person pressing Undo again
// and again after Format Bibliography. No step may end the office or corrupt the document.
#include "OfficeExtensionFixture.h"
#include "WriterTestNames.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

namespace penroost {
namespace {

using test::OU;
using test::Utf8;

// What a person sees of the document: each paragraph's style and text.
std::string Shape(const Reference<css::frame::XModel> &model) {
    Reference<css::text::XTextDocument> doc(model, UNO_QUERY_THROW);
    Reference<css::container::XEnumerationAccess> paras(doc->getText(), UNO_QUERY_THROW);
    std::string out;
    for (auto e = paras->createEnumeration(); e->hasMoreElements();) {
        Reference<css::lang::XServiceInfo> info(e->nextElement(), UNO_QUERY);
        if (!info.is() || !info->supportsService("com.sun.star.text.Paragraph")) {
            out += "(table)\n";
            continue;
        }
        rtl::OUString style;
        Reference<css::beans::XPropertySet>(info, UNO_QUERY_THROW)->getPropertyValue("ParaStyleName") >>=
            style;
        out += Utf8(style) + ": " +
               Utf8(Reference<css::text::XTextRange>(info, UNO_QUERY_THROW)->getString()) + "\n";
    }
    return out;
}

class UndoTest : public test::OfficeExtensionTest {};

// Writer's undo cannot take back the field marks the pass makes (undoing them lands off by
// the marks' characters, corrupts the text and ends the office): after the pass Undo has
// nothing of it to take back, and works again for the person's next edit.
TEST_F(UndoTest, UndoAfterTheFormatPassLeavesTheOfficeAndTheDocumentSound) {
    START_WRITER();
    InstantFormattingOff();
    Reference<css::frame::XDispatchProvider> frame;
    Reference<css::frame::XModel> model = OpenInput(frame);
    ASSERT_NE(Shape(model).find("{Smith, 1999}"), std::string::npos) << Shape(model);

    css::uno::Sequence<css::beans::PropertyValue> none;
    css::frame::DispatchHelper::create(conn->Remote())
        ->executeDispatch(frame, OU(std::string(kWriterCommandScheme) + "VLFormatBibliography"), OU("_self"),
                          0, none);
    const std::string formatted = Shape(model);
    ASSERT_EQ(formatted.find("{Smith, 1999}"), std::string::npos)
        << formatted << test::ReadText(officeLog) << program.Log();

    // Undone one step at a time, as the person's Undo does, until nothing is left; a step
    // that crashes the office drops the connection, and the next call fails.
    Reference<css::document::XUndoManager> undo(
        Reference<css::document::XUndoManagerSupplier>(model, UNO_QUERY_THROW)->getUndoManager());
    auto undoAll = [&] {
        int steps = 0;
        std::string last = Shape(model), title;
        try {
            for (; undo->isUndoPossible() && steps < 5000; ++steps) {
                title = Utf8(undo->getCurrentUndoActionTitle());
                undo->undo();
                last = Shape(model);
            }
        } catch (const css::uno::Exception &e) {
            ADD_FAILURE() << "undo step " << steps + 1 << " (" << title << ") failed: " << Utf8(e.Message)
                          << "\nthe document before it:\n"
                          << last << test::ReadText(officeLog);
        }
        return steps;
    };
    EXPECT_EQ(undoAll(), 0);
    EXPECT_EQ(Shape(model), formatted);

    // The person's own edit after the pass is undone as ever.
    Reference<css::text::XText> text = Reference<css::text::XTextDocument>(model, UNO_QUERY_THROW)->getText();
    text->insertString(text->getStart(), OU("Typed. "), false);
    ASSERT_NE(Shape(model), formatted);
    EXPECT_EQ(undoAll(), 1);
    EXPECT_EQ(Shape(model), formatted);
    Reference<css::lang::XComponent>(model, UNO_QUERY_THROW)->dispose();
}

} // namespace
} // namespace penroost
