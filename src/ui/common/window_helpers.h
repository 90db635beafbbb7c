#pragma once

// The window helpers on real widgets: twips placement and keyboard
// move/resize, always-on-top, property setters that never fail, and the
// mapping of Qt's keys to the key codes the keyboard rules use.

#include <optional>
#include <string>
#include <vector>

#include <Qt>
#include <QSize>
#include <QString>

#include "view/window_geometry.h"

class QMimeData;
class QObject;
class QWidget;

namespace kirvo {

// Twips per pixel of the widget's screen (the primary one when it has none).
double widgetTwipsPerPixel(const QWidget* widget);
// The primary screen's size in twips.
ScreenSize primaryScreenTwips();

// A window's position (its frame's top left corner) and its client size in
// twips. The frame's size is unknown until a window manager has shown the
// window, so sizes leave it out: a stored placement then restores exactly.
WindowRect windowRectTwips(const QWidget* window);
void setWindowRectTwips(QWidget* window, const WindowRect& rect);

// What a frame adds around the client area, in pixels: the window's own once
// it has one; until then, the room kept for any window manager's frame.
QSize frameExtraPixels(const QWidget* window);
QSize frameRoomBeforeShow(const QWidget* window);
// The client size that fits the free area of the window's screen, frame
// included.
QSize clientRoomOnScreen(const QWidget* window);

// The placement rule with the window's frame: pulled back to the screen, the
// whole window is on it.
void PlaceWindow(QWidget* window, std::optional<int> left = {}, std::optional<int> top = {},
                 std::optional<int> width = {}, std::optional<int> height = {});

// -1 on top, 0 not on top, any other value changes nothing.
void SetTopMost(QWidget* window, int flag);

// Null objects (a window already gone, through QPointer) and objects without
// the property are ignored. The caption of a window is its title; of a control
// its "text" or else its "title" property.
void SetCaption(QObject* object, const QString& caption);
void SetVisible(QObject* object, bool visible);
void SetEnabled(QObject* object, bool enabled);

// The local files of a drop, in the system's own path spelling; empty when
// it carries none.
std::vector<std::string> droppedLocalFiles(const QMimeData* data);

// Windows virtual-key code of a Qt key (37 to 40 for the cursor keys, 27 Esc,
// 112 to 123 for F1 to F12, letters and digits as themselves); 0 for others.
int keyCodeFromQt(int qtKey);
// 1 Shift + 2 Ctrl + 4 Alt.
int shiftStateFromQt(Qt::KeyboardModifiers modifiers);

}  // namespace kirvo
