// Tests of the parse engine over the in-memory database: whole imports through
// the shipped filter models, range, log, read-only targets, pieces shown to the
// display, replacements that would overflow a field, duplicates, refusals,
// cancel, streams and single texts.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <vector>

#include "CapParse.h"
#include "CapShippedFilters.h"
#include "CapStatus.h"
#include "ImportTestEnv.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

using namespace importtest;

namespace {

// Records what the engine shows and lets a test cancel after some questions.
class RecordingDisplay : public CCapDisplay {
public:
    // Keeps just the length and the continuation flag, enough to check how a reference was split
    // up; the text itself is not stored.
    void ShowReferenceText(const char *text, int length, int continued) override {
        pieces.push_back(length);
        flags.push_back(continued);
    }
    // A negative cancelAfter answers no without counting. With 3, the first three questions get
    // no, and the fourth and later ones get yes.
    int IsCancelRequested() override { return cancelAfter >= 0 && ++asked > cancelAfter; }
    std::vector<int> pieces, flags;
    int cancelAfter = -1;
    int asked = 0;
};

// The year a two-digit year text becomes under the rule of the date store.
int TwoDigitYear(int y) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int c = local.tm_year + 1900 + 1;
    // Puts the year into the century of next year, then goes back 100 years if it lies beyond next
    // year. In 2025 the limit is 2026: 98 becomes 2098 and then 1998, and 27 becomes 2027 and then
    // 1927.
    int year = y + c - (c % 100);
    return year > c ? year - 100 : year;
}

class Engine : public ImportEnv {};

TEST_F(Engine, VuzFileFillsEveryField) {
    CCapService filter;
    BuildVuzFilter(filter);
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    parse.fSortKeywords = 0;
    ASSERT_EQ(parse.ImportFile(TestData("six.vuz"), &filter, &db), 0);
    EXPECT_EQ(parse.Processed(), 6);
    EXPECT_EQ(parse.Imported(), 6);
    ASSERT_EQ(db.References().size(), 6u);

    // References are indexed from 0 in file order, and the second argument of FieldText is the
    // field number.
    EXPECT_EQ(db.References()[0]->GetRefType(), 1);
    EXPECT_EQ(db.FieldText(0, 2), "17");
    EXPECT_EQ(db.FieldText(0, 3), "THE EFFECT OF HEAT ON DNA");
    EXPECT_EQ(db.FieldText(0, 4), "Smith,John R.; Doe,J.");
    // The date text is year, month, day and a further part, divided by slashes. Missing parts keep
    // their slashes, as in "2003/11//" below.
    EXPECT_EQ(db.FieldText(0, 5), "1998/5/12/");
    EXPECT_EQ(db.FieldText(0, 7), "heart disease; Lung");
    EXPECT_EQ(db.FieldText(0, 8), "2");
    EXPECT_EQ(db.FieldText(0, 9), "1234");
    EXPECT_EQ(db.FieldText(0, 10), "1256");
    EXPECT_EQ(db.FieldText(0, 11), "Journal of Thermal Biology");
    EXPECT_EQ(db.FieldText(0, 12), "23");
    EXPECT_EQ(db.FieldText(0, 15), "4");
    EXPECT_EQ(db.FieldText(0, 25), "Heat changes DNA. The second line of the abstract.");
    // Both forms of the periodical name belong to one entry.
    const auto &terms = db.Key(TDBMDataBase::kKeyPeriodicals)->Terms();
    // This looks at the key after the whole import. The fourth reference shows the short name in
    // its field 11, yet it added no second term.
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_EQ(terms.front().forms.at(0), "Journal of Thermal Biology");
    EXPECT_EQ(terms.front().forms.at(1), "J Therm Biol");

    EXPECT_EQ(db.References()[1]->GetRefType(), 2);
    // The expected year is computed because the century depends on the day the test runs; a fixed
    // number would fail in some later year.
    EXPECT_EQ(db.FieldText(1, 5), std::to_string(TwoDigitYear(98)) + "///");
    EXPECT_EQ(db.FieldText(1, 16), "Boston");
    EXPECT_EQ(db.FieldText(2, 5), std::to_string(TwoDigitYear(27)) + "///");
    EXPECT_EQ(db.FieldText(2, 14), "White,W.");
    EXPECT_EQ(db.FieldText(2, 4), "Green,Peter Paul");
    EXPECT_EQ(db.FieldText(2, 9), "45");
    EXPECT_EQ(db.FieldText(2, 10), "67");
    // An end page that would end before the start page stays as it is.
    EXPECT_EQ(db.FieldText(3, 10), "05");
    EXPECT_EQ(db.FieldText(3, 11), "J Therm Biol");
    EXPECT_EQ(db.FieldText(3, 33), "http://example.org/a;http://example.org/b");
    EXPECT_EQ(db.References()[4]->GetRefType(), 24);
    EXPECT_EQ(db.FieldText(4, 5), "2003/11//");
    EXPECT_EQ(db.References()[5]->GetRefType(), 33);
    // Numeric reference IDs for the references without one.
    EXPECT_EQ(db.FieldText(1, 2), "2");
}

TEST_F(Engine, RangeImportsItsPartAndTheLogSaysSo) {
    CCapService filter;
    BuildVuzFilter(filter);
    // The filter is built in memory, so it is given a path here for the log's filter line to have
    // a known text.
    filter.fPath = "/filters/VUZ.cap";
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    db.SetPathText("/refs/Heart");
    CCapLogFile log;
    CCapParse parse;
    parse.SetLog(&log);
    // The range counts from 1 and includes both ends, so the third and fourth references of the
    // file are stored.
    parse.SetRange(true, 3, 4);
    ASSERT_EQ(parse.ImportFile(TestData("six.vuz"), &filter, &db), 0);
    // The two references skipped before the range count as processed, and reading stops at its
    // end: 4 of the 6 are processed, 2 imported.
    EXPECT_EQ(parse.Processed(), 4);
    EXPECT_EQ(parse.Imported(), 2);
    ASSERT_EQ(db.References().size(), 2u);
    EXPECT_EQ(db.FieldText(0, 3), "A chapter");
    EXPECT_EQ(db.FieldText(1, 3), "Fourth reference");
    std::string text = ReadFile(CCapLogFile::GetPath());
    // Searching backwards from position 0 can match just at the start of the text, so this checks
    // that the log begins with the title.
    EXPECT_EQ(text.rfind("IMPORT LOG - ", 0), 0u);
    // The line breaks on both sides make sure that the text stands on a line of its own.
    EXPECT_NE(text.find("\r\nDatabase: /refs/Heart\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nFilter:  /filters/VUZ.cap\r\n"), std::string::npos);
    // The number belongs to six.vuz as it stands; a change to the length of that file has to be
    // carried over here.
    EXPECT_NE(text.find("\r\n899 bytes in source data\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n2 reference(s) imported out of 4\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n*** Import successfully completed. ***\r\n"), std::string::npos);
    // Messages of references outside the range, set-up messages included, are not written.
    EXPECT_EQ(text.find("Periodical Term Dictionary"), std::string::npos);
    EXPECT_TRUE(log.Written());
}

TEST_F(Engine, ReadOnlyTargetIsRefusedWithoutLog) {
    CCapService filter;
    BuildVuzFilter(filter);
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    db.SetAccess(TDBMDataBase::kReadOnly);
    CCapLogFile log;
    RecordingDisplay display;
    CCapParse parse;
    parse.SetLog(&log);
    parse.SetDisplay(&display);
    EXPECT_EQ(parse.ImportFile(TestData("six.vuz"), &filter, &db), kCapDatabaseReadOnly);
    // The refusal comes before the log file is created, so no empty or half-written log is left.
    EXPECT_FALSE(std::filesystem::exists(CCapLogFile::GetPath()));
    EXPECT_FALSE(log.Written());
    // The progress display is brought to its end even though nothing was imported.
    EXPECT_EQ(display.Value(), display.Maximum());
    EXPECT_TRUE(db.References().empty());

    CCapParse other;
    // The target is still the read-only one, so this also fixes the order of the checks: a missing
    // input is reported before the database's access is looked at.
    EXPECT_EQ(other.ImportFile(Path("missing.txt"), &filter, &db), kCapTextFileNotFound);
    // A writable target is needed here, or the read-only status could hide the missing filter.
    CDBHMemoryDatabase writable{CDBHMemoryDatabase::kImportTarget};
    EXPECT_EQ(other.ImportFile(TestData("six.vuz"), nullptr, &writable), kCapNoFilter);
    EXPECT_EQ(other.ImportFile(TestData("six.vuz"), &filter, nullptr), kCapNoDatabase);
}

TEST_F(Engine, WholeInputAsOneReferenceIsShownWindowByWindow) {
    CCapService filter;
    filter.AddDatabase(); // no separator: the whole input is one reference
    std::string input(100000, 'x');
    WriteFile(Path("big.txt"), input);
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    RecordingDisplay display;
    CCapParse parse;
    parse.SetDisplay(&display);
    EXPECT_EQ(parse.ImportFile(Path("big.txt"), &filter, &db), 0);
    // Three full windows make 98,298 bytes and leave 1,702 for the last piece. The flag is 0 for
    // the first piece and 1 for those that continue the same reference.
    EXPECT_EQ(display.pieces, (std::vector<int>{32766, 32766, 32766, 1702}));
    EXPECT_EQ(display.flags, (std::vector<int>{0, 1, 1, 1}));
}

// A small filter: tags "T1  -", "KW  -" and "N1  -", references separated by an "ER  -" tag.
void BuildSmallFilter(CCapService &f) {
    // Tags are given as tag text, field number and parse mode. Their order matters, since tests
    // reach them by index in fCommonTags: 0 is the title, 2 the note.
    importtest::BuildTaggedFilter(
        f, {{"T1  -", 3, kParseNormal}, {"KW  -", 7, kParseMultiKey}, {"N1  -", 6, kParseNormal}}, 1, true);
}

TEST_F(Engine, ReplacementsNeverGrowAFieldPastItsBuffer) {
    CCapService filter;
    BuildSmallFilter(filter);
    CCapReplace grow;
    grow.fFindFrom.Assign("a");
    // The replacement contains its own search text and is much longer than it, so the field would
    // have to grow.
    grow.fReplaceWith.Assign("aaaaaaaaaaaaaaaaaaaa");
    filter.fCommonTags[0]->fReplaceList.fItems.push_back(grow);
    CCapReplace ok;
    ok.fFindFrom.Assign("b");
    ok.fReplaceWith.Assign("B");
    filter.fCommonTags[0]->fReplaceList.fItems.push_back(ok);
    // The title is the input's first field: nothing lies before it to grow into.
    WriteFile(Path("r.txt"), "T1  - ab\r\nN1  - note\r\nER  - \r\n");
    LoggedImport<> run;
    // These names refer to the members of run rather than to copies, so the checks below see what
    // the import changed.
    auto &[db, log, parse] = run;
    // A replacement that does not fit is a matter for the log and does not fail the import.
    ASSERT_EQ(parse.ImportFile(Path("r.txt"), &filter, &db), 0);
    ASSERT_EQ(db.References().size(), 1u);
    // The item that did not fit left its "a" alone, and the next item still ran and turned "b"
    // into "B". The note behind the title is unharmed.
    EXPECT_EQ(db.FieldText(0, 3), "aB");
    EXPECT_EQ(db.FieldText(0, 6), "note");
    std::string text = ReadFile(CCapLogFile::GetPath());
    EXPECT_NE(text.find("Reference # 1\r\na --> Unable to replace; buffer is full.\r\n"), std::string::npos);
}

TEST_F(Engine, ReplaceItemsForwardBackwardAndToFieldEnd) {
    struct Case {
        const char *what;
        // An empty start text means the start of the field. The stop text is replaced together
        // with what lies before it: with ":" as the stop, "abc: def" keeps just "def".
        const char *from, *to, *with;
        // With forward at 0 the search runs from the back, so a count of 1 hits the last "o" of
        // "foo boo". A count of 0 sets no limit. toEnd decides what happens when the stop text is
        // missing: replace up to the field's end, or leave the field alone.
        int forward, toEnd, count;
        const char *input, *expected;
    } cases[] = {
        {"from start to a stop text", "", ":", "", 1, 0, 0, "abc: def", "def"},
        {"to field end when the stop is missing", "", "#", "X", 1, 1, 0, "abc", "X"},
        {"last occurrence only", "o", "", "0", 0, 0, 1, "foo boo", "foo bo0"},
        {"all occurrences", "o", "", "0", 1, 0, 0, "foo boo", "f00 b00"},
        {"stop text not found: nothing", "a", "#", "X", 1, 0, 0, "abc", "abc"},
    };
    for (const Case &c : cases) {
        // A fresh filter per case keeps the replace items of earlier cases out of the list.
        CCapService filter;
        BuildSmallFilter(filter);
        CCapReplace r;
        r.fFindFrom.Assign(c.from);
        r.fFindTo.Assign(c.to);
        r.fReplaceWith.Assign(c.with);
        r.fForward = c.forward;
        r.fToFieldEnd = c.toEnd;
        r.fNumberToReplace = static_cast<int16_t>(c.count);
        filter.fCommonTags[2]->fReplaceList.fItems.push_back(r);
        // The expected texts hold just the value, so the tag must not stay in front of it.
        filter.fCommonTags[2]->fRemoveTag = 1;
        // Some text before the field gives the replacements room to grow.
        WriteFile(Path("r.txt"),
                  std::string("T1  - a long enough title\r\nN1  - ") + c.input + "\r\nER  - \r\n");
        CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
        CCapParse parse;
        ASSERT_EQ(parse.ImportFile(Path("r.txt"), &filter, &db), 0) << c.what;
        ASSERT_EQ(db.References().size(), 1u) << c.what;
        EXPECT_EQ(db.FieldText(0, 6), c.expected) << c.what;
    }
}

TEST_F(Engine, TagsTheTypeDoesNotKnowAndKeptTags) {
    CCapService filter;
    BuildSmallFilter(filter);
    // Keeping the tag leaves "T1  -" in the stored title.
    filter.fCommonTags[0]->fRemoveTag = 0;
    WriteFile(Path("r.txt"), "T1  - Kept\r\nZZ  - ignored\r\nER  - \r\nZZ  - nothing\r\nER  - \r\n");
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    // The unknown ZZ tag still ends the title before it; otherwise its line would have been joined
    // to "Kept".
    ASSERT_EQ(parse.ImportFile(Path("r.txt"), &filter, &db), 0);
    ASSERT_EQ(db.References().size(), 1u);
    EXPECT_EQ(db.FieldText(0, 3), "T1 - Kept"); // blanks runs are cleaned
    EXPECT_EQ(parse.Processed(), 1);            // the reference without a known tag is not counted
}

class TitleDuplicates : public ICapDuplicateCheck {
public:
    int Setup(TDBMDataBase *database) override {
        // The cast gives null for another kind of database; CheckRecord then finds no duplicates
        // instead of failing.
        db = dynamic_cast<CDBHMemoryDatabase *>(database);
        return 1;
    }
    // Compares the title with those already stored, so it has to run before the reference itself
    // is added, or the reference would match itself. One without a title is compared as empty
    // text.
    int CheckRecord(const TDBMReference &ref) override {
        std::string title;
        if (ref.GetField(3))
            ref.GetField(3)->GetPlainText(title);
        for (size_t i = 0; db && i < db->References().size(); ++i)
            if (db->FieldText(i, 3) == title)
                return 1;
        return 0;
    }
    CDBHMemoryDatabase *db = nullptr;
};

class DuplicateParse : public CCapParse {
public:
    // The check is a member of the parser and lives as long as it does, so the caller must not
    // delete the returned pointer.
    ICapDuplicateCheck *GetDuplicateResults() override { return &test; }
    TitleDuplicates test;
};

TEST_F(Engine, DuplicatesAreCountedAndDiscarded) {
    CCapService filter;
    BuildSmallFilter(filter);
    WriteFile(Path("r.txt"), "T1  - Same\r\nER  - \r\nT1  - Same\r\nER  - \r\nT1  - Other\r\nER  - \r\n");
    LoggedImport<DuplicateParse> run;
    auto &[db, log, parse] = run;
    parse.fDuplicateHandling = CCapParse::kDiscardDuplicates;
    ASSERT_EQ(parse.ImportFile(Path("r.txt"), &filter, &db), 0);
    EXPECT_EQ(parse.Imported(), 2);
    EXPECT_EQ(parse.Duplicates(), 1);
    // A discarded duplicate still counts as processed: 2 imported and 1 duplicate make 3.
    EXPECT_EQ(parse.Processed(), 3);
    EXPECT_NE(ReadFile(CCapLogFile::GetPath()).find("\r\n1 duplicate reference(s) not imported.\r\n"),
              std::string::npos);
}

TEST_F(Engine, RefusedReferenceEndsTheImport) {
    CCapService filter;
    BuildSmallFilter(filter);
    WriteFile(Path("r.txt"), "T1  - One\r\nER  - \r\nT1  - Two\r\nER  - \r\n");
    LoggedImport<> run;
    auto &[db, log, parse] = run;
    db.failWrites = 12000;
    // The caller gets the engine's own status for a refused reference, not the 12000 set in the
    // database.
    EXPECT_EQ(parse.ImportFile(Path("r.txt"), &filter, &db), kCapAddReferenceFailed);
    // The refused reference is counted, and the second one is not reached.
    EXPECT_EQ(parse.Processed(), 1);
    std::string text = ReadFile(CCapLogFile::GetPath());
    EXPECT_NE(text.find("\r\n*** Import canceled. ***\r\n"), std::string::npos);
    EXPECT_NE(text.find("Reference # 1\r\nError occurred adding the reference"), std::string::npos);
}

TEST_F(Engine, CancelStopsBeforeTheNextTag) {
    CCapService filter;
    BuildSmallFilter(filter);
    WriteFile(Path("r.txt"), "T1  - One\r\nER  - \r\nT1  - Two\r\nER  - \r\n");
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    RecordingDisplay display;
    // The fourth question is the one answered with yes.
    display.cancelAfter = 3;
    CCapParse parse;
    parse.SetDisplay(&display);
    EXPECT_EQ(parse.ImportFile(Path("r.txt"), &filter, &db), kCapCanceledByUser);
    // How many questions fall to one reference is left open, so the first reference may or may not
    // have been stored by then.
    EXPECT_LE(db.References().size(), 1u);
}

TEST_F(Engine, StreamsTextsAndTheNextReference) {
    CCapService filter;
    BuildSmallFilter(filter);
    filter.fRefFormat.fSeparatorIsTag = 0;
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    // The calls up to EndImport share one import, so streams and single texts add to the same
    // database one after another. No size is given here, whereas the import from a source below
    // passes the source's size.
    ASSERT_EQ(parse.BeginImport(&filter, &db, 0), 0);
    std::string stream = "T1  - One\r\nER  - \r\nT1  - Tw";
    int position = 0;
    // With true, more input may follow: the last reference is held back because "Tw" may be
    // incomplete, and position is moved to where the next call must resume.
    EXPECT_EQ(parse.ProcessStream(&stream, position, true), 0);
    EXPECT_EQ(db.References().size(), 1u);
    // The title line takes 9 bytes, its break 2 and "ER  -" 5, which makes 16.
    EXPECT_EQ(position, 16); // the held-back reference starts right after the first separator
    stream += "o\r\nER  - \r\n";
    // With false the stream is final, so whatever is left is imported; the blank rest after the
    // last separator stores nothing.
    EXPECT_EQ(parse.ProcessStream(&stream, position, false), 0);
    ASSERT_EQ(db.References().size(), 2u);
    EXPECT_EQ(db.FieldText(1, 3), "Two");
    // A single text needs no separator at its end. Its keyword line is split at the semicolon, and
    // the field text joins the two keywords with "; ".
    EXPECT_EQ(parse.ImportText("T1  - Three\r\nKW  - a;b"), 0);
    ASSERT_EQ(db.References().size(), 3u);
    EXPECT_EQ(db.FieldText(2, 7), "a; b");

    std::string more = "T1  - Four\r\nER  - \r\nT1  - Five\r\nER  - \r\n";
    int pos = 0, count = 0;
    // The limit of 1 ends the call after "Four", and count reports how many were handled; "Five"
    // stays unimported.
    EXPECT_EQ(parse.ProcessStreamEx(&more, pos, 1, count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(db.References().size(), 4u);
    parse.EndImport(0);

    CCapSourceBuffer source;
    std::string text = "T1  - Six\r\nER  - \r\n";
    ASSERT_EQ(source.Open(text.c_str()), 0);
    CCapParse next;
    next.SetSource(&source);
    ASSERT_EQ(next.BeginImport(&filter, &db, source.GetSize()), 0);
    EXPECT_EQ(next.ImportNextReference(), 0);
    // Success does not mean that a reference was stored, so a caller has to go on until
    // kCapNoMoreReferences rather than count the successful calls.
    EXPECT_EQ(next.ImportNextReference(), 0); // the blank line after the last separator
    EXPECT_EQ(next.ImportNextReference(), kCapNoMoreReferences);
    next.EndImport(0);
    EXPECT_EQ(db.References().size(), 5u);
}

TEST_F(Engine, AdditionalKeywordsAloneStoreNothing) {
    CCapService filter;
    BuildSmallFilter(filter);
    WriteFile(Path("r.txt"), "ZZ  - x\r\nER  - \r\nT1  - Title\r\nER  - \r\n");
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    // There are five places for keywords, and the empty ones add nothing.
    TDBMString extra[5] = {"extra", "", "", "", ""};
    parse.SetAdditionalKeywords(extra);
    ASSERT_EQ(parse.ImportFile(Path("r.txt"), &filter, &db), 0);
    // The extra keyword goes to references that have a value of their own. Otherwise the first
    // one, with its unknown tag, would have been stored with "extra" as its sole content.
    ASSERT_EQ(db.References().size(), 1u);
    EXPECT_EQ(db.FieldText(0, 7), "extra");
}

} // namespace
