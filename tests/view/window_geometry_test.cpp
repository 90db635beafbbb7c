/*
 * Checks the arithmetic behind window placement: pulling a rectangle back onto the screen, moving
 * or resizing it by cursor keys, and converting between pixels and twips. A key press computes a
 * new rectangle and passes it through the same placement rule, so the limits tested for
 * PlaceWindow also hold for the keyboard. The functions are called with plain values and keep
 * nothing between calls, so the tests can run in any order.
 */
#include "view/window_geometry.h"

#include <gtest/gtest.h>

#include <optional>

namespace kirvo {

// Found by argument-dependent lookup, so it lives in the type's namespace.
static void PrintTo(const WindowRect& r, std::ostream* os) {
    *os << "{" << r.left << "," << r.top << "," << r.width << "," << r.height << "}";
}

namespace {

constexpr ScreenSize kScreen{12000, 9000};

// An empty optional means "keep the current value", separately for each of the four, so a caller
// can change the width alone.
TEST(PlaceWindow, MissingValuesKeepTheCurrentOnes) {
    const WindowRect current{100, 200, 3000, 2000};
    EXPECT_EQ(PlaceWindow(current, {}, {}, {}, {}, kScreen), current);
    EXPECT_EQ(PlaceWindow(current, {}, {}, 4000, {}, kScreen), (WindowRect{100, 200, 4000, 2000}));
}

// Only the top left corner decides. A negative coordinate becomes 0, and one at or beyond the
// screen size becomes screen size minus window size, as in 9000 - 2000 = 7000. A corner at 11999
// is left alone although nearly all of the window is outside. The subtraction uses the new size if
// one is given, otherwise the current one: 12000 - 9600 = 2400. For a window wider than the screen
// it would give 12000 - 15000 = -3000, so the result is held at 0.
TEST(PlaceWindow, PullsTheWindowBackOnBothAxesByTheSizeItIsGiven) {
    // The current size is what a window has before it is shown (a toolkit's
    // default); the placement gives it its own.
    const WindowRect current{100, 200, 9600, 7200};
    const struct {
        const char* what;
        std::optional<int> left, top, width, height;
        WindowRect expected;
    } cases[] = {
        {"both negative: both fixed", -100, -100, 3000, 2000, {0, 0, 3000, 2000}},
        {"left negative", -100, 50, 3000, 2000, {0, 50, 3000, 2000}},
        {"top at screen height: bottom edge on the screen bottom", 50, 9000, 3000, 2000, {50, 7000, 3000, 2000}},
        {"left at screen width: right edge on the screen's", 12000, 50, 3000, 2000, {9000, 50, 3000, 2000}},
        {"far beyond on both axes", 25000, 14000, 3000, 2000, {9000, 7000, 3000, 2000}},
        {"top negative and left beyond", 20000, -1, 3000, 2000, {9000, 0, 3000, 2000}},
        {"inside the screen: unchanged", 11999, 8999, 3000, 2000, {11999, 8999, 3000, 2000}},
        {"no size given: the current one", 25000, 14000, {}, {}, {2400, 1800, 9600, 7200}},
        {"larger than the screen: its corner stays on it", 25000, 14000, 15000, 10000, {0, 0, 15000, 10000}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceWindow(current, c.left, c.top, c.width, c.height, kScreen), c.expected) << c.what;
    }
}

// The shift value is a sum of bits: 1 for Shift, 2 for Ctrl, 4 for Alt. Ctrl moves by 512 and
// Ctrl+Alt by 32; Ctrl+Shift resizes by 256 and all three by 16. Resizing keeps the top left
// corner, so Left and Up shrink the window while Right and Down enlarge it.
TEST(KeyboardMoveResize, AppliesTheStepTable) {
    const WindowRect start{3000, 3000, 4000, 3000};
    const struct {
        int shift;
        int key;
        WindowRect expected;
    } cases[] = {
        {2, kKeyLeft, {2488, 3000, 4000, 3000}},   {2, kKeyUp, {3000, 2488, 4000, 3000}},
        {2, kKeyRight, {3512, 3000, 4000, 3000}},  {2, kKeyDown, {3000, 3512, 4000, 3000}},
        {6, kKeyUp, {3000, 2968, 4000, 3000}},     {6, kKeyRight, {3032, 3000, 4000, 3000}},
        {3, kKeyLeft, {3000, 3000, 3744, 3000}},   {3, kKeyUp, {3000, 3000, 4000, 2744}},
        {3, kKeyRight, {3000, 3000, 4256, 3000}},  {3, kKeyDown, {3000, 3000, 4000, 3256}},
        {7, kKeyRight, {3000, 3000, 4016, 3000}},  {7, kKeyUp, {3000, 3000, 4000, 2984}},
    };
    for (const auto& c : cases) {
        const KeyboardMoveResize moved = blnKeyboardMoveResize(start, c.key, c.shift, true, kScreen);
        EXPECT_TRUE(moved.used()) << "shift " << c.shift << " key " << c.key;
        // A used key comes back as 0, so that whoever handles it next sees no key.
        EXPECT_EQ(moved.keyCode, 0);
        EXPECT_EQ(moved.placed, c.expected) << "shift " << c.shift << " key " << c.key;
    }
}

// Without Ctrl no cursor key is used, and forbidding resizing disables just the combinations with
// Shift. The key code must come back unchanged and no rectangle may be set, otherwise the key
// would be lost to its normal handling.
TEST(KeyboardMoveResize, LeavesUnusedKeysAlone) {
    const WindowRect start{3000, 3000, 4000, 3000};
    const struct {
        const char* what;
        int shift;
        int key;
        bool resizeAllowed;
    } cases[] = {
        {"Ctrl+Shift without resizing", 3, kKeyRight, false},
        {"Ctrl+Shift+Alt without resizing", 7, kKeyDown, false},
        {"no modifier", 0, kKeyUp, true},
        {"Shift alone", 1, kKeyUp, true},
        {"Alt alone", 4, kKeyUp, true},
        {"Shift+Alt", 5, kKeyUp, true},
        {"Ctrl with a key that is no cursor key", 2, 36, true},
        {"Ctrl with F5", 2, 116, true},
    };
    for (const auto& c : cases) {
        const KeyboardMoveResize moved = blnKeyboardMoveResize(start, c.key, c.shift, c.resizeAllowed, kScreen);
        EXPECT_FALSE(moved.used()) << c.what;
        EXPECT_EQ(moved.keyCode, c.key) << c.what;
        EXPECT_EQ(moved.placed, std::nullopt) << c.what;
    }
}

// Up from 200 gives 200 - 512 = -312, which is pulled to 0. Right from 11800 gives 12312, past the
// screen width of 12000, so the window jumps back to 12000 - 4000 = 8000.
TEST(KeyboardMoveResize, GoesThroughThePlacementRule) {
    KeyboardMoveResize moved = blnKeyboardMoveResize({100, 200, 4000, 3000}, kKeyUp, 2, true, kScreen);
    ASSERT_TRUE(moved.used());
    EXPECT_EQ(moved.placed, (WindowRect{100, 0, 4000, 3000}));

    moved = blnKeyboardMoveResize({11800, 0, 4000, 3000}, kKeyRight, 2, true, kScreen);
    ASSERT_TRUE(moved.used());
    EXPECT_EQ(moved.placed, (WindowRect{8000, 0, 4000, 3000}));
}

// There are 1440 twips to an inch, so the factor is 1440 / dpi. A DPI of 0 gets the value for 96
// instead of a division by zero.
TEST(TwipsPerPixel, IsFifteenAtNinetySixDpi) {
    EXPECT_DOUBLE_EQ(twipsPerPixel(96), 15.0);
    EXPECT_DOUBLE_EQ(twipsPerPixel(144), 10.0);
    EXPECT_DOUBLE_EQ(twipsPerPixel(0), 15.0);
}

// Ten pixels at 130 DPI are 110.77 twips: 111 rounded, 110 truncated. The negative rows show that
// truncation goes toward zero, where rounding down would give -111, and that halves round away
// from zero, so -1.5 becomes -2.
TEST(TwipsConversion, RoundsToNearestOrDropsTheFraction) {
    struct Case {
        double dpi;
        int pixels;
        int nearest;
        int truncated;
    };
    // 130 DPI: 11.077 twips per pixel; 960 DPI: 1.5, halves.
    for (const Case c : {Case{96, 10, 150, 150}, Case{130, 10, 111, 110}, Case{130, -10, -111, -110},
                         Case{960, 1, 2, 1}, Case{960, -1, -2, -1}, Case{130, 0, 0, 0}}) {
        const double tpp = twipsPerPixel(c.dpi);
        EXPECT_EQ(pixelsToTwips(c.pixels, tpp), c.nearest) << c.dpi << " " << c.pixels;
        EXPECT_EQ(pixelsToTwipsTruncated(c.pixels, tpp), c.truncated) << c.dpi << " " << c.pixels;
    }
    EXPECT_EQ(twipsToPixels(111, twipsPerPixel(130)), 10);
    // 25 / 10 = 2.5 gives 3, so halves go away from zero in this direction too; rounding halves to
    // even would give 2.
    EXPECT_EQ(twipsToPixels(25, twipsPerPixel(144)), 3);
    EXPECT_EQ(twipsToPixels(-25, twipsPerPixel(144)), -3);
}

}  // namespace
}  // namespace kirvo
