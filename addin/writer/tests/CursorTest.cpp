// Where the person's cursor stands after the add-in's commands, on the `.docx` backend and in
// a live Writer (headless, with a private profile): right after the new citation, in its
// paragraph, so that what the person types next follows the citation. In Writer what is
// typed is put in at Writer's own view cursor, as a keystroke would.
#include "ComTypes.h"
#include "DocumentCommandsFixture.h"
#include "FormatBibliographyCommand.h"
#include "HeadlessWriter.h"
#include "WriterConnection.h"
#include "WriterHost.h"
#include "WriterTestNames.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

#include <thread>

namespace penroost {
namespace {

using test::LibraryServer;
using test::Record;

// Writer for the whole test program, and a connection of the test's own to type with.
class Office {
public:
    static Office &Get() {
        static Office office;
        return office;
    }
    const std::string &Why() const { return m_why; }
    std::shared_ptr<wordproc::Application> App() const { return m_app; }

    // Types at Writer's view cursor of its one open text document.
    void Type(const std::string &text) {
        Reference<css::text::XTextDocument> model;
        auto all = m_conn->Desktop()->getComponents()->createEnumeration();
        int documents = 0;
        while (all->hasMoreElements()) {
            Reference<css::text::XTextDocument> d(all->nextElement(), UNO_QUERY);
            if (d.is()) {
                model = d;
                ++documents;
            }
        }
        ASSERT_EQ(documents, 1) << "the test's document should be Writer's only one";
        Reference<css::text::XTextViewCursorSupplier> views(
            Reference<css::frame::XModel>(model, UNO_QUERY_THROW)->getCurrentController(), UNO_QUERY_THROW);
        Reference<css::text::XTextViewCursor> cursor = views->getViewCursor();
        cursor->getText()->insertString(Reference<css::text::XTextRange>(cursor, UNO_QUERY_THROW),
                                        rtl::OUString::createFromAscii(text.c_str()), false);
    }

    ~Office() {
        m_app.reset();
        m_conn.reset();
        m_office.Stop();
    }

private:
    Office() {
        if (!vltest::HeadlessWriter::Installed()) {
            m_why = "LibreOffice is not installed (scripts/deps installs it)";
            return;
        }
        if (!m_office.StartPrepared(vltest::MakeKeptTempDir("vl-cursor-profile"))) {
            m_why = "Writer did not listen";
            return;
        }
        m_app = vltest::HeadlessWriter::ConnectWithin(
            [&] {
                auto app = wordproc::ConnectWriterApplication("127.0.0.1", m_office.Port(), true);
                m_conn = std::make_unique<wordproc::writer::WriterConnection>("127.0.0.1", m_office.Port());
                return app;
            },
            &m_why);
    }
    vltest::HeadlessWriter m_office;
    std::string m_why;
    std::shared_ptr<wordproc::Application> m_app;
    std::unique_ptr<wordproc::writer::WriterConnection> m_conn;
};

enum class Backend { Docx, Writer };

class CursorTest : public test::DocumentCommandsTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Writer) {
            if (!Office::Get().App())
                GTEST_SKIP() << Office::Get().Why();
            app = Office::Get().App();
        }
        test::DocumentCommandsTest::SetUp();
        set = true;
    }
    void TearDown() override {
        // A test skipped before the fixture was set up has nothing of it to take down.
        if (!set)
            return;
        if (doc && GetParam() == Backend::Writer)
            doc->Close();
        object.reset();
        doc.reset();
        test::DocumentCommandsTest::TearDown();
    }

    bool set = false;

    // The document the file holds, opened on the test's backend.
    void Reopen(const std::string &path) {
        doc = app->GetDocuments()->Open(path);
        object = std::make_shared<WTDocumentImp>(app, doc);
    }

    // What the person types next, where the cursor stands.
    void Type(const std::string &text) {
        if (GetParam() == Backend::Writer) {
            Office::Get().Type(text);
            // The host hears of the person's edit a moment later, and reads the document again.
            const std::u16string typed(text.begin(), text.end());
            for (int i = 0;
                 i < 50 && app->ActiveDocument()->Content()->Text().find(typed) == std::u16string::npos; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return;
        }
        auto at = doc->Selection();
        at->SetText(std::u16string(text.begin(), text.end()));
    }

    // The main text from the end of the last citation field to the end of its paragraph.
    std::u16string AfterLastCitation() {
        std::shared_ptr<wordproc::Field> last;
        for (auto c = object->GetFirstCitation(&WTDocumentImp::IsCitationField); c; c = c->Next())
            last = c->GetField();
        if (!last)
            return u"(no citation)";
        const std::u16string text = doc->Content()->Text();
        const size_t end = GetWholeFieldRange(*last)->End();
        return text.substr(end, text.find(u'\r', end) - end);
    }

    int EndOf(const std::u16string &text) { return Find(text) + static_cast<int>(text.size()); }
};

// The citation's text and the bibliography come from the library program; what the person
// types afterwards follows the citation in its paragraph.
TEST_P(CursorTest, TypingAfterInsertCitationFollowsTheCitation) {
    struct Case {
        const char *name;
        const char16_t *text;
        const char16_t *caretAfter;
        std::function<void()> press;
    };
    auto marked = [this] {
        LibraryServer::selected = {Record(u"Marwick", u"2001", u"3")};
        Press([] { InsertCitationsCommand(true); });
    };
    auto found = [this] {
        auto search = std::make_shared<test::ScriptedSearch>();
        search->run = [](const std::u16string &, size_t, std::vector<WT::Citation> &chosen) {
            chosen = {Record(u"Marwick", u"2001", u"3")};
            return true;
        };
        CommandDialogs dialogs;
        dialogs.citationSearch = search;
        SetCommandDialogs(dialogs);
        Press(FindCitationsCommand);
    };
    const Case cases[] = {
        {"marked, at the end of the only paragraph", u"Reference libraries need care ", u"care ", marked},
        {"found, at the end of the only paragraph", u"Reference libraries need care ", u"care ", found},
        {"found, in the middle of a paragraph", u"Reference libraries need care and time.", u"care ", found},
        {"marked, at the end of the first of two", u"Libraries need care \rSearching is hard.", u"care ",
         marked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.text);
        Caret(EndOf(c.caretAfter));
        c.press();
        ASSERT_TRUE(object->HasReferenceList());
        Type("Again");
        EXPECT_EQ(vlcom::Utf16ToUtf8(AfterLastCitation()).substr(0, 5), "Again")
            << vlcom::Utf16ToUtf8(doc->Content()->Text());
        if (GetParam() == Backend::Writer)
            doc->Close();
    }
    doc.reset();
}

// A document formatted before, saved and opened again: the cursor at the end of its last
// paragraph before the bibliography, a new citation there.
TEST_P(CursorTest, TypingAfterACitationAtTheEndOfAReopenedDocument) {
    const std::string path = dir.path() + "/formatted.docx";
    {
        auto files = wordproc::CreateFileApplication();
        SetHostApplication(files);
        auto made = files->GetDocuments()->Add();
        made->Content()->InsertBefore(u"Tides shape the coast .\rSearching is hard ");
        object = std::make_shared<WTDocumentImp>(files, made);
        doc = made;
        object->InsertCitationField(*made->GetRange(22, 22), CStyledString(u"{cite}"),
                                    {Record(u"Ames", u"1999", u"1")});
        Press(FormatBibliographyCommand);
        ASSERT_TRUE(object->HasReferenceList());
        made->SaveAs(path);
        made->Close();
        SetHostApplication(app);
    }
    Reopen(path);
    Caret(EndOf(u"hard "));
    LibraryServer::selected = {Record(u"Marwick", u"2001", u"3")};
    Press([] { InsertCitationsCommand(true); });
    Type("Again");
    EXPECT_EQ(vlcom::Utf16ToUtf8(AfterLastCitation()).substr(0, 5), "Again")
        << vlcom::Utf16ToUtf8(doc->Content()->Text());
}

// Format Bibliography leaves the cursor where the person had it, also right after a citation
// whose text the pass rewrites.
TEST_P(CursorTest, TypingAfterFormatBibliographyStaysAtTheCaret) {
    Open(u"Tides shape the coast .");
    auto cite = Cite(22, {Record(u"Ames", u"1999", u"1")});
    Caret(GetWholeFieldRange(*cite)->End());
    Press(FormatBibliographyCommand);
    ASSERT_TRUE(object->HasReferenceList());
    Type("Again");
    EXPECT_EQ(vlcom::Utf16ToUtf8(AfterLastCitation()), "Again.")
        << vlcom::Utf16ToUtf8(doc->Content()->Text());
}

// The library program gives no answer: the new citation shows its unformatted text, and
// what is typed next follows it.
TEST_P(CursorTest, AnUnformattedCitationShowsItsText) {
    Open(u"Reference libraries need care ");
    Caret(EndOf(u"care "));
    LibraryServer::selected = {Record(u"Marwick", u"2001", u"3")};
    LibraryServer::abortRequests = true;
    prompts->ExpectMessageBox("", IDOK); // whatever the pass tells of the abort
    Press([] { InsertCitationsCommand(true); });
    auto citation = object->GetFirstCitation(&WTDocumentImp::IsCitationField);
    ASSERT_TRUE(citation);
    // The text names the reference's Ref ID, so that it finds the reference again.
    EXPECT_EQ(vlcom::Utf16ToUtf8(citation->GetField()->Result()->Text()), "{Marwick, 2001 3 /id}");
    Type("Again");
    EXPECT_EQ(vlcom::Utf16ToUtf8(AfterLastCitation()), "Again") << vlcom::Utf16ToUtf8(doc->Content()->Text());
}

INSTANTIATE_TEST_SUITE_P(Backends, CursorTest, ::testing::Values(Backend::Docx, Backend::Writer),
                         [](const auto &info) { return info.param == Backend::Docx ? "Docx" : "Writer"; });

} // namespace
} // namespace penroost
