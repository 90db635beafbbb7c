#include "config/item_list.h"

#include <utility>

#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"

namespace kirvo::config {
namespace {

bool isRow(int row, int rowCount) { return row >= 0 && row < rowCount; }

template <class Item>
int rowCountOf(const std::vector<Item>& items) {
    return static_cast<int>(items.size());
}

template <class Item>
int appendNamed(std::vector<Item>& items, int languageOffset) {
    items.emplace_back().Name = LoadResString(strings::kNewItemName, languageOffset);
    return rowCountOf(items) - 1;
}

}  // namespace

int appendNewItem(std::vector<ExternalProgramItem>& items, int languageOffset) {
    return appendNamed(items, languageOffset);
}

int appendNewItem(std::vector<FilterItem>& items, int languageOffset) { return appendNamed(items, languageOffset); }

template <class Item>
int deleteItem(std::vector<Item>& items, int selectedRow) {
    if (!isRow(selectedRow, rowCountOf(items))) return kNoSelection;
    items.erase(items.begin() + selectedRow);
    // Deleting row 2 of four selects row 1; the old row 3 moves into row 2.
    return selectedRow - 1;  // row 0 gives kNoSelection
}

template <class Item>
int moveItemUp(std::vector<Item>& items, int selectedRow) {
    if (!isRow(selectedRow, rowCountOf(items))) return kNoSelection;
    // The top row stays selected; going on would index row -1.
    if (selectedRow == 0) return selectedRow;
    std::swap(items[static_cast<std::size_t>(selectedRow)], items[static_cast<std::size_t>(selectedRow - 1)]);
    return selectedRow - 1;
}

template <class Item>
int moveItemDown(std::vector<Item>& items, int selectedRow) {
    const int rowCount = rowCountOf(items);
    if (!isRow(selectedRow, rowCount)) return kNoSelection;
    // The row check above has already ruled out an empty list, so rowCount is at least 1 here.
    if (selectedRow == rowCount - 1) return selectedRow;
    std::swap(items[static_cast<std::size_t>(selectedRow)], items[static_cast<std::size_t>(selectedRow + 1)]);
    return selectedRow + 1;
}

// The template bodies live in this source file and the header only declares them, so each item
// type must be instantiated here; a new one without these lines fails to link.
template int deleteItem(std::vector<ExternalProgramItem>&, int);
template int deleteItem(std::vector<FilterItem>&, int);
template int moveItemUp(std::vector<ExternalProgramItem>&, int);
template int moveItemUp(std::vector<FilterItem>&, int);
template int moveItemDown(std::vector<ExternalProgramItem>&, int);
template int moveItemDown(std::vector<FilterItem>&, int);

LauncherItemControls launcherItemControls(int selectedRow, int rowCount) {
    const bool selected = isRow(selectedRow, rowCount);
    // With three rows, row 0 enables only Down, row 1 both and row 2 only Up; a single row enables
    // neither.
    return {.fieldsEnabled = selected,
            .upEnabled = selected && selectedRow > 0,
            .downEnabled = selected && selectedRow != rowCount - 1,
            .deleteEnabled = selected,
            .executeEnabled = selected,
            .autoRunVisible = selected,
            .windowStateVisible = selected};
}

FilterItemControls filterItemControls(int selectedRow, int rowCount, const FilterItem& selected,
                                      const std::string& selectorText) {
    const bool isSelected = isRow(selectedRow, rowCount);
    // The tick is worked out even without a selection: an empty item and an empty selector text
    // compare equal and give 1, but the box is then hidden.
    return {.upEnabled = isSelected && selectedRow > 0,
            .downEnabled = isSelected && selectedRow != rowCount - 1,
            .deleteEnabled = isSelected,
            .fieldsVisible = isSelected,
            .changeAutomatically = selected.Default == selectorText ? 1 : 0,
            .changeAutomaticallyVisible = isSelected && selected.Extension != "*"};
}

}  // namespace kirvo::config
