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
#include <QToolButton>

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
        return std::to_string(w.Toolbar1->isVisible()) + std::to_string(w.Combo1(0)->isVisible()) +
               std::to_string(w.Combo1(1)->isVisible());
    };
    EXPECT_EQ(shown(), "110");
    w.Combo1(0)->setEditText("typed line");
    QTest::keyClick(w.Combo1(0)->lineEdit(), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(shown(), "101");
    EXPECT_EQ(w.Combo1(1)->currentText(), "typed line");
    EXPECT_EQ(w.Combo1(1)->width(), w.centralWidget()->width()) << "across the window";
    QTest::keyClick(w.Combo1(1)->lineEdit(), Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(shown(), "001");
    QTest::mouseDClick(w.statusBar(), Qt::LeftButton);
    EXPECT_EQ(shown(), "110");
    EXPECT_FALSE(std::filesystem::exists(generated())) << "no position key compiles";
}

// Both combo boxes list the launcher items; each keeps its own choice and
// text, a move to the other place carries the chosen row, and a new list
// empties both.
TEST_F(LauncherCommandsWindow, BothComboBoxesListTheLauncherItemsEachWithItsOwnChoice) {
    frmKirvo& w = started(state_.TargetFile);
    w.setLauncherItems({"One", "Two", "Three"});
    for (QComboBox* combo : {w.Combo1(0), w.Combo1(1)}) {
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(2), "Three");
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->currentText(), "");
    }
    w.Combo1(1)->setEditText("typed");
    w.Combo1(0)->setCurrentIndex(1);
    EXPECT_EQ(w.comboContent(0), (ComboContent{"Two", 1}));
    EXPECT_EQ(w.comboContent(1), (ComboContent{"typed", -1}));
    QTest::keyClick(w.Combo1(0)->lineEdit(), Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(w.comboContent(1), (ComboContent{"Two", 1})) << "below the toolbar, the same row chosen";

    w.setLauncherItems({"Only"});
    for (QComboBox* combo : {w.Combo1(0), w.Combo1(1)}) {
        EXPECT_EQ(combo->count(), 1);
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->currentText(), "");
    }
}

// The launcher starts in the toolbar position without the combo box below
// the toolbar; the first position that shows it builds it with the shared
// list, the carried choice and its place in the tab order.
TEST_F(LauncherCommandsWindow, TheComboBoxBelowTheToolbarIsBuiltWhenAPositionFirstShowsIt) {
    frmKirvo& w = started(state_.TargetFile);
    EXPECT_EQ(w.findChild<QComboBox*>("Combo1_1"), nullptr);
    w.setLauncherItems({"One", "Two", "Three"});
    w.Combo1(0)->setCurrentIndex(1);
    EXPECT_EQ(w.comboContent(1), (ComboContent{})) << "what a new combo box holds";
    QTest::keyClick(w.Combo1(0)->lineEdit(), Qt::Key_F5, Qt::ControlModifier);
    auto* box = w.findChild<QComboBox*>("Combo1_1");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->model(), w.Combo1(0)->model());
    EXPECT_EQ(w.comboContent(1), (ComboContent{"Two", 1}));
    // Tab goes from the toolbar's combo box to this one.
    QWidget* next = w.Combo1(0)->lineEdit()->nextInFocusChain();
    while (next != &w && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next, box);
}

TEST_F(LauncherCommandsWindow, TheRightButtonOverToolbarOrStatusBarOpensThePopUp) {
    frmKirvo& w = started(state_.TargetFile);
    for (QWidget* area : {static_cast<QWidget*>(w.Toolbar1), static_cast<QWidget*>(w.statusPanel[1])}) {
        bool popped = false;
        // Must be queued before the event is sent: the popup runs its own event loop inside
        // sendEvent, and this callback is what closes it. Without it the test would wait there for
        // good.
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
    ASSERT_EQ(w.dropDown[4], w.filledMenu(LauncherMenu::ScriptToolbar));
    const QList<QAction*> configurations = w.filledMenu(LauncherMenu::ScriptToolbar)->actions();
    ASSERT_EQ(configurations.size(), 2);
    EXPECT_FALSE(configurations[0]->isEnabled());
    EXPECT_EQ(configurations[1]->text(), "&2 : second");
    configurations[1]->trigger();
    EXPECT_EQ(setting("Setting", "Default"), "second");
    EXPECT_EQ(w.statusPanel[1]->fullText(), "second");
    ASSERT_EQ(w.mnuMenu[12]->menu(), w.filledMenu(LauncherMenu::ScriptPopup));
    EXPECT_TRUE(w.filledMenu(LauncherMenu::ScriptPopup)->actions()[1]->isChecked());

    // The configuration window opens at the page chosen; F8 at the page last shown.
    ASSERT_EQ(w.dropDown[2]->actions().size(), 5);
    EXPECT_EQ(w.dropDown[2]->actions()[2]->text().toStdString(), LoadResString(182, 0));
    w.dropDown[2]->actions()[2]->trigger();
    EXPECT_TRUE(w.config().isVisible());
    EXPECT_EQ(w.config().pages->currentIndex(), 2);
    w.config().hide();
    QTest::keyClick(w.Combo1(0)->lineEdit(), Qt::Key_F8);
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

// The configuration menus take their items as they open, whichever way:
// the drop-down by its arrow (with a configuration made by hand since the
// start), the popup's submenu by the keys.
TEST_F(LauncherCommandsWindow, TheConfigurationMenusShowTheirItemsWhenOpened) {
    writeConfig("second", {});
    frmKirvo& w = started(state_.TargetFile);
    writeConfig("third", {});
    QMenu* dropDown = w.dropDown[4];
    auto* tool = qobject_cast<QToolButton*>(w.Toolbar1->widgetForAction(w.toolbarButton[4]));
    ASSERT_NE(tool, nullptr);
    QStringList shown;
    QTimer::singleShot(0, dropDown, [&] {
        for (QAction* item : dropDown->actions()) shown << item->text();
        QAction* third = dropDown->actions().value(2);
        if (third != nullptr) QTest::mouseClick(dropDown, Qt::LeftButton, {}, dropDown->actionGeometry(third).center());
        dropDown->close();
    });
    QTest::mouseClick(tool, Qt::LeftButton, {}, QPoint(tool->width() - 3, tool->height() / 2));
    EXPECT_EQ(shown, (QStringList{"&1 : fake", "&2 : second", "&3 : third"}));
    EXPECT_EQ(setting("Setting", "Default"), "third");

    QStringList submenu;
    QTimer::singleShot(0, w.mnuPop, [&] {
        w.mnuPop->setActiveAction(w.mnuMenu[12]);
        QTest::keyClick(w.mnuPop, Qt::Key_Right);
        QMenu* script = w.mnuMenu[12]->menu();
        if (script->isVisible()) {
            for (QAction* item : script->actions()) {
                if (item->isVisible()) submenu << item->text() + (item->isChecked() ? " *" : "");
            }
        }
        w.mnuPop->close();
    });
    QTest::keyClick(w.Combo1(0)->lineEdit(), Qt::Key_F9);
    EXPECT_EQ(submenu, (QStringList{"&1 :fake", "&2 :second", "&3 :third *"}));
}

TEST_F(LauncherCommandsWindow, EnterInTheComboBoxStartsTheTypedLine) {
    frmKirvo& w = started(state_.TargetFile);
    QLineEdit* line = w.Combo1(0)->lineEdit();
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
    QTest::keyClick(w.Combo1(0)->lineEdit(), Qt::Key_F11);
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
    // This caption is made from the target's name and the watch state, so a plain reload from the
    // string table would have lost it.
    EXPECT_EQ(w.mnuMenu[5]->text(), "song.mml [OFF]") << "the watch state shows again";
    w.showAbout();
    // The About text moves with the language: entry 1001 after switching to 1000, and entry 1
    // after going back to 0.
    EXPECT_EQ(w.about().txtText->toPlainText().toStdString(), LoadResString(1001, 0));
    w.ChangeLangAll(0);
    EXPECT_EQ(w.mnuMenu[0]->text(), "&About");
    EXPECT_EQ(w.about().txtText->toPlainText().toStdString(), LoadResString(1, 0));
}

}  // namespace
}  // namespace kirvo::test
