// The Options sheet: the Import page edited and then Cancel with Yes, No and Cancel;
// option messages reaching the open windows; the Internet Search count checks; the
// scope choice shared by two pages; the nine-field limit; the default sort order.
#include <filesystem>
#include <fstream>

#include "COptionsPropSheet.h"
#include "CZorlSettings.h"
#include "OptionPages.h"
#include "ShellTestEnv.h"
#include "VlSettings.h"
#include "ui_commonctrls.h"
#include "ui_listctrls.h"

namespace {

// A window that records the option messages it receives.
class Probe : public CWnd {
public:
    struct Got {
        UINT message;
        WPARAM w;
        LPARAM l;
    };
    std::vector<Got> got;
    // Records a message before the base class handles it and still passes it on, so the window
    // behaves like any other CWnd. Both ends of the range count. Messages outside it leave no
    // trace, which lets a test read an empty list as "no option message was sent".
    LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
        if (message >= 0x806E && message <= 0x8075)
            got.push_back({message, w, l});
        return CWnd::WindowProc(message, w, l);
    }
    // Compares the message and both parameters exactly. It looks for one match anywhere in the
    // list, so neither the order nor the number of deliveries is tested.
    bool Received(UINT message, WPARAM w, LPARAM l) const {
        for (const Got &g : got)
            if (g.message == message && g.w == w && g.l == l)
                return true;
        return false;
    }
};

class OptionsTest : public ShellTest {
protected:
    void SetUp() override {
        // The base set-up comes first because root and prompts, used below and in the tests, come
        // from it. A failed ASSERT here ends SetUp and the test body is skipped, but TearDown
        // still runs.
        ShellTest::SetUp();
        ASSERT_TRUE(settings.SetRegistryKey(shellstr::kCompanyKey, shellstr::kAppTitle));
        SetAppSettings(&settings);
        frame.CreateEx(0, "F", "Frame", WS_OVERLAPPEDWINDOW, CRect{0, 0, 400, 300}, nullptr, 0);
        probe.CreateEx(0, "P", "probe", WS_CHILD, CRect{}, &frame, 1);
        // A child of probe, not of frame: a broadcast that stopped at the frame's direct children
        // would reach probe and miss this one.
        deep.CreateEx(0, "P", "deep", WS_CHILD, CRect{}, &probe, 2);
        style = root + "/ClipRef.os";
        // The style name must point to an existing file, or OK on the General page is refused. One
        // test removes the file to get that refusal.
        std::ofstream(style) << "style";
        SetClipboardStyleName(style);
    }
    void TearDown() override {
        // The settings object is a member of this fixture, so the application's pointer to it is
        // cleared before the object goes away.
        SetAppSettings(nullptr);
        ShellTest::TearDown();
    }
    // Opens the sheet with a page in front and runs the driver on it.
    std::intptr_t Run(const CRuntimeClass *page, std::function<void(COptionsPropSheet &)> driver) {
        // A new sheet for each run: what one run leaves for the next has to travel through the
        // stored options. The driver runs while DoModal or DoModalWithPage is still on the stack,
        // so the references it captures stay valid, and it must press a button that closes the
        // sheet. The cast relies on the expected class name. A null page opens the sheet through
        // plain DoModal.
        COptionsPropSheet sheet(&frame);
        prompts->ExpectDialogClass("COptionsPropSheet",
                                   [&](CDialog &d) { driver(static_cast<COptionsPropSheet &>(d)); });
        return page ? sheet.DoModalWithPage(page) : sheet.DoModal();
    }
    CZorlSettings settings;
    CWnd frame;
    Probe probe, deep;
    std::string style;
};

TEST_F(OptionsTest, ImportPageCancelYesWritesExactlyTheEditedValues) {
    // An older path is stored first, so the check at the end proves that the new one replaced it.
    optset::SetString("Capture", "DuplicateDatabase", "/kept/ImprtDup");
    // The path typed below is relative and is expected back as an absolute one:
    // "no-such-folder/mydups" becomes this directory followed by "/no-such-folder/mydups".
    const std::string cwd = std::filesystem::current_path().string();
    Run(VL_RUNTIME_CLASS(CCapturePage), [&](COptionsPropSheet &sheet) {
        CCapturePage &page = sheet.Capture();
        EXPECT_EQ(sheet.GetActivePage(), &page);
        EXPECT_TRUE(sheet.IsApplyEnabled()) << "showing the page marks it";
        // The path box is enabled only by the choice of a duplicates database, so that button has
        // to be clicked before a path is typed.
        EXPECT_FALSE(page.GetDlgItem(IDC_CAP_DUP_PATH)->IsWindowEnabled());
        page.ClickButton(IDC_CAP_CONFIRM);
        page.ClickButton(IDC_CAP_APPEND);
        page.ClickButton(IDC_CAP_DUP_DB);
        EXPECT_TRUE(page.GetDlgItem(IDC_CAP_DUP_PATH)->IsWindowEnabled());
        page.TypeInto(IDC_CAP_DUP_PATH, "no-such-folder/mydups");

        // Cancel at the question: nothing happens, the sheet stays.
        prompts->ExpectMessageBox("Do you want to save your changes?", IDCANCEL);
        // The question is raised and answered inside PressButton, so its answer has to be queued
        // before the press.
        sheet.PressButton(PSBTN_CANCEL);
        EXPECT_TRUE(sheet.IsModalLoopRunning());
        // Has tells a value that was never written from one written with its default, which a read
        // with a default could not.
        EXPECT_FALSE(optset::Has("Capture", "ConfirmImport"));

        // Two boxes in the order they appear: Yes to saving starts the check of the path, and the
        // missing directory raises the second question. Only with Yes to both does the sheet store
        // the values and close.
        prompts->ExpectMessageBox("Do you want to save your changes?", IDYES);
        prompts->ExpectMessageBox("Duplicates database directory does not exist.  Accept anyway?", IDYES);
        sheet.PressButton(PSBTN_CANCEL);
        EXPECT_FALSE(sheet.IsModalLoopRunning());
    });
    // The default of -1 is not an expected value, so a missing entry fails the comparison instead
    // of passing by chance.
    EXPECT_EQ(optset::GetInt("Capture", "ConfirmImport", -1), 1);
    EXPECT_EQ(optset::GetInt("Capture", "PreviousCapture", -1), 2);
    // The duplicates database choice is stored as 2; the next test shows that the skip choice is
    // stored as 1.
    EXPECT_EQ(optset::GetInt("Capture", "DuplicateReference", -1), 2);
    EXPECT_EQ(optset::GetString("Capture", "DuplicateDatabase", ""), cwd + "/no-such-folder/mydups");
    // Pages never shown wrote nothing.
    EXPECT_FALSE(optset::Has("Retrieval", "DefaultSortOrder"));
    EXPECT_FALSE(optset::Has("General\\OpenURL", "OpenURL"));
}

TEST_F(OptionsTest, ImportPageNoWritesNothingAndOtherChoicesKeepTheDuplicatesDatabase) {
    Run(VL_RUNTIME_CLASS(CCapturePage), [&](COptionsPropSheet &sheet) {
        sheet.Capture().ClickButton(IDC_CAP_CONFIRM);
        prompts->ExpectMessageBox("Do you want to save your changes?", IDNO);
        sheet.PressButton(PSBTN_CANCEL);
    });
    // Answering No closes the sheet, since Run has returned, and drops the click.
    EXPECT_FALSE(optset::Has("Capture", "ConfirmImport"));

    optset::SetString("Capture", "DuplicateDatabase", "/kept/ImprtDup");
    Run(VL_RUNTIME_CLASS(CCapturePage), [&](COptionsPropSheet &sheet) {
        CCapturePage &page = sheet.Capture();
        page.ClickButton(IDC_CAP_DUP_DB);
        // The path is typed while the database choice is on, and that choice is then given up. OK
        // must store the new choice but leave the stored path alone, so "/kept/ImprtDup" is
        // expected below and not "/elsewhere/dups".
        page.TypeInto(IDC_CAP_DUP_PATH, "/elsewhere/dups");
        page.ClickButton(IDC_CAP_DUP_SKIP);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(optset::GetInt("Capture", "DuplicateReference", -1), 1);
    EXPECT_EQ(optset::GetString("Capture", "DuplicateDatabase", ""), "/kept/ImprtDup");
}

TEST_F(OptionsTest, ImportPageRefusesAnEmptyPathAndTakesTheBrowsedOne) {
    Run(VL_RUNTIME_CLASS(CCapturePage), [&](COptionsPropSheet &sheet) {
        CCapturePage &page = sheet.Capture();
        page.ClickButton(IDC_CAP_DUP_DB);
        // An empty path is an error only because the database choice is on. OK is then refused and
        // the sheet stays open, so the same page can go on to the browse button.
        page.TypeInto(IDC_CAP_DUP_PATH, "");
        prompts->ExpectMessageBox("Need to specify the duplicates database.", IDOK);
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsModalLoopRunning());

        prompts->ExpectFile({true, {root + "/Dups/MyDups.VLD"}}, "Select or Specify Database for Duplicates");
        page.ClickButton(IDC_CAP_DUP_BROWSE);
        // The chosen path comes back in lower case and without its extension: "/Dups/MyDups.VLD"
        // below root becomes "/dups/mydups". The root is lowered as well because the whole path
        // is, not just the file name. The cast to unsigned char is needed since tolower is
        // undefined for negative values.
        std::string lower = root;
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(page.GetDlgItemText(IDC_CAP_DUP_PATH), lower + "/dups/mydups");
        prompts->ExpectMessageBox("Do you want to save your changes?", IDNO);
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(OptionsTest, ImportPageFollowsTheDuplicateCheckSwitchOfTheReferenceEditPage) {
    Run(VL_RUNTIME_CLASS(CRefEditPage), [&](COptionsPropSheet &sheet) {
        sheet.RefEdit().ClickButton(IDC_RE_CHECK_DUP); // off
        // Nothing has been applied at this point, so the Import page has to take the switch from
        // the other page's unsaved state and not from the stored options.
        sheet.SetActivePage(&sheet.Capture());
        EXPECT_FALSE(sheet.Capture().GetDlgItem(IDC_CAP_DUP_IMPORT)->IsWindowEnabled());
        prompts->ExpectMessageBox("Do you want to save your changes?", IDNO);
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(OptionsTest, AppliedPagesTellEveryWindowBelowTheFrame) {
    Run(VL_RUNTIME_CLASS(CRefEditPage), [&](COptionsPropSheet &sheet) {
        sheet.RefEdit().ClickButton(IDC_RE_SORT_KW);
        sheet.SetActivePage(&sheet.General());
        auto *size = DynamicDowncast<CComboBox>(sheet.General().GetDlgItem(IDC_GEN_SIZE));
        // The start index of -1 searches the list from its first entry. The size is chosen by its
        // text, so the test does not depend on its position.
        size->UserSelect(size->FindStringExact(-1, "12"));
        sheet.PressButton(PSBTN_OK);
    });
    // Both pages were changed before the one OK, so each window must have received the messages of
    // both. WPARAM is unsigned: -1 arrives as its largest value and is compared in that form.
    for (Probe *p : {&probe, &deep}) {
        EXPECT_TRUE(p->Received(WM_OPT_REFEDIT_CHANGED, WPARAM(-1), 0));
        EXPECT_TRUE(p->Received(WM_OPT_DISPLAY_FONT, 0, 0));
        EXPECT_TRUE(p->Received(WM_OPT_POPUP_BROWSER, WPARAM(-1), 0x806F));
    }
    // The switch was on at first, so a single click stores 0; the default of -1 shows that the
    // value was really written.
    EXPECT_EQ(optset::GetInt("ReferenceEdit", "Sort Keyword List", -1), 0);
}

TEST_F(OptionsTest, GeneralPageAloneClosesWithoutAQuestionAndNeedsAnExistingCopyStyle) {
    Run(nullptr, [&](COptionsPropSheet &sheet) {
        EXPECT_EQ(sheet.GetActivePage(), &sheet.General());
        // Unlike the Import page, the General page is not marked as changed by being shown, which
        // is why Cancel can close the sheet at once.
        EXPECT_FALSE(sheet.IsApplyEnabled());
        sheet.PressButton(PSBTN_CANCEL); // no question expected
    });
    std::filesystem::remove(style);
    Run(nullptr, [&](COptionsPropSheet &sheet) {
        // One click marks the page as changed. OK then checks the style file, and after the
        // refusal Cancel has a change to ask about.
        sheet.General().ClickButton(IDC_GEN_POPUP);
        prompts->ExpectMessageBox("Cannot locate the output style " + style, IDOK);
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsModalLoopRunning());
        prompts->ExpectMessageBox("Do you want to save your changes?", IDNO);
        sheet.PressButton(PSBTN_CANCEL);
    });
    // The probe has listened through both runs: neither the plain Cancel nor the refused OK
    // followed by No may send an option message.
    EXPECT_TRUE(probe.got.empty());
}

TEST_F(OptionsTest, InternetCountIsCheckedBeforeAnythingApplies) {
    // The last column is the text left in the box after the refusal. Zero and empty input stay as
    // typed, while a number above the limit, here 1000001 against 1000000, is replaced by "0".
    const struct {
        const char *typed, *message, *left;
    } cases[] = {
        {"0", "Please enter a positive integer", "0"},
        {"", "Please enter a positive integer", ""},
        {"1000001", "Please enter an integer from 1 and 1000000.", "0"},
    };
    for (const auto &c : cases) {
        Run(VL_RUNTIME_CLASS(CInternetPage), [&](COptionsPropSheet &sheet) {
            CInternetPage &page = sheet.Internet();
            page.ClickButton(IDC_NET_AUTO);
            page.TypeInto(IDC_NET_COUNT, c.typed);
            prompts->ExpectMessageBox(c.message, IDOK);
            sheet.PressButton(PSBTN_OK);
            EXPECT_TRUE(sheet.IsModalLoopRunning()) << c.typed;
            EXPECT_EQ(page.GetDlgItemText(IDC_NET_COUNT), c.left) << c.typed;
            // The refusal leaves the sheet usable: a valid count in the same box lets the next OK
            // through without a message.
            page.TypeInto(IDC_NET_COUNT, "25");
            sheet.PressButton(PSBTN_OK);
            EXPECT_FALSE(sheet.IsModalLoopRunning()) << c.typed;
        });
        EXPECT_EQ(
            optset::GetString("General\\OpenURL", "The Internet Search auto display Text box details", ""),
            "25");
        EXPECT_EQ(optset::GetInt("General\\OpenURL", "The Internet Search auto display check box", -1), 1);
        // The click at the start of each case toggles the box. Without this reset the next case
        // would begin with it on, and the click would switch it off.
        optset::SetInt("General\\OpenURL", "The Internet Search auto display check box", 0);
    }
}

TEST_F(OptionsTest, InternetPageWithoutAutoDisplayStoresAnEmptyCountAsZeroAndRestoresAnEmptyPath) {
    // A value other than the expected one is stored first, so the "2000" at the end must have been
    // written by OK.
    optset::SetString("General\\OpenURL", "OpenURLMaxLength", "100");
    Run(VL_RUNTIME_CLASS(CInternetPage), [&](COptionsPropSheet &sheet) {
        CInternetPage &page = sheet.Internet();
        page.ClickButton(IDC_NET_ENABLE);
        page.TypeInto(IDC_NET_PATH, "");
        // With the auto display box left off, an empty count raises no message, unlike in the test
        // above; it is stored as "0".
        page.TypeInto(IDC_NET_COUNT, "");
        sheet.PressButton(PSBTN_OK);
    });
    // The default "x" separates a missing entry from a stored one. The empty path is likewise not
    // stored as typed: the default path takes its place.
    EXPECT_EQ(optset::GetString("General\\OpenURL", "The Internet Search auto display Text box details", "x"),
              "0");
    EXPECT_EQ(optset::GetString("General\\OpenURL", "OpenURL", ""), DefaultOpenUrlPath());
    EXPECT_EQ(optset::GetString("General\\OpenURL", "OpenURLMaxLength", ""), "2000");
}

TEST_F(OptionsTest, ScopeChoiceIsSharedBeforeApplyAndCancelLeavesThePersistentValue) {
    Run(VL_RUNTIME_CLASS(CRefEditPage), [&](COptionsPropSheet &sheet) {
        CRefEditPage &edit = sheet.RefEdit();
        EXPECT_TRUE(edit.IsDlgButtonChecked(IDC_RE_ALL_DB));
        edit.ClickButton(IDC_RE_OWN_DB);
        sheet.SetActivePage(&sheet.DupCheck());
        EXPECT_TRUE(sheet.DupCheck().IsDlgButtonChecked(IDC_DUP_OWN_DB));
        prompts->ExpectMessageBox("Do you want to save your changes?", IDNO);
        sheet.PressButton(PSBTN_CANCEL);
    });
    // The scope is kept under two keys. The click goes to the temporary one at once, which is how
    // the other page sees it and why it stays 1 after No. The trailing space belongs to that key's
    // name. The persistent key may be absent here, as the default is also 0.
    EXPECT_EQ(optset::GetInt("ReferenceEdit", "Dup Check against own db only", 0), 0);
    EXPECT_EQ(optset::GetInt("ReferenceEdit", "Temporary Dup Check against own db only ", 0), 1);

    bool closed = false;
    // The first hook returns true and the second notes that it was called. The second captures a
    // local variable by reference, so the hooks are cleared again before the test ends.
    SetDuplicatesTabHooks({[] { return true; }, [&] { closed = true; }});
    Run(VL_RUNTIME_CLASS(CDupCheckPage), [&](COptionsPropSheet &sheet) {
        prompts->ExpectMessageBox("Duplicates Reference List tab to be closed", IDOK);
        sheet.DupCheck().ClickButton(IDC_DUP_OWN_DB);
        sheet.PressButton(PSBTN_OK);
    });
    SetDuplicatesTabHooks({});
    EXPECT_TRUE(closed);
    EXPECT_EQ(optset::GetInt("ReferenceEdit", "Dup Check against own db only", 0), 1);
    EXPECT_TRUE(probe.Received(WM_OPT_REFEDIT_CHANGED, WPARAM(-1), 0));
}

// The term-state highlighting: each state shows its attribute and colour, changes are
// kept per state while another is chosen, and OK stores all three as "mask,effects,colour".
// A stored colour that the colour list does not hold survives an unrelated change.
TEST_F(OptionsTest, ReferenceEditPageSetsHowEachTermStateIsMarked) {
    // The middle number shows as italic when it is 2. The colour 1193046 is not in the page's
    // list, so the page has to carry it along without being able to show it.
    optset::SetString("ReferenceEdit", "Simp Invalid State", "1073741831,2,1193046");
    Run(VL_RUNTIME_CLASS(CRefEditPage), [&](COptionsPropSheet &sheet) {
        CRefEditPage &edit = sheet.RefEdit();
        auto *states = DynamicDowncast<CComboBox>(edit.GetDlgItem(IDC_RE_STATE));
        auto *colours = DynamicDowncast<CComboBox>(edit.GetDlgItem(IDC_RE_COLOUR));
        ASSERT_NE(states, nullptr);
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(states->GetLBText(states->GetCurSel()), "Active");
        EXPECT_EQ(colours->GetCount(), 21);
        // The order matters: state 1 comes last, so it is the selected one when the edits after
        // the loop change the colour and the underline.
        const struct {
            int state;
            UINT button;
            int colour; // -1: no entry of the list
        } shown[] = {{0, IDC_RE_BOLD, 0}, {2, IDC_RE_ITALIC, -1}, {1, IDC_RE_NONE, 13}};
        for (const auto &c : shown) {
            SCOPED_TRACE(c.state);
            states->UserSelect(c.state);
            EXPECT_TRUE(edit.IsDlgButtonChecked(c.button));
            EXPECT_EQ(colours->GetCurSel(), c.colour);
        }
        EXPECT_EQ(colours->GetLBText(13), "Blue");
        // New to Database: red and underlined; Invalid: bold, its colour kept.
        colours->UserSelect(colours->FindStringExact(-1, "Red"));
        edit.ClickButton(IDC_RE_UNDERLINE);
        // Going to another state and back proves that the edits to state 1 are held by the page,
        // since nothing has been stored yet.
        states->UserSelect(2);
        edit.ClickButton(IDC_RE_BOLD);
        states->UserSelect(1);
        EXPECT_TRUE(edit.IsDlgButtonChecked(IDC_RE_UNDERLINE));
        EXPECT_EQ(colours->GetLBText(colours->GetCurSel()), "Red");
        sheet.PressButton(PSBTN_OK);
    });
    // Active was only looked at and is still written on OK. In the other two a new attribute
    // replaces the old one and is not added to it: Invalid goes from 2 to 1, not to 3, and its
    // colour stays as it was.
    EXPECT_EQ(optset::GetString("ReferenceEdit", "Simp Active State", ""), "1073741831,1073741825,0");
    EXPECT_EQ(optset::GetString("ReferenceEdit", "Simp New State", ""), "1073741831,4,255");
    EXPECT_EQ(optset::GetString("ReferenceEdit", "Simp Invalid State", ""), "1073741831,1,1193046");
    // The loaded entries follow the order of the combo box, so index 1 is New to Database; 255 is
    // pure red, the low byte of a COLORREF.
    EXPECT_EQ(LoadKeyTermStateColors()[1].colour, 255u);
}

TEST_F(OptionsTest, DuplicateSearchPageHoldsNineFieldsAndKeepsThresholds) {
    Run(VL_RUNTIME_CLASS(CDupCheckPage), [&](COptionsPropSheet &sheet) {
        CDupCheckPage &page = sheet.DupCheck();
        auto *list = DynamicDowncast<CListCtrl>(page.GetDlgItem(IDC_DUP_FIELDS));
        // Nine ticked rows, the skipped row and one more to be refused must all fit in the list.
        ASSERT_GT(list->GetItemCount(), 12);
        int ticked = 0;
        for (int r = 0; r < list->GetItemCount(); ++r)
            ticked += list->GetCheck(r) ? 1 : 0;
        int row = 0;
        // Sets the box and then selects the row, so that the page gets to react to the change.
        auto tick = [&](int r) {
            list->SetCheck(r, TRUE);
            list->UserSelect(r);
        };
        // Fills up to nine from whatever is ticked at the start: with three ticked rows, six more
        // are added. Rows already ticked are passed over so that none is counted twice, and so is
        // the row with item data 2.
        for (; ticked < 9; ++row)
            if (!list->GetCheck(row) && list->GetItemData(row) != 2)
                tick(row), ++ticked;
        // Finds the next free row by the same rule. Ticking it would make ten, so the page shows
        // its message and clears the box again.
        while (list->GetCheck(row) || list->GetItemData(row) == 2)
            ++row;
        prompts->ExpectMessageBox("No more than 9 fields can be searched in a Duplicate Search!", IDOK);
        tick(row);
        EXPECT_FALSE(list->GetCheck(row));

        // The title's threshold: 0.87 shows as 87 and is stored so that it shows 87 again.
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (list->GetItemData(r) == 3)
                list->UserSelect(r);
        EXPECT_EQ(page.GetShownField(), 3);
        EXPECT_EQ(page.GetDlgItemText(IDC_DUP_PERCENT), "87");
        EXPECT_TRUE(page.GetDlgItem(IDC_DUP_NO_OPTIONS)->IsWindowVisible() == FALSE);
        sheet.PressButton(PSBTN_OK);
    });
    // The cast cuts off the fraction, so a threshold stored slightly below 0.87 would give 86
    // here.
    EXPECT_EQ(static_cast<int>(GetDupCheckFieldInfo().Field(3).Threshold * 100), 87);
    int included = 0;
    // Item data and field numbers agree, starting at 1. The sum covers what OK stored, so it also
    // shows that the refused tenth field did not get in.
    for (int f = 1; f <= 37; ++f)
        included += GetDupCheckFieldInfo().Field(f).Include;
    EXPECT_EQ(included, 9);
}

TEST_F(OptionsTest, RetrievalPageStoresItsDefaultKeysOnOk) {
    Run(VL_RUNTIME_CLASS(CRetrievalPage), [&](COptionsPropSheet &sheet) {
        // Showing this page is enough to mark it, so OK stores the defaults though nothing was
        // edited.
        EXPECT_TRUE(sheet.IsApplyEnabled());
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(optset::GetString("Retrieval", "DefaultSortOrder", ""), "4 0 5 0 0 1");
    EXPECT_TRUE(probe.Received(WM_OPT_RETRIEVAL_CHANGED, WPARAM(-1), 0));

    Run(VL_RUNTIME_CLASS(CRetrievalPage), [&](COptionsPropSheet &sheet) {
        auto *first = DynamicDowncast<CComboBox>(sheet.Retrieval().GetDlgItem(IDC_RET_SORT1));
        // Entry 0 as the first key disables the second and clears it on OK: "4 0 5 0 0 1" becomes
        // "0 0 0 0 0 1", so the 5 goes too although only the first box was touched.
        first->UserSelect(0);
        EXPECT_FALSE(sheet.Retrieval().GetDlgItem(IDC_RET_SORT2)->IsWindowEnabled());
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(optset::GetString("Retrieval", "DefaultSortOrder", ""), "0 0 0 0 0 1");
}

} // namespace
