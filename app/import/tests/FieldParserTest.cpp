// Tests of the field parsers and dictionaries: case conversion with the casing
// dictionary, authors, dates and pages through the token file, reprint states,
// the fallbacks without a token file, periodical abbreviations and the
// dictionary files.
#include <gtest/gtest.h>

#include <filesystem>

#include "CapDictionaries.h"
#include "CapParse.h"
#include "CapStatus.h"
#include "ImportTestEnv.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

using namespace importtest;

namespace {

// Opens ConvertCase to the tests and supplies the casing dictionary they choose. The pointer is
// borrowed: the test owns the dictionary, which must outlive the conversions that use it.
class CaseParse : public CCapParse {
public:
    using CCapParse::ConvertCase;
    CCasingDictionary *GetCasingDictionary() override { return casing; }
    CCasingDictionary *casing = nullptr;
};

class FieldParsers : public ImportEnv {};

TEST_F(FieldParsers, CaseConversions) {
    CCasingDictionary casing;
    casing.AddTerm("DNA");
    CaseParse parse;
    parse.casing = &casing;
    struct Case {
        const char *text;
        int code;
        const char *expected;
    } cases[] = {
        {"THE EFFECT OF HEAT ON DNA", kCaseTitle, "The Effect of Heat on DNA"},
        {"the effect of heat", kCaseTitle, "the effect of heat"}, // mostly lower case: unchanged
        {"RESULTS. NEW DATA", kCaseSentence, "Results. New data"},
        {"DNA REPAIR IN CELLS", kCaseSentence, "DNA repair in cells"},
        {"Mixed Case", kCaseUpper, "MIXED CASE"},
        {"Mixed Case", kCaseLower, "mixed case"},
        {"OF MICE AND MEN", kCaseTitle, "Of Mice and Men"},
    };
    // ConvertCase edits its argument in place, hence the copy of each text. In the title cases
    // small words such as "of" stay lower except at the start, so "OF MICE AND MEN" gives "Of Mice
    // and Men". Sentence case starts again after a period, and the dictionary term DNA keeps its
    // capitals in both.
    for (const Case &c : cases) {
        std::string text = c.text;
        parse.ConvertCase(text, c.code);
        EXPECT_EQ(text, c.expected) << c.text;
    }
    // Terms outlive the object through the dictionary file, so this one is taken out again.
    casing.RemoveTerm("DNA");
}

// One tag per method over one reference, through a small filter.
struct MethodCase {
    const char *what;
    int method;
    // Where the tag's value is sent. It can differ from the field read back: the pages cases send
    // to 9 and look at 10, or the reverse.
    int destination;
    const char *text;
    int field;
    const char *expected;
};

// Builds a filter with a single tag, writes a file with a single reference, runs the whole import
// into a memory database and returns the text of one field. It does not compare c.expected; that
// is left to the caller.
std::string ImportOne(ImportEnv &env, const MethodCase &c, CCapLogFile *log = nullptr) {
    CCapService f;
    // The tag pattern is a carriage return, two capitals, then a space and a hyphen, which is the
    // shape of the "XX -" tag added next.
    f.fTagFormat.fSets = {CCapCharSet(CCapCharSet::kLiteral, "\r", 1),
                          CCapCharSet(CCapCharSet::kUpper, "", 2),
                          CCapCharSet(CCapCharSet::kLiteral, " -", 2)};
    f.AddCommonTag("XX -", c.destination, c.method);
    f.AddDatabase();
    f.fDatabases[0]->AddRefType(f);
    f.fDatabases[0]->fRefTypes[0]->fRefType = 1;
    // The leading line break gives the first tag the carriage return its pattern begins with.
    // Without it the tag would stand at the very start of the file.
    WriteFile(env.Path("one.txt"), std::string("\r\nXX - ") + c.text + "\r\n");
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    parse.fSortKeywords = 0;
    parse.SetLog(log);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns a string.
    EXPECT_EQ(parse.ImportFile(env.Path("one.txt"), &f, &db), 0) << c.what;
    return db.References().empty() ? std::string("<none>") : db.FieldText(0, c.field);
}

TEST_F(FieldParsers, MethodsWithTheTokenFile) {
    // Dates come back as year/month/day/other, so "May 12, 1998" reads "1998/5/12/" with an empty
    // last part. A shortened end page is completed from the start page: "123-7" ends at 127.
    // "Smith JR" is read as two initials, while "Jr." after a second comma is kept as a suffix.
    MethodCase cases[] = {
        {"comma author with suffix", kParseAuthor, 4, "Smith, John R., Jr.", 4, "Smith,John R.,Jr."},
        {"initials author", kParseAuthor, 4, "Smith JR", 4, "Smith,J.R."},
        {"corporate author", kParseAuthor, 4, "Biblical Research Associates", 4,
         "Biblical Research Associates"},
        {"corporate author of one word", kParseAuthor, 4, "UNESCO", 4, "UNESCO"},
        {"two authors in one tag", kParseAuthor, 4, "Smith, J.; Doe, A. B.", 4, "Smith,J.; Doe,A.B."},
        {"hyphenated last name, initials", kParseAuthor, 4, "Alvarez-Parra S", 4, "Alvarez-Parra,S."},
        {"hyphenated last name, comma", kParseAuthor, 4, "Alvarez-Parra, Silvia", 4, "Alvarez-Parra,Silvia"},
        {"hyphenated given name", kParseAuthor, 4, "Schmidt, Eva-Maria", 4, "Schmidt,Eva-Maria"},
        {"three given names", kParseAuthor, 4, "Campos, Hebert Bruno Nascimento", 4,
         "Campos,Hebert Bruno Nascimento"},
        {"three initials", kParseAuthor, 4, "Campos HBN", 4, "Campos,H.B.N."},
        {"written-out middle name and initial", kParseAuthor, 4, "Birch, Paul R J", 4, "Birch,Paul R. J."},
        {"pages into the start page", kParsePages, 9, "123-7", 10, "127"},
        {"single page into the end page", kParsePages, 10, "45", 10, "45"},
        {"single page into the end page keeps no start", kParsePages, 10, "45", 9, ""},
        {"date with words", kParseDate, 5, "1999 Mar 3", 5, "1999/3/3/"},
        {"apostrophe year", kParseDate, 5, "'98", 5, ""},
        {"three-digit year", kParseDate, 5, "098", 5, "98///"},
        {"month first", kParseDate, 5, "May 12, 1998", 5, "1998/5/12/"},
        {"reprint not in file beats in file", kParseReprint, 8, "not in file", 8, "2"},
        {"reprint on request", kParseReprint, 8, "On Request (1998/5/1)", 8, "3"},
        {"keywords with space character", kParseMultiKey, 7, "a b;c", 7, "a b; c"},
        {"free text loses its final period", kParseNormal, 3, "Text.", 3, "Text"},
        {"a single period is kept", kParseNormal, 3, ".", 3, "."},
        {"a secondary title loses its final period", kParseNormal, 13, "Book title.", 13, "Book title"},
        {"a note keeps the period of its sentence", kParseNormal, 6, "One sentence.", 6, "One sentence."},
        {"an abstract keeps the period of its sentence", kParseNormal, 25, "Results are given.", 25,
         "Results are given."},
        {"runs of blanks become one", kParseNormal, 3, "Two  blanks   here", 3, "Two blanks here"},
        {"a continued line's indent becomes a blank", kParseNormal, 3, "First line\r\n      and more", 3,
         "First line and more"},
        {"one blank each is kept", kParseNormal, 3, "One blank each", 3, "One blank each"},
    };
    for (const MethodCase &c : cases) {
        std::string got = ImportOne(*this, c);
        // The expected text in the table is not used for this case. The first two characters, the
        // century, are skipped and the rest compared, so either 1998 or 2098 would pass. The
        // result must have at least two characters, since substr throws beyond the end.
        if (std::string(c.what) == "apostrophe year") {
            EXPECT_EQ(got.substr(2), "98///") << c.what; // century by the two-digit rule
            continue;
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(FieldParsers, FallbacksWithoutTheTokenFile) {
    // Must go before the first import, so that each case runs without it. The author then keeps
    // the blank after the comma, which the parser otherwise drops, and the date lands in the
    // fourth part, giving "///1998".
    std::filesystem::remove(Path("prog/captoken.dat"));
    MethodCase cases[] = {
        {"author stored as it stands", kParseAuthor, 4, "Smith, John", 4, "Smith, John"},
        {"pages split at the first hyphen", kParsePages, 9, "12-19", 10, "19"},
        {"date kept as other text", kParseDate, 5, "1998", 5, "///1998"},
    };
    for (const MethodCase &c : cases)
        EXPECT_EQ(ImportOne(*this, c), c.expected) << c.what;
    // The loop above ran without a log, so one case is imported again to see that the absent token
    // file is reported.
    CCapLogFile log;
    ImportOne(*this, cases[0], &log);
    EXPECT_NE(ReadFile(CCapLogFile::GetPath()).find(CapStatusText(kCapTokenNotFound)), std::string::npos);
}

TEST_F(FieldParsers, TooManyKeysAndTooLongValuesAreLogged) {
    std::string many;
    for (int i = 0; i < 256; ++i)
        many += "k" + std::to_string(i) + ";";
    CCapLogFile log;
    // The text pointer borrows from many, which lives until the test ends. The expected member is
    // left empty because ImportOne does not read it.
    std::string got = ImportOne(*this, {"256 keywords", kParseMultiKey, 7, many.c_str(), 7, ""}, &log);
    // The input holds k0 to k255, 256 keywords. The first 255 are stored, joined by 254
    // semicolons, and k255 is the one dropped and named in the log.
    EXPECT_EQ(std::count(got.begin(), got.end(), ';'), 254); // 255 terms
    std::string text = ReadFile(CCapLogFile::GetPath());
    EXPECT_NE(text.find("k255 --> Unable to import; maximum number of keys reached."), std::string::npos);

    std::string longId(300, 'i');
    CCapLogFile log2;
    got = ImportOne(*this, {"long reference ID", kParseNormal, 2, longId.c_str(), 2, ""}, &log2);
    // Of the 300 characters the first 234 are stored. The import still returns 0, so the log is
    // where the cut shows.
    EXPECT_EQ(got, std::string(234, 'i'));
    EXPECT_NE(ReadFile(CCapLogFile::GetPath()).find("Truncated to fit in VL field"), std::string::npos);
}

TEST_F(FieldParsers, PeriodicalDictionary) {
    CPeriodicalDictionary dict;
    std::string word = "  journal   of  ";
    // AddWord takes its argument by reference and rewrites it as stored: outer blanks removed,
    // inner runs reduced to one, letters in capitals. It returns 1 for a new word and 0 for one
    // already there, whatever its case.
    EXPECT_EQ(dict.AddWord(word), 1);
    EXPECT_EQ(word, "JOURNAL OF");
    std::string again = "Journal of";
    EXPECT_EQ(dict.AddWord(again), 0);
    std::string j = "Journal";
    dict.AddWord(j);
    // "Journal" is in the dictionary and counts as a full word, so it gets no period. With 0, both
    // unknown words are marked and the blank between them goes; with 1, just the last one is
    // marked.
    EXPECT_EQ(dict.MarkAbbreviations("Journal Biol Chem", 0), "Journal Biol.Chem.");
    EXPECT_EQ(dict.MarkAbbreviations("Journal Biol Chem", 1), "Journal Biol Chem.");
    std::string bio = "BIOLOGY";
    dict.AddWord(bio);
    std::string b = "Biol";
    dict.AddWord(b);
    // BIOLOGY is already in the dictionary, so the replacement is refused with 0 and BIOL stays.
    EXPECT_EQ(dict.ReplaceWord("Biol", "Biology"), 0);
    EXPECT_TRUE(dict.Contains("BIOL"));

    // Learning needs a writable dictionary file.
    WriteFile(CPeriodicalDictionary::GetPath(), "");
    CPeriodicalDictionary learner;
    // "Ann." and "Intern." end in a period and are passed over as abbreviations. "Med" has none
    // and is the one word learned.
    learner.AddTermsFromText(TDBMString("Ann. Intern. Med"));
    EXPECT_EQ(learner.GetCount(), 1);
    EXPECT_TRUE(learner.Contains("MED"));
}

TEST_F(FieldParsers, DictionariesPersistAndAnEmptyOneToo) {
    {
        CCasingDictionary casing;
        casing.AddTerm("DNA");
        casing.AddTerm("DNase");
        std::string term;
        // The match ignores case and returns the term in its own spelling. DNA also fits the first
        // three letters, but the word goes on, so DNase is found; "dnax" matches neither term for
        // the same reason.
        EXPECT_TRUE(casing.MatchAt("dnase activity", 14, term));
        EXPECT_EQ(term, "DNase");
        EXPECT_FALSE(casing.MatchAt("dnax", 4, term));
    }
    // The block above has ended, so the dictionary is destroyed before its file is read. The terms
    // stand one to a line with their casing kept.
    EXPECT_EQ(ReadFile(CCasingDictionary::GetPath()), "DNA\r\nDNase\r\n");
    {
        CCasingDictionary casing;
        EXPECT_EQ(casing.GetCount(), 2);
        casing.RemoveTerm("DNA");
        casing.RemoveTerm("DNase");
    }
    // Removing every term is kept, too.
    EXPECT_EQ(ReadFile(CCasingDictionary::GetPath()), "");
    {
        CPeriodicalDictionary dict;
        std::string w = "Medicine";
        dict.AddWord(w);
    }
    {
        CPeriodicalDictionary dict;
        EXPECT_EQ(dict.GetCount(), 1);
        // Given in lower case although the word was added as "Medicine": removal ignores case too.
        dict.RemoveWord("medicine");
    }
    CPeriodicalDictionary empty;
    EXPECT_EQ(empty.GetCount(), 0);
}

} // namespace
