// References stored in a native database, loaded for formatting and written as a
// reference list by vl-format.
#include <gtest/gtest.h>

#include <cstdio>

#include "Bibliography.h"
#include "COutputStyleDoc.h"
#include "RecordWalk.h"
#include "VlRunCommand.h"
#include "database/model/VLDBRecord.h"
#include "database/testsupport/ZorlTestReferences.h"

namespace {

// Adds two references to the open database of the base class. recs keeps their record numbers in
// the order stored: recs[0] is Zeller, recs[1] is Adams. Tests that run the tool close the
// database first and pass its base path.
class StoredReferences : public ZorlOpenDatabase {
protected:
    // ASSERT_EQ needs a function returning void, so the record numbers go out through recs.
    void AddSample() {
        TDBMRecNum rec;
        recs.clear();
        TDBMReference a = RefBuilder()
                              .Id("Zeller1998")
                              .Title("Rivers of the north")
                              .Authors({"Zeller, Anna B.", "Kohl, Peter"})
                              .Year(1998)
                              .Journal("J. Hydrol.")
                              .Text(12, "12")
                              .Text(9, "101")
                              .Text(10, "108")
                              .ref;
        ASSERT_EQ(fDb->AddReference(rec, a), 0);
        recs.push_back(rec.Get());
        // The Ref ID "7" looks like a record number, which lets the tool test tell the two apart.
        // With no volume or pages, this entry ends after the year in the numbered list.
        TDBMReference b = RefBuilder()
                              .Id("7")
                              .Title("Mountain soils")
                              .Authors({"Adams, Carl"})
                              .Year(2004)
                              .Journal("Soil Sci.")
                              .ref;
        ASSERT_EQ(fDb->AddReference(rec, b), 0);
        recs.push_back(rec.Get());
    }
    std::vector<uint32_t> recs;
};

TEST_F(StoredReferences, LoadedRecordsCarryTheirFields) {
    AddSample();
    RecordFeed feed = FeedDatabase(*fDb);
    ASSERT_EQ(feed.records.size(), 2u);
    EXPECT_TRUE(feed.unreadable.empty());
    const VLDBRecord &r = feed.records[0];
    EXPECT_EQ(r.GetField(3).GetText(), "Rivers of the north");
    // Authors come back one to a line, without the space after the comma that they were stored
    // with; the journal below loses its inner space too.
    EXPECT_EQ(r.GetField(4).GetText(), "Zeller,Anna B.\nKohl,Peter");
    EXPECT_EQ(r.GetField(5).GetText().substr(0, 4), "1998");
    EXPECT_EQ(r.GetField(11).GetText(), "J.Hydrol.");
    EXPECT_EQ(r.GetRecNum(), static_cast<int32_t>(recs[0]));
}

TEST_F(StoredReferences, UnreadableRecordsAreReportedAndTheWalkGoesOn) {
    AddSample();
    // 77 was never added. It sits between two good records, so two loaded records prove that the
    // walk went past it, and the first of them shows that the order asked for is kept.
    RecordFeed feed = FeedRecords(*fDb, {recs[1], 77, recs[0]});
    ASSERT_EQ(feed.records.size(), 2u);
    EXPECT_EQ(feed.records[0].GetRecNum(), static_cast<int32_t>(recs[1]));
    EXPECT_EQ(feed.unreadable, (std::vector<uint32_t>{77}));
    EXPECT_NE(feed.firstError, 0);
}

// Runs vl-format through the shell, so arguments with spaces need quotes. Only stdout is returned,
// as stderr is dropped. Read rc in a statement after the call, since the arguments of one call
// have no fixed order of evaluation.
std::string RunTool(const std::string &args, int &rc) {
    vltest::CommandRun run = vltest::RunCommand(std::string(VL_FORMAT) + " " + args + " 2>/dev/null");
    rc = run.ExitCode();
    return run.out;
}

TEST_F(StoredReferences, ToolWritesTheReferenceListAndCitations) {
    AddSample();
    ASSERT_EQ(fDb->Close(), 0);
    // Holds two arguments, the quoted style path and the database's base path. Options go in front
    // of it and record numbers behind it.
    const std::string style = std::string("\"") + VL_SHIPPED_STYLES + "/Numbered Alphabetical.os\" " + fBase;
    int rc = -1;
    std::string text = RunTool(style, rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(text, "Reference List\r\n\r\n"
                    "\t1. \tAdams C. Mountain soils. Soil Sci. 2004.\r\n\r\n"
                    "\t2. \tZeller AB, Kohl P. Rivers of the north. J Hydrol. 1998;12:101-8.\r\n\r\n");
    std::string rtf = RunTool("--rtf " + style, rc);
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(rtf.find("Mountain soils"), std::string::npos);
    // --cite names references by the Ref IDs a person sees, whatever their record numbers.
    const std::string both = "'Zeller1998, 7' ";
    // Adams is 1 and Zeller 2 in the list, so the numbers come out sorted although Zeller is named
    // first. The inner quotes keep the two IDs one shell argument.
    EXPECT_EQ(RunTool("--cite " + both + style, rc), "[1,2]\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(RunTool("--cite zeller1998 " + style, rc), "[2]\n");
    // recs[1] is the record number of the reference whose Ref ID is "7"; looked up as an ID it
    // finds nothing.
    RunTool("--cite " + std::to_string(recs[1]) + " " + style, rc);
    EXPECT_EQ(rc, 3) << "a record number is no Ref ID";
    const std::string authorDate = std::string("\"") + VL_SHIPPED_STYLES + "/Author-Date.os\" " + fBase;
    // The author-date style sorts the group as well: Adams leads, though named second.
    EXPECT_EQ(RunTool("--cite " + both + authorDate, rc), "(Adams, 2004; Zeller and Kohl, 1998)\n");
    RunTool(style + " " + std::to_string(recs[0]) + " 99", rc);
    EXPECT_EQ(rc, 3) << "an unreadable record is reported";
}

TEST_F(StoredReferences, ToolRunChangesNoByteOfTheDatabase) {
    AddSample();
    ASSERT_EQ(fDb->Close(), 0);
    // Read after Close and before the run, so any difference found below comes from the tool.
    const std::vector<uint8_t> index = ReadAll(fBase + ".vlx"), data = ReadAll(fBase + ".vld");
    int rc = -1;
    RunTool(std::string("\"") + VL_SHIPPED_STYLES + "/Numbered Alphabetical.os\" " + fBase, rc);
    EXPECT_EQ(rc, 0);
    // Compared inside EXPECT_TRUE, so that a failure prints the message and not two whole files of
    // bytes.
    EXPECT_TRUE(ReadAll(fBase + ".vlx") == index) << "the index file changed";
    EXPECT_TRUE(ReadAll(fBase + ".vld") == data) << "the data file changed";
    EXPECT_FALSE(FileExists(fBase + ".loc"));
}

TEST_F(StoredReferences, ToolWritesASubjectBibliography) {
    AddSample();
    ASSERT_EQ(fDb->Close(), 0);
    const std::string style = std::string("\"") + VL_SHIPPED_STYLES + "/Numbered Alphabetical.os\" " + fBase;
    int rc = -1;
    std::string text = RunTool("--subject 4 " + style, rc);
    EXPECT_EQ(rc, 0);
    // This entry is expected twice, under Kohl and under Zeller, because a reference is listed
    // under each of its authors. Numbers start at 1 again under each heading, and the heading
    // gives the count in brackets.
    const std::string zeller =
        "\t1. \tZeller AB, Kohl P. Rivers of the north. J Hydrol. 1998;12:101-8.\r\n\r\n";
    EXPECT_EQ(text, "Reference List\r\n\r\n\r\n\r\n"
                    "Adams,Carl\t(1)\r\n\r\n\r\n\r\n"
                    "\t1. \tAdams C. Mountain soils. Soil Sci. 2004.\r\n\r\n"
                    "Kohl,Peter\t(1)\r\n\r\n\r\n\r\n" +
                        zeller + "Zeller,Anna B.\t(1)\r\n\r\n\r\n\r\n" + zeller);
    // One field out of range fails the whole call, even with a valid one beside it.
    RunTool("--subject 4,38 " + style, rc);
    EXPECT_EQ(rc, 1) << "fields are 1 to 37";
}

// The tool sorts as the program does (particles and case aside), loads a date held only
// as its other text ("In Press") as that text, and gives works of one author and year
// their year letters in citations.
TEST_F(StoredReferences, ToolSortsByLanguageKeysAndLettersSameYearWorks) {
    TDBMRecNum rec;
    std::vector<uint32_t> added;
    // Year 0 and a null id mean that the field is left out of the reference.
    auto add = [&](const char *author, int year, const char *title, const char *id = nullptr) {
        RefBuilder b;
        b.Authors({author}).Title(title);
        if (id)
            b.Id(id);
        if (year)
            b.Year(year);
        ASSERT_EQ(fDb->AddReference(rec, b.ref), 0);
        added.push_back(rec.Get());
    };
    add("Zhang, Wei", 2001, "Loess");
    add("von Humboldt, Alexander", 1845, "Kosmos");
    add("de la Cruz, Maria", 2016, "Wetlands");
    add("van der Berg, Jan", 2005, "Polders");
    add("Adams, Carl", 2004, "Mountain soils");
    {
        // Built by hand because the date has text and no year: the list must print "In Press"
        // where the others have a year. SetField takes over the date, so the pointer is empty
        // after the move.
        RefBuilder b;
        b.Authors({"Stone, Emma"}).Title("Soil carbon");
        auto date = std::make_unique<TDBMPubDateType>();
        TVuzDate d;
        d.SetOtherInfo("In Press");
        date->SetDate(d);
        b.ref.SetField(5, std::move(date));
        ASSERT_EQ(fDb->AddReference(rec, b.ref), 0);
    }
    // Stored in the reverse of their list order: "Stone tools" gets the a and "Tooth wear" the b,
    // so the letters follow the sorted list and not the order of storing.
    add("Marwick, Ben", 2019, "Tooth wear", "M1");
    add("Marwick, Ben", 2019, "Stone tools", "M2");
    ASSERT_EQ(fDb->Close(), 0);
    const std::string style = std::string("\"") + VL_SHIPPED_STYLES + "/Author-Date.os\" " + fBase;
    int rc = -1;
    // Names stand by their first word whatever its case: "van der Berg" and "von Humboldt" come
    // between Stone and Zhang, where a plain byte order would put all lowercase names last.
    EXPECT_EQ(RunTool(style, rc), "Reference List\r\n\r\n"
                                  "Adams, Carl. 2004. Mountain soils.\r\n\r\n"
                                  "de la Cruz, Maria. 2016. Wetlands.\r\n\r\n"
                                  "Marwick, Ben. 2019a. Stone tools.\r\n\r\n"
                                  "Marwick, Ben. 2019b. Tooth wear.\r\n\r\n"
                                  "Stone, Emma. In Press. Soil carbon.\r\n\r\n"
                                  "van der Berg, Jan. 2005. Polders.\r\n\r\n"
                                  "von Humboldt, Alexander. 1845. Kosmos.\r\n\r\n"
                                  "Zhang, Wei. 2001. Loess.\r\n\r\n");
    EXPECT_EQ(rc, 0);
    const std::string marwick = "M1,M2 ";
    // Two works of one author and year share the name and the year, and only the second letter is
    // added. M1 is 2019b, yet a comes first.
    EXPECT_EQ(RunTool("--cite " + marwick + style, rc), "(Marwick, 2019a, b)\n");
    // The letters must be the same in a subject bibliography, or a citation would point to the
    // wrong work.
    const std::string subjects = RunTool("--subject 4 " + style, rc);
    EXPECT_NE(subjects.find("Marwick, Ben. 2019a. Stone tools."), std::string::npos) << subjects;
    EXPECT_NE(subjects.find("Marwick, Ben. 2019b. Tooth wear."), std::string::npos) << subjects;
}

// A citation's number is the record's place in the reference list of the records given
// (all when none are); the list reads each record for its place and again for its entry, so
// a record named twice is listed twice.
TEST_F(StoredReferences, ToolNumbersCitationsByTheirPlaceInTheGivenList) {
    AddSample();
    TDBMRecNum rec;
    // Stored third but second in the alphabet, which moves Zeller to 3. Its record number stays in
    // rec, not in recs.
    TDBMReference again = RefBuilder().Id("Brown2010").Title("Lakes").Authors({"Brown, Dana"}).Year(2010).ref;
    ASSERT_EQ(fDb->AddReference(rec, again), 0);
    ASSERT_EQ(fDb->Close(), 0);
    const std::string style = std::string("\"") + VL_SHIPPED_STYLES + "/Numbered Alphabetical.os\" " + fBase;
    // In the second case the list holds only Zeller and Brown, so they become 2 and 1. In the
    // third Brown is listed but not cited, hence 1 and 3. The IDs match whatever their case.
    const struct {
        std::string args;
        std::string out;
    } cases[] = {
        {"--cite zeller1998 " + style, "[3]\n"}, // Adams, Brown, Zeller: the stored first is third
        {"--cite zeller1998,BROWN2010 " + style + " " + std::to_string(recs[0]) + " " +
             std::to_string(rec.Get()),
         "[1,2]\n"},
        {"--cite 7,Zeller1998 " + style, "[1,3]\n"},
    };
    for (const auto &c : cases) {
        int rc = -1;
        EXPECT_EQ(RunTool(c.args, rc), c.out) << c.args;
        EXPECT_EQ(rc, 0) << c.args;
    }
    int rc = -1;
    EXPECT_EQ(RunTool(style + " " + std::to_string(recs[1]) + " " + std::to_string(recs[1]), rc),
              "Reference List\r\n\r\n"
              "\t1. \tAdams C. Mountain soils. Soil Sci. 2004.\r\n\r\n"
              "\t2. \tAdams C. Mountain soils. Soil Sci. 2004.\r\n\r\n");
    EXPECT_EQ(rc, 0);
}

} // namespace

// Help asked for is printed on stdout with success; a wrong call still fails.
TEST(FormatTool, HelpIsNoError) {
    // --help succeeds after another option too, while an unknown option and an empty command line
    // both give 1.
    const struct {
        const char *args;
        int rc;
        bool usageOnStdout;
    } cases[] = {{"--help", 0, true}, {"--text --help", 0, true}, {"--nope", 1, false}, {"", 1, false}};
    for (const auto &c : cases) {
        int rc = -1;
        const std::string out = RunTool(c.args, rc);
        EXPECT_EQ(rc, c.rc) << c.args;
        // RunTool drops stderr, so a usage text printed there on a wrong call does not count here.
        EXPECT_EQ(out.rfind("usage: vl-format", 0) == 0, c.usageOnStdout) << c.args;
    }
}
