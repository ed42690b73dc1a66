// Tests of the pattern language: compile errors, matching with backtracking,
// searching, parse trees, the named-pattern library and its text reader, and
// the character sets and code page 437 / Symbol map beside it.
#include "TCharMap.h"
#include "TTxPatternLib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// MatchAt over a whole text; returns the end index, or INT32_MIN on failure.
int MatchEnd(const char *pattern, const std::string &text, TTxPatternLib *lib = nullptr) {
    TTxPattern p;
    EXPECT_EQ(p.Compile(pattern, lib), 0) << pattern;
    int end = 0;
    // The last position is inclusive, so an empty text is passed as -1. Failure needs a value
    // other than -1, because an empty match at 0 reports -1 as its end.
    if (!p.MatchAt(text.data(), 0, static_cast<int>(text.size()) - 1, &end))
        return INT32_MIN;
    return end;
}

constexpr int kNoMatch = INT32_MIN;

TEST(TTxPattern, MatchTable) {
    // Each row matches at index 0 only, so "a+" on "baa" fails instead of moving on. Counts follow
    // C notation: "a<010>" is octal, eight repetitions, and ends at index 7. "(a|ab)c" on "abc"
    // can go back and take "ab", but in "(a|ab)*c" the repetition has settled on "a", and neither
    // another round nor "c" fits the "b" that follows.
    struct Case {
        const char *pattern;
        std::string text;
        int end; // index of the last byte matched, or kNoMatch
    } cases[] = {
        {"ab*c", "ac", 1},         {"ab*c", "abc", 2},
        {"ab*c", "abbbc", 4},      {"ab*c", "abx", kNoMatch},
        {"a+", "aaa", 2},          {"a+", "baa", kNoMatch},
        {"a*", "xyz", -1}, // empty match ends before its start
        {"a<2,3>", "aaaa", 2},     {"a<2>", "a", kNoMatch},
        {"a<2>", "aaa", 1},        {"a<2,>", "aaaaa", 4},
        {"a<0>", "aa", 0}, // a first repetition is always tried
        {"a<0>b", "b", 0}, // ... and zero repetitions remain possible
        {"a<0x2>", "aaa", 1},      {"a<010>", "aaaaaaaaaa", 7},
        {"(ab|a)c", "ac", 1},      {"(a|ab)*c", "abc", kNoMatch}, // each repetition keeps its first way
        {"(a|ab)c", "abc", 2},     {"ab|cd", "cd", 1},
        {"a|b|c", "c", 0},         {"?b", "xb", 1},
        {"\"a b\"", "a b", 2},     {"\"ab\"*c", "ababc", 4}, // a quoted text repeats as a whole
        {"[~a-c]", "b", kNoMatch}, {"[~a-c]", "d", 0},
        {"[-a]", "-", 0},          {"[]x]", "]", 0},
        {"[\\n]", "\n", 0},        {"[a-c]+", "abcd", 2},
        {"\\x41", "A", 0},         {"\\xz", "xz", 1},
        {"\\101", "A", 0},         {"\\9", "9", 0},
        {"\\s\\t", " \t", 1},      {"\\0", std::string(1, '\0'), 0},
        {"(a*)*b", "aab", 2}, // an item that matches nothing ends the repetition
        {"(a*)<3>b", "b", 0},      {"((a))", "a", 0},
        {"a", "", kNoMatch},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchEnd(c.pattern, c.text), c.end) << c.pattern << " on \"" << c.text << "\"";
}

TEST(TTxPattern, HighBytesAndSignedRanges) {
    // Ranges compare codes as signed bytes: \xF0-\x10 spans the negatives to 16.
    TTxPattern p;
    // As signed bytes the limits are -16 and 16. 0xFF is -1 and lies inside; 0xEF is -17, 0x11 is
    // 17 and 0x80 is -128, all outside. An unsigned comparison would turn this into the reversed
    // range 240 to 16.
    ASSERT_EQ(p.Compile("[\\xF0-\\x10]", nullptr), 0);
    int end;
    for (int c : {0xF0, 0xFF, 0x00, 0x10})
        EXPECT_TRUE(p.MatchAt(std::string(1, static_cast<char>(c)).data(), 0, 0, &end)) << c;
    for (int c : {0x11, 0x80, 0xEF})
        EXPECT_FALSE(p.MatchAt(std::string(1, static_cast<char>(c)).data(), 0, 0, &end)) << c;
}

TEST(TTxPattern, CompileErrors) {
    TTxPatternLib lib;
    // One known name lets the table tell three outcomes apart: a reference without a library, a
    // reference to a name the library lacks, and one that compiles.
    lib.AddPattern("Known", std::make_unique<TTxPattern>("k", nullptr));
    // The two error codes depend on where the gap is. An empty alternative before a bar is
    // kPatSyntax ("|a", "a||b"), while one that ends the pattern or a group is kPatEmpty ("a|",
    // "()"). The last row shows that the error of an inner group reaches the caller. A repetition
    // needs its lower bound: "a<,2>" fails, though "a<2,>" is valid in the match table.
    struct Case {
        const char *pattern;
        bool withLib;
        int error;
    } cases[] = {
        {"a<3,2>", false, kPatSyntax},
        {"a<", false, kPatSyntax},
        {"a<2", false, kPatSyntax},
        {"a<,2>", false, kPatSyntax},
        {"*a", false, kPatEmpty},
        {"+", false, kPatEmpty},
        {"", false, kPatEmpty},
        {"()", false, kPatEmpty},
        {"a()", false, kPatEmpty},
        {"[a-]", false, kPatSyntax},
        {"[a-c", false, kPatSyntax},
        {"[]", false, kPatSyntax},
        {"\"\"", false, kPatSyntax},
        {"\"ab", false, kPatSyntax},
        {"ab\\", false, kPatSyntax},
        {"(ab", false, kPatSyntax},
        {"ab)", false, kPatSyntax},
        {"|a", false, kPatSyntax},
        {"a||b", false, kPatSyntax},
        {"a|", false, kPatEmpty},
        {"{}", true, kPatSyntax},
        {"{Known", true, kPatSyntax},
        {"{Known}", false, kPatNoLibrary},
        {"{Nope}", true, kPatUnknownVariable},
        {"{Known}", true, kPatOk},
        {"a|(b|)", false, kPatEmpty},
    };
    for (const Case &c : cases) {
        TTxPattern p;
        EXPECT_EQ(p.Compile(c.pattern, c.withLib ? &lib : nullptr), c.error) << c.pattern;
        EXPECT_EQ(p.IsCompiled(), c.error == kPatOk) << c.pattern;
    }
}

TEST(TTxPattern, DeepNestingIsRefusedNotCrashed) {
    // The parentheses balance, and the shallow "((a))" compiles in the match table, so kPatSyntax
    // here comes from the depth alone.
    std::string deep(100000, '(');
    deep += "a";
    deep += std::string(100000, ')');
    TTxPattern p;
    EXPECT_EQ(p.Compile(deep.c_str(), nullptr), kPatSyntax);
    // A very long flat pattern compiles, matches and is freed without recursion.
    std::string flat(200000, 'a');
    ASSERT_EQ(p.Compile(flat.c_str(), nullptr), 0);
    int end;
    EXPECT_TRUE(p.MatchAt(flat.data(), 0, static_cast<int>(flat.size()) - 1, &end));
    EXPECT_EQ(end, 199999);
    // Long repetitions cost no stack either.
    ASSERT_EQ(p.Compile("(a|b)*c", nullptr), 0);
    // The group repeats 300000 times, once per byte, and the closing "c" sits at index 300000.
    std::string text(300000, 'a');
    text += 'c';
    EXPECT_TRUE(p.MatchAt(text.data(), 0, static_cast<int>(text.size()) - 1, &end));
    EXPECT_EQ(end, 300000);
}

TEST(TTxPattern, SearchAndText) {
    TTxPattern p("b", nullptr);
    // Neither start value is a possible result, so the checks below show that Search wrote both.
    int s = -5, e = -5;
    EXPECT_TRUE(p.Search("abc", 0, 2, &s, &e));
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 1);
    EXPECT_FALSE(p.Search("abc", 2, 1, &s, &e)); // last before start
    // The only "b" is at index 1, before the start, and Search does not look backwards.
    EXPECT_FALSE(p.Search("abc", 2, 2, &s, &e));
    // "(a|ab)*c" finds its match further on even though it fails at 0.
    TTxPattern q("(a|ab)*c", nullptr);
    // At 0 the repetition takes "a" and "c" fails on "b"; at 1 zero repetitions leave "c" against
    // "b" again. At 2 zero repetitions are followed by the "c", so the match is that one byte.
    EXPECT_TRUE(q.Search("abc", 0, 2, &s, &e));
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 2);
    // The last position bounds the match.
    TTxPattern r("abc", nullptr);
    // The text does contain "abc", but a last position of 1 offers only "ab".
    EXPECT_FALSE(r.MatchAt("abcd", 0, 1, &e));

    auto text = p.GetText();
    ASSERT_TRUE(text);
    EXPECT_STREQ(text.get(), "b");
    // After Reset the object stays usable but holds no pattern: GetText gives null and Search
    // reports no match until the next successful Compile.
    p.Reset(0);
    EXPECT_FALSE(p.IsCompiled());
    EXPECT_FALSE(p.GetText());
    EXPECT_FALSE(p.Search("abc", 0, 2, &s, &e));
    // Recompiling reuses the object; a failed compile leaves it uncompiled.
    EXPECT_EQ(p.Compile("x(", nullptr), kPatSyntax);
    EXPECT_FALSE(p.IsCompiled());
    EXPECT_EQ(p.Compile("x", nullptr), 0);
    EXPECT_TRUE(p.IsCompiled());
}

// Flattens a parse tree to "id[start,end](children) next..." for comparison.
std::string Dump(const TTxParsing *p, const TTxPatternLib &lib, const char *const *names, int count) {
    std::string out;
    // Siblings are walked in the loop and children by recursion, so the call depth follows the
    // nesting of the tree and not its length.
    for (; p; p = p->fNext.get()) {
        // A node whose id belongs to none of the given names keeps the label "rep"; in these tests
        // that is a repeated group. Pass only names the library knows, since GetPatternID gives 0
        // for others and 0 could then be taken for a node's id.
        std::string name = "rep";
        for (int k = 0; k < count; ++k)
            if (lib.GetPatternID(names[k]) == p->fID)
                name = names[k];
        out += name + "[" + std::to_string(p->fStart) + "," + std::to_string(p->fEnd) + "]";
        if (p->fChild)
            out += "(" + Dump(p->fChild.get(), lib, names, count) + ")";
        // The space also follows the last entry, which is why the expected strings end in one.
        out += " ";
    }
    return out;
}

TEST(TTxPattern, ParseTreesReportVariables) {
    TTxPatternLib lib;
    // The order of these lines matters: a definition may use only names defined below it, so Line
    // and Value come before Word and Tag. The loader test has the reverse order fail.
    const char *text = "{Line} = {Tag}\" - \"{Value}\n"
                       "{Value} = {Word}(\\s{Word})*\n"
                       "{Word} = [A-Za-z]+\n"
                       "{Tag} = [A-Z][A-Z0-9]\n";
    // Both start at -1 so that the zeros checked below must come from the loader.
    int err = -1, line = -1;
    LoadPatternLibrary(&lib, text, 0, static_cast<int>(std::strlen(text)) - 1, &err, &line);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(line, 0);
    const char *names[] = {"Line", "Value", "Word", "Tag"};
    TTxPattern *p = lib.GetPattern("Line");
    ASSERT_TRUE(p);
    std::string in = "AU - Smith John";
    std::unique_ptr<TTxParsing> tree;
    ASSERT_TRUE(p->MatchAtWithParse(in.data(), 0, static_cast<int>(in.size()) - 1, &tree));
    ASSERT_TRUE(tree);
    // Ends are inclusive. The quoted " - " covers 2 to 4 and makes no node, and neither does Line,
    // the pattern being matched. The group starts at 10 because it includes the blank, while the
    // Word inside it starts at 11.
    EXPECT_EQ(Dump(tree.get(), lib, names, 4), "Tag[0,1] Value[5,14](Word[5,9] rep[10,14](Word[11,14] ) ) ");

    // A pattern without variables gives no tree.
    TTxPattern plain("AU", nullptr);
    ASSERT_TRUE(plain.MatchAtWithParse(in.data(), 0, 14, &tree));
    // The variable still held the tree of the match above, so null here shows that the call
    // replaced it.
    EXPECT_FALSE(tree);
    // Search hands over the tree of the match it found.
    TTxPattern word("{Word}", &lib);
    int s, e;
    // The search starts at the blank at index 2 and passes over the dash to "Smith". The positions
    // count from the beginning of the text, not from the start of the search.
    ASSERT_TRUE(word.Search(in.data(), 2, 14, &s, &e, &tree));
    EXPECT_EQ(s, 5);
    EXPECT_EQ(e, 9);
    EXPECT_EQ(Dump(tree.get(), lib, names, 4), "Word[5,9] ");
}

TEST(TTxPattern, BacktrackingDropsEntriesOfFailedPaths) {
    TTxPatternLib lib;
    lib.AddPattern("A", std::make_unique<TTxPattern>("a", nullptr));
    lib.AddPattern("B", std::make_unique<TTxPattern>("b", nullptr));
    // The first alternative records A at 0 and then fails on "x" against "b". The second records A
    // again, then B. If the entry of the failed way stayed, the tree would show A[0,0] twice.
    TTxPattern p("({A}x|{A}{B})c", &lib);
    ASSERT_TRUE(p.IsCompiled());
    std::unique_ptr<TTxParsing> tree;
    ASSERT_TRUE(p.MatchAtWithParse("abc", 0, 2, &tree));
    const char *names[] = {"A", "B"};
    EXPECT_EQ(Dump(tree.get(), lib, names, 2), "A[0,0] B[1,1] ");
}

TEST(TTxPatternLib, AddAndLookUp) {
    TTxPatternLib lib;
    EXPECT_EQ(lib.AddPattern("X", std::make_unique<TTxPattern>("x", nullptr)), 0);
    int id = lib.GetPatternID("X");
    EXPECT_GT(id, 0);
    EXPECT_EQ(lib.AddPattern("X", std::make_unique<TTxPattern>("y", nullptr)), kPatLibDuplicateName);
    // A null name or a null pattern also returns 0 but adds nothing, so 0 alone does not prove
    // that a pattern was stored; the size check below does.
    EXPECT_EQ(lib.AddPattern(nullptr, std::make_unique<TTxPattern>("y", nullptr)), 0);
    EXPECT_EQ(lib.AddPattern("Y", nullptr), 0);
    EXPECT_EQ(lib.size(), 1u);
    EXPECT_EQ(lib.GetPatternID("Y"), 0);
    EXPECT_EQ(lib.GetPattern("Y"), nullptr);
    // Ids grow across libraries.
    TTxPatternLib other;
    other.AddPattern("Z", std::make_unique<TTxPattern>("z", nullptr));
    EXPECT_GT(other.GetPatternID("Z"), id);
}

TEST(TTxPatternLib, LoaderRulesAndErrors) {
    // Definitions are taken from the last to the first, and those added before an error stay. With
    // the missing equals sign in the first line, {B} is already in the library, so one is added.
    // When {B} uses the {A} above it, {B} fails first and {A} is never reached, so none is.
    struct Case {
        const char *what;
        const char *text;
        int error;
        int added;
    } cases[] = {
        {"continuations, comments, quotes and line ends",
         "junk line\r\n{B}=\t{A}+\n\r{A} = a b # comment\r\n\t c \"x y\"\rnot a definition\n", 0, 2},
        {"uses a name defined only above", "{A} = a\n{B} = {A}\n", kPatLibCompileFailed, 0},
        {"defined twice", "{A} = a\n{A} = b\n", kPatLibDuplicateName, 1},
        {"missing equals sign", "{A} a\n{B} = b\n", kPatSyntax, 1},
        {"unterminated quote", "{A} = \"abc\n", kPatSyntax, 0},
        {"bad pattern", "{A} = (a\n", kPatLibCompileFailed, 0},
        {"bad names are not definitions", "{1A} = a\n{A-B} = b\n{_ok} = c\n", 0, 1},
    };
    for (const Case &c : cases) {
        // A fresh library for each case keeps its size equal to what that text added.
        TTxPatternLib lib;
        int err = -1, line = -1;
        LoadPatternLibrary(&lib, c.text, 0, static_cast<int>(std::strlen(c.text)) - 1, &err, &line);
        EXPECT_EQ(err, c.error) << c.what;
        // The line comes back as 0 in each case, with or without an error, so it does not tell
        // where a definition failed.
        EXPECT_EQ(line, 0) << c.what;
        EXPECT_EQ(static_cast<int>(lib.size()), c.added) << c.what;
    }
    // The first case's patterns: blanks dropped outside quotes, kept inside.
    TTxPatternLib lib;
    // The second line begins with white space and so continues the first. The comment ends with
    // its own line, which keeps the "c" after it in the pattern.
    const char *text = "{A} = a b # comment\n\t c \"x y\"\n";
    int err, line;
    LoadPatternLibrary(&lib, text, 0, static_cast<int>(std::strlen(text)) - 1, &err, &line);
    ASSERT_EQ(err, 0);
    auto got = lib.GetPattern("A")->GetText();
    EXPECT_STREQ(got.get(), "abc\"x y\"");
}

TEST(TTxPatternLib, PatternTextLimit) {
    std::string longText = "{A} = " + std::string(3000, 'a') + "\n";
    TTxPatternLib lib;
    int err, line;
    LoadPatternLibrary(&lib, longText.data(), 0, static_cast<int>(longText.size()) - 1, &err, &line);
    EXPECT_EQ(err, 0);
    // Plain text beyond 2047 bytes is cut without an error: 3000 bytes go in and the load still
    // reports 0.
    EXPECT_EQ(std::strlen(lib.GetPattern("A")->GetText().get()), 2047u);

    // 2040 plain bytes and 12 for the quoted text with its quotes make 2052. Here the limit of
    // 2047 falls inside the quotes, and that is an error instead of a cut.
    std::string quoted = "{A} = " + std::string(2040, 'a') + "\"bbbbbbbbbb\"\n";
    TTxPatternLib lib2;
    LoadPatternLibrary(&lib2, quoted.data(), 0, static_cast<int>(quoted.size()) - 1, &err, &line);
    EXPECT_EQ(err, kPatLibTooLong);
}

TEST(TTxPattern, PoolsCanBeEmptiedBetweenUses) {
    for (int round = 0; round < 3; ++round) {
        // On "xyxab" the group takes indexes 0 to 2 and the set takes "a" and "b", which gives the
        // end 4.
        TTxPattern p("(x|y)+[a-z]<1,3>", nullptr);
        int end;
        EXPECT_TRUE(p.MatchAt("xyxab", 0, 4, &end));
        EXPECT_EQ(end, 4);
        // The object is still in scope when the pools are emptied, so its pattern is dropped
        // first. The next round then has to compile and match starting from emptied pools.
        p.Reset(0);
        FreePatternNodePool();
        FreeMatchFramePool();
    }
}

TEST(TSetOfChar, BitsAndComplement) {
    const uint8_t chars[] = {0, 9, 200, 255};
    TSetOfChar set(chars, 4);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(set.Contains(static_cast<uint8_t>(c)), c == 0 || c == 9 || c == 200 || c == 255) << c;
    // Code 200 is bit 0 of byte 25, so the lowest bit of a byte stands for its lowest code. No
    // other member falls in that byte, which makes its whole value 1.
    EXPECT_EQ(set.bytes()[200 / 8], 1u << (200 % 8));
    set.complement();
    EXPECT_FALSE(set.Contains(9));
    EXPECT_TRUE(set.Contains(10));
    set.Add(9);
    EXPECT_TRUE(set.Contains(9));
}

TEST(TCharMap, PairsBothWays) {
    TCharMap map;
    const int pairs[][2] = {{159, 166}, {224, 97}, {226, 71}, {237, 198}, {245, 245}, {251, 214}};
    for (const auto &p : pairs) {
        EXPECT_EQ(map.OemToSymbol(static_cast<uint8_t>(p[0])), p[1]);
        EXPECT_EQ(map.SymbolToOem(static_cast<uint8_t>(p[1])), p[0]);
    }
    // 0 is the answer for a code without a partner, and the count below relies on it to tell
    // mapped codes from the rest.
    EXPECT_EQ(map.OemToSymbol('A'), 0);
    EXPECT_EQ(map.SymbolToOem(0), 0);
    int mapped = 0;
    for (int c = 0; c < 256; ++c)
        mapped += map.OemToSymbol(static_cast<uint8_t>(c)) != 0;
    EXPECT_EQ(mapped, 25);
}

} // namespace

namespace {

// Random pattern texts from the syntax characters: each either compiles or
// reports an error, and compiled ones match random text without crashing.
TEST(TTxPattern, RandomPatternsCompileOrFailCleanly) {
    const char alphabet[] = "ab?*+<>,0123|()[]~-\\x\"{}Ks";
    TTxPatternLib lib;
    lib.AddPattern("K", std::make_unique<TTxPattern>("ab", nullptr));
    uint32_t seed = 12345;
    // The fixed seed gives the same patterns on each run. The unsigned product wraps by
    // definition, and the shift drops the low bits, which repeat quickly in this kind of generator
    // and would show up in the small remainders taken below.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int compiled = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string pattern;
        const size_t len = 1 + next() % 14;
        // The size of the array includes its closing zero byte, hence the 1 taken off; a zero byte
        // in the pattern would end the text early in c_str().
        for (size_t k = 0; k < len; ++k)
            pattern.push_back(alphabet[next() % (sizeof alphabet - 1)]);
        TTxPattern p;
        int err = p.Compile(pattern.c_str(), &lib);
        // kPatNoLibrary is not accepted here, because a library is passed in each round.
        ASSERT_TRUE(err == kPatOk || err == kPatSyntax || err == kPatEmpty || err == kPatUnknownVariable)
            << pattern << " gave " << err;
        if (err != kPatOk)
            continue;
        ++compiled;
        std::string text;
        for (int k = 0; k < 12; ++k)
            text.push_back("ab-x0"[next() % 5]);
        int s, e;
        if (p.Search(text.data(), 0, static_cast<int>(text.size()) - 1, &s, &e)) {
            EXPECT_GE(s, 0) << pattern;
            // An empty match ends one before its start, so the lowest valid end is s - 1, which is
            // -1 for a match at 0.
            EXPECT_GE(e, s - 1) << pattern;
            EXPECT_LT(e, static_cast<int>(text.size())) << pattern;
        }
    }
    // Without a minimum, the test could pass with hardly any pattern compiled and the search
    // checks above skipped.
    EXPECT_GT(compiled, 100);
}

} // namespace
