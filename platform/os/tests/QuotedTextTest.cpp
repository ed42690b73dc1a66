// Quoted text for the settings file and for the window dump's JSON: the same named escapes,
// each its own form for the other control bytes.
#include <gtest/gtest.h>

#include <string>

#include "VlQuotedText.h"

namespace {

using vl::os::ControlEscape;

TEST(QuotedText, EscapesByForm) {
    struct Case {
        std::string text;
        ControlEscape form;
        std::string quoted;
    } cases[] = {
        {"plain", ControlEscape::Hex, "\"plain\""},
        {"", ControlEscape::Unicode, "\"\""},
        {"a\"b\\c", ControlEscape::Hex, "\"a\\\"b\\\\c\""},
        {"a\"b\\c", ControlEscape::Unicode, "\"a\\\"b\\\\c\""},
        {"1\n2\r3\t4", ControlEscape::Hex, "\"1\\n2\\r3\\t4\""},
        {"1\n2\r3\t4", ControlEscape::Unicode, "\"1\\n2\\r3\\t4\""},
        {std::string("\x01\x1f", 2), ControlEscape::Hex, "\"\\x01\\x1f\""},
        {std::string("\x01\x1f", 2), ControlEscape::Unicode, "\"\\u0001\\u001f\""},
        {std::string(1, '\0'), ControlEscape::Unicode, "\"\\u0000\""},
        {"\x7f", ControlEscape::Hex, "\"\\x7f\""},        // DEL: escaped in the settings file
        {"\x7f", ControlEscape::Unicode, "\"\x7f\""},     // and plain in JSON
        {"\xE9\x80", ControlEscape::Hex, "\"\xE9\x80\""}, // high bytes pass
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quoted);
        std::string out = "x=";
        vl::os::AppendQuotedText(out, c.text, c.form);
        EXPECT_EQ(out, "x=" + c.quoted);
    }
}

} // namespace
