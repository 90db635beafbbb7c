#include "ui/log/log_window.h"

#include <string>

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "main/log_text.h"
#include "main/widgets/window_helpers.h"
#include "storage/ini_store.h"
#include "storage/settings_keys.h"

namespace kirvo {

namespace {

bool isFunctionKey(int keyCode) {
    return keyCode >= kKeyF1 && keyCode <= kKeyF12;
}

}  // namespace

frmResult::frmResult(AppState& state, std::function<void()> unloadAll, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), unloadAll_(std::move(unloadAll)) {
    setWindowTitle(QStringLiteral("Log Window - Kirvo"));
    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setReadOnly(true);
    txtText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtText->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtText->installEventFilter(this);
    // The text box fills the client area at every size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtText);
}

void frmResult::ShowResult(int status) {
    Form_Load();
    // nullopt: the log exists but cannot be read; the old text stays.
    if (const auto text = ResultText(status, LogFilePath(state_.TargetFile), state_.LanguageOffset)) {
        txtText->setPlainText(QString::fromStdString(*text));
    }
    showNormal();
    raise();
    activateWindow();
}

void frmResult::Form_Load() {
    if (loaded_) return;
    loaded_ = true;
    const std::string& ini = state_.SettingsFile;
    PlaceWindow(this, readInt(settings::LogWindowLeft, ini), readInt(settings::LogWindowTop, ini),
                readInt(settings::LogWindowWidth, ini), readInt(settings::LogWindowHeight, ini));
}

void frmResult::Form_Activate() {
    txtText->setFocus(Qt::ActiveWindowFocusReason);
}

void frmResult::Form_Deactivate() {
    if (readFlag(settings::AutoCloseInLogWindow, state_.SettingsFile)) hide();
}

bool frmResult::Form_KeyDown(QKeyEvent* e) {
    int keyCode = keyCodeFromQt(e->key());
    const int shift = shiftStateFromQt(e->modifiers());
    if (blnKeyboardMoveResize(this, keyCode, shift, true)) return true;
    return txtText_KeyDown(keyCode, shift);
}

bool frmResult::txtText_KeyDown(int keyCode, int shift) {
    if (keyCode != kKeyEscape && !isFunctionKey(keyCode)) return false;
    if (shift == 0) {
        if (state_.WindowMode) {
            hide();
        } else {
            close();
        }
        return true;
    }
    if (shift == kAltMask) return false;
    if (keyCode == kKeyEscape) {
        Form_Deactivate();
    } else {
        ShowResult(0);
    }
    return true;
}

void frmResult::savePlacement() {
    const WindowRect r = windowRectTwips(this);
    WriteIniStrings({iniWrite(settings::LogWindowTop, r.top), iniWrite(settings::LogWindowLeft, r.left),
                     iniWrite(settings::LogWindowWidth, r.width), iniWrite(settings::LogWindowHeight, r.height)},
                    state_.SettingsFile);
}

bool frmResult::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        Form_Activate();
    } else if (e->type() == QEvent::WindowDeactivate) {
        Form_Deactivate();
    } else if (e->type() == QEvent::KeyPress && focusWidget() != txtText &&
               Form_KeyDown(static_cast<QKeyEvent*>(e))) {
        // Keys of the text box were seen by the filter already; these come
        // when it does not have the focus.
        return true;
    }
    return QWidget::event(e);
}

bool frmResult::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txtText && e->type() == QEvent::KeyPress) {
        return Form_KeyDown(static_cast<QKeyEvent*>(e));
    }
    return QWidget::eventFilter(watched, e);
}

void frmResult::showEvent(QShowEvent* e) {
    Form_Load();
    QWidget::showEvent(e);
}

void frmResult::closeEvent(QCloseEvent* e) {
    // A window that was never loaded has no placement of its own to keep.
    if (loaded_ && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        savePlacement();
    }
    if (!state_.WindowMode) {
        e->accept();
        if (!unloading_) {
            unloading_ = true;
            if (unloadAll_) unloadAll_();
        }
        return;
    }
    if (!state_.Terminating) {
        e->ignore();
        hide();
        return;
    }
    e->accept();
}

}  // namespace kirvo
