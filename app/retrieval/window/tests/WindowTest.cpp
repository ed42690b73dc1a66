// The retrieval window driven headless: typing lines, the checks on leaving a cell, the
// editing commands, F12 with per-line hit counts on a fixture database, the retrieved
// references, the search errors, parameter templates and the online seam.
#include "CRETRetrievalString.h"
#include "RetSettings.h"
#include "RetWinTestEnv.h"
#include "RetrieveDialogs.h"
#include "ShellClipboard.h"
#include "StrategyDialogs.h"
#include "database/model/TDBMDataBase.h"
#include "ui_dataobject.h"
#include "ui_gridctrl.h"
#include "ui_input.h"
#include "ui_menu.h"

using namespace retwin;

namespace {

class WindowTest : public RetWinTest {
protected:
    void SetUp() override {
        RetWinTest::SetUp();
        libId = OpenLibrary();
        OpenWindow();
    }
    void Search() { UiInput::PressKey(VK_F1 + 11, 0, view); }
    uint16_t libId = 0;
};

TEST_F(WindowTest, OpensWithFifteenLinesAndTheCurrentDatabase) {
    EXPECT_EQ(view->GetRowCount(), 15u);
    EXPECT_EQ(view->GetColCount(), 4u);
    EXPECT_EQ(doc->GetSelectedDatabaseId(), libId);
    EXPECT_EQ(frame->DatabaseCombo().GetCount(), 1);
    EXPECT_TRUE(view->ComposeStyleRowCol(1, kColConnector).GetReadOnly()) << "line 1 has no connector";
    ROWCOL r = 0, c = 0;
    ASSERT_TRUE(view->GetCurrentCell(r, c));
    EXPECT_EQ(r, 1u);
    EXPECT_EQ(c, kColField);
}

TEST_F(WindowTest, F12CountsTheHitsOfEveryLine) {
    Line(1, "", "Authors", "Smith*");
    Line(2, "AND", "Titles", "mice");
    Line(3, "OR", "Keywords", "growth");
    Search();
    EXPECT_EQ(doc->GetLastError(), "");
    EXPECT_EQ(Cell(1, kColResults), "3");
    EXPECT_EQ(Cell(2, kColResults), "2");
    EXPECT_EQ(Cell(3, kColResults), "3");
    EXPECT_TRUE(doc->GetEmphasis(1));
    ROWCOL r = 0, c = 0;
    view->GetCurrentCell(r, c);
    EXPECT_EQ(r, 3u) << "the current cell moves to the last line's hit count";
    EXPECT_EQ(c, kColResults);
    EXPECT_TRUE(shownSteps.empty());
    // Double-clicking a line's count shows that line's hits in the Retrieved list.
    view->UserDoubleClick(2, kColResults);
    EXPECT_EQ(shownSteps, std::vector<int>{2});
    EXPECT_EQ(Retrieved(), (std::vector<uint32_t>{recs[0], recs[3]}));
}

TEST_F(WindowTest, OneLineSearchShowsTheRetrievedReferences) {
    Line(1, "", "Authors", "Jones, B.");
    Search();
    EXPECT_EQ(Cell(1, kColResults), "2");
    EXPECT_EQ(shownSteps, std::vector<int>{1});
    EXPECT_EQ(Retrieved(), (std::vector<uint32_t>{recs[1], recs[2]}));
    EXPECT_EQ(list->GetRetrievalDatabaseId(), libId);
    // Changing a line after a search clears its count and those below it.
    Line(1, "", "Authors", "Brown, C.");
    EXPECT_EQ(Cell(1, kColResults), "");
}

// A surname alone is completed to "Surname,*" in its cell before the search, in any case,
// whether the cell holds plain or styled text (the screen's cells keep styled text).
TEST_F(WindowTest, ASurnameAloneIsCompletedInItsCellAndFindsItsAuthors) {
    const char *styled = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 jones\\par}";
    for (const std::string &typed : {std::string("Jones"), std::string(styled)}) {
        SCOPED_TRACE(typed);
        SetLine(1, {"", "Authors", typed});
        Search();
        EXPECT_NE(Cell(1, kColParam).find("ones,*"), std::string::npos) << Cell(1, kColParam);
        EXPECT_EQ(Cell(1, kColResults), "2");
        EXPECT_EQ(Retrieved(), (std::vector<uint32_t>{recs[1], recs[2]}));
    }
}

TEST_F(WindowTest, LinesAfterAnEmptyLineAreIgnored) {
    Line(1, "", "Titles", "cancer");
    Line(3, "AND", "Titles", "mice");
    Search();
    EXPECT_EQ(Cell(1, kColResults), "2");
    EXPECT_EQ(Cell(3, kColResults), "");
    EXPECT_EQ(doc->GetLineCount(), 1);
}

TEST_F(WindowTest, SearchErrorsAreShownAndNothingRuns) {
    struct Case {
        const char *what;
        std::function<void()> fill;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"empty grid", [] {}, "First parameter must be entered"},
        {"line without parameter",
         [this] {
             Line(1, "", "Titles", "mice");
             ASSERT_TRUE(view->UserEditCell(2, kColConnector, "AND"));
             ASSERT_TRUE(view->UserEditCell(2, kColField, "Titles"));
             view->TransferCurrentCell(TRUE);
         },
         "Incomplete parameter."},
        {"term not in the index", [this] { Line(1, "", "Authors", "Nobody, X."); }, "Parameter not found!"},
        {"second term not in the index", [this] { Line(1, "", "Authors", "{Smith, J.} OR {Nobody, X.}"); },
         "Subparameter #2: Not found!"},
        {"unbalanced braces", [this] { Line(1, "", "Titles", "{mice"); }, "Invalid parameter!"},
    };
    for (const Case &c : cases) {
        doc->OnClearAll();
        c.fill();
        shownSteps.clear();
        Search();
        EXPECT_EQ(doc->GetLastError(), c.message) << c.what;
        EXPECT_EQ(frame->GetStatusText(), c.message) << c.what;
        EXPECT_TRUE(view->GetErrorWnd()->IsShown()) << c.what;
        EXPECT_EQ(Cell(1, kColResults), "") << c.what;
        EXPECT_TRUE(shownSteps.empty()) << c.what;
    }
}

TEST_F(WindowTest, LeavingACellWithAnUnknownNameIsRefused) {
    ASSERT_TRUE(view->UserEditCell(1, kColField, "Colour"));
    EXPECT_FALSE(view->SetCurrentCell(1, kColParam));
    EXPECT_EQ(view->GetErrorWnd()->GetText(), "\"Colour\" is not a valid field name.");
    ROWCOL r = 0, c = 0;
    view->GetCurrentCell(r, c);
    EXPECT_EQ(c, kColField) << "the cell stays current";
    view->TransferCurrentCell(FALSE);
    doc->SetCellValue(1, kColField, "");
    ASSERT_TRUE(view->UserEditCell(2, kColConnector, "XOR"));
    EXPECT_FALSE(view->TransferCurrentCell(TRUE));
    EXPECT_EQ(view->GetErrorWnd()->GetText(), "\"XOR\" is not a valid connector.");
    view->TransferCurrentCell(FALSE);
    // Connectors are taken without regard to case and stored in the window's spelling.
    ASSERT_TRUE(view->UserEditCell(2, kColConnector, "and"));
    ASSERT_TRUE(view->SetCurrentCell(2, kColField));
    EXPECT_EQ(Cell(2, kColConnector), "AND");
}

TEST_F(WindowTest, AFieldIsTakenByTheNameAPersonTypes) {
    const struct {
        const char *typed, *stored;
    } cases[] = {{"Authors", "Authors"}, {"Author", "Authors"},  {"authors", "Authors"},
                 {"key", "Keywords"},    {" Titles ", "Titles"}, {"Title", "Titles"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(view->SetCurrentCell(1, kColField));
        ASSERT_TRUE(view->UserEditCell(1, kColField, c.typed)) << c.typed;
        EXPECT_TRUE(view->SetCurrentCell(1, kColParam)) << c.typed;
        EXPECT_FALSE(view->GetErrorWnd()->IsShown()) << c.typed;
        EXPECT_EQ(Cell(1, kColField), c.stored) << c.typed;
    }
    // A field taken by a partial name searches as the field itself.
    doc->OnClearAll();
    Line(1, "", "Author", "Jones, B.");
    Search();
    EXPECT_EQ(doc->GetLastError(), "");
    EXPECT_EQ(Cell(1, kColResults), "2");
}

TEST_F(WindowTest, AKeywordWithALeadingStarIsSearchedAsTyped) {
    const uint32_t mesh = Add(libId, RefBuilder().Id("5").Title("Clusters").Keywords({"*Cluster Analysis"}));
    Line(1, "", "Keywords", "*Cluster Analysis");
    EXPECT_EQ(Cell(1, kColParam), "*Cluster Analysis") << "the star stays in the cell";
    Search();
    EXPECT_EQ(doc->GetLastError(), "");
    EXPECT_EQ(Cell(1, kColResults), "1");
    EXPECT_EQ(Retrieved(), std::vector<uint32_t>{mesh});
    // An escaped star asks for the star itself.
    Line(1, "", "Keywords", "\\*Cluster Analysis");
    Search();
    EXPECT_EQ(Cell(1, kColResults), "1");
}

TEST_F(WindowTest, TabWalksTheCellsRoundTheGrid) {
    ASSERT_TRUE(view->SetCurrentCell(15, kColParam));
    UiInput::PressKey(VK_TAB, 0, view);
    ROWCOL r = 0, c = 0;
    view->GetCurrentCell(r, c);
    EXPECT_EQ(r, 1u);
    EXPECT_EQ(c, kColField) << "line 1's connector is skipped";
    UiContext::Get().SetModifiers(UI_MOD_SHIFT);
    view->ProcessKeys(WM_KEYDOWN, VK_TAB, 1, 0);
    UiContext::Get().SetModifiers(0);
    view->GetCurrentCell(r, c);
    EXPECT_EQ(r, 15u);
    EXPECT_EQ(c, kColParam);
}

TEST_F(WindowTest, InsertRefusesAFullLastLineAndKeepsConnectors) {
    for (unsigned r = 1; r <= 15; ++r)
        SetLine(r, {r > 1 ? "OR" : "", "Titles", "t" + std::to_string(r)});
    ASSERT_TRUE(view->SetCurrentCell(3, kColParam));
    view->SendMessage(WM_COMMAND, kCmdInsertParameter);
    EXPECT_EQ(doc->GetLastError(), kMsgGridFull);
    EXPECT_EQ(Cell(15, kColParam), "t15");
    EXPECT_EQ(Cell(3, kColParam), "t3");
    // Only a parameter on line 15 would still be lost: refused as well.
    doc->SetCellValue(15, kColConnector, "");
    doc->SetCellValue(15, kColField, "");
    doc->SetCellValue(14, kColParam, "");
    view->SendMessage(WM_COMMAND, kCmdInsertParameter);
    EXPECT_EQ(Cell(15, kColParam), "t15");
    // With line 15 empty, inserting at line 1 moves every line down; line 2 keeps its connector.
    doc->OnClearAll();
    SetLine(1, {"", "Titles", "one"});
    SetLine(2, {"NOT", "Authors", "two"});
    ASSERT_TRUE(view->SetCurrentCell(1, kColParam));
    view->SendMessage(WM_COMMAND, kCmdInsertParameter);
    EXPECT_EQ(CellsOf(1), (LineCells{"", "", ""}));
    EXPECT_EQ(CellsOf(2), (LineCells{"NOT", "Titles", "one"}));
    EXPECT_EQ(CellsOf(3), (LineCells{"NOT", "Authors", "two"}));
}

TEST_F(WindowTest, DeleteMovesLinesUpWithoutGivingLineOneAConnector) {
    SetLine(1, {"", "Titles", "one"});
    SetLine(2, {"AND", "Authors", "two"});
    doc->SetCellValue(15, kColField, "Titles");
    ASSERT_TRUE(view->SetCurrentCell(1, kColParam));
    view->SendMessage(WM_COMMAND, kCmdDeleteParameter);
    EXPECT_EQ(CellsOf(1), (LineCells{"", "Authors", "two"}));
    EXPECT_EQ(Cell(2, kColField), "");
    EXPECT_EQ(Cell(14, kColField), "Titles");
    EXPECT_EQ(Cell(15, kColField), "");
}

TEST_F(WindowTest, SubParameterCommandsWriteConnectors) {
    ASSERT_TRUE(view->UserEditCell(1, kColField, "Authors"));
    ASSERT_TRUE(view->UserEditCell(1, kColParam, "smith"));
    UiInput::PressKey(VK_F1 + 5, 0, view); // F6: AND
    view->TransferCurrentCell(TRUE);
    EXPECT_EQ(Cell(1, kColParam), "{smith} AND {}");
    ASSERT_TRUE(view->SetCurrentCell(2, kColConnector));
    UiInput::PressKey(VK_F1 + 6, 0, view); // F7: NOT
    EXPECT_EQ(Cell(2, kColConnector), "NOT");
    ROWCOL r = 0, c = 0;
    view->GetCurrentCell(r, c);
    EXPECT_EQ(c, kColField);
}

TEST_F(WindowTest, ShortcutLettersChooseConnectorsAndFields) {
    retset::SetInt(kSecRetrieval, kValTypeList, 1);
    doc->RefreshSettings(-1);
    ASSERT_TRUE(view->SetCurrentCell(2, kColConnector));
    view->ProcessKeys(WM_CHAR, 'o', 1, 0);
    EXPECT_EQ(Cell(2, kColConnector), "OR");
    view->ProcessKeys(WM_CHAR, 'y', 1, 0);
    EXPECT_EQ(Cell(2, kColField), "Year");
    ROWCOL r = 0, c = 0;
    view->GetCurrentCell(r, c);
    EXPECT_EQ(c, kColParam);
    ASSERT_TRUE(view->SetCurrentCell(3, kColConnector));
    view->ProcessKeys(WM_CHAR, 'x', 1, 0);
    EXPECT_EQ(Cell(3, kColConnector), "") << "an unknown letter changes nothing";
}

TEST_F(WindowTest, TemplateLocksLinesAndHistoryFollowsTheMode) {
    Line(1, "", "Titles", "mice");
    Search();
    EXPECT_FALSE(doc->GetCurrentHistory().IsEmpty());
    auto tpl = std::make_unique<std::vector<CRTEParameterTemplate>>();
    tpl->push_back({2, 0, "Titles", 1});
    tpl->push_back({1, 1, "Authors", 1});
    tpl->push_back({3, 0, "Keywords", 0});
    doc->SetParameterTemplate(std::move(tpl));
    doc->ApplyParameterTemplate();
    EXPECT_TRUE(doc->IsTemplateMode());
    EXPECT_TRUE(doc->GetCurrentHistory().IsEmpty()) << "template searches have their own history";
    EXPECT_EQ(Cell(2, kColConnector), "AND");
    EXPECT_TRUE(doc->IsCellReadOnly(2, kColConnector));
    EXPECT_EQ(Cell(3, kColConnector), "NOT");
    EXPECT_FALSE(doc->IsCellReadOnly(3, kColConnector));
    EXPECT_TRUE(doc->IsCellReadOnly(1, kColField));
    EXPECT_FALSE(doc->IsCellReadOnly(1, kColParam));
    for (unsigned r = 4; r <= 15; ++r)
        EXPECT_TRUE(doc->IsCellReadOnly(r, kColParam)) << r;
    EXPECT_FALSE(frame->GetCommandState(kCmdInsertParameter).enabled);
    // Clearing keeps what the template locked.
    doc->OnClearAll();
    EXPECT_EQ(Cell(1, kColField), "Titles");
    doc->ClearParameterTemplate();
    EXPECT_FALSE(doc->IsTemplateMode());
    EXPECT_EQ(Cell(1, kColField), "");
    EXPECT_FALSE(doc->IsCellReadOnly(5, kColParam));
}

// A service whose factory refuses it, and one that works, to check the window's modes.
class FakeService : public COnLineService {
public:
    bool BuildQuery(TRTERetrievalParamType &) override { return true; }
    bool AttachDatabase(TDBMDataBase *) override { return true; }
    bool RunSearch() override { return true; }
    const std::vector<COnLineField> &GetFieldList() const override { return fields; }
    bool OffersHostChoice() const override { return true; }
    bool SelectHosts() override {
        ++asked;
        return answer;
    }
    bool HasSelectedHost() const override { return false; }
    std::string GetNoHostMessage() const override { return "At least one host must be selected"; }
    std::string GetHostsLabel() const override { return "Hosts:  ztest: Test database"; }
    bool IsSearching() const override { return searching; }
    std::vector<COnLineField> fields{{"All fields", 1016}, {"Title", 4}};
    int asked = 0;
    bool answer = false;
    bool searching = false;
};

// Closing every database asks the program-wide probe, which this window answers.
TEST_F(WindowTest, ARunningOnlineSearchIsSeenByTheCloseAllCheck) {
    FakeService *made = nullptr;
    SetOnlineServiceFactory(
        [&made](const std::string &, TDBMDataBase *, CFrameWnd *) -> std::unique_ptr<COnLineService> {
            auto service = std::make_unique<FakeService>();
            made = service.get();
            return service;
        },
        {"Web"});
    retset::SetInt(kSecInternetSearch, kValLastSearch, 0);
    EXPECT_FALSE(IsAnyOnlineSearchRunning()) << "local mode";
    frame->SendMessage(WM_COMMAND, kCmdInternetSearch);
    ASSERT_TRUE(doc->IsOnlineMode());
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(IsAnyOnlineSearchRunning()) << "online but idle";
    made->searching = true;
    EXPECT_TRUE(IsAnyOnlineSearchRunning());
    made->searching = false;
    frame->SendMessage(WM_COMMAND, kCmdInternetSearch);
    EXPECT_FALSE(IsAnyOnlineSearchRunning());
    SetOnlineServiceFactory({}, {});
}

TEST_F(WindowTest, OnlineSeamFallsBackToLocalModeWhenAServiceIsRefused) {
    int made = 0;
    SetOnlineServiceFactory(
        [&made](const std::string &name, TDBMDataBase *, CFrameWnd *) -> std::unique_ptr<COnLineService> {
            ++made;
            if (name == "Broken")
                return nullptr;
            return std::make_unique<FakeService>();
        },
        {"Web", "Broken"});
    retset::SetInt(kSecInternetSearch, kValLastSearch, 1); // "Broken"
    frame->SendMessage(WM_COMMAND, kCmdInternetSearch);
    EXPECT_FALSE(doc->IsOnlineMode());
    EXPECT_EQ(doc->GetLastError(), "Broken initialization failed!");
    EXPECT_EQ(made, 1);
    retset::SetInt(kSecInternetSearch, kValLastSearch, 0);
    frame->SendMessage(WM_COMMAND, kCmdInternetSearch);
    ASSERT_TRUE(doc->IsOnlineMode());
    EXPECT_EQ(doc->GetFieldList().GetName(1), "Title");
    EXPECT_EQ(frame->DatabaseCombo().GetCount(), 2);
    // Choosing the broken service keeps the working one, asking the factory once.
    made = 0;
    frame->DatabaseCombo().UserSelect(1);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(doc->IsOnlineMode());
    EXPECT_EQ(frame->DatabaseCombo().GetCurSel(), 0);
    frame->SendMessage(WM_COMMAND, kCmdInternetSearch);
    EXPECT_FALSE(doc->IsOnlineMode());
    EXPECT_NE(doc->GetFieldList().Find("Authors"), -1);
    SetOnlineServiceFactory({}, {});
}

TEST_F(WindowTest, ParameterCellsTakeTextButNotReferences) {
    ASSERT_TRUE(view->UserEditCell(1, kColParam, "mice"));
    CRichEditCtrl &edit = view->ParamControl()->Edit();
    auto refs = std::make_shared<COleDataSource>();
    refs->CacheData(RegisterClipboardFormat("VL 8.00 Reference Format"), UiBytes{1, 0, 0, 0});
    refs->CacheText(CF_TEXT, "Smith 1990");
    COleDataObject dropped;
    dropped.Attach(refs);
    EXPECT_FALSE(edit.PasteFrom(dropped));
    auto text = std::make_shared<COleDataSource>();
    text->CacheText(CF_TEXT, " and men");
    COleDataObject typed;
    typed.Attach(text);
    edit.SetSel(edit.GetTextLength(), edit.GetTextLength());
    EXPECT_TRUE(edit.PasteFrom(typed));
    EXPECT_EQ(edit.GetWindowText(), "mice and men");
}

TEST_F(WindowTest, DefaultSortOrderSettingSortsTheRetrievedList) {
    retset::SetString(kSecRetrieval, kValDefaultSortOrder, "  3 0 5 1 0 0");
    doc->RefreshSettings(-1);
    const CDBHSortSpec want = {3, 1, 5, 0, 0, 1}; // key and ascending flag per level
    EXPECT_EQ(list->GetRetrievalResults()->GetRefList()->GetSortOrder(), want);
    retset::SetString(kSecRetrieval, kValDefaultSortOrder, "3 0 x");
    doc->RefreshSettings(-1);
    EXPECT_EQ(list->GetRetrievalResults()->GetRefList()->GetSortOrder(), want)
        << "a damaged value changes nothing";
}

TEST_F(WindowTest, HostChoiceCanBeCancelled) {
    SetOnlineServiceFactory(
        [](const std::string &, TDBMDataBase *, CFrameWnd *) -> std::unique_ptr<COnLineService> {
            return std::make_unique<FakeService>();
        },
        {"Web"});
    retset::SetInt(kSecInternetSearch, kValLastSearch, 0);
    frame->SendMessage(WM_COMMAND, kCmdInternetSearch);
    auto *service = static_cast<FakeService *>(doc->GetOnlineService());
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(frame->HostsBar().GetStyle() & WS_VISIBLE);
    // The bar names the service's hosts from the start.
    ASSERT_NE(frame->HostsBar().GetDlgItem(kHostsLabel), nullptr);
    EXPECT_EQ(frame->HostsBar().GetDlgItem(kHostsLabel)->GetWindowText(), "Hosts:  ztest: Test database");
    // Cancelling the host choice ends it at once, even without a host.
    frame->SendMessage(WM_COMMAND, kCmdSelectHosts);
    EXPECT_EQ(service->asked, 1);
    // Confirming without a host says so once and does not ask again.
    service->answer = true;
    prompts->ExpectMessageBox("At least one host", IDOK);
    frame->SendMessage(WM_COMMAND, kCmdSelectHosts);
    EXPECT_EQ(service->asked, 2);
    frame->SendMessage(WM_COMMAND, kCmdInternetSearch);
    EXPECT_FALSE(frame->HostsBar().GetStyle() & WS_VISIBLE);
    SetOnlineServiceFactory({}, {});
}

} // namespace

namespace {

// A right click (or Shift+F10) offers the commands of the column the cell is in, and a
// command picked there reaches the window.
TEST_F(WindowTest, TheContextMenuFollowsTheColumnAndItsCommandsRun) {
    auto has = [](const CMenu &menu, UINT id) { return menu.GetMenuState(id, MF_BYCOMMAND) != 0xFFFFFFFFu; };
    struct Case {
        ROWCOL col;
        UINT present, absent;
    };
    const Case cases[] = {{kColField, 1132, kCmdOrSub},
                          {kColParam, kCmdOrSub, kCmdStrategyFiles},
                          {kColResults, kCmdStrategyFiles, kCmdOrSub}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.col);
        prompts->ExpectMenu([&](const CMenu &menu) -> UINT {
            EXPECT_TRUE(has(menu, c.present));
            EXPECT_FALSE(has(menu, c.absent));
            EXPECT_TRUE(has(menu, kCmdStartSearch));
            return 0;
        });
        view->UserRightClick(2, c.col, CPoint{20, 30});
        ROWCOL r = 0, col = 0;
        ASSERT_TRUE(view->GetCurrentCell(r, col));
        EXPECT_EQ(col, c.col) << "the clicked cell becomes current";
    }
    // Shift+F10 in the Parameter column; Insert Parameter from the menu adds a line.
    Line(1, "", "Authors", "Smith*");
    ASSERT_TRUE(view->SetCurrentCell(1, kColParam));
    prompts->ExpectMenu(kCmdInsertParameter);
    view->UserKey(VK_F10, UI_MOD_SHIFT);
    EXPECT_EQ(Cell(2, kColParam), "Smith*");
}

} // namespace

namespace {

// F3 in the parameter of an indexed field offers the field's term list at the typed term;
// the picked term takes the typed term's place, and the typed text is kept when nothing is
// picked.
TEST_F(WindowTest, F3OffersTheTermListAtTheTypedTerm) {
    struct Case {
        const char *field, *typed;
        UINT end;
        const char *pick; // the term picked (null: the one offered)
        const char *caption, *offered, *after;
    };
    const Case cases[] = {
        {"Authors", "Smiths", IDOK, nullptr, "Authors", "Smithson,A.", "Smithson,A."},
        {"Authors", "{Brown, C.} OR {jo", IDOK, nullptr, "Authors", "Jones,B.", "{Brown, C.} OR {Jones,B."},
        {"Keywords", "g", IDOK, "cancer", "Keywords", "growth", "cancer"},
        {"Authors", "Smi", IDCANCEL, nullptr, "Authors", "Smith,J.", "Smi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        ASSERT_TRUE(view->UserEditCell(1, kColField, c.field));
        ASSERT_TRUE(view->UserEditCell(1, kColParam, c.typed));
        std::string caption, offered;
        prompts->ExpectDialog(CRETListDlg::kTemplateId, [&](CDialog &d) {
            caption = d.GetWindowText();
            auto *list = DynamicDowncast<CListBox>(d.GetDlgItem(CRETListDlg::kList));
            ASSERT_NE(list, nullptr);
            const std::vector<int> sel = list->GetSelItems();
            if (sel.size() == 1)
                offered = list->GetText(sel[0]);
            if (c.pick) {
                list->SetSel(sel.empty() ? 0 : sel[0], FALSE);
                for (int i = 0; i < list->GetCount(); ++i)
                    if (list->GetText(i) == c.pick)
                        list->SetSel(i, TRUE);
            }
            d.ClickButton(c.end);
        });
        UiInput::PressKey(VK_F1 + 2, 0, view);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(doc->GetCellPlain(1, kColParam), c.after);
    }
}

} // namespace

namespace {

// The window's size rules: it opens with the height its fifteen lines need, is never
// narrower than 375 pixels nor lower than three lines, nor taller than its lines need while
// restored. The search texts take the width the grid is given (150 pixels when that leaves
// them less than 100).
TEST_F(WindowTest, TheWindowKeepsItsLinesHeightAndTheSearchTextsTakeTheWidth) {
    const int full = frame->GetFullHeight();
    EXPECT_GT(full, view->GetLinesHeight(15));
    EXPECT_LT(frame->GetMinimumHeight(), full);
    EXPECT_EQ(full - frame->GetMinimumHeight(), view->GetLinesHeight(15) - view->GetLinesHeight(2));
    CRect r;
    ASSERT_TRUE(frame->GetDefaultRect(r));
    EXPECT_EQ(r.Height(), full);
    MINMAXINFO info;
    frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxTrackSize.y, full);
    frame->UserSizeWindow(100, 40);
    frame->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 375);
    EXPECT_EQ(r.Height(), frame->GetMinimumHeight());
    // Dragged taller than its lines need, it stays at their height.
    frame->UserSizeWindow(600, full + 300);
    frame->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 600);
    EXPECT_EQ(r.Height(), full);

    const struct { int width, parameter; } widths[] = {{1200, 0}, {500, 0}, {300, 150}};
    for (const auto &w : widths) {
        SCOPED_TRACE(w.width);
        view->MoveWindow(CRect{0, 0, w.width, 300});
        const int rest = w.width - view->GetColWidth(kColConnector) - view->GetColWidth(kColField) -
                         view->GetColWidth(kColResults) - 1;
        EXPECT_EQ(view->GetColWidth(kColParam), w.parameter ? w.parameter : rest);
    }
    EXPECT_EQ(view->GetRowHeight(1), view->GetRowHeight(2) + 6) << "the first line stands taller";
}

} // namespace

namespace {

// Terms of the term-list format: pasted into a Parameter cell they go in braced at the
// caret, behind a term the caret stands in, the terms already there kept whole; several are
// joined by the connector dialog; dropped onto a line they go in where they were dropped and
// bring the term list's field and "OR".
TEST_F(WindowTest, TermsPastedOrDroppedInTheIndexFormatGoInAtTheCaret) {
    auto terms = [](int kind, const std::vector<std::string> &list) {
        auto source = std::make_shared<COleDataSource>();
        CVLOleDataSource(source).CacheIndexData(kind, list);
        return source;
    };
    // A line that is not being edited: behind its text, its last term whole.
    ASSERT_TRUE(view->UserEditCell(1, kColParam, "{old} OR {x}"));
    ASSERT_TRUE(view->TransferCurrentCell(TRUE));
    ASSERT_TRUE(view->SetCurrentCell(1, kColParam));
    CVLOleDataSource(terms(TDBMDataBase::kKeyKeywords, {"growth"})).SetClipboard();
    EXPECT_TRUE(view->CanPaste());
    EXPECT_TRUE(view->Paste());
    view->TransferCurrentCell(TRUE);
    EXPECT_EQ(doc->GetCellPlain(1, kColParam), "{old} OR {x} {growth}");

    // An edited line: at the caret, here inside "old", so behind that term.
    ASSERT_TRUE(view->UserEditCell(2, kColParam, "{old} OR {x}"));
    CGXRichEditCtrl *ctl = view->ParamControl();
    ASSERT_NE(ctl, nullptr);
    ctl->Edit().SetSel(2, 2);
    CVLOleDataSource(terms(TDBMDataBase::kKeyKeywords, {"mice"})).SetClipboard();
    EXPECT_TRUE(view->Paste());
    EXPECT_EQ(ctl->Edit().GetWindowText(), "{old} {mice} OR {x}");
    LONG from = 0, to = 0;
    ctl->Edit().GetSel(from, to);
    EXPECT_EQ(from, 12) << "the caret behind the pasted term";

    ctl->Edit().SetSel(19, 19); // at the end
    CVLOleDataSource(terms(TDBMDataBase::kKeyKeywords, {"cancer", "virus"})).SetClipboard();
    prompts->ExpectDialog(CRETSubParamConnDlg::kTemplateId, [](CDialog &d) {
        d.CheckRadioButton(CRETSubParamConnDlg::kAnd, CRETSubParamConnDlg::kNot, CRETSubParamConnDlg::kAnd);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(view->Paste());
    EXPECT_EQ(ctl->Edit().GetWindowText(), "{old} {mice} OR {x} {cancer} AND {virus}");
    view->TransferCurrentCell(TRUE);

    // Dropped on an empty line 3: the term, the keyword field and the connector.
    auto drop = [&](ROWCOL row, int x, const std::string &term) {
        auto source = terms(TDBMDataBase::kKeyKeywords, {term});
        COleDataObject data;
        data.Attach(source);
        const CRect cell = view->CalcRectFromRowCol(row, kColParam);
        const CPoint at{cell.left + x, cell.top + 5};
        EXPECT_EQ(view->OnGridDragOver(&data, 0, at), DROPEFFECT_COPY);
        EXPECT_TRUE(view->OnGridDrop(&data, DROPEFFECT_COPY, at));
        view->TransferCurrentCell(TRUE);
    };
    drop(3, 5, "growth");
    EXPECT_EQ(doc->GetCellPlain(3, kColParam), "{growth}");
    EXPECT_EQ(doc->GetCellPlain(3, kColConnector), "OR");
    EXPECT_EQ(doc->GetCellPlain(3, kColField), doc->GetFieldList().GetNameOf(1, 2));
    EXPECT_FALSE(doc->GetCellPlain(3, kColField).empty());
    // Dropped over the first letters of the line's first term: behind that term.
    drop(3, 10, "cells");
    EXPECT_EQ(doc->GetCellPlain(3, kColParam), "{growth} {cells}");
    drop(3, 3, "first");
    EXPECT_EQ(doc->GetCellPlain(3, kColParam), "{first} {growth} {cells}");
}

} // namespace
