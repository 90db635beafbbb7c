#include "ui/log/log_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/common/message_boxes.h"
#include "ui/common/window_helpers.h"
#include "ui/launcher/launcher_icons.h"
#include "ui/log/log_text_box.h"

namespace kirvo {

frmResult::frmResult(AppState& state, std::function<void()> unloadAll, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), rules_(state), unloadAll_(std::move(unloadAll)) {
    setWindowTitle(QStringLiteral("Log Window - Kirvo"));
    setWindowIcon(programIcon());
    txtText = new LogTextBox(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setReadOnly(true);
    txtText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long lines, the 78-dash rule under a verdict among them, wrap at the
    // window's width rather than need a horizontal scroll bar.
    txtText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtText->installEventFilter(this);
    connect(txtText, &LogTextBox::lineDoubleClicked, this, [this](std::size_t line) { openEditor(line); });
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblStatus->setContentsMargins(4, 2, 4, 2);
    lblStatus->hide();
    // The text box fills the client area at every size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(txtText, 1);
    layout->addWidget(lblStatus);
}

void frmResult::fill(int status) {
    // nullopt: the log exists but cannot be read; the old text stays.
    const std::optional<LogWindowText> shown = rules_.ShowResult(status);
    if (!shown) return;
    lblStatus->clear();
    lblStatus->hide();
    txtText->showText(shown->text, shown->marks);
    if (shown->selected) txtText->selectLine(*shown->selected);
}

void frmResult::openEditor(std::size_t line) {
    const std::string message = rules_.OpenEditor(line, toWindowHandle(this));
    lblStatus->setText(QString::fromStdString(message));
    lblStatus->setVisible(!message.empty());
}

void frmResult::ShowResult(int status, Focus focus) {
    Form_Load();
    fill(status);
    // Only a show that is to take the focus may hand it over.
    setAttribute(Qt::WA_ShowWithoutActivating, focus == Focus::Leave);
    if (focus == Focus::Leave) {
        if (isHidden() || isMinimized()) showNormal();
        return;
    }
    showNormal();
    raise();
    activateWindow();
}

void frmResult::refresh() {
    if (isVisible()) fill(0);
}

void frmResult::Form_Load() {
    std::optional<WindowRect> neighbour;
    if (neighbour_ != nullptr && neighbour_->isVisible()) {
        // The outer rect: the title bar and frame included.
        const QRect frame = neighbour_->frameGeometry();
        const double tpp = widgetTwipsPerPixel(neighbour_);
        neighbour = WindowRect{pixelsToTwips(frame.x(), tpp), pixelsToTwips(frame.y(), tpp),
                               pixelsToTwips(frame.width(), tpp), pixelsToTwips(frame.height(), tpp)};
    }
    if (const auto r = rules_.Form_Load(neighbour, primaryScreenTwips())) {
        PlaceWindow(this, r->left, r->top, r->width, r->height);
    }
}

void frmResult::Form_Activate() {
    txtText->setFocus(Qt::ActiveWindowFocusReason);
}

void frmResult::Form_Deactivate() {
    apply(rules_.Form_Deactivate());
}

bool frmResult::Form_KeyDown(QKeyEvent* e) {
    const LogWindowKeyAnswer answer = rules_.Form_KeyDown(keyCodeFromQt(e->key()), shiftStateFromQt(e->modifiers()),
                                                          windowRectTwips(this), primaryScreenTwips(),
                                                          txtText->caretLine());
    apply(answer.action, answer.placed, answer.line);
    return answer.used;
}

// The answers to a key or a deactivation.
void frmResult::apply(LogWindowAction action, const WindowRect& placed, std::size_t line) {
    switch (action) {
    case LogWindowAction::Close:
        close();
        break;
    case LogWindowAction::Reload:
        ShowResult(0);
        break;
    case LogWindowAction::Hide:
        hide();
        break;
    case LogWindowAction::Move:
    case LogWindowAction::Resize:
        setWindowRectTwips(this, placed);
        break;
    case LogWindowAction::Select:
        txtText->selectLine(line);
        break;
    case LogWindowAction::OpenEditor:
        openEditor(line);
        break;
    case LogWindowAction::None:
    case LogWindowAction::UnloadAll:  // an answer of the unload alone
        break;
    }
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
    const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    const LogWindowAction action = rules_.Form_Unload(normal ? std::optional(windowRectTwips(this)) : std::nullopt);
    // Hide cancels the unload: the window and its text stay.
    e->setAccepted(action != LogWindowAction::Hide);
    if (action == LogWindowAction::Hide) hide();
    if (action == LogWindowAction::UnloadAll && unloadAll_) unloadAll_();
}

}  // namespace kirvo
