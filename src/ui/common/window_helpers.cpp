#include "ui/common/window_helpers.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QScreen>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace kirvo {

namespace {

QScreen* screenOf(const QWidget* widget) {
    QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

int toTwips(int pixels, double tpp) {
    return static_cast<int>(std::lround(pixels * tpp));
}

int toPixels(int twips, double tpp) {
    return static_cast<int>(std::lround(twips / tpp));
}

bool setExistingProperty(QObject* object, const char* name, const QVariant& value) {
    if (object == nullptr || object->metaObject()->indexOfProperty(name) < 0) return false;
    return object->setProperty(name, value);
}

}  // namespace

double widgetTwipsPerPixel(const QWidget* widget) {
    QScreen* screen = screenOf(widget);
    return twipsPerPixel(screen != nullptr ? screen->logicalDotsPerInch() : 96.0);
}

ScreenSize primaryScreenTwips() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const double tpp = twipsPerPixel(screen->logicalDotsPerInch());
    const QSize size = screen->geometry().size();
    return {toTwips(size.width(), tpp), toTwips(size.height(), tpp)};
}

WindowRect windowRectTwips(const QWidget* window) {
    const double tpp = widgetTwipsPerPixel(window);
    const QPoint corner = window->pos();
    const QSize client = window->size();
    return {toTwips(corner.x(), tpp), toTwips(corner.y(), tpp), toTwips(client.width(), tpp),
            toTwips(client.height(), tpp)};
}

void setWindowRectTwips(QWidget* window, const WindowRect& rect) {
    const double tpp = widgetTwipsPerPixel(window);
    window->move(toPixels(rect.left, tpp), toPixels(rect.top, tpp));
    window->resize(std::max(0, toPixels(rect.width, tpp)), std::max(0, toPixels(rect.height, tpp)));
}

void PlaceWindow(QWidget* window, std::optional<int> left, std::optional<int> top, std::optional<int> width,
                 std::optional<int> height) {
    if (window == nullptr) return;
    setWindowRectTwips(window,
                       kirvo::PlaceWindow(windowRectTwips(window), left, top, width, height, primaryScreenTwips()));
}

void SetTopMost(QWidget* window, int flag) {
    if (window == nullptr || (flag != -1 && flag != 0)) return;
    const bool on = flag == -1;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    // Changing window flags hides a shown window; show it again as it was.
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) window->show();
}

void SetCaption(QObject* object, const QString& caption) {
    if (object == nullptr) return;
    if (auto* widget = qobject_cast<QWidget*>(object); widget != nullptr && widget->isWindow()) {
        widget->setWindowTitle(caption);
        return;
    }
    if (!setExistingProperty(object, "text", caption)) setExistingProperty(object, "title", caption);
}

void SetVisible(QObject* object, bool visible) {
    setExistingProperty(object, "visible", visible);
}

void SetEnabled(QObject* object, bool enabled) {
    setExistingProperty(object, "enabled", enabled);
}

int keyCodeFromQt(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return kKeyF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Left:
        return kKeyLeft;
    case Qt::Key_Up:
        return kKeyUp;
    case Qt::Key_Right:
        return kKeyRight;
    case Qt::Key_Down:
        return kKeyDown;
    case Qt::Key_Escape:
        return kKeyEscape;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

int shiftStateFromQt(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) shift |= kShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier)) shift |= kCtrlMask;
    if (modifiers.testFlag(Qt::AltModifier)) shift |= kAltMask;
    return shift;
}

std::vector<std::string> droppedLocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr) return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) files.push_back(QDir::toNativeSeparators(url.toLocalFile()).toStdString());
    }
    return files;
}

}  // namespace kirvo
