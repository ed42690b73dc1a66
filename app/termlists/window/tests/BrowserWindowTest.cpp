// The term browser window over the window layer: tabs per term list, the list with its
// counts, the search box, tab memory, the synonym pane and the commands that change terms.
#include <fstream>
#include <sstream>

#include "BrowserTestEnv.h"
#include "CFieldDialogs.h"
#include "CSynonymView.h"
#include "ShellServices.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMSimpKey.h"
#include "database/testsupport/SynonymForms.h"
#include "termlists/tests/TermGroups.h"
#include "ui_dataobject.h"
#include "ui_input.h"
#include "ui_menu.h"
#include "ui_pointer.h"
#include "ui_print.h"
#include "ui_system.h"

namespace {

constexpr int kKeywords = TDBMDataBase::kKeyKeywords;
constexpr int kJournals = TDBMDataBase::kKeyPeriodicals;

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(BrowserTest, OneTabPerTermListAndEachTermWithItsReferenceCount) {
    OpenLibrary();
    OpenBrowser();
    const std::vector<int> kinds = frame->TabKinds();
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_TRUE(kinds[0] == TDBMDataBase::kKeyAllAuthors || kinds[0] == TDBMDataBase::kKeyPrimaryAuthors);
    EXPECT_EQ(kinds[1], kKeywords);
    EXPECT_EQ(kinds[2], kJournals);
    EXPECT_EQ(frame->Tabs().GetItemCount(), 3);
    ShowKind(kKeywords);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"cancer:2", "growth:1", "mice:2", "virus:1"}));
    EXPECT_NE(doc->GetTitle().find("Term Manager - "), std::string::npos);
    // The database box lists the one open database (the all-databases entry needs two).
    EXPECT_EQ(frame->DatabaseBox().GetCount(), 1);
}

// A long term list reads the terms it shows and counts their references only then: opening
// it costs a page, a row far down reads as it is reached, and finding a term goes through
// the index.
TEST_F(BrowserTest, ALongListReadsOnlyTheRowsItShows) {
    const uint16_t id = OpenDatabase("Long");
    constexpr int kTerms = 1200;
    for (int i = 0; i < kTerms; i += 2) {
        char a[16], b[16];
        std::snprintf(a, sizeof a, "kw%05d", i);
        std::snprintf(b, sizeof b, "kw%05d", i + 1);
        Add(id, RefBuilder().Id(std::to_string(i + 1)).Title("T").Keywords({a, b, "common"}));
    }
    OpenBrowser();
    ShowKind(kKeywords);
    CTermListCtrl &list = view->List();
    const int rows = view->GetRowCount();
    ASSERT_GT(rows, kTerms - 10);
    EXPECT_LT(list.TermsRead(), 200) << "opening reads what one screen shows";
    EXPECT_LT(list.TermsCounted(), 200);
    EXPECT_EQ(list.GetItemText(0, 0), "common");
    EXPECT_EQ(list.GetItemText(0, 1), std::to_string(kTerms / 2));
    const int far = view->FindRow("kw01100");
    ASSERT_GT(far, 1000);
    EXPECT_EQ(list.GetItemText(far, 0), "kw01100");
    EXPECT_EQ(list.GetItemText(far, 1), "1");
    frame->SearchBox().SetWindowText("kw01199");
    Wait(250);
    EXPECT_EQ(view->GetCurrentRow(), rows - 1);
    EXPECT_EQ(view->GetCurrentTermText(), "kw01199");
    EXPECT_LT(list.TermsRead(), 400) << "finding a term reads no rows on the way";
    // Highlighted terms stay highlighted when the list is read again.
    list.UserSelect(5);
    list.UserSelect(far, true);
    view->ReloadList();
    EXPECT_EQ(view->GetHighlightedRows(), (std::vector<int>{5, far}));
}

TEST_F(BrowserTest, TheSearchBoxMovesTheListToTheNearestTermOnceTypingPauses) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    frame->SearchBox().SetWindowText("gro");
    EXPECT_EQ(view->GetCurrentTermText(), "cancer"); // not yet
    Wait(250);
    EXPECT_EQ(view->GetCurrentTermText(), "growth");
    frame->SearchBox().SetWindowText("zzz");
    Wait(250);
    EXPECT_EQ(view->GetCurrentTermText(), "virus"); // past the end: the last term
}

// Typing in the list goes on in the search box, whose text it replaces; Tab and Shift+Tab
// step through the rows.
TEST_F(BrowserTest, TypingInTheListSearchesAndTabStepsThroughTheRows) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    view->List().SetFocus();
    UiInput::TypeText("g", &view->List());
    EXPECT_EQ(CWnd::GetFocus(), &frame->SearchBox()) << "the next keys go on in the search box";
    UiInput::TypeText("ro", CWnd::GetFocus());
    EXPECT_EQ(frame->SearchBox().GetWindowText(), "gro");
    Wait(250);
    EXPECT_EQ(view->GetCurrentTermText(), "growth");

    view->List().SetFocus();
    const int row = view->GetCurrentRow();
    UiInput::PressKey(VK_TAB, 0, &view->List());
    EXPECT_EQ(view->GetCurrentRow(), row + 1);
    UiInput::PressKey(VK_TAB, UI_MOD_SHIFT, &view->List());
    EXPECT_EQ(view->GetCurrentRow(), row);
    view->SetCurrentRow(0);
    UiInput::PressKey(VK_TAB, UI_MOD_SHIFT, &view->List());
    EXPECT_EQ(view->GetCurrentRow(), 0) << "nothing before the first row";
    UiInput::TypeText("v", &view->List());
    EXPECT_EQ(frame->SearchBox().GetWindowText(), "v") << "a new search text, not added to the old";
}

// The bar between the list and the synonyms: dragged, it shares the width anew and the
// share holds when the window grows, the term column widening with the list; with the
// synonyms hidden the bar is gone and fixed.
TEST_F(BrowserTest, TheSplitterBarSharesTheWidthBetweenTheListAndTheSynonyms) {
    OpenLibrary();
    OpenBrowser();
    frame->MoveWindow(CRect{0, 0, 400, 300});
    CBrowseSplitter &bar = frame->Splitter();
    ASSERT_TRUE(frame->IsSynonymPaneShown());
    ASSERT_TRUE(bar.IsSizable());
    auto width = [](CWnd *w) {
        CRect r;
        w->GetWindowRect(&r);
        return r.Width();
    };
    CRect client;
    frame->GetClientRect(&client);
    const int room = client.Width() - CBrowseSplitter::kBarWidth;
    EXPECT_EQ(width(view) + width(frame->GetSynonymView()), room);

    // Dragged 50 pixels to the left: the list narrows by 50, the synonyms widen.
    const int before = width(view);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam({2, 10}));
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MakePointParam({-48, 10}));
    bar.SendMessage(WM_LBUTTONUP, 0, MakePointParam({-48, 10}));
    EXPECT_EQ(width(view), before - 50);
    EXPECT_EQ(width(frame->GetSynonymView()), room - before + 50);
    // Without the button held the bar does not follow the mouse.
    bar.SendMessage(WM_MOUSEMOVE, 0, MakePointParam({-20, 10}));
    EXPECT_EQ(width(view), before - 50);

    // A wider window keeps the share: both panes widen.
    const int list = width(view), synonyms = width(frame->GetSynonymView());
    frame->MoveWindow(CRect{0, 0, 800, 300});
    EXPECT_GT(width(view), list);
    EXPECT_GT(width(frame->GetSynonymView()), synonyms);

    // The term column takes the list's width; the count column stays in view beside it.
    const int listWidth = width(view);
    EXPECT_EQ(view->List().GetColumnWidth(1), 60);
    EXPECT_EQ(view->List().GetColumnWidth(0), listWidth - 60 - UiGetSystemMetrics(SM_CXVSCROLL) - 4);

    frame->ToggleSynonymPane();
    EXPECT_EQ(bar.GetColumnCount(), 1);
    EXPECT_FALSE(bar.IsSizable());
    EXPECT_FALSE(bar.IsWindowVisible());
    frame->GetClientRect(&client);
    EXPECT_EQ(width(view), client.Width());
    const int whole = width(view);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam({2, 10}));
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MakePointParam({-48, 10}));
    EXPECT_EQ(width(view), whole) << "a fixed bar is not dragged";
    EXPECT_EQ(bar.SendMessage(WM_SETCURSOR, 0, 0), UI_CURSOR_ARROW);
    frame->ToggleSynonymPane();
    EXPECT_EQ(bar.GetColumnCount(), 2);
    EXPECT_EQ(bar.SendMessage(WM_SETCURSOR, 0, 0), UI_CURSOR_SIZEWE);
}

TEST_F(BrowserTest, EachTabComesBackToItsRowAndTheSearchBoxFollowsTheList) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    view->List().UserSelect(2);
    Wait(250);
    EXPECT_EQ(frame->SearchBox().GetWindowText(), "mice");
    ShowKind(kJournals);
    EXPECT_EQ(view->GetRowCount(), 2);
    ShowKind(kKeywords);
    EXPECT_EQ(view->GetCurrentRow(), 2);
}

TEST_F(BrowserTest, GlobalEditReplacesATermInEveryReference) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    view->SetCurrentRow(RowOf("cancer"), false);
    prompts->ExpectDialog(CGlobalEditDlg::kTemplateId, [](CDialog &d) {
        EXPECT_EQ(d.GetDlgItemText(CGlobalEditDlg::kFind), "cancer");
        d.TypeInto(CGlobalEditDlg::kWith, "oncology");
        d.ClickButton(IDOK);
    });
    Command(kCmdGlobalEdit);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"growth:1", "mice:2", "oncology:2", "virus:1"}));
    EXPECT_EQ(view->GetCurrentTermText(), "oncology");
}

// F2 on the list edits the current term: Global Edit opens with the term as the selected
// replacement, so what a person types renames it; with several rows highlighted there is
// nothing to edit and the key opens nothing.
TEST_F(BrowserTest, F2OnTheListEditsTheCurrentTerm) {
    constexpr UINT kF2 = VK_F1 + 1;
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    view->SetCurrentRow(RowOf("cancer"), false);
    view->List().SetFocus();
    bool opened = false;
    prompts->ExpectDialog(CGlobalEditDlg::kTemplateId, [&](CDialog &d) {
        opened = true;
        EXPECT_EQ(d.GetDlgItemText(CGlobalEditDlg::kFind), "cancer");
        EXPECT_EQ(d.GetDlgItemText(CGlobalEditDlg::kWith), "cancer");
        CWnd *with = d.GetDlgItem(CGlobalEditDlg::kWith);
        ASSERT_EQ(CWnd::GetFocus(), with);
        UiInput::TypeText("oncology", with);
        d.ClickButton(IDOK);
    });
    UiInput::PressKey(kF2, UI_MOD_NONE, &view->List());
    EXPECT_TRUE(opened);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"growth:1", "mice:2", "oncology:2", "virus:1"}));

    view->List().SetItemState(RowOf("mice"), LVIS_SELECTED, LVIS_SELECTED);
    view->List().SetItemState(RowOf("virus"), LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_GE(view->GetHighlightedRows().size(), 2u);
    UiInput::PressKey(kF2, UI_MOD_NONE, &view->List()); // no dialog is expected
    EXPECT_EQ(Rows(), (std::vector<std::string>{"growth:1", "mice:2", "oncology:2", "virus:1"}));
}

TEST_F(BrowserTest, CombiningAndExtractingTermsInTheSynonymPane) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    view->List().UserSelect(RowOf("cancer"));
    view->List().UserSelect(RowOf("virus"), true);
    Command(kCmdCombineTerms);
    Wait(250);
    CSynonymView *pane = frame->GetSynonymView();
    // The term heads the column; its other forms are the rows.
    EXPECT_EQ(pane->GetHeading(), "Synonyms: cancer");
    ASSERT_EQ(pane->GetFormCount(), 1);
    EXPECT_EQ(pane->GetForm(0), "virus");
    // Both forms now count the references of the group, which hold its first form.
    EXPECT_EQ(view->List().GetItemText(RowOf("virus"), 1), "2");

    pane->Grid().UserClick(1, 1);
    Command(kCmdExtractSynonym);
    EXPECT_EQ(pane->GetFormCount(), 0);
    EXPECT_EQ(view->List().GetItemText(RowOf("virus"), 1), "0");
    EXPECT_EQ(view->List().GetItemText(RowOf("cancer"), 1), "2");
}

// The list is read again when the database changes elsewhere; rows a person highlighted
// meanwhile stay highlighted, so Combine still takes them all.
TEST_F(BrowserTest, ARefreshKeepsTheHighlightedTerms) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    view->List().UserSelect(RowOf("cancer"));
    view->List().UserSelect(RowOf("virus"), true);
    view->ReloadList();
    std::vector<std::string> highlighted;
    for (int row : view->GetHighlightedRows())
        highlighted.push_back(view->GetRowText(row));
    EXPECT_EQ(highlighted, (std::vector<std::string>{"cancer", "virus"}));
    EXPECT_EQ(view->GetCurrentTermText(), "virus");
    Command(kCmdCombineTerms);
    Wait(250);
    EXPECT_EQ(frame->GetSynonymView()->GetHeading(), "Synonyms: cancer");
}

TEST_F(BrowserTest, AddTermAndAddSynonymGrowTheList) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    prompts->ExpectDialog(CAddSynonymDlg::kTemplateId, [](CDialog &d) {
        d.TypeInto(CAddSynonymDlg::kText, "botany");
        d.ClickButton(IDOK);
    });
    Command(kCmdAddTerm);
    EXPECT_EQ(view->GetCurrentTermText(), "botany");
    EXPECT_EQ(view->List().GetItemText(RowOf("botany"), 1), "0");
    prompts->ExpectDialog(CAddSynonymDlg::kTemplateId, [](CDialog &d) {
        d.TypeInto(CAddSynonymDlg::kText, "plants");
        d.ClickButton(IDOK);
    });
    Command(kCmdAddSynonym);
    ASSERT_EQ(frame->GetSynonymView()->GetFormCount(), 1);
    EXPECT_EQ(frame->GetSynonymView()->GetForm(0), "plants");
    // A term the list holds already is refused.
    prompts->ExpectDialog(CAddSynonymDlg::kTemplateId, [](CDialog &d) {
        d.TypeInto(CAddSynonymDlg::kText, "mice");
        d.ClickButton(IDOK);
    });
    prompts->ExpectMessageBox("is a term of the list already", IDOK);
    Command(kCmdAddTerm);
}

TEST_F(BrowserTest, MoreThanTwentyFiveTermsAreNotCombined) {
    ShowNumberedKeywords("Many", 26, 10);
    for (int r = 0; r < 26; ++r)
        view->List().UserSelect(r, r > 0);
    prompts->ExpectMessageBox("You cannot combine more than 25 terms at once!", IDOK);
    Command(kCmdCombineTerms);
    EXPECT_EQ(view->GetRowCount(), 26);
}

TEST_F(BrowserTest, TheContextMenuCopiesTheHighlightedTerms) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    view->List().UserSelect(RowOf("growth"));
    view->List().UserSelect(RowOf("virus"), true);
    prompts->ExpectMenu([](const CMenu &menu) {
        EXPECT_EQ(menu.GetMenuState(kCmdCombineTerms, MF_BYCOMMAND) & MF_GRAYED, 0u);
        EXPECT_NE(menu.GetMenuState(kCmdGlobalEdit, MF_BYCOMMAND) & MF_GRAYED, 0u); // two rows
        return kCmdCopy;
    });
    view->SendMessage(WM_CONTEXTMENU, 0, 0);
    EXPECT_EQ(UiContext::Get().Clipboard().GetText().value_or(""), "growth; virus");
}

TEST_F(BrowserTest, CopyFieldHandsTheHighlightedTermsToTheFieldAssignDialog) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    view->List().UserSelect(RowOf("growth"));
    view->List().UserSelect(RowOf("virus"), true);
    prompts->ExpectDialog(CFieldAssignDlg::kTemplateId, [](CDialog &d) {
        EXPECT_NE(d.GetDlgItemText(CFieldAssignDlg::kDataId).find("growth"), std::string::npos);
        d.ClickButton(IDCANCEL);
    });
    Command(kCmdCopyField);
}

TEST_F(BrowserTest, QuickRetrievalShowsTheReferencesOfTheHighlightedTerms) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    view->List().UserSelect(RowOf("cancer"));
    view->List().UserSelect(RowOf("growth"), true);
    prompts->ExpectDialog(CAndOrDlg::kTemplateId, [](CDialog &d) { d.ClickButton(IDOK); }); // OR
    Command(kCmdQuickRetrieval);
    EXPECT_EQ(shownSteps, std::vector<int>{1});
    EXPECT_EQ(list->GetRecordCount(CDBHDatabaseList::kRetrievalId), 3);

    shownSteps.clear();
    view->List().UserSelect(RowOf("cancer"));
    view->List().UserSelect(RowOf("growth"), true);
    prompts->ExpectDialog(CAndOrDlg::kTemplateId, [](CDialog &d) {
        d.CheckRadioButton(CAndOrDlg::kAnd, CAndOrDlg::kOr, CAndOrDlg::kAnd);
        d.ClickButton(IDOK);
    });
    prompts->ExpectMessageBox("No references have been found", IDOK);
    Command(kCmdQuickRetrieval);
    EXPECT_TRUE(shownSteps.empty());
    EXPECT_EQ(removedTabs, std::vector<uint16_t>{CDBHDatabaseList::kRetrievalId});
}

TEST_F(BrowserTest, PurgeAsksForEachUnusedTermAndDeletesTheAcceptedOnes) {
    const uint16_t id = OpenLibrary();
    TDBMDataBase *db = Handle(id)->GetDatabase();
    for (const char *unused : {"aaa unused", "zzz unused"}) {
        TDBMRecNum n;
        ASSERT_EQ(db->BeginWrite(), 0);
        ASSERT_EQ(db->GetKey(kKeywords)->AddTermText(TDBMString(unused), n, 0, 0), 0);
        ASSERT_EQ(db->EndWrite(), 0);
    }
    OpenBrowser();
    ShowKind(kKeywords);
    ASSERT_EQ(view->GetRowCount(), 6);
    prompts->ExpectDialog(CPurgeTermDlg::kTemplateId, [](CDialog &d) {
        EXPECT_EQ(d.GetDlgItemText(CPurgeTermDlg::kTerm), "aaa unused");
        d.ClickButton(IDNO);
    });
    prompts->ExpectDialog(CPurgeTermDlg::kTemplateId, [](CDialog &d) { d.ClickButton(IDYES); });
    view->SendMessage(WM_COMMAND, kCmdPurge, 0);
    EXPECT_EQ(RowOf("aaa unused"), 0);
    EXPECT_EQ(RowOf("zzz unused"), -1);

    prompts->ExpectDialog(CPurgeTermDlg::kTemplateId,
                          [](CDialog &d) { d.ClickButton(CPurgeTermDlg::kYesToAll); });
    view->Purge();
    EXPECT_EQ(view->GetRowCount(), 4);
    prompts->ExpectMessageBox("has no terms which are not currently in any references", IDOK);
    view->Purge();
}

TEST_F(BrowserTest, TheListIsExportedAsPlainTextWithTheJournalHeaderLine) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kJournals);
    const std::string path = root + "/journals.txt";
    prompts->ExpectDialog(CListPrintOptions::kTemplateId, [](CDialog &d) {
        d.CheckDlgButton(CListPrintOptions::kToFile, 1);
        d.ClickButton(IDOK);
    });
    prompts->ExpectFile(UiFileAnswer{true, {path}});
    view->SendMessage(WM_COMMAND, kCmdPrint, 0);
    EXPECT_EQ(ReadFile(path), "Full Journal Name\tStandard Abrev.\tUser One\tUser Two\n"
                              "Journal of Oncology\t\t\t\nPlant Review\t\t\t\n");

    ShowKind(kKeywords);
    prompts->ExpectDialog(CListPrintOptions::kTemplateId, [](CDialog &d) {
        d.CheckDlgButton(CListPrintOptions::kToFile, 1);
        d.CheckDlgButton(CListPrintOptions::kCounts, 1);
        d.ClickButton(IDOK);
    });
    prompts->ExpectFile(UiFileAnswer{true, {path}});
    view->SendMessage(WM_COMMAND, kCmdPrint, 0);
    EXPECT_EQ(ReadFile(path), "cancer\t2\ngrowth\t1\nmice\t2\nvirus\t1\n");
}

TEST_F(BrowserTest, AnUnwritableExportFileIsReported) {
    OpenLibrary();
    OpenBrowser();
    prompts->ExpectDialog(CListPrintOptions::kTemplateId, [](CDialog &d) {
        d.CheckDlgButton(CListPrintOptions::kToFile, 1);
        d.ClickButton(IDOK);
    });
    prompts->ExpectFile(UiFileAnswer{true, {root + "/no/such/folder/list.txt"}});
    prompts->ExpectMessageBox("could not be opened!", IDOK);
    view->SendMessage(WM_COMMAND, kCmdPrint, 0);
}

TEST_F(BrowserTest, PrintingPutsTheTermsOnThePrinterPages) {
    ShowNumberedKeywords("Print", 95, 100);
    UiPrinter::Instance().Clear();
    prompts->ExpectDialog(CListPrintOptions::kTemplateId, [](CDialog &d) { d.ClickButton(IDOK); });
    view->SendMessage(WM_COMMAND, kCmdPrint, 0);
    ASSERT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
    std::string printed;
    for (const UiPage &page : UiPrinter::Instance().Jobs()[0].GetPages())
        for (const UiDrawOp &op : page.ops)
            printed += op.text + "|";
    for (const char *term : {"k100", "k150", "k194"})
        EXPECT_NE(printed.find(std::string(term) + "|"), std::string::npos) << term;
    UiPrinter::Instance().Clear();
}

// The terms are printed in the font chosen in the print dialog, which offers the display
// font first and keeps a choice for the next print; a size that is no number of points is
// refused in the dialog.
TEST_F(BrowserTest, PrintingUsesTheChosenFont) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    const std::vector<UiFontInfo> installed = UiInstalledFonts();
    struct Restore {
        const std::vector<UiFontInfo> &fonts;
        ~Restore() { UiSetInstalledFonts(fonts); }
    } restore{installed};
    UiSetInstalledFonts({{"Arial"}, {"Courier New"}, {"Symbol", 2}});
    UiPrinter::Instance().Clear();
    prompts->ExpectDialog(CListPrintOptions::kTemplateId, [this](CDialog &d) {
        auto *fonts = DynamicDowncast<CComboBox>(d.GetDlgItem(CListPrintOptions::kFont));
        ASSERT_NE(fonts, nullptr);
        EXPECT_EQ(fonts->FindStringExact(-1, "Symbol"), -1) << "a symbol font prints no terms";
        const IShellServices *app = ShellServicesOf(doc);
        EXPECT_EQ(d.GetDlgItemText(CListPrintOptions::kFont), app ? app->GetDisplayFontName() : "Arial")
            << "the display font is offered first";
        d.TypeInto(CListPrintOptions::kFont, "Courier New");
        d.TypeInto(CListPrintOptions::kSize, "many");
        d.ClickButton(IDOK);
        EXPECT_TRUE(d.IsWindow()) << "the dialog stays for a size";
        d.TypeInto(CListPrintOptions::kSize, "14");
        d.ClickButton(IDOK);
    });
    prompts->ExpectMessageBox("between 1 and 1638 points", IDOK);
    view->SendMessage(WM_COMMAND, kCmdPrint, 0);
    ASSERT_EQ(UiPrinter::Instance().Jobs().size(), 1u);
    CDC probe(CDC::Printer);
    const int height = -(14 * probe.GetDeviceCaps(LOGPIXELSY)) / 72;
    bool cancer = false;
    for (const UiPage &page : UiPrinter::Instance().Jobs()[0].GetPages())
        for (const UiDrawOp &op : page.ops)
            if (op.kind == UiDrawOp::Text) {
                EXPECT_EQ(op.font.face, "Courier New") << op.text;
                EXPECT_EQ(op.font.height, height) << op.text;
                cancer |= op.text == "cancer";
            }
    EXPECT_TRUE(cancer);
    prompts->ExpectDialog(CListPrintOptions::kTemplateId, [](CDialog &d) {
        EXPECT_EQ(d.GetDlgItemText(CListPrintOptions::kFont), "Courier New");
        EXPECT_EQ(d.GetDlgItemText(CListPrintOptions::kSize), "14");
        d.ClickButton(IDCANCEL);
    });
    view->SendMessage(WM_COMMAND, kCmdPrint, 0);
    UiPrinter::Instance().Clear();
}

TEST_F(BrowserTest, CopyPeriodicalsMergesDifferingJournalNamesAsChosen) {
    const uint16_t from = OpenDatabase("From");
    Add(from, RefBuilder().Id("1").Journal("Plant Review"));
    TDBMDataBase *source = Handle(from)->GetDatabase();
    ASSERT_EQ(source->BeginWrite(), 0);
    ASSERT_NO_FATAL_FAILURE(GroupTerms(*source->GetKey(kJournals), {"Plant Review", "PlantRev"}, true));
    ASSERT_EQ(source->EndWrite(), 0);
    const uint16_t to = OpenDatabase("To");
    Add(to, RefBuilder().Id("1").Journal("Plant Review"));
    TDBMDataBase *target = Handle(to)->GetDatabase();
    ASSERT_EQ(target->BeginWrite(), 0);
    ASSERT_NO_FATAL_FAILURE(GroupTerms(*target->GetKey(kJournals), {"Plant Review", "PlRev"}, true));
    ASSERT_EQ(target->EndWrite(), 0);
    OpenBrowser();
    ShowKind(kJournals);
    const std::string sourcePath = std::string(Handle(from)->GetPathString());
    prompts->ExpectDialog(CCopyPeriodicalsDlg::kTemplateId, [&](CDialog &d) {
        d.TypeInto(CCopyPeriodicalsDlg::kPath, sourcePath);
        d.ClickButton(IDOK);
    });
    prompts->ExpectDialog(CMrgJrnlDlg::kTemplateId, [](CDialog &d) {
        auto *std = DynamicDowncast<CComboBox>(d.GetDlgItem(CMrgJrnlDlg::kStd));
        ASSERT_NE(std, nullptr);
        ASSERT_EQ(std->GetCount(), 2);
        EXPECT_EQ(std->GetLBText(0), "PlRev"); // the existing name is proposed
        // An abbreviation equal to the full name is refused with a message.
        d.TypeInto(CMrgJrnlDlg::kStd, "PLANT REVIEW");
        d.ClickButton(IDOK);
        d.TypeInto(CMrgJrnlDlg::kStd, "");
        std->SetCurSel(1);
        d.ClickButton(IDOK);
    });
    prompts->ExpectMessageBox("is assigned as more than one synonym", IDOK);
    Command(kCmdCopyPeriodicals);
    view->SetCurrentRow(RowOf("Plant Review"), false);
    frame->LoadSynonymsOfCurrentTerm();
    CSynonymView *pane = frame->GetSynonymView();
    ASSERT_EQ(pane->GetFormCount(), 2);
    EXPECT_EQ(pane->GetForm(1), "PlantRev");
}

// A term list offered by Copy Periodicals is read as a term list: each line a periodical,
// new ones added, a known one completed.
TEST_F(BrowserTest, CopyPeriodicalsTakesATermList) {
    const uint16_t id = OpenDatabase("To");
    Add(id, RefBuilder().Id("1").Journal("Plant Review"));
    {
        std::ofstream pst(root + "/program/Term Lists/Botany.pst", std::ios::binary);
        pst << "Plant Review\tPlant Rev\r\nSoil Letters\tSoil Lett\r\n";
    }
    OpenBrowser();
    ShowKind(kJournals);
    prompts->ExpectDialog(CCopyPeriodicalsDlg::kTemplateId, [](CDialog &d) {
        auto *source = DynamicDowncast<CComboBox>(d.GetDlgItem(CCopyPeriodicalsDlg::kSource));
        ASSERT_EQ(source->GetCount(), 2); // Database, Botany
        source->UserSelect(1);
        d.ClickButton(IDOK);
    });
    Command(kCmdCopyPeriodicals);
    TDBMSimpKey *key = Handle(id)->GetDatabase()->GetKey(kJournals);
    EXPECT_EQ(EntryForms(*key, "Plant Review", 2), (std::vector<std::string>{"Plant Review", "Plant Rev"}));
    EXPECT_EQ(EntryForms(*key, "Soil Letters", 2), (std::vector<std::string>{"Soil Letters", "Soil Lett"}));
}

TEST_F(BrowserTest, TheFollowTheEditorSwitchIsStoredAndADoubleClickHandsTheTermOver) {
    OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    EXPECT_TRUE(doc->IsDynaLinkEnabled());
    doc->ToggleDynaLink();
    EXPECT_FALSE(doc->IsDynaLinkEnabled());
    doc->ReadDynaLink();
    EXPECT_FALSE(doc->IsDynaLinkEnabled());

    view->List().UserDoubleClick(RowOf("mice")); // nothing linked: nothing happens
    std::string handed;
    doc->SetLinkedControl([&](const std::string &t) { handed = t; });
    view->List().UserDoubleClick(RowOf("mice"));
    EXPECT_EQ(handed, "mice");
}

TEST_F(BrowserTest, TheBrowserFollowsTheCurrentDatabaseAndADatabaseThatCloses) {
    const uint16_t library = OpenLibrary();
    OpenBrowser();
    ShowKind(kKeywords);
    EXPECT_EQ(frame->DatabaseBox().GetCount(), 1);
    const uint16_t second = OpenDatabase("Second");
    Add(second, RefBuilder().Id("9").Keywords({"botany"}));
    frame->SendMessage(0x8065, second, 0);
    EXPECT_EQ(frame->DatabaseBox().GetCount(), 3); // both and the view over all
    EXPECT_EQ(doc->m_databaseId, second);
    EXPECT_EQ(Rows(), std::vector<std::string>{"botany:1"});

    list->SetCurrentDatabase(library);
    ASSERT_EQ(list->RemoveDatabase(second), 0);
    frame->SendMessage(0x8067, second, 0);
    EXPECT_EQ(frame->DatabaseBox().GetCount(), 1);
    EXPECT_EQ(doc->m_databaseId, library);
    EXPECT_EQ(view->GetRowCount(), 4);
}

TEST_F(BrowserTest, TheAllDatabasesViewListsTheTermsOfEveryDatabaseAndIsNotEdited) {
    OpenLibrary();
    const uint16_t second = OpenDatabase("Second");
    Add(second, RefBuilder().Id("9").Keywords({"botany"}));
    OpenBrowser();
    ASSERT_EQ(frame->DatabaseBox().GetCount(), 3);
    frame->SelectDatabaseById(CDBHDatabaseList::kAllDatabases);
    ShowKind(kKeywords);
    EXPECT_EQ(view->GetRowCount(), 5);
    EXPECT_FALSE(doc->IsWritable());
    view->List().UserSelect(0);
    CCmdUI ui(kCmdGlobalEdit);
    EXPECT_FALSE(frame->GetCommandState(kCmdGlobalEdit).enabled);
}

} // namespace

namespace {

// The synonym pane edited in place: typed rows wait for Save or Cancel, and the list does
// not leave the term while they wait unless the person says so.
class SynonymPaneTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenLibrary();
        OpenBrowser();
        ShowKind(kKeywords);
        view->SetCurrentRow(RowOf("cancer"), false);
        frame->LoadSynonymsOfCurrentTerm();
        pane = frame->GetSynonymView();
    }
    void Type(ROWCOL row, const std::string &text) {
        ASSERT_TRUE(pane->Grid().UserEditCell(row, 1, text));
        ASSERT_TRUE(pane->Grid().TransferCurrentCell(TRUE));
    }
    bool Enabled(UINT cmd) { return frame->QueryCommandState(cmd).enabled; }
    std::vector<std::string> Forms() {
        std::vector<std::string> out;
        for (int i = 0; i < pane->GetFormCount(); ++i)
            out.push_back(pane->GetForm(i));
        return out;
    }
    CSynonymView *pane = nullptr;
};

TEST_F(SynonymPaneTest, TypedSynonymsWaitForSaveAndAreThenStored) {
    EXPECT_FALSE(Enabled(kCmdSaveSynonyms));
    Type(1, "neoplasm"); // a new text
    Type(2, "virus");    // a stored term: it joins with its references
    EXPECT_TRUE(pane->IsModified());
    EXPECT_TRUE(Enabled(kCmdSaveSynonyms));
    EXPECT_TRUE(Enabled(kCmdCancelSynonyms));
    // Nothing else changes the terms meanwhile.
    EXPECT_FALSE(Enabled(kCmdGlobalEdit));
    EXPECT_FALSE(Enabled(kCmdAddTerm));
    EXPECT_FALSE(Enabled(kCmdExtractSynonym));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"cancer:2", "growth:1", "mice:2", "virus:1"}));
    Command(kCmdSaveSynonyms);
    EXPECT_FALSE(pane->IsModified());
    EXPECT_EQ(Forms(), (std::vector<std::string>{"neoplasm", "virus"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"cancer:2", "growth:1", "mice:2", "neoplasm:2", "virus:2"}));
}

TEST_F(SynonymPaneTest, ATypedOverFormLeavesTheGroupAsATermOfItsOwn) {
    Type(1, "virus");
    Command(kCmdSaveSynonyms);
    ASSERT_EQ(Forms(), (std::vector<std::string>{"virus"}));
    Type(1, "tumour");
    Command(kCmdSaveSynonyms);
    EXPECT_EQ(Forms(), (std::vector<std::string>{"tumour"}));
    // "virus" stays in the list as a term of its own; the group's references (which read
    // its first form) stay with the group.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"cancer:2", "growth:1", "mice:2", "tumour:2", "virus:0"}));
}

TEST_F(SynonymPaneTest, CancelAndRefusedSavesWriteNothing) {
    const std::vector<std::string> before = Rows();
    Type(1, "neoplasm");
    Command(kCmdCancelSynonyms);
    EXPECT_FALSE(pane->IsModified());
    EXPECT_EQ(pane->GetFormCount(), 0);
    // Two rows of one text are refused before anything is written; the edits stay.
    Type(1, "tumour");
    Type(3, "Tumour");
    prompts->ExpectMessageBox("is a duplicate synonym", IDOK);
    Command(kCmdSaveSynonyms);
    EXPECT_TRUE(pane->IsModified());
    EXPECT_EQ(Rows(), before);
    // An emptied row is no change.
    Type(1, "");
    Type(3, "");
    EXPECT_FALSE(pane->IsModified());
}

TEST_F(SynonymPaneTest, MovingOnAsksFirst) {
    Type(1, "neoplasm");
    // Cancel: the list stays on the edited term, and the edits with it.
    prompts->ExpectMessageBox("save your modified synonyms", IDCANCEL);
    view->List().UserSelect(RowOf("mice"));
    Wait(250);
    EXPECT_EQ(view->GetCurrentTermText(), "cancer");
    EXPECT_TRUE(pane->IsModified());
    // A tab change asks as well; No drops the edits and moves on.
    prompts->ExpectMessageBox("save your modified synonyms", IDNO);
    ShowKind(kJournals);
    EXPECT_EQ(frame->GetKind(), kJournals);
    EXPECT_FALSE(pane->IsModified());
    // Yes saves them first.
    ShowKind(kKeywords);
    view->SetCurrentRow(RowOf("cancer"), false);
    frame->LoadSynonymsOfCurrentTerm();
    Type(1, "neoplasm");
    prompts->ExpectMessageBox("save your modified synonyms", IDYES);
    view->List().UserSelect(RowOf("mice"));
    Wait(250);
    EXPECT_FALSE(pane->IsModified());
    EXPECT_NE(RowOf("neoplasm"), -1);
}

TEST_F(SynonymPaneTest, TabMovesDownTheRowsAndShiftTabUp) {
    pane->Grid().UserClick(1, 1);
    pane->Grid().UserKey(VK_TAB);
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(pane->Grid().GetCurrentCell(row, col));
    EXPECT_EQ(row, 2u);
    pane->Grid().UserKey(VK_TAB, UI_MOD_SHIFT);
    pane->Grid().UserKey(VK_TAB, UI_MOD_SHIFT);
    ASSERT_TRUE(pane->Grid().GetCurrentCell(row, col));
    EXPECT_EQ(row, 1u) << "not above the first row";
}

} // namespace

namespace {

// A periodical's four names in the synonym pane: each in its row, typed over in place.
class JournalPaneTest : public SynonymPaneTest {
protected:
    void SetUp() override {
        SynonymPaneTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowKind(kJournals);
        view->SetCurrentRow(RowOf("Journal of Oncology"), false);
        frame->LoadSynonymsOfCurrentTerm();
    }
    std::vector<std::string> Places() {
        std::vector<std::string> out;
        for (ROWCOL r = 1; r <= pane->Grid().GetRowCount(); ++r)
            out.push_back(pane->Grid().GetValueRowCol(r, 0) + "=" + pane->Grid().GetValueRowCol(r, 1));
        return out;
    }
};

TEST_F(JournalPaneTest, TheFourNamesAreTypedOverAndSaved) {
    EXPECT_EQ(pane->GetHeading(), "Synonyms");
    EXPECT_EQ(Places(), (std::vector<std::string>{"Full=Journal of Oncology",
                                                  "Std. Abrev.=", "User One=", "User Two="}));
    Type(2, "J Oncol");
    Type(4, "JO");
    EXPECT_TRUE(pane->IsModified());
    Command(kCmdSaveSynonyms);
    EXPECT_FALSE(pane->IsModified());
    EXPECT_EQ(Places(), (std::vector<std::string>{"Full=Journal of Oncology", "Std. Abrev.=J Oncol",
                                                  "User One=", "User Two=JO"}));
    // The full name typed over: the old name stays a periodical with its reference, and the
    // pane and the list follow the periodical under its new first name.
    Type(1, "Oncology Journal");
    Command(kCmdSaveSynonyms);
    EXPECT_EQ(pane->GetTerm(), "Oncology Journal");
    EXPECT_EQ(view->GetCurrentTermText(), "Oncology Journal");
    // Every name is a row of the list; the new periodical's names have no references yet.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"J Oncol:0", "JO:0", "Journal of Oncology:1",
                                                "Oncology Journal:0", "Plant Review:1"}));
}

TEST_F(JournalPaneTest, RefusedNamesWriteNothing) {
    const std::vector<std::string> before = Rows();
    // Another periodical's name is refused as the cell is left.
    prompts->ExpectMessageBox("Periodical already in Term List", IDOK);
    ASSERT_TRUE(pane->Grid().UserEditCell(2, 1, "Plant Review"));
    EXPECT_FALSE(pane->Grid().TransferCurrentCell(TRUE));
    pane->Grid().TransferCurrentCell(FALSE);
    EXPECT_FALSE(pane->IsModified());
    // An emptied name is no change, so the full name stays.
    Type(1, "");
    EXPECT_FALSE(pane->IsModified());
    Command(kCmdCancelSynonyms);
    EXPECT_EQ(Places()[0], "Full=Journal of Oncology");
    EXPECT_EQ(Rows(), before);
}

} // namespace
