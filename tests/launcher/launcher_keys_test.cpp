/*
 * Checks launcherKeyDown against a full table with one row per modifier combination and one column
 * per key in kKeys. Small helpers build the command, move, resize and empty results that fill the
 * rows, and the test compares every cell with what the function returns. Plain Alt is the one
 * combination with two rows, because its result depends on the popup option; the other rows must
 * hold whether the option is on or off.
 */
#include "launcher/launcher_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "view/key_codes.h"

namespace kirvo {

// GoogleTest finds this function by argument-dependent lookup, so it stays in kirvo, outside the
// test namespaces. Without it a failed comparison would show the bytes of the key instead of its
// fields.
static void PrintTo(const LauncherKey& k, std::ostream* os) {
    *os << "{effect " << static_cast<int>(k.effect) << ", command " << static_cast<int>(k.command) << ", resize " << k.step.resize << ", " << k.step.dx << ","
        << k.step.dy << "}";
}

namespace test {
namespace {

using A = LauncherCommand;

constexpr int kKeyA = 65;
// The Alt key itself has no code of its own: only its shift state says Alt.
constexpr int kAltKeyItself = 0;

// The columns of the table.
constexpr std::array<int, 18> kKeys{
    kKeyF1,     kKeyF1 + 1, kKeyF1 + 2, kKeyF1 + 3, kKeyF1 + 4, kKeyF1 + 5, kKeyF1 + 6,
    kKeyF1 + 7, kKeyF1 + 8, kKeyF1 + 9, kKeyF1 + 10, kKeyF12,   kKeyLeft,   kKeyUp,
    kKeyRight,  kKeyDown,   kKeyA,      kAltKeyItself,
};

LauncherKey key(A command) { return {LauncherKeyEffect::Command, command, {}}; }
LauncherKey mv(int dx, int dy) { return {LauncherKeyEffect::Move, {}, {false, dx, dy}}; }
LauncherKey rs(int dx, int dy) { return {LauncherKeyEffect::Resize, {}, {true, dx, dy}}; }
const LauncherKey no{};

// Says for which values of the popup option a row holds: Either is checked with both, On and Off
// with one.
enum class AltPopUp { Either, On, Off };

// The expected results are matched to the keys by position alone. A new entry in kKeys needs a new
// value in each row, since a list that is too short still compiles and its missing tail becomes
// empty keys.
struct Row {
    const char* what;
    int shift;
    AltPopUp altPopUp;
    std::array<LauncherKey, kKeys.size()> expected;  // in the order of kKeys
};

// Adding Alt makes the arrow steps sixteen times finer: Ctrl moves by 512 and Ctrl+Alt by 32,
// while Ctrl+Shift resizes by 256 and Ctrl+Shift+Alt by 16.
std::vector<Row> keyTable() {
    const LauncherKey pos = key(A::NextLauncherPos);
    const LauncherKey pop = key(A::ShowPopUp);
    const auto nothing = [] {
        std::array<LauncherKey, kKeys.size()> all;
        all.fill(no);
        return all;
    };
    const auto F = kShiftMask;
    const auto C = kCtrlMask;
    const auto M = kAltMask;
    return {
        {"no modifier", 0, AltPopUp::Either,
         {key(A::ShowHelp), key(A::ShowFileDialog), key(A::WatchOnOff), no, key(A::Compile), key(A::Play),
          key(A::ShowLog), key(A::ShowConfig), pop, no, key(A::Minimize), key(A::Close),  //
          no, no, no, no, no, no}},
        {"Ctrl", C, AltPopUp::Either,
         {key(A::ShowAbout), pos, pos, pos, pos, pos, pos, pos, pos, pos, pos, pos,  //
          mv(-512, 0), mv(0, -512), mv(512, 0), mv(0, 512), no, no}},
        {"Ctrl+Alt", C | M, AltPopUp::Either,
         {no, no, no, no, no, no, no, no, no, no, no, no,  //
          mv(-32, 0), mv(0, -32), mv(32, 0), mv(0, 32), no, no}},
        {"Ctrl+Shift", C | F, AltPopUp::Either,
         {no, no, no, no, no, no, no, no, no, no, no, no,  //
          rs(-256, 0), rs(0, -256), rs(256, 0), rs(0, 256), no, no}},
        {"Ctrl+Shift+Alt", C | F | M, AltPopUp::Either,
         {no, no, no, no, no, no, no, no, no, no, no, no,  //
          rs(-16, 0), rs(0, -16), rs(16, 0), rs(0, 16), no, no}},
        {"Alt with the popup on Alt", M, AltPopUp::On,
         {pop, pop, pop, pop, pop, pop, pop, pop, pop, pop, pop, pop, pop, pop, pop, pop, pop, pop}},
        {"Alt without the popup on Alt", M, AltPopUp::Off, nothing()},
        {"Shift", F, AltPopUp::Either, nothing()},
        {"Shift+Alt", F | M, AltPopUp::Either, nothing()},
    };
}

TEST(LauncherKeys, FollowTheKeyTableForEveryModifierCombination) {
    // The shift value itself is the index, which relies on the three masks combining to values
    // from 0 to 7.
    std::array<bool, 8> shiftsSeen{};
    for (const Row& row : keyTable()) {
        shiftsSeen[row.shift] = true;
        for (const bool altPopUp : {false, true}) {
            // A row bound to one option value skips the other pass, so the two Alt rows together
            // cover both values.
            if ((row.altPopUp == AltPopUp::On && !altPopUp) || (row.altPopUp == AltPopUp::Off && altPopUp)) continue;
            for (std::size_t k = 0; k < kKeys.size(); ++k) {
                EXPECT_EQ(launcherKeyDown(kKeys[k], row.shift, altPopUp), row.expected[k])
                    << row.what << ", key " << kKeys[k] << ", UseAltPopUp " << altPopUp;
            }
        }
    }
    // Every combination of the three modifiers has its row.
    for (int shift = 0; shift < 8; ++shift) EXPECT_TRUE(shiftsSeen[shift]) << "no row for shift " << shift;
}

}  // namespace
}  // namespace test
}  // namespace kirvo
