#include "ui/config/config_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include "pipeline/string_table.h"
#include "storage/ini_store.h"
#include "support/temp_program_folder.h"
#include "ui/common/window_helpers.h"

namespace kirvo {
namespace {

class ConfigWindowTest : public ::testing::Test {
protected:
    ConfigWindowTest() {
        state_.SettingsFile = home_.path("Kirvo.ini");
        state_.WindowMode = true;
    }
    test::TempProgramFolder home_;
    AppState state_;
};

TEST_F(ConfigWindowTest, OpensHiddenWithItsCaptionsAndShowsTheAskedPage) {
    frmConfig w(state_);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Configure - Kirvo");
    EXPECT_EQ(w.TabStrip1->tabText(2).toStdString(), LoadResString(182, 0));
    EXPECT_EQ(w.cmdCommand[19]->text().toStdString(), LoadResString(169, 0));
    EXPECT_EQ(w.chkOption[8]->text().toStdString(), LoadResString(258, 0));
    EXPECT_EQ(w.fraParts[6]->title().toStdString(), LoadResString(286, 0));
    ASSERT_EQ(w.cboCombo[6]->count(), 3);
    EXPECT_EQ(w.cboCombo[6]->itemText(2).toStdString(), LoadResString(273, 0));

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
    frmConfig w(state_);
    w.ShowConfig(1);
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.isVisible());
    w.ShowConfig(1);
    QTest::keyClick(w.txtText[0], Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    state_.Terminating = true;
    w.ShowConfig(1);
    EXPECT_TRUE(w.close());
    EXPECT_NE(ReadIniString("ConfigureWindow", "Left", "none", state_.SettingsFile), "none");
}

TEST_F(ConfigWindowTest, ValuesShownComeBackAsTheyWere) {
    frmConfig w(state_);
    config::ConfigWindowValues values;
    values.settings.editor = "/usr/bin/editor";
    values.settings.editorWindowState = 2;
    values.settings.useAssociatedEditor = 1;
    values.settings.options = {1, 0, 1, 0, 1, 0, 1, 0, 2};
    values.settings.language = config::Language::Japanese;
    values.settings.timerIntervalText = "500";
    values.settings.iconSizeText = "24";
    values.configuration.useCUI = 1;
    values.configuration.console = "$pp$mc";
    values.configuration.cuiWindowState = 1;
    values.configuration.extension = "mid";
    values.configuration.stepMode = 1;
    values.configuration.player = "/usr/bin/player";
    values.configuration.guiWindowState = -1;
    values.configuration.script = "\"$pp$$pn$\" \"$fp$$fn$\"\r\nsecond\r\n";
    values.configuration.requiredFiles = "drv.dat\r\n";
    values.externalPrograms = {{"Tool", "/bin/tool", "-x", "/tmp", 1, 0, 3}};
    values.filters = {{"MML", "mml", "mine"}, {"All", "*", ""}};
    w.showValues(values);
    EXPECT_EQ(w.shownValues(), values);
    EXPECT_TRUE(w.chkCheck[12]->isChecked()) << "both step-mode boxes";
    EXPECT_EQ(w.List1[0]->count(), 2);
    EXPECT_EQ(w.List1[1]->item(0)->text(), "Tool");
}

}  // namespace
}  // namespace kirvo
