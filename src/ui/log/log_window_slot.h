#pragma once

// The one log window of a run, built at its first use (or when the launcher,
// once it shows, has the time): a start that shows only the launcher then
// builds no widget of the log window before the launcher is on the screen.
// A window never built was never loaded, and so keeps no placement at its
// unload, as a built one that never showed.

#include <functional>
#include <memory>

#include "storage/app_state.h"
#include "ui/log/log_window.h"

class QWidget;

namespace kirvo {

class LogWindowSlot {
public:
    // unloadAll: as frmResult's.
    LogWindowSlot(AppState& state, std::function<void()> unloadAll)
        : state_(state), unloadAll_(std::move(unloadAll)) {}

    // The window, built now when it was not yet.
    frmResult& window();
    // The window when it is built, else null.
    frmResult* built() const { return window_.get(); }
    // The window a first showing goes beside (the launcher), given to the
    // window now or when it is built.
    void setNeighbour(const QWidget* neighbour);

private:
    AppState& state_;
    std::function<void()> unloadAll_;
    const QWidget* neighbour_ = nullptr;
    std::unique_ptr<frmResult> window_;
};

}  // namespace kirvo
