/*
 * Runs one table of inputs through EscapeAnsiMarkup in an HTML form and an XML form, so that the
 * rows show where the two differ: apostrophes, control characters and the base of numeric
 * references.
 */
#include <gtest/gtest.h>

#include "AnsiMarkup.h"

namespace {

TEST(AnsiMarkup, EachFormEscapesWhatItsReadersNeed) {
    const AnsiEscapeForm html{};
    const AnsiEscapeForm xml{.apos = true, .hexReferences = true, .xmlControls = true};
    // Byte 0x80 is the euro sign in Windows-1252, so its reference carries the Unicode value 8364
    // (0x20AC) and not 128. Byte 0x81 has no character there and keeps its own number, 129.
    struct Case {
        const char *name;
        AnsiEscapeForm form;
        std::string in, out;
    } cases[] = {
        {"html markup", html, "<a & \"b\">", "&lt;a &amp; &quot;b&quot;&gt;"},
        {"html keeps apostrophe and controls", html, "it's\tx\n\x01", "it's\tx\n\x01"},
        {"html decimal references", html, "\xE9\x80\x9F", "&#233;&#8364;&#376;"},
        {"html undefined byte", html, "\x81", "&#129;"},
        {"xml apostrophe and line ends", xml, "it's\tx\ny\rz", "it&apos;s&#x9;x&#xA;y&#xD;z"},
        {"xml other controls", xml, std::string("\x01\x1F", 2), "  "},
        {"xml hex references", xml, "\xE9\x80\x9F", "&#xE9;&#x20AC;&#x178;"},
        {"xml undefined byte", xml, "\x81", "&#x81;"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EscapeAnsiMarkup(c.in, c.form), c.out) << c.name;
}

} // namespace
