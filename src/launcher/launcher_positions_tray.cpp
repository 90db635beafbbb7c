// Layout and task tray: the launcher positions, the layout on resizing, the tray.
#include "launcher/launcher.h"
#include "launcher/launcher_layout.h"
#include "launcher/launcher_settings.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

namespace {

constexpr int kToolbarCombo = 0;
constexpr int kWindowCombo = 1;

}  // namespace

void Launcher::ChangeLauncherPos() {
    LauncherView& view = ports_.view;
    // The combo box that becomes visible shows what the other showed: the
    // same row, or the same typed text. Without toolbar, combo box 1 stays.
    if (Mode_ == LauncherPosition::BelowToolbar) {
        view.setComboContent(kWindowCombo, view.comboContent(kToolbarCombo));
    } else if (Mode_ == LauncherPosition::InToolbar) {
        view.setComboContent(kToolbarCombo, view.comboContent(kWindowCombo));
    }
    view.showLauncherPosition(Mode_);
    layOut();
}

void Launcher::CMD_NextLauncherPos() {
    Mode_ = launcherPositionFrom(static_cast<std::int32_t>(Mode_) + 1);
    ChangeLauncherPos();
}

void Launcher::Form_Resize(WindowSizeState sizeState) {
    if (state_.InTray) return;
    switch (sizeState) {
    case WindowSizeState::Minimized:
        if (readFlag(settings::TaskTray, state_.SettingsFile)) AddIcon();
        return;
    case WindowSizeState::Maximized:
        return;
    case WindowSizeState::Normal:
        layOut();
        return;
    }
}

void Launcher::layOut() {
    // In position 0 the toolbar lays out its own combo box.
    if (Mode_ == LauncherPosition::InToolbar) return;
    const ComboPlacement place = comboPlacement(Mode_, ports_.view.metrics());
    ports_.view.placeWindowCombo(place.left, place.top, place.width);
}

void Launcher::AddIcon() {
    // Without a tray the window stays minimised on the task bar: hidden, it
    // could not be brought back.
    if (!ports_.view.trayAvailable()) return;
    state_.InTray = true;
    RefreshIcon();
    ports_.view.showWindow(WindowShow::Hidden);
}

void Launcher::RefreshIcon() {
    if (!state_.InTray) return;
    const std::string name = blnFileExists(state_.TargetFile) ? FileName(state_.TargetFile) : "";
    ports_.view.addTrayIcon(trayTooltip(plainTitle(), watchOn_, name, panelNote()));
}

void Launcher::DeleteIcon() {
    ports_.view.deleteTrayIcon();
    state_.InTray = false;
}

void Launcher::CMD_OutIconFromTaskTray() {
    DeleteIcon();
    ports_.view.showWindow(WindowShow::Normal);
}

}  // namespace kirvo
