// Target file and history: the recent-file history, kept clean, stored in
// one rewrite, shown in the Recent Used submenu and button 1's drop-down.
#include <algorithm>

#include "launcher/launcher.h"
#include "launcher/launcher_captions.h"
#include "pipeline/macros.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "pipeline/write_failure.h"
#include "platform/text.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

// The popup counts from 0 and has a blank filler row, the toolbar counts from 1 without one, so
// both reach the clear item at kHistoryEntries + 2. A change of kHistoryEntries must change this
// number too.
constexpr int kClearItem = 33;  // in both menus

// k counts from 0 and the shown number from 1. The path is shortened before its "&" signs are
// doubled.
std::string entryCaption(std::size_t k, const std::string& entry) {
    return numberedCaption(k + 1, " : ", ShortenPathForDisplay(entry));
}

}  // namespace

// Loading can also write: the update filters what was read and stores the result if it differs.
void Launcher::HistoryLoad() {
    History_ = settings::readHistorySlots(state_.SettingsFile);
    HistoryUpdate();
}

// Puts the target ahead of the older entries and keeps names of existing files. The cut to
// kHistoryEntries comes after the filter, so a vanished file doesn't use up a place. Storing comes
// before the menus because it may drop entries.
void Launcher::HistoryUpdate() {
    std::vector<std::string> candidates{state_.TargetFile.empty() ? std::string() : LongPathName(state_.TargetFile)};
    candidates.insert(candidates.end(), History_.begin(), History_.end());
    History_ = GetPathFile2Array(candidates, false,
                                 [this](const std::string& entry) { return namesExistingFileExpanded(entry, state_); });
    if (History_.size() > kHistoryEntries) History_.resize(kHistoryEntries);
    storeHistory();
    rebuildHistoryMenus();
}

// A path the settings file's code page cannot hold would be stored as "?"
// and name no file: it is not kept, and the user is told once per run. The
// target itself stays the target.
void Launcher::storeHistory() {
    // Another pass follows only after at least one entry was removed, so the loop ends; the
    // shorter list may still be refused for a different character.
    for (;;) {
        // Every slot in one rewrite, and none when the file already holds them.
        const std::vector<std::string> stored = settings::readHistorySlots(state_.SettingsFile);
        std::vector<IniWrite> writes;
        bool changed = false;
        for (std::size_t k = 0; k < kHistoryEntries; ++k) {
            const auto slot = static_cast<std::int32_t>(k) + settings::kFirstWrittenHistorySlot;
            // Slots past the end of the list are written empty, which clears entries left from a
            // longer history.
            const std::string value = k < History_.size() ? History_[k] : "";
            changed = changed || stored[static_cast<std::size_t>(slot)] != value;
            writes.push_back({std::string(settings::HistorySection), settings::historyKey(slot), value});
        }
        if (!changed) return;
        const FileResult written = WriteIniStrings(writes, state_.SettingsFile);
        if (written || written.character().empty()) return;  // other failures: as every launcher write
        // Entries without the refused character move to the front in their old order; the rest
        // stay readable behind them for the messages below.
        const auto refused = std::stable_partition(History_.begin(), History_.end(), [&](const std::string& entry) {
            return entry.find(written.character()) == std::string::npos;
        });
        // With no entry to blame, the same write would be refused again on every pass.
        if (refused == History_.end()) return;
        for (auto entry = refused; entry != History_.end(); ++entry) {
            if (std::find(historyRefusalsTold_.begin(), historyRefusalsTold_.end(), *entry) !=
                historyRefusalsTold_.end()) {
                continue;
            }
            historyRefusalsTold_.push_back(*entry);
            std::string note = replaceAll(text(strings::kHistoryEntryOutsideCodePage), "%1", written.character());
            note = replaceAll(note, "%2", std::to_string(written.codePage()));
            // The path is appended after the replacements, so a "%2" within it stays as it is.
            prompter_.MsgBoxCheck(owner(), note + *entry, kButtonsExclamationOk);
        }
        History_.erase(refused, History_.end());
    }
}

void Launcher::tellRefusedWrite(const std::string& file, const FileResult& result) {
    const std::string refused = outsideCodePageText(file, result, state_.LanguageOffset);
    if (!refused.empty()) prompter_.MsgBoxCheck(owner(), refused, kButtonsExclamationOk);
}

// The update puts the current target back if its file exists, so the list may hold one entry
// afterwards.
void Launcher::HistoryClear() {
    History_.clear();
    HistoryUpdate();
}

// Every slot gets a row, hidden when it has no entry, so the item numbers stay fixed however short
// the history is.
void Launcher::rebuildHistoryMenus() {
    std::vector<MenuItem> popup;
    std::vector<MenuItem> toolbar;
    for (std::size_t k = 0; k < kHistoryEntries; ++k) {
        const bool present = k < History_.size();
        const MenuItem item{entryCaption(k, present ? History_[k] : ""), true, false, present};
        popup.push_back(item);
        toolbar.push_back(item);
    }
    const std::string clear = LoadResString(strings::kHistoryClear, state_.LanguageOffset);
    popup.push_back({"", true, false, false});  // never shown
    popup.push_back({"-", true, false, true});
    popup.push_back({clear, true, false, true});
    toolbar.push_back({"-", true, false, true});
    toolbar.push_back({clear, true, false, true});
    ports_.view.setMenu(LauncherMenu::HistoryPopup, popup);
    ports_.view.setMenu(LauncherMenu::HistoryToolbar, toolbar);
}

// An index beyond the current entries does nothing.
void Launcher::mnuHistory_Click(int index) {
    if (index == kClearItem) {
        HistoryClear();
    } else if (index >= 0 && static_cast<std::size_t>(index) < History_.size()) {
        // A copy: SetFile rewrites the history.
        const std::string entry = History_[static_cast<std::size_t>(index)];
        SetFile(entry);
    }
}

// Toolbar item 1 is history entry 0; the separator's number falls through both tests.
void Launcher::historyToolbarItem_Click(int item) {
    if (item == kClearItem) HistoryClear();
    else if (item >= 1 && item <= static_cast<int>(kHistoryEntries)) mnuHistory_Click(item - 1);
}

}  // namespace kirvo
