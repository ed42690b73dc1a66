/*
 * Checks how window placements and column layouts are turned into bytes, stored in the settings
 * and brought back. The byte tests fix the stored format, including short and damaged records; the
 * screen test fixes which rectangles count as usable; and the store tests run the whole path from
 * saved value to window position. Sizes are stored in twips, so the resolution given on encoding
 * and decoding decides the pixels. A change to the format would make records already saved
 * unreadable, which is why exact bytes are compared.
 */
#include "DialogState.h"

#include "AddinPrefs.h"
#include "DialogHelpers.h"
#include "AddinTestEnv.h"
#include "ui_system.h"

#include <gtest/gtest.h>

#include <memory>

using namespace penroost;
using vl::settings::Key;
using vl::settings::Root;

namespace {

// Builds expected records independently of the encoder, lowest byte first. The cast to unsigned
// makes the shift well defined for negative values.
std::vector<uint8_t> Le32(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

TEST(DialogStateBytes, PlacementIsFortyBytesOfTwips) {
    StoredPlacement p;
    p.flags = 2;
    p.showCmd = 3;
    p.normal = CRect{96, 48, 192, 144};
    const auto bytes = EncodePlacement(p, Dpi{96, 96}, false);
    // Ten 32-bit values make the forty bytes. At 96 dots per inch a pixel is 1440 / 96 = 15 twips,
    // so 96 becomes 1440 and 48 becomes 720.
    EXPECT_EQ(bytes, Le32({2, 3, 0, 0, 0, 0, 1440, 720, 2880, 2160}));
    EXPECT_EQ(DecodePlacement(bytes, Dpi{96, 96}, false), p);
}

TEST(DialogStateBytes, TwipsKeepThePhysicalSizeAcrossResolutions) {
    StoredPlacement p;
    p.normal = CRect{96, 96, 192, 288};
    const auto bytes = EncodePlacement(p, Dpi{96, 96}, false);
    // Each axis uses its own resolution: 1440 twips give 144 pixels across at 144 and 120 down at
    // 120.
    const StoredPlacement at144 = DecodePlacement(bytes, Dpi{144, 120}, false);
    EXPECT_EQ(at144.normal, (CRect{144, 120, 288, 360})); // x by 1.5, y by 1.25
}

TEST(DialogStateBytes, PaneHeightsFollowUnscaled) {
    StoredPlacement p;
    p.normal = CRect{0, 0, 96, 96};
    p.paneHeights[0] = 120;
    p.paneHeights[1] = -1;
    const auto bytes = EncodePlacement(p, Dpi{96, 96}, true);
    ASSERT_EQ(bytes.size(), kStoredPlacementSize + 8);
    // Pane heights are stored as plain pixels, so 120 stays 120 even at twice the resolution.
    EXPECT_EQ(DecodePlacement(bytes, Dpi{192, 192}, true).paneHeights[0], 120);
    // An old record without panes leaves them "not saved".
    EXPECT_EQ(DecodePlacement(EncodePlacement(p, Dpi{}, false), Dpi{}, true).paneHeights[0], -1);
}

TEST(DialogStateBytes, AShortPlacementKeepsWhatWasRead) {
    // Eight values only: right and bottom are missing and stay 0, while the fields before them are
    // kept. The resulting rectangle must then count as unusable.
    auto bytes = Le32({1, 3, 0, 0, 0, 0, 1440, 720});
    const StoredPlacement p = DecodePlacement(bytes, Dpi{96, 96}, false);
    EXPECT_EQ(p.showCmd, 3);
    EXPECT_EQ(p.normal, (CRect{96, 48, 0, 0}));
    EXPECT_FALSE(IsPlacementUsable(p.normal));
}

TEST(DialogStateBytes, ColumnLayoutRoundTripsAndAnEmptyOneIsTenBytes) {
    ColumnLayout empty;
    // Two bytes of count and two 32-bit sort values, with no widths between them.
    EXPECT_EQ(EncodeColumnLayout(empty, Dpi{}).size(), 10u);
    EXPECT_EQ(DecodeColumnLayout(EncodeColumnLayout(empty, Dpi{}), Dpi{}), empty);

    ColumnLayout layout{{100, 250, 40}, 2, 0};
    const auto bytes = EncodeColumnLayout(layout, Dpi{96, 96});
    EXPECT_EQ(bytes.size(), 2u + 12 + 8);
    EXPECT_EQ(DecodeColumnLayout(bytes, Dpi{96, 96}), layout);
    // Only the horizontal resolution affects widths: 100 pixels are 1500 twips, which make 200
    // pixels at 192.
    EXPECT_EQ(DecodeColumnLayout(bytes, Dpi{192, 96}).widths, (std::vector<int32_t>{200, 500, 80}));
}

TEST(DialogStateBytes, ALargeCountUsesTheEscapedForm) {
    ColumnLayout layout;
    // 70000 does not fit in a two-byte count, so two FF bytes come first and a four-byte count
    // follows.
    layout.widths.assign(70000, 96);
    const auto bytes = EncodeColumnLayout(layout, Dpi{96, 96});
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(DecodeColumnLayout(bytes, Dpi{96, 96}), layout);
}

TEST(DialogStateBytes, DamagedColumnLayoutsStopWhereTheBytesEnd) {
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        std::vector<int32_t> widths;
        int32_t sortColumn;
    };
    // Claims over two thousand million widths but carries a single one, 1440 twips or 96 pixels.
    std::vector<uint8_t> huge = {0xFF, 0xFF};
    for (uint8_t b : Le32({0x7FFFFFFF, 1440}))
        huge.push_back(b);
    // Both widths are present, but the record ends before the sort values, which must then keep
    // their defaults.
    std::vector<uint8_t> two = {2, 0};
    for (uint8_t b : Le32({1440, 720}))
        two.push_back(b);
    const Case cases[] = {
        {"empty", {}, {}, -1},
        {"one byte", {3}, {}, -1},
        {"count beyond the bytes", huge, {96}, -1},
        {"widths without sort", two, {96, 48}, -1},
    };
    for (const Case &c : cases) {
        const ColumnLayout layout = DecodeColumnLayout(c.bytes, Dpi{96, 96});
        EXPECT_EQ(layout.widths, c.widths) << c.name;
        EXPECT_EQ(layout.sortColumn, c.sortColumn) << c.name;
        EXPECT_EQ(layout.sortAscending, 1) << c.name;
        // The count in the record must not decide how much memory is reserved; otherwise the huge
        // one would try to allocate gigabytes.
        EXPECT_LE(layout.widths.capacity(), 16u) << c.name;
    }
}

TEST(DialogStateScreen, UsableRectanglesLieOnTheWorkArea) {
    UiSetSystemMetrics(SM_CXSCREEN, 1024);
    UiSetSystemMetrics(SM_CYSCREEN, 768);
    struct Case {
        CRect r;
        bool usable;
    };
    // Cases sit on or just beyond a limit: a rectangle as large as the work area passes, one pixel
    // more fails.
    const Case cases[] = {
        {{100, 100, 600, 500}, true},
        {{0, 0, 1024, 768}, true},
        {{0, 0, 1025, 500}, false},      // wider than the work area
        {{0, 0, 500, 769}, false},       // taller
        {{100, -1, 600, 400}, false},    // above the top
        {{100, 758, 600, 760}, false},   // top within 10 of the bottom
        {{-500, 100, 10, 400}, false},   // right edge within 10 of the left
        {{1014, 100, 1020, 400}, false}, // left edge within 10 of the right
        {{0, 0, 0, 0}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsPlacementUsable(c.r), c.usable) << c.r.left << "," << c.r.top << "," << c.r.right << ","
                                                    << c.r.bottom;
}

// Fixes the screen at 1024 by 768 and resets the shared screen metrics, since the centred and
// scaled positions expected below are worked out from both.
class DialogStateStore : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        UiSetSystemMetrics(SM_CXSCREEN, 1024);
        UiSetSystemMetrics(SM_CYSCREEN, 768);
        ScreenMetrics() = CScreenMetrics{};
        ASSERT_TRUE(window.CreateEx(0, "#32770", "State", WS_POPUP, CRect{0, 0, 10, 10}, nullptr, 0));
    }
    void TearDown() override {
        ScreenMetrics() = CScreenMetrics{};
        AddinSettingsTest::TearDown();
    }
    // Writes raw bytes under the same entry that key reads, bypassing the encoder, so that damaged
    // records can be tried.
    void StoreBytes(const std::vector<uint8_t> &bytes) {
        Key key;
        ASSERT_EQ(Key::Create(Root::CurrentUser, AddinBranch() + "\\Penroost", key), vl::settings::kOk);
        ASSERT_EQ(key.SetBinary("EditCitations.Window", bytes), vl::settings::kOk);
    }
    CRect Rect() {
        CRect r;
        window.GetWindowRect(&r);
        return r;
    }

    DialogStateKey key{"EditCitations.Window"};
    CWnd window;
};

TEST_F(DialogStateStore, NothingStoredGivesTheDefaultSizeCentred) {
    EXPECT_EQ(key.LoadPlacement(), StoredPlacement{});
    RestoreOrDefault(window, key, 538, 374);
    // Centred: (1024 - 538) / 2 = 243 and (768 - 374) / 2 = 197.
    EXPECT_EQ(Rect(), (CRect{243, 197, 243 + 538, 197 + 374}));
}

TEST_F(DialogStateStore, TheDefaultScalesWithTheScreenAndFitsTheWorkArea) {
    ScreenMetrics().pixelsPerInchX = 144;
    ScreenMetrics().pixelsPerInchY = 144;
    RestoreOrDefault(window, key, 538, 374);
    // At 144 the default grows by 1.5: 538 to 807 and 374 to 561.
    EXPECT_EQ(Rect().Width(), 807);
    EXPECT_EQ(Rect().Height(), 561);

    ScreenMetrics().pixelsPerInchX = ScreenMetrics().pixelsPerInchY = 192;
    RestoreOrDefault(window, key, 538, 374);
    // Doubled, the width would be 1076, more than the screen has, and the window takes the whole
    // work area.
    EXPECT_EQ(Rect(), (CRect{0, 0, 1024, 768}));
}

TEST_F(DialogStateStore, ASavedPlacementComesBackAfterTheNextStart) {
    window.MoveWindow(CRect{40, 30, 640, 430});
    SaveWindowPlacement(window, key);
    // A second window stands for the next start, so the position can only come from the stored
    // value.
    CWnd next;
    ASSERT_TRUE(next.CreateEx(0, "#32770", "State", WS_POPUP, CRect{0, 0, 10, 10}, nullptr, 0));
    RestoreOrDefault(next, key, 538, 374);
    CRect r;
    next.GetWindowRect(&r);
    EXPECT_EQ(r, (CRect{40, 30, 640, 430}));
}

TEST_F(DialogStateStore, AnOffScreenOrDamagedValueFallsBackToTheDefault) {
    // 30000 twips are 2000 pixels, beyond both screen edges.
    StoreBytes(Le32({0, 1, 0, 0, 0, 0, 30000, 30000, 36000, 36000})); // far right and down
    RestoreOrDefault(window, key, 538, 374);
    EXPECT_EQ(Rect().Width(), 538);
    StoreBytes({1, 2, 3});
    RestoreOrDefault(window, key, 300, 200);
    EXPECT_EQ(Rect(), (CRect{362, 284, 662, 484}));
    // A record cut inside its rectangle's last field: 36 to 39 bytes of a usable placement.
    const auto whole = Le32({0, 1, 0, 0, 0, 0, 600, 450, 9600, 6450});
    // The decoder alone would keep the complete fields, but loading from the store must reject the
    // record as a whole. A partly read bottom edge could otherwise pass as a real one.
    for (size_t size = 36; size < 40; ++size) {
        SCOPED_TRACE(size);
        StoreBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_EQ(key.LoadPlacement(), StoredPlacement{});
        RestoreOrDefault(window, key, 300, 200);
        EXPECT_EQ(Rect(), (CRect{362, 284, 662, 484}));
    }
    // The complete forty bytes are accepted, which shows that only the cut made the others fail:
    // 600 / 15 = 40 and 6450 / 15 = 430.
    StoreBytes(whole);
    RestoreOrDefault(window, key, 300, 200);
    EXPECT_EQ(Rect(), (CRect{40, 30, 640, 430}));
}

TEST_F(DialogStateStore, ColumnLayoutIsKeptUnderItsEntry) {
    const DialogStateKey grid{"Citations.Grid"};
    EXPECT_EQ(grid.LoadColumnLayout(), ColumnLayout{});
    const ColumnLayout layout{{120, 60}, 1, 0};
    ASSERT_TRUE(grid.SaveColumnLayout(layout));
    EXPECT_EQ(grid.LoadColumnLayout(), layout);
    // The column layout went under its own entry, so the placement entry is still empty.
    EXPECT_EQ(key.LoadPlacement(), StoredPlacement{});
}

} // namespace
