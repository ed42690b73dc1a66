// A formatting request answered later through the format sink: the result is written against
// the document as the request scanned it, refused when the person changed the citations
// meanwhile, and dropped for a document that was closed.
#include "DocumentCommandsFixture.h"
#include "DocumentSink.h"

namespace penroost {
namespace {

using test::Record;

// Splits a formatting pass in two: Request scans the document and Complete delivers the answer.
// Whatever a test does between the two calls happens while the request is out.
class LateFormatResultTest : public test::DocumentCommandsTest {
protected:
    // Two citations, as a person formatted them before: "(Ames)" and "(Baker)".
    void TwoCitations() {
        // Offset 4 is just before the first full stop. The second place is searched for after the
        // first citation is in, because that field has shifted the text.
        Open(u"One . Two .\r");
        Cite(4, {Record(u"Ames", u"2001", u"1")});
        second = Cite(Find(u"Two .") + 4, {Record(u"Baker", u"2002", u"2")});
    }
    WT::TCounted<CFormatRequestDocument> Request() {
        FormatPassOptions options;
        // Messages meant for the user land in told, which a refused pass fills and a successful
        // one leaves empty.
        options.report = [this](const std::u16string &m) { told.push_back(m); };
        auto request = CreateFormatRequestDocument(object, options);
        EXPECT_TRUE(request->Scan());
        return request;
    }
    // The library program's answer for `n` citations: "[1]", "[2]", ... and their entries.
    static WT::TCounted<WT::IFormatResult> Answer(size_t n) {
        // The three lists run in parallel, one element per citation. Answer(2) holds "[1]" and
        // "[2]" for the text, and "Entry 1." and "Entry 2." for the reference list, each entry
        // ending its own paragraph.
        WT::FormatResult r;
        for (size_t i = 0; i < n; ++i) {
            const std::string k = std::to_string(i + 1);
            r.Citations.push_back(CStyledString(u"[" + std::u16string(k.begin(), k.end()) + u"]"));
            r.ReferenceData.push_back(u"<MDL/>");
            WT::RefListItem item;
            item.Text = CStyledString(u"Entry " + std::u16string(k.begin(), k.end()) + u".\r");
            r.References.push_back(item);
        }
        return WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(r));
    }
    void Complete(CFormatRequestDocument &request, size_t n) {
        auto sink = WT::TCounted<WT::IFormatSink>::Adopt(CreateFormatSink(&request));
        sink->OnComplete(Answer(n).Get());
    }
    std::u16string Text() { return doc->Content()->Text(); }

    std::shared_ptr<wordproc::Field> second;
    std::vector<std::u16string> told;
};

TEST_F(LateFormatResultTest, ALateResultIsWrittenIntoTheScannedDocument) {
    TwoCitations();
    auto request = Request();
    ASSERT_EQ(request->Entries().size(), 2u);
    EXPECT_EQ(request->Entries()[1].Author, u"Baker");
    // The formatting mark is set by the scan and must be gone once the answer has been handled,
    // whether it was written or refused. If it stayed set, the document would look busy for good.
    EXPECT_TRUE((object->GetState().formatting != 0)) << "no second scan while the request is out";
    Complete(*request.Get(), 2);
    EXPECT_EQ(request->Summary().outcome, PassOutcome::kFormatted);
    EXPECT_NE(Text().find(u"[1]"), std::u16string::npos) << vlcom::Utf16ToUtf8(Text());
    EXPECT_NE(Text().find(u"[2]"), std::u16string::npos);
    EXPECT_NE(Text().find(u"Entry 2."), std::u16string::npos);
    EXPECT_FALSE((object->GetState().formatting != 0));
    EXPECT_TRUE(told.empty());
}

TEST_F(LateFormatResultTest, CitationsChangedMeanwhileAreNeverHalfWritten) {
    for (const char *what : {"a citation deleted", "a citation replaced by another"}) {
        TwoCitations();
        // The fixture lives through both rounds, so the first round's message would otherwise
        // count in the second.
        told.clear();
        auto request = Request();
        // Read before the field is deleted. The code starts one character after the field itself,
        // so at - 1 puts the replacement where the old field began. The document then holds two
        // citations again, as many as the answer has, and a comparison of counts alone would not
        // notice the change.
        const int at = second->Code()->Start();
        second->Delete();
        if (std::string(what) == "a citation replaced by another")
            Cite(at - 1, {Record(u"Crane", u"2003", u"3")});
        // Taken after the person's change and before the answer, so that an equal text afterwards
        // proves the refused pass wrote nothing, not even the first, unchanged citation.
        const std::u16string before = Text();
        Complete(*request.Get(), 2);
        EXPECT_EQ(request->Summary().outcome, PassOutcome::kRefused) << what;
        EXPECT_EQ(Text(), before) << what;
        ASSERT_EQ(told.size(), 1u) << what;
        if (std::string(what) == "a citation replaced by another")
            EXPECT_NE(told[0].find(u"changed while the library program formatted them"), std::u16string::npos)
                << vlcom::Utf16ToUtf8(told[0]);
        EXPECT_FALSE((object->GetState().formatting != 0)) << what;
    }
}

TEST_F(LateFormatResultTest, AClosedDocumentTakesNothing) {
    TwoCitations();
    auto request = Request();
    // The request outlives the document's closing. The outcome is kAborted, not kRefused, as there
    // is no longer a document whose citations could be compared.
    doc->Close();
    Complete(*request.Get(), 2); // nothing to write into, nothing to fail
    EXPECT_EQ(request->Summary().outcome, PassOutcome::kAborted);
}

} // namespace
} // namespace penroost
