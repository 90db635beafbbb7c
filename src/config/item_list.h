#pragma once

// The two item lists of the configuration window (launcher items and file
// types) as operations on a vector and its selected row: New, Delete, Up and
// Down, and which buttons and fields the selection enables or shows. Rows are
// 0-based; kNoSelection is no row. A row outside the list counts as none, so
// no operation ever acts on a row that is not there.

#include <string>
#include <vector>

#include "config/config_values.h"

namespace kirvo::config {

// The item of a row; null for a row outside the list.
template <class Item>
Item* itemAt(std::vector<Item>& items, int row) {
    return (row >= 0 && static_cast<std::size_t>(row) < items.size()) ? &items[static_cast<std::size_t>(row)] : nullptr;
}
template <class Item>
const Item* itemAt(const std::vector<Item>& items, int row) {
    return (row >= 0 && static_cast<std::size_t>(row) < items.size()) ? &items[static_cast<std::size_t>(row)] : nullptr;
}

// Each operation returns the row selected afterwards.

// Appends an item named by string 10 ("(New)") in the language of
// languageOffset and selects it; a launcher item starts "Normal".
int appendNewItem(std::vector<ExternalProgramItem>& items, int languageOffset);
int appendNewItem(std::vector<FilterItem>& items, int languageOffset);

// Removes the selected row and selects the row above it; after the first row
// nothing is selected. Without a selection nothing changes.
template <class Item>
int deleteItem(std::vector<Item>& items, int selectedRow);

// Swaps the selected row with the one above (below) it and keeps the moved
// item selected; the first (last) row and no selection change nothing.
template <class Item>
int moveItemUp(std::vector<Item>& items, int selectedRow);
template <class Item>
int moveItemDown(std::vector<Item>& items, int selectedRow);

struct LauncherItemControls {
    bool fieldsEnabled = false;  // name, command, option, work folder, both Refer buttons
    bool upEnabled = false;
    bool downEnabled = false;
    bool deleteEnabled = false;
    bool executeEnabled = false;
    bool autoRunVisible = false;       // the start-up check box
    bool windowStateVisible = false;   // the window-state list and its label

    friend bool operator==(const LauncherItemControls&, const LauncherItemControls&) = default;
};
LauncherItemControls launcherItemControls(int selectedRow, int rowCount);

struct FilterItemControls {
    bool upEnabled = false;
    bool downEnabled = false;
    bool deleteEnabled = false;
    bool fieldsVisible = false;  // name, extension and their labels
    // "Change automatically": ticked while the file type's configuration is
    // exactly the selector's text; hidden for the catch-all type "*".
    CheckValue changeAutomatically = 0;
    bool changeAutomaticallyVisible = false;

    friend bool operator==(const FilterItemControls&, const FilterItemControls&) = default;
};
// selected is the item of the selected row, or an empty item without one.
FilterItemControls filterItemControls(int selectedRow, int rowCount, const FilterItem& selected,
                                      const std::string& selectorText);

}  // namespace kirvo::config
