// The command table: each command once, each toolbar button and popup item
// held by one command, the texts there, and run reaching the row's handler.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "launcher/launcher_command_table.h"
#include "launcher/launcher_fixture.h"

namespace kirvo {
namespace {

using C = LauncherCommand;
using LauncherCommandTable = test::LauncherTest;

TEST_F(LauncherCommandTable, EveryCommandAndSlotHasOneRowAndItsTexts) {
    std::set<int> ids;
    std::vector<int> buttonRows(kToolbarButtons + 1, 0);
    for (const LauncherCommandRow& row : launcherCommands()) {
        SCOPED_TRACE(static_cast<int>(row.id));
        EXPECT_TRUE(ids.insert(static_cast<int>(row.id)).second) << "a second row";
        EXPECT_EQ(&commandRow(row.id), &row);
        if (row.button != kNoSlot) {
            ASSERT_TRUE(row.button >= 1 && row.button <= static_cast<int>(kToolbarButtons));
            ++buttonRows[static_cast<std::size_t>(row.button)];
            EXPECT_NE(text(row.tooltip), "") << "button " << row.button;
            EXPECT_STRNE(row.buttonName, "");
        }
        if (row.popupItem != kNoSlot) {
            ASSERT_TRUE(row.popupItem >= 0 && row.popupItem < static_cast<int>(kPopupItems));
            const PopupSlot& slot = popupSlots()[static_cast<std::size_t>(row.popupItem)];
            EXPECT_EQ(slot.kind, PopupSlotKind::Command);
            EXPECT_EQ(slot.command, row.id) << "popup item " << row.popupItem;
            EXPECT_NE(text(row.caption), "") << "popup item " << row.popupItem;
        }
    }
    // The ids run from 0 without a gap: none is left without a row.
    EXPECT_EQ(*ids.rbegin() + 1, static_cast<int>(ids.size()));
    for (std::size_t b = 1; b <= kToolbarButtons; ++b) EXPECT_EQ(buttonRows[b], 1) << "button " << b;
    // Each command item of the popup is its command's popup item.
    for (std::size_t i = 0; i < kPopupItems; ++i) {
        const PopupSlot& slot = popupSlots()[i];
        if (slot.kind == PopupSlotKind::Command) {
            EXPECT_EQ(commandRow(slot.command).popupItem, static_cast<int>(i));
        } else {
            EXPECT_NE(text(slot.caption), "") << "popup item " << i;
        }
    }
}

// The commands whose effect the recording view shows at once.
TEST_F(LauncherCommandTable, RunReachesTheHandlerOfTheRow) {
    const struct {
        LauncherCommand command;
        std::vector<std::string> calls;
    } cases[] = {
        {C::ShowAbout, {"about"}},
        {C::ShowHelp, {"about"}},  // no help file beside the program
        {C::Close, {"close"}},
        {C::ShowConfig, {"config 0"}},
        {C::ShowPopUp, {"popup recent 0 show 0"}},
        {C::ShowLog, {"result 0"}},
        {C::Minimize, {"show minimized"}},
    };
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.command));
        view_.calls.clear();
        launcher.run(c.command);
        EXPECT_EQ(view_.calls, c.calls);
    }
}

}  // namespace
}  // namespace kirvo
