/*
 * Shows the core's prompts as blocking Qt message boxes and turns the click into the core's answer
 * codes. Both QtPrompter methods end in runBox, which raises the owner, splits the one buttons
 * number into a button set and an icon, and waits in exec until the box closes. An owner handle is
 * the widget's pointer under another type, so it must not be used after the widget is gone.
 */
#include "ui/common/message_boxes.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace kirvo {

WindowHandle toWindowHandle(QWidget* widget) {
    return reinterpret_cast<WindowHandle>(widget);
}

QWidget* toWidget(WindowHandle handle) {
    return reinterpret_cast<QWidget*>(handle);
}

namespace {

// The owner comes forward first; a hidden owner (in the tray, say) does not
// own the box, so the box still shows.
QWidget* raiseOwner(WindowHandle owner) {
    QWidget* widget = toWidget(owner);
    if (widget == nullptr) return nullptr;
    QWidget* window = widget->window();
    window->raise();
    window->activateWindow();
    return window->isVisible() ? window : nullptr;
}

QMessageBox::StandardButtons buttonsFor(int buttons) {
    // The low four bits choose the button set and the next four the icon: 36 is 32 + 4, a question
    // icon with Yes and No. An unlisted set falls back to OK alone.
    switch (buttons & 0xF) {
    case 1:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case 3:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case 4:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconFor(int buttons) {
    switch (buttons & 0xF0) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int answerFor(int clicked) {
    // exec returns the clicked standard button as an int, so the cases compare with Qt's own
    // values.
    switch (clicked) {
    case QMessageBox::Ok:
        return kAnswerOk;
    case QMessageBox::Yes:
        return kAnswerYes;
    case QMessageBox::No:
        return kAnswerNo;
    default:  // Cancel, or the box closed with Esc or its close button
        return kAnswerCancel;
    }
}

int runBox(WindowHandle owner, MessageKind kind, const std::string& text, int buttons) {
    QWidget* parent = raiseOwner(owner);
    QMessageBox box(iconFor(buttons), QString::fromStdString(MessageTitle(kind)), QString::fromStdString(text),
                    buttonsFor(buttons), parent);
    return answerFor(box.exec());
}

}  // namespace

int QtPrompter::MsgBoxCheck(WindowHandle owner, const std::string& prompt, int buttons) {
    return runBox(owner, MessageKind::Check, prompt, buttons);
}

void QtPrompter::ShowErrorMessage(WindowHandle owner, int number, const std::string& description,
                                  const std::string& place) {
    runBox(owner, MessageKind::Error, ErrorMessageText(number, description, place), kButtonsExclamationOk);
}

}  // namespace kirvo
