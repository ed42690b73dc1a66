// The duplicate check: settings values, the similarity test, the lines made
// from a reference, checks of single references and the batch groups.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "CapDisplay.h"
#include "CapParse.h"
#include "DupCheck.h"
#include "ExportFixtures.h"
#include "database/access/CDBHResultSet.h"
#include "database/access/TAllDBView.h"
#include "database/native/TZorlDataBase.h"

namespace {

class MapStore : public IDupCheckSettingsStore {
public:
    bool Get(const std::string &name, std::string &value) override {
        auto it = values.find(name);
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    }
    void Set(const std::string &name, const std::string &value) override { values[name] = value; }
    void Remove(const std::string &name) override { values.erase(name); }
    std::map<std::string, std::string> values;
};

TEST(DupCheckSettings, DefaultsAndRoundTrip) {
    MapStore store;
    CFieldsDupCheckInfo info;
    LoadDupCheckFieldSettings(store, info);
    store.values["FieldInclude7"] = "stale"; // values past the included fields are deleted
    for (int f : {3, 4, 5, 11})
        EXPECT_EQ(info.Field(f).Include, 1) << f;
    EXPECT_FLOAT_EQ(info.Field(3).Threshold, 0.87f);
    SaveDupCheckFieldSettings(store, info);
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"FieldInclude1", "3 1 0 0 0 87"},
                                                                {"FieldInclude2", "4 1 0 0 0 87"},
                                                                {"FieldInclude3", "5 1 0 0 0 87"},
                                                                {"FieldInclude4", "11 1 0 0 0 87"}}));
    CFieldsDupCheckInfo back;
    LoadDupCheckFieldSettings(store, back);
    EXPECT_TRUE(back == info);
}

TEST(DupCheckSettings, ValuesAndBadFieldNumbers) {
    MapStore store;
    store.values = {{"FieldInclude1", "4 1 1 1 1 90"},
                    {"FieldInclude2", "0 1 0 0 0 87"},
                    {"FieldInclude3", "38 1 0 0 0 87"},
                    {"FieldInclude4", "x"}};
    CFieldsDupCheckInfo info;
    std::vector<std::string> log;
    LoadDupCheckFieldSettings(store, info, &log);
    const CFieldDupCheckOptions &a = info.Field(4);
    EXPECT_EQ(a.Include, 1);
    EXPECT_EQ(a.LastNameOnly, 1);
    EXPECT_EQ(a.FirstInitial, 1);
    EXPECT_EQ(a.IgnorePunctuation, 1);
    EXPECT_FLOAT_EQ(a.Threshold, 0.9f);
    EXPECT_EQ(log.size(), 3u);
    for (int f = 1; f <= 37; ++f)
        if (f != 4) {
            EXPECT_EQ(info.Field(f).Include, 0) << f;
        }
}

TEST(DupCheckSimilarity, Table) {
    struct Case {
        const char *s, *t;
        float threshold;
        bool similar;
    } cases[] = {
        {"abcdef", "abcdef", 0.87f, true},
        {"xaybzc", "xcyazb", 0.87f, true}, // odd positions permuted
        {"xaybzc", "xcyazb", 1.0f, true},
        {"a", "b", 0.87f, false}, // nothing to compare
        {"a", "b", 1.0f, true},
        {"1234567890123456789012345678901234567890", "12345678901234567890", 0.87f, false},
        {"Neural networks in practice", "NEURAL NETWORKS in practice", 0.87f, true},
        {"Neural networks in practice", "Neural networks in practise", 0.87f,
         false}, // one odd character differs
        {"Neural networks in practice", "Genetic drift of small herds", 0.87f, false},
        {"ABCDEF", "abcdef", 0.87f, true}, // case ignored
    };
    for (const Case &c : cases)
        EXPECT_EQ(DupTextsSimilar(c.s, c.t, c.threshold), c.similar) << c.s << " / " << c.t;
}

class DupCheckTest : public ExportDatabase {
protected:
    // Two tagged records, a paper and a book, to import twice.
    static constexpr const char *kTwoRecords =
        "TY  - JOUR\nAU  - Roe, Ann\nPY  - 2005\nTI  - A titled paper\nJO  - Journal of Ice\nER  - \n\n"
        "TY  - BOOK\nAU  - Poe, Bob\nPY  - 2011\nTI  - Another book\nPB  - Example Press\nER  - \n";
    // The records written to a file "twice.vuz" of the scratch folder; its path.
    static std::string WriteRecords(ZorlScratch &scratch, const std::string &records) {
        const std::string file = scratch.Path("twice.vuz");
        std::ofstream(file, std::ios::binary) << records;
        return file;
    }
    static TDBMReference Ref(const char *id, const char *author, int year, const char *title) {
        RefBuilder b;
        b.Id(id).Authors({author}).Year(year).Title(title);
        return b.ref;
    }
    CFieldsDupCheckInfo Defaults() {
        MapStore empty;
        CFieldsDupCheckInfo info;
        LoadDupCheckFieldSettings(empty, info);
        return info;
    }
};

TEST_F(DupCheckTest, AuthorAndKeywordLines) {
    CFieldsDupCheckInfo info = Defaults();
    info.Field(7).Include = 1;
    CFieldDupCheckOptions &authors = info.Field(4);
    RefBuilder b;
    b.Authors({"Smith, J. K."}).Keywords({"A", "B", "C"}).Title("T");
    struct Case {
        int last, initial, punct;
        const char *text;
    } cases[] = {{1, 1, 1, "Smith,J"}, {1, 0, 0, "Smith,"}, {0, 0, 0, "Smith,J.K."}};
    for (const Case &c : cases) {
        authors.LastNameOnly = c.last;
        authors.FirstInitial = c.initial;
        authors.IgnorePunctuation = c.punct;
        CDupCheckProcess process(info);
        process.Setup(fDb.get());
        std::vector<DupCheckLine> lines;
        ASSERT_TRUE(process.BuildStrategy(b.ref, lines));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].kind, DupCheckLine::kAuthors);
        EXPECT_EQ(lines[0].text, c.text);
        EXPECT_TRUE(lines[0].prefix);
        EXPECT_EQ(lines[1].field, 7);
        EXPECT_EQ(lines[1].anyOf, (std::vector<std::string>{"A", "B", "C"}));
    }
}

TEST_F(DupCheckTest, SingleChecks) {
    uint32_t first = Add(Ref("1", "Smith, John", 1999, "Neural networks in practice"));
    Add(Ref("2", "Doe, Jane", 1999, "Neural networks in practice"));
    CDupCheckProcess process(Defaults());
    process.Setup(fDb.get());

    TDBMReference copy = Ref("", "Smith, John", 1999, "neural networks in Practice");
    EXPECT_EQ(process.CheckRecord(copy), DupCheckResult::kDuplicate);
    EXPECT_EQ(process.GetCandidates(), std::vector<uint32_t>{first});

    TDBMReference other = Ref("", "Smith, John", 2001, "Neural networks in practice");
    EXPECT_EQ(process.CheckRecord(other), DupCheckResult::kNoDuplicate);

    TDBMReference untitled = Ref("", "Smith, John", 1999, "");
    EXPECT_EQ(process.CheckRecord(untitled), DupCheckResult::kNotChecked) << "an empty title is not checked";
    RefBuilder noTitle;
    noTitle.Authors({"Smith, John"}).Year(1999);
    EXPECT_EQ(process.CheckRecord(noTitle.ref), DupCheckResult::kNotChecked)
        << "a reference without a title is not matched on author and year alone";

    // A stored reference does not find itself.
    TDBMReference stored;
    TDBMRecNum rec(first);
    ASSERT_EQ(fDb->ReadWholeReference(rec, stored), 0);
    stored.GetRecNum() = rec;
    EXPECT_EQ(process.CheckRecord(stored), DupCheckResult::kNoDuplicate);

    // Wildcard characters in stored text are plain characters.
    TDBMReference star = Ref("", "Smi*", 1999, "Neural networks in practice");
    EXPECT_EQ(process.CheckRecord(star), DupCheckResult::kNoDuplicate);
}

// Titles are compared as the text a person reads, whether either side holds
// styled (RTF) text or plain text.
TEST_F(DupCheckTest, StyledAndPlainTitlesCompareByTheirText) {
    const char *rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 A titled paper\\par}";
    struct Case {
        const char *id, *author, *stored, *incoming;
    } cases[] = {{"1", "Roe, Ann", rtf, "A titled paper"},
                 {"2", "Poe, Bob", "A titled paper", rtf},
                 {"3", "Doe, Cat", rtf, rtf}};
    for (const Case &c : cases) {
        uint32_t stored = Add(Ref(c.id, c.author, 2005, c.stored));
        CDupCheckProcess process(Defaults());
        process.Setup(fDb.get());
        TDBMReference incoming = Ref("", c.author, 2005, c.incoming);
        EXPECT_EQ(process.CheckRecord(incoming), DupCheckResult::kDuplicate)
            << c.stored << " / " << c.incoming;
        EXPECT_EQ(process.GetCandidates(), std::vector<uint32_t>{stored});
    }
}

// The same file imported twice with duplicates discarded stores nothing the
// second time, through the shipped filter and the installed test.
TEST_F(DupCheckTest, ImportingAFileTwiceWithDiscardStoresItOnce) {
    ZorlScratch scratch;
    const std::string file = WriteRecords(scratch, kTwoRecords);
    CCapService filter;
    ASSERT_EQ(filter.Load(std::string(VL_TESTDATA) + "/../content/Import/VUZ.cap"), 0);
    CFieldsDupCheckInfo info = Defaults();
    SetCapDuplicateCheckFactory([info] { return MakeImportDuplicateCheck(info); });
    for (int round = 0; round < 2; ++round) {
        CCapParse parse;
        parse.fDuplicateHandling = CCapParse::kDiscardDuplicates;
        ASSERT_EQ(parse.ImportFile(file, &filter, fDb.get()), 0) << "round " << round;
        EXPECT_EQ(parse.Imported(), round == 0 ? 2 : 0) << "round " << round;
        EXPECT_EQ(parse.Duplicates(), round == 0 ? 0 : 2) << "round " << round;
    }
    SetCapDuplicateCheckFactory({});
    EXPECT_EQ(fDb->GetRecordCount(), 2u);
}

// Importing one file twice finds every reference of the second import as a duplicate,
// whatever is done with them, and the log tells how many were found and what became of
// them: imported (the default), not imported, or put in the duplicates database.
TEST_F(DupCheckTest, ImportingAFileTwiceFindsEveryDuplicateAndTheLogSaysSo) {
    ZorlScratch scratch;
    const std::string file = WriteRecords(
        scratch, std::string(kTwoRecords) +
                     "\nTY  - THES\nAU  - Doe, Cat\nPY  - 2014\nTI  - Groundwater recharge\nER  - \n");
    CCapService filter;
    ASSERT_EQ(filter.Load(std::string(VL_TESTDATA) + "/../content/Import/VUZ.cap"), 0);
    SetCapDuplicateCheckFactory([info = Defaults()] { return MakeImportDuplicateCheck(info); });
    struct Case {
        int handling;
        int storedAfterTwo;
        const char *line;
    } cases[] = {
        {CCapParse::kImportDuplicates, 6, "\r\n3 duplicate reference(s) imported.\r\n"},
        {CCapParse::kDiscardDuplicates, 3, "\r\n3 duplicate reference(s) not imported.\r\n"},
        {CCapParse::kDuplicatesDatabase, 3, "\r\n  Duplicate reference(s) put in duplicates database, \r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("duplicate handling " + std::to_string(c.handling));
        ZorlScratch target;
        TZorlDataBase db;
        db.SetPath(TDBMString(target.Path("twice")));
        ASSERT_EQ(db.Create(TDBMDataBase::kReadWriteExclusive), 0);
        for (int round = 0; round < 2; ++round) {
            CCapLogFile log;
            CCapParse parse;
            parse.SetLog(&log);
            parse.fDuplicateHandling = c.handling;
            ASSERT_EQ(parse.ImportFile(file, &filter, &db), 0) << "round " << round;
            EXPECT_EQ(parse.Duplicates(), round == 0 ? 0 : 3) << "round " << round;
            std::ifstream in(CCapLogFile::GetPath(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (round == 0) {
                EXPECT_EQ(text.find("duplicate reference(s)"), std::string::npos) << text;
                continue;
            }
            EXPECT_EQ(parse.Imported(), c.handling == CCapParse::kImportDuplicates ? 3 : 0);
            EXPECT_NE(text.find(c.line), std::string::npos) << text;
        }
        EXPECT_EQ(db.GetRecordCount(), static_cast<uint32_t>(c.storedAfterTwo));
        db.Close();
    }
    SetCapDuplicateCheckFactory({});
}

// The program checks an import against all open databases unless the option "Dup Check
// against own db only" is set: a new, empty database's import counts as duplicates the
// references another open database holds, and none with the option set.
TEST_F(DupCheckTest, AnImportIsCheckedAgainstTheDatabasesItIsGiven) {
    ZorlScratch scratch;
    const std::string file = WriteRecords(scratch, kTwoRecords);
    CCapService filter;
    ASSERT_EQ(filter.Load(std::string(VL_TESTDATA) + "/../content/Import/VUZ.cap"), 0);
    SetCapDuplicateCheckFactory([info = Defaults()] { return MakeImportDuplicateCheck(info); });
    {
        CCapParse first;
        first.fDuplicateHandling = CCapParse::kImportDuplicates;
        ASSERT_EQ(first.ImportFile(file, &filter, fDb.get()), 0); // the other open database
    }
    class Scoped : public CCapParse {
    public:
        TDBMDataBase *scope = nullptr;
        TDBMDataBase *GetDuplicateCheckDatabase() override { return scope ? scope : fTarget; }
    };
    for (bool allDatabases : {true, false}) {
        SCOPED_TRACE(allDatabases ? "all databases" : "own database only");
        ZorlScratch target;
        TZorlDataBase db;
        db.SetPath(TDBMString(target.Path("new")));
        ASSERT_EQ(db.Create(TDBMDataBase::kReadWriteExclusive), 0);
        // The view holds each open database in the slot of its id.
        fDb->SetId(1);
        db.SetId(2);
        TMultiDataBase view;
        ASSERT_EQ(view.AddMember(fDb.get()), 0);
        ASSERT_EQ(view.AddMember(&db), 0);
        Scoped parse;
        parse.fDuplicateHandling = CCapParse::kImportDuplicates;
        parse.scope = allDatabases ? &view : nullptr;
        ASSERT_EQ(parse.ImportFile(file, &filter, &db), 0);
        EXPECT_EQ(parse.Imported(), 2);
        EXPECT_EQ(parse.Duplicates(), allDatabases ? 2 : 0);
        view.RemoveMember(&db);
        view.RemoveMember(fDb.get());
        db.Close();
    }
    SetCapDuplicateCheckFactory({});
}

// One process over an import's checks keeps what it read, and still sees the database
// as it is at each check: added, deleted and changed references.
TEST_F(DupCheckTest, KeptReferencesFollowTheDatabase) {
    const char *title = "Neural networks in practice";
    CDupCheckProcess process(Defaults());
    process.Setup(fDb.get());
    TDBMReference incoming = Ref("", "Smith, John", 1999, title);
    EXPECT_EQ(process.CheckRecord(incoming), DupCheckResult::kNoDuplicate);

    uint32_t added = Add(Ref("1", "Smith, John", 1999, title));
    EXPECT_EQ(process.CheckRecord(incoming), DupCheckResult::kDuplicate) << "added after the first check";
    EXPECT_EQ(process.GetCandidates(), std::vector<uint32_t>{added});

    TDBMReference changed;
    TDBMRecNum rec(added);
    ASSERT_EQ(fDb->ReadWholeReference(rec, changed), 0);
    changed.GetRecNum() = rec;
    changed.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("Genetic drift of small herds")));
    ASSERT_EQ(fDb->UpdateReference(changed), 0);
    EXPECT_EQ(process.CheckRecord(incoming), DupCheckResult::kNoDuplicate) << "changed since it was read";

    uint32_t second = Add(Ref("2", "Smith, John", 1999, title));
    EXPECT_EQ(process.GetCandidates().size(), 0u);
    EXPECT_EQ(process.CheckRecord(incoming), DupCheckResult::kDuplicate);
    TDBMRecNum gone(second);
    ASSERT_EQ(fDb->DeleteReference(gone), 0);
    EXPECT_EQ(process.CheckRecord(incoming), DupCheckResult::kNoDuplicate) << "deleted since it was read";
}

TEST_F(DupCheckTest, ImportHookDoesNotDropUntitledReferences) {
    Add(Ref("1", "Smith, John", 1999, "Neural networks in practice"));
    std::unique_ptr<ICapDuplicateCheck> check = MakeImportDuplicateCheck(Defaults());
    ASSERT_EQ(check->Setup(fDb.get()), 1);
    EXPECT_EQ(check->CheckRecord(Ref("", "Smith, John", 1999, "")), 0);
    EXPECT_NE(check->CheckRecord(Ref("", "Smith, John", 1999, "Neural networks in practice")), 0);
}

TEST_F(DupCheckTest, BatchGroups) {
    uint32_t a1 = Add(Ref("A1", "Smith, John", 1999, "Neural networks in practice"));
    uint32_t b1 = Add(Ref("B1", "Doe, Jane", 2005, "Genetic drift of small herds"));
    uint32_t a2 = Add(Ref("A2", "Smith, John", 1999, "NEURAL networks in practice"));
    Add(Ref("C1", "Roe, Richard", 2010, "Something else entirely"));
    uint32_t b2 = Add(Ref("B2", "Doe, Jane", 2005, "Genetic drift of small herds"));
    uint32_t a3 = Add(Ref("A3", "Smith, John", 1999, "Neural networks in practice"));
    CDupCheckProcess process(Defaults());
    process.Setup(fDb.get());
    CDupCheckProcess::RangeResult result;
    ASSERT_TRUE(process.CheckKeyRange("", "", result));
    EXPECT_EQ(result.groups, (std::vector<std::vector<uint32_t>>{{a1, a2, a3}, {b1, b2}}));
    EXPECT_EQ(result.checked, 3) << "references already grouped are not checked again";

    ASSERT_TRUE(process.CheckKeyRange("B1", "B9", result));
    EXPECT_EQ(result.groups, (std::vector<std::vector<uint32_t>>{{b1, b2}}));

    EXPECT_FALSE(process.CheckKeyRange("", "", result, [](int checked) { return checked >= 1; }));
}

// The batch run narrows the references it compares by the authors' first letters and
// the year; it must find exactly the groups that checking each reference against every
// stored one finds, whatever the case, punctuation and author position.
TEST_F(DupCheckTest, BatchFindsWhatSingleChecksFind) {
    const char *title = "Neural networks in practice";
    struct Row {
        std::vector<std::string> authors;
        int year;
    } rows[] = {
        {{"Smith, J. K."}, 1999}, {{"SMITH, J K"}, 1999}, {{"Doe, Jane", "smith, j.k."}, 1999},
        {{"Smith, J. K."}, 2001}, {{"S"}, 1999},          {{"S, J"}, 1999},
        {{"Ölund, Per"}, 1999},   {{"ÖLUND, Per"}, 1999}, {{"Smithers, Al"}, 1999},
        {{"Doe, Jane"}, 1999},    {{"ONeil, T"}, 1999},   {{"O'Neil, T"}, 1999},
    };
    std::vector<uint32_t> recs;
    for (size_t i = 0; i < std::size(rows); ++i) {
        RefBuilder b;
        b.Id(("R" + std::to_string(i)).c_str()).Authors(rows[i].authors).Year(rows[i].year).Title(title);
        recs.push_back(Add(b.ref));
    }
    for (int punct : {0, 1})
        for (int lastOnly : {0, 1}) {
            CFieldsDupCheckInfo info = Defaults();
            info.Field(4).IgnorePunctuation = punct;
            info.Field(4).LastNameOnly = lastOnly;
            CDupCheckProcess batch(info);
            batch.Setup(fDb.get());
            CDupCheckProcess::RangeResult result;
            ASSERT_TRUE(batch.CheckKeyRange("", "", result));

            std::vector<std::vector<uint32_t>> expected;
            std::vector<uint32_t> grouped;
            auto inGroup = [&](uint32_t n) {
                return std::find(grouped.begin(), grouped.end(), n) != grouped.end();
            };
            CDupCheckProcess single(info);
            single.Setup(fDb.get());
            for (uint32_t rec : recs) {
                if (inGroup(rec))
                    continue;
                TDBMReference ref;
                TDBMRecNum r(rec);
                ASSERT_EQ(fDb->ReadWholeReference(r, ref), 0);
                ref.GetRecNum() = r;
                if (single.CheckRecord(ref) != DupCheckResult::kDuplicate)
                    continue;
                std::vector<uint32_t> group{rec};
                for (uint32_t n : single.GetCandidates())
                    if (!inGroup(n))
                        group.push_back(n);
                if (group.size() < 2)
                    continue;
                grouped.insert(grouped.end(), group.begin(), group.end());
                expected.push_back(group);
            }
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(result.groups, expected) << "punctuation " << punct << ", last name only " << lastOnly;
        }
}

// Candidates are found through the author and year indexes; they must be exactly those
// that trying every stored reference against the lines finds, for stored and new
// references, under each author option, and in a batch.
TEST_F(DupCheckTest, IndexesFindWhatTryingEveryReferenceFinds) {
    const char *titles[] = {"Neural networks in practice", "NEURAL networks in practice",
                            "Genetic drift of small herds", "Neural nets"};
    const std::vector<std::vector<std::string>> authors = {{"Smith, J. K."},
                                                           {"SMITH, J K"},
                                                           {"Doe, Jane", "smith, j.k."},
                                                           {"Smith,John"},
                                                           {"S"},
                                                           {"Smithers, Al"},
                                                           {"Ölund, Per"},
                                                           {"ÖLUND, Per"},
                                                           {"O'Neil, T"},
                                                           {"ONeil, T"},
                                                           {"de la Cruz, M"},
                                                           {"Hamelryck,Thomas"},
                                                           {}};
    const int years[] = {1999, 2001, 0};
    const char *journals[] = {"Journal of Ice", "journal of ice", ""};
    std::vector<TDBMReference> refs;
    int n = 0;
    for (const auto &a : authors)
        for (int y : years)
            for (const char *t : titles) {
                RefBuilder b;
                b.Id("R" + std::to_string(n)).Title(t);
                if (!a.empty())
                    b.Authors(a);
                if (y)
                    b.Year(y);
                if (*journals[n % 3])
                    b.Journal(journals[n % 3]);
                refs.push_back(b.ref);
                ++n;
            }
    for (size_t i = 0; i < refs.size(); i += 2) // every other one stored, the rest come new
        refs[i].GetRecNum() = TDBMRecNum(Add(refs[i]));
    struct Options {
        int punct, lastOnly, initial, journal;
    } options[] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 1, 1}, {1, 0, 0, 0}, {1, 1, 1, 1}};
    for (const Options &o : options) {
        SCOPED_TRACE("options " + std::to_string(o.punct) + std::to_string(o.lastOnly) +
                     std::to_string(o.initial) + std::to_string(o.journal));
        CFieldsDupCheckInfo info = Defaults();
        info.Field(4).IgnorePunctuation = o.punct;
        info.Field(4).LastNameOnly = o.lastOnly;
        info.Field(4).FirstInitial = o.initial;
        info.Field(11).Include = o.journal;
        CDupCheckProcess indexed(info), walked(info), throughView(info);
        indexed.Setup(fDb.get());
        walked.Setup(fDb.get());
        walked.SetUseIndexes(false);
        // The all-databases view, whose keys step term by term.
        TMultiDataBase view;
        ASSERT_EQ(view.AddMember(fDb.get()), 0);
        throughView.Setup(&view);
        int found = 0;
        for (const TDBMReference &ref : refs) {
            const DupCheckResult a = indexed.CheckRecord(ref), b = walked.CheckRecord(ref);
            EXPECT_EQ(a, b);
            EXPECT_EQ(indexed.GetCandidates(), walked.GetCandidates());
            if (ref.GetRecNum().Get() == 0) { // the view numbers stored references its own way
                EXPECT_EQ(throughView.CheckRecord(ref), b);
                EXPECT_EQ(throughView.GetCandidates().size(), walked.GetCandidates().size());
            }
            found += a == DupCheckResult::kDuplicate;
        }
        EXPECT_GT(found, 10) << "the fixture has duplicates to find";
        CDupCheckProcess::RangeResult byIndex, byWalk;
        ASSERT_TRUE(indexed.CheckKeyRange("", "", byIndex));
        ASSERT_TRUE(walked.CheckKeyRange("", "", byWalk));
        EXPECT_FALSE(byIndex.groups.empty());
        EXPECT_EQ(byIndex.groups, byWalk.groups);
    }
}

// An import counts as duplicates only the references that match one stored before it,
// in the database or earlier in the same file: never a reference as its own duplicate.
TEST_F(DupCheckTest, ImportCountsOnlyEarlierReferencesAsDuplicates) {
    ZorlScratch scratch;
    const std::string distinct =
        std::string(kTwoRecords) +
        "\nTY  - THES\nAU  - Doe, Cat\nPY  - 2014\nTI  - Groundwater recharge\nER  - \n";
    const std::string repeat =
        "TY  - JOUR\nAU  - Roe, Ann\nPY  - 2005\nTI  - A titled paper\nJO  - Journal of "
        "Ice\nER  - \n\n";
    const std::string withRepeat = distinct + "\n" + repeat;
    CCapService filter;
    ASSERT_EQ(filter.Load(std::string(VL_TESTDATA) + "/../content/Import/VUZ.cap"), 0);
    SetCapDuplicateCheckFactory([info = Defaults()] { return MakeImportDuplicateCheck(info); });
    struct Case {
        const char *name;
        std::vector<std::string> files; // imported one after the other into a new database
        std::vector<int> duplicates;    // found by each import
    } cases[] = {
        {"empty database", {distinct}, {0}},
        {"a second import", {distinct, distinct}, {0, 3}},
        {"a file with one repeat", {withRepeat}, {1}},
        {"the shipped six-reference file", {std::string()}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZorlScratch target;
        TZorlDataBase db;
        db.SetPath(TDBMString(target.Path("count")));
        ASSERT_EQ(db.Create(TDBMDataBase::kReadWriteExclusive), 0);
        for (size_t i = 0; i < c.files.size(); ++i) {
            const std::string file = c.files[i].empty() ? std::string(VL_TESTDATA) + "/import/six.vuz"
                                                        : WriteRecords(scratch, c.files[i]);
            CCapParse parse;
            parse.fDuplicateHandling = CCapParse::kImportDuplicates;
            ASSERT_EQ(parse.ImportFile(file, &filter, &db), 0);
            EXPECT_EQ(parse.Duplicates(), c.duplicates[i]) << "import " << i;
        }
        db.Close();
    }
    SetCapDuplicateCheckFactory({});
}

// Where two files of the same length differ, other than in a stored time (four bytes that read,
// little-endian, as a moment within an hour of now in both): the first such offset, or the
// length when there is none.
size_t FirstDifferenceBesideTimes(const std::string &a, const std::string &b) {
    const int64_t now = int64_t(std::time(nullptr));
    auto timeAt = [&](const std::string &s, size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | uint8_t(s[at + size_t(i)]);
        return std::abs(int64_t(v) - now) < 3600;
    };
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        bool time = false;
        for (size_t start = i >= 3 ? i - 3 : 0; start <= i && start + 4 <= a.size() && !time; ++start)
            if (timeAt(a, start) && timeAt(b, start)) {
                time = true;
                i = start + 3;
            }
        if (!time)
            return i;
    }
    return a.size();
}

// The check reads the indexes the import is writing (the postings of authors and years)
// without changing what the import stores: a library imported into with the check holds the
// same index bytes as one imported into without it, duplicates and all.
TEST_F(DupCheckTest, AnImportStoresTheSameFilesWithTheCheckAsWithout) {
    ZorlScratch scratch;
    auto records = [](int from, int to) {
        std::string text;
        for (int i = from; i < to; ++i) {
            const int r = i % 25 == 0 ? i / 2 : i; // now and then one stored before
            text += "TY  - JOUR\nAU  - Author" + std::to_string(r % 37) + ", A\nAU  - Writer" +
                    std::to_string(r % 11) + ", B. C.\nPY  - " + std::to_string(1990 + r % 20) +
                    "\nTI  - Findings number " + std::to_string(r) + " on topic " + std::to_string(r % 7) +
                    "\nJO  - Journal " + std::to_string(r % 5) + "\nKW  - word" + std::to_string(r % 13) +
                    "\nER  - \n\n";
        }
        return text;
    };
    const std::string first = scratch.Path("first.vuz"), second = scratch.Path("second.vuz");
    std::ofstream(first, std::ios::binary) << records(0, 400);
    std::ofstream(second, std::ios::binary) << records(400, 1200);
    CCapService filter;
    ASSERT_EQ(filter.Load(std::string(VL_TESTDATA) + "/../content/Import/VUZ.cap"), 0);
    SetCapDuplicateCheckFactory([info = Defaults()] { return MakeImportDuplicateCheck(info); });
    int found = 0;
    for (const char *name : {"checked", "unchecked"}) {
        const bool check = std::string(name) == "checked";
        // Made at one path, the files then renamed: the superfile keeps its files' names.
        TZorlDataBase db;
        db.SetPath(TDBMString(scratch.Path("lib")));
        ASSERT_EQ(db.Create(TDBMDataBase::kReadWriteExclusive), 0);
        for (const std::string &file : {first, second}) {
            CCapParse parse;
            parse.fCheckDuplicates = check && file == second;
            parse.fDuplicateHandling = CCapParse::kImportDuplicates;
            ASSERT_EQ(parse.ImportFile(file, &filter, &db), 0);
            if (parse.fCheckDuplicates)
                found = parse.Duplicates();
        }
        EXPECT_EQ(db.GetRecordCount(), 1200u);
        ASSERT_EQ(db.Close(), 0);
        for (const char *suffix : {".vld", ".vlx"})
            std::filesystem::rename(scratch.Path(std::string("lib") + suffix),
                                    scratch.Path(name + std::string(suffix)));
        std::filesystem::remove(scratch.Path("lib.loc"));
    }
    SetCapDuplicateCheckFactory({});
    EXPECT_GE(found, 32); // the repeats of the first file's references at least
    // The index file holds every key the import added (the trees the queued postings join);
    // the data file, the references in the order stored and the database's own times.
    for (const char *suffix : {".vlx", ".vld"}) {
        std::ifstream a(scratch.Path(std::string("checked") + suffix), std::ios::binary),
            b(scratch.Path(std::string("unchecked") + suffix), std::ios::binary);
        const std::string checked{std::istreambuf_iterator<char>(a), {}},
            unchecked{std::istreambuf_iterator<char>(b), {}};
        ASSERT_EQ(checked.size(), unchecked.size()) << suffix;
        if (std::string(suffix) == ".vld")
            break; // the same size: its times are in a form of its own
        const size_t differ = FirstDifferenceBesideTimes(checked, unchecked);
        EXPECT_EQ(differ, checked.size()) << suffix << ": first difference at byte " << differ;
    }
}

} // namespace

namespace {

// The import engine finds the installed duplicate test without a test of its own.
class PlainParse : public CCapParse {
public:
    using CCapParse::GetDuplicateResults;
};

TEST(DupCheckInstall, ImportEngineUsesTheInstalledTest) {
    EXPECT_EQ(PlainParse().GetDuplicateResults(), nullptr);
    InstallDuplicateCheck(std::make_shared<MapStore>());
    EXPECT_NE(PlainParse().GetDuplicateResults(), nullptr);
    SetCapDuplicateCheckFactory({});
    SetDupCheckSettingsLoader({});
}

} // namespace

namespace {

TEST(DupCheckMessages, FailureIsNotNoDuplicates) {
    EXPECT_EQ(DuplicateCheckMessage(DupCheckResult::kNoDuplicate, 0), "No duplicates found!");
    EXPECT_NE(DuplicateCheckMessage(DupCheckResult::kFailed, 0), "No duplicates found!");
    EXPECT_NE(DuplicateCheckMessage(DupCheckResult::kNotChecked, 0), "No duplicates found!");
    EXPECT_NE(DuplicateCheckMessage(DupCheckResult::kDuplicate, 1).find("one possible"), std::string::npos);
    EXPECT_NE(DuplicateCheckMessage(DupCheckResult::kDuplicate, 2).find("more than one"), std::string::npos);
}

} // namespace
