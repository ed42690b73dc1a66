// The reference list's first place in the main window: with no placement stored for it,
// it fills the main window's window area at the size the backend measures there (the
// model's client area headless, the area's viewport less the list's own title and bars
// on a screen); a stored placement wins over the area.
#include "CRefListGridFrame.h"
#include "ProgramHelpers.h"
#include "ProgramTest.h"
#include "ShellDocuments.h"
#include "ShellStrings.h"
#include "ui_backend.h"
#include "ui_context.h"

#include <optional>
#include <ostream>

// Rectangles in failure messages as left, top, right, bottom.
void PrintTo(const CRect &r, std::ostream *os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// A backend that answers as a screen would: the size a child frame's rectangle must
// have to fill the window area, which is not the main frame's model size.
class MeasuringBackend : public UiHeadlessBackend {
public:
    explicit MeasuringBackend(CSize fill) : m_fill(fill) {}
    CSize MdiChildFillSize(const CWnd &) override { return m_fill; }

private:
    CSize m_fill;
};

class ListPlacementTest : public ProgramTest {
protected:
    // Starts the program anew with the backend's measured area when given (else the
    // model's) and the main window of that size in the model.
    void Start(CSize main, std::optional<CSize> measured = std::nullopt) {
        StopApp();
        RetrieveServices() = CRetrieveServices{};
        if (measured)
            UiContext::Get().SetBackend(std::make_unique<MeasuringBackend>(*measured));
        else
            UiContext::Get().SetBackend(std::make_unique<UiHeadlessBackend>());
        ASSERT_NO_FATAL_FAILURE(StartProgram(Options()));
        frame->MoveWindow(CRect{0, 0, main.cx, main.cy});
    }
    // Stores the list's placement, or with none removes it.
    void StorePlacement(std::optional<CRect> stored) {
        const unsigned section = PlacementSectionOf(shellstr::kTplRefList);
        if (stored)
            app->GetSettings().WriteWindowPlacement(section, shellstr::kValWindowInfo, &*stored, WS_VISIBLE);
        else
            app->GetSettings().WriteProfileString(section, shellstr::kValWindowInfo, nullptr);
    }
    // Opens a database, which brings the list window; its normal placement in the main
    // window (an empty one when the list did not come).
    CRect OpenList() {
        COpenDatabaseRequest r{CopySample("Sample"), 3, 0, 2};
        EXPECT_EQ(app->OpenDatabaseFile(r), 0);
        return ListPlace();
    }
    CRect ListPlace() {
        auto *list = dynamic_cast<CWnd *>(GetRefListFrame(*app));
        WINDOWPLACEMENT wp{};
        if (!list || !list->GetWindowPlacement(&wp)) {
            ADD_FAILURE() << "no list window";
            return {};
        }
        return wp.rcNormalPosition;
    }
    CRect FirstPlace(CSize main, std::optional<CSize> measured, std::optional<CRect> stored) {
        Start(main, measured);
        if (HasFatalFailure())
            return {};
        StorePlacement(stored);
        return OpenList();
    }
};

TEST_F(ListPlacementTest, WithoutAStoredPlacementTheListFillsTheWindowArea) {
    struct Case {
        const char *what;
        CSize main;                   // the main window's size in the model
        std::optional<CSize> measure; // what a screen measures; none: the model's area
        std::optional<CRect> stored;  // the list's stored placement
        CRect want;
    };
    const CRect stored{120, 80, 620, 430};
    const Case cases[] = {
        {"the model's area", {1000, 700}, std::nullopt, std::nullopt, {0, 0, 1000, 700}},
        {"a smaller main window", {640, 480}, std::nullopt, std::nullopt, {0, 0, 640, 480}},
        {"the area a screen measures", {1000, 700}, CSize{930, 590}, std::nullopt, {0, 0, 930, 590}},
        {"a stored placement wins", {1000, 700}, CSize{930, 590}, stored, stored},
        {"a stored placement wins over the model's area", {1000, 700}, std::nullopt, stored, stored},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CRect got = FirstPlace(c.main, c.measure, c.stored);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(got, c.want);
    }
}

// An area with no room (a main window that starts minimised before it was ever laid out)
// gives no place: the list keeps the size it was made with rather than none.
TEST_F(ListPlacementTest, AnAreaWithNoRoomLeavesTheListItsOwnSize) {
    const CRect made = FirstPlace({1000, 700}, CSize{0, 0}, std::nullopt);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(made.Width(), 0);
    EXPECT_GT(made.Height(), 0);
    for (CSize none : {CSize{-30, 400}, CSize{500, -2}}) {
        const CRect got = FirstPlace({1000, 700}, none, std::nullopt);
        EXPECT_EQ(got, made) << none.cx << "x" << none.cy;
    }
}

// The place the filled list is left at is the next start's, whatever the area is then.
TEST_F(ListPlacementTest, TheFilledPlaceIsStoredAndWinsAtTheNextStart) {
    EXPECT_EQ(FirstPlace({1000, 700}, std::nullopt, std::nullopt), (CRect{0, 0, 1000, 700}));
    CloseApp();
    // The start opens the database again, and with it the list.
    ASSERT_NO_FATAL_FAILURE(Start({640, 480}));
    EXPECT_EQ(ListPlace(), (CRect{0, 0, 1000, 700}));
}

} // namespace
