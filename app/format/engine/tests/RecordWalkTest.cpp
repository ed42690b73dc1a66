// Walks over databases, reference lists and search results with progress and
// cancel; periodical name forms from the database; the subject bibliography flow
// from the setup sheet to the display, saving and printing.
#include <gtest/gtest.h>

#include <functional>

#include "COutputStyleDoc.h"
#include "RecordWalk.h"
#include "SubjectBibFlow.h"
#include "database/access/CDBHRefList.h"
#include "database/access/CDBHResultSet.h"
#include "database/model/TDBMSimpKey.h"
#include "database/model/VLDBRecord.h"
#include "database/testsupport/ZorlTestReferences.h"
#include "termlists/tests/TermGroups.h"

namespace {

// Fills a fresh database with four references that the later tests count on: "water" is a keyword
// of three of them, Kohl and Adams wrote two each, and the years run from 1990 to 1993. The list
// holds them in the same order with Soils and Glaciers marked. The base class must be set up
// first, because it provides the open database.
class WalkFixture : public ZorlOpenDatabase {
protected:
    void SetUp() override {
        ZorlOpenDatabase::SetUp();
        const char *titles[] = {"Rivers", "Soils", "Lakes", "Glaciers"};
        const char *keywords[] = {"water", "soil;water", "water", "ice"};
        for (int i = 0; i < 4; ++i) {
            TDBMRecNum rec;
            TDBMReference r = RefBuilder()
                                  .Id("R" + std::to_string(i + 1))
                                  .Title(titles[i])
                                  .Authors({i % 2 ? "Adams, Carl" : "Kohl, Peter"})
                                  .Year(1990 + i)
                                  .Journal("J Hydrol")
                                  .ref;
            std::vector<std::string> words;
            std::string k = keywords[i];
            // Splits at the semicolons. For "soil;water" the first round takes "soil" and moves to
            // index 5; the second finds no semicolon, takes the rest, and sets the position to
            // npos, which ends the loop.
            for (size_t at = 0; at != std::string::npos;) {
                size_t end = k.find(';', at);
                words.push_back(k.substr(at, end == std::string::npos ? end : end - at));
                at = end == std::string::npos ? end : end + 1;
            }
            // A second builder takes over the finished reference to add the keywords, which had to
            // be split first.
            RefBuilder b;
            b.ref = std::move(r);
            b.Keywords(words);
            ASSERT_EQ(fDb->AddReference(rec, b.ref), 0);
            recs.push_back(rec.Get());
        }
        // The list is given the address of this pointer, so it has to be a member that lives as
        // long as the list. Declared before `list`, it is destroyed after it.
        dbPtr = fDb.get();
        list = std::make_unique<CEnhancedRefList>(&dbPtr);
        for (size_t i = 0; i < recs.size(); ++i)
            list->AddRecord(recs[i], i == 1 || i == 3 ? 1 : 0, 0);
    }
    // Field 3 is the title, which is enough to tell the four references apart and to show the
    // order of the walk.
    std::vector<std::string> TitlesOf(RecordSource &source, FormatProgress *progress = nullptr) {
        std::vector<std::string> out;
        WalkRecords(
            *fDb, source, [&](VLDBRecord &r) { out.push_back(r.GetField(3).GetText()); }, progress);
        return out;
    }
    std::vector<uint32_t> recs;
    TDBMDataBase *dbPtr = nullptr;
    std::unique_ptr<CEnhancedRefList> list;
};

using Titles = std::vector<std::string>;

// Highlighted rows are indexes into the list. Given as 2, 0, 9 they are visited in list order, and
// 9, which lies past the end, is neither visited nor counted.
TEST_F(WalkFixture, SourcesVisitTheChosenReferences) {
    struct Case {
        ListRows rows;
        std::vector<int> highlighted;
        Titles expected;
        int count;
    } cases[] = {
        {ListRows::kAll, {}, {"Rivers", "Soils", "Lakes", "Glaciers"}, 4},
        {ListRows::kMarked, {}, {"Soils", "Glaciers"}, 2},
        {ListRows::kUnmarked, {}, {"Rivers", "Lakes"}, 2},
        {ListRows::kHighlighted, {2, 0, 9}, {"Rivers", "Lakes"}, 2},
    };
    for (auto &c : cases) {
        RefListSource source(*list, c.rows, c.highlighted);
        EXPECT_EQ(source.Count(), c.count) << int(c.rows);
        EXPECT_EQ(TitlesOf(source), c.expected) << int(c.rows);
    }
    DatabaseSource all(*fDb);
    EXPECT_EQ(TitlesOf(all).size(), 4u);
    // The same source walks again from its start.
    EXPECT_EQ(TitlesOf(all).size(), 4u);

    CDBHResultSet results("Results", 1);
    results.SetDatabase(fDb.get());
    results.SetCurrentStep(0);
    // Lakes is added before Rivers, yet the walk visits Rivers first: the order in which hits were
    // added is not kept.
    results.AddHit(recs[2]);
    results.AddHit(recs[0]);
    ResultSetSource hits(results);
    EXPECT_EQ(hits.Count(), 2);
    EXPECT_EQ(TitlesOf(hits), (Titles{"Rivers", "Lakes"}));
}

// Asks for a stop from inside the progress notification once the given number of references is
// done. A limit above the number of references lets the walk run to its end.
class CancelAfter : public FormatProgress {
public:
    explicit CancelAfter(int steps) : m_steps(steps) {}
    int m_changes = 0;

protected:
    void Changed() override {
        ++m_changes;
        if (Done() >= m_steps)
            Cancel();
    }

private:
    int m_steps;
};

TEST_F(WalkFixture, ProgressCountsAndCancelStopsAfterTheCurrentReference) {
    RefListSource source(*list, ListRows::kAll);
    CancelAfter progress(2);
    // The cancel arrives when the second reference is reported as done, so two are visited while
    // the total still reads 4.
    WalkResult result = WalkRecords(
        *fDb, source, [](VLDBRecord &) {}, &progress);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.visited, 2);
    EXPECT_EQ(progress.Count(), 4);
    EXPECT_EQ(progress.Done(), 2);

    CancelAfter never(99);
    // A number the database does not hold is set aside as unreadable and does not end the feed. It
    // still counts as progress: two records are read, but three steps are done.
    RecNumSource some({recs[3], 424242, recs[0]});
    RecordFeed feed = FeedSource(*fDb, some, &never);
    EXPECT_FALSE(feed.cancelled);
    ASSERT_EQ(feed.records.size(), 2u);
    EXPECT_EQ(feed.unreadable, (std::vector<uint32_t>{424242}));
    EXPECT_EQ(never.Done(), 3);
}

TEST_F(WalkFixture, PeriodicalFormsComeFromTheJournalList) {
    TDBMSimpKey *journals = fDb->GetKey(TDBMDataBase::kKeyPeriodicals);
    ASSERT_NE(journals, nullptr);
    // Joins the two names as forms of one periodical in the database's journal list. The macro is
    // needed because a fatal check inside the helper leaves just the helper, and this test would
    // go on with ungrouped terms.
    ASSERT_NO_FATAL_FAILURE(GroupTerms(*journals, {"J Hydrol", "Journal of Hydrology"}, true));

    VLDBRecord r;
    ASSERT_EQ(LoadStyledRecord(*fDb, recs[0], r), 0);
    EXPECT_EQ(r.GetField(11).GetText(), "J Hydrol");
    // Field 1 is the type's name, as the styles print it.
    TDBMString typeName;
    fDb->GetRefTypeName(typeName, r.GetRefType());
    // Rules out an empty name, since the comparison that follows would also hold for two empty
    // texts.
    EXPECT_FALSE(typeName.empty());
    EXPECT_EQ(r.GetField(1).GetText(), typeName.GetString());
    // The first extra text holds the other form of the journal name; with two names in the group
    // there is nothing left for the second.
    EXPECT_EQ(r.GetExtraText(1).GetText(), "Journal of Hydrology");
    EXPECT_EQ(r.GetExtraText(2).GetText(), "");

    COutputStyleDoc style;
    CWorkformStyle templ;
    templ.m_template = CStyledString("|" + FieldToken(11) + "|");
    // Makes the style ask for the first synonym in place of the name stored in the reference.
    templ.m_journal.m_firstValue = 0;
    templ.m_journal.m_synonym = 1;
    ASSERT_EQ(style.SetWorkformStyle(kGenericRefType, templ), 0);
    // This way of loading puts the style's choice into field 11 of the record itself. The
    // formatter below swaps the name just while it writes.
    ASSERT_EQ(LoadStyledRecordForStyle(*fDb, recs[0], style, r), 0);
    EXPECT_EQ(r.GetField(11).GetText(), "Journal of Hydrology");

    // Through the formatter: the style's choice, and field 11 put back after.
    ASSERT_EQ(LoadStyledRecord(*fDb, recs[0], r), 0);
    CStyledStringStream out;
    CRefFormatter formatter(style, 1, nullptr);
    formatter.SetOutputStream(&out);
    formatter.BeginOutput();
    formatter.FormatRecord(r);
    formatter.EndOutput();
    EXPECT_NE(out.m_text.GetText().find("Journal of Hydrology"), std::string::npos);
    // A record can be formatted under several styles, so the formatter must leave the stored name
    // in place; otherwise the next style would start from the wrong form.
    EXPECT_EQ(r.GetField(11).GetText(), "J Hydrol");
}

// A date without a year loads as its other text only, never as a year before Christ.
TEST_F(WalkFixture, ADateWithoutAYearLoadsAsItsOtherText) {
    // The reference gets a date that holds other text and no year. The date object is handed over
    // to the reference with std::move.
    RefBuilder b;
    b.Id("NY").Title("Undated");
    auto date = std::make_unique<TDBMPubDateType>();
    TVuzDate d;
    d.SetOtherInfo("in press");
    date->SetDate(d);
    b.ref.SetField(5, std::move(date));
    TDBMRecNum rec;
    ASSERT_EQ(fDb->AddReference(rec, b.ref), 0);
    VLDBRecord r;
    ASSERT_EQ(LoadStyledRecord(*fDb, rec.Get(), r), 0);
    EXPECT_EQ(r.GetField(5).GetText().find("BC"), std::string::npos) << r.GetField(5).GetText();
    EXPECT_NE(r.GetField(5).GetText().find("in press"), std::string::npos) << r.GetField(5).GetText();
}

// ---- the subject bibliography flow ----

struct ScriptedWindows : SubjectBibWindows {
    // Stands in for the windows of the flow: a test puts what the user would do into these
    // functions. By default the setup sheet is accepted, while the other windows return without
    // accepting anything. A test may replace a function while the flow is running, and the next
    // showing of that window uses the new one.
    std::function<bool(SubjectBibSetup &)> setup = [](SubjectBibSetup &) { return true; };
    std::function<void(CSBFieldsModel &)> fields = [](CSBFieldsModel &) {};
    std::function<void(CSBTermsModel &)> terms = [](CSBTermsModel &) {};
    std::function<void(CSBDisplayModel &)> display = [](CSBDisplayModel &) {};
    int termsShown = 0, displayShown = 0, printed = 0;
    std::string printedText;

    bool ShowSetup(SubjectBibSetup &s) override { return setup(s); }
    void ShowFields(CSBFieldsModel &m) override { fields(m); }
    void ShowTerms(CSBTermsModel &m) override {
        ++termsShown;
        terms(m);
    }
    void ShowDisplay(CSBDisplayModel &m) override {
        ++displayShown;
        display(m);
    }
    // Drives the source as a printer would: begin, one part after another until FormatNext returns
    // false, then end. The loop body is empty because the work happens in its condition.
    void Print(std::unique_ptr<CPrintSource> source, bool) override {
        ++printed;
        CPrintStream stream;
        source->Begin(stream);
        while (source->FormatNext(stream)) {
        }
        source->End(stream);
    }
};

class FlowFixture : public WalkFixture {
protected:
    // The controller is shared between calls, so it is deleted here to keep one test's setup and
    // terms out of the next. It goes before the base class is torn down.
    void TearDown() override {
        DeleteSubjectBibController();
        WalkFixture::TearDown();
    }
    // The pointers are borrowed: the fixture keeps ownership of the database and the list, and
    // both must outlive the flow.
    SubjectBibReferences References() {
        SubjectBibReferences refs;
        refs.database = fDb.get();
        refs.list = list.get();
        refs.databaseName = "Refs";
        return refs;
    }
    // Static, so that it can be assigned as a plain function and called from lambdas that capture
    // nothing.
    static bool Setup(SubjectBibSetup &s) {
        s.stylePath = std::string(VL_SHIPPED_STYLES) + "/Numbered Alphabetical.os";
        s.showCounts = 1;
        return true;
    }
};

TEST_F(FlowFixture, FieldsTermsAndDisplay) {
    ScriptedWindows w;
    w.setup = Setup;
    std::vector<std::string> fragments;
    std::string saved;
    // OK stays disabled until a field is chosen; accepting then leads on to the terms window.
    w.fields = [](CSBFieldsModel &m) {
        EXPECT_EQ(m.Labels().size(), 37u);
        EXPECT_FALSE(m.OkEnabled());
        m.SetSelected(6, true); // keywords
        EXPECT_TRUE(m.OkEnabled());
        m.Accept();
    };
    w.terms = [](CSBTermsModel &m) {
        // The rows start in alphabetical order: ice, soil, water. The count of 3 for "water" comes
        // from Rivers, Soils and Lakes.
        ASSERT_EQ(m.Rows().size(), 3u);
        EXPECT_EQ(m.Rows()[2].term, "water");
        EXPECT_EQ(m.Rows()[2].count, "3");
        // Choosing the same column twice reverses the order, which brings "water" with its 3
        // references to the top. Toggling row 2 twice selects it and clears it again, so one term
        // remains chosen.
        m.SortByColumn(1); // by count, ascending
        m.SortByColumn(1); // descending
        EXPECT_EQ(m.Rows()[0].term, "water");
        m.Toggle(0);
        m.Toggle(2);
        m.Toggle(2);
        EXPECT_EQ(m.SelectedCountText(), "1");
        m.Accept();
    };
    w.display = [&](CSBDisplayModel &m) {
        EXPECT_EQ(m.Caption(), "Subject Bibliography - Refs");
        // Runs the pass to its end before the fragments are read; the model then reports that it
        // is idle.
        m.RunPass();
        EXPECT_TRUE(m.IsIdle());
        fragments = m.Fragments();
        CTextStream text;
        text.SetBuffer(&saved);
        m.Save(text);
    };
    // Run returns after the last window has closed, so the results captured by reference can be
    // checked right after it.
    CSBDialogManager::GetInstance().Run(References(), w);
    EXPECT_EQ(w.termsShown, 1);
    ASSERT_EQ(fragments.size(), 2u); // the title, then the one chosen term
    // Each fragment is a complete RTF text of its own, with its opening header and closing brace,
    // and not a slice of a larger one.
    for (const std::string &f : fragments) {
        EXPECT_EQ(f.rfind("{\\rtf1", 0), 0u) << f;
        EXPECT_EQ(f.back(), '}') << f;
    }
    EXPECT_NE(fragments[1].find("water"), std::string::npos);
    EXPECT_NE(fragments[1].find("Lakes"), std::string::npos) << "references listed under the term";
    // The saved text begins with the title, and the count follows its term after a tab.
    EXPECT_EQ(saved.find("Reference List\r\n"), 0u) << saved;
    EXPECT_NE(saved.find("water\t(3)"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Lakes"), std::string::npos) << saved;
}

// Runs the flow three times, each ending one window later: at the setup sheet, at the fields and
// at the terms. The display must not open in any of them.
TEST_F(FlowFixture, CancelAndEmptyChoicesStopTheFlow) {
    ScriptedWindows w;
    w.setup = [](SubjectBibSetup &) { return false; };
    bool fieldsShown = false;
    w.fields = [&](CSBFieldsModel &) { fieldsShown = true; };
    CSBDialogManager::GetInstance().Run(References(), w);
    EXPECT_FALSE(fieldsShown);
    // A cancelled sheet leaves the controller without a setup.
    EXPECT_EQ(GetSubjectBibController().Setup(), nullptr);

    w.setup = Setup;
    w.fields = [&](CSBFieldsModel &m) {
        fieldsShown = true;
        m.Accept(); // nothing chosen: no terms window
    };
    CSBDialogManager::GetInstance().Run(References(), w);
    EXPECT_TRUE(fieldsShown);
    EXPECT_EQ(w.termsShown, 0);

    // Marked references only; the terms of the two marked ones.
    w.setup = [](SubjectBibSetup &s) {
        Setup(s);
        // Value 2 limits the collection to marked references, Soils and Glaciers, whose titles are
        // then listed alphabetically.
        s.refsToInclude = 2;
        return true;
    };
    w.fields = [](CSBFieldsModel &m) {
        m.SetSelected(2, true); // titles
        m.Accept();
    };
    std::vector<std::string> terms;
    w.terms = [&](CSBTermsModel &m) {
        for (const auto &row : m.Rows())
            terms.push_back(row.term);
        m.Cancel();
    };
    CSBDialogManager::GetInstance().Run(References(), w);
    EXPECT_EQ(terms, (std::vector<std::string>{"Glaciers", "Soils"}));
    EXPECT_EQ(w.displayShown, 0);
}

TEST_F(FlowFixture, LayoutRestartsThePassAndPrintingWritesEveryTerm) {
    ScriptedWindows w;
    w.setup = Setup;
    w.fields = [](CSBFieldsModel &m) {
        // Selecting everything and clearing it again must leave nothing behind, or the terms below
        // would hold more than authors.
        m.SelectAll();
        m.ClearSelection();
        m.SetSelected(3, true); // authors
        m.Accept();
    };
    w.terms = [](CSBTermsModel &m) {
        m.SelectAll();
        m.Accept();
    };
    size_t firstPass = 0, secondPass = 0, afterTerms = 0;
    w.display = [&](CSBDisplayModel &m) {
        ASSERT_TRUE(m.Step()); // the title
        ASSERT_TRUE(m.Step()); // the first term
        // Layout shows the setup sheet again, so the new script has to be in place before the
        // call.
        w.setup = [](SubjectBibSetup &s) {
            s.refListType = 0; // terms only
            return true;
        };
        m.Layout(); // the pass starts over
        // Still 2, the title and one term of the old pass: restarting does not empty the display
        // at once. The first fragment of the new pass replaces them, and the full pass then gives
        // the title plus Adams and Kohl, 3 in all.
        firstPass = m.Fragments().size();
        m.RunPass();
        secondPass = m.Fragments().size();
        // "Terms...": a smaller choice restarts the pass with it.
        w.terms = [](CSBTermsModel &terms) {
            terms.ClearSelection();
            EXPECT_FALSE(terms.OkEnabled());
            terms.Toggle(1);
            terms.Accept();
        };
        // Opens the terms window a second time from within the display. One author stays chosen,
        // so the next pass gives the title and one term.
        m.Terms();
        m.RunPass();
        afterTerms = m.Fragments().size();
        m.Print(false);
        m.Close();
    };
    CSBDialogManager::GetInstance().Run(References(), w);
    EXPECT_EQ(firstPass, 2u);
    EXPECT_EQ(secondPass, 3u) << "title and two authors; the first fragment replaced the content";
    EXPECT_EQ(afterTerms, 2u);
    EXPECT_EQ(w.termsShown, 2);
    EXPECT_EQ(w.displayShown, 1) << "the open display restarts, no second one opens";
    EXPECT_EQ(w.printed, 1);
}

// "Layout..." pressed while a pass fills the display: the old pass ends its
// term unseen, a new collection cannot pull its records away, and the new pass
// starts the content over.
TEST_F(FlowFixture, ANewPassDuringAStepReplacesTheOldOne) {
    // The message pump is called while a term is being written, and the test uses that moment to
    // change the terms and the layout under the running pass.
    ScriptedWindows w;
    w.setup = Setup;
    w.fields = [](CSBFieldsModel &m) {
        m.SetSelected(6, true);
        m.Accept();
    };
    w.terms = [](CSBTermsModel &m) {
        m.SelectAll();
        m.Accept();
    };
    std::vector<std::string> fragments;
    w.display = [&](CSBDisplayModel &m) {
        SubjectBibController &c = GetSubjectBibController();
        int pumps = 0;
        c.m_pumpMessages = [&] {
            // Acts on the first call alone; later calls return at once, or the layout would be
            // restarted again and again.
            if (pumps++ != 0)
                return;
            VLDBRecord only;
            only.SetField(CStyledString("Only"), 7);
            only.SetField(CStyledString("Only title"), 3);
            // Replaces the collection with a single record that has a keyword and a title. The
            // pass still being written must keep the records it began with.
            c.CollectTerms({only}, {7}); // the old output keeps its own records
            c.SelectAll();
            w.setup = [](SubjectBibSetup &s) {
                Setup(s);
                s.showCounts = 0;
                return true;
            };
            m.Layout();
        };
        ASSERT_TRUE(m.Step()); // the title
        ASSERT_TRUE(m.Step()); // the first term, replaced while it is written
        EXPECT_EQ(m.Fragments().size(), 1u) << "the old pass's term is not shown";
        // Runs the new pass to its end; its content is the title and the single term "Only".
        m.RunPass();
        fragments = m.Fragments();
        // The pump function refers to local variables of this display script and the controller
        // outlives them, so it is taken out before the script returns.
        c.m_pumpMessages = nullptr;
    };
    CSBDialogManager::GetInstance().Run(References(), w);
    // The new pass runs over the new collection with the new layout.
    ASSERT_EQ(fragments.size(), 2u);
    EXPECT_NE(fragments[1].find("Only title"), std::string::npos);
    // The new setup turned the counts off, so no "(1)" may follow the term.
    EXPECT_EQ(fragments[1].find("(1)"), std::string::npos);
}

// Uses a controller of its own and not the shared one. Terms are collected and chosen first, so a
// missing setup and then a style path with no file behind it are what stop the output.
TEST_F(FlowFixture, AStyleThatCannotBeOpenedWritesNothing) {
    SubjectBibController c;
    c.CollectTerms({VLDBRecord()}, {3});
    c.SelectAll();
    CStyledStringStream out;
    StreamingSubjectBibliography none(c, out);
    EXPECT_FALSE(none.NextTerm()) << "no setup confirmed yet";
    SubjectBibSetup setup;
    setup.stylePath = fBase + ".missing.os";
    c.SetSetup(setup);
    // A new run is made once the setup is in place. It reports the failed style, yields no term
    // and leaves the stream empty.
    StreamingSubjectBibliography run(c, out);
    EXPECT_TRUE(run.StyleFailed());
    EXPECT_FALSE(run.NextTerm());
    EXPECT_TRUE(out.m_text.IsEmpty());
}

// One sheet value can set several options. Term order 3 means by count, descending, and 1 means by
// term, descending. Bold, italic and underline are combined as style flags, while upper case is an
// option of its own. "Next line" on the sheet is stored as the opposite, "same line".
TEST(SubjectBibSetup, SheetValuesBecomeTheOptions) {
    SubjectBibController c;
    EXPECT_TRUE(c.m_options.showCounts) << "defaults before any sheet";
    EXPECT_EQ(c.m_options.textBefore, "^p");
    SubjectBibSetup s;
    EXPECT_EQ(s.termAfter, "^p^p");
    s.termOrder = 3;
    s.refListType = 0;
    s.recycleNumbers = 0;
    s.termBold = s.termUpper = 1;
    s.countItalic = s.countUnderline = 1;
    s.idListBold = 1;
    s.idListNextLine = 1;
    s.showIdList = 1;
    c.SetSetup(s);
    const SubjectBibOptions &o = c.m_options;
    EXPECT_FALSE(o.ascending);
    EXPECT_TRUE(o.orderByCount);
    EXPECT_TRUE(o.termsOnly);
    EXPECT_FALSE(o.recycleNumbers);
    EXPECT_EQ(o.termStyle, kStyleBold);
    EXPECT_TRUE(o.upperCaseTerms);
    EXPECT_EQ(o.countStyle, kStyleItalic | kStyleUnderline);
    EXPECT_EQ(o.idListStyle, kStyleBold);
    EXPECT_FALSE(o.idListSameLine);
    EXPECT_TRUE(o.showIdList);
    // The sheet's own defaults replace those of the controller: the counts, shown before, are now
    // off, and the text before a term changes from "^p" to empty.
    EXPECT_FALSE(o.showCounts);
    EXPECT_EQ(o.textBefore, "");
    s.termOrder = 1;
    // Applying the sheet again works the options out afresh, so ordering by count does not linger
    // from the first time.
    c.SetSetup(s);
    EXPECT_FALSE(c.m_options.ascending);
    EXPECT_FALSE(c.m_options.orderByCount);
}

} // namespace
