/*
 * Checks the style preview against a fake automation server registered under a test ProgId. The
 * server's handlers read the fixture's fields when they are called, so a test can change the
 * answer between two requests without registering again. The answers are followed through
 * GetStylePreview itself and through the preview callback that the file chooser is given.
 */
#include "StyleChoice.h"

#include "LinkTestSupport.h"
#include "VlCodePage.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace penroost;

namespace {

constexpr vlcom::DISPID kInitialize = 1, kGetPreviewData = 8;

class StylePreviewTest : public test::LinkTest {
protected:
    void SetUp() override {
        test::LinkTest::SetUp();
        style = dir.path() + "/APA.os";
        std::ofstream(style) << "style";
        SetStylePreviewProgId("Vellicor9.TestBibliography");
    }
    void TearDown() override {
        // The ProgId is set through a free function and outlasts the fixture, so it is reset here
        // to keep it from reaching later tests.
        SetStylePreviewProgId({});
        test::LinkTest::TearDown();
    }
    // The main program's object, answering with what the test sets.
    test::FakeDispatchServer &ServeProgram() {
        test::FakeDispatchServer &fake = Serve("Vellicor9.TestBibliography", 8);
        fake.handlers[kInitialize] = [this](vlcom::DispArgs &a) { a.SetResult(vlcom::Variant::Bool(initialised)); };
        fake.handlers[kGetPreviewData] = [this](vlcom::DispArgs &a) {
            // The bytes go out through the second argument and success is the separate return
            // value, so a test can refuse a preview even though data was filled in.
            a.Out(1) = data;
            a.SetResult(vlcom::Variant::Bool(previewed));
        };
        return fake;
    }
    bool initialised = true, previewed = true;
    vlcom::Variant data = vlcom::Variant::Bytes({1});
    std::string style;
};

TEST_F(StylePreviewTest, TheProgramsBytesArePassedOn) {
    const std::string rtf = "{\\rtf1 Smith, J. (2000).}";
    data = vlcom::Variant::Bytes({rtf.begin(), rtf.end()});
    test::FakeDispatchServer &fake = ServeProgram();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(GetStylePreview(vl::os::Utf8ToWide(style), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), rtf);
    // Must hold before calls.back() is used below, which needs at least one recorded call.
    ASSERT_EQ(fake.CountOf(kGetPreviewData), 1);
    std::u16string path;
    fake.calls.back().args[0].ToStr(path);
    EXPECT_EQ(path, vl::os::Utf8ToWide(style));
}

TEST_F(StylePreviewTest, ARefusalOrAnotherKindOfValueShowsNothing) {
    std::vector<uint8_t> bytes;
    ServeProgram();
    initialised = false;
    EXPECT_FALSE(GetStylePreview(vl::os::Utf8ToWide(style), bytes));
    // Put back to true so that the next refusal can come from the preview call alone.
    initialised = true;
    previewed = false;
    EXPECT_FALSE(GetStylePreview(vl::os::Utf8ToWide(style), bytes));
    previewed = true;
    // The call reports success but hands over a string, which is an exception and not a plain
    // false.
    data = vlcom::Variant::Str(u"not bytes");
    EXPECT_THROW(GetStylePreview(vl::os::Utf8ToWide(style), bytes), vlcom::CComError);
}

// The style file chooser shows the program's preview of the selected file; a preview the
// program cannot give leaves the pane empty instead of failing the choice.
TEST_F(StylePreviewTest, TheStyleChooserShowsTheProgramsPreview) {
    const std::string rtf = "{\\rtf1 Smith, J. (2000).}";
    data = vlcom::Variant::Bytes({rtf.begin(), rtf.end()});
    ServeProgram();
    auto &prompts = UiContext::Get().UseScriptedPrompts();
    prompts.ExpectFile({false, {}}, "Open Output Style");
    std::u16string chosen;
    EXPECT_FALSE(BrowseForStyle(vl::os::Utf8ToWide(dir.path() + "/"), chosen));
    const UiFileRequest req = prompts.LastFileRequest();
    ASSERT_TRUE(req.preview);
    // The callback is used after BrowseForStyle has returned, so it must not depend on that call's
    // local variables.
    EXPECT_EQ(req.preview(style), rtf);
    // The same value makes GetStylePreview throw; the callback has to turn that into empty text.
    data = vlcom::Variant::Str(u"not bytes");
    EXPECT_EQ(req.preview(style), "");
    EXPECT_EQ(req.preview(dir.path()), ""); // a folder
}

} // namespace
