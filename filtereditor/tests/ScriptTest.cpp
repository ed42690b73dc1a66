// The round trip of a scripted edit of the shipped VUZ filter: every edit of
// the script keeps the model's invariants, the edited filter saves, and the
// reloaded filter lists exactly as expected. Also the script's errors.
#include <gtest/gtest.h>

#include "CapModelEdit.h"
#include "OstrelDump.h"
#include "OstrelScript.h"
#include "OstrelTestEnv.h"
#include "VlCodePage.h"

using namespace ostreltest;

namespace {

// The edit script is kept as UTF-8, but the model's text is in code page 1252, so the script is
// converted before it runs. A failed conversion is recorded as a test failure without ending the
// test.
std::string FromUtf8(const std::string &utf8) {
    std::string ansi;
    EXPECT_TRUE(vl::os::WideToNarrow(1252, vl::os::Utf8ToWide(utf8), ansi));
    return ansi;
}

class Script : public OstrelTest {};

TEST_F(Script, EditedVuzFilterSavesAndReloadsAsExpected) {
    // A copy, because DoFileSave below writes to the path the document was opened from.
    auto doc = Open(CopyShipped("VUZ.cap"));
    std::string script = FromUtf8(ReadWholeFile(Expected("vuz-edits.txt")));
    std::string medline = Shipped("Medline.cap");
    // The script names the other filter by the word MEDLINE (7 letters), which becomes the real
    // path, quoted so that a space in it does not split the argument. If the word is missing,
    // replace throws std::out_of_range.
    script.replace(script.find("MEDLINE"), 7, "\"" + medline + "\"");
    std::string error;
    int steps = 0;
    // The callback runs after each executed step, so a broken invariant is reported with the line
    // that caused it and not only at the end.
    int failed = RunEditScript(*doc, script, error, [&](int line) {
        ++steps;
        EXPECT_EQ(CheckFilterInvariants(*doc->GetService()), "") << "after line " << line;
    });
    ASSERT_EQ(failed, 0) << error;
    // Guards against a script that ends early without an error, which would leave the checks in
    // the callback with little to do.
    EXPECT_GT(steps, 40);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->DoFileSave());
    std::string before = DumpFilterModel(*doc->GetService());
    auto reloaded = Open(doc->GetPathName());
    std::string after = DumpFilterModel(*reloaded->GetService());
    // Equal listings show that saving and loading lose nothing; the next comparison shows that the
    // edits themselves came out as expected.
    EXPECT_EQ(after, before);
    EXPECT_EQ(after, ReadWholeFile(Expected("vuz-edited.dump")));
    // Written after the comparison, so a run that changes the expected file still fails once
    // against the old one.
    if (std::getenv("OSTREL_WRITE_EXPECTED"))
        WriteWholeFile(Expected("vuz-edited.dump"), after);
}

TEST_F(Script, ErrorsNameTheLineAndStopThere) {
    auto doc = Open(CopyShipped("VUZ.cap"));
    struct Case {
        std::string script;
        int line;
        std::string message;
    } cases[] = {
        {"add-database\nfrobnicate 1\nadd-database", 2, "line 2: unknown command: frobnicate"},
        {"remove-database 9", 1, "line 1: no database 9"},
        {"tag-text common 999 \"x\"", 1, "line 1: no tag 999"},
        {"tag-text common 1 \"x", 1, "line 1: unclosed quote"},
        {"reftype-number 1 1 36", 1, "line 1: reference-type numbers are 1 to 35"},
        {"# comment\n\nadd-subfield common 1 \"(\" 15", 3,
         "line 3: the tag does not use the source parse method"},
        {"add-database 1", 1, "line 1: too many arguments"},
        {"copy-reftype-from /none.cap 1 1 1", 1, "line 1: cannot load the source filter (error 6029)"},
    };
    for (const Case &c : cases) {
        int databases = doc->GetDatabaseCount();
        // The fixture fails a test on an unexpected prompt, so the load error's message box must
        // be announced before the script runs.
        if (c.script.rfind("copy-reftype-from", 0) == 0)
            prompts->ExpectMessageBox("6029", IDOK);
        std::string error;
        EXPECT_EQ(RunEditScript(*doc, c.script, error), c.line) << c.script;
        EXPECT_EQ(error, c.message);
        // Edits before the failing line stay in place and those after it do not run: the first
        // case adds one database, not two.
        EXPECT_LE(doc->GetDatabaseCount(), databases + 1);
    }
    EXPECT_EQ(CheckFilterInvariants(*doc->GetService()), "");
}

} // namespace
