/*
 * Formats Citation records as temporary citation text and takes such text apart again, in the two
 * dialects selected by the active application. A parser picks up its marks and delimiters when it
 * is constructed, so the application has to be set before that, which the fixture's Parser method
 * does. The later tests cover splitting groups, escaping, storing preferences, and the counted
 * shared instance that keeps a command on one syntax while settings change.
 */
#include "TempCitationParser.h"
#include "AddinPrefs.h"
#include "AddinTestEnv.h"

using namespace penroost;
using penroost::WT::Citation;

namespace {

// RecNum and IDText may be left empty, which lets a case show what the format falls back on
// without them.
Citation Cite(std::u16string author, std::u16string year, std::u16string recNum = u"",
              std::u16string id = u"") {
    Citation c;
    c.Author = std::move(author);
    c.Year = std::move(year);
    c.RecNum = std::move(recNum);
    c.IDText = std::move(id);
    return c;
}

class TempCitationTest : public AddinSettingsTest {
protected:
    // The application is set before the parser is built, because the constructor reads the active
    // product's settings. The given format then replaces the stored one in this copy, without
    // being saved.
    TempCitationParser Parser(int32_t product, int32_t citationFormat = 0) {
        SetActiveApplication(product);
        TempCitationParser p;
        p.CitationFormat = citationFormat;
        return p;
    }
};

// The basic form is "Author, Year #RecNum". A part that is left out keeps its place, so the commas
// still tell which part is which: without an author the text begins with ", 1999".
TEST_F(TempCitationTest, SiblingDialect) {
    struct Case {
        const char *what;
        Citation c;
        std::u16string expected;
    };
    Citation prefix = Cite(u"Smith", u"1999", u"12");
    prefix.Prefix = u"see";
    Citation noAuthor = Cite(u"Smith", u"1999", u"12");
    noAuthor.ExcludeAuth = 1;
    Citation pages = Cite(u"Smith", u"1999", u"12");
    pages.Pages = u"23";
    // The excluded year leaves its own place empty and is written in the next one, giving "Smith,
    // , 1999".
    Citation excludedYear = Cite(u"Smith", u"1999");
    excludedYear.ExcludeYear = 1;
    // Where the suffix goes depends on what precedes it. It follows a record number directly, as
    // in "#12x"; after an identifier it is set off by a comma; with neither, the empty place is
    // marked by a second comma, ",,x".
    Citation suffixRec = Cite(u"Smith", u"1999", u"12");
    suffixRec.Suffix = u"x";
    Citation suffixBare = Cite(u"Smith", u"1999");
    suffixBare.Suffix = u"x";
    Citation suffixId = Cite(u"Smith", u"1999", u"", u"7");
    suffixId.Suffix = u"x";
    Citation note;
    note.Note = u"text";
    const Case cases[] = {
        {"record number", Cite(u"Smith", u"1999", u"12"), u"Smith, 1999 #12"},
        {"prefix", prefix, u"see\\Smith, 1999 #12"},
        {"author left out", noAuthor, u", 1999 #12"},
        {"pages", pages, u"Smith, 1999 #12@23"},
        {"comma in the author escaped", Cite(u"Smith, J.", u"1999", u"12"), u"Smith`, J., 1999 #12"},
        {"excluded year written instead", excludedYear, u"Smith, , 1999"},
        {"suffix after a record number", suffixRec, u"Smith, 1999 #12x"},
        {"suffix without record or id", suffixBare, u"Smith, 1999,,x"},
        {"suffix after an identifier", suffixId, u"Smith, 1999, 7,x"},
        {"note", note, u"NOTE:text"},
    };
    // One parser serves all the cases, since neither the product nor the format changes among
    // them.
    const TempCitationParser p = Parser(kSiblingDesktop);
    for (const Case &c : cases)
        EXPECT_EQ(p.FormatCitation(c.c), c.expected) << c.what;
}

// Here the text carries switches after the identifier in place of empty positions. Format 1 writes
// the identifier alone, and falls back on author and year when there is none.
TEST_F(TempCitationTest, ThisProductsDialect) {
    struct Case {
        const char *what;
        int32_t citationFormat;
        Citation c;
        std::u16string expected;
    };
    Citation noYear = Cite(u"Smith", u"1999", u"", u"12");
    noYear.ExcludeYear = 1;
    // With both parts excluded a single /h is written, not /a and /d together. The author and the
    // year stay in the text in all three cases; the switch alone says what to leave out.
    Citation neither = noYear;
    neither.ExcludeAuth = 1;
    Citation noAuthor = Cite(u"Smith", u"1999", u"", u"12");
    noAuthor.ExcludeAuth = 1;
    Citation extras = Cite(u"Smith", u"1999", u"", u"12");
    extras.Prefix = u"see";
    extras.Suffix = u"ff.";
    extras.Pages = u"4-5";
    Citation note;
    note.Note = u"text";
    const Case cases[] = {
        {"author year id", 0, Cite(u"Smith", u"1999", u"", u"12"), u"Smith, 1999 12 /id"},
        {"identifier form", 1, Cite(u"Smith", u"1999", u"", u"12"), u"12"},
        {"identifier form without id", 1, Cite(u"Smith", u"1999"), u"Smith, 1999"},
        {"year left out", 0, noYear, u"Smith, 1999 12 /id /a"},
        {"author left out", 0, noAuthor, u"Smith, 1999 12 /id /d"},
        {"both left out", 0, neither, u"Smith, 1999 12 /id /h"},
        {"prefix, suffix, pages", 0, extras, u"Smith, 1999 12 /id /pt \"see\" /ft \"ff.\"@4-5"},
        {"no author", 0, Cite(u"", u"1999", u"", u"12"), u"1999 12 /id"},
        {"nothing escaped", 0, Cite(u"Smith; Jones", u"1999"), u"Smith; Jones, 1999"},
        // A reference's citation names its Ref ID, never its title, so that the main program
        // finds it again.
        {"ref id before the title", 0, Cite(u"Marwick", u"2019", u"1", u"Keeping a library"),
         u"Marwick, 2019 1 /id"},
        {"ref id in the identifier form", 1, Cite(u"Marwick", u"2019", u"1", u"Keeping a library"), u"1"},
        {"note", 0, note, u"NOTE:text"},
    };
    // A new parser is made for each case because the format differs between them.
    for (const Case &c : cases)
        EXPECT_EQ(Parser(kThisProduct, c.citationFormat).FormatCitation(c.c), c.expected) << c.what;
}

TEST_F(TempCitationTest, GroupsAndTheirSeparators) {
    const std::vector<Citation> two = {Cite(u"A", u""), Cite(u"B", u"")};
    Citation a, b;
    a.IDText = u"A";
    b.IDText = u"B";
    // An empty year still leaves the comma and space after the author, hence "A, " before the
    // separator.
    EXPECT_EQ(Parser(kSiblingDesktop).FormatCitationGroup(two), u"{A, ;B, }");
    // The identifier form joins with a comma and a space, the other form with a semicolon.
    EXPECT_EQ(Parser(kThisProduct, 1).FormatCitationGroup({a, b}), u"{A, B}");
    EXPECT_EQ(Parser(kThisProduct, 0).FormatCitationGroup({a, b}), u"{A /id;B /id}");
    EXPECT_FALSE(HasSharedTempCitationParser()); // the group's own use ended with it
}

TEST_F(TempCitationTest, SplittingAGroup) {
    const TempCitationParser p = Parser(kSiblingDesktop);
    // The old content makes it visible that a call past the last citation clears the output.
    std::u16string out = u"stale";
    const std::u16string group = u"A; B;C";
    const std::u16string expected[] = {u"A", u"B", u"C"};
    for (int n = 0; n < 3; ++n) {
        // Counting starts at 0, and the space after a separator is not part of the citation, so "
        // B" comes back as "B".
        ASSERT_TRUE(p.GetNthCitation(out, group, n));
        EXPECT_EQ(out, expected[n]);
    }
    EXPECT_FALSE(p.GetNthCitation(out, group, 3));
    EXPECT_EQ(out, u"");
    EXPECT_EQ(CountTempCitations(p, group), 3);
    // An escaped separator does not split.
    EXPECT_EQ(CountTempCitations(p, u"A`;B"), 1);
    // This product's identifier form splits at commas.
    const TempCitationParser ids = Parser(kThisProduct, 1);
    EXPECT_EQ(CountTempCitations(ids, u"12, 13,14"), 3);
}

TEST_F(TempCitationTest, NotesAndAnEmptyNotePrefix) {
    TempCitationParser p = Parser(kSiblingDesktop);
    std::u16string out = u"kept";
    // A note is one citation as a whole, and a semicolon inside it does not split it.
    EXPECT_TRUE(p.ExtractCitation(out, u"NOTE:see; also", 0));
    EXPECT_EQ(out, u"NOTE:see; also");
    // Unlike GetNthCitation above, a failing ExtractCitation leaves the output as it was.
    EXPECT_FALSE(p.ExtractCitation(out, u"NOTE:see; also", 1));
    EXPECT_EQ(out, u"NOTE:see; also");
    EXPECT_EQ(CountTempCitations(p, u"NOTE:a;b"), 1);
    // With no note prefix nothing is a note: the group splits as usual.
    p.NotePrefix.clear();
    EXPECT_EQ(CountTempCitations(p, u"A;B"), 2);
    EXPECT_FALSE(p.IsNote(u"A;B"));
}

// Escape puts a backquote before each special character, including the backquote itself. Unescape
// drops one backquote and keeps the character after it, so "x`y" gives "xy" and "x``y" gives
// "x`y".
TEST_F(TempCitationTest, EscapeRules) {
    const TempCitationParser p = Parser(kSiblingDesktop);
    struct Case {
        std::u16string in, escaped, unescaped;
    } cases[] = {
        {u"a#b,c;d@e", u"a`#b`,c`;d`@e", u"a#b,c;d@e"},
        {u"back\\slash", u"back`\\slash", u"back\\slash"},
        {u"x`y", u"x``y", u"xy"},
        {u"x``y", u"x````y", u"x`y"},
        {u"plain", u"plain", u"plain"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(p.Escape(c.in), c.escaped);
        EXPECT_EQ(p.Unescape(c.in), c.unescaped);
        // Unescape must undo Escape for any of these texts, even those that already contain
        // backquotes.
        EXPECT_EQ(p.Unescape(p.Escape(c.in)), c.in);
    }
    // EscapeUnescaped differs from Escape in leaving existing escapes alone. Escape would turn
    // "a`;b" into "a```;b", while this leaves it unchanged, so it can be applied to text that is
    // already partly escaped.
    struct InPlace {
        std::u16string in, out;
    } inPlace[] = {
        {u"a;b", u"a`;b"},
        {u"a`;b", u"a`;b"},   // already escaped: left alone
        {u"a``b", u"a``b"},   // a doubled backquote is left alone
        {u"a;`;b", u"a`;`;b"} // one escaped, one not
    };
    // The case is copied because the call changes its argument in place.
    for (InPlace c : inPlace) {
        p.EscapeUnescaped(c.in);
        EXPECT_EQ(c.in, c.out);
    }
    // The backslash is special because it is this dialect's prefix mark; once that mark is empty
    // it is an ordinary character.
    EXPECT_TRUE(p.IsSpecialChar(u'\\'));
    TempCitationParser noMark = p;
    noMark.PrefixMark.clear();
    EXPECT_FALSE(noMark.IsSpecialChar(u'\\'));
}

TEST_F(TempCitationTest, StripDelimitersChecksThemFirst) {
    const TempCitationParser p = Parser(kSiblingDesktop);
    EXPECT_EQ(p.StripDelimiters(u"{Smith, 1999 #12}"), u"Smith, 1999 #12");
    EXPECT_EQ(p.StripDelimiters(u"{}"), u"");
    // Both delimiters must be present before either is removed. A text with one of them, or none,
    // comes back unchanged.
    for (const std::u16string text : {u"Smith, 1999", u"{Smith", u"Smith}", u"}", u""})
        EXPECT_EQ(p.StripDelimiters(text), text);
}

TEST_F(TempCitationTest, PreferencesOfEachProductAndSave) {
    SetActiveApplication(kThisProduct);
    TempCitationParser vl;
    EXPECT_EQ(vl.LeftDelimiter, u"{");
    EXPECT_EQ(vl.RecNumMark, u"#");
    EXPECT_EQ(vl.PrefixMark, u"");
    vl.LeftDelimiter = u"[";
    vl.RightDelimiter = u"]";
    vl.CitationFormat = 1;
    // For this product the result is false even though the new values were stored, as the next
    // parser shows. For the sibling below, the result tells whether a string differed from what
    // was stored.
    EXPECT_FALSE(vl.Save());
    TempCitationParser again;
    EXPECT_EQ(again.LeftDelimiter, u"[");
    EXPECT_EQ(again.CitationFormat, 1);

    SetActiveApplication(kSiblingDesktop);
    TempCitationParser qv;
    EXPECT_EQ(qv.LeftDelimiter, u"{"); // the sibling keeps its own settings
    EXPECT_EQ(qv.PrefixMark, u"\\");
    EXPECT_EQ(qv.CitationFormat, 0);
    // Nothing stored yet: every string differs from the empty stored text.
    EXPECT_TRUE(qv.Save());
    // The second save finds the stored strings equal to its own.
    EXPECT_FALSE(qv.Save());
    qv.NotePrefix = u"N:";
    EXPECT_TRUE(qv.Save());
    EXPECT_EQ(TempCitationParser().NotePrefix, u"N:");
}

TEST_F(TempCitationTest, SharedInstanceKeepsACommandOnOneSyntax) {
    SetActiveApplication(kSiblingDesktop);
    {
        // Uses are counted, so the inner one ending does not drop the instance that the outer one
        // still holds.
        TempCitationParserUse outer;
        { TempCitationParserUse inner; }
        EXPECT_TRUE(HasSharedTempCitationParser()); // acquired twice, released once
        // A preference changed meanwhile does not reach parsers made within the use.
        TempCitationParser changed;
        changed.LeftDelimiter = u"<<";
        // The new delimiter goes into the stored preferences, while the shared instance keeps the
        // old one. Parsers made before the outer use ends still get "{"; the first one made after
        // it gets "<<".
        changed.Save();
        EXPECT_EQ(TempCitationParser().LeftDelimiter, u"{");
        EXPECT_EQ(FormatTempCitationGroup({Cite(u"A", u"1", u"2")}), u"{A, 1 #2}");
    }
    EXPECT_FALSE(HasSharedTempCitationParser());
    EXPECT_EQ(TempCitationParser().LeftDelimiter, u"<<");
    ReleaseTempCitationParser(); // an unmatched release is harmless
    EXPECT_FALSE(HasSharedTempCitationParser());
}

TEST_F(TempCitationTest, TextWithoutExtras) {
    const TempCitationParser p = Parser(kSiblingDesktop);
    Citation c = Cite(u"Smith", u"1999", u"12");
    // Without extras the typed text is kept as it is.
    EXPECT_EQ(TempCitationTextWithoutExtras(c, p, u"typed text"), u"typed text");
    c.Pages = u"4";
    c.Prefix = u"see";
    // Once the citation has pages or a prefix, the text is built anew from the fields without
    // them: neither "see" nor "@4" appears, and the typed text is no longer used.
    EXPECT_EQ(TempCitationTextWithoutExtras(c, p, u"typed text"), u"Smith, 1999 #12");
}

} // namespace
