// Dialog exchange of styled strings with a rich edit and a plain edit of the window layer:
// the text crosses in both directions, saving leaves a plain string, loading keeps the
// caller's formatting, and a missing control changes nothing.
#include <gtest/gtest.h>

#include "database/dialogs/DDXStyledText.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_richedit.h"

namespace {

// Each test builds a styled value, passes it through DDX_StyledText against controls on a popup
// host, and then compares both the value and the control's text. The flag given to CDataExchange
// sets the direction: FALSE loads the string into the control, TRUE saves the control's text into
// the string. The fixture makes the windows anew for each test, so no text carries over between
// tests.
class Host : public CWnd {};

class DDXStyledTextTest : public ::testing::Test {
protected:
    static constexpr UINT kRich = 10, kEdit = 11, kMissing = 12;
    void SetUp() override {
        UiContext::Reset();
        host.CreateEx(0, "Host", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 300, 200}, nullptr, 0);
        rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect{0, 0, 200, 100}, &host, kRich);
        edit.Create(WS_CHILD | WS_VISIBLE, CRect{0, 110, 200, 130}, &host, kEdit);
    }
    void TearDown() override {
        // The children go before the host that is their parent, and the context is reset once the
        // windows are gone.
        rich.DestroyWindow();
        edit.DestroyWindow();
        host.DestroyWindow();
        UiContext::Reset();
    }
    // "bold plain": the first four characters bold.
    static CStyledString Styled() {
        CStyledString s;
        CStyleRun bold, plain;
        bold.Set(kStyleBold, 0, "", 0);
        s.AppendStyled("bold", 4, bold);
        s.AppendStyled(" plain", 6, plain);
        return s;
    }
    std::string TextOf(UINT id) const { return host.FindDescendant(id)->GetWindowText(); }
    void Type(UINT id, const std::string &text) { host.FindDescendant(id)->SetWindowText(text); }
    Host host;
    CRichEditCtrl rich;
    CEdit edit;
};

TEST_F(DDXStyledTextTest, TextCrossesBothWaysAndSavingLeavesAPlainString) {
    struct Case {
        const char *what;
        UINT id;
        std::string typed;
    };
    // The third case reuses the rich edit that the first left holding "changed text", so its load
    // must also replace old content.
    const Case cases[] = {
        {"rich edit", kRich, "changed text"},
        {"plain edit", kEdit, "other"},
        {"emptied", kRich, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CStyledString value = Styled();
        CDataExchange load(&host, FALSE);
        DDX_StyledText(&load, c.id, value);
        EXPECT_EQ(TextOf(c.id), "bold plain");
        EXPECT_EQ(value, Styled()) << "loading keeps the caller's formatting";

        Type(c.id, c.typed);
        CDataExchange save(&host, TRUE);
        DDX_StyledText(&save, c.id, value);
        EXPECT_EQ(value, CStyledString(c.typed));
        // The run lengths must add up to the new text, 12 for "changed text" and 0 for the emptied
        // control, so no run of the old ten characters may remain.
        EXPECT_EQ(value.GetRuns().TotalLength(), long(c.typed.size()));
        for (int i = 0; i < value.GetRunCount(); ++i)
            EXPECT_TRUE(value.GetRuns()[i].IsPlain());
    }
}

TEST_F(DDXStyledTextTest, AMissingControlFailsAndKeepsTheString) {
    for (BOOL save : {FALSE, TRUE}) {
        CStyledString value = Styled();
        CDataExchange dx(&host, save);
        // In both directions the failure must come before the value is touched; a save that
        // cleared the string first would fail the next check.
        EXPECT_THROW(DDX_StyledText(&dx, kMissing, value), UiDataExchangeFailure);
        EXPECT_EQ(value, Styled());
    }
}

} // namespace
