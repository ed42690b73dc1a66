// The driver against a native fixture database with known answers: term, prefix,
// ends-with and contains searches, ranges, titles through the word index and by record
// tests, terms joined within a line, and lines combined by AND, OR and NOT.
#include "VlRunCommand.h"
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "RetrievalTestDb.h"
#include "TRTEResultType.h"
#include "TVuzDate.h"
#include "database/access/CDBHResultSet.h"
#include "database/testsupport/ZorlTestReferences.h"

namespace {

// Loads the small library before each test and lets a test state a query as tuples. Derived
// fixtures replace SetUp to load records of their own and keep using Run.
class DriverFixture : public RetrievalDbTest {
protected:
    void SetUp() override {
        ZorlOpenDatabase::SetUp();
        for (RefBuilder &b : SmallLibrary())
            Add(std::move(b));
    }
    // The reference numbers (1-based order of adding) found by the last line.
    std::vector<int> Run(const std::vector<std::tuple<int, int, int, std::string>> &lines) {
        // A new driver for each call, so no lines or results are left from an earlier query in the
        // same test.
        TRTEResultType driver;
        EXPECT_EQ(driver.SetDatabase(fDb.get()), 0);
        int line = 0;
        // The tuple order is kind, code, connector, text, while AddParameter wants the connector
        // before the kind. Connectors are 1 for AND, 2 for OR and 3 for NOT.
        for (const auto &[kind, code, connector, text] : lines) {
            ++line;
            EXPECT_EQ(driver.Params().AddParameter(line - 1, connector, kind, code, text, line), 0);
        }
        EXPECT_EQ(driver.Execute(), 0);
        return Hits(driver, line);
    }
};

using V = std::vector<int>;

TEST_F(DriverFixture, AuthorTermForms) {
    EXPECT_EQ(Run({{1, 1, 2, "Smith, J."}}), V({1, 4}));
    EXPECT_EQ(Run({{1, 1, 2, "Smith*"}}), V({1, 2, 4}));
    EXPECT_EQ(Run({{1, 1, 2, "*son, A."}}), V({2}));
    EXPECT_EQ(Run({{1, 1, 2, "*ones*"}}), V({2, 3}));
    EXPECT_EQ(Run({{1, 1, 2, "*"}}), V({1, 2, 3, 4}));
    // A wildcard inside the term is no error: the line is accepted and the search succeeds with no
    // hits.
    EXPECT_EQ(Run({{1, 1, 2, "Sm*th"}}), V({}));
}

TEST_F(DriverFixture, TermsJoinedWithinALine) {
    EXPECT_EQ(Run({{1, 1, 2, "{Smith, J.} AND {Brown, C.}"}}), V({4}));
    // "Smith*" finds 1, 2 and 4; record 2 also has Jones, B. and is taken away again.
    EXPECT_EQ(Run({{1, 1, 2, "{Smith*} NOT {Jones, B.}"}}), V({1, 4}));
    EXPECT_EQ(Run({{1, 1, 2, "{Brown, C.} OR {Jones, B.}"}}), V({2, 3, 4}));
}

TEST_F(DriverFixture, YearRangesAndTitles) {
    EXPECT_EQ(Run({{1, 4, 2, "1990-1995"}}), V({1, 2}));
    EXPECT_EQ(Run({{1, 4, 2, "1999"}}), V({3}));
    EXPECT_EQ(Run({{1, 5, 2, "mice"}}), V({1, 4}));
    // Without braces the whole line is one term, so "and" is searched as text here and does not
    // act as a connector. Record 1 also has "cancer" in its title but not these two words
    // together.
    EXPECT_EQ(Run({{1, 5, 2, "and cancer"}}), V({2}));
    EXPECT_EQ(Run({{1, 5, 2, "*"}}), V({1, 2, 3, 4}));
}

TEST_F(DriverFixture, LinesCombineWithTheirOperand) {
    // "Smith*" gives 1, 2 and 4. AND with the title word keeps 1 and 2, and NOT on the next line
    // keeps the remainder, 4.
    EXPECT_EQ(Run({{1, 1, 2, "Smith*"}, {1, 5, 1, "cancer"}}), V({1, 2}));
    EXPECT_EQ(Run({{1, 1, 2, "Smith*"}, {1, 5, 3, "cancer"}}), V({4}));
    // OR adds record 1 to the 1999 hit, record 3. Record 2 has the word in its title but stays
    // out, because this line searches code 2 and not the titles of code 5.
    EXPECT_EQ(Run({{1, 4, 2, "1999"}, {1, 2, 2, "cancer"}}), V({1, 3}));
}

TEST_F(DriverFixture, HitCountsPerLineAndCancel) {
    TRTEResultType driver;
    ASSERT_EQ(driver.SetDatabase(fDb.get()), 0);
    EXPECT_EQ(driver.Execute(), 0) << "no lines";
    ASSERT_EQ(driver.Params().AddParameter(0, 2, 1, 1, "Smith*", 1), 0);
    ASSERT_EQ(driver.Params().AddParameter(1, 1, 1, 5, "cancer", 2), 0);
    ASSERT_EQ(driver.Execute(), 0);
    uint32_t n = 0;
    driver.GetCurrentStepHitCount(n);
    EXPECT_EQ(n, 0u) << "no current step after a search";
    driver.GetStepHitCount(1, n);
    EXPECT_EQ(n, 3u);
    driver.GetStepHitCount(2, n);
    EXPECT_EQ(n, 2u);
    // The same driver has just completed this search, so the second run shows that finished
    // results do not keep a new search from being cancelled.
    driver.SetCancelCheck([] { return true; });
    EXPECT_EQ(driver.Execute(), rte::kCancelled);
    EXPECT_EQ(TRTEResultType().SetDatabase(nullptr), rte::kNoDatabase);
}

// A driver built on a CDBHRetrieval works through that handle: it searches the handle's database,
// leaves its record set where the handle can read it, and obeys the handle's cancel flag without a
// cancel check of its own.
TEST_F(DriverFixture, DriverOnTheProgramWideHandle) {
    CDBHRetrieval handle("/prog/");
    handle.SetDatabase(fDb.get());
    TRTEResultType driver(handle);
    ASSERT_EQ(driver.Params().AddParameter(0, 2, 1, 1, "Jones, B.", 1), 0);
    ASSERT_EQ(driver.Execute(), 0);
    int rec = 0;
    ASSERT_EQ(handle.GetFirstInSet(rec, 1), 0);
    EXPECT_EQ(uint32_t(rec), fRecs[1]);
    handle.SetCancel(1);
    EXPECT_EQ(driver.Execute(), rte::kCancelled);
}

} // namespace

namespace {

TEST_F(DriverFixture, CommandLineToolAnswersQueries) {
    // Closed here first because vl-search opens the same database files from a process of its own.
    ASSERT_EQ(fDb->Close(), 0);
    const auto [status, out] =
        vltest::RunCommand(std::string(VL_SEARCH) + " " + fBase + " 1:1:2:Smith* 1:5:1:cancer 2>&1");
    EXPECT_EQ(status, 0) << out;
    // The counts of all lines come first, then the record numbers found by the last line. As the
    // error output is merged in, the exact comparison also shows that the tool reported nothing
    // there.
    EXPECT_EQ(out, "line 1: 3 hits\nline 2: 2 hits\n" + std::to_string(fRecs[0]) + "\n" +
                       std::to_string(fRecs[1]) + "\n");
    // A surname alone is completed as the Search window completes it; a first line written
    // with AND starts the result all the same.
    const auto [status2, out2] =
        vltest::RunCommand(std::string(VL_SEARCH) + " " + fBase + " 1:1:1:jones 2>&1");
    EXPECT_EQ(status2, 0) << out2;
    EXPECT_EQ(out2, "line 1: 2 hits\n" + std::to_string(fRecs[1]) + "\n" + std::to_string(fRecs[2]) + "\n");
}

// A line typed in a UTF-8 terminal, or with no locale set at all, finds the names that the
// database holds in the program's code page.
TEST_F(DriverFixture, CommandLineToolReadsLinesInTheTerminalsEncoding) {
    // The name is stored in single-byte form, \xDE and \xF3. The command below types the same two
    // letters as the UTF-8 pairs C3 9E and C3 B3, so a hit depends on the tool converting its
    // argument. This is the fifth reference, hence fRecs[4].
    Add(RefBuilder().Id("5").Authors({"\xDE\xF3rsson, J\xF3n"}).Title("Sagas").Year(2005));
    ASSERT_EQ(fDb->Close(), 0);
    // The last entry holds two assignments, which the shell splits for env; empty values count as
    // no locale set.
    for (const char *locale : {"LC_ALL=C.UTF-8", "LC_ALL=C", "LANG= LC_ALL="}) {
        const std::string command = std::string("env ") + locale + " " + VL_SEARCH + " " + fBase +
                                    " '1:1:2:\xC3\x9E\xC3\xB3rs*' 2>&1";
        const auto [status, out] = vltest::RunCommand(command);
        EXPECT_EQ(status, 0) << locale << ": " << out;
        EXPECT_EQ(out, "line 1: 1 hits\n" + std::to_string(fRecs[4]) + "\n") << locale;
    }
}

// Runs vl-search; its exit status and what it wrote to its error output.
std::pair<int, std::string> RunTool(const std::string &args) {
    // The order of the redirections matters: the error output is first joined to the pipe and only
    // then is the standard output thrown away. Written the other way round, both would be lost.
    const vltest::CommandRun run =
        vltest::RunCommand(std::string(VL_SEARCH) + " " + args + " 2>&1 >/dev/null");
    return {run.ExitCode(), run.out};
}

TEST_F(DriverFixture, CommandLineToolExplainsBadLines) {
    ASSERT_EQ(fDb->Close(), 0);
    // A row gives the line, the exit status and a piece of the message. Status 1 means that the
    // line was refused, while a valid search that finds nothing ends with 0 and still says which
    // part had no match.
    struct Case {
        const char *line;
        int status;
        const char *says;
    };
    // Single quotes hold a line with a blank or an open brace together as one shell argument.
    const Case cases[] = {
        {"nonsense", 1, "expected KIND:CODE:CONNECTOR:TEXT"},
        {"3:1:2:x", 1, "KIND must be 1"},
        {"1:13:2:x", 1, "CODE must be 1..12"},
        {"2:38:2:x", 1, "CODE must be 1..37"},
        {"1:x:2:x", 1, "CODE must be"},
        {"1:1:4:x", 1, "CONNECTOR must be"},
        {"1:1:2:", 1, "no text"},
        {"'1:5:2:{open'", 1, "Invalid parameter! (engine code 10017"},
        {"1:4:2:1995-1990", 1, "Range error in parameter (engine code 10044)"},
        {"1:7:2:31/31/99", 1, "Date doesn't conform to system date format MM/DD/YY"},
        {"1:8:2:lost", 0, "Subparameter #1: Not found!"},
        {"1:9:2:nowhere", 1, "Invalid Reference Index name"},
        {"'1:1:2:Nobody, Q.'", 0, "Subparameter #1: Not found!"},
    };
    for (const Case &c : cases) {
        const auto [status, said] = RunTool(fBase + " " + c.line);
        EXPECT_EQ(status, c.status) << c.line << ": " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.line << ": " << said;
    }
    std::string many = fBase;
    for (int i = 0; i < 16; ++i)
        many += " 1:1:2:x";
    EXPECT_EQ(RunTool(many).first, 1) << "sixteen lines";
    // Status 2 sets a database that cannot be opened apart from a faulty line, which gives 1.
    EXPECT_EQ(RunTool(fBase + ".missing 1:1:2:x").first, 2);
    EXPECT_NE(RunTool(fBase + ".missing 1:1:2:x").second.find("no database at"), std::string::npos);
}

// --help answers on the standard output with every field group and field code.
TEST(SearchTool, HelpListsTheCodesAndSucceeds) {
    // The error output is discarded, so the text must come from the standard output to be found
    // below.
    FILE *p = ::popen((std::string(VL_SEARCH) + " --help 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
        out.append(buffer, n);
    const int status = ::pclose(p);
    // pclose returns a wait status, not an exit code; WEXITSTATUS has a meaning only once
    // WIFEXITED has confirmed a normal end.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    // Samples from both lists: groups 1 and 12, and fields 7 and 37.
    for (const char *line : {"   1  Authors [4,14,24]\n", "  12  All Non-Indexed Text Fields",
                             "   7  Keywords\n", "  37  Image(s)\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in " << out;
}

} // namespace

namespace {

// Three records titled "x"; record 2 cannot be read.
class FlakyDatabase : public TDBMDataBase {
public:
    uint32_t GetRecordCount() override { return 3; }
    int GetFirstRecNum(TDBMRecNum &rec, int) override {
        // Starts the walk afresh, so that a second scan of the same object sees all three records
        // again.
        fAt = 0;
        return GetNextRecNum(rec, 0);
    }
    int GetNextRecNum(TDBMRecNum &rec, int) override {
        if (fAt >= 3)
            return 1;
        // Counts up before handing out the number: the walk yields 1, 2 and 3, and the next call
        // returns 1 to end it.
        rec = ++fAt;
        return 0;
    }
    int ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &, int) override {
        // The walk still hands out record 2 and only the read fails, so the driver meets the error
        // in the middle of a scan.
        if (rec.Get() == 2)
            return 12015;
        // Field 3 is among the fields that code 5 searches, so each readable record matches the
        // line "x".
        ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("x")));
        return 0;
    }

private:
    uint32_t fAt = 0;
};

TEST(DriverScan, UnreadableRecordsAreCountedNotHidden) {
    FlakyDatabase db;
    TRTEResultType driver;
    ASSERT_EQ(driver.SetDatabase(&db), 0);
    ASSERT_EQ(driver.Params().AddParameter(0, 2, 1, 5, "x", 1), 0);
    ASSERT_EQ(driver.Execute(), 0);
    uint32_t n = 0;
    driver.GetStepHitCount(1, n);
    // Records 1 and 3 match. The failed read neither stops the search nor changes its return code;
    // it shows only in GetUnreadable.
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(driver.GetUnreadable(), 1u);
}

} // namespace

namespace {

TEST(DriverScan, ProgressOfAScanAndCancelAsked) {
    FlakyDatabase db;
    TRTEResultType driver;
    ASSERT_EQ(driver.SetDatabase(&db), 0);
    ASSERT_EQ(driver.Params().AddParameter(0, 2, 1, 5, "x", 1), 0);
    int pumped = 0, asked = 0;
    driver.SetMessagePump([&] { ++pumped; });
    // Answering false lets the search go on, so the counter records the questions without
    // affecting the result.
    driver.SetCancelCheck([&] {
        ++asked;
        return false;
    });
    ASSERT_EQ(driver.Execute(), 0);
    const TRTEUIInformation &p = driver.Progress();
    EXPECT_TRUE(p.showProgress);
    EXPECT_EQ(p.total, 3u);
    // Each step adds 100, so three steps give 300 / 3 = 100. Two would give 66, which shows that
    // the unreadable record counts as done as well.
    EXPECT_EQ(p.progress, 100u);
    EXPECT_EQ(pumped, 3) << "one check per record";
    // The pump runs at every check, but the cancel question is held to the poll interval, so a
    // quick scan may ask only once. A higher exact count would depend on the speed of the machine.
    EXPECT_GE(asked, 1) << "the first check of a search asks at once";
}

TEST_F(DriverFixture, IndexSearchShowsTheCurrentTerm) {
    TRTEResultType driver;
    ASSERT_EQ(driver.SetDatabase(fDb.get()), 0);
    ASSERT_EQ(driver.Params().AddParameter(0, 2, 1, 1, "Smith*", 1), 0);
    ASSERT_EQ(driver.Execute(), 0);
    EXPECT_FALSE(driver.Progress().showProgress);
    // The walk over "Smith*" goes on past "Smith, J." to Smithson, and the term stays in place
    // after the search. Key forms have no blank after the comma.
    EXPECT_EQ(driver.Progress().currentTerm, "Smithson,A.") << "the key form of the last term walked";
}

TEST(ProgressRecord, PollsAtMostEvery101Ms) {
    TRTEUIInformation p;
    // All times are computed from t0 and passed in, so the test needs no waiting.
    const auto t0 = TRTEUIInformation::Clock::now();
    EXPECT_TRUE(p.PollDue(t0));
    EXPECT_FALSE(p.PollDue(t0 + std::chrono::milliseconds(100)));
    // The refused poll at 100 ms did not restart the interval, which still counts from t0.
    EXPECT_TRUE(p.PollDue(t0 + std::chrono::milliseconds(101)));
    p.ResetPoll();
    // Only 1 ms after the last successful poll; it is due because ResetPoll set that time back to
    // the clock's epoch.
    EXPECT_TRUE(p.PollDue(t0 + std::chrono::milliseconds(102)));
    // With a total of 0, Step reports 100 instead of dividing by zero.
    p.StartScan(0);
    p.Step();
    EXPECT_EQ(p.progress, 100u) << "an empty scan is done";
}

} // namespace

namespace {

// Records with reprint statuses: 1 in file, 2 on request since 1998, 3 on request since
// 2003, 4 without one.
class ReprintFixture : public DriverFixture {
protected:
    void SetUp() override {
        // Calls ZorlOpenDatabase directly and passes over DriverFixture::SetUp, whose library
        // would come first and shift the reference numbers.
        ZorlOpenDatabase::SetUp();
        Add(Reprint(RefBuilder().Title("a"), TDBMReprintType::kInFile, 0));
        Add(Reprint(RefBuilder().Title("b"), TDBMReprintType::kOnRequest, 1998));
        Add(Reprint(RefBuilder().Title("c"), TDBMReprintType::kOnRequest, 2003));
        Add(RefBuilder().Title("d"));
    }
    // Returns the builder with field 8 filled. A year of 0 leaves the request date unset, as for
    // the record in file.
    static RefBuilder Reprint(RefBuilder b, int status, int year) {
        auto r = std::make_unique<TDBMReprintType>();
        r->SetStatus(status);
        if (year) {
            TVuzDate d;
            // The text is month, day, year: 1998 becomes "6/15/1998".
            d.Parse(("6/15/" + std::to_string(year)).c_str(), '/');
            r->SetRequestDate(d);
        }
        b.ref.SetField(8, std::move(r));
        return b;
    }
};

TEST_F(ReprintFixture, CompiledTypesStatusesAndPendingDates) {
    struct Case {
        int kind, code;
        const char *text;
        V hits;
    };
    // A date finds requests made up to that day: 1/1/2000 takes the one of 1998 and leaves the one
    // of 2003. Record 1 has a status but no request date and is not found by date. Text that names
    // no status, date or type gives an empty result here and no error, and case does not matter.
    const Case cases[] = {
        {1, 8, "on request", {2, 3}},
        {2, 8, "In File", {1}},
        {1, 8, "{in file} OR {on request}", {1, 2, 3}},
        {1, 8, "lost", {}},
        {1, 7, "1/1/2000", {2}},
        {1, 7, "12/31/2005", {2, 3}},
        {1, 7, "not a date", {}},
        {1, 6, "generic", {1, 2, 3, 4}},
        {2, 1, "GENERIC", {1, 2, 3, 4}},
        {1, 6, "Journal Article", {}},
        {1, 6, "nonsense", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Run({{c.kind, c.code, 2, c.text}}), c.hits) << c.kind << "/" << c.code << " " << c.text;
}

} // namespace

namespace {

// Seventy records titled "alpha" or "alpha beta"; two of them by "Rare, A.".
class FewOperandHits : public DriverFixture {
protected:
    void SetUp() override {
        ZorlOpenDatabase::SetUp();
        // Odd numbers get "beta", which makes 35 of 70. Of the two rare records, 3 is odd and has
        // the word while 6 is even and lacks it, so AND and NOT each leave exactly one.
        for (int i = 1; i <= 70; ++i) {
            RefBuilder b;
            b.Title(i % 2 ? "alpha beta" : "alpha").Authors({i == 3 || i == 6 ? "Rare, A." : "Common, B."});
            Add(b);
        }
    }
};

TEST_F(FewOperandHits, AndAndNotLinesTestOnlyTheOperandHits) {
    // Driven by hand because Run keeps its driver to itself and the scan total must be read
    // afterwards.
    TRTEResultType driver;
    ASSERT_EQ(driver.SetDatabase(fDb.get()), 0);
    ASSERT_EQ(driver.Params().AddParameter(0, 2, 1, 1, "Rare, A.", 1), 0);
    ASSERT_EQ(driver.Params().AddParameter(1, 1, 1, 5, "beta", 2), 0);
    ASSERT_EQ(driver.Execute(), 0);
    EXPECT_EQ(driver.Progress().total, 2u) << "only the two operand hits were read";
    EXPECT_EQ(Run({{1, 1, 2, "Rare, A."}, {1, 5, 1, "beta"}}), V({3}));
    EXPECT_EQ(Run({{1, 1, 2, "Rare, A."}, {1, 5, 3, "beta"}}), V({6}));
    EXPECT_EQ(Run({{1, 1, 2, "Rare, A."}, {1, 5, 1, "{beta} OR {gamma}"}}), V({3}));
    // The 35 records with "beta" already include 3, so the rare author adds only record 6.
    EXPECT_EQ(Run({{1, 1, 2, "Rare, A."}, {1, 5, 2, "beta"}}).size(), 36u) << "OR lines see every record";
}

// The first line has no connector: written with AND or NOT, as the Search window's first
// line and a typed query may carry one, it starts the result as OR does, and the result
// holds its hits only, not every record of the database.
TEST_F(FewOperandHits, AFirstLineStartsTheResultWhateverItsConnector) {
    for (int connector : {1, 2, 3}) {
        // Adds the connector to the message of any failure inside this pass of the loop.
        SCOPED_TRACE("connector " + std::to_string(connector));
        EXPECT_EQ(Run({{1, 1, connector, "Rare, A."}}), V({3, 6}));
        EXPECT_EQ(Run({{1, 1, connector, "Rare, A."}, {1, 5, 1, "beta"}}), V({3}));
        // A title word: the result holds the 35 records with it, not all 70.
        EXPECT_EQ(Run({{1, 5, connector, "beta"}}).size(), 35u);
        // Run returns only the hits, so the held count needs a driver within reach: it must be 35,
        // the matching records, and not 70.
        TRTEResultType driver;
        ASSERT_EQ(driver.SetDatabase(fDb.get()), 0);
        ASSERT_EQ(driver.Params().AddParameter(0, connector, 1, 5, "beta", 1), 0);
        ASSERT_EQ(driver.Execute(), 0);
        EXPECT_EQ(driver.Results().GetHeldCount(), 35u);
    }
}

} // namespace
