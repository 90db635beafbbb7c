#include "ui/launcher/launcher_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

#include <variant>

#include "ui/common/window_helpers.h"
#include "ui/launcher/launcher_icons.h"
#include "ui/log/log_window.h"
#include "view/key_codes.h"

namespace kirvo {
namespace {

// The toolbar hands its room to an expanding widget beyond the width the
// widget asks for: the combo box asks for room for a typed command line of
// kLauncherComboCharacters, and the window is kept wide enough for it beside
// the buttons (see showLauncherPosition).
class LauncherCombo : public QComboBox {
public:
    explicit LauncherCombo(QWidget* parent) : QComboBox(parent) {
        setMinimumContentsLength(kLauncherComboCharacters);
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    QSize sizeHint() const override { return QComboBox::minimumSizeHint(); }

private:
    static constexpr int kLauncherComboCharacters = 12;
};

QComboBox* launcherCombo(QWidget* parent) {
    QComboBox* combo = new LauncherCombo(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The combo boxes take no drops; the window refuses those over them.
    combo->setAcceptDrops(false);
    combo->lineEdit()->setAcceptDrops(false);
    return combo;
}

// How soon an ended program is reaped.
constexpr int kReapIntervalMs = 1000;

WindowSizeState sizeStateOf(const QWidget* window) {
    if (window->isMinimized()) return WindowSizeState::Minimized;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return WindowSizeState::Maximized;
    return WindowSizeState::Normal;
}

}  // namespace

frmKirvo::frmKirvo(AppState& state, Prompter& prompter, LogWindowSlot& log, std::function<void()> endOfRun)
    : state_(state),
      log_(log),
      prompter_(prompter),
      configPlacement_(config::ConfigWindowFrame(state).loadPlacement()),
      saveWatch_([this] { callCore([this] { launcher_.fileChangeSeen(); }); }),
      returnWatch_([this] { callCore([this] { launcher_.waitingTargetChanged(); }); }),
      saveEventsWanted_(qEnvironmentVariableIsEmpty("KIRVO_NO_FILE_WATCH")),
      launcher_(state, prompter,
                LauncherPorts{*this, clock_, dialogRunner_, [] { QCoreApplication::processEvents(); },
                              std::move(endOfRun)}) {
    setObjectName(QStringLiteral("frmKirvo"));
    // The large sides are not wanted before the window shows.
    setWindowIcon(programIcon(ProgramIconSides::Small));
    log_.setNeighbour(this);
    setAcceptDrops(true);
    createToolbar();
    createPopup();
    createStatusBar();
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    combos_[0] = watchedCombo(Toolbar1, 0);
    toolbarComboAction_ = Toolbar1->addWidget(combos_[0]);
    // Box 1 below the toolbar waits until a position shows it or its
    // content is set: most launchers never show it.
    for (QObject* area : {static_cast<QObject*>(client), static_cast<QObject*>(Toolbar1),
                          static_cast<QObject*>(statusBar())}) {
        area->installEventFilter(this);
    }
    connect(&tmrTimer1, &QTimer::timeout, this, [this] { callCore([this] { launcher_.tmrTimer1_Timer(); }); });
    reapTimer.setInterval(kReapIntervalMs);
    connect(&reapTimer, &QTimer::timeout, this, [this] { callCore([this] { launcher_.reapStartedPrograms(); }); });
    callCore([this] { launcher_.Form_Load(); });
}

frmKirvo::~frmKirvo() = default;

QComboBox* frmKirvo::Combo1(int index) {
    if (index == 1 && combos_[1] == nullptr) buildWindowCombo();
    return combos_.at(static_cast<std::size_t>(index));
}

QComboBox* frmKirvo::watchedCombo(QWidget* parent, int index) {
    QComboBox* combo = launcherCombo(parent);
    combo->setObjectName(QStringLiteral("Combo1_%1").arg(index));
    combo->installEventFilter(this);
    combo->lineEdit()->installEventFilter(this);
    return combo;
}

void frmKirvo::buildWindowCombo() {
    QComboBox* combo = watchedCombo(centralWidget(), 1);
    combo->hide();
    // The items box 0 lists, and nothing chosen, as after setLauncherItems.
    combo->setModel(combos_[0]->model());
    chooseNothing(combo);
    combos_[1] = combo;
}

frmAbout& frmKirvo::about() {
    if (!about_) about_ = std::make_unique<frmAbout>(state_);
    return *about_;
}

frmConfig& frmKirvo::config() {
    if (!config_) {
        config_ = std::make_unique<frmConfig>(
            state_, prompter_, *this, [this] { callCore([this] { launcher_.ViewChange_DefinedScript(); }); },
            configPlacement_);
        if (selector_) config_->showConfigurationNames(selector_->first, selector_->second);
        selector_.reset();
    }
    return *config_;
}

void frmKirvo::createHiddenWindows() {
    setWindowIcon(programIcon());
    log_.window();
    about();
    config();
    tray();
}

void frmKirvo::Start(const std::string& file) {
    callCore([&] { launcher_.Start(file); });
}

void frmKirvo::ChangeLangAll(int languageOffset) {
    state_.LanguageOffset = languageOffset;
    callCore([this] { launcher_.ChangeLangKirvo(); });
    // A window not built yet takes the language when it is.
    if (about_) about_->ChangeLang();
    if (config_) config_->ChangeLangConfig();
}

void frmKirvo::notify(const config::SaveNotice& notice) {
    struct Apply {
        frmKirvo& w;
        void operator()(const config::SetTopMost& n) const { w.setTopMost(n.on); }
        void operator()(const config::SetUseAltPopUp& n) const { w.state_.UseAltPopUp = n.on; }
        void operator()(const config::ChangeTimerInterval& n) const {
            w.callCore([&] { w.launcher_.ChangeTimerIntarval(n.ms); });
        }
        void operator()(const config::ViewChangeIconSize& n) const {
            w.callCore([&] { w.launcher_.ViewChange_IconSize(n.pixels); });
        }
        void operator()(const config::ChangeLanguage& n) const { w.ChangeLangAll(n.offset); }
        void operator()(const config::ShowRequiredTools&) const {}  // the configuration window's own line
        void operator()(const config::AddExternalProgram&) const {
            w.callCore([&] { w.launcher_.AddExternalProgram(); });
        }
        void operator()(const config::RefreshAfterSave&) const {
            w.callCore([&] { w.launcher_.ViewChange_DefinedScript(); });
            w.config().ViewUpdate_PlayerList();
            w.callCore([&] {
                w.launcher_.ViewChange_Player();
                w.launcher_.ViewUpdate();
            });
        }
    };
    std::visit(Apply{*this}, notice);
}

void frmKirvo::followTarget() {
    const bool wanted = saveEventsWanted_ && launcher_.watchOn() && timerInterval_ > 0;
    saveWatch_.follow(wanted ? state_.TargetFile : std::string());
    launcher_.savesReported(saveWatch_.reportsEverySave());
    returnWatch_.follow(saveEventsWanted_ ? launcher_.waitingWatchPath() : std::string());
    if (state_.StartedPrograms.empty()) {
        reapTimer.stop();
    } else if (!reapTimer.isActive()) {
        reapTimer.start();
    }
}

void frmKirvo::run(LauncherCommand command) {
    callCore([command, this] { launcher_.run(command); });
}

// Keys and the mouse.

bool frmKirvo::Form_KeyDown(QKeyEvent* e) {
    // A modifier key's own press carries its modifier: the Alt key alone is Alt.
    const LauncherKey key =
        launcherKeyDown(keyCodeFromQt(e->key()), shiftStateFromQt(e->modifiers()), state_.UseAltPopUp);
    switch (key.effect) {
    case LauncherKeyEffect::None:
        return false;
    case LauncherKeyEffect::Move:
    case LauncherKeyEffect::Resize:
        setWindowRectTwips(this, applyKeyboardStep(windowRectTwips(this), key.step, primaryScreenTwips()));
        return true;
    case LauncherKeyEffect::Command:
        run(key.command);
        return true;
    }
    return false;
}

bool frmKirvo::comboKey(QObject* watched, QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!enter || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    for (int combo = 0; combo < static_cast<int>(combos_.size()); ++combo) {
        if (combos_[combo] == nullptr) continue;
        if (watched == combos_[combo] || watched == combos_[combo]->lineEdit()) {
            callCore([&] { launcher_.CMD_RunLauncherItem(combo); });
            return true;
        }
    }
    return false;
}

bool frmKirvo::mouseOverWindow(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        run(LauncherCommand::NextLauncherPos);
        return true;
    case QEvent::MouseMove:
        // Dragging with the right button held over the client area.
        if (watched == centralWidget() && (static_cast<QMouseEvent*>(e)->buttons() & Qt::RightButton) &&
            !state_.InTray) {
            run(LauncherCommand::ShowPopUp);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Key preview: the window sees the keys of its combo boxes first.
bool frmKirvo::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (Form_KeyDown(key) || comboKey(watched, key)) return true;
    } else if (watched == centralWidget() || watched == Toolbar1 || watched == statusBar()) {
        if (mouseOverWindow(watched, e)) return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmKirvo::keyPressEvent(QKeyEvent* e) {
    if (!Form_KeyDown(e)) QMainWindow::keyPressEvent(e);
}

void frmKirvo::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        run(LauncherCommand::NextLauncherPos);
    } else {
        QMainWindow::mouseDoubleClickEvent(e);
    }
}

// A right button pressed over the window, its toolbar or its status bar.
void frmKirvo::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
    run(LauncherCommand::ShowPopUp);
}

void frmKirvo::closeEvent(QCloseEvent* e) {
    bool unloaded = false;
    callCore([&] { unloaded = launcher_.QueryUnload(); });
    // The unload set Terminating, so the About window closes instead of hiding.
    if (unloaded) {
        // The configuration window keeps its position at the end even when
        // it was never shown: one not built yet is built for its unload.
        if (about_) about_->close();
        config().close();
    }
    e->setAccepted(unloaded);
}

void frmKirvo::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        // After the state has settled: hiding from within the change confuses
        // some window managers.
        QMetaObject::invokeMethod(
            this, [this] { callCore([this] { launcher_.Form_Resize(sizeStateOf(this)); }); }, Qt::QueuedConnection);
    }
}

void frmKirvo::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    callCore([this] { launcher_.Form_Resize(sizeStateOf(this)); });
}

// A file list dropped anywhere but on a combo box.
bool frmKirvo::takesDrop(const QDropEvent* e) const {
    if (droppedLocalFiles(e->mimeData()).empty()) return false;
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
    std::vector<std::string> files = droppedLocalFiles(e->mimeData());
    // After the drop has ended: the core may ask a question, and the program
    // the file came from should not wait for the answer.
    QMetaObject::invokeMethod(
        this, [this, files = std::move(files)] { callCore([&] { launcher_.dropFiles(files); }); },
        Qt::QueuedConnection);
}

void frmKirvo::paintEvent(QPaintEvent* e) {
    QMainWindow::paintEvent(e);
    // Once the first frame is drawn: before it, the windows built would hold
    // the frame back, under a window manager by all their time.
    if (!firstFrameDrawn_) {
        firstFrameDrawn_ = true;
        QTimer::singleShot(0, this, [this] { createHiddenWindows(); });
    }
}

void frmKirvo::showEvent(QShowEvent* e) {
    // The density is the screen's once the window has one; and moved to a
    // screen of another density, the images are drawn again for it.
    if (!screenFollowed_ && QWidget::windowHandle() != nullptr) {
        screenFollowed_ = true;
        connect(QWidget::windowHandle(), &QWindow::screenChanged, this, [this] { loadImages(); });
        // Drawn before the window had a screen: again only at another density.
        if (devicePixelRatioF() != imagesRatio_) loadImages();
    }
    QMainWindow::showEvent(e);
}

}  // namespace kirvo
