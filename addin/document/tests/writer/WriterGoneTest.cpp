// The formatting pass over a document open in a live Writer (headless, a profile of the test's
// own) whose office is killed in the middle of the pass, while the library program formats:
// the pass ends with the model's error that Writer has closed, and the process holding the
// Writer host lives on and lets go of it quietly.
#include "AddinPrefs.h"
#include "AddinTestEnv.h"
#include "CitationFieldCodes.h"
#include "DocumentObject.h"
#include "FakeServer.h"
#include "FormatPass.h"
#include "HeadlessWriter.h"
#include "WordModel.h"
#include "WriterHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace penroost {
namespace {

// Resolves every temporary citation, and kills the office when it is asked to format.
class KillingServer : public test::FakeServerBase {
public:
    bool ResolveUnformatted(const std::u16string &text, WT::Citation &c, WT::IMDLSink *, int) override {
        c.Author = text;
        c.Year = u"1999";
        c.RecNum = u"1" + std::u16string(1, static_cast<char16_t>(u'0' + ++resolved % 10));
        return true;
    }
    void FormatBibliography(WT::FormatSpec &spec) override {
        ++requests;
        office->Kill();
        WT::FormatResult r;
        for (const WT::FormattedCitation &c : spec.Citations) {
            r.Citations.push_back(CStyledString(u"(" + c.Author + u")"));
            r.ReferenceData.push_back(u"<MDL>" + c.RecNum + u"</MDL>");
            WT::RefListItem item;
            item.Text = CStyledString(c.Author + u".\r");
            r.References.push_back(item);
        }
        auto result = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(r));
        spec.Sink->OnComplete(result.Get());
    }
    vltest::HeadlessWriter *office = nullptr;
    int resolved = 0, requests = 0;

protected:
    ~KillingServer() = default;
};

class WriterGoneTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        SetActiveApplication(kThisProduct);
        ResetFieldKeywords();
    }
};

TEST_F(WriterGoneTest, TheOfficeKilledInTheMiddleOfAFormatPassIsAnErrorNotACrash) {
    if (!vltest::HeadlessWriter::Installed())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";
    const std::string input = dir / "Coastal.docx";
    std::filesystem::copy_file(std::string(ADDIN_RUN_FIXTURES) + "/TempCitations.docx", input);
    vltest::HeadlessWriter office;
    ASSERT_TRUE(office.StartPrepared(dir / "profile")) << "Writer did not listen";
    std::shared_ptr<wordproc::Application> writer = vltest::HeadlessWriter::ConnectWithin(
        [&] { return wordproc::ConnectWriterApplication("127.0.0.1", office.Port(), true); });
    ASSERT_TRUE(writer) << "Writer did not answer";
    auto doc = writer->GetDocuments()->Open(input);
    auto object = std::make_shared<WTDocumentImp>(writer, doc);
    auto binding = BindFormatPassDocument(object);

    auto *server = Kestrelwood::NewCounted<KillingServer>();
    server->office = &office;
    FormatPassOptions options;
    std::vector<std::u16string> told;
    options.report = [&](const std::u16string &m) { told.push_back(m); };
    std::string error;
    try {
        RunFormattingPass(*binding, *server, nullptr, options);
        ADD_FAILURE() << "the pass ended without an error";
    } catch (const wordproc::WordError &e) {
        EXPECT_EQ(e.Code(), wordproc::kErrDeleted);
        error = e.what();
    }
    // The temporary citations became fields before the request; the office died during it.
    EXPECT_GT(server->resolved, 0);
    EXPECT_EQ(server->requests, 1);
    EXPECT_NE(error.find("Writer has closed; the document was not changed"), std::string::npos) << error;
    EXPECT_FALSE(writer->IsObjectValid(*doc));
    // The file on disk is as it was.
    std::error_code ec;
    EXPECT_EQ(std::filesystem::file_size(input, ec),
              std::filesystem::file_size(std::string(ADDIN_RUN_FIXTURES) + "/TempCitations.docx"));
    server->Release();
    binding.reset();
    object.reset();
    EXPECT_NO_THROW(doc->Close());
    doc.reset();
    writer.reset();
}

} // namespace
} // namespace penroost
