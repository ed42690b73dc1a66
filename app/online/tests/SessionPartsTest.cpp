// The parts of a session that need no host: the shipped USMARC filter reading converted
// catalogue records, the session logs and their redaction of secrets, the range dialog.
#include "CapModel.h"
#include "CapParse.h"
#include "OnlineDialogs.h"
#include "OnlineStrings.h"
#include "OnlineText.h"
#include "StatusMessageLog.h"
#include "database/model/TDBMSimpKey.h"
#include "database/testsupport/CDBHMemoryDatabase.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_print.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A catalogue record as the Z39.50 library shows it: subfields marked by 0x87.
const char *const kMarcDisplay = "Record_Format: USMarc\n"
                                 "Host/Database: ztest/Default\n"
                                 "Leader\t00366nam  22001698a 4500\r\n"
                                 "001\t   11224466 \r\n"
                                 "020\t  \x87"
                                 "a0-19-852663-6\r\n"
                                 "100\t1 \x87"
                                 "aSmith, John R.\r\n"
                                 "245\t10\x87"
                                 "aThe computer bible /\x87"
                                 "cJ. Arthur Baird.\r\n"
                                 "260\t  \x87"
                                 "a[Wooster, Ohio] :\x87"
                                 "bBiblical Research Associates,\x87"
                                 "c1971.\r\n"
                                 "650\t 0\x87"
                                 "aBible\x87"
                                 "xConcordances\r\n"
                                 "700\t1 \x87"
                                 "aFreedman, David Noel.\r\n";

// Gives the test a program folder of its own under the temporary directory and points the shared
// cZorlSysInfo paths at it. Those paths outlive the fixture, so SetUp saves every slot and
// TearDown puts them all back.
class UsmarcFilter : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        root = fs::temp_directory_path() / ("vl-online-" + std::to_string(::getpid()));
        fs::create_directories(root / "prog");
        // Without overwrite_existing the copy would throw if an aborted run with the same process
        // id had left the file behind.
        fs::copy_file(std::string(VL_SOURCE_DIR) + "/app/import/captoken.dat", root / "prog" / "captoken.dat",
                      fs::copy_options::overwrite_existing);
        auto &sys = cZorlSysInfo::Get();
        // The saving has to come before the two SetPath calls below, or TearDown would restore the
        // test's own folders.
        for (int i = 0; i < cZorlSysInfo::kPaths; ++i)
            saved[i] = sys.GetPath(i);
        // Slot 0 is the temporary folder and slot 1 the program folder, the order
        // SessionTestEnv::Open also uses. The closing slash is added by hand because the path's
        // string has none.
        sys.SetPath(0, root.string() + "/");
        sys.SetPath(1, (root / "prog").string() + "/");
    }
    void TearDown() override {
        auto &sys = cZorlSysInfo::Get();
        for (int i = 0; i < cZorlSysInfo::kPaths; ++i)
            sys.SetPath(i, saved[i]);
        fs::remove_all(root);
    }
    fs::path root;
    std::string saved[cZorlSysInfo::kPaths];
};

TEST_F(UsmarcFilter, ConvertedRecordLandsInItsFields) {
    // The added blank line separates the two copies when the text is doubled below.
    const std::string text = online::SplitMarcSubfields(kMarcDisplay) + "\n\n";
    // rfind with start 0 can match only at the beginning, so this is a "starts with" check: the
    // blank after the colon has become a tab.
    EXPECT_EQ(text.rfind("Record_Format:\tUSMarc\n", 0), 0u) << text;
    CCapService filter;
    ASSERT_EQ(filter.Load(std::string(VL_SOURCE_DIR) + "/content/Import/USMarc.cap"), 0);
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    parse.fSortKeywords = 0;
    ASSERT_EQ(parse.BeginImport(&filter, &db, 1), 0);
    int position = 0;
    // Two records in one stream: each "Record_Format:" opens a reference.
    const std::string twice = text + text;
    parse.ProcessStream(&twice, position, false);
    parse.EndImport(0);
    ASSERT_EQ(db.References().size(), 2u);
    // The expected texts show what the filter strips and joins: "The computer bible /" loses its
    // slash, "[Wooster, Ohio] :" its brackets and colon, and authors from 100 and 700 are joined
    // by "; ". The "x" subfield "Concordances" must not reach field 7.
    struct Case {
        int field;
        const char *text;
    } const cases[] = {
        {3, "The computer bible"}, {4, "Smith,John R.; Freedman,David Noel"},
        {16, "Wooster, Ohio"},     {17, "Biblical Research Associates"},
        {26, "0-19-852663-6"},     {7, "Bible"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db.FieldText(0, c.field), c.text) << "field " << c.field;
    // Looks for the year anywhere in the field, so the text around it is left open.
    EXPECT_NE(db.FieldText(0, 5).find("1971"), std::string::npos) << db.FieldText(0, 5);
}

// Names match in any case, with "=" or ":" after them, and a value ends at "&", ";" or a blank.
// "keyword=cancer" stays although it begins with "key", and an empty value gets no stars.
TEST(SessionLog, RedactsSecretsInEveryForm) {
    struct Case {
        const char *line, *expected;
    } const cases[] = {
        {"https://h/e?db=x&api_key=abc123&term=y", "https://h/e?db=x&api_key=****&term=y"},
        {"Login user=jo password: hunter2 accepted", "Login user=jo password: **** accepted"},
        {"pwd=s3cr3t", "pwd=****"},
        {"Token=XYZ;next", "Token=****;next"},
        {"no secrets, keyword=cancer", "no secrets, keyword=cancer"},
        {"password=", "password="},
    };
    for (const Case &c : cases)
        EXPECT_EQ(online::RedactSecrets(c.line), c.expected) << c.line;
}

TEST(SessionLog, PrivateFileClearedAndRemoved) {
    online::CStatusMessageLog log;
    ASSERT_TRUE(log.Open());
    // Copied while the log is open, so the file can still be looked for after CloseAndDelete.
    const std::string path = log.GetPath();
    // Masks out the owner's bits: no right of any kind may be left for group or others.
    EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    log.Append("ztest: Connecting...\r\n");
    log.Append("ztest: password=abc\r\n");
    EXPECT_EQ(log.ReadAll(), "ztest: Connecting...\r\nztest: password=****\r\n");
    log.Clear();
    EXPECT_EQ(log.ReadAll(), "");
    log.CloseAndDelete();
    EXPECT_FALSE(fs::exists(path));
    log.Append("after"); // a closed log does nothing
    EXPECT_FALSE(log.IsOpen());
}

// Dialogs run against a script: Run queues what is expected before opening the dialog, and
// TearDown fails the test if anything queued was never used.
class RangeDialog : public ::testing::Test {
protected:
    void SetUp() override {
        UiContext::Reset();
        prompts = &UiContext::Get().UseScriptedPrompts();
        prompts->SetFailureHandler([](const std::string &what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        // Has to come before the Reset, while the context that supplied the prompts is still in
        // place.
        EXPECT_TRUE(prompts->VerifyDone());
        UiContext::Reset();
    }
    // Runs the dialog with the two numbers typed; the values it answers.
    // `refusal`: the message the dialog answers OK with.
    std::intptr_t Run(online::CDlgMaxNumber &dlg, const char *from, const char *through,
                      const char *refusal = nullptr) {
        // The lambda holds references to Run's arguments, so it must be played within this call,
        // which DoModal below does.
        prompts->ExpectDialog(online::CDlgMaxNumber::kTemplateId, [&](CDialog &d) {
            d.TypeInto(online::CDlgMaxNumber::kFromId, from);
            d.TypeInto(online::CDlgMaxNumber::kThroughId, through);
            d.ClickButton(IDOK);
            // A refused OK leaves the dialog open, so Cancel ends it and DoModal gives IDCANCEL.
            // After an accepted OK the loop is over and Cancel must not be clicked.
            if (d.IsModalLoopRunning())
                d.ClickButton(IDCANCEL);
        });
        // Queued ahead of DoModal because the box appears during the OK click inside the script
        // above.
        if (refusal)
            prompts->ExpectMessageBox(refusal, IDOK);
        return dlg.DoModal();
    }
    UiScriptedPrompts *prompts = nullptr;
};

TEST_F(RangeDialog, EqualBoundsAreAccepted) {
    online::CDlgMaxNumber dlg(1, 45);
    EXPECT_EQ(Run(dlg, "7", "7"), IDOK);
    EXPECT_EQ(dlg.m_from, 7u);
    EXPECT_EQ(dlg.m_through, 7u);
}

TEST_F(RangeDialog, ThroughBelowFromIsRefused) {
    online::CDlgMaxNumber dlg(1, 45);
    // Both numbers lie within 1 to 45, so only their order can cause the refusal.
    EXPECT_EQ(Run(dlg, "8", "7", online::kMsgRangeOrder), IDCANCEL);
}

TEST_F(RangeDialog, NumberAboveTheMaximumIsRefused) {
    online::CDlgMaxNumber dlg(1, 45);
    // 46 is one above the maximum while the order is right, and the message must name the bounds
    // given to the constructor.
    EXPECT_EQ(Run(dlg, "1", "46", "between 1 and 45"), IDCANCEL);
}

} // namespace

// PrintLogText returns the number of pages. The printer is shared, so its jobs are cleared first
// to make the count of one hold, and again at the end for later tests.
TEST(LogPrinting, CutsLongLinesAndFillsPages) {
    UiPrinter::Instance().Clear();
    const std::string longLine(500, 'x');
    std::string text = "PubMed: Connecting\r\n" + longLine + "\r\nlast line without end";
    EXPECT_EQ(online::PrintLogText("log", text), 1);
    ASSERT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
    const CDC &job = UiPrinter::Instance().Jobs().back();
    ASSERT_EQ(job.GetPages().size(), 1u);
    std::vector<std::string> printed;
    for (const UiDrawOp &op : job.GetPages()[0].ops)
        if (op.kind == UiDrawOp::Text)
            printed.push_back(op.text);
    // The first line, the last line and at least two pieces of the 500-character line.
    ASSERT_GE(printed.size(), 4u);
    EXPECT_EQ(printed.front(), "PubMed: Connecting");
    EXPECT_EQ(printed.back(), "last line without end");
    std::string joined;
    // Visits only the pieces between the first and last printed lines; each must be shorter than
    // the whole, which proves a cut was made.
    for (size_t i = 1; i + 1 < printed.size(); ++i) {
        EXPECT_LT(printed[i].size(), longLine.size());
        joined += printed[i];
    }
    EXPECT_EQ(joined, longLine); // nothing of the long line is lost
    // Enough lines for more than one page.
    std::string many;
    for (int i = 0; i < 400; ++i)
        many += "line " + std::to_string(i) + "\n";
    EXPECT_GT(online::PrintLogText("log", many), 1);
    // Empty text prints no page at all, not one blank page.
    EXPECT_EQ(online::PrintLogText("log", ""), 0);
    UiPrinter::Instance().Clear();
}
