/*
 * Opens the real message boxes of QtPrompter and checks their title, text, icon, buttons and
 * parent, and the answer that comes back. A modal box keeps its caller waiting until it is closed,
 * so a test must call answerNextBox before the prompter: the box's own event loop then fires the
 * timer, which copies the box's properties into a SeenBox and closes it. Only when the prompter
 * has returned does the test compare the record.
 */
#include "ui/common/message_boxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace kirvo {
namespace {

// Holds copies, since the box may be gone by the time the test looks. With shown still false, no
// box was found and the other fields mean nothing.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
};

// Waits for the next modal message box, records it and answers it, either by
// clicking a button or, with NoButton, by pressing Esc.
void answerNextBox(SeenBox& seen, QMessageBox::StandardButton click) {
    // On the heap because it must go on ticking after this function returns, while the prompter
    // waits.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, click] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box is not up yet, so the next tick, 10 ms later, looks again.
        if (box == nullptr) return;
        // Stopped before the answer is given, so no later tick can write to seen, which lives on
        // the test's stack. It is deleted later because this code runs inside the timer's own
        // signal.
        timer->stop();
        timer->deleteLater();
        seen = {true, box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->parentWidget()};
        if (click == QMessageBox::NoButton) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (QAbstractButton* button = box->button(click)) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            box->done(-1);  // the wanted button is missing: end the box so the test fails, not hangs
        }
    });
    timer->start();
}

TEST(QtPrompter, CheckBoxShowsTheButtonsAndReturnsTheClickedAnswer) {
    // Esc is tried on both kinds of box that contain Ok: 65 also has Cancel and gives
    // kAnswerCancel, while 64 has Ok alone and gives kAnswerOk.
    const struct {
        int buttons;
        QMessageBox::StandardButtons expectedButtons;
        QMessageBox::StandardButton click;
        int answer;
    } cases[] = {
        {64, QMessageBox::Ok, QMessageBox::Ok, kAnswerOk},
        {65, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, kAnswerOk},
        {65, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, kAnswerCancel},
        {65, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton, kAnswerCancel},
        {68, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, kAnswerYes},
        {68, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, kAnswerNo},
        {64, QMessageBox::Ok, QMessageBox::NoButton, kAnswerOk},
    };
    QtPrompter prompter;
    for (const auto& c : cases) {
        // A new record for each case, so a box seen in the previous one cannot make shown true.
        SeenBox seen;
        answerNextBox(seen, c.click);
        const int answer = prompter.MsgBoxCheck(0, "File not found.", c.buttons);
        ASSERT_TRUE(seen.shown) << "buttons " << c.buttons;
        EXPECT_EQ(seen.title, "Kirvo - Check");
        EXPECT_EQ(seen.text, "File not found.");
        EXPECT_EQ(seen.icon, QMessageBox::Information);
        EXPECT_EQ(seen.buttons, c.expectedButtons) << "buttons " << c.buttons;
        EXPECT_EQ(answer, c.answer) << "buttons " << c.buttons << " click " << c.click;
    }
}

TEST(QtPrompter, ErrorBoxShowsTheNumberAndPlace) {
    QtPrompter prompter;
    SeenBox seen;
    answerNextBox(seen, QMessageBox::Ok);
    prompter.ShowErrorMessage(0, 53, "File not found", "Play");
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Kirvo - Error");
    EXPECT_EQ(seen.text, "File not found (53:Play)");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
}

TEST(QtPrompter, AShownOwnerOwnsTheBoxAndAHiddenOneDoesNot) {
    QtPrompter prompter;
    QWidget owner;
    auto* child = new QWidget(&owner);

    SeenBox seen;
    answerNextBox(seen, QMessageBox::Ok);
    // The handle is the child's, but the parent expected below is its top-level window, and only
    // once that window is shown.
    prompter.MsgBoxCheck(toWindowHandle(child), "hidden owner", 64);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.parent, nullptr);

    owner.show();
    // Cleared so that the second check cannot pass on what the first box left.
    seen = {};
    answerNextBox(seen, QMessageBox::Ok);
    prompter.MsgBoxCheck(toWindowHandle(child), "shown owner", 64);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.parent, &owner);
}

TEST(WindowHandle, RoundTripsAWidgetAndZeroIsNone) {
    QWidget widget;
    EXPECT_EQ(toWidget(toWindowHandle(&widget)), &widget);
    EXPECT_EQ(toWindowHandle(nullptr), 0u);
    EXPECT_EQ(toWidget(0), nullptr);
}

}  // namespace
}  // namespace kirvo
