// Dialogs with lists become sizable and their controls follow; others keep their size.
#include "ui_test_support.h"

#include "ui_controls.h"
#include "ui_dialog.h"
#include "ui_dlganchor.h"
#include "ui_dlglayout.h"
#include "ui_listctrls.h"

namespace {

constexpr UINT kListDlg = 9101, kPlainDlg = 9102, kSizedDlg = 9103, kTwoListsDlg = 9104, kFramedDlg = 9105;
constexpr UINT kFind = 11, kList = 12, kNote = 13, kPreview = 14, kLabel = 15, kSide = 16, kChoice = 17,
               kFrame = 18;

struct Place {
    UINT id;
    CRect rect;
};

class DialogAnchorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto reg = [](UINT id, DWORD style, auto add) {
            UiDlgTemplate t;
            t.id = id;
            t.caption = "Pick";
            t.cx = 200, t.cy = 150;
            t.style |= style;
            add(t);
            UiDialogTemplates::Instance().Register(t);
        };
        // A find field over a list, a button beside the list's top, a note and OK / Cancel below.
        auto listDialog = [](UiDlgTemplate &t) {
            t.Add(UiControlKind::Edit, kFind, "", 5, 5, 140, 12)
                .Add(UiControlKind::ListBox, kList, "", 5, 20, 140, 100, WS_VSCROLL)
                .Add(UiControlKind::PushButton, kSide, "Add", 150, 20, 45, 14)
                .Add(UiControlKind::Static, kNote, "", 5, 124, 140, 8)
                .Add(UiControlKind::DefPushButton, IDOK, "OK", 100, 134, 45, 14)
                .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 150, 134, 45, 14);
        };
        reg(kListDlg, 0, listDialog);
        reg(kSizedDlg, UiDialogAnchors::kSizingBorder, listDialog);
        reg(kPlainDlg, 0, [](UiDlgTemplate &t) {
            t.Add(UiControlKind::Edit, kFind, "", 5, 5, 140, 12)
                .Add(UiControlKind::DefPushButton, IDOK, "OK", 150, 5, 45, 14);
        });
        // A list above a preview, a label between them.
        reg(kTwoListsDlg, 0, [](UiDlgTemplate &t) {
            t.Add(UiControlKind::ListBox, kList, "", 5, 5, 190, 60, WS_VSCROLL)
                .Add(UiControlKind::Static, kLabel, "Preview:", 5, 68, 60, 8)
                .Add(UiControlKind::Edit, kPreview, "", 5, 80, 190, 60, ES_MULTILINE | ES_READONLY);
        });
        // A frame around a path field and its browse button, wider than the list below it, a
        // drop-down list above the list (its template height holds its open list), OK beside
        // the list.
        reg(kFramedDlg, 0, [](UiDlgTemplate &t) {
            t.Add(UiControlKind::GroupBox, kFrame, "Source", 3, 3, 150, 30)
                .Add(UiControlKind::Edit, kFind, "", 8, 14, 110, 12)
                .Add(UiControlKind::PushButton, kSide, "...", 122, 14, 25, 12)
                .Add(UiControlKind::ComboBox, kChoice, "", 8, 38, 80, 90, CBS_DROPDOWNLIST)
                .Add(UiControlKind::ListBox, kList, "", 8, 56, 145, 80, WS_VSCROLL)
                .Add(UiControlKind::DefPushButton, IDOK, "OK", 158, 56, 37, 14);
        });
    }

    // Runs a dialog, sizes it by (dx, dy) as a person dragging its corner, and gives the
    // places of its controls before and after.
    struct Run {
        bool sizable = false;
        std::vector<Place> before, after;
        CSize size{};
    };
    Run SizeBy(UINT tpl, int dx, int dy) {
        Run run;
        CDialog dlg(tpl);
        prompts->ExpectDialog(tpl, [&](CDialog &d) {
            run.sizable = (d.GetStyle() & UiDialogAnchors::kSizingBorder) != 0;
            run.before = Places(d);
            CRect r;
            d.GetWindowRect(&r);
            d.UserSizeWindow(r.Width() + dx, r.Height() + dy);
            d.GetWindowRect(&r);
            run.size = CSize{r.Width(), r.Height()};
            run.after = Places(d);
            d.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        return run;
    }
    static std::vector<Place> Places(CDialog &d) {
        std::vector<Place> out;
        for (CWnd *c : d.GetChildren()) {
            CRect r;
            c->GetWindowRect(&r);
            CPoint origin;
            d.ClientToScreen(&origin);
            r.Offset(-origin.x, -origin.y);
            out.push_back({static_cast<UINT>(c->GetDlgCtrlID()), r});
        }
        return out;
    }
    static CRect At(const std::vector<Place> &places, UINT id) {
        for (const Place &p : places)
            if (p.id == id)
                return p.rect;
        ADD_FAILURE() << "no control " << id;
        return {};
    }
};

TEST_F(DialogAnchorTest, AListGrowsAndWhatLiesBesideAndBelowItFollows) {
    const Run run = SizeBy(kListDlg, 100, 80);
    ASSERT_TRUE(run.sizable);
    auto moved = [&](UINT id) {
        const CRect a = At(run.before, id), b = At(run.after, id);
        return CRect{b.left - a.left, b.top - a.top, b.right - a.right, b.bottom - a.bottom};
    };
    // left, top, right, bottom shifts of each control
    const struct {
        UINT id;
        CRect shift;
    } cases[] = {
        {kList, {0, 0, 100, 80}},  // grows both ways
        {kFind, {0, 0, 100, 0}},   // the field over it widens with it
        {kSide, {100, 0, 100, 0}}, // the button beside its top moves right, stays at the top
        {kNote, {0, 80, 100, 80}}, // the note below moves down and widens
        {IDCANCEL, {100, 80, 100, 80}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(moved(c.id), c.shift) << c.id;
    // OK keeps its size and stays left of Cancel.
    const CRect ok = At(run.after, IDOK), cancel = At(run.after, IDCANCEL);
    EXPECT_EQ(ok.Width(), At(run.before, IDOK).Width());
    EXPECT_EQ(ok.top, cancel.top);
    EXPECT_LE(ok.right, cancel.left);
}

TEST_F(DialogAnchorTest, StackedListAndPreviewShareTheGrowthWithoutOverlapping) {
    const Run run = SizeBy(kTwoListsDlg, 0, 120);
    ASSERT_TRUE(run.sizable);
    const CRect list = At(run.after, kList), label = At(run.after, kLabel), preview = At(run.after, kPreview);
    EXPECT_GT(list.Height(), At(run.before, kList).Height());
    EXPECT_GT(preview.Height(), At(run.before, kPreview).Height());
    EXPECT_LE(list.bottom, label.top);
    EXPECT_LE(label.bottom, preview.top);
    EXPECT_EQ(label.Height(), At(run.before, kLabel).Height());
}

TEST_F(DialogAnchorTest, NeverSmallerThanDesignedAndPlainDialogsStayFixed) {
    const Run smaller = SizeBy(kListDlg, -60, -40);
    EXPECT_EQ(At(smaller.after, kList), At(smaller.before, kList));
    const Run grown = SizeBy(kListDlg, 0, 0);
    EXPECT_EQ(smaller.size, grown.size);

    EXPECT_FALSE(SizeBy(kPlainDlg, 0, 0).sizable);
    // A dialog sizable by its own template lays itself out: nothing is moved for it.
    const Run own = SizeBy(kSizedDlg, 100, 80);
    EXPECT_TRUE(own.sizable);
    EXPECT_EQ(At(own.after, kList), At(own.before, kList));
    EXPECT_EQ(At(own.after, IDCANCEL), At(own.before, IDCANCEL));
}

// The layout check names what a person could not see, and the frames and drop-down lists of a
// dialog made larger stay where they belong.
TEST_F(DialogAnchorTest, FramesFollowWhatTheyHoldAndDropDownListsStayAboveTheList) {
    const Run run = SizeBy(kFramedDlg, 300, 200);
    ASSERT_TRUE(run.sizable);
    const CRect frame = At(run.after, kFrame), find = At(run.after, kFind), browse = At(run.after, kSide);
    EXPECT_GT(find.Width(), At(run.before, kFind).Width());
    EXPECT_EQ(find.left, At(run.before, kFind).left);
    EXPECT_LE(find.right, browse.left);
    EXPECT_EQ(frame.right - browse.right, At(run.before, kFrame).right - At(run.before, kSide).right)
        << "the frame holds the button that moved, with its margin";
    EXPECT_EQ(At(run.after, kChoice).top, At(run.before, kChoice).top) << "the closed box is above the list";

    std::vector<std::string> before, after;
    CDialog dlg(kFramedDlg);
    prompts->ExpectDialog(kFramedDlg, [&](CDialog &d) {
        before = UiLayoutFaults(d);
        d.UserSizeWindow(1200, 900);
        after = UiLayoutFaults(d);
        d.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(before, std::vector<std::string>{});
    EXPECT_EQ(after, std::vector<std::string>{});
}

TEST_F(DialogAnchorTest, TheLayoutCheckNamesWhatCannotBeSeen) {
    UiDlgTemplate t;
    t.id = 9106;
    t.caption = "Faults";
    t.cx = 100, t.cy = 60;
    t.Add(UiControlKind::Static, 21, "Past the edge", 60, 5, 60, 8)
        .Add(UiControlKind::Static, 22, "Long label", 5, 20, 50, 8)
        .Add(UiControlKind::Edit, 23, "", 40, 20, 40, 12)
        .Add(UiControlKind::GroupBox, 24, "Frame", 5, 35, 40, 20)
        .Add(UiControlKind::CheckBox, 25, "Cut", 30, 40, 40, 10)
        // A drop-down list counts closed: its open list may lie over the dialog's bottom.
        .Add(UiControlKind::ComboBox, 26, "", 50, 5, 10, 90, CBS_DROPDOWNLIST);
    UiDialogTemplates::Instance().Register(t);
    std::vector<std::string> faults;
    CDialog dlg(9106);
    prompts->ExpectDialog(9106, [&](CDialog &d) {
        faults = UiLayoutFaults(d);
        d.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
    const std::vector<std::string> want = {
        "control 21 \"Past the edge\" reaches outside the dialog",
        "control 22 \"Long label\" overlaps control 23 \"\"",
        "control 24 \"Frame\" overlaps control 25 \"Cut\"",
    };
    EXPECT_EQ(faults, want);
}

} // namespace
