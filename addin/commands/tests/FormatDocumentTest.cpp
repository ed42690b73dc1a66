// The format pass as a command: the instant-format switch, the missing style and its dialog,
// the busy mark however the pass ends, and the settings stored afterwards.
#include "FormatDocument.h"
#include "FakeServer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace penroost {
namespace {

// One citation field per citation; the busy mark and every write are recorded.
class FakeDocument : public IFormatPassDocument, public IFormatDocumentSettings {
public:
    std::u16string Name() override { return u"Paper.docx"; }
    int32_t Identity() override { return 7; }
    WT::LayoutSpec Layout() override { return layout; }
    // Both this and SetBusy below write the same `busy` member, so a test sees one mark whichever
    // of the two interfaces raised or cleared it.
    void SetFormattingFlag(bool on) override { busy = on; }
    size_t FindTempCitations() override { return 0; }
    std::u16string TempCitationText(size_t) override { return {}; }
    void ReplaceTempCitation(size_t, const std::u16string &, const std::vector<WT::Citation> &) override {}
    // The entries are rebuilt from `authors` on each scan, and an entry's index is also its index
    // into `texts`. The two vectors must therefore have the same length wherever results get
    // written, or `texts.at` throws std::out_of_range. The busy mark is sampled here, since by the
    // time a test can look at it the pass has already cleared it.
    bool ScanCitations(std::vector<WT::FormattedCitation> &entries) override {
        busyDuringScan = busy;
        entries.clear();
        for (const std::u16string &a : authors) {
            WT::FormattedCitation c;
            c.Author = a;
            entries.push_back(c);
        }
        return true;
    }
    bool SameField(size_t a, size_t b) override { return a == b; }
    std::u16string FieldText(size_t e) override { return texts.at(e); }
    std::vector<WT::Citation> FieldCitations(size_t) override { return {}; }
    void DeleteField(size_t) override {}
    // Only the text of the result is kept. `writes` counts the calls, so a test can tell an
    // untouched document from one rewritten with equal text.
    void SetFormatted(size_t e, bool, const CStyledString &text, bool, const std::vector<WT::Citation> &) override {
        texts.at(e) = text.Text();
        ++writes;
    }
    bool HasBibliography() override { return hasBibliography; }
    void DeleteBibliography() override { hasBibliography = false; }
    void WriteBibliography(const WT::FormatResult &, const WT::LayoutSpec &) override { hasBibliography = true; }

    WT::InstantFormatSpec InstantFormat() override { return instant; }
    void SetInstantFormat(const WT::InstantFormatSpec &spec) override { instant = spec; }
    void SetLayout(const WT::LayoutSpec &l) override { layout = l; }
    std::vector<std::u16string> LibrariesUsed() override { return {u"Thesis.vlib"}; }
    void StoreInstantFormatDefaults() override { ++storedDefaults; }
    void SetBusy(bool on) override { busy = on; }
    bool InstantFormattingActive() override { return instant.Enabled && instant.ScanChanges; }
    bool ScanUnformattedActive() override { return false; }

    WT::LayoutSpec layout;
    // All ones, so InstantFormattingActive, which needs both Enabled and ScanChanges, is true
    // unless a test switches one of them off.
    WT::InstantFormatSpec instant{1, 1, 1};
    std::vector<std::u16string> authors{u"Ames", u"Brook"};
    std::vector<std::u16string> texts{u"{Ames}", u"{Brook}"};
    // The bibliography starts out present so that its removal shows as a change.
    bool busy = false, busyDuringScan = false, hasBibliography = true;
    int writes = 0, storedDefaults = 0;
};

// Accepts a single style and answers before FormatBibliography returns, by calling the sink
// directly, so a test can check the document as soon as the pass is over. The request is counted
// before the failure is thrown, which means a failed request still counts.
class Server : public test::FakeServerBase {
public:
    bool ValidateStyle(const std::u16string &style) override { return style == u"Vancouver"; }
    void FormatBibliography(WT::FormatSpec &spec) override {
        ++requests;
        if (fail)
            throw std::runtime_error("the library program went away");
        WT::FormatResult r;
        // Adding `cut` to the index instead of subtracting it from the size keeps the unsigned
        // arithmetic from wrapping when `cut` exceeds the number of citations. With two citations
        // and a cut of 1, index 0 passes (1 < 2) and index 1 does not (2 < 2), so the answer holds
        // just "[1]".
        for (size_t i = 0; i + cut < spec.Citations.size(); ++i) {
            // One character is made from '1' plus the index, which gives proper numbers for up to
            // nine citations.
            r.Citations.push_back(CStyledString(u"[" + std::u16string(1, static_cast<char16_t>(u'1' + i)) + u"]"));
            r.ReferenceData.push_back(u"<MDL/>");
        }
        auto result = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(r));
        spec.Sink->OnComplete(result.Get());
    }
    int requests = 0;
    size_t cut = 0; // citations left out of the answer
    bool fail = false;

protected:
    // Protected, so tests cannot delete the server through a Server pointer; its life ends through
    // Release.
    ~Server() = default;
};

// An empty `choice` plays the user pressing Cancel. The style is assigned before the result is
// known, so after a Cancel the caller's layout holds an empty style and must not be stored.
class Dialog : public IFormatBibliographyDialog {
public:
    bool Run(WT::LayoutSpec &layout, WT::InstantFormatSpec &, const std::vector<std::u16string> &libs) override {
        ++runs;
        libraries = libs;
        layout.Style = choice;
        return !choice.empty();
    }
    std::u16string choice;
    std::vector<std::u16string> libraries;
    int runs = 0;
};

class FormatDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.layout.Style = u"Vancouver";
        // The fixture's own reference, given back in TearDown; it keeps the server alive across
        // however many passes a test runs.
        server->Retain();
        dialog = std::make_shared<Dialog>();
        SetFormatBibliographyDialog(dialog);
        options.resume = [this] { ++resumes; };
        options.report = [this](const std::u16string &m) { told.push_back(m); };
    }
    void TearDown() override {
        // The dialog is registered outside the fixture, so it has to be taken out again or the
        // next test would start with this one's.
        SetFormatBibliographyDialog(nullptr);
        server->Release();
    }
    // The fake is passed twice because it implements both interfaces: the document the pass edits
    // and the settings it reads and stores.
    FormatPassSummary Run() { return FormatDocument(doc, doc, *server, nullptr, options); }

    FakeDocument doc;
    Server *server = new Kestrelwood::CBaseObject<Server>();
    std::shared_ptr<Dialog> dialog;
    FormatDocumentOptions options;
    std::vector<std::u16string> told;
    int resumes = 0;
};

// The plain path: the style is known, so no dialog runs, and the two citations become "[1]" and
// "[2]". The mark must be up by the time the citations are scanned and down at the end, with the
// background formatter resumed once and the defaults stored once.
TEST_F(FormatDocumentTest, FormatsAndClearsTheBusyMark) {
    const FormatPassSummary s = Run();
    EXPECT_EQ(s.outcome, PassOutcome::kFormatted);
    EXPECT_EQ(doc.texts, (std::vector<std::u16string>{u"[1]", u"[2]"}));
    EXPECT_TRUE(doc.busyDuringScan);
    EXPECT_FALSE(doc.busy);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(doc.storedDefaults, 1);
    EXPECT_EQ(dialog->runs, 0);
}

TEST_F(FormatDocumentTest, BusyMarkIsClearedHoweverThePassEnds) {
    struct Case {
        const char *name;
        // A plain function pointer, so the lambdas below cannot capture; each changes the document
        // and server through its parameters.
        void (*setup)(FakeDocument &, Server &);
        PassOutcome outcome; // unused when the pass throws
        bool throws;
    };
    const Case cases[] = {
        {"no citations", [](FakeDocument &d, Server &) { d.authors.clear(); }, PassOutcome::kNoCitations, false},
        {"answer short of one citation", [](FakeDocument &, Server &s) { s.cut = 1; }, PassOutcome::kRefused, false},
        {"request fails", [](FakeDocument &, Server &s) { s.fail = true; }, PassOutcome::kFormatted, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Everything an earlier case may have changed is reset before setup runs; otherwise the
        // cut of one case would still apply in the next.
        doc = FakeDocument();
        doc.layout.Style = u"Vancouver";
        server->cut = 0;
        server->fail = false;
        resumes = 0;
        c.setup(doc, *server);
        if (c.throws)
            EXPECT_THROW(Run(), std::runtime_error);
        else
            EXPECT_EQ(Run().outcome, c.outcome);
        EXPECT_FALSE(doc.busy);
        // Resuming belongs to the cleanup too: it happens once even when the exception leaves the
        // pass.
        EXPECT_EQ(resumes, 1);
    }
}

// With no citations left, the old bibliography has nothing to list, so it is deleted without
// asking the server.
TEST_F(FormatDocumentTest, NoCitationsRemoveTheBibliographyAndSendNothing) {
    doc.authors.clear();
    doc.texts.clear();
    EXPECT_EQ(Run().outcome, PassOutcome::kNoCitations);
    EXPECT_FALSE(doc.hasBibliography);
    EXPECT_EQ(server->requests, 0);
}

// One text comes back for two citations. The answer is refused as a whole: even the first
// citation, which did get a text, keeps "{Ames}", because a short answer cannot be matched to the
// fields with certainty.
TEST_F(FormatDocumentTest, RefusedResultWritesNothingAndTellsTheUser) {
    server->cut = 1;
    EXPECT_EQ(Run().outcome, PassOutcome::kRefused);
    EXPECT_EQ(doc.writes, 0);
    EXPECT_EQ(doc.texts, (std::vector<std::u16string>{u"{Ames}", u"{Brook}"}));
    ASSERT_EQ(told.size(), 1u);
}

// The switch is tested before anything else happens: there is no scan and no request, and since
// the background formatter was not paused for this document, it is not resumed either.
TEST_F(FormatDocumentTest, InstantFormattingOffLeavesTheDocumentAlone) {
    doc.instant.Enabled = 0;
    EXPECT_EQ(Run().outcome, PassOutcome::kCancelled);
    EXPECT_EQ(server->requests, 0);
    EXPECT_EQ(resumes, 0);
    EXPECT_FALSE(doc.busyDuringScan);
}

// FormatBibliographyWithStyle is the entry for an explicit command, so the switch that makes
// FormatDocument return kCancelled does not stop it. Unlike that pass, it leaves the stored
// instant-format defaults alone here.
TEST_F(FormatDocumentTest, TheFormattingCommandsFormatWithInstantFormattingOff) {
    doc.instant.Enabled = 0;
    EXPECT_EQ(FormatBibliographyWithStyle(doc, doc, *server, nullptr, options).outcome, PassOutcome::kFormatted);
    EXPECT_EQ(doc.texts, (std::vector<std::u16string>{u"[1]", u"[2]"}));
    EXPECT_FALSE(doc.busy);
    EXPECT_EQ(resumes, 0); // nothing to resume for a document without instant formatting
    EXPECT_EQ(doc.storedDefaults, 0);
}

// The server rejects "Gone Style", so the user is told first, then the dialog runs with the
// libraries the document uses. Its choice is written back to the document's layout, and the pass
// goes on to send a single request.
TEST_F(FormatDocumentTest, MissingStyleAsksForAnother) {
    doc.layout.Style = u"Gone Style";
    dialog->choice = u"Vancouver";
    EXPECT_EQ(Run().outcome, PassOutcome::kFormatted);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], MissingStyleMessage(u"Gone Style"));
    EXPECT_NE(told[0].find(u"Gone Style, is not available in your Styles folder"), std::u16string::npos);
    EXPECT_EQ(dialog->runs, 1);
    EXPECT_EQ(dialog->libraries, (std::vector<std::u16string>{u"Thesis.vlib"}));
    EXPECT_EQ(doc.layout.Style, u"Vancouver");
    EXPECT_EQ(server->requests, 1);
}

// `choice` is left empty, so the dialog reports Cancel. Switching instant formatting off keeps a
// background pass from raising the same question again and again.
TEST_F(FormatDocumentTest, CancelledStyleChoiceSwitchesInstantFormattingOff) {
    doc.layout.Style = u"Gone Style";
    EXPECT_EQ(Run().outcome, PassOutcome::kCancelled);
    EXPECT_EQ(doc.instant.Enabled, 0);
    EXPECT_EQ(server->requests, 0);
    EXPECT_FALSE(doc.busy);
    // Instant formatting is off now: the background formatter stays paused.
    EXPECT_EQ(resumes, 0);
}

} // namespace
} // namespace penroost
