/*
 * Drives the real log window through key presses, clicks, show, refresh and close calls, and
 * checks the text, the placement, the ini entries and the unload callback. The tests share a
 * fixture with a temporary folder and an AppState pointing into it; the window is built at first
 * use, so a test can write settings and the log or change the state beforehand. A derived fixture
 * adds a log with errors and a warning, plus a stand-alone editor script that records its
 * arguments in a file, which the tests poll because it runs as another process.
 */
#include "ui/log/log_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <chrono>
#include <filesystem>
#include <thread>

#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "storage/ini_store.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/temp_program_folder.h"
#include "ui/common/window_helpers.h"

namespace kirvo {
namespace {

const std::string kRule(78, '-');

// Members are destroyed in reverse order, so window_ stays last: it goes first, while the counter
// its callback increments still exists.
class LogWindowTest : public ::testing::Test {
protected:
    // The tests write their logs to song.log in the same folder, which shares its base name with
    // this target file.
    LogWindowTest() {
        state_.SettingsFile = home_.path("Kirvo.ini");
        state_.TargetFile = home_.path("song.mml");
        state_.WindowMode = true;
    }

    // The callback counts the requests to unload, so a test can tell a window that hid itself from
    // one that asked the whole program to end.
    frmResult& window() {
        if (!window_) window_ = std::make_unique<frmResult>(state_, [this] { ++unloadAllCalls_; });
        return *window_;
    }
    // Lines come back separated by \n, so logs written with \r\n are compared with plain \n in the
    // expectations.
    std::string shownText() { return window().txtText->toPlainText().toStdString(); }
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
    EXPECT_EQ(shownText(), "Kirvo:Detect compiling error.\n" + kRule + "\na\nb\nc\n");
}

// On a hidden window refresh must not bring it up. On a shown one it rereads the log and drops the
// verdict and rule that ShowResult(1) had put on top.
TEST_F(LogWindowTest, RefreshReplacesAnOldVerdictOnlyWhileTheWindowShows) {
    home_.writeFile("song.log", "fixed\r\n");
    window().refresh();
    EXPECT_FALSE(window().isVisible());
    window().ShowResult(1);
    window().refresh();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(shownText(), "fixed\n");
}

TEST_F(LogWindowTest, TheVerdictsRuleNeedsNoHorizontalScrollBarAtTheDefaultWidth) {
    home_.writeFile("song.log", "error\r\n");
    window().ShowResult(1);
    QCoreApplication::processEvents();
    // A maximum of 0 means there is nothing to scroll to. The events are processed first so that
    // the layout has settled before the range is read.
    EXPECT_EQ(window().txtText->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(shownText(), "Kirvo:Detect compiling error.\n" + kRule + "\nerror\n") << "the text itself is kept";
}

TEST_F(LogWindowTest, DefaultPlacementAtFirstShow) {
    window().ShowResult(0);
    const WindowRect r = windowRectTwips(&window());
    const double tpp = widgetTwipsPerPixel(&window());
    // The tolerance is one pixel in twips, because a window stands on whole pixels. At 15 twips
    // per pixel a height of 3700 is 246.67 pixels; rounded to 247 it reads back as 3705.
    EXPECT_NEAR(r.left, 0, tpp);
    EXPECT_NEAR(r.top, 0, tpp);
    EXPECT_NEAR(r.width, 7200, tpp);
    EXPECT_NEAR(r.height, 3700, tpp);
}

TEST_F(LogWindowTest, PlainEscOrFunctionKeyHidesInWindowMode) {
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_F12}) {
        window().ShowResult(0);
        key(k);
        EXPECT_FALSE(window().isVisible()) << "key " << k;
    }
    EXPECT_EQ(unloadAllCalls_, 0);
    EXPECT_EQ(setting("Top"), "<none>") << "hiding by key is no unload";
}

// Unlike hiding by key in window mode, this path also writes the placement, so the Top entry must
// exist afterwards.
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
        // Overwriting the text on each pass proves that the key press itself reread the file, not
        // an earlier pass.
        window().txtText->setPlainText("stale");
        key(Qt::Key_F5, m);
        EXPECT_EQ(shownText(), "new\n") << "modifiers " << m.toInt();
        EXPECT_TRUE(window().isVisible());
    }
}

TEST_F(LogWindowTest, AltAloneDoesNothing) {
    home_.writeFile("song.log", "log\r\n");
    window().ShowResult(2);
    // The text is captured rather than spelled out, as the test is about nothing changing.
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

    // The setting changes while the window is already open, and the next key press must obey it
    // without another ShowResult.
    WriteIniString("ResultWindow", "AutoClose", "1", state_.SettingsFile);
    key(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(unloadAllCalls_, 0);
}

TEST_F(LogWindowTest, CtrlCursorKeysMoveAndCtrlShiftResize) {
    // Starting away from the corner leaves room to move up: at 15 twips per pixel, 3000 twips are
    // 200 pixels and the step of 512 is about 34.
    WriteIniStrings({{"ResultWindow", "Left", "3000"}, {"ResultWindow", "Top", "3000"}}, state_.SettingsFile);
    window().ShowResult(0);
    const double stepPixels = 512 / widgetTwipsPerPixel(&window());
    const QPoint start = window().pos();
    const QSize size = window().size();

    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_NEAR(start.y() - window().pos().y(), stepPixels, 1.0);
    EXPECT_EQ(window().pos().x(), start.x());

    key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    // A resize step is 256 twips, half a move step: about 17 pixels at 15 twips per pixel. The
    // tolerance of one pixel absorbs rounding.
    EXPECT_NEAR(window().width() - size.width(), 256 / widgetTwipsPerPixel(&window()), 1.0);
    EXPECT_EQ(window().height(), size.height());
}

TEST_F(LogWindowTest, CloseInWindowModeHidesSavesAndKeepsTheText) {
    home_.writeFile("song.log", "kept\r\n");
    WriteIniStrings({{"ResultWindow", "Left", "1500"}, {"ResultWindow", "Top", "750"}}, state_.SettingsFile);
    window().ShowResult(0);
    // Moving down first makes the saved Top differ from the 750 written above, so an entry left
    // untouched would fail the check below.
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
    // Set before both windows are destroyed: next at the end of this scope, window_ later with the
    // fixture.
    state_.Terminating = true;
}

// A maximized size must not be stored as the placement. The Top entry is still missing after a
// close that was accepted.
TEST_F(LogWindowTest, PlacementIsNotSavedFromTheMaximizedState) {
    window().ShowResult(0);
    window().showMaximized();
    state_.Terminating = true;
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
        // The window system activates windows asynchronously. Without waiting here and after
        // activating the launcher, the visibility check could run before the deactivation has
        // happened.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));

        launcher.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&launcher));
        EXPECT_EQ(window().isVisible(), std::string(autoClose) == "0") << "AutoClose " << autoClose;
    }
}

#ifndef _WIN32  // the recording editor is a shell script
// A log of abc2midi and an include's message; the editor records its arguments.
class LogWindowMessages : public LogWindowTest {
protected:
    LogWindowMessages() {
        home_.writeFile("inc.abc", "K:C\n");
        home_.writeFile("song.mml", "X:1\n");
        home_.writeFile("song.log",
                        "4.84 abc2midi\n"                                          // window line 2
                        "Error in line-char 7-2 : Attempt to nest chords\n"      // 3
                        "writing MIDI file\n"                                     // 4
                        "Warning in line-char 8-7 : Bar 2 has 5 time units\n"    // 5
                        "inc.abc:2:1: error: bad\n"                               // 6
                        "gone.abc:9: error: lost\n");                             // 7
        WriteIniString("Setting", "Editor", std::string(KIRVO_TEST_FIXTURES) + "/bin/record-args", state_.SettingsFile);
    }
    // The first line of the record holds the number of arguments, so a record is complete at that
    // number plus one lines: "2", "+7" and a path make three. This keeps a half-written file from
    // being returned. After five seconds the result is empty, which fails the comparison instead
    // of hanging the test.
    std::vector<std::string> awaitRecord() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = test::TempProgramFolder::readFile(record_);
            const std::vector<std::string> lines = test::recordedLines(text);
            if (!lines.empty() && lines.size() == std::stoul(lines[0]) + 1) return lines;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    std::size_t caretLine() { return static_cast<std::size_t>(window().txtText->textCursor().blockNumber()); }
    QTextBlock block(int line) { return window().txtText->document()->findBlockByNumber(line); }

    // Declared before recordTo_, which takes its value from it. Both are set up before the
    // constructor body runs.
    std::string record_ = home_.path("record");
    test::ScopedEnv recordTo_{"KIRVO_RECORD", record_};
};

TEST_F(LogWindowMessages, MessagesStandOutAndTheFirstErrorIsSelected) {
    window().ShowResult(1);
    // The log holds three errors (the chord line, inc.abc and gone.abc) and one warning, hence the
    // counts 3 and 1.
    EXPECT_EQ(shownText().substr(0, shownText().find('\n')),
              "Kirvo:" + LoadResString(strings::kCompileError, 0) + " " + MessageCountText(3, 1, 0));
    EXPECT_EQ(caretLine(), 3u);
    EXPECT_EQ(window().txtText->textCursor().selectedText().toStdString(),
              "Error in line-char 7-2 : Attempt to nest chords");
    EXPECT_GT(window().txtText->markerWidth(), 0);
    const QColor base = window().txtText->palette().color(QPalette::Base);
    EXPECT_EQ(block(4).blockFormat().background().style(), Qt::NoBrush) << "a plain line";
    const QColor error = block(3).blockFormat().background().color();
    const QColor warning = block(5).blockFormat().background().color();
    EXPECT_NE(error, base);
    EXPECT_NE(warning, base);
    EXPECT_NE(error, warning);
    // Weight and slant differ as well as colour, so the two severities can be told apart without
    // seeing the tints.
    EXPECT_EQ(block(3).begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(block(5).begin().fragment().charFormat().fontItalic());
    // The addresses are compared, so logMarkStyle has to return a reference to one lasting object
    // per severity. An unmarked line has no style at all.
    EXPECT_EQ(window().txtText->markStyleOn(3), &logMarkStyle(MessageSeverity::Error));
    EXPECT_EQ(window().txtText->markStyleOn(4), nullptr);
}

TEST_F(LogWindowMessages, AParagraphSeparatorInTheLogMovesNoMark) {
    // Qt's text documents treat U+2029 as the end of a paragraph, so one log line could become two
    // blocks and shift the marks after it. Checking the selected text shows that the mark still
    // falls on the error line.
    home_.writeFile("song.log", "odd \u2029 bytes\nError in line 3 : x\n");
    window().ShowResult(0);
    EXPECT_EQ(caretLine(), 3u);
    EXPECT_EQ(window().txtText->textCursor().selectedText().toStdString(), "Error in line 3 : x");
}

// WCAG's contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // The larger value goes on top, so the order of the arguments does not matter. Black and white
    // give 1.05 / 0.05 = 21, equal colours give 1.
    const double la = luminance(a) + 0.05, lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

QPalette paletteOf(const QColor& base, const QColor& text, const QColor& window) {
    QPalette palette;
    // Without a colour group, setColor covers the active, inactive and disabled groups, so the
    // result does not depend on whether the window has the focus.
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

// Marked lines read on a light and on a dark palette, and a palette that
// changes while the window shows gets tints of its own. With KIRVO_SHOTS
// naming a folder, pictures of both are left there.
TEST_F(LogWindowMessages, MarkedLinesReadOnLightAndDarkPalettes) {
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {
        {"light", paletteOf(QColor(255, 255, 255), QColor(0, 0, 0), QColor(239, 239, 239))},
        {"dark", paletteOf(QColor(30, 30, 30), QColor(224, 224, 224), QColor(45, 45, 45))},
    };
    window().ShowResult(1);
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        window().setPalette(p.palette);
        QCoreApplication::processEvents();
        const QColor text = window().txtText->palette().color(QPalette::Text);
        const QColor base = window().txtText->palette().color(QPalette::Base);
        for (const int line : {3, 5}) {
            const QColor tint = block(line).blockFormat().background().color();
            // The two limits pull against each other. On the light palette, black text counts 0.05
            // and the white base 1.05, so a tint's luminance plus 0.05 must be at least 0.35 here
            // and above 0.525 for the next check.
            EXPECT_GE(contrast(text, tint), 7.0) << "line " << line;
            EXPECT_LT(contrast(base, tint), 2.0) << "a tint of the base colour, line " << line;
            EXPECT_NE(tint, base) << "line " << line;
        }
        if (const char* shots = std::getenv("KIRVO_SHOTS")) {
            std::filesystem::create_directories(shots);
            window().grab().save(QString::fromStdString(std::string(shots) + "/log-window-" + p.name + ".png"));
        }
    }
}

TEST_F(LogWindowMessages, AltCursorKeysMoveBetweenMessagesAndEnterOpensTheEditorThere) {
    window().ShowResult(1);
    key(Qt::Key_Return);
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"2", "+7", state_.TargetFile}));
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(caretLine(), 5u);
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(caretLine(), 6u);
    // The old record is complete, so awaitRecord would return it at once if it stayed.
    std::filesystem::remove(record_);
    key(Qt::Key_Enter);
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"2", "+2", home_.path("inc.abc")}));
    key(Qt::Key_Up, Qt::AltModifier);
    key(Qt::Key_Up, Qt::AltModifier);
    key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(caretLine(), 3u) << "stays on the first";
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(window().lblStatus->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(window().isVisible()) << "Esc keeps its meaning";
}

TEST_F(LogWindowMessages, ADoubleClickOpensAndAMissingFileIsToldNotOpened) {
    window().ShowResult(1);
    QCoreApplication::processEvents();
    LogTextBox* box = window().txtText;
    const auto clickOn = [&](int line) {
        // The caret's rectangle is in viewport coordinates, so the click goes to the viewport. The
        // 8 pixels to the right put it on the line's text.
        const QRect caret = box->cursorRect(QTextCursor(block(line)));
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, caret.center() + QPoint(8, 0));
    };
    clickOn(5);
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"2", "+8", state_.TargetFile}));
    std::filesystem::remove(record_);
    window().txtText->selectLine(7);
    key(Qt::Key_Return);
    EXPECT_TRUE(window().lblStatus->isVisible());
    EXPECT_EQ(window().lblStatus->text().toStdString(),
              LoadResString(strings::kEditorFileMissing, 0) + home_.path("gone.abc"));
    // Allows a wrongly started editor time to write its record. The earlier one was removed above,
    // so any file found now would be new.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(record_)) << "nothing started";
    window().ShowResult(1);
    EXPECT_FALSE(window().lblStatus->isVisible()) << "a new showing clears it";
}
#endif

}  // namespace
}  // namespace kirvo
