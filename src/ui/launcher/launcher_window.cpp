#include "ui/launcher/launcher_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include "pipeline/string_table.h"
#include "ui/common/message_boxes.h"
#include "ui/common/window_helpers.h"
#include "ui/launcher/launcher_icons.h"
#include "ui/log/log_window.h"

namespace kirvo {
namespace {

constexpr int kFirstTooltip = 100;      // button i: text 100 + i
constexpr int kFirstMenuCaption = 130;  // popup item i: text 130 + i

// The image of each toolbar button; button 3 shows the watch indicator's.
constexpr std::array<int, 8> kButtonImage{0, 2, 3, 0, 6, 7, 8, 1};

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

std::vector<std::string> localFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data == nullptr) return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) files.push_back(QDir::toNativeSeparators(url.toLocalFile()).toStdString());
    }
    return files;
}

QComboBox* launcherCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->setMinimumContentsLength(4);
    // The combo boxes take no drops; the window refuses those over them.
    combo->setAcceptDrops(false);
    combo->lineEdit()->setAcceptDrops(false);
    return combo;
}

}  // namespace

template <class Call>
void frmKirvo::core(Call&& call) {
    call();
    followTarget();
}

// The configuration window and positions 1 and 2 are not in this window
// yet: their keys are taken and run nothing.
frmKirvo::Command frmKirvo::keyCommand(LauncherKeyAction action) {
    switch (action) {
    case LauncherKeyAction::ShowHelp:
        return &frmKirvo::CMD_ShowHelp;
    case LauncherKeyAction::ShowAbout:
        return &frmKirvo::showAbout;
    case LauncherKeyAction::ShowFileDialog:
        return &frmKirvo::CMD_ShowFileDialog;
    case LauncherKeyAction::WatchOnOff:
        return &frmKirvo::CMD_WatchOnOff;
    case LauncherKeyAction::Compile:
        return &frmKirvo::CMD_DoCompile;
    case LauncherKeyAction::Play:
        return &frmKirvo::CMD_DoPlay;
    case LauncherKeyAction::ShowLog:
        return &frmKirvo::showLog;
    case LauncherKeyAction::ShowPopUp:
        return &frmKirvo::showPopUpAtCursor;
    case LauncherKeyAction::Minimize:
        return &frmKirvo::minimizeLauncher;
    case LauncherKeyAction::Close:
        return &frmKirvo::closeLauncher;
    case LauncherKeyAction::None:
    case LauncherKeyAction::ShowConfig:
    case LauncherKeyAction::NextLauncherPos:
    case LauncherKeyAction::Move:
    case LauncherKeyAction::Resize:
        return nullptr;
    }
    return nullptr;
}

frmKirvo::frmKirvo(AppState& state, Prompter& prompter, frmResult& log, std::function<void()> endOfRun)
    : state_(state),
      log_(log),
      about_(state),
      saveWatch_([this] { core([this] { launcher_.fileChangeSeen(); }); }),
      saveEventsWanted_(qEnvironmentVariableIsEmpty("KIRVO_NO_FILE_WATCH")),
      launcher_(state, prompter,
                LauncherPorts{*this, clock_, fileDialog_, [] { QCoreApplication::processEvents(); },
                              std::move(endOfRun)}) {
    setObjectName(QStringLiteral("frmKirvo"));
    setWindowIcon(programIcon());
    setAcceptDrops(true);
    createToolbar();
    createPopup();
    createStatusBar();
    auto* client = new QWidget(this);
    setCentralWidget(client);
    Combo1[1] = launcherCombo(client);
    Combo1[1]->hide();
    for (QComboBox* combo : Combo1) {
        combo->installEventFilter(this);
        combo->lineEdit()->installEventFilter(this);
    }
    connect(&tmrTimer1, &QTimer::timeout, this, [this] { core([this] { launcher_.tmrTimer1_Timer(); }); });
    core([this] { launcher_.Form_Load(); });
}

frmKirvo::~frmKirvo() = default;

void frmKirvo::Start(const std::string& file) {
    core([&] { launcher_.Start(file); });
}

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
    connect(toolbarButton[3], &QAction::triggered, this, &frmKirvo::CMD_WatchOnOff);
    connect(toolbarButton[4], &QAction::triggered, this, &frmKirvo::CMD_DoCompile);
    connect(toolbarButton[5], &QAction::triggered, this, &frmKirvo::CMD_DoPlay);
    connect(toolbarButton[6], &QAction::triggered, this, &frmKirvo::showLog);
    connect(toolbarButton[7], &QAction::triggered, this, &frmKirvo::CMD_ShowHelp);

    historyDropDown_ = new QMenu(this);
    scriptDropDown_ = new QMenu(this);
    connect(historyDropDown_, &QMenu::triggered, this,
            [this](QAction* item) { core([&] { launcher_.historyToolbarItem_Click(item->data().toInt() + 1); }); });
    connect(scriptDropDown_, &QMenu::triggered, this,
            [this](QAction* item) { core([&] { launcher_.scriptToolbarItem_Click(item->data().toInt() + 1); }); });
    for (const auto& [button, menu] : {std::pair{1, historyDropDown_}, std::pair{4, scriptDropDown_}}) {
        auto* tool = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(toolbarButton[button]));
        tool->setMenu(menu);
        tool->setPopupMode(QToolButton::MenuButtonPopup);
    }

    // Position 0: the combo box fills the toolbar from button 7 to the right edge.
    Combo1[0] = launcherCombo(Toolbar1);
    Toolbar1->addWidget(Combo1[0]);
}

void frmKirvo::createPopup() {
    mnuPop = new QMenu(this);
    mnuPop->setObjectName(QStringLiteral("mnuPop"));
    mnuHistory = new QMenu(this);
    mnuScript = new QMenu(this);
    connect(mnuHistory, &QMenu::triggered, this,
            [this](QAction* item) { core([&] { launcher_.mnuHistory_Click(item->data().toInt()); }); });
    connect(mnuScript, &QMenu::triggered, this,
            [this](QAction* item) { core([&] { launcher_.mnuScript_Click(item->data().toInt()); }); });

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
    item(7, &frmKirvo::CMD_DoCompile);
    item(8, &frmKirvo::CMD_DoPlay);
    item(9, &frmKirvo::showLog);
    mnuMenu[10] = mnuPop->addSeparator();
    mnuMenu[12] = mnuPop->addMenu(mnuScript);
    mnuMenu[14] = mnuPop->addSeparator();
    item(16, &frmKirvo::closeLauncher);
}

void frmKirvo::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("staStatusBar1"));
    // The configuration's name gets the most room; long texts are cut, never
    // widen the window.
    const int stretch[] = {0, 2, 1, 1};
    for (int panel = 1; panel <= 3; ++panel) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("Panel%1").arg(panel));
        label->setTextFormat(Qt::PlainText);
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setIndent(3);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bar->addWidget(label, stretch[panel]);
        statusPanel[panel] = label;
    }
}

void frmKirvo::followTarget() {
    const bool wanted = saveEventsWanted_ && launcher_.watchOn() && timerInterval_ > 0;
    saveWatch_.follow(wanted ? state_.TargetFile : std::string());
    launcher_.savesReported(saveWatch_.reportsEverySave());
}

void frmKirvo::CMD_ShowFileDialog() {
    core([this] { launcher_.CMD_ShowFileDialog(); });
}

// A click has toggled button 3 already; the indicator the core shows decides.
void frmKirvo::CMD_WatchOnOff() {
    core([this] { launcher_.CMD_WatchOnOff(); });
}

void frmKirvo::CMD_DoCompile() {
    core([this] { launcher_.CMD_DoCompile(); });
}

void frmKirvo::CMD_DoPlay() {
    core([this] { launcher_.CMD_DoPlay(); });
}

void frmKirvo::CMD_ShowHelp() {
    core([this] { launcher_.CMD_ShowHelp(); });
}

// The log alone, without a compile's verdict.
void frmKirvo::showLog() {
    core([this] { launcher_.ShowResult(0); });
}

void frmKirvo::closeLauncher() {
    close();
}

void frmKirvo::CMD_ShowPopUp(const QPoint& at) {
    mnuMenu[3]->setEnabled(!launcher_.history().empty());
    mnuPop->exec(at);
}

void frmKirvo::showPopUpAtCursor() {
    CMD_ShowPopUp(QCursor::pos());
}

void frmKirvo::minimizeLauncher() {
    core([this] { launcher_.minimizeWindow(); });
}

bool frmKirvo::Form_KeyDown(QKeyEvent* e) {
    // A modifier key's own press carries its modifier: the Alt key alone is Alt.
    const LauncherKey key =
        launcherKeyDown(keyCodeFromQt(e->key()), shiftStateFromQt(e->modifiers()), state_.UseAltPopUp);
    switch (key.action) {
    case LauncherKeyAction::None:
        return false;
    case LauncherKeyAction::Move:
    case LauncherKeyAction::Resize:
        setWindowRectTwips(this, applyKeyboardStep(windowRectTwips(this), key.step, primaryScreenTwips()));
        return true;
    default:
        if (const Command command = keyCommand(key.action)) (this->*command)();
        return true;
    }
}

// Key preview: the window sees the keys of its combo boxes first.
bool frmKirvo::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(e))) return true;
    return QMainWindow::eventFilter(watched, e);
}

void frmKirvo::keyPressEvent(QKeyEvent* e) {
    if (!Form_KeyDown(e)) QMainWindow::keyPressEvent(e);
}

void frmKirvo::closeEvent(QCloseEvent* e) {
    bool unloaded = false;
    core([&] { unloaded = launcher_.Form_Unload(); });
    // The unload set Terminating, so the About window closes instead of hiding.
    if (unloaded) about_.close();
    e->setAccepted(unloaded);
}

void frmKirvo::contextMenuEvent(QContextMenuEvent* e) {
    CMD_ShowPopUp(e->globalPos());
}

// A file list dropped anywhere but on a combo box.
bool frmKirvo::takesDrop(const QDropEvent* e) const {
    if (localFiles(e->mimeData()).empty()) return false;
    for (const QWidget* w = childAt(e->position().toPoint()); w != nullptr && w != this; w = w->parentWidget()) {
        if (qobject_cast<const QComboBox*>(w) != nullptr) return false;
    }
    return true;
}

void frmKirvo::dragEnterEvent(QDragEnterEvent* e) {
    dragMoveEvent(e);
}

void frmKirvo::dragMoveEvent(QDragMoveEvent* e) {
    if (takesDrop(e)) {
        e->acceptProposedAction();
    } else {
        e->ignore();
    }
}

void frmKirvo::dropEvent(QDropEvent* e) {
    if (!takesDrop(e)) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    std::vector<std::string> files = localFiles(e->mimeData());
    // After the drop has ended: the core may ask a question, and the program
    // the file came from should not wait for the answer.
    QMetaObject::invokeMethod(
        this, [this, files = std::move(files)] { core([&] { launcher_.dropFiles(files); }); }, Qt::QueuedConnection);
}

// LauncherView.

WindowHandle frmKirvo::windowHandle() const {
    return toWindowHandle(const_cast<frmKirvo*>(this));
}

void frmKirvo::setTitle(const std::string& title) {
    setWindowTitle(qText(title));
}

void frmKirvo::showWatchIndicator(const WatchIndicator& indicator) {
    indicator_ = indicator;
    QAction* button = toolbarButton[3];
    button->setChecked(indicator.pressed);
    if (indicator.image >= 1 && indicator.image <= kLauncherImages) button->setIcon(images_[indicator.image]);
    button->setToolTip(qText(indicator.tooltip));
    mnuMenu[5]->setText(qText(indicator.menuCaption));
}

void frmKirvo::setStatusPanel(int panel, const std::string& text, bool enabled) {
    if (panel < 1 || panel > 3) return;
    statusPanel[panel]->setText(qText(text));
    statusPanel[panel]->setEnabled(enabled);
}

void frmKirvo::setCommandEnabled(LauncherCommand command, bool enabled) {
    const auto [button, item] = [command]() -> std::pair<int, int> {
        switch (command) {
        case LauncherCommand::WatchOnOff:
            return {3, 5};
        case LauncherCommand::Compile:
            return {4, 7};
        case LauncherCommand::Play:
            return {5, 8};
        case LauncherCommand::LogView:
            return {6, 9};
        }
        return {0, 0};
    }();
    if (button == 0) return;
    toolbarButton[button]->setEnabled(enabled);
    mnuMenu[item]->setEnabled(enabled);
}

void frmKirvo::setMenu(LauncherMenu menu, const std::vector<MenuItem>& items) {
    switch (menu) {
    case LauncherMenu::HistoryPopup:
        showItems(mnuHistory, items);
        return;
    case LauncherMenu::HistoryToolbar:
        showItems(historyDropDown_, items);
        return;
    case LauncherMenu::ScriptPopup:
        showItems(mnuScript, items);
        return;
    case LauncherMenu::ScriptToolbar:
        showItems(scriptDropDown_, items);
        return;
    case LauncherMenu::PlayerPopup:
    case LauncherMenu::PlayerToolbar:
        // The player menus come with the player choice.
        return;
    }
}

void frmKirvo::setTimer(bool running, int intervalMs) {
    timerInterval_ = intervalMs;
    if (!running) {
        tmrTimer1.stop();
    } else if (!tmrTimer1.isActive() || tmrTimer1.interval() != intervalMs) {
        tmrTimer1.start(intervalMs);
    }
}

void frmKirvo::showWindow(WindowShow how) {
    switch (how) {
    case WindowShow::Normal:
        showNormal();
        raise();
        activateWindow();
        return;
    case WindowShow::Minimized:
        showMinimized();
        return;
    case WindowShow::Hidden:
        hide();
        return;
    }
}

void frmKirvo::showResult(int code) {
    log_.ShowResult(code);
}

void frmKirvo::hideLogWindow() {
    log_.hide();
}

void frmKirvo::showAbout() {
    about_.ShowAbout();
}

void frmKirvo::placeWindow(const WindowRect& stored) {
    PlaceWindow(this, stored.left, stored.top, stored.width, stored.height);
}

void frmKirvo::applyLanguage(int languageOffset) {
    for (int i = 1; i <= 7; ++i) {
        const QString tip = qText(LoadResString(kFirstTooltip + i, languageOffset));
        toolbarButton[i]->setText(tip);
        toolbarButton[i]->setToolTip(tip);
    }
    for (int i = 0; i < static_cast<int>(mnuMenu.size()); ++i) {
        if (mnuMenu[i] != nullptr && !mnuMenu[i]->isSeparator()) {
            mnuMenu[i]->setText(qText(LoadResString(kFirstMenuCaption + i, languageOffset)));
        }
    }
}

void frmKirvo::setIconSize(int pixels) {
    iconPixels_ = pixels;
    Toolbar1->setIconSize(QSize(pixels, pixels));
    loadImages();
}

// The images at the icon size for this screen's pixel density, and 1:1 for
// the icon's other uses.
void frmKirvo::loadImages() {
    QList<qreal> ratios{1.0};
    if (devicePixelRatioF() != 1.0) ratios << devicePixelRatioF();
    for (int n = 1; n <= kLauncherImages; ++n) images_[n] = launcherImage(n, iconPixels_, ratios);
    for (int i = 1; i <= 7; ++i) {
        if (kButtonImage[i] != 0) toolbarButton[i]->setIcon(images_[kButtonImage[i]]);
    }
    if (indicator_.image >= 1 && indicator_.image <= kLauncherImages) {
        toolbarButton[3]->setIcon(images_[indicator_.image]);
    }
}

void frmKirvo::showEvent(QShowEvent* e) {
    // The density is the screen's once the window has one; and moved to a
    // screen of another density, the images are drawn again for it.
    if (!screenFollowed_ && QWidget::windowHandle() != nullptr) {
        screenFollowed_ = true;
        connect(QWidget::windowHandle(), &QWindow::screenChanged, this, [this] { loadImages(); });
        loadImages();
    }
    QMainWindow::showEvent(e);
}

void frmKirvo::setTopMost(bool on) {
    SetTopMost(this, on ? -1 : 0);
}

void frmKirvo::showLauncherPosition(LauncherPosition) {
    // Positions 1 and 2 show as position 0 until they have their layouts.
    Toolbar1->show();
    Combo1[1]->hide();
}

// The tray icon comes with minimising to the tray; until then the window is
// never in the tray and the core does not call these.
void frmKirvo::refreshTrayIcon() {}

void frmKirvo::deleteTrayIcon() {}

WindowPlacement frmKirvo::placement() const {
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const WindowRect r = windowRectTwips(this);
    return {normal, static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

}  // namespace kirvo
