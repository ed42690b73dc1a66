// Temporary citations in a table cell, a footnote, the header and the footer, formatted on the
// file backend and in a live Writer (headless, a profile of the test's own): both find them in
// the same order and show the same citations, and format -> unformat -> format gives the first
// formatted document again, character for character, on each backend (and, saved by the
// file backend, byte for byte).
#include "AddinPrefs.h"
#include "AddinTestEnv.h"
#include "CitationFieldCodes.h"
#include "DocumentObject.h"
#include "DocxPackage.h"
#include "FakeServer.h"
#include "FieldObjects.h"
#include "FormatPass.h"
#include "HeadlessWriter.h"
#include "StoriesDocx.h"
#include "TempCitationParser.h"
#include "WordModel.h"
#include "WriterHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

namespace penroost {
namespace {

using namespace wordproc;

// Resolves "Author, Year ..." to a record numbered by its author; formats each group as
// "(Author Year; ...)" and lists one reference a citation.
class FormattingServer : public test::FakeServerBase {
public:
    bool ResolveUnformatted(const std::u16string &text, WT::Citation &c, WT::IMDLSink *, int) override {
        const size_t comma = text.find(u',');
        if (comma == std::u16string::npos)
            return false;
        c.Author = text.substr(0, comma);
        while (!c.Author.empty() && c.Author.front() == u' ')
            c.Author.erase(0, 1);
        std::u16string year;
        for (size_t i = comma + 1; i < text.size() && year.size() < 4; ++i)
            if (text[i] >= u'0' && text[i] <= u'9')
                year.push_back(text[i]);
            else if (!year.empty())
                break;
        c.Year = year;
        auto [it, fresh] = numbers.try_emplace(c.Author, static_cast<int>(numbers.size()) + 1);
        c.RecNum = std::u16string(1, static_cast<char16_t>(u'0' + it->second));
        return true;
    }
    void FormatBibliography(WT::FormatSpec &spec) override {
        std::vector<std::u16string> asked;
        WT::FormatResult r;
        for (size_t i = 0; i < spec.Citations.size(); ++i) {
            const WT::FormattedCitation &c = spec.Citations[i];
            asked.push_back(c.Author);
            std::u16string group;
            if (!c.Contiguous)
                for (size_t k = i; k < spec.Citations.size() && (k == i || spec.Citations[k].Contiguous); ++k)
                    group +=
                        (k == i ? u"(" : u"; ") + spec.Citations[k].Author + u" " + spec.Citations[k].Year;
            r.Citations.push_back(CStyledString(group.empty() ? group : group + u")"));
            r.ReferenceData.push_back(u"<MDL>" + c.RecNum + u"</MDL>");
            WT::RefListItem item;
            item.Text = CStyledString(c.Author + u". " + c.Year + u".\r");
            r.References.push_back(item);
        }
        requests.push_back(asked);
        auto result = WT::TCounted<WT::IFormatResult>::Adopt(WT::NewFormatResult(r));
        spec.Sink->OnComplete(result.Get());
    }
    std::map<std::u16string, int> numbers;
    std::vector<std::vector<std::u16string>> requests; // the authors of each request, in its order

protected:
    ~FormattingServer() = default;
};

std::string Utf8(const std::u16string &w) {
    std::string out;
    for (char16_t c : w) {
        if (c < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
            out += hex;
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\u" + std::to_string(static_cast<unsigned>(c));
        }
    }
    return out;
}

// Every story the document object walks: its type and its whole text, field codes included.
std::string Stories(WTDocumentImp &doc) {
    std::string out;
    for (auto s = doc.GetFirstStory(); s; s = doc.GetNextStory(*s))
        out += "story " + std::to_string(s->StoryType()) + ": " + Utf8(s->Text()) + "\n";
    return out;
}

// The shown text of every citation field, and the story it stands in, in walk order.
std::vector<std::string> Shown(WTDocumentImp &doc) {
    std::vector<std::string> out;
    for (auto c = doc.GetFirstCitation(&WTDocumentImp::IsCitationField); c; c = c->Next())
        out.push_back(std::to_string(c->GetField()->Result()->StoryType()) + " " +
                      Utf8(c->GetField()->Result()->Text()));
    return out;
}

// What Unformat Citation(s) does over a whole document: each citation field becomes its
// temporary text, the bibliography goes with the empty paragraphs it leaves.
void UnformatAll(WTDocumentImp &doc) {
    auto c = doc.GetFirstCitation(&WTDocumentImp::IsCitationField);
    while (c) {
        auto next = c->Next();
        std::vector<WT::Citation> records;
        c->GetCitations(records);
        const std::u16string text = FormatTempCitationGroup(records);
        c->Unformat(&text);
        c = next;
    }
    if (!doc.HasReferenceList())
        return;
    auto list = doc.GetReferenceList();
    auto where = list->GetField()->Result()->Duplicate();
    list->Delete();
    for (int i = 0; i < 2; ++i) {
        auto paragraph = where->ParagraphsItem(1);
        auto story = paragraph->Duplicate();
        story->WholeStory();
        if (paragraph->End() - paragraph->Start() != 1)
            break;
        if (paragraph->End() < story->End()) {
            paragraph->Delete();
            continue;
        }
        if (paragraph->Start() <= story->Start())
            break;
        auto before = paragraph->Duplicate();
        before->SetRange(paragraph->Start() - 1, paragraph->Start());
        if (before->Text() != u"\r")
            break;
        before->Delete();
    }
}

struct Case {
    const char *name;
    test::StoriesDocx docx;
    std::vector<std::u16string> asked; // the authors of the request, in its order
    std::vector<std::string> shown;    // each citation field's story type and text, in walk order
};

std::string TableOf(const std::string &cellText) {
    return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"4000\"/>"
           "<w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"4000\" "
           "w:type=\"dxa\"/></w:tcPr>" +
           test::Para(cellText) + "</w:tc><w:tc><w:tcPr><w:tcW w:w=\"4000\" w:type=\"dxa\"/></w:tcPr>" +
           test::Para("Second cell") + "</w:tc></w:tr></w:tbl>";
}

std::vector<Case> Cases() {
    const std::string opening = test::Para("The coast was mapped {Main, 2001}.");
    const std::string noted = "<w:p><w:r><w:t xml:space=\"preserve\">Birds follow</w:t></w:r><w:r><w:rPr>"
                              "<w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteReference w:id=\"1\"/>"
                              "</w:r><w:r><w:t>.</w:t></w:r></w:p>";
    const std::string note =
        "<w:footnote w:id=\"1\"><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
        "<w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> As noted {Note, 2003}.</w:t>"
        "</w:r></w:p></w:footnote>";
    const std::string header = test::Para("Running head {Head, 2004}");
    const std::string footer = test::Para("Page foot {Foot, 2005}");
    std::vector<Case> cases;
    cases.push_back({"table cell",
                     {opening + TableOf("The cell cites {Cell, 2002}") + test::Para("After."), "", "", ""},
                     {u"Main", u"Cell"},
                     {"1 (Main 2001)", "1 (Cell 2002)"}});
    cases.push_back({"footnote",
                     {opening + noted, note, "", ""},
                     {u"Main", u"Note"},
                     {"1 (Main 2001)", "2 (Note 2003)"}});
    // A header's and a footer's citations sort by their own positions in their stories, as
    // plain numbers: "Running head " puts one 13 characters in, "Page foot " 10, and both
    // come before the main text's at 21.
    cases.push_back(
        {"header", {opening, "", header, ""}, {u"Head", u"Main"}, {"1 (Main 2001)", "7 (Head 2004)"}});
    cases.push_back(
        {"footer", {opening, "", "", footer}, {u"Foot", u"Main"}, {"1 (Main 2001)", "9 (Foot 2005)"}});
    cases.push_back({"every story",
                     {opening + TableOf("The cell cites {Cell, 2002}") + noted, note, header, footer},
                     {u"Foot", u"Head", u"Main", u"Cell", u"Note"},
                     {"1 (Main 2001)", "1 (Cell 2002)", "2 (Note 2003)", "7 (Head 2004)", "9 (Foot 2005)"}});
    // "First page " puts the first page's header citation 11 characters into its story.
    cases.push_back({"first-page header",
                     {opening, "", header, "", test::Para("First page {First, 2007}")},
                     {u"First", u"Head", u"Main"},
                     {"1 (Main 2001)", "7 (Head 2004)", "10 (First 2007)"}});
    cases.push_back({"text box",
                     {opening +
                          "<w:p><w:r><w:t xml:space=\"preserve\">Boxed </w:t></w:r><w:r><w:pict><v:shape "
                          "style=\"width:200pt;height:40pt\"><v:textbox><w:txbxContent>" +
                          test::Para("Framed {Box, 2006}") +
                          "</w:txbxContent></v:textbox></v:shape></w:pict></w:r></w:p>",
                      "", "", ""},
                     {u"Box", u"Main"},
                     {"1 (Main 2001)", "5 (Box 2006)"}});
    return cases;
}

// One backend's results for a case.
struct Outcome {
    std::string formatted, again; // the stories after the first and after the second format
    std::vector<std::string> changedParts; // the parts that differ between the two saved
    std::vector<std::string> shown;
    std::vector<std::vector<std::u16string>> requests;
};

// The parts of two saved packages whose bytes differ, the document's properties (times of
// saving) left out.
std::vector<std::string> ChangedParts(const std::string &a, const std::string &b) {
    DocxPackage first, second;
    std::string error;
    EXPECT_TRUE(first.Read(a, error)) << error;
    EXPECT_TRUE(second.Read(b, error)) << error;
    std::vector<std::string> changed;
    for (const PackageEntry &e : second.Entries())
        if (!e.name.starts_with("docProps/") && first.Part(e.name) != second.Part(e.name))
            changed.push_back(e.name);
    for (const PackageEntry &e : first.Entries())
        if (!second.Has(e.name))
            changed.push_back(e.name);
    return changed;
}

class StoriesRoundTripTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        SetActiveApplication(kThisProduct);
        ResetFieldKeywords();
    }

    Outcome RoundTrip(const std::shared_ptr<Application> &app, const std::string &path, size_t temporaries) {
        Outcome out;
        auto *server = Kestrelwood::NewCounted<FormattingServer>();
        auto doc = app->GetDocuments()->Open(path);
        {
            auto object = std::make_shared<WTDocumentImp>(app, doc);
            auto binding = BindFormatPassDocument(object);
            FormatPassOptions options;
            options.report = [](const std::u16string &) {};
            FormatPassSummary first = RunFormattingPass(*binding, *server, nullptr, options);
            EXPECT_EQ(first.outcome, PassOutcome::kFormatted);
            EXPECT_EQ(first.converted, temporaries);
            EXPECT_EQ(first.unmatched, 0u);
            out.formatted = Stories(*object);
            out.shown = Shown(*object);
            doc->SaveAs(path + ".first.docx");
            UnformatAll(*object);
            const std::string unformatted = Stories(*object);
            EXPECT_EQ(unformatted.find("ADDIN"), std::string::npos) << unformatted;
            FormatPassSummary second = RunFormattingPass(*binding, *server, nullptr, options);
            EXPECT_EQ(second.converted, temporaries);
            out.again = Stories(*object);
        }
        out.requests = server->requests;
        doc->SaveAs(path + ".saved.docx");
        doc->Close();
        out.changedParts = ChangedParts(path + ".first.docx", path + ".saved.docx");
        server->Release();
        return out;
    }
};

TEST_F(StoriesRoundTripTest, CitationsOfEveryStoryFormatAlikeAndRoundTrip) {
    if (!vltest::HeadlessWriter::Installed())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";
    vltest::HeadlessWriter office;
    ASSERT_TRUE(office.StartPrepared(dir / "profile")) << "Writer did not listen";
    std::shared_ptr<Application> writer;
    for (int i = 0; i < 150 && !writer; ++i) { // the port opens a moment before the office answers
        try {
            writer = ConnectWriterApplication("127.0.0.1", office.Port(), true);
        } catch (const WordError &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    ASSERT_TRUE(writer) << "Writer did not answer";
    auto files = CreateFileApplication();

    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".docx");
        test::WriteStoriesDocx(path, c.docx);
        const Outcome file = RoundTrip(files, path, c.asked.size());
        const Outcome office = RoundTrip(writer, path, c.asked.size());
        for (const Outcome *o : {&file, &office}) {
            SCOPED_TRACE(o == &file ? "file backend" : "Writer");
            EXPECT_EQ(o->again, o->formatted);
            ASSERT_EQ(o->requests.size(), 2u);
            EXPECT_EQ(o->requests[0], c.asked);
            EXPECT_EQ(o->requests[1], c.asked);
            EXPECT_EQ(o->shown, c.shown) << o->formatted;
        }
        // The file backend saves the second formatting byte for byte as the first. (Writer
        // saves the same text, but runs written where unformatted text stood keep that
        // text's language and font as properties of their own.)
        EXPECT_EQ(file.changedParts, std::vector<std::string>{});
        // What Writer saved reads back with the same citations where they stood.
        auto saved =
            std::make_shared<WTDocumentImp>(files, files->GetDocuments()->Open(path + ".saved.docx"));
        EXPECT_EQ(Shown(*saved), c.shown);
        saved->PeekWordDocument().Close();
    }
}

} // namespace
} // namespace penroost
