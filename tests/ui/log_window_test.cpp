/*
 * Drives the log window through its public calls and simulated key presses, and checks what a user
 * would see: visibility, text, placement and saved settings. Each test gets a fresh fixture with
 * its own program folder, writes a log or INI values there, shows the window with ShowResult and
 * then sends keys, closes it or moves the focus. Results are read back from the widget, from the
 * INI file and from a counter that stands in for the program-wide unload. Files and state a test
 * depends on are set up before the step that reads them.
 */
#include "ui/log/log_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "storage/ini_store.h"
#include "support/temp_program_folder.h"
#include "ui/common/window_helpers.h"

namespace kirvo {
namespace {

const std::string kRule(78, '-');

// Member order matters here: window_ is declared last and so destroyed first, while the state, the
// counter its callback increments and the folder still exist.
class LogWindowTest : public ::testing::Test {
protected:
    LogWindowTest() {
        state_.SettingsFile = home_.path("Kirvo.ini");
        state_.TargetFile = home_.path("song.mml");
        state_.WindowMode = true;
    }

    frmResult& window() {
        // Built on first use, so a test can still change state_ or write INI values before the
        // constructor runs. Later calls return the same window.
        if (!window_) window_ = std::make_unique<frmResult>(state_, [this] { ++unloadAllCalls_; });
        return *window_;
    }
    std::string shownText() { return window().txtText->toPlainText().toStdString(); }
    // Keys go to the text box rather than the window, so these tests also cover how the window
    // gets hold of keys typed in its child.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(window().txtText, k, m); }
    std::string setting(const char* key) { return ReadIniString("ResultWindow", key, "<none>", state_.SettingsFile); }

    test::TempProgramFolder home_;
    AppState state_;
    int unloadAllCalls_ = 0;
    std::unique_ptr<frmResult> window_;
};

TEST_F(LogWindowTest, ShowResultFillsTheTextAndShowsTheWindow) {
    home_.writeFile("song.log", "a\r\nb\r\nc\r\n");
    window().ShowResult(1);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), "Log Window - Kirvo");
    EXPECT_TRUE(window().txtText->isReadOnly());
    // With argument 1 the verdict line and the rule come before the log, and the file's CRLF line
    // ends read back as plain \n.
    EXPECT_EQ(shownText(), "Kirvo:Detect compiling error.\n" + kRule + "\na\nb\nc\n");
}

TEST_F(LogWindowTest, RefreshReplacesAnOldVerdictOnlyWhileTheWindowShows) {
    home_.writeFile("song.log", "fixed\r\n");
    // Refreshing a hidden window must not bring it up.
    window().refresh();
    EXPECT_FALSE(window().isVisible());
    window().ShowResult(1);
    // ShowResult(1) put the verdict above the log; refreshing the visible window leaves just
    // "fixed".
    window().refresh();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(shownText(), "fixed\n");
}

TEST_F(LogWindowTest, TheVerdictsRuleNeedsNoHorizontalScrollBarAtTheDefaultWidth) {
    home_.writeFile("song.log", "error\r\n");
    window().ShowResult(1);
    // Lets pending layout work finish, as the scroll bar's range is not final before that.
    QCoreApplication::processEvents();
    EXPECT_EQ(window().txtText->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(shownText(), "Kirvo:Detect compiling error.\n" + kRule + "\nerror\n") << "the text itself is kept";
}

TEST_F(LogWindowTest, DefaultPlacementAtFirstShow) {
    window().ShowResult(0);
    const WindowRect r = windowRectTwips(&window());
    const double tpp = widgetTwipsPerPixel(&window());
    // Placement is in twips but windows sit on whole pixels, so each value may be off by up to one
    // pixel's worth.
    EXPECT_NEAR(r.left, 0, tpp);
    EXPECT_NEAR(r.top, 0, tpp);
    EXPECT_NEAR(r.width, 7200, tpp);
    EXPECT_NEAR(r.height, 3700, tpp);
}

TEST_F(LogWindowTest, PlainEscOrFunctionKeyHidesInWindowMode) {
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_F12}) {
        // Shown again on each pass, because the key before it hid the window.
        window().ShowResult(0);
        key(k);
        EXPECT_FALSE(window().isVisible()) << "key " << k;
    }
    EXPECT_EQ(unloadAllCalls_, 0);
    EXPECT_EQ(setting("Top"), "<none>") << "hiding by key is no unload";
}

TEST_F(LogWindowTest, PlainEscInCommandModeUnloadsEverything) {
    state_.WindowMode = false;
    window().ShowResult(0);
    key(Qt::Key_Escape);
    EXPECT_EQ(unloadAllCalls_, 1);
    EXPECT_FALSE(window().isVisible());
    EXPECT_NE(setting("Top"), "<none>");
}

TEST_F(LogWindowTest, ModifiedFunctionKeyReloadsTheLogWithoutHeader) {
    home_.writeFile("song.log", "old\r\n");
    window().ShowResult(1);
    home_.writeFile("song.log", "new\r\n");
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                    Qt::ControlModifier | Qt::AltModifier}) {
        // Overwriting the text on each pass proves that this key press reloaded the file, not an
        // earlier one.
        window().txtText->setPlainText("stale");
        key(Qt::Key_F5, m);
        EXPECT_EQ(shownText(), "new\n") << "modifiers " << m.toInt();
        EXPECT_TRUE(window().isVisible());
    }
}

TEST_F(LogWindowTest, AltAloneDoesNothing) {
    home_.writeFile("song.log", "log\r\n");
    window().ShowResult(2);
    const std::string before = shownText();
    key(Qt::Key_Escape, Qt::AltModifier);
    key(Qt::Key_F5, Qt::AltModifier);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(shownText(), before);
    EXPECT_EQ(unloadAllCalls_, 0);
}

TEST_F(LogWindowTest, ModifiedEscHidesOnlyWithAutoClose) {
    WriteIniString("ResultWindow", "AutoClose", "0", state_.SettingsFile);
    window().ShowResult(0);
    key(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(window().isVisible());

    // The setting changes while the window is open, and the next key press must already obey it.
    WriteIniString("ResultWindow", "AutoClose", "1", state_.SettingsFile);
    key(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(unloadAllCalls_, 0);
}

TEST_F(LogWindowTest, CtrlCursorKeysMoveAndCtrlShiftResize) {
    // Starting at 3000 leaves room for the 512 twip step up, to about 2488, without reaching the
    // screen edge.
    WriteIniStrings({{"ResultWindow", "Left", "3000"}, {"ResultWindow", "Top", "3000"}}, state_.SettingsFile);
    window().ShowResult(0);
    // At 15 twips per pixel, for example, 512 twips are about 34.1 pixels; the window moves by
    // whole pixels, hence the tolerance of 1.0 below.
    const double stepPixels = 512 / widgetTwipsPerPixel(&window());
    const QPoint start = window().pos();
    const QSize size = window().size();

    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_NEAR(start.y() - window().pos().y(), stepPixels, 1.0);
    EXPECT_EQ(window().pos().x(), start.x());

    key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(window().width() - size.width(), 256 / widgetTwipsPerPixel(&window()), 1.0);
    EXPECT_EQ(window().height(), size.height());
}

TEST_F(LogWindowTest, CloseInWindowModeHidesSavesAndKeepsTheText) {
    home_.writeFile("song.log", "kept\r\n");
    WriteIniStrings({{"ResultWindow", "Left", "1500"}, {"ResultWindow", "Top", "750"}}, state_.SettingsFile);
    window().ShowResult(0);
    // Moves the window off the stored 750, so that the Top check below can tell a fresh save from
    // the old value.
    key(Qt::Key_Down, Qt::ControlModifier);
    const WindowRect moved = windowRectTwips(&window());

    window().close();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(shownText(), "kept\n");
    EXPECT_EQ(unloadAllCalls_, 0);
    EXPECT_EQ(setting("Top"), std::to_string(moved.top));
    EXPECT_EQ(setting("Left"), std::to_string(moved.left));
    EXPECT_EQ(setting("Width"), std::to_string(moved.width));
    EXPECT_EQ(setting("Height"), std::to_string(moved.height));

    // The next window of the program starts where this one was.
    frmResult next(state_, [] {});
    next.ShowResult(0);
    const WindowRect restored = windowRectTwips(&next);
    const double tpp = widgetTwipsPerPixel(&next);
    EXPECT_NEAR(restored.top, moved.top, tpp);
    EXPECT_NEAR(restored.left, moved.left, tpp);
    EXPECT_NEAR(restored.width, moved.width, tpp);
    EXPECT_NEAR(restored.height, moved.height, tpp);
    state_.Terminating = true;
}

TEST_F(LogWindowTest, PlacementIsNotSavedFromTheMaximizedState) {
    window().ShowResult(0);
    window().showMaximized();
    state_.Terminating = true;
    // The close must go through, so the missing Top comes from the maximized state and not from a
    // refused close.
    EXPECT_TRUE(window().close());
    EXPECT_EQ(setting("Top"), "<none>");
}

TEST_F(LogWindowTest, AWindowNeverShownSavesNothing) {
    state_.Terminating = true;
    window().close();
    EXPECT_EQ(setting("Top"), "<none>");
}

TEST_F(LogWindowTest, DeactivationHidesOnlyWithAutoClose) {
    QWidget launcher;
    launcher.show();
    for (const char* autoClose : {"0", "1"}) {
        WriteIniString("ResultWindow", "AutoClose", autoClose, state_.SettingsFile);
        window().ShowResult(0);
        // The window has to be active first, or activating the launcher would take no focus away
        // from it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));

        launcher.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&launcher));
        EXPECT_EQ(window().isVisible(), std::string(autoClose) == "0") << "AutoClose " << autoClose;
    }
}

}  // namespace
}  // namespace kirvo
