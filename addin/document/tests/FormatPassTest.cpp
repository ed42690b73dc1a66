// The formatting pass over a small document of citation fields and a server that answers
// with a result the test writes.
#include "FormatPass.h"
#include "DocumentHostFixture.h"
#include "FakeRecordSet.h"
#include "FakeServer.h"

#include <gtest/gtest.h>

#include <map>

namespace penroost {
namespace {

WT::Citation Cite(const std::u16string &author, const std::u16string &year) {
    WT::Citation c;
    c.Author = author;
    c.Year = year;
    return c;
}

// Citation fields in reading order; each says whether its first citation continues the group
// of the field before it. What the pass writes is recorded.
class FakePassDocument : public IFormatPassDocument {
public:
    struct FieldState {
        std::u16string text;
        std::vector<WT::Citation> citations;
        bool joinsPrevious = false;
        bool deleted = false;
        int writes = 0;
    };

    std::u16string Name() override { return u"Thesis.docx"; }
    int32_t Identity() override { return 41; }
    WT::LayoutSpec Layout() override { return layout; }
    void SetFormattingFlag(bool on) override { formatting = on; }

    size_t FindTempCitations() override { return temps.size(); }
    std::u16string TempCitationText(size_t i) override { return temps[i]; }
    void ReplaceTempCitation(size_t i, const std::u16string &text,
                             const std::vector<WT::Citation> &c) override {
        fields.push_back({text, c, false, false, 0});
        temps.erase(temps.begin() + static_cast<long>(i));
    }

    bool ScanCitations(std::vector<WT::FormattedCitation> &entries) override {
        ++scans;
        entries.clear();
        owner.clear();
        for (size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].deleted)
                continue;
            for (size_t i = 0; i < fields[f].citations.size(); ++i) {
                WT::FormattedCitation e;
                static_cast<WT::Citation &>(e) = fields[f].citations[i];
                e.Contiguous = i > 0 || fields[f].joinsPrevious ? 1 : 0;
                entries.push_back(e);
                owner.push_back(f);
            }
        }
        return !cancelScan;
    }
    bool SameField(size_t a, size_t b) override { return owner.at(a) == owner.at(b); }
    std::u16string FieldText(size_t e) override { return fields[owner.at(e)].text; }
    std::vector<WT::Citation> FieldCitations(size_t e) override { return fields[owner.at(e)].citations; }
    void DeleteField(size_t e) override {
        ASSERT_FALSE(fields[owner.at(e)].deleted);
        fields[owner.at(e)].deleted = true;
        log.push_back("delete " + std::to_string(owner.at(e)));
    }
    void SetFormatted(size_t e, bool textChanged, const CStyledString &text, bool dataChanged,
                      const std::vector<WT::Citation> &citations) override {
        FieldState &f = fields[owner.at(e)];
        log.push_back("set " + std::to_string(owner.at(e)) + (textChanged ? " text" : "") +
                      (dataChanged ? " data" : ""));
        if (textChanged)
            f.text = text.Text();
        if (dataChanged)
            f.citations = citations;
        ++f.writes;
    }
    bool HasBibliography() override { return !bibliography.empty(); }
    void DeleteBibliography() override {
        bibliography.clear();
        log.push_back("delete bibliography");
    }
    void WriteBibliography(const WT::FormatResult &result, const WT::LayoutSpec &) override {
        bibliography.clear();
        for (const WT::RefListItem &item : result.References)
            bibliography += item.Text.Text();
        log.push_back("bibliography");
    }

    std::vector<FieldState> fields;
    std::vector<std::u16string> temps;
    std::vector<size_t> owner;
    std::u16string bibliography;
    WT::LayoutSpec layout;
    std::vector<std::string> log;
    bool cancelScan = false, formatting = false;
    int scans = 0;
};

// Answers each request at once with what `answer` makes of it; resolves the temporary
// citations it knows.
class AnsweringServer : public test::FakeServerBase {
public:
    void FormatBibliography(WT::FormatSpec &spec) override {
        requests.push_back(spec);
        flagWhileAsked = document != nullptr && document->formatting;
        if (keepSink) { // answers later, as the program over its connection does
            kept = WT::TCounted<WT::IFormatSink>::Share(spec.Sink);
            return;
        }
        if (abort) {
            spec.Sink->OnAbort();
            return;
        }
        auto r = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(answer(spec)));
        spec.Sink->OnComplete(r.Get());
    }
    bool ResolveUnformatted(const std::u16string &text, WT::Citation &c, WT::IMDLSink *, int) override {
        auto it = known.find(text);
        if (it == known.end())
            return false;
        c = it->second;
        return true;
    }
    // The library's search lists `listed` references for a text (none when not given).
    bool SearchLibrary(const WT::SearchSpec &spec, WT::IRecordSet **set, WT::IMDLSink *) override {
        auto it = listed.find(spec.Text);
        auto *found = new fakes::FakeRecordSet(it == listed.end() ? 0 : it->second);
        found->Retain();
        *set = found;
        return true;
    }
    std::map<std::u16string, int> listed;
    std::function<WT::FormatResult(const WT::FormatSpec &)> answer;
    std::map<std::u16string, WT::Citation> known;
    std::vector<WT::FormatSpec> requests;
    bool abort = false, flagWhileAsked = false, keepSink = false;
    WT::TCounted<WT::IFormatSink> kept;
    const FakePassDocument *document = nullptr;

protected:
    ~AnsweringServer() = default;
};

// "(Author Year)" for each group's first citation, "" for the rest; record data "<MDL>Author".
WT::FormatResult AuthorYear(const WT::FormatSpec &spec) {
    WT::FormatResult r;
    for (const WT::FormattedCitation &c : spec.Citations) {
        r.Citations.push_back(c.Contiguous ? CStyledString()
                                           : CStyledString(u"(" + c.Author + u" " + c.Year + u")"));
        r.ReferenceData.push_back(u"<MDL>" + c.Author + u"</MDL>");
        WT::RefListItem item;
        item.Text = CStyledString(c.Author + u". " + c.Year + u".\r");
        r.References.push_back(item);
    }
    return r;
}

class FormatPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = new Kestrelwood::CBaseObject<AnsweringServer>();
        server->Retain();
        server->answer = AuthorYear;
        server->document = &doc;
        options.report = [this](const std::u16string &m) { told.push_back(m); };
    }
    void TearDown() override { server->Release(); }
    FormatPassSummary Run() { return RunFormattingPass(doc, *server, nullptr, options); }

    FakePassDocument doc;
    Kestrelwood::CBaseObject<AnsweringServer> *server = nullptr;
    FormatPassOptions options;
    std::vector<std::u16string> told;
};

// Fields that join the group before them are folded into its first field, which takes the
// group's text and every citation with its record data; a second pass writes nothing.
TEST_F(FormatPassTest, GroupsAreWrittenIntoTheirFirstFieldAndASecondPassWritesNothing) {
    doc.layout.Style = u"Author Date";
    doc.layout.StartingRefnum = 3;
    doc.fields = {{u"{Smith, 1999}", {Cite(u"Smith", u"1999"), Cite(u"Li", u"2004")}},
                  {u"{Jones, 2001; Brown, 1980}", {Cite(u"Jones", u"2001"), Cite(u"Brown", u"1980")}, true},
                  {u"{Ode, 1990}", {Cite(u"Ode", u"1990")}}};
    FormatPassSummary s = Run();
    EXPECT_EQ(s.outcome, PassOutcome::kFormatted);
    EXPECT_EQ(s.citations, 5u);
    EXPECT_EQ(s.fieldsDeleted, 1u); // once, though two of its citations joined
    EXPECT_EQ(doc.log,
              (std::vector<std::string>{"delete 1", "set 0 text data", "set 2 text data", "bibliography"}));
    ASSERT_EQ(server->requests.size(), 1u);
    EXPECT_TRUE(server->flagWhileAsked);
    EXPECT_FALSE(doc.formatting);
    const WT::FormatSpec &spec = server->requests[0];
    EXPECT_EQ(spec.DocName, u"Thesis.docx");
    EXPECT_EQ(spec.DocID, 41);
    EXPECT_EQ(spec.Style, u"Author Date");
    EXPECT_EQ(spec.StartingRefnum, 3);
    EXPECT_EQ(doc.fields[0].text, u"(Smith 1999)");
    ASSERT_EQ(doc.fields[0].citations.size(), 4u);
    EXPECT_EQ(doc.fields[0].citations[2].Author, u"Jones");
    EXPECT_EQ(doc.fields[0].citations[3].MDL, u"<MDL>Brown</MDL>");
    EXPECT_EQ(doc.fields[2].text, u"(Ode 1990)");
    EXPECT_EQ(doc.bibliography, u"Smith. 1999.\rLi. 2004.\rJones. 2001.\rBrown. 1980.\rOde. 1990.\r");

    doc.log.clear();
    s = Run();
    EXPECT_EQ(s.outcome, PassOutcome::kFormatted);
    EXPECT_EQ(s.fieldsWritten, 0u);
    EXPECT_EQ(doc.log, (std::vector<std::string>{"bibliography"}));
}

// Only what changed is written: new text alone leaves the data, new data alone the text.
TEST_F(FormatPassTest, AFieldIsToldWhetherItsTextOrItsDataChanged) {
    WT::Citation smith = Cite(u"Smith", u"1999");
    smith.MDL = u"<MDL>Smith</MDL>";
    doc.fields = {{u"(Smith 1999)", {smith}},
                  {u"old text", {[] {
                       WT::Citation c = Cite(u"Li", u"2004");
                       c.MDL = u"<MDL>Li</MDL>";
                       return c;
                   }()}},
                  {u"(Ode 1990)", {Cite(u"Ode", u"1990")}}};
    Run();
    EXPECT_EQ(doc.log, (std::vector<std::string>{"set 1 text", "set 2 data", "bibliography"}));
}

// A group whose first formatted text is empty shows its first citation's note.
TEST_F(FormatPassTest, AnEmptyTextShowsTheNote) {
    WT::Citation note;
    note.Note = u"See the appendix";
    doc.fields = {{u"{NOTE: See the appendix}", {note}}};
    server->answer = [](const WT::FormatSpec &spec) {
        WT::FormatResult r = AuthorYear(spec);
        r.Citations[0] = CStyledString();
        return r;
    };
    Run();
    EXPECT_EQ(doc.fields[0].text, u"See the appendix");
}

// A result that does not fit the scan is refused before anything is written, and the user hears
// why: a count of its own, or record data for another number of citations.
TEST_F(FormatPassTest, AResultThatDoesNotFitTheScanIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char *name;
        std::function<void(WT::FormatResult &)> spoil;
    } cases[] = {
        {"a citation short", [](WT::FormatResult &r) { r.Citations.pop_back(); }},
        {"a citation more", [](WT::FormatResult &r) { r.Citations.emplace_back(u"(extra)"); }},
        {"record data short", [](WT::FormatResult &r) { r.ReferenceData.pop_back(); }},
        {"no record data", [](WT::FormatResult &r) { r.ReferenceData.clear(); }},
        {"no citations at all", [](WT::FormatResult &r) { r = WT::FormatResult{}; }},
    };
    for (const auto &c : cases) {
        doc.fields = {{u"{Smith, 1999}", {Cite(u"Smith", u"1999")}}, {u"{Li, 2004}", {Cite(u"Li", u"2004")}}};
        doc.bibliography = u"Old list.";
        doc.log.clear();
        told.clear();
        server->answer = [&](const WT::FormatSpec &spec) {
            WT::FormatResult r = AuthorYear(spec);
            c.spoil(r);
            return r;
        };
        const FormatPassSummary s = Run();
        EXPECT_EQ(s.outcome, PassOutcome::kRefused) << c.name;
        EXPECT_TRUE(doc.log.empty()) << c.name;
        EXPECT_EQ(doc.fields[0].text, u"{Smith, 1999}") << c.name;
        EXPECT_EQ(doc.bibliography, u"Old list.") << c.name;
        ASSERT_EQ(told.size(), 1u) << c.name;
        EXPECT_EQ(told[0], s.message);
        EXPECT_NE(s.message.find(u"left unchanged"), std::u16string::npos) << c.name;
    }
}

TEST_F(FormatPassTest, WhatEndsAPassEarly) {
    // No citations: no request, and the old bibliography is emptied.
    doc.bibliography = u"Old list.";
    EXPECT_EQ(Run().outcome, PassOutcome::kNoCitations);
    EXPECT_TRUE(server->requests.empty());
    EXPECT_EQ(doc.log, (std::vector<std::string>{"delete bibliography"}));

    // A cancelled scan asks nothing.
    doc.fields = {{u"{Smith, 1999}", {Cite(u"Smith", u"1999")}}};
    doc.cancelScan = true;
    doc.log.clear();
    EXPECT_EQ(Run().outcome, PassOutcome::kCancelled);
    EXPECT_TRUE(server->requests.empty());
    doc.cancelScan = false;

    // An aborted request writes nothing and says so.
    server->abort = true;
    const FormatPassSummary aborted = Run();
    EXPECT_EQ(aborted.outcome, PassOutcome::kAborted);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(doc.log.empty());
    server->abort = false;

    // Cancelling the update before the citations leaves them.
    options.progress = [](int position, const std::u16string &) { return position < 90; };
    EXPECT_EQ(Run().outcome, PassOutcome::kCancelled);
    EXPECT_TRUE(doc.log.empty());
}

// The library program answers over its connection whenever it is ready: a pass that stopped
// waiting (gave up, or had no wait) has left, and the program's later progress and result
// reach a sink whose progress belonged to the pass. They are ignored, and the program is
// told to stop.
TEST_F(FormatPassTest, AnswerAfterThePassLeftIsIgnored) {
    doc.fields = {{u"{Smith, 1999}", {Cite(u"Smith", u"1999")}}};
    server->keepSink = true;
    int reported = 0;
    {
        FormatPassOptions scoped;
        scoped.progress = [&reported](int, const std::u16string &) { return ++reported > 0; };
        scoped.wait = [](const std::function<bool()> &done) { return done(); }; // gives up at once
        EXPECT_EQ(RunFormattingPass(doc, *server, nullptr, scoped).outcome, PassOutcome::kAborted);
    }
    ASSERT_NE(server->kept.Get(), nullptr);
    EXPECT_FALSE(server->kept->OnUpdate(u"Formatting...", 0, 10, 5));
    auto r = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(AuthorYear(server->requests.back())));
    server->kept->OnComplete(r.Get());
    EXPECT_EQ(reported, 0);
    EXPECT_TRUE(doc.log.empty());
}

// Temporary citations become fields only when the server resolves every citation in them.
TEST_F(FormatPassTest, TemporaryCitationsBecomeFieldsWhenEveryCitationResolves) {
    server->known = {{u"Smith, 1999", Cite(u"Smith", u"1999")}, {u"Li, 2004", Cite(u"Li", u"2004")}};
    doc.temps = {u"{Smith, 1999; Li, 2004}", u"{Smith, 1999; Nobody, 1850}", u"{}"};
    const FormatPassSummary s = Run();
    EXPECT_EQ(s.converted, 1u);
    EXPECT_EQ(s.unmatched, 2u);
    EXPECT_EQ(doc.temps, (std::vector<std::u16string>{u"{Smith, 1999; Nobody, 1850}", u"{}"}));
    ASSERT_EQ(doc.fields.size(), 1u);
    EXPECT_EQ(doc.fields[0].text, u"(Smith 1999)");
    EXPECT_EQ(doc.fields[0].citations.size(), 2u);
    EXPECT_EQ(s.outcome, PassOutcome::kFormatted);
}

// Each temporary citation left as typed is named in one message, in document order, with why:
// no reference, more than one (a second import of the same file), or too many citations.
TEST_F(FormatPassTest, TemporaryCitationsLeftAreNamedWithWhy) {
    server->known = {{u"Smith, 1999", Cite(u"Smith", u"1999")}};
    server->listed = {{u"Smith, 2003", 2}};
    std::u16string many = u"{";
    for (int i = 0; i < 51; ++i)
        many += i == 0 ? u"Smith, 1999" : u";Smith, 1999";
    many += u"}";
    doc.temps = {u"{Smith, 1999}", u"{Nobody, 1850}", u"{Smith, 1999; Smith, 2003}", u"{Smith,\t1999}", many};
    const FormatPassSummary s = Run();
    EXPECT_EQ(s.converted, 1u);
    EXPECT_EQ(s.unmatched, 4u);
    const std::vector<std::u16string> left = {
        u"{Nobody, 1850}: \"Nobody, 1850\" matches no reference in the open libraries.",
        u"{Smith, 1999; Smith, 2003}: \"Smith, 2003\" matches 2 references in the open libraries; choose one "
        u"with Find Citation.",
        // A tab is no separator of the citation grammar: the citation is named as it stands.
        u"{Smith,\t1999}: \"Smith,\t1999\" matches no reference in the open libraries.",
        many + u": it holds more than 50 citations.",
    };
    EXPECT_EQ(s.left, left);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), LeftCitationsMessage(left));
    EXPECT_EQ(told.front().rfind(u"4 temporary citations were left as typed:\n{Nobody, 1850}", 0), 0u);

    // Nothing is told when nothing is left, or when the command asked about each one before.
    told.clear();
    doc.temps = {u"{Nobody, 1850}"};
    options.reportLeftCitations = false;
    EXPECT_EQ(Run().left.size(), 1u);
    doc.temps.clear();
    options.reportLeftCitations = true;
    EXPECT_TRUE(Run().left.empty());
    EXPECT_TRUE(told.empty());
}

} // namespace
} // namespace penroost

namespace penroost {
namespace {

// Resolves "Smith, 1999"; its answer to the request is an error, until it is told to answer.
class FailingServer : public test::FakeServerBase {
public:
    bool ResolveUnformatted(const std::u16string &text, WT::Citation &c, WT::IMDLSink *, int) override {
        if (text != u"Smith, 1999")
            return false;
        c = Cite(u"Smith", u"1999");
        c.RecNum = u"12";
        return true;
    }
    void FormatBibliography(WT::FormatSpec &spec) override {
        if (fail)
            throw wordproc::WordError(wordproc::kErrInvalidArg, "the request failed");
        auto r = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(AuthorYear(spec)));
        spec.Sink->OnComplete(r.Get());
    }
    bool fail = true;

protected:
    ~FailingServer() = default;
};

// A pass that fails once temporary citations were made fields leaves them as they were typed,
// and the next pass formats them.
TEST_P(DocumentHostTest, AFailedPassLeavesTheTemporaryCitationsAsTyped) {
    const std::u16string typed = u"Tides {Smith, 1999} and birds {Smith, 1999; Nobody, 1066}.";
    auto doc = Reopen(NewDocument(typed));
    auto object = Object(doc);
    auto binding = BindFormatPassDocument(object);
    auto *server = new Kestrelwood::CBaseObject<FailingServer>();
    server->Retain();
    FormatPassOptions options;
    EXPECT_THROW(RunFormattingPass(*binding, *server, nullptr, options), wordproc::WordError);
    EXPECT_EQ(doc->Content()->Text(), typed + u"\r");
    EXPECT_EQ(doc->GetFields()->Count(), 0);

    server->fail = false;
    const FormatPassSummary s = RunFormattingPass(*binding, *server, nullptr, options);
    EXPECT_EQ(s.outcome, PassOutcome::kFormatted);
    EXPECT_EQ(s.converted, 1u);
    const std::u16string text = doc->Content()->Text();
    EXPECT_NE(text.find(u"(Smith 1999)"), std::u16string::npos);
    EXPECT_EQ(text.find(u"{Smith, 1999}"), std::u16string::npos);
    EXPECT_NE(text.find(u"{Smith, 1999; Nobody, 1066}"), std::u16string::npos);
    server->Release();
}

} // namespace
} // namespace penroost
