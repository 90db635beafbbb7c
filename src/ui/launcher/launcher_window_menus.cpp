// The launcher window's toolbar, menus and status bar, and the captions the
// core gives them.
#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "ui/launcher/launcher_window.h"
#include "ui/launcher/status_panel.h"

namespace kirvo {
namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// Shows items in menu, each action carrying its index. Actions are reused,
// and surplus ones deleted later: a click on an item may rebuild the very
// menu it belongs to.
void showItems(QMenu* menu, const std::vector<MenuItem>& items) {
    const QList<QAction*> actions = menu->actions();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto at = static_cast<qsizetype>(i);
        QAction* action = at < actions.size() ? actions[at] : menu->addAction(QString());
        const MenuItem& item = items[i];
        const bool separator = item.caption == "-";
        action->setData(static_cast<int>(i));
        action->setSeparator(separator);
        // A separator with a text is drawn as a titled section.
        action->setText(separator ? QString() : qText(item.caption));
        action->setEnabled(item.enabled);
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        action->setVisible(item.visible);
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

void frmKirvo::createToolbar() {
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    const char* const keys[] = {"SetFile", "Config", "OnOff", "Compile", "Play", "Log", "Launcher"};
    for (int i = 1; i <= 7; ++i) {
        toolbarButton[i] = Toolbar1->addAction(QString());
        toolbarButton[i]->setObjectName(QString::fromLatin1(keys[i - 1]));
    }
    toolbarButton[3]->setCheckable(true);
    connect(toolbarButton[1], &QAction::triggered, this, &frmKirvo::CMD_ShowFileDialog);
    connect(toolbarButton[2], &QAction::triggered, this, &frmKirvo::CMD_ShowConfig);
    connect(toolbarButton[3], &QAction::triggered, this, &frmKirvo::CMD_WatchOnOff);
    connect(toolbarButton[4], &QAction::triggered, this, &frmKirvo::compileCommand);
    connect(toolbarButton[5], &QAction::triggered, this, &frmKirvo::CMD_DoPlay);
    connect(toolbarButton[6], &QAction::triggered, this, &frmKirvo::showLog);
    connect(toolbarButton[7], &QAction::triggered, this, &frmKirvo::CMD_ShowHelp);
    createDropDowns();
}

void frmKirvo::createDropDowns() {
    dropDown[1] = choiceMenu(this, [this](int i) { core([&] { launcher_.historyToolbarItem_Click(i + 1); }); });
    dropDown[2] = choiceMenu(this, [this](int i) { core([&] { launcher_.CMD_ShowConfig(i + 1); }); });
    dropDown[4] = choiceMenu(this, [this](int i) { core([&] { launcher_.scriptToolbarItem_Click(i + 1); }); });
    connect(dropDown[4], &QMenu::aboutToShow, this, [this] { core([this] { launcher_.configurationMenusOpening(); }); });
    dropDown[5] = choiceMenu(this, [this](int i) { core([&] { launcher_.playerToolbarItem_Click(i + 1); }); });
    dropDown[6] = choiceMenu(this, [this](int) { core([&] { launcher_.deleteLogFile(); }); });
    dropDown[6]->addAction(QString())->setData(0);
    for (int button = 1; button <= 7; ++button) {
        if (dropDown[button] == nullptr) continue;
        auto* tool = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(toolbarButton[button]));
        tool->setMenu(dropDown[button]);
        tool->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void frmKirvo::createPopup() {
    mnuPop = new QMenu(this);
    mnuPop->setObjectName(QStringLiteral("mnuPop"));
    mnuHistory = choiceMenu(this, [this](int i) { core([&] { launcher_.mnuHistory_Click(i); }); });
    mnuScript = choiceMenu(this, [this](int i) { core([&] { launcher_.mnuScript_Click(i); }); });
    mnuPlayer = choiceMenu(this, [this](int i) { core([&] { launcher_.mnuPlayer_Click(i); }); });

    const auto item = [this](int index, Command command) {
        mnuMenu[index] = mnuPop->addAction(QString());
        connect(mnuMenu[index], &QAction::triggered, this, command);
    };
    item(0, &frmKirvo::CMD_ShowHelp);
    mnuMenu[1] = mnuPop->addSeparator();
    item(2, &frmKirvo::CMD_ShowFileDialog);
    mnuMenu[3] = mnuPop->addMenu(mnuHistory);
    mnuMenu[4] = mnuPop->addSeparator();
    item(5, &frmKirvo::CMD_WatchOnOff);
    mnuMenu[6] = mnuPop->addSeparator();
    item(7, &frmKirvo::compileCommand);
    item(8, &frmKirvo::CMD_DoPlay);
    item(9, &frmKirvo::showLog);
    mnuMenu[10] = mnuPop->addSeparator();
    item(11, &frmKirvo::CMD_ShowConfig);
    mnuMenu[12] = mnuPop->addMenu(mnuScript);
    mnuMenu[13] = mnuPop->addMenu(mnuPlayer);
    mnuMenu[14] = mnuPop->addSeparator();
    item(15, &frmKirvo::CMD_OutIconFromTaskTray);
    item(16, &frmKirvo::closeLauncher);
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

void frmKirvo::setMenu(LauncherMenu menu, const std::vector<MenuItem>& items) {
    switch (menu) {
    case LauncherMenu::HistoryPopup:
        showItems(mnuHistory, items);
        return;
    case LauncherMenu::HistoryToolbar:
        showItems(dropDown[1], items);
        return;
    case LauncherMenu::ScriptPopup:
        showItems(mnuScript, items);
        return;
    case LauncherMenu::ScriptToolbar:
        showItems(dropDown[4], items);
        return;
    case LauncherMenu::PlayerPopup:
        showItems(mnuPlayer, items);
        return;
    case LauncherMenu::PlayerToolbar:
        showItems(dropDown[5], items);
        return;
    }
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
    showItems(dropDown[2], pages);
    dropDown[6]->actions().front()->setText(qText(captions.deleteLog));
}

void frmKirvo::showCompileCommand(const std::string& tooltip, const std::string& menuCaption) {
    toolbarButton[4]->setText(qText(tooltip));
    toolbarButton[4]->setToolTip(qText(tooltip));
    mnuMenu[7]->setText(qText(menuCaption));
}

void frmKirvo::showPopUp(const PopUpState& popUp) {
    mnuMenu[3]->setEnabled(popUp.recentEnabled);
    mnuMenu[15]->setVisible(popUp.showVisible);
    // Brought forward first, so the menu closes when the user clicks elsewhere.
    if (isVisible()) activateWindow();
    mnuPop->exec(QCursor::pos());
}

}  // namespace kirvo
