// The launcher's commands reached every way a user reaches them, each judged
// by what it does: the recording compiler's and player's work, the windows
// shown, the dialog asked, the window's state. A button, popup item or key
// that reaches the wrong command, or none, fails here; so does one added
// without a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "support/scoped_env.h"
#include "ui/common/window_helpers.h"
#include "ui/launcher_window_fixture.h"

namespace kirvo::test {
namespace {

// How a user reaches a command.
enum class Way {
    Key,              // typed while the launcher combo box has the focus
    Button,           // a click on toolbar button `index`
    PopupItem,        // popup item `index`, chosen in the popup that F9 (or, in the tray, the icon) opened
    DropDownItem,     // item `item` of toolbar button `index`'s drop-down menu
    TrayContext,      // the tray icon's menu button
    TrayDoubleClick,  // a double click on the tray icon
    TrayMessage,      // a click on the tray icon's message
    RightClick,       // the right button over area `index`
    RightDrag,        // moving over area `index` with the right button held
    DoubleClick,      // a double click on area `index`
    ComboEnter,       // a line typed into launcher combo box `index`, then Enter
};

// The areas of the window the mouse works over.
enum Area { kClient = 0, kToolbar = 1, kStatusBar = 2 };

struct WayRef {
    Way way;
    int index = 0;
    int item = 0;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    bool altPopUp = false;  // UseAltPopUp
    bool inTray = false;    // the window starts hidden in the tray
};

WayRef wayOf(Way w, int index = 0, int item = 0) {
    WayRef r;
    r.way = w;
    r.index = index;
    r.item = item;
    return r;
}
WayRef keyWay(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    WayRef r = wayOf(Way::Key);
    r.key = k;
    r.mods = mods;
    return r;
}
// With UseAltPopUp; the Alt key alone is typed without further modifiers.
WayRef altKey(Qt::Key k) {
    WayRef r = keyWay(k, k == Qt::Key_Alt ? Qt::NoModifier : Qt::AltModifier);
    r.altPopUp = true;
    return r;
}
WayRef inTray(WayRef r) {
    r.inTray = true;
    return r;
}
WayRef button(int b) { return wayOf(Way::Button, b); }
WayRef popUp(int item) { return wayOf(Way::PopupItem, item); }
WayRef dropDown(int b, int item) { return wayOf(Way::DropDownItem, b, item); }
WayRef mouse(Way w, Area area) { return wayOf(w, area); }

// Every launcher command, the effect it has, and every way to it; the
// effects are named as LauncherWiring::effects() reports them.
struct CommandRow {
    const char* command;
    const char* effect;
    std::vector<WayRef> ways;
};

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::Key kCursorKeys[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};

std::vector<WayRef> ctrlFunctionKeys() {
    std::vector<WayRef> ways;
    for (int f = Qt::Key_F2; f <= Qt::Key_F12; ++f) ways.push_back(keyWay(static_cast<Qt::Key>(f), kCtrl));
    ways.push_back(mouse(Way::DoubleClick, kClient));
    ways.push_back(mouse(Way::DoubleClick, kToolbar));
    ways.push_back(mouse(Way::DoubleClick, kStatusBar));
    return ways;
}

std::vector<WayRef> cursorKeys(Qt::KeyboardModifiers mods) {
    std::vector<WayRef> ways;
    for (const Qt::Key k : kCursorKeys) ways.push_back(keyWay(k, mods));
    return ways;
}

std::vector<WayRef> concat(std::vector<WayRef> a, const std::vector<WayRef>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<CommandRow>& commands() {
    static const std::vector<CommandRow> rows = {
        // The configuration's UseGUI plays what a successful compile made.
        {"compile", "compiled, played", {keyWay(Qt::Key_F5), button(4), popUp(7)}},
        {"play", "played", {keyWay(Qt::Key_F6), button(5), popUp(8)}},
        {"log", "log", {keyWay(Qt::Key_F7), button(6), popUp(9), wayOf(Way::TrayMessage)}},
        {"delete log", "log file deleted", {dropDown(6, 0)}},
        {"watch", "watch on", {keyWay(Qt::Key_F3), button(3), popUp(5)}},
        {"file dialog", "file dialog", {keyWay(Qt::Key_F2), button(1), popUp(2)}},
        {"configuration", "configuration page 1", {keyWay(Qt::Key_F8), button(2), popUp(11)}},
        {"configuration page 1", "configuration page 1", {dropDown(2, 0)}},
        {"configuration page 2", "configuration page 2", {dropDown(2, 1)}},
        {"configuration page 3", "configuration page 3", {dropDown(2, 2)}},
        {"configuration page 4", "configuration page 4", {dropDown(2, 3)}},
        {"configuration page 5", "configuration page 5", {dropDown(2, 4)}},
        {"popup",
         "popup",
         {keyWay(Qt::Key_F9), altKey(Qt::Key_Alt), altKey(Qt::Key_F5), altKey(Qt::Key_A), mouse(Way::RightClick, kClient),
          mouse(Way::RightClick, kToolbar), mouse(Way::RightClick, kStatusBar), mouse(Way::RightDrag, kClient),
          inTray(wayOf(Way::TrayContext))}},
        {"minimise", "minimized", {keyWay(Qt::Key_F11)}},
        {"close", "closed", {keyWay(Qt::Key_F12), popUp(16)}},
        // The window's height follows what the new position shows.
        {"next position", "position 1, resized", ctrlFunctionKeys()},
        {"help", "help", {keyWay(Qt::Key_F1), button(7), popUp(0)}},
        {"about", "about", {keyWay(Qt::Key_F1, kCtrl)}},
        {"show", "out of the tray", {inTray(popUp(15)), inTray(wayOf(Way::TrayDoubleClick))}},
        {"move", "moved", concat(cursorKeys(kCtrl), cursorKeys(kCtrl | Qt::AltModifier))},
        {"launcher line", "launcher line", {wayOf(Way::ComboEnter, 0), wayOf(Way::ComboEnter, 1)}},
        {"resize",
         "resized",
         concat(cursorKeys(kCtrl | Qt::ShiftModifier), cursorKeys(kCtrl | Qt::ShiftModifier | Qt::AltModifier))},
    };
    return rows;
}

struct WayCase {
    std::string command;
    std::string effect;
    WayRef way;
};

std::string keyName(const WayRef& w) {
    // A modifier's own key has no name of its own in a key sequence.
    if (w.key == Qt::Key_Alt) return QKeySequence(w.mods).toString().toStdString() + "Alt key";
    return QKeySequence(w.mods | w.key).toString().toStdString();
}

std::string wayName(const WayRef& w) {
    const char* const areas[] = {"client area", "toolbar", "status bar"};
    switch (w.way) {
    case Way::Key:
        return keyName(w);
    case Way::Button:
        return "button " + std::to_string(w.index);
    case Way::PopupItem:
        return "popup item " + std::to_string(w.index) + (w.inTray ? " in the tray" : "");
    case Way::DropDownItem:
        return "button " + std::to_string(w.index) + " drop-down item " + std::to_string(w.item);
    case Way::TrayContext:
        return "tray menu";
    case Way::TrayDoubleClick:
        return "tray double click";
    case Way::TrayMessage:
        return "tray message";
    case Way::RightClick:
        return std::string("right click on the ") + areas[w.index];
    case Way::RightDrag:
        return std::string("right drag over the ") + areas[w.index];
    case Way::DoubleClick:
        return std::string("double click on the ") + areas[w.index];
    case Way::ComboEnter:
        return "Enter in combo box " + std::to_string(w.index);
    }
    return "?";
}

void PrintTo(const WayCase& c, std::ostream* os) { *os << c.command << " by " << wayName(c.way); }

std::vector<WayCase> wayCases() {
    std::vector<WayCase> cases;
    for (const CommandRow& row : commands()) {
        for (const WayRef& w : row.ways) cases.push_back({row.command, row.effect, w});
    }
    return cases;
}

std::string testName(const ::testing::TestParamInfo<WayCase>& info) {
    std::string name = info.param.command + " by " + wayName(info.param.way);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// The popups and dialogs that open while a gesture runs: each is noted and
// closed, or the popup item asked for is clicked as a user would.
class Watcher : public QObject {
public:
    explicit Watcher(frmKirvo& w) : w_(w) {
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start(5);
    }
    QAction* choose = nullptr;  // the popup item to click once the popup opens
    bool chosen = false;
    std::vector<std::string> seen;
    std::vector<bool> itemsVisible;  // every popup item, as the first popup showed them

private:
    void look() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                seen.push_back("file dialog");
                dialog->reject();
            }
            return;
        }
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) return;
        if (popup != w_.mnuPop) {
            // A menu of the window's is an effect; a combo box's own list or
            // its text's context menu is not.
            const bool ours = std::find(w_.dropDown.begin(), w_.dropDown.end(), popup) != w_.dropDown.end() ||
                              popup == w_.mnuHistory || popup == w_.mnuScript || popup == w_.mnuPlayer;
            if (ours) seen.push_back("menu");
            popup->close();
            return;
        }
        if (itemsVisible.empty()) {
            for (QAction* item : w_.mnuMenu) itemsVisible.push_back(item->isVisible());
        }
        if (choose != nullptr && !chosen) {
            chosen = true;
            if (!choose->isVisible() || !choose->isEnabled()) {
                seen.push_back("popup item not available");
                w_.mnuPop->close();
                return;
            }
            // Outside this tick: the command may open a dialog, which the
            // next ticks must see.
            QTimer::singleShot(0, w_.mnuPop, [this] {
                QTest::mouseClick(w_.mnuPop, Qt::LeftButton, {}, w_.mnuPop->actionGeometry(choose).center());
            });
            return;
        }
        if (chosen) seen.push_back("the click on the item missed");
        seen.push_back("popup");
        w_.mnuPop->close();
    }

    frmKirvo& w_;
    QTimer timer_;
};

class LauncherWiring : public LauncherWindowTest {
protected:
    LauncherWiring() {
        Config config;
        config.lines = {fixtureCompilerLine("fake-compiler-writes")};
        config.player = fixtureProgram("record-args");
        config.options = {{"UseCUI", "1"}, {"DetectError", "0"}, {"UseGUI", "1"}, {"UseAssociated", "0"}};
        useConfig("fake", config);
        // Something to play and a log to show from the start.
        temp_.writeFile("songs/song.mid", kOldMusic);
        temp_.writeFile("songs/song.log", "old log\n");
        help_ = temp_.writeFile("Kirvo.CHM", "help");
    }

    // What the window and the programs it started show now.
    struct Snapshot {
        std::string music;
        bool logFile = false;
        std::vector<std::string> started;
        bool log = false, about = false, config = false;
        int configPage = 0;
        bool timer = false;
        bool minimized = false, visible = false, inTray = false;
        int ends = 0;
        std::string arrangement;
        WindowRect rect{};
    };

    Snapshot snapshot() {
        QCoreApplication::processEvents();
        frmKirvo& w = window();
        Snapshot s;
        s.music = exists(generated()) ? TempProgramFolder::readFile(generated()) : "";
        s.logFile = exists(generated("log"));
        for (const ProgramRecord& p : state_.StartedPrograms) s.started.push_back(p.Command);
        s.log = log_.built() != nullptr && log_.built()->isVisible();
        s.about = w.about().isVisible();
        s.config = w.config().isVisible();
        s.configPage = w.config().pages->currentIndex() + 1;
        s.timer = w.tmrTimer1.isActive();
        s.minimized = w.isMinimized();
        s.visible = w.isVisible();
        s.inTray = state_.InTray;
        s.ends = endOfRunCalls_;
        // As shown while the window shows: hidden or closed, it keeps its position.
        s.arrangement = std::to_string(w.Toolbar1->isVisibleTo(&w)) + std::to_string(w.Combo1(0)->isVisibleTo(&w)) +
                        std::to_string(w.Combo1(1)->isVisibleTo(&w));
        s.rect = windowRectTwips(&w);
        return s;
    }

    // The effects between two snapshots and those the watcher saw, in a
    // fixed order.
    std::string effects(const Snapshot& a, const Snapshot& b, const std::vector<std::string>& seen) const {
        std::vector<std::string> e;
        if (a.music != b.music) e.push_back("compiled");
        for (std::size_t i = a.started.size(); i < b.started.size(); ++i) {
            const std::string& started = b.started[i];
            e.push_back(started == fixtureProgram("record-args")  ? "played"
                        : started == help_                       ? "help"
                        : started == fixtureProgram("record-pwd") ? "launcher line"
                                                                 : "started " + started);
        }
        if (a.logFile && !b.logFile) e.push_back("log file deleted");
        if (!a.log && b.log) e.push_back("log");
        if (!a.about && b.about) e.push_back("about");
        if (!a.config && b.config) e.push_back("configuration page " + std::to_string(b.configPage));
        if (a.timer != b.timer) e.push_back(b.timer ? "watch on" : "watch off");
        if (!a.minimized && b.minimized) e.push_back("minimized");
        if (a.ends != b.ends) e.push_back("closed");
        if (a.inTray && !b.inTray && b.visible) e.push_back("out of the tray");
        if (a.arrangement != b.arrangement) {
            const char* const positions[] = {"110", "101", "001"};
            const auto at = std::find(std::begin(positions), std::end(positions), b.arrangement);
            e.push_back("position " + (at == std::end(positions) ? b.arrangement : std::to_string(at - positions)));
        }
        if (b.ends == 0 && (a.rect.left != b.rect.left || a.rect.top != b.rect.top)) e.push_back("moved");
        if (b.ends == 0 && (a.rect.width != b.rect.width || a.rect.height != b.rect.height)) e.push_back("resized");
        // A key with Alt opens the popup at the Alt key already: once is enough.
        for (const std::string& one : seen) {
            if (std::find(e.begin(), e.end(), one) == e.end()) e.push_back(one);
        }
        std::string joined;
        for (const std::string& effect : e) joined += (joined.empty() ? "" : ", ") + effect;
        return joined;
    }

    // Room for every button and for a move or resize either way.
    frmKirvo& placed(bool inTray) {
        frmKirvo& w = started(state_.TargetFile);
        w.setGeometry(200, 200, 640, 160);
        QCoreApplication::processEvents();
        // The windows built once the launcher has drawn its first frame
        // come before the user's way: built while a menu is open, a new
        // window may take the activation and close the menu.
        EXPECT_TRUE(QTest::qWaitFor([this] { return log_.built() != nullptr; }, 10000));
        if (inTray) {
            // As minimising with TaskTray leaves it on a desktop with a tray.
            state_.InTray = true;
            w.hide();
        }
        return w;
    }

    QWidget* area(int index) {
        frmKirvo& w = window();
        QWidget* areas[] = {w.centralWidget(), w.Toolbar1, w.statusBar()};
        return areas[index];
    }

    void reach(const WayRef& way, Watcher& watcher) {
        frmKirvo& w = window();
        switch (way.way) {
        case Way::Key:
            // A modifier's own key comes with its modifier, and QTest sends the
            // modifiers' keys first, as a keyboard does.
            QTest::keyClick(w.Combo1(0)->lineEdit(), way.key, way.mods);
            return;
        case Way::Button: {
            QWidget* tool = w.Toolbar1->widgetForAction(w.toolbarButton.at(static_cast<std::size_t>(way.index)));
            ASSERT_TRUE(tool != nullptr && tool->isVisible()) << "the button is on the toolbar";
            // The left part: the right one opens a drop-down menu.
            QTest::mouseClick(tool, Qt::LeftButton, {}, QPoint(tool->width() / 4, tool->height() / 2));
            return;
        }
        case Way::PopupItem:
            watcher.choose = w.mnuMenu.at(static_cast<std::size_t>(way.index));
            if (way.inTray) {
                // The tray's menu opens after the icon's own event, as a
                // queued call.
                emit w.tray().activated(QSystemTrayIcon::Context);
                QCoreApplication::processEvents();
            } else {
                QTest::keyClick(w.Combo1(0)->lineEdit(), Qt::Key_F9);
            }
            EXPECT_TRUE(watcher.chosen) << "the popup opened";
            return;
        case Way::DropDownItem: {
            QMenu* menu = w.dropDown.at(static_cast<std::size_t>(way.index));
            ASSERT_NE(menu, nullptr);
            // Opened by the button's arrow, the item clicked: the menu
            // has its items once it shows.
            auto* tool = qobject_cast<QToolButton*>(
                w.Toolbar1->widgetForAction(w.toolbarButton.at(static_cast<std::size_t>(way.index))));
            ASSERT_NE(tool, nullptr);
            bool clicked = false;
            QTimer::singleShot(0, menu, [&] {
                const QList<QAction*> items = menu->actions();
                QAction* item = way.item < items.size() ? items[way.item] : nullptr;
                clicked = menu->isVisible() && item != nullptr && item->isEnabled();
                if (clicked) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                } else {
                    menu->close();
                }
            });
            // A press on the arrow opens the menu.
            QTest::mouseClick(tool, Qt::LeftButton, {}, QPoint(tool->width() - 3, tool->height() / 2));
            EXPECT_TRUE(clicked) << "the drop-down menu opened with the item enabled";
            return;
        }
        case Way::TrayContext:
            emit w.tray().activated(QSystemTrayIcon::Context);
            QCoreApplication::processEvents();  // run after the icon's own event
            return;
        case Way::TrayDoubleClick:
            emit w.tray().activated(QSystemTrayIcon::DoubleClick);
            QCoreApplication::processEvents();
            return;
        case Way::TrayMessage:
            emit w.tray().messageClicked();
            return;
        case Way::RightClick: {
            QWidget* where = area(way.index);
            QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(2, 2), where->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(where, &press);
            return;
        }
        case Way::RightDrag: {
            QWidget* where = area(way.index);
            const QPointF at(where->width() / 2.0, where->height() / 2.0);
            QMouseEvent move(QEvent::MouseMove, at, where->mapToGlobal(at), Qt::NoButton, Qt::RightButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(where, &move);
            return;
        }
        case Way::DoubleClick:
            QTest::mouseDClick(area(way.index), Qt::LeftButton, {}, QPoint(2, 2));
            return;
        case Way::ComboEnter: {
            QComboBox* combo = w.Combo1(way.index);
            ASSERT_TRUE(combo->isVisible()) << "the launcher position shows the combo box";
            QTest::keyClicks(combo->lineEdit(), QString::fromStdString(fixtureProgram("record-pwd")));
            QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
            return;
        }
        }
    }

    // Reaches the command and returns its effects.
    std::string effectsOf(const WayRef& way) {
        Watcher watcher(window());
        const Snapshot before = snapshot();
        reach(way, watcher);
        const Snapshot after = snapshot();
        return effects(before, after, watcher.seen);
    }

    static constexpr const char* kOldMusic = "old music\n";
#ifndef _WIN32
    // The desktop's opener: its stand-in comes first on the PATH.
    ScopedEnv opener_{"PATH", std::string(KIRVO_TEST_FIXTURES) + "/bin-xdg:" +
                                  (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin")};
#endif
    std::string help_;
};

class LauncherCommandWays : public LauncherWiring, public ::testing::WithParamInterface<WayCase> {};

TEST_P(LauncherCommandWays, ReachesItsCommand) {
    const WayCase& c = GetParam();
    state_.UseAltPopUp = c.way.altPopUp;
    // Position 1 shows the combo box below the toolbar.
    if (c.way.way == Way::ComboEnter) setting("Main", "Mode", std::to_string(c.way.index));
    placed(c.way.inTray);
    EXPECT_EQ(effectsOf(c.way), c.effect);
    // What the recording player and the desktop's opener were given.
    if (c.effect.find("played") != std::string::npos) {
        EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", generated()}));
    } else if (c.effect == "help") {
#ifndef _WIN32
        // Windows opens it by its file type's association, for which no
        // stand-in can be put without changing the user's registry.
        EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", help_}));
#endif
    } else if (c.effect == "launcher line") {
        EXPECT_TRUE(appears(record_));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LauncherCommandWays, ::testing::ValuesIn(wayCases()), testName);

bool hasRow(const std::function<bool(const WayRef&)>& matches) {
    for (const CommandRow& row : commands()) {
        if (std::any_of(row.ways.begin(), row.ways.end(), matches)) return true;
    }
    return false;
}

// A button, popup item or fixed drop-down item added later needs its row.
TEST_F(LauncherWiring, EveryButtonPopupItemAndFixedDropDownItemHasARow) {
    frmKirvo& w = placed(false);
    for (QAction* action : w.Toolbar1->actions()) {
        if (qobject_cast<QWidgetAction*>(action) != nullptr || action->isSeparator()) continue;  // the combo box
        const auto at = std::find(w.toolbarButton.begin(), w.toolbarButton.end(), action);
        const int b = at == w.toolbarButton.end() ? -1 : static_cast<int>(at - w.toolbarButton.begin());
        EXPECT_TRUE(hasRow([b](const WayRef& r) { return r.way == Way::Button && r.index == b; }))
            << "toolbar button " << (b < 0 ? "outside toolbarButton" : std::to_string(b)) << " \""
            << action->text().toStdString() << "\" has no row";
    }
    const QList<QAction*> items = w.mnuPop->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QAction* item = items[i];
        if (item->isSeparator() || item->menu() != nullptr) continue;  // the submenus list data
        const auto at = std::find(w.mnuMenu.begin(), w.mnuMenu.end(), item);
        const int index = at == w.mnuMenu.end() ? -1 : static_cast<int>(at - w.mnuMenu.begin());
        EXPECT_TRUE(hasRow([index](const WayRef& r) { return r.way == Way::PopupItem && r.index == index; }))
            << "popup item " << (index < 0 ? "at " + std::to_string(i) + " outside mnuMenu" : std::to_string(index))
            << " \"" << item->text().toStdString() << "\" has no row";
    }
    // The other drop-down menus list the history, configurations and players.
    for (const int b : {2, 6}) {
        for (int item = 0; item < w.dropDown[static_cast<std::size_t>(b)]->actions().size(); ++item) {
            EXPECT_TRUE(hasRow([b, item](const WayRef& r) {
                return r.way == Way::DropDownItem && r.index == b && r.item == item;
            })) << "button " << b << " drop-down item " << item << " has no row";
        }
    }
}

// Every other key, with every combination of modifiers, does nothing; with
// UseAltPopUp each Alt key opens the popup. A key wired later needs a row.
TEST_F(LauncherWiring, EveryKeyWithoutARowDoesNothing) {
    std::vector<Qt::Key> keys{Qt::Key_Alt, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta};
    for (int k = Qt::Key_F1; k <= Qt::Key_F24; ++k) keys.push_back(static_cast<Qt::Key>(k));
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k) keys.push_back(static_cast<Qt::Key>(k));
    for (int k = Qt::Key_0; k <= Qt::Key_9; ++k) keys.push_back(static_cast<Qt::Key>(k));
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backspace,
                            Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp,
                            Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Space,
                            Qt::Key_Pause, Qt::Key_Print}) {
        keys.push_back(k);
    }
    const Qt::KeyboardModifiers combinations[] = {
        Qt::NoModifier,
        Qt::ShiftModifier,
        kCtrl,
        Qt::AltModifier,
        kCtrl | Qt::ShiftModifier,
        kCtrl | Qt::AltModifier,
        Qt::ShiftModifier | Qt::AltModifier,
        kCtrl | Qt::ShiftModifier | Qt::AltModifier,
    };
    frmKirvo& w = placed(false);
    int pressed = 0;
    for (const bool altPopUp : {false, true}) {
        state_.UseAltPopUp = altPopUp;
        for (const Qt::Key k : keys) {
            for (const Qt::KeyboardModifiers mods : combinations) {
                // A modifier's key does not come with itself held.
                if ((k == Qt::Key_Shift && (mods & Qt::ShiftModifier)) || (k == Qt::Key_Control && (mods & kCtrl)) ||
                    (k == Qt::Key_Alt && (mods & Qt::AltModifier))) {
                    continue;
                }
                const WayRef way = keyWay(k, mods);
                // A row that needs UseAltPopUp holds only with it.
                if (hasRow([&](const WayRef& r) {
                        return r.way == Way::Key && r.key == k && r.mods == mods && (!r.altPopUp || altPopUp);
                    })) {
                    continue;
                }
                // The key of a modifier itself comes with its modifier, as the keyboard sends it.
                const bool altOnly = mods == Qt::AltModifier || (k == Qt::Key_Alt && mods == Qt::NoModifier);
                const std::string expected = altPopUp && altOnly ? "popup" : "";
                SCOPED_TRACE(keyName(way) + (altPopUp ? " with UseAltPopUp" : ""));
                w.Combo1(0)->clearEditText();
                ++pressed;
                ASSERT_EQ(effectsOf(way), expected);
            }
        }
    }
    EXPECT_GT(pressed, 1000);
}

// Each toolbar button and its popup item show the same state.
enum class Situation { NoTarget, TargetWithoutLog, TargetWithLog, WatchOn, Compiling };

std::string situationName(Situation s) {
    const char* const names[] = {"NoTarget", "TargetWithoutLog", "TargetWithLog", "WatchOn", "Compiling"};
    return names[static_cast<int>(s)];
}
void PrintTo(Situation s, std::ostream* os) { *os << situationName(s); }

class CommandStates : public LauncherWiring, public ::testing::WithParamInterface<Situation> {
protected:
    // The pairs come from the table: a command with both a button and an item.
    static std::vector<std::pair<int, int>> pairs() {
        std::vector<std::pair<int, int>> found;
        for (const CommandRow& row : commands()) {
            int b = 0;
            int item = -1;
            for (const WayRef& w : row.ways) {
                if (w.way == Way::Button) b = w.index;
                if (w.way == Way::PopupItem) item = w.index;
            }
            if (b != 0 && item >= 0) found.emplace_back(b, item);
        }
        return found;
    }

    // What disagrees, one line each; "" when all agree.
    std::string disagreements() {
        frmKirvo& w = window();
        std::string found;
        for (const auto& [b, item] : pairs()) {
            const QAction* tool = w.toolbarButton[static_cast<std::size_t>(b)];
            const QAction* entry = w.mnuMenu[static_cast<std::size_t>(item)];
            if (tool->isEnabled() != entry->isEnabled()) {
                found += "button " + std::to_string(b) + (tool->isEnabled() ? " enabled" : " disabled") +
                         ", popup item " + std::to_string(item) + (entry->isEnabled() ? " enabled\n" : " disabled\n");
            }
            // The watch item tells the state in its caption.
            const bool entryChecked = entry->isCheckable() ? entry->isChecked() : entry->text().endsWith("[ON]");
            if (tool->isChecked() != entryChecked) {
                found += "button " + std::to_string(b) + (tool->isChecked() ? " checked" : " unchecked") +
                         ", popup item " + std::to_string(item) + " " + entry->text().toStdString() + "\n";
            }
        }
        return found;
    }
};

TEST_P(CommandStates, EachButtonAndItsPopupItemAgree) {
    ASSERT_EQ(pairs().size(), 7u) << "buttons 1 to 7 each have a popup item";
    const Situation situation = GetParam();
    if (situation == Situation::TargetWithoutLog) std::filesystem::remove(generated("log"));
    if (situation == Situation::Compiling) {
        Config endless;
        endless.lines = {endlessCompileLine()};
        useConfig("fake", endless);
    }
    frmKirvo& w = started(situation == Situation::NoTarget ? "" : state_.TargetFile);
    if (situation == Situation::WatchOn) key(Qt::Key_F3);
    std::string seen = "no compile ran";
    if (situation == Situation::Compiling) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &w, [&] {
            if (!w.launcher().compiling()) return;
            poll.stop();
            seen = disagreements();
            w.toolbarButton[4]->trigger();  // stops it
        });
        poll.start(10);
        key(Qt::Key_F5);
    } else {
        seen = disagreements();
    }
    EXPECT_EQ(seen, "");
    // The states differ by situation, so a state shown on the wrong item shows.
    switch (situation) {
    case Situation::NoTarget:
        EXPECT_FALSE(w.toolbarButton[5]->isEnabled()) << "nothing to play";
        break;
    case Situation::TargetWithoutLog:
        EXPECT_TRUE(w.toolbarButton[5]->isEnabled());
        EXPECT_FALSE(w.toolbarButton[6]->isEnabled()) << "no log";
        break;
    case Situation::WatchOn:
        EXPECT_TRUE(w.toolbarButton[3]->isChecked());
        break;
    case Situation::TargetWithLog:
    case Situation::Compiling:
        EXPECT_TRUE(w.toolbarButton[6]->isEnabled());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Situations, CommandStates,
                         ::testing::Values(Situation::NoTarget, Situation::TargetWithoutLog, Situation::TargetWithLog,
                                           Situation::WatchOn, Situation::Compiling),
                         [](const auto& p) { return situationName(p.param); });

// The popup's Show item is there only while the window is in the tray.
struct PopUpCase {
    const char* name;
    WayRef way;
    bool showVisible;
};
void PrintTo(const PopUpCase& c, std::ostream* os) { *os << c.name; }

class PopUpItems : public LauncherWiring, public ::testing::WithParamInterface<PopUpCase> {};

TEST_P(PopUpItems, ShowOnlyInTheTray) {
    const PopUpCase& c = GetParam();
    frmKirvo& w = placed(c.way.inTray);
    Watcher watcher(w);
    reach(c.way, watcher);
    ASSERT_EQ(watcher.itemsVisible.size(), w.mnuMenu.size()) << "the popup opened";
    for (std::size_t i = 0; i < w.mnuMenu.size(); ++i) {
        EXPECT_EQ(watcher.itemsVisible[i], i == 15 ? c.showVisible : true) << "popup item " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PopUpItems,
                         ::testing::Values(PopUpCase{"F9", keyWay(Qt::Key_F9), false},
                                           PopUpCase{"F9InTheTray", inTray(keyWay(Qt::Key_F9)), true},
                                           PopUpCase{"TrayMenu", inTray(wayOf(Way::TrayContext)), true},
                                           PopUpCase{"RightClick", mouse(Way::RightClick, kStatusBar), false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The watch timer follows an interval saved in the configuration window at
// once, also where no file watch paces it.
struct IntervalCase {
    const char* name;
    bool fileWatch;
    const char* typed;
    bool running;
    int intervalMs;
};
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

// Windows' file watch does not report every save (see FileWatch), so there
// the typed interval stays the pace.
#ifdef _WIN32
constexpr int kWatchedPaceMs = 40;
#else
constexpr int kWatchedPaceMs = kReportedSavesTimerMs;
#endif

class WatchInterval : public LauncherWiring, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(WatchInterval, TheConfigurationWindowChangesTheRunningTimer) {
    const IntervalCase& c = GetParam();
    if (c.fileWatch && !platform::FileWatch::available()) GTEST_SKIP() << "no file watch on this system";
    const ScopedEnv noWatch("KIRVO_NO_FILE_WATCH", c.fileWatch ? std::nullopt : std::optional<std::string>("1"));
    frmKirvo& w = placed(false);
    key(Qt::Key_F3);
    ASSERT_TRUE(w.tmrTimer1.isActive());
    ASSERT_EQ(w.saveWatch().watching(), c.fileWatch);
    EXPECT_EQ(w.saveWatch().reportsEverySave(), c.fileWatch && kWatchedPaceMs == kReportedSavesTimerMs);
    key(Qt::Key_F8);
    frmConfig& config = w.config();
    ASSERT_TRUE(config.isVisible());
    QCoreApplication::processEvents();
    QTest::keyClick(config.txtText[0], Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(config.txtText[0], c.typed);
    QTest::mouseClick(config.cmdCommand[0], Qt::LeftButton);  // OK
    EXPECT_FALSE(config.isVisible());
    EXPECT_EQ(setting("Option", "TimerInterval"), c.typed);
    EXPECT_EQ(w.tmrTimer1.isActive(), c.running);
    if (c.running) {
        EXPECT_EQ(w.tmrTimer1.interval(), c.intervalMs);
    }
    EXPECT_TRUE(w.toolbarButton[3]->isChecked()) << "watch mode stays on";
}

INSTANTIATE_TEST_SUITE_P(Table, WatchInterval,
                         ::testing::Values(IntervalCase{"Faster", false, "40", true, 40},
                                           IntervalCase{"Slower", false, "2500", true, 2500},
                                           IntervalCase{"Zero", false, "0", false, 0},
                                           // Every save is reported: the timer is only a safety net.
                                           IntervalCase{"FasterWithFileWatch", true, "40", true, kWatchedPaceMs},
                                           IntervalCase{"SlowerWithFileWatch", true, "2500", true, 2500}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kirvo::test
