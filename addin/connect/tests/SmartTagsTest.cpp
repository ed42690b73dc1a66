// The citation recognizer over texts, and the action's answers.
#include "AddinPrefs.h"
#include "AddinTestEnv.h"
#include "ReformattingTasks.h"
#include "SmartTags.h"
#include "TempCitationParser.h"

#include <gtest/gtest.h>

#include <memory>

using namespace penroost;

namespace {

struct Tag {
    int start, length;
    bool operator==(const Tag &) const = default;
};

// Stands in for the host: it keeps the spans in the order they are committed and answers S_OK to
// each, so a scan is never cut short by its site.
class RecordingSite : public ISmartTagRecognizerSite {
public:
    vlcom::HRESULT CommitSmartTag(const std::u16string &type, int start, int length) override {
        EXPECT_EQ(type, kCitationSmartTagType);
        tags.push_back({start, length});
        return vlcom::S_OK;
    }
    std::vector<Tag> tags;
};

// A text of `size` spaces with characters put at 1-based positions.
std::u16string TextWith(size_t size, std::vector<std::pair<size_t, char16_t>> marks) {
    std::u16string t(size, u' ');
    // Positions start at 1, as the committed spans do, so 0 is not a valid one here.
    for (auto [pos, c] : marks)
        t[pos - 1] = c;
    return t;
}

class CiteRecognizer : public AddinSettingsTest {
protected:
    // Takes a pointer so that a test can pass null, which must also give S_OK, with no tags.
    std::vector<Tag> Tags(const std::u16string *text) {
        RecordingSite site;
        EXPECT_EQ(recognizer.Recognize(text, site), vlcom::S_OK);
        return site.tags;
    }
    // This product active, with its delimiters changed in its preferences.
    void UseDelimiters(const char16_t *left, const char16_t *right) {
        active = std::make_unique<ScopedActiveApplication>(kThisProduct);
        TempCitationParser syntax;
        syntax.LeftDelimiter = left;
        syntax.RightDelimiter = right;
        syntax.Save();
    }
    CCiteRecognizer recognizer;
    // Held by the fixture because the product has to be active still when Tags runs, after
    // UseDelimiters has returned.
    std::unique_ptr<ScopedActiveApplication> active;
};

} // namespace

TEST_F(CiteRecognizer, SpansFromLeftToFirstRightDelimiter) {
    struct Case {
        const char *name;
        std::u16string text;
        std::vector<Tag> tags;
    };
    // With its two braces this makes 5118 + 2 = 5120 characters, the longest span that is tagged.
    // In the last case the additional x makes 5121, which is skipped; a space follows at 5122, so
    // the next citation starts at 5123.
    const std::u16string big(5118, u'x');
    const Case cases[] = {
        {"two citations in 44 characters", TextWith(44, {{5, '{'}, {21, '}'}, {27, '{'}, {42, '}'}}),
         {{5, 17}, {27, 16}}},
        {"a left delimiter without a right one ends the scan", u"{Smith, 1999} and {Jones", {{1, 13}}},
        {"a right delimiter alone is ignored", u"a } b {Lee, 2001}", {{7, 11}}},
        {"a second left delimiter lies inside the first span", u"{a {b} c}", {{1, 6}}},
        {"an empty text", u"", {}},
        {"a span of exactly 5,120 characters is tagged", u"{" + big + u"}", {{1, 5120}}},
        {"a longer span is skipped and later citations are tagged", u"{x" + big + u"} {Lee, 2001}",
         {{5123, 11}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tags(&c.text), c.tags);
    }
    EXPECT_TRUE(Tags(nullptr).empty());
}

TEST_F(CiteRecognizer, FollowsTheActiveProductsDelimiters) {
    UseDelimiters(u"[", u"]");
    const std::u16string text = u"{Old, 1990} [New, 2020]";
    // The braces are ordinary text now. "{Old, 1990}" takes positions 1 to 11 and the space 12, so
    // the tag starts at 13.
    EXPECT_EQ(Tags(&text), (std::vector<Tag>{{13, 11}}));
}

TEST_F(CiteRecognizer, EqualDelimitersStillMoveForward) {
    UseDelimiters(u"|", u"|");
    // The search for the right delimiter must begin after the left one, or the span would be a
    // single character. The scan must then resume after the closing one, or the bar at 3 would
    // open a false span up to the bar at 5.
    const std::u16string text = u"|a| |b|";
    EXPECT_EQ(Tags(&text), (std::vector<Tag>{{1, 3}, {5, 3}}));
}

// Ids start at 1, and 1 is the only one there is. A null result pointer is answered differently by
// the two calls: E_POINTER for the name, E_INVALIDARG for the download address.
TEST(CiteSmartTagAnswers, IdsOutOfRangeAreInvalid) {
    std::u16string s;
    EXPECT_EQ(CCiteRecognizer::SmartTagName(2, &s), vlcom::E_INVALIDARG);
    EXPECT_EQ(CCiteRecognizer::SmartTagName(1, nullptr), vlcom::E_POINTER);
    EXPECT_EQ(CCiteRecognizer::SmartTagDownloadURL(1, nullptr), vlcom::E_INVALIDARG);
    EXPECT_EQ(CCiteAction::SmartTagCaption(0, &s), vlcom::E_INVALIDARG);
    ASSERT_EQ(CCiteAction::SmartTagCaption(1, &s), vlcom::S_OK);
    EXPECT_EQ(s, u"In-Text Citation");
    CCiteAction action;
    EXPECT_EQ(action.VerbCaptionFromID(2, &s), vlcom::E_INVALIDARG);
    // The count doesn't depend on the tag type passed in.
    EXPECT_EQ(CCiteAction::VerbCount(u"anything"), 1);
    ASSERT_EQ(action.VerbCaptionFromID(1, &s), vlcom::S_OK);
    EXPECT_EQ(s, u"Format Bibliography...");
    ASSERT_EQ(action.VerbNameFromID(1, &s), vlcom::S_OK);
    EXPECT_EQ(s, u"QVFormatBibliographyDlg");
}
