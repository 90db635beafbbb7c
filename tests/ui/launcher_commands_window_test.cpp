#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "pipeline/string_table.h"
#include "storage/paths.h"
#include "ui/launcher_window_fixture.h"

namespace kirvo::test {
namespace {

using LauncherCommandsWindow = LauncherWindowTest;

TEST_F(LauncherCommandsWindow, CtrlFKeysAndDoubleClicksCycleThePositions) {
    frmKirvo& w = started(state_.TargetFile);
    // What shows once the toolbar has laid itself out again.
    const auto shown = [&] {
        QCoreApplication::processEvents();
        return std::to_string(w.Toolbar1->isVisible()) + std::to_string(w.Combo1[0]->isVisible()) +
               std::to_string(w.Combo1[1]->isVisible());
    };
    EXPECT_EQ(shown(), "110");
    w.Combo1[0]->setEditText("typed line");
    QTest::keyClick(w.Combo1[0]->lineEdit(), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(shown(), "101");
    EXPECT_EQ(w.Combo1[1]->currentText(), "typed line");
    EXPECT_EQ(w.Combo1[1]->width(), w.centralWidget()->width()) << "across the window";
    QTest::keyClick(w.Combo1[1]->lineEdit(), Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(shown(), "001");
    QTest::mouseDClick(w.statusBar(), Qt::LeftButton);
    EXPECT_EQ(shown(), "110");
    EXPECT_FALSE(std::filesystem::exists(generated())) << "no position key compiles";
}

TEST_F(LauncherCommandsWindow, TheRightButtonOverToolbarOrStatusBarOpensThePopUp) {
    frmKirvo& w = started(state_.TargetFile);
    for (QWidget* area : {static_cast<QWidget*>(w.Toolbar1), static_cast<QWidget*>(w.statusPanel[1])}) {
        bool popped = false;
        QTimer::singleShot(0, &w, [&] {
            popped = w.mnuPop->isVisible();
            w.mnuPop->close();
        });
        QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(2, 2), area->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(area, &press);
        EXPECT_TRUE(popped) << area->metaObject()->className();
    }
}

TEST_F(LauncherCommandsWindow, MenuChoicesReachTheCore) {
    writeConfig("second", {});
    frmKirvo& w = started(state_.TargetFile);
    // The configurations' drop-down: the current one cannot be chosen again.
    const QList<QAction*> configurations = w.dropDown[4]->actions();
    ASSERT_EQ(configurations.size(), 2);
    EXPECT_FALSE(configurations[0]->isEnabled());
    EXPECT_EQ(configurations[1]->text(), "&2 : second");
    configurations[1]->trigger();
    EXPECT_EQ(setting("Setting", "Default"), "second");
    EXPECT_EQ(w.statusPanel[1]->fullText(), "second");
    EXPECT_TRUE(w.mnuMenu[12]->menu()->actions()[1]->isChecked());

    // The configuration window opens at the page chosen; F8 at the page last shown.
    ASSERT_EQ(w.dropDown[2]->actions().size(), 5);
    EXPECT_EQ(w.dropDown[2]->actions()[2]->text().toStdString(), LoadResString(182, 0));
    w.dropDown[2]->actions()[2]->trigger();
    EXPECT_TRUE(w.config().isVisible());
    EXPECT_EQ(w.config().pages->currentIndex(), 2);
    w.config().hide();
    QTest::keyClick(w.Combo1[0]->lineEdit(), Qt::Key_F8);
    EXPECT_TRUE(w.config().isVisible());
    EXPECT_EQ(w.config().pages->currentIndex(), 2);
    EXPECT_EQ(w.config().cboCombo[0]->currentText(), "second") << "the selector shows the current configuration";
    w.config().hide();

    // The log's Delete.
    const std::string log = temp_.writeFile("songs/song.log", "log");
    w.dropDown[6]->actions()[0]->trigger();
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_FALSE(w.toolbarButton[6]->isEnabled());
}

TEST_F(LauncherCommandsWindow, EnterInTheComboBoxStartsTheTypedLine) {
    frmKirvo& w = started(state_.TargetFile);
    QLineEdit* line = w.Combo1[0]->lineEdit();
    QTest::keyClicks(line, QString::fromStdString(fixtureProgram("record-args") + "|$filename$ x"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", "song.mml x"}));
    ASSERT_EQ(state_.StartedPrograms.size(), 1u);
    EXPECT_EQ(state_.StartedPrograms[0].Name, FileName(fixtureProgram("record-args")));
}

TEST_F(LauncherCommandsWindow, TheTrayIconsDoubleClickBringsTheWindowBack) {
    frmKirvo& w = started(state_.TargetFile);
    // As minimising with TaskTray left it, on a desktop that has a tray.
    state_.InTray = true;
    w.hide();
    emit w.tray().activated(QSystemTrayIcon::Trigger);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible()) << "a single click does nothing";
    emit w.tray().activated(QSystemTrayIcon::DoubleClick);
    // Not from within the icon's own signal: that removes the icon.
    EXPECT_FALSE(w.isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());
    EXPECT_FALSE(state_.InTray);
    EXPECT_FALSE(w.tray().isVisible());
}

TEST_F(LauncherCommandsWindow, WithoutATrayMinimisingLeavesTheWindowOnTheTaskBar) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a tray";
    setting("Option", "TaskTray", "1");
    frmKirvo& w = started(state_.TargetFile);
    QTest::keyClick(w.Combo1[0]->lineEdit(), Qt::Key_F11);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isMinimized());
    EXPECT_FALSE(state_.InTray);
    EXPECT_FALSE(w.isHidden());
}

TEST_F(LauncherCommandsWindow, TheCompileButtonStopsACompileThatNeverEnds) {
    Config endless;
    endless.lines = {endlessCompileLine()};
    useConfig("fake", endless);
    frmKirvo& w = started(state_.TargetFile);
    QString captionWhileCompiling;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        if (!w.launcher().compiling()) return;
        captionWhileCompiling = w.mnuMenu[7]->text();
        poll.stop();
        w.toolbarButton[4]->trigger();
    });
    poll.start(20);
    key(Qt::Key_F5);
    EXPECT_EQ(captionWhileCompiling.toStdString(), LoadResString(510, 0));
    EXPECT_FALSE(w.launcher().compiling());
    EXPECT_EQ(w.mnuMenu[7]->text(), "&Execute Compiling");
    const std::string panel = w.statusPanel[1]->fullText().toStdString();
    EXPECT_TRUE(std::regex_match(panel, std::regex(R"(fake - Compile stopped \d\d:\d\d:\d\d)"))) << panel;
}

TEST_F(LauncherCommandsWindow, SwitchingTheLanguageReloadsEveryCaptionAtOnce) {
    frmKirvo& w = started(state_.TargetFile);
    w.ChangeLangAll(1000);
    EXPECT_EQ(w.mnuMenu[0]->text().toStdString(), LoadResString(130, 1000));
    EXPECT_EQ(w.mnuMenu[16]->text().toStdString(), LoadResString(146, 1000));
    EXPECT_EQ(w.toolbarButton[2]->toolTip().toStdString(), LoadResString(102, 1000));
    EXPECT_EQ(w.dropDown[2]->actions()[0]->text().toStdString(), LoadResString(180, 1000));
    EXPECT_EQ(w.mnuMenu[5]->text(), "song.mml [OFF]") << "the watch state shows again";
    w.showAbout();
    EXPECT_EQ(w.about().txtText->toPlainText().toStdString(), LoadResString(1001, 0));
    w.ChangeLangAll(0);
    EXPECT_EQ(w.mnuMenu[0]->text(), "&About");
    EXPECT_EQ(w.about().txtText->toPlainText().toStdString(), LoadResString(1, 0));
}

}  // namespace
}  // namespace kirvo::test
