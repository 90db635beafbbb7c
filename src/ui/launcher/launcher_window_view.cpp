// What the core asks of the launcher window: texts, states, placement,
// positions, the combo boxes and the tray icon.
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QWindow>

#include "ui/common/message_boxes.h"
#include "ui/common/qt_text.h"
#include "ui/common/window_helpers.h"
#include "ui/launcher/launcher_icons.h"
#include "ui/launcher/launcher_window.h"
#include "ui/log/log_window.h"

namespace kirvo {

QSystemTrayIcon& frmKirvo::tray() {
    if (tray_ != nullptr) return *tray_;
    tray_ = new QSystemTrayIcon(programIcon(), this);
    // Queued: the icon's own mouse event is still being handled when it
    // signals, and Show and Exit remove the icon (its widget with it).
    connect(
        tray_, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) {
                run(LauncherCommand::ShowFromTray);
            } else if (reason == QSystemTrayIcon::Context) {
                run(LauncherCommand::ShowPopUp);
            }
        },
        Qt::QueuedConnection);
    connect(tray_, &QSystemTrayIcon::messageClicked, this, [this] { run(LauncherCommand::ShowLog); });
    return *tray_;
}

WindowHandle frmKirvo::windowHandle() const {
    return toWindowHandle(const_cast<frmKirvo*>(this));
}

void frmKirvo::setTitle(const std::string& title) {
    setWindowTitle(qText(title));
}

void frmKirvo::showWatchIndicator(const WatchIndicator& indicator) {
    indicator_ = indicator;
    const LauncherCommandRow& watch = commandRow(LauncherCommand::WatchOnOff);
    QAction* button = toolbarButton[static_cast<std::size_t>(watch.button)];
    button->setChecked(indicator.pressed);
    if (indicator.image >= 1 && indicator.image <= kLauncherImages) button->setIcon(image(indicator.image));
    button->setToolTip(qText(indicator.tooltip));
    mnuMenu[static_cast<std::size_t>(watch.popupItem)]->setText(qText(indicator.menuCaption));
}

void frmKirvo::setStatusPanel(int panel, const std::string& text, bool enabled) {
    if (panel < 1 || panel > 3) return;
    statusPanel[panel]->setFullText(qText(text));
    statusPanel[panel]->setEnabled(enabled);
}

void frmKirvo::setCommandEnabled(LauncherCommand command, bool enabled) {
    const LauncherCommandRow& row = commandRow(command);
    if (row.button != kNoSlot) toolbarButton[static_cast<std::size_t>(row.button)]->setEnabled(enabled);
    if (row.popupItem != kNoSlot) mnuMenu[static_cast<std::size_t>(row.popupItem)]->setEnabled(enabled);
}

void frmKirvo::setTimer(bool running, int intervalMs) {
    timerInterval_ = intervalMs;
    if (!running) {
        tmrTimer1.stop();
    } else if (!tmrTimer1.isActive() || tmrTimer1.interval() != intervalMs) {
        tmrTimer1.start(intervalMs);
    }
}

void frmKirvo::showWindow(WindowShow how) {
    switch (how) {
    case WindowShow::Normal:
        showNormal();
        raise();
        activateWindow();
        return;
    case WindowShow::Minimized:
        showMinimized();
        return;
    case WindowShow::Hidden:
        // Withdrawn while minimised, the window would keep its iconic start
        // hint and, shown again, map iconic and go back into the tray.
        if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
        hide();
        return;
    }
}

void frmKirvo::closeWindow() {
    close();
}

void frmKirvo::showResult(int code, LogWindowFocus focus) {
    log_.window().ShowResult(code, focus == LogWindowFocus::Take ? frmResult::Focus::Take : frmResult::Focus::Leave);
}

void frmKirvo::hideLogWindow() {
    if (frmResult* log = log_.built()) log->hide();
}

void frmKirvo::refreshLogWindow() {
    if (frmResult* log = log_.built()) log->refresh();
}

void frmKirvo::showAbout() {
    about().ShowAbout();
}

void frmKirvo::showConfig(int tab) {
    config().ShowConfig(tab);
}

void frmKirvo::showConfigurationSelector(const std::vector<std::string>& names, int currentRow) {
    if (!config_) {
        selector_.emplace(names, currentRow);
        return;
    }
    config_->showConfigurationNames(names, currentRow);
}

// The combo boxes.

void frmKirvo::chooseNothing(QComboBox* combo) {
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

void frmKirvo::setLauncherItems(const std::vector<std::string>& names) {
    // Both combo boxes list the same items: they share one list, made once
    // (thousands of items cost their rows once, not twice); each keeps its
    // own choice and text. Box 1 takes the list when it is built.
    QStringList rows;
    for (const std::string& name : names) rows << qText(name);
    combos_[0]->clear();
    combos_[0]->addItems(rows);
    // Filling selects the first row; nothing is chosen until the user does.
    for (QComboBox* combo : combos_) {
        if (combo != nullptr) chooseNothing(combo);
    }
}

ComboContent frmKirvo::comboContent(int combo) const {
    const QComboBox* box = combos_.at(static_cast<std::size_t>(combo));
    // Box 1 not built yet holds what a new box holds.
    if (box == nullptr) return {};
    ComboContent content{box->currentText().toStdString(), box->currentIndex()};
    // Typing over a chosen row leaves its index behind: the text counts then.
    if (content.selectedRow >= 0 && box->itemText(content.selectedRow) != box->currentText()) {
        content.selectedRow = -1;
    }
    return content;
}

void frmKirvo::setComboContent(int combo, const ComboContent& content) {
    QComboBox* box = Combo1(combo);
    if (content.selectedRow >= 0 && content.selectedRow < box->count()) {
        box->setCurrentIndex(content.selectedRow);
        return;
    }
    box->setCurrentIndex(-1);
    box->setEditText(qText(content.text));
}

// Placement, images and positions.

void frmKirvo::placeWindow(const WindowRect& stored) {
    storedPlacement_ = stored;
    PlaceWindow(this, stored.left, stored.top, stored.width, stored.height);
}

namespace {
// Room for a line typed into the launcher box beside large icons.
constexpr int kLauncherBoxChars = 12;
}  // namespace

void frmKirvo::setIconSize(int pixels) {
    iconPixels_ = pixels;
    Toolbar1->setIconSize(QSize(pixels, pixels));
    loadImages();
    // Large icons widen the window so that the launcher box stays in view,
    // not behind the toolbar's overflow.
    const int needed = sizeHint().width() + fontMetrics().averageCharWidth() * kLauncherBoxChars;
    if (width() < needed) resizeInPlace(QSize(needed, height()));
}

void frmKirvo::resizeInPlace(const QSize& size) {
    if (storedPlacement_ && !isVisible()) {
        // Not shown yet: the stored place again at the new size, so that the
        // placement rule keeps the whole window on the screen.
        const double tpp = widgetTwipsPerPixel(this);
        PlaceWindow(this, storedPlacement_->left, storedPlacement_->top, pixelsToTwips(size.width(), tpp),
                    pixelsToTwips(size.height(), tpp));
    } else {
        resize(size);
    }
}

// The buttons' images at the icon size for this screen's pixel density;
// the images no button shows now are drawn when one does.
void frmKirvo::loadImages() {
    imagesRatio_ = devicePixelRatioF();
    images_.fill(QIcon());
    // The watch button shows the indicator's image.
    for (const LauncherCommandRow& row : launcherCommands()) {
        if (row.button == kNoSlot) continue;
        const int shown = row.image != 0 ? row.image : indicator_.image;
        if (shown >= 1 && shown <= kLauncherImages) {
            toolbarButton[static_cast<std::size_t>(row.button)]->setIcon(image(shown));
        }
    }
}

// At the size for this density, and 1:1 for the icon's other uses.
const QIcon& frmKirvo::image(int n) {
    QIcon& drawn = images_.at(static_cast<std::size_t>(n));
    // Nothing is drawn before the size and the density are known.
    if (drawn.isNull() && imagesRatio_ != 0) {
        QList<qreal> ratios{1.0};
        if (imagesRatio_ != 1.0) ratios << imagesRatio_;
        drawn = launcherImage(n, iconPixels_, ratios);
    }
    return drawn;
}

void frmKirvo::setTopMost(bool on) {
    SetTopMost(this, on ? -1 : 0);
}

void frmKirvo::showLauncherPosition(LauncherPosition position) {
    Toolbar1->setVisible(position != LauncherPosition::WithoutToolbar);
    toolbarComboAction_->setVisible(position == LauncherPosition::InToolbar);
    const bool inToolbar = position == LauncherPosition::InToolbar;
    // Box 1 is built only when a position shows it.
    if (!inToolbar || combos_[1] != nullptr) Combo1(1)->setVisible(!inToolbar);
    centralWidget()->setMinimumHeight(inToolbar ? 0 : Combo1(1)->sizeHint().height());
    // In the toolbar the combo box keeps its room beside the buttons: a
    // narrower window would put it out of sight in the toolbar's overflow.
    Toolbar1->layout()->invalidate();
    setMinimumWidth(inToolbar ? Toolbar1->sizeHint().width() : 0);
    // The window becomes as high as what it shows, with no empty strip; the
    // user may still make it higher (and no lower than that).
    layout()->invalidate();
    const int content = layout()->totalMinimumSize().height();
    setMinimumHeight(content);
    resizeInPlace(QSize(width(), content));
}

LauncherMetrics frmKirvo::metrics() const {
    const double tpp = widgetTwipsPerPixel(this);
    return {pixelsToTwips(Toolbar1->isVisible() ? Toolbar1->height() : 0, tpp), pixelsToTwips(width(), tpp)};
}

void frmKirvo::placeWindowCombo(int left, int top, int width) {
    // The place is the window's client area's; the combo box lives below the
    // toolbar in the central widget.
    const double tpp = widgetTwipsPerPixel(this);
    const int y = std::max(0, twipsToPixels(top, tpp) - centralWidget()->y());
    QComboBox* box = Combo1(1);
    box->setGeometry(twipsToPixels(left, tpp), y, twipsToPixels(width, tpp), box->sizeHint().height());
}

// The task tray.

bool frmKirvo::trayAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void frmKirvo::addTrayIcon(const std::string& tooltip) {
    tray().setToolTip(qText(tooltip).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    tray().show();
}

void frmKirvo::deleteTrayIcon() {
    if (tray_ != nullptr) tray_->hide();
}

void frmKirvo::showTrayMessage(const std::string& title, const std::string& message) {
    tray().showMessage(qText(title), qText(message), QSystemTrayIcon::Warning);
}

void frmKirvo::requestAttention() {
    QApplication::alert(this);
}

WindowPlacement frmKirvo::placement() const {
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const WindowRect r = windowRectTwips(this);
    return {normal, static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

bool frmKirvo::minimized() const {
    return isMinimized();
}

}  // namespace kirvo
