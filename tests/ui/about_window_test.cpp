/*
 * Drives the about window the way a user does, with clicks, keys and closes, and checks its size,
 * texts, link colour and visibility. The fixture builds the window over an AppState whose settings
 * file lies in a temporary program folder, so each test starts with a new, collapsed window. A new
 * language offset in that state shows after ShowAbout or ChangeLang. Hiding keeps what the window
 * has become, such as expanded or visited, so the order of steps within a test matters.
 */
#include "ui/dialogs/about_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "pipeline/string_table.h"
#include "storage/ini_store.h"
#include "support/scoped_env.h"
#include "support/temp_program_folder.h"
#include "ui/common/window_helpers.h"

namespace kirvo {
namespace {

class AboutWindowTest : public ::testing::Test {
protected:
    AboutWindowTest() {
        state_.SettingsFile = home_.path("Kirvo.ini");
        state_.WindowMode = true;
    }

    // The client height in twips, within a pixel.
    void expectHeight(int twips) {
        // The tolerance is one pixel, since a window can only have whole pixels: at 15 twips per
        // pixel a height of 300 pixels counts as 4500 twips, give or take 15.
        const double tpp = widgetTwipsPerPixel(&window_);
        EXPECT_NEAR(window_.height() * tpp, twips, tpp);
        EXPECT_NEAR(window_.width() * tpp, kAboutWidth, tpp);
    }
    QColor linkColour() const { return window_.lblLabel2->palette().color(QPalette::WindowText); }

    // Members are built in this order and destroyed in reverse: the folder is there before the
    // window and outlives it.
    test::TempProgramFolder home_;
    AppState state_;
    frmAbout window_{state_};
};

TEST_F(AboutWindowTest, TipsTogglesTheHeightAndTheShortcutList) {
    window_.ShowAbout();
    ASSERT_TRUE(window_.isVisible());
    expectHeight(kAboutCollapsedHeight);
    EXPECT_FALSE(window_.txtText->isEnabled());
    EXPECT_EQ(window_.txtText->toPlainText().toStdString(), LoadResString(1, kEnglishOffset));

    window_.cmdCommand[1]->click();
    expectHeight(kAboutExpandedHeight);
    EXPECT_TRUE(window_.txtText->isEnabled());

    // A user's resize does not stick.
    window_.resize(window_.width() + 50, window_.height() - 40);
    expectHeight(kAboutExpandedHeight);

    window_.cmdCommand[1]->click();
    expectHeight(kAboutCollapsedHeight);
    EXPECT_FALSE(window_.txtText->isEnabled());
}

TEST_F(AboutWindowTest, EscOkAndCloseHideAndTheStateStays) {
    window_.ShowAbout();
    window_.cmdCommand[1]->click();
    QTest::keyClick(window_.cmdCommand[1], Qt::Key_Escape);
    EXPECT_FALSE(window_.isVisible()) << "Esc on a button";

    window_.ShowAbout();
    expectHeight(kAboutExpandedHeight);
    QTest::keyClick(window_.txtText, Qt::Key_Escape);
    EXPECT_FALSE(window_.isVisible()) << "Esc on the text box";

    window_.ShowAbout();
    window_.cmdCommand[0]->click();
    EXPECT_FALSE(window_.isVisible()) << "OK";

    window_.ShowAbout();
    // QWidget::close returns false when the close event is ignored, here although the window
    // hides.
    EXPECT_FALSE(window_.close()) << "a close is cancelled";
    EXPECT_FALSE(window_.isVisible());
    EXPECT_TRUE(window_.rules().Expanded());

    // With Terminating set the same close is accepted.
    state_.Terminating = true;
    window_.ShowAbout();
    EXPECT_TRUE(window_.close());
}

TEST_F(AboutWindowTest, CtrlCursorKeysMoveButCtrlShiftDoesNotResize) {
    window_.ShowAbout();
    const QPoint before = window_.pos();
    const QSize size = window_.size();
    QTest::keyClick(window_.cmdCommand[0], Qt::Key_Right, Qt::ControlModifier);
    EXPECT_GT(window_.pos().x(), before.x());
    QTest::keyClick(window_.cmdCommand[0], Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window_.size(), size);
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(AboutWindowTest, LinkStartsTheAddressThroughTheOpenerAndTurnsPurple) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows the shell's own association opens the address; no stand-in can take its place";
#endif
    const std::string record = home_.path("record");
    test::ScopedEnv recordTo("KIRVO_RECORD", record);
    const char* path = std::getenv("PATH");
    // The fixture folder comes first in PATH, so a program looked up by name is found there before
    // the system's own.
    test::ScopedEnv opener("PATH", std::string(KIRVO_TEST_FIXTURES) + "/bin-xdg:" + (path ? path : ""));
    const std::string address = "https://mirror.example.net/kirvo";
    WriteIniString("About", "Url", address, state_.SettingsFile);

    window_.ShowAbout();
    const QColor unvisited = linkColour();
    QTest::mouseClick(window_.lblLabel2, Qt::LeftButton);
    EXPECT_EQ(linkColour(), QColor(127, 0, 127));
    EXPECT_NE(unvisited, QColor(127, 0, 127));

    const std::string expected = "1\n" + address + "\n";
    // The opener runs as a process of its own, so its record is polled; a file still half written
    // differs from the expected text and is simply read again.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::filesystem::exists(record) && test::TempProgramFolder::readFile(record) == expected;
    })) << "the opener was not asked for the address";
    ASSERT_EQ(state_.StartedPrograms.size(), 1u);

    // The mark stays over hiding and showing again, and over a language switch.
    window_.hide();
    state_.LanguageOffset = kJapaneseOffset;
    window_.ChangeLang();
    window_.ShowAbout();
    EXPECT_EQ(linkColour(), QColor(127, 0, 127));
}

TEST_F(AboutWindowTest, JapaneseShowsTheListOfEveryWindow) {
    state_.LanguageOffset = kJapaneseOffset;
    window_.ShowAbout();
    // The offset was changed after the window was built, and ShowAbout alone brings the text for
    // it; the switch back below goes through ChangeLang while the window is visible.
    EXPECT_EQ(window_.txtText->toPlainText().toStdString(), LoadResString(1001, kEnglishOffset));
    state_.LanguageOffset = kEnglishOffset;
    window_.ChangeLang();
    EXPECT_EQ(window_.txtText->toPlainText().toStdString(), LoadResString(1, kEnglishOffset));
}

}  // namespace
}  // namespace kirvo
