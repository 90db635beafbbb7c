/*
 * Checks the window helpers on real Qt widgets: the stay-on-top flag, the setters that accept
 * several kinds of object, the translation of Qt keys, and placement in twips. Each test builds
 * its own widgets and reads the result back through Qt or through the helpers that measure a
 * window.
 */
#include "ui/common/window_helpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace kirvo {
namespace {

TEST(SetTopMost, MinusOneSetsZeroClearsOtherValuesChangeNothing) {
    QWidget window;
    // Qt hides a visible window when its flags change, so it has to be visible first for the
    // isVisible check to mean anything.
    window.show();
    SetTopMost(&window, -1);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible()) << "changing the flag must not leave the window hidden";
    // Any value other than -1 and 0 is tried twice, here with the flag set and further down with
    // it clear, to show that 1 neither clears nor sets it.
    SetTopMost(&window, 1);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    SetTopMost(&window, 0);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    SetTopMost(&window, 1);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Passes if the call simply returns: a null window is accepted.
    SetTopMost(nullptr, -1);
}

TEST(PropertySetters, SetWhatTheObjectHasAndIgnoreTheRest) {
    QWidget window;
    auto* label = new QLabel(&window);
    auto* button = new QPushButton(&window);
    auto* frame = new QGroupBox(&window);
    auto* plain = new QWidget(&window);
    QAction action;

    SetCaption(&window, "Window");
    SetCaption(label, "Label");
    SetCaption(button, "Button");
    SetCaption(frame, "Frame");
    SetCaption(&action, "Action");
    // A bare child widget has neither a text nor a title bar, so its caption is dropped, although
    // the same call names a top-level QWidget.
    SetCaption(plain, "ignored");
    EXPECT_EQ(window.windowTitle(), "Window");
    EXPECT_EQ(label->text(), "Label");
    EXPECT_EQ(button->text(), "Button");
    EXPECT_EQ(frame->title(), "Frame");
    EXPECT_EQ(action.text(), "Action");
    EXPECT_EQ(plain->windowTitle(), "");

    SetEnabled(button, false);
    SetEnabled(&action, false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(action.isEnabled());
    SetVisible(&action, false);
    EXPECT_FALSE(action.isVisible());

    // QPointer turns null when its object is deleted, so the three setters below get a null object
    // and must do nothing.
    QPointer<QLabel> gone = new QLabel;
    delete gone.data();
    SetCaption(gone, "x");
    SetVisible(gone, true);
    SetEnabled(gone, true);
}

TEST(KeyCodes, MapQtKeysAndModifiers) {
    // Keys without a code of their own, such as F13 and Shift, give 0.
    const struct {
        int qtKey;
        int code;
    } keys[] = {{Qt::Key_Left, 37}, {Qt::Key_Up, 38},   {Qt::Key_Right, 39}, {Qt::Key_Down, 40},
                {Qt::Key_Escape, 27}, {Qt::Key_F1, 112}, {Qt::Key_F12, 123},  {Qt::Key_A, 65},
                {Qt::Key_5, 53},    {Qt::Key_F13, 0},   {Qt::Key_Shift, 0}};
    for (const auto& k : keys) EXPECT_EQ(keyCodeFromQt(k.qtKey), k.code) << "key " << k.qtKey;

    // Shift counts 1, Ctrl 2 and Alt 4, so Ctrl with Alt gives 6; the keypad modifier adds
    // nothing.
    EXPECT_EQ(shiftStateFromQt(Qt::NoModifier), 0);
    EXPECT_EQ(shiftStateFromQt(Qt::ShiftModifier | Qt::ControlModifier), 3);
    EXPECT_EQ(shiftStateFromQt(Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier), 6);
    EXPECT_EQ(shiftStateFromQt(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
}

TEST(PlaceWindowOnAWidget, PullsAWindowBelowTheScreenBackUp) {
    QWidget window;
    const ScreenSize screen = primaryScreenTwips();
    ASSERT_GT(screen.height, 0);
    // Gives the window a known size at the top left. The next call passes an empty left and a top
    // equal to the screen height, one step below the visible area, and must keep the width of
    // 3000.
    PlaceWindow(&window, 0, 0, 3000, 1500);
    PlaceWindow(&window, {}, screen.height);
    const WindowRect placed = windowRectTwips(&window);
    // The bottom of the frame the window will get, not of its client area.
    const double tpp = widgetTwipsPerPixel(&window);
    // Twips are converted to whole pixels and back, so an exact match cannot be expected; two
    // pixels of slack are allowed here and one for the width.
    EXPECT_NEAR(placed.top + placed.height + frameExtraPixels(&window).height() * tpp, screen.height, 2 * tpp);
    EXPECT_NEAR(placed.width, 3000, widgetTwipsPerPixel(&window));
}

}  // namespace
}  // namespace kirvo
