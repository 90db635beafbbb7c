#include "config/config_window_frame.h"

#include "storage/ini_store.h"
#include "storage/settings_keys.h"
#include "view/key_codes.h"

namespace kirvo::config {

namespace {

constexpr int kKeySeparator = 108;  // the keypad's Enter on Windows

}  // namespace

int ConfigWindowFrame::pageForTab(int tab) const {
    // Tabs count from 1 and pages from 0: tab 5 gives page 4, while tab 0 or 6 gives the current
    // page.
    return (tab >= 1 && tab <= kConfigPages) ? tab - 1 : CurrentPage_;
}

bool ConfigWindowFrame::ViewChangePage(int page) {
    if (page < 0 || page >= kConfigPages || page == CurrentPage_) return false;
    CurrentPage_ = page;
    return true;
}

WindowRect ConfigWindowFrame::loadPlacement() const {
    return {readInt(settings::ConfigureWindowLeft, state_.SettingsFile),
            readInt(settings::ConfigureWindowTop, state_.SettingsFile), kConfigWidthTwips, kConfigHeightTwips};
}

ConfigKeyAction ConfigWindowFrame::KeyDownCommand(int keyCode) {
    if (keyCode == kKeyEnter || keyCode == kKeySeparator) return ConfigKeyAction::Ok;
    if (keyCode == kKeyEscape) return ConfigKeyAction::Cancel;
    return ConfigKeyAction::None;
}

bool sameFields(FileFields file, const ConfigWindowValues& a, const ConfigWindowValues& b) {
    // The selector's configurationName takes part in neither comparison, so a different name alone
    // is no difference.
    if (file == FileFields::Configuration) return a.configuration == b.configuration;
    return a.settings == b.settings && a.filters == b.filters && a.externalPrograms == b.externalPrograms;
}

bool ConfigWindowFrame::reloadsOnActivation(FileFields file, const ConfigWindowValues& shown,
                                            const ConfigWindowValues& saved, const ConfigWindowValues& read,
                                            const ConfigWindowValues& now) {
    // If the file held 250 when read and holds 500 now, the fields reload only while shown still
    // equals saved.
    return !sameFields(file, read, now) && sameFields(file, shown, saved);
}

ConfigCloseAnswer ConfigWindowFrame::Form_Unload(const std::optional<WindowRect>& normalPlacement) const {
    // Hiding writes nothing, so a position is kept only on the way out.
    if (!state_.Terminating) return ConfigCloseAnswer::Hide;
    if (normalPlacement) {
        WriteIniStrings({iniWrite(settings::ConfigureWindowLeft, normalPlacement->left),
                         iniWrite(settings::ConfigureWindowTop, normalPlacement->top)},
                        state_.SettingsFile);
    }
    return ConfigCloseAnswer::Close;
}

}  // namespace kirvo::config
