/*
 * Creates the log window on first request with the neighbour remembered so far; a later neighbour
 * is remembered and passed on.
 */
#include "ui/log/log_window_slot.h"

namespace kirvo {

frmResult& LogWindowSlot::window() {
    if (!window_) {
        window_ = std::make_unique<frmResult>(state_, unloadAll_);
        window_->setNeighbour(neighbour_);
    }
    return *window_;
}

void LogWindowSlot::setNeighbour(const QWidget* neighbour) {
    neighbour_ = neighbour;
    if (window_) window_->setNeighbour(neighbour);
}

}  // namespace kirvo
