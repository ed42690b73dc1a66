// Text at the terminal edge of the tools: the locale's codeset, and arguments converted to
// the program's Windows-1252 text and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "VlTerminalText.h"

namespace {

TEST(TerminalText, ConversionsByCodeset) {
    struct Case {
        const char *codeset;
        std::string terminal;
        std::string program;
        bool back; // the program text gives the terminal text again
    } cases[] = {
        {"UTF-8", "\xC3\x9E\xC3\xB3rs*", "\xDE\xF3rs*", true}, // "Þórs*"
        {"utf8", "\xE2\x82\xAC 5", "\x80 5", true},            // the euro sign
        {"UTF-8", "plain", "plain", true},
        {"UTF-8", "\xE6\x97\xA5", "?", false}, // not in Windows-1252
        {"UTF-8",
         "a\xFF"
         "b",
         "a?b", false},                                     // not UTF-8 at all
        {"ISO-8859-1", "\xDE\xF3rs*", "\xDE\xF3rs*", true}, // Latin-1 terminal
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.codeset) + " " + c.terminal);
        EXPECT_EQ(vl::os::TerminalToProgramText(c.terminal, c.codeset), c.program);
        if (c.back)
            EXPECT_EQ(vl::os::ProgramToTerminalText(c.program, c.codeset), c.terminal);
    }
}

// The codeset comes from the environment's locale; none, or plain ASCII, means UTF-8.
TEST(TerminalText, CodesetOfTheEnvironment) {
    const char *saved = std::getenv("LC_ALL");
    const std::string keep = saved ? saved : "";
    struct Case {
        const char *lcAll;
        const char *codeset;
    } cases[] = {{"C", "UTF-8"}, {"POSIX", "UTF-8"}, {"C.UTF-8", "UTF-8"}};
    for (const Case &c : cases) {
        ::setenv("LC_ALL", c.lcAll, 1);
        EXPECT_EQ(vl::os::TerminalCodeset(), c.codeset) << c.lcAll;
    }
    ::setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(vl::os::ArgumentText("\xC3\x9E\xC3\xB3rs*"), "\xDE\xF3rs*");
    EXPECT_EQ(vl::os::TerminalText("\xDE\xF3rs*"), "\xC3\x9E\xC3\xB3rs*");
    if (saved)
        ::setenv("LC_ALL", keep.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

} // namespace
