/*
 * Exercises the list editing behind the launcher and file type lists: adding, deleting and moving
 * rows, and working out which controls are usable. The editing functions change the vector in
 * place and return the row to select next, so the tests check both the returned row and the
 * remaining order. The control rules are then tested separately from a row number and a count,
 * without editing a list.
 */
#include "config/item_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/string_table.h"

namespace kirvo::config {
namespace {

// Sets only the name and leaves the other fields at the item type's defaults, so comparing with
// such an item also checks those defaults.
template <class Item>
Item named(const std::string& name) {
    Item item;
    item.Name = name;
    return item;
}

std::vector<FilterItem> filtersNamed(const std::vector<std::string>& names) {
    std::vector<FilterItem> items;
    for (const std::string& name : names) items.push_back(named<FilterItem>(name));
    return items;
}

std::vector<std::string> namesOf(const std::vector<FilterItem>& items) {
    std::vector<std::string> names;
    for (const FilterItem& item : items) names.push_back(item.Name);
    return names;
}

TEST(ItemList, NewAppendsANamedItemAndSelectsIt) {
    std::vector<ExternalProgramItem> programs;
    // The result is the index of the added row, so the first call on an empty list gives 0 and the
    // second 1, even though both items have the same name.
    EXPECT_EQ(appendNewItem(programs, kEnglishOffset), 0);
    EXPECT_EQ(appendNewItem(programs, kEnglishOffset), 1) << "no check for duplicates";
    const ExternalProgramItem fresh = named<ExternalProgramItem>("(New)");
    EXPECT_EQ(fresh.WindowState, 1);
    EXPECT_EQ(programs, (std::vector<ExternalProgramItem>{fresh, fresh}));

    std::vector<FilterItem> filters = filtersNamed({"a"});
    // The offset picks the language of the placeholder name; the same function serves both item
    // types.
    EXPECT_EQ(appendNewItem(filters, kJapaneseOffset), 1);
    EXPECT_EQ(filters.back(), named<FilterItem>("(新規)"));
}

TEST(ItemList, DeleteSelectsTheRowAbove) {
    // The new selection is the deleted row minus one: deleting row 1 of a, b, c leaves a, c with
    // row 0 selected. Deleting row 0 therefore selects nothing even when rows remain. A row
    // outside the list deletes nothing and also gives kNoSelection.
    const struct {
        const char* what;
        std::vector<std::string> before;
        int selected;
        std::vector<std::string> after;
        int selectedAfter;
    } cases[] = {
        {"only item", {"a"}, 0, {}, kNoSelection},
        {"first of several", {"a", "b", "c"}, 0, {"b", "c"}, kNoSelection},
        {"middle", {"a", "b", "c"}, 1, {"a", "c"}, 0},
        {"last", {"a", "b", "c"}, 2, {"a", "b"}, 1},
        {"no selection", {"a", "b"}, kNoSelection, {"a", "b"}, kNoSelection},
        {"row past the end", {"a", "b"}, 2, {"a", "b"}, kNoSelection},
        {"empty list", {}, 0, {}, kNoSelection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FilterItem> items = filtersNamed(c.before);
        EXPECT_EQ(deleteItem(items, c.selected), c.selectedAfter);
        EXPECT_EQ(namesOf(items), c.after);
    }
}

TEST(ItemList, UpAndDownMoveTheSelectedItem) {
    enum class Move { Up, Down };
    const struct {
        const char* what;
        Move move;
        int selected;
        std::vector<std::string> after;
        int selectedAfter;
    } cases[] = {
        {"up on row 1", Move::Up, 1, {"b", "a", "c"}, 0},
        {"up on the last row", Move::Up, 2, {"a", "c", "b"}, 1},
        {"up on the first row", Move::Up, 0, {"a", "b", "c"}, 0},
        {"down on row 0", Move::Down, 0, {"b", "a", "c"}, 1},
        {"down on the last row", Move::Down, 2, {"a", "b", "c"}, 2},
        {"up without selection", Move::Up, kNoSelection, {"a", "b", "c"}, kNoSelection},
        {"down without selection", Move::Down, kNoSelection, {"a", "b", "c"}, kNoSelection},
        {"down past the end", Move::Down, 3, {"a", "b", "c"}, kNoSelection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FilterItem> items = filtersNamed({"a", "b", "c"});
        const int row = c.move == Move::Up ? moveItemUp(items, c.selected) : moveItemDown(items, c.selected);
        EXPECT_EQ(row, c.selectedAfter);
        EXPECT_EQ(namesOf(items), c.after);
    }
}

TEST(ItemList, MovingALauncherItemMovesAllItsFields) {
    // The first item has its fields filled in and the second keeps its defaults, so a move that
    // swapped names alone would fail the whole-item comparison.
    const ExternalProgramItem first{"a", "cmd", "opt", "dir", 1, 1, 3};
    const ExternalProgramItem second = named<ExternalProgramItem>("b");
    std::vector<ExternalProgramItem> items{first, second};
    EXPECT_EQ(moveItemDown(items, 0), 1);
    EXPECT_EQ(items, (std::vector<ExternalProgramItem>{second, first}));
}

TEST(ItemList, LauncherItemControlsFollowTheSelection) {
    const LauncherItemControls none{};
    const LauncherItemControls all{true, true, true, true, true, true, true};
    // Takes the controls by value, so changing the two flags leaves the shared "all" constant
    // intact for the other rows.
    auto with = [](LauncherItemControls c, bool up, bool down) {
        c.upEnabled = up;
        c.downEnabled = down;
        return c;
    };
    const struct {
        int row;
        int count;
        LauncherItemControls expected;
    } cases[] = {
        {kNoSelection, 0, none},
        {kNoSelection, 3, none},
        {0, 1, with(all, false, false)},
        {0, 3, with(all, false, true)},
        {1, 3, all},
        {2, 3, with(all, true, false)},
        {3, 3, none},  // no such row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " of " << c.count);
        EXPECT_EQ(launcherItemControls(c.row, c.count), c.expected);
    }
}

TEST(ItemList, FilterItemControlsFollowTheSelectionAndTheItem) {
    const struct {
        const char* what;
        int row;
        int count;
        FilterItem item;
        std::string selector;
        FilterItemControls expected;
    } cases[] = {
        {"empty list", kNoSelection, 0, {}, "Standard", {false, false, false, false, 0, false}},
        {"no selection, empty selector", kNoSelection, 2, {}, "", {false, false, false, false, 1, false}},
        {"only row, bound here", 0, 1, {"M", "mml", "Standard"}, "Standard", {false, false, true, true, 1, true}},
        {"case differs", 1, 3, {"M", "mml", "standard"}, "Standard", {true, true, true, true, 0, true}},
        {"bound elsewhere", 2, 3, {"M", "*.*", "Other"}, "Standard", {true, false, true, true, 0, true}},
        {"catch-all type", 0, 3, {"All", "*", ""}, "Standard", {false, true, true, true, 0, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(filterItemControls(c.row, c.count, c.item, c.selector), c.expected);
    }
}

}  // namespace
}  // namespace kirvo::config
