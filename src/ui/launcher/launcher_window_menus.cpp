// The launcher window's toolbar, menus and status bar, and the captions the
// core gives them.
#include <algorithm>

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "ui/common/qt_text.h"
#include "ui/launcher/launcher_window.h"
#include "ui/launcher/status_panel.h"

namespace kirvo {
namespace {


// The command's slots, as indexes of toolbarButton and mnuMenu.
std::size_t buttonOf(LauncherCommand command) { return static_cast<std::size_t>(commandRow(command).button); }
std::size_t itemOf(LauncherCommand command) { return static_cast<std::size_t>(commandRow(command).popupItem); }

// Gives action the item's caption and states; it carries its index.
void setItem(QAction* action, const MenuItem& item, std::size_t index) {
    const bool separator = item.caption == "-";
    action->setData(static_cast<int>(index));
    action->setSeparator(separator);
    // A separator with a text is drawn as a titled section.
    action->setText(separator ? QString() : qText(item.caption));
    action->setEnabled(item.enabled);
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    action->setVisible(item.visible);
}

// Shows items in menu, each action carrying its index. Actions are reused,
// and surplus ones deleted later: a click on an item may rebuild the very
// menu it belongs to. New actions are set before they join the menu, so that
// no change of theirs is sent to it, and join it from the last to the first,
// each in front of the one after it, which the menu finds right behind the
// reused ones; appending would make it search its whole list for the end
// once more for every action of a list of thousands of configurations.
void showItems(QMenu* menu, const std::vector<MenuItem>& items) {
    const QList<QAction*> actions = menu->actions();
    const std::size_t reused = std::min(items.size(), static_cast<std::size_t>(actions.size()));
    for (std::size_t i = 0; i < reused; ++i) setItem(actions[static_cast<qsizetype>(i)], items[i], i);
    QAction* next = nullptr;
    for (std::size_t i = items.size(); i > reused; --i) {
        auto* action = new QAction(menu);
        setItem(action, items[i - 1], i - 1);
        menu->insertAction(next, action);
        next = action;
    }
    for (auto at = static_cast<qsizetype>(items.size()); at < actions.size(); ++at) {
        menu->removeAction(actions[at]);
        actions[at]->deleteLater();
    }
}

// The items of a drop-down or submenu report their index from 0.
template <class Choose>
QMenu* choiceMenu(QWidget* parent, Choose choose) {
    auto* menu = new QMenu(parent);
    QObject::connect(menu, &QMenu::triggered, parent, [choose](QAction* item) { choose(item->data().toInt()); });
    return menu;
}

}  // namespace

// The buttons and popup items come from the command table, in their slots;
// each click runs its command in the core.
void frmKirvo::createToolbar() {
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    std::array<const LauncherCommandRow*, kToolbarButtons + 1> rows{};
    for (const LauncherCommandRow& row : launcherCommands()) {
        if (row.button != kNoSlot) rows[static_cast<std::size_t>(row.button)] = &row;
    }
    for (std::size_t b = 1; b < rows.size(); ++b) {
        const LauncherCommandRow& row = *rows[b];
        toolbarButton[b] = Toolbar1->addAction(QString());
        toolbarButton[b]->setObjectName(QString::fromLatin1(row.buttonName));
        toolbarButton[b]->setCheckable(row.toggles);
        connect(toolbarButton[b], &QAction::triggered, this, [this, id = row.id] { run(id); });
    }
    createDropDowns();
}

void frmKirvo::createDropDowns() {
    // Beside the buttons: the history, the configuration window's pages, the
    // configurations, the players and the log file's deletion.
    const std::size_t history = buttonOf(LauncherCommand::ShowFileDialog);
    const std::size_t pages = buttonOf(LauncherCommand::ShowConfig);
    const std::size_t scripts = buttonOf(LauncherCommand::CompileOrStop);
    const std::size_t players = buttonOf(LauncherCommand::PlayOrStop);
    const std::size_t log = buttonOf(LauncherCommand::ShowLog);
    dropDown[history] =
        choiceMenu(this, [this](int i) { callCore([&] { launcher_.historyToolbarItem_Click(i + 1); }); });
    dropDown[pages] = choiceMenu(this, [this](int i) { callCore([&] { launcher_.CMD_ShowConfig(i + 1); }); });
    dropDown[scripts] =
        choiceMenu(this, [this](int i) { callCore([&] { launcher_.scriptToolbarItem_Click(i + 1); }); });
    dropDown[players] =
        choiceMenu(this, [this](int i) { callCore([&] { launcher_.playerToolbarItem_Click(i + 1); }); });
    dropDown[log] = choiceMenu(this, [this](int) { callCore([&] { launcher_.deleteLogFile(); }); });
    dropDown[log]->addAction(QString())->setData(0);
    for (std::size_t button = 1; button < dropDown.size(); ++button) {
        if (dropDown[button] == nullptr) continue;
        auto* tool = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(toolbarButton[button]));
        tool->setMenu(dropDown[button]);
        tool->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void frmKirvo::createPopup() {
    mnuPop = new QMenu(this);
    mnuPop->setObjectName(QStringLiteral("mnuPop"));
    mnuHistory = choiceMenu(this, [this](int i) { callCore([&] { launcher_.mnuHistory_Click(i); }); });
    mnuScript = choiceMenu(this, [this](int i) { callCore([&] { launcher_.mnuScript_Click(i); }); });
    mnuPlayer = choiceMenu(this, [this](int i) { callCore([&] { launcher_.mnuPlayer_Click(i); }); });
    const auto& layout = popupSlots();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        switch (layout[i].kind) {
        case PopupSlotKind::Command:
            mnuMenu[i] = mnuPop->addAction(QString());
            connect(mnuMenu[i], &QAction::triggered, this, [this, id = layout[i].command] { run(id); });
            break;
        case PopupSlotKind::Separator:
            mnuMenu[i] = mnuPop->addSeparator();
            break;
        case PopupSlotKind::Recent:
            mnuMenu[i] = mnuPop->addMenu(mnuHistory);
            break;
        case PopupSlotKind::Script:
            mnuMenu[i] = mnuPop->addMenu(mnuScript);
            break;
        case PopupSlotKind::Player:
            mnuMenu[i] = mnuPop->addMenu(mnuPlayer);
            break;
        }
    }
    fillMenusAsTheyOpen();
}

void frmKirvo::fillMenusAsTheyOpen() {
    for (std::size_t m = 0; m < kLauncherMenus; ++m) {
        const auto menu = static_cast<LauncherMenu>(m);
        connect(menuOf(menu), &QMenu::aboutToShow, this, [this, menu] {
            // Configurations made or removed by hand since the menus were
            // built: the core gives their items first, this menu shows them.
            if (menu == LauncherMenu::ScriptToolbar) callCore([this] { launcher_.configurationMenusOpening(); });
            filledMenu(menu);
        });
    }
    // A submenu of the popup is ready before the popup shows, whichever way
    // (mouse, keys, the tray) it is then opened.
    connect(mnuPop, &QMenu::aboutToShow, this, [this] {
        for (const LauncherMenu menu : {LauncherMenu::HistoryPopup, LauncherMenu::ScriptPopup, LauncherMenu::PlayerPopup}) {
            filledMenu(menu);
        }
    });
}

void frmKirvo::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("staStatusBar1"));
    // Each panel gets the room its text needs while there is room (no
    // stretch: what is left stays at the right end); short of it, the
    // panels give up room and cut their texts in the middle.
    for (int panel = 1; panel <= 3; ++panel) {
        auto* label = new StatusPanel(bar);
        label->setObjectName(QStringLiteral("Panel%1").arg(panel));
        bar->addWidget(label);
        statusPanel[panel] = label;
    }
}

QMenu* frmKirvo::menuOf(LauncherMenu menu) const {
    switch (menu) {
    case LauncherMenu::HistoryPopup:
        return mnuHistory;
    case LauncherMenu::HistoryToolbar:
        return dropDown[buttonOf(LauncherCommand::ShowFileDialog)];
    case LauncherMenu::ScriptPopup:
        return mnuScript;
    case LauncherMenu::ScriptToolbar:
        return dropDown[buttonOf(LauncherCommand::CompileOrStop)];
    case LauncherMenu::PlayerPopup:
        return mnuPlayer;
    case LauncherMenu::PlayerToolbar:
        return dropDown[buttonOf(LauncherCommand::PlayOrStop)];
    }
    return nullptr;
}

void frmKirvo::setMenu(LauncherMenu menu, const std::vector<MenuItem>& items) {
    pendingItems_[static_cast<std::size_t>(menu)] = items;
    // A menu on the screen shows the change at once.
    if (menuOf(menu)->isVisible()) filledMenu(menu);
}

QMenu* frmKirvo::filledMenu(LauncherMenu menu) {
    QMenu* shown = menuOf(menu);
    std::optional<std::vector<MenuItem>>& pending = pendingItems_[static_cast<std::size_t>(menu)];
    if (pending) {
        const std::vector<MenuItem> items = std::move(*pending);
        pending.reset();
        showItems(shown, items);
    }
    return shown;
}

void frmKirvo::applyCaptions(const LauncherCaptions& captions) {
    for (std::size_t i = 1; i < captions.tooltips.size(); ++i) {
        const QString tip = qText(captions.tooltips[i]);
        toolbarButton[i]->setText(tip);
        toolbarButton[i]->setToolTip(tip);
    }
    for (std::size_t i = 0; i < mnuMenu.size(); ++i) {
        if (!mnuMenu[i]->isSeparator()) mnuMenu[i]->setText(qText(captions.menu[i]));
    }
    std::vector<MenuItem> pages;
    for (const std::string& page : captions.configPages) pages.push_back({page});
    showItems(dropDown[buttonOf(LauncherCommand::ShowConfig)], pages);
    dropDown[buttonOf(LauncherCommand::ShowLog)]->actions().front()->setText(
        qText(captions.deleteLog));
}

void frmKirvo::showCommandTexts(LauncherCommand command, const std::string& tooltip,
                                const std::string& menuCaption) {
    QAction* button = toolbarButton[buttonOf(command)];
    button->setText(qText(tooltip));
    button->setToolTip(qText(tooltip));
    mnuMenu[itemOf(command)]->setText(qText(menuCaption));
}

void frmKirvo::showPopUp(const PopUpState& popUp) {
    mnuMenu[static_cast<std::size_t>(popupItemOf(PopupSlotKind::Recent))]->setEnabled(popUp.recentEnabled);
    mnuMenu[itemOf(LauncherCommand::ShowFromTray)]->setVisible(popUp.showVisible);
    // Brought forward first, so the menu closes when the user clicks elsewhere.
    if (isVisible()) activateWindow();
    mnuPop->exec(QCursor::pos());
}

}  // namespace kirvo
