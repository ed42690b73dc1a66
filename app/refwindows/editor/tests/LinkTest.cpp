// Link detection in field texts and the safe opening of links.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "EditorLinks.h"
#include "EditorTestEnv.h"

namespace {

// Checks links from detection to launch. Table cases cover finding links in a text and turning a
// link into the target to open, where an empty target means refusal. The fixture further down
// replaces the launcher with a recorder, so opening a link starts nothing and the test can compare
// exactly what would have been launched.
struct LinkCase {
    const char *text;
    bool userField;
    std::vector<std::string> links;
};

std::vector<std::string> Links(const std::string &text, bool userField) {
    std::vector<std::string> out;
    for (const LinkSpan &l : FindAllLinks(text, userField))
        out.push_back(text.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.end - l.start)));
    return out;
}

TEST(EditorLinks, FindsLinksOfEachKind) {
    // The flag changes two results: in a user field a file path stops after its extension instead
    // of running to the end of the text, and mailto is not detected at all.
    const LinkCase cases[] = {
        {"see http://a.org/x;next", false, {"http://a.org/x"}},
        {"WWW.EXAMPLE.COM.", false, {"WWW.EXAMPLE.COM."}},
        {"C:\\My Files\\paper.pdf and more", false, {"C:\\My Files\\paper.pdf and more"}},
        {"C:\\My Files\\paper.pdf and more", true, {"C:\\My Files\\paper.pdf"}},
        {"mailto:someone@example.org", false, {"mailto:someone@example.org"}},
        {"mailto:someone@example.org", true, {}},
        {"\\\\server\\share\\f.txt", false, {"\\\\server\\share\\f.txt"}},
        {"\\\\ nothing", false, {}},
        {"file://C:/x", false, {"file://C:/x"}},
        {"a, https://x.org, ftp://y.org", false, {"https://x.org", "ftp://y.org"}},
        {"no links here", false, {}},
    };
    for (const LinkCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Links(c.text, c.userField), c.links);
    }
}

TEST(EditorLinks, BarePrefixIsSkipped) {
    const std::string text = "http:// www.b.com";
    const LinkSpan url = FindUrlLink(text, 0, false);
    ASSERT_TRUE(url.found);
    // The prefix without an address at 0 is passed over and the search goes on to the link at 8.
    EXPECT_EQ(text.substr(static_cast<size_t>(url.start)), "www.b.com");
}

TEST(EditorLinks, LinkAtPosition) {
    std::string link;
    // The first link covers positions 2 to 13 and the second 17 to 25, so 5 and 20 hit a link
    // while 15 falls on the "y" between them.
    const std::string text = "x http://a.org y www.b.org";
    EXPECT_TRUE(GetLinkAtPosition(text, false, 5, &link));
    EXPECT_EQ(link, "http://a.org");
    EXPECT_FALSE(GetLinkAtPosition(text, false, 15, &link));
    EXPECT_TRUE(GetLinkAtPosition(text, false, 20, &link));
    EXPECT_EQ(link, "www.b.org");
}

TEST(EditorLinks, OnlyKnownSchemesReachTheOpener) {
    const std::pair<const char *, const char *> cases[] = {
        {"http://a.org/x", "http://a.org/x"},
        {"https://a.org", "https://a.org"},
        {"ftp://a.org/f", "ftp://a.org/f"},
        {"mailto:x@y.org", "mailto:x@y.org"},
        {"www.a.org", "http://www.a.org"},
        {"doi:10.1000/182", "https://doi.org/10.1000/182"},
        {"10.1000/182", "https://doi.org/10.1000/182"},
        {"file:///home/u/paper.pdf", "/home/u/paper.pdf"},
        {"javascript:alert(1)", ""},
        {"smb://host/share", ""},
        {"-e something", ""},
        {"C:\\paper.pdf", ""},
    };
    for (const auto &[link, target] : cases) {
        SCOPED_TRACE(link);
        EXPECT_EQ(ResolveOpenTarget(link, nullptr), target);
    }
}

class OpenLinkTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        SetLinkLauncher([this](const std::string &target) {
            launched.push_back(target);
            return true;
        });
    }
    void TearDown() override {
        // The recorder captures this fixture, so it must be removed before the fixture is
        // destroyed.
        SetLinkLauncher(nullptr);
        EditorTest::TearDown();
    }
    std::vector<std::string> launched;
};

TEST_F(OpenLinkTest, ProgramFilesNeedConfirmationOtherFilesOpenAtOnce) {
    const std::string program = root + "/tool.sh", paper = root + "/paper.pdf";
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // mode is changed.
    std::ofstream(program) << "#!/bin/sh\n";
    std::ofstream(paper) << "%PDF";
    ::chmod(program.c_str(), 0755);
    EXPECT_EQ(OpenLink("file://" + paper), LinkOpenResult::Opened);
    prompts->ExpectMessageBox("is a program", IDNO);
    EXPECT_EQ(OpenLink("file://" + program), LinkOpenResult::Declined);
    prompts->ExpectMessageBox("is a program", IDYES);
    EXPECT_EQ(OpenLink("file://" + program), LinkOpenResult::Opened);
    EXPECT_EQ(OpenLink("javascript:alert(1)"), LinkOpenResult::Refused);
    // Four calls leave two entries: the declined program and the refused script link never reach
    // the launcher.
    EXPECT_EQ(launched, (std::vector<std::string>{paper, program}));
}

} // namespace
