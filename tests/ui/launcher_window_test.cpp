#include "ui/launcher_window_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "pipeline/pipeline_fixture.h"
#include "pipeline/version.h"
#include "platform/file_watch.h"
#include "storage/file_utils.h"
#include "storage/ini_store.h"
#include "storage/paths.h"
#include "ui/common/window_helpers.h"
#include "ui/launcher/launcher_icons.h"
#include "ui/log/log_window.h"

namespace kirvo::test {
namespace {

TEST_F(LauncherWindowTest, F5CompilesTheTargetAndTheStatusBarShowsTheConfiguration) {
    frmKirvo& w = started(state_.TargetFile);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), titleFor("song.mml"));
    EXPECT_FALSE(w.toolbarButton[6]->isEnabled()) << "no log yet";
    key(Qt::Key_F5);
    // Scripts get the folder in its short form where the system has one.
    const std::string passed = AddBackslash(ShortPath(RemoveFileSpec(state_.TargetFile))) + "song.mml";
    EXPECT_EQ(TempProgramFolder::readFile(generated()), "music data of " + passed + "\n");
    // The configuration, and the verdict with the time the compile ended and its duration.
    const std::string panel = w.statusPanel[1]->fullText().toStdString();
    EXPECT_TRUE(std::regex_match(panel, std::regex(R"(fake - Compiled \d\d:\d\d:\d\d in \d+\.\d\d s)"))) << panel;
    EXPECT_TRUE(w.toolbarButton[6]->isEnabled() && w.mnuMenu[9]->isEnabled()) << "the log exists now";
}

TEST_F(LauncherWindowTest, F3TurnsWatchModeOnAndOffWithItsIndicatorTimerAndSaveWatch) {
    frmKirvo& w = started(state_.TargetFile);
    key(Qt::Key_F3);
    EXPECT_TRUE(w.toolbarButton[3]->isChecked());
    EXPECT_EQ(w.toolbarButton[3]->toolTip(), "Watch mode=ON");
    EXPECT_EQ(w.mnuMenu[5]->text(), "song.mml [ON]");
    EXPECT_TRUE(w.tmrTimer1.isActive());
    EXPECT_EQ(w.saveWatch().file(), state_.TargetFile);
    EXPECT_EQ(w.saveWatch().watching(), platform::FileWatch::available());
    // Where every save is reported at once, the timer is only a safety net.
    EXPECT_EQ(w.tmrTimer1.interval(), w.saveWatch().reportsEverySave() ? kReportedSavesTimerMs : 250);

    // The button's own click toggles it too: the core's state wins.
    w.toolbarButton[3]->trigger();
    EXPECT_FALSE(w.toolbarButton[3]->isChecked());
    EXPECT_EQ(w.toolbarButton[3]->toolTip(), "Watch mode=OFF");
    EXPECT_EQ(w.mnuMenu[5]->text(), "song.mml [OFF]");
    EXPECT_FALSE(w.tmrTimer1.isActive());
    // Leaving watch mode also drops the file, so an empty name and a stopped timer belong
    // together.
    EXPECT_EQ(w.saveWatch().file(), "");
    EXPECT_FALSE(w.saveWatch().watching());
}

TEST_F(LauncherWindowTest, KeysBeyondTheFirstOnesGoThroughTheKeyTable) {
    state_.UseAltPopUp = true;
    frmKirvo& w = started(state_.TargetFile);
    QLineEdit* focus = w.Combo1(0)->lineEdit();
    QTest::keyClick(focus, Qt::Key_F5, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_FALSE(std::filesystem::exists(generated())) << "neither Ctrl+F5 nor Shift+F5 compiles";

    w.move(40, 30);
    const double tpp = widgetTwipsPerPixel(&w);
    const WindowRect before = windowRectTwips(&w);
    QTest::keyClick(focus, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NEAR(windowRectTwips(&w).left, before.left + 512, tpp);
    QTest::keyClick(focus, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(windowRectTwips(&w).height, before.height + 256, tpp);

    // The Alt key alone.
    bool popped = false;
    QTimer::singleShot(0, &w, [&] {
        popped = w.mnuPop->isVisible();
        w.mnuPop->close();
    });
    QTest::keyPress(focus, Qt::Key_Alt);
    QTest::keyRelease(focus, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(popped);

    QTest::keyClick(focus, Qt::Key_F11);
    EXPECT_TRUE(w.isMinimized());
}

TEST_F(LauncherWindowTest, ASaveInWatchModeCompilesAtOnceAndTheWatchFollowsANewTarget) {
    if (!platform::FileWatch::available()) GTEST_SKIP() << "no file watch on this system";
    // The timer would only look after the deadline: the save watch must tell.
    setting("Option", "TimerInterval", "60000");
    const std::string other = temp_.writeFile("other/tune.mml", "cde\n");
    // File stamps tick coarsely: the save must not share its stamp.
    std::filesystem::last_write_time(other, std::filesystem::last_write_time(other) - std::chrono::seconds(10));
    frmKirvo& w = started(state_.TargetFile);
    key(Qt::Key_F3);
    w.Start(other);  // a new target keeps watch mode on
    ASSERT_EQ(w.windowTitle(), titleFor("tune.mml"));
    ASSERT_EQ(w.saveWatch().file(), other);
    temp_.writeFile("other/tune.mml", "cdefg\n");
    // appears() turns the event loop for at most ten seconds, well short of the timer's sixty, so
    // a result within that time comes from the save watch and not from the timer.
    EXPECT_TRUE(appears(temp_.path("other/tune.mid")));
    EXPECT_FALSE(std::filesystem::exists(generated())) << "the old target is not watched";
}

TEST_F(LauncherWindowTest, HistoryMenuShowsTheCoreItemsAndItsClearItemClearsIt) {
    setting("History", "His01", state_.TargetFile);
    frmKirvo& w = started("");
    ASSERT_EQ(w.mnuMenu[3]->menu(), w.filledMenu(LauncherMenu::HistoryPopup));
    QList<QAction*> items = w.filledMenu(LauncherMenu::HistoryPopup)->actions();
    ASSERT_EQ(items.size(), 34);
    EXPECT_TRUE(items[0]->isVisible());
    EXPECT_TRUE(items[0]->text().startsWith("&1 : ") && items[0]->text().endsWith("song.mml")) << items[0]->text().toStdString();
    EXPECT_FALSE(items[1]->isVisible());
    EXPECT_TRUE(items[32]->isSeparator());
    EXPECT_EQ(items[32]->text(), "") << "a separator with a text shows as a titled section";

    items[33]->trigger();  // History clear: the click rebuilds its own menu
    items = w.filledMenu(LauncherMenu::HistoryPopup)->actions();
    ASSERT_EQ(items.size(), 34);
    EXPECT_FALSE(items[0]->isVisible());
    EXPECT_EQ(setting("History", "His01"), "");
}

TEST_F(LauncherWindowTest, FilesDroppedOnToolbarOrStatusBarBecomeTheTargetButNotOnTheComboBox) {
    frmKirvo& w = started("");
    struct Case {
        const char* where;
        QWidget* widget;
        std::string song;
        bool taken;
    };
    const Case cases[] = {
        {"toolbar button", w.Toolbar1->widgetForAction(w.toolbarButton[4]), "a.mml", true},
        {"status bar", w.statusPanel[2], "b.mml", true},
        {"combo box", w.Combo1(0), "c.mml", false},
    };
    QString title = w.windowTitle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // As file managers send a file list: the URLs and their text.
        QMimeData data;
        const QString file = QString::fromStdString(temp_.writeFile("songs/" + c.song, "cde\n"));
        data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(QString::fromStdString(state_.TargetFile))});
        data.setText(QUrl::fromLocalFile(file).toString());
        const QPoint at = c.widget->mapTo(&w, c.widget->rect().center());
        // Delivered as the platform does: to the widget under the cursor, and
        // on up to the first one that takes drops.
        QWidget* under = w.childAt(at);
        ASSERT_NE(under, nullptr);
        const QPoint local = under->mapFrom(&w, at);
        QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(under, &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken);
        QDropEvent drop(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(under, &drop);
        QCoreApplication::processEvents();
        if (c.taken) title = titleFor(c.song);
        EXPECT_EQ(w.windowTitle(), title);
    }
    EXPECT_EQ(w.Combo1(0)->currentText(), "") << "no path typed into the combo box";
}

TEST_F(LauncherWindowTest, CloseIsRefusedWhileCompilingThenWritesThePlacement) {
    Config slow;
    slow.lines = {"\"" + fixtureProgram("fake-compiler-slow") + "\" 0.5 \"$filepath$$filename$\" mid"};
    slow.options = {{"UseCUI", "1"}, {"DetectError", "0"}};
    useConfig("fake", slow);
    frmKirvo& w = started(state_.TargetFile);
    const double tpp = widgetTwipsPerPixel(&w);
    w.move(40, 30);
    w.resize(400, 90);

    bool closedDuringCompile = true;
    // Fires while F5 is still compiling, since key() returns only when the compile is over. The
    // flag starts as true, so the test also fails if the callback never runs.
    QTimer::singleShot(0, &w, [&] { closedDuringCompile = w.close(); });
    key(Qt::Key_F5);
    ASSERT_TRUE(std::filesystem::exists(generated())) << "the compile ran";
    EXPECT_FALSE(closedDuringCompile);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(setting("Main", "Left"), "<none>");
    EXPECT_EQ(endOfRunCalls_, 0);

    key(Qt::Key_F12);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(endOfRunCalls_, 1);
    EXPECT_TRUE(state_.Terminating);
    // Placement is stored in twips: at 15 to the pixel, a left edge of 40 is written as about 600.
    // One pixel of rounding is allowed.
    EXPECT_NEAR(std::stod(setting("Main", "Left")), 40 * tpp, tpp);
    EXPECT_NEAR(std::stod(setting("Main", "Top")), 30 * tpp, tpp);
    EXPECT_NEAR(std::stod(setting("Main", "Width")), 400 * tpp, tpp);
    EXPECT_NEAR(std::stod(setting("Main", "Height")), 90 * tpp, tpp);
    EXPECT_EQ(setting("Main", "Mode"), "0");
    EXPECT_EQ(setting("History", "His01"), state_.TargetFile);
}

bool configurationWindowBuilt() {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "frmConfig") return true;
    }
    return false;
}

// The configuration window's position is written when the program ends,
// whether the window was ever built, shown or neither.
TEST_F(LauncherWindowTest, TheUnloadKeepsTheConfigurationWindowsPositionThoughItNeverShowed) {
    const double tpp = widgetTwipsPerPixel(nullptr);
    for (const bool eventLoopRan : {false, true}) {
        SCOPED_TRACE(eventLoopRan ? "built once the event loop ran" : "closed before it was built");
        setting("ConfigureWindow", "Left", std::to_string(static_cast<int>(60 * tpp)));
        setting("ConfigureWindow", "Top", std::to_string(static_cast<int>(50 * tpp)));
        window_.reset();
        state_.Terminating = false;
        frmKirvo& w = started(state_.TargetFile);
        // Built once the launcher has drawn its first frame.
        if (eventLoopRan) {
            EXPECT_TRUE(QTest::qWaitFor([] { return configurationWindowBuilt(); }, 10000));
        }
        EXPECT_EQ(configurationWindowBuilt(), eventLoopRan);
        setting("ConfigureWindow", "Left", "<cleared>");
        key(Qt::Key_F12);
        ASSERT_FALSE(w.isVisible());
        EXPECT_NEAR(std::stod(setting("ConfigureWindow", "Left")), 60 * tpp, tpp);
        EXPECT_NEAR(std::stod(setting("ConfigureWindow", "Top")), 50 * tpp, tpp);
    }
}

// Nothing of the log window is built before the launcher has drawn its
// first frame; built or not, a log window that never showed leaves its
// stored place alone at the end. Once it is built, the launcher's icon has
// every side.
TEST_F(LauncherWindowTest, TheLogWindowIsBuiltAfterTheLauncherShowsAndAnUnshownOneKeepsNoPlace) {
    for (const bool eventLoopRan : {false, true}) {
        SCOPED_TRACE(eventLoopRan ? "built once the event loop ran" : "closed before it was built");
        setting("ResultWindow", "Left", "<stored>");
        window_.reset();
        state_.Terminating = false;
        frmKirvo& w = started(state_.TargetFile);
        if (eventLoopRan) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return log_.built() != nullptr; }, 10000));
            EXPECT_TRUE(w.windowIcon().availableSizes().contains(QSize(256, 256)));
        }
        EXPECT_EQ(log_.built() != nullptr, eventLoopRan);
        key(Qt::Key_F12);
        ASSERT_FALSE(w.isVisible());
        EXPECT_EQ(setting("ResultWindow", "Left"), "<stored>");
    }
}

TEST_F(LauncherWindowTest, CtrlF1AndF1WithoutAHelpFileShowTheOneAboutWindowUntilTheLauncherCloses) {
    frmKirvo& w = started(state_.TargetFile);
    frmAbout& about = w.about();
    EXPECT_FALSE(about.isVisible()) << "created hidden with the window";
    key(Qt::Key_F1);
    EXPECT_TRUE(about.isVisible()) << "no Kirvo.CHM: F1 falls back to About";
    about.close();
    EXPECT_FALSE(about.isVisible());
    QTest::keyClick(w.Combo1(0)->lineEdit(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(about.isVisible());
    // The popup's first item and button 7 ask for help the same way.
    for (QAction* help : {w.mnuMenu[0], w.toolbarButton[7]}) {
        SCOPED_TRACE(help->text().toStdString());
        about.close();
        help->trigger();
        EXPECT_TRUE(about.isVisible());
    }

    key(Qt::Key_F12);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(about.isVisible()) << "the launcher's unload closes it";
}

TEST(LauncherImages, EachImageIsDrawnAtTheSizeAndDensityAskedFor) {
    for (int image = 1; image <= kLauncherImages; ++image) {
        SCOPED_TRACE(image);
        for (const int pixels : {7, 16, 33, 48, 64}) {
            const QIcon icon = launcherImage(image, pixels, {1.0, 2.0});
            const QPixmap sharp = icon.pixmap(QSize(pixels, pixels), 2.0);
            // The size asked for is in logical pixels, so at density 2 a 7 pixel icon has to come
            // as a 14 by 14 pixmap.
            EXPECT_EQ(sharp.size(), QSize(2 * pixels, 2 * pixels));
            const QImage drawn = sharp.toImage();
            int painted = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) painted += qAlpha(drawn.pixel(x, y)) > 0 ? 1 : 0;
            }
            // More than an eighth of the pixels must be at least partly opaque. For the 14 by 14
            // pixmap that is 196 / 8 = 24 in whole numbers, so 25 or more; an empty or nearly
            // empty image fails.
            EXPECT_GT(painted, drawn.width() * drawn.height() / 8) << "the image is drawn";
        }
    }
    // A number without an image gives a null icon rather than an error.
    EXPECT_TRUE(launcherImage(9, 16, {1.0}).isNull());
}

TEST_F(LauncherWindowTest, TheLauncherBoxStaysInViewAtTheLargestIconSize) {
    setting("Option", "IconSize", "64");
    frmKirvo& w = started(state_.TargetFile);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Toolbar1->iconSize(), QSize(64, 64));
    EXPECT_TRUE(w.Combo1(0)->isVisible()) << "not behind the toolbar's overflow";
    EXPECT_GE(w.Combo1(0)->width(), w.fontMetrics().averageCharWidth() * 8);
}

// An image is drawn when a button first shows it, at the icon size of that
// moment: watch mode's image, drawn at 16 px, comes again at 32 px after the
// size changed while watch mode was off.
TEST_F(LauncherWindowTest, TheWatchButtonsImagesFollowTheIconSize) {
    frmKirvo& w = started(state_.TargetFile);
    const QIcon off = w.toolbarButton[3]->icon();
    key(Qt::Key_F3);
    const QIcon on = w.toolbarButton[3]->icon();
    EXPECT_EQ(on.availableSizes(), QList<QSize>{QSize(16, 16)});
    EXPECT_NE(on.pixmap(QSize(16, 16), 1.0).toImage(), off.pixmap(QSize(16, 16), 1.0).toImage());
    key(Qt::Key_F3);
    w.notify(config::ViewChangeIconSize{32});
    EXPECT_EQ(w.toolbarButton[3]->icon().availableSizes(), QList<QSize>{QSize(32, 32)});
    key(Qt::Key_F3);
    EXPECT_EQ(w.toolbarButton[3]->icon().availableSizes(), QList<QSize>{QSize(32, 32)});
}

TEST_F(LauncherWindowTest, EveryPositionIsAsHighAsWhatItShowsAndTheToolbarsComboBoxHasRoom) {
    frmKirvo& w = started(state_.TargetFile);
    for (const char* position : {"0", "1", "2"}) {
        SCOPED_TRACE(position);
        QCoreApplication::processEvents();
        const int toolbar = w.Toolbar1->isVisible() ? w.Toolbar1->height() : 0;
        const int combo = w.Combo1(1)->isVisible() ? w.Combo1(1)->height() : 0;
        // Toolbar, the combo box of positions 1 and 2, the status bar: no
        // empty strip between them.
        EXPECT_LE(w.height() - (toolbar + combo + w.statusBar()->height()), 1)
            << "window " << w.height() << " toolbar " << toolbar << " combo " << combo << " status "
            << w.statusBar()->height();
        if (std::string(position) == "0") {
            EXPECT_TRUE(w.Combo1(0)->isVisible());
            EXPECT_GE(w.Combo1(0)->lineEdit()->width(), 12 * w.Combo1(0)->fontMetrics().averageCharWidth());
        }
        QTest::keyClick(&w, Qt::Key_F5, Qt::ControlModifier);  // the next position
    }
}

TEST_F(LauncherWindowTest, StatusPanelsShowWhatTheirTextsNeedAndCutTheRestInTheMiddle) {
    frmKirvo& w = started(state_.TargetFile);
    const QString progress = QStringLiteral("Now Converting to a-rather-long-song-name.mid");
    w.setStatusPanel(1, progress.toStdString(), true);
    w.setStatusPanel(2, "fakeplayer", true);
    // Lets the layout settle first, because how much of a text is shown depends on the width its
    // panel gets.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.statusPanel[2]->text(), "fakeplayer") << "a short text is shown whole";
    EXPECT_EQ(w.statusPanel[3]->text(), w.statusPanel[3]->fullText());
    const QString shown = w.statusPanel[1]->text();
    // An assertion, because the two checks below would also pass on the uncut text and prove
    // nothing about the cutting.
    ASSERT_NE(shown, progress) << "the window is too narrow for all of it";
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Now"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".mid"))) << shown.toStdString();
    // The tooltip keeps the whole text, so what was cut can still be read.
    EXPECT_EQ(w.statusPanel[1]->toolTip(), progress);
}

}  // namespace
}  // namespace kirvo::test
