/*
 * Places windows in twips while Qt works in pixels, and translates Qt's properties, keys and drops
 * for the rest of the program. The placement functions take the scale of the window's screen,
 * calculate in twips and convert back to pixels only to move or resize. Sizes are client sizes,
 * except inside PlaceWindow, which adds the frame before it asks the placement rule and takes it
 * off afterwards.
 */
#include "ui/common/window_helpers.h"

#include <algorithm>

#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace kirvo {

namespace {

QScreen* screenOf(const QWidget* widget) {
    QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

bool setExistingProperty(QObject* object, const char* name, const QVariant& value) {
    // setProperty with an undeclared name would create a dynamic property and change nothing on
    // screen, so the name is looked up first.
    if (object == nullptr || object->metaObject()->indexOfProperty(name) < 0) return false;
    return object->setProperty(name, value);
}

}  // namespace

double widgetTwipsPerPixel(const QWidget* widget) {
    QScreen* screen = screenOf(widget);
    // With no screen at all 96 dots per inch is assumed; a twip is 1/1440 inch, so that is 15
    // twips a pixel.
    return twipsPerPixel(screen != nullptr ? screen->logicalDotsPerInch() : 96.0);
}

ScreenSize primaryScreenTwips() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const double tpp = twipsPerPixel(screen->logicalDotsPerInch());
    const QSize size = screen->geometry().size();
    return {pixelsToTwips(size.width(), tpp), pixelsToTwips(size.height(), tpp)};
}

WindowRect windowRectTwips(const QWidget* window) {
    const double tpp = widgetTwipsPerPixel(window);
    const QPoint corner = window->pos();
    const QSize client = window->size();
    return {pixelsToTwips(corner.x(), tpp), pixelsToTwips(corner.y(), tpp), pixelsToTwips(client.width(), tpp),
            pixelsToTwips(client.height(), tpp)};
}

void setWindowRectTwips(QWidget* window, const WindowRect& rect) {
    const double tpp = widgetTwipsPerPixel(window);
    window->move(twipsToPixels(rect.left, tpp), twipsToPixels(rect.top, tpp));
    // A negative size becomes 0 here; Qt still applies the window's own minimum on top.
    window->resize(std::max(0, twipsToPixels(rect.width, tpp)), std::max(0, twipsToPixels(rect.height, tpp)));
}

QSize frameRoomBeforeShow(const QWidget* window) {
    // A title bar as the style draws one and a thin border.
    constexpr int kBorder = 4;
    // The border counts on both sides: a title bar of 30 pixels gives a room of 8 by 38.
    return {2 * kBorder, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 2 * kBorder};
}

QSize frameExtraPixels(const QWidget* window) {
    // The two sizes are equal while the window has no frame, so a zero difference means either not
    // framed yet or never framed; the flag test below tells these apart.
    const QSize extra = window->frameGeometry().size() - window->size();
    if (extra.width() > 0 || extra.height() > 0) return extra;
    // A window manager frames a window only after it is shown, some time
    // after its first show event.
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    return frameRoomBeforeShow(window);
}

QSize clientRoomOnScreen(const QWidget* window) {
    QScreen* screen = screenOf(window);
    if (screen == nullptr) return {};
    // A frame larger than the free area gives 0, not a negative size.
    return (screen->availableGeometry().size() - frameExtraPixels(window)).expandedTo(QSize(0, 0));
}

void PlaceWindow(QWidget* window, std::optional<int> left, std::optional<int> top, std::optional<int> width,
                 std::optional<int> height) {
    if (window == nullptr) return;
    const double tpp = widgetTwipsPerPixel(window);
    const QSize extra = frameExtraPixels(window);
    const int extraWidth = pixelsToTwips(extra.width(), tpp);
    const int extraHeight = pixelsToTwips(extra.height(), tpp);
    // The rule places the whole window, its frame included, at the size it
    // is given within the sizes the window can take.
    const auto outer = [tpp](std::optional<int> size, int minimum, int maximum, int frame) -> std::optional<int> {
        if (!size) return std::nullopt;
        // Qt's limits hold for the client area, so the size is clamped first and the frame added
        // after. At 15 twips a pixel, with a minimum of 200 pixels and a frame of 8, a request of
        // 2000 becomes 3000 + 120 = 3120. The inner max keeps the upper bound from falling below
        // the lower one, which std::clamp does not allow.
        return std::clamp(*size, pixelsToTwips(minimum, tpp), std::max(pixelsToTwips(minimum, tpp), pixelsToTwips(maximum, tpp))) +
               frame;
    };
    WindowRect current = windowRectTwips(window);
    current.width += extraWidth;
    current.height += extraHeight;
    // At 15 twips a pixel this is 15,728,640 twips, well within an int.
    constexpr int kLargest = 1 << 20;  // QWIDGETSIZE_MAX, kept clear of overflow in twips
    // The arguments select the overload that works on plain rectangles, so this is no recursion. A
    // size left out stays nullopt, for the rule to decide.
    WindowRect placed = kirvo::PlaceWindow(
        current, left, top,
        outer(width, window->minimumWidth(), std::min(window->maximumWidth(), kLargest), extraWidth),
        outer(height, window->minimumHeight(), std::min(window->maximumHeight(), kLargest), extraHeight),
        primaryScreenTwips());
    // The rule answers for the whole window, but resize takes the client size.
    placed.width -= extraWidth;
    placed.height -= extraHeight;
    setWindowRectTwips(window, placed);
}

void SetTopMost(QWidget* window, int flag) {
    if (window == nullptr || (flag != -1 && flag != 0)) return;
    const bool on = flag == -1;
    // Leaving early when the flag already stands spares the window a needless hide and show.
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
    // A group box, for one, has no "text" property: the first try returns false and the title is
    // set instead.
    if (!setExistingProperty(object, "text", caption)) setExistingProperty(object, "title", caption);
}

void SetVisible(QObject* object, bool visible) {
    setExistingProperty(object, "visible", visible);
}

void SetEnabled(QObject* object, bool enabled) {
    setExistingProperty(object, "enabled", enabled);
}

int keyCodeFromQt(int qtKey) {
    // Qt uses the ASCII capitals and digits for these keys, as the virtual-key codes do: Key_A is
    // 65 in both.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
    // F5 is four after F1, so it gives 112 + 4 = 116.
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
    // The masks add up: Shift with Alt gives 1 + 4 = 5.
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
        // Web addresses in a mixed drop are skipped and its local files kept.
        if (url.isLocalFile()) files.push_back(QDir::toNativeSeparators(url.toLocalFile()).toStdString());
    }
    return files;
}

}  // namespace kirvo
