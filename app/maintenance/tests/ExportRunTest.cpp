// Export runs to disk files: the name rule, refused targets, failures that
// leave no partial file, cancel, and the vl-export tool.
#include <sys/wait.h>

#include <fstream>

#include <gtest/gtest.h>

#include "CExportLo.h"
#include "ExportFixtures.h"
#include "ExportOutput.h"
#include "ExportRun.h"

namespace {

// Runs exports to real files, first through RunExport and CExportDiskFile and then through the
// vl-export tool as a separate process. SetUp stores the fixture references and keeps their record
// numbers in fRecs, which the RunExport tests pass on as the selection. Results are checked twice
// over: by the status or exit code, and by what is left on disk. The tool needs the database for
// itself, so a test that expects a successful export must close fDb first, while the test of open
// failures relies on it staying open.
class ExportRunTest : public ExportDatabase {
protected:
    void SetUp() override {
        ExportDatabase::SetUp();
        // The range-for keeps the returned vector alive until the loop ends, so f stays valid in
        // the body.
        for (FixtureRef &f : MakeFixtureRefs()) {
            // Skips the fixture with type 40, so fRecs holds fewer entries than the fixture list.
            if (f.ref.GetRefType() > 35)
                continue;
            TDBMRecNum rec;
            ASSERT_EQ(fDb->AddReference(rec, f.ref), 0) << f.name;
            fRecs.push_back(rec.Get());
        }
    }
    std::vector<uint32_t> fRecs;
};

// Only the extension belonging to the format counts: "a.xml" in format 3 becomes "a.xml.txt".
// Upper and lower case are treated alike, so "out.XML" stays as it is in format 4. A name may also
// stay bare, as "refs" does while "mylist" gets ".txt".
TEST(ExportFileName, ExtensionRule) {
    struct Case {
        const char *name;
        int format;
        const char *expected;
    } cases[] = {
        {"refs", 0, "refs"},         {"mylist", 0, "mylist.txt"}, {"mylist", 4, "mylist.xml"},
        {"REFS.TXT", 2, "REFS.TXT"}, {"a.xml", 3, "a.xml.txt"},   {"out.XML", 4, "out.XML"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AddExportExtension(c.name, c.format), c.expected) << c.name;
}

// The first flag enables choice 1 and the second enables choice 2. Choice 3 holds even with both
// flags off, and a number outside the known choices, such as 7, gives 0.
TEST(ExportReferenceOption, DisabledChoiceFallsBackToHighlighted) {
    EXPECT_EQ(EffectiveReferenceOption(1, false, true), 0);
    EXPECT_EQ(EffectiveReferenceOption(1, true, true), 1);
    EXPECT_EQ(EffectiveReferenceOption(2, true, false), 0);
    EXPECT_EQ(EffectiveReferenceOption(3, false, false), 3);
    EXPECT_EQ(EffectiveReferenceOption(7, true, true), 0);
}

TEST_F(ExportRunTest, WritesEveryFormat) {
    for (int format = 0; format < CExportLo::kFormatCount; ++format) {
        // Each format gets a path of its own, because a run refuses a file that already exists.
        const std::string path = fScratch.Path("out" + std::to_string(format));
        ExportRunResult r = RunExport(*fDb, path, format, fRecs);
        EXPECT_EQ(r.status, ExportStatus::kCompleted) << ExportMessage(r);
        EXPECT_EQ(r.exported, static_cast<int>(fRecs.size()));
        EXPECT_GT(ReadAll(path).size(), 0u);
        EXPECT_EQ(ExportMessage(r), "Export completed.");
    }
}

TEST_F(ExportRunTest, RefusedOrFailedRunsLeaveNoFile) {
    const std::string existing = fScratch.Path("existing.txt");
    WriteAll(existing, {'k', 'e', 'e', 'p'});
    // The unreadable case puts a good record before 999999, so the run can already have written
    // output when the read fails, and that output must be gone afterwards.
    struct Case {
        const char *what;
        std::string path;
        std::vector<uint32_t> recs;
        ExportStatus status;
    } cases[] = {
        {"empty selection", fScratch.Path("empty.txt"), {}, ExportStatus::kNothingToExport},
        {"existing file", existing, fRecs, ExportStatus::kFileExists},
        {"missing folder", fScratch.Path("no/such/dir/x.txt"), fRecs, ExportStatus::kInvalidPath},
        {"unreadable record", fScratch.Path("bad.txt"), {fRecs[0], 999999}, ExportStatus::kReadFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ExportRunResult r = RunExport(*fDb, c.path, CExportLo::kVUZ, c.recs);
        EXPECT_EQ(r.status, c.status) << ExportMessage(r);
        // The existing file is the one path that must still be there; its bytes are compared after
        // the loop.
        if (c.path != existing) {
            EXPECT_FALSE(FileExists(c.path));
        }
    }
    EXPECT_EQ(ReadAll(existing), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}))
        << "an existing file is never touched";
}

TEST_F(ExportRunTest, WriteErrorIsReported) {
    CExportDiskFile file;
    ASSERT_EQ(file.Create(fScratch.Path("w.txt")), CExportDiskFile::kOpened);
    CExportLo exporter;
    // Init gets the file while it is still open, so the failures below come from writing and not
    // from setting up.
    exporter.Init(fDb.get(), &file, CExportLo::kVUZ);
    file.Discard(); // the descriptor is gone: every later write fails
    TDBMReference ref = RefBuilder().Id("1").Title("t").ref;
    // The failure has to show in both calls: Finish must not report success after a reference was
    // lost.
    EXPECT_FALSE(exporter.ExportReference(ref, 1));
    EXPECT_FALSE(exporter.Finish());
}

TEST_F(ExportRunTest, CancelDeletesThePartialFile) {
    const std::string path = fScratch.Path("cancel.txt");
    // The run goes on while the callback returns true. With done at 1 it continues and at 2 it
    // stops, so fRecs must hold at least two records for the cancel to happen.
    ExportRunResult r = RunExport(*fDb, path, CExportLo::kTabDelimited, fRecs,
                                  [](int done, const std::string &) { return done < 2; });
    EXPECT_EQ(r.status, ExportStatus::kCancelled);
    EXPECT_EQ(ExportMessage(r), "Export canceled at user's request.");
    EXPECT_FALSE(FileExists(path));
}

TEST_F(ExportRunTest, ToolExportsAndRefusesToOverwrite) {
    // The fixture holds the database exclusively; left open, it would make the tool exit with 2
    // instead of exporting.
    ASSERT_EQ(fDb->Close(), 0);
    const std::string out = fScratch.Path("tool.xml");
    // Single quotes keep blanks in the paths together, but a path containing a single quote would
    // break the command.
    const std::string cmd =
        std::string(VL_EXPORT) + " --format xml '" + fBase + "' '" + out + "' >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<uint8_t> first = ReadAll(out);
    EXPECT_GT(first.size(), 0u);
    // The identical command now finds its own output in the way: exit code 3, and the file must
    // keep the bytes of the first run.
    status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadAll(out), first);
    // An unknown format name counts as a wrong call and gives 1, although the paths "a" and "b" do
    // not exist either.
    status = std::system((std::string(VL_EXPORT) + " --format nope a b >/dev/null 2>&1").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Help asked for is printed on stdout with success; a wrong call still fails.
TEST_F(ExportRunTest, ToolHelpIsNoError) {
    const std::string outFile = fScratch.Path("help.txt");
    const struct {
        const char *args;
        int rc;
        bool usageOnStdout;
    } cases[] = {{"--help", 0, true}, {"--format xml --help", 0, true}, {"only-one", 1, false}};
    // The shell's ">" empties the file at the start of each case, so no usage text from an earlier
    // case is left for the next check.
    for (const auto &c : cases) {
        const int status =
            std::system((std::string(VL_EXPORT) + " " + c.args + " >'" + outFile + "' 2>/dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.rc) << c.args;
        const std::vector<uint8_t> bytes = ReadAll(outFile);
        const std::string out(bytes.begin(), bytes.end());
        // rfind with position 0 can match only at the very start, so this tests whether the output
        // begins with the usage line.
        EXPECT_EQ(out.rfind("usage: vl-export", 0) == 0, c.usageOnStdout) << c.args;
    }
}

// The tool says why it cannot read a database: none there, a file that is no
// database, or a database that another program holds.
TEST_F(ExportRunTest, ToolNamesTheCauseWhenItCannotOpen) {
    // Returns the tool's exit code, or -1 if it did not exit normally, and puts what it wrote to
    // stderr into err. Stdout is dropped so that only the error text is compared.
    auto run = [&](const std::string &base, std::string &err) {
        const std::string errFile = fScratch.Path("err.txt");
        const std::string cmd = std::string(VL_EXPORT) + " '" + base + "' '" + fScratch.Path("out.txt") +
                                "' 2>'" + errFile + "' >/dev/null";
        int status = std::system(cmd.c_str());
        std::vector<uint8_t> bytes = ReadAll(errFile);
        err.assign(bytes.begin(), bytes.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Both files of the pair are made, so the tool gets past the check for a missing index and
    // fails on the content. Each stream closes at the end of its pass, which puts the text on disk
    // before the tool runs.
    for (const char *ext : {".vld", ".vlx"}) {
        std::ofstream junk(fScratch.Path("junk") + ext);
        junk << "not a database";
    }
    {
        // Has no ".vlx" partner, which leads to the message about the index.
        std::ofstream lone(fScratch.Path("lone.vld"));
        lone << "no index beside it";
    }
    struct Case {
        std::string path, says;
    } cases[] = {
        {fBase, "is held by another program"}, // the fixture has it open exclusively
        {fScratch.Path("missing"), "no database at " + fScratch.Path("missing") + " ("},
        {fScratch.Path("lone.vld"), "is not a database: its index"},
        {fScratch.Path("junk.vld"), "is not a database this program can read"},
        {fScratch.Path(""), "is a folder, not a database"},
    };
    for (const Case &c : cases) {
        std::string err;
        // All these causes share exit code 2, so only the message tells them apart.
        EXPECT_EQ(run(c.path, err), 2) << c.path;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.path << ": " << err;
        // The message must name the cause in words and not fall back on the bare error code.
        EXPECT_EQ(err.find("(code 11012)"), std::string::npos) << err;
    }
}

} // namespace
