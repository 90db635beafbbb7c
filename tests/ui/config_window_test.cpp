/*
 * Drives the configuration window through its widgets and compares what it shows with what lands
 * in the settings file and in the configurations' own files. The fixture prepares two
 * configurations, "mine" and "other", and plays the launcher's part: a callback given to the
 * window lists the configurations again. ShowConfig loads the stored values, OK and Enter save and
 * hide, Apply saves and stays, and Esc and the close box give up what was typed. Values a test
 * wants loaded must therefore be written before ShowConfig. A prompter and a notifier take the
 * messages and save notices.
 */
#include "ui/config/config_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include "config/config_files.h"
#include "pipeline/pipeline_fixture.h"
#include "pipeline/string_table.h"
#include "storage/ini_store.h"
#include "ui/common/window_helpers.h"

namespace kirvo {
namespace {

// Keeps the index() of each notice in order of arrival, enough to tell whether a save was
// announced.
class CountingNotifier : public config::SaveNotifier {
public:
    std::vector<std::size_t> notices;
    void notify(const config::SaveNotice& notice) override { notices.push_back(notice.index()); }
};

// state_, temp_, prompter_ and writeConfig come from PipelineTest, which is constructed first.
// Both configuration files are written before the window is told their names, and index 0 selects
// "mine".
class ConfigWindowTest : public test::PipelineTest {
protected:
    ConfigWindowTest() {
        state_.WindowMode = true;
        writeConfig("mine", {});
        writeConfig("other", {});
        window_.showConfigurationNames({"mine", "other"}, 0);
    }
    std::string setting(const std::string& section, const std::string& key) const {
        return ReadIniString(section, key, "<none>", state_.SettingsFile);
    }

    // What the launcher does when told the configurations changed: the
    // selector lists cfg/*.ini and shows the current one, or none.
    void listConfigurations() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp_.path("cfg"))) {
            const std::string name = entry.path().stem().string();
            // A name that starts with a dot is skipped: ".draft.ini" has the stem ".draft" and the
            // extension ".ini".
            if (entry.path().extension() == ".ini" && name.front() != '.') names.push_back(name);
        }
        // directory_iterator gives no fixed order, and the selector's index is a position in this
        // list, so the names are sorted before the current one is looked up.
        std::sort(names.begin(), names.end());
        const auto current = std::find(names.begin(), names.end(), setting("Setting", "Default"));
        // -1 leaves the selector blank, as after the current configuration was deleted.
        window_.showConfigurationNames(names, current == names.end() ? -1 : int(current - names.begin()));
    }
    // The window shown at page tab and active, as the user sees it.
    void showActive(int tab) {
        // A failed ASSERT_TRUE leaves only this helper, so the calling test goes on. The events
        // handled last let work queued by the activation finish before the test acts.
        window_.ShowConfig(tab);
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        QCoreApplication::processEvents();
    }

    CountingNotifier notifier_;
    int listed_ = 0;
    // Built last, since it is given the notifier and a callback that uses the other members.
    frmConfig window_{state_, prompter_, notifier_, [this] {
                          ++listed_;
                          listConfigurations();
                      }};
};

TEST_F(ConfigWindowTest, OpensHiddenWithItsCaptionsAndShowsTheAskedPage) {
    frmConfig& w = window_;
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Configure - Kirvo");
    EXPECT_EQ(w.TabStrip1->tabText(2).toStdString(), LoadResString(182, 0));
    EXPECT_EQ(w.cmdCommand[19]->text().toStdString(), LoadResString(169, 0));
    EXPECT_EQ(w.chkOption[8]->text().toStdString(), LoadResString(258, 0));
    EXPECT_EQ(w.fraParts[6]->title().toStdString(), LoadResString(286, 0));
    ASSERT_EQ(w.cboCombo[6]->count(), 3);
    EXPECT_EQ(w.cboCombo[6]->itemText(2).toStdString(), LoadResString(273, 0));

    // ShowConfig counts pages from 1 and the widgets from 0, so 4 shows index 3, while 0 asks for
    // no page in particular.
    w.ShowConfig(4);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pages->currentIndex(), 3);
    EXPECT_EQ(w.TabStrip1->currentIndex(), 3);
    w.ShowConfig(0);
    EXPECT_EQ(w.pages->currentIndex(), 3) << "the page last shown";
    w.TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(w.pages->currentIndex(), 1) << "a click on a tab";

    state_.LanguageOffset = 1000;
    w.ChangeLangConfig();
    EXPECT_EQ(w.TabStrip1->tabText(2).toStdString(), LoadResString(182, 1000));
    EXPECT_EQ(w.cboCombo[6]->itemText(0).toStdString(), LoadResString(271, 1000));
}

TEST_F(ConfigWindowTest, TheCloseBoxAndEscHideUntilTheProgramEnds) {
    frmConfig& w = window_;
    w.ShowConfig(1);
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.isVisible());
    w.ShowConfig(1);
    QTest::keyClick(w.txtText[2], Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(std::filesystem::exists(state_.SettingsFile)) << "Esc saves nothing";
    // The accepted close, unlike the hiding above, writes to the settings file: the window's
    // position.
    state_.Terminating = true;
    w.ShowConfig(1);
    EXPECT_TRUE(w.close());
    EXPECT_NE(setting("ConfigureWindow", "Left"), "<none>");
}

TEST_F(ConfigWindowTest, TypedValuesAreSavedByEnterAndTheLauncherIsTold) {
    WriteIniStrings({{"Option", "TimerInterval", "300"}}, state_.SettingsFile);
    frmConfig& w = window_;
    w.ShowConfig(1);
    EXPECT_EQ(w.txtText[0]->text(), "300");
    w.txtText[0]->clear();
    // The field drops characters one by one and keeps the digits around them: "15o0" leaves 150,
    // and of "-.e7" below just the 7 is added, which gives the 1507 saved at the end.
    QTest::keyClicks(w.txtText[0], "15o0");
    EXPECT_EQ(w.txtText[0]->text(), "150") << "a letter is not taken";
    QTest::keyClicks(w.txtText[0], "-.e7");
    w.chkOption[5]->click();
    w.TabStrip1->setCurrentIndex(1);
    w.txtText[3]->setText("out");
    // Enter is sent to a field of the first page while the second is showing, and the values of
    // both are saved.
    QTest::keyClick(w.txtText[0], Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(setting("Option", "TimerInterval"), "1507");
    EXPECT_EQ(setting("Option", "TaskTray"), "1");
    EXPECT_EQ(setting("Setting", "Default"), "mine");
    EXPECT_EQ(ReadIniString("Configure", "Extension", "", config::configurationFileOf("mine")), "out");
    EXPECT_FALSE(notifier_.notices.empty());
}

TEST_F(ConfigWindowTest, ASaveThatFailsKeepsTheWindowOpenWithTheValues) {
    frmConfig& w = window_;
    w.ShowConfig(1);
    std::filesystem::create_directories(state_.SettingsFile);  // no file can be written there
    w.txtText[1]->setText("24");
    w.cmdCommand[0]->click();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].errorPlace, "Config-WriteIniFile");
    EXPECT_EQ(w.txtText[1]->text(), "24");
}

TEST_F(ConfigWindowTest, TheLauncherItemPageEditsItsRecords) {
    frmConfig& w = window_;
    w.ShowConfig(4);
    EXPECT_FALSE(w.cmdCommand[9]->isEnabled()) << "nothing selected: no Delete";
    EXPECT_FALSE(w.txtText[4]->isEnabled());
    w.cmdCommand[8]->click();
    ASSERT_EQ(w.List1[1]->count(), 1);
    EXPECT_EQ(w.List1[1]->currentRow(), 0);
    EXPECT_EQ(w.txtText[4]->text().toStdString(), LoadResString(10, 0));
    EXPECT_TRUE(w.txtText[4]->isEnabled());
    // The new item already carries a default name; with all of it selected, typing replaces it
    // instead of adding to it.
    w.txtText[4]->selectAll();
    QTest::keyClicks(w.txtText[4], "Tool");
    EXPECT_EQ(w.List1[1]->item(0)->text(), "Tool") << "the row follows the name";
    w.txtText[5]->setText("/usr/bin/tool");
    w.cmdCommand[1]->click();  // Apply
    EXPECT_TRUE(w.isVisible());
    // Rows count from 0 but the keys from 1: row 0 is stored as Item1 and Command1, with the
    // number of rows in ItemCount.
    EXPECT_EQ(setting("ExternalProgram", "ItemCount"), "1");
    EXPECT_EQ(setting("ExternalProgram", "Item1"), "Tool");
    EXPECT_EQ(setting("ExternalProgram", "Command1"), "/usr/bin/tool");
    w.cmdCommand[9]->click();
    EXPECT_EQ(w.List1[1]->count(), 0);
}

TEST_F(ConfigWindowTest, ChoosingAnotherConfigurationReadsItsFields) {
    test::Config other;
    other.extension = "wav";
    writeConfig("other", other);
    frmConfig& w = window_;
    w.ShowConfig(2);
    EXPECT_EQ(w.txtText[3]->text(), "mid");
    w.cboCombo[0]->setCurrentIndex(1);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // test emits it by hand.
    emit w.cboCombo[0]->activated(1);
    EXPECT_EQ(w.txtText[3]->text(), "wav");
    EXPECT_EQ(setting("Setting", "Default"), "<none>") << "choosing reads only";
}

TEST_F(ConfigWindowTest, TheTabStripMovesTheWindowFromTheKeyboard) {
    frmConfig& w = window_;
    w.ShowConfig(1);
    w.move(40, 30);
    const double tpp = widgetTwipsPerPixel(&w);
    const WindowRect before = windowRectTwips(&w);
    QTest::keyClick(w.TabStrip1, Qt::Key_Right, Qt::ControlModifier);
    // The step is 512 twips but windows move by whole pixels: at 15 twips per pixel it is 34
    // pixels, or 510 twips, which the tolerance of one pixel allows.
    EXPECT_NEAR(windowRectTwips(&w).left, before.left + 512, tpp);
    QTest::keyClick(w.TabStrip1, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible()) << "Esc on the tab strip is Cancel";
}

TEST_F(ConfigWindowTest, AFileDroppedOnTheFileTypeListAddsItsType) {
    frmConfig& w = window_;
    w.ShowConfig(5);
    QCoreApplication::processEvents();  // the activation, which clears the lists' selection, is over
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(temp_.path("songs/tune.mml")))});
    // A list takes drags on its viewport, the child widget that covers the rows, so the events are
    // sent there.
    QWidget* list = w.List1[0]->viewport();
    const QPoint at = list->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &drop);
    // sendEvent has delivered the drop already; this runs whatever was queued in answer to it
    // before the list is looked at.
    QCoreApplication::processEvents();
    ASSERT_EQ(w.List1[0]->count(), 1);
    EXPECT_EQ(w.List1[0]->item(0)->text(), "mml File (*.mml)");
    EXPECT_EQ(w.txtText[9]->text(), "mml") << "the new type is selected and shown";

    // Dragged text is no file list.
    QMimeData words;
    words.setText(QStringLiteral("just words"));
    QDragEnterEvent text(at, Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &text);
    EXPECT_FALSE(text.isAccepted());
}

TEST_F(ConfigWindowTest, ADeletedConfigurationIsNotWrittenBackByOk) {
    writeConfig("spare", {});
    // listConfigurations reads this key to pick the row: of mine, other and spare it selects index
    // 2.
    WriteIniStrings({{"Setting", "Default", "spare"}}, state_.SettingsFile);
    listConfigurations();
    frmConfig& w = window_;
    w.ShowConfig(1);
    EXPECT_EQ(w.cboCombo[0]->currentText(), "spare");
    // The answer is set beforehand because Delete asks at once; that question is the first of the
    // two prompts counted below, and the refused OK brings the second.
    prompter_.answer = kAnswerOk;
    w.cmdCommand[3]->click();
    EXPECT_FALSE(std::filesystem::exists(config::configurationFileOf("spare")));
    EXPECT_EQ(w.cboCombo[0]->currentIndex(), -1) << "the selector is blank";
    w.cmdCommand[0]->click();
    ASSERT_EQ(prompter_.shown.size(), 2u);
    EXPECT_EQ(prompter_.shown[1].text, LoadResString(9, 0));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(std::filesystem::exists(config::configurationFileOf("spare"))) << "not written again";
    EXPECT_EQ(setting("Option", "TimerInterval"), "<none>") << "nothing saved";
}

TEST_F(ConfigWindowTest, TabLeavesTheScriptBoxesAndEscCancelsFromEveryControl) {
    frmConfig& w = window_;
    // Focus needs an active window: without one focusWidget() is null, and the check that the
    // focus moved on would pass without proving anything.
    showActive(3);
    w.txtScript[0]->setFocus();
    QTest::keyClick(w.txtScript[0], Qt::Key_Tab);
    EXPECT_EQ(w.txtScript[0]->toPlainText(), "") << "no TAB typed";
    EXPECT_NE(QApplication::focusWidget(), w.txtScript[0]) << "the focus moved on";

    struct Case {
        const char* name;
        int tab;
        QWidget* control;
    };
    const Case cases[] = {
        {"tab strip", 1, w.TabStrip1},
        {"selector", 1, w.cboCombo[0]},
        {"editor field", 1, w.cboCombo[4]},
        {"language button", 1, w.optLanguage[1]},
        {"Apply button", 1, w.cmdCommand[1]},
        {"Cancel button", 1, w.cmdCommand[2]},
        {"option box", 1, w.chkOption[2]},
        {"script box", 3, w.txtScript[0]},
        {"launcher items", 4, w.List1[1]},
        {"file types", 5, w.List1[0]},
        {"required files", 5, w.txtScript[1]},
    };
    for (int round = 0; round < 2; ++round) {  // the second time after Cancel and showing again
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (round ? ", shown again" : ""));
            showActive(c.tab);
            ASSERT_TRUE(w.isVisible());
            // The key goes where the control's focus goes (an editable combo
            // box's line).
            QWidget* focused = c.control->focusProxy() ? c.control->focusProxy() : c.control;
            QTest::keyClick(focused, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(state_.SettingsFile)) << "Esc saves nothing";
}

TEST_F(ConfigWindowTest, TheCloseBoxIsCancel) {
    WriteIniStrings({{"Option", "TimerInterval", "300"}}, state_.SettingsFile);
    frmConfig& w = window_;
    w.ShowConfig(1);
    w.txtText[0]->setText("999");
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.isVisible());
    w.ShowConfig(1);
    EXPECT_EQ(w.txtText[0]->text(), "300") << "what was typed is given up";
    // Saving after the reload shows that 999 is gone from what the window would write, not just
    // from the field.
    w.cmdCommand[0]->click();
    EXPECT_EQ(setting("Option", "TimerInterval"), "300");
}

TEST_F(ConfigWindowTest, TheListButtonsStayWhereTheyAreWhenARowIsSelected) {
    WriteIniStrings({{"Filter", "ItemCount", "2"}, {"Filter", "Item1", "MML"}, {"Filter", "Extension1", "mml"},
                     {"Filter", "Item2", "All"}, {"Filter", "Extension2", "*"},
                     {"ExternalProgram", "ItemCount", "1"}, {"ExternalProgram", "Item1", "Tool"}},
                    state_.SettingsFile);
    frmConfig& w = window_;
    struct Page {
        int tab;
        QListWidget* list;
        std::vector<int> buttons;
    };
    for (const Page& page : {Page{5, w.List1[0], {15, 16, 17, 18}}, Page{4, w.List1[1], {8, 9, 12, 13, 19}}}) {
        SCOPED_TRACE(page.tab);
        showActive(page.tab);
        const auto places = [&] {
            QCoreApplication::processEvents();
            std::vector<QPoint> at;
            // Positions are taken relative to the window, not to the parent widget, so a shift of
            // the whole group of buttons shows too.
            for (const int i : page.buttons) at.push_back(w.cmdCommand[std::size_t(i)]->mapTo(&w, QPoint(0, 0)));
            return at;
        };
        ASSERT_EQ(page.list->currentRow(), -1);
        const std::vector<QPoint> unselected = places();
        // First and last row; in the list with a single item both are row 0.
        for (const int row : {0, page.list->count() - 1}) {
            page.list->setCurrentRow(row);
            EXPECT_EQ(places(), unselected) << "row " << row;
        }
    }
}

TEST_F(ConfigWindowTest, EveryTabShowsAfterALanguageSwitch) {
    frmConfig& w = window_;
    showActive(1);
    w.optLanguage[1]->click();
    w.cmdCommand[1]->click();  // Apply switches the language
    ASSERT_EQ(setting("Setting", "Language"), "Japanese");
    state_.LanguageOffset = 1000;  // as the launcher's ChangeLangAll does, then
    w.ChangeLangConfig();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.TabStrip1->tabText(4).toStdString(), LoadResString(184, 1000));
    // Tab 4 is the last: its right edge must lie within the strip, and the strip must have the
    // width it asks for, or the new captions would not all fit.
    const QRect last = w.TabStrip1->tabRect(4);
    EXPECT_LE(last.right(), w.TabStrip1->width()) << "the fifth tab is whole";
    EXPECT_GE(w.TabStrip1->width(), w.TabStrip1->sizeHint().width());
}

}  // namespace
}  // namespace kirvo
