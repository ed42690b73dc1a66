// Formatting requests in one process: the run from the timer with its progress messages and
// result, references read once, carried records used when no database holds them, note
// citations, a missing style, and a request replaced before its timer fired.
#include "AutomationFixture.h"
#include "FormatRequests.h"
#include "TestSinks.h"
#include "AutomationWTServer.h"

namespace {

// Drives a real server object through its message loop with sinks that count what they receive.
// The progress clock is replaced by a member, so the number of progress messages depends on the
// test and not on the speed of the machine.
class FormatRequestTest : public AutomationTest {
protected:
    void SetUp() override {
        AutomationTest::SetUp();
        SetProgressClock([this] { return now; });
    }
    void TearDown() override {
        // The clock function captured this fixture. It has to be taken out before the fixture is
        // destroyed, or a later reading would go through a dangling pointer.
        SetProgressClock(nullptr);
        for (auto *s : sinks)
            s->Release();
        AutomationTest::TearDown();
    }
    // The fixture keeps one reference of its own to each sink, given back in TearDown. The request
    // can then drop its references when it ends, and the test can still read the counters and the
    // result.
    CBaseObject<TestFormatSink> *NewSink() {
        auto *s = new CBaseObject<TestFormatSink>();
        s->AddRef();
        sinks.push_back(s);
        return s;
    }
    // Hands the request over to the server, which owns it from here on; nothing is formatted yet.
    // The format is copied, so a test can queue the same one twice.
    void Queue(const WT::FormatSpec &format, TestFormatSink *sink) {
        auto request = std::make_unique<FormatRequest>();
        request->format = format;
        request->sink.Reset(CreateFormatSink(sink));
        server.FormatBibliography(std::move(request));
    }
    // The work runs from a timer, so it advances only while messages are pumped here. The wait is
    // bounded, and its outcome is not passed on: callers check completes or aborts afterwards to
    // learn how the run ended.
    void RunUntilDone(TestFormatSink *sink) {
        vlcom::ComRunUntil([sink] { return sink->Done(); }, 10000);
    }
    // Builds a citation that names its reference by id, author, year and title and carries no
    // record, so the run has to find the reference in an open database.
    WT::FormattedCitation Cite(const std::string &refId, const std::string &author, const std::string &year,
                               const std::string &title) {
        WT::FormattedCitation c;
        c.RecNum = refId;
        c.Author = author;
        c.Year = year;
        c.IDText = title;
        return c;
    }

    // Reading of the progress clock in milliseconds. It stands still unless a test installs a
    // clock function that moves it.
    uint64_t now = 1000;
    std::vector<CBaseObject<TestFormatSink> *> sinks;
    CBaseObject<WTServerImp> server;
};

// The first and third citation name the same reference. That makes three formatted citations and
// three embedded records, one for each citation, but two entries in the reference list.
TEST_F(FormatRequestTest, FormatsCitationsAndTheReferenceListWithProgress) {
    Add({{2, "12"}, {4, "Smith, John"}, {5, "1999"}, {3, "Rivers of the north"}});
    Add({{2, "13"}, {4, "Adams, Carl"}, {5, "2004"}, {3, "Mountain soils"}});
    WT::FormatSpec format;
    format.DocID = 7;
    format.Style = "Numbered Citation Order";
    format.NumberReferences = 1;
    format.Citations = {Cite("12", "Smith", "1999", "Rivers of the north"),
                        Cite("13", "Adams", "2004", "Mountain soils"),
                        Cite("12", "Smith", "1999", "Rivers of the north")};
    auto *sink = NewSink();
    Queue(format, sink);
    // Queuing leaves the request waiting for its timer. Since no message has been pumped yet, a
    // progress update at this point would mean the work ran inside the call.
    EXPECT_TRUE(HasPendingFormatRequest());
    EXPECT_EQ(sink->updates.size(), 0u) << "the call returns before the work starts";
    RunUntilDone(sink);
    ASSERT_EQ(sink->completes, 1);
    EXPECT_EQ(sink->aborts, 0);
    const WT::FormatResult &r = sink->result;
    ASSERT_EQ(r.FormattedCitations.size(), 3u);
    // Under a numbered style a repeated reference keeps its first number, so citations 0 and 2
    // have equal text, while citation 1 has another number.
    EXPECT_EQ(r.FormattedCitations[0].text, r.FormattedCitations[2].text);
    EXPECT_NE(r.FormattedCitations[0].text, r.FormattedCitations[1].text);
    // A citation names no face or size of its own: it takes the font of the text around it.
    for (const WT::StyledText &cited : r.FormattedCitations)
        for (const WT::StyleRun &run : cited.runs) {
            EXPECT_EQ(run.size, 0) << cited.text;
            EXPECT_EQ(run.face, "") << cited.text;
        }
    // The list follows the order of citation in this style: "Rivers of the north" by Smith comes
    // before "Mountain soils" by Adams, which an alphabetical list would turn round.
    ASSERT_EQ(r.ReferenceList.size(), 2u);
    EXPECT_NE(r.ReferenceList[0].Text.text.find("Rivers of the north"), std::string::npos);
    EXPECT_NE(r.ReferenceList[1].Text.text.find("Mountain soils"), std::string::npos);
    EXPECT_EQ(r.EmbeddedRecords.size(), 3u);
    EXPECT_EQ(r.DatabaseNames, WT::StringArray{"Library"});
    // The clock stood still: one message, the first, with the maximum 3 x 3.
    ASSERT_EQ(sink->updates.size(), 1u);
    EXPECT_EQ(sink->updates[0].message, "Resolving citations...");
    EXPECT_EQ(sink->updates[0].maximum, 9);
    EXPECT_EQ(sink->updates[0].value, 1);
    // A finished run makes its style the current one in three places: the stored setting, the
    // server's own answer, and the head of the recent styles, where it stands as a full path with
    // its extension.
    EXPECT_EQ(host.GetSettingText("Penroost", "Current Style", ""), "Numbered Citation Order");
    EXPECT_EQ(server.GetCurrentStyle(), "Numbered Citation Order");
    EXPECT_EQ(host.recentStyles.front(), host.stylesFolder + "Numbered Citation Order.os");
    EXPECT_EQ(host.recentStylesWritten, 0) << "no add-in runs to read the list";
}

TEST_F(FormatRequestTest, ProgressIsSentWhenAQuarterSecondHasPassed) {
    for (int i = 0; i < 3; ++i)
        Add({{2, std::to_string(20 + i)}, {4, "Writer, W"}, {5, "2000"}, {3, "T" + std::to_string(i)}});
    WT::FormatSpec format;
    format.Style = "Numbered Citation Order";
    for (int i = 0; i < 3; ++i)
        format.Citations.push_back(Cite(std::to_string(20 + i), "Writer", "2000", "T" + std::to_string(i)));
    auto *sink = NewSink();
    Queue(format, sink);
    // Every clock reading is 250 ms after the one before: every step reports.
    SetProgressClock([this] { return now += 250; });
    RunUntilDone(sink);
    ASSERT_EQ(sink->completes, 1);
    std::vector<std::pair<std::string, int>> seen;
    for (const auto &u : sink->updates) {
        EXPECT_EQ(u.maximum, 9);
        seen.emplace_back(u.message, u.value);
    }
    // Message and value are compared together because the phases overlap: 3 is both the last step
    // of resolving and the first of the reference list. With three citations the values run to 8,
    // one short of the maximum of 9.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"Resolving citations...", 1},
                                                              {"Resolving citations...", 2},
                                                              {"Resolving citations...", 3},
                                                              {"Formatting reference list...", 3},
                                                              {"Formatting reference list...", 4},
                                                              {"Formatting reference list...", 5},
                                                              {"Formatting citations...", 6},
                                                              {"Formatting citations...", 7},
                                                              {"Formatting citations...", 8}}));
}

// Nothing is added to the database, so each reference has to come from the record its citation
// carries: twice the form made from a record, once the XML form. The note has no reference at all.
TEST_F(FormatRequestTest, CarriedRecordsAndNotesNeedNoDatabase) {
    VLDBRecord carried;
    carried.SetField(CStyledString("99"), 2);
    carried.SetField(CStyledString("Away, Al"), 4);
    carried.SetField(CStyledString("1980"), 5);
    carried.SetField(CStyledString("Far from here"), 3);
    WT::FormattedCitation c;
    // Assigns just the WT::Citation base of the formatted citation; the members that the derived
    // type adds keep their initial values.
    static_cast<WT::Citation &>(c) = MakeCitationFromRecord(carried);
    WT::FormattedCitation note;
    note.Note = "A note";
    WT::FormattedCitation xml;
    xml.EmbeddedRecord =
        "<record><rec-number>5</rec-number><titles><title>XML borne</title></titles></record>";
    WT::FormatSpec format;
    format.Style = "Author-Date";
    format.Citations = {c, note, c, xml};
    auto *sink = NewSink();
    Queue(format, sink);
    RunUntilDone(sink);
    ASSERT_EQ(sink->completes, 1);
    const WT::FormatResult &r = sink->result;
    // Embedded records are matched to citations by position. The note has no record, but it keeps
    // an empty entry so that the records after it do not move up.
    EXPECT_EQ(r.EmbeddedRecords[1], "");
    EXPECT_EQ(r.EmbeddedRecords[0], r.EmbeddedRecords[2]);
    // Carried records supplied all the references, so no database is named as a source.
    EXPECT_TRUE(r.DatabaseNames.empty());
    EXPECT_EQ(r.FormattedCitations[1].text, "A note");
    EXPECT_EQ(r.ReferenceList.size(), 2u) << "the two citations of the carried reference share one entry";
}

// The style is missing before any citation is resolved, so the client gets a single abort and no
// progress message.
TEST_F(FormatRequestTest, FailuresEndWithOnAbort) {
    WT::FormatSpec missingStyle;
    missingStyle.Style = "No Such Style";
    missingStyle.Citations = {Cite("1", "", "", "")};
    auto *first = NewSink();
    Queue(missingStyle, first);
    RunUntilDone(first);
    EXPECT_EQ(first->aborts, 1);
    EXPECT_TRUE(first->updates.empty());
    // Getting the default back shows that the setting was not written: a style that could not be
    // used does not become the current one.
    EXPECT_EQ(host.GetSettingText("Penroost", "Current Style", "unset"), "unset");
}

// A citation that no open database holds and whose carried record cannot be read (a
// converted word-processor citation without its source, a damaged record) does not stop the
// run: the others are formatted, it shows as a temporary citation of what it has, keeps its
// record data and is named to the person.
TEST_F(FormatRequestTest, UnmatchedCitationsAreLeftAsTemporaryTextAndNamed) {
    Add({{2, "12"}, {4, "Smith, John"}, {5, "1999"}, {3, "Rivers of the north"}});
    Add({{2, "13"}, {4, "Adams, Carl"}, {5, "2004"}, {3, "Mountain soils"}});
    // Has neither author, id nor record. Its temporary text is made of the words "Unknown source"
    // and the pages after "@", the same mark the citation grammar reads pages from.
    WT::FormattedCitation withoutSource;
    withoutSource.Pages = "4-5";
    WT::FormattedCitation damaged;
    damaged.Author = "Gone";
    damaged.RecNum = "404";
    damaged.EmbeddedRecord = "<MDL><broken>";
    WT::FormattedCitation grouped = Cite("13", "Adams", "2004", "Mountain soils");
    // Joins this citation to the damaged one before it, so the two form one group. The text of the
    // whole group goes to its first citation, index 2, and this one, index 3, gets an empty text.
    grouped.Contiguous = 1;
    WT::FormatSpec format;
    format.Style = "Author-Date";
    format.Citations = {Cite("12", "Smith", "1999", "Rivers of the north"), withoutSource, damaged, grouped};
    auto *sink = NewSink();
    Queue(format, sink);
    RunUntilDone(sink);
    ASSERT_EQ(sink->completes, 1);
    EXPECT_EQ(sink->aborts, 0);
    const WT::FormatResult &r = sink->result;
    ASSERT_EQ(r.FormattedCitations.size(), 4u);
    EXPECT_EQ(r.FormattedCitations[0].text, "(Smith, 1999)");
    EXPECT_EQ(r.FormattedCitations[1].text, "{Unknown source@4-5}");
    EXPECT_EQ(r.FormattedCitations[2].text, "{Gone #404} (Adams, 2004)") << "the group keeps its formatted part";
    EXPECT_EQ(r.FormattedCitations[3].text, "");
    ASSERT_EQ(r.EmbeddedRecords.size(), 4u);
    // Record data is kept per citation, whatever became of its text: empty where there was none,
    // the unreadable form unchanged, and for the grouped citation the record found in the
    // database, although its own text is empty.
    EXPECT_EQ(r.EmbeddedRecords[1], "");
    EXPECT_EQ(r.EmbeddedRecords[2], "<MDL><broken>");
    EXPECT_NE(r.EmbeddedRecords[3].find("Mountain soils"), std::string::npos);
    // Just the two references that were found enter the list; the unmatched citations add no
    // entry.
    ASSERT_EQ(r.ReferenceList.size(), 2u);
    ASSERT_EQ(host.errors.size(), 1u);
    // Both citations are named in one message. The numbers in it count from 1, so indexes 1 and 2
    // of the request appear as citation 2 and citation 3.
    EXPECT_EQ(host.errors[0], "2 citations were not found in the open libraries and left unformatted:\n"
                              "citation 2 {Unknown source@4-5}\ncitation 3 {Gone #404}");
}

TEST_F(FormatRequestTest, AReplacedRequestIsAbortedAndOnlyTheSecondRuns) {
    Add({{2, "12"}, {4, "Smith, John"}, {5, "1999"}, {3, "Rivers"}});
    WT::FormatSpec format;
    format.Style = "Author-Date";
    format.Citations = {Cite("12", "Smith", "1999", "Rivers")};
    auto *first = NewSink();
    auto *second = NewSink();
    Queue(format, first);
    // The first request is aborted inside this call. No message is pumped between here and the
    // check below, so the abort cannot come from a timer.
    Queue(format, second);
    EXPECT_EQ(first->aborts, 1) << "the replaced request's client must not wait forever";
    RunUntilDone(second);
    // Pumps messages for a little longer with a condition that is never met. If the timer of the
    // replaced request were still alive it could fire now, and the counters checked below would
    // show it.
    vlcom::ComRunUntil([] { return false; }, 50);
    EXPECT_EQ(second->completes, 1);
    EXPECT_EQ(first->completes, 0);
    EXPECT_EQ(first->aborts, 1);
    EXPECT_FALSE(HasPendingFormatRequest());
}

} // namespace
