// The temporary-citation finder over both backends: its wildcard pattern, what it finds
// and what it passes over (paragraph breaks, fields, length, the end of its range).
#include "TempCitationFinder.h"
#include "DocumentHostFixture.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

using namespace wordproc;

std::vector<std::u16string> FoundTexts(WTDocumentImp &obj, std::shared_ptr<Range> range) {
    std::vector<std::u16string> out;
    auto finder = obj.CreateUnformatted(u"{", u"}", std::move(range));
    while (finder->FindNext())
        out.push_back(finder->GetText());
    return out;
}

TEST(TempCitationPattern, EscapesTheWildcardSpecialsOfBothDelimiters) {
    struct Case {
        std::u16string left, right, pattern;
    };
    const Case cases[] = {
        {u"{", u"}", u"\\{(*)\\}"}, {u"[", u"]", u"\\[(*)\\]"},       {u"<<", u">>", u"\\<\\<(*)\\>\\>"},
        {u"#", u"#", u"#(*)#"},     {u"\\", u"%$", u"\\\\(*)\\%\\$"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TempCitationPattern(c.left, c.right), c.pattern)
            << std::string(c.left.begin(), c.left.end());
}

TEST_P(DocumentHostTest, FinderFindsDelimitedTextWithinOneParagraph) {
    const std::u16string x5118(5118, u'x');
    struct Case {
        const char *name;
        std::u16string text;
        std::vector<std::u16string> found;
    };
    const Case cases[] = {
        {"one citation", u"See {Smith, 1999 #12} here.", {u"{Smith, 1999 #12}"}},
        {"no right delimiter", u"An {open one.", {}},
        {"across paragraphs, then one after", u"{a\rb} then {c}", {u"{c}"}},
        {"nothing between", u"{} and {x}", {u"{}", u"{x}"}},
        {"5,120 characters", u"{" + x5118 + u"}", {u"{" + x5118 + u"}"}},
        {"5,121 characters", u"{" + x5118 + u"x}", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = Reopen(NewDocument(c.text));
        auto obj = Object(doc);
        EXPECT_EQ(FoundTexts(*obj, doc->Content()), c.found);
        doc->Close();
    }
}

TEST_P(DocumentHostTest, FinderPassesOverBracesInOrAroundFields) {
    auto doc = NewDocument(u"A  B {see  here} C {ok}.");
    auto around = doc->GetFields()->Add(*doc->GetRange(10, 10), wdFieldAddin, u"QV.FIGURE");
    around->Result()->SetText(u"fig");
    auto inside = doc->GetFields()->Add(*doc->GetRange(2, 2), wdFieldAddin, u"{code}");
    inside->Result()->SetText(u"{result}");
    doc = Reopen(doc);
    auto obj = Object(doc);
    EXPECT_EQ(FoundTexts(*obj, doc->Content()), (std::vector<std::u16string>{u"{ok}"}));
}

TEST_P(DocumentHostTest, FinderStopsAtTheEndOfItsRange) {
    auto doc = Reopen(NewDocument(u"{a} {b} {c}"));
    auto obj = Object(doc);
    struct Case {
        int end;
        std::vector<std::u16string> found;
    };
    const Case cases[] = {
        {5, {u"{a}"}},         // the next left delimiter lies inside, its pair does not
        {7, {u"{a}", u"{b}"}}, // up to the end exactly
        {2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.end);
        EXPECT_EQ(FoundTexts(*obj, doc->GetRange(0, c.end)), c.found);
    }
    // A finder over a found citation finds that one; its range covers the braces.
    auto finder = obj->CreateUnformatted(u"{", u"}", doc->GetRange(4, 7));
    ASSERT_TRUE(finder->FindNext());
    EXPECT_EQ(finder->GetRange()->Start(), 4);
    EXPECT_EQ(finder->GetRange()->End(), 7);
    auto held = finder->Snapshot();
    EXPECT_FALSE(finder->FindNext());
    EXPECT_THROW(finder->GetText(), WordError);
    EXPECT_EQ(held->GetText(), u"{b}"); // a snapshot keeps what was found
    EXPECT_FALSE(held->FindNext());
}

TEST_P(DocumentHostTest, TextWrittenOverAFoundCitationIsPassedOver) {
    // Each temporary citation is rewritten as a longer one (the plain-text insertion of a
    // matched citation); the search goes on after what was written.
    auto doc = Reopen(NewDocument(u"{a} and {b}."));
    auto obj = Object(doc);
    auto finder = obj->CreateUnformatted(u"{", u"}", doc->Content());
    int rounds = 0;
    while (rounds < 10 && finder->FindNext()) {
        ++rounds;
        obj->ReplaceRangeText(*finder->GetRange(), u"{Smith, 1999 #12}");
    }
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(doc->Content()->Text(), u"{Smith, 1999 #12} and {Smith, 1999 #12}.\r");
}

TEST_P(DocumentHostTest, FieldsStayPassedOverWhileFoundCitationsBecomeFields) {
    // Each found citation becomes a citation field, far longer than the text it replaces;
    // the braces shown by a field further on, and by the new fields, are known to lie in them.
    auto doc = NewDocument(u"{a} see  and {b}.");
    auto shown = doc->GetFields()->Add(*doc->GetRange(8, 8), wdFieldAddin, u"QV.FIGURE");
    shown->Result()->SetText(u"{x}");
    doc = Reopen(doc);
    auto obj = Object(doc);
    auto finder = obj->CreateUnformatted(u"{", u"}", doc->Content());
    std::vector<std::u16string> found;
    while (found.size() < 10 && finder->FindNext()) {
        found.push_back(finder->GetText());
        obj->InsertCitationField(*finder->GetRange(), CStyledString(u"(Smith, {1999}; Jones, 2001)"),
                                 {Cite(u"Smith", u"1999", u"12"), Cite(u"Jones", u"2001", u"3")});
    }
    EXPECT_EQ(found, (std::vector<std::u16string>{u"{a}", u"{b}"}));
    ASSERT_EQ(doc->GetFields()->Count(), 3);
    EXPECT_EQ(doc->GetFields()->Item(2)->Result()->Text(), u"{x}");
}

} // namespace
} // namespace penroost
