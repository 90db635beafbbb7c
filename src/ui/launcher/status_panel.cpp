#include "ui/launcher/status_panel.h"

#include <QResizeEvent>

#include <algorithm>

namespace kirvo {
namespace {

// The least a panel keeps: its whole text when that is short (a player's
// name, "NoInfo."), else this many characters around the ellipsis; so the
// long texts give up room first.
constexpr int kLeastCharacters = 12;

}  // namespace

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setIndent(3);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void StatusPanel::setFullText(const QString& text) {
    full_ = text;
    updateGeometry();
    showElided();
}

int StatusPanel::textRoom() const {
    return contentsRect().width() - 2 * indent();
}

QSize StatusPanel::sizeHint() const {
    const int frame = width() - contentsRect().width();
    return {fontMetrics().horizontalAdvance(full_) + 2 * indent() + frame + 2, QLabel::sizeHint().height()};
}

QSize StatusPanel::minimumSizeHint() const {
    const int frame = width() - contentsRect().width();
    const int least = std::min(fontMetrics().horizontalAdvance(full_) + 2,
                               fontMetrics().averageCharWidth() * kLeastCharacters);
    return {least + 2 * indent() + frame, QLabel::minimumSizeHint().height()};
}

void StatusPanel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    showElided();
}

void StatusPanel::showElided() {
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(textRoom(), 0));
    QLabel::setText(shown);
    setToolTip(shown == full_ ? QString() : full_);
}

}  // namespace kirvo
