// The word processor's own citations and master list exported into a library or converted
// into the add-in's citations; the instant-formatting dialog, the smart tag's format, the
// ribbon's style list and the exclude buttons of the context menus.
#include "DocumentCommandsFixture.h"
#include "VlCodePage.h"
#include "VlFiles.h"

#include <filesystem>

namespace penroost {
namespace {

using test::LibraryServer;
using test::Record;

// Plain concatenation with no escaping, so the arguments must already be valid XML text. The b:
// prefix is left undeclared here; the master list test declares it on the b:Sources root it wraps
// around these elements.
std::string Source(const std::string &tag, const std::string &last, const std::string &year,
                   const std::string &title) {
    return "<b:Source><b:Tag>" + tag + "</b:Tag><b:SourceType>Book</b:SourceType><b:Author><b:Author>"
           "<b:NameList><b:Person><b:Last>" + last + "</b:Last><b:First>Ann</b:First></b:Person></b:NameList>"
           "</b:Author></b:Author><b:Title>" + title + "</b:Title><b:Year>" + year + "</b:Year></b:Source>";
}

class WordCitationCommandsTest : public test::DocumentCommandsTest {
protected:
    // The variable is set after the base set-up and before any command runs, and it names a folder
    // inside this test's own temporary directory. The scripted dialog answers with target 2 and
    // this path, which the first test finds again in exportTarget and exportPath.
    void SetUp() override {
        test::DocumentCommandsTest::SetUp();
        dataEnv = std::make_unique<vltest::ScopedEnv>("VELLICOR_DATA_DIR", (data.path() + "/Vellicor").c_str());
        exporter = test::UseExportDialog(2, u"/home/u/Sources.vld");
    }
    // The override ends before the base fixture is taken down, the reverse of SetUp.
    void TearDown() override {
        dataEnv.reset();
        test::DocumentCommandsTest::TearDown();
    }
    // "See  and ." with the word processor's citation fields of the codes, the first at 4.
    void OpenWithWordCitations(const std::vector<std::u16string> &codes) {
        Open(u"See  and .\r");
        doc->AddSource(u"Smi99", Source("Smi99", "Smith", "1999", "Tides"));
        doc->AddSource(u"Jon03", Source("Jon03", "Jones", "2003", "Marshes"));
        int at = 4;
        // In "See  and ." position 4 lies between the two spaces, so the first field goes there.
        // The place for the next is searched anew each time because the inserted field has shifted
        // the text: " and" is four characters, so 5 past its start is just before the full stop.
        for (const std::u16string &code : codes) {
            auto field = doc->GetFields()->Add(*doc->GetRange(at, at), wordproc::wdFieldCitation);
            field->Code()->SetText(code);
            field->Result()->SetText(u"(cited)");
            at = Find(u" and") + 5;
        }
        // The document object is made again once the sources and fields are in place, so nothing
        // it read from the bare text can linger.
        object = std::make_shared<WTDocumentImp>(app, doc);
        Caret(0);
    }
    // Creates the folder but not the file. A test that never writes to this path therefore runs
    // without a master list.
    std::string MasterListPath() {
        std::filesystem::create_directories(data.path() + "/Quiverly");
        return data.path() + "/Quiverly/Sources.xml";
    }

    // Declared ahead of dataEnv, so the directory outlives the variable that points into it.
    vltest::TempDir data;
    std::unique_ptr<vltest::ScopedEnv> dataEnv;
    std::shared_ptr<test::ScriptedExport> exporter;
};

TEST_F(WordCitationCommandsTest, ExportWordCitationsSendsTheCitedSourcesInDocumentOrder) {
    // The \\p switch carries the page and \\m adds a second source to the same field. Jon03 is
    // cited first although Smi99 was added to the document first, so the expected order Jones,
    // Smith can only come from the citations.
    OpenWithWordCitations({u" CITATION Jon03 \\p 7 \\m Smi99 \\l 1033 ", u" CITATION Nob00 \\l 1033 "});
    prompts->ExpectMessageBox("Export complete.", IDOK);
    Press(ExportWordCitationsCommand);
    // The dialog was opened once, in mode 2; the master list export below opens it in mode 3.
    EXPECT_EQ(exporter->modes, (std::vector<int>{2}));
    // The tag that names no source of the document brings nothing to export.
    ASSERT_EQ(LibraryServer::exported.size(), 2u);
    EXPECT_EQ(LibraryServer::exported[0].Author, u"Jones");
    EXPECT_EQ(LibraryServer::exported[0].Pages, u"7");
    EXPECT_EQ(LibraryServer::exported[1].Author, u"Smith");
    EXPECT_NE(LibraryServer::exported[1].MDL.find(u"Tides"), std::u16string::npos);
    EXPECT_EQ(LibraryServer::exportTarget, 2);
    EXPECT_EQ(LibraryServer::exportPath, u"/home/u/Sources.vld");
    // Each pause during the command must be matched by a resume, or the document would be left
    // paused.
    EXPECT_EQ(resumes, pauses);
}

TEST_F(WordCitationCommandsTest, ExportsWithoutRecordsOrWindowSaySoAndSendNothing) {
    // No document window: 22033 although the master list needs none.
    prompts->ExpectMessageBox("a document window is not active", IDOK);
    Press(ExportWordMasterListCommand);
    prompts->ExpectMessageBox("a document window is not active", IDOK);
    Press(ExportWordCitationsCommand);

    // With a document open, each command gets as far as looking for records and reports its own
    // message. The master list is absent here because this test never writes one.
    Open(u"Plain text only.\r");
    prompts->ExpectMessageBox("This document does not contain any Word 2007 citations.", IDOK);
    Press(ExportWordCitationsCommand);
    prompts->ExpectMessageBox("The Word 2007 master list does not contain any citations.", IDOK);
    Press(ExportWordMasterListCommand);
    // With nothing to export the dialog is not even opened, so the check is on the modes as well
    // as on the records.
    EXPECT_TRUE(exporter->modes.empty());
    EXPECT_TRUE(LibraryServer::exported.empty());
}

TEST_F(WordCitationCommandsTest, ExportWordMasterListSendsEverySourceOfTheList) {
    ASSERT_TRUE(vl::os::WriteFileAtomic(
        MasterListPath(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><b:Sources SelectedStyle=\"\" "
        "xmlns:b=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\" "
        "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\">" +
            Source("Smi99", "Smith", "1999", "Tides") + Source("Jon03", "Jones", "2003", "Marshes") + "</b:Sources>"));
    // The document holds no citations, so the two records below can only come from the list.
    Open(u"Any document.\r");
    prompts->ExpectMessageBox("Export complete.", IDOK);
    Press(ExportWordMasterListCommand);
    EXPECT_EQ(exporter->modes, (std::vector<int>{3}));
    ASSERT_EQ(LibraryServer::exported.size(), 2u);
    for (const WT::Citation &c : LibraryServer::exported) {
        // Records from the list arrive with Author empty and their data in MDL alone, unlike those
        // exported from citations, where Author is filled too.
        EXPECT_TRUE(c.Author.empty());
        EXPECT_NE(c.MDL.find(u"<title>"), std::u16string::npos) << vl::os::WideToUtf8(c.MDL);
    }

    // A damaged list gives no records and the list's message; the file is left as it was.
    ASSERT_TRUE(vl::os::WriteFileAtomic(MasterListPath(), "<b:Sources><b:Source><b:Tag>"));
    // The records of the first export are dropped, so that the empty check below speaks of the
    // second press alone.
    LibraryServer::exported.clear();
    prompts->ExpectMessageBox("The Word 2007 master list does not contain any citations.", IDOK);
    Press(ExportWordMasterListCommand);
    EXPECT_TRUE(LibraryServer::exported.empty());
}

TEST_F(WordCitationCommandsTest, ConvertTurnsWordCitationsIntoOwnFieldsWithoutAsking) {
    OpenWithWordCitations({u" CITATION Smi99 \\l 1033 "});
    int asked = 0;
    // The prompt would answer No and count itself. A count of zero together with a finished
    // conversion shows that this command goes ahead without consulting it.
    SetConvertPrompt([&](const std::u16string &) {
        ++asked;
        return int{kAnswerNo};
    });
    Press(ConvertWordCitationsCommand);
    // The prompt holds a reference to the local counter, so it is taken out before the test
    // returns.
    SetConvertPrompt({});
    EXPECT_EQ(asked, 0);
    // 2 is what the state holds after a conversion that went through; the closed-library test
    // below expects 1.
    EXPECT_EQ(object->GetState().convertAnswer, 2);
    EXPECT_EQ(object->GetFirstCitation(&WTDocumentImp::IsWord2007CitationField), nullptr);
    const auto groups = Groups(*object);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].size(), 1u);
    EXPECT_EQ(groups[0][0].Author, u"Smith");
    EXPECT_TRUE(object->HasInstantFormatVariable());
    EXPECT_EQ(LibraryServer::requests, 1);
}

TEST_F(WordCitationCommandsTest, ConvertWithTheLibraryClosedRaisesItAndConvertsNothing) {
    OpenWithWordCitations({u" CITATION Smi99 \\l 1033 "});
    // The library is closed only after the document is ready. The command must then raise it once
    // and leave the word processor's field where it was.
    LibraryServer::libraryOpen = false;
    Press(ConvertWordCitationsCommand);
    EXPECT_EQ(LibraryServer::raised, 1);
    EXPECT_EQ(object->GetState().convertAnswer, 1);
    EXPECT_NE(object->GetFirstCitation(&WTDocumentImp::IsWord2007CitationField), nullptr);
}

// Stands in for the dialog: the script may edit the switches and returns true for OK or false for
// Cancel. `run` must be set before use, since calling an empty std::function throws.
struct ScriptedInstant : IInstantFormattingDialog {
    std::function<bool(WT::InstantFormatSpec &)> run;
    int shown = 0;
    bool Run(WT::InstantFormatSpec &spec) override {
        ++shown;
        return run(spec);
    }
};

class FormatCommandsTest : public test::DocumentCommandsTest {
protected:
    // Each call installs a new dialog, so `shown` starts again from zero. The other dialogs of the
    // set are left at their defaults.
    void UseInstantDialog(std::function<bool(WT::InstantFormatSpec &)> run) {
        instant = std::make_shared<ScriptedInstant>();
        instant->run = std::move(run);
        CommandDialogs dialogs;
        dialogs.instantFormatting = instant;
        SetCommandDialogs(dialogs);
    }
    std::shared_ptr<ScriptedInstant> instant;
};

TEST_F(FormatCommandsTest, InstantFormattingDialogStoresItsSwitchesOnlyOnOk) {
    Open(u"Text.\r");
    // Suspended beforehand so that both outcomes show: Cancel must leave the suspension standing
    // and OK must lift it.
    object->GetState().SuspendInstantFormatting();
    WT::InstantFormatSpec seen;
    UseInstantDialog([&](WT::InstantFormatSpec &spec) {
        seen = spec;
        // The switches are changed and the dialog then cancelled, so an edit that leaked through
        // would show up as a stored variable.
        spec = {1, 1, 0};
        return false;
    });
    Press(InstantFormattingDlgCommand);
    EXPECT_EQ(instant->shown, 1);
    EXPECT_FALSE(object->HasInstantFormatVariable());
    EXPECT_TRUE(object->GetState().IsInstantFormattingSuspended());

    UseInstantDialog([&](WT::InstantFormatSpec &spec) {
        spec = {1, 0, 1};
        return true;
    });
    Press(InstantFormattingDlgCommand);
    EXPECT_TRUE(object->HasInstantFormatVariable());
    EXPECT_EQ(object->GetInstantFormatSpec(), (WT::InstantFormatSpec{1, 0, 1}));
    EXPECT_FALSE(object->GetState().IsInstantFormattingSuspended());
    // A fresh object reads what the document keeps.
    EXPECT_EQ(WTDocumentImp(app, doc).GetInstantFormatSpec(), (WT::InstantFormatSpec{1, 0, 1}));
    EXPECT_EQ(resumes, pauses);
}

TEST_F(FormatCommandsTest, IgnoredTemporaryCitationsAreOfferedAgain) {
    struct Case {
        const char *name;
        CommandAction command;
    };
    const Case cases[] = {
        {"format", FormatBibliographyCommand},
        {"instant formatting", InstantFormattingDlgCommand},
    };
    for (const Case &c : cases) {
        // Each case gets its own document, with the citation on the skipped list and skipAll set,
        // so neither command can profit from what the other cleared.
        Open(u"Tides {Ames, 2001} shape coasts.\r");
        object->GetState().AddSkippedCitation(u"Ames, 2001");
        object->GetState().skipAll = 1;
        UseInstantDialog([](WT::InstantFormatSpec &) { return true; });
        Press(c.command);
        EXPECT_TRUE(object->GetState().GetSkippedCitations().empty()) << c.name;
        EXPECT_EQ(object->GetState().skipAll, 0) << c.name;
    }
    // The format pass then resolves it.
    EXPECT_EQ(Groups(*object).size(), 0u);
    // The open document is that of the last case, where the dialog emptied the skipped list
    // without making a citation. Formatting now turns the braced text into one group.
    Press(FormatBibliographyCommand);
    EXPECT_EQ(Groups(*object).size(), 1u);
}

TEST_F(FormatCommandsTest, InstantFormattingDialogNeedsADocumentAndAnOpenLibrary) {
    UseInstantDialog([](WT::InstantFormatSpec &) { return true; });
    prompts->ExpectMessageBox("a document window is not active", IDOK);
    Press(InstantFormattingDlgCommand);
    // With a document but no library the command stops at the second condition: the library is
    // raised once and the dialog still not shown.
    Open(u"Text.\r");
    LibraryServer::libraryOpen = false;
    Press(InstantFormattingDlgCommand);
    EXPECT_EQ(instant->shown, 0);
    EXPECT_EQ(LibraryServer::raised, 1);
}

TEST_F(FormatCommandsTest, SmartTagFormatFormatsOnlyWhenTheScanChangedSomething) {
    Open(u"No citations here.\r");
    Press(SmartTagFormatCommand);
    EXPECT_EQ(LibraryServer::requests, 0);
    EXPECT_FALSE(object->HasInstantFormatVariable());

    Open(u"Tides {Ames, 2001} shape coasts.\r");
    // The insertion point goes inside the braces, on the temporary citation the smart tag stands
    // for.
    Caret(Find(u"Ames"));
    Press(SmartTagFormatCommand);
    EXPECT_EQ(LibraryServer::requests, 1);
    const auto groups = Groups(*object);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0][0].Author, u"Ames");
    EXPECT_NE(doc->Content()->Text().find(u"[1]"), std::u16string::npos);
    EXPECT_TRUE(object->HasInstantFormatVariable());
}

TEST_F(FormatCommandsTest, StyleFromTheRibbonKeepsTheLayoutOfTheOtherProducts) {
    // The sibling product is made the active one before the document is opened, so the layout
    // below is stored under that setting.
    SetActiveApplication(kSiblingDesktop);
    Open(u"Tides {Ames, 2001} shape coasts.\r");
    WT::LayoutSpec layout = object->GetLayoutSpec();
    layout.Style = u"Old Style";
    layout.FontName = u"DejaVu Serif";
    layout.FontSize = 14;
    object->SetLayoutSpec(layout);
    SetCurrentServerFactory(&test::NewLibraryServer);
    // The command takes the style's name, so it is wrapped in a lambda and dispatched directly.
    DispatchCommand(&test::NewLibraryServer, [] { FormatWithStyleCommand(u"Numbered"); });
    // Read through a fresh object, so the checks see what the document keeps. Only Style may
    // differ from the layout stored above; the font and its size must survive.
    const WT::LayoutSpec after = WTDocumentImp(app, doc).GetLayoutSpec();
    EXPECT_EQ(after.Style, u"Numbered");
    EXPECT_EQ(after.FontName, u"DejaVu Serif");
    EXPECT_EQ(after.FontSize, 14);
    EXPECT_EQ(LibraryServer::requests, 1);
    EXPECT_EQ(LibraryServer::figureStyles, (std::vector<std::u16string>{u"Numbered"}));
}

TEST_F(FormatCommandsTest, CurrentStyleIsTheDocumentsOnceItWasFormatted) {
    Open(u"Text.\r");
    // A style stored in the layout does not count by itself: the name is taken from the document
    // only once the instant-format variable exists.
    WT::LayoutSpec layout = object->GetLayoutSpec();
    layout.Style = u"Numbered";
    object->SetLayoutSpec(layout);
    SetCurrentServerFactory(&test::NewLibraryServer);
    EXPECT_EQ(GetCurrentStyleName(), u""); // the library program's (the fake has none)
    object->EnsureInstantFormatVariable();
    EXPECT_EQ(GetCurrentStyleName(), u"Numbered");
}

class ExcludeButtonsTest : public test::DocumentCommandsTest {
protected:
    void SetUp() override {
        test::DocumentCommandsTest::SetUp();
        // The sink captures the fixture, which is why TearDown must replace it before the fixture
        // goes away.
        SetExcludeButtonsSink([this](const std::string &bar, const ExcludeButtons &buttons) {
            bars.push_back(bar);
            last = buttons;
        });
    }
    void TearDown() override {
        SetExcludeButtonsSink({});
        test::DocumentCommandsTest::TearDown();
    }
    std::vector<std::string> bars;
    ExcludeButtons last;
};

TEST_F(ExcludeButtonsTest, ButtonsFollowTheCitationAtTheInsertionPoint) {
    UpdateCitationsCommand(); // no document: nothing
    EXPECT_TRUE(bars.empty());

    Open(u"One  two  three.\r");
    WT::Citation excluded = Record(u"Ames", u"2001", u"1");
    excluded.ExcludeAuth = 1;
    const auto single = Cite(4, {excluded});
    // The position is searched after the first citation went in, because that insertion moved the
    // text behind it.
    const auto pair = Cite(Find(u" three"), {Record(u"Baker", u"1999", u"2"), Record(u"Cole", u"2004", u"3")});
    struct Case {
        int caret;
        ExcludeButtons expected;
    };
    // The single citation has only ExcludeAuth set, so both buttons are enabled and the first
    // shows -1 (pressed), the second 0. Two characters past a field's start lies inside the field.
    const Case cases[] = {
        {GetWholeFieldRange(*single)->Start() + 2, {{true, -1}, {true, 0}}},
        {GetWholeFieldRange(*pair)->Start() + 2, {}}, // a group of two: both off
        {0, {}},                                      // outside every citation
    };
    for (const Case &c : cases) {
        bars.clear();
        // Preset to a state that no case expects, so a case in which the sink is not called cannot
        // pass on old values.
        last = {{true, 1}, {true, 1}};
        Caret(c.caret);
        UpdateCitationsCommand();
        // One update reports to three bars in this order; `last` keeps what the final one
        // received.
        EXPECT_EQ(bars, (std::vector<std::string>{"Fields", "EndNotes", "Footnotes"})) << c.caret;
        EXPECT_EQ(last, c.expected) << c.caret;
    }
}

} // namespace
} // namespace penroost
