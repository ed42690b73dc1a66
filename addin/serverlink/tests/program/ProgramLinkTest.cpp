/*
 * Drives CVLServer directly against the headless program: searching, resolving typed text,
 * formatting, a program that dies mid-request and a peer that is refused. The search and resolve
 * tests first fill a library, since there is nothing to find without it, while the formatting
 * tests send citations that carry their own records. Formatting results arrive later as sink
 * events, so those tests pump with ComRunUntil before they check anything.
 */
#include "ProgramLinkFixture.h"
#include "VLSinkDispatch.h"

#include <gtest/gtest.h>

using namespace vlcom;

namespace penroost {
namespace {

using test::NewCounted;

class VLProgramTest : public test::ProgramLinkTest {};

TEST_F(VLProgramTest, ASearchAsksTheDocumentAndAnswersItsRows) {
    Kestrelwood::CBaseObject<CVLServer> server;
    FillLibrary(server);
    // Read after the import, which needs the document's records too, so that the comparison below
    // counts only the questions the search asks.
    const int askedBefore = document->asked;
    VL::IRecordSet *set = nullptr;
    ASSERT_TRUE(server.SearchLibrary(u"smith", &set, document));
    auto records = WT::TCounted<VL::IRecordSet>::Adopt(set);
    EXPECT_GT(document->asked, askedBefore); // the program called the document sink back
    ASSERT_EQ(records->GetCount(), 2);
    std::vector<VL::RecordSetRow> rows;
    // Both bounds are inclusive: 0 to 1 gives two rows.
    records->GetRange(0, 1, rows);
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> years{rows[0].Year, rows[1].Year};
    // Sorted first, so the check does not depend on the order in which the program returns its
    // rows.
    std::sort(years.begin(), years.end());
    EXPECT_EQ(years, (std::vector<std::string>{"1999", "2003"}));
    EXPECT_EQ(rows[0].Author.rfind("Smith", 0), 0u);
    const VL::Citation c = records->GetCitation(rows[0].ID);
    EXPECT_EQ(c.Author.rfind("Smith", 0), 0u);
    std::vector<std::u16string> libraries;
    server.GetLibList(libraries);
    ASSERT_EQ(libraries.size(), 1u);
    EXPECT_NE(libraries[0].find(u"Link.vld"), std::u16string::npos);
}

TEST_F(VLProgramTest, ATypedCitationResolvesToItsRecord) {
    Kestrelwood::CBaseObject<CVLServer> server;
    FillLibrary(server);
    VL::Citation citation;
    ASSERT_TRUE(server.ResolveUnformatted(u"Jones, 2001", citation, document, 0)) << program.Log();
    EXPECT_EQ(citation.Year, "2001");
    EXPECT_EQ(citation.Author.rfind("Jones", 0), 0u);
    VL::Citation none;
    EXPECT_FALSE(server.ResolveUnformatted(u"Nobody, 1850", none, document, 0));
}

TEST_F(VLProgramTest, AFormattingRequestHearsProgressThenItsResult) {
    Kestrelwood::CBaseObject<CVLServer> server;
    auto *sink = NewCounted<test::RecordingFormatSink>();
    VL::FormatSpec spec;
    spec.DocID = 7;
    spec.Style =
        std::filesystem::path(VELLICOR_EXE).parent_path().string() + "/Styles/Numbered Citation Order.os";
    // The cast assigns only the VL::Citation part; the fields FormattedCitation adds keep their
    // defaults.
    for (int i = 0; i < 3; ++i) {
        VL::FormattedCitation f;
        static_cast<VL::Citation &>(f) = document->citations[static_cast<size_t>(i)];
        spec.Citations.push_back(f);
    }
    server.FormatBibliography(spec, sink);
    // Progress events begin with "update", so the wait ends at the first event of another kind, a
    // result or an abort alike; the checks below tell which it was.
    ASSERT_TRUE(ComRunUntil(
        [&] { return !sink->events.empty() && sink->events.back().rfind("update", 0) != 0; }, 60000))
        << program.Log();
    ASSERT_GE(sink->events.size(), 2u);
    EXPECT_EQ(sink->events.front().rfind("update ", 0), 0u);
    EXPECT_EQ(sink->events.back(), "complete 3");
    EXPECT_TRUE(errors.empty());
    sink->Release();
}

TEST_F(VLProgramTest, AProgramKilledMidRequestEndsItAsAnAbort) {
    SetLinkTimeouts({50, 60000});
    Kestrelwood::CBaseObject<CVLServer> server;
    auto *sink = NewCounted<test::RecordingFormatSink>();
    VL::FormatSpec spec;
    spec.Style =
        std::filesystem::path(VELLICOR_EXE).parent_path().string() + "/Styles/Numbered Citation Order.os";
    // A request this long leaves time to kill the program between its first progress event and its
    // result.
    for (int i = 0; i < 3000; ++i) {
        VL::FormattedCitation f;
        static_cast<VL::Citation &>(f) =
            test::EmbeddedCitation(i + 1, "Writer" + std::to_string(i), "1990", "Study " + std::to_string(i));
        spec.Citations.push_back(f);
    }
    server.FormatBibliography(spec, sink);
    ASSERT_TRUE(ComRunUntil([&] { return !sink->events.empty(); }, 60000)) << program.Log();
    // If the request has already ended, the kill would prove nothing, so the test is skipped
    // rather than failed.
    if (sink->events.back().rfind("update", 0) != 0)
        GTEST_SKIP() << "the request ended before the program could be stopped";
    program.Kill();
    ASSERT_TRUE(ComRunUntil([&] { return sink->events.back() == "abort"; }, 10000));
    EXPECT_EQ(sink->GetRefCount(), 1); // the link let go of it
    sink->Release();
}

} // namespace
} // namespace penroost

namespace penroost {
namespace {

// The add-in answers call-backs only from peers of its own user: here it accepts only another
// user id, so the program's questions about the document are refused and nothing is read.
TEST_F(VLProgramTest, CallBacksFromAnotherUserAreRefused) {
    // The link is started again on the same bus with another allowed user. The cast comes before
    // the addition, so even the largest user id cannot wrap round to a real one.
    ComUninitialize();
    InitOptions options;
    options.busAddress = busAddress;
    options.allowedUid = static_cast<int64_t>(getuid()) + 1;
    ASSERT_EQ(ComInitialize(options), S_OK);
    Kestrelwood::CBaseObject<CVLServer> server;
    // The import needs the document's records: the refused question leaves nothing to store.
    bool imported = true;
    // A refusal may come back as false or as a CComError; both count as not imported.
    try {
        imported = server.ImportMDL(1, vlcom::Utf8ToUtf16(library), document);
    } catch (const CComError &) {
        imported = false;
    }
    EXPECT_FALSE(imported);
    VL::IRecordSet *set = nullptr;
    // Either outcome of the search is accepted; what matters is that the document was never asked.
    try {
        if (server.SearchLibrary(u"smith", &set, document))
            set->Release();
    } catch (const CComError &) {
    }
    EXPECT_EQ(document->asked, 0);
}

} // namespace
} // namespace penroost
