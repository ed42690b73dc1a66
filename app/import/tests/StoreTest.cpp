// Tests of storing and completing references: text styles, the input's
// character set, fields and types the target does not include, the
// duplicates database, confirmation and periodical name forms.
#include <gtest/gtest.h>

#include "CapParse.h"
#include "CapStatus.h"
#include "ImportTestEnv.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

using namespace importtest;

namespace {

// Each test here builds a filter, writes in.txt, imports it into an in-memory database and then
// checks what was stored, counted, returned or logged.
class Store : public ImportEnv {};

TEST_F(Store, TextStylesBecomeStyledText) {
    CCapService f;
    // The three values of an entry are the tag as it stands in the input, the number of the field
    // it fills and the way its data is parsed. Field 3 is the one read back below as the title.
    BuildTaggedFilter(f, {{"T1  -", 3, kParseNormal}});
    f.fTextStyle.fAttributes[CCapTextStyle::kItalic].fStart.Assign("<i>");
    f.fTextStyle.fAttributes[CCapTextStyle::kItalic].fStop.Assign("</i>");
    // No stop string is set for this style, unlike italic, so the style has to end by another
    // rule.
    f.fTextStyle.fAttributes[CCapTextStyle::kSuperscript].fStart.Assign("^");
    WriteFile(Path("in.txt"), "T1  - The <i>E. coli</i> genome x^2 done\r\nER  - \r\n");
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    ASSERT_EQ(parse.ImportFile(Path("in.txt"), &f, &db), 0);
    ASSERT_EQ(db.References().size(), 1u);
    // The markers are gone from the stored text: "<i>", "</i>" and "^" add no characters, so the
    // positions below count in this shorter string.
    EXPECT_EQ(db.FieldText(0, 3), "The E. coli genome x2 done");
    auto *title = dynamic_cast<TDBMStrFieldType *>(db.References()[0]->GetField(3));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->GetText().IsRTF());
    TDBMCodeRange ranges[4];
    int count = 0;
    // The range found is given in positions of the plain text, counted from 0 with both ends
    // included: the "E" is at 4 and the last "i" of "coli" at 10.
    title->GetText().FindCodeRanges(16, 17, ranges, 4, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ranges[0].first, 4);
    EXPECT_EQ(ranges[0].last, 10);
    title->GetText().FindCodeRanges(20, 25, ranges, 4, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ranges[0].first, 20); // superscript up to the next blank
    EXPECT_EQ(ranges[0].last, 20);
}

TEST_F(Store, OemInputIsConvertedWhenTheFilterSaysSo) {
    CCapService f;
    BuildTaggedFilter(f, {{"T1  -", 3, kParseNormal}});
    // With the flag at 0 the byte 0x82 has to be converted to 0xE9, the same letter in
    // Windows-1252. Taken as Windows-1252 already, 0x82 would be a low quotation mark.
    f.fTextStyle.fAnsi = 0;
    WriteFile(Path("in.txt"), "T1  - caf\x82\r\nER  - \r\n"); // 0x82 is e acute in the OEM set
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    ASSERT_EQ(parse.ImportFile(Path("in.txt"), &f, &db), 0);
    EXPECT_EQ(db.FieldText(0, 3), "caf\xE9");
}

TEST_F(Store, FieldsAndTypesOutsideTheDefinitionAreLogged) {
    CCapService f;
    BuildTaggedFilter(f, {{"T1  -", 3, kParseNormal}, {"A3  -", 24, kParseAuthor}});
    WriteFile(Path("in.txt"), "T1  - Title\r\nA3  - Series, A.\r\nER  - \r\n");
    LoggedImport<> run;
    // The three names refer to the parts of run itself and copy nothing, so run has to stay alive
    // as long as they are used.
    auto &[db, log, parse] = run;
    ASSERT_EQ(parse.ImportFile(Path("in.txt"), &f, &db), 0);
    ASSERT_EQ(db.References().size(), 1u);
    // Field 24 is dropped on its own: the import still returns 0 and the reference is stored with
    // its title.
    EXPECT_EQ(db.FieldText(0, 24), "");
    EXPECT_NE(
        ReadFile(CCapLogFile::GetPath()).find("Authors, series --> Not included in database definition."),
        std::string::npos);

    CCapService other;
    BuildTaggedFilter(other, {{"T1  -", 3, kParseNormal}}, 36); // no such reference type
    CCapLogFile log2;
    CCapParse parse2;
    parse2.SetLog(&log2);
    ASSERT_EQ(parse2.ImportFile(Path("in.txt"), &other, &db), 0);
    // An unknown reference type is no error for the import as a whole, which returns 0, but the
    // reference is not counted as processed. In the field case above, only the field was lost.
    EXPECT_EQ(parse2.Processed(), 0);
    EXPECT_NE(ReadFile(CCapLogFile::GetPath()).find("36 --> Not included in database definition."),
              std::string::npos);
}

// A duplicate test by title, a duplicates database made in memory, and a
// display that refuses the second reference it is asked about.
class DupParse : public CCapParse {
public:
    // Setup has to run before CheckRecord, which reads the database through the pointer kept
    // there.
    class ByTitle : public ICapDuplicateCheck {
    public:
        int Setup(TDBMDataBase *database) override {
            // The cast is unchecked, so this class works only with a parse whose target is a
            // CDBHMemoryDatabase.
            db = static_cast<CDBHMemoryDatabase *>(database);
            return 1;
        }
        // Returns 1 when a stored title equals this one exactly, letter case included, and 0
        // otherwise. A reference already in the database would match itself, so the check relies
        // on being made before the reference is stored.
        int CheckRecord(const TDBMReference &ref) override {
            std::string t;
            ref.GetField(3)->GetPlainText(t);
            for (size_t i = 0; i < db->References().size(); ++i)
                if (db->FieldText(i, 3) == t)
                    return 1;
            return 0;
        }
        CDBHMemoryDatabase *db = nullptr;
    } test;
    // The parse keeps ownership: the pointer is to its own member and must not be deleted by the
    // caller.
    ICapDuplicateCheck *GetDuplicateResults() override { return &test; }
    std::unique_ptr<TDBMDataBase> CreateDuplicatesDatabase() override {
        auto db = std::make_unique<CDBHMemoryDatabase>(CDBHMemoryDatabase::kImportTarget);
        // Ownership passes to the caller with the return, so this plain pointer is only for
        // looking at the database while the caller still holds it.
        made = db.get();
        return db;
    }
    int CloseDuplicatesDatabase() override {
        // The count is read before the base class closes the database, because made does not keep
        // it alive. If no duplicates database was created, made is null and keptTitles stays 0.
        if (made)
            keptTitles = made->References().size();
        return CCapParse::CloseDuplicatesDatabase();
    }
    CDBHMemoryDatabase *made = nullptr;
    size_t keptTitles = 0;
};

TEST_F(Store, DuplicatesGoToTheDuplicatesDatabase) {
    CCapService f;
    BuildTaggedFilter(f, {{"T1  -", 3, kParseNormal}});
    // The titles are A, A and B. The first A finds nothing stored, the second matches it and goes
    // to the duplicates database, and B is new: two imported, one duplicate.
    WriteFile(Path("in.txt"), "T1  - A\r\nER  - \r\nT1  - A\r\nER  - \r\nT1  - B\r\nER  - \r\n");
    LoggedImport<DupParse> run;
    auto &[db, log, parse] = run;
    ASSERT_EQ(parse.ImportFile(Path("in.txt"), &f, &db), 0);
    EXPECT_EQ(parse.Imported(), 2);
    EXPECT_EQ(parse.Duplicates(), 1);
    EXPECT_EQ(parse.keptTitles, 1u);
    std::string text = ReadFile(CCapLogFile::GetPath());
    EXPECT_NE(
        text.find("\r\n1 duplicate reference(s) not imported.\r\n  Duplicate reference(s) put in duplicates "
                  "database, \r\n  "),
        std::string::npos);
    // The full path depends on where the test runs, so only the end of the database's name is
    // checked.
    EXPECT_NE(text.find("ImprtDup\r\n"), std::string::npos);
}

// Returns 1 to accept a reference. The second call sets the status and returns 0; asked is raised
// before the comparison, so it counts the current call too.
class RefusingDisplay : public CCapDisplay {
public:
    int ConfirmReference(int *status) override {
        if (++asked == 2) {
            *status = kCapCanceledByUser;
            return 0;
        }
        return 1;
    }
    int asked = 0;
};

TEST_F(Store, ConfirmationCanCancel) {
    CCapService f;
    BuildTaggedFilter(f, {{"T1  -", 3, kParseNormal}});
    WriteFile(Path("in.txt"), "T1  - A\r\nER  - \r\nT1  - B\r\nER  - \r\nT1  - C\r\nER  - \r\n");
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    RefusingDisplay display;
    CCapParse parse;
    parse.SetDisplay(&display);
    EXPECT_EQ(parse.ImportFile(Path("in.txt"), &f, &db), kCapCanceledByUser);
    // Canceling does not undo earlier work: reference A, confirmed first, stays in the database.
    EXPECT_EQ(db.References().size(), 1u);
    // B counts as processed although it was refused, and C is never reached.
    EXPECT_EQ(parse.Processed(), 2);
}

TEST_F(Store, PeriodicalFormsShareOneEntry) {
    CCapService f;
    BuildTaggedFilter(f, {{"JF  -", 11, kParsePeriodical}, {"JO  -", 11, kParsePeriodical}});
    // The option is set on the first tag only, JF. The cast relies on that tag having been built
    // with kParsePeriodical.
    dynamic_cast<CCapPeriodicalParse *>(f.fCommonTags[0]->fOptions.get())->fSynonymType = 0;
    // References 1 and 2 give the same pair in both orders and must share an entry. Reference 3
    // makes "Other", and reference 4 then offers it "Abbr", which already belongs to "Full Name",
    // so the form is refused and logged.
    WriteFile(Path("in.txt"), "JF  - Full Name\r\nJO  - Abbr\r\nER  - \r\n"
                              "JO  - Abbr\r\nJF  - Full Name\r\nER  - \r\n"
                              "JF  - Other\r\nER  - \r\n"
                              "JF  - Other\r\nJO  - Abbr\r\nER  - \r\n"
                              "JF  - New\r\nJO  - Abbr\r\nER  - \r\n");
    LoggedImport<> run;
    auto &[db, log, parse] = run;
    ASSERT_EQ(parse.ImportFile(Path("in.txt"), &f, &db), 0);
    ASSERT_EQ(db.References().size(), 5u);
    const auto &terms = db.Key(TDBMDataBase::kKeyPeriodicals)->Terms();
    // Two entries: "Full Name" with "Abbr", and "Other"; the new name of the
    // last reference joined the entry in use and lost its form to it.
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms.front().forms.at(0), "Full Name");
    EXPECT_EQ(terms.front().forms.at(1), "Abbr");
    EXPECT_EQ(db.FieldText(0, 11), "Full Name");
    // The entry is shared, but each reference shows the form that came first in its own input: JF
    // in the first, JO in the second.
    EXPECT_EQ(db.FieldText(1, 11), "Abbr");
    std::string text = ReadFile(CCapLogFile::GetPath());
    EXPECT_NE(text.find("Reference # 4\r\nAbbr --> Periodical synonym used in another periodical name."),
              std::string::npos);
    EXPECT_NE(text.find("Reference # 5\r\nNew --> Periodical synonym already defined."), std::string::npos);
}

} // namespace
